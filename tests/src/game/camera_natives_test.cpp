// The camera natives at their patch symbol addresses: clock, settings, the
// right stick with its dead zone, the holds, the switches and the traces.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "glue_fixture.h"
#include "testbench/memory_diff.h"
#include "velquora/natives.h"

namespace {

namespace n = zephr::natives;

// Two neighbouring words of the emulated memory, handed to natives that return a pair; the tests
// read the results back through mem.
constexpr uint32_t out_a = 0x80300000;
constexpr uint32_t out_b = 0x80300004;

class CameraNatives : public glue_tests::Glue {};

struct SymbolCase {
    uint32_t address;
    zephr_func_t* native;
};

class Symbols : public CameraNatives, public ::testing::WithParamInterface<SymbolCase> {};

TEST_P(Symbols, StandAtTheirAddresses) {
    EXPECT_EQ(zephr::overlays::find_manual_patch_symbol(GetParam().address), GetParam().native);
}

// The addresses are written out instead of taken from the *_address constants, so the table pins
// the numbers themselves. Entries stand 4 bytes apart, and a moved one would take a neighbour's
// place. The last five rows are the autosave natives.
INSTANTIATE_TEST_SUITE_P(
    Table, Symbols,
    ::testing::Values(SymbolCase{0x8F000008, n::get_time_us}, SymbolCase{0x8F00000C, n::analog_camera_enabled},
                      SymbolCase{0x8F000010, n::get_camera_invert}, SymbolCase{0x8F000014, n::get_camera_sensitivity},
                      SymbolCase{0x8F000018, n::read_right_stick}, SymbolCase{0x8F00001C, n::right_stick_clicked},
                      SymbolCase{0x8F000020, n::hold_right_stick_bindings},
                      SymbolCase{0x8F000024, n::trace_analog_camera}, SymbolCase{0x8F000028, n::trace_camera_rebuild},
                      SymbolCase{0x8F00002C, n::camera_roll_fix_enabled}, SymbolCase{0x8F000030, n::trace_camera_basis},
                      SymbolCase{0x8F000034, n::hold_c_down}, SymbolCase{0x8F000038, n::camera_zoom_pressed},
                      SymbolCase{0x8F00003C, n::trace_camera_distance}, SymbolCase{0x8F000044, n::trace_camera_room},
                      SymbolCase{0x8F000048, n::camera_no_anchor}, SymbolCase{0x8F00004C, n::trace_camera_goal},
                      SymbolCase{0x8F000050, n::camera_legacy_normal}, SymbolCase{0x8F000054, n::camera_forced_distance},
                      SymbolCase{0x8F000058, n::camera_no_basis_fix}, SymbolCase{0x8F00005C, n::camera_legacy_trust},
                      SymbolCase{0x8F000068, n::trace_camera_mode}, SymbolCase{0x8F00006C, n::camera_no_mode_gate},
                      SymbolCase{0x8F000070, n::camera_no_aim_release},
                      SymbolCase{0x8F000074, n::camera_legacy_radius_ease},
                      SymbolCase{0x8F000078, n::camera_no_framing_gain}, SymbolCase{0x8F00007C, n::autosave_enabled},
                      SymbolCase{0x8F000080, n::set_autosave_in_progress}, SymbolCase{0x8F000084, n::signal_autosave},
                      SymbolCase{0x8F000088, n::config_menu_open}, SymbolCase{0x8F00008C, n::report_autosave}));

TEST_F(CameraNatives, TimeIsMicrosecondsSinceStartIn32BitsSignExtended) {
    clock.ns = 5'000'123'456;
    EXPECT_EQ(call_native(n::get_time_us_address), 5000123);
    // Past the 32-bit wrap, after about 71.6 minutes, only the low word remains: 2^32 + 7 gives 7.
    // Differences taken in 32 bits stay right across one wrap.
    clock.set_us((1ull << 32) + 7);
    EXPECT_EQ(call_native(n::get_time_us_address), 7);
    // All 32 bits set come back as -1, since the low word is sign-extended to the 64-bit result
    // and not zero-extended to 4294967295.
    clock.set_us(0xFFFFFFFFull);
    EXPECT_EQ(call_native(n::get_time_us_address), -1);
}

TEST_F(CameraNatives, AnalogCameraOnIsSettingZero) {
    settings.analog_cam = velquora::AnalogCamMode::On;
    EXPECT_EQ(call_native(n::analog_camera_enabled_address), 1);
    // Changed between two calls with no reset: the setting is read anew on the call, unlike the
    // environment switches further down.
    settings.analog_cam = velquora::AnalogCamMode::Off;
    EXPECT_EQ(call_native(n::analog_camera_enabled_address), 0);
}

struct InvertCase {
    velquora::CameraInvertMode mode;
    uint32_t x, y;
};

class Invert : public CameraNatives, public ::testing::WithParamInterface<InvertCase> {};

TEST_P(Invert, SplitsTheModeIntoTwoWords) {
    settings.invert = GetParam().mode;
    // Both words start as 7, so a mode expecting 0 passes only when the native really writes the 0
    // and does not just leave the word alone.
    mem.write_u32(out_a, 7);
    mem.write_u32(out_b, 7);
    call_native(n::get_camera_invert_address, out_a, out_b);
    EXPECT_EQ(mem.u32(out_a), GetParam().x);
    EXPECT_EQ(mem.u32(out_b), GetParam().y);
}

INSTANTIATE_TEST_SUITE_P(Table, Invert,
                         ::testing::Values(InvertCase{velquora::CameraInvertMode::InvertNone, 0, 0},
                                           InvertCase{velquora::CameraInvertMode::InvertX, 1, 0},
                                           InvertCase{velquora::CameraInvertMode::InvertY, 0, 1},
                                           InvertCase{velquora::CameraInvertMode::InvertBoth, 1, 1}));

TEST_F(CameraNatives, SensitivitiesAreWritten) {
    settings.sensitivity_x = 37;
    settings.sensitivity_y = 0;
    call_native(n::get_camera_sensitivity_address, out_a, out_b);
    EXPECT_EQ(mem.u32(out_a), 37u);
    EXPECT_EQ(mem.u32(out_b), 0u);
}

struct StickCase {
    std::vector<velquora::game::ControllerCameraInput> pads;
    float x, y;
};

class Stick : public CameraNatives, public ::testing::WithParamInterface<StickCase> {};

TEST_P(Stick, SumsClampsAndAppliesTheRadialDeadZone) {
    controllers.pads = GetParam().pads;
    call_native(n::read_right_stick_address, out_a, out_b);
    EXPECT_NEAR(mem.f32(out_a), GetParam().x, 1e-6f);
    EXPECT_NEAR(mem.f32(out_b), GetParam().y, 1e-6f);
}

// The dead zone is 0.05 of the radius r, and the rest is stretched back to the full range by the
// factor (r - 0.05) / 0.95 / r. For (0.5, 0) this gives 0.45 / 0.95, about 0.474. For (-0.3, 0.4),
// r is 0.5 and both axes shrink by 0.9 / 0.95, which keeps the direction. At (1, 1) the factor is
// about 1.015, so the result needs limiting to 1. Two pads at 0.6 sum to 1.2 and give 1; opposite
// ones cancel to radius 0, which must not become a divisor.
INSTANTIATE_TEST_SUITE_P(
    Table, Stick,
    ::testing::Values(StickCase{{}, 0.0f, 0.0f},                                   // no controller
                      StickCase{{{0.04f, 0.0f, false, false}}, 0.0f, 0.0f},        // inside the dead zone
                      StickCase{{{0.03f, -0.03f, false, false}}, 0.0f, 0.0f},      // radius 0.042
                      StickCase{{{0.5f, 0.0f, false, false}}, 0.45f / 0.95f, 0.0f},
                      StickCase{{{-0.3f, 0.4f, false, false}}, -0.3f * 0.9f / 0.95f, 0.4f * 0.9f / 0.95f},
                      StickCase{{{1.0f, 0.0f, false, false}}, 1.0f, 0.0f},
                      StickCase{{{1.0f, 1.0f, false, false}}, 1.0f, 1.0f},          // diagonal kept in range
                      StickCase{{{0.6f, 0.0f, false, false}, {0.6f, 0.0f, false, false}}, 1.0f, 0.0f},  // summed
                      StickCase{{{0.6f, 0.0f, false, false}, {-0.6f, 0.0f, false, false}}, 0.0f, 0.0f}));

TEST_F(CameraNatives, AForcedStickReplacesTheControllersAndSaysSoOnce) {
    controllers.pads = {{0.9f, 0.9f, false, false}};
    // Naming Y alone forces X to 0 as well, so nothing of the pad's 0.9 is left; -3 is limited to
    // -1.
    set_switch("VQ_CAM_FORCE_Y", "-3");
    testing::internal::CaptureStderr();
    call_native(n::read_right_stick_address, out_a, out_b);
    // The second call applies the override again but does not repeat its message, which would
    // otherwise fill the log on repeated reads.
    call_native(n::read_right_stick_address, out_a, out_b);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[cam] right stick forced to (0.000, -1.000)\n");
    EXPECT_EQ(mem.f32(out_a), 0.0f);
    EXPECT_EQ(mem.f32(out_b), -1.0f);
}

TEST_F(CameraNatives, ButtonsOfAnyControllerCount) {
    controllers.pads.resize(3);
    EXPECT_EQ(call_native(n::right_stick_clicked_address), 0);
    EXPECT_EQ(call_native(n::camera_zoom_pressed_address), 0);
    // The two buttons are set on different pads, neither of them the first, so the natives have to
    // look through the whole list.
    controllers.pads[2].right_stick_pressed = true;
    controllers.pads[1].right_shoulder_held = true;
    EXPECT_EQ(call_native(n::right_stick_clicked_address), 1);
    EXPECT_EQ(call_native(n::camera_zoom_pressed_address), 1);
}

TEST_F(CameraNatives, ForcedZoomIsAlwaysHeld) {
    set_switch("VQ_CAM_FORCE_ZOOM");
    EXPECT_EQ(call_native(n::camera_zoom_pressed_address), 1);
}

// Both holds start at 0 and run 250 ms. The stick hold is still on at 249,999 us and off at
// 250,000, so the end is exclusive. The C-down hold, renewed at 200,000, runs to 450,000: on at
// 449,999, off one microsecond later.
TEST_F(CameraNatives, HoldsLast250msUnlessRenewedOrEnded) {
    using velquora::game::apply_c_down_hold;
    using velquora::game::right_stick_bindings_held;
    call_native(n::hold_right_stick_bindings_address, 1);
    call_native(n::hold_c_down_address, 1);
    EXPECT_TRUE(right_stick_bindings_held());
    // While held, bit 0x0004 is cleared from the button word and the other bits pass: 0xFFFF
    // becomes 0xFFFB, and 0x8000 is unchanged.
    EXPECT_EQ(apply_c_down_hold(0xFFFF), 0xFFFB);
    EXPECT_EQ(apply_c_down_hold(0x8000), 0x8000);
    clock.advance_us(200000);
    call_native(n::hold_c_down_address, 7);  // renewed
    clock.advance_us(49999);
    EXPECT_TRUE(right_stick_bindings_held());
    clock.advance_us(1);
    EXPECT_FALSE(right_stick_bindings_held());
    EXPECT_EQ(apply_c_down_hold(0x0004), 0x0000);
    clock.advance_us(199999);
    EXPECT_EQ(apply_c_down_hold(0x0004), 0x0000);
    clock.advance_us(1);
    EXPECT_EQ(apply_c_down_hold(0x0004), 0x0004);
    call_native(n::hold_c_down_address, 1);
    call_native(n::hold_c_down_address, 0);  // ended at once
    EXPECT_EQ(apply_c_down_hold(0x0004), 0x0004);
}

struct SwitchCase {
    uint32_t address;
    const char* variable;
    int64_t when_unset, when_set;
};

class Switches : public CameraNatives, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(Switches, AnswerByThePresenceOfTheirVariable) {
    EXPECT_EQ(call_native(GetParam().address), GetParam().when_unset);
    // set_switch must also make the natives read the environment again: the call above has already
    // fixed an answer, and SwitchesAreReadOnce shows that a plain setenv would not change it.
    set_switch(GetParam().variable, "0");  // present, whatever its value
    EXPECT_EQ(call_native(GetParam().address), GetParam().when_set);
}

// The roll fix is the inverted row: its variable turns the fix off while the native tells whether
// it is on, so the answer goes from 1 to 0. The other rows report the variable's presence
// directly.
INSTANTIATE_TEST_SUITE_P(
    Table, Switches,
    ::testing::Values(SwitchCase{n::camera_roll_fix_enabled_address, "VQ_CAM_NO_ROLL_FIX", 1, 0},
                      SwitchCase{n::camera_no_anchor_address, "VQ_CAM_NO_ANCHOR", 0, 1},
                      SwitchCase{n::camera_legacy_normal_address, "VQ_CAM_LEGACY_NORMAL", 0, 1},
                      SwitchCase{n::camera_no_basis_fix_address, "VQ_CAM_NO_BASIS_FIX", 0, 1},
                      SwitchCase{n::camera_legacy_trust_address, "VQ_CAM_LEGACY_TRUST", 0, 1},
                      SwitchCase{n::camera_no_mode_gate_address, "VQ_CAM_NO_MODE_GATE", 0, 1},
                      SwitchCase{n::camera_no_aim_release_address, "VQ_CAM_NO_AIM_RELEASE", 0, 1},
                      SwitchCase{n::camera_legacy_radius_ease_address, "VQ_CAM_LEGACY_RADIUS_EASE", 0, 1},
                      SwitchCase{n::camera_no_framing_gain_address, "VQ_CAM_NO_FRAMING_GAIN", 0, 1}));

struct DistanceCase {
    const char* value;  // nullptr: unset
    int64_t result;
};

class ForcedDistance : public CameraNatives, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(ForcedDistance, IsTheVariablesIntegerOrZero) {
    // nullptr leaves the variable unset, a case of its own beside a value that is no number, such
    // as "abc"; both give 0.
    if (GetParam().value) set_switch("VQ_CAM_FORCE_DIST", GetParam().value);
    EXPECT_EQ(call_native(n::camera_forced_distance_address), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Table, ForcedDistance,
                         ::testing::Values(DistanceCase{nullptr, 0}, DistanceCase{"250", 250}, DistanceCase{"abc", 0},
                                           DistanceCase{"-5", -5}, DistanceCase{"", 0}));

TEST_F(CameraNatives, SwitchesAreReadOnce) {
    EXPECT_EQ(call_native(n::camera_no_anchor_address), 0);
    // Set directly, past set_switch, so the answer kept from the first call remains; a switch has
    // to be in the environment before its first use.
    setenv("VQ_CAM_NO_ANCHOR", "1", 1);
    EXPECT_EQ(call_native(n::camera_no_anchor_address), 0);
}

struct TraceCase {
    uint32_t address;
    const char* variable;
    const char* line;
};

class Traces : public CameraNatives, public ::testing::WithParamInterface<TraceCase> {};

TEST_P(Traces, PrintOnlyWithTheirVariableAndTouchNothing) {
    testing::internal::CaptureStderr();
    call_native(GetParam().address, 2, 0x1E20, 0xFFFFFF00, 9);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    set_switch(GetParam().variable);
    // Taken after the switch is set, so the comparison covers the call that prints; the empty list
    // below allows no changed memory at all.
    testbench::MemorySnapshot before(rdram());
    testing::internal::CaptureStderr();
    EXPECT_EQ(call_native(GetParam().address, 2, 0x1E20, 0xFFFFFF00, 9), 0x5555);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), GetParam().line);
    EXPECT_EQ(before.describe_unexpected({}), "");
}

// All rows get the words 2, 0x1E20 (7712), 0xFFFFFF00 (-256 when signed) and 9, but read them in
// different units. The rebuild line takes thousandths, 7712 as 7.712; the distance and goal lines
// take hundredths, 7712 as 77.12 and -256 as -2.56, though the goal's last word stays in whole ms.
// The mode line splits 0x1E20 into bytes: 0x1E is 30, printed as 0.30, and 0x20 is 32.
INSTANTIATE_TEST_SUITE_P(
    Table, Traces,
    ::testing::Values(
        TraceCase{n::trace_analog_camera_address, "VQ_TRACE_CAM", "[cam] holding: yaw 7712 pitch -256 roll 9\n"},
        TraceCase{n::trace_camera_rebuild_address, "VQ_TRACE_CAM", "[cam] rebuilt eye off by 0.002 at radius 7.712\n"},
        TraceCase{n::trace_camera_basis_address, "VQ_TRACE_CAM",
                  "[cam] basis yaw 2 (camera yaw 7712, latch -256, written 9)\n"},
        TraceCase{n::trace_camera_distance_address, "VQ_TRACE_CAM",
                  "[cam] radius 0.02 target 77.12 desired -2.56 zoom 0.09\n"},
        TraceCase{n::trace_camera_room_address, "VQ_TRACE_CAM",
                  "[cam] room: gate 2, camera mode 7712, anchored -256, capped 9\n"},
        TraceCase{n::trace_camera_goal_address, "VQ_TRACE_CAM",
                  "[cam] goal distance 0.02, player to goal 77.12, look-at to player -2.56, goal still for 9 ms\n"},
        TraceCase{n::trace_camera_mode_address, "VQ_TRACE_CAMMODE",
                  "[cammode] camera 0x00000002 framing gain 0.30 engaged 32\n"}));

// VQ_TRACE_CAM governs the other six traces of the table; the mode trace has a variable of its own
// and must stay silent under this one.
TEST_F(CameraNatives, TheCameraTraceSwitchDoesNotTurnOnTheModeTrace) {
    set_switch("VQ_TRACE_CAM");
    testing::internal::CaptureStderr();
    call_native(n::trace_camera_mode_address, 1, 0x6401);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
