// The follow camera's per-frame handler: the goal hand-off, the gates, the
// start wait, the clearance passes chosen by the three data bytes, the
// camera buttons, the standing and moving follow, the jitter watch, the
// published view heading and the write-out.
#include <cmath>
#include <memory>
#include <vector>

#include "clearance_fixture.h"
#include "velquora/section_011.h"

namespace camera_test {
namespace {

namespace s11 = velquora::section_11;

// Addresses in the emulated memory. call() enters the translated routine at update, while the
// routines listed below it can be swapped for a PatchedEntryFake, which records its arguments.
constexpr uint32_t update = 0x8010FABC, move_handler = 0x8010FA10;
constexpr uint32_t sweep = 0x8011BC20, sweep_track = 0x8011CF90, clear_view = 0x80121220, eye_collision = 0x8011E480,
                   goal_step_then = 0x8011AA0C, snap_to_entry = 0x8011A724, release_goal = 0x8011A7FC;
// Section-11 variables of the handler.
constexpr uint32_t debug_switch = 0x801636F4, start_wait = 0x8016387C, look_yaw_offset = 0x80163888,
                   zoom_prev = 0x8016388C, zoom_level = 0x80163890, sweep_variant = 0x80163894,
                   clear_view_on = 0x80163898, report_first = 0x8016389C, last_position = 0x80163918,
                   delay_counter = 0x80163924, ramp_counter = 0x80163928, look_active = 0x80163934,
                   zoom_settling = 0x80163938, gate_skips = 0x80163944, reversal_count = 0x80163958,
                   since_reversal = 0x8016395C, intervals = 0x80163960, delay_enable = 0x80163974,
                   yaw_prev = 0x801BBAE0, look_distance = 0x801BBAE4, reported_yaw = 0x801BBAE8,
                   eye_motion_yaw = 0x801BBAEC;
// Game-state fields.
constexpr uint32_t gate_task_word = gs + 0x40, player_present = gs + 0xF5, under_sequence = gs + 0x230,
                   view_heading = gs + 0x232, heading_hold = gs + 0x234, near_far = gs + 0x29C,
                   follow_request = gs + 0x2AC, goal_active = gs + 0x2AD, goal_kind = gs + 0x2B5,
                   level_offset = gs + 0x320, held = gs + 0x9E, pressed = gs + 0xA0, stick = gs + 0xA2;
// The follow camera's read-only doubles.
constexpr uint32_t start_wait_fall = 0x80187428, chase_distance = 0x80187438, preferred_distance = 0x80187440,
                   moving_threshold = 0x80187450, sweep_skip_distance = 0x80187490, pull_in_start = 0x80187498,
                   hide_distance = 0x801874C8, release_speed = 0x801874D0;

// Fixture for a settled camera. The player stands at the origin, the eye is 75 units behind it on
// x, and the values stored from the previous frame match the current ones. A test then disturbs
// one input and runs frame(), so whatever moves comes from that input.
class FollowCamera : public LookModeTest {
protected:
    // The base SetUp has to run first because mem and the fixture helpers are used straight after
    // it. The gate task, player byte and object chain are filled in so that the handler passes its
    // gates; clearing one of them makes it leave early.
    void SetUp() override {
        LookModeTest::SetUp();
        mem.write_u32(gate_task_word, gate_task);
        mem.write_u32(gate_task + 0x24, 0x80314000);
        mem.write_u8(player_present, 1);
        mem.write_u32(gs + 0xE0, player_first_object);  // the player object is the player task's first object
        mem.write_u32(player_first_object + 0x2C, player);
        mem.write_u32(objects + 4, second_object);
        mem.write_u32(second_object + 0x30, second_record);
        mem.write_u32(objects + 8, lead_object);
        mem.write_u32(lead_object + 0x30, lead_record);
        mem.write_f32(near_far, 2.5f);
        mem.write_f32(near_far + 4, 3000.0f);
        mem.write_u8(zoom_level, 1);
        mem.write_u8(zoom_prev, 0);
        // The handler's read-only doubles in address order from start_wait_fall, 8 bytes apart. To
        // find the value of a named constant, divide its distance from the first by 8:
        // moving_threshold is 40 bytes on, so index 5, 0.1; sweep_skip_distance is 104 bytes on,
        // so index 13, 200. Inserting or dropping a number shifts all that follow.
        const double constants[22] = {5.0, 0.5, 1.0, 75.0, 60.0, 0.1, 0.05, 0.1, 0.5, 1.5, 80.0, 0.75, 0.75,
                                      200.0, 120.0, 100.0, 50.0, 45.0, 45.0, 2.0, 6.0, 0.5};
        for (uint32_t i = 0; i < 22; ++i) mem.write_f64(start_wait_fall + 8 * i, constants[i]);
        eye({-75, 25, 0});
        target({0, 15, 0});
        player_at({0, 0, 0});
        // Last position, stored eye and stored target repeat the current ones, so the first frame
        // sees a player speed of 0 and no eye motion.
        write_f3(last_position, {0, 0, 0});
        write_f3(t + 0x90, {-75, 25, 0});
        write_f3(t + 0x9C, {0, 15, 0});
        face(0);
        // Copying the player's yaw keeps the first frame from reading a turn, which would end a
        // follow request once it reaches 17 units.
        ws16(yaw_prev, mem.s16(player + 0x12));
        // The four clearance routines are replaced for all tests of this fixture, so the eye is
        // not moved by walls unless a test's own callback does it.
        sweeper = std::make_unique<testbench::PatchedEntryFake>(sweep, s11::camera_sweep_eye_against_walls);
        tracker = std::make_unique<testbench::PatchedEntryFake>(sweep_track, s11::camera_sweep_eye_against_walls_track_yaw);
        viewer = std::make_unique<testbench::PatchedEntryFake>(clear_view, s11::update_follow_camera_clear_view);
        collider = std::make_unique<testbench::PatchedEntryFake>(eye_collision, s11::resolve_camera_eye_collision);
    }
    // The fakes are dropped in reverse order of creation and before the base teardown. Left to the
    // member destructors, they would outlive it.
    void TearDown() override {
        collider.reset();
        viewer.reset();
        tracker.reset();
        sweeper.reset();
        LookModeTest::TearDown();
    }
    void ws16(uint32_t a, int32_t v) { mem.write_u16(a, static_cast<uint16_t>(v)); }
    void ws32(uint32_t a, int32_t v) { mem.write_u32(a, static_cast<uint32_t>(v)); }
    // Facing in heading units (the player's yaw is 0x800 - facing).
    void face(int32_t facing) { ws16(player + 0x12, static_cast<int16_t>((0x800 - facing) & 0x1FFF)); }

    // Memory a full frame may change: handler variables, published heading and hold, request
    // bytes, level offset, camera record from the planes to the up vector, the task's stored eye
    // and target, two object records and the player's visibility byte. Tests of an early exit pass
    // a much shorter list instead, so a new write in the handler may need an entry here.
    std::vector<testbench::GuestRange> frame_writes() const {
        return {{0x80163870, 0x80163980 - 0x80163870}, {0x801BBAE0, 0x10}, {gs + 0x230, 8}, {gs + 0x2AC, 2},
                {gs + 0x320, 4}, {camera + 0x24, 0x30}, {t + 0x90, 0x18}, {second_record + 4, 12},
                {lead_record + 4, 12}, {player_first_object + 0x22, 1}, {0x801BBAD4, 4}, {gs + 0x35A, 0x390 - 0x35A}};
    }
    // Runs one whole frame on the current memory. Nothing is reset between calls, so consecutive
    // frames build on each other's stored position, counters and headings.
    testbench::CallResult frame() { return call(update, {t, objects}, frame_writes()); }

    const uint32_t t = task(3), gate_task = task(5);
    static constexpr uint32_t second_object = 0x80313200, second_record = 0x80313300, lead_object = 0x80313400,
                              lead_record = 0x80313500;
    std::unique_ptr<testbench::PatchedEntryFake> sweeper, tracker, viewer, collider;
};

// ---- frame, hand-off, gates, start wait -----------------------------------------------------

TEST_F(FollowCamera, ATimedGoalHandsTheTaskToTheMoveAndEndsTheFrame) {
    testbench::PatchedEntryFake step(goal_step_then, s11::camera_goal_step_then);
    // Kind 2 with the active byte set is the timed goal. The step routine receives the task, the
    // handler to run meanwhile and the handler to come back to.
    mem.write_u8(goal_active, 1);
    mem.write_u8(goal_kind, 2);
    // Just the 8 bytes of the near and far planes are listed: they are copied even on a frame that
    // ends at the hand-off.
    call(update, {t, objects}, {{camera + 0x24, 8}});
    ASSERT_EQ(step.calls().size(), 1u);
    EXPECT_EQ(step.calls()[0].a0, t);
    EXPECT_EQ(step.calls()[0].a1, move_handler);
    EXPECT_EQ(step.calls()[0].a2, update);
    EXPECT_EQ(mem.f32(camera + 0x24), 2.5f);
    EXPECT_EQ(mem.f32(camera + 0x28), 3000.0f);
    EXPECT_TRUE(sweeper->calls().empty());
}

// Kind 1 is handled within the frame: snap to entry 1, release the goal, then carry on with the
// normal follow. The single sweep shows that there was no early return.
TEST_F(FollowCamera, APlacementGoalIsSnappedReleasedAndTheFrameFollowsOn) {
    testbench::PatchedEntryFake snap(snap_to_entry, s11::camera_snap_to_goal_entry);
    testbench::PatchedEntryFake release(release_goal, s11::release_camera_goal);
    mem.write_u8(goal_active, 1);
    mem.write_u8(goal_kind, 1);
    frame();
    ASSERT_EQ(snap.calls().size(), 1u);
    EXPECT_EQ(snap.calls()[0].a0, 1u);
    EXPECT_EQ(release.calls().size(), 1u);
    EXPECT_EQ(sweeper->calls().size(), 1u);  // the frame went on
}

TEST_F(FollowCamera, AnUnknownGoalKindIsClearedAndTheFrameRuns) {
    mem.write_u8(goal_active, 1);
    mem.write_u8(goal_kind, 0);
    // A stored eye that matches nothing else. Finding the camera's eye there afterwards proves
    // that the frame reached its write-out.
    write_f3(t + 0x90, {1, 2, 3});
    frame();
    EXPECT_EQ(mem.u8(goal_active), 0);
    EXPECT_EQ(mem.u8(goal_kind), 0);
    expect_f3(f3(t + 0x90), f3(camera + 0x30));  // this frame's eye stored
}

// A zero at offset 0x24 of the gate task stops the frame after the plane copy. With the debug
// switch off the skip count stays 0; with it on, two skipped frames give 2, and the first frame
// that runs sets it back to 0.
TEST_F(FollowCamera, WithoutTheGateTasksObjectsOnlyThePlanesAreCopiedAndSkipsCountUnderDebug) {
    mem.write_u32(gate_task + 0x24, 0);
    call(update, {t, objects}, {{camera + 0x24, 8}});
    EXPECT_EQ(mem.u32(gate_skips), 0u);
    mem.write_u8(debug_switch, 1);
    call(update, {t, objects}, {{camera + 0x24, 8}, {gate_skips, 4}});
    call(update, {t, objects}, {{camera + 0x24, 8}, {gate_skips, 4}});
    EXPECT_EQ(mem.u32(gate_skips), 2u);
    mem.write_u32(gate_task + 0x24, 0x80314000);
    frame();
    EXPECT_EQ(mem.u32(gate_skips), 0u);
}

TEST_F(FollowCamera, NoPlayerPresentSkipsTheFrame) {
    mem.write_u8(player_present, 0);
    call(update, {t, objects}, {{camera + 0x24, 8}});
}

// While the wait lasts, a drop since the last frame greater than 5 keeps the camera still. The
// handler records the player's position and yaw and the target's height, so that no stale
// difference is left when the follow begins. From 0 to -6 the drop is 6 and the wait goes on.
TEST_F(FollowCamera, TheStartWaitFollowsAFallingPlayerWithoutMovingTheCamera) {
    mem.write_u8(start_wait, 1);
    player_at({3, -6, 4});  // fell 6 > 5
    face(700);
    target({0, 15.5f, 0});
    // The offset 0xA0 is the y of the stored target at 0x9C. The stored eye and the camera's own
    // eye and target are absent from the list, as the wait must leave them alone.
    call(update, {t, objects}, {{camera + 0x24, 8}, {last_position, 12}, {t + 0xA0, 4}, {yaw_prev, 2}});
    expect_f3(f3(last_position), {3, -6, 4});
    EXPECT_EQ(mem.f32(t + 0xA0), 15.5f);
    EXPECT_EQ(mem.s16(yaw_prev), mem.s16(player + 0x12));
    EXPECT_EQ(mem.u8(start_wait), 1);
    // A fall of 5 (not above the threshold) ends the wait and the frame runs.
    write_f3(last_position, {3, -1, 4});
    frame();
    EXPECT_EQ(mem.u8(start_wait), 0);
    expect_f3(f3(last_position), {3, -6, 4});
}

// At the end of a frame the final eye and target go to the task, where the next frame uses the eye
// as its sweep start, and the target also goes to the second object's record.
TEST_F(FollowCamera, TheWriteOutStoresEyeTargetPlayerAndRebuildsUp) {
    view_yaw = 0;
    view_pitch = 0;
    up({0, 1, 0});
    frame();
    expect_f3(f3(second_record + 4), f3(camera + 0x3C));
    expect_f3(f3(t + 0x9C), f3(camera + 0x3C));
    expect_f3(f3(t + 0x90), f3(camera + 0x30));
    expect_f3(f3(last_position), {0, 0, 0});
    EXPECT_EQ(mem.s16(reported_yaw), 0);
    // Yaw 0, pitch 0 and the roll of camera_get_roll (0 for this camera): up is (0, 1, 0).
    expect_near3(f3(camera + 0x48), {0, 1, 0});
}

// ---- the clearance passes -----------------------------------------------------------------

struct PassCase {
    // Input bytes first, then the expected number of calls. A first sweep runs unless the look
    // mode is on or the clear view is chosen without the early report. The clear view, when
    // chosen, is followed by a second sweep.
    uint8_t clear_view, report_first, look;
    size_t sweeps_first_pass, clear_views, sweeps_second_pass;
};

class FollowCameraPasses : public FollowCamera, public ::testing::WithParamInterface<PassCase> {};

TEST_P(FollowCameraPasses, TheSelectorBytesPickWhichPassRunsFromWhichPoint) {
    const PassCase c = GetParam();
    mem.write_u8(clear_view_on, c.clear_view);
    mem.write_u8(report_first, c.report_first);
    // The look mode is seeded as already running: R held, a standing motion and a halved distance.
    // Without the held button the frame would end the mode and the look cases would test something
    // else.
    if (c.look) {
        mem.write_u8(look_active, 1);
        mem.write_u16(held, 0x0010);
        motion(0x01680049);
        mem.write_f32(look_distance, 37.5f);
    }
    write_f3(t + 0x90, {-70, 24, 1});  // last frame's eye
    std::vector<std::pair<uint32_t, F3>> log;  // who ran, from which point
    // Both callbacks append to one log, so it gives the order of the passes as well as their
    // number. The third coordinate arrives as raw float bits in an integer register and has to be
    // cast back.
    sweeper->on_call([&](uint8_t*, zephr_context* x) {
        log.push_back({sweep, {x->f12.fl, x->f14.fl, std::bit_cast<float>(static_cast<uint32_t>(x->r6))}});
        write_f3(camera + 0x30, {-60, 30, 5});  // the sweep moves the eye
    });
    // The clear view's third coordinate is logged as 0 and not compared; its place in the order is
    // what counts.
    viewer->on_call([&](uint8_t*, zephr_context* x) { log.push_back({clear_view, {x->f12.fl, x->f14.fl, 0}}); });
    int reports_before_clear_view = -1;
    // Notes the first report of the view angles made once the first pass is complete but before
    // the clear view has been logged. In the case with both bytes set, the log holds one sweep at
    // that moment, hence the expected 1 below. The callback also fills both output angles with 0.
    view->on_call([&](uint8_t* r, zephr_context* x) {
        if (static_cast<uint32_t>(x->r4) == reported_yaw && log.size() == c.sweeps_first_pass && reports_before_clear_view < 0)
            reports_before_clear_view = static_cast<int>(log.size());
        zephr::store_s16(r, static_cast<uint32_t>(x->r4), 0);
        zephr::store_s16(r, static_cast<uint32_t>(x->r5), 0);
    });
    frame();
    // The total is asserted before indexing, so a missing pass ends the test here and an extra one
    // cannot go unnoticed.
    ASSERT_EQ(log.size(), c.sweeps_first_pass + c.clear_views + c.sweeps_second_pass);
    size_t i = 0;
    for (; i < c.sweeps_first_pass; ++i) {
        EXPECT_EQ(log[i].first, sweep);
        expect_f3(log[i].second, {-70, 24, 1});
    }
    if (c.clear_views) {
        EXPECT_EQ(log[i++].first, clear_view);
    }
    if (c.sweeps_second_pass) {
        EXPECT_EQ(log[i].first, sweep);
        // From last frame's eye, or with the report first from the eye as the first sweep left it.
        expect_f3(log[i].second, c.report_first ? F3{-60, 30, 5} : F3{-70, 24, 1});
    }
    if (c.clear_view && c.report_first && !c.look) {
        EXPECT_EQ(reports_before_clear_view, 1);
    }
    // In the look mode the eye collision routine takes the place of the sweeps and the clear view.
    EXPECT_EQ(collider->calls().size(), c.look ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Selectors, FollowCameraPasses,
                         ::testing::Values(PassCase{0, 0, 0, 1, 0, 0}, PassCase{0, 1, 0, 1, 0, 0},
                                           PassCase{1, 0, 0, 0, 1, 1}, PassCase{1, 1, 0, 1, 1, 1},
                                           PassCase{0, 0, 1, 0, 0, 0}, PassCase{1, 1, 1, 0, 0, 0}));

// The seeded 321 and -45 reach the sweep unchanged, so it works with the angles reported before
// this frame. Its own heading and pitch come from the line between eye (-75, 25, 0) and target (0,
// 15, 0): straight along x and 10 down.
TEST_F(FollowCamera, TheSweepGetsHeadingPitchAndTheReportedAngles) {
    ws16(reported_yaw, 321);
    ws16(reported_yaw + 2, -45);
    frame();
    ASSERT_EQ(sweeper->calls().size(), 1u);
    EXPECT_EQ(static_cast<int32_t>(sweeper->calls()[0].a3), 0);  // heading of (75, 0)
    EXPECT_LT(static_cast<int32_t>(sweeper->calls()[0].stack[0]), 0);  // the target lies below the eye
    EXPECT_EQ(static_cast<int32_t>(sweeper->calls()[0].stack[1]), 321);
    EXPECT_EQ(static_cast<int32_t>(sweeper->calls()[0].stack[2]), -45);
}

// The tracking variant replaces the plain sweep and takes a different argument list: after the
// start point come the reported yaw and pitch directly, without the eye-to-target angles.
TEST_F(FollowCamera, TheTrackingVariantSweepsWithTheReportedAngles) {
    mem.write_u8(sweep_variant, 1);
    ws16(reported_yaw, 321);
    ws16(reported_yaw + 2, -45);
    write_f3(t + 0x90, {-70, 24, 1});
    frame();
    EXPECT_TRUE(sweeper->calls().empty());
    ASSERT_EQ(tracker->calls().size(), 1u);
    const auto& c = tracker->calls()[0];
    EXPECT_EQ(c.f12, -70.0f);
    EXPECT_EQ(c.f14, 24.0f);
    EXPECT_EQ(c.a2, bits(1.0f));
    EXPECT_EQ(static_cast<int32_t>(c.a3), 321);
    EXPECT_EQ(static_cast<int32_t>(c.stack[0]), -45);
}

TEST_F(FollowCamera, TheClearViewPassIsLeftOutDuringMotions49To4B) {
    mem.write_u8(clear_view_on, 1);
    // The last id lies just below the excluded range and serves as the control: there the pass has
    // to run, which shows that the other three were left out because of the motion.
    for (uint32_t id : {0x01680049u, 0x0168004Au, 0x0168004Bu, 0x01680048u}) {
        viewer->clear_calls();
        motion(id);
        frame();
        EXPECT_EQ(viewer->calls().size(), id == 0x01680048u ? 1u : 0u) << std::hex << id;
    }
}

// The under_sequence byte together with this motion selects the moving follow. The eye is 200 away
// horizontally, beyond the skip distance lowered to 150, while the pull-in start is raised to 1000
// to keep that branch out of the way.
TEST_F(FollowCamera, AFarTargetInTheMovingFollowSkipsTheSweep) {
    mem.write_u8(under_sequence, 1);
    motion(0x01680001);
    player_at({2, 0, 0});  // speed 2 > the moving threshold 0.5
    eye({-200, 25, 0});    // hd well above the sweep skip distance 1.5 ... and the pull-in start 80
    mem.write_f64(sweep_skip_distance, 150.0);
    mem.write_f64(pull_in_start, 1000.0);
    frame();
    EXPECT_TRUE(sweeper->calls().empty());
    EXPECT_EQ(mem.s32(ramp_counter), 10);
}

// The comparison is strict and uses horizontal speed. The player moves 2 on x and -2 on y;
// counting the fall would give about 2.83, above the threshold of 2, and the camera would move.
// Eye, target and ramp counter all stay as they were.
TEST_F(FollowCamera, TheMovingFollowDoesNothingAtTheThresholdExactly) {
    mem.write_u8(under_sequence, 1);
    motion(0x01680001);
    mem.write_f64(moving_threshold, 2.0);
    player_at({2, -2, 0});
    write_f3(last_position, {0, 0, 0});
    ws32(ramp_counter, 3);
    frame();
    expect_f3(f3(camera + 0x30), {-75, 25, 0});
    expect_f3(f3(camera + 0x3C), {0, 15, 0});
    EXPECT_EQ(mem.s32(ramp_counter), 3);
}

TEST_F(FollowCamera, ALandingWithAVerticalMoveEndsTheRequestAndRaisesTheTargetByHalves) {
    mem.write_u8(under_sequence, 1);
    motion(0x0168003F);
    mem.write_u8(follow_request, 2);
    player_at({1, 3, 0});  // 3.0 up since the last frame, speed 1 above the threshold 0.5
    frame();
    EXPECT_EQ(mem.u8(follow_request), 0);
    EXPECT_EQ(mem.u8(0x80163880), 1);
    // 15 + 0.5, then the clamp of 1.5 per unit of speed toward the head point 18.
    EXPECT_EQ(mem.f32(camera + 0x40), 17.0f);
}

// The player runs from x = 4 to 0, towards the eye at x = -75, so sideways means z. With a gain of
// 1 and a speed of 4 the push is 4. The distance limit is raised to 100 because the eye at 75 has
// to be inside it.
TEST_F(FollowCamera, RunningStraightAtTheCameraPushesTheEyeSidewaysAndHoldsTheHeading) {
    mem.write_u8(under_sequence, 1);
    motion(0x01680001);
    face(4096);
    write_f3(last_position, {4, 0, 0});  // speed 4.0
    mem.write_f64(0x801874B8, 100.0);     // side-push distance above hd 75
    mem.write_f32(0x8016393C, 1.0f);      // side-push gain
    ws16(stick, 60);
    frame();
    EXPECT_NEAR(mem.f32(0x80163914), 4.0f, 1e-3f);
    EXPECT_NEAR(mem.f32(camera + 0x38), 4.0f, 1e-3f);
    EXPECT_EQ(mem.u8(heading_hold), 5);  // 24 / 4 = 6, less this frame's step of the hold
}

// ---- camera buttons ---------------------------------------------------------------------

TEST_F(FollowCamera, CUpCyclesTheHeightLevels) {
    mem.write_u8(zoom_prev, 0);
    mem.write_u8(zoom_level, 1);
    mem.write_u16(pressed, 0x0008);
    // A threshold of 0 keeps zoom_settling at 1 through all the frames, so it can be checked each
    // time.
    mem.write_f64(0x80187430, 0.0);  // the eye height never counts as eased in
    // The next level continues in the direction from the previous one to the current one and turns
    // round at the ends. From 0 and 1 comes 2; 3 is out of range, so back to 1, then 0, then 1
    // again. The pressed bit is not cleared between frames, so each frame counts as a new press.
    const uint8_t expected[5] = {2, 1, 0, 1, 2};
    const float offsets[3] = {-10.0f, 0.0f, 15.0f};
    for (uint8_t e : expected) {
        frame();
        EXPECT_EQ(mem.u8(zoom_level), e);
        EXPECT_EQ(mem.f32(level_offset), offsets[e]);
        EXPECT_EQ(mem.u8(zoom_settling), 1);
    }
    mem.write_u8(zoom_prev, 1);
    mem.write_u8(zoom_level, 0);
    frame();
    EXPECT_EQ(mem.u8(zoom_level), 1);  // -1 is out of range
    EXPECT_EQ(mem.u8(zoom_prev), 0);
}

// Entry needs R and a standing motion together, but staying needs R alone. Entry adds 0x40 to the
// yaw offset, halves the distance of 75 and cancels a follow request; leaving undoes the offset
// and the distance and shows the player again.
TEST_F(FollowCamera, RStartsTheLookModeOnlyDuringAStandingMotionAndItEndsOnRelease) {
    ws16(look_yaw_offset, 0x1FF0);
    mem.write_u16(held, 0x0010);
    motion(0x01680050);
    frame();
    EXPECT_EQ(mem.u8(look_active), 0);
    motion(0x01680049);
    mem.write_u8(follow_request, 2);
    mem.write_u8(0x80163870, 1);
    frame();
    EXPECT_EQ(mem.u8(look_active), 1);
    EXPECT_EQ(mem.s16(look_yaw_offset), 0x30);  // 0x1FF0 + 0x40 wrapped
    EXPECT_EQ(mem.f32(look_distance), 37.5f);
    EXPECT_EQ(mem.u8(follow_request), 0);
    EXPECT_EQ(mem.u8(0x80163870), 0);
    motion(0x01680050);  // the mode stays while R stays held
    frame();
    EXPECT_EQ(mem.u8(look_active), 1);
    EXPECT_EQ(mem.s16(look_yaw_offset), 0x30);
    mem.write_u16(held, 0);
    // Hidden by hand, so that the 1 found after the release must have been written by the handler.
    mem.write_u8(player_first_object + 0x22, 0);
    frame();
    EXPECT_EQ(mem.u8(look_active), 0);
    EXPECT_EQ(mem.s16(look_yaw_offset), -0x10);  // back where it started, read as signed 13 bits
    EXPECT_EQ(mem.f32(look_distance), 75.0f);
    EXPECT_EQ(mem.u8(player_first_object + 0x22), 1);
}

// The visibility byte is decided anew on each look frame: a hide distance of 1000 puts the eye
// inside it and clears the byte, and lowering it to 1 brings the player back on the next frame.
TEST_F(FollowCamera, TheLookModeHidesThePlayerWhenTheEyeComesInside) {
    mem.write_u8(look_active, 1);
    mem.write_u16(held, 0x0010);
    motion(0x01680049);
    mem.write_f32(look_distance, 37.5f);
    mem.write_f64(hide_distance, 1000.0);
    frame();
    EXPECT_EQ(mem.u8(player_first_object + 0x22), 0);
    mem.write_f64(hide_distance, 1.0);  // at least the hide distance and beyond 12: shown
    frame();
    EXPECT_EQ(mem.u8(player_first_object + 0x22), 1);
}

// ---- standing follow --------------------------------------------------------------------

struct TurnCase {
    int32_t rel, heading;
};
class FollowCameraTurns : public FollowCamera, public ::testing::WithParamInterface<TurnCase> {};

// Half of 300 is 150, which the limit cuts to 128; half of 200 is 100 and passes. The eye then
// circles the target at the same radius: for 100 units the angle is about 0.077 rad, giving x near
// -74.8 and z near -5.7, with the height unchanged.
TEST_P(FollowCameraTurns, AtFullStrengthTheHeadingTurnsByHalfTheGapAtMost128) {
    face(GetParam().rel);
    // The new facing is also stored as the previous yaw, so the frame sees a gap to close and not
    // a player in the act of turning.
    ws16(yaw_prev, mem.s16(player + 0x12));
    frame();
    EXPECT_EQ(mem.s16(view_heading), GetParam().heading);
    const double a = GetParam().heading * 2.0 * M_PI / 8192.0;
    EXPECT_NEAR(mem.f32(camera + 0x30), -75.0 * std::cos(a), 0.05);
    EXPECT_NEAR(mem.f32(camera + 0x38), -75.0 * std::sin(a), 0.05);
    EXPECT_EQ(mem.f32(camera + 0x34), 25.0f);
    EXPECT_EQ(mem.s16(yaw_prev), mem.s16(player + 0x12));
}

INSTANTIATE_TEST_SUITE_P(Rel, FollowCameraTurns,
                         ::testing::Values(TurnCase{300, 128}, TurnCase{200, 100}, TurnCase{-300, -128}, TurnCase{0, 0}));

TEST_F(FollowCamera, AHoldLeavesTheCameraAndTheRampStartsAtZeroStrength) {
    face(300);
    ws16(yaw_prev, mem.s16(player + 0x12));
    // Request 2 means hold. It sets the ramp counter to 11 on the frame, and once the request is
    // gone the counter runs down, with the follow gaining strength from zero.
    mem.write_u8(follow_request, 2);
    frame();
    EXPECT_EQ(mem.s32(ramp_counter), 11);
    expect_f3(f3(camera + 0x30), {-75, 25, 0});
    mem.write_u8(follow_request, 0);
    mem.write_f64(preferred_distance, 80.0);
    eye({-80, 30, 0});
    frame();  // k = 0: no turn, no height step; hd = D exactly becomes the literal 75, not D
    EXPECT_EQ(mem.s32(ramp_counter), 10);
    EXPECT_EQ(mem.s16(view_heading), 0);
    EXPECT_EQ(mem.f32(camera + 0x34), 30.0f);
    EXPECT_EQ(mem.f32(camera + 0x30), -75.0f);
}

TEST_F(FollowCamera, ATurnOf17EndsAFollowRequestButNot16) {
    mem.write_u8(follow_request, 2);
    ws16(yaw_prev, static_cast<int16_t>(mem.s16(player + 0x12) + 16));
    frame();
    EXPECT_EQ(mem.u8(follow_request), 2);
    // The previous yaw has to be set again, because the first frame overwrote it with the player's
    // current one.
    ws16(yaw_prev, static_cast<int16_t>(mem.s16(player + 0x12) + 17));
    frame();
    EXPECT_EQ(mem.u8(follow_request), 0);
}

// The head point is 15 above the player, here (0, 15, 0). The gap of 16 exceeds the chase distance
// of 1, so the target closes one sixteenth of it, from 16 to 15. The eye sits at -59 to keep the
// horizontal distance at 75.
TEST_F(FollowCamera, TheTargetChasesTheHeadPointBySixteenths) {
    target({16, 15, 0});  // 16 from the head point, above the chase distance 1
    eye({-59, 25, 0});
    frame();
    EXPECT_EQ(mem.f32(camera + 0x3C), 15.0f);
    EXPECT_EQ(mem.f32(camera + 0x40), 15.0f);
}

// ---- jitter watch and the published heading -----------------------------------------------

struct JitterCase {
    int32_t interval;  // each of the five intervals
    uint8_t request;
};
class FollowCameraJitter : public FollowCamera, public ::testing::WithParamInterface<JitterCase> {};

// The reversal in this frame would be the sixth, so the watch looks at the five recorded
// intervals, puts the newest in the list and leaves the count at 5. Intervals of 9 frames raise a
// hold request, intervals of 10 do not. As all five are equal, the test fixes the limit but not
// how they are combined.
TEST_P(FollowCameraJitter, AReversalPastFiveAsksTheStandingFollowToHold) {
    ws32(reversal_count, 5);
    for (uint32_t i = 0; i < 5; ++i) ws32(intervals + 4 * i, GetParam().interval);
    ws32(since_reversal, GetParam().interval);
    // The eye's motion this frame points the opposite way to the last one.
    write_f3(t + 0x90, {-80, 25, 0});
    // Half a turn in units of 8192. The eye goes from the stored -80 to -75, which is heading 0,
    // exactly opposite.
    ws16(eye_motion_yaw, 4096);
    face(0);
    mem.write_u8(follow_request, 0);
    ws32(ramp_counter, 11);  // k = 0 keeps the eye where it is
    frame();
    EXPECT_EQ(mem.s32(reversal_count), 5);
    EXPECT_EQ(mem.u8(follow_request), GetParam().request);
    EXPECT_EQ(mem.s32(intervals), GetParam().interval);
    EXPECT_EQ(mem.s32(since_reversal), 1);
    EXPECT_EQ(mem.s16(eye_motion_yaw), 0);
    EXPECT_EQ(mem.s16(eye_motion_yaw + 2), 0);
}

INSTANTIATE_TEST_SUITE_P(Intervals, FollowCameraJitter, ::testing::Values(JitterCase{9, 2}, JitterCase{10, 0}));

// With the delay enabled and the stick pushed, the published heading stays at 100 while the
// counter climbs to 10, and the eleventh moving frame lets it go. A stick value of 39 ends the
// delay at once and resets the counter.
TEST_F(FollowCamera, TheHeadingDelayHoldsThePublishedHeadingForTenFrames) {
    mem.write_u8(under_sequence, 1);
    motion(0x01680001);
    ws16(stick, 60);
    mem.write_u32(delay_enable, 1);
    ws16(view_heading, 100);
    mem.write_f64(release_speed, 0.5);
    for (int i = 1; i <= 10; ++i) {
        // The position has to advance every time: the handler stores it at the end of a frame, so
        // repeating it would give speed 0, below the release speed of 0.5.
        player_at({0, 0, static_cast<float>(i)});  // moves 1 per frame
        frame();
        EXPECT_EQ(mem.s16(view_heading), 100) << i;
        EXPECT_EQ(mem.u32(delay_counter), static_cast<uint32_t>(i));
    }
    player_at({0, 0, 11});
    frame();
    EXPECT_NE(mem.s16(view_heading), 100);
    // The stick let go: the published heading snaps to the camera's.
    ws16(stick, 39);
    player_at({0, 0, 12});
    frame();
    EXPECT_EQ(mem.u32(delay_counter), 0u);
    EXPECT_EQ(mem.u8(heading_hold), 0);
}

}  // namespace
}  // namespace camera_test
