// The mod loader's files in the user data folder: "mods.json" (the enabled
// mods and their order) and one file per mod in "mod_config" (its option
// values). Both are read with a fall-back to their ".bak" copy and written
// only through the safe write.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "zephr/mod_manifest.h"
#include "zephr/mod_types.h"

namespace zephr {

using ModConfigValues = std::unordered_map<std::string, ConfigValueVariant>;

// One JSON value from the file, else from its ".bak" copy; text after the
// first complete value is ignored. False when neither holds one.
bool read_json_with_backup(const std::filesystem::path& path, nlohmann::json& out);

bool read_mods_config_file(const std::filesystem::path& path, std::unordered_set<std::string>& enabled,
                           std::vector<std::string>& order);
bool write_mods_config_file(const std::filesystem::path& path, const std::unordered_set<std::string>& enabled,
                            const std::vector<std::string>& order);

bool read_mod_config_file(const std::filesystem::path& path, const std::string& mod_id, ModConfigValues& values,
                          const ModConfigSchema& schema);
bool write_mod_config_file(const std::filesystem::path& path, const std::string& mod_id,
                           const ProjectVersion& mod_version, const ModConfigValues& values,
                           const ModConfigSchema& schema);

}  // namespace zephr
