// The user's settings folder and its four settings files: "general.json",
// "graphics.json", "controls.json" and "sound.json".
//
// load_config runs once at start-up on the main thread: a file that is
// missing or not JSON is read from its ".bak" copy; without one, or when an
// integer or boolean key holds another JSON type, its settings take their
// defaults and the file is written back at once. save_config writes all four
// when the configuration menu closes. In between the settings live in memory
// only: the general ones and the volume in the accessors (settings.h), the
// graphics record in the OS services' live record, the bindings in the
// binding table. Nothing here reports a failure to the user.
//
// The files are JSON objects, keys sorted, indented by four spaces, with no
// line break after the closing brace. Readers take the first JSON value of a
// file and ignore what follows it; unknown keys are ignored and a missing key
// takes its default. An integer key accepts an integer (its low 32 bits), a
// floating-point number (truncated toward zero) or a boolean (1/0); a boolean
// key only a boolean; an enumerated key any value (settings_enums.h).
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "vantrel/graphics_config.h"
#include "velquora/input_bindings.h"

namespace velquora::config {

using nlohmann::json;

// A key whose JSON type its setting cannot take: the whole file has failed.
struct ConversionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The working directory when a file or folder "portable.txt" stands there,
// else the per-user folder; empty when there is none. A failed existence test
// counts as no "portable.txt".
std::filesystem::path get_config_path();

// The first JSON value of the file, else of its ".bak" copy; false when
// neither opens and parses.
bool read_json_file(const std::filesystem::path& path, json& out);
// Through the staged copy and the backup of the previous file; false when
// any step failed, and then the previous file (or its ".bak") stays.
bool write_json_file(const std::filesystem::path& path, const json& root);

// The member `key` of `root` converted by the reading rules (a conversion
// error is thrown as ConversionError); `fallback` when `root` is not an
// object or has no such member.
template <typename T>
T value_or_default(const json& root, const char* key, T fallback);

// ---- general.json -----------------------------------------------------
bool save_general_config(const std::filesystem::path& path);
bool load_general_config(const std::filesystem::path& path);
// Each key in turn, handed to its setter as soon as it is read; a conversion
// error stops there with the earlier keys applied. A null value gives every
// setting its default.
void general_config_from_json(const json& root);

// ---- graphics.json ----------------------------------------------------
vantrel::renderer::GraphicsConfig default_graphics_config();
void graphics_config_to_json(json& out, const vantrel::renderer::GraphicsConfig& config);
// Every field from its key or its default; `out`'s previous contents play no part.
void graphics_config_from_json(const json& root, vantrel::renderer::GraphicsConfig& out);
bool save_graphics_config(const std::filesystem::path& path);
// Hands the record to set_graphics_config only when all of it was read.
bool load_graphics_config(const std::filesystem::path& path);
void reset_graphics_config();

// ---- controls.json ----------------------------------------------------
void input_binding_to_json(json& out, const input::InputBinding& binding);
// Both "input_type" and "input_id" are required, in an object.
void input_binding_from_json(const json& value, input::InputBinding& out);
void input_bindings_to_json(json& device_object, int input, input::InputDevice device);
bool save_controls_config(const std::filesystem::path& path);
// False when `root` is not an object or lacks `key`. A missing input, or
// one whose value is no array, takes its default bindings; an array sets the
// slots it has (at most three).
bool load_device_bindings(const json& root, input::InputDevice device, const char* key);
bool load_controls_config(const std::filesystem::path& path);

// The default-binding resets; all write through set_input_binding.
using DefaultList = std::vector<input::InputBinding>;
// Slot k becomes defaults[k], or empty where the list is shorter.
void set_input_default_slots(input::InputDevice device, int input, const DefaultList& defaults);
// Only the slots the list has; the others keep their bindings.
void apply_input_defaults(input::InputDevice device, int input, const DefaultList& defaults);
void reset_device_bindings(input::InputDevice device, const input::DefaultBindings& table);
void reset_keyboard_bindings();
void reset_controller_bindings();
void reset_input_bindings();  // keyboard, then controller
// From the keyboard's table for the keyboard, else the controller's; an
// input above 20 raises the binding table's range error.
void reset_input_binding_to_default(input::InputDevice device, int input);

// ---- sound.json -------------------------------------------------------
bool save_sound_config(const std::filesystem::path& path);
bool load_sound_config(const std::filesystem::path& path);
// Calls `set` with the member `key` read as an integer, when `root` is an
// object that has it.
void apply_json_value_if_present(void (*set)(int), const json& root, const char* key);

// ---- the whole set ----------------------------------------------------
// General, graphics, controls, sound in turn; also installs the settings
// the game's natives read. Without a settings folder the bare file names
// are read in the working directory and nothing is written.
void load_config();
// Writes the four files in turn; a failed write stops none of the others.
// Without a settings folder, or when it cannot be created, nothing.
void save_config();
// save_config's work for a given settings folder.
void save_config_to(const std::filesystem::path& folder);

}  // namespace velquora::config
