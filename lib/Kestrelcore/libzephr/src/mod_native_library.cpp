/*
 * Opens the native libraries that a mod ships, checks their API version and collects their
 * exported functions, then answers lookups of exports and events by name. load_native_library
 * opens one manifest entry, keeps the library in the handle and stores its symbols in
 * native_exports. Those pointers are usable only while the library objects live, since destroying
 * one unloads it.
 */
#include "zephr/mod_native_library.h"

#include <cstring>
#include <system_error>

#include "zephr/mod_context.h"

namespace zephr::mods {

DynamicLibrary::DynamicLibrary(platform::LibraryHandle handle, uint32_t api_version, std::string load_error)
    : handle_(handle), api_version_(api_version), load_error_(std::move(load_error)) {}

// The handle is null for an object that stands for a failed open, so this call is made with null
// too.
DynamicLibrary::~DynamicLibrary() {
    platform::free_library(handle_);
}

// Never returns null: a failure gives an object with a null handle and the error text. The path is
// made absolute so the loader does not get one relative to the working folder.
std::unique_ptr<DynamicLibrary> open_dynamic_library(const std::filesystem::path& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) return std::make_unique<DynamicLibrary>(nullptr, no_library_api_version, "absolute: " + ec.message());
    std::string error;
    platform::LibraryHandle handle = platform::load_library(absolute, error);
    if (handle == nullptr) return std::make_unique<DynamicLibrary>(nullptr, no_library_api_version, error);
    uint32_t version = no_library_api_version;
    // The symbol is a variable, not a function, so its four bytes are copied out. Without it,
    // version keeps the marker for a missing one.
    if (const void* symbol = platform::find_library_symbol(handle, "zephr_api_version"))
        std::memcpy(&version, symbol, sizeof version);
    return std::make_unique<DynamicLibrary>(handle, version, std::string());
}

CodeModLoadError check_library_api_version(uint32_t version, std::string& detail) {
    if (version == 1) return CodeModLoadError::Good;
    if (version == no_library_api_version) return CodeModLoadError::LibraryApiVersionMissing;
    // Printed as signed, so values from 2147483648 up appear negative.
    detail = std::to_string(static_cast<int32_t>(version));
    return CodeModLoadError::LibraryApiVersionUnsupported;
}

std::filesystem::path native_library_file_name(const std::string& name) {
    return name + platform::library_suffix();
}

}  // namespace zephr::mods

namespace zephr {

CodeModLoadError ModHandle::load_native_library(const mods::NativeLibraryManifest& entry, std::string& detail) {
    const std::filesystem::path file_name = mods::native_library_file_name(entry.name);
    // Libraries lie beside the mod: a root of "mods/a.zip" leads to the folder "mods".
    const std::filesystem::path path = manifest.mod_root_path.parent_path() / file_name;
    // Stored before the checks, so a library that fails them stays in the list until the handle
    // drops it.
    native_libraries.push_back(mods::open_dynamic_library(path));
    const mods::DynamicLibrary& library = *native_libraries.back();
    if (!library.loaded()) {
        detail = file_name.string();
        return CodeModLoadError::LibraryLoadFailed;
    }
    std::string version;
    const CodeModLoadError version_error = mods::check_library_api_version(library.api_version(), version);
    if (version_error == CodeModLoadError::LibraryApiVersionMissing) detail = file_name.string();
    if (version_error == CodeModLoadError::LibraryApiVersionUnsupported) detail = file_name.string() + ":" + version;
    if (version_error != CodeModLoadError::Good) return version_error;

    // The exports of every library of the mod are kept together, so a name
    // that two of its libraries export is caught.
    for (const std::string& name : entry.exports) {
        // Also catches a name listed twice in one entry. Exports added before a failure remain in
        // native_exports.
        if (native_exports.contains(name)) {
            detail = name;
            return CodeModLoadError::DuplicateExports;
        }
        void* symbol = library.find_symbol(name.c_str());
        if (symbol == nullptr) {
            detail = entry.name + ":" + name;
            return CodeModLoadError::NativeExportNotFound;
        }
        native_exports.emplace(name, reinterpret_cast<zephr_func_t*>(symbol));
    }
    return CodeModLoadError::Good;
}

// The mod's code exports win over native ones of the same name, but only once code_handle is set.
// When nothing matches, function is left unchanged.
bool ModHandle::get_export_function(const std::string& name, zephr_func_t*& function) const {
    if (auto it = exports_by_name.find(name); it != exports_by_name.end() && code_handle != nullptr) {
        function = code_handle->function_at(it->second);
        return true;
    }
    if (auto it = native_exports.find(name); it != native_exports.end()) {
        function = it->second;
        return true;
    }
    return false;
}

std::optional<uint32_t> ModHandle::get_global_event_index(const std::string& event_name) const {
    const auto it = events_by_name.find(event_name);
    if (it == events_by_name.end() || code_handle == nullptr) return std::nullopt;
    // Turns the mod's own event index into a global one: with a first index of 100, local event 3
    // is 103.
    return code_handle->first_event_index() + static_cast<uint32_t>(it->second);
}

}  // namespace zephr
