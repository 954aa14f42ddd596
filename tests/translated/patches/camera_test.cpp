// The camera patch: the game's view angles, the orbit camera on the right
// stick, its radius and look-at anchoring, the roll, and every VQ_CAM_ switch.
//
// The scene: the camera's eye 100 units out along +x from its look-at at the
// origin, the game's camera goal the same, the player 15 below the look-at
// (so the anchoring point is the look-at itself), scene 2-8-1 in camera mode
// 2. Frames are 50 ms apart unless a test says otherwise.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "image_differential.h"
#include "testbench/port_glue.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "velquora/patch2.h"
#include "velquora/patch_state.h"
#include "velquora/section_011.h"
#include "zephrui/mod_menu_services.h"

namespace {

namespace cam = velquora::patch_state::camera;

// Base the fixture adds its field offsets to: 0x9E the state bits, 0xE0 the player's task, 0x232
// and 0x234 the control basis and its latch, 0x254 to 0x256 the three scene bytes, 0x29A the
// camera mode, 0x2C0 and 0x2E8 the goal.
constexpr uint32_t gs = 0x801BBBF0;
// The word at 0x801BBCD8 points here, and the word at +0x2C here points to the camera record.
// Tests cut either link to take the camera away: one clears the pointer to this block, others
// clear +0x2C inside it.
constexpr uint32_t holder = 0x80300000;
constexpr uint32_t camera = 0x80300100;
// The player is reached over two links as well: gs + 0xE0 gives the task, and the task's +0x2C
// gives the object whose position starts at +4.
constexpr uint32_t player_task = 0x80300200;
constexpr uint32_t player_object = 0x80300300;
// The three out slots are 4 bytes apart, but each answer is a 16-bit value written at the slot's
// own address.
constexpr uint32_t yaw_out = 0x80310000;
constexpr uint32_t pitch_out = 0x80310004;
constexpr uint32_t roll_out = 0x80310008;
constexpr uint32_t game_camera_update = 0x80119F9C;  // the game's address, patched
constexpr uint32_t game_camera_roll = 0x8011A0F0;
constexpr uint32_t frame_counter = 0x80089358;  // u16, +1 per frame the kernel runs

// Doubles as a position and as the eye or look-at of a goal. It is a plain aggregate, so tests can
// pass a braced list of three floats.
struct Vec {
    float x, y, z;
};

// Fixture shared by the tests below. It builds just enough guest memory for the camera patch to
// find a camera, a goal and a player, then drives the patch through guest calls at the game's own
// addresses. Results are read back from guest memory, either from the out slots or from the
// patch's state.
class Camera : public testbench::PortGlueTest {
protected:
    // The pointers have to be in place as well as the values, since the patch walks them on each
    // call. With eye and goal both 100 units from their look-at, the radius, the target and the
    // framing ratio start in balance, so a change in one of them comes from what the test itself
    // alters.
    void SetUp() override {
        PortGlueTest::SetUp();
        mem.write_u32(0x801BBCD8, holder);
        mem.write_u32(holder + 0x2C, camera);
        set_scene(2, 8, 1);
        mem.write_u8(gs + 0x29A, 2);
        set_eye({100.0f, 0.0f, 0.0f});
        set_lookat({0.0f, 0.0f, 0.0f});
        set_goal({100.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
        mem.write_u32(gs + 0xE0, player_task);
        mem.write_u32(player_task + 0x2C, player_object);
        set_player({0.0f, -15.0f, 0.0f});
    }

    // The stride is the distance in bytes between components. Camera and player vectors are packed
    // at 4. The goal's are 12 apart, so the goal eye's x, y and z lie at gs + 0x2C0, 0x2CC and
    // 0x2D8.
    void set_vec(uint32_t a, const Vec& v, uint32_t stride = 4) {
        mem.write_f32(a, v.x);
        mem.write_f32(a + stride, v.y);
        mem.write_f32(a + 2 * stride, v.z);
    }
    Vec vec(uint32_t a) const { return {mem.f32(a), mem.f32(a + 4), mem.f32(a + 8)}; }
    void set_eye(const Vec& v) { set_vec(camera + 0x30, v); }
    void set_lookat(const Vec& v) { set_vec(camera + 0x3C, v); }
    Vec eye() const { return vec(camera + 0x30); }
    Vec lookat() const { return vec(camera + 0x3C); }
    // Both goal vectors have to be given together, because the patch works from the distance
    // between them: an eye at 50 and a look-at at 0 ask for a radius of 50.
    void set_goal(const Vec& goal_eye, const Vec& goal_lookat) {
        set_vec(gs + 0x2C0, goal_eye, 12);
        set_vec(gs + 0x2E8, goal_lookat, 12);
    }
    void set_player(const Vec& v) { set_vec(player_object + 4, v); }
    void set_scene(uint8_t a, uint8_t b, uint8_t c) {
        mem.write_u8(gs + 0x254, a);
        mem.write_u8(gs + 0x255, b);
        mem.write_u8(gs + 0x256, c);
    }
    // The stick as the patch reads it, through the forced-stick switches.
    void stick(float x, float y) {
        // std::to_string writes six decimals, so 0.15f goes out as 0.150000. The values stay in
        // the environment, so the stick remains deflected over later frames until stick() is
        // called again.
        setenv("VQ_CAM_FORCE_X", std::to_string(x).c_str(), 1);
        setenv("VQ_CAM_FORCE_Y", std::to_string(y).c_str(), 1);
        // Environment switches are cached on the host side. Without this reset, a second call to
        // stick() in the same test could go on with the earlier deflection.
        zephr::reset_env_switches_for_tests();
    }
    // One game frame: the kernel's frame counter moves on, then the game asks for the view.
    void frame(uint64_t advance_us = 50000) {
        clock.advance_us(advance_us);
        // The cast keeps the counter at 16 bits, so 0xFFFF is followed by 0.
        mem.write_u16(frame_counter, static_cast<uint16_t>(mem.u16(frame_counter) + 1));
        ask_again();
    }
    // A further request for the view within the same frame.
    void ask_again() { testbench::call_guest(rdram(), &ctx, game_camera_update, {yaw_out, pitch_out}); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    // The patch keeps its state in guest memory, so the accessors read it from there and not from
    // a host object.
    bool engaged() const { return mem.u8(cam::engaged) != 0; }
    float state(uint32_t a) const { return mem.f32(a); }
    uint16_t yaw_result() const { return mem.u16(yaw_out); }
    int16_t pitch_result() const { return mem.s16(pitch_out); }
};

// ---- the game's angles ---------------------------------------------------------------------

struct ViewCase {
    Vec eye, lookat;
    uint16_t yaw;
    int16_t pitch;
};

class PlainAngles : public Camera, public ::testing::WithParamInterface<ViewCase> {};

// Both axes are fully deflected, far beyond what engages the orbit, so the setting alone has to
// keep it off. Three frames are run because an orbit would move nothing on its engaging frame and
// would show from the second one on.
TEST_P(PlainAngles, WithTheAnalogCameraOffTheEyeStaysAndTheAnglesAreTheGames) {
    settings.analog_cam = velquora::AnalogCamMode::Off;
    stick(1.0f, 1.0f);
    set_eye(GetParam().eye);
    set_lookat(GetParam().lookat);
    frames(3);
    EXPECT_FALSE(engaged());
    EXPECT_EQ(yaw_result(), GetParam().yaw);
    EXPECT_EQ(pitch_result(), GetParam().pitch);
    EXPECT_EQ(eye().x, GetParam().eye.x);
    EXPECT_EQ(eye().y, GetParam().eye.y);
    EXPECT_EQ(eye().z, GetParam().eye.z);
    EXPECT_FALSE(velquora::game::right_stick_bindings_held());
    // An unchanged mask means that the camera takes no button away. While the orbit is engaged,
    // the same call clears bit 0x0004 and gives 0xFFFB.
    EXPECT_EQ(velquora::game::apply_c_down_hold(0xFFFF), 0xFFFF);
}

INSTANTIATE_TEST_SUITE_P(Table, PlainAngles,
                         ::testing::Values(ViewCase{{0, 0, 0}, {10, 0, 0}, 0, 0},
                                           ViewCase{{0, 0, 0}, {0, 0, 10}, 2048, 0},
                                           ViewCase{{0, 0, 0}, {-10, 10, 0}, 4096, 1024},
                                           // pitch below the horizon comes back as a negative 13-bit angle
                                           ViewCase{{0, 10, 0}, {0, 0, -10}, 6144, -1024}));

TEST_F(Camera, EachFrameDrainsTheModUiCallbackQueue) {
    // Empties the queue first, so that what the test finds at the end depends on its own record
    // and not on one queued earlier.
    zephrui::take_queued_ui_callbacks();
    // A Text record has no guest form: the drain takes it without a call.
    zephrui::queue_ui_callback(0x40100000, {zephrui::EventType::Text, zephrui::EventText{"typed"}}, {0, 0x80300000, 0});
    frame();
    EXPECT_TRUE(zephrui::take_queued_ui_callbacks().empty());
}

TEST_F(Camera, ThePatchDataCarriesTheInitialOrbitState) {
    EXPECT_EQ(state(cam::framing_gain), 1.0f);
    EXPECT_EQ(state(cam::zoom_scale), 1.0f);
    // 1536 of 8192 units is 67.5 degrees, the steepest pitch the orbit allows at a long radius.
    // Short radii bring it lower.
    EXPECT_EQ(state(cam::pitch_limit), 1536.0f);
    // -1 marks a switch that has not been read yet. The first frame replaces it with 0 for off, so
    // a slot that started at 0 would look as if it had already been read and the environment would
    // never be consulted.
    for (uint32_t i = 0; i < cam::switch_count; ++i) EXPECT_EQ(mem.s32(cam::cached_switches + 4 * i), -1) << i;
    EXPECT_EQ(mem.u8(cam::engaged), 0);
}

TEST_F(Camera, ThePatchStandsAtTheGamesAddresses) {
    // Addresses from 0x80000000 up are looked up as negative 32-bit numbers, hence the casts.
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(game_camera_update)), velquora::patch2::camera_update);
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(game_camera_roll)), velquora::patch2::camera_get_roll);
}

TEST_F(Camera, WithoutACameraRecordNothingIsWrittenAndNothingCrashes) {
    mem.write_u32(holder + 0x2C, 0);
    // The slot is filled with a pattern over its full 32 bits, so a write to either half would
    // show, even a write of zero.
    mem.write_u32(yaw_out, 0xAAAAAAAA);
    stick(1.0f, 0.0f);
    frame();
    EXPECT_FALSE(engaged());
    EXPECT_EQ(mem.u32(yaw_out), 0xAAAAAAAAu);
}

// ---- engaging ------------------------------------------------------------------------------------

struct DeflectionCase {
    float x, y;
    bool engages;
};

class Deflection : public Camera, public ::testing::WithParamInterface<DeflectionCase> {};

// The threshold applies to each axis by itself, not to the length of the deflection: (0.14, 0.14)
// is about 0.198 long and still does not engage, while 0.15 on one axis does, in either direction.
TEST_P(Deflection, EngagesFrom015OnEitherAxis) {
    stick(GetParam().x, GetParam().y);
    frame();
    EXPECT_EQ(engaged(), GetParam().engages);
}

INSTANTIATE_TEST_SUITE_P(Table, Deflection,
                         ::testing::Values(DeflectionCase{0.14f, 0.14f, false}, DeflectionCase{0.15f, 0.0f, true},
                                           DeflectionCase{0.0f, -0.15f, true},
                                           DeflectionCase{-0.149f, 0.149f, false},
                                           DeflectionCase{-0.15f, 0.14f, true}));

// On the engaging frame the orbit takes its yaw, pitch and radius from where the eye already
// stands, so the picture does not jump. An eye at (100, 0, 0) around the origin gives yaw 0, pitch
// 0 and radius 100, even with the stick held fully over.
TEST_F(Camera, TheEngagingFrameMovesNothing) {
    stick(1.0f, 1.0f);
    frame();
    ASSERT_TRUE(engaged());
    EXPECT_EQ(eye().x, 100.0f);
    EXPECT_EQ(eye().y, 0.0f);
    EXPECT_EQ(eye().z, 0.0f);
    EXPECT_EQ(state(cam::yaw), 0.0f);
    EXPECT_EQ(state(cam::pitch), 0.0f);
    EXPECT_EQ(state(cam::current_radius), 100.0f);
    // The target starts at the radius just taken over, so there is nothing to ease toward until
    // the goal, the zoom or a switch asks for another distance.
    EXPECT_EQ(state(cam::target_radius), 100.0f);
    EXPECT_TRUE(velquora::game::right_stick_bindings_held());
    // 0xFFFB is the full mask without bit 0x0004, which is withheld for as long as the orbit is
    // engaged.
    EXPECT_EQ(velquora::game::apply_c_down_hold(0xFFFF), 0xFFFB);
}

// ---- turning ----------------------------------------------------------------------------------------

TEST_F(Camera, FullDeflectionAtSensitivity100Turns6000UnitsPerSecond) {
    // 6000 units a second is 300 for each 50 ms frame. The first frame only engages, so the ten
    // that follow give 3000.
    stick(1.0f, 0.0f);
    frame();
    frames(10);  // half a second
    EXPECT_NEAR(state(cam::yaw), 3000.0f, 0.01f);
    // The eye orbits the look-at; the view looks back at it.
    EXPECT_NEAR(eye().x, 100.0f * std::cos(3000.0f / 8192.0f * 2.0f * 3.14159265f), 0.01f);
    // The stored yaw points from the look-at to the eye, and the view points the other way, half a
    // turn or 4096 units on: 3000 + 4096 = 7096. The mask keeps the sum within one turn.
    EXPECT_EQ(yaw_result(), (3000 + 4096) & 0x1FFF);
    // A long frame counts as 50 ms.
    frame(1000000);
    // A full second passes, yet the yaw gains just the 300 units of one 50 ms step. Without that
    // cap a stall would swing the camera by most of a turn.
    EXPECT_NEAR(state(cam::yaw), 3300.0f, 0.01f);
}

TEST_F(Camera, SensitivityScalesAndInvertNegates) {
    settings.sensitivity_x = 50;
    settings.invert = velquora::CameraInvertMode::InvertX;
    stick(1.0f, 0.0f);
    frame();
    frame();
    // Half the sensitivity turns 150 units in the frame instead of 300. The inversion makes it
    // -150, which wraps to 8042 because the stored yaw is kept from 0 up to 8192.
    EXPECT_NEAR(state(cam::yaw), 8192.0f - 150.0f, 0.01f);
}

TEST_F(Camera, YawWrapsFrom8191To0) {
    // The start is placed a little below the wrap point so that one step of 300 crosses it: 7999 +
    // 300 - 8192 = 107.
    const double a = 8000.0 / testbench::angle_units_per_radian;
    set_eye({static_cast<float>(100.0 * std::cos(a)), 0.0f, static_cast<float>(100.0 * std::sin(a))});
    // The goal moves along with the eye so that the framing ratio stays at 1 and the radius at
    // 100.
    set_goal(eye(), {0, 0, 0});
    // The game's table lookup truncates the ratio index: one unit short of 8000.
    const float engaged_yaw = static_cast<float>(game_atan2(eye().z, eye().x));
    ASSERT_EQ(engaged_yaw, 7999.0f);
    stick(1.0f, 0.0f);
    frame();
    ASSERT_EQ(state(cam::yaw), engaged_yaw);
    frame();
    EXPECT_NEAR(state(cam::yaw), engaged_yaw + 300.0f - 8192.0f, 0.01f);
}

// The frame count leaves out the engaging frame, which moves nothing.
struct ZoomCase {
    float y;
    int frames;
    float zoom;
};

class Zoom : public Camera, public ::testing::WithParamInterface<ZoomCase> {};

// While zoom is held, the y axis drives the zoom scale instead of the pitch, which is why the
// pitch has to stay exactly 0 even after 40 frames at full deflection.
TEST_P(Zoom, HeldZoomMovesTheZoomScaleAndKeepsThePitch) {
    set_switch("VQ_CAM_FORCE_ZOOM");
    stick(0.0f, GetParam().y);
    frame();
    frames(GetParam().frames);
    EXPECT_NEAR(state(cam::zoom_scale), GetParam().zoom, 1e-4f);
    EXPECT_EQ(state(cam::pitch), 0.0f);
}

// Full deflection moves the scale by 0.05 a frame, so 4 frames give 1.2 or 0.8. Forty frames would
// reach 3.0 or -1.0, so those rows show the ends of the range, 2.5 and 0.4. Half deflection gains
// 0.0125 a frame, a quarter of the full rate and not half, so the response to the stick is not
// linear.
INSTANTIATE_TEST_SUITE_P(Table, Zoom,
                         ::testing::Values(ZoomCase{1.0f, 4, 1.2f}, ZoomCase{1.0f, 40, 2.5f},
                                           ZoomCase{-1.0f, 4, 0.8f}, ZoomCase{-1.0f, 40, 0.4f},
                                           ZoomCase{0.5f, 4, 1.05f}));

TEST_F(Camera, TheZoomButtonOfAnyControllerCounts) {
    controllers.pads.resize(2);
    // Only the second controller holds the button while the first has it up, so a check of the
    // first pad alone would turn the deflection into pitch.
    controllers.pads[1].right_shoulder_held = true;
    stick(0.0f, 1.0f);
    frame();
    frame();
    EXPECT_NEAR(state(cam::zoom_scale), 1.05f, 1e-5f);
}

// ---- pitch and its limit -------------------------------------------------------------------

struct LimitCase {
    float radius;
    float limit;  // 0: the game's atan2(sqrt(radius^2 - 196), 14)
};

class PitchLimit : public Camera, public ::testing::WithParamInterface<LimitCase> {};

// Twenty frames at 120 units would make 2400, beyond each limit in the table, so the pitch must
// have been stopped. The goal is set to the same distance as the eye to keep the radius, and with
// it the limit, from drifting during the climb.
TEST_P(PitchLimit, ThePitchStopsAtTheLimitOfTheRadius) {
    const float r = GetParam().radius;
    set_eye({r, 0, 0});
    set_goal({r, 0, 0}, {0, 0, 0});
    stick(0.0f, -1.0f);  // up: 120 units a frame
    frame();
    frames(20);
    const float limit =
        GetParam().limit != 0.0f ? GetParam().limit : static_cast<float>(game_atan2(std::sqrt(r * r - 196.0f), 14.0f));
    EXPECT_EQ(state(cam::pitch_limit), limit);
    EXPECT_EQ(state(cam::pitch), limit);
    EXPECT_NEAR(state(cam::current_radius), r, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, PitchLimit,
                         ::testing::Values(LimitCase{16.0f, 659.0f},     // atan2(sqrt(60), 14)
                                           LimitCase{400.0f, 1536.0f},   // capped at 1536
                                           LimitCase{30.0f, 0.0f}));

// Shows the limit of 659 as a position: 16 times the cosine of that angle is 14, and 16 times its
// sine is about 7.75.
TEST_F(Camera, AtRadius16TheEyeStays14OutAndSqrt60Up) {
    set_eye({16, 0, 0});
    set_goal({16, 0, 0}, {0, 0, 0});
    stick(0.0f, -1.0f);
    frame();
    frames(20);
    EXPECT_NEAR(eye().x, 14.0f, 0.01f);
    EXPECT_NEAR(eye().y, std::sqrt(60.0f), 0.01f);
}

// A radius that shrinks lowers the limit, which can leave the stored pitch above it. The stored
// value is then neither pulled down at once nor allowed to rise, while the eye is drawn at the
// limit.
TEST_F(Camera, APitchBeyondTheLimitOnlyMovesBackTowardIt) {
    set_eye({16, 0, 0});
    set_goal({16, 0, 0}, {0, 0, 0});
    stick(0.0f, -1.0f);
    frame();
    frame();
    ASSERT_EQ(state(cam::pitch_limit), 659.0f);
    // Puts the stored pitch 341 units beyond the limit of 659 by hand, instead of shrinking the
    // radius to get there.
    mem.write_f32(cam::pitch, 1000.0f);
    frame();
    EXPECT_EQ(state(cam::pitch), 1000.0f);  // may not go further out
    EXPECT_NEAR(eye().y, 16.0f * std::sin(659.0f / 8192.0f * 6.2831853f), 0.01f);  // drawn at the limit
    stick(0.0f, 1.0f);
    frame();
    // One step of 120 back from 1000 gives 880. That is still above 659, so the step back is taken
    // from the stored pitch and not from the pitch that was drawn.
    EXPECT_EQ(state(cam::pitch), 880.0f);  // coming back is allowed
}

// ---- release ---------------------------------------------------------------------------------------

TEST_F(Camera, AClickReleasesAndTheNextDeflectionEngagesAtTheCurrentEye) {
    stick(1.0f, 0.0f);
    frame();
    frames(4);
    const Vec moved = eye();
    controllers.pads[0].right_stick_pressed = true;
    frame();
    EXPECT_FALSE(engaged());
    EXPECT_EQ(velquora::game::apply_c_down_hold(0xFFFF), 0xFFFF);
    // Releasing leaves the eye where the orbit had put it.
    EXPECT_EQ(eye().x, moved.x);
    frame();  // still held down: nothing engages
    EXPECT_FALSE(engaged());
    controllers.pads[0].right_stick_pressed = false;
    frame();
    EXPECT_TRUE(engaged());
    // The new orbit takes its yaw from the eye's position through the game's atan2 and does not
    // resume the stored yaw, which could differ from it by the table's rounding.
    EXPECT_EQ(state(cam::yaw), static_cast<float>(game_atan2(moved.z, moved.x)));
}

// Bit 0x0010 of state_bits means aiming. The scene bytes and the mode are compared with 2-8-1 and
// 2.
struct GateCase {
    const char* name;
    uint8_t scene_a, scene_b, scene_c, mode;
    uint16_t state_bits;
    const char* switch_name;  // nullptr: none
    bool engages;
};

class Gate : public Camera, public ::testing::WithParamInterface<GateCase> {};

// Engages once in the standard scene first, so that a row which expects no orbit fails on its gate
// and not on a stick that never worked.
TEST_P(Gate, TheOrbitRunsOnlyInItsSceneAndModeAndNotWhileAiming) {
    const GateCase& c = GetParam();
    stick(1.0f, 0.0f);
    frame();
    ASSERT_TRUE(engaged());
    // The switch has to be set before the frame that follows the fresh patch data, because that
    // frame fills the cache again.
    if (c.switch_name) set_switch(c.switch_name);
    // Switches are read once: a fresh patch state reads them again.
    copy_patch_data();
    mem.write_u8(cam::engaged, 0);
    set_scene(c.scene_a, c.scene_b, c.scene_c);
    mem.write_u8(gs + 0x29A, c.mode);
    mem.write_u16(gs + 0x9E, c.state_bits);
    frame();
    EXPECT_EQ(engaged(), c.engages);
    EXPECT_EQ(velquora::game::right_stick_bindings_held(), c.engages);
}

// VQ_CAM_NO_MODE_GATE lifts the scene check and the mode check together, as its row differs in
// both. VQ_CAM_NO_AIM_RELEASE lifts just the aiming check, so mode 3 still keeps the orbit off.
// The row with 0xFFEF sets each bit except the aiming one and has to engage.
INSTANTIATE_TEST_SUITE_P(
    Table, Gate,
    ::testing::Values(GateCase{"InItsScene", 2, 8, 1, 2, 0, nullptr, true},
                      GateCase{"OtherScene", 1, 2, 3, 2, 0, nullptr, false},
                      GateCase{"OtherMode", 2, 8, 1, 3, 0, nullptr, false},
                      GateCase{"Aiming", 2, 8, 1, 2, 0x0010, nullptr, false},
                      GateCase{"OtherBitsAreNotAiming", 2, 8, 1, 2, 0xFFEF, nullptr, true},
                      GateCase{"NoModeGate", 1, 2, 3, 5, 0, "VQ_CAM_NO_MODE_GATE", true},
                      GateCase{"NoAimRelease", 2, 8, 1, 2, 0x0010, "VQ_CAM_NO_AIM_RELEASE", true},
                      GateCase{"NoAimReleaseKeepsTheModeGate", 2, 8, 1, 3, 0x0010, "VQ_CAM_NO_AIM_RELEASE", false}),
    [](const ::testing::TestParamInfo<GateCase>& param_info) { return std::string(param_info.param.name); });

// Here the gate closes in the middle of an orbit, where the Gate table starts from a released one.
// The stick bindings and the withheld button bit both have to go back to the game on that same
// frame.
TEST_F(Camera, LeavingTheGateReleasesAnEngagedOrbit) {
    stick(1.0f, 0.0f);
    frame();
    frame();
    mem.write_u8(gs + 0x29A, 3);
    frame();
    EXPECT_FALSE(engaged());
    EXPECT_FALSE(velquora::game::right_stick_bindings_held());
    EXPECT_EQ(velquora::game::apply_c_down_hold(0xFFFF), 0xFFFF);
    EXPECT_EQ(state(cam::zoom_scale), 1.0f);
}

TEST_F(Camera, AnEyeOnItsLookAtReleasesTheOrbit) {
    stick(1.0f, 0.0f);
    frame();
    // An eye 0.005 units from its look-at gives no usable direction to orbit along. The orbit lets
    // go and leaves the eye as it was written, instead of working out a yaw and pitch from it.
    set_eye({0.0f, 0.005f, 0.0f});
    frame();
    EXPECT_FALSE(engaged());
    EXPECT_EQ(eye().y, 0.005f);
}

// ---- radius ---------------------------------------------------------------------------------------------

TEST_F(Camera, AShrinkingGoalCapsTheRadiusFor2SecondsThenBecomesTheTarget) {
    stick(1.0f, 0.0f);
    frame();
    set_goal({50, 0, 0}, {0, 0, 0});
    frame();
    EXPECT_EQ(state(cam::target_radius), 100.0f);
    // Rate 3 per second over 0.05 s covers 0.15 of the gap: 100 - 50 * 0.15 = 92.5.
    EXPECT_NEAR(state(cam::current_radius), 92.5f, 1e-4f);  // toward the cap at 3 per second
    EXPECT_EQ(mem.u8(cam::capped), 1);
    frames(39);  // 1.95 s after the shrink was first seen
    EXPECT_EQ(state(cam::target_radius), 100.0f);
    frame();  // 2 s
    // With the 2 seconds over, the goal becomes the target, which moves a tenth of the way in this
    // frame: 100 - 50 * 0.1 = 95. The cap is dropped at the same moment.
    EXPECT_NEAR(state(cam::target_radius), 95.0f, 1e-4f);
    EXPECT_EQ(mem.u8(cam::capped), 0);
}

TEST_F(Camera, AGoalBackAboveTheThresholdForgetsTheShrink) {
    stick(1.0f, 0.0f);
    frame();
    set_goal({50, 0, 0}, {0, 0, 0});
    // Half a second of shrinking, well short of the 2 seconds it would take to be accepted.
    frames(10);
    set_goal({90, 0, 0}, {0, 0, 0});
    frame();
    // 0 stands for no shrink being timed, so a later one starts its 2 seconds afresh. A goal of 90
    // is close enough to the target to be followed at once: 100 - 10 * 0.1 = 99.
    EXPECT_EQ(mem.u32(cam::shrinking_since_us), 0u);
    EXPECT_NEAR(state(cam::target_radius), 99.0f, 1e-4f);
}

// Under this switch the target moves from the first frame, without the 2 second wait. Downward it
// covers 0.0075 of the gap in a frame, 50 * 0.0075 = 0.375, and upward a tenth.
TEST_F(Camera, LegacyNormalEasesSlowlyDownAndQuicklyUp) {
    set_switch("VQ_CAM_LEGACY_NORMAL");
    stick(1.0f, 0.0f);
    frame();
    set_goal({50, 0, 0}, {0, 0, 0});
    frame();
    EXPECT_NEAR(state(cam::target_radius), 99.625f, 1e-4f);
    EXPECT_EQ(mem.u8(cam::capped), 1);
    set_goal({200, 0, 0}, {0, 0, 0});
    frame();
    EXPECT_NEAR(state(cam::target_radius), 99.625f + (200.0f - 99.625f) * 0.1f, 1e-3f);
}

// The target rises to 110 if the longer goal is followed, a tenth of the way from 100 to 200, and
// stays at 100 if it is not. The distance that decides runs from the player to the goal's look-at
// at the origin.
struct TrustCase {
    const char* switch_name;
    float player_x;
    float target;
};

class Trust : public Camera, public ::testing::WithParamInterface<TrustCase> {};

TEST_P(Trust, AGrowingGoalIsFollowedOnlyNearThePlayer) {
    if (GetParam().switch_name) set_switch(GetParam().switch_name);
    set_player({GetParam().player_x, -15.0f, 0.0f});
    stick(1.0f, 0.0f);
    frame();
    set_goal({200, 0, 0}, {0, 0, 0});
    frame();
    EXPECT_NEAR(state(cam::target_radius), GetParam().target, 1e-4f);
}

// A player at x = 40 and y = -15 is sqrt(1600 + 225), about 42.7, from the origin. The legacy
// switch accepts the longer goal at that same distance.
INSTANTIATE_TEST_SUITE_P(Table, Trust,
                         ::testing::Values(TrustCase{nullptr, 0.0f, 110.0f},   // 15 from the goal
                                           TrustCase{nullptr, 40.0f, 100.0f},  // 42.7 from the goal
                                           TrustCase{"VQ_CAM_LEGACY_TRUST", 40.0f, 110.0f},
                                           TrustCase{nullptr, 200.0f, 100.0f}));  // not anchored

// Breaks the chain to the player at both links, first the object pointer in the task and then the
// task pointer itself. In both states the target keeps the radius the orbit engaged with.
TEST_F(Camera, WithoutAPlayerTheRadiusAndLookAtStay) {
    mem.write_u32(player_task + 0x2C, 0);
    stick(1.0f, 0.0f);
    frame();
    set_goal({50, 0, 0}, {0, 0, 0});
    frames(3);
    EXPECT_EQ(state(cam::target_radius), 100.0f);
    EXPECT_EQ(mem.u8(cam::anchored), 0);
    mem.write_u32(gs + 0xE0, 0);
    frame();
    EXPECT_EQ(state(cam::target_radius), 100.0f);
}

TEST_F(Camera, ForcedDistanceReplacesTheTarget) {
    set_switch("VQ_CAM_FORCE_DIST", "250");
    // A goal that long does not cap the radius; on its own it would bring the target to 115.
    set_goal({250, 0, 0}, {0, 0, 0});
    stick(1.0f, 0.0f);
    frame();
    frame();
    // The forced distance is taken over at once, without easing the target. The current radius
    // still eases toward it at 3 per second: 100 + 150 * 0.15 = 122.5.
    EXPECT_EQ(state(cam::target_radius), 250.0f);
    EXPECT_NEAR(state(cam::current_radius), 122.5f, 1e-4f);
}

struct EaseCase {
    const char* force_distance;
    float goal;  // kept long enough that it does not cap the radius
    float current;
};

// The rates are 1.5 per second outward and 6 per second inward. In a 50 ms frame that is 0.075 of
// a gap of 150, giving 111.25, and 0.3 of a gap of 50, giving 85.
class LegacyRadiusEase : public Camera, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(LegacyRadiusEase, GrowsAt15AndShrinksAt6) {
    set_switch("VQ_CAM_LEGACY_RADIUS_EASE");
    set_switch("VQ_CAM_FORCE_DIST", GetParam().force_distance);
    set_goal({GetParam().goal, 0, 0}, {0, 0, 0});
    stick(1.0f, 0.0f);
    frame();
    frame();
    EXPECT_NEAR(state(cam::current_radius), GetParam().current, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Table, LegacyRadiusEase,
                         ::testing::Values(EaseCase{"250", 250.0f, 100.0f + 150.0f * 1.5f * 0.05f},
                                           EaseCase{"50", 100.0f, 100.0f - 50.0f * 6.0f * 0.05f}));

// The gain follows the ratio of the camera's real distance to the goal's, here 100 / 50 = 2, by
// 0.02 of the gap each frame: 1.02 after the first and 1.0396 after the second. The stick is
// untouched, so the orbit stays released.
TEST_F(Camera, FramingGainBlendsTowardTheRatioWhileReleased) {
    set_goal({50, 0, 0}, {0, 0, 0});  // the camera stands twice as far as the goal asks
    frame();
    frame();
    EXPECT_NEAR(state(cam::framing_gain), 1.0f + 0.02f + (2.0f - 1.02f) * 0.02f, 1e-6f);
    // The ratio is held to 3 at most.
    mem.write_f32(cam::framing_gain, 1.0f);
    set_goal({10, 0, 0}, {0, 0, 0});
    frame();
    // The ratio 100 / 10 would be 10. Held to 3, it moves the gain by 2 * 0.02 = 0.04.
    EXPECT_NEAR(state(cam::framing_gain), 1.04f, 1e-6f);
}

// The follow camera asks for the view three or four times a frame.
TEST_F(Camera, FurtherRequestsInAFrameBlendTheGainOnce) {
    set_goal({50, 0, 0}, {0, 0, 0});
    frame();
    ask_again();
    ask_again();
    EXPECT_NEAR(state(cam::framing_gain), 1.02f, 1e-6f);
    frame();
    ask_again();
    EXPECT_NEAR(state(cam::framing_gain), 1.0f + 0.02f + (2.0f - 1.02f) * 0.02f, 1e-6f);
    // A frame counter that wraps to 0 is still a new frame.
    mem.write_u16(frame_counter, 0xFFFF);
    frame();
    EXPECT_NEAR(state(cam::framing_gain), 1.0396f + (2.0f - 1.0396f) * 0.02f, 1e-5f);
}

TEST_F(Camera, FurtherRequestsInAFrameLeaveTheOrbitAsOneRequestDoes) {
    // What one run leaves behind, copied out before the guest memory is put back for the second
    // run.
    struct Orbit {
        float yaw, pitch, radius, target, gain;
        Vec eye, lookat;
    };
    // Each run sets the stick and the goal itself, so both have the same inputs. The extra
    // requests follow their frame with no time passing, so an orbit that goes by elapsed time
    // should not move on them.
    auto run = [&](int requests_per_frame) {
        stick(0.6f, 0.4f);
        set_goal({60, 0, 0}, {0, 0, 0});  // the radius eases toward the goal
        for (int i = 0; i < 12; ++i) {
            frame();
            for (int k = 1; k < requests_per_frame; ++k) ask_again();
        }
        return Orbit{state(cam::yaw), state(cam::pitch), state(cam::current_radius), state(cam::target_radius),
                     state(cam::framing_gain), eye(), lookat()};
    };
    // Both runs start from the same guest memory (the clock only moves on, and the orbit measures time between calls).
    uint8_t* guest = zephr::guest_ptr(rdram(), zephr::guest_address(0x80000000u));
    // The copy covers 0x80000000 up to 0x80810000, which takes in the fixture's records, the frame
    // counter and the scene fields. Without restoring it, the second run would begin with the eye
    // and the goal where the first had left them.
    const std::vector<uint8_t> start(guest, guest + 0x810000);
    const Orbit once = run(1);
    // These three make sure the first run really turned and changed its radius. Two runs that did
    // nothing would agree as well.
    ASSERT_TRUE(engaged());
    ASSERT_NE(once.yaw, 0.0f);
    ASSERT_NE(once.radius, 100.0f);
    std::memcpy(guest, start.data(), start.size());
    const Orbit four = run(4);
    // Compared exactly and not within a tolerance: an extra request has to leave the very same
    // floats, or small differences would add up over many frames.
    EXPECT_EQ(four.yaw, once.yaw);
    EXPECT_EQ(four.pitch, once.pitch);
    EXPECT_EQ(four.radius, once.radius);
    EXPECT_EQ(four.target, once.target);
    EXPECT_EQ(four.gain, once.gain);
    for (auto [a, b] : {std::pair{four.eye, once.eye}, std::pair{four.lookat, once.lookat}}) {
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.z, b.z);
    }
}

// The gain multiplies the goal's distance before the target eases toward it: 1.49 * 100 = 149, and
// 100 + 49 * 0.1 = 104.9. With the switch set, the goal stays 100 and the target has nowhere to
// go.
struct GainCase {
    const char* switch_name;
    float target;
};

class FramingGain : public Camera, public ::testing::WithParamInterface<GainCase> {};

TEST_P(FramingGain, ScalesTheGoalDistanceUnlessSwitchedOff) {
    if (GetParam().switch_name) set_switch(GetParam().switch_name);
    mem.write_f32(cam::framing_gain, 1.5f);
    stick(1.0f, 0.0f);
    frame();
    frame();
    EXPECT_NEAR(state(cam::target_radius), GetParam().target, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, FramingGain,
                         // The engaging frame still blends the gain toward 1: 1.49, normal 149.
                         ::testing::Values(GainCase{nullptr, 104.9f},
                                           GainCase{"VQ_CAM_NO_FRAMING_GAIN", 100.0f}));

// ---- look-at and control basis ------------------------------------------------------------------------

TEST_F(Camera, TheLookAtIsDrawnAboveThePlayerUnlessSwitchedOff) {
    // The anchor lies 15 above the player, here (10, 0, 20), so x and z have to move while y stays
    // at 0.
    set_player({10.0f, -15.0f, 20.0f});
    stick(1.0f, 0.0f);
    frame();
    frame();
    EXPECT_NEAR(lookat().x, 4.0f, 1e-5f);  // 0.4 of the way in a 50 ms frame
    EXPECT_NEAR(lookat().y, 0.0f, 1e-5f);
    EXPECT_NEAR(lookat().z, 8.0f, 1e-5f);
}

// The same player position as in the test before, so the switch is what keeps the look-at at the
// origin.
TEST_F(Camera, NoAnchorLeavesTheLookAt) {
    set_switch("VQ_CAM_NO_ANCHOR");
    set_player({10.0f, -15.0f, 20.0f});
    stick(1.0f, 0.0f);
    frame();
    frame();
    EXPECT_EQ(lookat().x, 0.0f);
    EXPECT_EQ(lookat().z, 0.0f);
}

// A nonzero latch at gs + 0x234 tells the patch to leave the basis alone, as does the switch.
struct BasisCase {
    const char* switch_name;
    uint8_t latch;
    bool written;
};

class Basis : public Camera, public ::testing::WithParamInterface<BasisCase> {};

TEST_P(Basis, TheControlBasisFollowsTheView) {
    if (GetParam().switch_name) set_switch(GetParam().switch_name);
    mem.write_u8(gs + 0x234, GetParam().latch);
    // A marker that differs from the expected yaw of 7096, so an untouched basis can be told from
    // a written one.
    mem.write_u16(gs + 0x232, 0x1234);
    stick(1.0f, 0.0f);
    frame();
    frames(10);
    const uint16_t expected = GetParam().written ? static_cast<uint16_t>((3000 + 4096) & 0x1FFF) : 0x1234;
    EXPECT_EQ(mem.u16(gs + 0x232), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Basis,
                         ::testing::Values(BasisCase{nullptr, 0, true}, BasisCase{nullptr, 1, false},
                                           BasisCase{"VQ_CAM_NO_BASIS_FIX", 0, false}));

// ---- roll -------------------------------------------------------------------------------------------------

struct RollCase {
    const char* name;
    bool engage;
    const char* switch_name;
    int16_t game_roll;
    int32_t result;
    bool game_asked;
};

class Roll : public Camera, public ::testing::WithParamInterface<RollCase> {};

// No frame() comes first, so the request for the roll has to run the orbit itself. The rows with a
// deflected stick expect it to be engaged by this one call.
TEST_P(Roll, ZeroWhileOrbitingOtherwiseTheGamesRoll) {
    const RollCase& c = GetParam();
    if (c.switch_name) set_switch(c.switch_name);
    if (c.engage) stick(1.0f, 0.0f);
    // The view looks from +x back to the origin, level (yaw 4096, pitch 0): the
    // game's roll r of that view is the up vector (0, cos r, -sin r).
    const double r = c.game_roll / testbench::angle_units_per_radian;
    mem.write_f32(camera + 0x48, 0.0f);
    mem.write_f32(camera + 0x4C, static_cast<float>(std::cos(r)));
    mem.write_f32(camera + 0x50, static_cast<float>(-std::sin(r)));
    mem.write_u16(roll_out, 0x7777);
    clock.advance_us(50000);
    const auto result = testbench::call_guest(rdram(), &ctx, game_camera_roll, {roll_out});
    EXPECT_EQ(engaged(), c.engage);
    // The expected value is widened with its sign, because a 32-bit result fills the 64-bit
    // register that way: -0x800 is 0xFFFFFFFFFFFFF800.
    EXPECT_EQ(result.v0, static_cast<uint64_t>(static_cast<int64_t>(c.result)));
    EXPECT_EQ(mem.s32(cam::last_roll), c.result);
    // The game's routine leaves the roll 0..8191 in the slot; while orbiting the slot gets 0.
    EXPECT_EQ(mem.s16(roll_out), c.game_asked ? c.game_roll : 0);
    // The patched routine may call on into the game's own, so the guest stack pointer has to be
    // back where it began.
    EXPECT_EQ(ctx.r29, zephr::guest_address(testbench::GuestTest::initial_sp));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Roll,
    ::testing::Values(RollCase{"Orbiting", true, nullptr, 0x0400, 0, false},
                      RollCase{"OrbitingWithoutRollFix", true, "VQ_CAM_NO_ROLL_FIX", 0x0400, 0x0400, true},
                      RollCase{"Released", false, nullptr, 0x0400, 0x0400, true},
                      RollCase{"Bit12Wraps", false, nullptr, 0x1800, -0x800, true},
                      RollCase{"Bit12AloneWraps", false, nullptr, 0x1000, -0x1000, true},
                      RollCase{"BelowBit12", false, nullptr, 0x0C00, 0x0C00, true}),
    [](const ::testing::TestParamInfo<RollCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(Camera, WithoutACameraRecordTheRollIsZero) {
    // Cuts the first link, the pointer to the holder, where the earlier test without a camera
    // cleared the second.
    mem.write_u32(0x801BBCD8, 0);
    const auto result = testbench::call_guest(rdram(), &ctx, game_camera_roll, {roll_out});
    EXPECT_EQ(result.v0, 0u);
}

// ---- switches are read once, traces only print ----------------------------------------------------------

TEST_F(Camera, SwitchesAreReadAtTheFirstFrameAndCached) {
    frame();
    for (uint32_t i = 0; i < cam::switch_count; ++i) EXPECT_EQ(mem.s32(cam::cached_switches + 4 * i), 0) << i;
    set_switch("VQ_CAM_NO_ANCHOR");
    frame();
    EXPECT_EQ(mem.s32(cam::switch_slot(cam::no_anchor)), 0);
}

TEST_F(Camera, TracesPrintTaggedLinesOnlyWhenAsked) {
    controllers.pads[0].right_x = 1.0f;
    testing::internal::CaptureStderr();
    frame();
    frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // Set after two frames and still obeyed by the next one, so the trace switches do not follow
    // the read-once rule of the cached ones.
    set_switch("VQ_TRACE_CAM");
    set_switch("VQ_TRACE_CAMMODE");
    testing::internal::CaptureStderr();
    frame();
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("[cammode] camera 0x80300100 framing gain 1.00 engaged 1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[cam] holding: yaw "), std::string::npos) << out;
    EXPECT_NE(out.find("[cam] radius 100.00 target 100.00"), std::string::npos) << out;
    // Goes through the output line by line, so an untagged line between the expected ones is
    // caught too.
    for (size_t start = 0; start < out.size();) {
        const size_t end = out.find('\n', start);
        const std::string line = out.substr(start, end - start);
        EXPECT_TRUE(line.rfind("[cam] ", 0) == 0 || line.rfind("[cammode] ", 0) == 0) << line;
        start = end + 1;
    }
}

// ---- the patch image's code agrees with the port's -----------------------------------------------------

class OrbitAgreement;

// One script: the switches it sets and what happens before each of its
// frames (the stick, buttons, settings and the scene); every frame the game
// asks for the view, some frames twice, and then for the roll.
struct OrbitCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> switches;
    int frames;
    // A plain function pointer, so the lambdas in the table cannot capture. What a script does may
    // depend only on the frame number, from 0, and on the fixture, which lets the same script be
    // run again from the start with the same outcome.
    void (*before)(OrbitAgreement& scene, int frame);
};

// The public methods are the vocabulary of the scripts: the table's lambdas stand outside the
// class and cannot reach the protected members of Camera. The scripts move the stick on the first
// pad instead of through the forced-stick switches, since it changes from frame to frame.
class OrbitAgreement : public Camera, public ::testing::WithParamInterface<OrbitCase> {
public:
    void stick_at(float x, float y) {
        controllers.pads[0].right_x = x;
        controllers.pads[0].right_y = y;
    }
    void click(bool on) { controllers.pads[0].right_stick_pressed = on; }
    void zoom(bool on) { controllers.pads[0].right_shoulder_held = on; }
    void analog(bool on) { settings.analog_cam = on ? velquora::AnalogCamMode::On : velquora::AnalogCamMode::Off; }
    void invert(velquora::CameraInvertMode mode) { settings.invert = mode; }
    void sensitivity(int32_t x, int32_t y) {
        settings.sensitivity_x = x;
        settings.sensitivity_y = y;
    }
    void goal(const Vec& goal_eye, const Vec& goal_lookat) { set_goal(goal_eye, goal_lookat); }
    void eye_at(const Vec& v) { set_eye(v); }
    void player_at(const Vec& v) { set_player(v); }
    void no_player() { mem.write_u32(player_task + 0x2C, 0); }
    void no_camera() { mem.write_u32(holder + 0x2C, 0); }
    void scene(uint8_t a, uint8_t b, uint8_t c) { set_scene(a, b, c); }
    void mode(uint8_t m) { mem.write_u8(gs + 0x29A, m); }
    void state_bits(uint16_t bits) { mem.write_u16(gs + 0x9E, bits); }
    void basis_latch(uint8_t on) { mem.write_u8(gs + 0x234, on); }
    // The frame time and the double request stay in force until a script changes them or reset()
    // puts back 50 ms and a single request.
    void frame_time(uint64_t us) { frame_us = us; }
    void ask_twice(bool on) { twice = on; }

protected:
    void SetUp() override {
        Camera::SetUp();
        // The script's switches have to be set before its first frame, as that frame caches them.
        for (const auto& [name, value] : GetParam().switches) set_switch(name, value);
        set_switch("VQ_TRACE_CAM");
        set_switch("VQ_TRACE_CAMMODE");
        // An up vector for the game's roll routine: a roll of about 0x300.
        mem.write_f32(camera + 0x48, 0.0f);
        mem.write_f32(camera + 0x4C, 0.8315f);
        mem.write_f32(camera + 0x50, -0.5556f);
    }
    // The host side back at the start of the script.
    void reset() {
        // Puts back host state only: clock, pads, settings, the natives' own state, the switch
        // cache and the callback queue. Anything left over from one pass would make the next
        // differ for reasons that have nothing to do with the camera.
        clock.ns = start_ns;
        controllers.pads.assign(1, {});
        settings = testbench::TestSettings{};
        ui.saved_indicators = 0;
        frame_us = 50000;
        twice = false;
        velquora::game::reset_camera_natives_for_tests();
        velquora::game::reset_autosave_glue_for_tests();
        zephr::reset_env_switches_for_tests();
        zephrui::take_queued_ui_callbacks();
    }
    // Builds one closure per frame and runs none of them here. Each returns its frame's answers as
    // text, so results that come back in a register or from host functions are compared too.
    std::vector<patch_image_test::Differential::Step> steps() {
        std::vector<patch_image_test::Differential::Step> out;
        for (int i = 0; i < GetParam().frames; ++i) {
            out.push_back([this, i] {
                // The script goes first, so a frame time it sets already applies to this frame.
                GetParam().before(*this, i);
                clock.advance_us(frame_us);
                mem.write_u16(frame_counter, static_cast<uint16_t>(mem.u16(frame_counter) + 1));
                // The game's address and the patch's, in turn.
                const uint32_t update = i % 3 == 2 ? velquora::patch2::camera_update_address : game_camera_update;
                testbench::call_guest(rdram(), &ctx, update, {yaw_out, pitch_out});
                if (twice) testbench::call_guest(rdram(), &ctx, update, {yaw_out, pitch_out});
                const auto roll = testbench::call_guest(rdram(), &ctx, i % 2 ? game_camera_roll
                                                                            : velquora::patch2::camera_get_roll_address,
                                                        {roll_out});
                return "roll " + std::to_string(roll.v0_s32()) + ", stick bindings held " +
                       std::to_string(velquora::game::right_stick_bindings_held()) + ", buttons " +
                       std::to_string(velquora::game::apply_c_down_hold(0xFFFF));
            });
        }
        return out;
    }

    // Taken when the fixture is constructed, before a script has moved the clock.
    const uint64_t start_ns = clock.ns;
    uint64_t frame_us = 50000;
    bool twice = false;
};

TEST_P(OrbitAgreement, TheImagesCameraMovesAndAnswersAsThePortsDoes) {
    patch_image_test::Differential differential(rdram(), &ctx, stack_begin, stack_end);
    // The comparison gives its findings as text, and an empty text means agreement.
    EXPECT_EQ(differential.compare([this] { reset(); }, steps()), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrbitAgreement,
    ::testing::Values(
        OrbitCase{"analog_off", {}, 4, [](OrbitAgreement& s, int) { s.analog(false), s.stick_at(1, 1); }},
        OrbitCase{"turn_and_pitch", {}, 12, [](OrbitAgreement& s, int) { s.stick_at(1.0f, 0.6f); }},
        OrbitCase{"engages_from_015", {}, 6,
                  [](OrbitAgreement& s, int i) { i < 3 ? s.stick_at(0.14f, -0.14f) : s.stick_at(-0.15f, 0.0f); }},
        OrbitCase{"invert_and_sensitivity", {}, 8,
                  [](OrbitAgreement& s, int) {
                      // Both axes are inverted and the two sensitivities differ, so swapping x and
                      // y anywhere would change the path.
                      s.invert(velquora::CameraInvertMode::InvertBoth);
                      s.sensitivity(37, 81);
                      s.stick_at(-0.7f, 0.9f);
                  }},
        OrbitCase{"zoom_held", {}, 10,
                  [](OrbitAgreement& s, int i) {
                      s.stick_at(0.3f, i < 5 ? 1.0f : -1.0f);
                      // Frame 0 engages without zoom. The stick reverses at frame 5 while zoom is
                      // still held, and in frames 8 and 9 the same deflection moves the pitch
                      // instead.
                      s.zoom(i > 0 && i < 8);
                  }},
        OrbitCase{"pitch_to_the_limit_of_a_short_goal", {}, 40,
                  [](OrbitAgreement& s, int i) {
                      s.goal({20, 0, 0}, {0, 0, 0});
                      // Looks up for 25 frames while the short goal draws the radius in and lowers
                      // the limit under the climbing pitch, then comes back down.
                      s.stick_at(0.2f, i < 25 ? -1.0f : 1.0f);
                  }},
        OrbitCase{"yaw_wraps_both_ways", {}, 50,
                  [](OrbitAgreement& s, int i) { s.stick_at(i < 30 ? 1.0f : -1.0f, 0.0f); }},
        OrbitCase{"long_and_short_frames", {}, 8,
                  [](OrbitAgreement& s, int i) {
                      s.stick_at(0.8f, -0.4f);
                      // The 70 ms frames are cut to 50 ms, while the 5 ms ones count as they are.
                      s.frame_time(i % 2 ? 70000 : 5000);
                  }},
        OrbitCase{"click_releases_and_reengages", {}, 8,
                  [](OrbitAgreement& s, int i) {
                      s.stick_at(1.0f, 0.0f);
                      s.click(i == 3);
                  }},
        OrbitCase{"the_gate", {}, 10,
                  [](OrbitAgreement& s, int i) {
                      s.stick_at(1.0f, 0.2f);
                      s.scene(2, i == 2 ? 9 : 8, 1);
                      s.mode(i == 4 ? 3 : 2);
                      // Scene, mode and aiming each close the gate on a frame of their own, 2, 4
                      // and 6, with an open frame after it. Frame 7 sets the bits other than
                      // aiming, which must leave the gate open.
                      s.state_bits(i == 6 ? 0x0010 : (i == 7 ? 0xFFEF : 0));
                  }},
        OrbitCase{"no_mode_gate_no_aim_release", {{"VQ_CAM_NO_MODE_GATE", "1"}, {"VQ_CAM_NO_AIM_RELEASE", "1"}}, 6,
                  [](OrbitAgreement& s, int) {
                      s.stick_at(1.0f, 0.0f);
                      s.scene(1, 2, 3);
                      s.mode(5);
                      s.state_bits(0x0010);
                  }},
        OrbitCase{"an_eye_on_its_look_at", {}, 5,
                  [](OrbitAgreement& s, int i) {
                      s.stick_at(1.0f, 0.0f);
                      if (i == 2) s.eye_at({0.0f, 0.005f, 0.0f});
                  }},
        OrbitCase{"shrinking_goal", {}, 100,
                  [](OrbitAgreement& s, int i) {
                      s.stick_at(1.0f, 0.0f);
                      // The goal shrinks at frame 1 and, at 50 ms a frame, is accepted 2 seconds
                      // later, at frame 41. The jump to 120 at frame 70 then exercises growth
                      // after a completed shrink.
                      if (i == 1) s.goal({50, 0, 0}, {0, 0, 0});
                      if (i == 70) s.goal({0, 0, 120}, {0, 0, 0});
                  }},
        OrbitCase{"legacy_normal", {{"VQ_CAM_LEGACY_NORMAL", "1"}}, 30,
                  [](OrbitAgreement& s, int i) {
                      s.stick_at(1.0f, 0.0f);
                      s.goal({i < 15 ? 60.0f : 180.0f, 0, 0}, {0, 0, 0});
                  }},
        OrbitCase{"growing_goal_far_from_the_player", {}, 20,
                  [](OrbitAgreement& s, int) {
                      s.stick_at(1.0f, 0.0f);
                      s.goal({150, 0, 0}, {0, 0, 0});
                      // About 81 units from the goal's look-at, beyond the 42.7 at which a growing
                      // goal is already refused. The legacy_trust script repeats this scene with
                      // the switch set.
                      s.player_at({0.0f, -15.0f, 80.0f});
                  }},
        OrbitCase{"legacy_trust", {{"VQ_CAM_LEGACY_TRUST", "1"}}, 20,
                  [](OrbitAgreement& s, int) {
                      s.stick_at(1.0f, 0.0f);
                      s.goal({150, 0, 0}, {0, 0, 0});
                      s.player_at({0.0f, -15.0f, 80.0f});
                  }},
        OrbitCase{"no_player", {}, 6,
                  [](OrbitAgreement& s, int) {
                      s.stick_at(1.0f, 0.0f);
                      s.no_player();
                  }},
        OrbitCase{"forced_distance", {{"VQ_CAM_FORCE_DIST", "250"}}, 20,
                  [](OrbitAgreement& s, int) { s.stick_at(1.0f, 0.0f); }},
        OrbitCase{"legacy_radius_ease", {{"VQ_CAM_LEGACY_RADIUS_EASE", "1"}}, 30,
                  [](OrbitAgreement& s, int i) {
                      s.stick_at(1.0f, 0.0f);
                      // First far longer and then far shorter than the radius, so both rates of
                      // the legacy ease are used.
                      s.goal({i < 15 ? 300.0f : 30.0f, 0, 0}, {0, 0, 0});
                  }},
        OrbitCase{"no_framing_gain_no_anchor_no_basis_fix",
                  {{"VQ_CAM_NO_FRAMING_GAIN", "1"}, {"VQ_CAM_NO_ANCHOR", "1"}, {"VQ_CAM_NO_BASIS_FIX", "1"}}, 10,
                  [](OrbitAgreement& s, int) {
                      s.stick_at(1.0f, 0.3f);
                      s.player_at({10.0f, -5.0f, 3.0f});
                  }},
        OrbitCase{"basis_latch", {}, 6,
                  [](OrbitAgreement& s, int i) {
                      s.stick_at(1.0f, 0.0f);
                      // Three frames write the basis before the latch freezes it, so the value it
                      // keeps has to agree as well.
                      s.basis_latch(i >= 3);
                  }},
        OrbitCase{"framing_gain_blends_once_a_frame", {}, 12,
                  [](OrbitAgreement& s, int i) {
                      s.goal({40, 0, 0}, {0, 0, 0});
                      s.ask_twice(true);
                      // For 8 frames the gain climbs toward 100 / 40 = 2.5, with two requests in
                      // each. The stick then engages an orbit that starts from that raised gain.
                      s.stick_at(i < 8 ? 0.0f : 1.0f, 0.0f);
                  }},
        OrbitCase{"no_roll_fix", {{"VQ_CAM_NO_ROLL_FIX", "1"}}, 5, [](OrbitAgreement& s, int) { s.stick_at(1, 0); }},
        OrbitCase{"no_camera_record", {}, 3,
                  [](OrbitAgreement& s, int) {
                      s.stick_at(1.0f, 0.0f);
                      s.no_camera();
                  }}),
    [](const ::testing::TestParamInfo<OrbitCase>& param_info) { return std::string(param_info.param.name); });

}  // namespace
