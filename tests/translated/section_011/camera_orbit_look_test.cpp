// The orbit look mode: the start waits for the player's contact, the ways
// out (bit 0x1000 first), the pitch clamp, the wall probe ahead of the eye,
// the hide and show distances of the player's model, and the frame's
// immediate camera request.
#include "clearance_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace camera_test {
namespace {

// Runs one frame of the orbit handler, or of its start handler, in emulated guest memory and
// checks what it leaves there. The fixture builds a state in which the orbit goes on: the C button
// held, the target 15 above the player, the eye 40 away. Each test then changes one condition,
// runs the frame and reads the handler word at task + 0x1C, the snapshot, the player's draw byte
// or the camera request. The snapshot must agree with the camera's eye, so both are set together.
constexpr uint32_t start = 0x801190F4, orbit = 0x8011913C;
constexpr uint32_t goal_behind_at_angle = 0x80117CD0;
constexpr uint32_t snapshot = 0x801BBB90;
constexpr uint32_t hide_distance = 0x80189B48, orbit_tag = 0x80189A14;
constexpr uint32_t character_control = 0x801E5010, section153_handler = 0x80379970;

using testbench::Axis;

class OrbitLook : public LookModeTest {
protected:
    void SetUp() override {
        LookModeTest::SetUp();
        // 7.3 falls between the 5 and 10 of the hide table, so 5 hides the player while 10 lies in
        // the band that changes nothing.
        mem.write_f64(hide_distance, 7.3);
        mem.write_f64(0x8018ABE8, 1.0);
        mem.write_f64(0x8018ABF0, 1.0);
        mem.write_f64(0x8018ABF8, 1.0);
        mem.write_u16(gs + 0x9E, 0x0002);  // C-left held
        player_at({0, 0, 0});
        target({0, 15, 0});
        orbit_at(40.0f);
    }
    // The snapshot at yaw 0, pitch 0 and distance r, with the camera's eye where the orbit puts it.
    void orbit_at(float r) {
        // Yaw is at +0, pitch at +2 and the distance at +0x24. The half-word at +8 is kept equal
        // to the pitch, so that a released stick causes no pitch change.
        mem.write_u16(snapshot, 0);
        mem.write_u16(snapshot + 2, 0);
        mem.write_u16(snapshot + 8, 0);
        mem.write_f32(snapshot + 0x24, r);
        // At yaw 0 the eye lies on the -x side of the target and level with it: r = 40 gives (-40,
        // 15, 0).
        eye({-r, 15, 0});
    }
    void frame() {
        // The ranges are the only memory the frame may change, so a handler that starts writing
        // somewhere new needs its range added here.
        call_saved(orbit, {player_task, objects},
                   {{player_task + 0x1C, 4}, {player_task + 0x40, 12}, {player_first_object + 0x22, 1},
                    {gs + 0x248, 0xE0}, {result_block, result_block_length}, {surface_filter_word, 4},
                    {snapshot, 0x2C}, {camera + 0x48, 12}, {0x80216BF8, 2}});
    }
};

TEST_F(OrbitLook, TheStartWaitsForThePlayersContact) {
    point->script_returns({0, 1});  // no contact, then contact
    mem.write_u32(player_task + 0x1C, 0x80100000);
    // The handler word and the snapshot are left out of the allowed ranges, so a start without
    // contact must touch neither.
    call_saved(start, {player_task, objects}, {{0x80216BF8, 2}});
    EXPECT_EQ(mem.u32(player_task + 0x1C), 0x80100000u);
    // The offsets to the target are 3, 4 and 12, and 9 + 16 + 144 = 169, which makes the recorded
    // distance exactly 13.
    eye({1, 2, 3});
    target({4, 6, 15});
    call_saved(start, {player_task, objects}, {{0x80216BF8, 2}, {snapshot, 0x28}, {player_task + 0x1C, 4}});
    EXPECT_EQ(mem.u32(player_task + 0x1C), orbit);
    EXPECT_EQ(mem.f32(snapshot + 0x24), 13.0f);  // the view was snapshot
}

// One way out of the orbit: the inputs that trigger it and the handler expected in the task
// afterwards.
struct EndCase {
    const char* name;
    uint16_t status, held;
    int16_t request;
    uint32_t state_word;
    uint32_t next;
};
class OrbitLookEnds : public OrbitLook, public ::testing::WithParamInterface<EndCase> {};

TEST_P(OrbitLookEnds, ShowsThePlayerSendsTheCameraBackAndHandsTheTaskOn) {
    const EndCase& c = GetParam();
    testbench::PatchedEntryFake back(goal_behind_at_angle, velquora::section_11::set_camera_goal_behind_player_at_angle);
    mem.write_u16(gs + 0xEF0, c.status);
    mem.write_u16(gs + 0x9E, c.held);
    mem.write_u16(gs + 0x18E, static_cast<uint16_t>(c.request));
    mem.write_u32(player_task + 0x30, c.state_word);
    // The draw byte, the yaw and the float at +0x40 start at values that differ from the expected
    // results or are easy to recognise, so a frame that skips one of these steps fails.
    mem.write_u8(player_first_object + 0x22, 0);
    mem.write_u16(snapshot, 777);
    mem.write_f32(player_task + 0x40, 5.0f);
    frame();
    EXPECT_EQ(mem.u32(player_task + 0x1C), c.next);
    EXPECT_EQ(drawn(), 1);
    EXPECT_EQ(mem.f32(player_task + 0x40), 0.0f);
    ASSERT_EQ(back.calls().size(), 1u);
    EXPECT_EQ(back.calls()[0].a0, player_task);
    EXPECT_EQ(back.calls()[0].a1, 777u);
}

// Bit 0x1000 wins even when the button is released in the same frame. The release row holds
// 0x0001, which shows that another button does not keep the orbit alive. 0xFB sets all the low
// bits except 4, so bit 4 alone decides the last row.
INSTANTIATE_TEST_SUITE_P(
    Table, OrbitLookEnds,
    ::testing::Values(EndCase{"Bit1000", 0x1000, 0x0002, 0, 4, section153_handler},
                      EndCase{"Bit1000BeforeTheRelease", 0x1000, 0x0000, 0, 4, section153_handler},
                      EndCase{"CLeftReleased", 0x0000, 0x0001, 0, 4, character_control},
                      EndCase{"StateRequestPending", 0x0000, 0x0002, 1, 4, character_control},
                      EndCase{"TaskStateBitClear", 0x0000, 0x0002, 0, 0xFB, character_control}),
    [](const ::testing::TestParamInfo<EndCase>& p) { return std::string(p.param.name); });

TEST_F(OrbitLook, APitchBeyond1536IsStoredAs1536) {
    mem.write_u16(snapshot + 2, 2000);
    mem.write_u16(snapshot + 8, 2000);  // the released stick eases toward it: no change from the stick
    frame();
    EXPECT_EQ(mem.s16(snapshot + 2), 1536);
}

TEST_F(OrbitLook, AWallThreeAheadMovesTheEyeBack3Point75BeforeThePull) {
    testbench::RoomScene s;
    // The wall stands between the eye at -40 and the target at 0, three units in front of the eye.
    s.quad(Axis::x, -37, -100, 100, -100, 100, false);  // faces the eye at x = -40
    build(s);
    frame();
    // The request's eye: -40 - 3.75, pulled a quarter of the way from the camera's eye at -40.
    const float probed = -40.0f - 3.75f;
    // The probe gives -43.75, and a quarter of the -3.75 difference is -0.9375, so the requested
    // eye is at x = -40.9375.
    EXPECT_NEAR(entry_eye(1).x, static_cast<float>(-40.0 + static_cast<double>(probed + 40.0f) * 0.25), 1e-4f);
    EXPECT_NEAR(entry_eye(1).y, 15.0f, 1e-5f);
    expect_f3(entry_target(1), {0, 15, 0});
    EXPECT_EQ(mem.u8(gs + 0x2AE), 0);  // camera mode 0
    EXPECT_EQ(mem.u8(gs + 0x2B5), 1);  // placed at once
    EXPECT_EQ(mem.u32(gs + 0x2B0), player_task);
    EXPECT_EQ(mem.u32(player_task + 0x1C), 0u);  // the orbit goes on
}

TEST_F(OrbitLook, TheRequestCarriesTheOrbitsTagAndTheTargetPulledTowardTheHead) {
    target({8, 31, -4});
    // Recording has to start before the frame, because the checks below read the arguments of the
    // captured call.
    record_requests();
    frame();
    ASSERT_EQ(goal->calls().size(), 1u);
    const testbench::RecordedCall& r = request();
    EXPECT_EQ(r.a0, orbit_tag);
    EXPECT_EQ(r.a1, 784u);
    EXPECT_EQ(r.a2, player_task);
    EXPECT_EQ(r.a3, 0u);
    EXPECT_EQ(r.stack[0], 1u);
    // Each component moves a quarter of the way to the head at (0, 15, 0): 8 becomes 6, 31 becomes
    // 27 and -4 becomes -3.
    EXPECT_EQ(r.stack[6], bits(static_cast<float>(8.0 + static_cast<double>(0.0f - 8.0f) * 0.25)));
    EXPECT_EQ(r.stack[7], bits(static_cast<float>(31.0 + (15.0 - 31.0) * 0.25)));
    EXPECT_EQ(r.stack[8], bits(static_cast<float>(-4.0 + static_cast<double>(0.0f + 4.0f) * 0.25)));
    EXPECT_EQ(r.stack[11], 0xFFFFFFFFu);
    EXPECT_EQ(r.stack[12], 0xFFFFFFFFu);
}

struct HideCase {
    const char* name;
    float distance;
    uint8_t before, after;
};
class OrbitLookHides : public OrbitLook, public ::testing::WithParamInterface<HideCase> {};

// Between the two distances the draw byte keeps its earlier value, which stops the model
// flickering when the eye hovers near a limit. That is why the table tries distance 10 from both
// states.
TEST_P(OrbitLookHides, ThePlayerHidesCloseAndShowsBeyond12) {
    orbit_at(GetParam().distance);
    mem.write_u8(player_first_object + 0x22, GetParam().before);
    frame();
    EXPECT_EQ(drawn(), GetParam().after);
}

// The row at exactly 12 stays hidden, so the upper comparison is strict.
INSTANTIATE_TEST_SUITE_P(Table, OrbitLookHides,
                         ::testing::Values(HideCase{"CloserThanKHides", 5.0f, 1, 0},
                                           HideCase{"BetweenKeepsHidden", 10.0f, 0, 0},
                                           HideCase{"BetweenKeepsShown", 10.0f, 1, 1},
                                           HideCase{"At12KeepsHidden", 12.0f, 0, 0},
                                           HideCase{"Beyond12Shows", 20.0f, 0, 1}),
                         [](const ::testing::TestParamInfo<HideCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace camera_test
