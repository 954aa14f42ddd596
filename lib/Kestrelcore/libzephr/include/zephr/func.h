// The form of a translated function and the calls between them.
#pragma once

#include <cstdint>

#include "zephr/context.h"

typedef void zephr_func_t(uint8_t* rdram, zephr_context* ctx);

// Marks a translated function. Each one keeps its own entry (mods patch it),
// so the compiler may not inline, clone or merge it.
#define ZEPHR_FUNC extern "C" __attribute__((noipa))

// A host function that the patch code reaches through a native patch symbol.
#define ZEPHR_NATIVE(name) __attribute__((noipa)) void zephr::natives::name(uint8_t* rdram, zephr_context* ctx)

namespace zephr {
zephr_func_t* get_function(int32_t address);
}

// A call through a guest address, or into a range that several overlays share.
#define LOOKUP_FUNC(address) (zephr::get_function((int32_t)(address)))
