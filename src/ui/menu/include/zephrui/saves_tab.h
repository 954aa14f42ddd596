// The configuration menu's saves tab: where the game's save file is and
// what is there, and the import of a save image chosen on disk while the
// game has not been started. The import checks the file, keeps the save it
// replaces as "<save>.pre-import.bak" and installs the new one through a
// staging file; each outcome is one sentence in "saves_message".
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "rml/Context.h"
#include "zephrui/ui_event_listener.h"

namespace zephrui {

// The bytes of a save image that the import examines.
inline constexpr std::size_t save_image_checked_size = 13568;

// The tab's variables, bound by address into "saves_model".
struct SavesTabState {
    std::string saves_path;
    std::string saves_detail;
    std::string saves_message;
    bool saves_importable = false;
    bool saves_has_save = false;
    int cur_config_index = -1;
    bool game_started_seen = false;
    Rml::DataModelHandle handle;
};
SavesTabState& saves_tab_state();

// Builds "saves_model" and fills it; throws std::runtime_error when the
// context refuses it.
void make_saves_bindings(Rml::Context* context);
// "saves_import".
void register_saves_events(UiEventListenerInstancer& instancer);
// Per frame: refreshes the model when the game-started state changed.
void update_saves_game_state();
void refresh_saves_model();
void on_saves_import();
void set_saves_message(std::string message);

// The save file of the registered game, and its image size.
std::filesystem::path saves_tab_save_path();
uint64_t saves_tab_save_size();

std::string import_save_file(const std::filesystem::path& chosen);
// Copies `source` over `target` through "<target>.importtemp"; the error's
// text, or empty on success.
std::string copy_file_into_place(const std::filesystem::path& source, const std::filesystem::path& target);
bool validate_save_image(std::span<const uint8_t> bytes);
uint8_t save_checksum(const uint8_t* bytes, std::size_t count);
std::string format_save_size(uint64_t bytes);

void reset_saves_tab_for_tests();

}  // namespace zephrui
