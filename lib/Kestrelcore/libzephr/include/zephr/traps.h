// The traps of translated code: an out-of-range jump-table index and a MIPS
// break. Both end the program with status 1.
#pragma once

#include <cstdint>

[[noreturn]] void switch_error(const char* func, uint32_t vram, uint32_t jtbl);
[[noreturn]] void do_break(uint32_t vram);

#include "zephr/func.h"

namespace zephr {
// A listed guest function whose translation is not written yet. A reason, when
// given, says why it is not translated and replaces the plain "not implemented".
[[noreturn]] void unimplemented_function(const char* name, uint32_t vram, const char* reason = nullptr);

// The stand-in seam of the tests. A test bench installs a lookup here so that
// the traps and the console wrappers run what a test has mapped at their
// address (a neighbour's stand-in, an injected error code). The program never
// installs one, so there a wrapper's check is a test of one pointer and no map
// lookup.
using StandInLookup = zephr_func_t* (*)(int32_t address);
extern StandInLookup installed_stand_in_lookup;
void install_stand_in_lookup(StandInLookup lookup);

bool run_installed_stand_in(uint8_t* rdram, zephr_context* ctx, uint32_t vram, zephr_func_t* self);

// Runs what a test has mapped at `vram` when that is something other than
// `self`; false when no lookup is installed or nothing else is mapped there.
inline bool run_mapped_stand_in(uint8_t* rdram, zephr_context* ctx, uint32_t vram, zephr_func_t* self) {
    if (installed_stand_in_lookup == nullptr) [[likely]] return false;
    return run_installed_stand_in(rdram, ctx, vram, self);
}

// The body of a not-yet-written function: when something else has been
// mapped at its address (a test's stand-in for a neighbouring subsystem), a
// direct call runs that; otherwise the program ends naming the function (and
// the reason it is not translated, when there is one).
void run_stand_in_or_trap(uint8_t* rdram, zephr_context* ctx, uint32_t vram, zephr_func_t* self, const char* name,
                          const char* reason = nullptr);

// Runs the stand-in mapped under `name`, if any, and says whether it did.
bool run_named_stand_in(uint8_t* rdram, zephr_context* ctx, const char* name);

// The body of a not-yet-written native that translated code reaches by name
// only (a console-library native bound to its call sites without a table
// entry): runs the stand-in mapped under that name, else ends the program
// naming it.
void run_named_stand_in_or_trap(uint8_t* rdram, zephr_context* ctx, const char* name);

// The body of a game routine that translated code calls by name, one that has
// no guest address and no rule to follow: runs the stand-in mapped under its
// name, else ends the program naming the routine and the reason.
void run_named_stand_in_or_stop(uint8_t* rdram, zephr_context* ctx, const char* name, const char* reason);
}
