// The text slot, glyph entry and font records against their defined offsets,
// sizes and addresses, written here as literals.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "velquora/engine/text_records.h"

namespace {

namespace e = velquora::engine;

struct TextLayoutRow {
    const char* field;
    int64_t header;
    int64_t expected;
};

std::ostream& operator<<(std::ostream& os, const TextLayoutRow& row) { return os << row.field; }

class TextRecordLayout : public ::testing::TestWithParam<TextLayoutRow> {};

TEST_P(TextRecordLayout, TheHeaderConstantIsTheRecordsOffset) {
    EXPECT_EQ(GetParam().header, GetParam().expected) << GetParam().field;
}

const TextLayoutRow kTextSlotRows[] = {
    {"text_slot::table", e::text_slot::table, 0x8008EF70},
    {"text_slot::count", e::text_slot::count, 28},
    {"text_slot::size", e::text_slot::size, 282},
    {"text_slot::changed", e::text_slot::changed, 0},
    {"text_slot::visible", e::text_slot::visible, 1},
    {"text_slot::x", e::text_slot::x, 2},
    {"text_slot::y", e::text_slot::y, 4},
    {"text_slot::line_value", e::text_slot::line_value, 6},
    {"text_slot::line_flag", e::text_slot::line_flag, 8},
    {"text_slot::style", e::text_slot::style, 8},
    {"text_slot::style_size", e::text_slot::style_size, 10},
    {"text_slot::entries", e::text_slot::entries, 18},
    {"text_slot::entry_count", e::text_slot::entry_count, 33},
    {"glyph_entry::size", e::glyph_entry::size, 8},
    {"glyph_entry::font", e::glyph_entry::font, 0},
    {"glyph_entry::event", e::glyph_entry::event, 1},
    {"glyph_entry::alpha", e::glyph_entry::alpha, 2},
    {"glyph_entry::colour", e::glyph_entry::colour, 3},
    {"glyph_entry::advance", e::glyph_entry::advance, 4},
    {"glyph_entry::delay", e::glyph_entry::delay, 5},
    {"glyph_entry::blink", e::glyph_entry::blink, 6},
    {"glyph_entry::pulse", e::glyph_entry::pulse, 7},
    {"glyph_entry::end_marker", e::glyph_entry::end_marker, 0xFF},
};
INSTANTIATE_TEST_SUITE_P(TextSlots, TextRecordLayout, ::testing::ValuesIn(kTextSlotRows));

const TextLayoutRow kFontRows[] = {
    {"fonts::base_advances", e::fonts::base_advances, 0x8004461C},
    {"fonts::pair_sizes", e::fonts::pair_sizes, 0x80044624},
    {"fonts::file_ids", e::fonts::file_ids, 0x8004462C},
    {"fonts::row_bytes", e::fonts::row_bytes, 0x80044638},
    {"fonts::bitmap_offsets", e::fonts::bitmap_offsets, 0x80044640},
    {"fonts::glyph_buffer_area", e::fonts::glyph_buffer_area, 0x801077C0},
    {"fonts::glyph_pair_buffer", e::fonts::glyph_pair_buffer, 0x801077E0},
    {"fonts::rows_drawn", e::fonts::rows_drawn, 13},
    {"slot_textures::base", e::slot_textures::base, 0x800F51C0},
    {"slot_textures::size", e::slot_textures::size, 1792},
    {"slot_textures::row_bytes", e::slot_textures::row_bytes, 128},
    {"font3_rows::pointers", e::font3_rows::pointers, 0x80044360},
    {"font3_rows::row_count", e::font3_rows::row_count, 48},
    {"font3_rows::base_index", e::font3_rows::base_index, 0},
    {"font3_rows::bitmaps", e::font3_rows::bitmaps, 2},
};
INSTANTIATE_TEST_SUITE_P(Fonts, TextRecordLayout, ::testing::ValuesIn(kFontRows));

const TextLayoutRow kTextLineRows[] = {
    {"text_line::table", e::text_line::table, 0x80090E50},
    {"text_line::count", e::text_line::count, 40},
    {"text_line::size", e::text_line::size, 86},
    {"text_line::visible", e::text_line::visible, 0},
    {"text_line::x", e::text_line::x, 2},
    {"text_line::y", e::text_line::y, 4},
    {"text_line::codes", e::text_line::codes, 6},
    {"text_line::max_codes", e::text_line::max_codes, 39},
    {"text_line::end_code", e::text_line::end_code, 0xFFFF},
    {"text_line_object::x", e::text_line_object::x, 0},
    {"text_line_object::y", e::text_line_object::y, 2},
    {"text_line_object::codes", e::text_line_object::codes, 4},
};
INSTANTIATE_TEST_SUITE_P(TextLines, TextRecordLayout, ::testing::ValuesIn(kTextLineRows));

const TextLayoutRow kTextSlotObjectRows[] = {
    {"text_slot_object::x", e::text_slot_object::x, 0},
    {"text_slot_object::y", e::text_slot_object::y, 2},
    {"text_slot_object::rows_scrolled", e::text_slot_object::rows_scrolled, 4},
    {"text_slot_object::scroll", e::text_slot_object::scroll, 6},
    {"text_slot_object::delay", e::text_slot_object::delay, 8},
    {"text_slot_object::frame_counter", e::text_slot_object::frame_counter, 10},
    {"text_slot_object::layer", e::text_slot_object::layer, 11},
    {"text_slot_object::source", e::text_slot_object::source, 12},
    {"text_slot_object::buffer", e::text_slot_object::buffer, 16},
    {"text_slot_object::style", e::text_slot_object::style, 20},
    {"text_slot_object::glyphs", e::text_slot_object::glyphs, 24},
    {"slot_buffers::base", e::slot_buffers::base, 0x800FB3C0},
    {"slot_buffers::size", e::slot_buffers::size, 0xE00},
};
INSTANTIATE_TEST_SUITE_P(TextSlotObjects, TextRecordLayout, ::testing::ValuesIn(kTextSlotObjectRows));

}  // namespace
