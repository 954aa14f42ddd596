// The loop kernels of the generated-code benchmark written by hand in the
// house translated-code form, as the game's own functions are.
#include "zephr/context.h"
#include "zephr/func.h"
#include "zephr/memory.h"

// a0 = words, a1 = count -> v0 = sum
ZEPHR_FUNC void kernel_checksum(uint8_t* rdram, zephr_context* ctx) {
    ctx->r2 = 0;
    if (ctx->r5 == 0) return;
    do {
        ctx->r8 = MEM_W(0, ctx->r4);
        ctx->r5 = static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(ctx->r5) - 1));
        ctx->r2 = static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(ctx->r2) + static_cast<uint32_t>(ctx->r8)));
        ctx->r4 = static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(ctx->r4) + 4));
    } while (ctx->r5 != 0);
}

// a0 = source, a1 = destination, a2 = count
ZEPHR_FUNC void kernel_word_copy(uint8_t* rdram, zephr_context* ctx) {
    do {
        ctx->r8 = MEM_W(0, ctx->r4);
        MEM_W(0, ctx->r5) = static_cast<int32_t>(ctx->r8);
        ctx->r4 = static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(ctx->r4) + 4));
        ctx->r5 = static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(ctx->r5) + 4));
        ctx->r6 = static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(ctx->r6) - 1));
    } while (ctx->r6 != 0);
}

// a0 = floats, a1 = count -> f0 = sum
ZEPHR_FUNC void kernel_float_sum(uint8_t* rdram, zephr_context* ctx) {
    do {
        ctx->f4.u32l = static_cast<uint32_t>(MEM_W(0, ctx->r4));
        ctx->f0.fl = ctx->f0.fl + ctx->f4.fl;
        ctx->r4 = static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(ctx->r4) + 4));
        ctx->r5 = static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(ctx->r5) - 1));
    } while (ctx->r5 != 0);
}
