// Actor target handler. Plain: the optional motion post first, then the
// actor's target routine (event_actorNN_set_target) with x and the optional
// store of 0 into a module word (a phase word), in the row's order; N. Gated:
// the actor's ready query 0 gives the own state with no other effect,
// non-zero calls the target routine with x and gives the next state.
// A 32-byte frame (ra at +0x1C) with a post, else 24 (ra at +0x14).
//
// Kept apart from the gated action list: a plain member with a post makes
// what a gated action list of the post, the call and the store makes, but
// the members without a post run in the 24-byte frame, which the list never
// has.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"

namespace velquora::event_overlay {

struct ActorTargetRow {
    uint32_t address;
    uint16_t section;
    uint32_t target;       // guest address of the target routine
    uint32_t x;
    ActorCall post;        // none, motion or timed_motion
    uint32_t store;        // module word that takes 0; 0: none
    bool store_first;      // the store before the target call
    uint32_t ready;        // gated: guest address of the ready query; 0: plain
    int32_t own, next;     // plain: next is N
};

inline constexpr uint32_t actor_target_frame_size(const ActorTargetRow& row) {
    return row.post.kind == ActorCall::Kind::none ? small_frame_size : motion_frame_size;
}
inline constexpr uint32_t actor_target_frame_ra(const ActorTargetRow& row) {
    return row.post.kind == ActorCall::Kind::none ? small_frame_ra : motion_frame_ra;
}

void actor_target(uint8_t* rdram, zephr_context* ctx, const ActorTargetRow& row);

}  // namespace velquora::event_overlay
