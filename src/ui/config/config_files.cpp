/*
 * Moves the user's settings between four JSON files and the live values in memory. On loading,
 * read_json_file parses a file or its backup, and the loader for that file converts the members
 * and hands them to the setters. On saving, the live values are gathered into one object, which
 * write_json_file stages and then commits. A ConversionError ends in the file's loader, which
 * returns false. By then some values may already be applied, so load_config must put the defaults
 * in place after each failed load.
 */
#include "velquora/config/config_files.h"

#include <cmath>
#include <fstream>
#include <system_error>

#include "platform/user_data.h"
#include "velquora/config/settings.h"
#include "velquora/config/settings_enums.h"
#include "zephr/safe_write.h"

namespace velquora::config {
namespace {

namespace fs = std::filesystem;
using input::InputBinding;
using input::InputDevice;

// The unsigned test comes first because the library's is_number_integer also accepts unsigned
// values, and those above the signed 64-bit range must be fetched as uint64_t. Only the low 32
// bits are kept: 4294967346 becomes 50, and 4294967295 becomes -1.
int32_t int_from_json(const json& value, const char* key) {
    if (value.is_number_unsigned()) return static_cast<int32_t>(static_cast<uint32_t>(value.get<uint64_t>()));
    if (value.is_number_integer()) return static_cast<int32_t>(static_cast<uint32_t>(value.get<int64_t>()));
    if (value.is_number_float()) {
        // The fraction is cut before the range test, so 49.9 gives 49 and 2147483647.5 still
        // passes as 2147483647. The negated test also rejects a NaN, for which both comparisons
        // are false.
        const double truncated = std::trunc(value.get<double>());
        // A number no 32-bit integer holds fails like a wrong type rather
        // than turning into an arbitrary value.
        if (!(truncated >= -2147483648.0 && truncated <= 2147483647.0))
            throw ConversionError(std::string(key) + ": number out of range");
        return static_cast<int32_t>(truncated);
    }
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    throw ConversionError(std::string(key) + ": not a number");
}

// Picks the reading rule from the setting's C++ type. The boolean rule is the stricter one: a 1
// under a boolean key throws, while true under an integer key reads as 1.
template <typename T>
T convert(const json& value, const char* key) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean()) throw ConversionError(std::string(key) + ": not a boolean");
        return value.get<bool>();
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return int_from_json(value, key);
    } else {
        return value.get<T>();  // the enumeration's text table
    }
}

// The first JSON value of the stream; text after it is not read.
bool parse_stream(std::ifstream& in, json& out) {
    // A file that could not be opened fails here, which sends read_json_file on to the backup.
    if (!in.good()) return false;
    try {
        // Parsing goes into a local, so a broken file leaves the caller's value as it was.
        json parsed;
        in >> parsed;
        out = std::move(parsed);
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

const InputBinding empty_binding{};

const input::DefaultBindings& defaults_of(InputDevice device) {
    return device == InputDevice::Keyboard ? input::default_keyboard_bindings() : input::default_controller_bindings();
}

const char* device_key(InputDevice device) { return device == InputDevice::Keyboard ? "keyboard" : "controller"; }

}  // namespace

fs::path get_config_path() { return platform::default_user_data_folder(); }

// The backup is tried only when the main file does not open or parse. A file that parses but holds
// a value of the wrong type counts as read here and fails later, in its loader.
bool read_json_file(const fs::path& path, json& out) {
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (parse_stream(in, out)) return true;
    std::ifstream backup = zephr::open_backup_input_file(path, std::ios::in | std::ios::binary);
    return parse_stream(backup, out);
}

bool write_json_file(const fs::path& path, const json& root) {
    // The folder error is dropped because success is judged by the state of the staged file's
    // stream.
    std::error_code ignored;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ignored);
    bool written = false;
    {
        std::ofstream out = zephr::open_staged_output_file(path, std::ios::out | std::ios::binary);
        if (out.good()) {
            out << root.dump(4);
            out.flush();
            written = out.good();
        }
        // Closing can still fail to write, so the stream is tested again afterwards. The block
        // ends here so that the file is closed before it is committed.
        out.close();
        written = written && !out.fail();
    }
    // An incomplete staged file must not be committed, since the commit puts it in the place of
    // the previous file.
    if (!written) return false;
    std::string error;
    return zephr::commit_staged_output_file(path, error);
}

// Only an absent member takes the fallback. A member that is present but null is converted like
// any other, so a null under an integer key throws.
template <typename T>
T value_or_default(const json& root, const char* key, T fallback) {
    if (!root.is_object()) return fallback;
    const auto member = root.find(key);
    if (member == root.end()) return fallback;
    return convert<T>(*member, key);
}

// The header only declares the template, so other source files can link only against the types
// instantiated here. A setting of a new type that is read elsewhere needs its own line.
template int32_t value_or_default<int32_t>(const json&, const char*, int32_t);
template bool value_or_default<bool>(const json&, const char*, bool);
#define VQ_INSTANTIATE_ENUM(E) template E value_or_default<E>(const json&, const char*, E);
VQ_INSTANTIATE_ENUM(zephr::BackgroundInputMode)
VQ_INSTANTIATE_ENUM(AnalogCamMode)
VQ_INSTANTIATE_ENUM(CameraInvertMode)
VQ_INSTANTIATE_ENUM(TouchControlsMode)
VQ_INSTANTIATE_ENUM(AutosaveMode)
VQ_INSTANTIATE_ENUM(vantrel::renderer::Resolution)
VQ_INSTANTIATE_ENUM(vantrel::renderer::WindowMode)
VQ_INSTANTIATE_ENUM(vantrel::renderer::HUDRatioMode)
VQ_INSTANTIATE_ENUM(vantrel::renderer::GraphicsApi)
VQ_INSTANTIATE_ENUM(vantrel::renderer::AspectRatio)
VQ_INSTANTIATE_ENUM(vantrel::renderer::Antialiasing)
VQ_INSTANTIATE_ENUM(vantrel::renderer::RefreshRate)
VQ_INSTANTIATE_ENUM(vantrel::renderer::HighPrecisionFramebuffer)
VQ_INSTANTIATE_ENUM(vantrel::renderer::FramebufferEffects)
VQ_INSTANTIATE_ENUM(vantrel::renderer::VSync)
#undef VQ_INSTANTIATE_ENUM

// ---- general.json -----------------------------------------------------

bool save_general_config(const fs::path& path) {
    // The key names must match those in general_config_from_json. A key renamed on one side only
    // would read as missing and quietly fall back to its default.
    json root = json::object();
    root["background_input_mode"] = get_background_input_mode();
    root["rumble_strength"] = get_rumble_strength();
    root["gyro_sensitivity"] = get_gyro_sensitivity();
    root["mouse_sensitivity"] = get_mouse_sensitivity();
    root["joystick_deadzone"] = get_joystick_deadzone();
    root["debug_mode"] = get_debug_mode();
    root["analog_cam_mode"] = get_analog_cam_mode();
    root["analog_camera_invert_mode"] = get_analog_camera_invert_mode();
    root["analog_cam_sensitivity_x"] = get_analog_cam_sensitivity_x();
    root["analog_cam_sensitivity_y"] = get_analog_cam_sensitivity_y();
    root["touch_controls_mode"] = get_touch_controls_mode();
    root["touch_stick_sensitivity"] = get_touch_stick_sensitivity();
    root["autosave_mode"] = get_autosave_mode();
    return write_json_file(path, root);
}

// These fallbacks serve both a single missing key and the full reset, for which load_config passes
// a null value. A file holding only a rumble_strength of 80 sets that and puts every other setting
// here at its default.
void general_config_from_json(const json& root) {
    set_background_input_mode(value_or_default(root, "background_input_mode", zephr::BackgroundInputMode::On));
    set_rumble_strength(value_or_default<int32_t>(root, "rumble_strength", 25));
    set_gyro_sensitivity(value_or_default<int32_t>(root, "gyro_sensitivity", 50));
    set_mouse_sensitivity(value_or_default<int32_t>(root, "mouse_sensitivity", 0));
    set_joystick_deadzone(value_or_default<int32_t>(root, "joystick_deadzone", 5));
    set_debug_mode(value_or_default(root, "debug_mode", false));
    set_analog_cam_mode(value_or_default(root, "analog_cam_mode", AnalogCamMode::Off));
    set_analog_camera_invert_mode(value_or_default(root, "analog_camera_invert_mode", CameraInvertMode::InvertNone));
    set_analog_cam_sensitivity_x(value_or_default<int32_t>(root, "analog_cam_sensitivity_x", 50));
    set_analog_cam_sensitivity_y(value_or_default<int32_t>(root, "analog_cam_sensitivity_y", 50));
    set_touch_controls_mode(value_or_default(root, "touch_controls_mode", TouchControlsMode::Auto));
    set_touch_stick_sensitivity(value_or_default<int32_t>(root, "touch_stick_sensitivity", 50));
    set_autosave_mode(value_or_default(root, "autosave_mode", AutosaveMode::Off));
}

// False does not mean that nothing changed. If rumble_strength is 80 and gyro_sensitivity is a
// string, the 80 is already set when the error arrives, and the caller has to apply the defaults
// over it.
bool load_general_config(const fs::path& path) {
    json root;
    if (!read_json_file(path, root)) return false;
    try {
        general_config_from_json(root);
    } catch (const ConversionError&) {
        return false;
    }
    return true;
}

// ---- graphics.json ----------------------------------------------------

vantrel::renderer::GraphicsConfig default_graphics_config() {
    using namespace vantrel::renderer;
    // Used both as the fallback for each missing key and as the whole record on a reset, so a
    // change here affects both.
    GraphicsConfig c;
    c.developer_mode = false;
    c.res_option = Resolution::Auto;
    c.wm_option = WindowMode::Windowed;
    c.hr_option = HUDRatioMode::Clamp16x9;
    c.api_option = GraphicsApi::Auto;
    c.ar_option = AspectRatio::Expand;
    c.msaa_option = Antialiasing::MSAA2X;
    c.rr_option = RefreshRate::Display;
    c.hpfb_option = HighPrecisionFramebuffer::Auto;
    c.fbe_option = FramebufferEffects::On;
    c.vsync_option = VSync::On;
    c.rr_manual_value = 60;
    c.ds_option = 1;
    return c;
}

// A new field needs a line here, in graphics_config_from_json and in default_graphics_config;
// without one here it would be lost at the next start.
void graphics_config_to_json(json& out, const vantrel::renderer::GraphicsConfig& c) {
    out = json::object();
    out["developer_mode"] = c.developer_mode;
    out["res_option"] = c.res_option;
    out["wm_option"] = c.wm_option;
    out["hr_option"] = c.hr_option;
    out["api_option"] = c.api_option;
    out["ar_option"] = c.ar_option;
    out["msaa_option"] = c.msaa_option;
    out["rr_option"] = c.rr_option;
    out["hpfb_option"] = c.hpfb_option;
    out["fbe_option"] = c.fbe_option;
    out["vsync_option"] = c.vsync_option;
    out["rr_manual_value"] = c.rr_manual_value;
    out["ds_option"] = c.ds_option;
}

// The record is built in a local and handed over at the end, so a key that fails to convert leaves
// the caller's record untouched.
void graphics_config_from_json(const json& root, vantrel::renderer::GraphicsConfig& out) {
    const vantrel::renderer::GraphicsConfig d = default_graphics_config();
    vantrel::renderer::GraphicsConfig c;
    c.res_option = value_or_default(root, "res_option", d.res_option);
    c.wm_option = value_or_default(root, "wm_option", d.wm_option);
    c.hr_option = value_or_default(root, "hr_option", d.hr_option);
    c.api_option = value_or_default(root, "api_option", d.api_option);
    c.ds_option = value_or_default(root, "ds_option", d.ds_option);
    c.ar_option = value_or_default(root, "ar_option", d.ar_option);
    c.msaa_option = value_or_default(root, "msaa_option", d.msaa_option);
    c.rr_option = value_or_default(root, "rr_option", d.rr_option);
    c.hpfb_option = value_or_default(root, "hpfb_option", d.hpfb_option);
    c.fbe_option = value_or_default(root, "fbe_option", d.fbe_option);
    c.vsync_option = value_or_default(root, "vsync_option", d.vsync_option);
    c.rr_manual_value = value_or_default(root, "rr_manual_value", d.rr_manual_value);
    c.developer_mode = value_or_default(root, "developer_mode", d.developer_mode);
    out = c;
}

bool save_graphics_config(const fs::path& path) {
    json root;
    graphics_config_to_json(root, vantrel::get_graphics_config());
    return write_json_file(path, root);
}

bool load_graphics_config(const fs::path& path) {
    json root;
    if (!read_json_file(path, root)) return false;
    vantrel::renderer::GraphicsConfig config;
    try {
        graphics_config_from_json(root, config);
    } catch (const ConversionError&) {
        return false;
    }
    vantrel::set_graphics_config(config);
    return true;
}

void reset_graphics_config() { vantrel::set_graphics_config(default_graphics_config()); }

// ---- controls.json ----------------------------------------------------

void input_binding_to_json(json& out, const InputBinding& binding) {
    out = json::object();
    out["input_type"] = binding.input_type;
    out["input_id"] = binding.input_id;
}

void input_binding_from_json(const json& value, InputBinding& out) {
    if (!value.is_object()) throw ConversionError("binding: not an object");
    const auto type = value.find("input_type");
    if (type == value.end()) throw ConversionError("binding: no input_type");
    // The trip through int32_t loses nothing for a 32-bit type: 4294967295 is read as -1 and cast
    // back to 4294967295.
    const auto input_type = static_cast<uint32_t>(int_from_json(*type, "input_type"));
    const auto id = value.find("input_id");
    if (id == value.end()) throw ConversionError("binding: no input_id");
    // Both members must be present before anything is stored, but a bad input_id still throws
    // after input_type is set. A caller has to discard the binding on a throw, as
    // load_device_bindings does with its local.
    out.input_type = input_type;
    out.input_id = int_from_json(*id, "input_id");
}

// Every slot is written, the empty ones included. A slot the user cleared therefore loads back as
// cleared instead of keeping whatever binding it had before the load.
void input_bindings_to_json(json& device_object, int input, InputDevice device) {
    json slots = json::array();
    for (int slot = 0; slot < input::num_binding_slots; ++slot) {
        json binding;
        input_binding_to_json(binding, input::get_input_binding(input, slot, device));
        slots.push_back(std::move(binding));
    }
    // Inputs are stored under their names, and load_device_bindings looks them up by the same
    // names, so their order in the file does not matter.
    device_object[input::get_input_enum_name(input)] = std::move(slots);
}

bool save_controls_config(const fs::path& path) {
    json root = json::object();
    root["keyboard"] = json::object();
    root["controller"] = json::object();
    for (int input = 0; input < input::get_num_inputs(); ++input) {
        input_bindings_to_json(root["keyboard"], input, InputDevice::Keyboard);
        input_bindings_to_json(root["controller"], input, InputDevice::Controller);
    }
    return write_json_file(path, root);
}

// There are two kinds of failure. A missing section returns false and costs only this device its
// bindings, while a malformed binding throws and fails the whole file. A section that is present
// but no object returns true, with the defaults applied input by input.
bool load_device_bindings(const json& root, InputDevice device, const char* key) {
    if (!root.is_object()) return false;
    const auto member = root.find(key);
    if (member == root.end()) return false;
    const json& node = *member;
    const input::DefaultBindings& defaults = defaults_of(device);
    for (int input = 0; input < input::get_num_inputs(); ++input) {
        const std::string& name = input::get_input_enum_name(input);
        // Points into the caller's document, so nothing is copied; null stands for an input that
        // is missing or whose value is no array.
        const json* slots = nullptr;
        if (node.is_object() && node.contains(name)) {
            const json& member_value = node.at(name);
            if (member_value.is_array()) slots = &member_value;
        }
        if (slots == nullptr) {
            apply_input_defaults(device, input, defaults[static_cast<size_t>(input)]);
            continue;
        }
        // Extra entries are ignored, and slots beyond a short array keep their current binding. An
        // empty array therefore changes nothing and does not bring the defaults back.
        const size_t count = std::min<size_t>(input::num_binding_slots, slots->size());
        for (size_t slot = 0; slot < count; ++slot) {
            // Each binding is read in full before it is set, but a bad second entry leaves the
            // first one already applied. load_config then resets both devices.
            InputBinding binding;
            input_binding_from_json((*slots)[slot], binding);
            input::set_input_binding(input, static_cast<int>(slot), device, binding);
        }
    }
    return true;
}

bool load_controls_config(const fs::path& path) {
    json root;
    if (!read_json_file(path, root)) return false;
    try {
        // The devices are handled separately: a file with only a keyboard section keeps those
        // bindings, resets the controller and still counts as loaded.
        if (!load_device_bindings(root, InputDevice::Keyboard, device_key(InputDevice::Keyboard)))
            reset_keyboard_bindings();
        if (!load_device_bindings(root, InputDevice::Controller, device_key(InputDevice::Controller)))
            reset_controller_bindings();
    } catch (const ConversionError&) {
        return false;
    }
    return true;
}

// Writes every slot, so no earlier binding survives. With a single default, slot 0 receives it and
// the remaining slots become empty.
void set_input_default_slots(InputDevice device, int input, const DefaultList& defaults) {
    for (int slot = 0; slot < input::num_binding_slots; ++slot) {
        const auto k = static_cast<size_t>(slot);
        input::set_input_binding(input, slot, device, k < defaults.size() ? defaults[k] : empty_binding);
    }
}

// With a single default only slot 0 is written here, unlike in set_input_default_slots, which
// would also clear the rest.
void apply_input_defaults(InputDevice device, int input, const DefaultList& defaults) {
    const size_t count = std::min<size_t>(input::num_binding_slots, defaults.size());
    for (size_t slot = 0; slot < count; ++slot)
        input::set_input_binding(input, static_cast<int>(slot), device, defaults[slot]);
}

// The table must have an entry for every input below get_num_inputs(), because it is indexed
// without a check here.
void reset_device_bindings(InputDevice device, const input::DefaultBindings& table) {
    for (int input = 0; input < input::get_num_inputs(); ++input)
        set_input_default_slots(device, input, table[static_cast<size_t>(input)]);
}

void reset_keyboard_bindings() { reset_device_bindings(InputDevice::Keyboard, input::default_keyboard_bindings()); }
void reset_controller_bindings() {
    reset_device_bindings(InputDevice::Controller, input::default_controller_bindings());
}
void reset_input_bindings() {
    reset_keyboard_bindings();
    reset_controller_bindings();
}

void reset_input_binding_to_default(InputDevice device, int input) {
    static const DefaultList no_defaults;
    const input::DefaultBindings& table =
        device == InputDevice::Keyboard ? input::default_keyboard_bindings() : input::default_controller_bindings();
    // The unsigned cast turns -1 into 4294967295, so one comparison catches negative inputs as
    // well as those past the table. Such an input gets the empty list instead of an index outside
    // the table.
    const DefaultList& defaults =
        static_cast<uint32_t>(input) < table.size() ? table[static_cast<size_t>(input)] : no_defaults;
    set_input_default_slots(device, input, defaults);
}

// ---- sound.json -------------------------------------------------------

void apply_json_value_if_present(void (*set)(int), const json& root, const char* key) {
    // When the key is absent the setter is not called and the current value stays, so a caller
    // that wants a default must set it first.
    if (root.is_object() && root.contains(key)) set(int_from_json(root.at(key), key));
}

bool save_sound_config(const fs::path& path) {
    json root = json::object();
    root["main_volume"] = get_main_volume();
    return write_json_file(path, root);
}

bool load_sound_config(const fs::path& path) {
    json root;
    if (!read_json_file(path, root)) return false;
    // The reset comes before the key is applied because a file without main_volume would otherwise
    // leave the old volume in force. It follows the read, so an unreadable file changes nothing
    // here.
    reset_main_volume();
    try {
        apply_json_value_if_present(set_main_volume, root, "main_volume");
    } catch (const ConversionError&) {
        return false;
    }
    return true;
}

// ---- the whole set ----------------------------------------------------

void load_config() {
    const fs::path folder = get_config_path();
    if (!folder.empty()) {
        std::error_code ignored;
        fs::create_directories(folder, ignored);
    }
    // With no settings folder the write-backs would land in the working
    // directory, which is not the user's to fill: the defaults stay in memory.
    const bool writable = !folder.empty();

    // Each file is handled on its own, so a damaged one costs only its own settings. The result of
    // the write-back is not used: if it fails, the defaults still hold in memory.
    if (!load_general_config(folder / "general.json")) {
        // A null value has no members, so every setting gets its default, including those a failed
        // load had already changed.
        general_config_from_json(json());
        if (writable) save_general_config(folder / "general.json");
    }
    if (!load_graphics_config(folder / "graphics.json")) {
        reset_graphics_config();
        if (writable) save_graphics_config(folder / "graphics.json");
    }
    if (!load_controls_config(folder / "controls.json")) {
        reset_input_bindings();
        if (writable) save_controls_config(folder / "controls.json");
    }
    if (!load_sound_config(folder / "sound.json")) {
        reset_main_volume();
        if (writable) save_sound_config(folder / "sound.json");
    }
    // This comes last, so the game's side switches to the accessors only once they hold the loaded
    // or default values.
    game::set_port_settings(&port_settings_from_accessors());
}

void save_config() { save_config_to(get_config_path()); }

void save_config_to(const fs::path& folder) {
    if (folder.empty()) return;
    std::error_code error;
    fs::create_directories(folder, error);
    // The error code is tested, not the return value, because create_directories also returns
    // false when the folder already exists.
    if (error) return;
    save_general_config(folder / "general.json");
    save_graphics_config(folder / "graphics.json");
    save_controls_config(folder / "controls.json");
    save_sound_config(folder / "sound.json");
}

}  // namespace velquora::config
