// Loads of colour-indexed textures shared by the tiled sprites and the kind 7
// tile maps: the 256-entry RGBA16 palette into texture memory at 0x100
// through tile 7, and one 4-bit or 8-bit texture by block (its texels loaded
// as 16-bit words through tile 7), then set up as render tile 0 with its size.
// The two callers differ only in the clamp and mirror bits of their tiles.
#pragma once

#include <algorithm>
#include <cstdint>

#include "velquora/drawing/display_list.h"
#include "velquora/drawing/draw_records.h"

namespace velquora::drawing {

inline constexpr uint32_t pipe_sync = 0xE7000000;
inline constexpr uint32_t load_sync = 0xE6000000;
inline constexpr uint32_t tile_sync = 0xE8000000;

inline void emit_palette_load(uint8_t* rdram, uint32_t palette) {
    emit(rdram, 0xFD100000, palette);
    emit(rdram, tile_sync, 0);
    emit(rdram, 0xF5000100, 0x07000000);
    emit(rdram, load_sync, 0);
    emit(rdram, 0xF0000000, 0x073FC000);
    emit(rdram, pipe_sync, 0);
}

// `tile_bits` are the clamp, mirror and mask bits of both tiles (the low 24
// bits of the load tile's word). Formats other than 4-bit and 8-bit load
// nothing: the texture already loaded stays.
inline void emit_ci_block_load(uint8_t* rdram, uint32_t format, uint32_t texture, uint32_t width, uint32_t height,
                               uint32_t palette, uint32_t tile_bits) {
    if (format != map_tile::format_4bit && format != map_tile::format_8bit) return;
    const bool four_bit = format == map_tile::format_4bit;
    const int32_t texels = static_cast<int32_t>(width * height);
    // 16-bit words of the texture less one, and the line step per 64-bit word.
    const int32_t last_word = std::min(four_bit ? ((texels + 3) >> 2) - 1 : ((texels + 1) >> 1) - 1, 0x7FF);
    const uint32_t words_per_line = std::max(1u, four_bit ? width >> 4 : width >> 3);
    const uint32_t dxt = (0x7FF + words_per_line) / words_per_line;
    emit(rdram, 0xFD500000, texture);
    emit(rdram, 0xF5500000, 0x07000000 | tile_bits);
    emit(rdram, load_sync, 0);
    emit(rdram, 0xF3000000, 0x07000000 | static_cast<uint32_t>(last_word) << 12 | dxt);
    emit(rdram, pipe_sync, 0);
    if (four_bit)
        emit(rdram, 0xF5400000 | (((((width >> 1) + 7) >> 3) & 0x1FF) << 9), (palette & 0xF) << 20 | tile_bits);
    else
        emit(rdram, 0xF5480000 | ((((width + 7) >> 3) & 0x1FF) << 9), tile_bits);
    emit(rdram, 0xF2000000, (((width - 1) << 2) & 0xFFF) << 12 | (((height - 1) << 2) & 0xFFF));
}

}  // namespace velquora::drawing
