// The C-text generator's lines for single instructions, and its two refusals.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "n64zephr/c_generator.h"
#include "n64zephr/operations.h"

namespace {

using namespace N64Zephr;

InstructionFields make_fields(int rd, int rs, int rt, int sa = 0, uint16_t imm = 0) {
    InstructionFields f;
    f.rd = f.fs = rd;
    f.rs = rs;
    f.rt = f.ft = rt;
    f.sa = f.fd = sa;
    f.imm16 = imm;
    return f;
}

struct LineCase {
    const char* name;
    InstrId id;
    InstructionFields fields;
    const char* line;
};

class CTextLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(CTextLineTest, WritesTheLine) {
    const LineCase& c = GetParam();
    std::ostringstream out;
    CGenerator generator(out);
    if (const BinaryOpEntry* entry = binary_op_table.find(c.id))
        generator.emit_binary_operation(*entry, c.fields);
    else if (const UnaryOpEntry* unary = unary_op_table.find(c.id))
        generator.emit_unary_operation(*unary, c.fields);
    else if (const BranchOpEntry* branch = branch_op_table.find(c.id))
        generator.emit_branch_begin(*branch, c.fields);
    else if (const StoreOpEntry* store = store_op_table.find(c.id))
        generator.emit_store_operation(*store, c.fields);
    else
        FAIL() << "no record";
    EXPECT_EQ(out.str(), std::string(c.line) + "\n");
}

InstructionFields hi16_fields(bool reference) {
    InstructionFields f = make_fields(0, 0, 1);
    f.reloc_type = 5;
    f.reloc_section_index = 3;
    f.reloc_target_offset = 0x120;
    f.reloc_is_reference = reference;
    return f;
}

InstructionFields sw_zero() {
    InstructionFields f = make_fields(0, 29, 0, 0, 0x10);
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, CTextLineTest,
    testing::Values(
        LineCase{"addiu", InstrId::addiu, make_fields(0, 29, 4, 0, 0xFFF0), "ctx->r4 = ADD32(ctx->r29, -0X10);"},
        LineCase{"sll", InstrId::sll, make_fields(2, 0, 3, 4), "ctx->r2 = S32(ctx->r3 << 4);"},
        LineCase{"bc1f", InstrId::bc1f, make_fields(0, 0, 0), "if (!c1cs) {"},
        LineCase{"bc1t", InstrId::bc1t, make_fields(0, 0, 0), "if (c1cs) {"},
        LineCase{"bltz", InstrId::bltz, make_fields(0, 5, 0), "if (SIGNED(ctx->r5) < 0) {"},
        LineCase{"slt", InstrId::slt, make_fields(2, 4, 5), "ctx->r2 = SIGNED(ctx->r4) < SIGNED(ctx->r5) ? 1 : 0;"},
        // Unsigned against $zero: 0 < 0xFFFFFFFFFFFFC430 is true on MIPS, and
        // in C only with the zero typed unsigned.
        LineCase{"sltiu_zero", InstrId::sltiu, make_fields(0, 0, 15, 0, 0xC430), "ctx->r15 = U64(0) < -0X3BD0 ? 1 : 0;"},
        LineCase{"lui_own_section", InstrId::lui, hi16_fields(false), "ctx->r1 = S32(RELOC_HI16(3, 0X120) << 16);"},
        LineCase{"lui_reference", InstrId::lui, hi16_fields(true), "ctx->r1 = S32(REF_RELOC_HI16(3, 0X120) << 16);"},
        LineCase{"sw_zero", InstrId::sw, sw_zero(), "MEM_W(0X10, ctx->r29) = 0;"},
        LineCase{"mfc1_odd", InstrId::mfc1, make_fields(13, 0, 2), "ctx->r2 = (int32_t)ctx->f_odd[(13 - 1) * 2];"},
        LineCase{"c_lt_s", InstrId::c_lt_s, make_fields(12, 0, 14), "c1cs = ctx->f12.fl < ctx->f14.fl;"}),
    [](const testing::TestParamInfo<LineCase>& param_info) { return std::string(param_info.param.name); });

TEST(CTextGenerator, RefusesARelocationThatIsNoHalf) {
    std::ostringstream out;
    CGenerator generator(out);
    InstructionFields f = make_fields(0, 0, 1);
    f.reloc_type = 4;
    try {
        generator.emit_binary_operation(*binary_op_table.find(InstrId::addiu), f);
        FAIL() << "no throw";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Unexpected reloc type 4\n");
    }
}

TEST(CTextGenerator, RefusesAnUnknownStoreOp) {
    std::ostringstream out;
    CGenerator generator(out);
    const StoreOpEntry bad{static_cast<StoreOp>(10), OperandKind::GprRt};
    try {
        generator.emit_store_operation(bad, make_fields(0, 29, 4));
        FAIL() << "no throw";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Unhandled store op");
    }
}

}  // namespace
