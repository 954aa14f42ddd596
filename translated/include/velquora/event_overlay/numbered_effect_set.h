// A set of numbered effects that an overlay makes in one call
// (spawn_numbered_event_effect, section 60's): effect i's number into the
// module word `numbers` + 4 i; position, rotation and scale as f32 (the
// rotation x a constant or a module float read at the call), script 0 and
// the effect's variant. No spawn's result is tested.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"

namespace velquora::event_overlay {

struct NumberedSetEffect {
    float x, y, z;
    FloatSource rx;
    float ry, rz, sx, sy;
    uint32_t variant;
};

// The spawns' frame: a0..a3 and seven stack words from +0x10, ra at +0x2C.
inline constexpr uint32_t numbered_spawn_frame_size = 48, numbered_spawn_frame_ra = 0x2C;

// The spawns in order, inside the caller's frame.
void spawn_numbered_effect_set(uint8_t* rdram, zephr_context* ctx, uint16_t section, uint32_t numbers,
                               const NumberedSetEffect* set, uint32_t count);

}  // namespace velquora::event_overlay
