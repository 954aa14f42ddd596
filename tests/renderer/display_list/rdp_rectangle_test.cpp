// RDP rectangles and raw triangles: the rectangle each becomes, its texture
// coordinates, the drawn areas, the tile bounds of the visible part, and
// which of them share a draw call.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "lumbrix/configuration.h"
#include "lumbrix/draw_call.h"
#include "lumbrix/rdp.h"
#include "lumbrix/state.h"
#include "testbench/rdp_other_mode.h"

namespace {

using namespace Lumbrix;

using namespace testbench::other_mode;

// Calls the RDP's rectangle and triangle methods directly and reads back the pending draw call and
// the workload's raw vertex data. Rectangle and scissor edges are in quarter pixels, so 320 pixels
// are 1280. The set-up opens a framebuffer pair, which must exist before anything is drawn. Vertex
// data piles up over the draws of a test, while the pending call describes the latest one and
// reaches its projection only when it is flushed.
class RDPRectangles : public testing::Test {
protected:
    void SetUp() override {
        rdram.assign(1 << 20, 0);
        state = std::make_unique<State>(rdram.data(), &miInterrupt, nullptr);
        StateExternal external;
        external.enhancementConfig = &enhancement;
        state->setup(external);
        workload().addFramebufferPair(0x00100000, 0, 2, 320, 0x00200000);
    }
    RDP& rdp() { return *state->rdp; }
    Workload& workload() { return state->currentWorkload(); }
    FramebufferPair& pair() { return workload().currentFramebufferPair(); }
    // Needs at least one projection, as the index would wrap around at a count of zero.
    const Projection& lastProjection() { return pair().projections[pair().projectionCount - 1]; }
    // Returns a copy of all coordinates so far, so index 0 belongs to the first vertex since the
    // vector was last cleared.
    std::vector<float> texcoords() const { return state->currentWorkload().rawTexcoords; }

    std::vector<std::uint8_t> rdram;
    std::uint32_t miInterrupt = 0;
    // The state gets a pointer to this, so a test can change a setting between two draws.
    EnhancementConfiguration enhancement;
    std::unique_ptr<State> state;
};

// The given edges, 1276 and 956, name the last pixel, and fill mode adds 3 quarters to take it in
// whole: 1279 and 959, which round up to 320 and 240 pixels. The 24 position values are six
// vertices of four.
TEST_F(RDPRectangles, AFillInFillModeCoversItsLastPixel) {
    rdp().setOtherMode(fillCycle, 0);
    rdp().fillRect(0, 0, 319 * 4, 239 * 4);
    const DrawCall& call = state->drawCall;
    EXPECT_EQ(call.rect, FixedRect(0, 0, 1279, 959));
    EXPECT_EQ(call.rect.right(1), 320);
    EXPECT_EQ(call.rect.bottom(1), 240);
    EXPECT_EQ(call.triangleCount, 2u);
    EXPECT_EQ(pair().drawColorRect, FixedRect(0, 0, 1279, 959));
    ASSERT_EQ(workload().rawPositions.size(), 24u);
    EXPECT_EQ(std::vector<float>(workload().rawPositions.begin(), workload().rawPositions.begin() + 8),
              (std::vector<float>{-1, 1, 0, 1, 1, 1, 0, 1}));
    EXPECT_EQ(workload().rawColors, std::vector<float>(24, 0.0f));
    EXPECT_EQ(lastProjection().type, Projection::Rectangle);
    EXPECT_EQ(lastProjection().transformIndex, 0u);

    // An inverted fill is dropped.
    rdp().fillRect(40, 0, 0, 40);
    EXPECT_EQ(workload().rawPositions.size(), 24u);
}

// Copy mode handles four pixels a step, so the given 4 * 1024 becomes 1024, one texel a pixel. The
// RSP names tile 5 with other settings to show that the rectangle's own tile 3 is used.
TEST_F(RDPRectangles, CopyModeStepsOneTexelAPixel) {
    state->rsp->setTexture(5, 2, 0, 0, 0);  // the RSP's texture state does not apply
    rdp().setOtherMode(copyCycle, 0);
    rdp().texRect(0, 0, 16 * 4, 4 * 4, 3, 0, 0, 4 * 1024, 1024, false);
    EXPECT_EQ(state->drawCall.rectDsdx, 1024);
    // 17 pixels across once the lower-right pixel is included.
    EXPECT_EQ(texcoords()[2], 17.0f);
    EXPECT_EQ(state->drawCall.textureOn, 1);
    EXPECT_EQ(state->drawCall.textureTile, 3);
    EXPECT_EQ(state->drawCall.textureLevels, 1);
}

// Each lower-right edge is judged by itself. 1277 and 957 are 3 quarters short of the scissor and
// snap to it; 1275 is 5 short and stays, as does 900.
TEST_F(RDPRectangles, FixLRWithScissorStretchesOnlyNearEdges) {
    rdp().setOtherMode(oneCycle, 0);
    rdp().setScissor(0, 0, 0, 1280, 960);
    rdp().fillRect(0, 0, 1277, 900);
    EXPECT_EQ(state->drawCall.rect.lrx, 1280);
    EXPECT_EQ(state->drawCall.rect.lry, 900);
    rdp().fillRect(0, 0, 1275, 957);
    EXPECT_EQ(state->drawCall.rect.lrx, 1275);
    EXPECT_EQ(state->drawCall.rect.lry, 960);
    enhancement.fixLRWithScissor = false;
    rdp().fillRect(0, 0, 1277, 957);
    EXPECT_EQ(state->drawCall.rect, FixedRect(0, 0, 1277, 957));
}

TEST_F(RDPRectangles, AFlippedRectangleSwapsItsSpans) {
    // 16 x 8 pixels at one texel a pixel: s spans 8 texels, t 16.
    rdp().texRect(0, 0, 64, 32, 0, 0, 0, 1024, 1024, true);
    // The vertices run upper left, upper right, lower left, lower right, then upper right and
    // lower left again. In the flipped case moving right changes t and moving down changes s.
    EXPECT_EQ(texcoords(), (std::vector<float>{0, 0, 0, 16, 8, 0, 8, 16, 0, 16, 8, 0}));
    // Without this the second rectangle's coordinates would follow the first's and the comparison
    // would see both.
    workload().rawTexcoords.clear();
    rdp().texRect(0, 0, 64, 32, 0, 0, 0, 1024, 1024, false);
    EXPECT_EQ(texcoords(), (std::vector<float>{0, 0, 16, 0, 0, 8, 16, 8, 16, 0, 0, 8}));
}

// The top edge lies a quarter pixel down while the left edge is on a whole pixel, so only t is
// offset; s is simply 64 / 32 = 2.
TEST_F(RDPRectangles, AFractionalTopEdgeOffsetsT) {
    rdp().texRect(0, 1, 64, 33, 0, 64, 96, 1024, 1024, false);
    // t0 = 96 / 32 + (1024 >> 5) / 32 = 3 + 1.
    EXPECT_EQ(texcoords()[0], 2.0f);
    EXPECT_EQ(texcoords()[1], 4.0f);
}

// The rectangle is 20 pixels wide but the scissor shows 10, so the bounds stop at 10 texels. With
// the wide scissor, a start of 32 / 32 = 1 texel and 20 pixels give 1 to 21.
TEST_F(RDPRectangles, TileBoundsComeFromTheVisiblePart) {
    rdp().setOtherMode(textureLOD, 0);
    for (int i = 0; i < 3; i++) rdp().tiles[i].line = 8;
    rdp().setScissor(0, 0, 0, 40, 40);  // 10 x 10 pixels
    rdp().texRect(0, 0, 80, 80, 0, 0, 0, 1024, 1024, false);
    ASSERT_EQ(state->drawCall.tileCount, 1u);
    EXPECT_EQ(workload().drawCallTiles[state->drawCall.tileIndex].texcoordRect, FixedRect(0, 0, 10, 10));

    // Each rectangle below takes another tile, so its call gets its own
    // tile records.
    rdp().setScissor(0, 0, 0, 4096, 4096);
    rdp().texRect(0, 0, 80, 80, 1, 32, 0, 1024, 1024, false);
    EXPECT_EQ(workload().drawCallTiles[state->drawCall.tileIndex].texcoordRect, FixedRect(1, 0, 21, 20));

    // A rectangle outside the scissor widens nothing.
    rdp().setScissor(0, 0, 0, 40, 40);
    rdp().texRect(400, 400, 480, 480, 2, 0, 0, 1024, 1024, false);
    EXPECT_TRUE(workload().drawCallTiles[state->drawCall.tileIndex].texcoordRect.isNull());
}

// The lowest vertex at 10.5 pixels would be 42 quarters; the drawn area rounds up to whole pixels,
// 11 * 4 = 44. The last triangle does not rejoin the first projection, because the drawing order
// around the rectangle has to be kept.
TEST_F(RDPRectangles, RawTrianglesShareACallUntilARectangleSplitsThem) {
    const float positions[12] = {0, 0, 0, 1, 10, 0, 0, 1, 0, 10.5f, 0, 1};
    const float texcoords[6] = {};
    const float colors[12] = {};
    rdp().drawTriangles(1, positions, texcoords, colors, 0, 0);
    rdp().drawTriangles(1, positions, texcoords, colors, 0, 0);
    EXPECT_EQ(state->drawCall.triangleCount, 2u);
    EXPECT_EQ(pair().projectionCount, 1u);
    EXPECT_EQ(lastProjection().type, Projection::Triangle);
    EXPECT_EQ(pair().drawColorRect, FixedRect(0, 0, 40, 44));
    EXPECT_EQ(workload().rawPositions.size(), 24u);

    rdp().fillRect(0, 0, 40, 40);
    rdp().drawTriangles(1, positions, texcoords, colors, 0, 0);
    // The last triangle is still pending here, and its call is not in the projection until the
    // flush.
    state->flush();
    ASSERT_EQ(pair().projectionCount, 3u);
    EXPECT_EQ(pair().projections[0].drawCallCount, 1u);
    EXPECT_EQ(pair().projections[0].drawCalls[0].triangleCount, 2u);
    EXPECT_EQ(pair().projections[1].type, Projection::Rectangle);
    EXPECT_EQ(pair().projections[2].type, Projection::Triangle);
    EXPECT_EQ(pair().projections[2].drawCalls[0].triangleCount, 1u);
}

}  // namespace
