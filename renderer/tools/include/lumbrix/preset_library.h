// A library of named presets of one kind and its JSON file: an object whose
// "presets" array holds one entry per preset in byte order of the names,
// each the preset's own keys beside its "name". Files are written with an
// indent of four, keys in byte order and a final newline, through a staged
// copy that replaces the old file only once it is complete.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace Lumbrix {

namespace preset_files {

// The whole file as one JSON value; text after the value is not looked at.
// False with "Unable to open file at P." when it cannot be opened, and with
// a line naming the file when it holds no JSON value.
bool readLibraryFile(const std::filesystem::path& path, nlohmann::json& out);
// The messages of the file functions, each one line on standard error.
void reportUnreadable(const std::filesystem::path& path, const char* reason);
bool writeLibraryFile(const std::filesystem::path& path, const nlohmann::json& value);

}  // namespace preset_files

template <typename Preset>
class PresetLibrary {
public:
    std::map<std::string, Preset> presets;

    // Adds the entries of a library file's value: an empty name is skipped,
    // a repeated name takes the later entry's values, an entry the kind
    // refuses (its reader returns false) is left out. The JSON library's
    // errors for a missing "presets" or a wrongly typed value reach the
    // caller, with this library unchanged.
    void fromJson(const nlohmann::json& json) {
        std::map<std::string, Preset> staged = presets;
        for (const nlohmann::json& entry : json.at("presets")) {
            const std::string name = entry.at("name").template get<std::string>();
            if (name.empty()) continue;
            Preset preset;
            if (preset.readJson(entry)) staged[name] = std::move(preset);
        }
        presets = std::move(staged);
    }

    void toJson(nlohmann::json& json) const {
        json["presets"] = nlohmann::json::array();
        for (const auto& [name, preset] : presets) {
            nlohmann::json entry = nlohmann::json::object();
            entry["name"] = name;
            preset.writeJson(entry);
            json["presets"].push_back(std::move(entry));
        }
    }

    // Adds a file's presets. A file that cannot be read or holds a faulty
    // library prints one line naming it and leaves the library as it was.
    bool load(const std::filesystem::path& path) {
        nlohmann::json json;
        if (!preset_files::readLibraryFile(path, json)) return false;
        try {
            fromJson(json);
        } catch (const nlohmann::json::exception& error) {
            preset_files::reportUnreadable(path, error.what());
            return false;
        }
        return true;
    }

    // What the editor's "Load library" does: the file's presets replace the
    // library's, only when the whole file was read.
    bool loadReplacing(const std::filesystem::path& path) {
        PresetLibrary fresh;
        if (!fresh.load(path)) return false;
        presets = std::move(fresh.presets);
        return true;
    }

    bool save(const std::filesystem::path& path) const {
        nlohmann::json json = nlohmann::json::object();
        toJson(json);
        return preset_files::writeLibraryFile(path, json);
    }
};

}  // namespace Lumbrix
