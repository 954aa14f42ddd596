/*
 * Gives the driver page its data model by binding the fields of one process-wide state object
 * directly to variables. The document and the callers of gpu_driver_tab_state therefore work on
 * the same object. The focused row is kept in that object too, apart from the index the other
 * settings models share.
 */
#include "zephrui/gpu_driver_tab.h"

#include "model_bindings.h"

namespace zephrui {
namespace {

GpuDriverTabState state;

void ignore_event(const std::string&, Rml::Event&) {}

}  // namespace

GpuDriverTabState& gpu_driver_tab_state() { return state; }

void make_gpu_driver_bindings(Rml::Context* context) {
    Rml::DataModelConstructor constructor =
        velquora::menu::create_model(context, "driver_model", "Failed to make RmlUi data model for the GPU driver menu");
    // RmlUi needs an array type registered before a variable of that type is bound.
    constructor.RegisterArray<Rml::StringList>();
    constructor.Bind("driver_supported", &state.driver_supported);
    constructor.Bind("driver_names", &state.driver_names);
    constructor.Bind("driver_index", &state.driver_index);
    constructor.Bind("driver_detail", &state.driver_detail);
    constructor.Bind("driver_selected_name", &state.driver_selected_name);
    constructor.Bind("driver_device", &state.driver_device);
    constructor.Bind("driver_loader", &state.driver_loader);
    constructor.Bind("driver_message", &state.driver_message);
    constructor.Bind("driver_removable", &state.driver_removable);
    constructor.Bind("cur_config_index", &state.cur_config_index);
    velquora::menu::bind_own_config_index(constructor, &state.cur_config_index);
}

void register_gpu_driver_events(UiEventListenerInstancer& instancer) {
    instancer.register_event("gpu_driver_selected", ignore_event);
    instancer.register_event("gpu_driver_import", ignore_event);
    instancer.register_event("gpu_driver_remove", ignore_event);
}

void update_gpu_driver_state() {}

// Assigns in place, because a model may still hold the addresses of the fields.
void reset_gpu_driver_tab_for_tests() { state = GpuDriverTabState{}; }

}  // namespace zephrui
