// A framebuffer pair becomes a pass: instances, their scissors and screen
// transforms for a 4:3 picture widened to 16:9, fills, budgets and the
// vertex depth test markers. Expected pixels are worked by hand from the
// rules: edges are scaled by sx = 4/3 after squeezing by m around the
// anchor (the centre, 160, for origin 2048).
#include <gtest/gtest.h>

#include "framebuffer_renderer_double.h"
#include "lumbrix/color_conversions.h"

namespace {

using framebuffer_double::FramebufferRendererDouble;
using Lumbrix::DrawCall;
using Lumbrix::FixedRect;
using Lumbrix::Projection;
using Lumbrix::ScissorRect;
using Renderer = Lumbrix::FramebufferRenderer;

// The fixture's constructor has already called begin, so a test goes straight to a pair, its
// projections and their draw calls. params() reads the width of the pair it is given, so pair()
// has to come first. addFramebuffer then makes the instances, render indices and pass that the
// tests read from the renderer's fields.
class PassPreparation : public FramebufferRendererDouble {};

// The squeeze of 0.75 undoes the 4/3 horizontal scale, so 40 guest pixels stay about 40 target
// pixels wide. Rows are untouched because the vertical scale is 1.
TEST_F(PassPreparation, ANativeAspectPairAt16By9IsSqueezedByThreeQuarters) {
    Lumbrix::FramebufferPair& p = pair();
    p.addProjection(0, Projection::Rectangle);
    p.addDrawCall(call(100, 20, 140, 60));
    renderer->addFramebuffer(params());
    ASSERT_EQ(renderer->instances.size(), 1u);
    const Renderer::Instance& inst = renderer->instances[0];
    EXPECT_EQ(inst.type, Renderer::Rectangles);
    // x0 = floor(((100 - 160) * 0.75 + 160) * 4/3) = 153, x1 = ceil(145 * 4/3) = 194.
    EXPECT_EQ(inst.scissor, (ScissorRect{153, 20, 194, 60}));
    // The viewport: round(115 * 4/3) = 153 to round(145 * 4/3) = 193, 40 wide
    // of 4/3 * 320, centred at 173 of 213.33.
    EXPECT_FLOAT_EQ(inst.screenScale[0], 40.0f / (320.0f * 4.0f / 3.0f));
    EXPECT_FLOAT_EQ(inst.screenScale[1], 40.0f / 240.0f);
    const float half = 160.0f * 4.0f / 3.0f;
    // The centre 173 lies left of the middle 213.33, which gives about -0.189. The last term is
    // half a pixel: clip space is 2 units over 2 * half = 426.67 pixels.
    EXPECT_NEAR(inst.screenOffset[0], (173.0f - half) / half + 1.0f / (2.0f * half), 1e-6);
    // Y points the other way: the centre, row 40, is above the middle row 120 and gives +80 / 120,
    // and the half pixel is subtracted.
    EXPECT_NEAR(inst.screenOffset[1], (120.0f - 40.0f) / 120.0f - 1.0f / 240.0f, 1e-6);
}

TEST_F(PassPreparation, ASquarePairKeepsItsProportions) {
    Lumbrix::FramebufferPair& p = pair(64, 64);
    p.addProjection(0, Projection::Rectangle);
    // A squeeze of 0.75 around 32 would give the edges 20 and 31, so the expected 13 and 27 tell
    // the two rules apart.
    p.addDrawCall(call(10, 0, 20, 8));
    renderer->addFramebuffer(params());
    // m = 1 around the centre 32: floor(10 * 4/3) = 13, ceil(20 * 4/3) = 27.
    EXPECT_EQ(renderer->instances[0].scissor, (ScissorRect{13, 0, 27, 8}));
}

// The two tall strips both end at row 240 and together reach from 0 to 320, so they count as one
// full-width picture. Judged one by one, each covers half the width and would be squeezed like the
// third call.
TEST_F(PassPreparation, StripsWithACommonBottomEdgeAllStretch) {
    Lumbrix::FramebufferPair& p = pair();
    p.addProjection(0, Projection::Rectangle);
    p.addDrawCall(call(0, 0, 160, 240));
    p.addDrawCall(call(160, 0, 320, 240));
    p.addDrawCall(call(0, 0, 160, 100));  // another bottom edge: judged alone
    renderer->addFramebuffer(params());
    ASSERT_EQ(renderer->instances.size(), 3u);
    // Left edges round down and right edges round up, so the shared edge at 213.33 becomes 214
    // here and 213 in the next strip. They overlap by one column and leave no gap.
    EXPECT_EQ(renderer->instances[0].scissor, (ScissorRect{0, 0, 214, 240}));    // ceil(160 * 4/3)
    EXPECT_EQ(renderer->instances[1].scissor, (ScissorRect{213, 0, 427, 240}));  // floor(213.33), ceil(426.67)
    // Squeezed: floor(((0 - 160) * 0.75 + 160) * 4/3) = 53, ceil(160 * 4/3) = 214.
    EXPECT_EQ(renderer->instances[2].scissor, (ScissorRect{53, 0, 214, 100}));
}

TEST_F(PassPreparation, AFullWidthViewportWiderThanTallIsWidened) {
    Lumbrix::FramebufferPair& p = pair();
    const std::uint32_t k = transform(160.0f, 120.0f, 160.0f, 120.0f);
    p.addProjection(k, Projection::Perspective);
    p.addDrawCall(call(0, 0, 320, 240));
    renderer->addFramebuffer(params());
    const Renderer::Instance& inst = renderer->instances[0];
    EXPECT_EQ(inst.type, Renderer::Indexed);
    EXPECT_FLOAT_EQ(inst.screenScale[0], 1.0f);
    EXPECT_FLOAT_EQ(inst.screenScale[1], 1.0f);
    // Not squeezed: the whole widened target, clamped to the viewport.
    EXPECT_EQ(inst.scissor, (ScissorRect{0, 0, 427, 240}));
}

// The factor is sy / sx = 1 / (4/3) = 0.75. The first viewport has the full width but is 320 wide
// and 480 tall; the second misses the full width. The scale is relative to the viewport's own
// size, so the bare factor is expected in both.
TEST_F(PassPreparation, AViewportTallerThanWideOrNotFullWidthIsSqueezedBySyOverSx) {
    {
        Lumbrix::FramebufferPair& p = pair(320, 480);
        const std::uint32_t k = transform(160.0f, 240.0f, 160.0f, 240.0f);
        p.addProjection(k, Projection::Perspective);
        p.addDrawCall(call(0, 0, 320, 480));
        renderer->addFramebuffer(params(0));
        EXPECT_FLOAT_EQ(renderer->instances.back().screenScale[0], 0.75f);
    }
    {
        Lumbrix::FramebufferPair& p = pair();
        const std::uint32_t k = transform(80.0f, 120.0f, 160.0f, 120.0f);  // 80 to 240 of 320
        p.addProjection(k, Projection::Perspective);
        p.addDrawCall(call(0, 0, 320, 240));
        // The second pair of the same workload has index 1. begin has not run in between, so
        // back() picks the instance just added.
        renderer->addFramebuffer(params(1));
        EXPECT_FLOAT_EQ(renderer->instances.back().screenScale[0], 0.75f);
    }
}

TEST_F(PassPreparation, AnAnchoredViewportMovesByTheExtendedFraction) {
    // Origin 0 (the left edge) with W = 0 stays at the native edge, with
    // W = 1 it moves by the whole margin (426.67 - 320) / 2 to the new edge.
    for (const float w : {0.0f, 1.0f}) {
        // Resetting the workload before begin makes the new pair number 0 again, which params()
        // relies on.
        workload.reset(0);
        renderer->begin(worker.get(), false, 1.0f, fourSamples());
        Lumbrix::FramebufferPair& p = pair();
        const std::uint32_t k = transform(40.0f, 30.0f, 40.0f, 30.0f, {1, 1, -1, -1}, 0);
        p.addProjection(k, Projection::Perspective);
        p.addDrawCall(call(0, 0, 80, 60));
        Renderer::AddFramebufferParams ps = params();
        ps.extendedFraction = w;
        renderer->addFramebuffer(ps);
        const float half = 160.0f * 4.0f / 3.0f;
        const float margin = half - 160.0f;
        // The margin is 213.33 - 160 = 53.33. For w = 0 the two margins cancel and the half pixel
        // is left; for w = 1 the offset is -53.33 / 213.33 = -0.25 plus the half pixel.
        const float expected = (w * 0.0f + (1.0f - w) * margin - margin) / half + 1.0f / (2.0f * half);
        EXPECT_NEAR(renderer->instances[0].screenOffset[0], expected, 1e-6) << w;
        EXPECT_FLOAT_EQ(renderer->instances[0].screenScale[0], 0.75f);
    }
}

TEST_F(PassPreparation, ADepthOnlyFillClearsWithTheDecodedFillDepth) {
    // The colour part of the key is empty and the colour target is null, so the fill has to be
    // taken as a depth clear.
    Lumbrix::RenderFramebufferEntry& depthOnly = cache->get({{}, {0x200000, 320, 2, 2}, 1}, nullptr, depth);
    Lumbrix::FramebufferPair& p = pair();
    p.addProjection(0, Projection::Rectangle);
    DrawCall fill = call(0, 0, 320, 240, fillCycle);
    fill.fillColor = 0xFFFCFFFC;
    p.addDrawCall(fill);
    Renderer::AddFramebufferParams ps = params();
    ps.targets = &depthOnly;
    renderer->addFramebuffer(ps);
    const Renderer::Instance& inst = renderer->instances[0];
    EXPECT_EQ(inst.type, Renderer::Fill);
    EXPECT_FLOAT_EQ(inst.clearValue[0], 1.0f);  // 0xFFFC decodes to 1.0
    // With the squeeze the columns would be 53 to 374, which would leave bands at both sides
    // uncleared.
    EXPECT_EQ(inst.clearRect, (ScissorRect{0, 0, 427, 240}));  // spans the drawn area: not squeezed
}

TEST_F(PassPreparation, FillColoursByImageSizeAndTheHighlightOverridesThem) {
    struct Case {
        std::uint8_t siz;
        std::uint32_t fill;
        std::uint32_t highlight;
        float expected[4];
    };
    // 0xF801 has the five red bits and the alpha bit set, which is opaque red. Its upper half is
    // zero, so reading the wrong half would lose both. The third case repeats that fill with a
    // highlight whose alpha 0x80 must replace the fill's 1.0.
    const Case cases[] = {
        {2, 0x0000F801, 0, {1.0f, 0.0f, 0.0f, 1.0f}},               // 5551 of the low half
        {3, 0x00FF0080, 0, {0.0f, 1.0f, 0.0f, 128.0f / 255.0f}},    // RGBA 8888
        {2, 0x0000F801, 0xFF000080, {1.0f, 0.0f, 0.0f, 128.0f / 255.0f}},
    };
    for (const Case& c : cases) {
        workload.reset(0);
        renderer->begin(worker.get(), false, 1.0f, fourSamples());
        Lumbrix::FramebufferPair& p = pair(320, 240, c.siz);
        p.addProjection(0, Projection::Rectangle);
        DrawCall fill = call(0, 0, 320, 240, fillCycle);
        fill.fillColor = c.fill;
        fill.highlightColor = c.highlight;
        p.addDrawCall(fill);
        renderer->addFramebuffer(params());
        for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(renderer->instances[0].clearValue[i], c.expected[i]) << c.fill;
        // The highlight also reaches the render index, including the 0 of the cases without one.
        EXPECT_EQ(renderer->renderIndices[0].highlightColor, c.highlight);
    }
}

TEST_F(PassPreparation, ANarrowFillIsSqueezedLessTheMisalignment) {
    Lumbrix::FramebufferPair& p = pair();
    p.addProjection(0, Projection::Rectangle);
    DrawCall fill = call(100, 0, 140, 10, fillCycle);
    fill.rectLeftOrigin = fill.rectRightOrigin = 0;  // anchored at the left edge
    p.addDrawCall(fill);
    Renderer::AddFramebufferParams ps = params();
    // The misalignment is truncated, so 1.7 shifts by 1 and not by 2. Both edges move, so the fill
    // keeps its 41 columns: 194 - 153 and 193 - 152.
    ps.horizontalMisalignment = 1.7f;
    renderer->addFramebuffer(ps);
    // Anchor round(trunc(0) * 0 + 1 * 160) = 160; x0 = floor(115 * 4/3) = 153,
    // snapped by round(sy) = 1 and less d = trunc(1.7) = 1: 152; x1 = 194 - 1.
    EXPECT_EQ(renderer->instances[0].clearRect, (ScissorRect{152, 0, 193, 10}));
}

// The budget of 4 takes the three calls of the first projection and one of the second, so it runs
// on across projections instead of starting over.
TEST_F(PassPreparation, TheDrawCallBudgetCutsExactly) {
    Lumbrix::FramebufferPair& p = pair();
    p.addProjection(0, Projection::Rectangle);
    for (int i = 0; i < 3; i++) p.addDrawCall(call(i * 10, 0, i * 10 + 10, 10));
    p.addProjection(0, Projection::Rectangle);
    for (int i = 0; i < 3; i++) p.addDrawCall(call(i * 10, 20, i * 10 + 10, 30));
    Renderer::AddFramebufferParams ps = params();
    ps.drawCallBudget = 4;
    renderer->addFramebuffer(ps);
    EXPECT_EQ(renderer->instances.size(), 4u);
    EXPECT_EQ(renderer->renderIndices.size(), 4u);
    ASSERT_EQ(renderer->passes[0].instanceLists.size(), 1u);
    EXPECT_EQ(renderer->passes[0].instanceLists[0], (std::vector<std::uint32_t>{0, 1, 2, 3}));
}

// Mode 1 opens a depth test on a vertex and mode 2 closes it. The call in between is drawn from
// the indices the test writes, and the call after it from its own again.
TEST_F(PassPreparation, MarkerTwoMakesANoneInstanceThatTakesANumber) {
    Lumbrix::FramebufferPair& p = pair();
    const std::uint32_t k = transform(160.0f, 120.0f, 160.0f, 120.0f);
    p.addProjection(k, Projection::Perspective);
    DrawCall start = call(0, 0, 320, 240);
    start.vertexTestZMode = 1;
    start.vertexTestZIndex = 9;
    // This 30 must not show up as the source: the test reads the indices of the call that follows,
    // which start at 33.
    start.faceIndicesStart = 30;
    p.addDrawCall(start);
    DrawCall tested = call(0, 0, 320, 240);
    tested.triangleCount = 4;
    tested.faceIndicesStart = 33;
    p.addDrawCall(tested);
    DrawCall end = call(0, 0, 320, 240);
    end.vertexTestZMode = 2;
    p.addDrawCall(end);
    DrawCall after = call(0, 0, 320, 240);
    after.faceIndicesStart = 45;
    p.addDrawCall(after);
    renderer->addFramebuffer(params());
    ASSERT_EQ(renderer->instances.size(), 4u);
    // The closing marker has an entry in both lists although its type is None, so instance numbers
    // stay equal to draw call numbers, here 0 to 3.
    ASSERT_EQ(renderer->renderIndices.size(), 4u);
    const auto& inst = renderer->instances;
    EXPECT_EQ(inst[0].type, Renderer::VertexTestZ);
    EXPECT_EQ(inst[0].vertexTestZ.vertexIndex, 9u);
    EXPECT_EQ(inst[0].vertexTestZ.srcIndexStart, 33u);
    EXPECT_EQ(inst[0].vertexTestZ.dstIndexStart, 0u);
    EXPECT_EQ(inst[0].vertexTestZ.indexCount, 12u);  // the tested call's 3 x 4 indices
    EXPECT_EQ(inst[1].type, Renderer::Indexed);
    EXPECT_EQ(inst[1].flags & Renderer::TestZIndices, Renderer::TestZIndices);
    EXPECT_EQ(inst[1].first, 0u);  // from the test's output
    EXPECT_EQ(inst[2].type, Renderer::None);
    EXPECT_EQ(inst[3].type, Renderer::Indexed);
    EXPECT_EQ(inst[3].flags & Renderer::TestZIndices, 0);
    EXPECT_EQ(inst[3].first, 45u);
}

TEST_F(PassPreparation, AProjectionWithANullScissorMakesNoInstances) {
    Lumbrix::FramebufferPair& p = pair();
    p.addProjection(0, Projection::Rectangle);
    DrawCall c = call(0, 0, 10, 10);
    // The rectangle stays 10 x 10, so it is the empty scissor that drops the call. The pass is
    // still made, with no instance list.
    c.scissor = FixedRect();
    p.addDrawCall(c);
    renderer->addFramebuffer(params());
    EXPECT_TRUE(renderer->instances.empty());
    EXPECT_TRUE(renderer->passes[0].instanceLists.empty());
}

TEST_F(PassPreparation, TheFramebufferParametersAndViewportOfThePass) {
    // The projection has no draw calls: the pass, its viewport and its parameters are made for an
    // empty pair as well.
    pair().addProjection(0, Projection::Rectangle);
    Renderer::AddFramebufferParams ps = params();
    ps.horizontalMisalignment = 0.5f;
    renderer->addFramebuffer(ps);
    const Renderer::Pass& pass = renderer->passes[0];
    EXPECT_FLOAT_EQ(pass.viewport.width, 320.0f * 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(pass.viewport.height, 240.0f);
    EXPECT_EQ(pass.targets, entry);
    ASSERT_NE(pass.framebufferParamsBuffer, nullptr);
    float fb[5];
    std::memcpy(fb, pass.framebufferParamsBuffer->map(0, nullptr), sizeof(fb));
    // The first two values are the target size divided by the scale, so the width is 427 / (4/3) =
    // 320.25 and not the native 320. The two scales and the misalignment follow.
    EXPECT_FLOAT_EQ(fb[0], 427.0f * 3.0f / 4.0f);
    EXPECT_FLOAT_EQ(fb[1], 240.0f);
    EXPECT_FLOAT_EQ(fb[2], 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(fb[3], 1.0f);
    EXPECT_FLOAT_EQ(fb[4], 0.5f);
    // A second workload reuses the record and its sets.
    const auto* buffer = pass.framebufferParamsBuffer.get();
    // The workload is left as it is, so the same pair is added again. begin must start the passes
    // over, or the size below would be 2.
    renderer->begin(worker.get(), false, 1.0f, fourSamples());
    renderer->addFramebuffer(ps);
    EXPECT_EQ(renderer->passes.size(), 1u);
    EXPECT_EQ(renderer->passes[0].framebufferParamsBuffer.get(), buffer);
}

// The 2D-screen override: a workload of rectangles only.
TEST_F(PassPreparation, OnA2DScreenStretchModeStretchesEveryRectangleAndNativeSqueezesEvenBackgrounds) {
    Lumbrix::FramebufferPair& p = pair();
    p.addProjection(0, Projection::Rectangle);
    p.addDrawCall(call(100, 20, 140, 60));  // a small element
    p.addDrawCall(call(0, 0, 320, 240));    // a full-width background
    // The fixture's begin has already run with the mode off, so the mode is read by addFramebuffer
    // and may be set after begin.
    renderer->twoDMode = Lumbrix::twoDAspectStretch;
    renderer->addFramebuffer(params());
    EXPECT_EQ(renderer->instances[0].scissor, (ScissorRect{133, 20, 187, 60}));  // floor(133.3), ceil(186.7)
    EXPECT_EQ(renderer->instances[1].scissor, (ScissorRect{0, 0, 427, 240}));

    renderer->begin(worker.get(), false, 1.0f, fourSamples());
    renderer->twoDMode = Lumbrix::twoDAspectNative;
    renderer->addFramebuffer(params());
    EXPECT_EQ(renderer->instances[0].scissor, (ScissorRect{153, 20, 194, 60}));
    // (0 - 160) * 0.75 + 160 = 40 -> 53.33; 280 -> 373.33.
    EXPECT_EQ(renderer->instances[1].scissor, (ScissorRect{53, 0, 374, 240}));
}

// One perspective projection with a draw call makes the frame count as 3D, and the stretch mode is
// then ignored for the rectangle. If it applied, the columns would be 133 to 187.
TEST_F(PassPreparation, A3DFrameIsNotA2DScreen) {
    Lumbrix::FramebufferPair& p = pair();
    p.addProjection(transform(160.0f, 120.0f, 160.0f, 120.0f), Projection::Perspective);
    p.addDrawCall(call(0, 0, 320, 240));
    p.addProjection(0, Projection::Rectangle);
    p.addDrawCall(call(100, 20, 140, 60));
    renderer->twoDMode = Lumbrix::twoDAspectStretch;
    renderer->addFramebuffer(params());
    EXPECT_EQ(renderer->instances[1].scissor, (ScissorRect{153, 20, 194, 60}));  // squeezed as usual
}

}  // namespace
