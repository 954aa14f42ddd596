/*
 * Places a chain actor and then runs one cue action, once the row's gates hold; it returns row.n
 * before that and row.n + 1 after.
 */
#include "velquora/event_overlay/ordered_gate_place_post.h"

#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void ordered_gate_place_post(uint8_t* rdram, zephr_context* ctx, const OrderedGatePlacePostRow& row) {
    HandlerFrame frame(rdram, ctx, motion_frame_size, motion_frame_ra);
    if (!cue_gates_hold(rdram, ctx, row.gates, row.gate_count)) return return_s32(ctx, row.n);
    float position[3];
    // The three sources are read before the first store, so moving the actor cannot change a
    // coordinate still to be read.
    for (uint32_t i = 0; i < 3; ++i) position[i] = float_of(rdram, row.section, row.position[i]);
    place_chain_actor(rdram, row.k, position[0], position[1], position[2], static_cast<uint16_t>(row.yaw));
    run_cue_action(rdram, ctx, row.section, row.motion);
    return_s32(ctx, row.n + 1);
}

}  // namespace velquora::event_overlay
