// The audio heap: one block that only grows, carved into 16-byte-rounded
// pieces for the synthesizer and the sound driver.
#include "velquora/guest.h"
#include "velquora/sdk_audio/filter_calls.h"
#include "velquora/sdk_audio/synth_records.h"
#include "velquora/section_006.h"

using namespace velquora::guest;
using namespace velquora::sdk_audio;

// alHeapInit (heap, base, len)
ZEPHR_FUNC void func_800305D0_0311D0(uint8_t* rdram, zephr_context* ctx) {
    const gpr heap = ctx->r4;
    uint32_t base = static_cast<uint32_t>(ctx->r5);
    const uint32_t misalignment = base & 0xF;
    if (misalignment != 0) base = base - misalignment + 16;
    store_u32(rdram, heap + al_heap::base, base);
    store_u32(rdram, heap + al_heap::cur, base);
    // The bytes skipped for alignment stay counted in the length.
    store_s32(rdram, heap + al_heap::len, static_cast<int32_t>(ctx->r6));
    store_s32(rdram, heap + al_heap::count, 0);
}

// alHeapDBAlloc (file, line, heap, count, size): the file and line are not read.
ZEPHR_FUNC void func_80034A10_035610(uint8_t* rdram, zephr_context* ctx) {
    const gpr heap = ctx->r6;
    const uint32_t count = static_cast<uint32_t>(ctx->r7);
    const uint32_t size = load_u32(rdram, ctx->r29 + first_stack_argument);
    const uint32_t bytes = (count * size + 15) & ~15u;
    const uint32_t cur = load_u32(rdram, heap + al_heap::cur);
    const uint32_t end = load_u32(rdram, heap + al_heap::base) + load_u32(rdram, heap + al_heap::len);
    if (cur + bytes <= end) {
        store_u32(rdram, heap + al_heap::cur, cur + bytes);
        return_u32(ctx, guest_word(cur));
    } else {
        return_u32(ctx, 0);
    }
}
