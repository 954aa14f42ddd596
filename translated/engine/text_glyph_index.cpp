// The glyph index of a code within a font: the row tables that fonts 0, 1, 2
// and 4 share for the symbol rows, digits, Latin letters and kana, font 1's
// list of kanji, font 3's presence bitmaps, and the per-font choice of
// glyph_index. Each font file holds only the glyphs the game uses, numbered
// densely; the tables are game data, read where they lie.
#include <array>

#include "velquora/engine/text_records.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace g = velquora::globals;
using namespace velquora::engine;

// Table byte `position` of a row table of `entries` bytes, 0 past its end.
void row_table_byte(uint8_t* rdram, zephr_context* ctx, uint32_t table, uint32_t entries) {
    const uint32_t position = arg_u32(ctx, 0) & 0xFF;
    return_s32(ctx, position < entries ? load_u8(rdram, table + position) : 0);
}

// The row routine of a code of rows 1 to `last_row` (lead byte 0xA0 + row),
// with its table position (trail byte - 0xA1, for row 3 trail byte - 0xB0,
// in 8 bits); null for any other lead byte.
struct RowLookup {
    zephr_func_t* routine;
    uint32_t position;
};
RowLookup row_lookup(uint16_t code, int last_row) {
    const uint32_t lead = code >> 8;
    const uint32_t trail = code & 0xFF;
    const uint32_t from_a1 = (trail - 0xA1) & 0xFF;
    if (lead == 0xA1) return {s6::row1_glyph_index, from_a1};
    if (lead == 0xA2) return {s6::row2_glyph_index, from_a1};
    if (lead == 0xA3) return {s6::row3_glyph_index, (trail - 0xB0) & 0xFF};
    if (lead == 0xA4 && last_row >= 4) return {s6::row4_glyph_index, from_a1};
    if (lead == 0xA5 && last_row >= 5) return {s6::row5_glyph_index, from_a1};
    return {nullptr, 0};
}

// The row tables' index of the code; `matched` tells whether a row took it.
uint16_t row_glyph_index(uint8_t* rdram, zephr_context* ctx, uint16_t code, int last_row, bool& matched) {
    const RowLookup row = row_lookup(code, last_row);
    matched = row.routine != nullptr;
    if (!matched) return 0;
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint16_t>(call_guest(rdram, ctx, row.routine, row.position));
}

// The 66 kanji of font 1, glyphs 253 to 318 in this order.
constexpr uint16_t font1_first_kanji_index = 253;
constexpr std::array<uint16_t, 66> font1_kanji = {
    0xBCF3, 0xC5EA, 0xB0EC, 0xCBDC, 0xC7D8, 0xC9E9, 0xC8BF, 0xBFC8, 0xB5D5, 0xB8AA, 0xBAD5, 0xB9FC, 0xBFE2, 0xC4BE,
    0xC4B7, 0xC9A8, 0xC0B5, 0xCCCC, 0xB8C7, 0xBDBD, 0xBBFA, 0xCFC6, 0xBDB3, 0xCDE1, 0xBCE8, 0xC0DA, 0xCAD6, 0xC3E6,
    0xB2BC, 0xC3CA, 0xBAB8, 0xB1A6, 0xB2A3, 0xCEA2, 0xCFD3, 0xCDEE, 0xBEE5, 0xBCC2, 0xB3E4, 0xC1C8, 0xB4AC, 0xC0DE,
    0xB8E5, 0xB2F3, 0xCAA7, 0xC7BE, 0xC5B7, 0xC5DD, 0xC2AD, 0xE7A7, 0xCAA2, 0xB6DA, 0xBEAE, 0xC2E7, 0xC9FC, 0xB4F0,
    0xC1C3, 0xB9B6, 0xB7E2, 0xCECF, 0xCBC9, 0xB8E6, 0xC1C7, 0xC1E1, 0xC1B0, 0xB5D3};

// Level-2 kanji of font 3 that its row pointers cannot reach, moved into
// spare cells of row 6.
struct Substitute {
    uint16_t code, row6_code;
};
constexpr std::array<Substitute, 6> font3_row6_substitutes = {
    {{0xD4A2, 0xA6A0}, {0xE7A7, 0xA6A1}, {0xD1DB, 0xA6A2}, {0xD9C7, 0xA6A3}, {0xE6AB, 0xA6A4}, {0xE0FA, 0xA6A5}}};

uint16_t row6_substitute(uint16_t code) {
    for (const Substitute& s : font3_row6_substitutes)
        if (s.code == code) return s.row6_code;
    return code;
}

// Set bits of a 16-bit value, four nibbles through the game's count table.
uint32_t count_bits(const uint8_t* rdram, uint16_t value) {
    uint32_t bits = 0;
    for (int shift = 0; shift < 16; shift += 4) bits += load_u8(rdram, g::nibble_bit_counts + ((value >> shift) & 0xF));
    return bits;
}

}  // namespace

// row1_glyph_index(position) -> the row 1 table byte, 0 past its 92 entries
ZEPHR_FUNC void func_8001C670_01D270(uint8_t* rdram, zephr_context* ctx) {
    row_table_byte(rdram, ctx, g::glyph_row1_table, 92);
}

// row2_glyph_index(position) -> the row 2 table byte (8 entries)
ZEPHR_FUNC void func_8001C6E8_01D2E8(uint8_t* rdram, zephr_context* ctx) {
    row_table_byte(rdram, ctx, g::glyph_row2_table, 8);
}

// row3_glyph_index(position) -> the row 3 table byte (75 entries, from 0xA3B0)
ZEPHR_FUNC void func_8001C734_01D334(uint8_t* rdram, zephr_context* ctx) {
    row_table_byte(rdram, ctx, g::glyph_row3_table, 75);
}

// row4_glyph_index(position) -> the row 4 table byte (83 entries)
ZEPHR_FUNC void func_8001C7A4_01D3A4(uint8_t* rdram, zephr_context* ctx) {
    row_table_byte(rdram, ctx, g::glyph_row4_table, 83);
}

// row5_glyph_index(position) -> the row 5 table byte (84 entries)
ZEPHR_FUNC void func_8001C824_01D424(uint8_t* rdram, zephr_context* ctx) {
    row_table_byte(rdram, ctx, g::glyph_row5_table, 84);
}

// font0_glyph_index(code) -> rows 1 to 5
ZEPHR_FUNC void func_8001C88C_01D48C(uint8_t* rdram, zephr_context* ctx) {
    bool matched = false;
    return_s32(ctx, row_glyph_index(rdram, ctx, static_cast<uint16_t>(arg_u32(ctx, 0)), 5, matched));
}

// font1_glyph_index(code) -> rows 1 to 5, then the 66 kanji
ZEPHR_FUNC void func_8001C96C_01D56C(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t code = static_cast<uint16_t>(arg_u32(ctx, 0));
    bool matched = false;
    const uint16_t index = row_glyph_index(rdram, ctx, code, 5, matched);
    if (matched || (code >> 8) < 0xB0) return return_s32(ctx, index);
    for (uint16_t i = 0; i < font1_kanji.size(); ++i)
        if (font1_kanji[i] == code) return return_s32(ctx, font1_first_kanji_index + i);
    return_s32(ctx, 0);
}

// font2_glyph_index(code) -> rows 1 to 3
ZEPHR_FUNC void func_8001CE9C_01DA9C(uint8_t* rdram, zephr_context* ctx) {
    bool matched = false;
    return_s32(ctx, row_glyph_index(rdram, ctx, static_cast<uint16_t>(arg_u32(ctx, 0)), 3, matched));
}

// font3_glyph_index(code) -> the rank of the code's cell among the cells its
// row record marks present, from the row's base index; 0 for an absent cell
ZEPHR_FUNC void func_8001CF40_01DB40(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t code = static_cast<uint16_t>(arg_u32(ctx, 0));
    uint32_t row = ((code >> 8) - 0xA0) & 0xFF;
    const uint32_t cell = ((code & 0xFF) - 0xA0) & 0xFF;
    if (row >= font3_rows::row_count) row = 0;
    const uint32_t record = load_u32(rdram, font3_rows::pointers + 4 * row);
    if (missing(record)) return return_s32(ctx, 0);
    const uint32_t bitmap = cell >> 4;
    const uint32_t position = cell & 15;
    const uint16_t w = load_u16(rdram, record + font3_rows::bitmaps + 2 * bitmap);
    if ((w & load_u16(rdram, g::cell_bit_masks + 2 * position)) == 0) return return_s32(ctx, 0);
    uint32_t index = load_u16(rdram, record + font3_rows::base_index);
    for (uint32_t k = 0; k < bitmap; ++k) index += count_bits(rdram, load_u16(rdram, record + font3_rows::bitmaps + 2 * k));
    index += count_bits(rdram, w & load_u16(rdram, g::cell_rank_masks + 2 * position));
    return_s32(ctx, static_cast<uint16_t>(index - 1));
}

// font4_glyph_index(code) -> rows 1 to 3; 0xA2A7 and 0xA1FC are glyphs 85 and 86
ZEPHR_FUNC void func_8001D2E0_01DEE0(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t code = static_cast<uint16_t>(arg_u32(ctx, 0));
    bool matched = false;
    const uint16_t index = row_glyph_index(rdram, ctx, code, 3, matched);
    if (code == 0xA2A7) return return_s32(ctx, 85);
    if (code == 0xA1FC) return return_s32(ctx, 86);
    return_s32(ctx, index);
}

// glyph_index(font, code) -> the glyph's index in the font file; 0 for a
// font above 5
ZEPHR_FUNC void func_8001D394_01DF94(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t font = arg_u32(ctx, 0) & 0xFF;
    uint16_t code = static_cast<uint16_t>(arg_u32(ctx, 1));
    if (font <= 2 && code == 0xA1B8) code = 0xA1A1;  // the narrow space draws as the full-width one
    static constexpr zephr_func_t* row_fonts[] = {s6::font0_glyph_index, s6::font1_glyph_index,
                                                  s6::font2_glyph_index, nullptr, s6::font4_glyph_index};
    if (font <= 4 && font != 3) {
        GuestFrame frame(ctx, 0x18);
        return return_s32(ctx, static_cast<uint16_t>(call_guest(rdram, ctx, row_fonts[font], uint32_t{code})));
    }
    if (font > 5) return return_s32(ctx, 0);
    code = row6_substitute(code);
    if (font == 5) return return_s32(ctx, code == 0xA1A1 ? 0 : static_cast<uint16_t>(code - 0xA3C0));
    GuestFrame frame(ctx, 0x18);
    return_s32(ctx, static_cast<uint16_t>(call_guest(rdram, ctx, s6::font3_glyph_index, uint32_t{code})));
}
