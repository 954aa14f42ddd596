/*
 * Shows the state of the first registered game's save file in a menu tab and lets the user replace
 * it. A button event opens a prompt, the prompt opens a file dialog, and the picked file is
 * checked, the current save backed up and the new one copied into place. The outcome comes back as
 * a sentence shown in the tab. One shared state object feeds the RmlUi data model, so code that
 * changes it must also mark the model dirty. An import is refused while the game is started.
 */
#include "zephrui/saves_tab.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "model_bindings.h"
#include "platform/file_dialog.h"
#include "zephr/game_entry.h"
#include "zephr/runtime.h"
#include "zephr/save_memory.h"
#include "zephrui/prompt.h"

namespace zephrui {
namespace {

namespace fs = std::filesystem;

// The data model binds the addresses of these fields, so the object is changed in place and must
// stay where it is.
SavesTabState state;

constexpr char save_magic[] = "VELQUORA VALE";
// Twelve letters and one space, without the closing zero byte of the string.
constexpr std::size_t magic_size = 13;
constexpr std::size_t header_size = 256;
// Slot n starts at 256 + n * 3328, so slot 1 starts at 3584 and slot 3 ends at 13568.
constexpr std::size_t slot_size = 3328;
constexpr int slot_count = 4;

bool names_regular_file(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Appends to the whole name with no separator and keeps the old extension: "a.bin" becomes
// "a.bin.importtemp".
fs::path with_suffix(const fs::path& path, const char* suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

void on_import_event(const std::string&, Rml::Event&) { on_saves_import(); }

}  // namespace

SavesTabState& saves_tab_state() { return state; }

fs::path saves_tab_save_path() {
    const auto games = zephr::registered_games();
    return zephr::make_save_file_path("", games.empty() ? std::string() : games.front().game_id);
}

// The first registered game alone counts, here and in the path above; with none registered the
// size is 0.
uint64_t saves_tab_save_size() {
    const auto games = zephr::registered_games();
    return games.empty() ? 0 : zephr::save_size_for_type(games.front().save_type);
}

// Adds the bytes modulo 256: 200 and 100 make 300, which is kept as 44.
uint8_t save_checksum(const uint8_t* bytes, std::size_t count) {
    uint8_t sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum;
}

// Accepts an image when the magic and the header sum match and at least one used slot has a
// correct sum, so one damaged slot does not rule out the file. The size check has to cover all
// 13568 bytes of header and slots, because the loop reads that far without testing again.
bool validate_save_image(std::span<const uint8_t> bytes) {
    if (bytes.size() < save_image_checked_size) return false;
    if (std::memcmp(bytes.data(), save_magic, magic_size) != 0) return false;
    // Byte 255 holds the sum of bytes 0 to 254; a slot keeps its own sum in the same way in byte
    // 3327.
    if (save_checksum(bytes.data(), header_size - 1) != bytes[header_size - 1]) return false;
    for (int slot = 0; slot < slot_count; ++slot) {
        const uint8_t* start = bytes.data() + header_size + slot * slot_size;
        bool empty = true;
        for (std::size_t i = 0; i < slot_size && empty; ++i) empty = start[i] == 0;
        // A blank slot sums to 0 and its checksum byte is 0 too, so without this skip four blank
        // slots would pass as a save.
        if (empty) continue;
        if (save_checksum(start, slot_size - 1) == start[slot_size - 1]) return true;
    }
    return false;
}

std::string format_save_size(uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " bytes";
    char text[64];
    std::snprintf(text, sizeof text, "%.0f KB", static_cast<double>(bytes) / 1024.0);
    return text;
}

void set_saves_message(std::string message) {
    state.saves_message = std::move(message);
    // The handle is unset until make_saves_bindings has run; before that the text is just stored.
    if (state.handle) state.handle.DirtyVariable("saves_message");
}

// Reads disk and game state anew and marks all bound variables dirty. It leaves saves_message
// alone, so a result sentence survives a refresh.
void refresh_saves_model() {
    const fs::path path = saves_tab_save_path();
    state.saves_path = path.string();
    state.saves_has_save = names_regular_file(path);
    if (state.saves_has_save) {
        std::error_code error;
        const uintmax_t size = fs::file_size(path, error);
        state.saves_detail = error ? "present" : format_save_size(size);
    } else {
        std::error_code error;
        const bool exists = fs::exists(path, error);
        state.saves_detail = exists && !error ? "something that is not a save file is at this path" : "no save file yet";
    }
    state.game_started_seen = zephr::is_game_started();
    state.saves_importable = !state.game_started_seen;
    if (state.handle) state.handle.DirtyAllVariables();
}

// Costs one comparison while nothing changes, and refreshes only when the game's started state
// differs from the last one seen.
void update_saves_game_state() {
    if (zephr::is_game_started() != state.game_started_seen) refresh_saves_model();
}

// Copies to a neighbour of the target and then renames that over it, so a copy that breaks off
// halfway leaves the old target whole. An empty string means success.
std::string copy_file_into_place(const fs::path& source, const fs::path& target) {
    const fs::path staging = with_suffix(target, ".importtemp");
    std::error_code error;
    fs::copy_file(source, staging, fs::copy_options::overwrite_existing, error);
    if (error) return error.message();
    fs::rename(staging, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(staging, ignored);
        return error.message();
    }
    return {};
}

std::string import_save_file(const fs::path& chosen) {
    // Tested again because the game can start while the dialog is open, after the button was still
    // allowed.
    if (zephr::is_game_started()) return "The game started while the file was being chosen. Importing was cancelled.";
    if (!names_regular_file(chosen)) return "That is not a file this app can read.";
    std::error_code error;
    const uintmax_t size = fs::file_size(chosen, error);
    if (error) return "Could not read that file: " + error.message();
    const uint64_t expected = saves_tab_save_size();
    if (size != expected)
        return "That file is " + format_save_size(size) + ". A save file for this game is " +
               format_save_size(expected) + ", so this is not one.";
    {
        // The block closes the file before it is copied below. Only the leading part is read,
        // since the full length was compared above.
        std::ifstream in(chosen, std::ios::binary);
        if (!in.good()) return "Could not open that file.";
        std::vector<uint8_t> buffer(save_image_checked_size, 0);
        in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
        if (static_cast<std::size_t>(in.gcount()) < buffer.size()) return "Could not read that file.";
        if (!validate_save_image(buffer))
            return "That file is the right size but does not hold Velquora save data. A save from a different "
                   "emulator can be the same size without being the same format.";
    }
    const fs::path save = saves_tab_save_path();
    const fs::path folder = save.parent_path();
    {
        std::error_code status_error;
        if (fs::exists(folder, status_error) && !fs::is_directory(folder, status_error))
            return "A file is in the way of the save folder \"" + folder.string() +
                   "\". Delete that file and try again -- the folder will be recreated.";
    }
    fs::create_directories(folder, error);
    if (error) return "Could not create the save folder: " + error.message();
    const bool had_save = names_regular_file(save);
    if (had_save) {
        // The backup comes first and its failure stops the import, so the old save is not
        // overwritten without a copy. A backup from an earlier import is replaced.
        const std::string failed = copy_file_into_place(save, with_suffix(save, ".pre-import.bak"));
        if (!failed.empty()) return "Could not back up the save that is already there, so nothing was changed: " + failed;
    }
    const std::string failed = copy_file_into_place(chosen, save);
    if (!failed.empty()) return "Could not copy the save file into place: " + failed;
    if (had_save)
        return "Imported. Start the game and load your file as usual. The save that was here has been kept as " +
               save.filename().string() + ".pre-import.bak";
    return "Imported. Start the game and load your file as usual.";
}

void on_saves_import() {
    if (!state.saves_importable) return;
    // Brings saves_has_save up to date, so that the prompt is right about whether a file gets
    // replaced.
    refresh_saves_model();
    const char* content = state.saves_has_save
                              ? "This replaces the save this app is using. The current one is kept alongside it as a "
                                ".pre-import.bak file, and can be put back by hand."
                              : "There is no save here yet, so nothing will be replaced.";
    open_choice_prompt(
        "Import a save file?", content, "Choose a file", "Cancel",
        [] {
            set_saves_message("Choose a save file (.bin).");
            platform::open_file_dialog([](bool chosen, const fs::path& path) {
                if (!chosen) {
                    set_saves_message("");
                    return;
                }
                std::string sentence = import_save_file(path);
                // The import may have created or changed the save, so its details are read again.
                refresh_saves_model();
                set_saves_message(std::move(sentence));
            });
        },
        [] {}, ButtonVariant::Success, ButtonVariant::Tertiary, 1, "");
}

void make_saves_bindings(Rml::Context* context) {
    Rml::DataModelConstructor constructor =
        velquora::menu::create_model(context, "saves_model", "Failed to make RmlUi data model for the saves menu");
    constructor.Bind("saves_path", &state.saves_path);
    constructor.Bind("saves_detail", &state.saves_detail);
    constructor.Bind("saves_message", &state.saves_message);
    constructor.Bind("saves_importable", &state.saves_importable);
    constructor.Bind("saves_has_save", &state.saves_has_save);
    constructor.Bind("cur_config_index", &state.cur_config_index);
    velquora::menu::bind_own_config_index(constructor, &state.cur_config_index);
    state.handle = constructor.GetModelHandle();
    // Runs after the handle is stored, so that the first values are marked dirty as well.
    refresh_saves_model();
}

void register_saves_events(UiEventListenerInstancer& instancer) {
    instancer.register_event("saves_import", on_import_event);
}

// Also drops the model handle, after which changes no longer reach a model until the bindings are
// made again.
void reset_saves_tab_for_tests() { state = SavesTabState{}; }

}  // namespace zephrui
