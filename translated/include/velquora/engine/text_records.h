// The game's text slots, glyph entries and fonts, as a memory format: the 28
// slot records that formatted printing fills, the glyph attributes copied
// into each entry, the per-font tables, the glyph index tables, and the
// slot-pair textures the glyphs are drawn into. Field offsets and guest
// addresses only; everything lives in guest memory.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::engine {

// TextSlot: 282 bytes, so records are only 2-byte aligned.
namespace text_slot {
inline constexpr uint32_t table = globals::text_slots;
inline constexpr uint32_t count = 28;
inline constexpr uint32_t size = 282;
inline constexpr uint32_t changed = 0x00;      // u8: the text-slot task copies the slot and clears it
inline constexpr uint32_t visible = 0x01;      // u8
inline constexpr uint32_t x = 0x02;            // s16: left edge of the line
inline constexpr uint32_t y = 0x04;            // s16
inline constexpr uint32_t line_value = 0x06;   // u16: the delay base of the slot's object
inline constexpr uint32_t line_flag = 0x08;    // u8, the first byte of the style block
inline constexpr uint32_t style = 0x08;        // 10 bytes
inline constexpr uint32_t style_size = 10;
inline constexpr uint32_t entries = 0x12;      // GlyphEntry records
inline constexpr uint32_t entry_count = 33;    // the end marker included
}  // namespace text_slot

// GlyphEntry and GlyphAttributes: 8 bytes, one layout.
namespace glyph_entry {
inline constexpr uint32_t size = 8;
inline constexpr uint32_t font = 0x0;          // u8, 0..5; end_marker ends the line
inline constexpr uint32_t event = 0x1;         // u8
inline constexpr uint32_t alpha = 0x2;         // u8
inline constexpr uint32_t colour = 0x3;        // u8: colour number 0..6
inline constexpr uint32_t advance = 0x4;       // u8: pixels
inline constexpr uint32_t delay = 0x5;         // u8: reveal time, summed by print_text
inline constexpr uint32_t blink = 0x6;         // u8: blink period
inline constexpr uint32_t pulse = 0x7;         // u8: pulse period
inline constexpr uint8_t end_marker = 0xFF;
}  // namespace glyph_entry

// Per-font tables, indexed by font 0..5.
namespace fonts {
inline constexpr uint32_t base_advances = globals::font_base_advances;    // u8
inline constexpr uint32_t pair_sizes = globals::font_pair_sizes;          // u8
inline constexpr uint32_t file_ids = globals::font_file_ids;              // u16
inline constexpr uint32_t row_bytes = globals::font_row_bytes;            // u8
inline constexpr uint32_t bitmap_offsets = globals::font_bitmap_offsets;  // u8, from glyph_buffer_area
inline constexpr uint32_t glyph_buffer_area = globals::glyph_buffer_area;
inline constexpr uint32_t glyph_pair_buffer = globals::glyph_pair_buffer;
inline constexpr uint32_t rows_drawn = 13;
}  // namespace fonts

// Slot textures: one per slot pair, 256 x 14 texels of 4 bits; the even
// slot owns bits 3-2 of every texel, the odd slot bits 1-0.
namespace slot_textures {
inline constexpr uint32_t base = globals::start_file_7_destination;
inline constexpr uint32_t size = 1792;
inline constexpr uint32_t row_bytes = 128;
}  // namespace slot_textures

// Font 3's sparse kanji index: a row record per JIS row below 48.
namespace font3_rows {
inline constexpr uint32_t pointers = globals::font3_row_pointers;   // word per row, 0 for none
inline constexpr uint32_t row_count = 48;
inline constexpr uint32_t base_index = 0x0;    // u16
inline constexpr uint32_t bitmaps = 0x2;       // six u16, sixteen cells each
}  // namespace font3_rows

// TextLine: 40 records of 86 bytes; a position and a string of glyph codes
// that a kind 10 object draws in the fixed line font.
namespace text_line {
inline constexpr uint32_t table = globals::text_lines;
inline constexpr uint32_t count = 40;
inline constexpr uint32_t size = 86;
inline constexpr uint32_t visible = 0x00;      // u8
inline constexpr uint32_t x = 0x02;            // s16
inline constexpr uint32_t y = 0x04;            // s16
inline constexpr uint32_t codes = 0x06;        // u16 x 40, ended by end_code
inline constexpr uint32_t max_codes = 39;      // the end code takes the last place
inline constexpr uint16_t end_code = 0xFFFF;
}  // namespace text_line

// The kind record of a text line object (kind 10).
namespace text_line_object {
inline constexpr uint32_t x = 0x00;            // s16
inline constexpr uint32_t y = 0x02;            // s16
inline constexpr uint32_t codes = 0x04;        // u32: the line's code array
}  // namespace text_line_object

// The kind record of a text slot object (kind 9), bound to its slot by the
// text-slot task.
namespace text_slot_object {
inline constexpr uint32_t x = 0x00;              // s16
inline constexpr uint32_t y = 0x02;              // s16
inline constexpr uint32_t rows_scrolled = 0x04;  // u8
inline constexpr uint32_t scroll = 0x06;         // u16: scroll accumulator
inline constexpr uint32_t delay = 0x08;          // u16: run delay counter
inline constexpr uint32_t frame_counter = 0x0A;  // u8
inline constexpr uint32_t layer = 0x0B;          // u8: the slot's plane, index & 1
inline constexpr uint32_t source = 0x0C;         // u32: the slot pair's texture (glyph planes)
inline constexpr uint32_t buffer = 0x10;         // u32: the slot pair's composed texture buffer
inline constexpr uint32_t style = 0x14;          // u32: the slot's style block
inline constexpr uint32_t glyphs = 0x18;         // u32: the slot's glyph entries
}  // namespace text_slot_object

// The style block as the kind 9 builder reads it (slot +8..+17).
namespace text_style {
inline constexpr uint32_t line_flag = 0x00;     // u8: blanks the last rows
inline constexpr uint32_t scroll_amount = 0x02; // u8: rows to scroll
inline constexpr uint32_t scroll_mode = 0x03;   // u8: 0 none, 1 leaving line, 2 moving line
inline constexpr uint32_t scroll_speed = 0x04;  // u16: sixteenths of a row per frame
inline constexpr uint32_t line_time = 0x06;     // u16: frames before the fade-in goes on
inline constexpr uint32_t fade_speed = 0x08;    // u16: alpha added per frame, 0 no fade
}  // namespace text_style

// The slot pairs' composed texture buffers, after the slot textures.
namespace slot_buffers {
inline constexpr uint32_t base = globals::text_slot_buffers;
inline constexpr uint32_t size = 0xE00;
}  // namespace slot_buffers

}  // namespace velquora::engine
