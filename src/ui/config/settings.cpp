/*
 * Holds each setting in one atomic of its own and gives it a getter and a setter. A general
 * setting goes through store_general, which stores the value and then marks its variable in the
 * general model, while the main volume marks the sound model instead. Two more ways lead to the
 * same atomics: setting_atomics hands out references for direct reads and writes, and
 * port_settings_from_accessors wraps some of the getters in the game's interface. The atomics are
 * independent, so a reader taking two settings may see one before and the other after a change.
 */
#include "velquora/config/settings.h"

#include <SDL_hints.h>

#include <atomic>

#include "velquora/config/model_handles.h"

namespace velquora::config {
namespace {

// Out-of-range input is pulled to the nearer end, not refused: -5 gives 0, 250 gives 100, 42 stays
// 42.
int clamp_percent(int value) {
    if (value <= 0) return 0;
    if (value >= 100) return 100;
    return value;
}

// These values are in force until a settings file or a menu stores others. They are
// constant-initialised, so code running during another file's static initialisation already sees
// them. Nothing clamps them here, so a percentage default must itself lie within 0..100.
std::atomic<int> rumble_strength{25};
std::atomic<int> gyro_sensitivity{50};
std::atomic<int> mouse_sensitivity{0};
std::atomic<int> joystick_deadzone{5};
std::atomic<zephr::BackgroundInputMode> background_input_mode{zephr::BackgroundInputMode::On};
std::atomic<AnalogCamMode> analog_cam_mode{AnalogCamMode::Off};
std::atomic<TouchControlsMode> touch_controls_mode{TouchControlsMode::Auto};
std::atomic<int> touch_stick_sensitivity{50};
std::atomic<AutosaveMode> autosave_mode{AutosaveMode::Off};
std::atomic<CameraInvertMode> analog_camera_invert_mode{CameraInvertMode::InvertNone};
std::atomic<int> analog_cam_sensitivity_x{50};
std::atomic<int> analog_cam_sensitivity_y{50};
std::atomic<bool> debug_mode{false};
std::atomic<int> main_volume{100};

// T is deduced from both the atomic and the value, so the two types must match exactly.
// Percentages must be clamped by the caller, as nothing is checked here.
template <typename T>
void store_general(std::atomic<T>& setting, T value, const char* variable) {
    // Stored before the mark, so a redraw prompted by the mark reads the new value. The old value
    // returned by exchange is dropped, so storing an equal value still marks the variable.
    setting.exchange(value);
    general_model_handle.dirty_variable(variable);
}

// Keeps no copy of a setting: each call loads the atomic afresh, so a change shows at the next
// call. The config:: prefix is needed, because without it the name would find the member function
// itself and recurse without end.
class AccessorSettings final : public game::PortSettings {
public:
    AnalogCamMode get_analog_cam_mode() const override { return config::get_analog_cam_mode(); }
    CameraInvertMode get_analog_camera_invert_mode() const override { return config::get_analog_camera_invert_mode(); }
    int32_t get_analog_cam_sensitivity_x() const override { return config::get_analog_cam_sensitivity_x(); }
    int32_t get_analog_cam_sensitivity_y() const override { return config::get_analog_cam_sensitivity_y(); }
    // The interface wants a plain number here, so the enumerator's underlying value goes out,
    // unlike the two modes above, which keep their types.
    int32_t get_autosave_mode() const override { return static_cast<int32_t>(config::get_autosave_mode()); }
};
const AccessorSettings accessor_settings;

}  // namespace

const SettingAtomics& setting_atomics() {
    // Built on the first call and then shared by all callers. The initialisers are positional and
    // must keep the field order of SettingAtomics: swapping two of the same type, such as
    // gyro_sensitivity and mouse_sensitivity, would still compile but cross the two settings.
    static const SettingAtomics atomics{
        rumble_strength,         gyro_sensitivity,          mouse_sensitivity,        joystick_deadzone,
        background_input_mode,   analog_cam_mode,           touch_controls_mode,      touch_stick_sensitivity,
        autosave_mode,           analog_camera_invert_mode, analog_cam_sensitivity_x, analog_cam_sensitivity_y,
        debug_mode,              main_volume,
    };
    return atomics;
}

int get_rumble_strength() { return rumble_strength.load(); }
void set_rumble_strength(int value) { store_general(rumble_strength, clamp_percent(value), "rumble_strength"); }
int get_gyro_sensitivity() { return gyro_sensitivity.load(); }
void set_gyro_sensitivity(int value) { store_general(gyro_sensitivity, clamp_percent(value), "gyro_sensitivity"); }
int get_mouse_sensitivity() { return mouse_sensitivity.load(); }
void set_mouse_sensitivity(int value) { store_general(mouse_sensitivity, clamp_percent(value), "mouse_sensitivity"); }
int get_joystick_deadzone() { return joystick_deadzone.load(); }
void set_joystick_deadzone(int value) { store_general(joystick_deadzone, clamp_percent(value), "joystick_deadzone"); }

zephr::BackgroundInputMode get_background_input_mode() { return background_input_mode.load(); }
void set_background_input_mode(zephr::BackgroundInputMode value) {
    store_general(background_input_mode, value, "background_input_mode");
    // A store made directly through setting_atomics() does not pass here and leaves SDL's hint as
    // it was.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, value == zephr::BackgroundInputMode::On ? "1" : "0");
}

AnalogCamMode get_analog_cam_mode() { return analog_cam_mode.load(); }
void set_analog_cam_mode(AnalogCamMode value) { store_general(analog_cam_mode, value, "analog_cam_mode"); }
TouchControlsMode get_touch_controls_mode() { return touch_controls_mode.load(); }
void set_touch_controls_mode(TouchControlsMode value) {
    store_general(touch_controls_mode, value, "touch_controls_mode");
}
int get_touch_stick_sensitivity() { return touch_stick_sensitivity.load(); }
void set_touch_stick_sensitivity(int value) {
    store_general(touch_stick_sensitivity, clamp_percent(value), "touch_stick_sensitivity");
}
AutosaveMode get_autosave_mode() { return autosave_mode.load(); }
void set_autosave_mode(AutosaveMode value) { store_general(autosave_mode, value, "autosave_mode"); }
CameraInvertMode get_analog_camera_invert_mode() { return analog_camera_invert_mode.load(); }
void set_analog_camera_invert_mode(CameraInvertMode value) {
    store_general(analog_camera_invert_mode, value, "analog_camera_invert_mode");
}
int get_analog_cam_sensitivity_x() { return analog_cam_sensitivity_x.load(); }
void set_analog_cam_sensitivity_x(int value) {
    store_general(analog_cam_sensitivity_x, clamp_percent(value), "analog_cam_sensitivity_x");
}
int get_analog_cam_sensitivity_y() { return analog_cam_sensitivity_y.load(); }
void set_analog_cam_sensitivity_y(int value) {
    store_general(analog_cam_sensitivity_y, clamp_percent(value), "analog_cam_sensitivity_y");
}
bool get_debug_mode() { return debug_mode.load(); }
void set_debug_mode(bool value) { store_general(debug_mode, value, "debug_mode"); }

int get_main_volume() { return main_volume.load(); }
void set_main_volume(int value) {
    // Bypasses store_general because this variable belongs to the sound model, not the general
    // one.
    main_volume.exchange(clamp_percent(value));
    sound_model_handle.dirty_variable("main_volume");
}
void reset_main_volume() {
    // Equals the initial value of main_volume above, so a reset restores the start-up default;
    // change the two together.
    main_volume.exchange(100);
    sound_model_handle.dirty_all_variables();
}

// The object has static storage, so the game may keep the reference.
const game::PortSettings& port_settings_from_accessors() { return accessor_settings; }

}  // namespace velquora::config
