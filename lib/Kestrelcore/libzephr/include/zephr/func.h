// The form of a translated function and the calls between them.
#pragma once

#include <cstdint>

#include "zephr/context.h"

typedef void zephr_func_t(uint8_t* rdram, zephr_context* ctx);

// Marks a translated function. Each one keeps its own entry (mods patch it),
// so the compiler may not inline, clone or merge it, and the entry starts
// with 16 bytes of padding that a mod's entry jump overwrites whole, so the
// jump never splits an instruction or reaches a neighbour. The padding is
// asked for per function: the command-line form
// (-fpatchable-function-entry=16) also pads the inline helpers in the same
// files, and GCC 12 records those in a way the linker rejects once their
// duplicate copies are discarded.
#define ZEPHR_PATCHABLE_ENTRY __attribute__((noipa, patchable_function_entry(16, 0)))
#define ZEPHR_FUNC extern "C" ZEPHR_PATCHABLE_ENTRY

// A host function that the patch code reaches through a native patch symbol.
#define ZEPHR_NATIVE(name) ZEPHR_PATCHABLE_ENTRY void zephr::natives::name([[maybe_unused]] uint8_t* rdram, zephr_context* ctx)

namespace zephr {
// The function at a guest address now; ends the program when there is none.
zephr_func_t* get_function(int32_t address);

// The hit path of a lookup: one slot per word of the first 16 MiB of guest
// addresses (code, patch code), mirroring the live function map. A slot is
// 0 where nothing is mapped; other addresses, misaligned ones, threads working
// on a scratch copy of the registry and misses take get_function.
inline constexpr uint32_t function_slot_base = 0x80000000u;
inline constexpr uint32_t function_slot_count = 0x1000000u / 4;
extern zephr_func_t** const function_slots;
extern int scratch_registry_count;  // read without a lock: registrations come before guest threads run

inline zephr_func_t* lookup_function(int32_t address) {
    const uint32_t offset = static_cast<uint32_t>(address) - function_slot_base;
    const uint32_t slot = offset >> 2 | offset << 30;  // a misaligned address rotates out of range
    if (slot < function_slot_count && __atomic_load_n(&scratch_registry_count, __ATOMIC_RELAXED) == 0) [[likely]] {
        if (zephr_func_t* func = function_slots[slot]) [[likely]] return func;
    }
    return get_function(address);
}
}  // namespace zephr

// A call through a guest address, or into a range that several overlays share.
#define LOOKUP_FUNC(address) (zephr::lookup_function((int32_t)(address)))
