// Section 105's light sweep step, the track-2 object set-up and the track-3
// object set-up with its two timed moves that restart their timer. The other
// handlers of these machines are rows of the family tables in handlers/.
// A set-up writes only the objects it collected: when fewer objects could be
// created than asked, entries past the task's own objects are left alone.
#include "velquora/event_overlay/collected_objects.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/light_sweep.h"
#include "velquora/event_overlay/timer_lerp_gate.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 105;
constexpr uint32_t sweep_word = 0x801E821C;
constexpr uint32_t track2_descriptor = 0x8038D840, track2_bank = 1091, track2_draw = 0x8017AE98;
constexpr uint32_t lift_descriptor = 0x8038D89C, scenery_descriptor = 0x801E8248;

// Track-3 objects 0 to 6: bank entry, place, yaw, then either unit scales or
// a display set-up (section 60's) with drawing flags 0x100 and an opaque
// black colour; objects 0 and 1 hidden.
struct SceneryObject {
    uint32_t bank, entry;
    float x, y, z;
    uint16_t yaw;
    uint32_t display;  // 0: the unit scales
    bool hidden;
};
constexpr SceneryObject scenery[7] = {
    {611, 0, -49, 145, 49, 4096, 0, true},         {615, 0, -49, 145, 49, 4096, 0x801D9040, true},
    {611, 0, -49, 97, -49, 2048, 0, false},        {615, 0, -49, 97, -49, 2048, 0x801D9040, false},
    {1092, 1, -5, 5, -77, 0, 0, false},            {1092, 2, 20, 5, -77, 0, 0, false},
    {1092, 0, 0, 0, 0, 0, 0x801DA198, false},
};

// A timed move that restarts its timer when it ends: at `seconds` the timer
// (3, key) stops and starts again, nothing written (own + 1); before, object
// `k`'s height from the timer's seconds s: s / 4 * 122 + 25.
void restarting_move(uint8_t* rdram, zephr_context* ctx, uint32_t key, uint32_t k, uint32_t divisor, int32_t own) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 3u, key, 4.0f) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 3u, key);
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 3u, key);
        return return_s32(ctx, own + 1);
    }
    const float s = eo::timer_seconds(rdram, ctx, 3, key, section, divisor);
    const uint32_t record = eo::event_object_record(rdram, k);
    if (!missing(record)) store_f32(rdram, record + 8, s / 4.0f * 122.0f + 25.0f);
    return_s32(ctx, own);
}

}  // namespace

// Light sweep step: light 0's direction x from the sweep word, which steps by 4 from 16 below 112.
ZEPHR_FUNC void func_801E2DC4_77C4E4(uint8_t* rdram, zephr_context* ctx) {
    eo::light_sweep_step(rdram, ctx, section, {sweep_word, 0, false});
}

// Track-2 object: one object of bank 1091 at the origin, unit scale, under the track-2 task (2).
ZEPHR_FUNC void func_801E2F34_77C654(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    call_guest(rdram, ctx, LOOKUP_FUNC(s6::create_object_address), load_u32(rdram, g::track2_task_word),
               track2_descriptor);
    const uint32_t collected = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(s6::collect_task_objects_address), load_u32(rdram, g::track2_task_word)));
    call_guest(rdram, ctx, LOOKUP_FUNC(s11::set_indexed_object_bank_entry_address), load_u32(rdram, g::track2_task_word),
               0u, track2_bank, 0u);
    const uint32_t array = load_u32(rdram, g::track2_objects_word);
    const uint32_t object = collected == 0 || missing(array) ? 0 : load_u32(rdram, array);
    const uint32_t record = missing(object) ? 0 : load_u32(rdram, object + 0x2C);
    if (!missing(record)) {
        for (uint32_t f = 4; f <= 0xC; f += 4) store_f32(rdram, record + f, 0.0f);
        eo::write_unit_scales(rdram, record);
        store_u16(rdram, record + 0x12, 0);
        store_u32(rdram, record + 0x30, track2_draw);
    }
    return_s32(ctx, 2);
}

// Track-3 objects: two lift parts and five scenery objects, collected; each
// collected object's model, then its fields in table order; sound 1719 (2).
ZEPHR_FUNC void func_801E3114_77C834(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    for (int i = 0; i < 2; ++i)
        call_guest(rdram, ctx, LOOKUP_FUNC(s6::create_object_address), load_u32(rdram, g::track3_task_word),
                   lift_descriptor);
    const uint32_t collected = eo::create_and_collect_track3_objects(rdram, ctx, scenery_descriptor, 5);
    for (uint32_t k = 0; k < 7 && k < collected; ++k) eo::set_track3_bank_entry(rdram, ctx, k, scenery[k].bank, scenery[k].entry);
    for (uint32_t k = 0; k < 7; ++k) {
        const uint32_t record = eo::collected_object_record(rdram, k, collected);
        if (missing(record)) continue;
        const SceneryObject& o = scenery[k];
        eo::write_place(rdram, record, o.x, o.y, o.z, o.yaw);
        if (o.display == 0) {
            eo::write_unit_scales(rdram, record);
        } else {
            eo::write_display_setup(rdram, record, o.display);
        }
        if (o.hidden) store_u8(rdram, eo::event_object(rdram, k) + 0x22, 0);
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), 1719u);
    return_s32(ctx, 2);
}

// Object 0's first rise, towards 147 over 4 s on the timer (3, 0) (7).
ZEPHR_FUNC void func_801E382C_77CF4C(uint8_t* rdram, zephr_context* ctx) {
    restarting_move(rdram, ctx, 0, 0, 0x801E87E8, 6);
}

// Object 1's first rise, towards 147 over 4 s on the timer (3, 1) (6).
ZEPHR_FUNC void func_801E3BA0_77D2C0(uint8_t* rdram, zephr_context* ctx) {
    restarting_move(rdram, ctx, 1, 1, 0x801E8808, 5);
}
