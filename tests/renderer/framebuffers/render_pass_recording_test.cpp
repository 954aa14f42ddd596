// Recording a prepared pass on the recording double: what is bound again
// and what is not, clears, the depth target's read-only state and the
// vertex depth test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framebuffer_renderer_double.h"

namespace {

using framebuffer_double::FramebufferRendererDouble;
using Lumbrix::DrawCall;
using Lumbrix::Projection;
using Renderer = Lumbrix::FramebufferRenderer;

// Prepares passes from draw calls, records them on a logging device and compares the log line by
// line. The helper builds a projection, adds the framebuffer, gives the raster instances a shared
// pipeline, clears what the setup logged and then records pass 0. The recorder leaves out state
// that is already bound, so most tests look at the lines after a chosen draw or dispatch to see
// what was set again. Depth moves between a writable and a read-only state within a pass, and the
// framebuffer and descriptor set 3 follow it.
class PassRecording : public FramebufferRendererDouble {
protected:
    // A pass of one perspective projection over the whole picture at
    // scale 1 (no widening), recorded; the log from the pass's start.
    std::vector<std::string> record(const std::vector<DrawCall>& calls, Projection::Type type = Projection::Perspective) {
        Lumbrix::FramebufferPair& p = pair();
        const std::uint32_t k = transform(160.0f, 120.0f, 160.0f, 120.0f);
        p.addProjection(type == Projection::Perspective ? k : 0, type);
        for (const DrawCall& c : calls) p.addDrawCall(c);
        Renderer::AddFramebufferParams ps = params();
        ps.targetWidth = 320;
        ps.resolutionScale[0] = 1.0f;
        ps.targetAspect = ps.nativeAspect;
        renderer->addFramebuffer(ps);
        // The instances exist only once the framebuffer has been added, so their pipelines cannot
        // be assigned earlier.
        givePipelines();
        // Both marks are lowered here, so finding them raised later shows that recording the pass
        // did it.
        colour->modified = depth->modified = false;
        device.log.clear();
        device.scissors.clear();
        device.clearRectCounts.clear();
        device.indexBuffers.clear();
        device.framebuffersSet.clear();
        device.graphicsSets.clear();
        device.textureBarrierLayouts.clear();
        renderer->recordRenderPass(worker.get(), 0);
        return device.log;
    }

    // Every raster instance draws with one pipeline of the double.
    void givePipelines() {
        // The other instance types, such as fills and vertex tests, do not draw with a raster
        // pipeline and are left alone.
        for (Renderer::Instance& inst : renderer->instances)
            if (inst.type == Renderer::Indexed || inst.type == Renderer::Rectangles || inst.type == Renderer::Triangles)
                inst.pipeline = pipeline.get();
    }

    // Because every draw shares this one pipeline, a second setPipeline in a log means the
    // recorder had forgotten its state, not that the pipeline differed.
    std::unique_ptr<torvid::RenderPipeline> pipeline = device.createGraphicsPipeline(torvid::RenderGraphicsPipelineDesc{});

    static DrawCall depthWriting(DrawCall c) {
        // Bit 5 of omL marks a draw that updates depth; the other bits are kept.
        c.renderParams.omL |= 0x20;
        return c;
    }
    static DrawCall decal(DrawCall c) {
        // Sets both bits of the depth mode field at bit 10. The value 3 is the decal mode, which
        // makes the pass need the depth as read-only.
        c.renderParams.omL |= 3u << 10;
        return c;
    }

    // Returns the lines behind the nth occurrence, counted from 0. The counter advances only on a
    // match, and a line that is not found gives an empty list, which fails the comparisons made
    // with it.
    static std::vector<std::string> after(const std::vector<std::string>& log, const std::string& line, int nth) {
        auto it = log.begin();
        for (int seen = 0; it != log.end(); ++it)
            if (*it == line && seen++ == nth) break;
        return it == log.end() ? std::vector<std::string>{} : std::vector<std::string>(it + 1, log.end());
    }
};

TEST_F(PassRecording, ThePassStartsWithTheTargetsLayoutsAndTheWritableFramebuffer) {
    const auto log = record({call(0, 0, 320, 240)});
    ASSERT_GE(log.size(), 2u);
    // The two numbers are buffer barriers and texture barriers: none of the first, and one texture
    // each for colour and depth.
    EXPECT_EQ(log[0], "barriers 0 2");
    EXPECT_EQ(device.textureBarrierLayouts[0], (std::vector<torvid::RenderTextureLayout>{
                                                   torvid::RenderTextureLayout::COLOR_WRITE,
                                                   torvid::RenderTextureLayout::DEPTH_WRITE}));
    EXPECT_EQ(log[1], "setFramebuffer");
    EXPECT_EQ(device.framebuffersSet[0], entry->framebuffer.get());
    // The raster state: the layout, sets 0 to 3 (3 the depth-writing set), the viewport.
    const std::vector<std::string> state(log.begin() + 2, log.begin() + 8);
    EXPECT_EQ(state, (std::vector<std::string>{"setGraphicsPipelineLayout", "setGraphicsDescriptorSet 0",
                                               "setGraphicsDescriptorSet 1", "setGraphicsDescriptorSet 2",
                                               "setGraphicsDescriptorSet 3", "setViewports 1"}));
    // Sets are logged in binding order, so entry 3 is set 3. A pass begins with depth writable and
    // so uses the depth-writing set.
    EXPECT_EQ(device.graphicsSets[3].first, renderer->passes[0].depthWriteSet->set.get());
    EXPECT_TRUE(colour->modified);
    EXPECT_TRUE(depth->modified);
}

TEST_F(PassRecording, TheSameScissorAndPipelineRecordOnlyPushConstantsAndADraw) {
    const auto log = record({call(0, 0, 320, 240), call(0, 0, 320, 240)});
    const auto second = after(log, "drawIndexedInstanced 6 1", 0);
    // The comparison covers the rest of the log, so it also shows that nothing else is recorded
    // after the second draw.
    EXPECT_EQ(second, (std::vector<std::string>{"setGraphicsPushConstants 0 32", "drawIndexedInstanced 6 1"}));
    const auto first = after(log, "setViewports 1", 0);
    ASSERT_GE(first.size(), 4u);
    // The first draw has nothing bound yet and therefore sets its buffers and scissor, which the
    // second one can then reuse.
    EXPECT_EQ(first[0], "setVertexBuffers 3");
    EXPECT_EQ(first[1], "setIndexBuffer");
    EXPECT_EQ(first[2], "setScissors 1");
    EXPECT_EQ(device.scissors.size(), 1u);
    EXPECT_EQ(device.scissors[0].right, 320);
}

TEST_F(PassRecording, AlternatingTestZInstancesRebindTheIndexAndVertexBuffers) {
    DrawCall start = call(0, 0, 320, 240);
    // Mode 1 starts a vertex test and mode 2 ends it. The plain draw between them uses the indices
    // the test wrote, and the draws outside use the ordinary face indices.
    start.vertexTestZMode = 1;
    DrawCall end = call(0, 0, 320, 240);
    end.vertexTestZMode = 2;
    const auto log = record({call(0, 0, 320, 240), start, call(0, 0, 320, 240), end, call(0, 0, 320, 240)});
    // Three indexed draws: face indices, the test's output, face indices.
    ASSERT_EQ(device.indexBuffers.size(), 3u);
    EXPECT_EQ(device.indexBuffers[0], &renderer->faceIndexView);
    EXPECT_EQ(device.indexBuffers[1], &renderer->testZIndexView);
    EXPECT_EQ(device.indexBuffers[2], &renderer->faceIndexView);
    EXPECT_EQ(std::count(log.begin(), log.end(), "setVertexBuffers 3"), 3);
    for (std::size_t i = 0; i < log.size(); i++)
        if (log[i] == "setIndexBuffer") {
            // The two index buffers go with different vertex buffers, so changing one without the
            // other would draw with mismatched data.
            EXPECT_EQ(log[i - 1], "setVertexBuffers 3");
        }
    // The test itself: one workgroup reading the read-only depth.
    EXPECT_EQ(std::count(log.begin(), log.end(), "dispatch 1 1 1"), 1);
}

TEST_F(PassRecording, AVertexTestInTheMiddleForcesTheNextInstanceToBindAgain) {
    DrawCall start = call(0, 0, 320, 240);
    start.vertexTestZMode = 1;
    const auto log = record({call(0, 0, 320, 240), start, call(0, 0, 320, 240)});
    const auto rest = after(log, "dispatch 1 1 1", 0);
    // The test binds compute state in the middle of the pass, so nothing set before it is relied
    // on. Even the unchanged scissor and pipeline are set again before the draw.
    const std::vector<std::string> expected = {
        "barriers 1 0",  // the output back to read
        "setGraphicsPipelineLayout",
        "setGraphicsDescriptorSet 0",
        "setGraphicsDescriptorSet 1",
        "setGraphicsDescriptorSet 2",
        "setGraphicsDescriptorSet 3",
        "setViewports 1",
        "setVertexBuffers 3",
        "setIndexBuffer",
        "setScissors 1",
        "setPipeline",
        "setGraphicsPushConstants 0 32",
        "drawIndexedInstanced 6 1",
    };
    EXPECT_EQ(rest, expected);
    // The test ran with the depth read-only, and set 3 stays the read set.
    EXPECT_EQ(device.graphicsSets.back().first, renderer->passes[0].depthReadSet->set.get());
}

TEST_F(PassRecording, ADecalAfterADepthWriteGetsTheBarrierThenTheReadOnlyFramebufferThenSet3) {
    const auto log = record({depthWriting(call(0, 0, 320, 240)), decal(call(10, 10, 100, 100))});
    const auto rest = after(log, "drawIndexedInstanced 6 1", 0);
    // The same pipeline is not set again.
    const std::vector<std::string> expected = {
        "barriers 0 1",  "setFramebuffer", "setGraphicsDescriptorSet 3", "setScissors 1",
        "setGraphicsPushConstants 0 32", "drawIndexedInstanced 6 1",
    };
    EXPECT_EQ(rest, expected);
    EXPECT_EQ(device.textureBarrierLayouts.back(),
              (std::vector<torvid::RenderTextureLayout>{torvid::RenderTextureLayout::DEPTH_READ}));
    EXPECT_EQ(device.framebuffersSet.back(), entry->readOnlyDepthFramebuffer.get());
    EXPECT_EQ(device.graphicsSets.back().first, renderer->passes[0].depthReadSet->set.get());
}

TEST_F(PassRecording, AFullTargetFillClearsWithNoRectanglesAndASmallerOneWithOne) {
    record({call(0, 0, 320, 240, fillCycle), call(0, 0, 319, 240, fillCycle)}, Projection::Rectangle);
    // A clear without rectangles covers the whole target, so it is right only when the fill spans
    // all 320 x 240 pixels. One column less, 319, needs its own rectangle.
    EXPECT_EQ(device.clearRectCounts, (std::vector<std::uint32_t>{0, 1}));
}

TEST_F(PassRecording, AnEmptyScissorDrawsNothing) {
    // Left and right are both 10, so the scissor has no width although it is 90 rows high.
    DrawCall empty = call(10, 10, 10, 100);
    const auto log = record({empty}, Projection::Rectangle);
    // Matching only the start of the line counts indexed and plain draws alike.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("draw", 0) == 0; }), 0);
}

TEST_F(PassRecording, APostBlendNoiseInstanceDrawsTwiceMoreAndLeavesNoPipeline) {
    Lumbrix::FramebufferPair& p = pair();
    p.addProjection(0, Projection::Rectangle);
    DrawCall noisy = call(0, 0, 100, 100);
    // The value 2 in the field at bit 6 of omH asks for noise. The instance gets its flag only
    // because postBlendNoise is also set in the parameters, which is why this test does not use
    // the shared helper.
    noisy.renderParams.omH |= 2u << 6;
    p.addDrawCall(noisy);
    p.addDrawCall(call(0, 0, 100, 100));
    Renderer::AddFramebufferParams ps = params();
    ps.postBlendNoise = true;
    renderer->addFramebuffer(ps);
    givePipelines();
    EXPECT_EQ(renderer->instances[0].flags, Renderer::PostBlendNoise);
    EXPECT_EQ(renderer->instances[1].flags, 0);
    device.log.clear();
    renderer->recordRenderPass(worker.get(), 0);
    const auto& log = device.log;
    // The noisy rectangle is drawn once normally and twice for the noise, and the plain one once:
    // 3 + 1 = 4.
    EXPECT_EQ(std::count(log.begin(), log.end(), "drawInstanced 6 1"), 4);
    // After the noise draws the next instance sets its pipeline again.
    const auto rest = after(log, "drawInstanced 6 1", 2);
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ(rest[0], "setPipeline");
}

}  // namespace
