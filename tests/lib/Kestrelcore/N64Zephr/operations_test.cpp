// The four operation tables: their sizes, that no id is in two of them, and
// the records that decide what a translated instruction computes.
#include <cstdint>

#include <gtest/gtest.h>

#include "n64zephr/decoder.h"
#include "n64zephr/operations.h"
#include "operation_rows.h"
#include "testbench/mips_encoder.h"

namespace {

using namespace N64Zephr;
using I = InstrId;
using K = OperandKind;
using U = UnaryOp;
using B = BinaryOp;

// Walks the ids from 0 up to count and asks the four tables about each one, so an overlap is
// reported with the mnemonic concerned.
TEST(OperationTables, HoldTheirRecordsAndNoIdTwice) {
    size_t unary = 0, binary = 0, branch = 0, store = 0;
    for (size_t n = 0; n < static_cast<size_t>(I::count); ++n) {
        const auto id = static_cast<I>(n);
        // Each lookup adds 0 or 1, so the sum is the number of tables that hold this id.
        const int tables = unary_op_table.contains(id) + binary_op_table.contains(id) +
                           branch_op_table.contains(id) + store_op_table.contains(id);
        // Zero is allowed, because jumps, syscall and others have no record at all. A sum of 2
        // would leave it open which record describes the instruction.
        EXPECT_LE(tables, 1) << mnemonic(id);
        unary += unary_op_table.contains(id);
        binary += binary_op_table.contains(id);
        branch += branch_op_table.contains(id);
        store += store_op_table.contains(id);
    }
    // These totals count the distinct ids below count for which a table has a record.
    EXPECT_EQ(unary, 35u);
    EXPECT_EQ(binary, 92u);
    EXPECT_EQ(branch, 20u);
    EXPECT_EQ(store, 10u);
    // The tables' own sizes must equal the totals found by walking the ids. If a table reported 36
    // entries while 35 ids were found, an entry would be out of reach of a lookup by id.
    EXPECT_EQ(unary_op_table.size(), 35u);
    EXPECT_EQ(binary_op_table.size(), 92u);
    EXPECT_EQ(branch_op_table.size(), 20u);
    EXPECT_EQ(store_op_table.size(), 10u);
}

// A lookup must give null for these ids, as null is how a caller learns that an instruction has no
// table record.
TEST(OperationTables, HaveNoRecordForWhatTheTranslatorDoesItself) {
    // The sample mixes jumps, multiply and divide, control register moves, system instructions and
    // the roundings to a 64-bit integer. The roundings to a 32-bit word do have records, so the
    // two groups must not be confused.
    for (I id : {I::j, I::jal, I::jr, I::jalr, I::b, I::mult, I::ddivu, I::cfc1, I::ctc1, I::mfc0, I::syscall,
                 I::break_, I::nop, I::tlbp, I::invalid, I::trunc_l_s, I::round_l_d, I::floor_l_s, I::ceil_l_d}) {
        EXPECT_EQ(unary_op_table.find(id), nullptr) << mnemonic(id);
        EXPECT_EQ(binary_op_table.find(id), nullptr) << mnemonic(id);
        EXPECT_EQ(branch_op_table.find(id), nullptr) << mnemonic(id);
        EXPECT_EQ(store_op_table.find(id), nullptr) << mnemonic(id);
    }
    // count is one past the last id. Looking it up must give null like any id without a record.
    EXPECT_EQ(binary_op_table.find(I::count), nullptr);
}

// Pins the numbers at chosen points of each enum. An enumerator inserted earlier shifts the ones
// after it: one added before FtAsDword would move it from 17 to 18 and fail here.
TEST(OperationTables, EnumValuesAreTheModelsNumbers) {
    // FtAsDword and ImmUnsigned are neighbours, 17 and 18, so this pair also fixes the place where
    // the register operands give way to the immediates.
    EXPECT_EQ(static_cast<uint32_t>(K::FtAsDword), 17u);
    EXPECT_EQ(static_cast<uint32_t>(K::ImmUnsigned), 18u);
    EXPECT_EQ(static_cast<uint32_t>(K::ZeroConstant), 25u);
    EXPECT_EQ(static_cast<uint32_t>(U::CastInt32), 8u);
    // FloorLD keeps its number although the table test above finds no record for floor_l_s, so the
    // enum is wider than the set of operations the table uses.
    EXPECT_EQ(static_cast<uint32_t>(U::FloorLD), 40u);
    EXPECT_EQ(static_cast<uint32_t>(B::CmpEq), 22u);
    EXPECT_EQ(static_cast<uint32_t>(B::LoadWordRight), 44u);
    EXPECT_EQ(static_cast<uint32_t>(B::ConstFalse), 46u);
    EXPECT_EQ(static_cast<uint32_t>(StoreOp::StoreWordCop1), 9u);
}

// This row is separate from n64zephr_test::BinaryRow: it is keyed by id and lists the fields flat.
// The values below are positional, so the field order is part of the format, with each conversion
// placed before its operand. Swapping op0 and op1 here would silently change what the rows mean.
struct BinaryRow {
    I id;
    B op;
    K output;
    U op0;
    K in0;
    U op1;
    K in1;
    bool check_fr;
    bool check_nan;
};

class BinaryRecords : public ::testing::TestWithParam<BinaryRow> {};

// Compares one record field by field, so a failure shows which field differs. The null check is an
// ASSERT because the lines after it dereference the pointer.
TEST_P(BinaryRecords, Match) {
    const BinaryRow& r = GetParam();
    const BinaryOpEntry* e = binary_op_table.find(r.id);
    ASSERT_NE(e, nullptr) << mnemonic(r.id);
    EXPECT_EQ(e->op, r.op);
    EXPECT_EQ(e->output, r.output);
    EXPECT_EQ(e->inputs.input_ops[0], r.op0);
    EXPECT_EQ(e->inputs.inputs[0], r.in0);
    EXPECT_EQ(e->inputs.input_ops[1], r.op1);
    EXPECT_EQ(e->inputs.inputs[1], r.in1);
    EXPECT_EQ(e->check_fr, r.check_fr);
    EXPECT_EQ(e->check_nan, r.check_nan);
}

// The sample takes instructions whose records are easy to get wrong: operands in reverse order
// (srlv, dsrav), a sign-extended immediate in an unsigned comparison (sltiu), comparisons that
// share an operation, and loads that differ in their checks. The full set is compared in
// AgreeWithTheGeneratorTestsRows.
INSTANTIATE_TEST_SUITE_P(
    OperationTables, BinaryRecords,
    ::testing::Values(
        // negu is subu with rs = $zero: 0 - rt in 32 bits, sign-extended.
        BinaryRow{I::negu, B::WordSub, K::GprRd, U::Plain, K::GprRs, U::Plain, K::GprRt, false, false},
        BinaryRow{I::addiu, B::WordAdd, K::GprRt, U::Plain, K::GprRs, U::Plain, K::ImmSigned, false, false},
        BinaryRow{I::ori, B::BitOr, K::GprRt, U::Plain, K::GprRs, U::Plain, K::ImmUnsigned, false, false},
        // sltiu compares the sign-extended immediate as unsigned 64 bits.
        BinaryRow{I::sltiu, B::CmpLt, K::GprRt, U::AsUnsigned64, K::GprRs, U::Plain, K::ImmSigned, false, false},
        BinaryRow{I::slt, B::CmpLt, K::GprRd, U::AsSigned64, K::GprRs, U::AsSigned64, K::GprRt, false, false},
        BinaryRow{I::srlv, B::WordShiftRightLogical, K::GprRd, U::ZeroExtend32, K::GprRt, U::LowFiveBits, K::GprRs,
                  false, false},
        BinaryRow{I::dsrav, B::DwordShiftRightArith, K::GprRd, U::AsSigned64, K::GprRt, U::LowSixBits, K::GprRs,
                  false, false},
        BinaryRow{I::dsll32, B::DwordShiftLeft, K::GprRd, U::Plain, K::GprRt, U::Plain, K::ShiftAmountPlus32, false,
                  false},
        BinaryRow{I::sra, B::WordShiftRightArith, K::GprRd, U::AsSigned64, K::GprRt, U::Plain, K::ShiftAmount, false,
                  false},
        BinaryRow{I::div_d, B::DivD, K::FdAsDouble, U::Plain, K::FsAsDouble, U::Plain, K::FtAsDouble, true, true},
        // c.un.s sets the condition to 0 whatever the operands.
        BinaryRow{I::c_un_s, B::ConstFalse, K::FpuCondition, U::Plain, K::FsAsFloat, U::Plain, K::FtAsFloat, true,
                  false},
        BinaryRow{I::c_ngle_d, B::ConstFalse, K::FpuCondition, U::Plain, K::FsAsDouble, U::Plain, K::FtAsDouble, true,
                  false},
        BinaryRow{I::c_ult_s, B::CmpLtS, K::FpuCondition, U::Plain, K::FsAsFloat, U::Plain, K::FtAsFloat, true, false},
        BinaryRow{I::c_seq_d, B::CmpEqD, K::FpuCondition, U::Plain, K::FsAsDouble, U::Plain, K::FtAsDouble, true,
                  false},
        BinaryRow{I::c_ngt_d, B::CmpLeD, K::FpuCondition, U::Plain, K::FsAsDouble, U::Plain, K::FtAsDouble, true,
                  false},
        BinaryRow{I::lhu, B::LoadHalfUnsigned, K::GprRt, U::Plain, K::GprRs, U::Plain, K::ImmSigned, false, false},
        BinaryRow{I::ldr, B::LoadDwordRight, K::GprRt, U::Plain, K::GprRs, U::Plain, K::ImmSigned, false, false},
        // lwc1 has no FPU-mode check, ldc1 has.
        BinaryRow{I::lwc1, B::LoadWord, K::FtAsWord, U::Plain, K::GprRs, U::Plain, K::ImmSigned, false, false},
        BinaryRow{I::ldc1, B::LoadDword, K::FtAsDword, U::Plain, K::GprRs, U::Plain, K::ImmSigned, true, false}));

// Takes one record from each group that behaves differently: an immediate, a register move with a
// cast, a conversion with both checks, a rounding with one, and a plain float move.
TEST(OperationTables, UnaryRecords) {
    const UnaryOpEntry* lui = unary_op_table.find(I::lui);
    ASSERT_NE(lui, nullptr);
    EXPECT_EQ(lui->op, U::UpperImmediate);
    EXPECT_EQ(lui->output, K::GprRt);
    EXPECT_EQ(lui->input, K::ImmUnsigned);
    const UnaryOpEntry* mfc1 = unary_op_table.find(I::mfc1);
    ASSERT_NE(mfc1, nullptr);
    EXPECT_EQ(mfc1->op, U::CastInt32);
    EXPECT_EQ(mfc1->input, K::FsAsWord);
    const UnaryOpEntry* cvt = unary_op_table.find(I::cvt_l_s);
    ASSERT_NE(cvt, nullptr);
    EXPECT_EQ(cvt->op, U::CvtLS);
    EXPECT_EQ(cvt->output, K::FdAsDword);
    EXPECT_TRUE(cvt->check_fr);
    EXPECT_TRUE(cvt->check_nan);
    const UnaryOpEntry* floor = unary_op_table.find(I::floor_w_d);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->op, U::FloorWD);
    EXPECT_EQ(floor->output, K::FdAsWord);
    EXPECT_EQ(floor->input, K::FsAsDouble);
    // Rounding a double to a 32-bit word has no NaN check, in contrast to cvt_l_s above, which
    // ends in a 64-bit integer and has one.
    EXPECT_FALSE(floor->check_nan);
    const UnaryOpEntry* mov = unary_op_table.find(I::mov_s);
    ASSERT_NE(mov, nullptr);
    EXPECT_TRUE(mov->check_fr);
    EXPECT_FALSE(mov->check_nan);
}

// bgezall covers both flags at once, bc1t covers neither, and bnel has likely with two register
// operands.
TEST(OperationTables, BranchAndStoreRecords) {
    const BranchOpEntry* bgezall = branch_op_table.find(I::bgezall);
    ASSERT_NE(bgezall, nullptr);
    EXPECT_EQ(bgezall->comparison, B::CmpGe);
    EXPECT_EQ(bgezall->inputs.input_ops[0], U::AsSigned64);
    EXPECT_EQ(bgezall->inputs.inputs[1], K::ZeroConstant);
    EXPECT_TRUE(bgezall->link);
    EXPECT_TRUE(bgezall->likely);
    const BranchOpEntry* bc1t = branch_op_table.find(I::bc1t);
    ASSERT_NE(bc1t, nullptr);
    // The branch is taken when the condition is not 0, so "true" is expressed as CmpNe against
    // zero.
    EXPECT_EQ(bc1t->comparison, B::CmpNe);
    EXPECT_EQ(bc1t->inputs.inputs[0], K::FpuCondition);
    EXPECT_FALSE(bc1t->link);
    EXPECT_FALSE(bc1t->likely);
    const BranchOpEntry* bnel = branch_op_table.find(I::bnel);
    ASSERT_NE(bnel, nullptr);
    EXPECT_EQ(bnel->inputs.inputs[0], K::GprRs);
    EXPECT_EQ(bnel->inputs.inputs[1], K::GprRt);
    EXPECT_TRUE(bnel->likely);
    const StoreOpEntry* sdc1 = store_op_table.find(I::sdc1);
    ASSERT_NE(sdc1, nullptr);
    EXPECT_EQ(sdc1->op, StoreOp::StoreDwordCop1);
    // The value is read from ft as a doubleword, whereas swr below reads a general register.
    EXPECT_EQ(sdc1->value, K::FtAsDword);
    const StoreOpEntry* swr = store_op_table.find(I::swr);
    ASSERT_NE(swr, nullptr);
    EXPECT_EQ(swr->op, StoreOp::StoreWordRight);
    EXPECT_EQ(swr->value, K::GprRt);
}

// Encodes an instruction, decodes it and looks up the resulting id. This ties the decoder's choice
// of pseudo instruction to the tables: a pseudo form needs either a record or special handling in
// the translator.
TEST(OperationTables, TheDecodersPseudoFormsFindTheirRecords) {
    namespace m = testbench::mips;
    // subu from $zero decodes as negu, which has a record; or with $zero stays or.
    EXPECT_NE(binary_op_table.find(decode(m::subu(m::v0, m::zero, m::a1), 0).id), nullptr);
    // The operation is checked as well, so or with $zero must still be an or and not a move under
    // another id.
    const BinaryOpEntry* or_record = binary_op_table.find(decode(m::or_(m::v0, m::a1, m::zero), 0).id);
    ASSERT_NE(or_record, nullptr);
    EXPECT_EQ(or_record->op, B::BitOr);
    // beq $zero, $zero decodes as b, which the translator handles itself.
    EXPECT_EQ(branch_op_table.find(decode(m::beq(m::zero, m::zero, 1), 0).id), nullptr);
    // With only one register being $zero the instruction stays conditional and must have a record.
    EXPECT_NE(branch_op_table.find(decode(m::beq(m::t0, m::zero, 1), 0).id), nullptr);
    // bgezal on $zero is always taken, yet it keeps a branch record, and the link flag must be
    // there for the return address to be set.
    const BranchOpEntry* bgezal_record = branch_op_table.find(decode(m::bgezal(m::zero, 1), 0).id);
    ASSERT_NE(bgezal_record, nullptr);
    EXPECT_TRUE(bgezal_record->link);
}

}  // namespace

namespace {

// The generator's tests keep their own transcription of the records; both
// transcriptions must name the same records for the same instructions.

N64Zephr::InstrId id_named(const char* name) {
    // Searches the ids by mnemonic, so the names in the rows must match mnemonic() exactly, dots
    // included.
    for (size_t n = 0; n < static_cast<size_t>(N64Zephr::InstrId::count); ++n)
        if (N64Zephr::mnemonic(static_cast<N64Zephr::InstrId>(n)) == name) return static_cast<N64Zephr::InstrId>(n);
    // An unknown name gives invalid, which has no record in any table. The caller's null check
    // then fails and prints the name from the row.
    return N64Zephr::InstrId::invalid;
}

// Both arrays are compared position by position. Swapped operands count as a mismatch, as they
// must: rs - rt is not rt - rs.
bool same_inputs(const N64Zephr::BinaryInputs& a, const N64Zephr::BinaryInputs& b) {
    return a.input_ops == b.input_ops && a.inputs == b.inputs;
}

// Compares the library's tables with the header's rows, record by record. Each loop visits only
// what the header lists, so the count at the end is needed to notice a missing row.
TEST(OperationTables, AgreeWithTheGeneratorTestsRows) {
    size_t rows = 0;
    for (const auto& row : n64zephr_test::binary_rows()) {
        const auto* e = N64Zephr::binary_op_table.find(id_named(row.name));
        ASSERT_NE(e, nullptr) << row.name;
        // The fields are joined in one condition, so a failure names the instruction but not the
        // field; BinaryRecords gives that detail for its sample.
        EXPECT_TRUE(e->op == row.entry.op && e->output == row.entry.output && same_inputs(e->inputs, row.entry.inputs) &&
                    e->check_fr == row.entry.check_fr && e->check_nan == row.entry.check_nan)
            << row.name;
        ++rows;
    }
    for (const auto& row : n64zephr_test::unary_rows()) {
        const auto* e = N64Zephr::unary_op_table.find(id_named(row.name));
        ASSERT_NE(e, nullptr) << row.name;
        EXPECT_TRUE(e->op == row.entry.op && e->output == row.entry.output && e->input == row.entry.input &&
                    e->check_fr == row.entry.check_fr && e->check_nan == row.entry.check_nan)
            << row.name;
        ++rows;
    }
    for (const auto& row : n64zephr_test::branch_rows()) {
        const auto* e = N64Zephr::branch_op_table.find(id_named(row.name));
        ASSERT_NE(e, nullptr) << row.name;
        EXPECT_TRUE(e->comparison == row.entry.comparison && same_inputs(e->inputs, row.entry.inputs) &&
                    e->link == row.entry.link && e->likely == row.entry.likely)
            << row.name;
        ++rows;
    }
    for (const auto& row : n64zephr_test::store_rows()) {
        const auto* e = N64Zephr::store_op_table.find(id_named(row.name));
        ASSERT_NE(e, nullptr) << row.name;
        EXPECT_TRUE(e->op == row.entry.op && e->value == row.entry.value) << row.name;
        ++rows;
    }
    // The total is 157, the sum of the table sizes checked at the top. A row dropped from the
    // header would pass the loops unseen and show up here as 156.
    EXPECT_EQ(rows, 35u + 92u + 20u + 10u);
}

}  // namespace
