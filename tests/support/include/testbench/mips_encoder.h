// A small MIPS encoder for tests and benchmarks: builds instruction words from
// their fields, written from the architecture's encoding rules (not from the
// decoder under test), so sequences of code can be made by name.
#pragma once

#include <cstdint>

namespace testbench::mips {

// Each function packs its operands into one 32-bit instruction word and returns it as a plain
// value, so a sequence is just a list of calls and can be built at compile time. Most go through
// i_type or r_type, while jumps and several coprocessor forms shift their own fields. The
// enumerators run from 0 to 31 in hardware order, which lets a register be shifted straight into
// its field. Apart from immediates and jump targets nothing is masked, so callers must keep
// operands in range.
enum Reg : uint32_t {
    zero = 0, at, v0, v1, a0, a1, a2, a3, t0, t1, t2, t3, t4, t5, t6, t7,
    s0, s1, s2, s3, s4, s5, s6, s7, t8, t9, k0, k1, gp, sp, fp, ra
};

// The mask keeps a negative immediate out of the upper fields: -4 arrives as 0xFFFFFFFC and is
// stored as 0xFFFC.
constexpr uint32_t i_type(uint32_t op, uint32_t rs, uint32_t rt, uint32_t imm) {
    return (op << 26) | (rs << 21) | (rt << 16) | (imm & 0xFFFF);
}
// The major opcode stays 0, so funct alone selects the operation. A shift amount above 31 would
// spill into rd.
constexpr uint32_t r_type(uint32_t rs, uint32_t rt, uint32_t rd, uint32_t sa, uint32_t funct) {
    return (rs << 21) | (rt << 16) | (rd << 11) | (sa << 6) | funct;
}

constexpr uint32_t nop() { return 0; }
constexpr uint32_t lui(Reg rt, uint32_t imm) { return i_type(15, 0, rt, imm); }
constexpr uint32_t addiu(Reg rt, Reg rs, int32_t imm) { return i_type(9, rs, rt, static_cast<uint32_t>(imm)); }
constexpr uint32_t ori(Reg rt, Reg rs, uint32_t imm) { return i_type(13, rs, rt, imm); }
constexpr uint32_t lw(Reg rt, int32_t offset, Reg base) { return i_type(35, base, rt, static_cast<uint32_t>(offset)); }
constexpr uint32_t sw(Reg rt, int32_t offset, Reg base) { return i_type(43, base, rt, static_cast<uint32_t>(offset)); }
constexpr uint32_t lwc1(uint32_t ft, int32_t offset, Reg base) {
    return i_type(49, base, ft, static_cast<uint32_t>(offset));
}
// Branch offsets count instructions from the delay slot, not bytes, so -1 branches to itself.
constexpr uint32_t beq(Reg rs, Reg rt, int32_t offset) { return i_type(4, rs, rt, static_cast<uint32_t>(offset)); }
constexpr uint32_t bne(Reg rs, Reg rt, int32_t offset) { return i_type(5, rs, rt, static_cast<uint32_t>(offset)); }
constexpr uint32_t beql(Reg rs, Reg rt, int32_t offset) { return i_type(20, rs, rt, static_cast<uint32_t>(offset)); }
// Opcode 1 uses the rt field as a selector, and 17 there picks this branch.
constexpr uint32_t bgezal(Reg rs, int32_t offset) { return i_type(1, rs, 17, static_cast<uint32_t>(offset)); }
constexpr uint32_t sltiu(Reg rt, Reg rs, int32_t imm) { return i_type(11, rs, rt, static_cast<uint32_t>(imm)); }
// Takes a byte address and keeps bits 2 to 27: 0x80001000 gives 0x08000400. The top four bits come
// from the delay slot's address at run time.
constexpr uint32_t j(uint32_t target) { return (2u << 26) | ((target >> 2) & 0x03FFFFFF); }
constexpr uint32_t jal(uint32_t target) { return (3u << 26) | ((target >> 2) & 0x03FFFFFF); }

constexpr uint32_t sll(Reg rd, Reg rt, uint32_t sa) { return r_type(0, rt, rd, sa, 0); }
constexpr uint32_t jr(Reg rs) { return r_type(rs, 0, 0, 0, 8); }
constexpr uint32_t jalr(Reg rd, Reg rs) { return r_type(rs, 0, rd, 0, 9); }
constexpr uint32_t addu(Reg rd, Reg rs, Reg rt) { return r_type(rs, rt, rd, 0, 33); }
constexpr uint32_t subu(Reg rd, Reg rs, Reg rt) { return r_type(rs, rt, rd, 0, 35); }
constexpr uint32_t or_(Reg rd, Reg rs, Reg rt) { return r_type(rs, rt, rd, 0, 37); }
constexpr uint32_t daddu(Reg rd, Reg rs, Reg rt) { return r_type(rs, rt, rd, 0, 45); }
// The product goes to HI and LO, so rd stays 0.
constexpr uint32_t dmult(Reg rs, Reg rt) { return r_type(rs, rt, 0, 0, 28); }
constexpr uint32_t ddiv(Reg rs, Reg rt) { return r_type(rs, rt, 0, 0, 30); }

// Coprocessor 0 and 1.
constexpr uint32_t tlbp() { return (16u << 26) | (1u << 25) | 8; }
constexpr uint32_t mfc1(Reg rt, uint32_t fs) { return (17u << 26) | (0u << 21) | (rt << 16) | (fs << 11); }
constexpr uint32_t cop1(uint32_t fmt, uint32_t ft, uint32_t fs, uint32_t fd, uint32_t funct) {
    return (17u << 26) | (fmt << 21) | (ft << 16) | (fs << 11) | (fd << 6) | funct;
}
constexpr uint32_t fmt_s = 16, fmt_d = 17, fmt_w = 20, fmt_l = 21;
constexpr uint32_t mtc1(Reg rt, uint32_t fs) { return (17u << 26) | (4u << 21) | (rt << 16) | (fs << 11); }
constexpr uint32_t swc1(uint32_t ft, int32_t offset, Reg base) { return i_type(57, base, ft, static_cast<uint32_t>(offset)); }
// Masks the offset itself because it bypasses i_type; bit 16 selects branching on true.
constexpr uint32_t bc1t(int32_t offset) { return (17u << 26) | (8u << 21) | (1u << 16) | (static_cast<uint32_t>(offset) & 0xFFFF); }
// Operands come as fs, ft, the reverse of cop1. A cond of 12 gives funct 60; above 15 it would
// overflow into fd.
constexpr uint32_t c_cond(uint32_t fmt, uint32_t fs, uint32_t ft, uint32_t cond) {
    return cop1(fmt, ft, fs, 0, 48 + cond);
}

}  // namespace testbench::mips
