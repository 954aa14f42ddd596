// What a function called from guest code finds and leaves by the o32 rules:
// the low 32 bits of its integer argument registers a0..a3, and its result in
// v0 (sign-extended, as the MIPS code holds a 32-bit value) or f0. Natives use
// these directly; translated code reaches them through velquora/guest.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "zephr/context.h"
#include "zephr/memory.h"

namespace zephr {

// Integer argument word i (0..3: a0..a3).
inline uint32_t arg_u32(const zephr_context* ctx, int i) { return static_cast<uint32_t>(gpr_array(ctx)[4 + i]); }
inline int32_t arg_s32(const zephr_context* ctx, int i) { return static_cast<int32_t>(gpr_array(ctx)[4 + i]); }

// A 64-bit argument in the register pair from a(i): the high word in a(i),
// the low word in a(i + 1) (i = 0 or 2).
inline uint64_t arg_u64(const zephr_context* ctx, int i) {
    return static_cast<uint64_t>(arg_u32(ctx, i)) << 32 | arg_u32(ctx, i + 1);
}

inline void return_u32(zephr_context* ctx, uint32_t value) {
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(value)));
}
inline void return_s32(zephr_context* ctx, int32_t value) {
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(value));
}
// A 64-bit result: the high word in v0, the low word in v1.
inline void return_u64(zephr_context* ctx, uint64_t value) {
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(value >> 32))));
    ctx->r3 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(value))));
}
inline void return_f32(zephr_context* ctx, float value) {
    ctx->f0.fl = value;
}

// Guest memory that a native may read or write for its caller: the readable,
// writable span from 0x80000000. Addresses that natives take from mod code
// are checked against it, so a bad pointer never faults the host.
inline bool guest_range_readable(uint32_t address, uint64_t length) {
    return address >= guest_segment_base && uint64_t{address} - guest_segment_base + length <= guest_memory_usable;
}

// A zero-terminated guest string, byte by byte in guest byte order (no
// character-set conversion); none when it starts outside guest memory or has
// no terminator before guest memory ends.
inline std::optional<std::string> read_guest_string(const uint8_t* rdram, uint32_t address) {
    if (!guest_range_readable(address, 1)) return std::nullopt;
    const uint64_t limit = guest_segment_base + guest_memory_usable - uint64_t{address};
    uint32_t length = 0;
    while (load_u8(rdram, address + length) != 0) {
        if (++length == limit) return std::nullopt;
    }
    std::string text;
    text.reserve(length);
    for (uint32_t i = 0; i < length; ++i) text.push_back(static_cast<char>(load_u8(rdram, address + i)));
    return text;
}

inline std::optional<std::string> get_string_arg1(const uint8_t* rdram, const zephr_context* ctx) {
    return read_guest_string(rdram, arg_u32(ctx, 1));
}
inline std::optional<std::string> get_string_arg2(const uint8_t* rdram, const zephr_context* ctx) {
    return read_guest_string(rdram, arg_u32(ctx, 2));
}

// Four guest bytes r, g, b, a (guest byte 0 is red).
struct GuestColor {
    uint8_t r, g, b, a;
};
inline std::optional<GuestColor> get_color_arg1(const uint8_t* rdram, const zephr_context* ctx) {
    const uint32_t address = arg_u32(ctx, 1);
    if (!guest_range_readable(address, 4)) return std::nullopt;
    return GuestColor{load_u8(rdram, address), load_u8(rdram, address + 1), load_u8(rdram, address + 2),
                      load_u8(rdram, address + 3)};
}

}  // namespace zephr
