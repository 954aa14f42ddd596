#include "n64zephr/decoder.h"

#include <array>

#include <fmt/format.h>

namespace N64Zephr {
namespace {

enum class OperandLayout : uint8_t {
    none,
    rd_rt_sa,
    rd_rt_rs,
    rd_rs_rt,
    rd_rt,
    rd_rs,
    rd,
    rs,
    rs_rt,
    code20,
    rs_branch,
    rs_rt_branch,
    branch,
    jump,
    rs_simm,
    rt_rs_simm,
    rt_rs_uimm,
    rt_uimm,
    rt_offset_base,
    ft_offset_base,
    op_offset_base,
    rt_cop0,
    rt_fs,
    rt_cop1_cs,
    fd_fs_ft,
    fd_fs,
    fs_ft,
};

enum class Writes : uint8_t { none, rd, rt };

struct IdInfo {
    std::string_view mnemonic;
    OperandLayout layout;
    Writes writes;
};

constexpr std::array<IdInfo, static_cast<size_t>(InstrId::count)> id_info{{
#define N64ZEPHR_INFO(id, mnemonic, layout, writes) {mnemonic, OperandLayout::layout, Writes::writes},
    N64ZEPHR_INSTRUCTIONS(N64ZEPHR_INFO)
#undef N64ZEPHR_INFO
}};

const IdInfo& info(InstrId id) { return id_info[static_cast<size_t>(id)]; }

// Fields that an encoding requires to be zero.
constexpr uint32_t rs_field = 0x03E00000;
constexpr uint32_t rt_field = 0x001F0000;
constexpr uint32_t rd_field = 0x0000F800;
constexpr uint32_t sa_field = 0x000007C0;
constexpr uint32_t low11 = 0x000007FF;

// One encoding of a decode table: the id and the bits that must be zero.
struct Row {
    InstrId id = InstrId::invalid;
    uint32_t zero_mask = 0;
};

using I = InstrId;

template <size_t N>
using Table = std::array<Row, N>;

// Opcode 0, by function field.
constexpr Table<64> special_table = [] {
    Table<64> t{};
    t[0] = {I::sll, rs_field};
    t[2] = {I::srl, rs_field};
    t[3] = {I::sra, rs_field};
    t[4] = {I::sllv, sa_field};
    t[6] = {I::srlv, sa_field};
    t[7] = {I::srav, sa_field};
    t[8] = {I::jr, rt_field | rd_field | sa_field};
    t[9] = {I::jalr, rt_field | sa_field};
    t[12] = {I::syscall, 0};
    t[13] = {I::break_, 0};
    t[15] = {I::sync, rs_field | rt_field | rd_field | sa_field};
    t[16] = {I::mfhi, rs_field | rt_field | sa_field};
    t[17] = {I::mthi, rt_field | rd_field | sa_field};
    t[18] = {I::mflo, rs_field | rt_field | sa_field};
    t[19] = {I::mtlo, rt_field | rd_field | sa_field};
    t[20] = {I::dsllv, sa_field};
    t[22] = {I::dsrlv, sa_field};
    t[23] = {I::dsrav, sa_field};
    t[24] = {I::mult, rd_field | sa_field};
    t[25] = {I::multu, rd_field | sa_field};
    t[26] = {I::div, rd_field | sa_field};
    t[27] = {I::divu, rd_field | sa_field};
    t[28] = {I::dmult, rd_field | sa_field};
    t[29] = {I::dmultu, rd_field | sa_field};
    t[30] = {I::ddiv, rd_field | sa_field};
    t[31] = {I::ddivu, rd_field | sa_field};
    t[32] = {I::add, sa_field};
    t[33] = {I::addu, sa_field};
    t[34] = {I::sub, sa_field};
    t[35] = {I::subu, sa_field};
    t[36] = {I::and_, sa_field};
    t[37] = {I::or_, sa_field};
    t[38] = {I::xor_, sa_field};
    t[39] = {I::nor, sa_field};
    t[42] = {I::slt, sa_field};
    t[43] = {I::sltu, sa_field};
    t[44] = {I::dadd, sa_field};
    t[45] = {I::daddu, sa_field};
    t[46] = {I::dsub, sa_field};
    t[47] = {I::dsubu, sa_field};
    t[48] = {I::tge, 0};
    t[49] = {I::tgeu, 0};
    t[50] = {I::tlt, 0};
    t[51] = {I::tltu, 0};
    t[52] = {I::teq, 0};
    t[54] = {I::tne, 0};
    t[56] = {I::dsll, rs_field};
    t[58] = {I::dsrl, rs_field};
    t[59] = {I::dsra, rs_field};
    t[60] = {I::dsll32, rs_field};
    t[62] = {I::dsrl32, rs_field};
    t[63] = {I::dsra32, rs_field};
    return t;
}();

// Opcode 1, by rt field.
constexpr Table<32> regimm_table = [] {
    Table<32> t{};
    t[0] = {I::bltz, 0};
    t[1] = {I::bgez, 0};
    t[2] = {I::bltzl, 0};
    t[3] = {I::bgezl, 0};
    t[8] = {I::tgei, 0};
    t[9] = {I::tgeiu, 0};
    t[10] = {I::tlti, 0};
    t[11] = {I::tltiu, 0};
    t[12] = {I::teqi, 0};
    t[14] = {I::tnei, 0};
    t[16] = {I::bltzal, 0};
    t[17] = {I::bgezal, 0};
    t[18] = {I::bltzall, 0};
    t[19] = {I::bgezall, 0};
    return t;
}();

// The primary opcodes that are instructions by themselves.
constexpr Table<64> primary_table = [] {
    Table<64> t{};
    t[2] = {I::j, 0};
    t[3] = {I::jal, 0};
    t[4] = {I::beq, 0};
    t[5] = {I::bne, 0};
    t[6] = {I::blez, rt_field};
    t[7] = {I::bgtz, rt_field};
    t[8] = {I::addi, 0};
    t[9] = {I::addiu, 0};
    t[10] = {I::slti, 0};
    t[11] = {I::sltiu, 0};
    t[12] = {I::andi, 0};
    t[13] = {I::ori, 0};
    t[14] = {I::xori, 0};
    t[15] = {I::lui, rs_field};
    t[20] = {I::beql, 0};
    t[21] = {I::bnel, 0};
    t[22] = {I::blezl, rt_field};
    t[23] = {I::bgtzl, rt_field};
    t[24] = {I::daddi, 0};
    t[25] = {I::daddiu, 0};
    t[26] = {I::ldl, 0};
    t[27] = {I::ldr, 0};
    t[32] = {I::lb, 0};
    t[33] = {I::lh, 0};
    t[34] = {I::lwl, 0};
    t[35] = {I::lw, 0};
    t[36] = {I::lbu, 0};
    t[37] = {I::lhu, 0};
    t[38] = {I::lwr, 0};
    t[39] = {I::lwu, 0};
    t[40] = {I::sb, 0};
    t[41] = {I::sh, 0};
    t[42] = {I::swl, 0};
    t[43] = {I::sw, 0};
    t[44] = {I::sdl, 0};
    t[45] = {I::sdr, 0};
    t[46] = {I::swr, 0};
    t[47] = {I::cache, 0};
    t[48] = {I::ll, 0};
    t[49] = {I::lwc1, 0};
    t[52] = {I::lld, 0};
    t[53] = {I::ldc1, 0};
    t[55] = {I::ld, 0};
    t[56] = {I::sc, 0};
    t[57] = {I::swc1, 0};
    t[60] = {I::scd, 0};
    t[61] = {I::sdc1, 0};
    t[63] = {I::sd, 0};
    return t;
}();

// Opcode 16: the moves by rs field; with bit 25 set, the operations by function.
constexpr Table<32> cop0_move_table = [] {
    Table<32> t{};
    t[0] = {I::mfc0, low11};
    t[1] = {I::dmfc0, low11};
    t[4] = {I::mtc0, low11};
    t[5] = {I::dmtc0, low11};
    return t;
}();

constexpr uint32_t cop_function_zero = 0x01FFFFC0;  // bits 6 to 24
constexpr Table<64> cop0_function_table = [] {
    Table<64> t{};
    t[1] = {I::tlbr, cop_function_zero};
    t[2] = {I::tlbwi, cop_function_zero};
    t[6] = {I::tlbwr, cop_function_zero};
    t[8] = {I::tlbp, cop_function_zero};
    t[24] = {I::eret, cop_function_zero};
    return t;
}();

// Opcode 17 by rs field: the moves and the branches (rs 8, by rt field).
constexpr Table<32> cop1_move_table = [] {
    Table<32> t{};
    t[0] = {I::mfc1, low11};
    t[1] = {I::dmfc1, low11};
    t[2] = {I::cfc1, low11};
    t[4] = {I::mtc1, low11};
    t[5] = {I::dmtc1, low11};
    t[6] = {I::ctc1, low11};
    return t;
}();

constexpr Table<32> cop1_branch_table = [] {
    Table<32> t{};
    t[0] = {I::bc1f, 0};
    t[1] = {I::bc1t, 0};
    t[2] = {I::bc1fl, 0};
    t[3] = {I::bc1tl, 0};
    return t;
}();

// The operations of the single and double formats share the function layout;
// `for_single` picks the id of each format.
constexpr Table<64> float_format_table(bool for_single) {
    Table<64> t{};
    auto pick = [for_single](I s, I d) { return for_single ? s : d; };
    t[0] = {pick(I::add_s, I::add_d), 0};
    t[1] = {pick(I::sub_s, I::sub_d), 0};
    t[2] = {pick(I::mul_s, I::mul_d), 0};
    t[3] = {pick(I::div_s, I::div_d), 0};
    t[4] = {pick(I::sqrt_s, I::sqrt_d), rt_field};
    t[5] = {pick(I::abs_s, I::abs_d), rt_field};
    t[6] = {pick(I::mov_s, I::mov_d), rt_field};
    t[7] = {pick(I::neg_s, I::neg_d), rt_field};
    t[8] = {pick(I::round_l_s, I::round_l_d), rt_field};
    t[9] = {pick(I::trunc_l_s, I::trunc_l_d), rt_field};
    t[10] = {pick(I::ceil_l_s, I::ceil_l_d), rt_field};
    t[11] = {pick(I::floor_l_s, I::floor_l_d), rt_field};
    t[12] = {pick(I::round_w_s, I::round_w_d), rt_field};
    t[13] = {pick(I::trunc_w_s, I::trunc_w_d), rt_field};
    t[14] = {pick(I::ceil_w_s, I::ceil_w_d), rt_field};
    t[15] = {pick(I::floor_w_s, I::floor_w_d), rt_field};
    if (!for_single) t[32] = {I::cvt_s_d, rt_field};
    if (for_single) t[33] = {I::cvt_d_s, rt_field};
    t[36] = {pick(I::cvt_w_s, I::cvt_w_d), rt_field};
    t[37] = {pick(I::cvt_l_s, I::cvt_l_d), rt_field};
    constexpr I single_compares[16] = {I::c_f_s,   I::c_un_s,  I::c_eq_s,   I::c_ueq_s, I::c_olt_s, I::c_ult_s,
                                       I::c_ole_s, I::c_ule_s, I::c_sf_s,   I::c_ngle_s, I::c_seq_s, I::c_ngl_s,
                                       I::c_lt_s,  I::c_nge_s, I::c_le_s,   I::c_ngt_s};
    constexpr I double_compares[16] = {I::c_f_d,   I::c_un_d,  I::c_eq_d,   I::c_ueq_d, I::c_olt_d, I::c_ult_d,
                                       I::c_ole_d, I::c_ule_d, I::c_sf_d,   I::c_ngle_d, I::c_seq_d, I::c_ngl_d,
                                       I::c_lt_d,  I::c_nge_d, I::c_le_d,   I::c_ngt_d};
    for (int c = 0; c < 16; ++c) t[48 + c] = {for_single ? single_compares[c] : double_compares[c], sa_field};
    return t;
}

constexpr Table<64> single_table = float_format_table(true);
constexpr Table<64> double_table = float_format_table(false);

constexpr Table<64> integer_format_table(bool for_word) {
    Table<64> t{};
    t[32] = {for_word ? I::cvt_s_w : I::cvt_s_l, rt_field};
    t[33] = {for_word ? I::cvt_d_w : I::cvt_d_l, rt_field};
    return t;
}

constexpr Table<64> word_table = integer_format_table(true);
constexpr Table<64> long_table = integer_format_table(false);

Row cop1_row(uint32_t word) {
    const uint32_t rs = (word >> 21) & 31;
    switch (rs) {
        case 8: return cop1_branch_table[(word >> 16) & 31];
        case 16: return single_table[word & 63];
        case 17: return double_table[word & 63];
        case 20: return word_table[word & 63];
        case 21: return long_table[word & 63];
        default: return cop1_move_table[rs];
    }
}

Row row_of(uint32_t word) {
    const uint32_t opcode = word >> 26;
    switch (opcode) {
        case 0: return special_table[word & 63];
        case 1: return regimm_table[(word >> 16) & 31];
        case 16:
            if (word & 0x02000000) return cop0_function_table[word & 63];
            return cop0_move_table[(word >> 21) & 31];
        case 17: return cop1_row(word);
        default: return primary_table[opcode];
    }
}

constexpr std::array<std::string_view, 32> gpr_names = {
    "$zero", "$at", "$v0", "$v1", "$a0", "$a1", "$a2", "$a3", "$t0", "$t1", "$t2", "$t3", "$t4", "$t5", "$t6", "$t7",
    "$s0",   "$s1", "$s2", "$s3", "$s4", "$s5", "$s6", "$s7", "$t8", "$t9", "$k0", "$k1", "$gp", "$sp", "$fp", "$ra"};

std::string signed_hex(int32_t value) {
    return value < 0 ? fmt::format("-0x{:X}", -static_cast<int64_t>(value)) : fmt::format("0x{:X}", value);
}

}  // namespace

Instruction decode(uint32_t word, uint32_t vram) {
    Instruction instruction;
    instruction.word = word;
    instruction.vram = vram;
    if (word == 0) {
        instruction.id = InstrId::nop;
        return instruction;
    }
    const Row row = row_of(word);
    if (row.id == InstrId::invalid || (word & row.zero_mask) != 0) return instruction;
    instruction.id = row.id;
    if (row.id == InstrId::beq && instruction.rs() == 0 && instruction.rt() == 0)
        instruction.id = InstrId::b;
    else if (row.id == InstrId::subu && instruction.rs() == 0)
        instruction.id = InstrId::negu;
    return instruction;
}

std::string_view mnemonic(InstrId id) {
    return id < InstrId::count ? info(id).mnemonic : info(InstrId::invalid).mnemonic;
}

bool Instruction::writes_rd() const { return info(id).writes == Writes::rd; }
bool Instruction::writes_rt() const { return info(id).writes == Writes::rt; }

BranchClass Instruction::branch_class() const {
    switch (id) {
        case I::b:
        case I::beq:
        case I::bne:
        case I::blez:
        case I::bgtz:
        case I::bltz:
        case I::bgez:
        case I::bltzal:
        case I::bgezal:
        case I::bc1f:
        case I::bc1t: return BranchClass::branch;
        case I::beql:
        case I::bnel:
        case I::blezl:
        case I::bgtzl:
        case I::bltzl:
        case I::bgezl:
        case I::bltzall:
        case I::bgezall:
        case I::bc1fl:
        case I::bc1tl: return BranchClass::branch_likely;
        case I::j:
        case I::jal: return BranchClass::jump;
        case I::jr:
        case I::jalr: return BranchClass::jump_register;
        default: return BranchClass::none;
    }
}

uint32_t Instruction::target() const {
    switch (branch_class()) {
        case BranchClass::branch:
        case BranchClass::branch_likely: return vram + 4 + (static_cast<uint32_t>(simm16()) << 2);
        case BranchClass::jump: return ((vram + 4) & 0xF0000000) | (target26() << 2);
        default: return 0;
    }
}

std::string_view Instruction::mnemonic() const { return info(id).mnemonic; }

std::string Instruction::text(std::string_view replacement) const {
    const std::string_view m = mnemonic();
    auto gpr = [](uint8_t r) { return gpr_names[r]; };
    auto imm_or = [&](std::string value) { return replacement.empty() ? value : std::string(replacement); };
    const std::string target_text = imm_or(fmt::format("0x{:08X}", target()));
    switch (info(id).layout) {
        case OperandLayout::none: return std::string(m);
        case OperandLayout::rd_rt_sa: return fmt::format("{} {}, {}, {}", m, gpr(rd()), gpr(rt()), sa());
        case OperandLayout::rd_rt_rs: return fmt::format("{} {}, {}, {}", m, gpr(rd()), gpr(rt()), gpr(rs()));
        case OperandLayout::rd_rs_rt: return fmt::format("{} {}, {}, {}", m, gpr(rd()), gpr(rs()), gpr(rt()));
        case OperandLayout::rd_rt: return fmt::format("{} {}, {}", m, gpr(rd()), gpr(rt()));
        case OperandLayout::rd_rs: return fmt::format("{} {}, {}", m, gpr(rd()), gpr(rs()));
        case OperandLayout::rd: return fmt::format("{} {}", m, gpr(rd()));
        case OperandLayout::rs: return fmt::format("{} {}", m, gpr(rs()));
        case OperandLayout::rs_rt: return fmt::format("{} {}, {}", m, gpr(rs()), gpr(rt()));
        case OperandLayout::code20: {
            const uint32_t code = (word >> 6) & 0xFFFFF;
            return code == 0 ? std::string(m) : fmt::format("{} 0x{:X}", m, code);
        }
        case OperandLayout::rs_branch: return fmt::format("{} {}, {}", m, gpr(rs()), target_text);
        case OperandLayout::rs_rt_branch: return fmt::format("{} {}, {}, {}", m, gpr(rs()), gpr(rt()), target_text);
        case OperandLayout::branch:
        case OperandLayout::jump: return fmt::format("{} {}", m, target_text);
        case OperandLayout::rs_simm: return fmt::format("{} {}, {}", m, gpr(rs()), imm_or(signed_hex(simm16())));
        case OperandLayout::rt_rs_simm:
            return fmt::format("{} {}, {}, {}", m, gpr(rt()), gpr(rs()), imm_or(signed_hex(simm16())));
        case OperandLayout::rt_rs_uimm:
            return fmt::format("{} {}, {}, {}", m, gpr(rt()), gpr(rs()), imm_or(fmt::format("0x{:X}", imm16())));
        case OperandLayout::rt_uimm:
            return fmt::format("{} {}, {}", m, gpr(rt()), imm_or(fmt::format("0x{:X}", imm16())));
        case OperandLayout::rt_offset_base:
            return fmt::format("{} {}, {}({})", m, gpr(rt()), imm_or(signed_hex(simm16())), gpr(rs()));
        case OperandLayout::ft_offset_base:
            return fmt::format("{} $f{}, {}({})", m, ft(), imm_or(signed_hex(simm16())), gpr(rs()));
        case OperandLayout::op_offset_base:
            return fmt::format("{} 0x{:X}, {}({})", m, rt(), imm_or(signed_hex(simm16())), gpr(rs()));
        case OperandLayout::rt_cop0: return fmt::format("{} {}, ${}", m, gpr(rt()), rd());
        case OperandLayout::rt_fs: return fmt::format("{} {}, $f{}", m, gpr(rt()), fs());
        case OperandLayout::rt_cop1_cs: return fmt::format("{} {}, ${}", m, gpr(rt()), cop1_cs());
        case OperandLayout::fd_fs_ft: return fmt::format("{} $f{}, $f{}, $f{}", m, fd(), fs(), ft());
        case OperandLayout::fd_fs: return fmt::format("{} $f{}, $f{}", m, fd(), fs());
        case OperandLayout::fs_ft: return fmt::format("{} $f{}, $f{}", m, fs(), ft());
    }
    return std::string(m);
}

}  // namespace N64Zephr
