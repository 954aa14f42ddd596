// The prebuilt raster modules as the specializer sees them: the slots hold
// the right variants, and every source specializes for real descriptions
// into a valid, smaller module in which no specialization constant and
// no branch on a constant is left.
#include <gtest/gtest.h>
#include <spirv/unified1/spirv.h>

#include <cstring>
#include <string>
#include <vector>

#include "lumbrix/raster_modules.h"
#include "lumbrix/shader_description.h"
#include "lumbrix/spirv_specializer.h"
#include "spirv_test_support.h"

namespace {

using Lumbrix::ShaderDescription;
using Lumbrix::SpirvSpecializer;

// The blob size is in bytes. Copying into a vector gives aligned words that the caller owns,
// whatever the alignment of the embedded data.
std::vector<std::uint32_t> wordsOf(const Lumbrix::ShaderBlobs& blobs) {
    std::vector<std::uint32_t> words(blobs.spirv.size / 4);
    std::memcpy(words.data(), blobs.spirv.data, words.size() * 4);
    return words;
}

// What the module in a slot must be; each flag is checked against the text of its disassembly.
struct SlotCase {
    std::uint32_t slot;
    bool vertex, flat, dualSource, multisampled;
};

class RasterSlot : public testing::TestWithParam<SlotCase> {};

TEST_P(RasterSlot, HoldsItsVariant) {
    const SlotCase& slot = GetParam();
    const Lumbrix::ShaderBlobs* blobs = Lumbrix::rasterSpecializedSource(slot.slot);
    // An empty slot returns null, so this has to stop the test before the pointer is followed.
    ASSERT_NE(blobs, nullptr);
    const std::string text = spirv_test::disassemble(wordsOf(*blobs));
    EXPECT_NE(text.find(slot.vertex ? "OpEntryPoint Vertex" : "OpEntryPoint Fragment"), std::string::npos);
    // Location 2 is the vertex stage's colour input, and the flat colour.
    std::size_t locations = 0;
    for (std::size_t at = text.find("Location 2"); at != std::string::npos; at = text.find("Location 2", at + 1))
        locations++;
    // Slot 1 (vertex, flat) must show two such decorations, slots 0 and 12 one, and slot 10 none.
    EXPECT_EQ(locations, (slot.vertex ? 1u : 0u) + (slot.flat ? 1u : 0u));
    // Index 1 decorates the second colour output that dual-source blending takes as its factor.
    EXPECT_EQ(text.find("Index 1") != std::string::npos, slot.dualSource);
    // These are operands of OpTypeImage: dimension, depth, arrayed, multisampled, sampled, format.
    // The first 1 is the multisampled flag.
    EXPECT_EQ(text.find("2D 0 0 1 1 Unknown") != std::string::npos, slot.multisampled);
    // The vertex stage reads no combiner word, so its modules keep only
    // SpecIds 0, 1 and 4.
    for (std::uint32_t id = 0; id < 5; id++)
        EXPECT_EQ(text.find("SpecId " + std::to_string(id)) != std::string::npos, !slot.vertex || id == 0 || id == 1 || id == 4)
            << "SpecId " << id;
}

// In the pixel slots the odd number is the multisampled twin of the even one before it. Slots 2,
// 3, 8 and 9 are dual-source; 8, 9, 12 and 13 take the flat colour.
INSTANTIATE_TEST_SUITE_P(
    Slots, RasterSlot,
    testing::Values(SlotCase{0, true, false, false, false}, SlotCase{1, true, true, false, false},
                    SlotCase{2, false, false, true, false}, SlotCase{3, false, false, true, true},
                    SlotCase{8, false, true, true, false}, SlotCase{9, false, true, true, true},
                    SlotCase{10, false, false, false, false}, SlotCase{11, false, false, false, true},
                    SlotCase{12, false, true, false, false}, SlotCase{13, false, true, false, true}),
    [](const testing::TestParamInfo<SlotCase>& named) { return "Slot" + std::to_string(named.param.slot); });

// Covers the gap between the pixel slots, the first number past the end and one far beyond it;
// each must give null.
TEST(RasterSlots, FourToSevenAndBeyondThirteenAreEmpty) {
    for (std::uint32_t slot : {4u, 5u, 6u, 7u, 14u, 100u})
        EXPECT_EQ(Lumbrix::rasterSpecializedSource(slot), nullptr) << slot;
}

// All four pixel variants are checked. None may contain a SpecId, so there is nothing in them for
// the specializer to set.
TEST(RasterSlots, TheUbershaderAlwaysTakesTheFlatColourAndTheFrontFace) {
    for (bool dual : {false, true})
        for (bool ms : {false, true}) {
            const std::string text = spirv_test::disassemble(wordsOf(Lumbrix::rasterUberPixelShader(dual, ms)));
            EXPECT_NE(text.find("Location 2"), std::string::npos);
            EXPECT_NE(text.find("BuiltIn FrontFacing"), std::string::npos);
            EXPECT_EQ(text.find("Index 1") != std::string::npos, dual);
            EXPECT_EQ(text.find("SpecId"), std::string::npos);
        }
    EXPECT_NE(spirv_test::disassemble(wordsOf(Lumbrix::rasterUberVertexShader())).find("Location 2"),
              std::string::npos);
}

// Descriptions of the kinds the game draws: one and two cycles, copy and
// fill, textured through native samplers and texture memory, depth modes.
const std::vector<ShaderDescription>& descriptions() {
    // Built on the first call and shared by reference afterwards. The last three words of a row
    // are omL, omH and flags, in that order; the all-zero row sets every constant to 0.
    static const std::vector<ShaderDescription> all = {
        {0, 0, 0, 0, 0},
        {0x00FFFFFFu, 0xFFFE793Cu, 0x00552078u, 0x00080CF0u, 0x000A2208u},
        {0x0030B261u, 0x5566DB6Du, 0xC8112078u, 0x00182CF0u, 0x0002000Bu},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0x00000000u, 0x00280000u, 0x00020009u},
        {0x00121824u, 0xFF33FFFFu, 0x0F0A4000u, 0x00300000u, 0x00000000u},
        {0x0011FFFFu, 0xFFFFFC38u, 0x00504DD8u, 0x00190CF0u, 0x20FE0088u},
        {0x00267E04u, 0x1FFCFDF8u, 0x00000C11u, 0x00103000u, 0x8006000Au},
    };
    return all;
}

class RasterSource : public testing::TestWithParam<std::uint32_t> {};

TEST_P(RasterSource, SpecializesIntoASmallerValidModuleWithoutConstantBranches) {
    // The pointer is followed without a check, so every entry of rasterSourceSlots must name a
    // filled slot.
    const std::vector<std::uint32_t> words = wordsOf(*Lumbrix::rasterSpecializedSource(GetParam()));
    SpirvSpecializer module;
    // The module is parsed once and specialized for all seven descriptions, so specialize must
    // leave the parsed state fit for the next call.
    ASSERT_TRUE(module.parse(words.data(), words.size() * 4));
    for (const ShaderDescription& d : descriptions()) {
        // The pairs are SpecId and value, with the other-mode words first, unlike the field order
        // of the description. All five are passed to the vertex sources too, although those lack
        // SpecIds 2 and 3.
        const std::vector<SpirvSpecializer::SpecConstant> constants{
            {0, {d.omL}}, {1, {d.omH}}, {2, {d.ccL}}, {3, {d.ccH}}, {4, {d.flags}}};
        std::vector<std::uint32_t> output;
        ASSERT_TRUE(module.specialize(constants.data(), 5, output, true));
        std::string report;
        EXPECT_TRUE(spirv_test::validates(output, &report)) << report;
        // A pixel source loses more than half of its words; the small vertex
        // sources lose their branches.
        const std::size_t limit = GetParam() < 2 ? words.size() : words.size() / 2;
        EXPECT_LT(output.size(), limit) << "kept " << output.size() << " of " << words.size();
        // Word 3 of a SPIR-V header is the id bound. Indexing by the source's bound relies on the
        // specializer giving out no id at or above it.
        std::vector<std::uint32_t> constantOp(words[3], 0);
        // Instructions start after the five header words; the high half of the first word is the
        // length and the low half the opcode. 0x0004002B is an OpConstant of four words, so the
        // next instruction is at w + 4.
        for (std::size_t w = 5; w < output.size(); w += output[w] >> 16) {
            const std::uint32_t op = output[w] & 0xFFFF;
            EXPECT_FALSE(op == SpvOpSpecConstant || op == SpvOpSpecConstantTrue || op == SpvOpSpecConstantFalse);
            // In these three instructions the result type is at w + 1 and the result id at w + 2.
            if (op == SpvOpConstant || op == SpvOpConstantTrue || op == SpvOpConstantFalse)
                constantOp[output[w + 2]] = op;
        }
        for (std::size_t w = 5; w < output.size(); w += output[w] >> 16) {
            if ((output[w] & 0xFFFF) == SpvOpBranchConditional) {
                // The condition is the first operand. An entry of 0 means the id was never
                // recorded as a constant, since none of the recorded opcodes is 0.
                EXPECT_EQ(constantOp[output[w + 1]], 0u) << "a branch on a constant is left";
            }
        }
    }
}

// Takes the slots from the library's own list, so a source added there is tested without a change
// here.
INSTANTIATE_TEST_SUITE_P(Slots, RasterSource, testing::ValuesIn(Lumbrix::rasterSourceSlots),
                         [](const testing::TestParamInfo<std::uint32_t>& named) {
                             return "Slot" + std::to_string(named.param);
                         });

}  // namespace
