// Section 72's set-up handlers that fit no family: the two scene objects,
// the effect bank's buffer load and the two effect spawns. The other
// handlers of the module are rows of the family tables in handlers/.
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/owner_words.h"
#include "module.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"
#include "zephr/sections.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

using section72::m;
using section72::section;

constexpr uint32_t second_segment_link = 0x80107830;  // section 11
constexpr uint32_t object_bank = 731;
constexpr uint32_t render_word = 0x8017AE98;  // second-segment data

// The set-up frame: the copy of the second object's descriptor at +0x18.
constexpr uint32_t setup_frame_size = 40;
constexpr uint32_t setup_frame_ra = 0x14;
constexpr uint32_t descriptor_copy = 0x18;
constexpr uint32_t descriptor_size = 16;

// The effect spawns pass nine words: the last at sp+0x20.
constexpr uint32_t spawn_frame_size = 40;
constexpr uint32_t spawn_frame_ra = 0x24;

// An address in the event runtime's range formed from section 14's entry,
// which shares the runtime's slot (0x801BF1A0).
uint32_t through_section_14(uint32_t link) {
    return zephr::game_section_addresses()[14] + (link - eo::runtime_link_address);
}

// The effect spawn (kind, four routine addresses, then 0, 1.0, 0, 0): the
// halfword kind, four words and four trailing words are the tether spawner's
// layout (0x801C4DD4), which the runtime's manifest names for this module.
void spawn_effect(uint8_t* rdram, zephr_context* ctx, uint32_t kind, const uint32_t (&routines)[4]) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::section72_spawn_event_effect_g_address), kind, routines[0], routines[1],
               routines[2], routines[3], 0u, 1.0f, 0u, 0u);
}

}  // namespace

// The two scene objects under section 285's object task: the first from the
// descriptor 0x8038D840, the second from a stack copy of the module's
// descriptor (+0x457C), collected, given bank 731 entries 0 and 1; then each
// object's kind record takes position 0, scale 1, angle 0 and the render
// word 0x8017AE98 (formed from section 11's entry); 2. A task word of 0 takes
// no calls; a missing array entry or record takes no stores.
ZEPHR_FUNC void func_801E2FCC_7288BC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, setup_frame_size, setup_frame_ra);
    const auto task = [&] { return load_u32(rdram, eo::event_module_word(0x8038D850)); };
    if (!missing(task())) {
        call_guest(rdram, ctx, s6::create_object, task(), eo::event_module_word(0x8038D840));
        const uint32_t copy = frame.at(descriptor_copy);
        for (uint32_t i = 0; i < descriptor_size; i += 4)
            store_u32(rdram, copy + i, eo::module_u32(rdram, section, m(0x457C) + i));
        call_guest(rdram, ctx, s6::create_object, task(), copy);
        call_guest(rdram, ctx, s6::collect_task_objects, task());
        call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task(), 0u, object_bank, 0u);
        call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task(), 1u, object_bank, 1u);
    }
    const uint32_t array = load_u32(rdram, eo::event_module_word(0x8038D854));
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t object = eo::followable(array) ? load_u32(rdram, array + 4 * k) : 0;
        const uint32_t kind = eo::followable(object) ? load_u32(rdram, object + 0x2C) : 0;
        if (!eo::followable(kind)) continue;
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, kind + 4 + 4 * i, 0.0f);
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, kind + 0x18 + 4 * i, 1.0f);
        store_u16(rdram, kind + 0x12, 0);
        store_u32(rdram, kind + 0x30, zephr::game_section_addresses()[11] + (render_word - second_segment_link));
    }
    return_s32(ctx, 2);
}

// Bank 1122 into the effect buffer record (section 285's data); a load that
// succeeds takes the next effect slot. 1 either way.
ZEPHR_FUNC void func_801E3228_728B18(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (call_guest(rdram, ctx, s60::load_bank_resource_into_buffer, 1122u, eo::event_module_word(0x8038DF70)) != 0)
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::next_effect_slot_ok_address));
    return_s32(ctx, 1);
}

// Effect 0 on actor 17's routines: the first three formed from section 60's
// entry, the fourth an absolute address; 2.
ZEPHR_FUNC void func_801E3274_728B64(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, spawn_frame_size, spawn_frame_ra);
    spawn_effect(rdram, ctx, 0,
                 {eo::runtime_word(0x801D5288), eo::runtime_word(0x801D5294), eo::runtime_word(0x801D52A0), 0x801D52ACu});
    return_s32(ctx, 2);
}

// At 11.8 s (and 1 us) effect 1 on actor 1's routines, formed from section
// 14's entry; 5. Before it, 4.
ZEPHR_FUNC void func_801E345C_728D4C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, spawn_frame_size, spawn_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 11'800'001)) return return_s32(ctx, 4);
    spawn_effect(rdram, ctx, 1,
                 {through_section_14(0x801CE394), through_section_14(0x801CE3A0), through_section_14(0x801CE3AC),
                  through_section_14(0x801CE3B8)});
    return_s32(ctx, 5);
}
