// The item records, the combatant records' item and sequence fields, the
// action records and sequence tables, the talk points' fields, the marker
// registry and the area map's state and view record, against offsets and
// addresses written here as literals.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "velquora/game_globals.h"
#include "velquora/section_011/area_map_records.h"
#include "velquora/section_011/combatant_records.h"
#include "velquora/section_011/placed_records.h"
#include "velquora/section_011/progress_records.h"

namespace {

// One check as data: the text shown on failure, the constant taken from the header and the literal
// it must equal. Both numbers are int64_t because the table mixes small offsets with guest
// addresses; 0x8017DFFC is above the signed 32-bit range and would turn negative in an int32_t.
struct GameplayLayoutRow {
    const char* field;
    int64_t header;
    int64_t expected;
};

// Googletest prints a parameter through this operator when it lists or reports a test. Without it
// the row would be dumped as raw bytes, pointer included. It has to stay in the same namespace as
// GameplayLayoutRow, since the lookup from inside googletest finds it through the argument's type.
std::ostream& operator<<(std::ostream& os, const GameplayLayoutRow& row) { return os << row.field; }

// Googletest matches suites by name across a whole program, so this name has to differ from the
// fixtures of other layout tests linked with it. The fixture holds no state, and a row can run
// alone or in any order.
class GameplayRecordLayout : public ::testing::TestWithParam<GameplayLayoutRow> {};

// The body runs once for each row, as a separate test, so one wrong constant does not hide the
// others. Nothing here reads guest memory: the check is a plain comparison of two numbers, and it
// says whether a constant has moved, not whether translated code uses it correctly.
TEST_P(GameplayRecordLayout, TheHeaderConstantIsTheRecordsOffset) {
    EXPECT_EQ(GetParam().header, GetParam().expected) << GetParam().field;
}

namespace v11 = velquora::section11;
namespace g = velquora::globals;

// Rows mix addresses, offsets, strides and counts, and several confirm each other. Items start at
// 0x8017DFFC with the count 4 bytes in, so count_of(0) is 0x8017E000 and count_of(39) is 8 * 39 =
// 312 bytes further. side_a plus size, 0x801BC03C + 0x39C, is side_b. The 44 named sequences of 7
// bytes take 308 = 0x134 bytes from 0x8017DDB0 and end at basic_2, 0x8017DEE4. Marker slots are 16
// bytes apart. Between offsets and distances lie 0x294 = 660 bytes, eleven rows of 60.
const GameplayLayoutRow kGameplayRows[] = {
    {"items::records", v11::progress::items::records, 0x8017DFFC},
    {"items::stride", v11::progress::items::stride, 8},
    {"items::count", v11::progress::items::count, 4},
    {"items::count_of(0)", v11::progress::items::count_of(0), 0x8017E000},
    {"items::count_of(39)", v11::progress::items::count_of(39), 0x8017E000 + 8 * 39},
    {"combatant::side_a", v11::combatant::side_a, 0x801BC03C},
    {"combatant::side_b", v11::combatant::side_b, 0x801BC3D8},
    {"combatant::size", v11::combatant::size, 0x39C},
    {"combatant::gauge", v11::combatant::gauge, 0x06},
    {"combatant::category_locks", v11::combatant::category_locks, 0x2BC},
    {"combatant::action_record", v11::combatant::action_record, 0x2D4},
    {"combatant::fighter_class", v11::combatant::fighter_class, 0x2D8},
    {"combatant::current_action", v11::combatant::current_action, 0x2D9},
    {"combatant::item_counts", v11::combatant::item_counts, 0x337},
    {"combatant::position", v11::combatant::position, 0x375},
    {"combatant::last_index", v11::combatant::last_index, 0x376},
    {"combatant::repeat", v11::combatant::repeat, 0x377},
    {"combatant::entries", v11::combatant::entries, 0x378},
    {"combatant::named_id", v11::combatant::named_id, 0x37D},
    {"combatant::entry_pointer", v11::combatant::entry_pointer, 0x380},
    {"action_record::table", v11::action_record::table, 0x801842A0},
    {"action_record::size", v11::action_record::size, 28},
    {"action_record::category", v11::action_record::category, 9},
    {"action_record::family", v11::action_record::family, 26},
    {"sequence_table::basic_2", v11::sequence_table::basic_2, 0x8017DEE4},
    {"sequence_table::basic_3", v11::sequence_table::basic_3, 0x8017DEEC},
    {"sequence_table::basic_4", v11::sequence_table::basic_4, 0x8017DEF8},
    {"sequence_table::basic_5", v11::sequence_table::basic_5, 0x8017DF04},
    {"sequence_table::side_a", v11::sequence_table::side_a, 0x8017DF14},
    {"sequence_table::side_b", v11::sequence_table::side_b, 0x8017DF2C},
    {"sequence_table::side_size", v11::sequence_table::side_size, 7},
    {"sequence_table::side_entries", v11::sequence_table::side_entries, 1},
    {"sequence_table::side_id", v11::sequence_table::side_id, 6},
    {"sequence_table::named", v11::sequence_table::named, 0x8017DDB0},
    {"sequence_table::named_size", v11::sequence_table::named_size, 7},
    {"sequence_table::named_count", v11::sequence_table::named_count, 44},
    {"sequence_table::named_id", v11::sequence_table::named_id, 0},
    {"sequence_table::named_entries", v11::sequence_table::named_entries, 1},
    {"sequence_table::action_words", v11::sequence_table::action_words, 0x80184140},
    {"sequence_table::glyph_low", v11::sequence_table::glyph_low, 0x8018E2FC},
    {"sequence_table::glyph_high", v11::sequence_table::glyph_high, 0x8018E300},
    {"sequence_table::glyph_buffer", v11::sequence_table::glyph_buffer, 0x801BEB20},
    {"sequence_table::glyph_stride", v11::sequence_table::glyph_stride, 6},
    {"talk_point::radius", v11::talk_point::radius, 0x11},
    {"talk_point::parameter", v11::talk_point::parameter, 0x12},
    {"talk_point::countdown", v11::talk_point::countdown, 0x90},
    {"talk_point::item_flag", v11::talk_point::item_flag, 0x16},
    {"talk_point::request_state", v11::talk_point::request_state, 0x18E},
    {"talk_point::action_mode", v11::talk_point::action_mode, 0x192},
    {"talk_point::report", v11::talk_point::report, 0x194},
    {"talk_point::action_ready", v11::talk_point::action_ready, 0x196},
    {"talk_point::stand_x", v11::talk_point::stand_x, 0x198},
    {"talk_point::stand_z", v11::talk_point::stand_z, 0x1A0},
    {"talk_point::view_flags", v11::talk_point::view_flags, 0xF00},
    {"talk_point::view_value", v11::talk_point::view_value, 0xF04},
    {"talk_point::view_scale", v11::talk_point::view_scale, 0xF08},
    {"talk_point::view_zero", v11::talk_point::view_zero, 0xF0C},
    {"talk_point::view_word", v11::talk_point::view_word, 0xF10},
    {"talk_point::interest_x", v11::talk_point::interest_x, 0xF14},
    {"talk_point::interest_z", v11::talk_point::interest_z, 0xF18},
    {"globals::talk_message_table", g::talk_message_table, 0x8017AC24},
    {"globals::talk_first_message", g::talk_first_message, 0x80217F5C},
    {"globals::talk_second_message", g::talk_second_message, 0x80217FB0},
    {"marker_registry::address", v11::marker_registry::address, 0x801BEB50},
    {"marker_registry::slot(1)", v11::marker_registry::slot(1), 0x801BEB60},
    {"marker_registry::slot(2)", v11::marker_registry::slot(2), 0x801BEB70},
    {"marker_registry::initial", v11::marker_registry::initial, 0x8017E494},
    {"marker_registry::key", v11::marker_registry::key, 0x00},
    {"marker_registry::x_address", v11::marker_registry::x_address, 0x04},
    {"marker_registry::y_address", v11::marker_registry::y_address, 0x08},
    {"marker_registry::z_address", v11::marker_registry::z_address, 0x0C},
    {"map_state::position", v11::map_state::position, 0x801BEB40},
    {"map_state::yaw", v11::map_state::yaw, 0x801BEB4C},
    {"map_state::heading", v11::map_state::heading, 0x801BEB4E},
    {"map_tables::offsets", v11::map_tables::offsets, 0x8017E170},
    {"map_tables::offsets_row", v11::map_tables::offsets_row, 60},
    {"map_tables::offsets_entry", v11::map_tables::offsets_entry, 6},
    {"map_tables::distances", v11::map_tables::distances, 0x8017E404},
    {"map_fields::fixed_heading", v11::map_fields::fixed_heading, 0x17},
    {"map_fields::fight_task", v11::map_fields::fight_task, 0x58},
    {"map_fields::pressed", v11::map_fields::pressed, 0xA0},
    {"map_fields::side_a_task", v11::map_fields::side_a_task, 0xDC},
    {"map_fields::player_object", v11::map_fields::player_object, 0xE0},
    {"map_fields::map_camera", v11::map_fields::map_camera, 0x26C},
    {"map_fields::switched_on", v11::map_fields::switched_on, 0x39C},
    {"map_fields::shown", v11::map_fields::shown, 0x39E},
    {"map_fields::toggle_blocked", v11::map_fields::toggle_blocked, 0x39F},
    {"map_fields::player_status", v11::map_fields::player_status, 0xEF0},
    {"map_fields::actor_started", v11::map_fields::actor_started, 0x63},
    {"map_fields::vertical_speed", v11::map_fields::vertical_speed, 0x44},
    {"orthographic_view::near_distance", v11::orthographic_view::near_distance, 0x28},
    {"orthographic_view::far_distance", v11::orthographic_view::far_distance, 0x2C},
    {"orthographic_view::eye", v11::orthographic_view::eye, 0x34},
    {"orthographic_view::target", v11::orthographic_view::target, 0x40},
    {"orthographic_view::up", v11::orthographic_view::up, 0x4C},
    {"globals::area_map_object_descriptor", g::area_map_object_descriptor, 0x8017E484},
    {"globals::map_world_scale", g::map_world_scale, 0x8018E6A0},
    {"globals::map_world_scale_hires", g::map_world_scale_hires, 0x8018E6B0},
};

// ValuesIn makes one test per element, so a row added to the table is picked up without further
// registration. The tests are numbered by position: inserting a row shifts the numbers after it,
// and the printed field name is the steadier way to find a failing row. A header constant with no
// row is not checked.
INSTANTIATE_TEST_SUITE_P(Rows, GameplayRecordLayout, ::testing::ValuesIn(kGameplayRows));

}  // namespace
