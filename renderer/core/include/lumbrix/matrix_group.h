// A matrix group of a workload: how the transforms the game tagged with one
// id take part in frame interpolation. Component bytes: 0 skip,
// 1 interpolate, 2 automatic. Id 0 is never interpolated, 0xFFFFFFFF is
// matched automatically. The RSP keeps its transform-group stacks in the
// same record; a new one is the automatic group.
#pragma once

#include <cstdint>

namespace Lumbrix {

struct MatrixGroup {
    std::uint32_t id = 0xFFFFFFFF;
    std::uint8_t decompose = 1;
    std::uint8_t position = 2;
    std::uint8_t rotation = 2;
    std::uint8_t scale = 2;
    std::uint8_t skew = 2;
    std::uint8_t perspective = 2;
    std::uint8_t vertex = 0;
    std::uint8_t texcoord = 0;
    std::uint8_t tile = 2;
    std::uint8_t lookAt = 2;
    std::uint8_t order = 1;  // 0 by id, 1 by drawing order
    std::uint8_t aspect = 0;
    std::uint8_t edit = 0;  // 1: the edit form of the group command may change it

    bool operator==(const MatrixGroup&) const = default;
};

}  // namespace Lumbrix
