// The decoder of one compressed block that already lies in guest memory: a
// size word (the whole block, the word included), then the same byte codes
// as the ROM files' blocks, with no stride.
#include "velquora/guest.h"
#include "zephr/memory.h"

using namespace velquora::guest;

namespace {

// A back copy from a block that does not hold one reaches at most 1023 bytes
// before the output; what lies below guest memory reads as zero.
uint8_t earlier_output(const uint8_t* rdram, uint32_t source) {
    return static_cast<int32_t>(source) >= 0 ? 0 : load_u8(rdram, source);
}

}  // namespace

// decompress_in_memory(source, destination) -> the address past the last byte written
ZEPHR_FUNC void func_800036D0_0042D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t source = static_cast<uint32_t>(ctx->r4);
    uint32_t output = static_cast<uint32_t>(ctx->r5);
    const uint32_t end = source + load_u32(rdram, source);
    uint32_t position = source + 4;
    auto next = [&] { return load_u8(rdram, position++); };
    auto write = [&](uint8_t value) { store_u8(rdram, output++, value); };
    // The end is tested between codes only: the last code may take its
    // operand bytes from beyond it.
    while (position < end) {
        const uint8_t code = next();
        if (code < 0x80) {
            const uint32_t offset = ((code & 3u) << 8) | next();
            const uint32_t count = (code >> 2) + 2u;
            for (uint32_t i = 0, from = output - offset; i < count; ++i) write(earlier_output(rdram, from++));
        } else if (code < 0xA0) {
            for (uint32_t i = 0, count = code & 0x1Fu; i < count; ++i) write(next());
        } else if (code < 0xE0) {
            const uint32_t count = (code & 0x1Fu) + 2;
            const uint8_t run = next();
            for (uint32_t i = 0; i < count; ++i) write(run);
        } else {
            const uint32_t count = code == 0xFF ? next() + 2u : (code & 0x1Fu) + 2;
            for (uint32_t i = 0; i < count; ++i) write(0);
        }
    }
    return_s32(ctx, static_cast<int32_t>(output));
}
