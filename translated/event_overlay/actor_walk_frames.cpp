/*
 * Walks an actor along a straight line in x and z, one position per call, measured by a keyed
 * frame counter. Until the walk ends each call stores a position, may sound a footstep there and
 * answers own. The sound helpers chain from the motion test to the actor's record and then to its
 * coordinates, so the position has to be stored before the footstep is played.
 */
#include "velquora/event_overlay/actor_walk_frames.h"

#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/handler_calls.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace velquora::event_overlay {

void play_sound_at_actor(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t sound, float loudness,
                         float distance) {
    const uint32_t record = actor_kind_record(rdram, slot);
    if (!missing(record)) play_sound_at_record(rdram, ctx, record, sound, loudness, distance);
}

void play_sound_at_record(uint8_t* rdram, zephr_context* ctx, uint32_t record, uint32_t sound, float loudness,
                          float distance) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_positional_sound_address), load_f32(rdram, record + 4),
               load_f32(rdram, record + 8), load_f32(rdram, record + 0xC), sound, loudness, distance);
}

void play_footsteps(uint8_t* rdram, zephr_context* ctx, uint16_t section, uint32_t slot, const Footsteps& f) {
    // Either motion test is enough: the second is made only when the first answers 0, and a match
    // on the first still gives one sound.
    if (call_guest(rdram, ctx, LOOKUP_FUNC(f.motion_is), f.motion, f.first) == 0 &&
        call_guest(rdram, ctx, LOOKUP_FUNC(f.motion_is), f.motion, f.second) == 0)
        return;
    play_sound_at_actor(rdram, ctx, slot, f.sound, float_of(rdram, section, f.loudness), f.distance);
}

void actor_walk_frames(uint8_t* rdram, zephr_context* ctx, const ActorWalkFramesRow& row) {
    HandlerFrame frame(rdram, ctx, actor_walk_frame_size, actor_walk_frame_ra);
    // The ready routine is asked only once the counter has reached its frames; while it answers 0
    // the walk below goes on. The call that ends the walk stores no position, so the actor stays
    // where the call before left it.
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frame_counter_reached_address), walk_counter_key_a, row.key_b,
                   row.frames) != 0 &&
        call_guest(rdram, ctx, LOOKUP_FUNC(row.ready)) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_frame_counter_address), walk_counter_key_a, row.key_b);
        return return_s32(ctx, row.next);
    }
    // dx and dz are whole distances, not steps per frame: 30 of 120 frames gives 0.25, so x0 100
    // with dx 40 stores 110. The height at offset 8 is left alone.
    const float frac = frames_since_float(rdram, ctx, walk_counter_key_a, row.key_b) / unsigned_to_float(row.frames);
    const float x = float_of(rdram, row.section, row.x0) + float_of(rdram, row.section, row.dx) * frac;
    const float z = float_of(rdram, row.section, row.z0) + float_of(rdram, row.section, row.dz) * frac;
    if (const uint32_t record = actor_kind_record(rdram, row.slot); !missing(record)) {
        store_f32(rdram, record + 4, x);
        store_f32(rdram, record + 0xC, z);
    }
    if (row.footsteps.motion_is != 0) play_footsteps(rdram, ctx, row.section, row.slot, row.footsteps);
    return_s32(ctx, row.own);
}

}  // namespace velquora::event_overlay
