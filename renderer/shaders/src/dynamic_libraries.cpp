// The walk over the compiler libraries, the same on every host; where the
// renderer's module lies and how a library is loaded come from the host's
// own file (dynamic_libraries_posix.cpp, dynamic_libraries_windows.cpp).
#include <cstdio>

#include "dynamic_library_host.h"
#include "lumbrix/shader_compiler.h"
#include "torvid/utf8_to_utf16.h"

namespace Lumbrix {

const std::vector<DynamicLibraries::Entry>& DynamicLibraries::libraries() {
    static const std::vector<Entry> list{{"dxil.dll", true}, {"dxcompiler.dll", true}};
    return list;
}

bool loadDynamicLibraries() {
#ifdef _WIN32
    return DynamicLibraries::load();
#else
    // The DirectX compiler's libraries serve only the Direct3D 12 path, which
    // this build does not have; requiring them would stop every start on
    // Vulkan, so the step loads nothing here.
    return true;
#endif
}

bool DynamicLibraries::load() { return load(libraries(), hostLibraryPlatform()); }

bool DynamicLibraries::load(const std::vector<Entry>& entries, const Platform& platform) {
    if (entries.empty()) return true;
    std::uint32_t error = 0;
    const char* failedCall = "GetModuleFileNameW";
    const std::optional<std::wstring> path = platform.modulePath(error, failedCall);
    if (!path) {
        std::fprintf(stderr, "%s failed with error code 0x%lX\n", failedCall, static_cast<unsigned long>(error));
        return false;
    }
    const std::size_t slash = path->find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : path->substr(0, slash + 1);
    for (const Entry& entry : entries) {
        const std::u16string name = win32::Utf8ToUtf16(entry.name);
        const std::wstring full = folder + std::wstring(name.begin(), name.end());
        error = 0;
        if (platform.loadLibrary(full, error)) continue;
        if (!entry.required) continue;
        std::fprintf(stderr, "LoadLibraryW with path %ls failed with error code 0x%lX\n", full.c_str(),
                     static_cast<unsigned long>(error));
        return false;
    }
    return true;
}

}  // namespace Lumbrix
