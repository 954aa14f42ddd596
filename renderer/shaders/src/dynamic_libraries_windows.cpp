// The module path and the loader on Windows: the module that holds the
// renderer's code, found from the address of one of its functions without
// touching its reference count, its full path in a buffer of 520 wide
// characters, and LoadLibraryW; a loaded library stays for the process.
#include <windows.h>

#include "dynamic_library_host.h"

namespace Lumbrix {
namespace {

constexpr DWORD pathCapacity = 520;

std::optional<std::wstring> ownModulePath(std::uint32_t& error, const char*& failedCall) {
    HMODULE module = nullptr;
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&ownModulePath), &module) == 0) {
        error = GetLastError();
        failedCall = "GetModuleHandleExW";
        return std::nullopt;
    }
    wchar_t buffer[pathCapacity];
    const DWORD length = GetModuleFileNameW(module, buffer, pathCapacity);
    if (length == 0 || length >= pathCapacity) {
        error = GetLastError();
        failedCall = "GetModuleFileNameW";
        return std::nullopt;
    }
    return std::wstring(buffer, length);
}

bool loadShared(const std::wstring& path, std::uint32_t& error) {
    if (LoadLibraryW(path.c_str()) != nullptr) return true;
    error = GetLastError();
    return false;
}

}  // namespace

DynamicLibraries::Platform hostLibraryPlatform() { return {ownModulePath, loadShared}; }

}  // namespace Lumbrix
