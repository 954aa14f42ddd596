// The configuration menu's GPU driver tab. Custom drivers are not offered
// on this system: the model keeps its start values for the whole run and the
// tab's three events do nothing; only its focused row moves.
#pragma once

#include <string>
#include <vector>

#include "rml/Context.h"
#include "zephrui/ui_event_listener.h"

namespace zephrui {

// The tab's variables, bound by address into "driver_model".
struct GpuDriverTabState {
    bool driver_supported = false;
    std::vector<std::string> driver_names;
    int driver_index = 0;
    std::string driver_detail;
    std::string driver_selected_name;
    std::string driver_device;
    std::string driver_loader;
    std::string driver_message;
    bool driver_removable = false;
    int cur_config_index = -1;
};
GpuDriverTabState& gpu_driver_tab_state();

// Builds "driver_model"; throws std::runtime_error when the context refuses it.
void make_gpu_driver_bindings(Rml::Context* context);
// "gpu_driver_selected", "gpu_driver_import" and "gpu_driver_remove".
void register_gpu_driver_events(UiEventListenerInstancer& instancer);
// The tab's per-frame hook.
void update_gpu_driver_state();

void reset_gpu_driver_tab_for_tests();

}  // namespace zephrui
