// The macros and helpers that C text of translated mod code names, for the
// differential test: memory goes through the house accessors (zephr/memory.h),
// the rest is written here from the MIPS definitions.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "zephr/context.h"
#include "zephr/func.h"
#include "zephr/memory.h"

using c_text_entry = void (*)(uint8_t* rdram, zephr_context* ctx);

#define S32(x) ((int64_t)(int32_t)(x))
#define U32(x) ((uint32_t)(x))
#define S64(x) ((int64_t)(x))
#define U64(x) ((uint64_t)(x))
#define SIGNED(x) ((int64_t)(x))
#define ADD32(a, b) S32((uint32_t)(a) + (uint32_t)(b))
#define SUB32(a, b) S32((uint32_t)(a) - (uint32_t)(b))
#define MUL_S(a, b) ((a) * (b))
#define MUL_D(a, b) ((a) * (b))

// The differential programs keep their one section at its link address.
extern const uint32_t c_text_section_addresses[];
#define RELOC_HI16(section, offset) (((c_text_section_addresses[section] + (offset)) + 0x8000) >> 16)
#define RELOC_LO16(section, offset) ((c_text_section_addresses[section] + (offset)) & 0xFFFF)

inline uint32_t c_text_word(uint8_t* rdram, gpr address) { return zephr::load_u32(rdram, (uint32_t)address); }

inline gpr do_lwl(uint8_t* rdram, gpr old, int64_t offset, gpr base) {
    const gpr address = base + (gpr)offset;
    const uint32_t shift = 8 * (address & 3);
    const uint32_t word = c_text_word(rdram, address & ~(gpr)3);
    const uint32_t kept = shift == 0 ? 0 : (uint32_t)old & ((1u << shift) - 1);
    return S32((word << shift) | kept);
}

// A partial lwr keeps the register's upper word; a full one sign-extends.
inline gpr do_lwr(uint8_t* rdram, gpr old, int64_t offset, gpr base) {
    const gpr address = base + (gpr)offset;
    const uint32_t shift = 8 * (3 - (address & 3));
    const uint32_t word = c_text_word(rdram, address & ~(gpr)3);
    if (shift == 0) return S32(word);
    const uint32_t kept = (uint32_t)old & ~(0xFFFFFFFFu >> shift);
    return (old & 0xFFFFFFFF00000000ull) | ((word >> shift) | kept);
}

inline void do_swl(uint8_t* rdram, int64_t offset, gpr base, gpr value) {
    const gpr address = base + (gpr)offset;
    const uint32_t shift = 8 * (address & 3);
    const uint32_t aligned = (uint32_t)(address & ~(gpr)3);
    const uint32_t mask = 0xFFFFFFFFu >> shift;
    const uint32_t word = zephr::load_u32(rdram, aligned);
    zephr::store_u32(rdram, aligned, (word & ~mask) | ((uint32_t)value >> shift));
}

inline void do_swr(uint8_t* rdram, int64_t offset, gpr base, gpr value) {
    const gpr address = base + (gpr)offset;
    const uint32_t shift = 8 * (3 - (address & 3));
    const uint32_t aligned = (uint32_t)(address & ~(gpr)3);
    const uint32_t mask = 0xFFFFFFFFu << shift;
    const uint32_t word = zephr::load_u32(rdram, aligned);
    zephr::store_u32(rdram, aligned, (word & ~mask) | ((uint32_t)value << shift));
}

#define TRACE_RETURN()
// The float-mode and NaN checks: the live code makes neither, so the text
// that runs beside it makes none either.
#define CHECK_FR(ctx, reg) ((void)(ctx))
#define NAN_CHECK(value) ((void)0)
