// Writers of the guest records the RSP reads, into a guest-memory image
// whose 32-bit words are stored in host order: a guest byte at address a
// lies at a XOR 3, a half-word at a XOR 2; and the console's fixed-point
// matrix (16 integer halves, then 16 fraction halves, element (r, c) at
// host half-word 4r + (c XOR 1) of each half).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "lumbrix/matrix_math.h"

namespace testbench {

inline void writeGuestByte(std::uint8_t* rdram, std::uint32_t address, std::uint8_t value) {
    rdram[address ^ 3] = value;
}

inline void writeGuestHalf(std::uint8_t* rdram, std::uint32_t address, std::int16_t value) {
    std::memcpy(rdram + (address ^ 2), &value, 2);
}

// Each element rounded to the nearest 1/65536.
inline void writeFixedMatrix(std::uint8_t* rdram, std::uint32_t address, const Lumbrix::float4x4& m) {
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) {
            const auto fixed = static_cast<std::int32_t>(std::lround(static_cast<double>(m.m[r][c]) * 65536.0));
            const auto integer = static_cast<std::uint16_t>(static_cast<std::uint32_t>(fixed) >> 16);
            const auto fraction = static_cast<std::uint16_t>(fixed & 0xFFFF);
            const auto half = static_cast<std::uint32_t>(4 * r + (c ^ 1));
            std::memcpy(rdram + address + 2 * half, &integer, 2);
            std::memcpy(rdram + address + 32 + 2 * half, &fraction, 2);
        }
    }
}

}  // namespace testbench
