// Calls into translated code as translated code would: arguments placed by the
// MIPS o32 rules (a0..a3, f12/f14 for leading floating arguments, 32-bit words
// from sp + 0x10), the function found through get_function, results read
// from v0, v1 and f0.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "zephr/context.h"

namespace testbench {

struct F32 { float value; };
struct F64 { double value; };
using GuestArg = std::variant<int32_t, uint32_t, F32, F64, int64_t>;

// Places `args` into `ctx` (and the guest stack at ctx->r29 + 0x10) by o32 rules.
void set_o32_args(uint8_t* rdram, zephr_context* ctx, const std::vector<GuestArg>& args);

struct CallResult {
    uint64_t v0;
    uint64_t v1;
    float f0;
    double f0_double;
    int32_t v0_s32() const { return static_cast<int32_t>(v0); }
    uint32_t v0_u32() const { return static_cast<uint32_t>(v0); }
};

// Sets the arguments, resolves `address` with get_function and calls it.
CallResult call_guest(uint8_t* rdram, zephr_context* ctx, uint32_t address, const std::vector<GuestArg>& args = {});

// The stack word at sp + offset.
uint32_t stack_word(uint8_t* rdram, const zephr_context* ctx, uint32_t offset);

}  // namespace testbench
