// The general settings and the main volume, one atomic each. The settings
// files fill them at start-up and write them out; the menus edit them; the
// input, camera, audio and autosave code read them on their own threads.
//
// Getters load the value; setters store it with a sequentially consistent
// exchange, the percentages clamped to 0..100 and the enumerations unchecked,
// then mark the setting's variable dirty in its data model (when the model
// exists). Setters are called from the UI thread, and at start-up by the
// settings loader before any model exists.
#pragma once

#include <atomic>
#include <cstdint>

#include "velquora/config/settings_enums.h"
#include "velquora/game/port_settings.h"

namespace velquora::config {

int get_rumble_strength();
void set_rumble_strength(int value);
int get_gyro_sensitivity();
void set_gyro_sensitivity(int value);
int get_mouse_sensitivity();
void set_mouse_sensitivity(int value);
int get_joystick_deadzone();
void set_joystick_deadzone(int value);

zephr::BackgroundInputMode get_background_input_mode();
// Also sets SDL's hint SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS: "1" for On, "0"
// for any other value, whether or not a model exists.
void set_background_input_mode(zephr::BackgroundInputMode value);

AnalogCamMode get_analog_cam_mode();
void set_analog_cam_mode(AnalogCamMode value);
TouchControlsMode get_touch_controls_mode();
void set_touch_controls_mode(TouchControlsMode value);
int get_touch_stick_sensitivity();
void set_touch_stick_sensitivity(int value);
AutosaveMode get_autosave_mode();
void set_autosave_mode(AutosaveMode value);
CameraInvertMode get_analog_camera_invert_mode();
void set_analog_camera_invert_mode(CameraInvertMode value);
int get_analog_cam_sensitivity_x();
void set_analog_cam_sensitivity_x(int value);
int get_analog_cam_sensitivity_y();
void set_analog_cam_sensitivity_y(int value);
bool get_debug_mode();
void set_debug_mode(bool value);

int get_main_volume();
void set_main_volume(int value);
// Stores 100 and marks every variable of the sound model dirty.
void reset_main_volume();

// The atomics behind the accessors. The menus' data models read and write
// them directly: their stores are unclamped and mark their own variables.
struct SettingAtomics {
    std::atomic<int>& rumble_strength;
    std::atomic<int>& gyro_sensitivity;
    std::atomic<int>& mouse_sensitivity;
    std::atomic<int>& joystick_deadzone;
    std::atomic<zephr::BackgroundInputMode>& background_input_mode;
    std::atomic<AnalogCamMode>& analog_cam_mode;
    std::atomic<TouchControlsMode>& touch_controls_mode;
    std::atomic<int>& touch_stick_sensitivity;
    std::atomic<AutosaveMode>& autosave_mode;
    std::atomic<CameraInvertMode>& analog_camera_invert_mode;
    std::atomic<int>& analog_cam_sensitivity_x;
    std::atomic<int>& analog_cam_sensitivity_y;
    std::atomic<bool>& debug_mode;
    std::atomic<int>& main_volume;
};
const SettingAtomics& setting_atomics();

// The game's natives' view of these settings (camera and autosave).
const game::PortSettings& port_settings_from_accessors();

}  // namespace velquora::config
