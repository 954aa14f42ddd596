#include "zephr/traps.h"

#include <cstdio>
#include <cstdlib>

#include "zephr/sections.h"

void switch_error(const char* func, uint32_t vram, uint32_t jtbl) {
    std::printf("Switch-case out of bounds in %s at 0x%08X for jump table at 0x%08X\n", func, vram, jtbl);
    std::fflush(stdout);
    std::_Exit(1);
}

void do_break(uint32_t vram) {
    std::printf("Encountered break at original vram 0x%08X\n", vram);
    std::fflush(stdout);
    std::_Exit(1);
}

namespace zephr {
// Never returns; a null `reason` selects the shorter message.
void unimplemented_function(const char* name, uint32_t vram, const char* reason) {
    if (reason != nullptr)
        std::printf("Translated function %s at 0x%08X is not translated: %s\n", name, vram, reason);
    else
        std::printf("Translated function %s at 0x%08X is not implemented yet\n", name, vram);
    std::fflush(stdout);
    std::_Exit(1);
}

StandInLookup installed_stand_in_lookup = nullptr;

void install_stand_in_lookup(StandInLookup lookup) { installed_stand_in_lookup = lookup; }

bool run_installed_stand_in(uint8_t* rdram, zephr_context* ctx, uint32_t vram, zephr_func_t* self) {
    zephr_func_t* mapped = installed_stand_in_lookup(static_cast<int32_t>(vram));
    if (mapped == nullptr || mapped == self) return false;
    mapped(rdram, ctx);
    return true;
}

void run_stand_in_or_trap(uint8_t* rdram, zephr_context* ctx, uint32_t vram, zephr_func_t* self, const char* name,
                          const char* reason) {
    if (run_mapped_stand_in(rdram, ctx, vram, self)) return;
    unimplemented_function(name, vram, reason);
}

bool run_named_stand_in(uint8_t* rdram, zephr_context* ctx, const char* name) {
    // Named stand-ins exist in test programs only, the ones with the seam installed.
    if (installed_stand_in_lookup == nullptr) return false;
    zephr_func_t* stand_in = find_named_stand_in(name);
    if (stand_in == nullptr) return false;
    stand_in(rdram, ctx);
    return true;
}

void run_named_stand_in_or_trap(uint8_t* rdram, zephr_context* ctx, const char* name) {
    if (run_named_stand_in(rdram, ctx, name)) return;
    std::printf("Native %s is not implemented yet\n", name);
    std::fflush(stdout);
    std::_Exit(1);
}

// `reason` is printed directly and must not be null, unlike in unimplemented_function.
void run_named_stand_in_or_stop(uint8_t* rdram, zephr_context* ctx, const char* name, const char* reason) {
    if (run_named_stand_in(rdram, ctx, name)) return;
    std::printf("Routine %s has no guest address and is not translated: %s\n", name, reason);
    std::fflush(stdout);
    std::_Exit(1);
}
}  // namespace zephr
