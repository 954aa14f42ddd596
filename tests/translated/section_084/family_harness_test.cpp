// Section 84's family harness: every row of every family table through
// get_function in the cases that tell its results apart, on hostile
// services, with its calls in order, its frame, the caller's home words, the
// callee-saved registers and the memory it may change; and the module's own
// numbers for the rows whose family checks do not pin them.
#include <gtest/gtest.h>

#include <set>

#include "section84_fixture.h"
#include "testbench/event_cast.h"
#include "velquora/event_overlay/clock_effect_b.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/scalar_shot_move.h"
#include "velquora/event_overlay/seconds_timer_gated_actions.h"
#include "velquora/event_overlay/section_084_rows.h"
#include "velquora/event_overlay/shot_interpolation_then_actions.h"
#include "velquora/event_overlay/step_word_script.h"
#include "velquora/event_overlay/track_gated_actions.h"

namespace section84 {
namespace {

namespace rows = velquora::event_overlay::section_84;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::EventCast;
using testbench::event_family::bits;

// The handlers written by hand.
constexpr uint32_t by_hand[] = {0x801E2760, 0x801E27C8, 0x801E5110, 0x801EB154, 0x801EC09C,
                                0x801E1BE0, 0x801E33A4, 0x801E34CC, 0x801E8C00, 0x801E3BA0,
                                0x801E3C64, 0x801E51E4, 0x801E5594, 0x801EAB4C, 0x801EABA4,
                                0x801EBC00, 0x801EBE6C, 0x801EDD3C};

class FamilyHarness84 : public Section84Test {};
class ActionHarness84 : public Section84ActionTest {};

// The functions of the covered ranges, every one a row of one table or
// written by hand: 66 (65 handlers and one predicate) from 0x801E1D14 to
// 0x801E6B9C, 81 from 0x801E6F60 to 0x801EC4D0 and 79 (78 handlers and one
// predicate) from 0x801EC608 to the end of the code, 226 in all; with them the
// 333 handlers of the opening camera, the fades and message machine, the
// camera machine, the fade gate and the conductor (2 before 0x801E1D14, 42, 137
// and 152 in the three ranges, the second term of each count) and the 290
// handlers of the scene set-up, the effects, the actor set-up, glides and
// phased cues and the actor-17 and actor-18 cue machines among and between
// them (the third term of each count, and two short runs between the ranges):
// the whole section, 849.
TEST_F(FamilyHarness84, EveryFunctionOfTheCoveredRangesIsARowOfOneTableOrWrittenByHand) {
    std::set<uint32_t> seen(std::begin(by_hand), std::end(by_hand));
    const auto add = [&](const auto& table) {
        for (const auto& row : table) EXPECT_TRUE(seen.insert(row.address).second) << std::hex << row.address << " twice";
        return std::size(table);
    };
    const struct {
        const char* family;
        size_t rows, expected;
    } tables[] = {
        {"constant", add(rows::constant), 21 + 23 + 6 + 8 + 13 + 18 + 15 + 1 + 121},
        {"track_waits_gate", add(rows::track_waits_gate), 14 + 23 + 12 + 10 + 26 + 53},
        {"shot_setup", add(rows::shot_setup), 3 + 3 + 5 + 6},
        {"clock_shot_setup", add(rows::clock_shot_setup), 4},
        {"clock_timer_start", add(rows::clock_timer_start), 2 + 1},
        {"camera_shot_steps", add(rows::camera_shot_steps), 12 + 9},
        {"scene_flag_gate", add(rows::scene_flag_gate), 2 + 2},
        {"shot_interpolation_then_actions", add(rows::shot_interpolation_then_actions), 3},
        {"clock_gate", add(rows::clock_gate), 1 + 1 + 2},
        {"light_set_prelude", add(rows::light_set_prelude), 1 + 1},
        {"light_set", add(rows::light_set), 2},
        {"bank_load", add(rows::bank_load), 1 + 1},
        {"clock_effect_b", add(rows::clock_effect_b), 4 + 13},
        {"placement", add(rows::placement), 1 + 1},
        {"gated_actions", add(rows::gated_actions), 4 + 3 + 1 + 2 + 3 + 1 + 2},  // the last two: the actor-task set-ups
        {"seconds_timer_gated_actions", add(rows::seconds_timer_gated_actions), 1},
        {"module_flag", add(rows::module_flag), 1 + 1 + 10},
        {"step_word_script", add(rows::step_word_script), 3 + 28},
        {"track_gated_actions", add(rows::track_gated_actions), 1},
        {"clock_motion_gate", add(rows::clock_motion_gate), 1},
        {"actor_gate", add(rows::actor_gate), 1 + 3 + 3 + 6},
        {"track_copy_gate", add(rows::track_copy_gate), 1 + 1 + 5},
        {"scalar_shot_move", add(rows::scalar_shot_move), 1},
        {"clear_waits", add(rows::clear_waits), 5 + 14 + 13 + 16 + 18},
        {"arm_waits", add(rows::arm_waits), 6 + 16 + 12 + 16 + 16},
        {"waits_gate", add(rows::waits_gate), 5 + 7 + 13 + 21 + 20},
        {"timed_message_start", add(rows::timed_message_start), 1 + 6 + 8 + 6 + 9},
        {"timed_message_gate", add(rows::timed_message_gate), 1 + 9 + 8 + 5 + 7},
        {"actor_step", add(rows::actor_step), 1 + 1},
        {"spawn_bank_object", add(rows::spawn_bank_object), 1 + 1},
        {"fade_cue", add(rows::fade_cue), 2 + 2},
        {"clock_gated_post_steps", add(rows::clock_gated_post_steps), 8},
        {"actor_target", add(rows::actor_target), 25},
        {"actor_placement_post", add(rows::actor_placement_post), 4},
    };
    for (const auto& t : tables) EXPECT_EQ(t.rows, t.expected) << t.family;
    const struct {
        uint32_t first, last;
        size_t count;
    } ranges[] = {{0x801E1BE0, 0x801E1D13, 2},
                  {0x801E1D14, 0x801E6B9C, 66 + 42 + 119},
                  {0x801E6BA0, 0x801E6F5C, 5},
                  {0x801E6F60, 0x801EC4D0, 81 + 137 + 93},
                  {0x801EC4D4, 0x801EC604, 3},
                  {0x801EC608, 0x801F185B, 79 + 152 + 70}};
    size_t covered = 0;
    for (const auto& r : ranges) {
        size_t in = 0;
        for (const uint32_t a : seen) in += a >= r.first && a <= r.last;
        EXPECT_EQ(in, r.count) << std::hex << r.first;
        covered += in;
    }
    EXPECT_EQ(seen.size(), covered) << "no row outside the ranges";
    EXPECT_EQ(covered, 226u + 333u + 290u);
}

TEST_F(FamilyHarness84, StatesTrackSevenWaitsClockGateLightsAndBank) {
    for (const auto& row : rows::constant) check_constant(row);
    for (const auto& row : rows::track_waits_gate) {
        EXPECT_EQ(row.track, 7u) << std::hex << row.address;
        check_track_waits_action(row);
    }
    for (const auto& row : rows::clock_gate) {
        if (row.microseconds > 0) check_clock_action(row);  // time 0: its own test below
    }
    for (const auto& row : rows::light_set_prelude) check_light_set_prelude(row);
    for (const auto& row : rows::bank_load) check_bank_load(row);
    for (const auto& row : rows::spawn_bank_object) check_spawn_bank_object(row);
}

TEST_F(FamilyHarness84, WaitsAndTheTimedMessage) {
    for (const auto& row : rows::waits_gate) check_waits_gate(row);  // first: the others leave waits in the slots
    for (const auto& row : rows::clear_waits) check_clear_waits(row);
    for (const auto& row : rows::arm_waits) check_arm_waits(row);
    for (const auto& row : rows::timed_message_start) check_timed_message_start(row);
    for (const auto& row : rows::timed_message_gate) check_timed_message_gate(row);
}

// 0x801EA5DC waits for event time 0: the shot timer and 79 on its first call.
TEST_F(FamilyHarness84, TheClockAtZeroMovesOnInItsFirstCall) {
    world->set_clock_us(0);
    const HandlerOutcome out = run_handler(0x801EA5DC, 24);
    EXPECT_EQ(out.v0, 79);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::start_shot_timer_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{0, 0}));
}

TEST_F(FamilyHarness84, CameraViewsAndShots) {
    for (const auto& row : rows::shot_setup) check_shot_setup(row);
    for (const auto& row : rows::shot_interpolation_then_actions) check_shot_interpolation_then_actions(row);
}

// 0x801E35F8 ends with set_camera_scalar (+0x12B98), not a timer restart;
// the two shots before it restart the shot timer.
TEST_F(FamilyHarness84, TheThirdShotEndsWithTheScalarAndTheOthersRestartTheTimer) {
    world->set_answer(s285::interpolate_camera_shot_address, 1);
    const struct {
        uint32_t address;
        int32_t next;
        uint32_t completion;
    } cases[] = {{0x801E1D14, 3, s285::start_shot_timer_address},
                 {0x801E1E98, 5, s285::start_shot_timer_address},
                 {0x801E35F8, 58, s285::set_camera_scalar_address}};
    for (const auto& c : cases) {
        const HandlerOutcome out = run_handler(c.address, eo::shot_interpolation_frame_size, {}, eo::shot_interpolation_frame_ra);
        EXPECT_EQ(out.v0, c.next) << std::hex << c.address;
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s285::interpolate_camera_shot_address, c.completion}))
            << std::hex << c.address;
        if (c.completion == s285::set_camera_scalar_address) {
            EXPECT_EQ(out.calls[1].f12, float_at(0x12B98));
        }
    }
    // 0x801E1D14's numbers: 0.0 to 2.5 s, eye from (7.4, 57.0, +0x12940), the target held.
    world->set_answer(s285::interpolate_camera_shot_address, 0);
    const HandlerOutcome out = run_handler(0x801E1D14, eo::shot_interpolation_frame_size, {}, eo::shot_interpolation_frame_ra);
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(out.calls.size(), 1u);
    EXPECT_EQ(out.calls[0].f12, 0.0f);
    EXPECT_EQ(out.calls[0].f14, 2.5f);
    EXPECT_EQ(out.calls[0].a2, bits(7.4f));
    EXPECT_EQ(out.calls[0].a3, bits(57.0f));
    const float stack[10] = {float_at(0x12940), float_at(0x12944), float_at(0x12948), float_at(0x1294C), float_at(0x12934),
                             float_at(0x12938), float_at(0x1293C), float_at(0x12934), float_at(0x12938), float_at(0x1293C)};
    for (int w = 0; w < 10; ++w) EXPECT_EQ(stack_word(0, w), bits(stack[w])) << w;
}

TEST_F(FamilyHarness84, ActorGatesClockMotionPlacementAndTrackTest) {
    for (const auto& row : rows::actor_gate) check_actor_gate(row);
    for (const auto& row : rows::clock_motion_gate) check_clock_motion_gate(row);
    for (const auto& row : rows::placement) check_placement(row);
    for (const auto& row : rows::track_copy_gate) check_track_copy_gate(row);
    for (const auto& row : rows::actor_step) check_actor_step(row);
}

// The effect cues: their own state one microsecond short of t, nothing
// spawned; at t and past 32 bits each effect spawned once, in order, with
// the row's seventeen arguments; a failed spawn still gives NEXT.
TEST_F(FamilyHarness84, EffectCuesSpawnOnlyAtTheirTimeAndMoveOnWhateverTheSpawnAnswers) {
    world->set_answer(s60::spawn_event_effect_b_address, 0);
    for (const auto& row : rows::clock_effect_b) {
        world->set_clock_us(row.microseconds - 1);
        HandlerOutcome out = run_handler(row.address, eo::effect_b_frame_size, {}, eo::effect_b_frame_ra);
        EXPECT_EQ(out.v0, row.own) << std::hex << row.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        EXPECT_EQ(out.calls[0].a1, row.microseconds);
        for (const uint64_t t : {uint64_t{row.microseconds}, uint64_t{0x100000000ull}}) {
            world->set_clock_us(t);
            out = run_handler(row.address, eo::effect_b_frame_size, {}, eo::effect_b_frame_ra);
            EXPECT_EQ(out.v0, row.next) << std::hex << row.address;
            ASSERT_EQ(out.calls.size(), 1 + row.effect_count) << std::hex << row.address;
            for (uint32_t i = 0; i < row.effect_count; ++i) {
                const eo::EffectB& e = row.effects[i];
                const testbench::ServiceCall& c = out.calls[1 + i];
                EXPECT_EQ(c.address, s60::spawn_event_effect_b_address);
                EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}),
                          (std::vector<uint32_t>{e.kind, bits(value_of(e.position[0])), bits(value_of(e.position[1])),
                                                 bits(value_of(e.position[2]))}));
                const std::vector<uint32_t> words = {e.rotation[0], e.rotation[1], e.rotation[2], bits(value_of(e.scale[0])),
                                                     bits(value_of(e.scale[1])), e.color[0], e.color[1], e.color[2],
                                                     e.color[3], e.color[4], e.color[5], e.parameter, e.cycles};
                for (size_t w = 0; w < words.size(); ++w)
                    EXPECT_EQ(stack_word(1 + i, static_cast<int>(w)), words[w]) << std::hex << row.address << " word " << w;
            }
        }
    }
}

// The module's numbers for the double cue 0x801E4C2C at 12.1 s: kind 2 at
// (-8.0, 14.0, -39.0) and at (-8.0, 8.0, -39.0), rotation y 335, colour A
// (200, 100, 40), colour B white, 3, 1.
TEST_F(FamilyHarness84, TheDoubleCueSpawnsBothFlamesWithTheirOwnScales) {
    world->set_clock_us(12'100'000);
    const HandlerOutcome out = run_handler(0x801E4C2C, eo::effect_b_frame_size, {}, eo::effect_b_frame_ra);
    EXPECT_EQ(out.v0, 9);
    ASSERT_EQ(out.calls.size(), 3u);
    const float y[2] = {14.0f, 8.0f};
    const uint32_t scales[2][2] = {{0x12C04, 0x12C08}, {0x12C0C, 0x12C10}};
    for (int i = 0; i < 2; ++i) {
        const testbench::ServiceCall& c = out.calls[1 + i];
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{2, bits(-8.0f), bits(y[i]), bits(-39.0f)}));
        std::vector<uint32_t> words;
        for (int w = 0; w < 13; ++w) words.push_back(stack_word(1 + i, w));
        EXPECT_EQ(words, (std::vector<uint32_t>{0, 335, 0, bits(float_at(scales[i][0])), bits(float_at(scales[i][1])), 200, 100,
                                                40, 255, 255, 255, 3, 1}));
    }
}

TEST_F(ActionHarness84, GatedActionListsTrackGatedPostAndScalarShot) {
    record_services(rows::gated_actions);
    for (const auto& row : rows::gated_actions) check_gated_actions(row);
    for (const auto& row : rows::track_gated_actions) check_track_gated_actions(row);
    for (const auto& row : rows::scalar_shot_move) check_scalar_shot_move(row);
}

// The slot bindings 0x801EAD98 and 0x801E4FB0: for slots 0, 1, 2 the bank
// (41, 283, 52) with its load record, the slot test, the two mailboxes of
// actors 1, 17 and 18; 1 even when the slot test answers 0.
TEST_F(ActionHarness84, TheSlotBindingLoadsBindsActorsOneSeventeenAndEighteenInTurn) {
    record_services(rows::gated_actions);
    world->set_answer(s60::next_actor_slot_ok_address, 0);
    for (const uint32_t address : {0x801EAD98u, 0x801E4FB0u}) {
        const HandlerOutcome out = run_handler(address, eo::gated_actions_frame_size, {}, eo::gated_actions_frame_ra);
        EXPECT_EQ(out.v0, 1);
        const struct {
            uint32_t bank, record, motion, timed;
        } slots[] = {{41, 0x801E0A48, 0x801DAC70, 0x801DAC74}, {283, 0x801E0A60, 0x801DB660, 0x801DB664},
                     {52, 0x801E0A78, 0x801DB730, 0x801DB734}};
        ASSERT_EQ(out.calls.size(), 12u);
        for (uint32_t i = 0; i < 3; ++i) {
            const testbench::ServiceCall* c = &out.calls[4 * i];
            EXPECT_EQ(call_addresses({c, c + 4}),
                      (std::vector<uint32_t>{s60::load_bank_resources_address, s60::next_actor_slot_ok_address,
                                             s60::bind_actor_motion_mailbox_address, s60::bind_actor_timed_motion_mailbox_address}));
            EXPECT_EQ((std::vector<uint32_t>{c[0].a0, c[0].a1}), (std::vector<uint32_t>{slots[i].bank, slots[i].record})) << i;
            EXPECT_EQ((std::vector<uint32_t>{c[2].a0, c[2].a1}), (std::vector<uint32_t>{i, slots[i].motion})) << i;
            EXPECT_EQ((std::vector<uint32_t>{c[3].a0, c[3].a1}), (std::vector<uint32_t>{i, slots[i].timed})) << i;
        }
    }
}

// Actor 18's two motions of the second range: at 5.5 s option 1 := 1 and the
// timed motion (2, 0x03200048, 0, 0, 15.0), 55 (54 before); then, once the
// actor is not busy, the motion (2, 0x03200048, 0, 256, 7.0), 56 (55 while busy).
TEST_F(FamilyHarness84, ActorEighteensOptionTimedMotionAndItsFollowingMotion) {
    world->set_clock_us(5'499'999);
    HandlerOutcome out = run_handler(0x801E763C, eo::gated_actions_frame_size, {}, eo::gated_actions_frame_ra);
    EXPECT_EQ(out.v0, 54);
    EXPECT_EQ(out.calls.size(), 1u);
    world->set_clock_us(5'500'000);
    out = run_handler(0x801E763C, eo::gated_actions_frame_size, {}, eo::gated_actions_frame_ra);
    EXPECT_EQ(out.v0, 55);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address,
                                                                 s60::event_actor18_set_option1_address,
                                                                 s60::post_actor_timed_motion_address}));
    EXPECT_EQ(out.calls[1].a0, 1u);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1, out.calls[2].a2, out.calls[2].a3}),
              (std::vector<uint32_t>{2, 0x03200048, 0, 0}));
    EXPECT_EQ(stack_word(2, 0), bits(15.0f));
    for (const int32_t busy : {1, 0}) {
        world->set_answer(s60::event_actor18_busy_address, busy);
        out = run_motion_frame(0x801E76AC);
        EXPECT_EQ(out.v0, busy ? 55 : 56);
        ASSERT_EQ(out.calls.size(), busy ? 1u : 2u);
        if (busy) continue;
        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1, out.calls[1].a2, out.calls[1].a3}),
                  (std::vector<uint32_t>{2, 0x03200048, 0, 256}));
        EXPECT_EQ(stack_word(1, 0), bits(7.0f));
    }
}

}  // namespace
}  // namespace section84
