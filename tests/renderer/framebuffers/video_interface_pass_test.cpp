// The video-interface presentation pass on the recording device: where the
// picture lands, what the draw pushes and binds, when its descriptor set is
// made again, and the draws that are left out.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "lumbrix/video_interface_pass.h"
#include "ntsc_vi.h"
#include "testbench/recording_command_list.h"
#include "testbench/recording_render_device.h"

namespace {

using namespace Lumbrix;

// Checks the presentation pass without drawing anything: first the rectangle arithmetic by itself,
// then what record puts into a command list. DrawRecorder keeps the latest state it was given and
// counts the draws, and the tests compare that with the shader library's pipelines and the pass's
// own descriptor set. The framebuffer here has only a size, which a test may change between two
// records. The library's common shaders have to be set up before the first record, which the
// VideoInterfaceRecord constructor does.
class SizedFramebuffer final : public torvid::RenderFramebuffer {
public:
    SizedFramebuffer(std::uint32_t w, std::uint32_t h) : width(w), height(h) {}
    std::uint32_t getWidth() const override { return width; }
    std::uint32_t getHeight() const override { return height; }
    std::uint32_t width, height;
};

// Keeps what the pass records.
class DrawRecorder final : public testbench::RecordingCommandList {
public:
    // The array is copied, as the pointer need not stay good after the call.
    void setViewports(const torvid::RenderViewport* v, std::uint32_t count) override { viewports.assign(v, v + count); }
    void setScissors(const torvid::RenderRect* r, std::uint32_t count) override { scissors.assign(r, r + count); }
    void setPipeline(const torvid::RenderPipeline* p) override { pipeline = p; }
    void setGraphicsPipelineLayout(const torvid::RenderPipelineLayout* l) override { layout = l; }
    void setGraphicsPushConstants(std::uint32_t, const void* data, std::uint32_t, std::uint32_t) override {
        // Copies a whole VideoInterfaceCB whatever size the caller gave, so data has to point to
        // at least that much.
        std::memcpy(&constants, data, sizeof(constants));
    }
    void setGraphicsDescriptorSet(torvid::RenderDescriptorSet* set, std::uint32_t index) override {
        boundSet = set;
        setIndex = index;
    }
    void setVertexBuffers(std::uint32_t, const torvid::RenderVertexBufferView* views, std::uint32_t count,
                          const torvid::RenderInputSlot*) override {
        // Only a call with no views and a count of zero is taken as clearing, and a later call
        // with buffers sets this back to false.
        vertexBuffersCleared = views == nullptr && count == 0;
    }
    void drawInstanced(std::uint32_t vertices, std::uint32_t instances, std::uint32_t, std::uint32_t) override {
        draws++;
        drawnVertices = vertices;
        drawnInstances = instances;
    }

    std::vector<torvid::RenderViewport> viewports;
    std::vector<torvid::RenderRect> scissors;
    const torvid::RenderPipeline* pipeline = nullptr;
    const torvid::RenderPipelineLayout* layout = nullptr;
    VideoInterfaceCB constants;
    torvid::RenderDescriptorSet* boundSet = nullptr;
    // Starts at a value the tests do not expect, so that an index of 0 proves the set was really
    // bound.
    std::uint32_t setIndex = 99;
    bool vertexBuffersCleared = false;
    int draws = 0;
    std::uint32_t drawnVertices = 0, drawnInstances = 0;
};

using presentation_tests::ntscVI;

// One row of the table: the window's size, the scale and downsample factor of the picture, and the
// viewport and scissor that should come out.
struct RectangleCase {
    const char* name;
    std::uint32_t width, height;
    float scale;
    std::uint32_t factor;
    torvid::RenderViewport viewport;
    torvid::RenderRect scissor;
};

class VideoRectangle : public testing::TestWithParam<RectangleCase> {};

TEST_P(VideoRectangle, FitsThePictureAndCentresIt) {
    const RectangleCase& c = GetParam();
    const float scale[4] = {c.scale, c.scale, 1.0f, 1.0f};
    torvid::RenderViewport viewport;
    torvid::RenderRect scissor;
    // With the flag false the picture starts from a 320 x 240 base, which the scale multiplies and
    // the factor divides.
    ASSERT_TRUE(computeVideoRectangle(c.width, c.height, ntscVI(false), scale, c.factor, false, viewport, scissor));
    EXPECT_FLOAT_EQ(viewport.x, c.viewport.x);
    EXPECT_FLOAT_EQ(viewport.y, c.viewport.y);
    EXPECT_FLOAT_EQ(viewport.width, c.viewport.width);
    EXPECT_FLOAT_EQ(viewport.height, c.viewport.height);
    EXPECT_EQ(viewport.minDepth, 0.0f);
    EXPECT_EQ(viewport.maxDepth, 1.0f);
    EXPECT_EQ(scissor.left, c.scissor.left);
    EXPECT_EQ(scissor.top, c.scissor.top);
    EXPECT_EQ(scissor.right, c.scissor.right);
    EXPECT_EQ(scissor.bottom, c.scissor.bottom);
}

// k is the smaller of the width and height ratios. In the second row the picture is 320 * 4 / 2 =
// 640 by 480, so k is 1080 / 480 = 2.25 and the result is again 1440 x 1080. In the third, 800 /
// 320 = 2.5 wins over 1200 / 240 = 5, and half of the 600 spare lines go above. In the last, the
// edges 0.5 and 320.5 become 1 and 321.
INSTANTIATE_TEST_SUITE_P(
    Windows, VideoRectangle,
    testing::Values(
        // k = 1080 / 240 = 4.5.
        RectangleCase{"FourThreeIntoFullHD", 1920, 1080, 1.0f, 1, {240, 0, 1440, 1080, 0, 1}, {240, 0, 1680, 1080}},
        // A scale of 4 downsampled by 2 is the same picture: only E's ratio counts.
        RectangleCase{"ScaledAndDownsampled", 1920, 1080, 4.0f, 2, {240, 0, 1440, 1080, 0, 1}, {240, 0, 1680, 1080}},
        // A window narrower than the picture: fitted by width, centred vertically.
        RectangleCase{"IntoATallWindow", 800, 1200, 1.0f, 1, {0, 300, 800, 600, 0, 1}, {0, 300, 800, 900}},
        // Halves of the scissor round away from zero.
        RectangleCase{"HalfPixelsRound", 321, 240, 1.0f, 1, {0.5f, 0, 320, 240, 0, 1}, {1, 0, 321, 240}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(VideoRectangle, AWidePictureInAFourThreeWindowFitsTheWidth) {
    // 16:9: a 426 x 240 picture (scale x 1.33125 on a 320 x 240 base).
    const float scale[4] = {1.33125f, 1.0f, 1.0f, 1.0f};
    torvid::RenderViewport viewport;
    torvid::RenderRect scissor;
    ASSERT_TRUE(computeVideoRectangle(640, 480, ntscVI(false), scale, 1, false, viewport, scissor));
    EXPECT_FLOAT_EQ(viewport.x, 0.0f);
    EXPECT_FLOAT_EQ(viewport.width, 640.0f);
    // k is 640 / 426, about 1.502, and not 480 / 240 = 2, so the picture is about 360.6 lines
    // high.
    EXPECT_NEAR(viewport.height, 640.0f * 240.0f / 426.0f, 1e-3f);
    // The middle of the picture lies on the middle of the 480 lines, whatever the rounding of its
    // height.
    EXPECT_NEAR(viewport.y + viewport.height / 2.0f, 240.0f, 1e-3f);
}

TEST(VideoRectangle, TheVISizeIsTheBaseWhenAskedFor) {
    VI vi = ntscVI(false);
    vi.width = 640;  // a 640 x 240 picture
    const float scale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    torvid::RenderViewport viewport;
    torvid::RenderRect scissor;
    ASSERT_TRUE(computeVideoRectangle(1280, 240, vi, scale, 1, true, viewport, scissor));
    // The expected width is worked out from the VI's own view rectangle. The window is 240 lines
    // high and wide enough, so the height decides the factor.
    EXPECT_FLOAT_EQ(viewport.width, static_cast<float>(vi.viewRectangle().width) * 240.0f /
                                        static_cast<float>(vi.viewRectangle().height));
}

struct EmptyCase {
    const char* name;
    std::uint32_t width, height, factor;
    bool blankVI;
};

class NothingToDraw : public testing::TestWithParam<EmptyCase> {};

TEST_P(NothingToDraw, LeavesTheOutputsAndDrawsNothing) {
    const EmptyCase& c = GetParam();
    const float scale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    VI vi = c.blankVI ? VI() : ntscVI(false);
    // The sevens mark the outputs, so that a write to them before the refusal would show.
    torvid::RenderViewport viewport{7, 7, 7, 7, 7, 7};
    torvid::RenderRect scissor{7, 7, 7, 7};
    EXPECT_FALSE(computeVideoRectangle(c.width, c.height, vi, scale, c.factor, true, viewport, scissor));
    EXPECT_EQ(viewport.x, 7.0f);
    EXPECT_EQ(scissor.right, 7);
}

// Each row spoils one input and keeps the others usable, so a refusal can only come from that
// input.
INSTANTIATE_TEST_SUITE_P(Inputs, NothingToDraw,
                         testing::Values(EmptyCase{"NoWidth", 0, 480, 1, false}, EmptyCase{"NoHeight", 640, 0, 1, false},
                                         EmptyCase{"NoFactor", 640, 480, 0, false},
                                         EmptyCase{"BlankVI", 640, 480, 1, true}),
                         [](const auto& row) { return std::string(row.param.name); });

class VideoInterfaceRecord : public testing::Test {
protected:
    // draw holds pointers into the fixture, so a test may change the destination or a field of
    // draw between two records and the next one goes by the new value. The common shaders are set
    // up here because the tests compare against the pipelines and samplers they bring.
    VideoInterfaceRecord() : renderInterface(torvid::RenderShaderFormat::SPIRV), library(false, false) {
        library.setupCommonShaders(&renderInterface, &device);
        draw.device = &device;
        draw.commandList = &list;
        draw.destination = &destination;
        draw.shaderLibrary = &library;
        draw.textureSize[0] = 640;
        draw.textureSize[1] = 480;
        draw.resolutionScale[0] = draw.resolutionScale[1] = 2.0f;
        draw.vi = ntscVI(true);
    }

    // The members are destroyed from the bottom up, so the pass and the library release what they
    // made while the device still exists.
    testbench::RecordingRenderDevice device;
    testbench::RecordingRenderInterface renderInterface;
    ShaderLibrary library;
    DrawRecorder list;
    SizedFramebuffer destination{1920, 1080};
    VideoInterfaceDraw draw;
    VideoInterfacePass pass;
};

TEST_F(VideoInterfaceRecord, DrawsOneTriangleWithTheFiltersPipelineAndTheVIsGamma) {
    // The filter mode has not been touched here, and the linear pipeline expected below shows what
    // the default is.
    pass.record(draw);
    ASSERT_EQ(list.draws, 1);
    EXPECT_EQ(list.drawnVertices, 3u);
    EXPECT_EQ(list.drawnInstances, 1u);
    EXPECT_EQ(list.pipeline, library.videoInterfaceLinear.get());
    EXPECT_EQ(list.layout, library.videoInterfaceLinearLayout.get());
    EXPECT_EQ(list.boundSet, pass.descriptorSet->set.get());
    EXPECT_EQ(list.setIndex, 0u);
    EXPECT_TRUE(list.vertexBuffersCleared);
    // Compared by its bits, so that even the neighbouring float value would fail.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(list.constants.gamma), 0x3EE8BA2Eu);
    EXPECT_EQ(list.constants.videoResolution[0], 640.0f);  // the VI's 320 x 240 at scale 2
    EXPECT_EQ(list.constants.videoResolution[1], 480.0f);
    EXPECT_EQ(list.constants.textureResolution[0], 640.0f);
    EXPECT_EQ(list.constants.textureResolution[1], 480.0f);
    ASSERT_EQ(list.viewports.size(), 1u);
    // The 640 x 480 picture is fitted to 1080 lines with k = 2.25, giving a width of 1440 and
    // (1920 - 1440) / 2 = 240 on the left.
    EXPECT_FLOAT_EQ(list.viewports[0].x, 240.0f);
    ASSERT_EQ(list.scissors.size(), 1u);
    EXPECT_EQ(list.scissors[0].right, 1680);

    // With bit 3 of the status cleared the pushed gamma is exactly 1. The factor of 2 set next
    // halves the video width from 640 to 320.
    draw.vi.status &= ~8u;
    draw.downsampleFactor = 2;
    draw.filterMode = 2;
    pass.record(draw);
    EXPECT_EQ(list.constants.gamma, 1.0f);
    EXPECT_EQ(list.constants.videoResolution[0], 320.0f);
    EXPECT_EQ(list.pipeline, library.videoInterfacePixel.get());
    draw.filterMode = 0;
    pass.record(draw);
    EXPECT_EQ(list.pipeline, library.videoInterfaceNearest.get());
    EXPECT_EQ(list.layout, library.videoInterfaceNearestLayout.get());
}

TEST_F(VideoInterfaceRecord, TheDescriptorSetIsMadeAgainOnlyForAnotherSampler) {
    auto setsMade = [&] { return device.descriptorSets.size(); };
    // Counted before the first record, so that sets made elsewhere on the device do not matter.
    const std::size_t before = setsMade();
    draw.filterMode = 1;
    pass.record(draw);
    EXPECT_EQ(setsMade(), before + 1);
    EXPECT_EQ(pass.sampler, library.linearSamplers.borderBorder.get());
    const VideoInterfaceDescriptorSet* first = pass.descriptorSet.get();
    // Mode 2 has a pipeline of its own but shares the linear sampler with mode 1, so the same set
    // has to stay, which the address check confirms.
    draw.filterMode = 2;
    pass.record(draw);
    EXPECT_EQ(setsMade(), before + 1);
    EXPECT_EQ(pass.descriptorSet.get(), first);
    draw.filterMode = 0;
    pass.record(draw);
    EXPECT_EQ(setsMade(), before + 2);
    EXPECT_EQ(pass.sampler, library.nearestSamplers.borderBorder.get());
    draw.filterMode = 7;  // any other mode is linear
    pass.record(draw);
    // Only the set for the latest sampler is kept: going back to linear makes a third one,
    // although the first was linear too.
    EXPECT_EQ(setsMade(), before + 3);
}

TEST_F(VideoInterfaceRecord, AZeroSizedDestinationOrPictureDrawsNothing) {
    destination.width = 0;
    pass.record(draw);
    // The width is put back so that the second record can be stopped only by the blank VI.
    destination.width = 1920;
    draw.vi = VI();
    pass.record(draw);
    EXPECT_EQ(list.draws, 0);
    // Both records have to return before the descriptor set is made, not merely before the draw.
    EXPECT_EQ(pass.descriptorSet, nullptr);
}

}  // namespace
