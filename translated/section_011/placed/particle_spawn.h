// The fading effect particles the scene objects emit: one call of the
// effect-task spawner with a particle's position, velocity, colours, alpha
// change, scale and effect record index, and the two looks that recur.
#pragma once

#include <cstdint>

#include "velquora/guest.h"
#include "velquora/section_011.h"

namespace velquora::section11::particles {

struct Vec {
    float x, y, z;
};

struct Look {
    uint8_t red, green, blue, alpha;
    uint8_t red_2, green_2, blue_2;
    int8_t alpha_change;
};

// The grey smoke look.
inline constexpr Look grey{75, 75, 75, 128, 50, 50, 50, 8};

// The bright look: a random yellow and a random red, drawn in this order.
inline Look bright(uint8_t* rdram, zephr_context* ctx) {
    using guest::call_guest;
    const auto draw = [&](int32_t range) { return static_cast<uint8_t>(call_guest(rdram, ctx, section_11::rng_next, range)); };
    const uint8_t g = draw(128);
    const uint8_t b1 = draw(31), b2 = draw(31), b3 = draw(31);
    return Look{255, 255, g, 255, static_cast<uint8_t>(224 + b1), b2, b3, 8};
}

// One particle; a refusal (too few free task slots) is not an error.
inline void spawn(uint8_t* rdram, zephr_context* ctx, Vec at, Vec velocity, const Look& look, float scale, uint32_t kind,
                  float fall = 0.0f, uint32_t loop = 0) {
    guest::GuestFrame frame(ctx, 0x48);
    guest::call_guest(rdram, ctx, section_11::spawn_task_from_table_75c40, at.x, at.y, at.z, velocity.x, velocity.y,
                      velocity.z, fall, uint32_t{look.red}, uint32_t{look.green}, uint32_t{look.blue},
                      uint32_t{look.red_2}, uint32_t{look.green_2}, uint32_t{look.blue_2}, uint32_t{look.alpha},
                      static_cast<int32_t>(look.alpha_change), scale, kind, loop);
}

}  // namespace velquora::section11::particles
