/*
 * Holds two process-wide pointers, one to the settings and one to the UI. Each starts at a
 * built-in fallback and is never null, so the getters can return a reference at once.
 */
#include "velquora/game/port_settings.h"

#include <atomic>

namespace velquora::game {
namespace {

// The camera values equal the fallbacks in general_config_from_json; change both together.
class DefaultSettings final : public PortSettings {
public:
    AnalogCamMode get_analog_cam_mode() const override { return AnalogCamMode::Off; }
    CameraInvertMode get_analog_camera_invert_mode() const override { return CameraInvertMode::InvertNone; }
    int32_t get_analog_cam_sensitivity_x() const override { return 50; }
    int32_t get_analog_cam_sensitivity_y() const override { return 50; }
    int32_t get_autosave_mode() const override { return 0; }
};

class NoUi final : public PortUi {
public:
    bool is_config_menu_shown() const override { return false; }
    void notify_autosave() override {}
};

const DefaultSettings default_settings;
NoUi no_ui;
std::atomic<const PortSettings*> installed_settings{&default_settings};
std::atomic<PortUi*> installed_ui{&no_ui};

}  // namespace

// Null brings the defaults back instead of being stored. The object is not owned and must outlive
// its use.
void set_port_settings(const PortSettings* settings) {
    installed_settings.store(settings ? settings : &default_settings, std::memory_order_release);
}
void set_port_ui(PortUi* ui) { installed_ui.store(ui ? ui : &no_ui, std::memory_order_release); }
const PortSettings& port_settings() { return *installed_settings.load(std::memory_order_acquire); }
PortUi& port_ui() { return *installed_ui.load(std::memory_order_acquire); }

}  // namespace velquora::game
