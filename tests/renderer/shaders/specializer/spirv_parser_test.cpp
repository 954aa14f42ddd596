// The module parser: header and id checks with their exact messages, the
// operand tables, the instruction graph and its evaluation order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lumbrix/spirv_specializer.h"
#include "spirv_test_support.h"

namespace {

using Lumbrix::SpirvSpecializer;
using spirv_test::ModuleBuilder;

// Opcode numbers as the SPIR-V registry gives them.
constexpr uint32_t OpCapability = 17, OpMemoryModel = 14, OpEntryPoint = 15, OpTypeVoid = 19, OpTypeBool = 20,
                   OpTypeInt = 21, OpTypePointer = 32, OpTypeFunction = 33, OpConstant = 43, OpSpecConstant = 50,
                   OpSpecConstantOp = 52, OpPhi = 245, OpFunction = 54, OpFunctionEnd = 56, OpVariable = 59, OpDecorate = 71,
                   OpIAdd = 128, OpLabel = 248, OpBranch = 249, OpSwitch = 251, OpReturn = 253;

// One row of the failure table: the words handed to the parser and the exact text it must print to
// stderr before it returns false.
struct ParseFailure {
    const char* name;
    std::vector<uint32_t> words;
    // Only the first row sets this, to offer 19 bytes of a complete 20-byte header.
    std::size_t byteSize;  // 0: all the words
    const char* message;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in place
// of a dump of its bytes.
void PrintTo(const ParseFailure& c, std::ostream* os) { *os << c.name; }

// Builds the five header words: magic number, version, generator, id bound and schema. Ids must
// stay below the bound, so header(3) leaves room for ids 1 and 2 only.
std::vector<uint32_t> header(uint32_t bound, uint32_t version = 0x10000) {
    return {0x07230203u, version, 0, bound, 0};
}

// Takes the header by value so that a temporary can be extended and returned. The caller encodes
// each instruction by hand: the word count goes in the upper 16 bits of the first word and the
// opcode in the lower 16, so a four-word OpTypeInt starts with 4u << 16 | 21.
std::vector<uint32_t> withInstructions(std::vector<uint32_t> words, std::initializer_list<uint32_t> more) {
    words.insert(words.end(), more);
    return words;
}

class ParserFailures : public testing::TestWithParam<ParseFailure> {};

// Only the parse runs under the capture. The whole stderr text is compared, so an extra line fails
// a row as much as a missing one.
TEST_P(ParserFailures, PrintTheirMessageAndFail) {
    const ParseFailure& c = GetParam();
    SpirvSpecializer module;
    testing::internal::CaptureStderr();
    const bool parsed = module.parse(c.words.data(), c.byteSize != 0 ? c.byteSize : c.words.size() * 4);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_FALSE(parsed);
}

// The id rows come in pairs that separate two checks. Operand 9 under a bound of 4 is out of
// range, while operand 3 under the same bound is in range but has no defining instruction, and
// each gets its own message. The malformed rows both name word 5, the first word after the header:
// one instruction claims zero words, which would never move a walk forward, and the other claims
// four words where three remain.
INSTANTIATE_TEST_SUITE_P(
    Modules, ParserFailures,
    testing::Values(
        ParseFailure{"fewer_than_20_bytes", header(1), 19, "Not enough words in SPIR-V.\n"},
        ParseFailure{"bad_magic", {0x03022307u, 0x10000, 0, 1, 0}, 0, "Invalid SPIR-V Magic Number on header.\n"},
        ParseFailure{"version_too_new", header(1, 0x10601), 0,
                     "SPIR-V Version is too new for the library. Max version for the library is 0x10600.\n"},
        ParseFailure{"opcode_outside_the_grammar", withInstructions(header(1), {1u << 16 | 9999}), 0,
                     "Unknown is not supported yet.\n"},
        ParseFailure{"spec_constant_op",
                     withInstructions(header(4), {3u << 16 | OpTypeBool, 1, 0, 5u << 16 | OpSpecConstantOp, 1, 2, 168, 1}),
                     0, "OpSpecConstantOp is not supported yet.\n"},
        ParseFailure{"result_id_at_the_bound", withInstructions(header(3), {2u << 16 | OpTypeVoid, 3}), 0,
                     "SPIR-V Parsing error. Invalid Result ID: 3.\n"},
        ParseFailure{"type_id_at_the_bound", withInstructions(header(3), {4u << 16 | OpConstant, 7, 1, 0}), 0,
                     "SPIR-V Parsing error. Invalid Type ID: 7.\n"},
        ParseFailure{"type_id_never_defined", withInstructions(header(3), {4u << 16 | OpConstant, 2, 1, 0}), 0,
                     "SPIR-V Parsing error. Result 2 is not valid.\n"},
        ParseFailure{"operand_id_at_the_bound",
                     withInstructions(header(4), {4u << 16 | OpTypeInt, 1, 32, 0, 5u << 16 | OpIAdd, 1, 2, 9, 9}), 0,
                     "SPIR-V Parsing error. Invalid Operand ID: 9.\n"},
        ParseFailure{"operand_id_never_defined",
                     withInstructions(header(4), {4u << 16 | OpTypeInt, 1, 32, 0, 5u << 16 | OpIAdd, 1, 2, 3, 3}), 0,
                     "SPIR-V Parsing error. Result 3 is not valid.\n"},
        ParseFailure{"label_never_defined", withInstructions(header(4), {2u << 16 | OpBranch, 3}), 0,
                     "SPIR-V Parsing error. Invalid Operand ID: 3.\n"},
        ParseFailure{"switch_without_an_integer_constant",
                     withInstructions(header(6), {4u << 16 | OpTypeInt, 1, 32, 0, 4u << 16 | OpSpecConstant, 1, 2, 0,
                                                  2u << 16 | OpLabel, 3, 3u << 16 | OpSwitch, 2, 3}),
                     0,
                     "Unable to find an OpConstantInt to use as replacement for switches. Adding this instruction "
                     "automatically is not supported yet.\n"},
        // A loop: the header's phi takes the latch's sum, which adds the phi.
        ParseFailure{"a_branch_back_makes_a_cycle",
                     withInstructions(header(8), {4u << 16 | OpTypeInt, 1, 32, 0, 2u << 16 | OpLabel, 2,
                                                  5u << 16 | OpPhi, 1, 3, 4, 5, 2u << 16 | OpBranch, 5,
                                                  2u << 16 | OpLabel, 5, 5u << 16 | OpIAdd, 1, 4, 3, 3,
                                                  2u << 16 | OpBranch, 2}),
                     0,
                     "Sorting shader failed, possibly due to a cyclic dependency in the instruction graph (possibly "
                     "from loop operations).\n"},
        ParseFailure{"word_count_zero", withInstructions(header(3), {0u << 16 | OpReturn}), 0,
                     "SPIR-V Parsing error. Malformed instruction at word 5.\n"},
        ParseFailure{"instruction_past_the_end", withInstructions(header(3), {4u << 16 | OpTypeInt, 1, 32}), 0,
                     "SPIR-V Parsing error. Malformed instruction at word 5.\n"}),
    [](const testing::TestParamInfo<ParseFailure>& c) { return std::string(c.param.name); });

// 0x10600 is the last version accepted; the failure table holds the other side of that limit with
// 0x10601.
TEST(SpirvParser, AHeaderOnlyModuleOfTheNewestVersionParsesEmpty) {
    // The three spare bytes of 23 do not make a word, as 23 / 4 is still 5, so both sizes describe
    // the bare header.
    for (const std::size_t bytes : {20u, 23u}) {
        const std::vector<uint32_t> words = header(1, 0x10600);
        SpirvSpecializer module;
        ASSERT_TRUE(module.parse(words.data(), bytes)) << bytes;
        EXPECT_TRUE(module.instructions.empty());
        EXPECT_TRUE(module.order.empty());
        // With no integer constant in the module there is nothing a folded switch could use as its
        // selector, and None records that.
        EXPECT_EQ(module.switchConstantId, SpirvSpecializer::None);
    }
}

TEST(SpirvParser, ForwardReferencesAreValidAndEveryOccurrenceIsAnEdge) {
    // %3 = OpIAdd %1 %2 %2 before %2 is defined.
    ModuleBuilder m(4);
    // Instruction indices follow this order: the type is 0, the add is 1 and the constant is 2.
    // The degree arrays below are indexed by these, not by result ids.
    m.op(OpTypeInt, {1, 32, 0}).op(OpIAdd, {1, 3, 2, 2}).op(OpConstant, {1, 2, 5});
    SpirvSpecializer module;
    ASSERT_TRUE(module.parse(m.words().data(), m.byteSize()));
    ASSERT_EQ(module.instructions.size(), 3u);
    // results maps a result id to the index of the instruction that defines it; here id 2 happens
    // to sit at index 2.
    EXPECT_EQ(module.results[2], 2u);
    EXPECT_EQ(module.outDegrees[2], 2u);  // the constant is used twice by the add
    EXPECT_EQ(module.inDegrees[1], 3u);   // the add: its type and both operands
    EXPECT_EQ(module.outDegrees[0], 2u);  // the type: of the add and of the constant
}

// Position in the module decides, not the width or the order of the types. In the first module the
// 16-bit type is declared first, yet the 32-bit constant %4 comes before the 16-bit %5 and wins;
// in the second module %5 comes first.
TEST(SpirvParser, TheSwitchConstantIsTheFirstIntegerConstantOfAnyWidth) {
    ModuleBuilder m(8);
    m.op(OpTypeBool, {1})
        .op(OpTypeInt, {2, 16, 1})
        .op(OpTypeInt, {3, 32, 0})
        .op(OpConstant, {3, 4, 9})
        .op(OpConstant, {2, 5, 7})
        .op(OpConstant, {3, 6, 1});
    ModuleBuilder n(8);
    n.op(OpTypeInt, {2, 16, 1}).op(OpTypeInt, {3, 32, 0}).op(OpConstant, {2, 5, 7}).op(OpConstant, {3, 4, 9});
    SpirvSpecializer first(m.words().data(), m.byteSize());
    SpirvSpecializer second(n.words().data(), n.byteSize());
    EXPECT_EQ(first.switchConstantId, 4u);
    EXPECT_EQ(second.switchConstantId, 5u);
}

// The interface ids follow the name, so the parser must find the end of the string to reach them.
// Six characters and the terminator make 7 bytes, which round up to the two words; read as
// operands, those characters would pass for ids.
TEST(SpirvParser, AnEntryPointNameIsSkippedAndItsInterfaceIdsAreVisited) {
    // OpEntryPoint Vertex %3 "VSMain" %5: the name takes 2 words.
    ModuleBuilder m(7);
    m.op(OpCapability, {1})
        .op(OpMemoryModel, {0, 1})
        .opWithString(OpEntryPoint, {0, 3}, "VSMain", {5})
        .op(OpTypeVoid, {1})
        .op(OpTypeFunction, {2, 1})
        .op(OpTypeInt, {6, 32, 0})
        .op(OpTypePointer, {4, 3, 6})
        .op(OpVariable, {4, 5, 3})
        .op(OpFunction, {1, 3, 0, 2})
        .op(OpLabel, {0})
        .op(OpReturn, {})
        .op(OpFunctionEnd, {});
    SpirvSpecializer module;
    ASSERT_TRUE(module.parse(m.words().data(), m.byteSize()));
    EXPECT_EQ(module.inDegrees[2], 2u);  // the entry point: its function and its interface variable
    // Nothing but the entry point uses variable %5, so its single outgoing edge shows that the id
    // behind the name was reached.
    EXPECT_EQ(module.outDegrees[module.results[5]], 1u);
}

// The decoration gives %2 the SpecId 3 and comes before the constant it decorates, so the index
// has to join two instructions found at different times.
TEST(SpirvParser, SpecIdsIndexTheirConstantAndDecoration) {
    ModuleBuilder m(4);
    m.op(OpDecorate, {2, 1, 3}).op(OpTypeInt, {1, 32, 0}).op(OpSpecConstant, {1, 2, 0});
    SpirvSpecializer module(m.words().data(), m.byteSize());
    // The table is indexed by the spec id itself, so a highest id of 3 needs four slots and the
    // unused ids 0 to 2 stay at None.
    ASSERT_EQ(module.specIds.size(), 4u);
    for (uint32_t id = 0; id < 3; ++id) {
        EXPECT_EQ(module.specIds[id].constantInstruction, SpirvSpecializer::None);
        EXPECT_EQ(module.specIds[id].decorationInstruction, SpirvSpecializer::None);
    }
    // Both fields hold instruction indices: the constant is the third instruction and the
    // decoration the first.
    EXPECT_EQ(module.specIds[3].constantInstruction, 2u);
    EXPECT_EQ(module.specIds[3].decorationInstruction, 0u);
    EXPECT_EQ(module.decorations, std::vector<uint32_t>{0});
}

// Counting over a whole range of opcodes makes the test fail when an entry is added or dropped, so
// a change to the tables must change the number here too. An opcode can have a name without being
// supported, which lets the parser name the instruction it refuses.
TEST(SpirvParser, TheTablesAcceptTheRasterSubsetOnly) {
    uint32_t accepted = 0;
    for (uint32_t op = 0; op < 7000; ++op) accepted += SpirvSpecializer::isSupported(op) ? 1 : 0;
    EXPECT_EQ(accepted, 155u);
    EXPECT_TRUE(SpirvSpecializer::isSupported(400));
    EXPECT_FALSE(SpirvSpecializer::isSupported(OpSpecConstantOp));
    EXPECT_STREQ(SpirvSpecializer::opcodeName(OpSpecConstantOp), "OpSpecConstantOp");
    EXPECT_STREQ(SpirvSpecializer::opcodeName(6429), "Unknown");
    bool hasResult = false, hasType = false;
    SpirvSpecializer::resultAndType(OpIAdd, hasResult, hasType);
    EXPECT_TRUE(hasResult && hasType);
    SpirvSpecializer::resultAndType(OpLabel, hasResult, hasType);
    EXPECT_TRUE(hasResult && !hasType);
    // Both flags are set again for an opcode outside the tables; hasResult was still true from the
    // label before this call.
    SpirvSpecializer::resultAndType(9999, hasResult, hasType);
    EXPECT_FALSE(hasResult || hasType);
}

// Every module the tests assemble or compile: each edge's start comes before
// its end in the evaluation order.
class ParsedFixtures : public testing::TestWithParam<const char*> {};

TEST_P(ParsedFixtures, PlaceEveryDefinitionBeforeItsUses) {
    const std::vector<uint32_t> words = spirv_test::fixture(GetParam());
    ASSERT_FALSE(words.empty());
    SpirvSpecializer module;
    ASSERT_TRUE(module.parse(words.data(), words.size() * 4));
    // Equal sizes come first, because the loops below index position by instruction.
    ASSERT_EQ(module.order.size(), module.instructions.size());
    std::vector<uint32_t> position(module.order.size());
    // Inverts the order: order lists instruction indices by turn and position gives the turn of
    // each instruction. An order of 2, 0, 1 gives position[2] = 0, position[0] = 1 and position[1]
    // = 2.
    for (uint32_t i = 0; i < module.order.size(); ++i) position[module.order[i]] = i;
    // The outgoing edges of an instruction form a linked list inside the shared edges array, from
    // firstEdge through next until None.
    for (uint32_t from = 0; from < module.instructions.size(); ++from)
        for (uint32_t e = module.instructions[from].firstEdge; e != SpirvSpecializer::None; e = module.edges[e].next)
            EXPECT_LT(position[from], position[module.edges[e].target]) << from << " -> " << module.edges[e].target;
}

// The same four fixtures also seed the mutation test, so this shows that they parse before damage
// is done to them.
INSTANTIATE_TEST_SUITE_P(Modules, ParsedFixtures,
                         testing::Values("diamond", "switch", "same_target", "raster_like"));

}  // namespace
