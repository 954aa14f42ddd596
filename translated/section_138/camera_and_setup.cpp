// Section 138's camera bob and its clock-gated step, the nine-object set-up
// and the slide of objects 0 and 1 apart; the shots, moves, other slides,
// counter starts and pulses are rows of the family tables.
#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace globals = velquora::globals;

namespace {

constexpr uint16_t section = 138;
constexpr uint32_t bob_base = 0x801E7144, bob_offset = 0x801E7148, bob_velocity = 0x801E714C, bob_deceleration = 0x801E7150;
constexpr uint32_t down_velocity = 0x801E77F8, down_deceleration = 0x801E77FC;  // loaded on a downward crossing
constexpr uint32_t up_velocity = 0x801E7800, up_deceleration = 0x801E7804;      // on an upward one
constexpr uint32_t bob_step = 0x801E1C28;
// Section 285's task and object-array words (their link addresses), read where that section stands.
constexpr uint32_t task_word = 0x8038D8CC, object_array_word = 0x8038D8D0;
constexpr uint32_t descriptors = 0x801E7200;  // eight of 16 bytes

uint32_t at(uint32_t address) { return eo::module_address(section, address); }
float module_float(const uint8_t* rdram, uint32_t address) { return load_f32(rdram, at(address)); }
uint32_t task(const uint8_t* rdram) { return load_u32(rdram, eo::event_module_word(task_word)); }
uint32_t object_record(const uint8_t* rdram, uint32_t k) {
    return load_u32(rdram, load_u32(rdram, load_u32(rdram, eo::event_module_word(object_array_word)) + 4 * k) + 0x30);
}

// The set-up's frame: the eight descriptor copies at +0x18, ra at +0x9C.
constexpr uint32_t setup_frame_size = 0xA0, setup_frame_ra = 0x9C, descriptor_copies = 0x18;

struct SetUpRecord {
    float z;
    bool scale;
    uint32_t flags, display;
    uint8_t colour1[4], colour2[4];
    bool has_colour2;
};
constexpr SetUpRecord set_up_records[9] = {
    {125.0f, true, 0, 0, {}, {}, false},
    {125.0f, true, 0, 0, {}, {}, false},
    {-125.0f, true, 0, 0, {}, {}, false},
    {-125.0f, true, 0, 0, {}, {}, false},
    {0.0f, true, 0, 0, {}, {}, false},
    {0.0f, true, 256, 0x801D9768, {255, 255, 255, 255}, {}, false},
    {0.0f, false, 256, 0x801D96C8, {255, 255, 255, 255}, {}, false},
    {0.0f, false, 256, 0x801DA058, {255, 255, 255, 255}, {}, false},
    {0.0f, false, 768, 0x801DA0B8, {0, 0, 0, 127}, {63, 93, 41, 127}, true},
};
constexpr uint32_t set_up_entries[9] = {6, 7, 6, 7, 0, 2, 3, 4, 8};
constexpr uint32_t created_from[9] = {1, 1, 1, 1, 1, 1, 4, 5, 5};  // descriptor index per creation

}  // namespace

// The bob step (a routine): the offset grows by the velocity, the velocity
// falls by the deceleration, a change of the offset's sign loads the pair of
// its direction, and the camera's eye y is the base height plus the offset.
ZEPHR_FUNC void func_801E1C28_7C3ED8(uint8_t* rdram, zephr_context*) {
    const float x = load_f32(rdram, at(bob_offset));
    const float v = load_f32(rdram, at(bob_velocity));
    const float moved = x + v;
    store_f32(rdram, at(bob_offset), moved);
    store_f32(rdram, at(bob_velocity), v - load_f32(rdram, at(bob_deceleration)));
    if (moved * x < 0.0f) {
        const bool down = moved < 0.0f;
        store_f32(rdram, at(bob_velocity), module_float(rdram, down ? down_velocity : up_velocity));
        store_f32(rdram, at(bob_deceleration), module_float(rdram, down ? down_deceleration : up_deceleration));
    }
    const uint32_t camera = load_u32(rdram, globals::camera_holder);
    store_f32(rdram, load_u32(rdram, camera + 0x2C) + 0x34, load_f32(rdram, at(bob_base)) + moved);
}

// The bob, then the shot timer restarted once the clock has reached 1899999 us (own 2, next 3).
ZEPHR_FUNC void func_801E1E90_7C4140(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    LOOKUP_FUNC(at(bob_step))(rdram, ctx);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_clock_reached_us_address), 0u, 1899999u) == 0)
        return return_s32(ctx, 2);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::start_shot_timer_b_address));
    return_s32(ctx, 3);
}

// Nine objects under section 285's task from the frame copies of the
// descriptors, their bank 1136 entries and their records (2). The game's
// frame layout is not known here: the eight copies lie from +0x18 on.
ZEPHR_FUNC void func_801E2CA8_7C4F58(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, setup_frame_size, setup_frame_ra);
    const uint32_t copies = static_cast<uint32_t>(ctx->r29) + descriptor_copies;
    for (uint32_t w = 0; w < 0x80; w += 4) store_u32(rdram, copies + w, load_u32(rdram, at(descriptors) + w));
    for (const uint32_t d : created_from)
        call_guest(rdram, ctx, LOOKUP_FUNC(s6::create_object_address), task(rdram), copies + 16 * d);
    call_guest(rdram, ctx, LOOKUP_FUNC(s6::collect_task_objects_address), task(rdram));
    for (uint32_t i = 0; i < 9; ++i)
        call_guest(rdram, ctx, LOOKUP_FUNC(s11::set_indexed_object_bank_entry_address), task(rdram), i,
                   1136u, set_up_entries[i]);
    for (uint32_t k = 0; k < 9; ++k) {
        const SetUpRecord& r = set_up_records[k];
        const uint32_t record = object_record(rdram, k);
        store_f32(rdram, record + 4, 0.0f);
        store_f32(rdram, record + 8, 0.0f);
        store_f32(rdram, record + 0xC, r.z);
        store_u16(rdram, record + 0x12, 0);
        if (r.scale)
            for (uint32_t f = 0x18; f <= 0x20; f += 4) store_f32(rdram, record + f, 1.0f);
        if (r.flags == 0) continue;
        store_u32(rdram, record + 0x24, r.flags);
        store_u32(rdram, record + 0x30, r.display | 0x40000000u);
        for (uint32_t b = 0; b < 4; ++b) store_u8(rdram, record + 0x48 + b, r.colour1[b]);
        if (r.has_colour2)
            for (uint32_t b = 0; b < 4; ++b) store_u8(rdram, record + 0x4C + b, r.colour2[b]);
    }
    return_s32(ctx, 2);
}

// Objects 0 and 1 slide apart along x over 10 frames of counter (3, 0),
// written before the test and not clamped (own 3, next 4).
ZEPHR_FUNC void func_801E354C_7C57FC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const float t = eo::unsigned_to_float(static_cast<uint32_t>(
                        call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frames_since_address), 3u, 0u))) /
                    10.0f;
    store_f32(rdram, object_record(rdram, 0) + 4, t * 15.0f);
    store_f32(rdram, object_record(rdram, 1) + 4, -15.0f * t);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frame_counter_reached_address), 3u, 0u, 10u) == 0)
        return return_s32(ctx, 3);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_frame_counter_address), 3u, 0u);
    return_s32(ctx, 4);
}
