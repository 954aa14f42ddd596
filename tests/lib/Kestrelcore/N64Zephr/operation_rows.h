// The rows of the four operation tables, written out from the operation
// model's tables (instruction, record), so every record can be run through the
// generator. The decoder's own tables are checked against the same rows.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "n64zephr/generator_records.h"

namespace n64zephr_test {

using namespace N64Zephr;

// The four row types pair an instruction name, spelled as in assembly ("add.s", "bc1tl"), with the
// record expected for it. The name is a bare pointer to a string literal, so rows can be copied
// freely and own nothing.
struct BinaryRow { const char* name; BinaryOpEntry entry; };
struct UnaryRow { const char* name; UnaryOpEntry entry; };
struct BranchRow { const char* name; BranchOpEntry entry; };
struct StoreRow { const char* name; StoreOpEntry entry; };

namespace rows_detail {
using K = OperandKind;
using U = UnaryOp;
using B = BinaryOp;
// The arguments come in reading order, conversion then operand for each input, but BinaryInputs
// groups them the other way: both conversions first, then both operands. For slt, (AsSigned64,
// GprRs, AsSigned64, GprRt) is stored as {{AsSigned64, AsSigned64}, {GprRs, GprRt}}. The two
// trailing flags become check_fr and check_nan and stay false for integer instructions.
inline BinaryOpEntry bin(B op, K out, U o0, K k0, U o1, K k1, bool fr = false, bool nan = false) {
    return BinaryOpEntry{op, out, BinaryInputs{{o0, o1}, {k0, k1}}, fr, nan};
}
// Three-register form: rd = rs op rt. The order matters for subtraction, where rs is the value
// subtracted from.
inline BinaryOpEntry gpr3(B op) { return bin(op, K::GprRd, U::Plain, K::GprRs, U::Plain, K::GprRt); }
// Immediate form. These encodings have no rd field, so the result goes to rt and rs is the sole
// register input. The caller names the immediate's kind because arithmetic takes it sign-extended
// and the bitwise instructions take it zero-extended: 0xFFFF is -1 for addiu but 65535 for ori.
inline BinaryOpEntry immop(B op, K imm) { return bin(op, K::GprRt, U::Plain, K::GprRs, U::Plain, imm); }
// The value being shifted is rt and comes first, the amount comes second, which is the reverse of
// the register order in gpr3. The first conversion fixes how the value is widened for a right
// shift. The second masks an amount read from a register; an amount taken from the instruction's
// own field needs no mask and passes Plain.
inline BinaryOpEntry shift(B op, U o0, U o1, K k1) { return bin(op, K::GprRd, o0, K::GprRt, o1, k1); }
// Single-precision arithmetic sets both flags, so its records ask for the FPU-mode check and the
// NaN check.
inline BinaryOpEntry fs(B op) { return bin(op, K::FdAsFloat, U::Plain, K::FsAsFloat, U::Plain, K::FtAsFloat, true, true); }
inline BinaryOpEntry fd(B op) { return bin(op, K::FdAsDouble, U::Plain, K::FsAsDouble, U::Plain, K::FtAsDouble, true, true); }
// Comparisons write the FPU condition instead of a register. They set check_fr but leave check_nan
// false, unlike the arithmetic built by fs and fd.
inline BinaryOpEntry cs(B op) { return bin(op, K::FpuCondition, U::Plain, K::FsAsFloat, U::Plain, K::FtAsFloat, true); }
inline BinaryOpEntry cd(B op) { return bin(op, K::FpuCondition, U::Plain, K::FsAsDouble, U::Plain, K::FtAsDouble, true); }
// The inputs are the base register and the signed offset that form the address. The output
// defaults to rt; the two coprocessor loads pass their own output, and only ldc1 asks for the
// FPU-mode check as well.
inline BinaryOpEntry load(B op, K out = K::GprRt, bool fr = false) {
    return bin(op, out, U::Plain, K::GprRs, U::Plain, K::ImmSigned, fr);
}
// One conversion, one output, one input. The operation is itself the conversion applied to the
// input, so a plain register move is U::Plain between two operands.
inline UnaryOpEntry un(U op, K out, K in, bool fr = false, bool nan = false) { return UnaryOpEntry{op, out, in, fr, nan}; }
// Only the first operand can carry a conversion; the second is fixed to Plain. That is enough
// here, since the second operand is either rt in an equality test or the constant zero.
inline BranchOpEntry br(B cmp, U o0, K k0, K k1, bool link, bool likely) {
    return BranchOpEntry{cmp, BinaryInputs{{o0, U::Plain}, {k0, k1}}, link, likely};
}
}  // namespace rows_detail

// The table is built on the first call and lives until the program ends, so references to its rows
// stay valid. Being inline, the function shares one table among all the sources that include this
// header.
inline const std::vector<BinaryRow>& binary_rows() {
    using namespace rows_detail;
    // Several names share one record. The trapping and non-trapping forms, such as add and addu,
    // both use WordAdd. The sixteen comparisons of each float format fall into four operations:
    // c.olt.s, c.ult.s, c.lt.s and c.nge.s are all CmpLtS. Right shifts differ by the first
    // conversion: srl zero-extends the low 32 bits, while sra reads the register as signed 64
    // bits. The shifts named with 32 differ from their plain forms only in the amount, so dsll32
    // with a field of 4 shifts by 36.
    static const std::vector<BinaryRow> rows = {
        {"add", gpr3(B::WordAdd)}, {"addu", gpr3(B::WordAdd)},
        {"sub", gpr3(B::WordSub)}, {"subu", gpr3(B::WordSub)}, {"negu", gpr3(B::WordSub)},
        {"dadd", gpr3(B::DwordAdd)}, {"daddu", gpr3(B::DwordAdd)},
        {"dsub", gpr3(B::DwordSub)}, {"dsubu", gpr3(B::DwordSub)},
        {"addi", immop(B::WordAdd, K::ImmSigned)}, {"addiu", immop(B::WordAdd, K::ImmSigned)},
        {"daddi", immop(B::DwordAdd, K::ImmSigned)}, {"daddiu", immop(B::DwordAdd, K::ImmSigned)},
        {"and", gpr3(B::BitAnd)}, {"or", gpr3(B::BitOr)}, {"nor", gpr3(B::BitNor)}, {"xor", gpr3(B::BitXor)},
        {"andi", immop(B::BitAnd, K::ImmUnsigned)}, {"ori", immop(B::BitOr, K::ImmUnsigned)},
        {"xori", immop(B::BitXor, K::ImmUnsigned)},
        {"sllv", shift(B::WordShiftLeft, U::Plain, U::LowFiveBits, K::GprRs)},
        {"dsllv", shift(B::DwordShiftLeft, U::Plain, U::LowSixBits, K::GprRs)},
        {"srlv", shift(B::WordShiftRightLogical, U::ZeroExtend32, U::LowFiveBits, K::GprRs)},
        {"dsrlv", shift(B::DwordShiftRightLogical, U::AsUnsigned64, U::LowSixBits, K::GprRs)},
        {"srav", shift(B::WordShiftRightArith, U::AsSigned64, U::LowFiveBits, K::GprRs)},
        {"dsrav", shift(B::DwordShiftRightArith, U::AsSigned64, U::LowSixBits, K::GprRs)},
        {"sll", shift(B::WordShiftLeft, U::Plain, U::Plain, K::ShiftAmount)},
        {"dsll", shift(B::DwordShiftLeft, U::Plain, U::Plain, K::ShiftAmount)},
        {"dsll32", shift(B::DwordShiftLeft, U::Plain, U::Plain, K::ShiftAmountPlus32)},
        {"srl", shift(B::WordShiftRightLogical, U::ZeroExtend32, U::Plain, K::ShiftAmount)},
        {"dsrl", shift(B::DwordShiftRightLogical, U::AsUnsigned64, U::Plain, K::ShiftAmount)},
        {"dsrl32", shift(B::DwordShiftRightLogical, U::AsUnsigned64, U::Plain, K::ShiftAmountPlus32)},
        {"sra", shift(B::WordShiftRightArith, U::AsSigned64, U::Plain, K::ShiftAmount)},
        {"dsra", shift(B::DwordShiftRightArith, U::AsSigned64, U::Plain, K::ShiftAmount)},
        {"dsra32", shift(B::DwordShiftRightArith, U::AsSigned64, U::Plain, K::ShiftAmountPlus32)},
        {"slt", bin(B::CmpLt, K::GprRd, U::AsSigned64, K::GprRs, U::AsSigned64, K::GprRt)},
        {"sltu", bin(B::CmpLt, K::GprRd, U::AsUnsigned64, K::GprRs, U::AsUnsigned64, K::GprRt)},
        {"slti", bin(B::CmpLt, K::GprRt, U::AsSigned64, K::GprRs, U::Plain, K::ImmSigned)},
        {"sltiu", bin(B::CmpLt, K::GprRt, U::AsUnsigned64, K::GprRs, U::Plain, K::ImmSigned)},
        {"add.s", fs(B::AddS)}, {"sub.s", fs(B::SubS)}, {"mul.s", fs(B::MulS)}, {"div.s", fs(B::DivS)},
        {"add.d", fd(B::AddD)}, {"sub.d", fd(B::SubD)}, {"mul.d", fd(B::MulD)}, {"div.d", fd(B::DivD)},
        {"c.f.s", cs(B::ConstFalse)}, {"c.un.s", cs(B::ConstFalse)}, {"c.sf.s", cs(B::ConstFalse)},
        {"c.ngle.s", cs(B::ConstFalse)},
        {"c.eq.s", cs(B::CmpEqS)}, {"c.ueq.s", cs(B::CmpEqS)}, {"c.seq.s", cs(B::CmpEqS)}, {"c.ngl.s", cs(B::CmpEqS)},
        {"c.olt.s", cs(B::CmpLtS)}, {"c.ult.s", cs(B::CmpLtS)}, {"c.lt.s", cs(B::CmpLtS)}, {"c.nge.s", cs(B::CmpLtS)},
        {"c.ole.s", cs(B::CmpLeS)}, {"c.ule.s", cs(B::CmpLeS)}, {"c.le.s", cs(B::CmpLeS)}, {"c.ngt.s", cs(B::CmpLeS)},
        {"c.f.d", cd(B::ConstFalse)}, {"c.un.d", cd(B::ConstFalse)}, {"c.sf.d", cd(B::ConstFalse)},
        {"c.ngle.d", cd(B::ConstFalse)},
        {"c.eq.d", cd(B::CmpEqD)}, {"c.ueq.d", cd(B::CmpEqD)}, {"c.seq.d", cd(B::CmpEqD)}, {"c.ngl.d", cd(B::CmpEqD)},
        {"c.olt.d", cd(B::CmpLtD)}, {"c.ult.d", cd(B::CmpLtD)}, {"c.lt.d", cd(B::CmpLtD)}, {"c.nge.d", cd(B::CmpLtD)},
        {"c.ole.d", cd(B::CmpLeD)}, {"c.ule.d", cd(B::CmpLeD)}, {"c.le.d", cd(B::CmpLeD)}, {"c.ngt.d", cd(B::CmpLeD)},
        {"ld", load(B::LoadDword)}, {"lw", load(B::LoadWord)}, {"lwu", load(B::LoadWordUnsigned)},
        {"lh", load(B::LoadHalf)}, {"lhu", load(B::LoadHalfUnsigned)}, {"lb", load(B::LoadByte)},
        {"lbu", load(B::LoadByteUnsigned)},
        {"ldl", load(B::LoadDwordLeft)}, {"ldr", load(B::LoadDwordRight)}, {"lwl", load(B::LoadWordLeft)},
        {"lwr", load(B::LoadWordRight)},
        {"lwc1", load(B::LoadWord, K::FtAsWord)}, {"ldc1", load(B::LoadDword, K::FtAsDword, true)},
    };
    return rows;
}

// Holds the records with a single input: moves, lui and the float conversions. It has the same
// lifetime as the binary table.
inline const std::vector<UnaryRow>& unary_rows() {
    using namespace rows_detail;
    // mfc1 needs CastInt32 because a 32-bit word is sign-extended when it lands in a 64-bit
    // register: 0x80000000 becomes 0xFFFFFFFF80000000. The other direction, mtc1, stays Plain.
    // Moves between general and FPU registers set no flags, while mov.s and mov.d set check_fr
    // alone. Among the conversions, those from a float to another float or to a 64-bit integer
    // also set check_nan; those that start from an integer or end in a 32-bit word do not.
    static const std::vector<UnaryRow> rows = {
        {"lui", un(U::UpperImmediate, K::GprRt, K::ImmUnsigned)},
        {"mthi", un(U::Plain, K::HiRegister, K::GprRs)}, {"mtlo", un(U::Plain, K::LoRegister, K::GprRs)},
        {"mfhi", un(U::Plain, K::GprRd, K::HiRegister)}, {"mflo", un(U::Plain, K::GprRd, K::LoRegister)},
        {"mtc1", un(U::Plain, K::FsAsWord, K::GprRt)}, {"mfc1", un(U::CastInt32, K::GprRt, K::FsAsWord)},
        {"dmtc1", un(U::Plain, K::FsAsDword, K::GprRt)}, {"dmfc1", un(U::Plain, K::GprRt, K::FsAsDword)},
        {"mov.s", un(U::Plain, K::FdAsFloat, K::FsAsFloat, true)},
        {"mov.d", un(U::Plain, K::FdAsDouble, K::FsAsDouble, true)},
        {"neg.s", un(U::NegS, K::FdAsFloat, K::FsAsFloat, true, true)},
        {"abs.s", un(U::AbsS, K::FdAsFloat, K::FsAsFloat, true, true)},
        {"sqrt.s", un(U::SqrtS, K::FdAsFloat, K::FsAsFloat, true, true)},
        {"neg.d", un(U::NegD, K::FdAsDouble, K::FsAsDouble, true, true)},
        {"abs.d", un(U::AbsD, K::FdAsDouble, K::FsAsDouble, true, true)},
        {"sqrt.d", un(U::SqrtD, K::FdAsDouble, K::FsAsDouble, true, true)},
        {"cvt.s.w", un(U::CvtSW, K::FdAsFloat, K::FsAsWord, true)},
        {"cvt.w.s", un(U::CvtWS, K::FdAsWord, K::FsAsFloat, true)},
        {"cvt.d.w", un(U::CvtDW, K::FdAsDouble, K::FsAsWord, true)},
        {"cvt.w.d", un(U::CvtWD, K::FdAsWord, K::FsAsDouble, true)},
        {"cvt.d.s", un(U::CvtDS, K::FdAsDouble, K::FsAsFloat, true, true)},
        {"cvt.s.d", un(U::CvtSD, K::FdAsFloat, K::FsAsDouble, true, true)},
        {"cvt.d.l", un(U::CvtDL, K::FdAsDouble, K::FsAsDword, true)},
        {"cvt.l.d", un(U::CvtLD, K::FdAsDword, K::FsAsDouble, true, true)},
        {"cvt.s.l", un(U::CvtSL, K::FdAsFloat, K::FsAsDword, true)},
        {"cvt.l.s", un(U::CvtLS, K::FdAsDword, K::FsAsFloat, true, true)},
        {"trunc.w.s", un(U::TruncWS, K::FdAsWord, K::FsAsFloat, true)},
        {"round.w.s", un(U::RoundWS, K::FdAsWord, K::FsAsFloat, true)},
        {"ceil.w.s", un(U::CeilWS, K::FdAsWord, K::FsAsFloat, true)},
        {"floor.w.s", un(U::FloorWS, K::FdAsWord, K::FsAsFloat, true)},
        {"trunc.w.d", un(U::TruncWD, K::FdAsWord, K::FsAsDouble, true)},
        {"round.w.d", un(U::RoundWD, K::FdAsWord, K::FsAsDouble, true)},
        {"ceil.w.d", un(U::CeilWD, K::FdAsWord, K::FsAsDouble, true)},
        {"floor.w.d", un(U::FloorWD, K::FdAsWord, K::FsAsDouble, true)},
    };
    return rows;
}

// Holds the conditional branches. The link and likely forms repeat the comparison of their base
// instruction and differ only in the two flags at the end.
inline const std::vector<BranchRow>& branch_rows() {
    using namespace rows_detail;
    // Comparisons against zero read rs as signed 64 bits, since the sign decides bgez, bgtz, blez
    // and bltz. Equality needs no conversion because it gives the same answer for either
    // signedness. The FPU branches compare the condition with zero: bc1f is taken when it equals
    // 0, bc1t when it does not.
    static const std::vector<BranchRow> rows = {
        {"beq", br(B::CmpEq, U::Plain, K::GprRs, K::GprRt, false, false)},
        {"beql", br(B::CmpEq, U::Plain, K::GprRs, K::GprRt, false, true)},
        {"bne", br(B::CmpNe, U::Plain, K::GprRs, K::GprRt, false, false)},
        {"bnel", br(B::CmpNe, U::Plain, K::GprRs, K::GprRt, false, true)},
        {"bgez", br(B::CmpGe, U::AsSigned64, K::GprRs, K::ZeroConstant, false, false)},
        {"bgezl", br(B::CmpGe, U::AsSigned64, K::GprRs, K::ZeroConstant, false, true)},
        {"bgtz", br(B::CmpGt, U::AsSigned64, K::GprRs, K::ZeroConstant, false, false)},
        {"bgtzl", br(B::CmpGt, U::AsSigned64, K::GprRs, K::ZeroConstant, false, true)},
        {"blez", br(B::CmpLe, U::AsSigned64, K::GprRs, K::ZeroConstant, false, false)},
        {"blezl", br(B::CmpLe, U::AsSigned64, K::GprRs, K::ZeroConstant, false, true)},
        {"bltz", br(B::CmpLt, U::AsSigned64, K::GprRs, K::ZeroConstant, false, false)},
        {"bltzl", br(B::CmpLt, U::AsSigned64, K::GprRs, K::ZeroConstant, false, true)},
        {"bgezal", br(B::CmpGe, U::AsSigned64, K::GprRs, K::ZeroConstant, true, false)},
        {"bgezall", br(B::CmpGe, U::AsSigned64, K::GprRs, K::ZeroConstant, true, true)},
        {"bltzal", br(B::CmpLt, U::AsSigned64, K::GprRs, K::ZeroConstant, true, false)},
        {"bltzall", br(B::CmpLt, U::AsSigned64, K::GprRs, K::ZeroConstant, true, true)},
        {"bc1f", br(B::CmpEq, U::Plain, K::FpuCondition, K::ZeroConstant, false, false)},
        {"bc1fl", br(B::CmpEq, U::Plain, K::FpuCondition, K::ZeroConstant, false, true)},
        {"bc1t", br(B::CmpNe, U::Plain, K::FpuCondition, K::ZeroConstant, false, false)},
        {"bc1tl", br(B::CmpNe, U::Plain, K::FpuCondition, K::ZeroConstant, false, true)},
    };
    return rows;
}

// A store record has two fields, the operation and the operand that supplies the value, so the
// rows are written directly without a helper.
inline const std::vector<StoreRow>& store_rows() {
    using K = OperandKind;
    // Integer stores take their value from rt. The two coprocessor stores take it from ft, as a
    // doubleword for sdc1 and a word for swc1.
    static const std::vector<StoreRow> rows = {
        {"sd", {StoreOp::StoreDword, K::GprRt}}, {"sdl", {StoreOp::StoreDwordLeft, K::GprRt}},
        {"sdr", {StoreOp::StoreDwordRight, K::GprRt}}, {"sw", {StoreOp::StoreWord, K::GprRt}},
        {"swl", {StoreOp::StoreWordLeft, K::GprRt}}, {"swr", {StoreOp::StoreWordRight, K::GprRt}},
        {"sh", {StoreOp::StoreHalf, K::GprRt}}, {"sb", {StoreOp::StoreByte, K::GprRt}},
        {"sdc1", {StoreOp::StoreDwordCop1, K::FtAsDword}}, {"swc1", {StoreOp::StoreWordCop1, K::FtAsWord}},
    };
    return rows;
}

// Scans the rows in order and returns the first match by reference, so the vector must outlive the
// result; the wrappers below pass the static tables. Wrapping the row's name in std::string makes
// the comparison look at the characters and not at the pointers.
template <typename Row> const Row& find_row(const std::vector<Row>& rows, const char* name) {
    for (const auto& row : rows) if (std::string(row.name) == name) return row;
    // An unknown name throws with that name as the message, so a misspelt instruction stops the
    // test that asked for it instead of yielding some other record.
    throw std::out_of_range(name);
}
// The wrappers tie a lookup to its table. Asking for a name from another table, such as
// binary_row("lui"), throws.
inline const BinaryRow& binary_row(const char* name) { return find_row(binary_rows(), name); }
inline const UnaryRow& unary_row(const char* name) { return find_row(unary_rows(), name); }
inline const BranchRow& branch_row(const char* name) { return find_row(branch_rows(), name); }
inline const StoreRow& store_row(const char* name) { return find_row(store_rows(), name); }

}  // namespace n64zephr_test
