// The atomic settings: clamping, unchecked enumerations, the background
// input hint and the dirty marks through the data-model handles.
#include "velquora/config/settings.h"

#include <SDL_hints.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velquora/config/model_handles.h"

namespace {

namespace cfg = velquora::config;

// Records what the setters mark dirty.
class CountingModel final : public cfg::DataModel {
public:
    // Copied into a string, because the view need not outlive the call.
    void dirty_variable(std::string_view name) override { variables.emplace_back(name); }
    // Counted apart from the named variables, so that a test can tell a mark on one variable from
    // a mark on the whole model.
    void dirty_all_variables() override { ++all; }
    std::vector<std::string> variables;
    int all = 0;
};

struct PercentCase {
    const char* name;
    void (*set)(int);
    int (*get)();
    // The name the setter is expected to mark dirty, exactly as the data model receives it.
    const char* variable;
    // Selects which of the two global handles the setter reports to; only the main volume uses the
    // sound model.
    bool sound = false;
};
void PrintTo(const PercentCase& c, std::ostream* os) { *os << c.name; }

class PercentSettings : public testing::TestWithParam<PercentCase> {
protected:
    // The handles are global and point to a model that lives on a test's stack. They are emptied
    // here, even after a failed test, so that later setters do not reach a destroyed object.
    void TearDown() override {
        cfg::general_model_handle = {};
        cfg::sound_model_handle = {};
    }
};

TEST_P(PercentSettings, AreClampedToZeroToHundred) {
    const PercentCase& c = GetParam();
    // Covers both limits, values just and far beyond them, and the lowest int. That one is written
    // as a subtraction because the literal 2147483648 does not fit in an int.
    for (const auto& [given, stored] : {std::pair{150, 100}, {-5, 0}, {100, 100}, {0, 0}, {37, 37}, {101, 100},
                                        {-2147483647 - 1, 0}}) {
        c.set(given);
        EXPECT_EQ(c.get(), stored) << given;
    }
}

TEST_P(PercentSettings, MarkTheirVariableOnlyOnceTheModelExists) {
    const PercentCase& c = GetParam();
    CountingModel model;
    c.set(10);  // no handle yet: stored only
    EXPECT_EQ(c.get(), 10);
    (c.sound ? cfg::sound_model_handle : cfg::general_model_handle) = cfg::DataModelHandle(&model);
    c.set(20);
    // Only the second call appears: the 10 set before the handle existed is neither marked at the
    // time nor made up for when the handle arrives.
    EXPECT_EQ(model.variables, std::vector<std::string>{c.variable});
    EXPECT_EQ(model.all, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Accessors, PercentSettings,
    testing::Values(
        PercentCase{"rumble_strength", cfg::set_rumble_strength, cfg::get_rumble_strength, "rumble_strength"},
        PercentCase{"gyro_sensitivity", cfg::set_gyro_sensitivity, cfg::get_gyro_sensitivity, "gyro_sensitivity"},
        PercentCase{"mouse_sensitivity", cfg::set_mouse_sensitivity, cfg::get_mouse_sensitivity, "mouse_sensitivity"},
        PercentCase{"joystick_deadzone", cfg::set_joystick_deadzone, cfg::get_joystick_deadzone, "joystick_deadzone"},
        PercentCase{"touch_stick_sensitivity", cfg::set_touch_stick_sensitivity, cfg::get_touch_stick_sensitivity,
                    "touch_stick_sensitivity"},
        PercentCase{"analog_cam_sensitivity_x", cfg::set_analog_cam_sensitivity_x, cfg::get_analog_cam_sensitivity_x,
                    "analog_cam_sensitivity_x"},
        PercentCase{"analog_cam_sensitivity_y", cfg::set_analog_cam_sensitivity_y, cfg::get_analog_cam_sensitivity_y,
                    "analog_cam_sensitivity_y"},
        PercentCase{"main_volume", cfg::set_main_volume, cfg::get_main_volume, "main_volume", true}),
    [](const testing::TestParamInfo<PercentCase>& c) { return std::string(c.param.name); });

// Unlike the percentages, these setters do not check their argument, so readers must cope with
// numbers that match no enumerator. The values remain in the global settings after the test.
TEST(EnumSettings, StoreValuesOutsideTheirEnumerationUnchecked) {
    cfg::set_analog_cam_mode(velquora::AnalogCamMode{5});
    EXPECT_EQ(static_cast<int>(cfg::get_analog_cam_mode()), 5);
    cfg::set_autosave_mode(velquora::AutosaveMode{-3});
    EXPECT_EQ(static_cast<int>(cfg::get_autosave_mode()), -3);
    cfg::set_analog_camera_invert_mode(velquora::CameraInvertMode{42});
    EXPECT_EQ(static_cast<int>(cfg::get_analog_camera_invert_mode()), 42);
    cfg::set_touch_controls_mode(velquora::TouchControlsMode{7});
    EXPECT_EQ(static_cast<int>(cfg::get_touch_controls_mode()), 7);
    cfg::set_background_input_mode(zephr::BackgroundInputMode{9});
    EXPECT_EQ(static_cast<int>(cfg::get_background_input_mode()), 9);
}

// The hint is what makes SDL deliver joystick events to a window without focus, so it must follow
// the setting even when no menu model is attached.
TEST(BackgroundInput, SetsTheJoystickHintEvenWithoutAModel) {
    const char* hint = "SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS";
    cfg::set_background_input_mode(zephr::BackgroundInputMode::Off);
    EXPECT_STREQ(SDL_GetHint(hint), "0");
    cfg::set_background_input_mode(zephr::BackgroundInputMode::On);
    EXPECT_STREQ(SDL_GetHint(hint), "1");
    // Only On, whose number is 0, allows background events; any other value, listed or not, gives
    // "0".
    cfg::set_background_input_mode(zephr::BackgroundInputMode{2});
    EXPECT_STREQ(SDL_GetHint(hint), "0");
}

TEST(ModelHandles, TheGeneralSettersMarkTheirOwnVariables) {
    CountingModel model;
    cfg::general_model_handle = cfg::DataModelHandle(&model);
    cfg::set_background_input_mode(zephr::BackgroundInputMode::On);
    cfg::set_analog_cam_mode(velquora::AnalogCamMode::On);
    cfg::set_touch_controls_mode(velquora::TouchControlsMode::Auto);
    cfg::set_autosave_mode(velquora::AutosaveMode::On);
    cfg::set_analog_camera_invert_mode(velquora::CameraInvertMode::InvertX);
    cfg::set_debug_mode(true);
    // The handle is emptied before the model goes out of scope, and the next call shows that a
    // setter still stores its value without one.
    cfg::general_model_handle = {};
    cfg::set_debug_mode(false);  // after the handle went: not marked
    // The order is that of the calls, and each setter marks one variable, so a missing, doubled or
    // swapped mark would change the list.
    EXPECT_EQ(model.variables,
              (std::vector<std::string>{"background_input_mode", "analog_cam_mode", "touch_controls_mode",
                                        "autosave_mode", "analog_camera_invert_mode", "debug_mode"}));
    EXPECT_FALSE(cfg::get_debug_mode());
}

TEST(ModelHandles, ResettingTheVolumeStoresHundredAndMarksTheWholeSoundModel) {
    CountingModel model;
    cfg::set_main_volume(30);
    // Without a handle the reset still has to store the value, here replacing 30 by 100.
    cfg::reset_main_volume();  // no model yet
    EXPECT_EQ(cfg::get_main_volume(), 100);
    cfg::sound_model_handle = cfg::DataModelHandle(&model);
    cfg::set_main_volume(30);
    cfg::reset_main_volume();
    cfg::sound_model_handle = {};
    EXPECT_EQ(cfg::get_main_volume(), 100);
    // One mark on the whole model from the second reset; the first ran before the handle was set.
    // The single named mark comes from set_main_volume(30), so the reset does not name the
    // variable itself.
    EXPECT_EQ(model.all, 1);
    EXPECT_EQ(model.variables, std::vector<std::string>{"main_volume"});
}

TEST(PortSettings, TheGamesNativesReadTheAccessors) {
    // Taken before any value is set, so the checks below also prove that it reads the current
    // settings at each call and not a snapshot.
    const velquora::game::PortSettings& settings = cfg::port_settings_from_accessors();
    cfg::set_analog_cam_mode(velquora::AnalogCamMode::On);
    cfg::set_analog_camera_invert_mode(velquora::CameraInvertMode::InvertY);
    cfg::set_analog_cam_sensitivity_x(70);
    cfg::set_analog_cam_sensitivity_y(20);
    cfg::set_autosave_mode(velquora::AutosaveMode::On);
    EXPECT_EQ(settings.get_analog_cam_mode(), velquora::AnalogCamMode::On);
    EXPECT_EQ(settings.get_analog_camera_invert_mode(), velquora::CameraInvertMode::InvertY);
    EXPECT_EQ(settings.get_analog_cam_sensitivity_x(), 70);
    EXPECT_EQ(settings.get_analog_cam_sensitivity_y(), 20);
    // The game's interface gives the autosave mode as a plain integer, unlike the two camera
    // modes, so it is compared with 1 for On.
    EXPECT_EQ(settings.get_autosave_mode(), 1);
}

}  // namespace
