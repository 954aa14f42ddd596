// The actor's fighting, recovery, freeze and guard-post states, and the shared
// checks under each of the fifteen states that run them.
#include <gtest/gtest.h>

#include "scene29_fixture.h"

namespace {

using scene29_test::f32_of;
using scene29_test::object_array;

using namespace scene29_test::actor_states;

// Fixture for the states after the intro. A test puts an actor straight into one state, runs
// frames and reads the next handler. While model halfword +0x78 is 1, a state asks
// animate_model_ended each frame and holds its own work until the answer is 1; many tests write 0
// there to skip that wait, which also makes a later 1 proof that the state armed its successor.
class Scene29Actor : public scene29_test::Scene29Test {
protected:
    void SetUp() override {
        Scene29Test::SetUp();
        mem.write_u32(scene29_test::push_value, 80);
        // The guard post's x, y and z. Taking the post copies them into the actor's record.
        data.floats(0x8024AAF0, {56.0f, -10.0f, 300.0f});
        // Push zones: A = 100, B = 90, C = 110, D = 120.
        data.f64(0x8024AB00, 100.0);
        data.f64(0x8024AB08, 90.0);
        data.f64(0x8024AB10, 110.0);
        data.f64(0x8024AB18, 120.0);
    }
};

// The checks must come first in each of these states: before the animation, the timer and the
// arming.
TEST_F(Scene29Actor, EachOfTheFifteenStatesEndsItsFrameWhenTheChecksReplaceItsHandler) {
    // Flag 104 is the last of the checks, so reaching take_post means that the earlier ones let
    // the actor through.
    set_flag(104);
    for (uint32_t state : {choose_approach, face_player, ready_attack, watch_state, strike, strike_recover, turn_to_lunge,
                           lunge, turn_to_player, begin_stalk, stalk, wait_contact, contact_hold, turn_away, rest_state}) {
        SCOPED_TRACE(testing::Message() << std::hex << state);
        // Far from the front point, so the push does not interfere.
        place_player(400.0f, 0.0f, 0.0f);
        const auto a = actor_at(state, 0.0f, 0.0f, 0.0f);
        // An arbitrary timer value; a state that counted before its checks would leave 4.
        mem.write_u16(a.task + 0x94, 5);
        // The fakes keep their calls between passes, so they are cleared for the emptiness checks
        // below to speak for this state alone.
        services->blend_to_motion_ended.clear_calls();
        services->animate_model_ended.clear_calls();
        call_state(state, a.task);
        EXPECT_EQ(handler(a.task), take_post);
        EXPECT_TRUE(services->blend_to_motion_ended.calls().empty());
        // The model is armed here, so a state that went past its checks would have asked this
        // function.
        EXPECT_TRUE(services->animate_model_ended.calls().empty());
        EXPECT_EQ(mem.u16(a.task + 0x94), 5u);
        EXPECT_EQ(armed(a), 1u);
        retire(a.task);
    }
}

TEST_F(Scene29Actor, TheWatchTimerOfNEndsOnTheNPlus1stPassedFrameAtMinus1) {
    place_player(0.0f, 0.0f, 100.0f);  // between 72 and 180
    const auto a = actor_at(watch_state, 0.0f, 0.0f, 0.0f);
    mem.write_u16(a.model + 0x78, 0);
    // The timer reads 3, 2, 1 and 0 after the first four frames and the state stays. The fifth
    // takes it to -1, which is the exit, so a timer of N lasts N + 1 frames.
    mem.write_u16(a.task + 0x94, 4);
    for (int f = 1; f <= 4; ++f) {
        frame();
        ASSERT_EQ(handler(a.task), watch_state) << f;
    }
    frame();
    EXPECT_EQ(handler(a.task), contact_hold);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(a.task + 0x94)), -1);
    EXPECT_EQ(armed(a), 1u);
}

// One way out of the watch state, or staying in it, with the conditions that decide it.
struct WatchRow {
    const char* name;
    uint32_t events;
    bool flag79;
    uint16_t scene;
    float player_z;
    uint32_t next;
};
class WatchExits : public Scene29Actor, public ::testing::WithParamInterface<WatchRow> {};

TEST_P(WatchExits, TheWatchLeavesByEventBitsThenByDistance) {
    const WatchRow& r = GetParam();
    set_flag(79, r.flag79);
    mem.write_u16(game_state + 0x04, r.scene);
    place_player(0.0f, 0.0f, r.player_z);
    const auto a = actor_at(watch_state, 0.0f, 0.0f, 0.0f);
    mem.write_u16(a.model + 0x78, 0);
    // High enough that the timer cannot end the watch within the single frame of this test.
    mem.write_u16(a.task + 0x94, 100);
    set_events(a, r.events);
    frame();
    EXPECT_EQ(handler(a.task), r.next);
    if (r.next == strike) {
        // The strike is entered with its timer at 1. That value is the permission for one push,
        // which the strike state uses up.
        EXPECT_EQ(mem.u16(a.task + 0x94), 1u);
        ASSERT_EQ(near_sound->calls().size(), 1u);
        EXPECT_EQ(near_sound->calls()[0].a3 & 0xFFFF, 1645u);
    } else if (r.next != watch_state) {
        // One count was taken before the exit was chosen, so 100 becomes 99 and is handed on as it
        // stands.
        EXPECT_EQ(mem.u16(a.task + 0x94), 99u);
    }
}

// Bit 0x80 leads to contact_hold only with both scene 16 and flag 79; otherwise it leads to
// wait_contact, as bit 0x10 does. The 0x90 row meets both conditions and still goes to
// wait_contact, so bit 0x10 is examined first. Without events, 71.5 strikes, 179.5 stays and
// exactly 180.0 already counts as beyond.
INSTANTIATE_TEST_SUITE_P(
    Table, WatchExits,
    ::testing::Values(WatchRow{"bit10", 0x10, false, 16, 100.0f, wait_contact},
                      WatchRow{"bit10_over_bit80", 0x90, true, 16, 100.0f, wait_contact},
                      WatchRow{"bit80_scene16_flag79", 0x80, true, 16, 100.0f, contact_hold},
                      WatchRow{"bit80_scene15", 0x80, true, 15, 100.0f, wait_contact},
                      WatchRow{"bit80_no_flag", 0x80, false, 16, 100.0f, wait_contact},
                      WatchRow{"within72_strikes", 0, false, 16, 71.5f, strike},
                      WatchRow{"between_stays", 0, false, 16, 179.5f, watch_state},
                      WatchRow{"beyond180", 0, false, 16, 180.0f, choose_approach}),
    [](const ::testing::TestParamInfo<WatchRow>& row) { return std::string(row.param.name); });

// Model part 12 at (10, 0, 10); the push needs the sum of absolute differences below 30.
TEST_F(Scene29Actor, TheStrikePushesAPlayerNearPart12AtMostOnceAndEndsOnTheEndByte) {
    // The faked position of the model part. It stays put while the player is moved around it.
    part_point[0] = 10.0f;
    part_point[1] = 0.0f;
    part_point[2] = 10.0f;
    data.f32(0x8024AAE4, 0.5f);
    const auto a = actor_at(strike, 0.0f, 0.0f, 0.0f, 100);
    mem.write_u16(a.model + 0x78, 0);
    // A non-zero timer means that the push of this strike has not been spent.
    mem.write_u16(a.task + 0x94, 1);
    place_player(30.0f, 20.0f, 30.0f);  // 20 off on each axis: sum 60
    frame();
    EXPECT_TRUE(push->calls().empty());
    // A miss keeps the permission, so the strike can still connect on a later frame.
    EXPECT_EQ(mem.u16(a.task + 0x94), 1u);
    place_player(19.0f, 9.0f, 1.5f);  // 9 + 9 + 8.5 = 26.5
    // The player stays in reach for all three frames, yet one push is expected: the first hit
    // spends the permission.
    frames(3);
    ASSERT_EQ(push->calls().size(), 1u);
    // A full turn is 8192 units, so a quarter is 2048 and 100 becomes 2148.
    EXPECT_EQ(static_cast<int16_t>(push->calls()[0].a0), 2148) << "the yaw plus a quarter turn";
    EXPECT_EQ(f32_of(push->calls()[0].a1), 2.0f);
    EXPECT_EQ(f32_of(push->calls()[0].a2), 2.0f);
    EXPECT_EQ(static_cast<int16_t>(push->calls()[0].a3), 80);
    ASSERT_EQ(near_sound->calls().size(), 1u);
    EXPECT_EQ(near_sound->calls()[0].a3 & 0xFFFF, 1725u);
    EXPECT_EQ(handler(a.task), strike);
    EXPECT_EQ(part_position->calls().back().a3 & 0xFFFF, 12u);
    // The state leaves on the model's end byte and not on a timer. The lunge waits for 3 in the
    // same place.
    set_end_byte(a, 1);
    frame();
    EXPECT_EQ(handler(a.task), strike_recover);
    const uint16_t n = mem.u16(a.task + 0x94);
    // The recovery time varies from run to run, so the test accepts its range of 64 values instead
    // of one number.
    EXPECT_GE(n, 16u);
    EXPECT_LE(n, 79u);
    EXPECT_EQ(armed(a), 1u);
}

// The lunge does not set its own push permission. It takes whatever non-zero timer it finds, so
// the state before it decides whether it can push.
TEST_F(Scene29Actor, TheLungePushesOnlyWithATimerLeftByTheStateBefore) {
    // Part 12 beside the player, the actor's front point far from it (no push of the shared checks).
    part_point[0] = 100.0f;
    part_point[1] = 0.0f;
    part_point[2] = 100.0f;
    place_player(101.0f, 0.0f, 101.0f);
    // 0 forbids the push. 7 allows one and not seven, as two frames within reach still give a
    // single call.
    for (uint16_t left : {uint16_t{0}, uint16_t{7}}) {
        push->clear_calls();
        const auto a = actor_at(lunge, 0.0f, 0.0f, 0.0f);
        mem.write_u16(a.model + 0x78, 0);
        mem.write_u16(a.task + 0x94, left);
        frames(2);
        EXPECT_EQ(push->calls().size(), left != 0 ? 1u : 0u) << left;
        set_end_byte(a, 3);
        frame();
        EXPECT_EQ(handler(a.task), keep_range);
        // On leaving, the timer is set to 64 for keep_range, whether or not a push took place.
        EXPECT_EQ(mem.u16(a.task + 0x94), 64u);
        retire(a.task);
    }
}

// The distance is examined before the animation and the timer, and exactly 234 already counts as
// out of range.
TEST_F(Scene29Actor, KeepRangeEndsAtOnceAt234WhateverItsTimer) {
    place_player(234.0f, 0.0f, 0.0f);
    const auto a = actor_at(keep_range, 0.0f, 0.0f, 0.0f);
    mem.write_u32(a.task + 0x2C, 0x81);
    mem.write_u16(a.task + 0x94, 50);
    // The model is still armed and the animation answers 0. The state leaves all the same, so this
    // exit does not wait for the animation.
    contacts({0}, {});
    frame();
    EXPECT_EQ(handler(a.task), turn_to_player);
    // Bit 0x80 is cleared on the way out while bit 0x1 is kept; turn_to_player sets it again when
    // it runs.
    EXPECT_EQ(mem.u32(a.task + 0x2C), 0x01u);
    EXPECT_TRUE(services->blend_to_motion_ended.calls().empty());
    EXPECT_EQ(mem.u16(a.task + 0x94), 50u);
}

TEST_F(Scene29Actor, KeepRangeCountsDownWithinRangeThenChoosesAgain) {
    place_player(100.0f, 0.0f, 0.0f);
    const auto a = actor_at(keep_range, 0.0f, 0.0f, 0.0f);
    mem.write_u16(a.model + 0x78, 0);
    // The timer goes 2, 1, 0 over two frames and reaches -1 on the third.
    mem.write_u16(a.task + 0x94, 2);
    frames(2);
    EXPECT_EQ(handler(a.task), keep_range);
    frame();
    EXPECT_EQ(handler(a.task), choose_approach);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(a.task + 0x94)), -1);
}

// `d` is the actor's yaw minus the direction to the player, in units of 8192 to a full turn; 7681
// therefore means 511 units to the other side.
struct TurnRow {
    uint32_t d;
    bool facing;
};
class TurnWindow : public Scene29Actor, public ::testing::WithParamInterface<TurnRow> {};

TEST_P(TurnWindow, TurnToPlayerUsesTheFacingWindowAndStillTurnsBy128) {
    const TurnRow& r = GetParam();
    place_player(-40.0f, 0.0f, 90.0f);
    // The direction comes from the translated arctangent itself. A value worked out on the host
    // could differ by a unit and would blur the window's edges.
    const uint32_t dir =
        call(velquora::section_6::atan2_13bit_address, {testbench::F32{-40.0f}, testbench::F32{90.0f}}).v0_u32();
    // The mask wraps the sum into 0 to 8191.
    const auto a = actor_at(turn_to_player, 0.0f, 0.0f, 0.0f, static_cast<uint16_t>((dir + r.d) & 0x1FFF));
    mem.write_u16(a.model + 0x78, 0);
    frame();
    EXPECT_EQ(handler(a.task), r.facing ? begin_stalk : turn_to_player);
    EXPECT_EQ(mem.u32(a.task + 0x2C) & 0x80, 0x80u);
    // The difference is masked too, so that the shorter way round can be taken below whichever
    // side the actor is on.
    const uint32_t after = (mem.u16(a.records[0] + 0x12) - dir) & 0x1FFF;
    const int before_off = static_cast<int>(std::min(r.d, 8192 - r.d));
    // The turn is made even on the frame that leaves the state. It is at most 128 and does not
    // overshoot: 511 becomes 383, and an offset of 1 becomes 0.
    EXPECT_EQ(static_cast<int>(std::min(after, 8192 - after)), std::max(0, before_off - 128));
}

// Both edges of the window are pinned. 511 is inside and 512 outside on one side; on the other,
// 7681 and 8190 are inside while 7680 and 8191 are not.
INSTANTIATE_TEST_SUITE_P(Table, TurnWindow,
                         ::testing::Values(TurnRow{511, true}, TurnRow{512, false}, TurnRow{7680, false},
                                           TurnRow{7681, true}, TurnRow{8190, true}, TurnRow{8191, false}));

TEST_F(Scene29Actor, TheStalkGivesBit10PrecedenceThenBit80ThenTheDistance) {
    // The two contact states are swapped compared with the watch: here bit 0x10 leads to
    // contact_hold and bit 0x80 to wait_contact. With no event, a player 40 away leads to the
    // watch.
    const std::pair<uint32_t, uint32_t> rows[] = {{0x90, contact_hold}, {0x80, wait_contact}, {0, watch_state}};
    for (auto [bits, next] : rows) {
        place_player(0.0f, 0.0f, 40.0f);
        const auto a = actor_at(stalk, 0.0f, 0.0f, 0.0f);
        mem.write_u16(a.model + 0x78, 0);
        set_events(a, bits);
        frame();
        EXPECT_EQ(handler(a.task), next) << bits;
        if (next == watch_state) {
            EXPECT_EQ(armed(a), 0u) << "the watch branch does not re-arm";
            // The watch time is one of 256 values starting at 512.
            EXPECT_GE(mem.u16(a.task + 0x94), 512u);
            EXPECT_LE(mem.u16(a.task + 0x94), 767u);
        }
        retire(a.task);
    }
}

// Walks one actor through four states in a row, so each step relies on what the state before it
// left in the task.
TEST_F(Scene29Actor, ContactWaitHoldTurnAwayAndRestFollowOneAnother) {
    // Replaces the turning function for this test, so that its answers are scripted and its
    // arguments can be read.
    testbench::PatchedEntryFake offset_turn(velquora::section_11::turn_task_toward_xz_offset_address,
                                            velquora::section_11::turn_task_toward_xz_offset);
    // 1 means still turning and 0 means done, so turn_away lasts two frames.
    offset_turn.script_returns({1, 0});
    place_player(0.0f, 0.0f, 100.0f);
    const auto a = actor_at(wait_contact, 0.0f, 0.0f, 0.0f);
    mem.write_u16(a.model + 0x78, 0);
    // The second list answers blend_to_motion_ended. Each pair of 0 and 1 holds one state for a
    // frame and then ends it: the first pair serves wait_contact, the second contact_hold.
    contacts({}, {0, 1, 0, 1});
    frames(2);
    EXPECT_EQ(handler(a.task), contact_hold);
    EXPECT_EQ(mem.u32(a.task + 0x2C) & 0x80, 0u);
    // The transition armed the model again, so the test clears it by hand before each further
    // state.
    mem.write_u16(a.model + 0x78, 0);
    frames(2);
    EXPECT_EQ(handler(a.task), turn_away);
    mem.write_u16(a.model + 0x78, 0);
    frames(2);
    EXPECT_EQ(handler(a.task), rest_state);
    ASSERT_EQ(offset_turn.calls().size(), 2u);
    EXPECT_EQ(f32_of(offset_turn.calls()[0].a2), 100.0f);
    EXPECT_EQ(offset_turn.calls()[0].a3, 48u);
    // An offset of 4096 is half a turn, so the actor ends up with its back to the player.
    EXPECT_EQ(offset_turn.calls()[0].stack[0] & 0xFFFF, 4096u);
    const uint16_t n = mem.u16(a.task + 0x94);
    EXPECT_GE(n, 128u);
    EXPECT_LE(n, 191u);
    // Event bit 0x8 ends the rest at once; it then only waits for the facing window.
    set_events(a, 0x8);
    // The player is at +z, which is yaw 0, so yaw 4096 puts the actor outside the facing window
    // and keeps the rest going after its timer is gone.
    mem.write_u16(a.records[0] + 0x12, 4096);  // facing away
    frame();
    EXPECT_EQ(mem.u16(a.task + 0x94), 0u);
    EXPECT_EQ(handler(a.task), rest_state);
    // The limit of 100 frames turns a state that does not end into a failed check instead of an
    // endless loop.
    for (int f = 0; f < 100 && handler(a.task) == rest_state; ++f) frame();
    EXPECT_EQ(handler(a.task), choose_approach);
}

TEST_F(Scene29Actor, TheFreezeRearmsClearsTheCheckingFlagAndTheFrozenStateOnlyTests) {
    const auto a = actor_at(freeze, 0.0f, 0.0f, 0.0f);
    mem.write_u16(a.model + 0x78, 0);
    mem.write_u32(a.task + 0x2C, 0x81);
    frame();
    EXPECT_EQ(handler(a.task), frozen);
    EXPECT_EQ(armed(a), 1u);
    EXPECT_EQ(mem.u32(a.task + 0x2C), 0x01u);
    // Either of these two settings would move an actor in a state that runs the shared checks.
    set_flag(104);
    mem.write_u8(game_state + 0x435, 1);
    contacts({0, 1}, {});
    frames(3);
    EXPECT_EQ(handler(a.task), frozen) << "no common check";
    // The answers are 0 and then 1. The 1 disarms the model, so the third frame asks nothing.
    EXPECT_EQ(services->animate_model_ended.calls().size(), 2u);
}

TEST_F(Scene29Actor, TakingThePostPlacesTheActorAndTheGuardPostSoundsEvery120Frames) {
    // The starting position and yaw all differ from the post, so each value found later must have
    // been written by the state.
    const auto a = actor_at(take_post, 1.0f, 2.0f, 3.0f, 777);
    mem.write_u32(a.task + 0x2C, 0xFFF);
    mem.write_u8(game_state + 0x39C, 1);
    mem.write_u16(a.model + 0x78, 0);
    mem.write_u16(a.task + 0x94, 0);
    place_player(500.0f, 0.0f, 500.0f);
    frame();
    EXPECT_EQ(handler(a.task), guard_post);
    EXPECT_EQ(mem.f32(a.records[0] + 4), 56.0f);
    EXPECT_EQ(mem.f32(a.records[0] + 8), -10.0f);
    EXPECT_EQ(mem.f32(a.records[0] + 0xC), 300.0f);
    EXPECT_EQ(mem.u16(a.records[0] + 0x12), 0u);
    // Bits 0x3C0 are cleared and the rest kept: 0xFFF becomes 0xC3F.
    EXPECT_EQ(mem.u32(a.task + 0x2C), 0xC3Fu);
    EXPECT_EQ(mem.u8(game_state + 0x39C), 0u);
    ASSERT_EQ(sound->calls().size(), 1u);
    EXPECT_EQ(sound->calls()[0].a0 & 0xFFFF, 318u);
    mem.write_u16(a.model + 0x78, 0);
    std::vector<int> sound_frames;
    // 241 frames are just enough to see the third sound, which proves the period twice over.
    for (int f = 1; f <= 241; ++f) {
        const size_t before = near_sound->calls().size();
        frame();
        if (near_sound->calls().size() != before) sound_frames.push_back(f);
    }
    EXPECT_EQ(sound_frames, (std::vector<int>{1, 121, 241}));
    EXPECT_EQ(near_sound->calls()[0].a3 & 0xFFFF, 1641u);
    EXPECT_EQ(f32_of(near_sound->calls()[0].stack[0]), 1.5f);
    EXPECT_TRUE(push->calls().empty());
}

// A player position and whether the guard must push there, with the actor standing at x = 56.
struct ZoneRow {
    const char* name;
    float x, y, z;
    bool pushed;
};
class PushZones : public Scene29Actor, public ::testing::WithParamInterface<ZoneRow> {};

// With A = 100, B = 90, C = 110, D = 120: zone 1 around y = 0, zone 2 around y = -20.
TEST_P(PushZones, ThePlayerInEitherZoneIsPushedOnceAlongTheYawPlusAQuarterTurn) {
    const ZoneRow& r = GetParam();
    place_player(r.x, r.y, r.z);
    const auto a = actor_at(guard_post, 56.0f, -10.0f, 300.0f, 50);
    mem.write_u16(a.model + 0x78, 0);
    mem.write_u16(a.task + 0x94, 1);
    frame();
    ASSERT_EQ(push->calls().size(), r.pushed ? 1u : 0u);
    if (!r.pushed) return;
    // 50 plus the quarter turn of 2048. The two floats that follow also differ from the strike's,
    // which are 2.0 and 2.0.
    EXPECT_EQ(static_cast<int16_t>(push->calls()[0].a0), 2098);
    EXPECT_EQ(f32_of(push->calls()[0].a1), 0.0f);
    EXPECT_EQ(f32_of(push->calls()[0].a2), 0.95f);
    EXPECT_EQ(static_cast<int16_t>(push->calls()[0].a3), 80);
}

// A sum of exactly 20 does not push. In "zone1_above_A" z has passed A, so the last term is 115 -
// C = 5 and the sum is 13. In "both_once" zone 2 would hold as well, with 11 + 0 - 9 = 2, but a
// frame pushes once. "outside" has 44 + 190 in zone 1.
INSTANTIATE_TEST_SUITE_P(
    Table, PushZones,
    ::testing::Values(
        // z below A: t = 90 - z; zone 1 needs |y| + |x - 56| + 90 - z < 20.
        ZoneRow{"zone1_below_A", 56.0f, 0.0f, 80.0f, true},        // 0 + 0 + 10
        ZoneRow{"zone1_edge", 60.0f, 6.0f, 80.0f, false},          // 6 + 4 + 10 = 20
        ZoneRow{"zone1_above_A", 50.0f, 2.0f, 115.0f, true},       // 2 + 6 + 5
        // zone 2 (zone 1 fails): e = z - B below A, its sign by D.
        ZoneRow{"zone2_below_D", 56.0f, -20.0f, 80.0f, true},      // 0 + 0 + -(80 - 90) = 10; zone 1 would be 30
        ZoneRow{"zone2_above_D", 56.0f, -20.0f, 125.0f, true},     // e = 15, z >= D: 15
        ZoneRow{"both_once", 56.0f, -9.0f, 99.0f, true},           // zone 1: 9 + 0 - 9 = 0; pushed once
        ZoneRow{"outside", 100.0f, 0.0f, 300.0f, false}),
    [](const ::testing::TestParamInfo<ZoneRow>& row) { return std::string(row.param.name); });

TEST_F(Scene29Actor, TheUnloadRemovesTheRegistryEntryAndRespawnsTheTaskByType) {
    const auto a = actor_at(unload, 0.0f, 0.0f, 0.0f);
    // A registry entry is a model part followed by the addresses of its three coordinates. It has
    // to match this actor's own part for the unload to find it.
    mem.write_words(0x801BEB50, {a.parts[0], a.records[0] + 4, a.records[0] + 8, a.records[0] + 0xC});
    call_state(unload, a.task);
    // A zero first word marks the entry as free again.
    EXPECT_EQ(mem.u32(0x801BEB50), 0u);
    EXPECT_EQ(handler(a.task), 0x80127014u);
}

TEST_F(Scene29Actor, TheStrikeRecoveryCountsWhileThePlayerStaysWithin180) {
    place_player(0.0f, 0.0f, 100.0f);
    const auto a = actor_at(strike_recover, 0.0f, 0.0f, 0.0f);
    mem.write_u16(a.model + 0x78, 0);
    // A timer of 1 becomes 0 on the first frame and stays in the state; the second frame takes it
    // to -1 and leaves.
    mem.write_u16(a.task + 0x94, 1);
    frame();
    EXPECT_EQ(handler(a.task), strike_recover);
    EXPECT_EQ(mem.u16(a.task + 0x94), 0u);
    frame();
    EXPECT_EQ(handler(a.task), choose_approach);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(a.task + 0x94)), -1);
    EXPECT_EQ(armed(a), 1u);

    const auto b = actor_at(strike_recover, 0.0f, 0.0f, 0.0f);
    mem.write_u16(b.model + 0x78, 0);
    mem.write_u16(b.task + 0x94, 9);
    place_player(0.0f, 0.0f, 180.0f);
    frame();
    EXPECT_EQ(handler(b.task), choose_approach) << "the player left the 180 range";
    // The frame is counted before the distance is examined, so 9 becomes 8 even though the player
    // has gone.
    EXPECT_EQ(mem.u16(b.task + 0x94), 8u);

    const auto c = actor_at(strike_recover, 0.0f, 0.0f, 0.0f);
    // The player is still at 180, which alone would lead to choose_approach. Reaching keep_range
    // shows that event bit 0x8 comes before the distance.
    set_events(c, 0x8);
    frame();
    EXPECT_EQ(handler(c.task), keep_range);
    EXPECT_EQ(mem.u16(c.task + 0x94), 64u);
}

TEST_F(Scene29Actor, TheTurnToLungeLungesOnceTurnedToThePlayer) {
    // The float handed on with the lunge sound. It is read from module data, so an unusual value
    // proves the source.
    data.f32(0x8024AAE8, 0.25f);
    place_player(0.0f, 0.0f, 45.0f);  // straight ahead of yaw 0
    const auto a = actor_at(turn_to_lunge, 0.0f, 0.0f, 0.0f, 0);
    mem.write_u16(a.model + 0x78, 0);
    frame();
    EXPECT_EQ(handler(a.task), lunge);
    EXPECT_EQ(armed(a), 1u);
    ASSERT_EQ(near_sound->calls().size(), 1u);
    EXPECT_EQ(near_sound->calls()[0].a3 & 0xFFFF, 1645u);
    EXPECT_EQ(f32_of(near_sound->calls()[0].stack[0]), 0.25f);

    // Half a turn away, which a single frame cannot make up, so the actor stays in this state.
    const auto b = actor_at(turn_to_lunge, 0.0f, 0.0f, 0.0f, 4096);
    mem.write_u16(b.model + 0x78, 0);
    frame();
    EXPECT_EQ(handler(b.task), turn_to_lunge) << "still turning";
}

}  // namespace
