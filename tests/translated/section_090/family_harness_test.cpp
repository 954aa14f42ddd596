// Section 90's family harness: every row of every family table through
// get_function in the cases that tell its results apart, on hostile
// services, with its calls in order, its frame, the caller's home words, the
// callee-saved registers and the memory it may change.
#include <gtest/gtest.h>

#include <set>

#include "section90_fixture.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/section_090_rows.h"
#include "velquora/event_overlay/track_gated_actions.h"

namespace section90 {
namespace {

namespace rows = velquora::event_overlay::section_90;

// The handlers written by hand: the light wait with light 2's blink switch,
// the object of routine task A, the hides of object 3, object 4's blink, the
// ramps of object 5; the two track-gated targets and actor 5's one-shot cue;
// the two shots that show the effect pair on every call; the seven models'
// set-up, object 3's later hides and the flicker's start; object 6's glides;
// actor 20's two released track waits and actor 2's two placements.
constexpr uint32_t by_hand[] = {0x801E3A28, 0x801E3CA4, 0x801E48A0, 0x801E49E0, 0x801E4A30, 0x801E4B14,
                                0x801E4D5C, 0x801E4F4C, 0x801E5A7C, 0x801E6678, 0x801E7780, 0x801E2F84, 0x801E3234,
                                0x801E3F20, 0x801E48F0, 0x801E4940, 0x801E4990, 0x801E4AC0, 0x801E526C,
                                0x801E5460, 0x801E678C, 0x801E6840, 0x801E6BCC, 0x801E6D5C};

class FamilyHarness90 : public Section90Test {};
class ActionHarness90 : public Section90ActionTest {};

// The 57 handlers of the camera, light and scene share (0x801E1BE0 to
// 0x801E5414) with the light state 8, 22 camera states, 19 model states and
// 7 glide states beside them, and the 88 of the actor, fade and clock share
// (0x801E56E4 to 0x801E7EC8) with 18 actor-1, 14 actor-20, 11 actor-2 and
// 28 actor-19, actor-5, fade and timeline states beside them, each a row of
// one table or written by hand: every function of the section.
TEST_F(FamilyHarness90, EveryHandlerOfBothSharesIsARowOfOneTableOrWrittenByHand) {
    std::set<uint32_t> seen(std::begin(by_hand), std::end(by_hand));
    const auto add = [&](const auto& table) {
        for (const auto& row : table) EXPECT_TRUE(seen.insert(row.address).second) << std::hex << row.address << " twice";
        return std::size(table);
    };
    const struct {
        const char* family;
        size_t rows, expected;
    } tables[] = {
        {"constant", add(rows::constant), 21 + 46 + 4 + 12 + 2 + 4 + 14 + 15},
        {"track_copy_gate", add(rows::track_copy_gate), 3 + 2 + 1 + 1 + 1 + 1},
        {"bank_load", add(rows::bank_load), 1},
        {"clock_timer_start", add(rows::clock_timer_start), 2 + 2},
        {"camera_shot_steps", add(rows::camera_shot_steps), 6 + 5 + 12},
        {"gated_actions", add(rows::gated_actions), 6 + 3 + 4 + 1 + (4 + 2 + 2 + 2)},  // then the clock cues
        {"track_gated_actions", add(rows::track_gated_actions), 4 + 1 + 4},
        {"light_set_prelude", add(rows::light_set_prelude), 1},
        {"bank_buffer_loads", add(rows::bank_buffer_loads), 1},
        {"clock_gate", add(rows::clock_gate), 6 + 8},
        {"actor_gate", add(rows::actor_gate), 2 + 7 + 4 + 5 + 3},
        {"module_flag", add(rows::module_flag), 1},
        {"actor_target", add(rows::actor_target), 1},
        {"actor_placement_post", add(rows::actor_placement_post), 6 + 1},
        {"step_word_script", add(rows::step_word_script), 1 + 1 + 1},
        {"fade_cue", add(rows::fade_cue), 1 + 1},
        {"scene_flag_gate", add(rows::scene_flag_gate), 1 + 1},
    };
    for (const auto& t : tables) EXPECT_EQ(t.rows, t.expected) << t.family;
    size_t first = 0, second = 0;
    for (const uint32_t a : seen) {
        first += a >= 0x801E1BE0 && a <= 0x801E5414;
        second += a >= 0x801E56E4 && a <= 0x801E7EC8;
    }
    EXPECT_EQ(first, 57u + 1u + 22u + 19u + 5u);  // two glide states lie past 0x801E5414
    EXPECT_EQ(second, 88u + 18u + 14u + 11u + 28u);
    EXPECT_EQ(seen.size(), 57u + 1u + 22u + 19u + 7u + 88u + 18u + 14u + 11u + 28u);
}

TEST_F(FamilyHarness90, ConstantsTrackTestsClocksAndTheLightObject) {
    for (const auto& row : rows::constant) check_constant(row);
    for (const auto& row : rows::track_copy_gate) check_track_copy_gate(row);
    for (const auto& row : rows::bank_load) check_bank_load(row);
    for (const auto& row : rows::clock_gate) check_clock_gate(row);
    for (const auto& row : rows::light_set_prelude) check_light_set_prelude(row);
    for (const auto& row : rows::scene_flag_gate) check_scene_flag_gate(row);
}

TEST_F(FamilyHarness90, ShotsTimerStartsCuesTargetsAndPlacements) {
    for (const auto& row : rows::clock_timer_start) check_clock_timer_start(row);
    for (const auto& row : rows::camera_shot_steps) check_camera_shot_steps(row);
    for (const auto& row : rows::actor_gate) check_actor_gate(row);
    for (const auto& row : rows::actor_target) check_actor_target(row);
    for (const auto& row : rows::actor_placement_post) check_actor_placement_post(row);
}

TEST_F(ActionHarness90, GatedActionListsAndTrackGatedLightStates) {
    record_services(rows::gated_actions);
    record_once(s90_apply_lights);  // the light states' waiting action
    for (const auto& row : rows::gated_actions) check_gated_actions(row);
    for (const auto& row : rows::track_gated_actions) check_track_gated_actions(row);
}

}  // namespace
}  // namespace section90
