// The register context of translated code: what one guest thread's MIPS
// registers hold between translated functions. Native mod libraries see the
// same layout, so its offsets are fixed and checked below.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint64_t gpr;

// The register views of a slot are an anonymous struct inside a union, which
// the fixed layout needs and every supported compiler accepts.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"

// A floating-point register slot. The single-precision and 32-bit integer
// views are its low four bytes; the upper word is the odd register of the
// pair when the FPU runs with FR = 0.
typedef union {
    double d;
    uint64_t u64;
    struct {
        union {
            float fl;
            uint32_t u32l;
        };
        uint32_t u32h;
    };
} fpr;
#pragma GCC diagnostic pop

typedef struct zephr_context {
    gpr r0, r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, r11, r12, r13, r14, r15,
        r16, r17, r18, r19, r20, r21, r22, r23, r24, r25, r26, r27, r28, r29, r30, r31;
    fpr f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15,
        f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31;
    uint64_t reserved[2];
    uint32_t* f_odd;
    uint32_t status_reg;
    uint8_t fr_bit;
} zephr_context;

static_assert(offsetof(zephr_context, r0) == 0);
static_assert(offsetof(zephr_context, f0) == 256);
static_assert(offsetof(zephr_context, reserved) == 512);
static_assert(offsetof(zephr_context, f_odd) == 528);
static_assert(offsetof(zephr_context, status_reg) == 536);
static_assert(offsetof(zephr_context, fr_bit) == 540);
static_assert(sizeof(fpr) == 8);

namespace zephr {

// Register numbers used by name across the runtime.
enum Reg : int { reg_v0 = 2, reg_v1 = 3, reg_a0 = 4, reg_a1 = 5, reg_a2 = 6, reg_a3 = 7,
                 reg_sp = 29, reg_ra = 31 };

inline gpr* gpr_array(zephr_context* ctx) { return &ctx->r0; }
inline const gpr* gpr_array(const zephr_context* ctx) { return &ctx->r0; }
inline fpr* fpr_array(zephr_context* ctx) { return &ctx->f0; }

// Points the odd floating-point registers for FR = 0 (the upper word of f0's
// slot, so odd register 2k+1 is the high half of the pair in f(2k)) or for
// FR = 1 (the low word of f1, so every register has its own slot).
inline void set_fr_mode(zephr_context* ctx, bool fr) {
    ctx->f_odd = fr ? &ctx->f1.u32l : &ctx->f0.u32h;
    ctx->fr_bit = fr ? 1 : 0;
}

// A zero-filled context in FR = 0 mode, as every top-level call starts.
inline void reset_context(zephr_context* ctx) {
    *ctx = zephr_context{};
    set_fr_mode(ctx, false);
}

// The 32-bit word of odd floating-point register n (1, 3, ... 31).
inline uint32_t& odd_fpr_word(zephr_context* ctx, int n) {
    return ctx->f_odd[(n - 1) * 2];
}

}  // namespace zephr
