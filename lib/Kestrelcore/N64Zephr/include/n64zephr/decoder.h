// The MIPS decoder of the live translator: one 32-bit word (in host order) at
// a guest address gives an instruction id of the VR4300 set, the raw fields,
// whether it writes its rd or rt general register, its branch class and
// target, its mnemonic and its text form.
//
// The pseudo forms are one fixed set: `b` (beq $zero, $zero) and `negu`
// (subu rd, $zero, rt) have ids of their own, as has `nop` (the zero word);
// every other pattern decodes as the plain instruction (beq with one $zero is
// beq, or with $zero is or, bgezal $zero is bgezal). A word that is no
// instruction of the set (a reserved opcode or function, a field that must be
// zero and is not, coprocessor 2) decodes as `invalid`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "n64zephr/instruction_ids.h"

namespace N64Zephr {

enum class InstrId : uint16_t {
#define N64ZEPHR_ID(id, mnemonic, layout, writes) id,
    N64ZEPHR_INSTRUCTIONS(N64ZEPHR_ID)
#undef N64ZEPHR_ID
        count
};

// How an instruction transfers control.
enum class BranchClass : uint8_t {
    none,
    branch,         // conditional or `b`: PC-relative target, delay slot always runs
    branch_likely,  // the delay slot runs only when the branch is taken
    jump,           // j, jal: target in the current 256 MiB region
    jump_register,  // jr, jalr
};

struct Instruction {
    uint32_t word = 0;
    uint32_t vram = 0;
    InstrId id = InstrId::invalid;

    // Raw fields of the word; which of them mean something depends on the id.
    uint8_t opcode() const { return word >> 26; }
    uint8_t rs() const { return (word >> 21) & 31; }
    uint8_t rt() const { return (word >> 16) & 31; }
    uint8_t rd() const { return (word >> 11) & 31; }
    uint8_t sa() const { return (word >> 6) & 31; }
    uint8_t funct() const { return word & 63; }
    uint16_t imm16() const { return word & 0xFFFF; }
    int32_t simm16() const { return static_cast<int16_t>(word & 0xFFFF); }
    uint32_t target26() const { return word & 0x03FFFFFF; }
    uint8_t fmt() const { return rs(); }
    uint8_t ft() const { return rt(); }
    uint8_t fs() const { return rd(); }
    uint8_t fd() const { return sa(); }
    uint8_t cop1_cs() const { return rd(); }

    bool valid() const { return id != InstrId::invalid; }
    bool writes_rd() const;
    bool writes_rt() const;
    BranchClass branch_class() const;
    // Conditional branches and `b` (the PC-relative forms).
    bool is_branch() const {
        const BranchClass c = branch_class();
        return c == BranchClass::branch || c == BranchClass::branch_likely;
    }
    // The branch or jump target; 0 for instructions without a fixed target.
    uint32_t target() const;
    std::string_view mnemonic() const;
    // The mnemonic and operands, e.g. "addiu $sp, $sp, -0x18". A non-empty
    // `replacement` stands for the immediate, or for the target of a branch or
    // jump (the translator shows its labels there).
    std::string text(std::string_view replacement = {}) const;
};

Instruction decode(uint32_t word, uint32_t vram);
std::string_view mnemonic(InstrId id);

}  // namespace N64Zephr
