// The one support layer of translated game code: guest memory by typed
// accessor, the register forms of values, the arguments a function finds and
// the results it leaves by the MIPS o32 rules, its guest stack frame, and the
// calls it makes into other guest functions. Every translated file works
// through this header (and the generated section and globals headers); none
// keeps helpers of its own for these.
//
// Memory: a guest address is taken in any integer form (a 32-bit value or a
// register's sign-extended 64 bits); only its low 32 bits count. Bytes and
// half-words sit in their byte lanes (as MEM_* reach them), a double word is
// two words, the high one first.
//
// Registers: 32-bit results are sign-extended into the 64-bit registers.
// Floating registers follow the FR mode the context is in: a double in an
// even register n has its low word in n and its high word in the odd
// register n + 1 (FR = 0) as the context's odd-register view places it.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "zephr/args.h"
#include "zephr/context.h"
#include "zephr/func.h"
#include "zephr/memory.h"

namespace velquora::guest {

// ---- register forms ----------------------------------------------------------

// A 32-bit value (its low 32 bits) as a 64-bit register holds it.
constexpr gpr guest_word(uint64_t value) {
    return static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(value))));
}

// Guest address 0 names no object: a failed create, an empty slot, a search
// that found nothing. Where the game would read or write through such an
// address without checking, translated code skips that step (and gives 0
// where the step has a result) instead of faulting on the host.
constexpr bool missing(uint64_t address) { return static_cast<uint32_t>(address) == 0; }

// ---- typed accessors -----------------------------------------------------------

// The runtime core's accessors by 32-bit guest address; a register's 64-bit
// form converts to its low 32 bits on the way in.
using zephr::load_f32;
using zephr::load_f64;
using zephr::load_s16;
using zephr::load_s32;
using zephr::load_s8;
using zephr::load_u16;
using zephr::load_u32;
using zephr::load_u64;
using zephr::load_u8;
using zephr::store_f32;
using zephr::store_f64;
using zephr::store_s16;
using zephr::store_s32;
using zephr::store_u16;
using zephr::store_u32;
using zephr::store_u64;
using zephr::store_u8;
inline void store_s8(uint8_t* rdram, uint32_t address, int8_t value) { store_u8(rdram, address, static_cast<uint8_t>(value)); }
inline int64_t load_s64(const uint8_t* rdram, uint32_t address) { return static_cast<int64_t>(load_u64(rdram, address)); }
inline void store_s64(uint8_t* rdram, uint32_t address, int64_t value) {
    store_u64(rdram, address, static_cast<uint64_t>(value));
}

// The game's angles are signed half-words; a stored angle keeps the low 16
// bits of the value, so turning past a half circle wraps as on the console.
inline int16_t load_angle(const uint8_t* rdram, uint32_t address) { return load_s16(rdram, address); }
inline void store_angle(uint8_t* rdram, uint32_t address, int32_t angle) {
    store_s16(rdram, address, static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(angle))));
}

// Byte runs between guest addresses, one byte at a time in ascending order
// (as the game's own copy loops go), so any alignment and byte lane is right.
inline void copy_guest_bytes(uint8_t* rdram, uint32_t to, uint32_t from, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) store_u8(rdram, to + i, load_u8(rdram, from + i));
}
inline void fill_guest_bytes(uint8_t* rdram, uint32_t to, uint8_t value, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) store_u8(rdram, to + i, value);
}

// ---- floating registers ---------------------------------------------------------

// Single-precision register n (0..31).
inline float get_f32(zephr_context* ctx, int n) {
    return n % 2 == 0 ? zephr::fpr_array(ctx)[n].fl : std::bit_cast<float>(zephr::odd_fpr_word(ctx, n));
}
inline void set_f32(zephr_context* ctx, int n, float value) {
    if (n % 2 == 0) zephr::fpr_array(ctx)[n].fl = value;
    else zephr::odd_fpr_word(ctx, n) = std::bit_cast<uint32_t>(value);
}
// The double in the even register pair n, n + 1.
inline double get_f64(zephr_context* ctx, int n) {
    const uint64_t bits =
        static_cast<uint64_t>(zephr::odd_fpr_word(ctx, n + 1)) << 32 | zephr::fpr_array(ctx)[n].u32l;
    return std::bit_cast<double>(bits);
}
inline void set_f64(zephr_context* ctx, int n, double value) {
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    zephr::fpr_array(ctx)[n].u32l = static_cast<uint32_t>(bits);
    zephr::odd_fpr_word(ctx, n + 1) = static_cast<uint32_t>(bits >> 32);
}

// ---- what a function finds on entry ----------------------------------------------

// Integer argument word i (0..3: a0..a3), and a 64-bit one in a pair (the runtime core's).
using zephr::arg_s32;
using zephr::arg_u32;
using zephr::arg_u64;
// The argument register as the caller left it (a sign-extended address).
inline gpr arg_reg(const zephr_context* ctx, int i) { return zephr::gpr_array(ctx)[4 + i]; }
// Leading floating arguments: i = 0 is f12, i = 1 is f14.
inline float arg_f32(zephr_context* ctx, int i) { return get_f32(ctx, 12 + 2 * i); }
inline double arg_f64(zephr_context* ctx, int i) { return get_f64(ctx, 12 + 2 * i); }
// Argument word i counted from a0: 0..3 in a0..a3, from 4 on the caller's
// stack words at sp + 0x10, sp + 0x14, ...
inline uint32_t arg_word(const uint8_t* rdram, const zephr_context* ctx, int i) {
    if (i < 4) return arg_u32(ctx, i);
    return load_u32(rdram, ctx->r29 + 4 * static_cast<uint32_t>(i));
}
// A float passed in argument word i (after an integer argument, or past the
// first two floating ones).
inline float arg_word_f32(const uint8_t* rdram, const zephr_context* ctx, int i) {
    return std::bit_cast<float>(arg_word(rdram, ctx, i));
}

// ---- what a function leaves -------------------------------------------------------

// v0 (sign-extended), v0:v1 (high word first) and f0: the runtime core's.
using zephr::return_f32;
using zephr::return_s32;
using zephr::return_u32;
using zephr::return_u64;
inline void return_s64(zephr_context* ctx, int64_t value) { return_u64(ctx, static_cast<uint64_t>(value)); }
inline void return_f64(zephr_context* ctx, double value) { set_f64(ctx, 0, value); }

// What the called function left.
inline int32_t result_s32(const zephr_context* ctx) { return static_cast<int32_t>(ctx->r2); }
inline uint32_t result_u32(const zephr_context* ctx) { return static_cast<uint32_t>(ctx->r2); }
inline gpr result_word(const zephr_context* ctx) { return guest_word(ctx->r2); }
inline int64_t result_s64(const zephr_context* ctx) {
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(ctx->r2)) << 32 |
                                static_cast<uint32_t>(ctx->r3));
}
inline float result_f32(const zephr_context* ctx) { return ctx->f0.fl; }
inline double result_f64(zephr_context* ctx) { return get_f64(ctx, 0); }

// ---- the guest stack frame ------------------------------------------------------------

// The caller's stack word that holds argument word 4 (the fifth), at sp + 0x10.
inline constexpr int32_t first_stack_argument = 0x10;

// A function's frame on the guest stack, for the locals whose address it
// passes on and the arguments it passes on the stack (from sp + 0x10). sp
// moves down on entry and back on every way out.
class GuestFrame {
public:
    GuestFrame(zephr_context* ctx, uint32_t size) : ctx_(ctx), size_(size) { ctx_->r29 = guest_word(ctx_->r29 - size_); }
    ~GuestFrame() { ctx_->r29 = guest_word(ctx_->r29 + size_); }
    GuestFrame(const GuestFrame&) = delete;
    GuestFrame& operator=(const GuestFrame&) = delete;

    // Guest address of the frame's byte at sp + offset.
    gpr at(uint32_t offset) const { return guest_word(ctx_->r29 + offset); }
    // The word of the outgoing argument area at sp + offset (0x10 for the fifth argument word).
    void set_stack_argument(uint8_t* rdram, uint32_t offset, uint32_t value) const {
        store_u32(rdram, at(offset), value);
    }

private:
    zephr_context* ctx_;
    uint32_t size_;
};

// ---- calls -------------------------------------------------------------------------------

// A 64-bit integer argument (two argument words, the high one first, at an
// even word position). Every other integer argument is one 32-bit word.
struct DoubleWord {
    uint64_t value;
};

namespace detail {
struct O32Placer {
    uint8_t* rdram;
    zephr_context* ctx;
    unsigned word = 0;            // argument word position: 0..3 in a0..a3, then sp + 4 * word
    unsigned float_regs = 0;      // f12, f14 taken while every argument so far was floating
    bool all_floating = true;

    void put_word(uint32_t value) {
        if (word < 4) zephr::gpr_array(ctx)[4 + word] = guest_word(value);
        else store_u32(rdram, ctx->r29 + 4 * word, value);
        ++word;
    }
    void put_pair(uint64_t bits) {
        word = (word + 1) & ~1u;
        put_word(static_cast<uint32_t>(bits >> 32));
        put_word(static_cast<uint32_t>(bits));
    }
    void put(float value) {
        if (all_floating && float_regs < 2) {
            set_f32(ctx, 12 + 2 * static_cast<int>(float_regs++), value);
            ++word;
        } else {
            put_word(std::bit_cast<uint32_t>(value));
        }
    }
    void put(double value) {
        if (all_floating && float_regs < 2) {
            word = (word + 1) & ~1u;
            set_f64(ctx, 12 + 2 * static_cast<int>(float_regs++), value);
            word += 2;
        } else {
            put_pair(std::bit_cast<uint64_t>(value));
        }
    }
    void put(DoubleWord value) {
        all_floating = false;
        put_pair(value.value);
    }
    template <typename T>
        requires(std::is_integral_v<T> || std::is_enum_v<T>)
    void put(T value) {
        all_floating = false;
        put_word(static_cast<uint32_t>(value));
    }
};
}  // namespace detail

// Places the arguments by the o32 rules: leading floating arguments in f12
// and f14 (a double in the pair), integer words in a0..a3, every word after
// the fourth at sp + 0x10.. of the caller's frame (which must hold them).
template <typename... Args>
void set_arguments(uint8_t* rdram, zephr_context* ctx, Args... args) {
    [[maybe_unused]] detail::O32Placer placer{rdram, ctx};
    (placer.put(args), ...);
}

// Calls `function` with the arguments placed by the o32 rules and gives v0
// as a 32-bit value; the other results are read with result_*.
template <typename... Args>
int32_t call_guest(uint8_t* rdram, zephr_context* ctx, zephr_func_t* function, Args... args) {
    set_arguments(rdram, ctx, args...);
    function(rdram, ctx);
    return result_s32(ctx);
}
// The same with the result in f0 (single) or the f0/f1 pair (double).
template <typename... Args>
float call_guest_f32(uint8_t* rdram, zephr_context* ctx, zephr_func_t* function, Args... args) {
    call_guest(rdram, ctx, function, args...);
    return result_f32(ctx);
}
template <typename... Args>
double call_guest_f64(uint8_t* rdram, zephr_context* ctx, zephr_func_t* function, Args... args) {
    call_guest(rdram, ctx, function, args...);
    return result_f64(ctx);
}
// The same with the address result widened as a register holds it.
template <typename... Args>
gpr call_guest_word(uint8_t* rdram, zephr_context* ctx, zephr_func_t* function, Args... args) {
    call_guest(rdram, ctx, function, args...);
    return result_word(ctx);
}

}  // namespace velquora::guest
