// Installs mod packages handed over by the user into the mods folder, in two
// steps: install_mods checks every input and stages each package it accepts
// as "<final name>.new" beside its final place; the caller then commits all
// of them with finish_mod_installation (the previous file is kept as
// "<name>.old" until the new one is in place) or throws them away with
// cancel_mod_installation. Exactly one of the two is called for each result.
//
// Accepted inputs: a mod (a zip archive with a "mod.json" manifest), a
// texture pack (a ".lbz" archive with "lumbrix.json"), and native libraries
// that come inside a zip together with a mod. Problems are collected as
// complete user-facing messages; nothing throws for bad input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "zephr/project_version.h"

namespace zephrui {

struct ModInstallation {
    std::string mod_id;  // UTF-8; a texture pack's file stem
    std::string display_name;
    zephr::ProjectVersion mod_version{-1, -1, -1, {}};
    std::filesystem::path mod_path;                       // final location in the mods folder
    std::vector<std::filesystem::path> additional_files;  // native libraries committed with it
    bool needs_overwrite = false;                         // a final location already exists
};

struct ModInstallResult {
    std::vector<std::string> error_messages;  // in the order the problems were met
    std::vector<ModInstallation> installations;
};

void install_mods(const std::list<std::filesystem::path>& paths, ModInstallResult& result);
void finish_mod_installation(const ModInstallResult& result, std::vector<std::string>& error_messages);
void cancel_mod_installation(const ModInstallResult& result, std::vector<std::string>& error_messages);

// The file-system operations the installer cannot make fail on its own: a
// rename, and the free space of a folder. An empty member means the standard
// operation; tests inject failures here.
struct InstallFileOperations {
    std::function<void(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec)>
        rename;
    std::function<std::optional<uintmax_t>(const std::filesystem::path& folder)> available_space;
};
void set_install_file_operations(InstallFileOperations operations);

// The output callback of an entry's extraction: writes `size` bytes at
// `offset` from the start of `stream`; the count written, 0 once the stream
// has failed.
std::size_t write_zip_entry_chunk(std::FILE* stream, uint64_t offset, const void* data, std::size_t size);

}  // namespace zephrui
