/*
 * Wraps the dynamic linker's open, lookup and close calls, with empty handles answered here before
 * they reach it.
 */
#include "platform/dynamic_library.h"

#include <dlfcn.h>

namespace platform {

LibraryHandle load_library(const std::filesystem::path& path, std::string& error) {
    // Clears an error left by an earlier call, so the reason read below belongs to this dlopen.
    dlerror();
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "the library could not be loaded";
    }
    return library;
}

void* find_library_symbol(LibraryHandle library, const char* name) {
    if (library == nullptr) return nullptr;
    return dlsym(library, name);
}

void free_library(LibraryHandle library) {
    if (library != nullptr) dlclose(library);
}

const char* library_suffix() {
    return ".so";
}

}  // namespace platform
