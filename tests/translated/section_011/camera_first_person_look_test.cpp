// The first-person look mode: the view from the player's head, the gliding
// start, the look frame's wall probe, the eighth-then-quarter easing of the
// eye, the player turning with the view and hidden, and the release that
// shows the player and places the camera behind it.
#include "clearance_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace camera_test {
namespace {

constexpr uint32_t compute_view = 0x801182F4, start = 0x80118500, look = 0x80118768;
constexpr uint32_t goal_behind = 0x80117C0C;
constexpr uint32_t snapshot = 0x801BBB90, divisor = 0x801BBBB8;
constexpr uint32_t start_tag = 0x80189650, look_tag = 0x80189758;
constexpr uint32_t character_control = 0x801E5010, section153_handler = 0x80379970;
constexpr uint32_t out = 0x80390000;

using testbench::Axis;

class FirstPersonLook : public LookModeTest {
protected:
    void SetUp() override {
        LookModeTest::SetUp();
        record_requests();
        mem.write_u16(gs + 0x9E, 0x0004);  // C-down held
        player_at({10, 0, 20});
        mem.write_u16(player + 0x12, 0);
        mem.write_f32(divisor, 8.0f);
    }
    void frame() {
        call_saved(look, {player_task, objects},
                   {{player_task + 0x1C, 4}, {player_task + 0x40, 12}, {player_first_object + 0x22, 1},
                    {result_block, result_block_length}, {surface_filter_word, 4}, {snapshot, 0x2C},
                    {player + 0x12, 2}, {0x80216BF8, 2}});
    }
    // The view of yaw y and pitch 0 (from the landed compute routine, tested below).
    void view_of(int32_t yaw, F3& e, F3& t) {
        call(compute_view, {yaw, 0, out, out + 4, out + 8, out + 12, out + 16, out + 20}, {{out, 24}});
        e = f3(out);
        t = f3(out + 12);
    }
};

TEST_F(FirstPersonLook, HeadingZeroLooksAlongPlusZFromTheHead) {
    F3 e, t;
    view_of(2048, e, t);
    expect_near3(e, {10, 18, 17}, 1e-5f);
    expect_near3(t, {10, 18, 21}, 1e-5f);
}

TEST_F(FirstPersonLook, TheStartGlidesAQuarterOfTheWayUntilContact) {
    eye({10, 18, -3});
    target({10, 18, 1});
    point->script_returns({0, 1});  // no contact, then contact
    mem.write_u16(snapshot + 8, 300);
    mem.write_f32(divisor, 4.0f);
    call_saved(start, {player_task, objects}, {{snapshot, 4}, {0x80216BF8, 2}});
    ASSERT_EQ(goal->calls().size(), 1u);
    EXPECT_EQ(request().a0, start_tag);
    EXPECT_EQ(request().a1, 429u);
    EXPECT_EQ(request().a3, 0u);
    // The wanted eye (10, 18, 17): a quarter of the 20 units from z = -3.
    expect_near3(request_eye(), {10, 18, 2}, 1e-4f);
    EXPECT_EQ(mem.u32(player_task + 0x1C), 0u);
    EXPECT_EQ(mem.s16(snapshot), 2048);
    call_saved(start, {player_task, objects}, {{snapshot, 0x2C}, {0x80216BF8, 2}, {player_task + 0x1C, 4}});
    EXPECT_EQ(mem.u32(player_task + 0x1C), look);
    EXPECT_EQ(mem.s16(snapshot + 8), 0);  // a released stick levels the view
    EXPECT_EQ(mem.f32(divisor), 8.0f);
}

TEST_F(FirstPersonLook, TheLookHidesThePlayerAndTurnsItWithTheView) {
    mem.write_u16(snapshot, 0);  // look yaw 0
    mem.write_u16(snapshot + 2, 0);
    F3 e, t;
    view_of(0, e, t);
    eye(e);
    frame();
    EXPECT_EQ(mem.u8(player_first_object + 0x22), 0);
    EXPECT_EQ(mem.s16(player + 0x12), 2048);
    EXPECT_EQ(request().a0, look_tag);
    EXPECT_EQ(request().a1, 523u);
    EXPECT_EQ(request().stack[1], bits(10.0f));  // eye speed
    EXPECT_EQ(request().stack[5], bits(10.0f));  // target speed
}

TEST_F(FirstPersonLook, AWallFiveAheadMovesTheEyeBack2Point75) {
    mem.write_u16(snapshot, 0);  // looking along +x from (7, 18, 20)
    mem.write_u16(snapshot + 2, 0);
    testbench::RoomScene s;
    s.quad(Axis::x, 12, -100, 100, -100, 100, false);  // 5 ahead of the eye
    build(s);
    eye({7.0f - 2.75f, 18, 20});  // the camera already where the probe puts the eye: no pull
    frame();
    expect_near3(request_eye(), {7.0f - 2.75f, 18, 20}, 1e-4f);
    EXPECT_EQ(mem.f32(divisor), 4.0f);
}

TEST_F(FirstPersonLook, TheEyeClosesAnEighthThenAQuarterOnceWithin1Point5) {
    mem.write_u16(snapshot, 0);
    mem.write_u16(snapshot + 2, 0);
    eye({7.0f - 16.0f, 18, 20});  // 16 behind the wanted eye (7, 18, 20)
    frame();
    EXPECT_NEAR(request_eye().x, -9.0f + 16.0f / 8.0f, 1e-4f);
    EXPECT_EQ(mem.f32(divisor), 8.0f);
    eye({7.0f - 1.0f, 18, 20});
    frame();
    EXPECT_EQ(mem.f32(divisor), 4.0f);
    eye({7.0f - 16.0f, 18, 20});  // the quarter stays for the rest of the look
    frame();
    EXPECT_NEAR(request_eye().x, -9.0f + 16.0f / 4.0f, 1e-4f);
}

struct ReleaseCase {
    const char* name;
    uint16_t status, held;
    uint32_t next;
};
class FirstPersonLookRelease : public FirstPersonLook, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(FirstPersonLookRelease, ShowsThePlayerAndPlacesTheCameraBehindIt) {
    testbench::PatchedEntryFake behind(goal_behind, velquora::section_11::set_camera_goal_behind_player);
    mem.write_u16(gs + 0xEF0, GetParam().status);
    mem.write_u16(gs + 0x9E, GetParam().held);
    mem.write_u8(player_first_object + 0x22, 0);
    frame();
    EXPECT_EQ(mem.u8(player_first_object + 0x22), 1);
    ASSERT_EQ(behind.calls().size(), 1u);
    EXPECT_EQ(behind.calls()[0].a0, player_task);
    EXPECT_EQ(mem.u32(player_task + 0x1C), GetParam().next);
    EXPECT_TRUE(goal->calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, FirstPersonLookRelease,
                         ::testing::Values(ReleaseCase{"CDownReleased", 0x0000, 0x0000, character_control},
                                           ReleaseCase{"Bit1000", 0x1000, 0x0004, section153_handler}),
                         [](const ::testing::TestParamInfo<ReleaseCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace camera_test
