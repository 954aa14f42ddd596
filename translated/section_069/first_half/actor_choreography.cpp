// Section 69's actor choreography beyond its family rows: slot 1's
// ready-then-sequence step on the phase word 0x80208E24, the slot-5 actor's
// placement with its fade start, the 2-second slide of chain task 7 along x,
// slot 2's ready-then-sequence step on 0x80206368, and the slot-4 actor's placement
// with its alpha fade and its move out to x = 5120.0.
//
// The placement record is found again for every store; a missing task,
// object or record skips that store (the handlers that do not test for the
// object still make their calls and return their state).
#include <bit>

#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/ordered_gate_motion.h"
#include "velquora/event_overlay/timer_lerp_gate.h"
#include "velquora/event_overlay/track_waits_level_start.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_069.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;

namespace {

constexpr uint16_t section = 69;
constexpr uint32_t slot1_phase = 0x80208E24;
constexpr uint32_t slide_phase = 0x80208E20;
constexpr uint32_t slot2_phase = 0x80206368;
constexpr uint32_t slide_divisor = 0x80208860;  // module double: microseconds per unit of s

uint32_t phase(const uint8_t* rdram, uint32_t word) { return eo::module_u32(rdram, section, word); }
void set_phase(uint8_t* rdram, uint32_t word, uint32_t value) { store_u32(rdram, eo::module_address(section, word), value); }

int32_t call(uint8_t* rdram, zephr_context* ctx, uint32_t routine) { return call_guest(rdram, ctx, LOOKUP_FUNC(routine)); }

// run_motion_sequence(slot; ready, first motion (p2 0); busy, 0x0320001A 0 1 15.0) != 0.
bool run_sequence(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t ready, uint32_t motion, float speed,
                  uint32_t busy) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s60::run_motion_sequence_address), slot, ready, motion, 0u, 0u, speed, busy,
                      0x0320001Au, 0u, 1u, 15.0f) != 0;
}

// Phase 0: once the actor is ready, its sequence reset and phase 1 (own state
// either way); phase 1: the sequence, `own` + 1 in the call that completes it.
void ready_then_sequence(uint8_t* rdram, zephr_context* ctx, uint32_t word, uint32_t slot, uint32_t ready, uint32_t busy,
                         int32_t own) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_sequence_frame_size, eo::motion_sequence_frame_ra);
    switch (phase(rdram, word)) {
    case 0:
        if (call(rdram, ctx, ready) != 0) {
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::reset_motion_sequence_address), slot);
            set_phase(rdram, word, 1);
        }
        break;
    case 1:
        if (run_sequence(rdram, ctx, slot, ready, 0x0320001E, 3.0f, busy)) return return_s32(ctx, own + 1);
        break;
    default:
        break;
    }
    return_s32(ctx, own);
}

constexpr eo::ActorCall motion(uint32_t slot, uint32_t id, uint32_t p1, uint32_t p2, float speed) {
    return {eo::ActorCall::Kind::motion, slot, id, p1, p2, speed, 0, 0};
}

}  // namespace

// M11 state 8: actor 12's sequence of slot 1 once it is ready; 9 when done.
ZEPHR_FUNC void func_801E4014_7026D4(uint8_t* rdram, zephr_context* ctx) {
    ready_then_sequence(rdram, ctx, slot1_phase, 1, s60::event_actor12_is_ready_address, s60::event_actor12_busy_address, 8);
}

// M15 state 4: chain task 6 placed at (-9.0, 0.0, -25.5), yaw 0, then its
// fade from 0 to 127 over 1.5 s on timer key 5; 5.
ZEPHR_FUNC void func_801E5E74_704534(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    eo::place_chain_actor(rdram, 6, -9.0f, 0.0f, -25.5f, 0);
    eo::start_actor_level(rdram, ctx, {s60::event_actor03_start_fade_address, 1, 5, 1.5f, 0, 127, 1});
    return_s32(ctx, 5);
}

// M16 state 8: the timer (4, 6) started in phase 0; in phase 1, for 2 s,
// chain task 7's x is s * 0.5 * 18.0 - 9.0 in single precision (s the
// timer's microseconds over the module double); 9 once the 2 s have passed,
// the timer stopped and x left as it was.
ZEPHR_FUNC void func_801E64E0_704BA0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    switch (phase(rdram, slide_phase)) {
    case 0:
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 4u, 6u);
        set_phase(rdram, slide_phase, 1);
        break;
    case 1: {
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 4u, 6u,
                       std::bit_cast<uint32_t>(2.0f)) != 0) {
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 4u, 6u);
            return return_s32(ctx, 9);
        }
        const float s = eo::timer_seconds(rdram, ctx, 4, 6, section, slide_divisor);
        const float x = s * 0.5f * 18.0f - 9.0f;
        const uint32_t record = eo::placement_record(rdram, 7);
        if (!missing(record)) store_f32(rdram, record + 4, x);
        break;
    }
    default:
        break;
    }
    return_s32(ctx, 8);
}

// State 26 of the slot-2 machine: actor 14's sequence once it is ready; 27 when done.
ZEPHR_FUNC void func_801ED9E4_70C0A4(uint8_t* rdram, zephr_context* ctx) {
    ready_then_sequence(rdram, ctx, slot2_phase, 2, s60::event_actor14_is_ready_address, s60::event_actor14_busy_address,
                        26);
}

// State 4 of the slot-4 machine: chain task 5 placed at (-4.0, 3.0, -33.0),
// yaw 0, without waiting for its object; its motion; its alpha fade from 0
// to 127 over 1.5 s on timer key 4; 5.
ZEPHR_FUNC void func_801EECA4_70D364(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    eo::place_chain_actor(rdram, 5, -4.0f, 3.0f, -33.0f, 0);
    eo::run_actor_call(rdram, ctx, motion(4, 0x0348007A, 0, 1, 10.0f));
    eo::start_actor_level(rdram, ctx, {s60::event_actor09_start_address, 1, 4, 1.5f, 0, 127, 1});
    return_s32(ctx, 5);
}

// State 8 of the slot-4 machine, frameless: chain task 5's x = 5120.0; 9.
ZEPHR_FUNC void func_801EEE98_70D558(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t sp = static_cast<uint32_t>(ctx->r29);
    store_u32(rdram, sp, static_cast<uint32_t>(ctx->r4));
    store_u32(rdram, sp + 4, static_cast<uint32_t>(ctx->r5));
    const uint32_t record = eo::placement_record(rdram, 5);
    if (!missing(record)) store_f32(rdram, record + 4, 5120.0f);
    return_s32(ctx, 9);
}
