// The fight records' layout: every field the module's code names, against
// the offsets of the records' tables.
#include <gtest/gtest.h>

#include "velquora/section_156/fight_records.h"
#include "velquora/section_014/combatant_records.h"

namespace {

namespace rec = velquora::section14::combatant::record;
namespace fight = velquora::section156::fight;

// Compares named layout constants with literal numbers, one table row per constant, without
// touching guest memory or running a handler. One test covers the combatant record, the other the
// game state, pads, tasks, AI work areas, tally and action table. Each table is walked by a loop
// that reports the row's name on a mismatch. The literals are the independent side of the
// comparison, so a changed constant fails here even when the code using it still compiles.
struct Row {
    // Used only in the failure message, so it need not match the constant's identifier.
    const char* name;
    // The first value comes from the headers and the second is the literal. Besides offsets, the
    // same pair carries sizes, counts and one absolute address, which is why both are plain 32-bit
    // numbers.
    uint32_t offset, expected;
};

// Most rows are offsets from the start of one record, but not all. The slot use counter is
// relative to its action slot: slot 3's counter lies at 0xA8 + 3 * 6 + 2 = 0xBC. The last two rows
// place the records themselves, and they lie back to back: 0x44C + 0x39C = 0x7E8. A change to the
// record size therefore also moves record B.
TEST(FightRecordsLayout, CombatantRecordFields) {
    // Neighbouring rows bound each other. Six stat level halfwords from 0x8E end exactly at 0x9A,
    // where the last damage begins, so a seventh would overwrite it.
    const Row rows[] = {
        {"health_max", rec::health_max, 0x00}, {"health", rec::health, 0x02}, {"gauge_max", rec::gauge_max, 0x04},
        {"gauge", rec::gauge, 0x06}, {"energy_max", rec::energy_max, 0x08}, {"energy", rec::energy, 0x0A},
        {"rate", rec::rate, 0x10}, {"status", rec::status, 0x30}, {"status2", rec::status_2, 0x38},
        {"health_loss_pending", rec::health_loss_pending, 0x40}, {"energy_loss_pending", rec::energy_loss_pending, 0x42},
        {"shown gauge", rec::shown_gauge, 0x44}, {"energy_level", rec::energy_level, 0x4A}, {"strike_power", rec::strike_power, 0x4E},
        {"growth_points", rec::growth_points, 0x76}, {"stat_levels", rec::stat_levels, 0x8E}, {"last_damage", rec::last_damage, 0x9A},
        {"status_a_timer", rec::status_a_timer, 0x9E}, {"status_b_timer", rec::status_b_timer, 0xA0},
        {"element_rates", rec::element_rates, 0xA2}, {"effect_flags", rec::effect_flags, 0xA6}, {"action slots", rec::action_slots, 0xA8},
        {"action slot size", rec::action_slot_size, 6}, {"slot use counter", rec::slot_uses, 2}, {"part halfwords", rec::part_halfwords, 0x2B8},
        {"count byte", rec::counter_byte_2d1, 0x2D1}, {"action entry", rec::action_entry, 0x2D4}, {"class byte", rec::state_class, 0x2D8},
        {"action byte", rec::action, 0x2D9}, {"flag 2DA", rec::actor_flag, 0x2DA}, {"flag 2DB", rec::target_flag, 0x2DB},
        {"refused", rec::decision_refused, 0x2DD}, {"list count", rec::category_count, 0x2DF}, {"category list", rec::category_list, 0x2E0},
        {"effect scale", rec::effect_scale, 0x2F4}, {"effect_level", rec::hit_level, 0x2F8}, {"strike hit", rec::impact_marker, 0x2FA},
        {"pattern byte", rec::pattern_byte, 0x2FC}, {"facing arc", rec::facing_arc, 0x310}, {"percent_312", rec::percent_312, 0x312},
        {"strike sector", rec::hit_direction, 0x320}, {"saved handler", rec::return_handler, 0x324},
        {"gesture state", rec::gesture_state, 0x328}, {"gesture result", rec::gesture_result, 0x329}, {"gesture angle", rec::gesture_angle, 0x32A},
        {"stance byte", rec::stance_byte, 0x332}, {"move-kind step", rec::move_kind_step, 0x333}, {"action list", rec::action_list, 0x334},
        {"item counts", rec::item_counts, 0x337}, {"hold scaling", rec::hold_scaling, 0x374}, {"level count", rec::level_count, 0x375},
        {"hold compare", rec::hold_compare, 0x376}, {"level list", rec::level_list, 0x378}, {"learned 0..13", rec::learned_0_13, 0x385},
        {"learned 14..33", rec::learned_14_33, 0x388}, {"learned 34 up", rec::learned_34_up, 0x38B},
        {"random list length", rec::random_list_length, 0x38F}, {"special mode", rec::special_mode, 0x390},
        {"mode flag", rec::mode_flag_391, 0x391}, {"frame marker", rec::bounds_notified, 0x392}, {"facing flag", rec::facing_flag, 0x393},
        {"end flag", rec::end_flag, 0x394}, {"stun_timer", rec::stun_timer, 0x396}, {"record size", rec::size, 0x39C},
        {"record A", rec::current, 0x44C}, {"record B", rec::other, 0x7E8}};
    // EXPECT lets the loop go on after a mismatch, so one run lists every field that moved.
    for (const Row& r : rows) EXPECT_EQ(r.offset, r.expected) << r.name;
}

// The local alias shortens the game-state names, and the other groups are spelled out because each
// has its own base. A pad field is added to a pad's offset, for example: pressed on the second pad
// is 0xBC + 0x04 = 0xC0 in the game state.
TEST(FightRecordsLayout, GameStateAndWorkAreas) {
    namespace gs = fight::gs;
    // Equal offsets in different groups are expected. The AI control and AI decision groups both
    // name 0x92, 0x98, 0xA8 and 0xAC, so a write through one group's name changes what the other
    // reads if both are applied to the same task. The tally's link address is absolute and its
    // other rows are added to it, which puts the learned count at 0x80240730 + 0x20 = 0x80240750.
    // Action entries are 28 bytes, so entry 9 starts 252 bytes into the table and the 78 entries
    // take 2184.
    const Row rows[] = {
        {"learning level", gs::learning_level, 0x04}, {"shots", gs::shots_enabled, 0x1B}, {"part display", gs::part_display, 0x1C},
        {"mode byte", gs::mode_byte, 0x1D}, {"cap selector", gs::level_cap_selector, 0x1E}, {"seed", gs::rng_seed, 0x2A},
        {"game mode", gs::game_mode, 0x2C}, {"frame count", gs::frame_count, 0x30}, {"spark parent", gs::spark_parent, 0x3C},
        {"first pad", gs::first_pad, 0x9C}, {"second pad", gs::second_pad, 0xBC}, {"first task", gs::first_task, 0xDC},
        {"first fighter", gs::first_fighter, 0xE0}, {"camera", gs::camera_object, 0xE8}, {"second task", gs::second_task, 0xEC},
        {"second fighter", gs::second_fighter, 0xF0}, {"side bytes", gs::side_bytes, 0x230}, {"camera heading", gs::camera_heading, 0x232},
        {"second model", gs::second_model_record, 0x448}, {"fighter delta", gs::fighter_delta, 0xB84}, {"distance", gs::distance, 0xB90},
        {"horizontal", gs::horizontal_distance, 0xB94}, {"side facing", gs::side_facing, 0xB98}, {"effect sequence", gs::effect_sequence, 0xB9A},
        {"scene light", gs::scene_light, 0xF20}, {"side selector", gs::side_selector, 0x1030}, {"fight phase", gs::fight_phase, 0x1031},
        {"hit point", gs::hit_point, 0x1038}, {"camera shot task", gs::camera_shot_task, 0x1118},
        {"pad held", fight::pad::held, 0x02}, {"pad pressed", fight::pad::pressed, 0x04}, {"stick x", fight::pad::stick_x, 0x06},
        {"stick y", fight::pad::stick_y, 0x08}, {"new directions", fight::pad::new_directions, 0x0C},
        {"task type", fight::combatant_task::object_type, 0x36}, {"task model", fight::combatant_task::model, 0x5C},
        {"task record", fight::combatant_task::record, 0x98}, {"move kind", fight::combatant_task::move_kind, 0xA5},
        {"move wait", fight::combatant_task::move_wait, 0xAC},
        {"ai step counter", fight::ai_control::step_counter, 0x90}, {"ai state", fight::ai_control::state, 0x91},
        {"ai substate", fight::ai_control::substate, 0x92}, {"ai hold 94", fight::ai_control::hold_count_94, 0x94},
        {"ai engaged", fight::ai_control::engaged, 0x95}, {"ai heading", fight::ai_control::wander_heading, 0x96},
        {"ai timer 98", fight::ai_control::timer_98, 0x98}, {"ai timer 9a", fight::ai_control::timer_9a, 0x9A},
        {"ai tick", fight::ai_control::tick, 0x9C}, {"ai phase", fight::ai_control::phase_counter, 0xA4},
        {"ai hold a8", fight::ai_control::hold_count_a8, 0xA8}, {"ai wander", fight::ai_control::wander_steps, 0xAC},
        {"chooser step", fight::ai_decision::chooser_step, 0x92}, {"previous step", fight::ai_decision::previous_step, 0x93},
        {"decision 98", fight::ai_decision::counter_98, 0x98}, {"choice flags", fight::ai_decision::choice_flags, 0x9A},
        {"decision a0", fight::ai_decision::counter_a0, 0xA0}, {"decided class", fight::ai_decision::decided_class, 0xA1},
        {"decided action", fight::ai_decision::decided_action, 0xA2}, {"axis mask", fight::ai_decision::negative_axes, 0xA3},
        {"commit state", fight::ai_decision::commit_state, 0xA8}, {"return copy", fight::ai_decision::return_copy, 0xAC},
        {"return handler", fight::ai_decision::return_handler, 0xB0},
        {"tally list", fight::tally::learned_list, 0x00}, {"list rises", fight::tally::list_rises, 0x14},
        {"stat rises", fight::tally::stat_rises, 0x1A}, {"learned count", fight::tally::learned_count, 0x20},
        {"list rise total", fight::tally::list_rise_total, 0x21}, {"stat rise total", fight::tally::stat_rise_total, 0x22},
        {"tally", fight::tally::link_address, 0x80240730}, {"taught", fight::action_table::taught_action, 0x0A},
        {"growth bits", fight::action_table::growth_bits, 0x0C}, {"learn count", fight::action_table::learn_count, 0x0E},
        {"level byte", fight::action_table::level_byte, 0x14}, {"entry size", fight::action_table::entry_size, 28},
        {"entries", fight::action_table::entries, 78}};
    // Values are compared row by row and not checked for uniqueness, so a new field may share an
    // offset with another group without failing here.
    for (const Row& r : rows) EXPECT_EQ(r.offset, r.expected) << r.name;
}

}  // namespace
