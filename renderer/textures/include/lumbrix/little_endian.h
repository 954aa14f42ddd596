// Little-endian fields of the file formats the texture code reads (zip
// records, DDS headers), whatever the host's byte order.
#pragma once

#include <cstdint>

namespace Lumbrix {

inline std::uint16_t readLittle16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

inline std::uint32_t readLittle32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

}  // namespace Lumbrix
