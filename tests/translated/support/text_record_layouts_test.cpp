// The text slot, glyph entry and font records against their defined offsets,
// sizes and addresses, written here as literals.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "velquora/engine/message_records.h"
#include "velquora/engine/text_records.h"

namespace {

namespace e = velquora::engine;

// Checks layout constants from the two engine headers against literals typed in here. Each table
// below holds rows that pair a label, the header's constant and the literal. Each instantiation
// hands one table to the single parameterised test, which runs once per row and compares the two
// numbers. No record memory is read, so a pass shows that header and table agree, not that other
// code applies an offset correctly. A constant is covered only once it has a row.
struct TextLayoutRow {
    // Typed by hand beside the constant, so nothing ties the two together: rename both at once, or
    // a failure will point at the wrong field. String literals last for the whole run, so the
    // pointer stays valid when the row is copied.
    const char* field;
    // Signed 64 bits hold small offsets and full addresses alike. 0x8008EF70 is 2148069232, above
    // the signed 32-bit limit of 2147483647, so a 32-bit signed field would reject it as a
    // narrowing conversion inside the braces.
    int64_t header;
    // Must stay independent of the header. Filling it from the same constant would make the
    // comparison pass whatever the header says.
    int64_t expected;
};

// GoogleTest finds this operator through the row's type and uses it to print the parameter.
// Without it, a listing or failure would show the row as raw bytes.
std::ostream& operator<<(std::ostream& os, const TextLayoutRow& row) { return os << row.field; }

// Carries no state of its own; the base class supplies GetParam(), which returns the row for the
// current run. The four-line pattern of table plus instantiation relies on every table having this
// same row type.
class TextRecordLayout : public ::testing::TestWithParam<TextLayoutRow> {};

// One body serves offsets, sizes, counts, addresses and button masks, since all are compared as
// plain numbers. Each row is a separate test, so one mismatch doesn't hide the others.
TEST_P(TextRecordLayout, TheHeaderConstantIsTheRecordsOffset) {
    EXPECT_EQ(GetParam().header, GetParam().expected) << GetParam().field;
}

// The numbers depend on each other. Entries start at 18, and 33 entries of 8 bytes take 264, which
// gives the slot size of 282; changing one means rechecking the rest. Offset 8 appears twice on
// purpose of the layout: line_flag shares its place with the start of style, whose 10 bytes run up
// to the entries at 18. The glyph entry offsets run from 0 to 7 without a gap, so each field has
// one byte.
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
// ValuesIn copies the rows, and tests are numbered by position from 0 as no name generator is
// given. Inserting a row in the middle renumbers those after it, which matters to any filter that
// selects by index.
INSTANTIATE_TEST_SUITE_P(TextSlots, TextRecordLayout, ::testing::ValuesIn(kTextSlotRows));

// Mixes absolute addresses with sizes and small offsets. The first five addresses lie 8, 8, 12 and
// 8 bytes apart, so a table that outgrows its gap would run into the next. A slot texture of 1792
// bytes at 128 bytes per row has 14 rows, one more than rows_drawn.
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
// The first argument prefixes the test names and must differ from the other prefixes used with
// this fixture.
INSTANTIATE_TEST_SUITE_P(Fonts, TextRecordLayout, ::testing::ValuesIn(kFontRows));

// A line is 86 bytes: codes begin at 6, leaving 80 bytes, or 40 two-byte values. That fits
// max_codes of 39 plus one end_code, 0xFFFF, which itself needs two bytes. The text_line_object
// offsets for x, y and codes are each 2 lower than those of text_line, so the two sets can't be
// swapped.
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
// A table without a line like this one compiles but contributes no tests, so a new table needs its
// own instantiation.
INSTANTIATE_TEST_SUITE_P(TextLines, TextRecordLayout, ::testing::ValuesIn(kTextLineRows));

// Here x is at 0 and y at 2, while text_slot has them at 2 and 4. The frame counter at 10 has just
// one byte before layer at 11, and source, buffer, style and glyphs follow at four-byte steps from
// 12.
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
// Rows for slot_buffers run under this prefix too, so a failure there is reported as
// TextSlotObjects; the printed label tells which record it concerns.
INSTANTIATE_TEST_SUITE_P(TextSlotObjects, TextRecordLayout, ::testing::ValuesIn(kTextSlotObjectRows));

// Several rows write the offset as field address minus block address: frame_x is 0x8008EBD4 -
// 0x8008EBC0, or 20. The blocks also meet in memory: 28 choice entries of 12 bytes from 0x8008ED28
// end at 0x8008EE78, where the state block starts, and its 40 bytes end at 0x8008EEA0, the window
// table. Growing one would overlap the next. The reg and address rows check helpers by sample:
// reg(9) gives 18, the same as open_mode. The centred value, 2000, exceeds the 20-byte window, so
// it is no field offset.
const TextLayoutRow kMessageRows[] = {
    {"message_state::address", e::message_state::address, 0x8008EE78},
    {"message_state::read_pointer", e::message_state::read_pointer, 0x00},
    {"message_state::return_address", e::message_state::return_address, 0x04},
    {"message_state::current_choice", e::message_state::current_choice, 0x08},
    {"message_state::line_slot", e::message_state::line_slot, 0x09},
    {"message_state::page_complete", e::message_state::page_complete, 0x0A},
    {"message_state::page_confirmed", e::message_state::page_confirmed, 0x0B},
    {"message_state::choice_pointer", e::message_state::choice_pointer, 0x0C},
    {"message_state::line_pointer", e::message_state::line_pointer, 0x10},
    {"message_state::glyph_pointer", e::message_state::glyph_pointer, 0x14},
    {"message_state::style_pointer", e::message_state::style_pointer, 0x18},
    {"message_state::run_colour", e::message_state::run_colour, 0x1C},
    {"message_state::pulse_period", e::message_state::pulse_period, 0x1D},
    {"message_state::event_value", e::message_state::event_value, 0x1E},
    {"message_state::pen_x", e::message_state::pen_x, 0x20},
    {"message_state::delay_sum", e::message_state::delay_sum, 0x22},
    {"message_state::fade_delay", e::message_state::fade_delay, 0x24},
    {"message_state::size", e::message_state::size, 40},
    {"message_params::address", e::message_params::address, 0x8008EBC0},
    {"message_params::controller", e::message_params::controller, 0},
    {"message_params::current_box", e::message_params::current_box, 2},
    {"message_params::result", e::message_params::result, 4},
    {"message_params::second_result", e::message_params::second_result, 6},
    {"message_params::reveal_lock", e::message_params::reveal_lock, 12},
    {"message_params::size_mode", e::message_params::size_mode, 14},
    {"message_params::frame_style", e::message_params::frame_style, 16},
    {"message_params::open_mode", e::message_params::open_mode, 18},
    {"message_params::frame_x", e::message_params::frame_x, 0x8008EBD4 - 0x8008EBC0},
    {"message_params::frame_y", e::message_params::frame_y, 0x8008EBD6 - 0x8008EBC0},
    {"message_params::width", e::message_params::width, 0x8008EBD8 - 0x8008EBC0},
    {"message_params::height", e::message_params::height, 0x8008EBDA - 0x8008EBC0},
    {"message_params::lines", e::message_params::lines, 0x8008EBDC - 0x8008EBC0},
    {"message_params::text_x", e::message_params::text_x, 0x8008EBDE - 0x8008EBC0},
    {"message_params::text_y", e::message_params::text_y, 0x8008EBE0 - 0x8008EBC0},
    {"message_params::line_gap", e::message_params::line_gap, 0x8008EBE2 - 0x8008EBC0},
    {"message_params::scroll_speed", e::message_params::scroll_speed, 0x8008EBE4 - 0x8008EBC0},
    {"message_params::font", e::message_params::font, 0x8008EBE6 - 0x8008EBC0},
    {"message_params::fade_step", e::message_params::fade_step, 0x8008EBE8 - 0x8008EBC0},
    {"message_params::appearance_delay", e::message_params::appearance_delay, 0x8008EBEA - 0x8008EBC0},
    {"message_params::cancel", e::message_params::cancel, 0x8008EBEC - 0x8008EBC0},
    {"message_params::pulse_value", e::message_params::pulse_value, 0x8008EBEE - 0x8008EBC0},
    {"message_params::wait", e::message_params::wait, 0x8008EBF0 - 0x8008EBC0},
    {"message_params::indent", e::message_params::indent, 0x8008EBF2 - 0x8008EBC0},
    {"message_params::buttons", e::message_params::buttons, 0x8008EBFC - 0x8008EBC0},
    {"message_box::table", e::message_box::table, 0x8008EC18},
    {"message_box::size", e::message_box::size, 38},
    {"message_box::count", e::message_box::count, 7},
    {"message_box::text_x", e::message_box::text_x, 0},
    {"message_box::text_y", e::message_box::text_y, 2},
    {"message_box::lines", e::message_box::lines, 4},
    {"message_box::line_x", e::message_box::line_x, 6},
    {"message_box::line_y", e::message_box::line_y, 8},
    {"message_box::current_line", e::message_box::current_line, 10},
    {"message_box::frame_x", e::message_box::frame_x, 12},
    {"message_box::frame_y", e::message_box::frame_y, 14},
    {"message_box::target_a", e::message_box::target_a, 16},
    {"message_box::target_b", e::message_box::target_b, 17},
    {"message_box::width", e::message_box::width, 18},
    {"message_box::height", e::message_box::height, 20},
    {"message_box::size_value", e::message_box::size_value, 22},
    {"message_box::fade_a", e::message_box::fade_a, 28},
    {"message_box::fade_b", e::message_box::fade_b, 30},
    {"message_box::closed_fields", e::message_box::closed_fields, 32},
    {"choice_entry::table", e::choice_entry::table, 0x8008ED28},
    {"choice_entry::size", e::choice_entry::size, 12},
    {"choice_entry::count", e::choice_entry::count, 28},
    {"choice_entry::previous", e::choice_entry::previous, 0},
    {"choice_entry::next", e::choice_entry::next, 1},
    {"choice_entry::slot", e::choice_entry::slot, 2},
    {"choice_entry::pen_x", e::choice_entry::pen_x, 4},
    {"choice_entry::target", e::choice_entry::target, 8},
    {"text_window::table", e::text_window::table, 0x8008EEA0},
    {"text_window::size", e::text_window::size, 20},
    {"text_window::count", e::text_window::count, 10},
    {"text_window::changed", e::text_window::changed, 0},
    {"text_window::kept", e::text_window::kept, 1},
    {"text_window::x", e::text_window::x, 2},
    {"text_window::y", e::text_window::y, 4},
    {"text_window::fill", e::text_window::fill, 6},
    {"text_window::frame", e::text_window::frame, 10},
    {"text_window::width", e::text_window::width, 14},
    {"text_window::height", e::text_window::height, 16},
    {"text_window::thickness", e::text_window::thickness, 18},
    {"text_window::centred", e::text_window::centred, 2000},
    {"message_game_state::message_word", e::message_game_state::message_word, 0x34E},
    {"message_game_state::glyph_event", e::message_game_state::glyph_event, 0x350},
    {"message_game_state::event_goal", e::message_game_state::event_goal, 0x352},
    {"message_game_state::event_position", e::message_game_state::event_position, 0x354},
    {"message_game_state::panel_shown", e::message_game_state::panel_shown, 0x39D},
    {"message_game_state::panel_byte", e::message_game_state::panel_byte, 0x39E},
    {"message_params::reg(9)", e::message_params::reg(9), 18},
    {"message_box::address(6)", e::message_box::address(6), 0x8008EC18 + 6 * 38},
    {"choice_entry::address(27) + 12 is the state block", e::choice_entry::address(27) + 12, 0x8008EE78},
    {"message_confirm_buttons", e::message_confirm_buttons, 0xF000},
    {"message_accept_buttons", e::message_accept_buttons, 0xB000},
};
// Covers all the message tables in one run, including the two button masks, which differ only in
// bit 0x4000.
INSTANTIATE_TEST_SUITE_P(MessageRecords, TextRecordLayout, ::testing::ValuesIn(kMessageRows));

}  // namespace
