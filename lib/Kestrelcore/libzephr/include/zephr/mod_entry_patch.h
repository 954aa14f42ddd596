// Entry patching: a translated function is replaced, for every caller at
// once (direct calls, the function map, pointers held anywhere), by writing
// an absolute jump over the first bytes of its host code; writing the saved
// bytes back undoes it. Every translated function starts with 16 bytes of
// padding (ZEPHR_FUNC), so the jump never splits an instruction or reaches
// into a neighbour.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "zephr/func.h"

namespace zephr::mods {

// The bytes at an entry that a patch covers and a replacement saves.
constexpr std::size_t patch_window_size = 16;
using EntryWindow = std::array<uint8_t, patch_window_size>;

// Writes "mov rax, target; jmp rax" (48 B8, the 8 target bytes low to high,
// FF E0) at `entry`; the last 4 bytes of the window stay. False, with nothing
// written, when the window cannot be made writable; false also when its
// earlier protection cannot be put back (the jump is then in place).
bool patch_function_entry(void* entry, zephr_func_t* target);

// Writes the 16 saved bytes back at `entry`. Failures as for the patch.
bool restore_function_entry(void* entry, const EntryWindow& saved);

// The 16 bytes at `entry` as they stand.
EntryWindow read_entry_window(const void* entry);

}  // namespace zephr::mods
