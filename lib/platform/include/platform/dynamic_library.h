// Loading native libraries at run time: open one by path, look symbols up in
// it, release it. Knows files and symbol names; knows nothing of what the
// symbols are.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// An opened library, or empty. Libraries find their own dependencies through
// their run path (mod libraries are linked with RUNPATH $ORIGIN) and the
// system's default folders.
using LibraryHandle = void*;

// Opens the library at `path` with every symbol bound at once. Empty on
// failure, with the loader's reason in `error`.
LibraryHandle load_library(const std::filesystem::path& path, std::string& error);

// The address of `name` in the library, or null when it does not export it.
void* find_library_symbol(LibraryHandle library, const char* name);

// Releases a library opened by load_library; an empty handle is ignored.
void free_library(LibraryHandle library);

// The file-name suffix of native libraries on this platform (".so").
const char* library_suffix();

}  // namespace platform
