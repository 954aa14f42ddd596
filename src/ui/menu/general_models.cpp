// The navigation hints, general and sound models, and what the models share.
#include <vector>

#include "model_bindings.h"
#include "velquora/config/settings.h"
#include "velquora/menu/config_menu_models.h"

namespace velquora::menu {
namespace {

// The engine's handle behind each of the settings' handles.
class EngineModel final : public config::DataModel {
public:
    explicit EngineModel(Rml::DataModelHandle handle) : handle_(handle) {}
    void dirty_variable(std::string_view name) override { handle_.DirtyVariable(Rml::String(name)); }
    void dirty_all_variables() override { handle_.DirtyAllVariables(); }

private:
    Rml::DataModelHandle handle_;
};

// Owns the adapters until the test reset clears them. Each sits in its own heap allocation, so the
// raw pointers given out by publish_model_handle stay valid when the vector grows and moves its
// elements.
std::vector<std::unique_ptr<EngineModel>>& engine_models() {
    static std::vector<std::unique_ptr<EngineModel>> models;
    return models;
}

// The texts of slots 0 and 1 of a controller input, with nothing between.
std::string controller_binding_texts(input::GameInput game_input) {
    // The binding lookup takes the input as a plain index. If one slot's text is empty, the result
    // is just the other slot's text.
    const int index = static_cast<int>(game_input);
    return input::get_input_binding(index, 0, input::InputDevice::Controller).to_string() +
           input::get_input_binding(index, 1, input::InputDevice::Controller).to_string();
}

}  // namespace

// The number of choices of each option enum, kept by hand: changing an enum does not change its
// count. An explicit specialization must be declared before the first use that would instantiate
// the template, so these stand ahead of the builders.
template <> constexpr int option_count<zephr::BackgroundInputMode>() { return 2; }
template <> constexpr int option_count<AnalogCamMode>() { return 2; }
template <> constexpr int option_count<TouchControlsMode>() { return 3; }
template <> constexpr int option_count<CameraInvertMode>() { return 4; }
template <> constexpr int option_count<AutosaveMode>() { return 2; }

// Built on the first call. The models bind addresses of its fields, so it must stay one object in
// one place; the test reset assigns to it for that reason.
MenuModelState& menu_state() {
    static MenuModelState state;
    return state;
}

void publish_model_handle(config::DataModelHandle& handle, Rml::DataModelHandle model) {
    // The list takes ownership first, because the settings' handle is built from a raw pointer.
    // Publishing to the same handle again leaves the earlier adapter in the list.
    engine_models().push_back(std::make_unique<EngineModel>(model));
    handle = config::DataModelHandle(engine_models().back().get());
}

Rml::DataModelConstructor create_model(Rml::Context* context, const char* name, const char* failure) {
    // A null context yields an empty constructor, which tests false and so ends in the same
    // exception as a model the context refuses. Passing the context's own type register lets types
    // registered through one model serve later ones.
    Rml::DataModelConstructor constructor = context ? context->CreateDataModel(name, &context->GetDataTypeRegister())
                                                    : Rml::DataModelConstructor();
    if (!constructor) throw std::runtime_error(failure);
    return constructor;
}

void ConfigMenu::bind_config_list_events(Rml::DataModelConstructor& constructor) {
    constructor.BindEventCallback(
        "set_cur_config_index", [](Rml::DataModelHandle handle, Rml::Event& event, const Rml::VariantList& arguments) {
            const int32_t row = argument_int(arguments, 0);
            if (!takes_row_focus(event, row)) return;
            menu_state().cur_config_index = row;
            // The handle is that of the model whose event fired, so that model's views refresh.
            // With row 2 focused, an accepted event for row 5 stores 5 and then marks the
            // variable.
            handle.DirtyVariable("cur_config_index");
        });
    constructor.Bind("cur_config_index", &menu_state().cur_config_index);
}

void ConfigMenu::make_nav_help_bindings(Rml::Context* context) {
    Rml::DataModelConstructor constructor =
        create_model(context, "nav_help_model", "Failed to make RmlUi data model for nav help");
    // The three hints have a getter and no setter, so the document can only read them. RmlUi
    // cannot see the device flag change, so set_nav_help_device has to mark them.
    constructor.BindFunc("nav_help__navigate", [](Rml::Variant& out) {
        out = Rml::String(menu_state().nav_help_uses_controller ? "\u21CE" : "\u2424\u242B");
    });
    constructor.BindFunc("nav_help__accept", [](Rml::Variant& out) {
        out = menu_state().nav_help_uses_controller ? controller_binding_texts(input::GameInput::ACCEPT_MENU)
                                                    : Rml::String("\u242E");
    });
    constructor.BindFunc("nav_help__exit", [](Rml::Variant& out) {
        out = menu_state().nav_help_uses_controller ? controller_binding_texts(input::GameInput::TOGGLE_MENU)
                                                    : Rml::String("\u242F");
    });
    // For the string lists of later models of the context.
    constructor.RegisterArray<Rml::StringList>();
    publish_model_handle(config::nav_help_model_handle, constructor.GetModelHandle());
}

// A model that starts with the focused-row binding and publishes its handle
// before its settings are bound (their setters keep the handle).
namespace {
Rml::DataModelConstructor create_settings_list_model(Rml::Context* context, const char* name, const char* failure,
                                                     config::DataModelHandle& published) {
    Rml::DataModelConstructor constructor = create_model(context, name, failure);
    ConfigMenu::bind_config_list_events(constructor);
    publish_model_handle(published, constructor.GetModelHandle());
    return constructor;
}
}  // namespace

void ConfigMenu::make_general_bindings(Rml::Context* context) {
    Rml::DataModelConstructor constructor =
        create_settings_list_model(context, "general_model", "Failed to make RmlUi data model for the control options menu",
                                   config::general_model_handle);
    const Rml::DataModelHandle handle = constructor.GetModelHandle();

    // The debug_mode lambdas capture s by reference, and s is itself a reference, so they reach
    // the settings object and not a local of this function. That object must outlive the model.
    const config::SettingAtomics& s = config::setting_atomics();
    bind_atomic<int>(constructor, handle, "rumble_strength", &s.rumble_strength);
    bind_atomic<int>(constructor, handle, "gyro_sensitivity", &s.gyro_sensitivity);
    bind_atomic<int>(constructor, handle, "mouse_sensitivity", &s.mouse_sensitivity);
    bind_atomic<int>(constructor, handle, "joystick_deadzone", &s.joystick_deadzone);
    bind_atomic_option(constructor, "background_input_mode", &s.background_input_mode);
    bind_atomic_option(constructor, "analog_cam_mode", &s.analog_cam_mode);
    bind_atomic_option(constructor, "touch_controls_mode", &s.touch_controls_mode);
    constructor.Bind("touch_supported", &menu_state().touch_supported);
    bind_atomic<int>(constructor, handle, "touch_stick_sensitivity", &s.touch_stick_sensitivity);
    bind_atomic_option(constructor, "analog_camera_invert_mode", &s.analog_camera_invert_mode);
    bind_atomic<int>(constructor, handle, "analog_cam_sensitivity_x", &s.analog_cam_sensitivity_x);
    bind_atomic<int>(constructor, handle, "analog_cam_sensitivity_y", &s.analog_cam_sensitivity_y);
    bind_atomic_option(constructor, "autosave_mode", &s.autosave_mode);
    constructor.BindFunc(
        "debug_mode", [&s](Rml::Variant& out) { out = s.debug_mode.load(); },
        [&s](const Rml::Variant& in) {
            // A value that does not convert to a bool is stored as false.
            s.debug_mode.exchange(in.Get<bool>(false));
            // Uses the published handle, which create_settings_list_model filled in before this
            // setter was bound.
            config::general_model_handle.dirty_variable("debug_mode");
        });
}

void ConfigMenu::make_sound_bindings(Rml::Context* context) {
    Rml::DataModelConstructor constructor = create_settings_list_model(
        context, "sound_options_model", "Failed to make RmlUi data model for the sound options menu",
        config::sound_model_handle);
    bind_atomic<int>(constructor, constructor.GetModelHandle(), "main_volume", &config::setting_atomics().main_volume);
}

void set_nav_help_device(bool controller_active) {
    // With an unchanged device nothing is marked, so repeated calls do not rebuild the hints. The
    // flag starts as true: a first call with true does nothing, one with false marks all four
    // variables.
    if (controller_active == menu_state().nav_help_uses_controller) return;
    menu_state().nav_help_uses_controller = controller_active;
    config::nav_help_model_handle.dirty_variable("nav_help__navigate");
    config::nav_help_model_handle.dirty_variable("nav_help__accept");
    config::nav_help_model_handle.dirty_variable("nav_help__exit");
    // This hint belongs to the graphics model, but its getter, get_apply_help_text, reads the same
    // flag.
    config::graphics_model_handle.dirty_variable("gfx_help__apply");
}

void reset_config_menu_models_for_tests() {
    menu_state() = MenuModelState{};
    config::nav_help_model_handle = {};
    config::general_model_handle = {};
    config::controls_model_handle = {};
    config::graphics_model_handle = {};
    config::sound_model_handle = {};
    // Cleared after the handles, which would otherwise point at destroyed adapters for a moment.
    engine_models().clear();
    reset_graphics_model_for_tests();
}

}  // namespace velquora::menu
