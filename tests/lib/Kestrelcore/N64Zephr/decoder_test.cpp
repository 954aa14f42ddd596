// The decoder by encoding class: ids, the fixed pseudo forms, writes-rd/rt,
// branch classes and targets, raw fields and the text form.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "n64zephr/decoder.h"
#include "testbench/mips_encoder.h"

namespace {

using N64Zephr::BranchClass;
using N64Zephr::InstrId;
namespace m = testbench::mips;

// One row holds an instruction word and all that its decoded form must report. The name becomes
// the suffix of the generated test name, so it must be unique and keep to letters, digits and
// underscores; that is why a row is called add_s while its mnemonic is "add.s".
struct DecodeCase {
    const char* name;
    uint32_t word;
    InstrId id;
    const char* mnemonic;
    bool writes_rd;
    bool writes_rt;
    BranchClass branch;
    // An absolute address, not an offset. Rows without an encoded destination expect 0, and that
    // includes jr and jalr, whose destination is in a register.
    uint32_t target;  // at guest address 0x80001000
};

// The address each table row is decoded at. It is separate from the register m::at, which the text
// test uses, so the register needs its qualifier.
constexpr uint32_t at = 0x80001000;

class DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

// Decodes the row's word once and compares each property. Flags, branch class and target are
// checked on all rows, so an ordinary instruction must report "none" and 0 rather than leftovers
// from its bit fields.
TEST_P(DecodeTable, GivesIdFlagsAndTarget) {
    const DecodeCase& c = GetParam();
    const N64Zephr::Instruction i = N64Zephr::decode(c.word, at);
    EXPECT_EQ(i.id, c.id);
    EXPECT_EQ(i.mnemonic(), c.mnemonic);
    // The free function looks the mnemonic up by id alone, while the line above goes through the
    // decoded instruction; both must give the same string.
    EXPECT_EQ(N64Zephr::mnemonic(c.id), c.mnemonic);
    EXPECT_EQ(i.writes_rd(), c.writes_rd);
    EXPECT_EQ(i.writes_rt(), c.writes_rt);
    EXPECT_EQ(i.branch_class(), c.branch);
    EXPECT_EQ(i.target(), c.target);
    // The original word and address must survive decoding, also for words that decode to invalid.
    EXPECT_EQ(i.word, c.word);
    EXPECT_EQ(i.vram, at);
}

// Short names for the classes that fill most rows; jump and jump_register are spelled out where
// they occur.
constexpr auto none = BranchClass::none;
constexpr auto branch = BranchClass::branch;
constexpr auto likely = BranchClass::branch_likely;

// Branch offsets count words from the delay slot. An offset of 3 gives at + 4 + 12 = 0x80001010,
// -1 gives the branch itself, and -2 gives at - 4. The j and jal rows pass full addresses in the
// region of at, so the target comes back unchanged. The reserved rows are mostly valid encodings
// with one field spoiled: sll_with_rs sets rs to 1 where a shift by a constant needs 0, and
// mfc1_low_bits sets a bit that must be clear. They must not decode to the nearest valid
// instruction.
INSTANTIATE_TEST_SUITE_P(
    Decoder, DecodeTable,
    ::testing::Values(
        // The fixed pseudo forms: b and negu on, the others plain.
        DecodeCase{"b", m::beq(m::zero, m::zero, 3), InstrId::b, "b", false, false, branch, at + 4 + 12},
        DecodeCase{"beq_with_one_zero", m::beq(m::t0, m::zero, -1), InstrId::beq, "beq", false, false, branch, at},
        DecodeCase{"negu", m::subu(m::v0, m::zero, m::a1), InstrId::negu, "negu", true, false, none, 0},
        DecodeCase{"subu", m::subu(m::v0, m::a0, m::a1), InstrId::subu, "subu", true, false, none, 0},
        DecodeCase{"or_with_zero", m::or_(m::t0, m::t1, m::zero), InstrId::or_, "or", true, false, none, 0},
        DecodeCase{"bgezal_zero", m::bgezal(m::zero, 2), InstrId::bgezal, "bgezal", false, false, branch, at + 12},
        DecodeCase{"bne_with_zero", m::bne(m::a0, m::zero, 0x10), InstrId::bne, "bne", false, false, branch,
                   at + 4 + 0x40},
        DecodeCase{"nop", 0x00000000, InstrId::nop, "nop", false, false, none, 0},
        DecodeCase{"sll", m::sll(m::t0, m::t1, 4), InstrId::sll, "sll", true, false, none, 0},
        DecodeCase{"tlbp", m::tlbp(), InstrId::tlbp, "tlbp", false, false, none, 0},
        // One row per encoding class.
        DecodeCase{"addiu", m::addiu(m::sp, m::sp, -0x18), InstrId::addiu, "addiu", false, true, none, 0},
        DecodeCase{"lui", m::lui(m::t0, 0x8010), InstrId::lui, "lui", false, true, none, 0},
        DecodeCase{"lw", m::lw(m::t0, 4, m::sp), InstrId::lw, "lw", false, true, none, 0},
        DecodeCase{"sw", m::sw(m::ra, 0x14, m::sp), InstrId::sw, "sw", false, false, none, 0},
        DecodeCase{"ldl", 0x68880007, InstrId::ldl, "ldl", false, true, none, 0},
        DecodeCase{"sdr", 0xB4880000, InstrId::sdr, "sdr", false, false, none, 0},
        DecodeCase{"sc_writes_its_flag", 0xE0880000, InstrId::sc, "sc", false, true, none, 0},
        DecodeCase{"lwc1_writes_no_gpr", m::lwc1(2, 8, m::sp), InstrId::lwc1, "lwc1", false, false, none, 0},
        DecodeCase{"beql", m::beql(m::a0, m::a1, -2), InstrId::beql, "beql", false, false, likely, at - 4},
        DecodeCase{"j", m::j(0x80345678), InstrId::j, "j", false, false, BranchClass::jump, 0x80345678},
        DecodeCase{"jal", m::jal(0x8F000010), InstrId::jal, "jal", false, false, BranchClass::jump, 0x8F000010},
        DecodeCase{"jr", m::jr(m::ra), InstrId::jr, "jr", false, false, BranchClass::jump_register, 0},
        DecodeCase{"jalr", m::jalr(m::ra, m::t9), InstrId::jalr, "jalr", true, false, BranchClass::jump_register, 0},
        DecodeCase{"dmult", m::dmult(m::a0, m::a1), InstrId::dmult, "dmult", false, false, none, 0},
        DecodeCase{"ddiv", m::ddiv(m::a0, m::a1), InstrId::ddiv, "ddiv", false, false, none, 0},
        DecodeCase{"daddu", m::daddu(m::v0, m::a0, m::a1), InstrId::daddu, "daddu", true, false, none, 0},
        DecodeCase{"mfc1", m::mfc1(m::v0, 12), InstrId::mfc1, "mfc1", false, true, none, 0},
        DecodeCase{"mfc0", 0x40026000, InstrId::mfc0, "mfc0", false, true, none, 0},
        DecodeCase{"bc1tl", 0x4503FFFF, InstrId::bc1tl, "bc1tl", false, false, likely, at},
        DecodeCase{"add_s", m::cop1(m::fmt_s, 4, 2, 0, 0), InstrId::add_s, "add.s", false, false, none, 0},
        DecodeCase{"c_un_s", m::c_cond(m::fmt_s, 2, 4, 1), InstrId::c_un_s, "c.un.s", false, false, none, 0},
        DecodeCase{"c_ngt_d", m::c_cond(m::fmt_d, 2, 4, 15), InstrId::c_ngt_d, "c.ngt.d", false, false, none, 0},
        DecodeCase{"c_sf_d", m::c_cond(m::fmt_d, 2, 4, 8), InstrId::c_sf_d, "c.sf.d", false, false, none, 0},
        DecodeCase{"cvt_d_l", m::cop1(m::fmt_l, 0, 2, 0, 33), InstrId::cvt_d_l, "cvt.d.l", false, false, none, 0},
        DecodeCase{"cvt_s_w", m::cop1(m::fmt_w, 0, 2, 0, 32), InstrId::cvt_s_w, "cvt.s.w", false, false, none, 0},
        DecodeCase{"trunc_l_d", m::cop1(m::fmt_d, 0, 2, 0, 9), InstrId::trunc_l_d, "trunc.l.d", false, false, none, 0},
        // Reserved words.
        DecodeCase{"reserved_opcode", 0x7C000000, InstrId::invalid, "invalid", false, false, none, 0},
        DecodeCase{"reserved_function", 0x00000001, InstrId::invalid, "invalid", false, false, none, 0},
        DecodeCase{"sll_with_rs", 0x00201000 | (8 << 11), InstrId::invalid, "invalid", false, false, none, 0},
        DecodeCase{"cvt_d_d", m::cop1(m::fmt_d, 0, 2, 0, 33), InstrId::invalid, "invalid", false, false, none, 0},
        DecodeCase{"compare_with_fd", m::c_cond(m::fmt_s, 2, 4, 2) | (1 << 6), InstrId::invalid, "invalid", false,
                   false, none, 0},
        DecodeCase{"mfc1_low_bits", m::mfc1(m::v0, 12) | 1, InstrId::invalid, "invalid", false, false, none, 0},
        DecodeCase{"lwc2", 0xC8000000, InstrId::invalid, "invalid", false, false, none, 0},
        DecodeCase{"bc1_with_cc", 0x45040000, InstrId::invalid, "invalid", false, false, none, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// Reads fields straight from known words. Float and integer names overlap in the encoding: fmt,
// ft, fs and fd lie where rs, rt, rd and sa lie in an integer instruction, so a shifted accessor
// shows up in one of the groups below.
TEST(Decoder, ExposesTheRawFields) {
    // add.d $f6, $f2, $f4 and lw $t0, -8($sp)
    const N64Zephr::Instruction f = N64Zephr::decode(m::cop1(m::fmt_d, 4, 2, 6, 0), at);
    EXPECT_EQ(f.id, InstrId::add_d);
    // 17 is the format number of double precision, matching the m::fmt_d passed in. The encoder
    // takes ft, fs, fd in that order, the reverse of the written operands.
    EXPECT_EQ(f.fmt(), 17);
    EXPECT_EQ(f.ft(), 4);
    EXPECT_EQ(f.fs(), 2);
    EXPECT_EQ(f.fd(), 6);
    const N64Zephr::Instruction l = N64Zephr::decode(m::lw(m::t0, -8, m::sp), at);
    EXPECT_EQ(l.opcode(), 35);
    EXPECT_EQ(l.rs(), 29);
    EXPECT_EQ(l.rt(), 8);
    // The same 16 bits read both ways: -8 is 0xFFF8 unsigned, and only simm16 extends the sign.
    EXPECT_EQ(l.imm16(), 0xFFF8);
    EXPECT_EQ(l.simm16(), -8);
    // A shift by a constant takes its source from rt, not rs, and 31 is the largest value the
    // five-bit sa field can hold.
    const N64Zephr::Instruction s = N64Zephr::decode(m::sll(m::t0, m::t1, 31), at);
    EXPECT_EQ(s.rd(), 8);
    EXPECT_EQ(s.rt(), 9);
    EXPECT_EQ(s.sa(), 31);
    EXPECT_EQ(s.funct(), 0);
    const N64Zephr::Instruction c = N64Zephr::decode(0x4442F800, at);  // cfc1 $v0, $31
    EXPECT_EQ(c.id, InstrId::cfc1);
    // The control register number sits in the field that is rd elsewhere: bits 11 to 15 of
    // 0x4442F800 are all ones, giving 31.
    EXPECT_EQ(c.cop1_cs(), 31);
    // The field holds a word index without the top four address bits: 0x80345678 loses its leading
    // 8, and 0x00345678 / 4 is 0x000D159E.
    EXPECT_EQ(N64Zephr::decode(m::j(0x80345678), at).target26(), 0x000D159Eu);
}

// The top four bits come from the address of the delay slot. Here that is 0x8FFFFFFC + 4 =
// 0x90000000, so the target is 0x90000040; taking them from the jump itself would give 0x80000040.
TEST(Decoder, JumpTargetStaysInTheRegionOfTheDelaySlot) {
    // A j in the last word of a 256 MiB region jumps within the next one.
    EXPECT_EQ(N64Zephr::decode(m::j(0x00000040), 0x8FFFFFFC).target(), 0x90000040u);
}

// Checks the operand order and number format per instruction shape. The optional argument of
// text() replaces the immediate or the branch target, which lets a caller print a symbol or label
// in its place.
TEST(Decoder, WritesItsTextForm) {
    EXPECT_EQ(N64Zephr::decode(m::addiu(m::sp, m::sp, -0x18), at).text(), "addiu $sp, $sp, -0x18");
    EXPECT_EQ(N64Zephr::decode(m::lw(m::t0, 0x10, m::sp), at).text(), "lw $t0, 0x10($sp)");
    EXPECT_EQ(N64Zephr::decode(m::lui(m::at, 0x8010), at).text("%hi(sym)"), "lui $at, %hi(sym)");
    EXPECT_EQ(N64Zephr::decode(m::beq(m::zero, m::zero, 3), at).text(), "b 0x80001010");
    EXPECT_EQ(N64Zephr::decode(m::bne(m::a0, m::zero, 3), at).text("L_80001010"), "bne $a0, $zero, L_80001010");
    EXPECT_EQ(N64Zephr::decode(m::jal(0x80200000), at).text(), "jal 0x80200000");
    // The pseudo forms drop their fixed zero operand, so negu prints two registers although the
    // word encodes three.
    EXPECT_EQ(N64Zephr::decode(m::subu(m::v0, m::zero, m::a1), at).text(), "negu $v0, $a1");
    // Printed as fd, fs, ft, while the encoder call lists ft, fs, fd.
    EXPECT_EQ(N64Zephr::decode(m::cop1(m::fmt_d, 4, 2, 6, 0), at).text(), "add.d $f6, $f2, $f4");
    EXPECT_EQ(N64Zephr::decode(m::jr(m::ra), at).text(), "jr $ra");
    EXPECT_EQ(N64Zephr::decode(0, at).text(), "nop");
    EXPECT_EQ(N64Zephr::decode(0x7C000000, at).text(), "invalid");
}

}  // namespace
