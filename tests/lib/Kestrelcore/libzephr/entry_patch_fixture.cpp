// Functions compiled as translated game code is (16 bytes of entry padding,
// no inlining, no sibling calls), for the entry-patching tests.
#include "entry_patch_fixture.h"

ZEPHR_FUNC void entry_patch_target(uint8_t*, zephr_context* ctx) {
    ctx->r2 = 1;
}

ZEPHR_FUNC void entry_patch_replacement(uint8_t*, zephr_context* ctx) {
    ctx->r2 = 2;
}

// Calls the target directly, as translated code calls resident code.
ZEPHR_FUNC void entry_patch_caller(uint8_t* rdram, zephr_context* ctx) {
    entry_patch_target(rdram, ctx);
    ctx->r2 += 100;
}
