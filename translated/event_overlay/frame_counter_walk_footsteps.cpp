/*
 * Moves actor records in a straight line over a set number of frames and can play footsteps along
 * the way. The counter is tested first, so the call that ends the walk stops the counter without
 * another store. The row names both results outright, own to stay and next to leave, so the
 * following step need not be own + 1.
 */
#include "velquora/event_overlay/frame_counter_walk_footsteps.h"

#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/handler_calls.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace s60 = velquora::section_60;

namespace velquora::event_overlay {

void frame_counter_walk_footsteps(uint8_t* rdram, zephr_context* ctx, const FrameCounterWalkFootstepsRow& row) {
    HandlerFrame frame(rdram, ctx, actor_walk_frame_size, actor_walk_frame_ra);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frame_counter_reached_address), row.key_a, row.key_b,
                   row.frames) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_frame_counter_address), row.key_a, row.key_b);
        return return_s32(ctx, row.next);
    }
    const float t = frames_since_float(rdram, ctx, row.key_a, row.key_b) / unsigned_to_float(row.frames);
    for (uint32_t i = 0; i < row.store_count; ++i) {
        const WalkStore& s = row.stores[i];
        // Scale is the total distance: scale 40 and base 10 give 20 at t = 0.25.
        const float product = float_of(rdram, row.section, s.scale) * t;
        const float value = product + float_of(rdram, row.section, s.base);
        if (const uint32_t record = placement_record(rdram, s.body); !missing(record))
            store_f32(rdram, record + s.offset, value);
    }
    // A motion_is of 0 means no footsteps. The body number is passed one lower than the row holds
    // it, so 1 goes in as 0.
    if (row.footsteps.motion_is != 0) play_footsteps(rdram, ctx, row.section, row.footstep_body - 1, row.footsteps);
    return_s32(ctx, row.own);
}

}  // namespace velquora::event_overlay
