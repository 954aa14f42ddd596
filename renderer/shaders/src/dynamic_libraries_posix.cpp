// The module path and the loader on a POSIX host: dladdr and dlopen.
#include <dlfcn.h>

#include "dynamic_library_host.h"

namespace Lumbrix {
namespace {

// The path of the shared object (or program) that holds this code.
std::optional<std::wstring> ownModulePath(std::uint32_t& error, const char*& failedCall) {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&ownModulePath), &info) == 0 || info.dli_fname == nullptr) {
        error = 1;
        failedCall = "dladdr";
        return std::nullopt;
    }
    const std::string path(info.dli_fname);
    return std::wstring(path.begin(), path.end());
}

bool loadShared(const std::wstring& path, std::uint32_t& error) {
    const std::string narrow(path.begin(), path.end());
    if (dlopen(narrow.c_str(), RTLD_NOW | RTLD_NODELETE) != nullptr) return true;
    error = 1;
    return false;
}

}  // namespace

DynamicLibraries::Platform hostLibraryPlatform() { return {ownModulePath, loadShared}; }

}  // namespace Lumbrix
