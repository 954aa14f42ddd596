// The actor walk on a keyed frame counter (4, k) of F frames, and the
// footsteps that walks play:
//   1. event_frame_counter_reached(4, k, F) (through get_function) and, only
//      when it answers non-zero, the actor's ready test: both non-zero stop
//      the counter and give NEXT;
//   2. else n = event_frames_since(4, k), an unsigned 32-bit count converted
//      to float, frac = n / F in single precision (not clamped: it passes
//      1.0 while the counter has run out and the actor is not ready);
//   3. x = X0 + DX * frac and z = Z0 + DZ * frac stored into the actor's kind
//      record (the chain walked afresh), y left;
//   4. the footsteps, when the row has them; SELF.
// A missing actor record takes no store and plays no footstep; the results
// stay. A 32-byte frame with ra at +0x1C (the sound's two stack words).
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"

namespace velquora::event_overlay {

// A footstep: when motion_is(motion, first) answers non-zero, or else
// motion_is(motion, second) does, play_positional_sound at the actor's
// x, y, z as they stand (after the handler's stores), with the sound, the
// loudness factor and the distance factor.
struct Footsteps {
    uint32_t motion_is = 0;  // 0: no footsteps
    uint32_t motion = 0;
    uint32_t first = 0, second = 0;
    uint32_t sound = 0;
    FloatSource loudness;
    float distance = 1.0f;
};

struct ActorWalkFramesRow {
    uint32_t address;
    uint16_t section;
    uint32_t slot;           // the actor slot: slot + 1 links down the actor chain
    uint32_t ready;          // the actor's ready test
    uint32_t key_b;          // the counter is (4, key_b)
    uint32_t frames;         // F
    FloatSource x0, dx, z0, dz;
    Footsteps footsteps;
    int32_t own, next;
};

inline constexpr uint32_t actor_walk_frame_size = 32;
inline constexpr uint32_t actor_walk_frame_ra = 0x1C;
inline constexpr uint32_t walk_counter_key_a = 4;

void actor_walk_frames(uint8_t* rdram, zephr_context* ctx, const ActorWalkFramesRow& row);

// The footsteps of the actor in `slot`, for the walks written by hand too;
// the caller's frame holds the two stack words.
void play_footsteps(uint8_t* rdram, zephr_context* ctx, uint16_t section, uint32_t slot, const Footsteps& footsteps);

// play_positional_sound at the actor in `slot` as its x, y, z stand now,
// with the sound, the loudness factor and the distance factor (the caller's
// frame holds the two stack words). Without the actor's record there is no
// position to play at: nothing is played.
void play_sound_at_actor(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t sound, float loudness,
                         float distance = 1.0f);
// The same at a kind record the caller has found (not missing): its x, y, z
// as they stand now.
void play_sound_at_record(uint8_t* rdram, zephr_context* ctx, uint32_t record, uint32_t sound, float loudness,
                          float distance = 1.0f);

}  // namespace velquora::event_overlay
