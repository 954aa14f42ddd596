// The fixed-point look mode: frames at rest keep the snapshot view, the
// target's height follows at once while x and z close a quarter of the gap,
// a wall ahead of the eye moves it back, and the release restores the
// snapshot view exactly in mode 2 (bit 0x1000 first, with its own tag).
#include "clearance_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace camera_test {
namespace {

constexpr uint32_t start = 0x80118B70, look = 0x80118BB0;
constexpr uint32_t snapshot = 0x801BBB90;
constexpr uint32_t look_tag = 0x801898CC, restore_tag = 0x80189854, restore_153_tag = 0x801897E4;
constexpr uint32_t character_control = 0x801E5010, section153_handler = 0x80379970;

using testbench::Axis;

class FixedPointLook : public LookModeTest {
protected:
    void SetUp() override {
        LookModeTest::SetUp();
        record_requests();
        mem.write_u16(gs + 0x9E, 0x0001);  // C-right held
        // The snapshot: eye (0, 20, 0) looking along +x at (30, 20, 0), yaw 0, pitch 0.
        write_f3(snapshot + 0x0C, {0, 20, 0});
        write_f3(snapshot + 0x18, {30, 20, 0});
        mem.write_f32(snapshot + 0x24, 30.0f);
        eye({0, 20, 0});
        target({30, 20, 0});
        mem.write_f32(camera + 0x1C, 40.0f);
    }
    void frame() {
        call_saved(look, {player_task, objects},
                   {{player_task + 0x1C, 4}, {player_task + 0x40, 12}, {result_block, result_block_length},
                    {surface_filter_word, 4}, {snapshot, 0x2C}, {camera + 0x48, 12}, {0x80216BF8, 2}});
    }
};

TEST_F(FixedPointLook, AtRestTheLookKeepsTheSnapshotView) {
    frame();
    ASSERT_EQ(goal->calls().size(), 1u);
    EXPECT_EQ(request().a0, look_tag);
    EXPECT_EQ(request().a1, 621u);
    EXPECT_EQ(request().a2, player_task);
    EXPECT_EQ(request().a3, 0u);
    expect_f3(request_eye(), {0, 20, 0});
    expect_near3(request_target(), {30, 20, 0}, 1e-4f);
    EXPECT_EQ(request().stack[10], bits(40.0f));
}

TEST_F(FixedPointLook, TheTargetsHeightFollowsAtOnceAndItsXAndZByAQuarter) {
    mem.write_u16(snapshot + 2, 1024);  // looking up an eighth of a turn
    mem.write_u16(snapshot + 8, 1024);
    frame();
    const float c = testbench::call_guest(rdram(), &ctx, 0x8001EB64, {int32_t{1024}}).f0;
    const float s = testbench::call_guest(rdram(), &ctx, 0x8001EAD0, {int32_t{1024}}).f0;
    const float px = 0.0f + (c * 30.0f) * 1.0f;
    EXPECT_EQ(request_target().y, 20.0f + 30.0f * s);
    EXPECT_EQ(request_target().x, static_cast<float>(30.0 + static_cast<double>(px - 30.0f) * 0.25));
}

TEST_F(FixedPointLook, AWallAheadMovesTheEyeBackUntilTheProbeEndsAtTheHit) {
    testbench::RoomScene s;
    s.quad(Axis::x, 5, -100, 100, -100, 100, false);  // 5 ahead of the eye, facing it
    build(s);
    frame();
    EXPECT_NEAR(request_eye().x, 4.75f - 8.5f, 1e-4f);
    EXPECT_EQ(request_eye().y, 20.0f);
    mem.write_u16(snapshot, 4096);  // turned away from the wall: the eye is the snapshot eye again
    goal->clear_calls();
    frame();
    expect_f3(request_eye(), {0, 20, 0});
}

struct ReleaseCase {
    const char* name;
    uint16_t status, held;
    uint32_t tag, number, next;
};
class FixedPointLookRelease : public FixedPointLook, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(FixedPointLookRelease, RestoresTheSnapshotViewExactlyInMode2) {
    const ReleaseCase& c = GetParam();
    mem.write_u16(gs + 0xEF0, c.status);
    mem.write_u16(gs + 0x9E, c.held);
    eye({5, 6, 7});  // the look view of the last frame
    frame();
    ASSERT_EQ(goal->calls().size(), 1u);
    EXPECT_EQ(request().a0, c.tag);
    EXPECT_EQ(request().a1, c.number);
    EXPECT_EQ(request().a3, 2u);
    expect_f3(request_eye(), {0, 20, 0});
    expect_f3(request_target(), {30, 20, 0});
    EXPECT_EQ(mem.u32(player_task + 0x1C), c.next);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FixedPointLookRelease,
    ::testing::Values(ReleaseCase{"CRightReleased", 0x0000, 0x0000, restore_tag, 580, character_control},
                      ReleaseCase{"Bit1000FirstEvenWhenReleased", 0x1000, 0x0000, restore_153_tag, 565,
                                  section153_handler}),
    [](const ::testing::TestParamInfo<ReleaseCase>& p) { return std::string(p.param.name); });

TEST_F(FixedPointLook, TheStartWaitsForContact) {
    point->script_returns({0, 1});
    call_saved(start, {player_task, objects}, {{0x80216BF8, 2}});
    EXPECT_EQ(mem.u32(player_task + 0x1C), 0u);
    call_saved(start, {player_task, objects}, {{0x80216BF8, 2}, {snapshot, 0x28}, {player_task + 0x1C, 4}});
    EXPECT_EQ(mem.u32(player_task + 0x1C), look);
}

}  // namespace
}  // namespace camera_test
