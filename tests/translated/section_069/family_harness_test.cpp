// The family harness of section 69: every row of every family table runs
// through get_function in the cases that tell its result apart, on hostile
// services, with its calls in order, its frame, the caller's home words, the
// callee-saved registers and the memory it may change.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "choreography_handlers.h"
#include "closing_machines_handlers.h"
#include "closing_run_handlers.h"
#include "first_machines_handlers.h"
#include "later_choreography_handlers.h"
#include "message_script_handlers.h"
#include "opening_handlers.h"
#include "screen_and_light_handlers.h"
#include "section69_fixture.h"
#include "testbench/event_setup_family_harness.h"
#include "testbench/event_row_census.h"
#include "velquora/event_overlay/section_069_rows.h"

namespace section69 {
namespace {

namespace rows = velquora::event_overlay::section_69;
namespace eo = velquora::event_overlay;

// The shared fixture, with stand-ins for the actor tests and fade-end tests
// that only the gate rows of the actor choreography call.
class FamilyHarness69 : public Section69Test {
protected:
    void SetUp() override {
        Section69Test::SetUp();
        namespace s60 = velquora::section_60;
        for (uint32_t test : {s60::event_actor13_is_ready_address, s60::event_actor13_busy_address,
                              s60::event_actor14_is_ready_address, s60::event_actor14_busy_address,
                              s60::event_actor03_fade_done_address, s60::event_actor09_fade_done_address,
                              s60::event_actor16_fade_done_address, s60::event_actor04_fade_done_address,
                              s60::event_actor01_is_idle_address, s60::event_actor01_is_ready_address,
                              s60::event_actor07_is_ready_address, s60::get_color_transition_task_address,
                              s60::event_actor11_is_ready_address, s60::event_actor11_busy_address,
                              s60::event_actor11_set_target_address, s60::event_actor05_is_ready_address,
                              s60::event_actor14_busy_address, s60::event_actor06_is_ready_address,
                              s60::event_actor06_busy_address})
            world->record(60, test);
    }
};

// The rows of `table` that belong to a share of the section's handlers,
// each entered into `seen` (a handler in two tables fails).
template <typename Table>
size_t rows_in(const Table& table, const std::set<uint32_t>& share, std::set<uint32_t>& seen) {
    size_t n = 0;
    for (const auto& row : table) {
        if (share.count(row.address) == 0) continue;
        ++n;
        EXPECT_TRUE(seen.insert(row.address).second) << std::hex << row.address << " in two tables";
    }
    return n;
}

using testbench::expect_family_table_counts;

// Each handler of the opening share is a row of the table of its family (or
// the one written by hand), in the numbers its handler tables give;
// rows that later shares add to the same tables do not count here.
TEST_F(FamilyHarness69, TheOpeningHandlersAreRowsOfTheirFamiliesTables) {
    const std::set<uint32_t> opening(std::begin(opening_handlers), std::end(opening_handlers));
    ASSERT_EQ(opening.size(), 211u);
    std::set<uint32_t> seen = {0x801E3068};  // written by hand
    const auto count = [&](const auto& table) { return rows_in(table, opening, seen); };
    expect_family_table_counts({
        {"constant", count(rows::constant), 32},
        {"shot_setup", count(rows::shot_setup), 14},
        {"track_waits_gate", count(rows::track_waits_gate), 44},
        {"light_fade_gate", count(rows::light_fade_gate), 1},
        {"ordered_light_calls", count(rows::ordered_light_calls), 1},
        {"bank_load", count(rows::bank_load), 3},
        {"track_copy_gate", count(rows::track_copy_gate), 3},
        {"scene_flag_gate", count(rows::scene_flag_gate), 7},
        {"fade_start_sound", count(rows::fade_start_sound), 2},
        {"track_gate", count(rows::track_gate), 1},
        {"arm_waits", count(rows::arm_waits), 21},
        {"arm_waits_long", count(rows::arm_waits_long), 2},
        {"waits_gate", count(rows::waits_gate), 28},
        {"clear_waits", count(rows::clear_waits), 24},
        {"timed_message_start", count(rows::timed_message_start), 9},
        {"timed_message_gate", count(rows::timed_message_gate), 8},
        {"sound_step", count(rows::sound_step), 1},
        {"clock_gate", count(rows::clock_gate), 2},
        {"shot_interpolation", count(rows::shot_interpolation), 4},
        {"spawn_bank_object", count(rows::spawn_bank_object), 1},
        {"object_group_spawn", count(rows::object_group_spawn), 1},
        {"cast_setup", count(rows::cast_setup), 1},
    });
    EXPECT_EQ(seen, opening);
}

// Each handler of the first machines is a row of one family table or one
// of the nine written by hand, with each family holding the members its
// machines list.
TEST_F(FamilyHarness69, TheFirstMachinesHandlersAreRowsOfTheirFamiliesTables) {
    const std::set<uint32_t> first(std::begin(first_machines_handlers), std::end(first_machines_handlers));
    ASSERT_EQ(first.size(), 241u);
    std::set<uint32_t> seen(std::begin(first_machines_by_hand), std::end(first_machines_by_hand));
    const auto count = [&](const auto& table) { return rows_in(table, first, seen); };
    expect_family_table_counts({
        {"empty_function", count(rows::empty_function), 1},
        {"constant", count(rows::constant), 45},
        {"track_waits_gate", count(rows::track_waits_gate), 57},
        {"track_waits_level_start", count(rows::track_waits_level_start), 2},
        {"track_copy_gate", count(rows::track_copy_gate), 7},
        {"shot_setup", count(rows::shot_setup), 8},
        {"shot_interpolation", count(rows::shot_interpolation), 9},
        {"light_set_prelude", count(rows::light_set_prelude), 2},
        {"light_set", count(rows::light_set), 2},
        {"spawn_bank_object", count(rows::spawn_bank_object), 1},
        {"bank_load", count(rows::bank_load), 1},
        {"placement", count(rows::placement), 6},
        {"placement_float_sources", count(rows::placement_float_sources), 1},
        {"ordered_gate_place_post", count(rows::ordered_gate_place_post), 2},
        {"actor_gate", count(rows::actor_gate), 1},
        {"motion_clear_word", count(rows::motion_clear_word), 1},
        {"actor_step", count(rows::actor_step), 1},
        {"motion_sequence_step", count(rows::motion_sequence_step), 3},
        {"motion_sequence_gate", count(rows::motion_sequence_gate), 4},
        {"scene_flag_gate", count(rows::scene_flag_gate), 6},
        {"clock_gate", count(rows::clock_gate), 1},
        {"timed_message_start", count(rows::timed_message_start), 6},
        {"timed_message_gate", count(rows::timed_message_gate), 7},
        {"waits_gate", count(rows::waits_gate), 16},
        {"clear_waits", count(rows::clear_waits), 20},
        {"arm_waits", count(rows::arm_waits), 21},
        {"cast_setup", count(rows::cast_setup), 1},
    });
    EXPECT_EQ(seen, first);
}

// Each handler of the actor choreography is a row of its family's table or
// one of the six written by hand.
TEST_F(FamilyHarness69, TheChoreographyHandlersAreRowsOfTheirFamiliesTables) {
    const std::set<uint32_t> share(std::begin(choreography_handlers), std::end(choreography_handlers));
    ASSERT_EQ(share.size(), 153u);
    std::set<uint32_t> seen = {0x801E4014, 0x801E5E74, 0x801E64E0,
                               0x801ED9E4, 0x801EECA4, 0x801EEE98};  // written by hand
    const auto count = [&](const auto& table) { return rows_in(table, share, seen); };
    expect_family_table_counts({
        {"constant", count(rows::constant), 33},
        {"track_waits_gate", count(rows::track_waits_gate), 49},
        {"track_copy_gate", count(rows::track_copy_gate), 10},
        {"actor_gate", count(rows::actor_gate), 12},
        {"actor_step", count(rows::actor_step), 6},
        {"motion_sequence_step", count(rows::motion_sequence_step), 10},
        {"motion_sequence_gate", count(rows::motion_sequence_gate), 12},
        {"motion_clear_word", count(rows::motion_clear_word), 2},
        {"clock_motion_gate", count(rows::clock_motion_gate), 2},
        {"placement", count(rows::placement), 5},
        {"scene_flag_gate", count(rows::scene_flag_gate), 1},
        {"gated_actions", count(rows::gated_actions), 4},
        {"cast_setup", count(rows::cast_setup), 1},
    });
    EXPECT_EQ(seen.size(), 153u);
}

// Each listed handler of the closing wait and message run is a row of one of
// the five waiting and messaging tables, none written by hand.
TEST_F(FamilyHarness69, TheClosingRunHandlersAreRowsOfTheWaitingAndMessagingTables) {
    const std::set<uint32_t> share(std::begin(closing_run_handlers), std::end(closing_run_handlers));
    ASSERT_EQ(share.size(), 62u);
    std::set<uint32_t> seen;
    const auto count = [&](const auto& table) { return rows_in(table, share, seen); };
    expect_family_table_counts({
        {"clear_waits", count(rows::clear_waits), 17},
        {"arm_waits", count(rows::arm_waits), 18},
        {"waits_gate", count(rows::waits_gate), 20},
        {"timed_message_start", count(rows::timed_message_start), 4},
        {"timed_message_gate", count(rows::timed_message_gate), 3},
    });
    EXPECT_EQ(seen, share);
}

// Each listed handler of the later machines of slots 0 to 5 is a row of its
// family's table or one written by hand, in the numbers of its slot's list.
TEST_F(FamilyHarness69, TheLaterSlotMachinesHandlersAreRowsOfTheirFamiliesTables) {
    struct Share {
        const char* name;
        std::set<uint32_t> handlers, by_hand;
        size_t size;
        std::vector<std::pair<const char*, size_t>> counts;
    };
    const auto set_of = [](const auto& a) { return std::set<uint32_t>(std::begin(a), std::end(a)); };
    const Share shares[] = {
        {"slot 0", set_of(slot0_handlers), set_of(slot0_by_hand), 11, {{"constant", 3}, {"track_waits_gate", 3}}},
        {"slot 1", set_of(slot1_handlers), set_of(slot1_by_hand), 19,
         {{"constant", 2}, {"track_waits_gate", 6}, {"track_copy_gate", 1}, {"clock_motion_gate", 2},
          {"actor_gate", 1}, {"gated_actions", 1}, {"motion_sequence_gate", 3}, {"motion_sequence_step", 2}}},
        {"slot 2", set_of(slot2_handlers), set_of(slot2_by_hand), 22,
         {{"constant", 2}, {"track_waits_gate", 9}, {"placement_float_sources", 1}, {"actor_gate", 3},
          {"motion_sequence_gate", 2}, {"motion_sequence_step", 3}, {"actor_step", 1}}},
        {"slots 3 to 5", set_of(slots3to5_handlers), set_of(slots3to5_by_hand), 20,
         {{"constant", 7}, {"track_waits_gate", 7}, {"track_copy_gate", 1}, {"placement", 3}}},
    };
    for (const Share& share : shares) {
        SCOPED_TRACE(share.name);
        ASSERT_EQ(share.handlers.size(), share.size);
        std::set<uint32_t> seen = share.by_hand;
        const auto count = [&](const auto& table) { return rows_in(table, share.handlers, seen); };
        const std::map<std::string, size_t> found = {
            {"constant", count(rows::constant)},
            {"track_waits_gate", count(rows::track_waits_gate)},
            {"track_copy_gate", count(rows::track_copy_gate)},
            {"clock_motion_gate", count(rows::clock_motion_gate)},
            {"actor_gate", count(rows::actor_gate)},
            {"actor_step", count(rows::actor_step)},
            {"gated_actions", count(rows::gated_actions)},
            {"motion_sequence_gate", count(rows::motion_sequence_gate)},
            {"motion_sequence_step", count(rows::motion_sequence_step)},
            {"placement", count(rows::placement)},
            {"placement_float_sources", count(rows::placement_float_sources)},
        };
        std::map<std::string, size_t> expected;
        for (const auto& [family, n] : share.counts) expected[family] = n;
        for (const auto& [family, n] : found) EXPECT_EQ(n, expected.count(family) ? expected[family] : 0u) << family;
        EXPECT_EQ(seen, share.handlers);
    }
}

// Each handler of the pause machine's and the message script's share is a
// row of its family's table, none written by hand.
TEST_F(FamilyHarness69, TheScriptShareHandlersAreRowsOfTheirFamiliesTables) {
    const std::set<uint32_t> share(std::begin(script_share_handlers), std::end(script_share_handlers));
    ASSERT_EQ(share.size(), 97u);
    std::set<uint32_t> seen;
    const auto count = [&](const auto& table) { return rows_in(table, share, seen); };
    expect_family_table_counts({
        {"constant", count(rows::constant), 6},
        {"arm_waits", count(rows::arm_waits), 20},
        {"clear_waits", count(rows::clear_waits), 20},
        {"waits_gate", count(rows::waits_gate), 17},
        {"timed_message_start", count(rows::timed_message_start), 14},
        {"timed_message_gate", count(rows::timed_message_gate), 15},
        {"scene_flag_gate", count(rows::scene_flag_gate), 3},
        {"fade_start_sound", count(rows::fade_start_sound), 1},
        {"phase_timer_hold", count(rows::phase_timer_hold), 1},
    });
    EXPECT_EQ(seen, share);
}

// Each handler of the later machines' share is a row of its family's table or
// one of the two written by hand.
TEST_F(FamilyHarness69, TheLaterMachinesHandlersAreRowsOfTheirFamiliesTables) {
    const std::set<uint32_t> share(std::begin(later_machines_handlers), std::end(later_machines_handlers));
    ASSERT_EQ(share.size(), 118u);
    std::set<uint32_t> seen(std::begin(later_machines_by_hand), std::end(later_machines_by_hand));
    const auto count = [&](const auto& table) { return rows_in(table, share, seen); };
    expect_family_table_counts({
        {"constant", count(rows::constant), 39},
        {"waits_gate", count(rows::waits_gate), 12},
        {"clear_waits", count(rows::clear_waits), 12},
        {"arm_waits", count(rows::arm_waits), 11},
        {"timed_message_start", count(rows::timed_message_start), 4},
        {"timed_message_gate", count(rows::timed_message_gate), 4},
        {"track_copy_gate", count(rows::track_copy_gate), 7},
        {"track_waits_gate", count(rows::track_waits_gate), 6},
        {"module_flag", count(rows::module_flag), 1},
        {"sub_state_sequence", count(rows::sub_state_sequence), 1},
        {"sound_step", count(rows::sound_step), 2},
        {"phase_timer_hold", count(rows::phase_timer_hold), 1},
        {"gated_actions", count(rows::gated_actions), 4},
        {"clock_gate", count(rows::clock_gate), 2},
        {"shot_interpolation", count(rows::shot_interpolation), 1},
        {"light_set_prelude", count(rows::light_set_prelude), 1},
        {"light_set", count(rows::light_set), 1},
        {"bank_load", count(rows::bank_load), 2},
        {"spawn_bank_object", count(rows::spawn_bank_object), 1},
        {"object_group_spawn", count(rows::object_group_spawn), 1},
        {"placement", count(rows::placement), 1},
        {"clock_motion_gate", count(rows::clock_motion_gate), 1},
        {"actor_gate", count(rows::actor_gate), 1},
    });
    EXPECT_EQ(seen, share);
}

// Each handler of the screen share (the machines from 0x801F34C4 to the
// track-4 gate at 0x801F49F4) is a row of its family's table.
TEST_F(FamilyHarness69, TheScreenShareHandlersAreRowsOfTheirFamiliesTables) {
    const std::set<uint32_t> share(std::begin(screen_share_handlers), std::end(screen_share_handlers));
    ASSERT_EQ(share.size(), 80u);
    std::set<uint32_t> seen;
    const auto count = [&](const auto& table) { return rows_in(table, share, seen); };
    expect_family_table_counts({
        {"constant", count(rows::constant), 38},
        {"placement_float_sources", count(rows::placement_float_sources), 2},
        {"placement", count(rows::placement), 2},
        {"actor_gate", count(rows::actor_gate), 5},
        {"track_copy_gate", count(rows::track_copy_gate), 3},
        {"clock_motion_gate", count(rows::clock_motion_gate), 1},
        {"scene_flag_gate", count(rows::scene_flag_gate), 3},
        {"fade_cue", count(rows::fade_cue), 1},
        {"track_gated_message_start", count(rows::track_gated_message_start), 1},
        {"timed_message_gate", count(rows::timed_message_gate), 1},
        {"clock_gate", count(rows::clock_gate), 9},
        {"camera_shot_steps", count(rows::camera_shot_steps), 5},
        {"shot_interpolation", count(rows::shot_interpolation), 1},
        {"light_set_prelude", count(rows::light_set_prelude), 1},
        {"light_set", count(rows::light_set), 1},
        {"bank_load", count(rows::bank_load), 1},
        {"spawn_bank_object", count(rows::spawn_bank_object), 1},
        {"gated_actions", count(rows::gated_actions), 4},
    });
    EXPECT_EQ(seen, share);
}

// Each handler of the transition share (actor 1's and actor 7's machines,
// the colour transition, the event camera and the light set, 0x801F4A38 to
// 0x801F5D7C) is a row of its family's table or one of the four written by hand.
TEST_F(FamilyHarness69, TheTransitionShareHandlersAreRowsOfTheirFamiliesTables) {
    const std::set<uint32_t> share(std::begin(transition_share_handlers), std::end(transition_share_handlers));
    ASSERT_EQ(share.size(), 66u);
    std::set<uint32_t> seen = {0x801F4EB4, 0x801F4F48, 0x801F4FFC, 0x801F5C30};  // written by hand
    const auto count = [&](const auto& table) { return rows_in(table, share, seen); };
    expect_family_table_counts({
        {"constant", count(rows::constant), 22},
        {"actor_gate", count(rows::actor_gate), 6},
        {"gated_actions", count(rows::gated_actions), 6},
        {"track_copy_gate", count(rows::track_copy_gate), 1},
        {"placement_float_sources", count(rows::placement_float_sources), 1},
        {"clock_motion_gate", count(rows::clock_motion_gate), 1},
        {"fade_start_sound", count(rows::fade_start_sound), 1},
        {"scene_flag_gate", count(rows::scene_flag_gate), 1},
        {"shot_setup", count(rows::shot_setup), 4},
        {"track_waits_gate", count(rows::track_waits_gate), 8},
        {"shot_timer_step", count(rows::shot_timer_step), 2},
        {"camera_shot_steps", count(rows::camera_shot_steps), 2},
        {"shot_interpolation", count(rows::shot_interpolation), 3},
        {"clock_gate", count(rows::clock_gate), 1},
        {"light_set_prelude", count(rows::light_set_prelude), 1},
        {"light_set", count(rows::light_set), 1},
        {"ordered_light_calls", count(rows::ordered_light_calls), 1},
    });
    EXPECT_EQ(seen, share);
}

// Each handler of the sweep share (the sound cue, the camera, the lights, the
// two object groups and the seven track-3 machines, 0x801FAE00 to
// 0x801FCD68) is a row of its family's table or one of the two written by hand.
TEST_F(FamilyHarness69, TheSweepShareHandlersAreRowsOfTheirFamiliesTables) {
    const std::set<uint32_t> share(std::begin(sweep_share_handlers), std::end(sweep_share_handlers));
    ASSERT_EQ(share.size(), 103u);
    std::set<uint32_t> seen = {0x801FB994, 0x801FBCB8};  // written by hand
    const auto count = [&](const auto& table) { return rows_in(table, share, seen); };
    expect_family_table_counts({
        {"constant", count(rows::constant), 63},
        {"clock_gate", count(rows::clock_gate), 3},
        {"gated_actions", count(rows::gated_actions), 5},
        {"track_waits_gate", count(rows::track_waits_gate), 1},
        {"shot_interpolation", count(rows::shot_interpolation), 2},
        {"camera_shot_steps", count(rows::camera_shot_steps), 8},
        {"light_set_prelude", count(rows::light_set_prelude), 1},
        {"light_set", count(rows::light_set), 1},
        {"bank_load", count(rows::bank_load), 1},
        {"spawn_bank_object", count(rows::spawn_bank_object), 1},
        {"object_group_spawn", count(rows::object_group_spawn), 1},
        {"track_copy_gate", count(rows::track_copy_gate), 7},
        {"clock_window_rate_turn", count(rows::clock_window_rate_turn), 6},
        {"bank_buffer_loads", count(rows::bank_buffer_loads), 1},
    });
    EXPECT_EQ(seen, share);
}

// Each handler of the group share (machines G to Q and machine R's state 0,
// 0x801F5D8C to 0x801F7A00) is a row of its family's table.
TEST_F(FamilyHarness69, TheGroupShareHandlersAreRowsOfTheirFamiliesTables) {
    const std::set<uint32_t> share(std::begin(group_share_handlers), std::end(group_share_handlers));
    ASSERT_EQ(share.size(), 119u);
    std::set<uint32_t> seen;
    const auto count = [&](const auto& table) { return rows_in(table, share, seen); };
    expect_family_table_counts({
        {"constant", count(rows::constant), 71},
        {"bank_load", count(rows::bank_load), 1},
        {"spawn_bank_object", count(rows::spawn_bank_object), 1},
        {"bank_buffer_loads", count(rows::bank_buffer_loads), 1},
        {"object_group_spawn", count(rows::object_group_spawn), 1},
        {"track_copy_gate", count(rows::track_copy_gate), 8},
        {"gated_actions", count(rows::gated_actions), 4},
        {"placement", count(rows::placement), 1},
        {"placement_float_sources", count(rows::placement_float_sources), 1},
        {"track_waits_gate", count(rows::track_waits_gate), 8},
        {"actor_step", count(rows::actor_step), 5},
        {"actor_gate", count(rows::actor_gate), 7},
        {"clock_motion_gate", count(rows::clock_motion_gate), 4},
        {"clock_gate", count(rows::clock_gate), 1},
        {"clock_effect_c", count(rows::clock_effect_c), 5},
    });
    EXPECT_EQ(seen, share);
}

// Each handler of the walk share (the machines of actors 14, 11 and 5 and
// the track-4 gate at 0x801F92B4) is a row of its family's table or one of
// the three written by hand.
TEST_F(FamilyHarness69, TheWalkShareHandlersAreRowsOfTheirFamiliesTables) {
    const std::set<uint32_t> share(std::begin(walk_share_handlers), std::end(walk_share_handlers));
    ASSERT_EQ(share.size(), 65u);
    std::set<uint32_t> seen = {0x801F8008, 0x801F8714, 0x801F8F14};  // written by hand
    const auto count = [&](const auto& table) { return rows_in(table, share, seen); };
    expect_family_table_counts({
        {"constant", count(rows::constant), 16},
        {"placement_float_sources", count(rows::placement_float_sources), 1},
        {"placement", count(rows::placement), 2},
        {"track_waits_gate", count(rows::track_waits_gate), 17},
        {"clock_motion_gate", count(rows::clock_motion_gate), 1},
        {"motion_sequence_gate", count(rows::motion_sequence_gate), 1},
        {"track_copy_gate", count(rows::track_copy_gate), 3},
        {"gated_actions", count(rows::gated_actions), 3},
        {"actor_step", count(rows::actor_step), 7},
        {"actor_gate", count(rows::actor_gate), 10},
        {"track_gated_actions", count(rows::track_gated_actions), 1},
    });
    EXPECT_EQ(seen, share);
}

// Each handler of the effect timeline (its 71 states) is a row of its
// family's table or one of the two written by hand.
TEST_F(FamilyHarness69, TheTimelineHandlersAreRowsOfTheirFamiliesTables) {
    const std::set<uint32_t> share(std::begin(timeline_share_handlers), std::end(timeline_share_handlers));
    ASSERT_EQ(share.size(), 71u);
    std::set<uint32_t> seen = {0x801FF4DC, 0x801FF80C};  // written by hand
    const auto count = [&](const auto& table) { return rows_in(table, share, seen); };
    expect_family_table_counts({
        {"constant", count(rows::constant), 9},
        {"clock_gate", count(rows::clock_gate), 4},
        {"clock_effect_c", count(rows::clock_effect_c), 56},
    });
    EXPECT_EQ(seen, share);
}

// Each handler of the closing machines' first share (actor slots 5 and 6, the
// screen machine and the 82-state message script, 0x801F92F8 to 0x801FADF0)
// is a row of its family's table or one of the three written by hand.
TEST_F(FamilyHarness69, TheClosingScriptShareHandlersAreRowsOfTheirFamiliesTables) {
    const std::set<uint32_t> share = closing_script_share();
    ASSERT_EQ(share.size(), 118u);
    std::set<uint32_t> seen = {0x801F99B0, 0x801F99E8, 0x801F9AB8};  // written by hand
    const auto count = [&](const auto& table) { return rows_in(table, share, seen); };
    expect_family_table_counts({
        {"constant", count(rows::constant), 22},
        {"placement", count(rows::placement), 2},
        {"actor_gate", count(rows::actor_gate), 2},
        {"actor_step", count(rows::actor_step), 2},
        {"gated_actions", count(rows::gated_actions), 2},
        {"track_waits_gate", count(rows::track_waits_gate), 5},
        {"track_copy_gate", count(rows::track_copy_gate), 1},
        {"scene_flag_gate", count(rows::scene_flag_gate), 2},
        {"track_gated_message_start", count(rows::track_gated_message_start), 1},
        {"timed_message_start", count(rows::timed_message_start), 8},
        {"timed_message_gate", count(rows::timed_message_gate), 9},
        {"arm_waits", count(rows::arm_waits), 20},
        {"waits_gate", count(rows::waits_gate), 20},
        {"clear_waits", count(rows::clear_waits), 19},
    });
    EXPECT_EQ(seen, share);
}

// Each handler of the last hundred (the effect-d timeline, the five-actor
// machines, the fade, two-message and sound machines, 0x801FFA34 to
// 0x80201130) is a row of its family's table or the one written by hand.
TEST_F(FamilyHarness69, TheClosingActorShareHandlersAreRowsOfTheirFamiliesTables) {
    const std::set<uint32_t> share = closing_actor_share();
    ASSERT_EQ(share.size(), 100u);
    std::set<uint32_t> seen = {0x80200CCC};  // written by hand
    const auto count = [&](const auto& table) { return rows_in(table, share, seen); };
    expect_family_table_counts({
        {"constant", count(rows::constant), 48},
        {"clock_effect_d", count(rows::clock_effect_d), 6},
        {"gated_actions", count(rows::gated_actions), 3},
        {"placement_float_sources", count(rows::placement_float_sources), 5},
        {"actor_gate", count(rows::actor_gate), 7},
        {"actor_step", count(rows::actor_step), 1},
        {"clock_motion_gate", count(rows::clock_motion_gate), 2},
        {"track_copy_gate", count(rows::track_copy_gate), 4},
        {"track_waits_gate", count(rows::track_waits_gate), 3},
        {"scene_flag_gate", count(rows::scene_flag_gate), 4},
        {"clock_gate", count(rows::clock_gate), 2},
        {"timed_message_start", count(rows::timed_message_start), 1},
        {"timed_message_gate", count(rows::timed_message_gate), 2},
        {"arm_waits", count(rows::arm_waits), 3},
        {"waits_gate", count(rows::waits_gate), 3},
        {"clear_waits", count(rows::clear_waits), 3},
        {"module_flag", count(rows::module_flag), 1},
        {"sub_state_sequence", count(rows::sub_state_sequence), 1},
    });
    EXPECT_EQ(seen, share);
}

// Each message start behind a track test: below its state the own state and
// no message, from it the message (its delay in f12, its record in a1) and
// N + 1; the armed waits are not asked.
TEST_F(FamilyHarness69, TrackGatedMessageStartsStartTheirRecordOnlyFromTheirTracksState) {
    namespace s60 = velquora::section_60;
    namespace s285 = velquora::section_285;
    world->arm({{5, 0, 99}});  // not met
    for (const auto& row : rows::track_gated_message_start) {
        SCOPED_TRACE(::testing::Message() << std::hex << row.address);
        for (const int32_t state : {row.threshold - 1, row.threshold, row.threshold + 3}) {
            world->set_state(row.track, 0, state);
            const HandlerOutcome out = run_handler(row.address, 24, below(24));
            const bool starts = state >= row.threshold;
            EXPECT_EQ(out.v0, starts ? row.n + 1 : row.n);
            std::vector<uint32_t> expected = {s60::get_event_track_address};
            if (starts) expected.push_back(s285::start_timed_message_address);
            ASSERT_EQ(call_addresses(out.calls), expected);
            EXPECT_EQ(out.calls[0].a0, row.track);
            if (!starts) continue;
            EXPECT_EQ(out.calls[1].f12, row.delay);
            EXPECT_EQ(out.calls[1].a1, row.record);
        }
    }
}

TEST_F(FamilyHarness69, ShotTimerStepsOnlyStartTheShotTimer) {
    for (const auto& row : rows::shot_timer_step) {
        const HandlerOutcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{velquora::section_285::start_shot_timer_address});
    }
}

// The flag word of the sound machine's state 0 (0 stored, 1) and the phase
// word of the closing sound machine's state 2 (0 stored, 3), neither with a frame.
TEST_F(FamilyHarness69, TheModuleFlagStepZeroesItsWordWithoutAFrame) {
    ASSERT_EQ(std::size(rows::module_flag), 2u);
    const struct {
        uint32_t handler, word;
        int32_t v0;
    } cases[] = {{0x801F20CC, 0x80206CC8, 1}, {0x8020100C, 0x80207D60, 3}};
    for (const auto& c : cases) {
        mem.write_u32(c.word, 0x12345678);
        const HandlerOutcome out = run_handler(c.handler, 0, {{c.word, 4}});
        EXPECT_EQ(out.v0, c.v0) << std::hex << c.handler;
        EXPECT_TRUE(out.calls.empty());
        EXPECT_EQ(mem.u32(c.word), 0u);
    }
}

TEST_F(FamilyHarness69, TheEmptyRoutineReturnsWithoutAFrameAStoreOrAResult) {
    for (const auto& row : rows::empty_function) check_empty_function(row);
}

TEST_F(FamilyHarness69, LightSetsAndTheirPreludesCallInOrder) {
    for (const auto& row : rows::light_set_prelude) check_light_set_prelude(row);
    for (const auto& row : rows::light_set) check_light_set(row);
}

TEST_F(FamilyHarness69, PlacementsStoreTheActorsPositionAndYawThenPostItsMotion) {
    for (const auto& row : rows::placement) check_placement_row(row);
    for (const auto& row : rows::placement_float_sources) check_placement_float_sources(row);
    for (const auto& row : rows::ordered_gate_place_post) check_ungated_place_post(row);
}

TEST_F(FamilyHarness69, ActorGatesStepsAndMotionSequences) {
    for (const auto& row : rows::actor_gate) check_actor_gate(row);
    for (const auto& row : rows::actor_step) check_actor_step(row);
    for (const auto& row : rows::motion_clear_word) check_motion_clear_word(row);
    for (const auto& row : rows::motion_sequence_step) check_motion_sequence_step(row);
    for (const auto& row : rows::motion_sequence_gate) check_motion_sequence_gate(row);
    for (const auto& row : rows::clock_motion_gate) check_clock_motion_gate(row);
}

TEST_F(FamilyHarness69, LevelStartGatesStartTheTransitionOnlyWhenTrackAndWaitsHold) {
    for (const auto& row : rows::track_waits_level_start) check_track_waits_level_start(row);
}

TEST_F(FamilyHarness69, AdvancesOpenNoFrameAndReturnTheirConstant) {
    for (const auto& row : rows::constant) check_constant(row);
}

TEST_F(FamilyHarness69, TrackAndWaitsGatesAskForTheWaitsOnlyFromTheirStateOnAndActOnlyWhenBothHold) {
    for (const auto& row : rows::track_waits_gate) check_track_waits_action(row);
}

TEST_F(FamilyHarness69, TrackStateGateCountsOnlyTheFirstMachine) {
    for (const auto& row : rows::track_gate) check_track_gate(row);
}

TEST_F(FamilyHarness69, TrackCopyGatesPassFromStateTwoOnTheirCopy) {
    for (const auto& row : rows::track_copy_gate) check_track_copy_gate(row);
}

TEST_F(FamilyHarness69, CameraSetUpsPassEyeThenTargetAsTheyStandNow) {
    for (const auto& row : rows::shot_setup) check_shot_setup(row);
}

TEST_F(FamilyHarness69, ShotGatesPassTheirWindowAndBothVectorsAndEndWithTheShot) {
    for (const auto& row : rows::shot_interpolation) check_shot_interpolation(row);
    for (const auto& row : rows::camera_shot_steps) check_camera_shot_steps(row);
}

TEST_F(FamilyHarness69, ShotTimerGatesStartTheShotTimerOnlyOnceTheClockHasReachedTheirTime) {
    for (const auto& row : rows::clock_gate) check_clock_action(row);
}

TEST_F(FamilyHarness69, ArmWaitsStepsCopyTheirTriplesIntoTheFrameAndArmThem) {
    for (const auto& row : rows::arm_waits) check_arm_waits(row);
    for (const auto& row : rows::arm_waits_long) check_arm_waits_long(row);
}

TEST_F(FamilyHarness69, WaitGatesPassOnlyWhenEveryArmedMachineIsThereAndClearStepsFreeThem) {
    for (const auto& row : rows::waits_gate) check_waits_gate(row);
    for (const auto& row : rows::clear_waits) check_clear_waits(row);
}

TEST_F(FamilyHarness69, MessageStepsStartTheirRecordAndWaitForTheMessageToClose) {
    for (const auto& row : rows::timed_message_start) check_timed_message_start(row);
    for (const auto& row : rows::timed_message_gate) check_timed_message_gate(row);
}

TEST_F(FamilyHarness69, FadeGatesWaitForTheFadeByteAndStartTheirFades) {
    for (const auto& row : rows::scene_flag_gate) check_scene_flag_gate(row);
    for (const auto& row : rows::fade_start_sound) check_fade_start_sound(row);
}

TEST_F(FamilyHarness69, LightBankSoundAndSpawnSteps) {
    for (const auto& row : rows::light_fade_gate) check_light_fade_gate(row);
    for (const auto& row : rows::ordered_light_calls) check_ordered_light_calls(row);
    for (const auto& row : rows::bank_load) check_bank_load(row);
    for (const auto& row : rows::sound_step) check_sound_step(row);
    for (const auto& row : rows::spawn_bank_object) check_spawn_bank_object(row);
}

// The casts' slot bindings and chain starts: every row in its steps'
// order, and again with the chain broken below its root.
using SetupHarness = testbench::WithSetupFamilyChecks<Section69Test>;

TEST_F(SetupHarness, CastSetUpsMakeTheirStepsInTheirOrder) {
    ASSERT_EQ(std::size(rows::cast_setup), 3u);
    for (const eo::CastSetupRow& row : rows::cast_setup) check_cast_setup(row);
}

}  // namespace
}  // namespace section69
