// The functions the hook benchmark calls, compiled as translated game code
// is: a function, and its copy with an entry and a return hook slot, as the
// loader builds hooked copies.
#include "mod_hooks_bench_code.h"

#include "zephr/mod_hooks.h"

ZEPHR_FUNC void bench_hook_target(uint8_t*, zephr_context* ctx) {
    ctx->r2 = ctx->r4 + 1;
}

ZEPHR_FUNC void bench_hooked_copy(uint8_t* rdram, zephr_context* ctx) {
    zephr::mods::run_hook(rdram, ctx, 0);
    ctx->r2 = ctx->r4 + 1;
    zephr::mods::run_hook(rdram, ctx, 1);
}

ZEPHR_FUNC void bench_hook(uint8_t*, zephr_context* ctx) {
    ctx->r8 += ctx->r4;
}
