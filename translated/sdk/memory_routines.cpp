// The game's copies of the C routines that clear, copy and compare memory.
//
// Whole words move only between addresses that are equal modulo 4, where a
// guest word and a host word hold the same four bytes; everything else goes
// byte by byte. The effect on guest memory is that of a byte-wise loop.
#include <cstdint>

#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "zephr/memory.h"

using namespace velquora::guest;

namespace {

bool word_aligned(gpr address) { return (address & 3) == 0; }

void copy_forward(uint8_t* rdram, gpr source, gpr destination, uint32_t count, bool by_words) {
    if (by_words) {
        while (!word_aligned(source)) {
            store_u8(rdram, destination, load_u8(rdram, source));
            ++source, ++destination, --count;
        }
        for (; count >= 4; count -= 4, source += 4, destination += 4)
            store_u32(rdram, destination, load_u32(rdram, source));
    }
    for (; count > 0; --count, ++source, ++destination) store_u8(rdram, destination, load_u8(rdram, source));
}

void copy_backward(uint8_t* rdram, gpr source, gpr destination, uint32_t count, bool by_words) {
    gpr source_end = source + count;
    gpr destination_end = destination + count;
    if (by_words) {
        while (!word_aligned(source_end)) {
            --source_end, --destination_end, --count;
            store_u8(rdram, destination_end, load_u8(rdram, source_end));
        }
        for (; count >= 4; count -= 4) {
            source_end -= 4, destination_end -= 4;
            store_u32(rdram, destination_end, load_u32(rdram, source_end));
        }
    }
    for (; count > 0; --count) {
        --source_end, --destination_end;
        store_u8(rdram, destination_end, load_u8(rdram, source_end));
    }
}

bool ranges_equal(uint8_t* rdram, gpr first, gpr second, uint32_t count) {
    if (count >= 16 && ((first ^ second) & 3) == 0) {
        for (; !word_aligned(first); ++first, ++second, --count)
            if (load_u8(rdram, first) != load_u8(rdram, second)) return false;
        for (; count >= 4; count -= 4, first += 4, second += 4)
            if (load_u32(rdram, first) != load_u32(rdram, second)) return false;
    }
    for (; count > 0; --count, ++first, ++second)
        if (load_u8(rdram, first) != load_u8(rdram, second)) return false;
    return true;
}

}  // namespace

// bzero(address, count)
ZEPHR_FUNC void func_800279F0_0285F0(uint8_t* rdram, zephr_context* ctx) {
    gpr address = zephr::guest_address(static_cast<uint32_t>(ctx->r4));
    int32_t count = static_cast<int32_t>(ctx->r5);
    if (count <= 0) return;
    if (count >= 12) {
        for (; !word_aligned(address); ++address, --count) store_u8(rdram, address, 0);
        for (; count >= 4; count -= 4, address += 4) store_u32(rdram, address, 0);
    }
    for (; count > 0; --count, ++address) store_u8(rdram, address, 0);
}

// bcmp(first, second, count) -> 0 when equal, 1 otherwise
ZEPHR_FUNC void func_80031070_031C70(uint8_t* rdram, zephr_context* ctx) {
    const gpr first = zephr::guest_address(static_cast<uint32_t>(ctx->r4));
    const gpr second = zephr::guest_address(static_cast<uint32_t>(ctx->r5));
    const int32_t count = static_cast<int32_t>(ctx->r6);
    return_u32(ctx, count > 0 && !ranges_equal(rdram, first, second, static_cast<uint32_t>(count)) ? 1 : 0);
}

// bcopy(source, destination, count) -> destination
ZEPHR_FUNC void func_800317D0_0323D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t source = static_cast<uint32_t>(ctx->r4);
    const uint32_t destination = static_cast<uint32_t>(ctx->r5);
    const int32_t count = static_cast<int32_t>(ctx->r6);
    return_u32(ctx, zephr::guest_address(destination));
    // A negative count lies outside the routine's contract; it copies nothing
    // rather than sweeping the whole address space.
    if (count <= 0 || source == destination) return;
    const auto s = static_cast<int32_t>(source);
    const auto d = static_cast<int32_t>(destination);
    const auto source_end = static_cast<int32_t>(source + static_cast<uint32_t>(count));
    const bool by_words = count >= 16 && ((source ^ destination) & 3) == 0;
    const gpr from = zephr::guest_address(source);
    const gpr to = zephr::guest_address(destination);
    if (d < s || d >= source_end) copy_forward(rdram, from, to, static_cast<uint32_t>(count), by_words);
    else copy_backward(rdram, from, to, static_cast<uint32_t>(count), by_words);
}
