// The camera's numeric routines: stepping a point, a float and the roll
// toward a goal, the roll of an up vector and back, and rotating or splitting
// a 2-D pair by an angle.
#include "camera_fixture.h"

namespace camera_test {
namespace {

// Calls the stepping, roll and 2-D routines directly on scratch memory and compares the results
// with values worked out by hand. Angles count 8192 to a full turn, so 2048 is a quarter. The
// stepping routines return 1 while the goal is still ahead, and 0 once it is reached or when the
// step is zero. The roll tests work in a loop: an up vector is written to the scratch point,
// stepped in place, then turned back into an angle.
constexpr uint32_t step_point_toward = 0x80119C20, step_float_toward = 0x80119D38,
                   step_camera_roll_toward = 0x80119E24, camera_roll_from_up_vector = 0x8011A06C,
                   camera_up_from_angles = 0x8011A148, rotate_pair_by_angle = 0x8011B474,
                   split_vector_by_angle = 0x8011B3D8;
constexpr uint32_t point = 0x80390000, out = 0x80390100;

class CameraVectors : public CameraTest {
protected:
    // The point goes in as three addresses and is updated in place, while the goal and step are
    // passed as raw float bits.
    uint32_t step_point(F3 goal, float step) {
        return call(step_point_toward,
                    {point, point + 4, point + 8, bits(goal.x), bits(goal.y), bits(goal.z), bits(step)}, {{point, 12}})
            .v0_u32();
    }
    // Leaves the up vector in the scratch point, where roll_of reads it, so this has to run first.
    void write_up_for(int16_t yaw, int16_t pitch, int16_t roll) {
        call(camera_up_from_angles, {int32_t{yaw}, int32_t{pitch}, int32_t{roll}, point, point + 4, point + 8},
             {{point, 12}});
    }
    // Yaw and pitch must be those the vector was built with, since the roll is measured relative
    // to that view.
    int16_t roll_of(int16_t yaw, int16_t pitch) {
        call(camera_roll_from_up_vector,
             {int32_t{yaw}, int32_t{pitch}, mem.u32(point), mem.u32(point + 4), mem.u32(point + 8), out}, {{out, 2}});
        return mem.s16(out);
    }
};

// v0 is the expected return value, and after is the point expected once the call is done.
struct PointCase {
    const char* name;
    F3 start, goal;
    float step;
    uint32_t v0;
    F3 after;
};
class CameraStepPoint : public CameraVectors, public ::testing::WithParamInterface<PointCase> {};

TEST_P(CameraStepPoint, MovesByTheStepOrLandsOnTheGoal) {
    const PointCase& c = GetParam();
    write_f3(point, c.start);
    EXPECT_EQ(step_point(c.goal, c.step), c.v0);
    expect_near3(f3(point), c.after, 1e-4f);
}

// (6, 0, 8) is exactly 10 from the origin, so a step equal to the distance already lands and
// returns 0. At distance 30 the same step only reaches y = 10 and returns 1.
INSTANTIATE_TEST_SUITE_P(
    Table, CameraStepPoint,
    ::testing::Values(PointCase{"ThirtyAwayStepTen", {0, 0, 0}, {0, 30, 0}, 10.0f, 1, {0, 10, 0}},
                      PointCase{"TenAwayStepTenLandsOnTheGoal", {0, 0, 0}, {6, 0, 8}, 10.0f, 0, {6, 0, 8}},
                      PointCase{"StepZeroWritesNothing", {1, 2, 3}, {6, 0, 8}, 0.0f, 0, {1, 2, 3}},
                      PointCase{"OnTheGoalWritesNothing", {6, 0, 8}, {6, 0, 8}, 10.0f, 0, {6, 0, 8}}),
    [](const ::testing::TestParamInfo<PointCase>& p) { return std::string(p.param.name); });

TEST_F(CameraVectors, AStepThatWouldMoveNothingLeavesThePointUnwritten) {
    write_f3(point, {6, 0, 8});
    mem.write_u32(point, 0x80000000u);  // -0.0: a copied goal (+0.0) would show
    EXPECT_EQ(step_point({0, 0, 8}, 0.0f), 0u);
    // Compared as bits, because -0.0 and +0.0 are equal as floats and a stray write would go
    // unnoticed.
    EXPECT_EQ(mem.u32(point), 0x80000000u);
}

TEST_F(CameraVectors, AFloatStepsByTheStepsMagnitudeTowardTheGoal) {
    mem.write_f32(point, 0.0f);
    // The step's sign is ignored here: -0.25 still moves 0 up to 0.25, toward the goal.
    auto r = call(step_float_toward, {point, bits(1.0f), bits(-0.25f)}, {{point, 4}});
    EXPECT_EQ(r.v0_u32(), 1u);
    EXPECT_EQ(mem.f32(point), 0.25f);
    mem.write_f32(point, 0.9f);
    // 0.9 + 0.25 would pass 1.0, so the goal itself is stored.
    r = call(step_float_toward, {point, bits(1.0f), bits(0.25f)}, {{point, 4}});
    EXPECT_EQ(r.v0_u32(), 0u);
    EXPECT_EQ(mem.f32(point), 1.0f);
    mem.write_f32(point, 3.0f);
    // With no range allowed, a zero step must leave 3.0 alone although the goal is 1.0, and still
    // return 0.
    r = call(step_float_toward, {point, bits(1.0f), bits(0.0f)}, {});
    EXPECT_EQ(r.v0_u32(), 0u);
    EXPECT_EQ(mem.f32(point), 3.0f);
    r = call(step_float_toward, {point, bits(5.0f), bits(-4.0f)}, {{point, 4}});
    EXPECT_EQ(r.v0_u32(), 0u);  // a step larger than the way lands on the goal
    EXPECT_EQ(mem.f32(point), 5.0f);
}

TEST_F(CameraVectors, RollAndUpVectorAreInverseForTheSameView) {
    // 6000 is more than half a turn, so the round trip also shows that the roll comes back in 0 to
    // 8191 and not as a negative angle.
    for (int16_t roll : {int16_t{0}, int16_t{700}, int16_t{3000}, int16_t{6000}}) {
        write_up_for(1000, 300, roll);
        EXPECT_NEAR(roll_of(1000, 300), roll, 1) << roll;
    }
    write_up_for(0, 0, 2048);  // yaw and pitch 0: the up vector is (0, cos roll, sin roll)
    expect_near3(f3(point), {0.0f, 0.0f, 1.0f});
}

TEST_F(CameraVectors, RollStepsTheShortWayWithoutWrappingThenSetsTheGoal) {
    write_up_for(0, 0, 8000);
    // From 8000 to 100 the short way is up through 8192, 292 units in all. The first step of 200
    // leaves 92, less than a step, so the second call sets the goal.
    auto r = call(step_camera_roll_toward, {point, point + 4, point + 8, int32_t{100}, int32_t{200}}, {{point, 12}});
    EXPECT_EQ(r.v0_u32(), 1u);
    EXPECT_NEAR(roll_of(0, 0), 8, 3);  // 8200 is the direction of 8 (the tables round by a unit or two)
    r = call(step_camera_roll_toward, {point, point + 4, point + 8, int32_t{100}, int32_t{200}}, {{point, 12}});
    EXPECT_EQ(r.v0_u32(), 0u);
    EXPECT_NEAR(roll_of(0, 0), 100, 1);
}

// Unlike the float step, the sign matters here: -200 takes 8000 down to 7800, away from the short
// way.
TEST_F(CameraVectors, ANegativeRollStepWalksTheLongWayDown) {
    write_up_for(0, 0, 8000);
    auto r = call(step_camera_roll_toward, {point, point + 4, point + 8, int32_t{100}, int32_t{-200}}, {{point, 12}});
    EXPECT_EQ(r.v0_u32(), 1u);
    EXPECT_NEAR(roll_of(0, 0), 7800, 3);
    // Spoils one component, so that a vector rebuilt on a zero step would show up as a change.
    mem.write_u32(point + 4, 0x12345678);
    r = call(step_camera_roll_toward, {point, point + 4, point + 8, int32_t{100}, int32_t{0}}, {});
    EXPECT_EQ(r.v0_u32(), 0u);  // step 0 writes nothing
}

TEST_F(CameraVectors, SplitAtAngleZeroGivesTheAxisComponents) {
    auto r = call(split_vector_by_angle, {int32_t{0}, bits(3.0f), bits(4.0f), out, out + 4, out + 8, out + 12},
                  {{out, 16}});
    (void)r;
    // The first pair is the part along the angle and the second the part across it; together they
    // add up to the input (3, 4).
    expect_near3({mem.f32(out), mem.f32(out + 4), 0}, {3.0f, 0.0f, 0});
    expect_near3({mem.f32(out + 8), mem.f32(out + 12), 0}, {0.0f, 4.0f, 0});
}

TEST_F(CameraVectors, RotatingAPairByAQuarterTurn) {
    // At 2048 the cosine is 0 and the sine 1, so (3, 4) becomes (4, -3).
    call(rotate_pair_by_angle, {int32_t{2048}, bits(3.0f), bits(4.0f), out, out + 4}, {{out, 8}});
    EXPECT_NEAR(mem.f32(out), 4.0f, 1e-5f);   // c x + s y
    EXPECT_NEAR(mem.f32(out + 4), -3.0f, 1e-5f);  // c y - s x
}

}  // namespace
}  // namespace camera_test
