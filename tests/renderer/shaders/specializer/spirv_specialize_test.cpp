// Specialization: folded modules compared as disassembly with an expected
// module and validated by spirv-val; the constant arithmetic; the failures
// with their exact messages; a compiled raster-like shader.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lumbrix/spirv_specializer.h"
#include "spirv_test_support.h"

namespace {

using Lumbrix::SpirvSpecializer;
using SpecConstant = SpirvSpecializer::SpecConstant;
using ResultState = SpirvSpecializer::ResultState;
using spirv_test::ModuleBuilder;

// Specializes parsed modules with chosen constants and checks the words that come out. Fixture
// tests call specialize and compare or validate the finished module. Tests of single rules
// assemble a small module with ModuleBuilder, and some of them run prepare and then resolve on a
// Context of their own, to read the value states, use counts and unfinished output that specialize
// does not hand back. In those tests values is indexed by result id, while uses and instructions
// go by instruction index.
constexpr uint32_t OpTypeBool = 20, OpTypeInt = 21, OpConstantTrue = 41, OpConstantFalse = 42, OpConstant = 43,
                   OpSpecConstantTrue = 48, OpSpecConstant = 50, OpSpecConstantFalse = 49, OpDecorate = 71,
                   OpIAdd = 128, OpISub = 130, OpIMul = 132, OpUDiv = 134, OpSDiv = 135, OpLogicalOr = 166,
                   OpLogicalNot = 168, OpSelect = 169, OpIEqual = 170, OpSLessThan = 177, OpULessThan = 176,
                   OpShiftRightLogical = 194, OpShiftRightArithmetic = 195, OpShiftLeftLogical = 196,
                   OpBitwiseXor = 198, OpNot = 200, OpUndef = 1, OpPhi = 245, OpLabel = 248, OpBranch = 249,
                   OpSwitch = 251, OpBranchConditional = 250, OpReturn = 253, OpSelectionMerge = 247,
                   OpName = 5, OpSource = 3;

// Keeps the words next to the module parsed from them, for later comparison. Members are destroyed
// in reverse order, so the words outlive the module.
struct Parsed {
    std::vector<uint32_t> words;
    SpirvSpecializer module;
};

// Fills a parameter and returns void because ASSERT_TRUE needs a void function. A failed assertion
// leaves only this helper, not the test that called it. The words are moved into place first, so
// that parse reads the copy that stays alive with the module.
void parseInto(Parsed& p, std::vector<uint32_t> words) {
    p.words = std::move(words);
    ASSERT_TRUE(p.module.parse(p.words.data(), p.words.size() * 4));
}

// One fold: fixture names the input module and expected names a second fixture that holds the
// wanted result, not its text.
struct FoldCase {
    const char* name;
    const char* fixture;
    std::vector<SpecConstant> constants;
    const char* expected;
};
void PrintTo(const FoldCase& c, std::ostream* os) { *os << c.name; }

class Folding : public testing::TestWithParam<FoldCase> {};

// The output must pass two separate checks: the validator accepts it, and its disassembly equals
// that of the expected module. Either alone would miss something, since a valid module can still
// be the wrong one.
TEST_P(Folding, GivesTheExpectedValidModule) {
    const FoldCase& c = GetParam();
    Parsed p;
    parseInto(p, spirv_test::fixture(c.fixture));
    std::vector<uint32_t> output;
    ASSERT_TRUE(p.module.specialize(c.constants.data(), static_cast<uint32_t>(c.constants.size()), output, true));
    std::string report;
    EXPECT_TRUE(spirv_test::validates(output, &report)) << report;
    // Word 3 of the header is the id bound, so an unchanged header also means that the bound is
    // not lowered when ids disappear.
    EXPECT_TRUE(std::equal(output.begin(), output.begin() + 5, p.words.begin()));  // the header as it was
    EXPECT_EQ(spirv_test::disassemble(output), spirv_test::disassemble(spirv_test::fixture(c.expected)));
}

// The last row gives the result of diamond_on_true although it adds entries for the ids 9 and 200.
// The entry for 200 has no values at all, so an id the module lacks is skipped without a complaint
// about its value count.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, Folding,
    testing::Values(FoldCase{"diamond_on_true", "diamond", {{0, {1}}}, "diamond_true.expected"},
                    FoldCase{"diamond_on_false", "diamond", {{0, {0}}}, "diamond_false.expected"},
                    FoldCase{"switch_matching_no_case", "switch", {{1, {7}}}, "switch_default.expected"},
                    FoldCase{"both_labels_one_block", "same_target", {{0, {1}}}, "same_target.expected"},
                    FoldCase{"unknown_spec_ids_are_passed_over", "diamond", {{9, {5}}, {0, {1}}, {200, {}}},
                             "diamond_true.expected"}),
    [](const testing::TestParamInfo<FoldCase>& c) { return std::string(c.param.name); });

// Spec id 1 set to 2 selects a case, where the table above uses 7 to reach the default.
TEST(Specialize, ACaseOfTheSwitchIsKeptAndTheOthersGo) {
    Parsed p;
    parseInto(p, spirv_test::fixture("switch"));
    const std::vector<SpecConstant> constants{{1, {2}}};
    std::vector<uint32_t> output;
    ASSERT_TRUE(p.module.specialize(constants.data(), 1, output, true));
    EXPECT_TRUE(spirv_test::validates(output));
    const std::string text = spirv_test::disassemble(output);
    // The newline right after %13 matters: it shows that the switch has one target left and no
    // case pairs behind it.
    EXPECT_NE(text.find("OpSwitch %8 %13\n"), std::string::npos) << text;
    EXPECT_NE(text.find("OpStore %6 %9\n"), std::string::npos) << text;
    // The search is for the definition of the label, so it shows that the block itself has gone
    // and not just a jump to it.
    EXPECT_EQ(text.find("%15 = OpLabel"), std::string::npos) << text;
    EXPECT_EQ(text.find("%12 = OpLabel"), std::string::npos) << text;
}

// With nothing to patch and removal off, the pass has to act as a plain copy, and debug
// instructions stay as well. A null pointer is valid here because the count is 0.
TEST(Specialize, NoConstantsAndNoDeadCodeRemovalGiveTheSameWords) {
    Parsed p;
    parseInto(p, spirv_test::fixture("diamond"));
    std::vector<uint32_t> output;
    ASSERT_TRUE(p.module.specialize(nullptr, 0, output, false));
    EXPECT_EQ(output, p.words);
}

// The expected text is made from the input by cutting three debug lines, so any other instruction
// that removal took or changed would show up as a difference.
TEST(Specialize, NoConstantsWithDeadCodeRemovalStripOnlyTheDebugNames) {
    Parsed p;
    parseInto(p, spirv_test::fixture("diamond"));
    std::vector<uint32_t> output;
    ASSERT_TRUE(p.module.specialize(nullptr, 0, output, true));
    EXPECT_TRUE(spirv_test::validates(output));
    std::string expected = spirv_test::disassemble(p.words);
    for (const char* line : {"OpSource GLSL 450\n", "OpName %1 \"main\"\n", "OpName %6 \"result\"\n"}) {
        const auto at = expected.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        // Erases the whole line around the match. With the previous newline at 9 and the next at
        // 30, it starts at 10 and takes 21 characters, up to and including the newline at 30. On
        // the first line rfind gives npos, and the unsigned wrap turns that into a start of 0 with
        // the right length.
        expected.erase(expected.rfind('\n', at) + 1, expected.find('\n', at) - expected.rfind('\n', at));
    }
    EXPECT_EQ(spirv_test::disassemble(output), expected);
}

// One list of constants that specialize must refuse, with the exact stderr text. Every row runs on
// the switch fixture, whose spec id 1 is a 32-bit constant.
struct PatchFailure {
    const char* name;
    std::vector<SpecConstant> constants;
    const char* message;
};
void PrintTo(const PatchFailure& c, std::ostream* os) { *os << c.name; }

class PatchFailures : public testing::TestWithParam<PatchFailure> {};

// specialize reports failure by its return value and by the message; the content of output is not
// checked after a failure.
TEST_P(PatchFailures, PrintTheirMessage) {
    Parsed p;
    parseInto(p, spirv_test::fixture("switch"));
    std::vector<uint32_t> output;
    testing::internal::CaptureStderr();
    const bool done = p.module.specialize(GetParam().constants.data(),
                                          static_cast<uint32_t>(GetParam().constants.size()), output, true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), GetParam().message);
    EXPECT_FALSE(done);
}

// In the first row the first entry has already turned the constant into an OpConstant, opcode 43,
// so the second entry finds nothing left that it can patch. In the second row two words are
// offered for a constant that holds one.
INSTANTIATE_TEST_SUITE_P(
    Entries, PatchFailures,
    testing::Values(PatchFailure{"the_same_spec_id_twice", {{1, {2}}, {1, {3}}},
                                 "Optimization error. Can't patch opCode 43.\n"},
                    PatchFailure{"two_values_for_a_32_bit_constant", {{1, {2, 0}}},
                                 "Optimization error. Value count for specialization constant 1 differs from the "
                                 "expected size.\n"}),
    [](const testing::TestParamInfo<PatchFailure>& c) { return std::string(c.param.name); });

// The constant has a type and a result id but no value word. The parser accepts that, so the
// length has to be checked when the constant is patched. The entry has no values either, and the
// message is the one about missing words, not the one about differing counts.
TEST(Specialize, ASpecConstantOfTooFewWordsIsRefused) {
    ModuleBuilder m(4);
    m.op(OpDecorate, {2, 1, 0}).op(OpTypeInt, {1, 32, 0}).op(OpSpecConstant, {1, 2});
    Parsed p;
    parseInto(p, m.words());
    const std::vector<SpecConstant> constants{{0, {}}};
    std::vector<uint32_t> output;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(p.module.specialize(constants.data(), 1, output, true));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Optimization error. Specialization constant has less words than expected.\n");
}

// Every id used by the phi is defined, so parsing succeeds. The failure comes from specialize,
// which needs the label of the block that holds the phi and finds none earlier in the module.
TEST(Specialize, APhiWithNoLabelBeforeItFails) {
    ModuleBuilder m(6);
    m.op(OpTypeInt, {1, 32, 0}).op(OpConstant, {1, 2, 4}).op(OpPhi, {1, 3, 2, 4}).op(OpLabel, {4}).op(OpReturn, {});
    Parsed p;
    parseInto(p, m.words());
    std::vector<uint32_t> output;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(p.module.specialize(nullptr, 0, output, true));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to find a label before OpPhi.\n");
}

// The constant arithmetic, evaluated through the pass's own steps on a
// module of constants and operations (ids: %1 int type, %2 bool type).
struct Arithmetic {
    const char* name;
    uint32_t op;
    uint32_t a;
    uint32_t b;
    // Tells a folded result from one that must be left for run time, such as a division by zero.
    ResultState state;
    // Compared only when the state is Constant; the zero in the other rows is not an expected
    // result.
    uint32_t value;
};
void PrintTo(const Arithmetic& c, std::ostream* os) { *os << c.name; }

class ConstantArithmetic : public testing::TestWithParam<Arithmetic> {};

TEST_P(ConstantArithmetic, GivesTheWrappedThirtyTwoBitResult) {
    const Arithmetic& c = GetParam();
    ModuleBuilder m(8);
    // The operands become %3 and %4. The type is declared signed, yet the opcode alone decides how
    // the bits are read: the unsigned rows use this same type.
    m.op(OpTypeInt, {1, 32, 1}).op(OpTypeBool, {2}).op(OpConstant, {1, 3, c.a}).op(OpConstant, {1, 4, c.b});
    // These operations produce a boolean, so their result type is %2 in place of the integer %1.
    const bool comparison = c.op == OpIEqual || c.op == OpSLessThan || c.op == OpULessThan || c.op == OpLogicalOr;
    m.op(c.op, {comparison ? 2u : 1u, 5, 3, 4});
    Parsed p;
    parseInto(p, m.words());

    std::vector<uint32_t> references, uses, output;
    std::vector<SpirvSpecializer::ResultValue> values;
    // The context works on the vectors declared above, which is why the results can be read from
    // them afterwards. They must live as long as the context does.
    SpirvSpecializer::Context context{p.module, references, uses, values, output, true};
    // prepare has to run before resolve. No constant is patched between the two, so the operands
    // keep the values written in the module.
    SpirvSpecializer::prepare(context);
    ASSERT_TRUE(SpirvSpecializer::resolve(context));
    // The index is the result id %5, not the position of the instruction.
    EXPECT_EQ(values[5].state, c.state);
    if (c.state == ResultState::Constant) {
        EXPECT_EQ(values[5].value, c.value);
    }
}

// The division row reads 0xFFFFFFF9 as -7, and -7 / 2 gives -3, or 0xFFFFFFFD. A shift count of 33
// becomes 1, so 1 turns into 2. The product of 0x10001 with itself is 0x100020001, of which the
// low 32 bits are 0x20001. The smallest integer divided by -1 would be 2147483648, which does not
// fit in a signed word, so it is left unfolded like the divisions by zero.
INSTANTIATE_TEST_SUITE_P(
    Operations, ConstantArithmetic,
    testing::Values(Arithmetic{"sdiv_truncates_towards_zero", OpSDiv, 0xFFFFFFF9, 2, ResultState::Constant, 0xFFFFFFFD},
                    Arithmetic{"shift_count_taken_modulo_32", OpShiftLeftLogical, 1, 33, ResultState::Constant, 2},
                    Arithmetic{"arithmetic_shift_keeps_the_sign", OpShiftRightArithmetic, 0x80000000, 4,
                               ResultState::Constant, 0xF8000000},
                    Arithmetic{"logical_shift", OpShiftRightLogical, 0x80000000, 4, ResultState::Constant, 0x08000000},
                    Arithmetic{"add_wraps", OpIAdd, 0xFFFFFFFF, 2, ResultState::Constant, 1},
                    Arithmetic{"sub_wraps", OpISub, 1, 2, ResultState::Constant, 0xFFFFFFFF},
                    Arithmetic{"mul_keeps_the_low_bits", OpIMul, 0x10001, 0x10001, ResultState::Constant, 0x20001},
                    Arithmetic{"udiv_is_unsigned", OpUDiv, 0xFFFFFFFE, 2, ResultState::Constant, 0x7FFFFFFF},
                    Arithmetic{"udiv_by_zero_is_not_constant", OpUDiv, 5, 0, ResultState::NotConstant, 0},
                    Arithmetic{"sdiv_by_zero_is_not_constant", OpSDiv, 5, 0, ResultState::NotConstant, 0},
                    Arithmetic{"int_min_by_minus_one_is_not_constant", OpSDiv, 0x80000000, 0xFFFFFFFF,
                               ResultState::NotConstant, 0},
                    Arithmetic{"signed_compare", OpSLessThan, 0xFFFFFFFF, 1, ResultState::Constant, 1},
                    Arithmetic{"unsigned_compare", OpULessThan, 0xFFFFFFFF, 1, ResultState::Constant, 0},
                    Arithmetic{"equal", OpIEqual, 7, 7, ResultState::Constant, 1},
                    Arithmetic{"xor", OpBitwiseXor, 0xF0F0, 0xFF00, ResultState::Constant, 0x0FF0}),
    [](const testing::TestParamInfo<Arithmetic>& c) { return std::string(c.param.name); });

// Selects and logic over boolean constants, and a select whose chosen or
// other operand depends on run-time data.
TEST(Specialize, SelectsAreConstantOnlyWhenEveryOperandIs) {
    // The condition %3 is true in every select, %4 is 11 and %5 is 22. OpUndef %6 stands in for a
    // value that is not known while folding.
    ModuleBuilder m(12);
    m.op(OpTypeInt, {1, 32, 0})
        .op(OpTypeBool, {2})
        .op(OpConstantTrue, {2, 3})
        .op(OpConstant, {1, 4, 11})
        .op(OpConstant, {1, 5, 22})
        .op(OpUndef, {1, 6})
        .op(OpSelect, {1, 7, 3, 4, 5})
        .op(OpSelect, {1, 8, 3, 6, 5})
        .op(OpSelect, {1, 9, 3, 4, 6})
        .op(OpLogicalNot, {2, 10, 3})
        .op(OpNot, {1, 11, 4});
    Parsed p;
    parseInto(p, m.words());
    std::vector<uint32_t> references, uses, output;
    std::vector<SpirvSpecializer::ResultValue> values;
    SpirvSpecializer::Context context{p.module, references, uses, values, output, true};
    SpirvSpecializer::prepare(context);
    ASSERT_TRUE(SpirvSpecializer::resolve(context));
    EXPECT_EQ(values[7].state, ResultState::Constant);
    // The true condition picks the first value, %4.
    EXPECT_EQ(values[7].value, 11u);
    EXPECT_EQ(values[8].state, ResultState::NotConstant);  // the chosen operand is run-time data
    EXPECT_EQ(values[9].state, ResultState::NotConstant);  // the other one is
    EXPECT_EQ(values[10].state, ResultState::Constant);
    EXPECT_EQ(values[10].value, 0u);
    // OpNot flips all 32 bits, so 11 becomes 0xFFFFFFF4, unlike the logical not above, which turns
    // true into 0.
    EXPECT_EQ(values[11].value, ~11u);
}

// A branch on an equality of a patched constant and a plain one folds to
// the block the patched value selects; the comparison and the plain constant
// whose last use it was go, their types stay.
TEST(Specialize, ABranchOnAComparisonOfAPatchedConstantFolds) {
    // Spec id 2 belongs to %3, which is compared with %4, the constant 5. The two branch targets,
    // %11 and %12, do nothing but jump to the merge block %13.
    ModuleBuilder m(20);
    m.op(OpDecorate, {3, 1, 2})
        .op(OpTypeInt, {1, 32, 0})
        .op(OpTypeBool, {2})
        .op(OpSpecConstant, {1, 3, 0})
        .op(OpConstant, {1, 4, 5})
        .op(OpLabel, {10})
        .op(OpIEqual, {2, 5, 3, 4})
        .op(OpSelectionMerge, {13, 0})
        .op(OpBranchConditional, {5, 11, 12})
        .op(OpLabel, {11})
        .op(OpBranch, {13})
        .op(OpLabel, {12})
        .op(OpBranch, {13})
        .op(OpLabel, {13})
        .op(OpReturn, {});
    Parsed p;
    parseInto(p, m.words());
    // A value of 5 makes the comparison true and keeps %11; 6 makes it false and keeps %12. Both
    // rounds use the same parsed module, so a first fold that altered it would spoil the second.
    for (const auto& [value, kept, gone] : {std::tuple{5u, 11u, 12u}, std::tuple{6u, 12u, 11u}}) {
        const std::vector<SpecConstant> constants{{2, {value}}};
        std::vector<uint32_t> output;
        ASSERT_TRUE(p.module.specialize(constants.data(), 1, output, true));
        // Read the instructions back: (opcode, first operand) in order.
        std::vector<std::pair<uint32_t, uint32_t>> ops;
        // Starts after the five header words and moves on by the word count in the upper half of
        // each first word. An instruction of a single word, such as OpReturn, is stored with
        // operand 0.
        for (std::size_t w = 5; w < output.size(); w += output[w] >> 16)
            ops.emplace_back(output[w] & 0xFFFF, (output[w] >> 16) > 1 ? output[w + 1] : 0);
        // The first operand means something different per opcode: a result id for a type or a
        // label, the target for a branch and the result type for a comparison.
        auto has = [&](uint32_t op, uint32_t operand) {
            return std::find(ops.begin(), ops.end(), std::pair{op, operand}) != ops.end();
        };
        EXPECT_TRUE(has(OpTypeInt, 1));
        EXPECT_TRUE(has(OpTypeBool, 2));
        EXPECT_TRUE(has(OpBranch, kept));
        EXPECT_TRUE(has(OpLabel, kept));
        EXPECT_FALSE(has(OpLabel, gone)) << value;
        // The 2 is the boolean result type of the comparison, not its id.
        EXPECT_FALSE(has(OpIEqual, 2));
        EXPECT_FALSE(has(OpSelectionMerge, 13));
        EXPECT_FALSE(has(OpDecorate, 3));
        EXPECT_FALSE(has(OpBranchConditional, 5));
        // The plain constant %4 (value 5) is gone; the patched %3 is an OpConstant now.
        bool plainConstant = false;
        // This needs its own walk, since both integer constants have type %1 as first operand and
        // only the second one, the result id, tells them apart.
        for (std::size_t w = 5; w < output.size(); w += output[w] >> 16)
            plainConstant = plainConstant || ((output[w] & 0xFFFF) == OpConstant && output[w + 2] == 4);
        EXPECT_FALSE(plainConstant);
    }
}

// A switch whose selector is the switch constant itself: the rewrite adds
// a use and the released selector takes it away again.
TEST(Specialize, ASwitchOnTheSwitchConstantKeepsItsUseCount) {
    // The selector %2 holds 1, the default goes to %4 and case 1 goes to %5. As the only integer
    // constant, %2 is also what a folded switch gets as its selector.
    ModuleBuilder m(12);
    m.op(OpTypeInt, {1, 32, 0})
        .op(OpConstant, {1, 2, 1})
        .op(OpLabel, {3})
        .op(OpSelectionMerge, {6, 0})
        .op(OpSwitch, {2, 4, 1, 5})
        .op(OpLabel, {4})
        .op(OpBranch, {6})
        .op(OpLabel, {5})
        .op(OpBranch, {6})
        .op(OpLabel, {6})
        .op(OpReturn, {});
    Parsed p;
    parseInto(p, m.words());
    ASSERT_EQ(p.module.switchConstantId, 2u);
    std::vector<uint32_t> references, uses, output;
    std::vector<SpirvSpecializer::ResultValue> values;
    SpirvSpecializer::Context context{p.module, references, uses, values, output, true};
    SpirvSpecializer::prepare(context);
    // Index 1 is the constant %2, the second instruction. The count is taken after prepare has
    // filled it and before resolve can change it.
    const uint32_t before = uses[1];
    ASSERT_TRUE(SpirvSpecializer::resolve(context));
    EXPECT_EQ(uses[1], before);
    // resolve leaves the output at the word positions of the parsed module, so wordIndex still
    // finds each instruction. The switch is the fifth instruction, index 4.
    const uint32_t switchWord = p.module.instructions[4].wordIndex;
    // The upper half is a length of 3 words and the lower half, 0xFB, is 251 or OpSwitch: the case
    // pair is gone, and selector and default remain.
    EXPECT_EQ(output[switchWord], 0x000300FBu);
    EXPECT_EQ(output[switchWord + 1], 2u);
    EXPECT_EQ(output[switchWord + 2], 5u);  // case 1 matched
    // A removed instruction is overwritten with this marker where it stood. Index 5 is the label
    // of %4.
    EXPECT_EQ(output[p.module.instructions[5].wordIndex], 0xFFFFFFFFu);  // the default's block went
}

// A shader compiled from HLSL that switches and branches on five
// specialization constants, specialized for ten states.
struct State {
    // The fields supply the spec ids 0 to 4 in this order.
    uint32_t combine, alpha, blend, fog, flags;
};

class RasterLike : public testing::TestWithParam<State> {};

TEST_P(RasterLike, SpecializesIntoASmallerValidModuleWithoutConstantBranches) {
    const State& s = GetParam();
    // Static, so the fixture is parsed for the first state only and the later ones reuse the
    // module.
    static Parsed p;
    if (p.words.empty()) parseInto(p, spirv_test::fixture("raster_like"));
    ASSERT_FALSE(p.words.empty());
    const std::vector<SpecConstant> constants{
        {0, {s.combine}}, {1, {s.alpha}}, {2, {s.blend}}, {3, {s.fog}}, {4, {s.flags}}};
    std::vector<uint32_t> output;
    ASSERT_TRUE(p.module.specialize(constants.data(), 5, output, true));
    std::string report;
    EXPECT_TRUE(spirv_test::validates(output, &report)) << report;
    // Requires the output to be under 70 percent of the input without dividing: of 1000 words, 699
    // pass and 700 do not.
    EXPECT_LT(output.size() * 10, p.words.size() * 7) << "kept " << output.size() << " of " << p.words.size();

    // No specialization constant is left, no switch keeps a case, and no
    // conditional branch tests a constant.
    std::vector<uint32_t> definedBy(p.words[3], 0);
    for (std::size_t w = 5; w < output.size(); w += output[w] >> 16) {
        const uint32_t op = output[w] & 0xFFFF;
        EXPECT_FALSE(op == OpSpecConstant || op == OpSpecConstantTrue || op == OpSpecConstantFalse);
        // Word 2 of a decoration is its kind, and 1 is SpecId; word 1 is the id it decorates.
        EXPECT_FALSE(op == OpDecorate && output[w + 2] == 1) << "a SpecId decoration is left";
        if (op == OpSwitch) {
            // Opcode, selector and default target make three words; each remaining case would add
            // more.
            EXPECT_EQ(output[w] >> 16, 3u);
        }
        if (op == OpConstant || op == OpConstantTrue || op == OpConstantFalse) definedBy[output[w + 2]] = op;
    }
    // Runs after the first walk has filled definedBy, so the check does not depend on the order of
    // instructions.
    for (std::size_t w = 5; w < output.size(); w += output[w] >> 16)
        if ((output[w] & 0xFFFF) == OpBranchConditional) {
            // Word 1 is the id of the condition. A constant there would mean a branch that should
            // have been folded was left in place.
            EXPECT_EQ(definedBy[output[w + 1]], 0u);
        }
}

// Each state is a test of its own, numbered from 0 to 9 because no naming function is given.
INSTANTIATE_TEST_SUITE_P(States, RasterLike,
                         testing::Values(State{0, 0, 0, 0, 0}, State{1, 1, 1, 1, 1}, State{2, 2, 2, 0, 2},
                                         State{3, 0, 0, 1, 3}, State{7, 1, 2, 1, 0}, State{0, 2, 1, 0, 1},
                                         State{1, 0, 2, 1, 2}, State{2, 1, 0, 0, 3}, State{3, 2, 1, 1, 0},
                                         State{0, 0, 2, 1, 3}));

}  // namespace
