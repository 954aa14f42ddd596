// Section 87's camera, light and scene handlers that fit no family: the
// short shot that ends in a fixed view and the scene object's set-up. The
// other handlers of this share are rows of the family tables in handlers/.
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 87;
constexpr uint32_t base = 0x801E1BE0;
constexpr uint32_t m(uint32_t offset) { return base + offset; }
constexpr eo::FloatSource at(uint32_t offset) { return {0.0f, m(offset)}; }
constexpr eo::FloatSource constant(float value) { return {value, 0}; }

// The fixed view that the short shot ends in.
constexpr eo::ShotSetupRow closing_view{0x801E2544, section, {at(0x78D4), at(0x78D8), constant(345.8f)},
                                        {at(0x78DC), at(0x78E0), constant(298.6f)}, false, 27};

constexpr uint32_t second_segment_link = 0x80107830;  // section 11

}  // namespace

// The half-second shot: SELF 26 while it runs; in the frame it ends, the
// fixed view, then 27.
ZEPHR_FUNC void func_801E2544_755874(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::shot_interpolation_frame_size, eo::shot_interpolation_frame_ra);
    const auto f = [&](uint32_t offset) { return eo::module_f32(rdram, section, m(offset)); };
    const int32_t done = call_guest(rdram, ctx, LOOKUP_FUNC(s285::interpolate_camera_shot_address), 0.0f, 0.5f, -73.0f,
                                    f(0x78B0), f(0x78B8), f(0x78BC), f(0x78B0), f(0x78C0), f(0x78C4), f(0x78B4),
                                    f(0x78C8), f(0x78CC), f(0x78B4), f(0x78D0));
    if (done == 0) return return_s32(ctx, 26);
    eo::set_up_shot(rdram, ctx, closing_view);
    return_s32(ctx, 27);
}

// The scene object: created under section 285's task word with descriptor
// 0x8038D840, collected, given bank 648 entry 0; then the kind record of the
// array's first object takes position 0, yaw 0, scale 1, render selector 19,
// the render word 0x8017AF38 (formed from section 11's entry) and the bytes
// 0, 0, 0, 173 at +0x4C. A task word of 0 takes no calls; a missing array
// entry or record takes no stores; the state goes on.
ZEPHR_FUNC void func_801E28C8_755BF8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const auto task = [&] { return load_u32(rdram, eo::event_module_word(0x8038D850)); };
    if (!missing(task())) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s6::create_object_address), task(), eo::event_module_word(0x8038D840));
        call_guest(rdram, ctx, LOOKUP_FUNC(s6::collect_task_objects_address), task());
        call_guest(rdram, ctx, LOOKUP_FUNC(s11::set_indexed_object_bank_entry_address), task(), 0u, 648u, 0u);
    }
    const uint32_t array = load_u32(rdram, eo::event_module_word(0x8038D854));
    const uint32_t object = eo::followable(array) ? load_u32(rdram, array) : 0;
    const uint32_t kind = eo::followable(object) ? load_u32(rdram, object + 0x2C) : 0;
    if (eo::followable(kind)) {
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, kind + 4 + 4 * i, 0.0f);
        store_u16(rdram, kind + 0x12, 0);
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, kind + 0x18 + 4 * i, 1.0f);
        store_u32(rdram, kind + 0x24, 19);
        store_u32(rdram, kind + 0x30, zephr::game_section_addresses()[11] + (0x8017AF38 - second_segment_link));
        store_u8(rdram, kind + 0x4C, 0);
        store_u8(rdram, kind + 0x4D, 0);
        store_u8(rdram, kind + 0x4E, 0);
        store_u8(rdram, kind + 0x4F, 173);
    }
    return_s32(ctx, 2);
}
