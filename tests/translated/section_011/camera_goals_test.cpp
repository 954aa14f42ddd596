// Camera requests (set_camera_goal and the two routines that close one) and
// the stepping and placement that carry them out.
#include "camera_fixture.h"

namespace camera_test {
namespace {

// Checks how a camera request is accepted, refused, carried out and closed, by calling the
// routines at their addresses and reading the results back from memory. A test either sends a Goal
// through request(), which fills the request block and goal entry 1, or writes an entry and the
// speeds by hand and runs the stepping and placement routines on them. The block at gs + 0x248 is
// shared state: the answer to a request depends on the owner and waiting byte left by earlier
// calls, so the order of calls within a test matters. The ranges passed with a call name the bytes
// it may change, so a range left out is a check too.
constexpr uint32_t set_camera_goal = 0x8011AAF4, release_camera_goal = 0x8011A7FC,
                   finish_camera_goal_move = 0x8011AA88, get_current_camera_mode = 0x8011B254,
                   camera_goal_step = 0x8011A3D4, camera_goal_step_pending = 0x8011A5A4,
                   camera_snap_to_goal_entry = 0x8011A724, apply_goal_entry_eye_target = 0x8011A1B8,
                   apply_goal_entry_fov = 0x8011A2D8, apply_goal_entry_roll = 0x8011A348,
                   camera_goal_step_then = 0x8011AA0C, camera_goal_step_until_done = 0x8011AA54,
                   update_camera_heading = 0x8011A878;
constexpr uint32_t owner_a = 0x80320000, owner_b = 0x80320100, zone_task = 0x80320200;
// The first float at goal_times is the travel time when only an eye speed is given, the second the
// travel time when only a target speed is given.
constexpr uint32_t applied_height_offset = 0x80163EE0, goal_times = 0x80163EEC;  // ..0x80163EFB
// Covers 0xE0 bytes, from the zone task pointer to the end of the frame height offset at gs +
// 0x324. The view heading at gs + 0x232 lies below it, so a call that may turn the heading has to
// list that range as well.
constexpr uint32_t block = gs + 0x248, block_size = 0x324 + 4 - 0x248;

// The arguments of one request. The defaults describe a placement (kind 1) without eye or target
// speed; kind 2 is a timed move. A roll of -1 asks for no roll, and a roll step of -1 keeps the
// roll from stepping.
struct Goal {
    uint32_t owner = owner_a;
    uint32_t mode = 2, kind = 1;
    float eye_speed = not_given;
    F3 eye{10, 20, 30};
    float target_speed = not_given;
    F3 target{40, 50, 60};
    float fov_speed = 1.5f, fov = 45.0f;
    int32_t roll_step = -1, roll = -1;
};

class CameraGoals : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        mem.write_f64(0x80189E98, 0.001);  // the four speed-rule thresholds, synthetic
        mem.write_f64(0x80189EA0, 0.001);
        mem.write_f64(0x80189EA8, 0.001);
        mem.write_f64(0x80189EB0, 0.001);
        mem.write_f64(0x80189E80, 1.0);    // least eye-to-target distance of an entry
        mem.write_f64(0x80189E88, 180.0);  // fov bound
        // A player nearer than this to the reference point ends a heading hold; the last test uses
        // distances of 100 and 3.
        mem.write_f64(0x80189E90, 5.0);    // heading hold release distance
        mem.write_u32(gs + 0x248, zone_task);
        // The stepping tests name the same fov, 35, for entry 1, so their steps have no fov change
        // left to make and the return value depends on the eye, target and roll.
        mem.write_f32(camera + 0x1C, 35.0f);
        up({0, 1, 0});
    }
    // The whole block, the time variables, the height offset and the view heading may change.
    std::vector<testbench::GuestRange> goal_ranges() const {
        return {{block, block_size}, {goal_times, 0x10}, {applied_height_offset, 4}, {gs + 0x232, 2}};
    }
    int32_t request(const Goal& g, std::vector<testbench::GuestRange> allowed = {}) {
        // An empty list stands for the usual ranges. A test that wants no writes at all must
        // therefore pass a zero-length range such as {0, 0}, because {} would allow the whole
        // block.
        if (allowed.empty()) allowed = goal_ranges();
        return call(set_camera_goal,
                    {uint32_t{0x80189EDC}, uint32_t{275}, g.owner, g.mode, g.kind, bits(g.eye_speed), bits(g.eye.x),
                     bits(g.eye.y), bits(g.eye.z), bits(g.target_speed), bits(g.target.x), bits(g.target.y),
                     bits(g.target.z), bits(g.fov_speed), bits(g.fov), static_cast<uint32_t>(g.roll_step),
                     static_cast<uint32_t>(g.roll)},
                    allowed)
            .v0_s32();
    }
    uint8_t active() const { return mem.u8(gs + 0x2AD); }
    uint8_t kind() const { return mem.u8(gs + 0x2B5); }
    uint8_t waiting() const { return mem.u8(gs + 0x2B4); }
    uint32_t owner() const { return mem.u32(gs + 0x2B0); }
    // The request block is left out of the ranges except for the frame height offset, so a step
    // that changed the owner, the speeds or an entry would fail here.
    int32_t step() { return call(camera_goal_step, {}, {{camera, 0x5C}, {applied_height_offset, 4}, {gs + 0x324, 4}}).v0_s32(); }
};

TEST_F(CameraGoals, APlacementOnAFreeCameraIsAcceptedAtOnce) {
    Goal g;
    g.roll_step = 0x10020;  // only the low 16 bits are stored
    g.roll = 0x200;
    EXPECT_EQ(request(g), 0);
    EXPECT_EQ(owner(), owner_a);
    EXPECT_EQ(active(), 1);
    EXPECT_EQ(kind(), 1);
    EXPECT_EQ(waiting(), 0);
    EXPECT_EQ(mem.u8(gs + 0x2AE), 2);
    expect_near3(entry_eye(1), {10, 20, 30}, 0);
    expect_near3(entry_target(1), {40, 50, 60}, 0);
    EXPECT_EQ(mem.f32(gs + 0x308), 1.5f);
    EXPECT_EQ(mem.f32(gs + 0x310), 45.0f);
    // 0x10020 cut to 16 bits is 0x20.
    EXPECT_EQ(mem.s16(gs + 0x318), 0x20);
    EXPECT_EQ(mem.s16(gs + 0x31C), 0x200);
    EXPECT_EQ(request(g), 0);  // the same owner again before the camera ran
    EXPECT_EQ(waiting(), 0);
}

TEST_F(CameraGoals, ATimedMoveAnswersOneUntilTheCameraFinishedThenZeroOnce) {
    Goal g;
    g.kind = 2;
    g.eye_speed = 3.0f;
    g.target_speed = 4.0f;
    EXPECT_EQ(request(g), 1);
    EXPECT_EQ(waiting(), 1);
    EXPECT_EQ(mem.f32(gs + 0x2B8), 3.0f);
    EXPECT_EQ(mem.f32(gs + 0x2E0), 4.0f);
    EXPECT_EQ(request(g), 1);
    // The second argument becomes the owner's next handler at +0x1C. Finishing does not clear the
    // owner, so that the same task can ask once more and be told 0; that answer then frees the
    // camera, and the request after it starts a new move.
    call(finish_camera_goal_move, {owner_a, uint32_t{0x8010E794}}, {{block, block_size}, {gs + 0x232, 2}, {owner_a + 0x1C, 4}});
    EXPECT_EQ(mem.u32(owner_a + 0x1C), 0x8010E794u);
    EXPECT_EQ(owner(), owner_a);  // the owner collects the result
    EXPECT_EQ(request(g), 0);
    EXPECT_EQ(owner(), 0u);
    EXPECT_EQ(waiting(), 0);
    EXPECT_EQ(request(g), 1);  // a new move
}

TEST_F(CameraGoals, ASecondOwnerIsRefusedAndWritesNothing) {
    Goal g;
    g.kind = 2;
    ASSERT_EQ(request(g), 1);
    Goal other;
    other.owner = owner_b;
    // A mode other than the first owner's 2, so that an overwritten request would show in the mode
    // byte.
    other.mode = 5;
    EXPECT_EQ(request(other, {{0, 0}}), 2);  // no byte may change
    EXPECT_EQ(mem.u8(gs + 0x2AE), 2);
}

TEST_F(CameraGoals, ALostOwnerKeepsRefusingButTheRequestIsStored) {
    Goal g;
    g.kind = 2;
    ASSERT_EQ(request(g), 1);
    // Releasing leaves the waiting byte set. That byte alone makes the next timed request answer
    // 2, but unlike a refusal by a live owner the new mode and entry are written.
    call(release_camera_goal, {}, {{block, block_size}, {gs + 0x232, 2}});
    EXPECT_EQ(waiting(), 1);
    Goal next;
    next.owner = owner_b;
    next.kind = 2;
    next.mode = 7;
    next.eye = {1, 2, 3};
    EXPECT_EQ(request(next), 2);
    EXPECT_EQ(mem.u8(gs + 0x2AE), 7);
    expect_near3(entry_eye(1), {1, 2, 3}, 0);
    next.kind = 1;  // a placement clears the waiting byte and is accepted
    EXPECT_EQ(request(next), 0);
    EXPECT_EQ(owner(), owner_b);
}

TEST_F(CameraGoals, OnlyTheZoneTaskKeepsTheZoneBytes) {
    mem.write_bytes(gs + 0x254, {4, 8, 1});
    Goal g;
    g.owner = zone_task;
    ASSERT_EQ(request(g), 0);
    EXPECT_EQ(mem.u8(gs + 0x254), 4);
    EXPECT_EQ(mem.u8(gs + 0x256), 1);
    // The heading is not in the allowed ranges: byte 0x256 is still 1 here, and a release with
    // that byte set leaves the heading alone.
    call(release_camera_goal, {}, {{block, block_size}});
    g.owner = owner_a;
    ASSERT_EQ(request(g), 0);
    EXPECT_EQ(mem.u8(gs + 0x254), 0);
    EXPECT_EQ(mem.u8(gs + 0x255), 0);
    EXPECT_EQ(mem.u8(gs + 0x256), 0);
}

TEST_F(CameraGoals, OnlyTheEyeSpeedGivenMakesEyeAndTargetArriveTogether) {
    eye({0, 0, 0});
    target({0, 0, 0});
    Goal g;
    g.kind = 2;
    g.eye_speed = 10.0f;
    // The eye has 100 units to go at 10 a frame, so it travels for 10 frames. The target has
    // sqrt(30 * 30 + 40 * 40) = 50 units to go, which over 10 frames gives a speed of 5.
    g.eye = {0, 0, 100};
    g.target = {30, 0, 40};
    ASSERT_EQ(request(g), 1);
    EXPECT_EQ(mem.f32(0x80163EEC), 10.0f);  // travel time
    EXPECT_EQ(mem.f32(gs + 0x2E0), 5.0f);
    EXPECT_EQ(mem.f32(gs + 0x2B8), 10.0f);
    eye({0, 0, 10});  // the camera moved a frame
    target({3, 0, 4});
    ASSERT_EQ(request(g), 1);
    // Asking again in mid-move keeps the first travel time. Measured anew from here it would be 90
    // / 10 = 9.
    EXPECT_EQ(mem.f32(0x80163EEC), 10.0f);
    EXPECT_EQ(mem.f32(gs + 0x2E0), 5.0f);
    EXPECT_EQ(mem.f32(0x80163EF4), 10.0f);
    // The target speed is remembered as it was passed, not_given, although the block holds the
    // derived speed of 5.
    EXPECT_EQ(mem.f32(0x80163EF8), not_given);
}

TEST_F(CameraGoals, OnlyTheTargetSpeedGivenIsTheMirrorImage) {
    eye({0, 0, 0});
    target({0, 0, 0});
    Goal g;
    g.kind = 2;
    g.target_speed = 5.0f;
    // The target needs 50 / 5 = 10 frames, so the eye covers its 100 units at 10 a frame. The time
    // goes to the second float, not to the first.
    g.target = {0, 50, 0};
    g.eye = {0, 0, 100};
    ASSERT_EQ(request(g), 1);
    EXPECT_EQ(mem.f32(0x80163EF0), 10.0f);
    EXPECT_EQ(mem.f32(gs + 0x2B8), 10.0f);
    EXPECT_EQ(mem.f32(gs + 0x2E0), 5.0f);
}

TEST_F(CameraGoals, NoSpeedGivenMovesNothingAndThresholdsGiveZero) {
    Goal g;
    g.kind = 2;
    // A stale speed, to show that a request without speeds overwrites it with 0.
    mem.write_f32(gs + 0x2B8, 9.0f);
    ASSERT_EQ(request(g), 1);
    EXPECT_EQ(mem.f32(gs + 0x2B8), 0.0f);
    EXPECT_EQ(mem.f32(gs + 0x2E0), 0.0f);
    // An eye speed below the threshold gives travel time 0 and so a target speed of 0.
    mem.write_f64(0x80189EA8, 0.5);
    Goal slow = g;
    // The first move is still open, so the same owner has to ask; another one would be answered
    // with 2 and nothing would be worked out.
    slow.owner = owner_a;
    slow.eye_speed = 0.25f;
    slow.eye = {99, 0, 0};
    ASSERT_EQ(request(slow), 1);
    EXPECT_EQ(mem.f32(0x80163EEC), 0.0f);
    EXPECT_EQ(mem.f32(gs + 0x2E0), 0.0f);
}

TEST_F(CameraGoals, TheModeByteIsReadSignedAfterAReset) {
    mem.write_u8(gs + 0x29A, 0xFF);
    // The byte 0xFF is sign-extended over the whole 64-bit register, so a caller sees -1 and not
    // 255.
    EXPECT_EQ(call(get_current_camera_mode, {}, {}).v0, 0xFFFFFFFFFFFFFFFFull);
    mem.write_u8(gs + 0x29A, 8);
    EXPECT_EQ(call(get_current_camera_mode, {}, {}).v0, 8u);
}

TEST_F(CameraGoals, ReleaseUpdatesTheHeadingOnlyOutsideZones) {
    eye({0, 0, 0});
    target({0, 0, 10});  // looking along +z: heading 2048
    mem.write_u16(gs + 0x232, 0x1234);
    // The third byte lands at gs + 0x256. While it is not zero a release keeps the heading, which
    // is why the first call does not list gs + 0x232.
    mem.write_bytes(gs + 0x254, {0, 0, 3});
    call(release_camera_goal, {}, {{block, block_size}});
    EXPECT_EQ(mem.u16(gs + 0x232), 0x1234);
    mem.write_u8(gs + 0x256, 0);
    call(release_camera_goal, {}, {{block, block_size}, {gs + 0x232, 2}});
    EXPECT_EQ(mem.u16(gs + 0x232), 2048);
}

TEST_F(CameraGoals, AStepMovesTheEyeTenUnitsAFrameAndLandsOnTheGoal) {
    eye({0, 0, 0});
    target({0, 0, 50});
    entry(1, {0, 0, 30}, {0, 0, 50}, 35.0f, -1);
    mem.write_f32(gs + 0x2B8, 10.0f);
    mem.write_u16(gs + 0x318, 0xFFFF);
    // The eye goes 0, 10, 20, 30. The step that reaches the goal already answers 0, so a caller
    // gets 1 twice for this move and needs no extra call to learn that it has ended.
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(f3(camera + 0x30).z, 10.0f);
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(f3(camera + 0x30).z, 30.0f);
    EXPECT_EQ(call(camera_goal_step_pending, {}, {}).v0_s32(), 0);
}

TEST_F(CameraGoals, TheFrameHeightOffsetLastsOneFrame) {
    eye({0, 0, 0});
    target({0, 0, 50});
    entry(1, {0, 0, 0}, {0, 0, 50});
    mem.write_u16(gs + 0x318, 0xFFFF);
    mem.write_f32(gs + 0x324, 2.0f);
    // The offset does not count as movement: the eye and target are at their goal, so the step
    // answers 0 even though both are lifted by 2.
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(f3(camera + 0x30).y, 2.0f);
    EXPECT_EQ(f3(camera + 0x3C).y, 2.0f);
    EXPECT_EQ(mem.f32(gs + 0x324), 0.0f);
    EXPECT_EQ(mem.f32(applied_height_offset), 2.0f);
    // The second step takes the recorded 2 off again and finds no new offset. Without that record
    // the offset would stay in the eye and target and add up from frame to frame.
    step();
    EXPECT_EQ(f3(camera + 0x30).y, 0.0f);
    EXPECT_EQ(f3(camera + 0x3C).y, 0.0f);
}

TEST_F(CameraGoals, TheRollStepsOnlyWithAStepAndAGoalRoll) {
    eye({0, 0, 0});
    target({10, 0, 0});
    entry(1, {0, 0, 0}, {10, 0, 0}, 35.0f, 1000);
    mem.write_u16(gs + 0x318, 0xFFFF);  // no roll step: the roll only carries over
    EXPECT_EQ(step(), 0);
    expect_near3(f3(camera + 0x48), {0, 1, 0});
    mem.write_u16(gs + 0x318, 100);
    EXPECT_EQ(call(camera_goal_step_pending, {}, {}).v0_s32(), 1);  // would move; nothing changed
    // The roll goes from 0 to 100 of the wanted 1000, so there is more to do and the answer is 1.
    // Looking along +x, the up vector leans toward +z by sin(100 / 1303.8), about 0.077.
    EXPECT_EQ(step(), 1);
    EXPECT_NEAR(f3(camera + 0x48).z, std::sin(100 / testbench::angle_units_per_radian), 2e-3);
}

TEST_F(CameraGoals, StepThenWithNothingToMoveFinishesAtOnce) {
    eye({0, 0, 0});
    target({0, 0, 50});
    entry(1, {0, 0, 0}, {0, 0, 50});
    mem.write_u16(gs + 0x318, 0xFFFF);
    mem.write_u8(gs + 0x2AD, 1);
    mem.write_u8(gs + 0x2B5, 2);
    // With nothing left to move, the second handler is installed and the request is closed, so the
    // block must be in the ranges as well.
    call(camera_goal_step_then, {owner_a, uint32_t{0x11111111}, uint32_t{0x22222222}},
         {{camera, 0x5C}, {applied_height_offset, 4}, {block, block_size}, {gs + 0x232, 2}, {owner_a + 0x1C, 4}});
    EXPECT_EQ(mem.u32(owner_a + 0x1C), 0x22222222u);
    EXPECT_EQ(active(), 0);
    mem.write_f32(gs + 0x2B8, 1.0f);
    entry(1, {0, 0, 5}, {0, 0, 50});
    // The eye has 5 units to go at 1 a frame, so after this step it is still under way and the
    // first handler is installed. The block is not listed, because an unfinished move must leave
    // the request open.
    call(camera_goal_step_then, {owner_a, uint32_t{0x11111111}, uint32_t{0x22222222}},
         {{camera, 0x5C}, {applied_height_offset, 4}, {owner_a + 0x1C, 4}});
    EXPECT_EQ(mem.u32(owner_a + 0x1C), 0x11111111u);
    mem.write_u32(owner_a + 0x1C, 0x33333333);
    call(camera_goal_step_until_done, {owner_a, uint32_t{0x22222222}}, {{camera, 0x5C}, {applied_height_offset, 4}});
    EXPECT_EQ(mem.u32(owner_a + 0x1C), 0x33333333u);  // still moving: the handler stays
}

TEST_F(CameraGoals, ASnapPlacesTheEntryAndAddsTheFrameOffsetWithoutRecordingIt) {
    eye({0, 0, 0});
    target({0, 0, 50});
    entry(2, {1, 2, 3}, {11, 2, 3}, 60.0f, -1);
    mem.write_f32(gs + 0x324, 4.0f);
    // The argument 0x102 selects entry 2, so the 0x100 bit does not count. Leaving
    // applied_height_offset out of the ranges is the check that the snap does not record the 4
    // units it adds.
    call(camera_snap_to_goal_entry, {uint32_t{0x102}}, {{camera, 0x5C}, {gs + 0x324, 4}});
    expect_near3(f3(camera + 0x30), {1, 6, 3}, 0);
    expect_near3(f3(camera + 0x3C), {11, 6, 3}, 0);
    EXPECT_EQ(mem.f32(camera + 0x1C), 60.0f);
    EXPECT_EQ(mem.f32(gs + 0x324), 0.0f);
}

TEST_F(CameraGoals, EntriesOutOfRangeAreRefused) {
    entry(0, {1, 2, 3}, {1.5f, 2, 3}, 0.0f, -1);  // 0.5 apart, fov 0
    target({7, 7, 7});
    // The eye and target of the entry are 0.5 apart, below the least distance of 1.0.
    EXPECT_EQ(call(apply_goal_entry_eye_target, {uint32_t{0}}, {}).v0_s32(), -1);
    EXPECT_EQ(call(apply_goal_entry_fov, {uint32_t{0}}, {}).v0_s32(), -1);
    // The bound itself is refused; 179.5 is accepted.
    mem.write_f32(gs + 0x30C, 180.0f);
    EXPECT_EQ(call(apply_goal_entry_fov, {uint32_t{0}}, {}).v0_s32(), -1);
    mem.write_f32(gs + 0x30C, 179.5f);
    EXPECT_EQ(call(apply_goal_entry_fov, {uint32_t{0}}, {{camera + 0x1C, 4}}).v0_s32(), 0);
    EXPECT_EQ(mem.f32(camera + 0x1C), 179.5f);
    EXPECT_EQ(call(apply_goal_entry_roll, {uint32_t{0}}, {}).v0_s32(), 0);  // roll -1: nothing
    // 2048 is a quarter turn, which lays the up vector level.
    mem.write_u16(gs + 0x31A, 2048);
    EXPECT_EQ(call(apply_goal_entry_roll, {uint32_t{0}}, {{camera + 0x48, 12}}).v0_s32(), 0);
    expect_near3(f3(camera + 0x48), {0, 0, 1});
}

TEST_F(CameraGoals, TheHeadingIsHeldWhileTheCameraStandsAboveItsTarget) {
    eye({0, 50, 0});
    target({0, 0, 0});
    player_at({100, 0, 0});
    mem.write_u16(gs + 0x232, 0x0123);
    mem.write_u16(gs + 0xA2, 50);  // stick pushed
    // The eye is straight above the target, so there is no horizontal direction to take a heading
    // from. The hold byte is set to 30, and the heading may not change.
    call(update_camera_heading, {testbench::F32{0.0f}, testbench::F32{0.0f}}, {{gs + 0x234, 1}});
    EXPECT_EQ(mem.u8(gs + 0x234), 30);
    EXPECT_EQ(mem.u16(gs + 0x232), 0x0123);
    mem.write_u16(gs + 0xA2, 20);  // let go: the heading catches up
    target({0, 0, 10});
    eye({0, 50, 0.5f});
    call(update_camera_heading, {testbench::F32{0.0f}, testbench::F32{0.0f}}, {{gs + 0x234, 1}, {gs + 0x232, 2}});
    EXPECT_EQ(mem.u8(gs + 0x234), 0);  // still nearly above (set again), but the stick releases it
    EXPECT_EQ(mem.u16(gs + 0x232), 2048);
    mem.write_u16(gs + 0x232, 0x0123);
    eye({0, 50, -20});
    mem.write_u16(gs + 0xA2, 50);
    mem.write_u8(gs + 0x234, 30);
    // The player is 3 units from the reference point (0, 0), within the release distance of 5, so
    // the hold ends although the stick is still pushed at 50.
    player_at({0, 0, 3});  // the player reached the reference point
    call(update_camera_heading, {testbench::F32{0.0f}, testbench::F32{0.0f}}, {{gs + 0x234, 1}, {gs + 0x232, 2}});
    EXPECT_EQ(mem.u8(gs + 0x234), 0);
    EXPECT_EQ(mem.u16(gs + 0x232), 2048);
}

}  // namespace
}  // namespace camera_test
