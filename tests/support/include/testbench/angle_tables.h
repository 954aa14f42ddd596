// The game's 13-bit angle tables, generated in guest memory for the real
// angle routines (sine, cosine, arctangent) to read. Header-only.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include "velquora/game_globals.h"
#include "zephr/memory.h"

namespace testbench {

inline constexpr double angle_units_per_radian = 8192.0 / (2.0 * std::numbers::pi);

// The game's angle tables as the cartridge holds them, generated: the sine of
// a quarter wave (2049 floats) and the 13-bit angle of each octant ratio
// i / 2048 (2049 half-words), back to back. The real routines read them.
inline void write_angle_tables(uint8_t* rdram) {
    for (uint32_t i = 0; i <= 2048; ++i) {
        zephr::store_f32(rdram, velquora::globals::sine_table + 4 * i,
                         static_cast<float>(std::sin(static_cast<double>(i) / angle_units_per_radian)));
        zephr::store_u16(rdram, velquora::globals::atan_table + 2 * i,
                         static_cast<uint16_t>(std::lround(std::atan(i / 2048.0) * angle_units_per_radian)));
    }
}

}  // namespace testbench
