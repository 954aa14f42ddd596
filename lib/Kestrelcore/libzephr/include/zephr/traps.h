// The traps of translated code: an out-of-range jump-table index and a MIPS
// break. Both end the program with status 1.
#pragma once

#include <cstdint>

[[noreturn]] void switch_error(const char* func, uint32_t vram, uint32_t jtbl);
[[noreturn]] void do_break(uint32_t vram);

#include "zephr/func.h"

namespace zephr {
// A listed guest function whose translation is not written yet.
[[noreturn]] void unimplemented_function(const char* name, uint32_t vram);

// Runs what has been mapped at `vram` when that is something other than
// `self` (a test's stand-in); false when nothing else is mapped there.
bool run_mapped_stand_in(uint8_t* rdram, zephr_context* ctx, uint32_t vram, zephr_func_t* self);

// The body of a not-yet-written function: when something else has been
// mapped at its address (a test's stand-in for a neighbouring subsystem), a
// direct call runs that; otherwise the program ends naming the function.
void run_stand_in_or_trap(uint8_t* rdram, zephr_context* ctx, uint32_t vram, zephr_func_t* self, const char* name);

// Runs the stand-in mapped under `name`, if any, and says whether it did.
bool run_named_stand_in(uint8_t* rdram, zephr_context* ctx, const char* name);

// The body of a not-yet-written native that translated code reaches by name
// only (a console-library native bound to its call sites without a table
// entry): runs the stand-in mapped under that name, else ends the program
// naming it.
void run_named_stand_in_or_trap(uint8_t* rdram, zephr_context* ctx, const char* name);
}
