/*
 * Holds the user's settings in memory and fills them from JSON files. load_config passes each file
 * through load_file, which either applies the parsed values or sets the defaults and writes them
 * back. General settings and the volume end up in atomics, while the graphics record is handed on
 * to the vantrel services. The free getters and the ConfigSettings object given to the game read
 * the same atomics, so both see the same values. Enum settings are numbers in memory and texts in
 * the files, translated by the tables below.
 */
#include "config.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/user_data.h"
#include "velquora/game/port_settings.h"
#include "zephr/safe_write.h"

namespace velquora::config {
namespace {

using nlohmann::json;

// A value of the wrong JSON type: the whole file counts as failed.
struct ConversionError {};

// Joins the number used in memory with the text used in the file. Lookups go by these fields and
// not by position, so pairs may be reordered as long as the intended fallback stays first.
struct EnumPair {
    int32_t value;
    const char* text;
};
// Searched in table order; the first pair is the fallback both ways.
using EnumTable = std::vector<EnumPair>;

// The fallback here differs from the default: an unknown text gives 0 (Original), whereas a
// missing key keeps 6 (Auto) from default_graphics_config.
const EnumTable resolution_texts = {{0, "Original"},   {1, "Original2x"}, {2, "Original3x"}, {3, "Original4x"},
                                    {4, "Original6x"}, {5, "Original8x"}, {6, "Auto"}};
const EnumTable window_mode_texts = {{0, "Windowed"}, {1, "Fullscreen"}};
const EnumTable hud_ratio_texts = {{0, "Original"}, {1, "Clamp16x9"}, {2, "Full"}};
const EnumTable graphics_api_texts = {{0, "Auto"}, {1, "D3D12"}, {2, "Vulkan"}, {3, "Metal"}};
const EnumTable aspect_ratio_texts = {{0, "Original"}, {1, "Expand"}, {2, "Manual"}};
const EnumTable antialiasing_texts = {{0, "None"}, {1, "MSAA2X"}, {2, "MSAA4X"}, {3, "MSAA8X"}};
const EnumTable refresh_rate_texts = {{0, "Original"}, {1, "Display"}, {2, "Manual"}};
const EnumTable high_precision_texts = {{0, "Auto"}, {1, "On"}, {2, "Off"}};
// On is 0 and Off is 1, so these values must not be tested as booleans.
const EnumTable on_off_texts = {{0, "On"}, {1, "Off"}};
// Off stands first although its value is 1, so an unknown text turns the analog camera off, which
// is also its default.
const EnumTable analog_cam_texts = {{1, "Off"}, {0, "On"}};
const EnumTable invert_texts = {{0, "InvertNone"}, {1, "InvertX"}, {2, "InvertY"}, {3, "InvertBoth"}};
// Numbered the other way round from on_off_texts: here 0 is Off.
const EnumTable autosave_texts = {{0, "Off"}, {1, "On"}};

// Never fails the file: a number, a null or an unknown text all give the table's first value. The
// comparison is exact, so "auto" does not match "Auto" and a resolution written that way becomes
// Original.
int32_t enum_from_json(const EnumTable& table, const json& value) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        for (const EnumPair& pair : table)
            if (text == pair.text) return pair.value;
    }
    return table.front().value;
}

// A number that is not in the table is written as the first text, so a resolution of 9 would be
// saved as "Original".
std::string enum_to_json(const EnumTable& table, int32_t value) {
    for (const EnumPair& pair : table)
        if (pair.value == value) return pair.text;
    return table.front().text;
}

// An integer key: a JSON integer (its low 32 bits), a floating-point number
// truncated toward zero, or a boolean; a missing key gives nothing.
std::optional<int32_t> int_from_json(const json& root, const char* key) {
    // The root may be any JSON value. An array or a bare number is treated as if each key were
    // missing, so such a file loads with the defaults and does not count as failed.
    if (!root.is_object() || !root.contains(key)) return std::nullopt;
    const json& v = root.at(key);
    // Larger numbers wrap without an error: 4294967346, which is 2^32 + 50, becomes 50.
    if (v.is_number_integer()) return static_cast<int32_t>(static_cast<uint32_t>(v.get<int64_t>()));
    if (v.is_number_unsigned()) return static_cast<int32_t>(static_cast<uint32_t>(v.get<uint64_t>()));
    if (v.is_number_float()) {
        // Truncation comes before the range test, so 49.9 gives 49 and 2147483647.5 still fits.
        const double d = std::trunc(v.get<double>());
        // Converting a double outside the int32_t range is undefined behaviour, so a value such as
        // 3e9 is refused first. The negated form of the test refuses NaN too, as comparisons with
        // it are false.
        if (!(d >= -2147483648.0 && d <= 2147483647.0)) throw ConversionError{};
        return static_cast<int32_t>(d);
    }
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    // Strings, nulls, arrays and objects end here and make load_file fall back to the defaults for
    // the whole file.
    throw ConversionError{};
}

// Stricter than int_from_json: the numbers 0 and 1 are not accepted for a boolean and fail the
// file.
std::optional<bool> bool_from_json(const json& root, const char* key) {
    if (!root.is_object() || !root.contains(key)) return std::nullopt;
    const json& v = root.at(key);
    if (!v.is_boolean()) throw ConversionError{};
    return v.get<bool>();
}

// There are two fallbacks: `fallback` applies only when the key is missing, while a key with an
// unusable value gets the first value of the table.
int32_t enum_key(const json& root, const char* key, const EnumTable& table, int32_t fallback) {
    if (!root.is_object() || !root.contains(key)) return fallback;
    return enum_from_json(table, root.at(key));
}

// Out-of-range percentages are moved to the nearer end: 150 becomes 100 and -5 becomes 0.
int32_t clamp_percent(int32_t value) { return std::clamp(value, 0, 100); }

// ---- the settings in memory ---------------------------------------------

struct GeneralSettings {
    // These defaults serve for missing keys and for a failed file. The atomics below start with
    // the same numbers, so a getter called before load_config gives the same answers; change both
    // together.
    int32_t rumble_strength = 25;
    int32_t analog_cam_mode = 1;
    int32_t analog_camera_invert_mode = 0;
    int32_t analog_cam_sensitivity_x = 50;
    int32_t analog_cam_sensitivity_y = 50;
    int32_t autosave_mode = 0;
};

// Each setting is atomic by itself, but the group is not: a reader running during apply_general
// can see some new values beside old ones.
std::atomic<int32_t> g_rumble_strength{25};
std::atomic<int32_t> g_analog_cam_mode{1};
std::atomic<int32_t> g_invert_mode{0};
std::atomic<int32_t> g_sensitivity_x{50};
std::atomic<int32_t> g_sensitivity_y{50};
std::atomic<int32_t> g_autosave_mode{0};
// Kept out of GeneralSettings because it is loaded from its own file, sound.json.
std::atomic<int32_t> g_main_volume{100};

// Takes a finished record, so the atomics change only after the whole file has been converted.
// Percentages are limited here, which covers file values as well as defaults; the enum values are
// stored as they come.
void apply_general(const GeneralSettings& s) {
    g_rumble_strength.store(clamp_percent(s.rumble_strength));
    g_analog_cam_mode.store(s.analog_cam_mode);
    g_invert_mode.store(s.analog_camera_invert_mode);
    g_sensitivity_x.store(clamp_percent(s.analog_cam_sensitivity_x));
    g_sensitivity_y.store(clamp_percent(s.analog_cam_sensitivity_y));
    g_autosave_mode.store(s.autosave_mode);
}

// Holds no values of its own: each call loads the current atomic, so the game sees a reload
// without the object being installed again.
class ConfigSettings final : public game::PortSettings {
public:
    // The cast translates nothing, so the numbers in analog_cam_texts have to agree with the
    // enumerators of AnalogCamMode. The same goes for invert_texts and CameraInvertMode below.
    AnalogCamMode get_analog_cam_mode() const override { return static_cast<AnalogCamMode>(g_analog_cam_mode.load()); }
    CameraInvertMode get_analog_camera_invert_mode() const override {
        return static_cast<CameraInvertMode>(g_invert_mode.load());
    }
    int32_t get_analog_cam_sensitivity_x() const override { return g_sensitivity_x.load(); }
    int32_t get_analog_cam_sensitivity_y() const override { return g_sensitivity_y.load(); }
    int32_t get_autosave_mode() const override { return g_autosave_mode.load(); }
};
// Has static lifetime because load_config hands out its address, which has to stay valid after
// that call returns.
const ConfigSettings config_settings;

// ---- the files ------------------------------------------------------------

// The first JSON value of a file (text after it is ignored); nothing when
// the file cannot be opened or does not start with valid JSON.
std::optional<json> parse_stream(std::ifstream& in) {
    // A stream that failed to open is in a failed state and ends here, before any parsing.
    if (!in) return std::nullopt;
    json root;
    try {
        in >> root;
    } catch (const json::exception&) {
        // An empty file also arrives here, since the parser reports an unexpected end of input.
        return std::nullopt;
    }
    return root;
}

// The file, or its backup when the file cannot be opened or parsed.
std::optional<json> read_json_file(const std::filesystem::path& path) {
    std::ifstream in = zephr::open_input_file_with_backup(path, std::ios::in | std::ios::binary);
    if (auto root = parse_stream(in)) return root;
    // The first open does not cover a file that opens but holds broken JSON, so the backup is then
    // opened explicitly and parsed.
    std::ifstream backup = zephr::open_backup_input_file(path, std::ios::in | std::ios::binary);
    return parse_stream(backup);
}

// Pretty-printed with four spaces, keys sorted, no line break at the end.
void write_json_file(const std::filesystem::path& path, const json& root) {
    std::string error;
    zephr::write_file_safely(path, std::ios::out | std::ios::binary,
                             [&](std::ostream& out) { out << root.dump(4); }, error);
}

// Starts from the defaults and replaces only what the file gives. A number of the wrong type
// throws out of here before anything has been stored.
GeneralSettings general_from_json(const json& root) {
    GeneralSettings s;
    s.rumble_strength = int_from_json(root, "rumble_strength").value_or(s.rumble_strength);
    s.analog_cam_mode = enum_key(root, "analog_cam_mode", analog_cam_texts, s.analog_cam_mode);
    s.analog_camera_invert_mode = enum_key(root, "analog_camera_invert_mode", invert_texts, s.analog_camera_invert_mode);
    s.analog_cam_sensitivity_x = int_from_json(root, "analog_cam_sensitivity_x").value_or(s.analog_cam_sensitivity_x);
    s.analog_cam_sensitivity_y = int_from_json(root, "analog_cam_sensitivity_y").value_or(s.analog_cam_sensitivity_y);
    s.autosave_mode = enum_key(root, "autosave_mode", autosave_texts, s.autosave_mode);
    return s;
}

// Writes the values in force, read from the atomics, rather than a record passed in. In load_file
// the defaults therefore have to be applied before this runs.
json general_to_json() {
    json root = json::object();
    root["analog_cam_mode"] = enum_to_json(analog_cam_texts, g_analog_cam_mode.load());
    root["analog_cam_sensitivity_x"] = g_sensitivity_x.load();
    root["analog_cam_sensitivity_y"] = g_sensitivity_y.load();
    root["analog_camera_invert_mode"] = enum_to_json(invert_texts, g_invert_mode.load());
    root["autosave_mode"] = enum_to_json(autosave_texts, g_autosave_mode.load());
    root["rumble_strength"] = g_rumble_strength.load();
    return root;
}

// Builds on the default record, so a partial file is completed by it. The integer keys ds_option
// and rr_manual_value are passed on without a range check here, unlike the percentages.
vantrel::renderer::GraphicsConfig graphics_from_json(const json& root) {
    vantrel::renderer::GraphicsConfig c = default_graphics_config();
    c.res_option = enum_key(root, "res_option", resolution_texts, c.res_option);
    c.wm_option = enum_key(root, "wm_option", window_mode_texts, c.wm_option);
    c.hr_option = enum_key(root, "hr_option", hud_ratio_texts, c.hr_option);
    c.api_option = enum_key(root, "api_option", graphics_api_texts, c.api_option);
    c.ds_option = int_from_json(root, "ds_option").value_or(c.ds_option);
    c.ar_option = enum_key(root, "ar_option", aspect_ratio_texts, c.ar_option);
    c.msaa_option = enum_key(root, "msaa_option", antialiasing_texts, c.msaa_option);
    c.rr_option = enum_key(root, "rr_option", refresh_rate_texts, c.rr_option);
    c.hpfb_option = enum_key(root, "hpfb_option", high_precision_texts, c.hpfb_option);
    c.fbe_option = enum_key(root, "fbe_option", on_off_texts, c.fbe_option);
    c.vsync_option = enum_key(root, "vsync_option", on_off_texts, c.vsync_option);
    c.rr_manual_value = int_from_json(root, "rr_manual_value").value_or(c.rr_manual_value);
    c.developer_mode = bool_from_json(root, "developer_mode").value_or(c.developer_mode);
    return c;
}

// Uses the same keys and tables as graphics_from_json. A new option needs a line in both, or it
// would be lost when written or ignored when read.
json graphics_to_json(const vantrel::renderer::GraphicsConfig& c) {
    json root = json::object();
    root["api_option"] = enum_to_json(graphics_api_texts, c.api_option);
    root["ar_option"] = enum_to_json(aspect_ratio_texts, c.ar_option);
    root["developer_mode"] = c.developer_mode;
    root["ds_option"] = c.ds_option;
    root["fbe_option"] = enum_to_json(on_off_texts, c.fbe_option);
    root["hpfb_option"] = enum_to_json(high_precision_texts, c.hpfb_option);
    root["hr_option"] = enum_to_json(hud_ratio_texts, c.hr_option);
    root["msaa_option"] = enum_to_json(antialiasing_texts, c.msaa_option);
    root["res_option"] = enum_to_json(resolution_texts, c.res_option);
    root["rr_manual_value"] = c.rr_manual_value;
    root["rr_option"] = enum_to_json(refresh_rate_texts, c.rr_option);
    root["vsync_option"] = enum_to_json(on_off_texts, c.vsync_option);
    root["wm_option"] = enum_to_json(window_mode_texts, c.wm_option);
    return root;
}

// Reads one file through `apply`; when it cannot be read or a value has the
// wrong type, `reset` sets the defaults and `save` writes them back.
template <typename Apply, typename Reset, typename Save>
void load_file(const std::filesystem::path& path, Apply apply, Reset reset, Save save) {
    if (std::optional<json> root = read_json_file(path)) {
        try {
            // The lambdas passed by load_config convert everything before they store anything, so
            // an exception here leaves no half-applied file behind. On success the file is left as
            // it is, even if keys were missing.
            apply(*root);
            return;
        } catch (const ConversionError&) {
        }
    }
    // Reached both for an unreadable file and for a wrong type. The reset comes first because the
    // general and sound savers read the atomics it sets; in the other order they would write the
    // previous values.
    reset();
    save(path);
}

}  // namespace

std::filesystem::path get_config_path() { return platform::default_user_data_folder(); }

vantrel::renderer::GraphicsConfig default_graphics_config() {
    vantrel::renderer::GraphicsConfig c;
    c.developer_mode = false;
    c.res_option = 6;  // Auto
    c.wm_option = 0;
    c.hr_option = 1;  // Clamp16x9
    c.api_option = 0;
    c.ar_option = 1;    // Expand
    c.msaa_option = 1;  // MSAA2X
    c.rr_option = vantrel::renderer::rr_option_display;
    c.hpfb_option = 0;
    // 0 means On in on_off_texts, for this option and for vsync_option.
    c.fbe_option = 0;
    c.vsync_option = 0;
    c.rr_manual_value = 60;
    c.ds_option = 1;
    return c;
}

// The files are handled independently: a broken graphics.json resets only the graphics record and
// leaves the general settings and the volume as loaded.
void load_config() {
    const std::filesystem::path folder = get_config_path();
    // Without a settings folder the bare names are read, and nothing is
    // written into the working directory in its place.
    const bool writable = !folder.empty();
    // Defaults still take effect in memory when there is no folder; only the writing is skipped.
    auto save_if_writable = [&](const std::filesystem::path& path, const json& root) {
        if (writable) write_json_file(path, root);
    };

    load_file(
        folder / "general.json", [](const json& root) { apply_general(general_from_json(root)); },
        [] { apply_general(GeneralSettings{}); },
        [&](const std::filesystem::path& path) { save_if_writable(path, general_to_json()); });

    // The saver builds the default record anew instead of reading it back, which matches what the
    // reset has just set.
    load_file(
        folder / "graphics.json", [](const json& root) { vantrel::set_graphics_config(graphics_from_json(root)); },
        [] { vantrel::set_graphics_config(default_graphics_config()); },
        [&](const std::filesystem::path& path) { save_if_writable(path, graphics_to_json(default_graphics_config())); });

    // The input bindings are not built yet: the controls file is neither
    // read for them nor written.

    load_file(
        folder / "sound.json",
        [](const json& root) { g_main_volume.store(clamp_percent(int_from_json(root, "main_volume").value_or(100))); },
        [] { g_main_volume.store(100); },
        [&](const std::filesystem::path& path) { save_if_writable(path, json{{"main_volume", g_main_volume.load()}}); });

    // Comes last, so the atomics already hold the loaded or default values when the game receives
    // the object.
    game::set_port_settings(&config_settings);
}

// The loader has already limited the volume to 0..100, so this and the getters below are plain
// atomic loads that can be called from any thread.
int get_main_volume() { return g_main_volume.load(); }
int32_t get_analog_cam_mode() { return g_analog_cam_mode.load(); }
int32_t get_analog_camera_invert_mode() { return g_invert_mode.load(); }
int32_t get_analog_cam_sensitivity_x() { return g_sensitivity_x.load(); }
int32_t get_analog_cam_sensitivity_y() { return g_sensitivity_y.load(); }
int32_t get_autosave_mode() { return g_autosave_mode.load(); }
int32_t get_rumble_strength() { return g_rumble_strength.load(); }

}  // namespace velquora::config
