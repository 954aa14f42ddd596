// The other game functions that the port's patch code replaces, called
// directly in a program without the stand-in seam: each runs its patch, shown
// by what only the patch does (the controller-pak probe's result map in the
// patch data and its legacy answer, the camera update's switches read into
// the patch state, the roll kept in the patch state).
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <gtest/gtest.h>

#include "testbench/port_glue.h"
#include "velquora/patch2.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/env_switch.h"
#include "zephr/sections.h"
#include "zephr/traps.h"

namespace {

constexpr uint32_t pak_result_map = 0x808032F0;
constexpr uint32_t cached_switches = 0x80803274;  // nine words, -1 until read
constexpr uint32_t last_roll = 0x80803334;
constexpr uint32_t camera_holder = 0x801BBCD8;
constexpr uint32_t game_state = 0x801BBBF0;
constexpr uint32_t holder = 0x80300000, camera = 0x80300100;
constexpr uint32_t yaw_out = 0x80310000, pitch_out = 0x80310004, roll_out = 0x80310008;

class ReplacedByPatch : public testbench::PortGlueTest {
protected:
    void SetUp() override {
        PortGlueTest::SetUp();
        ASSERT_EQ(zephr::installed_stand_in_lookup, nullptr) << "this program runs without the stand-in seam";
        unsetenv("VQ_PAK_LEGACY_PROBE");
        // A camera 100 units out along +x from its look-at at the origin; the
        // analog camera off, so the patch gives the game its view.
        settings.analog_cam = velquora::AnalogCamMode::Off;
        mem.write_u32(camera_holder, holder);
        mem.write_u32(holder + 0x2C, camera);
        mem.write_words(camera + 0x30, {0x42C80000, 0, 0});  // eye (100, 0, 0)
        mem.write_words(camera + 0x3C, {0, 0, 0});            // look-at
        mem.write_u8(game_state + 0x29A, 2);
    }
    void TearDown() override {
        unsetenv("VQ_PAK_LEGACY_PROBE");
        PortGlueTest::TearDown();
    }
    uint32_t v0() const { return static_cast<uint32_t>(ctx.r2); }
};

TEST(StandInSeam, ThisProgramInstallsNoStandInLookup) { EXPECT_EQ(zephr::installed_stand_in_lookup, nullptr); }

TEST_F(ReplacedByPatch, TheGamesPakProbeMapsTheLibrarysResultThroughThePatchData) {
    EXPECT_EQ(zephr::get_function(0x80002BE0), velquora::patch2::probe_controller_pak);
    // The console library finds a healthy pak (result 0); the map entry for
    // 0 decides the status.
    mem.write_u8(pak_result_map, 0x2A);
    ctx.r4 = 0x101;  // channel 1: the channel is taken modulo 256
    func_80002BE0_0037E0(rdram(), &ctx);
    EXPECT_EQ(v0(), 0x2Au);
}

TEST_F(ReplacedByPatch, TheGamesPakProbeGivesTheLegacyAnswerUnderItsSwitch) {
    set_switch("VQ_PAK_LEGACY_PROBE");
    mem.write_u8(pak_result_map, 0x2A);
    ctx.r4 = 0;
    func_80002BE0_0037E0(rdram(), &ctx);
    EXPECT_EQ(v0(), 15u);
}

TEST_F(ReplacedByPatch, TheGamesCameraUpdateReadsThePatchsSwitchesAndGivesTheView) {
    EXPECT_EQ(zephr::get_function(0x80119F9C), velquora::patch2::camera_update);
    set_switch("VQ_CAM_NO_ANCHOR");
    for (uint32_t i = 0; i < 9; ++i) ASSERT_EQ(mem.s32(cached_switches + 4 * i), -1) << i;
    ctx.r4 = yaw_out;
    ctx.r5 = pitch_out;
    func_80119F9C_4F96AC(rdram(), &ctx);
    // The view from +x to the origin: half a turn of yaw, level.
    EXPECT_EQ(mem.u16(yaw_out), 4096u);
    EXPECT_EQ(mem.s16(pitch_out), 0);
    EXPECT_EQ(mem.s32(cached_switches), 1) << "VQ_CAM_NO_ANCHOR, read once";
    for (uint32_t i = 1; i < 9; ++i) EXPECT_EQ(mem.s32(cached_switches + 4 * i), 0) << i;
}

TEST_F(ReplacedByPatch, TheGamesCameraRollKeepsTheRollInThePatchState) {
    EXPECT_EQ(zephr::get_function(0x8011A0F0), velquora::patch2::camera_get_roll);
    // The level view's up vector (0, cos r, -sin r) for the game's roll r = 0x1800.
    const double r = 0x1800 / testbench::angle_units_per_radian;
    mem.write_f32(camera + 0x48, 0.0f);
    mem.write_f32(camera + 0x4C, static_cast<float>(std::cos(r)));
    mem.write_f32(camera + 0x50, static_cast<float>(-std::sin(r)));
    mem.write_u32(last_roll, 0x12345678);
    clock.advance_us(50000);
    ctx.r4 = roll_out;
    func_8011A0F0_4F9800(rdram(), &ctx);
    EXPECT_EQ(static_cast<int32_t>(ctx.r2), -0x800) << "bit 12 of the game's roll wraps it";
    EXPECT_EQ(mem.s32(last_roll), -0x800);
    EXPECT_EQ(mem.s16(roll_out), 0x1800);
}

}  // namespace
