#include "zephr/mod_entry_patch.h"

#include <cstring>

#include "platform/code_protection.h"

namespace zephr::mods {
namespace {

template <typename Write>
bool write_window(void* entry, Write&& write) {
    const std::optional<platform::CodeProtection> previous = platform::make_code_writable(entry, patch_window_size);
    if (!previous) return false;
    write(static_cast<uint8_t*>(entry));
    return platform::restore_code_protection(*previous);
}

}  // namespace

bool patch_function_entry(void* entry, zephr_func_t* target) {
    const uint64_t address = reinterpret_cast<uintptr_t>(target);
    uint8_t jump[12] = {0x48, 0xB8};
    for (int i = 0; i < 8; ++i) jump[2 + i] = static_cast<uint8_t>(address >> (8 * i));
    jump[10] = 0xFF;
    jump[11] = 0xE0;
    return write_window(entry, [&](uint8_t* at) { std::memcpy(at, jump, sizeof jump); });
}

bool restore_function_entry(void* entry, const EntryWindow& saved) {
    return write_window(entry, [&](uint8_t* at) { std::memcpy(at, saved.data(), saved.size()); });
}

EntryWindow read_entry_window(const void* entry) {
    EntryWindow window;
    std::memcpy(window.data(), entry, window.size());
    return window;
}

}  // namespace zephr::mods
