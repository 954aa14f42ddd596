// The graphics tab's model over a working copy of the graphics record, which
// reaches the renderer only when it is applied.
#include <mutex>

#include "model_bindings.h"
#include "velquora/config/settings_enums.h"
#include "velquora/menu/config_menu_models.h"
#include "zephrui/ui_services.h"

namespace velquora::menu {
namespace {

namespace vr = vantrel::renderer;

// What the graphics device can do, as the document sees it. The flags stay false until
// update_graphics_support fills them, and the model binds their addresses, so later changes need a
// mark.
struct Capabilities {
    bool msaa2x_supported = false;
    bool msaa4x_supported = false;
    bool msaa8x_supported = false;
    bool sample_positions_supported = false;
    bool is_android = false;  // nothing sets it on this platform
};
Capabilities capabilities;

// Goes through the published handle, which make_graphics_bindings sets as its last step; the
// setters look it up only when they run.
void mark(const char* name) { config::graphics_model_handle.dirty_variable(name); }

// The option's text from its settings table, and back: a text that is none
// of the table's stores the first value.
template <typename E>
void bind_option(Rml::DataModelConstructor& constructor, const char* name, E* field) {
    constructor.BindFunc(
        name, [field](Rml::Variant& out) { out = option_text(*field); },
        [field](const Rml::Variant& in) {
            *field = option_value<E>(in.Get<Rml::String>());
            // Both variables are computed by getters from the working copy, and RmlUi does not
            // know what they depend on, so each setter has to mark them.
            mark("options_changed");
            mark("ds_info");
        });
}

bool options_changed() {
    // One copy of the live record serves the whole comparison. The result reflects values, not
    // edits: changing an option and then changing it back gives false again. A new field of the
    // record counts only once it has a term below.
    const vr::GraphicsConfig live = vantrel::get_graphics_config();
    const vr::GraphicsConfig& pending = pending_graphics_config();
    return live.developer_mode != pending.developer_mode || live.res_option != pending.res_option ||
           live.wm_option != pending.wm_option || live.hr_option != pending.hr_option ||
           live.api_option != pending.api_option || live.ar_option != pending.ar_option ||
           live.msaa_option != pending.msaa_option || live.rr_option != pending.rr_option ||
           live.hpfb_option != pending.hpfb_option || live.fbe_option != pending.fbe_option ||
           live.vsync_option != pending.vsync_option || live.rr_manual_value != pending.rr_manual_value ||
           live.ds_option != pending.ds_option;
}

const char* downsampling_text(vr::Resolution resolution, int factor) {
    switch (resolution) {
        case vr::Resolution::Auto: return "Downsampling is not available at auto resolution";
        case vr::Resolution::Original3x:
        case vr::Resolution::Original4x:
        case vr::Resolution::Original6x:
        case vr::Resolution::Original8x: return "Downsampling is not available at this resolution";
        case vr::Resolution::Original2x:
            if (factor == 4) return "Rendered in 4K and scaled to 480p";
            if (factor == 2) return "Rendered in 960p and scaled to 480p";
            return "";
        // The base here is 240 lines, so factor 2 gives 240 x 2 = 480 and factor 4 gives 960. Any
        // other factor, such as 1, gives an empty text.
        case vr::Resolution::Original:
            if (factor == 4) return "Rendered in 960p and scaled to 240p";
            if (factor == 2) return "Rendered in 480p and scaled to 240p";
            return "";
    }
    // A stored resolution outside the table shows nothing.
    return "";
}

// Must agree with downsampling_text: these are the two resolutions for which it describes a
// factor.
bool downsampling_offered(vr::Resolution resolution) {
    return resolution == vr::Resolution::Original || resolution == vr::Resolution::Original2x;
}

}  // namespace

vr::GraphicsConfig& pending_graphics_config() {
    // All fields 0 until the model copies the live record.
    static vr::GraphicsConfig pending;
    return pending;
}

void ConfigMenu::make_graphics_bindings(Rml::Context* context) {
    Rml::DataModelConstructor constructor =
        create_model(context, "graphics_model", "Failed to make RmlUi data model for the graphics config menu");
    vr::GraphicsConfig& pending = pending_graphics_config();
    // Starting from the live record makes options_changed false when the menu first reads it,
    // unless either side has changed since.
    pending = vantrel::get_graphics_config();

    bind_config_list_events(constructor);
    constructor.BindFunc(
        "res_option", [&pending](Rml::Variant& out) { out = option_text(pending.res_option); },
        [&pending](const Rml::Variant& in) {
            pending.res_option = option_value<vr::Resolution>(in.Get<Rml::String>());
            mark("options_changed");
            mark("ds_info");
            // The reason this option is not bound with bind_option: what the ds_option getter
            // returns depends on the resolution as well.
            mark("ds_option");
        });
    bind_option(constructor, "wm_option", &pending.wm_option);
    bind_option(constructor, "ar_option", &pending.ar_option);
    bind_option(constructor, "hr_option", &pending.hr_option);
    bind_option(constructor, "msaa_option", &pending.msaa_option);
    bind_option(constructor, "fbe_option", &pending.fbe_option);
    bind_option(constructor, "vsync_option", &pending.vsync_option);
    bind_option(constructor, "rr_option", &pending.rr_option);
    constructor.BindFunc(
        "rr_manual_value", [&pending](Rml::Variant& out) { out = pending.rr_manual_value; },
        [&pending](const Rml::Variant& in) {
            pending.rr_manual_value = in.Get<int>(0);
            mark("options_changed");
        });
    constructor.BindFunc(
        "ds_option",
        [&pending](Rml::Variant& out) { out = downsampling_offered(pending.res_option) ? pending.ds_option : 1; },
        [&pending](const Rml::Variant& in) {
            pending.ds_option = in.Get<int>(0);
            mark("options_changed");
            mark("ds_info");
        });
    constructor.BindFunc("display_refresh_rate", [](Rml::Variant& out) { out = vantrel::display_refresh_rate(); });
    constructor.BindFunc("options_changed", [](Rml::Variant& out) { out = options_changed(); });
    constructor.BindFunc("ds_info", [&pending](Rml::Variant& out) {
        out = Rml::String(downsampling_text(pending.res_option, pending.ds_option));
    });
    constructor.BindFunc("gfx_help__apply", get_apply_help_text);
    constructor.Bind("msaa2x_supported", &capabilities.msaa2x_supported);
    constructor.Bind("msaa4x_supported", &capabilities.msaa4x_supported);
    constructor.Bind("msaa8x_supported", &capabilities.msaa8x_supported);
    constructor.Bind("sample_positions_supported", &capabilities.sample_positions_supported);
    constructor.Bind("is_android", &capabilities.is_android);

    publish_model_handle(config::graphics_model_handle, constructor.GetModelHandle());
}

void reset_graphics_model_for_tests() {
    capabilities = Capabilities{};
    pending_graphics_config() = vr::GraphicsConfig{};
}

void apply_graphics_options() { vantrel::set_graphics_config(pending_graphics_config()); }

void toggle_fullscreen() {
    // The UI thread works on the same record, and this may run on another thread, so the lock
    // covers the flip, the apply and the mark together.
    std::lock_guard lock(zephrui::ui_mutex());
    vr::GraphicsConfig& pending = pending_graphics_config();
    // Any mode other than Windowed, not just Fullscreen, turns into Windowed.
    pending.wm_option = pending.wm_option == vr::WindowMode::Windowed ? vr::WindowMode::Fullscreen : vr::WindowMode::Windowed;
    apply_graphics_options();
    mark("wm_option");
}

void update_graphics_support() {
    std::lock_guard lock(zephrui::ui_mutex());
    // The level is a step, not a sample count, and each step includes those below it: level 2
    // turns on 2x and 4x but not 8x, and level 0 turns on none.
    const int level = vantrel::get_max_msaa_level();
    capabilities.msaa2x_supported = level >= 1;
    capabilities.msaa4x_supported = level >= 2;
    capabilities.msaa8x_supported = level >= 3;
    capabilities.sample_positions_supported = vantrel::get_sample_positions_supported();
    // Edits not yet applied are lost here, replaced by the live values.
    pending_graphics_config() = vantrel::get_graphics_config();
    // The fields above were written directly, without the setters that mark variables, so
    // everything is marked at once.
    config::graphics_model_handle.dirty_all_variables();
}

void get_apply_help_text(Rml::Variant& out) {
    if (!menu_state().nav_help_uses_controller) {
        out = Rml::String(" \uFF26");
        return;
    }
    const int apply = static_cast<int>(input::GameInput::APPLY_MENU);
    Rml::String text;
    for (int slot = 0; slot < 2; ++slot) {
        const std::string piece = input::get_input_binding(apply, slot, input::InputDevice::Controller).to_string();
        // Each text that is present brings its own leading space. With "A" in slot 0 and nothing
        // in slot 1 the result is " A"; with both empty it is an empty string, without a stray
        // space.
        if (!piece.empty()) text += " " + piece;
    }
    out = text;
}

}  // namespace velquora::menu
