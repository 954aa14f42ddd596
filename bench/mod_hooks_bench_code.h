/*
 * Declares the hook benchmark's functions, whose bodies sit in another translation unit.
 */
#pragma once

#include "zephr/func.h"

ZEPHR_FUNC void bench_hook_target(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void bench_hooked_copy(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void bench_hook(uint8_t* rdram, zephr_context* ctx);
