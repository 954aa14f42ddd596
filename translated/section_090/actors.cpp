// Section 90's actor handlers that fit no family: the two targets gated by
// track 0's first machine and the one-shot cue of event actor 5 on its latch
// word. The set-up, the task chain, the cues, placements, fades, screen
// picture waits and clocks are rows of handlers/.
#include "module.h"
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
