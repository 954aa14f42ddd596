// A matrix group of a workload: how the transforms the game tagged with one
// id take part in frame interpolation. Component bytes: 0 skip,
// 1 interpolate, 2 automatic. Id 0 is never interpolated, 0xFFFFFFFF is
// matched automatically.
#pragma once

#include <cstdint>

namespace Lumbrix {

struct MatrixGroup {
    std::uint32_t id = 0;
    std::uint8_t decompose = 0;
    std::uint8_t position = 0;
    std::uint8_t rotation = 0;
    std::uint8_t scale = 0;
    std::uint8_t skew = 0;
    std::uint8_t perspective = 0;
    std::uint8_t vertex = 0;
    std::uint8_t texcoord = 0;
    std::uint8_t tile = 0;
    std::uint8_t lookAt = 0;
    std::uint8_t order = 0;  // 0 by id, 1 by drawing order
    std::uint8_t aspect = 0;
    std::uint8_t edit = 0;
};

}  // namespace Lumbrix
