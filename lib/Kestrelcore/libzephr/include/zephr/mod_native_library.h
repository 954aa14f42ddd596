// Native mod libraries: a library translated ahead of time or written for a
// mod, opened by path, that states the mod interface version it was built
// for in its "zephr_api_version" export.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/dynamic_library.h"
#include "zephr/mod_types.h"

namespace zephr::mods {

// The version a library without "zephr_api_version" is given.
constexpr uint32_t no_library_api_version = 0xFFFFFFFFu;

class DynamicLibrary {
public:
    DynamicLibrary(platform::LibraryHandle handle, uint32_t api_version, std::string load_error);
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    uint32_t api_version() const { return api_version_; }
    // Why loading failed (the loader's reason, or the path's problem).
    const std::string& load_error() const { return load_error_; }
    void* find_symbol(const char* name) const { return platform::find_library_symbol(handle_, name); }

private:
    platform::LibraryHandle handle_;
    uint32_t api_version_;
    std::string load_error_;
};

// Opens the library at `path` made absolute. Never throws: a path that
// cannot be made absolute gives a library that is not loaded.
std::unique_ptr<DynamicLibrary> open_dynamic_library(const std::filesystem::path& path);

// Good for version 1; LibraryApiVersionMissing for no_library_api_version;
// LibraryApiVersionUnsupported, with the version as a signed decimal in
// `detail`, for anything else.
CodeModLoadError check_library_api_version(uint32_t version, std::string& detail);

// The file name of a native library: `name` with the platform's suffix
// (".so" here); for a package "x.offline.zpm" the library is "x.offline.so".
std::filesystem::path native_library_file_name(const std::string& name);

}  // namespace zephr::mods
