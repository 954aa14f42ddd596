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
#define ZEPHR_NATIVE(name) ZEPHR_PATCHABLE_ENTRY void zephr::natives::name(uint8_t* rdram, zephr_context* ctx)

namespace zephr {
zephr_func_t* get_function(int32_t address);
}

// A call through a guest address, or into a range that several overlays share.
#define LOOKUP_FUNC(address) (zephr::get_function((int32_t)(address)))
