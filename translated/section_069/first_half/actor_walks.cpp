// Section 69's phased actor handlers and the steps around them: actor 4's
// timed walk along z (slot 0, cast task T1), actor 12's walk that ends below
// a z limit and its turn (slot 1, T2), the turn-and-reset step, and actor
// 16's placement with its level start (slot 6, T7). The machines' other
// states are rows of the family tables in handlers/.
//
// The placement record is found again for every read and store; a missing
// task, object or record skips that access (the one skip routine of the
// cast families) and the handler keeps its results.
#include <bit>

#include "velquora/event_overlay/actor_walk_frames.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/ordered_gate_motion.h"
#include "velquora/event_overlay/timer_lerp_gate.h"
#include "velquora/event_overlay/track_waits_level_start.h"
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
constexpr uint32_t actor4 = 1, actor12 = 2, actor16 = 7;  // k of Tk
constexpr uint32_t actor4_phase = 0x80208E1C;
constexpr uint32_t actor12_phase = 0x80208E24;

uint32_t phase(const uint8_t* rdram, uint32_t word) { return eo::module_u32(rdram, section, word); }
void set_phase(uint8_t* rdram, uint32_t word, uint32_t value) { store_u32(rdram, eo::module_address(section, word), value); }

void store_field(uint8_t* rdram, uint32_t k, uint32_t offset, float value) {
    const uint32_t record = eo::placement_record(rdram, k);
    if (!missing(record)) store_f32(rdram, record + offset, value);
}
void store_yaw(uint8_t* rdram, uint32_t k, uint16_t yaw) {
    const uint32_t record = eo::placement_record(rdram, k);
    if (!missing(record)) store_u16(rdram, record + 0x12, yaw);
}

using Kind = eo::ActorCall::Kind;
constexpr eo::ActorCall motion(uint32_t slot, uint32_t id, uint32_t p1, uint32_t p2, float speed) {
    return {Kind::motion, slot, id, p1, p2, speed, 0, 0};
}
constexpr eo::ActorCall timed_motion(uint32_t slot, uint32_t id, uint32_t p1, uint32_t p2, float speed) {
    return {Kind::timed_motion, slot, id, p1, p2, speed, 0, 0};
}
int32_t call(uint8_t* rdram, zephr_context* ctx, uint32_t routine) { return call_guest(rdram, ctx, LOOKUP_FUNC(routine)); }
bool motion_is(uint8_t* rdram, zephr_context* ctx, uint32_t test, uint32_t motion, uint32_t value) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(test), motion, value) != 0;
}

// The sound at the actor's position as its record holds it now; without a
// record there is no position and no sound.
void play_at_actor(uint8_t* rdram, zephr_context* ctx, uint32_t k, uint32_t sound, float volume) {
    eo::play_sound_at_actor(rdram, ctx, k - 1, sound, volume);
}

}  // namespace

// Actor 4's walk (own state 6): placed and set walking with the timer (4, 0)
// started; for 2 s its z is [0x80208840] + (t * 0.5) * -33.0 in single
// precision (t the timer's seconds over the module double 0x80208838), with
// sound 1186 at its position while its motion record shows (0x01680003, 20)
// or (0x01680003, 40); the call that sees the 2 s hands it its closing timed
// motion instead; then 7 once that motion has ended.
ZEPHR_FUNC void func_801E3A90_702150(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    switch (phase(rdram, actor4_phase)) {
    case 0:
        eo::place_chain_actor(rdram, actor4, 0.0f, 0.0f, eo::module_f32(rdram, section, 0x80208834), 4096);
        eo::run_actor_call(rdram, ctx, motion(0, 0x01680003, 0, 4352, 1.0f));
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 4u, 0u);
        set_phase(rdram, actor4_phase, 1);
        break;
    case 1: {
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 4u, 0u,
                       std::bit_cast<uint32_t>(2.0f)) != 0) {
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 4u, 0u);
            eo::run_actor_call(rdram, ctx, timed_motion(0, 0x03480010, 0, 1, 15.0f));
            set_phase(rdram, actor4_phase, 2);
            break;
        }
        const float t = eo::timer_seconds(rdram, ctx, 4, 0, section, 0x80208838);
        const float offset = (t * 0.5f) * -33.0f;
        store_field(rdram, actor4, 0xC, eo::module_f32(rdram, section, 0x80208840) + offset);
        if (motion_is(rdram, ctx, s60::event_actor04_motion_is_address, 0x01680003, 20) ||
            motion_is(rdram, ctx, s60::event_actor04_motion_is_address, 0x01680003, 40))
            play_at_actor(rdram, ctx, actor4, 1186, eo::module_f32(rdram, section, 0x80208844));
        break;
    }
    case 2:
        if (call(rdram, ctx, s60::event_actor04_busy_address) == 0) return return_s32(ctx, 7);
        break;
    default:
        break;
    }
    return_s32(ctx, 6);
}

// Actor 12's walk (own state 15): placed and set walking; it walks on its
// own motion until its z is below [0x80208850] (strictly, a NaN never is),
// with sound 1185 at its position while its motion record shows
// (0x0320001B, 0) or (0x0320001B, 18); then its timed motion, and 16 once
// that has ended. A missing actor has no z: the walk waits, silent.
ZEPHR_FUNC void func_801E42F0_7029B0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    switch (phase(rdram, actor12_phase)) {
    case 0:
        eo::place_chain_actor(rdram, actor12, 0.0f, 0.0f, eo::module_f32(rdram, section, 0x8020884C), 4096);
        eo::run_actor_call(rdram, ctx, motion(1, 0x0320001B, 0, 256, 3.0f));
        set_phase(rdram, actor12_phase, 1);
        break;
    case 1: {
        const uint32_t record = eo::placement_record(rdram, actor12);
        if (missing(record)) break;
        if (load_f32(rdram, record + 0xC) < eo::module_f32(rdram, section, 0x80208850)) {
            eo::run_actor_call(rdram, ctx, timed_motion(1, 0x0320001A, 0, 1, 30.0f));
            set_phase(rdram, actor12_phase, 2);
            break;
        }
        if (motion_is(rdram, ctx, s60::event_actor12_motion_is_address, 0x0320001B, 0) ||
            motion_is(rdram, ctx, s60::event_actor12_motion_is_address, 0x0320001B, 18))
            play_at_actor(rdram, ctx, actor12, 1185, 1.5f);
        break;
    }
    case 2:
        if (call(rdram, ctx, s60::event_actor12_busy_address) == 0) return return_s32(ctx, 16);
        break;
    default:
        break;
    }
    return_s32(ctx, 15);
}

// Actor 12's turn (own state 18): the turning motion is posted before the
// yaw takes 4096; 19 once the actor is ready again.
ZEPHR_FUNC void func_801E4598_702C58(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    switch (phase(rdram, actor12_phase)) {
    case 0:
        eo::run_actor_call(rdram, ctx, motion(1, 0x03200028, 0, 0, 6.0f));
        store_yaw(rdram, actor12, 4096);
        set_phase(rdram, actor12_phase, 1);
        break;
    case 1:
        if (call(rdram, ctx, s60::event_actor12_is_ready_address) != 0) return return_s32(ctx, 19);
        break;
    default:
        break;
    }
    return_s32(ctx, 18);
}

// Actor 12's yaw back to 0 and slot 1's motion sequence reset; 22.
ZEPHR_FUNC void func_801E46F0_702DB0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    store_yaw(rdram, actor12, 0);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::reset_motion_sequence_address), 1u);
    return_s32(ctx, 22);
}

// Actor 16 placed at (-9.0, 0.0, -25.5), its motion posted, then its level
// transition from 0 to 127 over 1.5 s on timer key 6; 5.
ZEPHR_FUNC void func_801E62D0_704990(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    eo::place_chain_actor(rdram, actor16, -9.0f, 0.0f, -25.5f, 0);
    eo::run_actor_call(rdram, ctx, motion(6, 0x03480000, 0, 4097, 1.0f));
    eo::start_actor_level(rdram, ctx, {s60::event_actor16_start_address, 1, 6, 1.5f, 0, 127, 1});
    return_s32(ctx, 5);
}
