// The fixed descriptor-set layouts, described without a device: each range's
// binding, kind and count, and the index members users bind at.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "lumbrix/descriptor_sets.h"
#include "lumbrix/shader_library.h"
#include "testbench/recording_render_device.h"

namespace {

using namespace Lumbrix;
using torvid::RenderDescriptorRangeType;
using Kind = torvid::RenderDescriptorRangeType;

// Compares descriptor-set layouts with hand-written tables of bindings. A layout case pairs a
// factory with the ranges it should describe: the factory builds the set without a device and
// collects its index members through described(), and one parameterised test records the
// description and compares it range by range. Layouts with samplers take them from a ShaderLibrary
// that the fixture fills on a recording device, so SetUp must run before a layout is built.
// Separate tests cover the texture array and the framebuffer renderer, whose ranges depend on
// constructor arguments.
struct Range {
    // The number the shader uses, which is not the index users bind at. The index is the range's
    // position in the list, and the two drift apart where a binding is skipped.
    std::uint32_t binding;
    Kind kind;
    std::uint32_t count = 1;
};

// A layout, its expected ranges, and its index members in range order.
struct LayoutCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    std::string name;
    // Builds the layout from the library and writes its index members to the vector.
    std::function<std::unique_ptr<FixedDescriptorSet>(const ShaderLibrary&, std::vector<std::uint32_t>&)> make;
    std::vector<Range> ranges;
};

// Reads each member through its pointer, in the order the caller lists them, and returns the set
// as its base type. Callers list the members in range order, so a correct BoxFilter gives {0, 1};
// listing them in another order would fail the test even for a correct layout.
template <typename Set, typename... Members>
std::unique_ptr<FixedDescriptorSet> described(std::unique_ptr<Set> set, std::vector<std::uint32_t>& indices,
                                              Members Set::*... members) {
    indices = {(set.get()->*members)...};
    return set;
}

class LibrarySamplers : public testing::Test {
protected:
    // The layouts take raw sampler pointers out of the library, so the samplers have to exist
    // before a factory runs.
    void SetUp() override {
        library.nearestSamplers.setup(&device, torvid::RenderFilter::NEAREST, false);
        library.linearSamplers.setup(&device, torvid::RenderFilter::LINEAR, true);
    }
    // Declared before the library, so it is destroyed after the samplers that were made on it.
    testbench::RecordingRenderDevice device;
    ShaderLibrary library{false, false};
};

// Adds the case parameter to the sampler fixture, so the library is set up anew for each layout.
class FixedLayouts : public LibrarySamplers, public testing::WithParamInterface<LayoutCase> {};

// googletest asks for the cases before any SetUp runs, when the library's samplers do not exist
// yet. That is why a case holds a factory and not a finished set.
std::vector<LayoutCase> layoutCases() {
    using L = const ShaderLibrary&;
    using I = std::vector<std::uint32_t>&;
    return {
        {"BicubicScaling",
         [](L l, I i) {
             // Takes the library because its last range holds one of the library's samplers; the
             // layouts without a sampler range take no argument.
             return described(std::make_unique<BicubicScalingDescriptorSet>(&l), i,
                              &BicubicScalingDescriptorSet::gInput, &BicubicScalingDescriptorSet::gOutput,
                              &BicubicScalingDescriptorSet::gSampler);
         },
         {{1, Kind::TEXTURE}, {2, Kind::READ_WRITE_TEXTURE}, {3, Kind::SAMPLER}}},
        {"BoxFilter",
         [](L, I i) {
             return described(std::make_unique<BoxFilterDescriptorSet>(), i, &BoxFilterDescriptorSet::gInput,
                              &BoxFilterDescriptorSet::gOutput);
         },
         {{1, Kind::TEXTURE}, {2, Kind::READ_WRITE_TEXTURE}}},
        {"Compose",
         [](L l, I i) {
             // The sampler comes first and binding 1 is skipped, so gDiffuse at binding 2 has
             // index 1 and gTransparent at binding 7 has index 6.
             return described(std::make_unique<ComposeDescriptorSet>(&l), i, &ComposeDescriptorSet::gSampler,
                              &ComposeDescriptorSet::gDiffuse, &ComposeDescriptorSet::gDirectLight,
                              &ComposeDescriptorSet::gIndirectLight, &ComposeDescriptorSet::gReflection,
                              &ComposeDescriptorSet::gRefraction, &ComposeDescriptorSet::gTransparent);
         },
         {{0, Kind::SAMPLER},
          {2, Kind::TEXTURE},
          {3, Kind::TEXTURE},
          {4, Kind::TEXTURE},
          {5, Kind::TEXTURE},
          {6, Kind::TEXTURE},
          {7, Kind::TEXTURE}}},
        {"FbChangesClear",
         [](L, I i) {
             // gOutputCount is at binding 0 and index 0 here, but at binding 3 and index 2 in
             // FbReadAny, so an index from one layout must not be used with another.
             return described(std::make_unique<FbChangesClearDescriptorSet>(), i,
                              &FbChangesClearDescriptorSet::gOutputCount);
         },
         {{0, Kind::READ_WRITE_STRUCTURED_BUFFER}}},
        {"FbReadAny",
         [](L, I i) {
             return described(std::make_unique<FbReadAnyDescriptorSet>(), i, &FbReadAnyDescriptorSet::gNewInput,
                              &FbReadAnyDescriptorSet::gCurInput, &FbReadAnyDescriptorSet::gOutputCount);
         },
         {{1, Kind::FORMATTED_BUFFER}, {2, Kind::FORMATTED_BUFFER}, {3, Kind::READ_WRITE_STRUCTURED_BUFFER}}},
        {"FbChanges",
         [](L, I i) {
             // Three writable textures from binding 0, while FbChangesDraw has three readable ones
             // from binding 1. The indices run from 0 to 2 in both.
             return described(std::make_unique<FbChangesDescriptorSet>(), i,
                              &FbChangesDescriptorSet::gOutputChangeColor, &FbChangesDescriptorSet::gOutputChangeDepth,
                              &FbChangesDescriptorSet::gOutputChangeBoolean);
         },
         {{0, Kind::READ_WRITE_TEXTURE}, {1, Kind::READ_WRITE_TEXTURE}, {2, Kind::READ_WRITE_TEXTURE}}},
        {"FbChangesDraw",
         [](L, I i) {
             return described(std::make_unique<FbChangesDrawDescriptorSet>(), i, &FbChangesDrawDescriptorSet::gColor,
                              &FbChangesDrawDescriptorSet::gDepth, &FbChangesDrawDescriptorSet::gBoolean);
         },
         {{1, Kind::TEXTURE}, {2, Kind::TEXTURE}, {3, Kind::TEXTURE}}},
        {"FbReinterpret",
         [](L, I i) {
             // Two inputs are read and the output is written, so the kind changes at the third
             // range while the bindings run on.
             return described(std::make_unique<FbReinterpretDescriptorSet>(), i,
                              &FbReinterpretDescriptorSet::gInputColor, &FbReinterpretDescriptorSet::gInputTLUT,
                              &FbReinterpretDescriptorSet::gOutput);
         },
         {{1, Kind::TEXTURE}, {2, Kind::TEXTURE}, {3, Kind::READ_WRITE_TEXTURE}}},
        {"FbWrite",
         [](L, I i) { return described(std::make_unique<FbWriteDescriptorSet>(), i, &FbWriteDescriptorSet::gOutput); },
         {{1, Kind::READ_WRITE_FORMATTED_BUFFER}}},
        {"FbWriteInput",
         [](L, I i) {
             return described(std::make_unique<FbWriteInputDescriptorSet>(), i, &FbWriteInputDescriptorSet::gInput);
         },
         {{0, Kind::TEXTURE}}},
        {"GaussianFilter",
         [](L l, I i) {
             return described(std::make_unique<GaussianFilterDescriptorSet>(&l), i,
                              &GaussianFilterDescriptorSet::gInput, &GaussianFilterDescriptorSet::gOutput,
                              &GaussianFilterDescriptorSet::gSampler);
         },
         {{1, Kind::TEXTURE}, {2, Kind::READ_WRITE_TEXTURE}, {3, Kind::SAMPLER}}},
        {"HistogramAverage",
         [](L, I i) {
             // The histogram is only read here, hence the plain byte-address kind. HistogramClear
             // and LuminanceHistogram write it and need the read-write kind for the same member
             // name.
             return described(std::make_unique<HistogramAverageDescriptorSet>(), i,
                              &HistogramAverageDescriptorSet::LuminanceHistogram,
                              &HistogramAverageDescriptorSet::LuminanceOutput);
         },
         {{1, Kind::BYTE_ADDRESS_BUFFER}, {2, Kind::READ_WRITE_TEXTURE}}},
        {"HistogramClear",
         [](L, I i) {
             return described(std::make_unique<HistogramClearDescriptorSet>(), i,
                              &HistogramClearDescriptorSet::LuminanceHistogram);
         },
         {{0, Kind::READ_WRITE_BYTE_ADDRESS_BUFFER}}},
        {"HistogramSet",
         [](L, I i) {
             return described(std::make_unique<HistogramSetDescriptorSet>(), i,
                              &HistogramSetDescriptorSet::LuminanceOutput);
         },
         {{1, Kind::READ_WRITE_TEXTURE}}},
        {"LuminanceHistogram",
         [](L, I i) {
             return described(std::make_unique<LuminanceHistogramDescriptorSet>(), i,
                              &LuminanceHistogramDescriptorSet::HDRTexture,
                              &LuminanceHistogramDescriptorSet::LuminanceHistogram);
         },
         {{1, Kind::TEXTURE}, {2, Kind::READ_WRITE_BYTE_ADDRESS_BUFFER}}},
        {"PostProcess",
         [](L l, I i) {
             // The sampler is the last of five ranges. Bindings start at 0 without a gap, so index
             // and binding are equal in this layout.
             return described(std::make_unique<PostProcessDescriptorSet>(&l), i, &PostProcessDescriptorSet::RtParams,
                              &PostProcessDescriptorSet::gInput, &PostProcessDescriptorSet::gFlow,
                              &PostProcessDescriptorSet::gLumaAvg, &PostProcessDescriptorSet::gSampler);
         },
         {{0, Kind::CONSTANT_BUFFER}, {1, Kind::TEXTURE}, {2, Kind::TEXTURE}, {3, Kind::TEXTURE}, {4, Kind::SAMPLER}}},
        {"RenderTargetCopy",
         [](L, I i) {
             return described(std::make_unique<RenderTargetCopyDescriptorSet>(), i,
                              &RenderTargetCopyDescriptorSet::gInput);
         },
         {{1, Kind::TEXTURE}}},
        {"RSPModify",
         [](L, I i) {
             return described(std::make_unique<RSPModifyDescriptorSet>(), i, &RSPModifyDescriptorSet::srcModifyPos,
                              &RSPModifyDescriptorSet::screenPos);
         },
         {{1, Kind::FORMATTED_BUFFER}, {2, Kind::READ_WRITE_STRUCTURED_BUFFER}}},
        {"RSPProcess",
         [](L, I i) {
             using S = RSPProcessDescriptorSet;
             // The 21 members fall into three runs: 12 formatted inputs up to srcLookAtIndices, 6
             // structured buffers up to worldTransforms, and 3 outputs. Bindings start at 1
             // without a gap, so each index is its binding less one.
             return described(std::make_unique<S>(), i, &S::srcPos, &S::srcVel, &S::srcTc, &S::srcTcVel, &S::srcCol,
                              &S::srcNorm, &S::srcViewProjIndices, &S::srcWorldIndices, &S::srcFogIndices,
                              &S::srcLightIndices, &S::srcLightCounts, &S::srcLookAtIndices, &S::rspViewportVector,
                              &S::rspFogVector, &S::rspLightVector, &S::rspLookAtVector, &S::viewProjTransforms,
                              &S::worldTransforms, &S::dstPos, &S::dstTc, &S::dstCol);
         },
         [] {
             // A lambda called on the spot builds the list from inclusive runs: 1 to 12, 13 to 18
             // and 19 to 21 give 12 + 6 + 3 = 21 ranges.
             std::vector<Range> r;
             for (std::uint32_t b = 1; b <= 12; b++)
                 r.push_back({b, Kind::FORMATTED_BUFFER});
             for (std::uint32_t b = 13; b <= 18; b++)
                 r.push_back({b, Kind::STRUCTURED_BUFFER});
             for (std::uint32_t b = 19; b <= 21; b++)
                 r.push_back({b, Kind::READ_WRITE_STRUCTURED_BUFFER});
             return r;
         }()},
        {"RSPSmoothNormal",
         [](L, I i) {
             using S = RSPSmoothNormalDescriptorSet;
             return described(std::make_unique<S>(), i, &S::srcWorldPos, &S::srcCol, &S::srcFaceIndices,
                              &S::dstWorldNorm);
         },
         {{1, Kind::STRUCTURED_BUFFER},
          {2, Kind::STRUCTURED_BUFFER},
          {3, Kind::STRUCTURED_BUFFER},
          {4, Kind::READ_WRITE_STRUCTURED_BUFFER}}},
        {"RSPVertexTestZ",
         [](L, I i) {
             using S = RSPVertexTestZDescriptorSet;
             return described(std::make_unique<S>(), i, &S::screenPos, &S::srcFaceIndices, &S::dstFaceIndices);
         },
         {{1, Kind::STRUCTURED_BUFFER}, {2, Kind::STRUCTURED_BUFFER}, {3, Kind::READ_WRITE_STRUCTURED_BUFFER}}},
        {"RSPWorld",
         [](L, I i) {
             using S = RSPWorldDescriptorSet;
             // Four formatted inputs, three structured matrix buffers and three outputs make ten
             // ranges; dstVel has index 9 at binding 10.
             return described(std::make_unique<S>(), i, &S::srcPos, &S::srcVel, &S::srcNorm, &S::srcIndices,
                              &S::worldMats, &S::invTWorldMats, &S::prevWorldMats, &S::dstPos, &S::dstNorm, &S::dstVel);
         },
         {{1, Kind::FORMATTED_BUFFER},
          {2, Kind::FORMATTED_BUFFER},
          {3, Kind::FORMATTED_BUFFER},
          {4, Kind::FORMATTED_BUFFER},
          {5, Kind::STRUCTURED_BUFFER},
          {6, Kind::STRUCTURED_BUFFER},
          {7, Kind::STRUCTURED_BUFFER},
          {8, Kind::READ_WRITE_STRUCTURED_BUFFER},
          {9, Kind::READ_WRITE_STRUCTURED_BUFFER},
          {10, Kind::READ_WRITE_STRUCTURED_BUFFER}}},
        {"Texture",
         [](L, I i) { return described(std::make_unique<TextureDescriptorSet>(), i, &TextureDescriptorSet::gInput); },
         {{1, Kind::TEXTURE}}},
        {"TextureDecode",
         [](L, I i) {
             return described(std::make_unique<TextureDecodeDescriptorSet>(), i, &TextureDecodeDescriptorSet::TMEM,
                              &TextureDecodeDescriptorSet::RGBA32);
         },
         {{1, Kind::TEXTURE}, {2, Kind::READ_WRITE_TEXTURE}}},
        {"VideoInterface",
         [](L l, I i) {
             // Takes one sampler instead of the library, so the caller decides the filter. The
             // linear one is passed here and the nearest one in the sampler test below.
             return described(std::make_unique<VideoInterfaceDescriptorSet>(l.linearSamplers.borderBorder.get()), i,
                              &VideoInterfaceDescriptorSet::gInput, &VideoInterfaceDescriptorSet::gSampler);
         },
         {{1, Kind::TEXTURE}, {2, Kind::SAMPLER}}},
        {"Framebuffer",
         [](L, I i) {
             // Binding 1 is skipped, so gBackgroundDepth at binding 2 has index 1.
             return described(std::make_unique<FramebufferDescriptorSet>(), i, &FramebufferDescriptorSet::FbParams,
                              &FramebufferDescriptorSet::gBackgroundDepth);
         },
         {{0, Kind::CONSTANT_BUFFER}, {2, Kind::TEXTURE}}},
    };
}

TEST_P(FixedLayouts, DescribeTheirRangesAndIndicesWithoutADevice) {
    const LayoutCase& layout = GetParam();
    std::vector<std::uint32_t> indices;
    const std::unique_ptr<FixedDescriptorSet> set = layout.make(library, indices);
    // Without a device only the description is filled in; no descriptor set is made.
    EXPECT_EQ(set->set, nullptr);
    const testbench::RecordedSet recorded = testbench::recordSet(set->getDescriptorSetDesc());
    // Stops here on a mismatch, because the loop indexes the recorded ranges by the expected size.
    ASSERT_EQ(recorded.ranges.size(), layout.ranges.size());
    for (std::size_t i = 0; i < layout.ranges.size(); i++) {
        SCOPED_TRACE("range " + std::to_string(i));
        EXPECT_EQ(recorded.ranges[i].binding, layout.ranges[i].binding);
        EXPECT_EQ(recorded.ranges[i].type, layout.ranges[i].kind);
        EXPECT_EQ(recorded.ranges[i].count, 1u);
        // A sampler range carries its one sampler inside the layout, so users need not bind it;
        // the other kinds must carry none.
        EXPECT_EQ(recorded.ranges[i].immutableSamplers.size(), layout.ranges[i].kind == Kind::SAMPLER ? 1u : 0u);
    }
    EXPECT_FALSE(recorded.lastRangeIsBoundless);
    // Expects 0, 1, 2 and so on, whatever the bindings are. Two swapped members, or a range added
    // without moving the later indices, would show up here.
    std::vector<std::uint32_t> expected(layout.ranges.size());
    std::iota(expected.begin(), expected.end(), 0u);
    EXPECT_EQ(indices, expected);
}

INSTANTIATE_TEST_SUITE_P(Each, FixedLayouts, testing::ValuesIn(layoutCases()),
                         [](const testing::TestParamInfo<LayoutCase>& named) { return named.param.name; });

// Compares sampler pointers, which the layout test leaves open since it only counts them. The
// bicubic and Gaussian layouts use nearest filtering, the compose and post-process ones linear,
// and the video layout keeps the sampler it was given.
TEST_F(LibrarySamplers, TheSamplerLayoutsHoldTheLibrarysSamplers) {
    const BicubicScalingDescriptorSet bicubic(&library);
    const GaussianFilterDescriptorSet gaussian(&library);
    const ComposeDescriptorSet compose(&library);
    const PostProcessDescriptorSet post(&library);
    const VideoInterfaceDescriptorSet video(library.nearestSamplers.borderBorder.get());
    // The range numbers used here are positions, not bindings: gSampler is at binding 3 but is
    // range 2.
    EXPECT_EQ(testbench::recordSet(bicubic.getDescriptorSetDesc()).ranges[2].immutableSamplers[0],
              library.nearestSamplers.clampClamp.get());
    EXPECT_EQ(testbench::recordSet(gaussian.getDescriptorSetDesc()).ranges[2].immutableSamplers[0],
              library.nearestSamplers.clampClamp.get());
    EXPECT_EQ(testbench::recordSet(compose.getDescriptorSetDesc()).ranges[0].immutableSamplers[0],
              library.linearSamplers.clampClamp.get());
    EXPECT_EQ(testbench::recordSet(post.getDescriptorSetDesc()).ranges[4].immutableSamplers[0],
              library.linearSamplers.clampClamp.get());
    EXPECT_EQ(testbench::recordSet(video.getDescriptorSetDesc()).ranges[1].immutableSamplers[0],
              library.nearestSamplers.borderBorder.get());
}

TEST_F(LibrarySamplers, WithADeviceALayoutMakesItsSet) {
    // Passing a device makes the constructor create the set as well, and the recording device
    // keeps what it was asked for.
    const RSPWorldDescriptorSet world(&device);
    ASSERT_NE(world.set, nullptr);
    ASSERT_EQ(device.descriptorSets.size(), 1u);
    EXPECT_EQ(device.descriptorSets[0].ranges.size(), 10u);
    EXPECT_EQ(device.descriptorSets[0].ranges[9].binding, 10u);
}

// The length in the layout and the size asked for are separate values: a size of 0 still describes
// 8192 textures, with the last range marked boundless.
TEST(TextureArrayLayout, DescribesEightThousandBoundlessTexturesEvenWithSizeZero) {
    const TextureArrayDescriptorSet textures(0);
    const testbench::RecordedSet recorded = testbench::recordSet(textures.getDescriptorSetDesc());
    ASSERT_EQ(recorded.ranges.size(), 1u);
    EXPECT_EQ(recorded.ranges[0].binding, 0u);
    EXPECT_EQ(recorded.ranges[0].type, Kind::TEXTURE);
    EXPECT_EQ(recorded.ranges[0].count, 8192u);
    EXPECT_TRUE(recorded.lastRangeIsBoundless);
    EXPECT_EQ(recorded.boundlessRangeSize, 0u);
    EXPECT_EQ(textures.gTextures, 0u);
    // The constructor's argument comes through as the boundless size: 0 above, 100 here.
    const TextureArrayDescriptorSet sized(100);
    EXPECT_EQ(testbench::recordSet(sized.getDescriptorSetDesc()).boundlessRangeSize, 100u);
}

TEST(TextureArrayLayout, WithoutDescriptorIndexingTheArrayHasAFixedLength) {
    torvid::RenderDeviceCapabilities capabilities;
    // Without descriptor indexing an array cannot be boundless, so a small length of 32 is used in
    // place of 8192.
    capabilities.descriptorIndexing = false;
    EXPECT_EQ(TextureArrayDescriptorSet::textureCountFor(capabilities), 32u);
    capabilities.descriptorIndexing = true;
    EXPECT_EQ(TextureArrayDescriptorSet::textureCountFor(capabilities), 8192u);
    // The third argument is the array length and the null one is the device. At length 32 the
    // range is described with a fixed count and the boundless mark is gone.
    const TextureArrayDescriptorSet fixed(0, nullptr, 32);
    const testbench::RecordedSet recorded = testbench::recordSet(fixed.getDescriptorSetDesc());
    EXPECT_EQ(recorded.ranges[0].count, 32u);
    EXPECT_FALSE(recorded.lastRangeIsBoundless);
}

// The parameter tells whether the layout is built with ray tracing.
class FramebufferRendererLayout : public LibrarySamplers, public testing::WithParamInterface<bool> {};

TEST_P(FramebufferRendererLayout, HasBinding26OnlyWithRayTracingAndShiftsTheRestByOne) {
    const bool raytracing = GetParam();
    const FramebufferRendererDescriptorSet set(&library, raytracing);
    const testbench::RecordedSet recorded = testbench::recordSet(set.getDescriptorSetDesc());
    std::vector<Range> expected = {{1, Kind::CONSTANT_BUFFER},   {2, Kind::STRUCTURED_BUFFER},
                                   {3, Kind::STRUCTURED_BUFFER}, {4, Kind::STRUCTURED_BUFFER},
                                   {5, Kind::STRUCTURED_BUFFER}, {6, Kind::STRUCTURED_BUFFER}};
    // Eighteen samplers, nine address-mode pairs for each of two filters, take bindings 7 to 24
    // and so ranges 6 to 23.
    for (std::uint32_t b = 7; b <= 24; b++)
        expected.push_back({b, Kind::SAMPLER});
    expected.push_back({25, Kind::CONSTANT_BUFFER});
    // Without ray tracing binding 26 is left out and the later bindings keep their numbers, so the
    // shaders' bindings stay valid. Only positions move: binding 27 is range 26 with it and range
    // 25 without.
    if (raytracing)
        expected.push_back({26, Kind::ACCELERATION_STRUCTURE});
    for (std::uint32_t b = 27; b <= 35; b++)
        expected.push_back({b, Kind::BYTE_ADDRESS_BUFFER});
    for (std::uint32_t b = 36; b <= 40; b++)
        expected.push_back({b, Kind::STRUCTURED_BUFFER});
    for (std::uint32_t b = 41; b <= 44; b++)
        expected.push_back({b, Kind::READ_WRITE_FORMATTED_BUFFER});
    for (std::uint32_t b = 45; b <= 66; b++)
        expected.push_back({b, Kind::READ_WRITE_TEXTURE});
    expected.push_back({67, Kind::TEXTURE});
    // With ray tracing bindings 1 to 67 have no gap and give 67 ranges; without it there are 66.
    // The loop below relies on equal sizes.
    ASSERT_EQ(recorded.ranges.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); i++) {
        SCOPED_TRACE("binding " + std::to_string(expected[i].binding));
        EXPECT_EQ(recorded.ranges[i].binding, expected[i].binding);
        EXPECT_EQ(recorded.ranges[i].type, expected[i].kind);
    }
    // Up to binding 25 an index is the binding less one. Past 26 it is the binding less two, plus
    // this shift: binding 46 gives 44, or 45 with ray tracing.
    const std::uint32_t shift = raytracing ? 1 : 0;
    EXPECT_EQ(set.FrParams, 0u);
    EXPECT_EQ(set.DynamicRenderParams, 5u);
    EXPECT_EQ(set.gLinearWrapWrapSampler, 6u);
    EXPECT_EQ(set.gNearestClampClampSampler, 23u);
    EXPECT_EQ(set.RtParams, 24u);
    // Without ray tracing the member is 0, which is also the index of FrParams. It must not be
    // bound then, and its value cannot tell whether the range exists.
    EXPECT_EQ(set.accelerationStructure, raytracing ? 25u : 0u);
    EXPECT_EQ(set.gByteAddress27, 25u + shift);
    EXPECT_EQ(set.gShadingPosition, 44u + shift);        // binding 46
    EXPECT_EQ(set.gDepth, 58u + shift);                  // binding 60
    EXPECT_EQ(set.gFilteredIndirectLight, 64u + shift);  // binding 66
    EXPECT_EQ(set.gTexture67, 65u + shift);
    // The sampler table: linear then nearest, each U-major over wrap, mirror, clamp.
    const SamplerSet* sets[] = {&library.linearSamplers, &library.nearestSamplers};
    // The nine samplers of a filter are consecutive, starting at range 6 for linear and 15 for
    // nearest. The last one, s = 1 and k = 8, is 6 + 9 + 8 = 23, the index of
    // gNearestClampClampSampler.
    for (int s = 0; s < 2; s++) {
        const torvid::RenderSampler* table[] = {
            sets[s]->wrapWrap.get(),   sets[s]->wrapMirror.get(),   sets[s]->wrapClamp.get(),
            sets[s]->mirrorWrap.get(), sets[s]->mirrorMirror.get(), sets[s]->mirrorClamp.get(),
            sets[s]->clampWrap.get(),  sets[s]->clampMirror.get(),  sets[s]->clampClamp.get()};
        for (int k = 0; k < 9; k++)
            EXPECT_EQ(recorded.ranges[6 + 9 * s + k].immutableSamplers.at(0), table[k]);
    }
}

INSTANTIATE_TEST_SUITE_P(RayTracing, FramebufferRendererLayout, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& named) {
                             // Turns the flag into a readable test name; both values of the
                             // parameter are run.
                             return named.param ? std::string("Supported") : std::string("NotSupported");
                         });

}  // namespace
