// PIC pictures being decoded, as a memory format: the 44-byte PicInfo record,
// the decoder's globals (bit reader, header values, colour cache, output and
// bitmap words) and the texel routines of each depth. Offsets and guest
// addresses only; all of it lives in guest memory.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::engine {

namespace pic_info {
inline constexpr uint32_t width = 0x00;         // s32
inline constexpr uint32_t height = 0x04;        // s32
inline constexpr uint32_t depth = 0x08;         // s32: 4, 8, 15 or 16
inline constexpr uint32_t output_size = 0x0C;   // s32
inline constexpr uint32_t palette_mode = 0x10;  // s32
inline constexpr uint32_t color_key = 0x14;     // s32
inline constexpr uint32_t source = 0x18;
inline constexpr uint32_t destination = 0x1C;
inline constexpr uint32_t palette = 0x20;
inline constexpr uint32_t texel_writer = 0x24;  // guest function address
inline constexpr uint32_t texel_reader = 0x28;  // guest function address
inline constexpr uint32_t size = 0x2C;

inline constexpr int32_t mode_direct = 0;
inline constexpr int32_t mode_palette = 1;
inline constexpr int32_t mode_no_palette = 2;
inline constexpr int32_t no_key = static_cast<int32_t>(0x80000000u);
}  // namespace pic_info

namespace pic_globals {
inline constexpr uint32_t bits_left = globals::pic_bits_left;
inline constexpr uint32_t current_byte = globals::pic_current_byte;
inline constexpr uint32_t next_byte = globals::pic_next_byte;
inline constexpr uint32_t width = globals::pic_width;
inline constexpr uint32_t height = globals::pic_height;
inline constexpr uint32_t color_key = globals::pic_color_key;
inline constexpr uint32_t rgba_base = globals::pic_rgba_base;
inline constexpr uint32_t indexed_base = globals::pic_indexed_base;
inline constexpr uint32_t bitmap = globals::pic_bitmap;
inline constexpr uint32_t digit_table = globals::pic_digit_table;
}  // namespace pic_globals

// PicColorCache: a ring of 128 entries {u16 colour, s16 older, s16 newer}.
namespace pic_color_cache {
inline constexpr uint32_t entries = globals::pic_color_cache;
inline constexpr uint32_t head = globals::pic_color_cache_head;  // s32
inline constexpr uint32_t entry_count = 128;
inline constexpr uint32_t entry_size = 6;
inline constexpr uint32_t color = 0x0;
inline constexpr uint32_t older = 0x2;
inline constexpr uint32_t newer = 0x4;
}  // namespace pic_color_cache

// The PIC stream's comment and filler end at these bytes.
inline constexpr uint32_t pic_comment_end = 0x1A;
inline constexpr uint32_t pic_filler_end = 0x00;
inline constexpr uint32_t pic_type_no_palette = 4;

}  // namespace velquora::engine
