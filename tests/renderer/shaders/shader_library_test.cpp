// The shader library over the recording device: the pipelines it makes, in
// order, with their layouts, shaders and state; its samplers; the pipelines
// that follow the multisampling setting; and what it releases.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "lumbrix/shader_library.h"
#include "prebuilt_shaders.h"
#include "testbench/recording_render_device.h"

namespace {

using namespace Lumbrix;
using torvid::RenderFormat;
using torvid::RenderShaderStageFlags;
using torvid::RenderTextureAddressMode;
using Kind = torvid::RenderDescriptorRangeType;

// Marks a table row whose layout must have no push constant range at all, so a zero size is never
// compared against a range.
constexpr std::uint32_t none = 0;

// One expected pipeline. The position in the table is the expected creation index, and member
// serves only as the trace label on a failure, so the row is tied to the library's real member by
// order rather than by this string.
struct CommonRow {
    const char* member;
    // Selects the expected entry point, the push constant stage, and whether the group size or the
    // vertex shader is checked.
    bool compute;
    // For a graphics row this is the pixel shader; the vertex shader has no column because the
    // test expects fullScreenVS for each of those rows.
    const ShaderBlobs* shader;
    std::uint32_t pushConstantSize;
    // Number of descriptor sets in the layout. It may be zero, as for idle, which binds nothing.
    std::uint32_t setCount;
    // Thread group size, compared for compute rows only. Graphics rows leave it as {}, which
    // zero-fills it.
    std::uint32_t group[3];
};

// The fixed pipelines in creation order.
const std::vector<CommonRow>& commonRows() {
    using namespace prebuilt;
    // Built on the first call and shared afterwards. Inserting or moving a row shifts the expected
    // index of those after it, so the table must change together with the creation order and with
    // the literal indices and counts used in the tests below. The nearest and linear video
    // interface rows are identical apart from their label; their samplers are what tell them
    // apart, and the graphics state test checks those.
    static const std::vector<CommonRow> rows = {
        {"bicubicScaling", true, &bicubicScalingCS, 16, 1, {8, 8, 1}},
        {"boxFilter", true, &boxFilterCS, 24, 1, {8, 8, 1}},
        {"compose", false, &composePS, none, 1, {}},
        {"idle", true, &idleCS, none, 0, {1, 1, 1}},
        {"fbChangesClear", true, &fbChangesClearCS, none, 1, {1, 1, 1}},
        {"fbReadAnyChanges", true, &fbReadAnyChangesCS, 36, 2, {8, 8, 1}},
        {"fbReadAnyFull", true, &fbReadAnyFullCS, 36, 2, {8, 8, 1}},
        {"fbReinterpret", true, &fbReinterpretCS, 52, 1, {8, 8, 1}},
        {"fbWriteColor", true, &fbWriteColorCS, 36, 2, {8, 8, 1}},
        {"fbWriteDepth", true, &fbWriteDepthCS, 36, 2, {8, 8, 1}},
        {"fbWriteDepthMS", true, &fbWriteDepthMSCS, 36, 2, {8, 8, 1}},
        {"gaussianFilter", true, &gaussianFilterCS, 16, 1, {8, 8, 1}},
        {"histogramAverage", true, &histogramAverageCS, 20, 1, {8, 8, 1}},
        {"histogramClear", true, &histogramClearCS, none, 1, {8, 8, 1}},
        {"histogramSet", true, &histogramSetCS, 4, 1, {1, 1, 1}},
        {"luminanceHistogram", true, &luminanceHistogramCS, 16, 1, {8, 8, 1}},
        {"rspModify", true, &rspModifyCS, 4, 1, {64, 1, 1}},
        {"rspProcess", true, &rspProcessCS, 16, 1, {64, 1, 1}},
        {"rspSmoothNormal", true, &rspSmoothNormalCS, 8, 1, {64, 1, 1}},
        {"rspWorld", true, &rspWorldCS, 16, 1, {64, 1, 1}},
        {"textureCopy", false, &textureCopyPS, 16, 1, {}},
        {"textureDecode", true, &textureDecodeCS, 32, 1, {8, 8, 1}},
        {"videoInterfaceNearest", false, &videoInterfacePS, 20, 1, {}},
        {"videoInterfaceLinear", false, &videoInterfacePS, 20, 1, {}},
        {"videoInterfacePixel", false, &videoInterfacePixelPS, 20, 1, {}},
    };
    return rows;
}

// Googletest constructs a new fixture for each test, so recorded indices start from an empty
// device. A library declared in a test body is destroyed before the fixture's members, which keeps
// the device alive while the library releases its objects.
class Library : public testing::Test {
protected:
    // Reporting SPIRV is what makes the spirv half of each prebuilt blob the expected shader data.
    testbench::RecordingRenderInterface renderInterface{torvid::RenderShaderFormat::SPIRV};
    testbench::RecordingRenderDevice device;

    // Finds the recording of a pipeline the library holds, by looking up its pointer in the
    // device. The reference return rules out ASSERT macros, which need a void function, so a
    // failed lookup is reported with EXPECT and the code carries on.
    const testbench::RecordedPipeline& recorded(const ShaderLibrary::Pipeline& pipeline) {
        const int index = device.pipelineIndex(pipeline.get());
        EXPECT_GE(index, 0);
        // Clamping turns a negative index into 0, so a failed lookup reads the first pipeline
        // instead of wrapping to a huge size_t. If nothing was recorded, at() throws and the test
        // still fails.
        return device.pipelines.at(static_cast<std::size_t>(std::max(index, 0)));
    }
    // Follows the recorded shader index from a graphics pipeline to its pixel shader. A negative
    // index would wrap to a huge value in the cast and make at() throw.
    const testbench::RecordedShader& pixelShaderOf(const ShaderLibrary::Pipeline& pipeline) {
        return device.shaders.at(static_cast<std::size_t>(recorded(pipeline).shader));
    }
};

// Walks the recorded pipelines and the table in step, then checks at the end that library members
// sit at the expected positions, since the loop by itself looks only at what the device recorded.
TEST_F(Library, CommonSetupMakesTheTwentyFivePipelinesInOrder) {
    ShaderLibrary library(false, false);
    library.setupCommonShaders(&renderInterface, &device);
    const std::vector<CommonRow>& rows = commonRows();
    // Fatal because the loop indexes the recorded pipelines by row number; a shorter recording
    // would be read past its end.
    ASSERT_EQ(device.pipelines.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); i++) {
        const CommonRow& row = rows[i];
        SCOPED_TRACE(row.member);
        const testbench::RecordedPipeline& pipeline = device.pipelines[i];
        EXPECT_EQ(pipeline.compute, row.compute);
        // Fatal for the same reason as the size check: a negative index cast to size_t would run
        // far outside the unchecked operator[] on the next line.
        ASSERT_GE(pipeline.shader, 0);
        const testbench::RecordedShader& shader = device.shaders[static_cast<std::size_t>(pipeline.shader)];
        // Compares addresses rather than bytes, so the library must hand over the prebuilt array
        // itself; a copy with equal contents would fail.
        EXPECT_EQ(shader.data, row.shader->spirv.data);
        EXPECT_EQ(shader.size, row.shader->spirv.size);
        EXPECT_EQ(shader.format, torvid::RenderShaderFormat::SPIRV);
        EXPECT_EQ(shader.entryPoint, row.compute ? "CSMain" : "PSMain");
        ASSERT_GE(pipeline.layout, 0);
        const testbench::RecordedLayout& layout = device.layouts[static_cast<std::size_t>(pipeline.layout)];
        EXPECT_EQ(layout.sets.size(), row.setCount);
        if (row.pushConstantSize == none) {
            EXPECT_TRUE(layout.pushConstants.empty());
        } else {
            // Exactly one range is allowed, and it must exist before element 0 is read.
            ASSERT_EQ(layout.pushConstants.size(), 1u);
            const torvid::RenderPushConstantRange& range = layout.pushConstants[0];
            EXPECT_EQ(range.binding, 0u);
            EXPECT_EQ(range.set, 0u);
            EXPECT_EQ(range.offset, 0u);
            EXPECT_EQ(range.size, row.pushConstantSize);
            EXPECT_EQ(range.stageFlags, row.compute ? RenderShaderStageFlags::COMPUTE : RenderShaderStageFlags::PIXEL);
        }
        if (row.compute) {
            EXPECT_EQ(pipeline.groupSize[0], row.group[0]);
            EXPECT_EQ(pipeline.groupSize[1], row.group[1]);
            EXPECT_EQ(pipeline.groupSize[2], row.group[2]);
        } else {
            ASSERT_GE(pipeline.vertexShader, 0);
            const testbench::RecordedShader& vertex = device.shaders[static_cast<std::size_t>(pipeline.vertexShader)];
            EXPECT_EQ(vertex.data, prebuilt::fullScreenVS.spirv.data);
            EXPECT_EQ(vertex.entryPoint, "VSMain");
        }
    }
    // Each pipeline has its own layout object, even where rows share one
    // description.
    std::vector<int> layouts;
    for (const testbench::RecordedPipeline& pipeline : device.pipelines)
        layouts.push_back(pipeline.layout);
    // Sorting brings equal indices together, which std::unique needs because it drops only
    // adjacent duplicates. Indices 3, 5, 3 become 3, 3, 5, and unique then returns an iterator one
    // short of the end, failing the next check.
    std::sort(layouts.begin(), layouts.end());
    EXPECT_EQ(std::unique(layouts.begin(), layouts.end()), layouts.end());
    // Ties the first and last rows to real members: with 25 pipelines the indices run from 0 to
    // 24.
    EXPECT_EQ(device.pipelineIndex(library.bicubicScaling.get()), 0);
    EXPECT_EQ(device.pipelineIndex(library.videoInterfacePixel.get()), 24);
    EXPECT_EQ(device.layoutIndex(library.videoInterfacePixelLayout.get()), device.pipelines[24].layout);
}

// Checks compose for its float target and alpha blending, then the three video interface pipelines
// for the plain state: no blending, no depth and one sample.
TEST_F(Library, GraphicsPipelinesShareTheFullScreenStateWithTheirOwnTargetAndBlend) {
    ShaderLibrary library(false, false);
    library.setupCommonShaders(&renderInterface, &device);
    const torvid::RenderGraphicsPipelineDesc& compose = recorded(library.compose).graphics;
    EXPECT_EQ(compose.renderTargetCount, 1u);
    EXPECT_EQ(compose.renderTargetFormat[0], RenderFormat::R32G32B32A32_FLOAT);
    // Colour is weighted by source alpha, while alpha itself accumulates with a source factor of
    // ONE. Drawing colour 1.0 with alpha 0.5 over colour 0.2 with alpha 0.5 gives colour 0.5 + 0.1
    // = 0.6 and alpha 0.5 + 0.25 = 0.75.
    EXPECT_TRUE(compose.renderTargetBlend[0].blendEnabled);
    EXPECT_EQ(compose.renderTargetBlend[0].srcBlend, torvid::RenderBlend::SRC_ALPHA);
    EXPECT_EQ(compose.renderTargetBlend[0].dstBlend, torvid::RenderBlend::INV_SRC_ALPHA);
    EXPECT_EQ(compose.renderTargetBlend[0].srcBlendAlpha, torvid::RenderBlend::ONE);
    EXPECT_EQ(compose.renderTargetBlend[0].dstBlendAlpha, torvid::RenderBlend::INV_SRC_ALPHA);
    EXPECT_EQ(compose.renderTargetBlend[0].blendOp, torvid::RenderBlendOperation::ADD);

    for (const ShaderLibrary::Pipeline* member :
         {&library.videoInterfaceNearest, &library.videoInterfaceLinear, &library.videoInterfacePixel}) {
        const torvid::RenderGraphicsPipelineDesc& desc = recorded(*member).graphics;
        EXPECT_EQ(desc.renderTargetFormat[0], RenderFormat::B8G8R8A8_UNORM);
        EXPECT_FALSE(desc.renderTargetBlend[0].blendEnabled);
        // ONE and ZERO are the factors of a plain overwrite. They are checked although blending is
        // off, so the whole blend description is pinned, including the write mask that keeps all
        // four channels.
        EXPECT_EQ(desc.renderTargetBlend[0].srcBlend, torvid::RenderBlend::ONE);
        EXPECT_EQ(desc.renderTargetBlend[0].dstBlend, torvid::RenderBlend::ZERO);
        EXPECT_EQ(desc.renderTargetBlend[0].renderTargetWriteMask, 0xF);
        EXPECT_EQ(desc.primitiveTopology, torvid::RenderPrimitiveTopology::TRIANGLE_LIST);
        EXPECT_EQ(desc.cullMode, torvid::RenderCullMode::NONE);
        EXPECT_EQ(desc.frontFace, torvid::RenderFrontFace::CLOCKWISE);
        EXPECT_FALSE(desc.depthEnabled);
        EXPECT_FALSE(desc.depthWriteEnabled);
        // With the depth test disabled this comparison is not applied, so NEVER does not reject
        // the full-screen draw.
        EXPECT_EQ(desc.depthFunction, torvid::RenderComparisonFunction::NEVER);
        EXPECT_EQ(desc.depthTargetFormat, RenderFormat::UNKNOWN);
        EXPECT_EQ(desc.multisampling.sampleCount, torvid::RenderSampleCounts::COUNT_1);
        EXPECT_EQ(desc.inputElementsCount, 0u);
        EXPECT_EQ(desc.geometryShader, nullptr);
    }
    // The nearest border sampler for videoInterfaceNearest, the linear one for the other two.
    auto samplerOf = [&](const ShaderLibrary::Layout& layout) {
        // Goes from the layout pointer to its recording, then takes the first immutable sampler of
        // the second range in set 0. The 1 is a position in the range list, not a binding number.
        return device.layouts[static_cast<std::size_t>(device.layoutIndex(layout.get()))]
            .sets[0]
            .ranges[1]
            .immutableSamplers[0];
    };
    // Pointer equality shows that the layouts refer to the samplers the library itself owns, so
    // those samplers have to outlive the layouts.
    EXPECT_EQ(samplerOf(library.videoInterfaceNearestLayout), library.nearestSamplers.borderBorder.get());
    EXPECT_EQ(samplerOf(library.videoInterfaceLinearLayout), library.linearSamplers.borderBorder.get());
    EXPECT_EQ(samplerOf(library.videoInterfacePixelLayout), library.linearSamplers.borderBorder.get());
}

// Adds a bool parameter to the shared fixture; it becomes the library's first constructor
// argument.
class TextureCopyTarget : public Library, public testing::WithParamInterface<bool> {};

TEST_P(TextureCopyTarget, FollowsUsesHDR) {
    ShaderLibrary library(GetParam(), false);
    library.setupCommonShaders(&renderInterface, &device);
    // The setting is fixed at construction and read when the pipeline is made: true gives 16 bits
    // per channel, false gives 8.
    EXPECT_EQ(recorded(library.textureCopy).graphics.renderTargetFormat[0],
              GetParam() ? RenderFormat::R16G16B16A16_UNORM : RenderFormat::R8G8B8A8_UNORM);
    EXPECT_EQ(library.usesHDR, GetParam());
}

INSTANTIATE_TEST_SUITE_P(HDR, TextureCopyTarget, testing::Bool());

// Samplers are created in two runs of ten, nearest at 0 to 9 and linear at 10 to 19. Within a run
// the first nine cover each U and V pairing of three address modes, and the tenth uses the border
// mode on both axes.
TEST_F(Library, SamplersComeNearestThenLinearInUMajorOrder) {
    ShaderLibrary library(false, false);
    library.setupCommonShaders(&renderInterface, &device);
    using Mode = RenderTextureAddressMode;
    // The order used for both axes. The slot divided by 3 picks U and the remainder picks V, so
    // slot 5 is MIRROR in U and CLAMP in V.
    const Mode order[3] = {Mode::WRAP, Mode::MIRROR, Mode::CLAMP};
    ASSERT_EQ(device.samplers.size(), 20u);
    for (int set = 0; set < 2; set++) {
        const bool linear = set == 1;
        for (int slot = 0; slot < 10; slot++) {
            SCOPED_TRACE("set " + std::to_string(set) + " slot " + std::to_string(slot));
            const torvid::RenderSamplerDesc& desc = device.samplers[static_cast<std::size_t>(10 * set + slot)];
            EXPECT_EQ(desc.addressU, slot < 9 ? order[slot / 3] : Mode::BORDER);
            EXPECT_EQ(desc.addressV, slot < 9 ? order[slot % 3] : Mode::BORDER);
            // W stays clamped even for the border sampler, whose U and V are both BORDER.
            EXPECT_EQ(desc.addressW, Mode::CLAMP);
            EXPECT_EQ(desc.minFilter, linear ? torvid::RenderFilter::LINEAR : torvid::RenderFilter::NEAREST);
            EXPECT_EQ(desc.magFilter, desc.minFilter);
            // Mip blending is linear in both runs; the nearest samplers differ in their min and
            // mag filters, not here.
            EXPECT_EQ(desc.mipmapMode, torvid::RenderMipmapMode::LINEAR);
            EXPECT_FLOAT_EQ(desc.mipLODBias, -0.25f);
            EXPECT_EQ(desc.maxAnisotropy, 16u);
            // Only the linear run turns anisotropy on, although the limit of 16 is stored in the
            // nearest samplers too.
            EXPECT_EQ(desc.anisotropyEnabled, linear);
            EXPECT_FALSE(desc.comparisonEnabled);
            EXPECT_EQ(desc.borderColor, torvid::RenderBorderColor::OPAQUE_BLACK);
            EXPECT_EQ(desc.minLOD, 0.0f);
            EXPECT_EQ(desc.maxLOD, std::numeric_limits<float>::max());
            EXPECT_EQ(desc.shaderVisibility, torvid::RenderShaderVisibility::ALL);
        }
    }
    // Spot checks that the named members follow the formula. wrapMirror is U index 0 and V index
    // 1, so 3 * 0 + 1 = 1; clampWrap is U index 2 and V index 0 in the linear run, so 10 + 3 * 2 +
    // 0 = 16.
    EXPECT_EQ(device.samplerIndex(library.nearestSamplers.wrapMirror.get()), 1);
    EXPECT_EQ(device.samplerIndex(library.linearSamplers.clampWrap.get()), 16);
}

// The library is still alive when the log is counted, so the shader releases must come from the
// setup calls and not from its destructor.
TEST_F(Library, EveryShaderIsReleasedOnceItsPipelinesExist) {
    ShaderLibrary library(false, false);
    library.setupCommonShaders(&renderInterface, &device);
    library.setupMultisamplingShaders(&renderInterface, &device, torvid::RenderMultisampling{});
    const auto count = [&](const char* line) { return std::count(device.log.begin(), device.log.end(), line); };
    EXPECT_EQ(count("createShader"), count("~RenderShader"));
    // The device keeps a shader's record after the shader is released, which is why the other
    // tests can still look up shader data once setup has finished.
    EXPECT_EQ(count("createShader"), static_cast<long>(device.shaders.size()));
}

// A format the library has no blob for does not stop setup: the full set of pipelines is still
// made, from shaders with null data and zero size.
TEST_F(Library, AnUnknownShaderFormatMakesShadersFromEmptyBlobs) {
    testbench::RecordingRenderInterface unknown{torvid::RenderShaderFormat::UNKNOWN};
    ShaderLibrary library(false, false);
    library.setupCommonShaders(&unknown, &device);
    // Without this the loop below would pass on an empty list without checking anything.
    ASSERT_FALSE(device.shaders.empty());
    for (const testbench::RecordedShader& shader : device.shaders) {
        EXPECT_EQ(shader.data, nullptr);
        EXPECT_EQ(shader.size, 0u);
    }
    EXPECT_EQ(device.pipelines.size(), 25u);
}

// Builds a multisampling record with a distinct position in each of the 16 slots, whatever the
// sample count. x rises from -8 to 7 while y falls from 7 to -8, so swapped axes or shifted
// entries show up; slot 3 is (-5, 4).
torvid::RenderMultisampling samples(torvid::RenderSampleCounts count, bool positions = false) {
    torvid::RenderMultisampling multisampling;
    multisampling.sampleCount = count;
    multisampling.sampleLocationsEnabled = positions;
    for (int i = 0; i < 16; i++)
        multisampling.sampleLocations[i] = {static_cast<std::int8_t>(i - 8), static_cast<std::int8_t>(7 - i)};
    return multisampling;
}

// Sets up with four samples and custom positions, then checks which pipelines take that record,
// which stay at one sample, and the depth state and layouts of the result. The common setup runs
// first, so its pipelines are subtracted from the count.
TEST_F(Library, MultisamplingSetupBuildsItsPipelinesWithTheRecord) {
    ShaderLibrary library(true, false);
    library.setupCommonShaders(&renderInterface, &device);
    const std::size_t before = device.pipelines.size();
    library.setupMultisamplingShaders(&renderInterface, &device, samples(torvid::RenderSampleCounts::COUNT_4, true));
    EXPECT_EQ(device.pipelines.size() - before, 11u);

    // The sample count selects the shader variant for these three copies: four samples must pick
    // the MS4 blobs.
    EXPECT_EQ(pixelShaderOf(library.rtCopyDepthToColorMS).data, prebuilt::rtCopyDepthToColorMS4PS.spirv.data);
    EXPECT_EQ(pixelShaderOf(library.rtCopyColorToDepthMS).data, prebuilt::rtCopyColorToDepthMS4PS.spirv.data);
    EXPECT_EQ(pixelShaderOf(library.textureCopyMS).data, prebuilt::textureCopyMS4PS.spirv.data);
    // A compute pipeline, so its shader is looked up directly instead of through the pixel shader
    // helper.
    EXPECT_EQ(device.shaders[static_cast<std::size_t>(recorded(library.rspVertexTestZMS).shader)].data,
              prebuilt::rspVertexTestZMSCS.spirv.data);

    // The record, custom positions and all, where the table says so; a
    // single sample elsewhere.
    for (const ShaderLibrary::Pipeline* member :
         {&library.fbChangesDrawColor, &library.fbChangesDrawDepth, &library.rtCopyDepthToColorMS,
          &library.rtCopyColorToDepthMS, &library.postProcess, &library.debug}) {
        const torvid::RenderMultisampling& state = recorded(*member).graphics.multisampling;
        EXPECT_EQ(state.sampleCount, torvid::RenderSampleCounts::COUNT_4);
        EXPECT_TRUE(state.sampleLocationsEnabled);
        // Slot 3 of the helper's pattern: 3 - 8 = -5 and 7 - 3 = 4. Reading it back shows that the
        // positions were carried over along with the count.
        EXPECT_EQ(state.sampleLocations[3].x, -5);
        EXPECT_EQ(state.sampleLocations[3].y, 4);
    }
    for (const ShaderLibrary::Pipeline* member :
         {&library.rtCopyDepthToColor, &library.rtCopyColorToDepth, &library.textureCopyMS})
        EXPECT_EQ(recorded(*member).graphics.multisampling.sampleCount, torvid::RenderSampleCounts::COUNT_1);

    const torvid::RenderGraphicsPipelineDesc& depth = recorded(library.fbChangesDrawDepth).graphics;
    EXPECT_EQ(depth.depthTargetFormat, RenderFormat::D32_FLOAT);
    EXPECT_TRUE(depth.depthWriteEnabled);
    // ALWAYS with depth writes on lets each drawn fragment replace the stored depth, whatever
    // value was there before.
    EXPECT_EQ(depth.depthFunction, torvid::RenderComparisonFunction::ALWAYS);
    // The 16-bit target goes with the HDR flag passed to the constructor in this test.
    EXPECT_EQ(depth.renderTargetFormat[0], RenderFormat::R16G16B16A16_UNORM);
    const torvid::RenderGraphicsPipelineDesc& colorToDepth = recorded(library.rtCopyColorToDepth).graphics;
    EXPECT_EQ(colorToDepth.depthTargetFormat, RenderFormat::D32_FLOAT);
    EXPECT_TRUE(colorToDepth.depthWriteEnabled);
    EXPECT_EQ(colorToDepth.depthFunction, torvid::RenderComparisonFunction::ALWAYS);
    // This direction writes colour, so the pipeline has no depth target.
    EXPECT_EQ(recorded(library.rtCopyDepthToColor).graphics.depthTargetFormat, RenderFormat::UNKNOWN);
    EXPECT_TRUE(recorded(library.postProcess).graphics.renderTargetBlend[0].blendEnabled);
    EXPECT_TRUE(recorded(library.debug).graphics.renderTargetBlend[0].blendEnabled);

    // The multisampled copies take their single-sample sibling's layout.
    EXPECT_EQ(recorded(library.rtCopyDepthToColorMS).layout,
              device.layoutIndex(library.rtCopyDepthToColorLayout.get()));
    EXPECT_EQ(recorded(library.rtCopyColorToDepthMS).layout,
              device.layoutIndex(library.rtCopyColorToDepthLayout.get()));

    const testbench::RecordedLayout& testZ =
        device.layouts[static_cast<std::size_t>(device.layoutIndex(library.rspVertexTestZLayout.get()))];
    ASSERT_EQ(testZ.pushConstants.size(), 1u);
    // Push constant sizes are in bytes and have to match what the shader declares, so a change to
    // the shader's block means changing the layout and this number together.
    EXPECT_EQ(testZ.pushConstants[0].size, 24u);
    EXPECT_EQ(testZ.pushConstants[0].stageFlags, RenderShaderStageFlags::COMPUTE);
    EXPECT_EQ(testZ.sets.size(), 2u);
    EXPECT_EQ(recorded(library.rspVertexTestZ).groupSize[0], 1u);
    // The multisampled copy has a layout member of its own, inspected here, even though its
    // pipeline was built with the sibling's layout as checked above.
    const testbench::RecordedLayout& copies =
        device.layouts[static_cast<std::size_t>(device.layoutIndex(library.rtCopyColorToDepthMSLayout.get()))];
    EXPECT_EQ(copies.pushConstants.at(0).size, 4u);
    EXPECT_EQ(copies.pushConstants.at(0).stageFlags, RenderShaderStageFlags::PIXEL);
    const testbench::RecordedLayout& draws =
        device.layouts[static_cast<std::size_t>(device.layoutIndex(library.fbChangesDrawColorLayout.get()))];
    EXPECT_EQ(draws.pushConstants.at(0).size, 8u);
    EXPECT_TRUE(device.layouts[static_cast<std::size_t>(device.layoutIndex(library.postProcessLayout.get()))]
                    .pushConstants.empty());
    EXPECT_EQ(device.layouts[static_cast<std::size_t>(device.layoutIndex(library.textureCopyMSLayout.get()))]
                  .pushConstants.at(0)
                  .size,
              16u);
}

// Runs setup three times on one library, with 4, 1 and then 8 samples, to show that a later call
// replaces pipelines but leaves the three multisampled copies alone when the count is one.
TEST_F(Library, OneSampleKeepsTheMultisampledCopiesAndEightReplacesThem) {
    ShaderLibrary library(false, false);
    library.setupCommonShaders(&renderInterface, &device);
    library.setupMultisamplingShaders(&renderInterface, &device, samples(torvid::RenderSampleCounts::COUNT_4));
    // Raw pointers kept for identity checks; the library goes on owning the pipelines.
    const torvid::RenderPipeline* fourSamples[] = {library.rtCopyDepthToColorMS.get(),
                                                   library.rtCopyColorToDepthMS.get(), library.textureCopyMS.get()};
    const torvid::RenderPipeline* debugBefore = library.debug.get();

    const std::size_t before = device.pipelines.size();
    library.setupMultisamplingShaders(&renderInterface, &device, samples(torvid::RenderSampleCounts::COUNT_1));
    // The full set is 11, and the three multisampled copies are skipped at one sample, leaving 8.
    EXPECT_EQ(device.pipelines.size() - before, 8u);
    EXPECT_EQ(library.rtCopyDepthToColorMS.get(), fourSamples[0]);
    EXPECT_EQ(library.rtCopyColorToDepthMS.get(), fourSamples[1]);
    EXPECT_EQ(library.textureCopyMS.get(), fourSamples[2]);
    // The kept pipeline still uses the four-sample shader, so after a one-sample setup these
    // copies reflect the last multisampled count and not the current one.
    EXPECT_EQ(pixelShaderOf(library.textureCopyMS).data, prebuilt::textureCopyMS4PS.spirv.data);
    EXPECT_NE(library.debug.get(), nullptr);
    (void)debugBefore;
    EXPECT_EQ(recorded(library.debug).graphics.multisampling.sampleCount, torvid::RenderSampleCounts::COUNT_1);

    library.setupMultisamplingShaders(&renderInterface, &device, samples(torvid::RenderSampleCounts::COUNT_8));
    // A count above one rebuilds the copies, now from the MS8 variants.
    EXPECT_EQ(pixelShaderOf(library.rtCopyDepthToColorMS).data, prebuilt::rtCopyDepthToColorMS8PS.spirv.data);
    EXPECT_EQ(pixelShaderOf(library.rtCopyColorToDepthMS).data, prebuilt::rtCopyColorToDepthMS8PS.spirv.data);
    EXPECT_EQ(pixelShaderOf(library.textureCopyMS).data, prebuilt::textureCopyMS8PS.spirv.data);
}

// The bool parameter stands for the device's capabilities, with ray tracing and descriptor
// indexing switched together.
class DebugLayout : public Library, public testing::WithParamInterface<bool> {};

TEST_P(DebugLayout, IsTheRasterLayoutWithTheDevicesTextureArrays) {
    const bool capable = GetParam();
    // Set before the setup calls, because those are what receive the device and shape the layout
    // from its capabilities.
    device.capabilities.raytracing = capable;
    device.capabilities.descriptorIndexing = capable;
    ShaderLibrary library(false, false);
    library.setupCommonShaders(&renderInterface, &device);
    library.setupMultisamplingShaders(&renderInterface, &device, samples(torvid::RenderSampleCounts::COUNT_1));
    const testbench::RecordedLayout& layout =
        device.layouts[static_cast<std::size_t>(device.layoutIndex(library.debugLayout.get()))];
    EXPECT_TRUE(layout.pushConstants.empty());
    ASSERT_EQ(layout.sets.size(), 4u);
    // Searches by binding number instead of position, since the range at binding 26 is present
    // only on a capable device. It is the one extra range that makes 67 out of 66.
    const bool hasStructure = std::any_of(layout.sets[0].ranges.begin(), layout.sets[0].ranges.end(),
                                          [](const testbench::RecordedRange& r) { return r.binding == 26; });
    EXPECT_EQ(hasStructure, capable);
    EXPECT_EQ(layout.sets[0].ranges.size(), capable ? 67u : 66u);
    // Sets 1 and 2 each hold a single array range: 8192 entries and boundless on a capable device,
    // 32 and fixed otherwise. The separate boundless size stays 0 in both cases.
    for (int set = 1; set <= 2; set++) {
        ASSERT_EQ(layout.sets[static_cast<std::size_t>(set)].ranges.size(), 1u);
        EXPECT_EQ(layout.sets[static_cast<std::size_t>(set)].ranges[0].count, capable ? 8192u : 32u);
        EXPECT_EQ(layout.sets[static_cast<std::size_t>(set)].lastRangeIsBoundless, capable);
        EXPECT_EQ(layout.sets[static_cast<std::size_t>(set)].boundlessRangeSize, 0u);
    }
    EXPECT_EQ(layout.sets[3].ranges.size(), 2u);
    EXPECT_EQ(layout.sets[3].ranges[0].type, Kind::CONSTANT_BUFFER);
}

// Gives the two cases readable names in test output instead of indices. Googletest requires such
// names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Device, DebugLayout, testing::Bool(), [](const testing::TestParamInfo<bool>& named) {
    return named.param ? std::string("RayTracingAndDescriptorIndexing") : std::string("Neither");
});

TEST_F(Library, ALibraryWhoseSetupNeverRanReleasesNothing) {
    { ShaderLibrary library(false, true); }
    // The inner scope has already ended, so the destructor has run by the time the log is read.
    EXPECT_TRUE(device.log.empty());
}

// Layouts hold pointers to immutable samplers, so the samplers must go last. A reordering of the
// library's members or of its cleanup that releases a sampler earlier fails here.
TEST_F(Library, DestructionReleasesPipelinesAndLayoutsBeforeTheSamplers) {
    // Held by pointer so that reset() destroys the library at a chosen moment, while the test can
    // still read the log.
    auto library = std::make_unique<ShaderLibrary>(false, false);
    library->setupCommonShaders(&renderInterface, &device);
    library->setupMultisamplingShaders(&renderInterface, &device, samples(torvid::RenderSampleCounts::COUNT_2));
    // Drops the entries from setup, including the shader releases, so the log holds destruction
    // alone.
    device.log.clear();
    library.reset();
    // 25 common and 11 multisampling pipelines make 36, with as many layouts, so 72 entries come
    // before the 20 samplers, 92 in all. Fatal because the loops index up to that size.
    ASSERT_EQ(device.log.size(), 36u * 2 + 20u);
    for (std::size_t i = 0; i < 72; i++)
        EXPECT_TRUE(device.log[i] == "~RenderPipeline" || device.log[i] == "~RenderPipelineLayout") << i;
    // Pipelines and layouts may interleave freely in the first 72 entries; from here to the end,
    // nothing but samplers may appear.
    for (std::size_t i = 72; i < device.log.size(); i++)
        EXPECT_EQ(device.log[i], "~RenderSampler");
}

}  // namespace
