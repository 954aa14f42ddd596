// Hand-written expectations for the generator's edges: register 0, word
// arithmetic, the byte lanes, the unaligned forms at every offset, the odd
// float registers in both FPU modes, multiply and divide, control flow, jump
// tables, calls, hooks, relocations, run-time calls, exceptions through
// generated frames, and bad input.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "generator_driver.h"
#include "operation_rows.h"
#include "vantrel/threads.h"
#include "zephr/traps.h"

namespace n64zephr_test {
namespace {

constexpr uint32_t window = 0x80100000;

uint64_t sx(int64_t v) { return static_cast<uint64_t>(v); }

std::vector<uint8_t> hex_bytes(const char* text) {
    std::vector<uint8_t> out;
    for (size_t i = 0; text[i] != 0 && text[i + 1] != 0; i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoul(std::string(text + i, 2), nullptr, 16)));
    }
    return out;
}

// ---- operands and arithmetic ---------------------------------------------------

TEST_F(GeneratorTest, OutputRegisterZeroEmitsNothing) {
    ASSERT_TRUE(build_one([](LiveGenerator&) {}));
    const uint64_t empty_size = output.code_size;
    ASSERT_TRUE(build_one([&](LiveGenerator& g) {
        g.emit_binary_operation(binary_row("addiu").entry, fields(0, 8, 0, 0, 5));
        g.emit_binary_operation(binary_row("addu").entry, fields(0, 8, 9));
        g.emit_binary_operation(binary_row("lw").entry, fields(0, 8, 0));
        g.emit_unary_operation(unary_row("lui").entry, fields(0, 0, 0, 0, 0x1234));
        g.emit_unary_operation(unary_row("mfhi").entry, fields(0, 0, 0));
        g.emit_cop0_status_read(0);
        g.emit_cop1_cs_read(0);
    }));
    EXPECT_EQ(output.code_size, empty_size);
    run();
    EXPECT_EQ(ctx.r0, 0u);
}

TEST_F(GeneratorTest, WordAddOverflowIsSignExtended) {
    ASSERT_TRUE(build_one([&](LiveGenerator& g) { g.emit_binary_operation(binary_row("add").entry, fields(10, 8, 9)); }));
    set_gpr(8, 0x7FFFFFFF);
    set_gpr(9, 1);
    run();
    EXPECT_EQ(gpr(10), 0xFFFFFFFF80000000ull);
}

struct ShiftCase { const char* row; uint64_t rt; int sa; uint64_t expected; };

class ShiftEdge : public GeneratorTest, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(ShiftEdge, ShiftsAsTheRowSays) {
    const ShiftCase c = GetParam();
    ASSERT_TRUE(build_one([&](LiveGenerator& g) { g.emit_binary_operation(binary_row(c.row).entry, fields(10, 0, 9, c.sa)); }));
    set_gpr(9, c.rt);
    run();
    EXPECT_EQ(gpr(10), c.expected) << c.row;
}

INSTANTIATE_TEST_SUITE_P(Edges, ShiftEdge, ::testing::Values(
    ShiftCase{"dsll", 0x0000000000000003ull, 4, 0x30ull},
    ShiftCase{"dsll32", 0x0000000000000003ull, 4, 0x0000003000000000ull},
    ShiftCase{"dsrl32", 0x8000000000000000ull, 0, 0x80000000ull},
    ShiftCase{"dsra32", 0x8000000000000000ull, 0, 0xFFFFFFFF80000000ull},
    ShiftCase{"srl", 0xFFFFFFFF80000000ull, 4, 0x08000000ull},
    ShiftCase{"srl", 0xFFFFFFFF80000000ull, 0, 0xFFFFFFFF80000000ull},
    ShiftCase{"sra", 0xFFFFFFFF80000000ull, 4, 0xFFFFFFFFF8000000ull},
    ShiftCase{"sra", 0xFFFFFFFFFFFFFFF0ull, 31, 0xFFFFFFFFFFFFFFFFull},
    ShiftCase{"sll", 0x0000000000000001ull, 31, 0xFFFFFFFF80000000ull}));

TEST_F(GeneratorTest, SltiuComparesTheSignExtendedImmediateUnsigned) {
    ASSERT_TRUE(build_one([&](LiveGenerator& g) { g.emit_binary_operation(binary_row("sltiu").entry, fields(0, 8, 9, 0, 0xFFFF)); }));
    set_gpr(8, 1);
    run();
    EXPECT_EQ(gpr(9), 1u);
}

TEST_F(GeneratorTest, ByteStoreUsesTheByteLane) {
    ASSERT_TRUE(build_one([&](LiveGenerator& g) { g.emit_store_operation(store_row("sb").entry, fields(0, 8, 9, 0, 1)); }));
    set_gpr(8, 0xFFFFFFFF80000000ull);
    set_gpr(9, 0x1234567F);
    std::memset(rdram(), 0, 8);
    run();
    EXPECT_EQ(rdram()[2], 0x7F);
    EXPECT_EQ(rdram()[1], 0);
}

// ---- unaligned forms at every offset --------------------------------------------

struct UnalignedLoadCase { const char* row; int offset; uint64_t expected; };

class UnalignedLoadEdge : public GeneratorTest, public ::testing::WithParamInterface<UnalignedLoadCase> {};

TEST_P(UnalignedLoadEdge, MergesIntoTheOldValue) {
    const UnalignedLoadCase c = GetParam();
    mem.write_bytes(window, hex_bytes("9122334455667788"));
    ASSERT_TRUE(build_one([&](LiveGenerator& g) {
        g.emit_binary_operation(binary_row(c.row).entry, fields(0, 8, 9, 0, static_cast<uint16_t>(c.offset)));
    }));
    set_gpr(8, 0xFFFFFFFF00000000ull | window);
    set_gpr(9, 0xAAAAAAAABBBBBBBBull);
    run();
    EXPECT_EQ(gpr(9), c.expected) << c.row << " +" << c.offset;
}

INSTANTIATE_TEST_SUITE_P(Offsets, UnalignedLoadEdge, ::testing::Values(
    UnalignedLoadCase{"lwl", 0, 0xFFFFFFFF91223344ull}, UnalignedLoadCase{"lwl", 1, 0x00000000223344BBull},
    UnalignedLoadCase{"lwl", 2, 0x000000003344BBBBull}, UnalignedLoadCase{"lwl", 3, 0x0000000044BBBBBBull},
    UnalignedLoadCase{"lwr", 0, 0xAAAAAAAABBBBBB91ull}, UnalignedLoadCase{"lwr", 1, 0xAAAAAAAABBBB9122ull},
    UnalignedLoadCase{"lwr", 2, 0xAAAAAAAABB912233ull}, UnalignedLoadCase{"lwr", 3, 0xFFFFFFFF91223344ull},
    UnalignedLoadCase{"ldl", 0, 0x9122334455667788ull}, UnalignedLoadCase{"ldl", 1, 0x22334455667788BBull},
    UnalignedLoadCase{"ldl", 2, 0x334455667788BBBBull}, UnalignedLoadCase{"ldl", 3, 0x4455667788BBBBBBull},
    UnalignedLoadCase{"ldl", 4, 0x55667788BBBBBBBBull}, UnalignedLoadCase{"ldl", 5, 0x667788AABBBBBBBBull},
    UnalignedLoadCase{"ldl", 6, 0x7788AAAABBBBBBBBull}, UnalignedLoadCase{"ldl", 7, 0x88AAAAAABBBBBBBBull},
    UnalignedLoadCase{"ldr", 0, 0xAAAAAAAABBBBBB91ull}, UnalignedLoadCase{"ldr", 1, 0xAAAAAAAABBBB9122ull},
    UnalignedLoadCase{"ldr", 2, 0xAAAAAAAABB912233ull}, UnalignedLoadCase{"ldr", 3, 0xAAAAAAAA91223344ull},
    UnalignedLoadCase{"ldr", 4, 0xAAAAAA9122334455ull}, UnalignedLoadCase{"ldr", 5, 0xAAAA912233445566ull},
    UnalignedLoadCase{"ldr", 6, 0xAA91223344556677ull}, UnalignedLoadCase{"ldr", 7, 0x9122334455667788ull}));

struct UnalignedStoreCase { const char* row; int offset; const char* bytes; };

class UnalignedStoreEdge : public GeneratorTest, public ::testing::WithParamInterface<UnalignedStoreCase> {};

TEST_P(UnalignedStoreEdge, WritesOnlyItsBytes) {
    const UnalignedStoreCase c = GetParam();
    mem.write_bytes(window, hex_bytes("1122334455667788"));
    ASSERT_TRUE(build_one([&](LiveGenerator& g) {
        g.emit_store_operation(store_row(c.row).entry, fields(0, 8, 9, 0, static_cast<uint16_t>(c.offset)));
    }));
    set_gpr(8, 0xFFFFFFFF00000000ull | window);
    set_gpr(9, 0xA1B2C3D4E5F60718ull);
    run();
    EXPECT_EQ(mem.bytes(window, 8), hex_bytes(c.bytes)) << c.row << " +" << c.offset;
}

INSTANTIATE_TEST_SUITE_P(Offsets, UnalignedStoreEdge, ::testing::Values(
    UnalignedStoreCase{"swl", 0, "E5F6071855667788"}, UnalignedStoreCase{"swl", 1, "11E5F60755667788"},
    UnalignedStoreCase{"swl", 2, "1122E5F655667788"}, UnalignedStoreCase{"swl", 3, "112233E555667788"},
    UnalignedStoreCase{"swr", 0, "1822334455667788"}, UnalignedStoreCase{"swr", 1, "0718334455667788"},
    UnalignedStoreCase{"swr", 2, "F607184455667788"}, UnalignedStoreCase{"swr", 3, "E5F6071855667788"},
    UnalignedStoreCase{"sdl", 0, "A1B2C3D4E5F60718"}, UnalignedStoreCase{"sdl", 1, "11A1B2C3D4E5F607"},
    UnalignedStoreCase{"sdl", 2, "1122A1B2C3D4E5F6"}, UnalignedStoreCase{"sdl", 3, "112233A1B2C3D4E5"},
    UnalignedStoreCase{"sdl", 4, "11223344A1B2C3D4"}, UnalignedStoreCase{"sdl", 5, "1122334455A1B2C3"},
    UnalignedStoreCase{"sdl", 6, "112233445566A1B2"}, UnalignedStoreCase{"sdl", 7, "11223344556677A1"},
    UnalignedStoreCase{"sdr", 0, "1822334455667788"}, UnalignedStoreCase{"sdr", 1, "0718334455667788"},
    UnalignedStoreCase{"sdr", 2, "F607184455667788"}, UnalignedStoreCase{"sdr", 3, "E5F6071855667788"},
    UnalignedStoreCase{"sdr", 4, "D4E5F60718667788"}, UnalignedStoreCase{"sdr", 5, "C3D4E5F607187788"},
    UnalignedStoreCase{"sdr", 6, "B2C3D4E5F6071888"}, UnalignedStoreCase{"sdr", 7, "A1B2C3D4E5F60718"}));

// ---- float registers ------------------------------------------------------------

TEST_F(GeneratorTest, Lwc1IntoAnEvenRegisterLeavesTheOddOne) {
    mem.write_u32(window, 0x3F800000);
    InstructionFields fl = fields(0, 8, 0);
    fl.ft = 4;
    ASSERT_TRUE(build_one([&](LiveGenerator& g) { g.emit_binary_operation(binary_row("lwc1").entry, fl); }));
    set_gpr(8, 0xFFFFFFFF00000000ull | window);
    f(4).u64 = 0x1234567800000000ull;
    run();
    EXPECT_EQ(f(4).fl, 1.0f);
    EXPECT_EQ(f(4).u32h, 0x12345678u);  // f5 in FR = 0
}

class OddRegisterMode : public GeneratorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OddRegisterMode, Mfc1AndMtc1ReachTheOddRegisterThroughFOdd) {
    const bool fr = GetParam();
    zephr::set_fr_mode(&ctx, fr);
    ASSERT_TRUE(build_one([&](LiveGenerator& g) {
        g.emit_unary_operation(unary_row("mfc1").entry, fields(0, 5, 9));
        g.emit_unary_operation(unary_row("mtc1").entry, fields(0, 7, 10));
    }));
    // Odd register 5 is the upper word of f4's slot for FR = 0, f5's own slot for FR = 1.
    if (fr) f(5).u32l = 0x80000001u;
    else f(4).u32h = 0x80000001u;
    set_gpr(10, 0x42);
    run();
    EXPECT_EQ(gpr(9), 0xFFFFFFFF80000001ull);
    EXPECT_EQ(fr ? f(7).u32l : f(6).u32h, 0x42u);
}

INSTANTIATE_TEST_SUITE_P(FrModes, OddRegisterMode, ::testing::Bool());

// ---- multiply and divide ----------------------------------------------------------

struct MulDivCase { MulDivOp op; uint64_t a, b, lo, hi; };

class MulDivTable : public GeneratorTest, public ::testing::WithParamInterface<MulDivCase> {};

TEST_P(MulDivTable, SetsHiAndLo) {
    const MulDivCase c = GetParam();
    ASSERT_TRUE(build_one([&](LiveGenerator& g) {
        g.emit_muldiv(c.op, 8, 9);
        g.emit_unary_operation(unary_row("mflo").entry, fields(10, 0, 0));
        g.emit_unary_operation(unary_row("mfhi").entry, fields(11, 0, 0));
    }));
    set_gpr(8, c.a);
    set_gpr(9, c.b);
    run();
    EXPECT_EQ(gpr(10), c.lo) << "lo";
    EXPECT_EQ(gpr(11), c.hi) << "hi";
}

INSTANTIATE_TEST_SUITE_P(Cases, MulDivTable, ::testing::Values(
    MulDivCase{MulDivOp::Mult, sx(-3), 5, sx(-15), sx(-1)},
    MulDivCase{MulDivOp::Mult, 0x40000000, 4, 0, 1},
    MulDivCase{MulDivOp::Multu, sx(-1), sx(-1), 1, sx(-2)},
    MulDivCase{MulDivOp::Dmult, sx(-2), 3, sx(-6), sx(-1)},
    MulDivCase{MulDivOp::Dmult, sx(INT64_MIN), 2, 0, sx(-1)},
    MulDivCase{MulDivOp::Dmultu, sx(-1), 2, 0xFFFFFFFFFFFFFFFEull, 1},
    MulDivCase{MulDivOp::Div, 7, sx(-2), sx(-3), 1},
    MulDivCase{MulDivOp::Div, sx(-5), 0, 1, sx(-5)},
    MulDivCase{MulDivOp::Div, 5, 0, sx(-1), 5},
    MulDivCase{MulDivOp::Div, sx(INT32_MIN), sx(-1), sx(INT32_MIN), 0},
    MulDivCase{MulDivOp::Divu, sx(-1), 2, 0x7FFFFFFF, 1},
    MulDivCase{MulDivOp::Divu, sx(-7), 0, sx(-1), sx(-7)},
    MulDivCase{MulDivOp::Ddiv, sx(INT64_MIN), sx(-1), sx(INT64_MIN), 0},
    MulDivCase{MulDivOp::Ddiv, sx(-7), 2, sx(-3), sx(-1)},
    MulDivCase{MulDivOp::Ddiv, sx(-5), 0, 1, sx(-5)},
    MulDivCase{MulDivOp::Ddivu, sx(-1), 0x10, 0x0FFFFFFFFFFFFFFFull, 15},
    MulDivCase{MulDivOp::Ddivu, 5, 0, sx(-1), 5}));

TEST_F(GeneratorTest, MulDivWithAnotherIdEmitsNothing) {
    ASSERT_TRUE(build_one([](LiveGenerator&) {}));
    const uint64_t empty_size = output.code_size;
    ASSERT_TRUE(build_one([](LiveGenerator& g) { g.emit_muldiv(static_cast<MulDivOp>(99), 8, 9); }));
    EXPECT_EQ(output.code_size, empty_size);
}

TEST_F(GeneratorTest, HiLoAndTheConditionStartAtZeroInEveryFunction) {
    ASSERT_TRUE(build(2, [&](LiveGenerator& g, uint64_t index) {
        if (index == 0) {
            g.emit_muldiv(MulDivOp::Mult, 8, 9);
            g.emit_binary_operation(binary_row("c.eq.s").entry, float_fields(0, 4, 4));
            g.emit_call_function(context, 1);
        } else {
            g.emit_unary_operation(unary_row("mfhi").entry, fields(10, 0, 0));
            g.emit_unary_operation(unary_row("mflo").entry, fields(11, 0, 0));
            g.emit_branch_begin(branch_row("bc1t").entry, fields(0, 0, 0));
            g.emit_binary_operation(binary_row("ori").entry, fields(0, 0, 12, 0, 1));
            g.emit_branch_end();
        }
        g.emit_return(context, index);
    }));
    set_gpr(8, sx(-1));
    set_gpr(9, 7);
    run(0);
    EXPECT_EQ(gpr(10), 0u);
    EXPECT_EQ(gpr(11), 0u);
    EXPECT_EQ(gpr(12), 0u);
}

// ---- control flow -------------------------------------------------------------------

TEST_F(GeneratorTest, ForwardAndBackwardGotos) {
    // r8 counts down to 0 through a backward goto; a forward goto skips a store.
    ASSERT_TRUE(build_one([&](LiveGenerator& g) {
        g.emit_label("L_80000010");
        g.emit_branch_begin(branch_row("beq").entry, fields(0, 8, 0));
        g.emit_goto("L_80000030");
        g.emit_branch_end();
        g.emit_binary_operation(binary_row("addiu").entry, fields(0, 8, 8, 0, 0xFFFF));
        g.emit_binary_operation(binary_row("addiu").entry, fields(0, 9, 9, 0, 1));
        g.emit_goto("L_80000010");
        g.emit_binary_operation(binary_row("ori").entry, fields(0, 0, 10, 0, 0x99));
        g.emit_label("L_80000030");
    }));
    set_gpr(8, 5);
    run();
    EXPECT_EQ(gpr(8), 0u);
    EXPECT_EQ(gpr(9), 5u);
    EXPECT_EQ(gpr(10), 0u);
}

TEST_F(GeneratorTest, AnEmptyBranchBlockIsValid) {
    ASSERT_TRUE(build_one([&](LiveGenerator& g) {
        g.emit_branch_begin(branch_row("bne").entry, fields(0, 8, 9));
        g.emit_branch_end();
    }));
    set_gpr(8, 1);
    run();
    EXPECT_EQ(gpr(8), 1u);
}

struct BadBody { const char* what; std::function<void(LiveGenerator&, const TranslationContext&)> body; };

class BadInput : public GeneratorTest, public ::testing::WithParamInterface<BadBody> {};

TEST_P(BadInput, FinishReportsNotGoodAndNothingRuns) {
    const BadBody& bad = GetParam();
    LiveGenerator generator(2, inputs);
    generator.emit_function_begin("f", 0);
    EXPECT_NO_THROW(bad.body(generator, context));
    generator.emit_return(context, 0);
    generator.emit_function_end();
    LiveGeneratorOutput out = generator.finish();
    EXPECT_FALSE(out.good) << bad.what;
    EXPECT_TRUE(out.functions.empty());
    EXPECT_EQ(out.code, nullptr);
    EXPECT_TRUE(recorder().calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Forms, BadInput, ::testing::Values(
    BadBody{"unplaced label", [](LiveGenerator& g, const TranslationContext&) { g.emit_goto("L_80001234"); }},
    BadBody{"never begun", [](LiveGenerator& g, const TranslationContext& c) { g.emit_call_function(c, 1); }},
    BadBody{"second open branch", [](LiveGenerator& g, const TranslationContext&) {
        g.emit_branch_begin(branch_row("beq").entry, fields(0, 8, 9));
        g.emit_branch_begin(branch_row("beq").entry, fields(0, 8, 9));
        g.emit_branch_end();
    }},
    BadBody{"branch end alone", [](LiveGenerator& g, const TranslationContext&) { g.emit_branch_end(); }},
    BadBody{"named call", [](LiveGenerator& g, const TranslationContext&) { g.emit_call_named_function("puts"); }},
    BadBody{"ConstTrue", [](LiveGenerator& g, const TranslationContext&) {
        BinaryOpEntry e = binary_row("c.f.s").entry;
        e.op = BinaryOp::ConstTrue;
        g.emit_binary_operation(e, float_fields(0, 4, 6));
    }},
    BadBody{"upper-word operand", [](LiveGenerator& g, const TranslationContext&) {
        g.emit_unary_operation(UnaryOpEntry{UnaryOp::Plain, OperandKind::GprRt, OperandKind::FsAsHighWord, false, false},
                               fields(0, 4, 9));
    }},
    BadBody{"word input of a binary", [](LiveGenerator& g, const TranslationContext&) {
        BinaryOpEntry e = binary_row("addu").entry;
        e.inputs.inputs[0] = OperandKind::FsAsWord;
        g.emit_binary_operation(e, fields(10, 4, 9));
    }},
    BadBody{"input operation of a unary", [](LiveGenerator& g, const TranslationContext&) {
        g.emit_unary_operation(UnaryOpEntry{UnaryOp::ZeroExtend32, OperandKind::GprRt, OperandKind::GprRs, false, false},
                               fields(0, 8, 9));
    }},
    BadBody{"%hi on an addition", [](LiveGenerator& g, const TranslationContext&) {
        InstructionFields f = fields(0, 8, 9);
        f.reloc_type = 5;
        g.emit_binary_operation(binary_row("addiu").entry, f);
    }},
    BadBody{"relocated branch", [](LiveGenerator& g, const TranslationContext&) {
        InstructionFields f = fields(0, 8, 9);
        f.reloc_type = 6;
        g.emit_branch_begin(branch_row("beq").entry, f);
        g.emit_branch_end();
    }},
    BadBody{"jump-table label not placed", [](LiveGenerator& g, const TranslationContext& c) {
        JumpTable jump_table;
        jump_table.vram = 0x80002000;
        jump_table.entries = {0x80000100};
        g.emit_switch_begin(c, jump_table, 8);
    }}));

// ---- jump tables --------------------------------------------------------------------

class SwitchTest : public GeneratorTest {
protected:
    JumpTable table() const {
        JumpTable t;
        t.vram = 0x80002000;
        t.jr_vram = 0x80001010;
        t.section_index = 0;
        t.entries = {0x80001020, 0x80001030, 0x80001040};
        return t;
    }
    void build_switch() {
        ASSERT_TRUE(build_one([&](LiveGenerator& g) {
            g.emit_jump_table_addend(table(), 9);
            g.emit_switch_begin(context, table(), 8);
            for (int i = 0; i < 3; ++i) g.emit_switch_case(i, "L_" + std::to_string(i));
            g.emit_switch_error(0x80001010, 0x80002000);
            g.emit_switch_end();
            const char* labels[] = {"L_80001020", "L_80001030", "L_80001040"};
            for (int i = 0; i < 3; ++i) {
                g.emit_label(labels[i]);
                g.emit_binary_operation(binary_row("ori").entry, fields(0, 0, 10, 0, static_cast<uint16_t>(0x100 + i)));
                g.emit_return(context, 0);
            }
        }));
    }
};

TEST_F(SwitchTest, EachCaseReachesItsLabel) {
    build_switch();
    for (int i = 0; i < 3; ++i) {
        set_gpr(8, 0xFFFFFFFF80002000ull + 4 * i);
        set_gpr(10, 0);
        run();
        EXPECT_EQ(gpr(10), 0x100u + i);
    }
    EXPECT_TRUE(recorder().calls.empty());
}

TEST_F(SwitchTest, ARelocatableSectionTakesItsRunTimeAddress) {
    context.sections[0].relocatable = true;
    context.sections[0].vram = 0x80000000;
    uint32_t section_addresses[1] = {0x80500000};
    inputs.section_addresses = section_addresses;
    build_switch();
    set_gpr(8, 0xFFFFFFFF80502000ull + 8);  // table now at 0x80500000 + 0x2000
    run();
    EXPECT_EQ(gpr(10), 0x102u);
}

TEST_F(SwitchTest, AnIndexPastTheTableReportsTheJrAndTheTable) {
    build_switch();
    set_gpr(8, 0xFFFFFFFF80002000ull + 4 * 3);
    run();
    ASSERT_EQ(recorder().calls.size(), 1u);
    EXPECT_EQ(recorder().calls[0].what, "switch_error func_0");
    EXPECT_EQ(recorder().calls[0].a, 0x80001010u);
    EXPECT_EQ(recorder().calls[0].b, 0x80002000u);
}

TEST_F(SwitchTest, TheRealSwitchErrorEndsTheProgram) {
    inputs.switch_error = &switch_error;
    build_switch();
    set_gpr(8, 0xFFFFFFFF80002000ull + 4 * 3);
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            run();
        },
        ::testing::ExitedWithCode(1), "Switch-case out of bounds in func_0 at 0x80001010 for jump table at 0x80002000");
}

// ---- calls ----------------------------------------------------------------------------

std::vector<std::string>* native_log;
void native_a(uint8_t*, zephr_context* ctx) { native_log->push_back("a r4=" + std::to_string(ctx->r4)); }
void native_b(uint8_t*, zephr_context*) { native_log->push_back("b"); }
void native_with_value(uint8_t* rdram, zephr_context* ctx, uint64_t value) {
    native_log->push_back("value " + std::to_string(value) + (rdram != nullptr && ctx != nullptr ? " args" : ""));
}

class CallTest : public GeneratorTest {
protected:
    CallTest() { native_log = &log; }
    std::vector<std::string> log;
};

TEST_F(CallTest, ReferenceSitesAreKeyedAndBoundAfterFinish) {
    ASSERT_TRUE(build_one([&](LiveGenerator& g) {
        g.emit_call_reference_symbol(context, 5, 0, 0x40);
        g.emit_call_reference_symbol(context, 7, 0, 0x1234);
    }));
    ASSERT_EQ(output.reference_call_count(), 2u);
    EXPECT_EQ(output.reference_call_key(0), (uint64_t(0x40) << 32) | 5);
    EXPECT_EQ(output.reference_call_key(1), (uint64_t(0x1234) << 32) | 7);
    output.set_reference_call_target(0, reinterpret_cast<const void*>(&native_a));
    output.set_reference_call_target(1, reinterpret_cast<const void*>(&native_b));
    ctx.r4 = 17;
    run();
    EXPECT_EQ(log, (std::vector<std::string>{"a r4=17", "b"}));
}

TEST_F(CallTest, ImportSitesAreBoundBySymbolIndex) {
    ASSERT_TRUE(build_one([&](LiveGenerator& g) {
        g.emit_call_reference_symbol(context, section_import, 3, 0);
        g.emit_call_reference_symbol(context, section_import, 4, 0);
        g.emit_call_reference_symbol(context, section_import, 3, 0);
    }));
    EXPECT_EQ(output.import_calls.count(3), 2u);
    EXPECT_EQ(output.reference_call_count(), 0u);
    output.set_import_target(3, reinterpret_cast<const void*>(&native_b));
    output.set_import_target(4, reinterpret_cast<const void*>(&native_a));
    run();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a r4=0", "b"}));
}

TEST_F(CallTest, AnUnboundSiteEndsTheProgramInsteadOfJumpingThroughNothing) {
    ASSERT_TRUE(build_one([&](LiveGenerator& g) { g.emit_call_reference_symbol(context, 5, 0, 0x40); }));
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "unbound function");
}

TEST_F(CallTest, LookupAndRegisterCallsGoThroughGetFunction) {
    recorder().functions = {{0x80200000, &native_a}, {0x80300000, &native_b}};
    ASSERT_TRUE(build_one([&](LiveGenerator& g) {
        g.emit_call_by_lookup(0x80200000);
        g.emit_call_by_register(25);
    }));
    set_gpr(25, 0xFFFFFFFF80300000ull);
    run();
    EXPECT_EQ(log, (std::vector<std::string>{"a r4=0", "b"}));
    ASSERT_EQ(recorder().calls.size(), 2u);
    EXPECT_EQ(recorder().calls[0].a, 0x80200000u);
    EXPECT_EQ(recorder().calls[1].a, 0x80300000u);
}

TEST_F(CallTest, DirectCallsReachTheOtherFunctionOfTheBody) {
    ASSERT_TRUE(build(2, [&](LiveGenerator& g, uint64_t index) {
        if (index == 0) g.emit_call_function(context, 1);
        else g.emit_binary_operation(binary_row("addiu").entry, fields(0, 10, 10, 0, 3));
        g.emit_return(context, index);
    }));
    run(0);
    EXPECT_EQ(gpr(10), 3u);
}

TEST_F(CallTest, TrampolinePassesItsValueThird) {
    JitCodeBlock block = make_jit_trampoline(&native_with_value, 0x123456789ull);
    ASSERT_NE(block.entry, nullptr);
    block.entry(rdram(), &ctx);
    EXPECT_EQ(log, (std::vector<std::string>{"value 4886718345 args"}));
    block.release();
    EXPECT_EQ(block.entry, nullptr);
    EXPECT_EQ(block.code, nullptr);
}

TEST_F(CallTest, EntryAndReturnHooksReachRunHook) {
    inputs.entry_hook_slots = {{0, 11}};
    inputs.return_hook_slots = {{0, 22}};
    ASSERT_TRUE(build_one([](LiveGenerator&) {}));
    run();
    ASSERT_EQ(recorder().calls.size(), 2u);
    for (const auto& call : recorder().calls) {
        EXPECT_EQ(call.what, "run_hook");
        EXPECT_EQ(call.a, reinterpret_cast<uintptr_t>(rdram()));
        EXPECT_EQ(call.b, reinterpret_cast<uintptr_t>(&ctx));
    }
    EXPECT_EQ(recorder().calls[0].c, 11u);
    EXPECT_EQ(recorder().calls[1].c, 22u);
}

TEST_F(CallTest, RunTimeCallsGetTheirArguments) {
    inputs.base_event_index = 40;
    recorder().status_to_read = 0x84000000;
    ASSERT_TRUE(build_one([&](LiveGenerator& g) {
        g.emit_cop0_status_read(8);
        g.emit_cop0_status_write(9);
        g.emit_syscall(0x80001234);
        g.emit_do_break(0x80001238);
        g.emit_pause_self();
        g.emit_trigger_event(2);
    }));
    set_gpr(9, 0x0400FF01);
    run();
    EXPECT_EQ(gpr(8), 0xFFFFFFFF84000000ull);  // sign-extended, as mfc0 gives it
    ASSERT_EQ(recorder().calls.size(), 6u);
    EXPECT_EQ(recorder().calls[1].what, "status_write");
    EXPECT_EQ(recorder().calls[1].a, 0x0400FF01u);
    EXPECT_EQ(recorder().calls[2].what, "syscall");
    EXPECT_EQ(recorder().calls[2].a, 0x80001234u);
    EXPECT_EQ(recorder().calls[3].what, "do_break");
    EXPECT_EQ(recorder().calls[3].a, 0x80001238u);
    EXPECT_EQ(recorder().calls[4].what, "pause_self");
    EXPECT_EQ(recorder().calls[4].a, reinterpret_cast<uintptr_t>(rdram()));
    EXPECT_EQ(recorder().calls[5].what, "trigger_event");
    EXPECT_EQ(recorder().calls[5].a, 42u);
}

TEST_F(CallTest, WithoutAHandlerASyscallReportsItsAddressAndEnds) {
    inputs.syscall_handler = nullptr;
    ASSERT_TRUE(build_one([](LiveGenerator& g) { g.emit_syscall(0x80001234); }));
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "Encountered syscall at original vram 0x80001234");
}

TEST_F(CallTest, TheRoundingModeIsReadAndWrittenThroughTheControlRegister) {
    ASSERT_TRUE(build_one([](LiveGenerator& g) {
        g.emit_cop1_cs_write(8);
        g.emit_cop1_cs_read(9);
        g.emit_cop1_cs_write(0);
    }));
    set_gpr(8, 0xFFFFFF02);
    run();
    EXPECT_EQ(gpr(9), 2u);
    EXPECT_EQ(fegetround(), FE_TONEAREST);
}

// ---- relocations ------------------------------------------------------------------------

TEST_F(GeneratorTest, HiAndLoRelocationsGiveTheExactAddress) {
    uint32_t section_addresses[2] = {0, 0x80408000};
    uint32_t reference_addresses[3] = {0, 0, 0x80400000};
    inputs.section_addresses = section_addresses;
    inputs.reference_section_addresses = reference_addresses;
    InstructionFields hi = fields(0, 0, 8);
    hi.reloc_type = 5;
    hi.reloc_section_index = 1;
    hi.reloc_target_offset = 0x10;  // 0x80408010: its low half 0x8010 is negative
    InstructionFields lo = fields(0, 8, 9);
    lo.reloc_type = 6;
    lo.reloc_section_index = 1;
    lo.reloc_target_offset = 0x10;
    InstructionFields load = fields(0, 8, 10);
    load.reloc_type = 6;
    load.reloc_section_index = 1;
    load.reloc_target_offset = 0x10;
    InstructionFields store = fields(0, 8, 11);
    store.reloc_type = 6;
    store.reloc_is_reference = true;
    store.reloc_section_index = 2;
    store.reloc_target_offset = 0x8020;  // 0x80408020, same high half
    ASSERT_TRUE(build_one([&](LiveGenerator& g) {
        g.emit_unary_operation(unary_row("lui").entry, hi);
        g.emit_binary_operation(binary_row("addiu").entry, lo);
        g.emit_binary_operation(binary_row("lw").entry, load);
        g.emit_store_operation(store_row("sw").entry, store);
    }));
    mem.write_u32(0x80408010, 0xCAFEF00D);
    set_gpr(11, 0x5150);
    run();
    EXPECT_EQ(gpr(8), 0xFFFFFFFF80410000ull);
    EXPECT_EQ(gpr(9), 0xFFFFFFFF80408010ull);
    EXPECT_EQ(gpr(10), 0xFFFFFFFFCAFEF00Dull);
    EXPECT_EQ(mem.u32(0x80408020), 0x5150u);
}

// ---- code pages ------------------------------------------------------------------------

// The protection of the mapping that holds `address`, as /proc/self/maps shows it.
std::string protection_of(const void* address) {
    std::ifstream maps("/proc/self/maps");
    const auto target = reinterpret_cast<uintptr_t>(address);
    std::string line;
    while (std::getline(maps, line)) {
        uintptr_t begin = 0, end = 0;
        char perms[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &begin, &end, perms) == 3 && target >= begin && target < end) {
            return perms;
        }
    }
    return "";
}

TEST_F(GeneratorTest, GeneratedCodeIsExecutableButNeverWritable) {
    ASSERT_TRUE(build_one([](LiveGenerator&) {}));
    EXPECT_EQ(protection_of(reinterpret_cast<const void*>(output.functions[0])), "r-xp");
    JitCodeBlock block = make_jit_trampoline(nullptr, 0);
    EXPECT_EQ(protection_of(reinterpret_cast<const void*>(block.entry)), "r-xp");
}

// ---- exceptions through generated frames --------------------------------------------------

void terminating_native(uint8_t*, zephr_context*) { throw vantrel::thread_terminated(); }

TEST_F(GeneratorTest, ANativeThrowingThreadTerminatedUnwindsToTheCaller) {
    recorder().functions = {{0x80200000, &terminating_native}};
    ASSERT_TRUE(build(2, [&](LiveGenerator& g, uint64_t index) {
        if (index == 0) g.emit_call_function(context, 1);
        else g.emit_call_by_lookup(0x80200000);
        g.emit_binary_operation(binary_row("ori").entry, fields(0, 0, 10, 0, 1));
        g.emit_return(context, index);
    }));
    bool caught = false;
    try {
        run(0);
    } catch (const vantrel::thread_terminated&) {
        caught = true;
    }
    EXPECT_TRUE(caught);
    EXPECT_EQ(gpr(10), 0u);
    // The saved registers came back: the generated frames were unwound, and a
    // second run works.
    recorder().functions = {};
    run(1);
    EXPECT_EQ(gpr(10), 1u);
}

}  // namespace
}  // namespace n64zephr_test
