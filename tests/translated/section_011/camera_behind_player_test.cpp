// The view behind the player that the look modes hand back: behind the
// player's heading or along a view yaw, raised by the height level offset,
// kept in front of a wall seen from the target, and the immediate mode-2
// camera request that places it.
#include "clearance_fixture.h"
#include "velquora/section_011.h"

namespace camera_test {
namespace {

constexpr uint32_t behind = 0x801178E4, behind_at_angle = 0x80117A7C, goal_behind = 0x80117C0C,
                   goal_behind_at_angle = 0x80117CD0, set_camera_goal = 0x8011AAF4;
// k1 and k2 scale the x and z distance when the eye is placed by heading, k3 and k4 when it is
// placed along a yaw. SetUp gives them four different values, so a mixed-up constant moves the eye
// visibly.
constexpr uint32_t k1 = 0x80189B20, k2 = 0x80189B28, k3 = 0x80189B30, k4 = 0x80189B38;
constexpr uint32_t tag = 0x80189558, tag_at_angle = 0x8018959C;
constexpr uint32_t out = 0x80390000;  // eye x, y, z, target x, y, z at out + 4i... (scattered below)
// The y and z outputs are deliberately out of order, so a routine that stored three consecutive
// floats through the first pointer would fail.
constexpr uint32_t eye_at[3] = {out, out + 0x10, out + 0x08}, target_at[3] = {out + 0x20, out + 0x28, out + 0x24};

using testbench::Axis;

class BehindPlayer : public ClearanceTest {
protected:
    void SetUp() override {
        ClearanceTest::SetUp();
        mem.write_f64(k1, 33.3);
        mem.write_f64(k2, 47.7);
        mem.write_f64(k3, 52.1);
        mem.write_f64(k4, 61.9);
        player_at({10, 5, 20});
        // The height level offset. The eye's height is player y + 25 + offset = 5 + 25 + 10 = 40,
        // and the target's is player y + 15 = 20, without the offset.
        mem.write_f32(gs + 0x320, 10.0f);
    }
    void heading(int16_t h) { mem.write_u16(player + 0x12, static_cast<uint16_t>(h)); }
    // Besides the six outputs, the cast from target to eye leaves its result block and the surface
    // filter word changed, so both must be allowed.
    std::vector<testbench::GuestRange> writes() const {
        return {{out, 0x30}, {result_block, result_block_length}, {surface_filter_word, 4}};
    }
    // Returns 0 when the line from the target to the eye is clear and 1 when a wall moved the eye.
    int32_t compute() {
        return call_saved(behind, {eye_at[0], eye_at[1], eye_at[2], target_at[0], target_at[1], target_at[2]}, writes())
            .v0_s32();
    }
    int32_t compute_at(int32_t yaw) {
        return call_saved(behind_at_angle,
                          {yaw, eye_at[0], eye_at[1], eye_at[2], target_at[0], target_at[1], target_at[2]}, writes())
            .v0_s32();
    }
    F3 eye_out() const { return {mem.f32(eye_at[0]), mem.f32(eye_at[1]), mem.f32(eye_at[2])}; }
    F3 target_out() const { return {mem.f32(target_at[0]), mem.f32(target_at[1]), mem.f32(target_at[2])}; }
};

TEST_F(BehindPlayer, HeadingZeroPutsTheEyeOnMinusZ) {
    heading(0);
    EXPECT_EQ(compute(), 0);
    // At heading 0 the sine is 0 and the cosine 1, so x stays at 10 and the whole distance k2 goes
    // into z.
    expect_f3(eye_out(), {10, 40, static_cast<float>(20.0 - 47.7)});  // 35 above the player with offset 10
    expect_f3(target_out(), {10, 20, 20});
}

TEST_F(BehindPlayer, TheEyeIsFormedInDoublePrecision) {
    // A heading away from the axes makes sine and cosine both nonzero. The guest's own results are
    // widened, multiplied and subtracted as doubles and rounded to float once, hence the exact
    // comparison.
    const int16_t h = 700;
    heading(h);
    compute();
    const float s = testbench::call_guest(rdram(), &ctx, 0x8001EAD0, {int32_t{h}}).f0;
    const float c = testbench::call_guest(rdram(), &ctx, 0x8001EB64, {int32_t{h}}).f0;
    EXPECT_EQ(mem.f32(eye_at[0]), static_cast<float>(10.0 - 33.3 * static_cast<double>(s)));
    EXPECT_EQ(mem.f32(eye_at[2]), static_cast<float>(20.0 - 47.7 * static_cast<double>(c)));
}

TEST_F(BehindPlayer, AlongAViewYawTheEyeLiesBehindAlongThatYaw) {
    EXPECT_EQ(compute_at(0), 0);
    // The roles of the axes differ from the heading version: yaw 0 moves the eye along x by k3,
    // and yaw 2048, a quarter of the 8192-unit turn, moves it along z by k4.
    expect_f3(eye_out(), {static_cast<float>(10.0 - 52.1), 40, 20});
    compute_at(0x12340000 | 2048);  // only the low half counts
    expect_near3(eye_out(), {10, 40, static_cast<float>(20.0 - 61.9)}, 1e-4f);
    expect_f3(target_out(), {10, 20, 20});
}

TEST_F(BehindPlayer, AWallBetweenTargetAndEyeGivesTheSlidePoint) {
    heading(0);
    testbench::RoomScene s;
    s.quad(Axis::z, 0, -100, 100, -100, 100, true);  // behind the player, facing it
    build(s);
    EXPECT_EQ(compute(), 1);
    // The eye is the slide point the cast left at +0x374, a quarter unit in front of the wall at z
    // = 0, instead of the free position at z = -27.7. The target is not moved.
    expect_f3(eye_out(), f3(gs + 0x374));
    EXPECT_NEAR(eye_out().z, 0.25f, 1e-4f);
    expect_f3(target_out(), {10, 20, 20});
}

TEST_F(BehindPlayer, TheRequestPlacesTheCameraAtOnceInMode2) {
    heading(0);
    // The request has to carry over the camera's current field of view, so an unusual value is
    // planted here and looked for in goal entry 1.
    mem.write_f32(camera + 0x1C, 42.5f);
    const uint32_t owner = task(7);
    call_saved(goal_behind, {owner}, {{gs + 0x248, 0xE0}, {result_block, result_block_length}, {surface_filter_word, 4}});
    EXPECT_EQ(mem.u32(gs + 0x2B0), owner);
    EXPECT_EQ(mem.u8(gs + 0x2AE), 2);
    EXPECT_EQ(mem.u8(gs + 0x2B5), 1);
    expect_f3(entry_eye(1), {10, 40, static_cast<float>(20.0 - 47.7)});
    expect_f3(entry_target(1), {10, 20, 20});
    EXPECT_EQ(mem.f32(gs + 0x30C + 4), 42.5f);
    EXPECT_EQ(mem.s16(gs + 0x318), -1);
    EXPECT_EQ(mem.s16(gs + 0x31A + 2), -1);
}

struct RequestCase {
    uint32_t address;
    uint32_t tag, number;
    F3 eye;
};
class BehindPlayerRequest : public BehindPlayer, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(BehindPlayerRequest, HandsSetCameraGoalItsTagsAndTheView) {
    const RequestCase& c = GetParam();
    heading(0);
    mem.write_f32(camera + 0x1C, 42.5f);
    // Replacing set_camera_goal isolates the argument list. The scripted answer 2 must come back
    // unchanged from the requesting routine.
    testbench::PatchedEntryFake goal(set_camera_goal, velquora::section_11::set_camera_goal);
    goal.script_returns({}, 2);
    const uint32_t owner = task(7);
    // The second argument matters only to the yaw variant: its low half is 0, so 0x10000 acts as
    // yaw 0. No goal state is listed as writable because the replaced routine writes none.
    EXPECT_EQ(call_saved(c.address, {owner, int32_t{0x10000}}, {{result_block, result_block_length}, {surface_filter_word, 4}}).v0_s32(), 2);
    ASSERT_EQ(goal.calls().size(), 1u);
    const testbench::RecordedCall& r = goal.calls()[0];
    EXPECT_EQ(r.a0, c.tag);
    EXPECT_EQ(r.a1, c.number);
    EXPECT_EQ(r.a2, owner);
    EXPECT_EQ(r.a3, 2u);
    // The stack words as raw bits: word 0 is the request kind 1, a placement; words 2 to 4 are the
    // eye, 6 to 8 the target and 10 the field of view. The last two are -1.
    const uint32_t expected[13] = {1,          0,          bits(c.eye.x), bits(c.eye.y), bits(c.eye.z), 0,
                                   bits(10.0f), bits(20.0f), bits(20.0f),   0,             bits(42.5f),   0xFFFFFFFFu,
                                   0xFFFFFFFFu};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(r.stack[i], expected[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Both, BehindPlayerRequest,
    ::testing::Values(RequestCase{goal_behind, tag, 230, {10, 40, static_cast<float>(20.0 - 47.7)}},
                      RequestCase{goal_behind_at_angle, tag_at_angle, 251, {static_cast<float>(10.0 - 52.1), 40, 20}}));

}  // namespace
}  // namespace camera_test
