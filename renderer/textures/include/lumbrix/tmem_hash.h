// The hash that names a texture loaded into the console's texture memory
// (TMEM): XXH3-64 with seed 0 over exactly the TMEM bytes the decode shader
// reads for the tile, in TMEM address order, then a palette tile's palette
// bytes, then the tile's description, so two decodes that can differ never
// share a hash. Packs made by other programs hash differently.
#pragma once

#include <cstdint>

namespace Lumbrix {

// How the decode shader reads a tile (its push constants).
struct TMEMTile {
    std::uint32_t fmt = 0;
    std::uint32_t siz = 0;
    std::uint32_t address = 0;  // bytes
    std::uint32_t stride = 0;   // bytes per row
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t tlut = 0;  // 0 none, 0x8000 RGBA 5551, 0xC000 IA 88
    std::uint32_t palette = 0;
};

// Marks in `bits` (4096 bits, byte n at bit n) the TMEM bytes the decode
// reads for `tile`.
void markTMEMBytes(const TMEMTile& tile, std::uint64_t bits[64]);

// With `overflow` the tile reads past TMEM and all 4096 bytes are hashed.
std::uint64_t hashTMEMTile(const std::uint8_t* tmem, const TMEMTile& tile, bool overflow);

}  // namespace Lumbrix
