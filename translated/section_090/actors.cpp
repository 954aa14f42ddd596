// Section 90's actor handlers that fit no family: the two targets gated by
// track 0's first machine and the one-shot cue of event actor 5 on its latch
// word. The set-up, the task chain, the cues, placements, fades, screen
// picture waits and clocks are rows of handlers/.
#include "module.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;

namespace {

using namespace section90;

struct TrackGatedTarget {
    uint32_t ready, target;
    int32_t threshold;
    eo::ActorCall post;
    int32_t a, b;
};

// Below the threshold (signed) of track 0's first machine: the target 0 when
// the actor is ready, B either way. At or past it, without asking: the
// motion, the target 1 and A.
void track_gated_target(uint8_t* rdram, zephr_context* ctx, const TrackGatedTarget& t) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const uint32_t track = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::get_event_track)), 0u));
    if (static_cast<int32_t>(load_u32(rdram, track + 0xC)) < t.threshold) {
        if (call_guest(rdram, ctx, LOOKUP_FUNC(t.ready)) != 0) call_guest(rdram, ctx, LOOKUP_FUNC(t.target), 0u);
        return return_s32(ctx, t.b);
    }
    eo::run_actor_call(rdram, ctx, t.post);
    call_guest(rdram, ctx, LOOKUP_FUNC(t.target), 1u);
    return_s32(ctx, t.a);
}

constexpr eo::ActorCall motion(uint32_t slot, uint32_t id, uint32_t p2, float value) {
    return {eo::ActorCall::Kind::motion, slot, id, 0, p2, value, 0, 0};
}

}  // namespace

// Actor 1 (slot 0) from state 7 of track 0: motion 0x03480055 at 4.0, 9; else 6.
ZEPHR_FUNC void func_801E5A7C_7608FC(uint8_t* rdram, zephr_context* ctx) {
    track_gated_target(rdram, ctx,
                       {s60::event_actor01_is_ready_address, s60::event_actor01_set_target_address, 7,
                        motion(0, 0x03480055, 0, 4.0f), 9, 6});
}

// Actor 20 (slot 1) from state 6 of track 0: motion 0x03480083 at 3.0, 17; else 7.
ZEPHR_FUNC void func_801E6678_7614F8(uint8_t* rdram, zephr_context* ctx) {
    track_gated_target(rdram, ctx,
                       {s60::event_actor20_is_ready_address, s60::event_actor20_set_target_address, 6,
                        motion(1, 0x03480083, 0, 3.0f), 17, 7});
}

// Actor 5's cue at 49.133331 s, posted once: only while the latch [+0x6BD0]
// is 0 (the clock is asked only then), which the post sets to 1. Always 4.
ZEPHR_FUNC void func_801E7780_762600(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const uint32_t latch = word(0x6BD0);
    if (load_u32(rdram, latch) == 0 && eo::event_clock_reached_us(rdram, ctx, 49'133'331)) {
        eo::run_actor_call(rdram, ctx, motion(4, 0x03480090, 0x100, 3.0f));
        store_u32(rdram, latch, 1);
    }
    return_s32(ctx, 4);
}

// Actor 20 from state 10 of track 0: motion 0x03480087 at 5.0, 21; else 17.
ZEPHR_FUNC void func_801E678C_76160C(uint8_t* rdram, zephr_context* ctx) {
    track_gated_target(rdram, ctx,
                       {s60::event_actor20_is_ready_address, s60::event_actor20_set_target_address, 10,
                        motion(1, 0x03480087, 0, 5.0f), 21, 17});
}

// Actor 20 from state 13 of track 0: motion 0x03480083 at 2.0, 23; else 21.
ZEPHR_FUNC void func_801E6840_7616C0(uint8_t* rdram, zephr_context* ctx) {
    track_gated_target(rdram, ctx,
                       {s60::event_actor20_is_ready_address, s60::event_actor20_set_target_address, 13,
                        motion(1, 0x03480083, 0, 2.0f), 23, 21});
}

namespace {

// Actor 2's placements: the chain walked from the host task three first
// children down for every write (x, y, z, then the yaw), skipped where a
// link is missing.
void place_actor2(uint8_t* rdram, float x, float y, float z, uint16_t yaw) {
    const auto record = [&] {
        uint32_t task = load_u32(rdram, 0x801DAB14);
        for (int depth = 0; depth < 3 && eo::followable(task); ++depth) task = load_u32(rdram, task + 8);
        const uint32_t object = eo::followable(task) ? load_u32(rdram, task + 0x24) : 0;
        return eo::followable(object) ? load_u32(rdram, object + 0x2C) : 0u;
    };
    const float values[3] = {x, y, z};
    for (uint32_t i = 0; i < 3; ++i)
        if (const uint32_t r = record(); eo::followable(r)) store_f32(rdram, r + 4 + 4 * i, values[i]);
    if (const uint32_t r = record(); eo::followable(r)) store_u16(rdram, r + 0x12, yaw);
}

constexpr eo::ActorCall timed(uint32_t slot, uint32_t id, float value) {
    return {eo::ActorCall::Kind::timed_motion, slot, id, 0, 0, value, 0, 0};
}

constexpr uint32_t actor2_step = 0x6B38;

}  // namespace

// Actor 2's first placement in two steps on [+0x6B38]: from 39.599998 s
// placed at ([+0x7160], 0, [+0x7164]) yaw 6144 with its timed motion
// 0x03480042 at 5.0 (step 1, 3); then once idle its motion 0x02A80060 at
// 1.5 and 4. Any other step: 3.
ZEPHR_FUNC void func_801E6BCC_761A4C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const uint32_t step = load_u32(rdram, word(actor2_step));
    if (step == 0) {
        if (eo::event_clock_reached_us(rdram, ctx, 39'599'998)) {
            place_actor2(rdram, load_f32(rdram, word(0x7160)), 0.0f, load_f32(rdram, word(0x7164)), 6144);
            eo::run_actor_call(rdram, ctx, timed(2, 0x03480042, 5.0f));
            store_u32(rdram, word(actor2_step), 1);
        }
        return return_s32(ctx, 3);
    }
    if (step == 1 && call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor02_busy_address)) == 0) {
        eo::run_actor_call(rdram, ctx, motion(2, 0x02A80060, 0, 1.5f));
        return return_s32(ctx, 4);
    }
    return_s32(ctx, 3);
}

// The second placement: from 44.033332 s at (0, 0, [+0x7168]) yaw 6144
// (step 1, 5); from 46.533332 s the timed motion 0x03480042 at 5.0 and 6.
// Any other step: 5.
ZEPHR_FUNC void func_801E6D5C_761BDC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const uint32_t step = load_u32(rdram, word(actor2_step));
    if (step == 0) {
        if (eo::event_clock_reached_us(rdram, ctx, 44'033'332)) {
            place_actor2(rdram, 0.0f, 0.0f, load_f32(rdram, word(0x7168)), 6144);
            store_u32(rdram, word(actor2_step), 1);
        }
        return return_s32(ctx, 5);
    }
    if (step == 1 && eo::event_clock_reached_us(rdram, ctx, 46'533'332)) {
        eo::run_actor_call(rdram, ctx, timed(2, 0x03480042, 5.0f));
        return return_s32(ctx, 6);
    }
    return_s32(ctx, 5);
}
