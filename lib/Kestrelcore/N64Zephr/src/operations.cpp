#include "n64zephr/operations.h"

namespace N64Zephr {
namespace {

using I = InstrId;
using K = OperandKind;
using U = UnaryOp;
using B = BinaryOp;

constexpr bool yes = true;
constexpr bool no = false;

constexpr BinaryInputs plain(K a, K b) { return {{U::Plain, U::Plain}, {a, b}}; }
constexpr BinaryInputs with_ops(U op_a, K a, U op_b, K b) { return {{op_a, op_b}, {a, b}}; }

using UnaryPair = OpTable<UnaryOpEntry>::Pair;
using BinaryPair = OpTable<BinaryOpEntry>::Pair;
using BranchPair = OpTable<BranchOpEntry>::Pair;
using StorePair = OpTable<StoreOpEntry>::Pair;

constexpr std::array<UnaryPair, 35> unary_pairs{{
    {I::lui, {U::UpperImmediate, K::GprRt, K::ImmUnsigned, no, no}},
    {I::mthi, {U::Plain, K::HiRegister, K::GprRs, no, no}},
    {I::mtlo, {U::Plain, K::LoRegister, K::GprRs, no, no}},
    {I::mfhi, {U::Plain, K::GprRd, K::HiRegister, no, no}},
    {I::mflo, {U::Plain, K::GprRd, K::LoRegister, no, no}},
    {I::mtc1, {U::Plain, K::FsAsWord, K::GprRt, no, no}},
    {I::mfc1, {U::CastInt32, K::GprRt, K::FsAsWord, no, no}},
    {I::dmtc1, {U::Plain, K::FsAsDword, K::GprRt, no, no}},
    {I::dmfc1, {U::Plain, K::GprRt, K::FsAsDword, no, no}},
    {I::mov_s, {U::Plain, K::FdAsFloat, K::FsAsFloat, yes, no}},
    {I::mov_d, {U::Plain, K::FdAsDouble, K::FsAsDouble, yes, no}},
    {I::neg_s, {U::NegS, K::FdAsFloat, K::FsAsFloat, yes, yes}},
    {I::abs_s, {U::AbsS, K::FdAsFloat, K::FsAsFloat, yes, yes}},
    {I::sqrt_s, {U::SqrtS, K::FdAsFloat, K::FsAsFloat, yes, yes}},
    {I::neg_d, {U::NegD, K::FdAsDouble, K::FsAsDouble, yes, yes}},
    {I::abs_d, {U::AbsD, K::FdAsDouble, K::FsAsDouble, yes, yes}},
    {I::sqrt_d, {U::SqrtD, K::FdAsDouble, K::FsAsDouble, yes, yes}},
    {I::cvt_s_w, {U::CvtSW, K::FdAsFloat, K::FsAsWord, yes, no}},
    {I::cvt_w_s, {U::CvtWS, K::FdAsWord, K::FsAsFloat, yes, no}},
    {I::cvt_d_w, {U::CvtDW, K::FdAsDouble, K::FsAsWord, yes, no}},
    {I::cvt_w_d, {U::CvtWD, K::FdAsWord, K::FsAsDouble, yes, no}},
    {I::cvt_d_s, {U::CvtDS, K::FdAsDouble, K::FsAsFloat, yes, yes}},
    {I::cvt_s_d, {U::CvtSD, K::FdAsFloat, K::FsAsDouble, yes, yes}},
    {I::cvt_d_l, {U::CvtDL, K::FdAsDouble, K::FsAsDword, yes, no}},
    {I::cvt_l_d, {U::CvtLD, K::FdAsDword, K::FsAsDouble, yes, yes}},
    {I::cvt_s_l, {U::CvtSL, K::FdAsFloat, K::FsAsDword, yes, no}},
    {I::cvt_l_s, {U::CvtLS, K::FdAsDword, K::FsAsFloat, yes, yes}},
    {I::trunc_w_s, {U::TruncWS, K::FdAsWord, K::FsAsFloat, yes, no}},
    {I::round_w_s, {U::RoundWS, K::FdAsWord, K::FsAsFloat, yes, no}},
    {I::ceil_w_s, {U::CeilWS, K::FdAsWord, K::FsAsFloat, yes, no}},
    {I::floor_w_s, {U::FloorWS, K::FdAsWord, K::FsAsFloat, yes, no}},
    {I::trunc_w_d, {U::TruncWD, K::FdAsWord, K::FsAsDouble, yes, no}},
    {I::round_w_d, {U::RoundWD, K::FdAsWord, K::FsAsDouble, yes, no}},
    {I::ceil_w_d, {U::CeilWD, K::FdAsWord, K::FsAsDouble, yes, no}},
    {I::floor_w_d, {U::FloorWD, K::FdAsWord, K::FsAsDouble, yes, no}},
}};

constexpr BinaryOpEntry gpr3(B op) { return {op, K::GprRd, plain(K::GprRs, K::GprRt), no, no}; }
constexpr BinaryOpEntry gpr_imm(B op, K imm) { return {op, K::GprRt, plain(K::GprRs, imm), no, no}; }
constexpr BinaryOpEntry shift(B op, U value_op, K amount, U amount_op = U::Plain) {
    return {op, K::GprRd, with_ops(value_op, K::GprRt, amount_op, amount), no, no};
}
constexpr BinaryOpEntry float3(B op) { return {op, K::FdAsFloat, plain(K::FsAsFloat, K::FtAsFloat), yes, yes}; }
constexpr BinaryOpEntry double3(B op) { return {op, K::FdAsDouble, plain(K::FsAsDouble, K::FtAsDouble), yes, yes}; }
// The unordered and signalling compares share their ordered form's record:
// NaN operands are not told apart.
constexpr BinaryOpEntry compare_s(B op) { return {op, K::FpuCondition, plain(K::FsAsFloat, K::FtAsFloat), yes, no}; }
constexpr BinaryOpEntry compare_d(B op) {
    return {op, K::FpuCondition, plain(K::FsAsDouble, K::FtAsDouble), yes, no};
}
constexpr BinaryOpEntry load(B op) { return {op, K::GprRt, plain(K::GprRs, K::ImmSigned), no, no}; }

constexpr std::array<BinaryPair, 92> binary_pairs{{
    {I::add, gpr3(B::WordAdd)},
    {I::addu, gpr3(B::WordAdd)},
    {I::sub, gpr3(B::WordSub)},
    {I::subu, gpr3(B::WordSub)},
    {I::negu, gpr3(B::WordSub)},  // rs is $zero: 0 - rt
    {I::dadd, gpr3(B::DwordAdd)},
    {I::daddu, gpr3(B::DwordAdd)},
    {I::dsub, gpr3(B::DwordSub)},
    {I::dsubu, gpr3(B::DwordSub)},
    {I::addi, gpr_imm(B::WordAdd, K::ImmSigned)},
    {I::addiu, gpr_imm(B::WordAdd, K::ImmSigned)},
    {I::daddi, gpr_imm(B::DwordAdd, K::ImmSigned)},
    {I::daddiu, gpr_imm(B::DwordAdd, K::ImmSigned)},
    {I::and_, gpr3(B::BitAnd)},
    {I::or_, gpr3(B::BitOr)},
    {I::nor, gpr3(B::BitNor)},
    {I::xor_, gpr3(B::BitXor)},
    {I::andi, gpr_imm(B::BitAnd, K::ImmUnsigned)},
    {I::ori, gpr_imm(B::BitOr, K::ImmUnsigned)},
    {I::xori, gpr_imm(B::BitXor, K::ImmUnsigned)},
    {I::sllv, shift(B::WordShiftLeft, U::Plain, K::GprRs, U::LowFiveBits)},
    {I::dsllv, shift(B::DwordShiftLeft, U::Plain, K::GprRs, U::LowSixBits)},
    {I::srlv, shift(B::WordShiftRightLogical, U::ZeroExtend32, K::GprRs, U::LowFiveBits)},
    {I::dsrlv, shift(B::DwordShiftRightLogical, U::AsUnsigned64, K::GprRs, U::LowSixBits)},
    {I::srav, shift(B::WordShiftRightArith, U::AsSigned64, K::GprRs, U::LowFiveBits)},
    {I::dsrav, shift(B::DwordShiftRightArith, U::AsSigned64, K::GprRs, U::LowSixBits)},
    {I::sll, shift(B::WordShiftLeft, U::Plain, K::ShiftAmount)},
    {I::dsll, shift(B::DwordShiftLeft, U::Plain, K::ShiftAmount)},
    {I::dsll32, shift(B::DwordShiftLeft, U::Plain, K::ShiftAmountPlus32)},
    {I::srl, shift(B::WordShiftRightLogical, U::ZeroExtend32, K::ShiftAmount)},
    {I::dsrl, shift(B::DwordShiftRightLogical, U::AsUnsigned64, K::ShiftAmount)},
    {I::dsrl32, shift(B::DwordShiftRightLogical, U::AsUnsigned64, K::ShiftAmountPlus32)},
    {I::sra, shift(B::WordShiftRightArith, U::AsSigned64, K::ShiftAmount)},
    {I::dsra, shift(B::DwordShiftRightArith, U::AsSigned64, K::ShiftAmount)},
    {I::dsra32, shift(B::DwordShiftRightArith, U::AsSigned64, K::ShiftAmountPlus32)},
    {I::slt, {B::CmpLt, K::GprRd, with_ops(U::AsSigned64, K::GprRs, U::AsSigned64, K::GprRt), no, no}},
    {I::sltu, {B::CmpLt, K::GprRd, with_ops(U::AsUnsigned64, K::GprRs, U::AsUnsigned64, K::GprRt), no, no}},
    {I::slti, {B::CmpLt, K::GprRt, with_ops(U::AsSigned64, K::GprRs, U::Plain, K::ImmSigned), no, no}},
    {I::sltiu, {B::CmpLt, K::GprRt, with_ops(U::AsUnsigned64, K::GprRs, U::Plain, K::ImmSigned), no, no}},
    {I::add_s, float3(B::AddS)},
    {I::sub_s, float3(B::SubS)},
    {I::mul_s, float3(B::MulS)},
    {I::div_s, float3(B::DivS)},
    {I::add_d, double3(B::AddD)},
    {I::sub_d, double3(B::SubD)},
    {I::mul_d, double3(B::MulD)},
    {I::div_d, double3(B::DivD)},
    {I::c_f_s, compare_s(B::ConstFalse)},
    {I::c_un_s, compare_s(B::ConstFalse)},
    {I::c_sf_s, compare_s(B::ConstFalse)},
    {I::c_ngle_s, compare_s(B::ConstFalse)},
    {I::c_eq_s, compare_s(B::CmpEqS)},
    {I::c_ueq_s, compare_s(B::CmpEqS)},
    {I::c_seq_s, compare_s(B::CmpEqS)},
    {I::c_ngl_s, compare_s(B::CmpEqS)},
    {I::c_olt_s, compare_s(B::CmpLtS)},
    {I::c_ult_s, compare_s(B::CmpLtS)},
    {I::c_lt_s, compare_s(B::CmpLtS)},
    {I::c_nge_s, compare_s(B::CmpLtS)},
    {I::c_ole_s, compare_s(B::CmpLeS)},
    {I::c_ule_s, compare_s(B::CmpLeS)},
    {I::c_le_s, compare_s(B::CmpLeS)},
    {I::c_ngt_s, compare_s(B::CmpLeS)},
    {I::c_f_d, compare_d(B::ConstFalse)},
    {I::c_un_d, compare_d(B::ConstFalse)},
    {I::c_sf_d, compare_d(B::ConstFalse)},
    {I::c_ngle_d, compare_d(B::ConstFalse)},
    {I::c_eq_d, compare_d(B::CmpEqD)},
    {I::c_ueq_d, compare_d(B::CmpEqD)},
    {I::c_seq_d, compare_d(B::CmpEqD)},
    {I::c_ngl_d, compare_d(B::CmpEqD)},
    {I::c_olt_d, compare_d(B::CmpLtD)},
    {I::c_ult_d, compare_d(B::CmpLtD)},
    {I::c_lt_d, compare_d(B::CmpLtD)},
    {I::c_nge_d, compare_d(B::CmpLtD)},
    {I::c_ole_d, compare_d(B::CmpLeD)},
    {I::c_ule_d, compare_d(B::CmpLeD)},
    {I::c_le_d, compare_d(B::CmpLeD)},
    {I::c_ngt_d, compare_d(B::CmpLeD)},
    {I::ld, load(B::LoadDword)},
    {I::lw, load(B::LoadWord)},
    {I::lwu, load(B::LoadWordUnsigned)},
    {I::lh, load(B::LoadHalf)},
    {I::lhu, load(B::LoadHalfUnsigned)},
    {I::lb, load(B::LoadByte)},
    {I::lbu, load(B::LoadByteUnsigned)},
    {I::ldl, load(B::LoadDwordLeft)},
    {I::ldr, load(B::LoadDwordRight)},
    {I::lwl, load(B::LoadWordLeft)},
    {I::lwr, load(B::LoadWordRight)},
    {I::lwc1, {B::LoadWord, K::FtAsWord, plain(K::GprRs, K::ImmSigned), no, no}},
    {I::ldc1, {B::LoadDword, K::FtAsDword, plain(K::GprRs, K::ImmSigned), yes, no}},
}};

constexpr BranchOpEntry compare_registers(B comparison, bool likely) {
    return {comparison, plain(K::GprRs, K::GprRt), no, likely};
}
constexpr BranchOpEntry compare_with_zero(B comparison, bool link, bool likely) {
    return {comparison, with_ops(U::AsSigned64, K::GprRs, U::Plain, K::ZeroConstant), link, likely};
}
constexpr BranchOpEntry fpu_condition(B comparison, bool likely) {
    return {comparison, plain(K::FpuCondition, K::ZeroConstant), no, likely};
}

constexpr std::array<BranchPair, 20> branch_pairs{{
    {I::beq, compare_registers(B::CmpEq, no)},
    {I::beql, compare_registers(B::CmpEq, yes)},
    {I::bne, compare_registers(B::CmpNe, no)},
    {I::bnel, compare_registers(B::CmpNe, yes)},
    {I::bgez, compare_with_zero(B::CmpGe, no, no)},
    {I::bgezl, compare_with_zero(B::CmpGe, no, yes)},
    {I::bgtz, compare_with_zero(B::CmpGt, no, no)},
    {I::bgtzl, compare_with_zero(B::CmpGt, no, yes)},
    {I::blez, compare_with_zero(B::CmpLe, no, no)},
    {I::blezl, compare_with_zero(B::CmpLe, no, yes)},
    {I::bltz, compare_with_zero(B::CmpLt, no, no)},
    {I::bltzl, compare_with_zero(B::CmpLt, no, yes)},
    {I::bgezal, compare_with_zero(B::CmpGe, yes, no)},
    {I::bgezall, compare_with_zero(B::CmpGe, yes, yes)},
    {I::bltzal, compare_with_zero(B::CmpLt, yes, no)},
    {I::bltzall, compare_with_zero(B::CmpLt, yes, yes)},
    {I::bc1f, fpu_condition(B::CmpEq, no)},
    {I::bc1fl, fpu_condition(B::CmpEq, yes)},
    {I::bc1t, fpu_condition(B::CmpNe, no)},
    {I::bc1tl, fpu_condition(B::CmpNe, yes)},
}};

constexpr std::array<StorePair, 10> store_pairs{{
    {I::sd, {StoreOp::StoreDword, K::GprRt}},
    {I::sdl, {StoreOp::StoreDwordLeft, K::GprRt}},
    {I::sdr, {StoreOp::StoreDwordRight, K::GprRt}},
    {I::sw, {StoreOp::StoreWord, K::GprRt}},
    {I::swl, {StoreOp::StoreWordLeft, K::GprRt}},
    {I::swr, {StoreOp::StoreWordRight, K::GprRt}},
    {I::sh, {StoreOp::StoreHalf, K::GprRt}},
    {I::sb, {StoreOp::StoreByte, K::GprRt}},
    {I::sdc1, {StoreOp::StoreDwordCop1, K::FtAsDword}},
    {I::swc1, {StoreOp::StoreWordCop1, K::FtAsWord}},
}};

}  // namespace

constinit const OpTable<UnaryOpEntry> unary_op_table{unary_pairs};
constinit const OpTable<BinaryOpEntry> binary_op_table{binary_pairs};
constinit const OpTable<BranchOpEntry> branch_op_table{branch_pairs};
constinit const OpTable<StoreOpEntry> store_op_table{store_pairs};

}  // namespace N64Zephr
