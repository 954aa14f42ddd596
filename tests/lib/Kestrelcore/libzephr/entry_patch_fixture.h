/*
 * Declares a target, its replacement and a direct caller for entry-patching tests.
 */
#pragma once

#include "zephr/func.h"

ZEPHR_FUNC void entry_patch_target(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void entry_patch_replacement(uint8_t* rdram, zephr_context* ctx);
ZEPHR_FUNC void entry_patch_caller(uint8_t* rdram, zephr_context* ctx);
