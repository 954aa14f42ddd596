// The settings and UI state that the port's natives read, and the UI call
// they make. The configuration menus and the UI implement these interfaces
// and install them; until then the defaults answer: the analog camera and
// the autosave off, no inversion, sensitivities of 50, no menu shown, and a
// save indicator that nobody draws.
#pragma once

#include <cstdint>

namespace velquora {

enum class AnalogCamMode : int32_t { On = 0, Off = 1 };
enum class CameraInvertMode : int32_t { InvertNone = 0, InvertX = 1, InvertY = 2, InvertBoth = 3 };
enum class TouchControlsMode : int32_t { Auto = 0, On = 1, Off = 2 };
enum class AutosaveMode : int32_t { Off = 0, On = 1 };

}  // namespace velquora

namespace velquora::game {

class PortSettings {
public:
    virtual ~PortSettings() = default;
    virtual AnalogCamMode get_analog_cam_mode() const = 0;
    virtual CameraInvertMode get_analog_camera_invert_mode() const = 0;
    virtual int32_t get_analog_cam_sensitivity_x() const = 0;  // 0..100
    virtual int32_t get_analog_cam_sensitivity_y() const = 0;
    virtual int32_t get_autosave_mode() const = 0;  // 1: autosave on
};

class PortUi {
public:
    virtual ~PortUi() = default;
    // True while the configuration menu or a mod configuration sub-menu is shown.
    virtual bool is_config_menu_shown() const = 0;
    // Shows the "Saved" indicator for 2 s.
    virtual void notify_autosave() = 0;
};

void set_port_settings(const PortSettings* settings);
void set_port_ui(PortUi* ui);
const PortSettings& port_settings();
PortUi& port_ui();

}  // namespace velquora::game
