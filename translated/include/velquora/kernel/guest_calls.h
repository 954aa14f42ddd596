// Calls from the game kernel's translated code into other guest functions, by
// the MIPS o32 convention: 32-bit arguments in a0..a3 as the registers hold
// them (sign-extended), further ones at sp + 0x10.., the result in v0.
#pragma once

#include <cstdint>

#include "zephr/func.h"
#include "zephr/memory.h"

namespace velquora::kernel {

template <typename... Args>
inline int32_t call_guest(uint8_t* rdram, zephr_context* ctx, zephr_func_t* function, Args... args) {
    static_assert(sizeof...(Args) <= 4, "arguments after the fourth go on the stack");
    gpr* argument = &ctx->r4;
    ((*argument++ = zephr::guest_address(static_cast<uint32_t>(args))), ...);
    function(rdram, ctx);
    return static_cast<int32_t>(ctx->r2);
}

// A function's frame on the guest stack, for the locals whose address it
// passes on and the arguments it passes on the stack. sp moves down on entry
// and back on every way out.
class GuestFrame {
public:
    GuestFrame(zephr_context* ctx, uint32_t size) : ctx_(ctx), size_(size) { ctx_->r29 -= size_; }
    ~GuestFrame() { ctx_->r29 += size_; }
    GuestFrame(const GuestFrame&) = delete;
    GuestFrame& operator=(const GuestFrame&) = delete;

    // Guest address of the frame's byte at `offset` from sp.
    uint32_t at(uint32_t offset) const { return static_cast<uint32_t>(ctx_->r29) + offset; }
    // The word of the outgoing argument area at sp + offset (0x10 for the fifth argument).
    void set_stack_argument(uint8_t* rdram, uint32_t offset, uint32_t value) const {
        zephr::store_u32(rdram, at(offset), value);
    }

private:
    zephr_context* ctx_;
    uint32_t size_;
};

// The value in v0 as the MIPS code returns it.
inline void return_value(zephr_context* ctx, int32_t value) {
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(value));
}

}  // namespace velquora::kernel
