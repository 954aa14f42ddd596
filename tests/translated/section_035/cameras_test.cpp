// The zone camera and the side camera: their set-ups, each view's camera
// goal, the exits as one table of (state, player, flags, bit 435 -> next),
// the look-back's counter and the side camera's intro request.
#include <array>
#include <optional>

#include <gtest/gtest.h>

#include "scene35_fixture.h"

namespace {

using namespace scene35_test;
using testbench::camera_request;

namespace zone {
// Handler addresses that serve as the zone camera's states; a transition is a change of the task's
// handler word. The wait state leads to the gate or to view B, and the gate to one of the tracking
// states. Each "to view" state becomes its "hold view" state once the camera arrives, and the hold
// states end in done under bit 435 or return to tracking.
constexpr uint32_t setup = 0x802424E0, wait = 0x80242544, gate = 0x802425EC, to_view_a = 0x80242660,
                   hold_view_a = 0x802426E4, track_late = 0x802427D0, to_view_b = 0x802428B0, hold_view_b = 0x80242934,
                   track = 0x802429F8, track_low = 0x80242B50, lookback = 0x80242C5C, done = 0x80242CF4;
}  // namespace zone
namespace side {
// The side camera's states. After the intro, choose picks a side by the player's x; the two side
// views lead to the centre view and back, and either of them can end in done.
constexpr uint32_t setup = 0x80242D00, intro = 0x80242D64, choose = 0x80242F10, neg_x = 0x80242F80,
                   centre = 0x80243054, pos_x = 0x80243124, done = 0x802431F8;
}  // namespace side

using Goal = std::array<float, 6>;  // eye x, y, z, target x, y, z

// One row of an exit table: the situation before a single handler call and the state expected
// after it.
struct ExitRow {
    const char* name;
    uint32_t state;
    float px, pz;
    bool flag_189, flag_190, bit_435;
    float boss_x;
    std::optional<Goal> camera;  // the camera already at this goal (arrived); else far away
    uint32_t next;
    // An int, so that -1 can mean "not checked" without clashing with a real byte value.
    int ba3 = -1;               // the byte +0xBA3 after, when set
    float boss_x_after = 0.0f;  // checked for the wait state, which may change it
};

// Gives the camera states recognisable constants and runs tables of single-call checks against
// them. Each table row gets a fresh task, so a counter or state left by one row cannot reach the
// next.
class Scene35Cameras : public Scene35Test {
protected:
    void SetUp() override {
        Scene35Test::SetUp();
        // Camera words: circle centres, goal components, and fractions of 1.0 so that one move request
        // carries the goal itself.
        data.f32(0x8024ED7C, 270.0f);  // second start circle x
        // The words from 401 to 410 are all different, so a wrong component in a goal shows which
        // word was read. For instance, moving to view A must aim at x 401, while holding it must
        // aim at x 402.
        data.f32(0x8024ED80, 401.0f);
        data.f32(0x8024ED88, 402.0f);
        data.f32(0x8024ED94, 403.0f);
        data.f32(0x8024ED98, 404.0f);
        data.f32(0x8024EDA0, 405.0f);
        data.f32(0x8024EDA4, 406.0f);
        data.f32(0x8024EDAC, -400.0f);  // hold view B's circle x
        data.f32(0x8024EDB4, 407.0f);
        data.f32(0x8024EDBC, 408.0f);
        data.f32(0x8024EDC0, 409.0f);
        data.f32(0x8024EDC4, 410.0f);
        for (uint32_t a : {0x8024ED84u, 0x8024ED8Cu, 0x8024ED90u, 0x8024ED9Cu, 0x8024EDA8u, 0x8024EDB0u, 0x8024EDB8u,
                           0x8024EDC8u, 0x8024EDE0u, 0x8024EDECu, 0x8024EDF8u})
            data.f32(a, 1.0f);
        data.f32(0x8024EDCC, -501.0f);  // side intro, negative side: eye x, then its stack word 10
        data.f32(0x8024EDD0, 0.5f);
        data.f32(0x8024EDD4, 502.0f);  // positive side
        data.f32(0x8024EDD8, 0.75f);
        data.f32(0x8024EDDC, -503.0f);
        data.f32(0x8024EDE4, 504.0f);
        data.f32(0x8024EDE8, 505.0f);
        data.f32(0x8024EDF0, -200.0f);  // the centre view's circle x
        data.f32(0x8024EDF4, 506.0f);
        // The set-up states wait for this byte to be non-zero. It is ready by default, and the
        // set-up test clears it to check the waiting.
        mem.write_u8(player_task + 0x63, 1);
        mem.write_f32(m35::boss_x, -300.0f);
    }
    // One handler call per row, with the row's player, flags, bit 435, boss x and camera.
    void run_exits(const std::vector<ExitRow>& rows) {
        for (const ExitRow& row : rows) {
            SCOPED_TRACE(row.name);
            set_flag(189, row.flag_189);
            set_flag(190, row.flag_190);
            state_bit_435(row.bit_435);
            mem.write_f32(m35::boss_x, row.boss_x);
            // Cleared for every row, so a 1 found afterwards was written by this call.
            mem.write_u8(gs + 0xBA3, 0);
            // A row without a camera goal puts the camera at -900 on all axes, far from both view
            // goals, so the "to view" states cannot count as arrived.
            camera_at(row.camera.value_or(Goal{-900.0f, -900.0f, -900.0f, -900.0f, -900.0f, -900.0f}));
            place_player(row.px, 0.0f, row.pz);
            const uint32_t t = spawn(row.state);
            call_state(row.state, t);
            EXPECT_EQ(handler(t), row.next);
            if (row.ba3 >= 0) {
                EXPECT_EQ(mem.u8(gs + 0xBA3), row.ba3);
            }
            // The wait state writes boss x when the player is in the first circle, even if another
            // exit then decides the next state. Rows start from 999, so an untouched value is easy
            // to tell from the written -300.
            if (row.state == zone::wait) {
                EXPECT_EQ(mem.f32(m35::boss_x), row.boss_x_after);
            }
            retire(t);
        }
    }
    // The record holds the eye at +0x30 and the target at +0x3C, three floats each, in the same
    // order as a Goal.
    void camera_at(const Goal& g) {
        for (uint32_t i = 0; i < 3; ++i) {
            mem.write_f32(camera_record + 0x30 + 4 * i, g[i]);
            mem.write_f32(camera_record + 0x3C + 4 * i, g[3 + i]);
        }
    }
};

TEST_F(Scene35Cameras, TheSetUpsWaitForTheBankAndThePlayerThenMarkTheCameraRunning) {
    struct Row {
        uint32_t setup, next;
    };
    for (const Row& row : {Row{zone::setup, zone::wait}, Row{side::setup, side::intro}}) {
        SCOPED_TRACE(testing::Message() << std::hex << row.setup);
        // Seeded with 1 so the test can see that the byte survives the waiting frames and is
        // cleared on the frame that moves on.
        mem.write_u8(gs + 0xBA3, 1);
        // The bank answers 0 on the first frame and 1 from the second, while the player byte stays
        // 0 until just before the third. On the second frame the bank alone is ready, which must
        // not be enough.
        services->bank.script_returns({0, 1, 1});
        mem.write_u8(player_task + 0x63, 0);
        const uint32_t t = spawn(row.setup);
        // An arbitrary non-zero counter, so that a reset can be told from a counter left alone.
        mem.write_u16(t + 0x3C, 33);
        frames(2);
        EXPECT_EQ(handler(t), row.setup);
        EXPECT_EQ(mem.u8(gs + 0xBA3), 1);
        mem.write_u8(player_task + 0x63, 1);
        frame();
        EXPECT_EQ(handler(t), row.next);
        EXPECT_EQ(mem.u8(gs + 0xBA3), 0);
        EXPECT_EQ(mem.u16(t + 0x28) & 1, 1);
        EXPECT_EQ(mem.u16(t + 0x3C), row.setup == side::setup ? 0 : 33) << "only the side camera resets its counter";
        retire(t);
    }
}

struct GoalRow {
    const char* name;
    uint32_t state;
    float px, pz;
    Goal goal;
};

// The tracking goals move with the player: with the player at x 20 the eye is at 130, and at x 140
// it is at 250, both 110 further along. Low tracking uses 68 instead, so x -250 gives -182. The
// side views keep x fixed and follow z, with the eye 130 beyond the player: z 20 gives 150 and z
// -20 gives 110. The centre view follows x and keeps z fixed.
TEST_F(Scene35Cameras, EachViewMovesTheCameraTowardItsOwnGoalEveryFrame) {
    const GoalRow rows[] = {
        {"to view A", zone::to_view_a, 0.0f, 0.0f, {435.0f, 154.0f, 138.0f, 401.0f, 120.0f, 105.0f}},
        {"hold view A", zone::hold_view_a, 0.0f, 0.0f, {435.0f, 154.0f, 138.0f, 402.0f, 120.0f, 105.0f}},
        {"track late", zone::track_late, 20.0f, 0.0f, {130.0f, 55.0f, 75.0f, 20.0f, 10.0f, 75.0f}},
        {"to view B", zone::to_view_b, 0.0f, 0.0f, {-289.0f, 101.5f, 179.0f, -300.0f, 403.0f, 404.0f}},
        {"hold view B", zone::hold_view_b, 0.0f, 0.0f, {-289.0f, 101.5f, 179.0f, -300.0f, 405.0f, 406.0f}},
        {"track", zone::track, 140.0f, 0.0f, {250.0f, 55.0f, 75.0f, 140.0f, 10.0f, 75.0f}},
        {"track low", zone::track_low, -250.0f, 0.0f, {-182.0f, 2.0f, 75.0f, -250.0f, 407.0f, 75.0f}},
        {"look-back", zone::lookback, 0.0f, 0.0f, {-173.0f, -18.4f, 94.0f, 408.0f, 409.0f, 410.0f}},
        {"negative side", side::neg_x, -10.0f, 20.0f, {-503.0f, 320.0f, 150.0f, -503.0f, 270.0f, 20.0f}},
        {"centre", side::centre, 12.0f, 20.0f, {12.0f, 262.0f, 311.1f, 12.0f, 504.0f, 505.0f}},
        {"positive side", side::pos_x, 10.0f, -20.0f, {506.0f, 320.0f, 110.0f, 506.0f, 270.0f, -20.0f}},
    };
    set_flag(189);
    for (const GoalRow& row : rows) {
        SCOPED_TRACE(row.name);
        services->camera.clear_calls();
        // From the origin and with a fraction of 1.0, a single step covers the whole distance, so
        // the request can be compared with the goal exactly, without rounding from a start value.
        camera_at({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
        place_player(row.px, 0.0f, row.pz);
        const uint32_t t = spawn(row.state);
        call_state(row.state, t);
        // At least one call is required, and just the first is compared.
        ASSERT_GE(services->camera.calls().size(), 1u);
        const auto r = camera_request(services->camera.calls()[0]);
        EXPECT_EQ(r.owner, t);
        EXPECT_EQ(r.number, 396u) << "a move request of camera_move_toward_goal";
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(r.eye[i], row.goal[i]) << "eye " << i;
            EXPECT_EQ(r.target[i], row.goal[3 + i]) << "target " << i;
        }
        EXPECT_EQ(r.f2, 35.0f);
        retire(t);
    }
}


// Camera positions that count as arrived for the two "to view" states. They repeat the goals in
// the table above and depend on the fixture's words, such as 401 and 403, so a change to those
// words must be made here too.
const Goal view_a_goal{435.0f, 154.0f, 138.0f, 401.0f, 120.0f, 105.0f};
const Goal view_b_goal{-289.0f, 101.5f, 179.0f, -300.0f, 403.0f, 404.0f};

// When several exits apply in the same call, the one tested last wins. In hold view A, a player in
// the circle goes to tracking, but with bit 435 also set the state becomes done and the byte at
// +0xBA3 becomes 1.
TEST_F(Scene35Cameras, TheZoneCameraExitsFollowTheTableAndALaterExitOverridesAnEarlierOne) {
    // The second start circle is centred on x 270 by the fixture. A player at x 295 is 25 away and
    // inside it, one at 230 is 40 away and outside, and 250 lies in both circles. In that last
    // case view B wins as the next state, yet boss x is still set by the first circle.
    const std::vector<ExitRow> rows{
        {"wait: first circle", zone::wait, 230.0f, -235.0f, false, false, false, 999.0f, {}, zone::gate, -1, -300.0f},
        {"wait: first circle under bit 435", zone::wait, 230.0f, -235.0f, false, false, true, 999.0f, {}, zone::wait, -1, 999.0f},
        {"wait: second circle only", zone::wait, 295.0f, -235.0f, false, false, false, 999.0f, {}, zone::to_view_b, -1, 999.0f},
        {"wait: both circles", zone::wait, 250.0f, -235.0f, false, false, false, 999.0f, {}, zone::to_view_b, -1, -300.0f},
        {"wait: neither", zone::wait, 0.0f, 0.0f, false, false, false, 999.0f, {}, zone::wait, -1, 999.0f},
        {"gate: circle", zone::gate, 196.0f, 68.0f, false, false, false, -300.0f, {}, zone::track},
        {"gate: circle, flag 190", zone::gate, 196.0f, 68.0f, false, true, false, -300.0f, {}, zone::track_late},
        {"gate: outside", zone::gate, 196.0f, 85.5f, false, true, false, -300.0f, {}, zone::gate},
        {"to view A: moving", zone::to_view_a, 0.0f, 0.0f, false, false, false, -300.0f, {}, zone::to_view_a},
        {"to view A: arrived", zone::to_view_a, 0.0f, 0.0f, false, false, false, -300.0f, view_a_goal, zone::hold_view_a},
        {"hold A: circle", zone::hold_view_a, 196.0f, 68.0f, false, false, false, -300.0f, {}, zone::track},
        {"hold A: circle, flag 190", zone::hold_view_a, 196.0f, 68.0f, false, true, false, -300.0f, {}, zone::track_late},
        {"hold A: bit 435", zone::hold_view_a, 0.0f, 0.0f, false, false, true, -300.0f, {}, zone::done, 1},
        {"hold A: circle and bit 435", zone::hold_view_a, 196.0f, 68.0f, false, false, true, -300.0f, {}, zone::done, 1},
        {"hold A: nothing", zone::hold_view_a, 0.0f, 0.0f, false, false, false, -300.0f, {}, zone::hold_view_a, 0},
        {"track late: view A circle", zone::track_late, 221.0f, 42.0f, false, false, false, -300.0f, {}, zone::to_view_a},
        {"track late: view B circle", zone::track_late, -464.0f, 40.0f, false, false, false, -300.0f, {}, zone::to_view_b},
        {"track late: neither", zone::track_late, 0.0f, 0.0f, false, true, true, -300.0f, {}, zone::track_late},
        {"to view B: arrived", zone::to_view_b, 0.0f, 0.0f, false, false, false, -300.0f, view_b_goal, zone::hold_view_b},
        {"hold B: circle", zone::hold_view_b, -400.0f, 75.0f, false, false, false, -300.0f, {}, zone::track_late},
        {"hold B: bit 435", zone::hold_view_b, 0.0f, 0.0f, false, false, true, -300.0f, {}, zone::done, 1},
        {"hold B: circle and bit 435", zone::hold_view_b, -400.0f, 75.0f, false, false, true, -300.0f, {}, zone::done, 1},
        {"track: px 30, flag 189 clear", zone::track, 30.0f, 0.0f, false, true, false, -40.0f, {}, zone::lookback},
        {"track: px 30, flag 189 set", zone::track, 30.0f, 0.0f, true, false, false, -40.0f, {}, zone::track_low},
        {"track: px 30.5, flag 189 clear", zone::track, 30.5f, 0.0f, false, false, false, -300.0f, {}, zone::track},
        {"track: at boss x + 80", zone::track, -220.0f, 0.0f, true, false, false, -300.0f, {}, zone::track_low},
        {"track: view A circle", zone::track, 221.0f, 42.0f, true, false, false, -300.0f, {}, zone::to_view_a},
        {"track: view A circle, flag 190", zone::track, 221.0f, 42.0f, true, true, false, -300.0f, {}, zone::track_late},
        {"track: low, flag 190", zone::track, -250.0f, 0.0f, true, true, false, -300.0f, {}, zone::track_late},
        {"track low: at boss x + 85", zone::track_low, 85.0f, 0.0f, true, false, false, 0.0f, {}, zone::track},
        {"track low: below boss x + 85", zone::track_low, 84.5f, 0.0f, true, false, false, 0.0f, {}, zone::track_low},
        {"track low: view A circle", zone::track_low, 221.0f, 42.0f, true, false, false, 0.0f, {}, zone::to_view_a},
        {"track low: flag 190", zone::track_low, 221.0f, 42.0f, true, true, false, 0.0f, {}, zone::track_late},
    };
    // Low tracking begins at boss x + 80 and ends at boss x + 85, both inclusive: with the boss at
    // -300 it starts at -220, and with the boss at 0 it ends at 85 while 84.5 stays low. In the
    // two rows at player x 30 the boss is at -40, so the low limit is 40 and applies as well; flag
    // 189 being clear makes the look-back win. Flag 190 overrides the other exits tested beside
    // it.
    run_exits(rows);
}

// The counter rises by one per call and the state leaves once it reaches 76. It stays at 76
// afterwards, so the next visit meets the limit on its first call.
TEST_F(Scene35Cameras, TheFirstLookBackLasts76FramesAndALaterOneOneFrameAsNothingResetsItsCounter) {
    const uint32_t t = spawn(zone::lookback);
    for (int f = 1; f <= 75; ++f) {
        call_state(zone::lookback, t);
        ASSERT_EQ(handler(t), zone::lookback) << "frame " << f;
    }
    call_state(zone::lookback, t);
    EXPECT_EQ(handler(t), zone::track) << "frame 76";
    EXPECT_EQ(mem.u16(t + 0x3C), 76);
    // With the flag clear and the player at x 0, below the limit of 30, tracking goes straight
    // back to the look-back. The boss at -300 puts the low tracking limit at -220, so that exit
    // does not apply here.
    set_flag(189, false);
    place_player(0.0f, 0.0f, 0.0f);
    call_state(zone::track, t);
    ASSERT_EQ(handler(t), zone::lookback);
    call_state(zone::lookback, t);
    EXPECT_EQ(handler(t), zone::track) << "the second look-back";
}

TEST_F(Scene35Cameras, TheSideCameraExitsFollowTheTable) {
    // Bit 435 acts differently by state: choose stays put, the two side views end and set the byte
    // at +0xBA3, and the centre view carries on with the byte left at 0. In the side views it also
    // beats the circle exit. The centre view tests a circle on each side, the negative one at the
    // fixture's x of -200.
    const std::vector<ExitRow> rows{
        {"choose: bit 435 holds", side::choose, -5.0f, 0.0f, false, false, true, 0.0f, {}, side::choose},
        {"choose: negative x", side::choose, -0.5f, 0.0f, false, false, false, 0.0f, {}, side::neg_x},
        {"choose: x 0 is the positive side", side::choose, 0.0f, 0.0f, false, false, false, 0.0f, {}, side::pos_x},
        {"negative: circle", side::neg_x, -588.0f, 125.0f, false, false, false, 0.0f, {}, side::centre},
        {"negative: bit 435", side::neg_x, 0.0f, 0.0f, false, false, true, 0.0f, {}, side::done, 1},
        {"negative: circle and bit 435", side::neg_x, -588.0f, 125.0f, false, false, true, 0.0f, {}, side::done, 1},
        {"negative: nothing", side::neg_x, 0.0f, 0.0f, false, false, false, 0.0f, {}, side::neg_x, 0},
        {"centre: negative circle", side::centre, -200.0f, 105.0f, false, false, false, 0.0f, {}, side::neg_x},
        {"centre: positive circle", side::centre, 380.0f, 108.0f, false, false, false, 0.0f, {}, side::pos_x},
        {"centre: bit 435 does not end it", side::centre, 0.0f, 0.0f, false, false, true, 0.0f, {}, side::centre, 0},
        {"positive: circle", side::pos_x, 342.0f, 125.0f, false, false, false, 0.0f, {}, side::centre},
        {"positive: bit 435", side::pos_x, 0.0f, 0.0f, false, false, true, 0.0f, {}, side::done, 1},
    };
    run_exits(rows);
}

// The handler counts its calls and does nothing visible for fifteen of them. On the sixteenth it
// sends one request, resets the counter and moves to choose.
TEST_F(Scene35Cameras, TheSideIntroMakesOneRequestOnItsSixteenthFrameOnThePlayersSide) {
    struct Row {
        float px;
        uint32_t tag, number;
        float eye_x, word_10;
    };
    // The sides split at x 0, with 0 itself counted as positive, just as in the choose state. The
    // tag, number, eye x and one further word differ between the sides; the other values checked
    // are shared.
    for (const Row& row : {Row{-0.5f, 0x8024EC60, 885, -501.0f, 0.5f}, Row{0.0f, 0x8024EC98, 890, 502.0f, 0.75f}}) {
        SCOPED_TRACE(row.px);
        services->camera.clear_calls();
        place_player(row.px, 7.0f, 40.0f);
        const uint32_t t = spawn(side::intro);
        for (int f = 1; f <= 15; ++f) call_state(side::intro, t);
        EXPECT_TRUE(services->camera.calls().empty());
        EXPECT_EQ(handler(t), side::intro);
        call_state(side::intro, t);
        EXPECT_EQ(handler(t), side::choose);
        EXPECT_EQ(mem.u16(t + 0x3C), 0);
        ASSERT_EQ(services->camera.calls().size(), 1u);
        const auto r = camera_request(services->camera.calls()[0]);
        EXPECT_EQ(r.tag, row.tag);
        EXPECT_EQ(r.number, row.number);
        EXPECT_EQ(r.owner, t);
        EXPECT_EQ(r.mode, 0u);
        EXPECT_EQ(r.kind, 1u);
        EXPECT_EQ(r.eye_time, 0.0f);
        EXPECT_EQ(r.eye[0], row.eye_x);
        EXPECT_EQ(r.eye[1], 320.0f);
        EXPECT_EQ(r.eye[2], 170.0f);
        EXPECT_EQ(r.target_time, 0.0f);
        // The target has the same x as the eye, so the view has no sideways turn: it looks along z
        // and down, from y 320 to 270.
        EXPECT_EQ(r.target[0], row.eye_x);
        EXPECT_EQ(r.target[1], 270.0f);
        EXPECT_EQ(r.target[2], 90.0f);
        EXPECT_EQ(r.f1, row.word_10);
        EXPECT_EQ(r.f2, 35.0f);
        EXPECT_EQ(r.w1, -1);
        EXPECT_EQ(r.w2, -1);
        retire(t);
    }
}

}  // namespace
