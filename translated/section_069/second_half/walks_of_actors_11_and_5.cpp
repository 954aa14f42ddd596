// Section 69's walks of event actors 11 (slot 3, cast task T4) and 5 (slot
// 4, T5) with their footsteps, and actor 11's track-and-waits step that
// starts its closing motion. The machines' other states are rows of the
// family tables in handlers/.
//
// The placement record is found again for every read and store. A walk
// whose actor has no record yet has no position to start from: it keeps its
// phase and state until the record exists (its timer not started).
#include <bit>
#include <cstdint>

#include "velquora/event_overlay/actor_walk_frames.h"
#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_069.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 69;
constexpr uint32_t actor11 = 4, actor5 = 5;  // k of Tk
constexpr uint32_t actor11_phase = 0x802073A4, actor11_step = 0x80208E3C;
constexpr uint32_t actor5_phase = 0x80207438, actor5_x_step = 0x80208E14, actor5_z_step = 0x80208E18;
constexpr uint32_t footstep_motion = 0x01680003;

uint32_t word(const uint8_t* rdram, uint32_t address) { return eo::module_u32(rdram, section, address); }
float module_float(const uint8_t* rdram, uint32_t address) { return eo::module_f32(rdram, section, address); }
void set_word(uint8_t* rdram, uint32_t address, uint32_t value) { store_u32(rdram, eo::module_address(section, address), value); }
void set_float(uint8_t* rdram, uint32_t address, float value) { store_f32(rdram, eo::module_address(section, address), value); }

// Adds `step` to the float at `offset` of Tk's record, found afresh.
void add_to_field(uint8_t* rdram, uint32_t k, uint32_t offset, float step) {
    const uint32_t record = eo::placement_record(rdram, k);
    if (!missing(record)) store_f32(rdram, record + offset, load_f32(rdram, record + offset) + step);
}

using Kind = eo::ActorCall::Kind;
void post(uint8_t* rdram, zephr_context* ctx, Kind kind, uint32_t slot, uint32_t id, uint32_t p1, uint32_t p2, float rate) {
    eo::run_actor_call(rdram, ctx, {kind, slot, id, p1, p2, rate, 0, 0});
}

// A footstep at Tk's position while the actor's motion record shows
// (0x01680003, 20), or else (0x01680003, 40): the second value is asked only
// when the first does not match.
void footstep(uint8_t* rdram, zephr_context* ctx, uint32_t k, uint32_t motion_is, uint32_t sound, uint32_t loudness) {
    eo::play_footsteps(rdram, ctx, section, k - 1, {motion_is, footstep_motion, 20, 40, sound, {0.0f, loudness}, 1.0f});
}

bool timer_reached(uint8_t* rdram, zephr_context* ctx, uint32_t key_b, uint32_t seconds_bits) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 4u, key_b, seconds_bits) != 0;
}

}  // namespace

// Actor 11's walk (own state 5) by its phase word. Phase 0: n steps, the
// module float [0x80208C20] times 30 made an unsigned word, and the z step
// ([0x80208C1C] - z) / n stored at 0x80208E3C; timer (4, 3) started (1).
// Phase 1: the call that finds the timer at 3.0000002 s (bits 0x40400001)
// stops it and posts the closing timed motion (2); every phase-1 call, that
// one too, adds the step to z and plays footstep 1186. Phase 2: 6 once the
// actor is no longer busy (its test reached through get_function).
ZEPHR_FUNC void func_801F8008_7166C8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    switch (word(rdram, actor11_phase)) {
    case 0: {
        const uint32_t record = eo::placement_record(rdram, actor11);
        if (missing(record)) break;
        const uint32_t n = eo::unsigned_truncation(module_float(rdram, 0x80208C20) * 30.0f);
        set_float(rdram, actor11_step,
                  (module_float(rdram, 0x80208C1C) - load_f32(rdram, record + 0xC)) / eo::unsigned_to_float(n));
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 4u, 3u);
        set_word(rdram, actor11_phase, 1);
        break;
    }
    case 1:
        if (timer_reached(rdram, ctx, 3, 0x40400001u)) {
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 4u, 3u);
            post(rdram, ctx, Kind::timed_motion, 3, 0x03200000, 0, 0, 15.0f);
            set_word(rdram, actor11_phase, 2);
        }
        add_to_field(rdram, actor11, 0xC, module_float(rdram, actor11_step));
        footstep(rdram, ctx, actor11, s60::event_actor11_motion_is_address, 1186, 0x80208C24);
        break;
    case 2:
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor11_busy_address)) == 0) return return_s32(ctx, 6);
        break;
    default:
        break;
    }
    return_s32(ctx, 5);
}

// Actor 11's state 22: once track 7's first machine is at 49 or above and
// the armed waits are met, its walk phase zeroed, its timed motion posted
// and its target set (23); else 22, the waits asked only from 49 on.
ZEPHR_FUNC void func_801F8714_716DD4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const uint32_t track = static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s60::get_event_track_address), 7u));
    if (load_s32(rdram, track + 0xC) < 49) return return_s32(ctx, 22);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_waits_satisfied_address)) == 0) return return_s32(ctx, 22);
    set_word(rdram, actor11_phase, 0);
    post(rdram, ctx, Kind::timed_motion, 3, 0x03200012, 0, 0, 15.0f);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor11_set_target_address), 1u);
    return_s32(ctx, 23);
}

// Actor 5's walk (own state 11) by its phase word. Phase 0: its timed
// motion (1). Phase 1, once the actor is not busy: n = 60 steps (2.0 * 30
// made an unsigned word), the x step ([0x80208C30] - x) / n and the z step
// (35.5 - z) / n stored at 0x80208E14 and 0x80208E18, the walking motion
// posted and timer (4, 4) started (2). Phase 2: the call that finds the
// timer at 2.0 s stops it and posts the closing timed motion (3); every
// phase-2 call adds both steps and plays footstep 1654. Phase 3: 12 once the
// actor is not busy.
ZEPHR_FUNC void func_801F8F14_7175D4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const auto busy = [&]() { return call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor05_busy_address)) != 0; };
    switch (word(rdram, actor5_phase)) {
    case 0:
        post(rdram, ctx, Kind::timed_motion, 4, footstep_motion, 0, 0, 15.0f);
        set_word(rdram, actor5_phase, 1);
        break;
    case 1: {
        if (busy()) break;
        const uint32_t record = eo::placement_record(rdram, actor5);
        if (missing(record)) break;
        const float n = eo::unsigned_to_float(eo::unsigned_truncation(2.0f * 30.0f));
        set_float(rdram, actor5_x_step, (module_float(rdram, 0x80208C30) - load_f32(rdram, record + 4)) / n);
        const uint32_t again = eo::placement_record(rdram, actor5);
        set_float(rdram, actor5_z_step, (35.5f - load_f32(rdram, again + 0xC)) / n);
        post(rdram, ctx, Kind::motion, 4, footstep_motion, 0, 4352, 1.0f);
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 4u, 4u);
        set_word(rdram, actor5_phase, 2);
        break;
    }
    case 2:
        if (timer_reached(rdram, ctx, 4, std::bit_cast<uint32_t>(2.0f))) {
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 4u, 4u);
            post(rdram, ctx, Kind::timed_motion, 4, 0x03480000, 0, 0, 15.0f);
            set_word(rdram, actor5_phase, 3);
        }
        add_to_field(rdram, actor5, 0x4, module_float(rdram, actor5_x_step));
        add_to_field(rdram, actor5, 0xC, module_float(rdram, actor5_z_step));
        footstep(rdram, ctx, actor5, s60::event_actor05_motion_is_address, 1654, 0x80208C34);
        break;
    case 3:
        if (!busy()) return return_s32(ctx, 12);
        break;
    default:
        break;
    }
    return_s32(ctx, 11);
}
