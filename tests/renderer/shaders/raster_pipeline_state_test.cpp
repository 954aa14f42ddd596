// The pipeline state of raster pipelines: what a description's other-mode
// and flag words make of blending, culling and depth, the source slots, and
// the graphics pipeline description made from a creation record (on the
// recording double).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "lumbrix/raster_shader.h"
#include "testbench/rdp_other_mode.h"
#include "testbench/recording_render_device.h"

namespace {

using namespace Lumbrix;
using torvid::RenderBlend;

using namespace testbench::other_mode;

// Blender selectors of one cycle as the other-mode word holds them.
constexpr std::uint32_t cycle0(std::uint32_t p, std::uint32_t a, std::uint32_t m, std::uint32_t b) {
    // Each selector is two bits wide and must stay within 0 to 3, or it spills into a field of the
    // other cycle. cycle0(1, 0, 1, 0) is 0x40400000.
    return (p << 30) | (a << 26) | (m << 22) | (b << 18);
}
// Every field sits two bits below its cycle 0 counterpart, so the two words interleave and can be
// joined with |. cycle1(1, 0, 1, 0) is 0x10100000.
constexpr std::uint32_t cycle1(std::uint32_t p, std::uint32_t a, std::uint32_t m, std::uint32_t b) {
    return (p << 28) | (a << 24) | (m << 20) | (b << 16);
}

// The three words are the input; the booleans after them are the expected results, in the order in
// which the test compares them.
struct StateRow {
    const char* name;
    std::uint32_t omL, omH, flags;
    bool alphaBlend, culling, zCmp, zUpd, cvgAdd, disableDepthClip;
};

class PipelineState : public testing::TestWithParam<StateRow> {};

TEST_P(PipelineState, FollowsTheOtherModeAndFlagWords) {
    const StateRow& row = GetParam();
    // The two combiner words stay 0, so the result comes from omL, omH and flags alone.
    const PipelineCreation c = pipelineStateFor({0, 0, row.omL, row.omH, row.flags}, {});
    // Without forceBlend, p = 1 is enough to blend, as in cycle0(1, 3, 0, 0). With it, cycle0(1,
    // 3, 0, 3) does not blend, while m = 1 does. In two-cycle mode either cycle can turn blending
    // on.
    EXPECT_EQ(c.alphaBlend, row.alphaBlend);
    // Flag bit 2 asks for culling, but both copy rows set it and still expect none.
    EXPECT_EQ(c.culling, row.culling);
    // Needs more than the zCompare bit: the decal row and the first copy row set it and expect no
    // comparison.
    EXPECT_EQ(c.zCmp, row.zCmp);
    // Decal leaves the depth write on; copy mode drops it, fill mode keeps it.
    EXPECT_EQ(c.zUpd, row.zUpd);
    EXPECT_EQ(c.cvgAdd, row.cvgAdd);
    // Follows flag bit 1: 0b110 expects it, 0b100 does not.
    EXPECT_EQ(c.disableDepthClip, row.disableDepthClip);
    // The state carries no specialization constants of its own.
    EXPECT_EQ(c.specConstantsCount, 0u);
}

// Depth, coverage and blending are all requested, with memory selected in both cycles, so whatever
// the copy and fill rows expect as false was turned off by the cycle type.
const std::uint32_t everything = zCompare | zUpdate | cvgAdd | forceBlend | cycle0(1, 0, 1, 0) | cycle1(1, 0, 1, 0);

INSTANTIATE_TEST_SUITE_P(
    Rows, PipelineState,
    testing::Values(
        StateRow{"CopyKeepsOnlyAlphaAdd", everything, copyCycle, 0b110, false, false, false, false, true, true},
        StateRow{"CopyWithoutAlphaAdd", everything & ~cvgAdd, copyCycle, 0b100, false, false, false, false, false,
                 false},
        StateRow{"DepthTestAndWrite", zCompare | zUpdate, oneCycle, 0, false, false, true, true, false, false},
        StateRow{"DecalComparesNothing", zCompare | zUpdate | decal, oneCycle, 0, false, false, false, true, false,
                 false},
        StateRow{"CullingFromFlagBit2", 0, oneCycle, 0b100, false, true, false, false, false, false},
        StateRow{"OneCycleP0IsMemoryEvenWithA0Three", cycle0(1, 3, 0, 0), oneCycle, 0, true, false, false, false,
                 false, false},
        StateRow{"OneCycleOtherP0", cycle0(2, 0, 1, 0), oneCycle, 0, false, false, false, false, false, false},
        StateRow{"OneCycleForcedReadsMemoryThroughM0", forceBlend | cycle0(0, 0, 1, 0), oneCycle, 0, true, false,
                 false, false, false, false},
        StateRow{"OneCycleForcedP0WithA0ThreeReadsNothing", forceBlend | cycle0(1, 3, 0, 3), oneCycle, 0, false,
                 false, false, false, false, false},
        StateRow{"TwoCycleP1", cycle1(1, 0, 0, 0), twoCycle, 0, true, false, false, false, false, false},
        StateRow{"TwoCycleForcedCycle1M1", forceBlend | cycle1(0, 0, 1, 0), twoCycle, 0, true, false, false, false,
                 false, false},
        StateRow{"TwoCycleForcedCycle1ReadsNothingButCycle0Does", forceBlend | cycle1(1, 3, 0, 3) | cycle0(0, 0, 1, 2),
                 twoCycle, 0, true, false, false, false, false, false},
        StateRow{"TwoCycleCycle0WithoutForce", cycle0(1, 0, 0, 0), twoCycle, 0, true, false, false, false, false,
                 false},
        StateRow{"TwoCycleNothing", cycle1(2, 0, 0, 0) | cycle0(0, 3, 0, 3), twoCycle, 0, false, false, false, false,
                 false, false},
        StateRow{"FillNeverBlends", everything, fillCycle, 0, false, false, true, true, true, false}),
    [](const testing::TestParamInfo<StateRow>& param) { return std::string(param.param.name); });

// A plain TEST can share the fixture's name because the parameterized tests are registered under
// the prefix Rows/.
TEST(PipelineState, TheHdrFlagAndTheMultisamplingRecordAreCarried) {
    torvid::RenderMultisampling four;
    four.sampleCount = torvid::RenderSampleCounts::COUNT_4;
    // Bit 29 is the only bit set in the whole description, so usesHDR can come from nowhere else.
    const PipelineCreation c = pipelineStateFor({0, 0, 0, 0, 1u << 29}, four);
    EXPECT_TRUE(c.usesHDR);
    EXPECT_EQ(c.multisampling.sampleCount, torvid::RenderSampleCounts::COUNT_4);
}

// Bit 3 set selects the vertex module without the flat colour, bit 3 clear the one with it.
TEST(RasterSlots, TheVertexSlotFollowsFlagBit3) {
    EXPECT_EQ(rasterVertexSlot({0, 0, 0, 0, 1u << 3}), 0u);
    EXPECT_EQ(rasterVertexSlot({0, 0, 0, 0, 0}), 1u);
}

// The arguments after the description are dual source and multisampling. With dual source, smooth
// starts at 2 and flat at 8; without it they start at 10 and 12. Multisampling adds 1.
TEST(RasterSlots, PixelSlotsByFlatColourDualSourceAndSamples) {
    const ShaderDescription smooth{0, 0, 0, 0, 1u << 3};
    const ShaderDescription flat{0, 0, 0, 0, 0};
    EXPECT_EQ(rasterPixelSlot(smooth, true, false), 2u);
    EXPECT_EQ(rasterPixelSlot(smooth, true, true), 3u);
    EXPECT_EQ(rasterPixelSlot(flat, true, false), 8u);
    EXPECT_EQ(rasterPixelSlot(flat, true, true), 9u);
    EXPECT_EQ(rasterPixelSlot(smooth, false, false), 10u);
    EXPECT_EQ(rasterPixelSlot(smooth, false, true), 11u);
    EXPECT_EQ(rasterPixelSlot(flat, false, false), 12u);
    EXPECT_EQ(rasterPixelSlot(flat, false, true), 13u);
}

class PipelineDescription : public testing::TestWithParam<bool> {};

TEST_P(PipelineDescription, BlendFactorsFollowDualSourceAndAlphaAddsUp) {
    testbench::RecordingRenderDevice device;
    // Has to be set before createPipeline, which reaches the capabilities through c.device.
    device.capabilities.dualSourceBlending = GetParam();
    PipelineCreation c;
    c.device = &device;
    c.alphaBlend = true;
    c.cvgAdd = true;
    c.zCmp = true;
    c.culling = true;
    c.disableDepthClip = true;
    // The result is not needed: the recording device keeps the description, and the checks read it
    // from there.
    RasterShader::createPipeline(c);
    ASSERT_EQ(device.pipelines.size(), 1u);
    const torvid::RenderGraphicsPipelineDesc& desc = device.pipelines[0].graphics;
    const torvid::RenderBlendDesc& blend = desc.renderTargetBlend[0];
    EXPECT_TRUE(blend.blendEnabled);
    // With dual source the weights come per channel from the shader's second output; otherwise the
    // single alpha of the first output weighs all three channels.
    EXPECT_EQ(blend.srcBlend, GetParam() ? RenderBlend::SRC1_COLOR : RenderBlend::SRC_ALPHA);
    EXPECT_EQ(blend.dstBlend, GetParam() ? RenderBlend::INV_SRC1_COLOR : RenderBlend::INV_SRC_ALPHA);
    // cvgAdd sets both alpha factors to ONE, so alpha is summed whichever colour factors are used:
    // 0.25 drawn over 0.5 leaves 0.75.
    EXPECT_EQ(blend.srcBlendAlpha, RenderBlend::ONE);
    EXPECT_EQ(blend.dstBlendAlpha, RenderBlend::ONE);
    EXPECT_EQ(desc.depthFunction, torvid::RenderComparisonFunction::LESS);
    EXPECT_TRUE(desc.depthEnabled);
    // zUpd was left at its default, so this also checks that comparing depth does not imply
    // writing it.
    EXPECT_FALSE(desc.depthWriteEnabled);
    // The sense is inverted between the two records: disableDepthClip true becomes
    // depthClipEnabled false.
    EXPECT_FALSE(desc.depthClipEnabled);
    EXPECT_EQ(desc.cullMode, torvid::RenderCullMode::FRONT);
    EXPECT_EQ(desc.renderTargetFormat[0], torvid::RenderFormat::R8G8B8A8_UNORM);
    EXPECT_EQ(desc.depthTargetFormat, torvid::RenderFormat::D32_FLOAT);
    // Must hold before element 1 is read. The strides checked below, 16 and 8 bytes, fit four and
    // two 32-bit floats.
    ASSERT_EQ(desc.inputElementsCount, 3u);
    EXPECT_EQ(std::string(desc.inputElements[1].semanticName), "TEXCOORD");
    EXPECT_EQ(desc.inputSlots[0].stride, 16u);
    EXPECT_EQ(desc.inputSlots[1].stride, 8u);
}

INSTANTIATE_TEST_SUITE_P(DualSource, PipelineDescription, testing::Bool());

TEST(PipelineDescription, WithoutBlendingOrAlphaAddTheTargetIsWritten) {
    testbench::RecordingRenderDevice device;
    PipelineCreation c;
    c.device = &device;
    c.usesHDR = true;
    c.zUpd = true;
    RasterShader::createPipeline(c);
    const torvid::RenderGraphicsPipelineDesc& desc = device.pipelines[0].graphics;
    EXPECT_FALSE(desc.renderTargetBlend[0].blendEnabled);
    // A destination factor of ZERO keeps nothing of the old target.
    EXPECT_EQ(desc.renderTargetBlend[0].dstBlend, RenderBlend::ZERO);
    // Only zUpd is set. Graphics APIs write depth only while the depth test is enabled, so the
    // test stays on with a comparison that lets every fragment pass.
    EXPECT_EQ(desc.depthFunction, torvid::RenderComparisonFunction::ALWAYS);
    EXPECT_TRUE(desc.depthEnabled);
    EXPECT_TRUE(desc.depthWriteEnabled);
    EXPECT_TRUE(desc.depthClipEnabled);
    EXPECT_EQ(desc.renderTargetFormat[0], torvid::RenderFormat::R16G16B16A16_UNORM);
}

// The multisampling record by sample count and programmable positions.
TEST(RenderMultisamplingRecord, WithoutProgrammablePositionsOneSample) {
    // Eight samples are asked for, but without programmable positions the record falls back to one
    // sample and leaves the locations off and zero.
    const torvid::RenderMultisampling eight(torvid::RenderSampleCounts::COUNT_8, false);
    EXPECT_EQ(eight.sampleCount, torvid::RenderSampleCounts::COUNT_1);
    EXPECT_FALSE(eight.sampleLocationsEnabled);
    EXPECT_EQ(eight.sampleLocations[0].x, 0);
    // One sample needs no positions, so the locations stay off even where the device supports
    // them.
    const torvid::RenderMultisampling one(torvid::RenderSampleCounts::COUNT_1, true);
    EXPECT_EQ(one.sampleCount, torvid::RenderSampleCounts::COUNT_1);
    EXPECT_FALSE(one.sampleLocationsEnabled);
}

// The positions expected for a sample count, in sample order; entries that are not listed are
// expected to be (0, 0).
struct PositionsRow {
    torvid::RenderSampleCounts count;
    std::vector<std::pair<int, int>> positions;
};

class RenderMultisamplingPositions : public testing::TestWithParam<PositionsRow> {};

TEST_P(RenderMultisamplingPositions, AreTheRenderersOwn) {
    const PositionsRow& row = GetParam();
    const torvid::RenderMultisampling record(row.count, true);
    EXPECT_EQ(record.sampleCount, row.count);
    EXPECT_TRUE(record.sampleLocationsEnabled);
    // All sixteen entries are compared, not just those in use. For COUNT_2 entries 0 and 1 are (2,
    // 2) and (6, 6), and entries 2 to 15 must be (0, 0).
    for (std::size_t i = 0; i < 16; i++) {
        const std::pair<int, int> expected = i < row.positions.size() ? row.positions[i] : std::pair<int, int>{0, 0};
        EXPECT_EQ(record.sampleLocations[i].x, expected.first) << i;
        EXPECT_EQ(record.sampleLocations[i].y, expected.second) << i;
    }
}

// The empty list for COUNT_16 means that all sixteen entries are zero, while the count is kept and
// the locations are still enabled.
INSTANTIATE_TEST_SUITE_P(
    Counts, RenderMultisamplingPositions,
    testing::Values(PositionsRow{torvid::RenderSampleCounts::COUNT_2, {{2, 2}, {6, 6}}},
                    PositionsRow{torvid::RenderSampleCounts::COUNT_4, {{3, 1}, {7, 3}, {1, 5}, {5, 7}}},
                    PositionsRow{torvid::RenderSampleCounts::COUNT_8,
                                 {{4, 2}, {3, 5}, {6, 4}, {2, 1}, {1, 6}, {0, 3}, {5, 7}, {7, 0}}},
                    PositionsRow{torvid::RenderSampleCounts::COUNT_16, {}}));

}  // namespace
