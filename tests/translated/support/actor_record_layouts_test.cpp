// The actor records' layouts against their offsets, sizes and addresses,
// written here as literals: the actor record and its slots, the type record,
// the actor task's fields, the model builder's work buffers, the reference
// point table, the bank animation's frame record and state, the data the
// start-up, action, face and viewer code reads, and the effect tasks' fields
// and effect records.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "velquora/game_globals.h"
#include "velquora/kernel/controller_records.h"
#include "velquora/section11/actor_model_records.h"
#include "velquora/section11/actor_records.h"
#include "velquora/section11/effect_records.h"

namespace {

// One constant to check: what the headers give against what the guest layout must be. Both numbers
// are signed 64-bit so that small offsets and guest addresses share one type. With int32_t the
// brace-initialised rows would not compile, because a literal such as 0x801BD980 does not fit and
// would be a narrowing conversion.
struct ActorLayoutRow {
    // Label for test output only; nothing ties it to the constant beside it, so a renamed or
    // copied row needs its label changed by hand. The pointer does not own its text. The tables
    // give it string literals, which live for the whole run, so rows can be copied freely.
    const char* field;
    // Value under test, taken from a header constant, an address helper such as slot_address(19),
    // or a sum of constants. It is widened by value: a constant held as a negative 32-bit number
    // would be sign-extended here and would not equal the positive literal for the same address.
    int64_t header;
    // Must stay a plain literal. If it were computed from the same header constants, the row would
    // compare the headers with themselves and pass whatever they said.
    int64_t expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a test's parameter, so it has
// to stay in the same namespace as the struct. Without it the parameter would be dumped as raw
// bytes, including the label's pointer value, rather than as a readable name.
std::ostream& operator<<(std::ostream& os, const ActorLayoutRow& row) { return os << row.field; }

// Carries no state of its own; it only binds the row type to the parameterised test. The four
// instantiations below reuse it, so a new table needs an array and an instantiation but no new
// test body.
class ActorRecordLayout : public ::testing::TestWithParam<ActorLayoutRow> {};

// Runs once per row as a separate test, so one wrong constant does not hide the others. It
// compares numbers only and touches no guest memory. The generated names end in the row's index,
// so inserting a row in the middle of a table renumbers the tests after it.
TEST_P(ActorRecordLayout, TheHeaderConstantIsTheRecordsOffset) {
    // The label is streamed because the two numbers are printed in decimal: a mismatch on
    // 0x801BD980 shows up as 2149308800, which is hard to recognise without the field's name.
    EXPECT_EQ(GetParam().header, GetParam().expected) << GetParam().field;
}

namespace v11 = velquora::section11;
namespace g = velquora::globals;

// Some rows depend on each other. Twenty slots of 224 bytes take 0x1180 bytes, so the table at
// 0x801BD980 ends at 0x801BEB00, exactly where in_use lies. Slot 19 starts 19 * 224 = 0x10A0 bytes
// in, at 0x801BEA20, which checks the helper's base and stride together. A change to the size or
// the slot count therefore affects the in_use address too. The actor record and the type record
// have fields of the same name at different offsets, for instance type_id at 0x0E and at 0x04, so
// their constants cannot be interchanged.
const ActorLayoutRow kActorRows[] = {
    {"actor_record::table", v11::actor_record::table, 0x801BD980},
    {"actor_record::in_use", v11::actor_record::in_use, 0x801BEB00},
    {"actor_record::slot_count", v11::actor_record::slot_count, 20},
    {"actor_record::size", v11::actor_record::size, 224},
    {"actor_record slot 19", v11::actor_record::slot_address(19), 0x801BEA20},
    {"actor_record::part_table", v11::actor_record::part_table, 0x04},
    {"actor_record::part_count", v11::actor_record::part_count, 0x0C},
    {"actor_record::type_id", v11::actor_record::type_id, 0x0E},
    {"actor_record::point_entry", v11::actor_record::point_entry, 0x10},
    {"actor_record::float_entry", v11::actor_record::float_entry, 0x14},
    {"actor_record::model_mode", v11::actor_record::model_mode, 0x18},
    {"actor_record::sound_group", v11::actor_record::sound_group, 0x1A},
    {"actor_record::root_values", v11::actor_record::root_values, 0x1C},
    {"actor_record::side_kind", v11::actor_record::side_kind, 0x74},
    {"actor_record::character", v11::actor_record::character, 0x75},
    {"actor_record::fade_state", v11::actor_record::fade_state, 0x9C},
    {"actor_record::face_mode", v11::actor_record::face_mode, 0x9D},
    {"actor_record::face_timer", v11::actor_record::face_timer, 0x9E},
    {"actor_record::speech_timer", v11::actor_record::speech_timer, 0xA0},
    {"actor_type::table", v11::actor_type::table, 0x8017D460},
    {"actor_type::size", v11::actor_type::size, 32},
    {"actor_type::part_table", v11::actor_type::part_table, 0x00},
    {"actor_type::type_id", v11::actor_type::type_id, 0x04},
    {"actor_type::character", v11::actor_type::character, 0x06},
    {"actor_type::point_entry", v11::actor_type::point_entry, 0x08},
    {"actor_type::float_entry", v11::actor_type::float_entry, 0x0C},
    {"actor_type::part_count", v11::actor_type::part_count, 0x10},
    {"actor_type::part_flag_kind", v11::actor_type::part_flag_kind, 0x11},
    {"actor_type::face_record", v11::actor_type::face_record, 0x14},
    {"actor_type::part_values", v11::actor_type::part_values, 0x18},
    {"actor_type::sound_group", v11::actor_type::sound_group, 0x1C},
    {"actor_task::work_flags", v11::actor_task::work_flags, 0x2C},
    {"actor_task::type_id", v11::actor_task::type_id, 0x36},
    {"actor_task::byte_3e", v11::actor_task::byte_3e, 0x3E},
    {"actor_task::byte_3f", v11::actor_task::byte_3f, 0x3F},
    {"actor_task::part_sizes", v11::actor_task::part_sizes, 0x4C},
    {"actor_task::byte_4f", v11::actor_task::byte_4f, 0x4F},
    {"actor_task::part_mask", v11::actor_task::part_mask, 0x54},
    {"actor_task::record", v11::actor_task::record, 0x5C},
    {"actor_task::slot", v11::actor_task::slot, 0x60},
    {"actor_task::creation_flags", v11::actor_task::creation_flags, 0x61},
    {"actor_task::started", v11::actor_task::started, 0x63},
    {"actor_task::next_handler", v11::actor_task::next_handler, 0x64},
    {"actor_task::pad", v11::actor_task::pad, 0x68},
    {"actor_task::descriptor_value", v11::actor_task::descriptor_value, 0x70},
    {"actor_task::moving_flags", v11::actor_task::moving_flags, 0x3E0},
    {"actor_task::side_part_mask", v11::actor_task::side_part_mask, 0x1E1},
};
// ValuesIn takes the length from the array, so a new row is picked up without a count to update. A
// table that is not instantiated like this is never checked. The first argument prefixes the test
// names and must differ between instantiations of the same suite.
INSTANTIATE_TEST_SUITE_P(Actors, ActorRecordLayout, ::testing::ValuesIn(kActorRows));

// The work buffers lie back to back. From 0x801BCE60, 32 setups of 64 bytes end at 0x801BD660,
// where the descriptors start. Their 0x200 bytes hold 32 entries of 16 and end at the tree header,
// 0x801BD860. The tree's 0x100 bytes hold 32 entries of 8, so the row that adds up the header side
// passes only if room is 32. The 32 flag bytes then end at 0x801BD980, the start of the actor
// record table. Writing a 33rd element to one of these buffers would land in its neighbour.
const ActorLayoutRow kModelRows[] = {
    {"part_setup::table", v11::part_setup::table, 0x801BCE60},
    {"part_setup::size", v11::part_setup::size, 64},
    {"part_setup::count", v11::part_setup::count, 32},
    {"part_setup record 31", v11::part_setup::record_address(31), 0x801BD620},
    {"part_setup::offset", v11::part_setup::offset, 0x00},
    {"part_setup::rotation", v11::part_setup::rotation, 0x0C},
    {"part_setup::word", v11::part_setup::word, 0x14},
    {"part_setup::resource", v11::part_setup::resource, 0x18},
    {"part_setup::display_list", v11::part_setup::display_list, 0x1C},
    {"part_setup::second_resource", v11::part_setup::second_resource, 0x20},
    {"part_setup::values", v11::part_setup::values, 0x24},
    {"part_setup::scale", v11::part_setup::scale, 0x30},
    {"part_setup::track", v11::part_setup::track, 0x3C},
    {"part_setup::track_byte", v11::part_setup::track_byte, 0x3D},
    {"part_setup::root_word", v11::part_setup::root_word, 0x10008},
    {"part_setup::empty_word", v11::part_setup::empty_word, 0x50008},
    {"part_setup::flagged_word", v11::part_setup::flagged_word, 0x40013},
    {"part_setup::plain_word", v11::part_setup::plain_word, 0x40015},
    {"part_descriptor::table", v11::part_descriptor::table, 0x801BD660},
    {"part_descriptor::size", v11::part_descriptor::size, 16},
    {"part_descriptor::id", v11::part_descriptor::id, 0x0},
    {"part_descriptor::sort_key", v11::part_descriptor::sort_key, 0x4},
    {"part_descriptor::halfword", v11::part_descriptor::halfword, 0x8},
    {"part_descriptor::kind", v11::part_descriptor::kind, 0xA},
    {"part_descriptor::setup", v11::part_descriptor::setup, 0xC},
    {"part_descriptor::sort_key_value", v11::part_descriptor::sort_key_value, 0x80000900},
    {"part_descriptor::part_kind", v11::part_descriptor::part_kind, 6},
    {"part_tree::header", v11::part_tree::header, 0x801BD860},
    {"part_tree::entry_size", v11::part_tree::entry_size, 8},
    {"part_tree::parent", v11::part_tree::parent, 0x0},
    {"part_tree::descriptor", v11::part_tree::descriptor, 0x4},
    {"part_tree room up to the flag bytes", v11::part_tree::header + v11::part_tree::entry_size * v11::part_tree::room,
     0x801BD960},
    {"part_flags::bytes", v11::part_flags::bytes, 0x801BD960},
    {"part_flags::count", v11::part_flags::count, 32},
    {"point_table::address", v11::point_table::address, 0x80176020},
    {"point_table::record_size", v11::point_table::record_size, 4},
    {"point_table::mask", v11::point_table::mask, 0},
    {"point_table::index", v11::point_table::index, 2},
    {"animation_frame::size", v11::animation_frame::size, 8},
    {"animation_frame::model_data", v11::animation_frame::model_data, 0},
    {"animation_frame::duration", v11::animation_frame::duration, 4},
    {"animation_state::bank_number", v11::animation_state::bank_number, 0x38},
    {"animation_state::running", v11::animation_state::running, 0x3A},
    {"animation_state::frame", v11::animation_state::frame, 0x3B},
    {"animation_state::ticks", v11::animation_state::ticks, 0x3C},
    {"animation_state::factor", v11::animation_state::factor, 0x3D},
    {"animation_state::flags", v11::animation_state::flags, 0x3E},
    {"animation_state::model", v11::animation_state::model, 0x40},
};
// The separate prefix lets a test filter select the model builder's rows without the actor
// records'.
INSTANTIATE_TEST_SUITE_P(ActorModels, ActorRecordLayout, ::testing::ValuesIn(kModelRows));

// Absolute addresses with no base or stride between them, so a wrong one is caught by its own row
// alone. The rows are not in address order. Their spacing limits what can sit at each place: the
// two child descriptors are 0x14 bytes apart, fixed_part_values_22_24 has 12 bytes before
// fixed_part19_values, and the two gauge fractions are 8 bytes apart.
const ActorLayoutRow kActorDataRows[] = {
    {"actor_child_descriptor", g::actor_child_descriptor, 0x8017BDF4},
    {"actor_child_descriptor_alt", g::actor_child_descriptor_alt, 0x8017BE08},
    {"actor_default_part_values", g::actor_default_part_values, 0x8017D08C},
    {"part_flag_word_table", g::part_flag_word_table, 0x8017DBC0},
    {"face_models_285", g::face_models_285, 0x8017D244},
    {"face_models_321", g::face_models_321, 0x8017D1D4},
    {"field_actor_child_descriptor", g::field_actor_child_descriptor, 0x801E1460},
    {"fixed_part_values_22_24", g::fixed_part_values_22_24, 0x8017DC20},
    {"fixed_part19_values", g::fixed_part19_values, 0x8017DC2C},
    {"model_sound_table_wide", g::model_sound_table_wide, 0x8017D3B8},
    {"type_part_model_tables", g::type_part_model_tables, 0x8017BCCC},
    {"speaker_pairs", g::speaker_pairs, 0x8017DBF4},
    {"gauge_face_fraction_high", g::gauge_face_fraction_high, 0x8018E288},
    {"gauge_face_fraction_low", g::gauge_face_fraction_low, 0x8018E290},
    {"animation_viewer_list", g::animation_viewer_list, 0x801636B0},
    {"viewer_key_format", g::viewer_key_format, 0x8018DF54},
    {"viewer_frame_format", g::viewer_frame_format, 0x8018DF68},
};
INSTANTIATE_TEST_SUITE_P(ActorData, ActorRecordLayout, ::testing::ValuesIn(kActorDataRows));

// Mixes task offsets, record offsets and absolute addresses. Effect record 3 checks base and
// stride together: 3 * 28 = 0x54, and 0x80175D98 + 0x54 = 0x80175DEC. In the task, alpha at 0xAB
// is the fourth byte counted from colour at 0xA8, so a 32-bit write to colour also replaces alpha.
// launch_rise_1 and launch_rise_2 are 4 bytes apart, while the launch factors are 8 apart, so
// reading a rise as an 8-byte value would run into what follows. Controller channels 1 and 3
// differ by 0x40, which gives 32 bytes per channel.
const ActorLayoutRow kEffectRows[] = {
    {"effect_task::status", v11::effect_task::status, 0x30},
    {"effect_task::start_delay", v11::effect_task::start_delay, 0x3C},
    {"effect_task::velocity", v11::effect_task::velocity, 0x40},
    {"effect_task::record_index", v11::effect_task::record_index, 0x90},
    {"effect_task::loop", v11::effect_task::loop, 0x91},
    {"effect_task::alpha_change", v11::effect_task::alpha_change, 0x92},
    {"effect_task::fall", v11::effect_task::fall, 0x94},
    {"effect_task::start", v11::effect_task::start, 0x98},
    {"effect_task::scale", v11::effect_task::scale, 0xA4},
    {"effect_task::colour", v11::effect_task::colour, 0xA8},
    {"effect_task::alpha", v11::effect_task::alpha, 0xAB},
    {"effect_task::second_colour", v11::effect_task::second_colour, 0xAC},
    {"effect_record::table", v11::effect_record::table, 0x80175D98},
    {"effect_record::size", v11::effect_record::size, 28},
    {"effect_record 3", v11::effect_record::record_address(3), 0x80175DEC},
    {"effect_record::model_bank", v11::effect_record::model_bank, 0x02},
    {"effect_record::model_entry", v11::effect_record::model_entry, 0x04},
    {"effect_record::animation_bank", v11::effect_record::animation_bank, 0x06},
    {"effect_record::animation_entry", v11::effect_record::animation_entry, 0x08},
    {"effect_record::extra_bank", v11::effect_record::extra_bank, 0x0A},
    {"effect_record::extra_entry", v11::effect_record::extra_entry, 0x0C},
    {"effect_record::sort_key", v11::effect_record::sort_key, 0x10},
    {"effect_record::render_word", v11::effect_record::render_word, 0x14},
    {"effect_record::display_data", v11::effect_record::display_data, 0x18},
    {"effect_task_descriptor", g::effect_task_descriptor, 0x80175C40},
    {"effect_kind_descriptors", g::effect_kind_descriptors, 0x80175BA0},
    {"effect_marker_table", g::effect_marker_table, 0x80175D78},
    {"sound_level_numerator", g::sound_level_numerator, 0x8018CB00},
    {"sound_distance_offset", g::sound_distance_offset, 0x8018CB08},
    {"sound_volume_ceiling", g::sound_volume_ceiling, 0x8018CB10},
    {"sound_pan_amplitude", g::sound_pan_amplitude, 0x8018CB18},
    {"launch_rise_1", g::launch_rise_1, 0x8018D564},
    {"launch_rise_2", g::launch_rise_2, 0x8018D568},
    {"launch_5_x_factor", g::launch_5_x_factor, 0x8018D570},
    {"launch_5_z_factor", g::launch_5_z_factor, 0x8018D578},
    {"launch_8_x_factor", g::launch_8_x_factor, 0x8018D580},
    {"launch_8_z_factor", g::launch_8_z_factor, 0x8018D588},
    {"launch_rise_10", g::launch_rise_10, 0x8018D590},
    {"launch_10_x_factor", g::launch_10_x_factor, 0x8018D598},
    {"launch_10_z_factor", g::launch_10_z_factor, 0x8018D5A0},
    {"fade_render_setup", g::fade_render_setup, 0x8017BAD8},
    {"fight_start_camera_data", g::fight_start_camera_data, 0x8018C734},
    {"fight_end_camera_data_33", g::fight_end_camera_data_33, 0x8018C79C},
    {"fight_end_camera_data", g::fight_end_camera_data, 0x8018C7D4},
    {"flicker_root_growth", g::flicker_root_growth, 0x8018CDD0},
    {"flicker_burst_scale", g::flicker_burst_scale, 0x8018CDD8},
    {"flicker_burst_rise", g::flicker_burst_rise, 0x8018CDDC},
    {"flicker_part_effect_scale", g::flicker_part_effect_scale, 0x8018CDE0},
    {"flicker_display_data", g::flicker_display_data, 0x8017AFE8},
    {"frame_step_idle_frames", g::frame_step_idle_frames, 0x801760B0},
    {"neutral_input_record", g::neutral_input_record, 0x80176090},
    {"diagnostic_format_a", g::diagnostic_format_a, 0x8018D38C},
    {"diagnostic_format_b", g::diagnostic_format_b, 0x8018D390},
    {"diagnostic_format_c", g::diagnostic_format_c, 0x8018D394},
    {"diagnostic_eye_format", g::diagnostic_eye_format, 0x8018D398},
    {"diagnostic_target_format", g::diagnostic_target_format, 0x8018D3B0},
    {"diagnostic_angles_format", g::diagnostic_angles_format, 0x8018D3C8},
    {"diagnostic_distances_format", g::diagnostic_distances_format, 0x8018D3E0},
    {"diagnostic_up_format", g::diagnostic_up_format, 0x8018D3FC},
    {"diagnostic_area_format", g::diagnostic_area_format, 0x8018D410},
    {"diagnostic_position_format", g::diagnostic_position_format, 0x8018D424},
    {"diagnostic_player_angles_format", g::diagnostic_player_angles_format, 0x8018D43C},
    {"controller channel 1", velquora::kernel::controller_state::address(1), 0x80089494},
    {"controller channel 3", velquora::kernel::controller_state::address(3), 0x800894D4},
};
INSTANTIATE_TEST_SUITE_P(FieldFrame, ActorRecordLayout, ::testing::ValuesIn(kEffectRows));

}  // namespace
