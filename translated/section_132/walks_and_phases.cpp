// Section 132's actor-1 and actor-2 handlers that fit no family: the walk
// start, the end check of actor 2's walk, the eased walk, the phase machine
// of actor 1's turn and the sound that goes with a timed motion. The
// frame-counter walks, the counted handlers and the posts are rows of the
// family tables.
#include "module.h"

using namespace velquora::section132;

namespace {

constexpr uint32_t walk_motion = 0x01B8001B, eased_motion = 0x01680040, turn_motion = 0x0348007B;
constexpr uint32_t eased_start_z = 0x801E7768;  // past the image: S, kept between the eased walk's steps

bool answers(uint8_t* rdram, zephr_context* ctx, uint32_t test) { return call_guest(rdram, ctx, LOOKUP_FUNC(test)) != 0; }

}  // namespace

// The walk start (own 13, next 14): actor 1 free, a footstep, the walk
// posted and counter (4, 0) started, then the footstep check.
ZEPHR_FUNC void func_801E41E0_7BE760(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    if (answers(rdram, ctx, s60::event_actor01_busy_address)) return return_s32(ctx, 13);
    footstep(rdram, ctx, 1, 0x801E76F8);
    post_motion(rdram, ctx, false, 0, walk_motion, 0, 0x1100, 2.0f);
    start_counter(rdram, ctx, 4, 0);
    footsteps(rdram, ctx, 1, s60::event_actor01_motion_is_address, walk_motion, 24, 60, 0x801E76FC);
    return_s32(ctx, 14);
}

// A footstep at actor 1, then its timed motion (18).
ZEPHR_FUNC void func_801E459C_7BEB1C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    footstep(rdram, ctx, 1, 0x801E7718);
    post_motion(rdram, ctx, true, 0, 0x04100034, 0, 0, 20.0f);
    return_s32(ctx, 18);
}

// The turn phases (own 19, next 20): phase 0 waits for actor 1's
// readiness and posts the timed turn (phase 1); phase 1 waits for it to be
// free, posts the turn and goes back to phase 0. Other phases: nothing.
ZEPHR_FUNC void func_801E4684_7BEC04(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    const uint32_t phase = load_u32(rdram, at(step_word));
    if (phase == 0) {
        if (!answers(rdram, ctx, s60::event_actor01_is_ready_address)) return return_s32(ctx, 19);
        post_motion(rdram, ctx, true, 0, turn_motion, 0, 0, 5.0f);
        store_u32(rdram, at(step_word), 1);
        return return_s32(ctx, 19);
    }
    if (phase == 1) {
        if (answers(rdram, ctx, s60::event_actor01_busy_address)) return return_s32(ctx, 19);
        post_motion(rdram, ctx, false, 0, turn_motion, 0, 0x100, 10.0f);
        store_u32(rdram, at(step_word), 0);
        return return_s32(ctx, 20);
    }
    return_s32(ctx, 19);
}

// The eased walk (22 always), phase P in the step word: P 0 starts the
// walk once actor 1 is free and keeps its start z S; P 1 ends it (P 2) on
// the 360th frame; while P is 1 the z eases from S towards 300.0.
ZEPHR_FUNC void func_801E47EC_7BED6C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    const uint32_t phase = load_u32(rdram, at(step_word));
    if (phase == 0) {
        if (!answers(rdram, ctx, s60::event_actor01_busy_address)) {
            start_counter(rdram, ctx, 4, 0);
            post_motion(rdram, ctx, false, 0, eased_motion, 0, 0x1100, 1.5f);
            if (const uint32_t record = body(rdram, 1); !missing(record))
                store_f32(rdram, at(eased_start_z), load_f32(rdram, record + 0xC));
            store_u32(rdram, at(step_word), 1);
        }
    } else if (phase == 1 && frames_reached(rdram, ctx, 4, 0, 360)) {
        stop_counter(rdram, ctx, 4, 0);
        store_u32(rdram, at(step_word), 2);
    }
    if (load_u32(rdram, at(step_word)) == 1) {
        const float c = eo::unsigned_to_float(frames_since(rdram, ctx, 4, 0));
        const float s = load_f32(rdram, at(eased_start_z));
        const float q = (300.0f - s) / 360.0f;
        const float eased = ((module_float(rdram, 0x801E771C) * q) * c) * c;
        if (const uint32_t record = body(rdram, 1); !missing(record)) store_f32(rdram, record + 0xC, eased + s);
        footsteps(rdram, ctx, 1, s60::event_actor01_motion_is_address, eased_motion, 13, 27, 0x801E7720);
    }
    return_s32(ctx, 22);
}

// The end check of actor 2's walk (own 24, next 25): at state 15 of track 0 actor 2
// is put at x 5120.0; before, the footstep check of its walk.
ZEPHR_FUNC void func_801E53D0_7BF950(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    if (machine_state(rdram, ctx, 0) >= 15) {
        if (const uint32_t record = body(rdram, 2); !missing(record)) store_f32(rdram, record + 4, 5120.0f);
        return return_s32(ctx, 25);
    }
    footsteps(rdram, ctx, 2, s60::event_actor02_motion_is_address, walk_motion, 24, 60, 0x801E7740);
    return_s32(ctx, 24);
}
