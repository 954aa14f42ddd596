/*
 * Reads and writes the JSON files that keep mod settings between runs: one lists the enabled mods
 * and their order, and a further one per mod holds its option values. Reading goes through
 * read_json_with_backup, which turns to the backup when the main file does not open or parse.
 * Writing goes through write_json, which fills a staged copy and commits it once it is whole. Enum
 * options are indices in memory but text on disk, so both per-mod functions need the mod's schema
 * to translate.
 */
#include "zephr/mod_config_files.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "zephr/safe_write.h"

namespace zephr {
namespace {

using json = nlohmann::json;

bool read_json(std::istream& stream, json& out) {
    // A file that could not be opened arrives here as a failed stream. An empty file opens, but
    // then fails in the parse; both give false.
    if (!stream) return false;
    try {
        stream >> out;  // one value; what follows it stays unread
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

// Ids that came from file or folder names need not be UTF-8; the JSON text
// must be, so such bytes are written as U+FFFD rather than stopping the write.
bool write_json(const std::filesystem::path& path, const json& value) {
    std::string error;
    std::ofstream out = open_staged_output_file(path, std::ios::out, &error);
    if (!out.good()) return false;
    out << value.dump(4, ' ', false, json::error_handler_t::replace);
    // The stream buffers its output, so a full disk may show only once the bytes are pushed out.
    // Hence the flush before the test, and a second test after the close.
    out.flush();
    const bool written = out.good();
    out.close();
    // A staged copy that did not reach the disk whole must not replace the
    // last good file.
    if (!written || out.fail()) return false;
    return commit_staged_output_file(path, error);
}

}  // namespace

bool read_json_with_backup(const std::filesystem::path& path, json& out) {
    {
        // The inner scope closes the main file before the backup is opened.
        std::ifstream file(path);
        if (read_json(file, out)) return true;
    }
    std::ifstream backup = open_backup_input_file(path, std::ios::in);
    return read_json(backup, out);
}

bool read_mods_config_file(const std::filesystem::path& path, std::unordered_set<std::string>& enabled,
                           std::vector<std::string>& order) {
    json value;
    if (!read_json_with_backup(path, value)) return false;
    // Valid JSON of the wrong shape does not bring in the backup; the caller's set and list stay
    // as they were passed in.
    if (!value.is_object()) return true;

    if (auto it = value.find("enabled_mods"); it != value.end() && is_string_array(*it))
        for (const json& id : *it) enabled.insert(id.get<std::string>());
    if (auto it = value.find("mod_order"); it != value.end() && it->is_array()) {
        order.clear();
        for (const json& id : *it) {
            // The order is taken whole or not at all: ["a", 5, "b"] leaves it empty, and
            // load_mods_config then treats all mods as unlisted.
            if (!id.is_string()) {
                order.clear();
                break;
            }
            order.push_back(id.get<std::string>());
        }
    }
    return true;
}

bool write_mods_config_file(const std::filesystem::path& path, const std::unordered_set<std::string>& enabled,
                            const std::vector<std::string>& order) {
    json value = json::object();
    // Created up front so that an empty set is written as [] and not as null.
    value["enabled_mods"] = json::array();
    for (const std::string& id : enabled) value["enabled_mods"].push_back(id);
    value["mod_order"] = order;
    return write_json(path, value);
}

bool read_mod_config_file(const std::filesystem::path& path, const std::string& mod_id, ModConfigValues& values,
                          const ModConfigSchema& schema) {
    json value;
    if (!read_json_with_backup(path, value)) return false;
    if (!value.is_object()) return false;
    auto id = value.find("mod_id");
    // The id inside the file must match as well as the file's name, so values saved for one mod
    // are not applied to another.
    if (id == value.end() || !id->is_string() || id->get<std::string>() != mod_id) return false;
    auto storage = value.find("storage");
    if (storage == value.end() || !storage->is_object()) return false;

    for (const ConfigOption& option : schema.options) {
        auto stored = storage->find(option.id);
        if (stored == storage->end()) continue;
        switch (option.type) {
            case ConfigOptionType::String:
                if (stored->is_string()) values[option.id] = stored->get<std::string>();
                break;
            case ConfigOptionType::Number:
                if (stored->is_number()) values[option.id] = stored->get<double>();
                break;
            case ConfigOptionType::Enum: {
                if (!stored->is_string()) break;
                const auto& entries = std::get<ConfigOptionEnum>(option.variant).options;
                const std::string text = stored->get<std::string>();
                // Turns the stored text back into an index. "High" saved as entry 1 of {Low, High}
                // becomes 2 once the mod offers {Low, Medium, High}. Text that matches no entry
                // sets nothing, so the option keeps its default.
                for (std::size_t i = 0; i < entries.size(); ++i) {
                    if (entries[i] == text) {
                        values[option.id] = static_cast<uint32_t>(i);
                        break;
                    }
                }
                break;
            }
        }
    }
    return true;
}

bool write_mod_config_file(const std::filesystem::path& path, const std::string& mod_id,
                           const ProjectVersion& mod_version, const ModConfigValues& values,
                           const ModConfigSchema& schema) {
    json value = json::object();
    value["mod_id"] = mod_id;
    value["mod_version"] = mod_version.to_string();
    value["zephr_version"] = get_project_version().to_string();
    // Indexing a null by key turns it into an object, so the first value written below creates the
    // storage. With no values it stays null, which read_mod_config_file refuses, leaving the
    // defaults in force.
    value["storage"] = nullptr;
    for (const auto& [id, stored] : values) {
        const ConfigOption* option = schema.find(id);
        if (option == nullptr) continue;
        // A value that does not suit its option (the setters and the reader
        // never store one) is left out rather than written wrongly.
        switch (option->type) {
            case ConfigOptionType::Enum: {
                const auto& entries = std::get<ConfigOptionEnum>(option->variant).options;
                const auto* index = std::get_if<uint32_t>(&stored);
                if (index != nullptr && *index < entries.size()) value["storage"][id] = entries[*index];
                break;
            }
            case ConfigOptionType::Number:
                if (const auto* number = std::get_if<double>(&stored)) value["storage"][id] = *number;
                break;
            case ConfigOptionType::String:
                if (const auto* text = std::get_if<std::string>(&stored)) value["storage"][id] = *text;
                break;
        }
    }
    return write_json(path, value);
}

}  // namespace zephr
