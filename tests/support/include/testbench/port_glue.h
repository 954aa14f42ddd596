// The bench for the port's patch code and its natives: the resident code
// and the patch data in guest memory, an injected clock, settings, UI and
// controllers that the test drives, and the game's 13-bit angle tables
// generated in guest memory for the real angle routines. Header-only, for
// test programs that link the game code.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "velquora/game/autosave_glue.h"
#include "velquora/game/camera_inputs.h"
#include "velquora/game/port_clock.h"
#include "velquora/game/port_settings.h"
#include "testbench/angle_tables.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/resident_sections.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "zephr/memory.h"
#include "zephr/env_switch.h"

namespace testbench {

class TestClock final : public velquora::game::Clock {
public:
    uint64_t nanoseconds_since_start() const override { return ns; }
    void set_us(uint64_t us) { ns = us * 1000; }
    void advance_us(uint64_t us) { ns += us * 1000; }
    uint64_t ns = 1'000'000'000;
};

class TestSettings final : public velquora::game::PortSettings {
public:
    velquora::AnalogCamMode get_analog_cam_mode() const override { return analog_cam; }
    velquora::CameraInvertMode get_analog_camera_invert_mode() const override { return invert; }
    int32_t get_analog_cam_sensitivity_x() const override { return sensitivity_x; }
    int32_t get_analog_cam_sensitivity_y() const override { return sensitivity_y; }
    int32_t get_autosave_mode() const override { return autosave_mode; }
    velquora::AnalogCamMode analog_cam = velquora::AnalogCamMode::On;
    velquora::CameraInvertMode invert = velquora::CameraInvertMode::InvertNone;
    int32_t sensitivity_x = 100;
    int32_t sensitivity_y = 100;
    int32_t autosave_mode = 0;
};

class TestUi final : public velquora::game::PortUi {
public:
    bool is_config_menu_shown() const override { return menu_shown; }
    void notify_autosave() override { ++saved_indicators; }
    bool menu_shown = false;
    int saved_indicators = 0;
};

class TestControllers final : public velquora::game::CameraInputSource {
public:
    int controller_count() const override { return static_cast<int>(pads.size()); }
    velquora::game::ControllerCameraInput controller(int index) const override {
        return pads[static_cast<size_t>(index)];
    }
    std::vector<velquora::game::ControllerCameraInput> pads{1};
};

inline const char* const patch_switches[] = {
    "VQ_CAM_NO_ROLL_FIX", "VQ_CAM_NO_ANCHOR", "VQ_CAM_LEGACY_NORMAL", "VQ_CAM_FORCE_DIST",
    "VQ_CAM_NO_BASIS_FIX", "VQ_CAM_LEGACY_TRUST", "VQ_CAM_NO_MODE_GATE", "VQ_CAM_NO_AIM_RELEASE",
    "VQ_CAM_LEGACY_RADIUS_EASE", "VQ_CAM_NO_FRAMING_GAIN", "VQ_CAM_FORCE_X", "VQ_CAM_FORCE_Y",
    "VQ_CAM_FORCE_ZOOM", "VQ_TRACE_CAM", "VQ_TRACE_CAMMODE"};

class PortGlueTest : public ResidentSectionsTest {
protected:
    void SetUp() override {
        ResidentSectionsTest::SetUp();
        map_second_segment();
        copy_patch_data();
        for (const char* name : patch_switches) unsetenv(name);
        zephr::reset_env_switches_for_tests();
        velquora::game::reset_camera_natives_for_tests();
        velquora::game::reset_autosave_glue_for_tests();
        velquora::game::set_clock(&clock);
        velquora::game::set_port_settings(&settings);
        velquora::game::set_port_ui(&ui);
        velquora::game::set_camera_input_source(&controllers);
        write_angle_tables(rdram());
    }
    void TearDown() override {
        velquora::game::set_clock(nullptr);
        velquora::game::set_port_settings(nullptr);
        velquora::game::set_port_ui(nullptr);
        velquora::game::set_camera_input_source(nullptr);
        for (const char* name : patch_switches) unsetenv(name);
        zephr::reset_env_switches_for_tests();
        ResidentSectionsTest::TearDown();
    }
    // The game's arctangent of (s, c), through its table: what the patch code
    // gets when it asks for the heading of a vector.
    int32_t game_atan2(float s, float c) {
        return call_guest(rdram(), &ctx, velquora::section_6::atan2_13bit_address, {F32{s}, F32{c}}).v0_s32();
    }
    // Sets a switch for this test (read afresh).
    void set_switch(const char* name, const char* value = "1") {
        setenv(name, value, 1);
        zephr::reset_env_switches_for_tests();
    }

    TestClock clock;
    TestSettings settings;
    TestUi ui;
    TestControllers controllers;
};

}  // namespace testbench
