// Camera moves and the small field services: the eased goal and its snap
// once every coordinate is within 2.0, the orbit about the target (both
// forms), the steppers of integers, floats and yaws, the xz turn by a step
// and the player's distance test.
#include <bit>
#include <memory>

#include "action_fixture.h"
#include "velquora/section_011.h"

namespace field_test {
namespace {

// Several of these take floats in mixed places: testbench::F32 marks an argument passed as a
// float, while bits() passes the same value as a raw integer word.
constexpr uint32_t move_toward_goal = 0x801C3DC8, orbit = 0x801C4058, orbit_ext = 0x801C419C,
                   within_radius = 0x801C3D20, approach_int = 0x801C4700, approach_float = 0x801C4750,
                   step_yaw = 0x801C4890, turn_xz_step = 0x801C4908;
// This entry is replaced by a recording fake, so the tests check the request that a move makes and
// not what the camera does with it.
constexpr uint32_t set_camera_goal = 0x8011AAF4;

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }
// The inverse of bits(), for reading floats back out of recorded stack words.
float as_float(uint32_t w) { return std::bit_cast<float>(w); }

class CameraMoves : public FieldTaskTest {
protected:
    void SetUp() override {
        FieldTaskTest::SetUp();
        goal_ = std::make_unique<testbench::PatchedEntryFake>(set_camera_goal, velquora::section_11::set_camera_goal);
        // Eye 10 behind the target on z and 5 above it, target at the origin. The expected orbits
        // and eased goals are worked out from this pose.
        set_camera(0.0f, 5.0f, 10.0f, 0.0f, 0.0f, 0.0f);
    }
    // The eye occupies +0x30 to +0x38 of the camera record and the target follows at +0x3C to
    // +0x44.
    void set_camera(float ex, float ey, float ez, float tx, float ty, float tz) {
        const uint32_t r = s->camera_record;
        mem.write_f32(r + 0x30, ex);
        mem.write_f32(r + 0x34, ey);
        mem.write_f32(r + 0x38, ez);
        mem.write_f32(r + 0x3C, tx);
        mem.write_f32(r + 0x40, ty);
        mem.write_f32(r + 0x44, tz);
    }
    // The request's eye and target (stack words 2..4 and 6..8).
    static void expect_goal(const testbench::RecordedCall& c, uint32_t tag, uint32_t number, float ex, float ey,
                            float ez, float tx, float ty, float tz, float b) {
        // The first two arguments belong to the requesting call: each place that asks for a goal
        // passes its own tag and number, such as 0x2399C with 396 for the eased goal and 0x239E0
        // with 404 for the snap.
        EXPECT_EQ(c.a0, 0x801BF1A0u + tag);
        EXPECT_EQ(c.a1, number);
        EXPECT_EQ(c.a2, 0x80555000u) << "the owner";
        EXPECT_EQ(c.a3, 0u) << "mode 0";
        EXPECT_EQ(c.stack[0], 1u) << "goal kind 1";
        EXPECT_EQ(c.stack[1], bits(0.0f));
        EXPECT_FLOAT_EQ(as_float(c.stack[2]), ex);
        EXPECT_FLOAT_EQ(as_float(c.stack[3]), ey);
        EXPECT_FLOAT_EQ(as_float(c.stack[4]), ez);
        EXPECT_EQ(c.stack[5], bits(0.0f));
        EXPECT_FLOAT_EQ(as_float(c.stack[6]), tx);
        EXPECT_FLOAT_EQ(as_float(c.stack[7]), ty);
        EXPECT_FLOAT_EQ(as_float(c.stack[8]), tz);
        EXPECT_EQ(c.stack[9], bits(0.0f));
        // The value b differs by caller: the eased move passes on its last argument, the plain
        // orbit uses a fixed 35.0, and the extended orbit takes it as a fifth argument.
        EXPECT_EQ(c.stack[10], bits(b));
        EXPECT_EQ(c.stack[11], 0xFFFFFFFFu);
        EXPECT_EQ(c.stack[12], 0xFFFFFFFFu);
    }
    testbench::RecordingFake& goal() { return *goal_; }

private:
    std::unique_ptr<testbench::PatchedEntryFake> goal_;
};

// The parameter is the index of the one coordinate that lies too far away, 0 to 2 for the eye and
// 3 to 5 for the target, or -1 when all six are close.
class MoveTowardGoal : public CameraMoves, public ::testing::WithParamInterface<int> {};

// The camera at E = (0, 5, 10), T = (0, 0, 0); the goal 1.99 away on every axis, or 2.0 on one.
TEST_P(MoveTowardGoal, SnapsOntoTheGoalOnlyWhenEveryAxisIsWithinTwo) {
    const int far_axis = GetParam();  // -1: none
    const float current[6] = {0.0f, 5.0f, 10.0f, 0.0f, 0.0f, 0.0f};
    float want[6];
    // A distance of exactly 2.0 must still count as too far, so the comparison is strict; 1.99 is
    // close enough.
    for (int i = 0; i < 6; ++i) want[i] = current[i] + (i == far_axis ? 2.0f : 1.99f);
    // Owner, eye, target, the easing factor 0.5, and 3.25 as the value passed through to the
    // request.
    const std::vector<testbench::GuestArg> args = {
        uint32_t{0x80555000}, testbench::F32{want[0]}, testbench::F32{want[1]}, testbench::F32{want[2]},
        testbench::F32{want[3]}, testbench::F32{want[4]}, testbench::F32{want[5]}, testbench::F32{0.5f},
        testbench::F32{3.25f}};
    const auto r = call(move_toward_goal, args);
    ASSERT_GE(goal().calls().size(), 1u);
    // The eased request is made in both cases and comes first. Each coordinate moves half of the
    // way: with a goal of 6.99 for the eye's y, it asks for 5 + 0.5 x 1.99 = 5.995.
    expect_goal(goal().calls()[0], 0x2399C, 396, 0.5f * want[0], 5.0f + 0.5f * (want[1] - 5.0f),
                10.0f + 0.5f * (want[2] - 10.0f), 0.5f * want[3], 0.5f * want[4], 0.5f * want[5], 3.25f);
    if (far_axis >= 0) {
        EXPECT_EQ(r.v0, 1u);
        EXPECT_EQ(goal().calls().size(), 1u);
    } else {
        // Answer 0 means arrived: a second request with the exact goal follows the eased one, so
        // the camera does not creep towards it for ever. Answer 1 means call again next frame.
        EXPECT_EQ(r.v0, 0u);
        ASSERT_EQ(goal().calls().size(), 2u);
        expect_goal(goal().calls()[1], 0x239E0, 404, want[0], want[1], want[2], want[3], want[4], want[5], 3.25f);
    }
}

// Each axis is the far one once, so leaving out any of the six comparisons would fail a row.
INSTANTIATE_TEST_SUITE_P(Axes, MoveTowardGoal, ::testing::Values(-1, 0, 1, 2, 3, 4, 5));

TEST_F(CameraMoves, OrbitTurnsTheEyeAboutTheTarget) {
    // The fake's answers must come back unchanged from the two orbit calls, first 2 and then 1.
    goal().script_returns({2, 1});
    // A quarter turn, 2.0 farther, 3.0 higher: from (0, 5, 10) about the origin to (12, 8, 0).
    EXPECT_EQ(call(orbit, {uint32_t{0x80555000}, bits(3.0f), bits(2.0f), uint32_t{0xFFFF0800}}).v0, 2u);
    ASSERT_EQ(goal().calls().size(), 1u);
    expect_goal(goal().calls()[0], 0x23A24, 438, 12.0f, 8.0f, 0.0f, 0.0f, 0.0f, 0.0f, 35.0f);
    // No change asks for the current eye again, computed anew.
    EXPECT_EQ(call(orbit_ext, {uint32_t{0x80555000}, bits(0.0f), bits(0.0f), 0u, bits(12.5f)}).v0, 1u);
    expect_goal(goal().calls()[1], 0x23A68, 469, 0.0f, 5.0f, 10.0f, 0.0f, 0.0f, 0.0f, 12.5f);
}

TEST_F(CameraMoves, PlayerWithinRadiusOnXzOnly) {
    // The offset (3, 4) makes a distance of exactly 5, which counts as inside. The height of 100
    // would rule out a test in three dimensions.
    place(s->player_record, 3.0f, 100.0f, 4.0f);
    EXPECT_EQ(call(within_radius, {testbench::F32{0.0f}, testbench::F32{0.0f}, bits(5.0f)}).v0, 1u);
    EXPECT_EQ(call(within_radius, {testbench::F32{0.0f}, testbench::F32{0.0f}, bits(4.99f)}).v0, 0u);
    // Radius 0 still answers 1 when the point is the player's own place, because the limit itself
    // is included.
    EXPECT_EQ(call(within_radius, {testbench::F32{3.0f}, testbench::F32{4.0f}, bits(0.0f)}).v0, 1u);
}

// The step is a positive amount in these rows; the direction comes from comparing current with
// target.
struct IntRow {
    int32_t current, target, step, expected;
};
class ApproachInt : public CameraMoves, public ::testing::WithParamInterface<IntRow> {};
TEST_P(ApproachInt, StepsWithoutPassingTheTarget) {
    const auto row = GetParam();
    const auto r = call(approach_int, {row.current, row.target, row.step});
    EXPECT_EQ(r.v0_s32(), row.expected);
    // The whole register is compared, so a negative result such as -5 must have its upper bits set
    // too.
    EXPECT_EQ(static_cast<int64_t>(r.v0), row.expected) << "sign-extended";
}
// The second and the last row would overshoot: 4 + 3 = 7 is past 5 and -9 - 3 = -12 is past -10,
// so both stop at the target.
INSTANTIATE_TEST_SUITE_P(Rows, ApproachInt,
                         ::testing::Values(IntRow{5, 5, 3, 5}, IntRow{4, 5, 3, 5}, IntRow{9, 5, 3, 6},
                                           IntRow{0, 10, 3, 3}, IntRow{-2, -10, 3, -5}, IntRow{-9, -10, 3, -10}));

struct FloatRow {
    float current, target, step, expected;
};
class ApproachFloat : public CameraMoves, public ::testing::WithParamInterface<FloatRow> {};
TEST_P(ApproachFloat, StepsByTheStepsMagnitude) {
    const auto row = GetParam();
    // The result is returned in the float register f0. The numbers in the rows are exact binary
    // fractions, so exact equality can be asked for.
    EXPECT_EQ(call(approach_float, {testbench::F32{row.current}, testbench::F32{row.target}, bits(row.step)}).f0,
              row.expected);
}
// The sign of the step is ignored: 1.0 towards 5.0 gives 2.5 for both 1.5 and -1.5. Steps that
// would pass the target end on it, as 4.5 + 1.0 does at 5.0.
INSTANTIATE_TEST_SUITE_P(Rows, ApproachFloat,
                         ::testing::Values(FloatRow{1.0f, 5.0f, 1.5f, 2.5f}, FloatRow{1.0f, 5.0f, -1.5f, 2.5f},
                                           FloatRow{5.0f, 1.0f, 1.5f, 3.5f}, FloatRow{5.0f, 1.0f, -1.5f, 3.5f},
                                           FloatRow{4.5f, 5.0f, 1.0f, 5.0f}, FloatRow{1.25f, 1.0f, 0.5f, 1.0f},
                                           FloatRow{5.0f, 5.0f, 1.0f, 5.0f}));

// The answer v0 is 1 on the call that reaches the target and 0 while the yaw is still turning.
struct YawRow {
    int16_t yaw, target, step;
    int16_t expected;
    uint32_t v0;
};
class StepYaw : public CameraMoves, public ::testing::WithParamInterface<YawRow> {};
TEST_P(StepYaw, StepsOrArrives) {
    const auto row = GetParam();
    // The yaw is a signed halfword at +0x12 of the record, and the step writes it back in place.
    place(s->record, 0.0f, 0.0f, 0.0f, row.yaw);
    EXPECT_EQ(call(step_yaw, {s->task, static_cast<int32_t>(row.target), static_cast<int32_t>(row.step)}).v0, row.v0);
    EXPECT_EQ(mem.s16(s->record + 0x12), row.expected);
}
// A target 0x1800 ahead is nearer the other way round a circle of 0x2000, so 100 steps down to 90.
// In the last row 0x7FF8 + 0x10 overflows the signed halfword to -32760: this stepper does not
// mask to 13 bits.
INSTANTIATE_TEST_SUITE_P(Rows, StepYaw,
                         ::testing::Values(YawRow{100, 200, 10, 110, 0}, YawRow{100, 110, 10, 110, 1},
                                           YawRow{100, 109, 10, 109, 1},
                                           YawRow{100, 40, 10, 110, 0},  // less than 0x1000 below: turns away
                                           YawRow{100, 100 + 0x1800, 10, 90, 0},
                                           YawRow{0x7FF8, 0x6000, 0x10, 0x7FF8 + 0x10 - 0x10000, 0}));

// Here x and z are the point to face and step is the largest turn for one call. The answer is 0
// once the yaw is reached, 1 after a step up and 2 after a step down.
struct TurnRow {
    float x, z;
    int16_t step;
    int16_t expected;
    uint32_t v0;
};
class TurnXzStep : public CameraMoves, public ::testing::WithParamInterface<TurnRow> {};
TEST_P(TurnXzStep, TurnsByTheStepUntilTheArcIsShorter) {
    const auto row = GetParam();
    // At the origin with yaw 0, the arc to turn is simply the bearing of the point: 0x800 for +x
    // and 0x1800 for -x.
    place(s->record, 0.0f, 0.0f, 0.0f, 0);
    EXPECT_EQ(call(turn_xz_step, {s->task, bits(row.x), bits(row.z), static_cast<int32_t>(row.step)}).v0, row.v0);
    EXPECT_EQ(mem.s16(s->record + 0x12), row.expected);
}
// Arrival needs a step larger than the arc: 0x800 lands on the bearing but still answers 1, while
// 0x801 is cut to 0x800 and answers 0. A point straight behind is a tie and turns downwards.
INSTANTIATE_TEST_SUITE_P(Rows, TurnXzStep,
                         ::testing::Values(TurnRow{10.0f, 0.0f, 0x800, 0x800, 1},   // the step equals the arc
                                           TurnRow{10.0f, 0.0f, 0x801, 0x800, 0},
                                           TurnRow{10.0f, 0.0f, 0x100, 0x100, 1},
                                           TurnRow{-10.0f, 0.0f, 0x100, 0x1F00, 2},  // masked to 13 bits
                                           TurnRow{-10.0f, 0.0f, 0x800, 0x1800, 2},
                                           TurnRow{0.0f, -10.0f, 0x100, 0x1F00, 2}));

}  // namespace
}  // namespace field_test
