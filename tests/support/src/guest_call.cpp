/*
 * Calls a guest function from a test by the o32 calling convention: the arguments go into
 * registers and onto the guest stack, the function is looked up by address and run, and the result
 * registers are collected. The context's r29 must already point to a guest stack with room above
 * it for the arguments that do not fit in registers.
 */
#include "testbench/guest_call.h"

#include <cstring>

#include "zephr/memory.h"
#include "zephr/sections.h"

namespace testbench {
namespace {

gpr sign_extend(uint32_t v) { return zephr::guest_address(v); }

}  // namespace

// Arguments are placed from left to right. For F32, int32_t, F32 the first goes to f12, the second
// to a1, since the float used up word 0, and the third to a2 as raw bits.
void set_o32_args(uint8_t* rdram, zephr_context* ctx, const std::vector<GuestArg>& args) {
    gpr* regs = zephr::gpr_array(ctx);
    unsigned word = 0;              // argument word position (0..3 in a0..a3, then the stack)
    unsigned float_regs_used = 0;   // f12, then f14, while every argument so far was floating
    bool all_floating = true;
    const uint32_t sp = static_cast<uint32_t>(ctx->r29);

    auto put_word = [&](uint32_t value) {
        // Word 4 lands at sp + 16, just past the home area that o32 keeps for a0 to a3.
        if (word < 4) regs[4 + word] = sign_extend(value);
        else zephr::store_u32(rdram, sp + 4 * word, value);
        ++word;
    };

    for (const GuestArg& arg : args) {
        if (const auto* f = std::get_if<F32>(&arg)) {
            if (all_floating && float_regs_used < 2) {
                fpr& reg = float_regs_used == 0 ? ctx->f12 : ctx->f14;
                reg.fl = f->value;
                ++float_regs_used;
                ++word;  // the floating argument still takes its word position
            } else {
                uint32_t bits;
                std::memcpy(&bits, &f->value, 4);
                put_word(bits);
            }
            continue;
        }
        if (const auto* d = std::get_if<F64>(&arg)) {
            // Eight-byte values start at an even word. After a single integer the position moves
            // from 1 to 2, so a2 and a3 take the value and a1 is skipped.
            word = (word + 1) & ~1u;
            uint64_t bits;
            std::memcpy(&bits, &d->value, 8);
            if (all_floating && float_regs_used < 2) {
                // FR = 0: the double's low word in the even register, the high word in the odd one.
                fpr& reg = float_regs_used == 0 ? ctx->f12 : ctx->f14;
                reg.u32l = static_cast<uint32_t>(bits);
                zephr::odd_fpr_word(ctx, float_regs_used == 0 ? 13 : 15) = static_cast<uint32_t>(bits >> 32);
                ++float_regs_used;
                word += 2;
            } else {
                // The guest is big-endian, so the high word takes the lower position.
                put_word(static_cast<uint32_t>(bits >> 32));
                put_word(static_cast<uint32_t>(bits));
            }
            continue;
        }
        // One integer argument closes f12 and f14 to the floating arguments after it.
        all_floating = false;
        if (const auto* w = std::get_if<int64_t>(&arg)) {
            word = (word + 1) & ~1u;
            put_word(static_cast<uint32_t>(static_cast<uint64_t>(*w) >> 32));
            put_word(static_cast<uint32_t>(*w));
        } else if (const auto* s = std::get_if<int32_t>(&arg)) {
            put_word(static_cast<uint32_t>(*s));
        } else {
            put_word(std::get<uint32_t>(arg));
        }
    }
}

CallResult call_guest(uint8_t* rdram, zephr_context* ctx, uint32_t address, const std::vector<GuestArg>& args) {
    set_o32_args(rdram, ctx, args);
    zephr::get_function(static_cast<int32_t>(address))(rdram, ctx);
    // The registers are read whatever the function returns, so the caller picks the field that
    // fits its type. f0 and f0_double are two views of the same register pair.
    CallResult r{};
    r.v0 = ctx->r2;
    r.v1 = ctx->r3;
    r.f0 = ctx->f0.fl;
    uint64_t bits = static_cast<uint64_t>(zephr::odd_fpr_word(ctx, 1)) << 32 | ctx->f0.u32l;
    std::memcpy(&r.f0_double, &bits, 8);
    return r;
}

uint32_t stack_word(uint8_t* rdram, const zephr_context* ctx, uint32_t offset) {
    return zephr::load_u32(rdram, static_cast<uint32_t>(ctx->r29) + offset);
}

}  // namespace testbench
