// The placed objects' and triggers' spawn-record bytes and task fields, the
// kind-record fields their behaviours move, and the scene's light set,
// against offsets written here as literals.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "velquora/section_011/placed_records.h"

namespace {

// The label, the header's value and the literal travel together, so a failing row explains itself.
// The 64-bit fields are needed for scene_light_set::address, 0x801BCD58, which does not fit a
// signed 32-bit number; the offsets beside it would fit in far less.
struct PlacedLayoutRow {
    const char* field;
    int64_t header;
    int64_t expected;
};

// Supplies the text googletest shows for a parameter, so a report names the field instead of
// listing the bytes of the struct. It writes the label alone; the two numbers come from the failed
// comparison.
std::ostream& operator<<(std::ostream& os, const PlacedLayoutRow& row) { return os << row.field; }

// Takes one PlacedLayoutRow at a time through GetParam and keeps nothing between tests.
class PlacedRecordLayout : public ::testing::TestWithParam<PlacedLayoutRow> {};

// Header and literal are compared as signed 64-bit values, so no row depends on whether its header
// constant was declared signed or unsigned.
TEST_P(PlacedRecordLayout, TheHeaderConstantIsTheRecordsOffset) {
    EXPECT_EQ(GetParam().header, GetParam().expected) << GetParam().field;
}

namespace v11 = velquora::section11;

// Equal literals are expected here. Five placed_spawn names share 0x14 (pulse_period, flag_id,
// tilt_x, env_value_1 and spin_halfwords), and counter and actor_record share 0x5C in placed_task.
// Each name is a separate constant, so moving one leaves the rows of the others passing. The
// marker_points arrays start 0x12 = 18 bytes apart, two bytes for each of the nine points. In the
// light set the last direction begins at 0x20, and 8 more bytes reach the size of 40.
const PlacedLayoutRow kPlacedRows[] = {
    {"placed_spawn::start_height", v11::placed_spawn::start_height, 0x08},
    {"placed_spawn::type_word", v11::placed_spawn::type_word, 0x10},
    {"placed_spawn::type", v11::placed_spawn::type, 0x10},
    {"placed_spawn::byte_11", v11::placed_spawn::byte_11, 0x11},
    {"placed_spawn::pulse_low", v11::placed_spawn::pulse_low, 0x12},
    {"placed_spawn::trigger_radius", v11::placed_spawn::trigger_radius, 0x12},
    {"placed_spawn::pulse_high", v11::placed_spawn::pulse_high, 0x13},
    {"placed_spawn::pulse_period", v11::placed_spawn::pulse_period, 0x14},
    {"placed_spawn::flag_id", v11::placed_spawn::flag_id, 0x14},
    {"placed_spawn::tilt_x", v11::placed_spawn::tilt_x, 0x14},
    {"placed_spawn::env_value_1", v11::placed_spawn::env_value_1, 0x14},
    {"placed_spawn::entry_idle", v11::placed_spawn::entry_idle, 0x15},
    {"placed_spawn::entry_fight", v11::placed_spawn::entry_fight, 0x16},
    {"placed_spawn::tilt_z", v11::placed_spawn::tilt_z, 0x16},
    {"placed_spawn::env_value_2", v11::placed_spawn::env_value_2, 0x18},
    {"placed_spawn::length", v11::placed_spawn::length, 0x19},
    {"placed_spawn::byte_1a", v11::placed_spawn::byte_1a, 0x1A},
    {"placed_spawn::ramp_target", v11::placed_spawn::ramp_target, 0x1B},
    {"placed_spawn::actor_type", v11::placed_spawn::actor_type, 0x02},
    {"placed_spawn::model_entry", v11::placed_spawn::model_entry, 0x11},
    {"placed_spawn::marker_index", v11::placed_spawn::marker_index, 0x11},
    {"placed_spawn::colour_alpha", v11::placed_spawn::colour_alpha, 0x12},
    {"placed_spawn::render_switch", v11::placed_spawn::render_switch, 0x12},
    {"placed_spawn::colour_1", v11::placed_spawn::colour_1, 0x13},
    {"placed_spawn::scale_percent", v11::placed_spawn::scale_percent, 0x13},
    {"placed_spawn::spin_halfwords", v11::placed_spawn::spin_halfwords, 0x14},
    {"placed_spawn::model_entry_alt", v11::placed_spawn::model_entry_alt, 0x15},
    {"placed_spawn::wide_colour_1", v11::placed_spawn::wide_colour_1, 0x15},
    {"placed_spawn::colour_2", v11::placed_spawn::colour_2, 0x16},
    {"placed_spawn::spin_bytes", v11::placed_spawn::spin_bytes, 0x16},
    {"placed_spawn::wide_colour_2", v11::placed_spawn::wide_colour_2, 0x18},
    {"placed_task::work_flags", v11::placed_task::work_flags, 0x2C},
    {"placed_task::collidable", v11::placed_task::collidable, 0x800},
    {"placed_task::type", v11::placed_task::type, 0x36},
    {"placed_task::spawn_record", v11::placed_task::spawn_record, 0x38},
    {"placed_task::counter", v11::placed_task::counter, 0x5C},
    {"placed_task::actor_record", v11::placed_task::actor_record, 0x5C},
    {"placed_task::falling", v11::placed_task::falling, 0x5E},
    {"placed_task::collision_data", v11::placed_task::collision_data, 0x74},
    {"placed_task::retire_handler", v11::placed_task::retire_handler, 0x8C},
    {"placed_task::spin_steps", v11::placed_task::spin_steps, 0x90},
    {"placed_task::trigger_radius", v11::placed_task::trigger_radius, 0x90},
    {"placed_kind::resource", v11::placed_kind::resource, 0x00},
    {"placed_kind::x", v11::placed_kind::x, 0x04},
    {"placed_kind::y", v11::placed_kind::y, 0x08},
    {"placed_kind::z", v11::placed_kind::z, 0x0C},
    {"placed_kind::rotation_x", v11::placed_kind::rotation_x, 0x10},
    {"placed_kind::yaw", v11::placed_kind::yaw, 0x12},
    {"placed_kind::rotation_z", v11::placed_kind::rotation_z, 0x14},
    {"placed_kind::scale", v11::placed_kind::scale, 0x18},
    {"placed_kind::render_word", v11::placed_kind::render_word, 0x24},
    {"placed_kind::model", v11::placed_kind::model, 0x28},
    {"placed_kind::setup", v11::placed_kind::setup, 0x30},
    {"placed_kind::colour_1", v11::placed_kind::colour_1, 0x48},
    {"placed_kind::colour_1_alpha", v11::placed_kind::colour_1_alpha, 0x4B},
    {"placed_kind::colour_2", v11::placed_kind::colour_2, 0x4C},
    {"marker_points::x", v11::marker_points::x, 0x11E},
    {"marker_points::y", v11::marker_points::y, 0x130},
    {"marker_points::z", v11::marker_points::z, 0x142},
    {"marker_points::count", v11::marker_points::count, 9},
    {"scene_light_set::address", v11::scene_light_set::address, 0x801BCD58},
    {"scene_light_set::size", v11::scene_light_set::size, 40},
    {"scene_light_set::ambient", v11::scene_light_set::ambient, 0x00},
    {"scene_light_set::colour_copy", v11::scene_light_set::colour_copy, 0x04},
    {"scene_light_set::light_1", v11::scene_light_set::light_1, 0x08},
    {"scene_light_set::light_1_direction", v11::scene_light_set::light_1_direction, 0x10},
    {"scene_light_set::light_2", v11::scene_light_set::light_2, 0x18},
    {"scene_light_set::light_2_direction", v11::scene_light_set::light_2_direction, 0x20},
};
// This line is what makes the table run; the rows alone register nothing. Adding a row needs no
// change here. Since a test's number is its place in the table, new rows are best found by label
// and not by number, and a row inserted in the middle renumbers those behind it.
INSTANTIATE_TEST_SUITE_P(Placed, PlacedRecordLayout, ::testing::ValuesIn(kPlacedRows));

}  // namespace
