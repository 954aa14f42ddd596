// RSP triangle submission on vertices loaded from guest memory: culling
// order, draw-call splits, the drawn screen areas, the vertex depth-test
// markers and the depth branches.
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "lumbrix/configuration.h"
#include "lumbrix/draw_call.h"
#include "lumbrix/rdp.h"
#include "lumbrix/rsp.h"
#include "lumbrix/state.h"
#include "testbench/rsp_guest_records.h"

namespace {

using namespace Lumbrix;

constexpr std::uint32_t cullFront = 0x200;
constexpr std::uint32_t cullBack = 0x400;
constexpr std::uint32_t cullBoth = 0x600;

class RSPTriangles : public testing::Test {
protected:
    // Builds the state over the guest memory first, because rsp(), rdp() and workload() all reach
    // through it. The enhancement settings are handed over by pointer, so a test can change them
    // later without another setup call.
    void SetUp() override {
        rdram.assign(1 << 20, 0);
        state = std::make_unique<State>(rdram.data(), &miInterrupt, nullptr);
        StateExternal external;
        external.enhancementConfig = &enhancement;
        state->setup(external);
        rsp().cullBothMask = cullBoth;
        rsp().cullFrontValue = cullFront;
        rsp().matrixProjectionFlag = 0x04;
        rsp().matrixLoadFlag = 0x02;
        workload().addFramebufferPair(0x00100000, 0, 2, 320, 0x00200000);
        // Identity matrices and a viewport of scale (1, -1, 1): screen
        // positions are the vertices' own x, y and z.
        writeIdentity(0x3000);
        rsp().matrix(0x3000, 0x04 | 0x02);
        rsp().matrix(0x3000, 0x02);
        // Scale comes first, then translation. The x and y scales are in quarter pixels and z is
        // in 1/1024: 4 / 4 = 1, -4 / 4 = -1, 1024 / 1024 = 1. The transform negates y once more,
        // so screen y comes out as the vertex's own y.
        const std::int16_t viewport[8] = {4, -4, 1024, 0, 0, 0, 0, 0};
        for (std::uint32_t i = 0; i < 8; i++) guestHalf(0x4000 + 2 * i, viewport[i]);
        rsp().setViewport(0x4000);
    }
    RSP& rsp() { return *state->rsp; }
    RDP& rdp() { return *state->rdp; }
    Workload& workload() { return state->currentWorkload(); }
    FramebufferPair& pair() { return workload().currentFramebufferPair(); }

    void guestHalf(std::uint32_t address, std::int16_t value) { testbench::writeGuestHalf(rdram.data(), address, value); }
    void writeIdentity(std::uint32_t address) { testbench::writeFixedMatrix(rdram.data(), address, identity()); }
    // Loads vertices at slots from 0: (x, y, z) each.
    void loadVertices(const std::vector<std::array<std::int16_t, 3>>& points) {
        // Each vertex takes 16 bytes and only its position is written, so y of vertex 2 lands at
        // 0x1000 + 32 + 2 = 0x1022. The other fields keep the zeros from SetUp.
        for (std::uint32_t i = 0; i < points.size(); i++)
            for (std::uint32_t k = 0; k < 3; k++) guestHalf(0x1000 + 16 * i + 2 * k, points[i][k]);
        rsp().setVertex(0x1000, static_cast<std::uint32_t>(points.size()), 0);
    }
    std::vector<std::uint32_t> indices() const { return state->currentWorkload().faceIndices; }

    // The state is built on pointers to members of this fixture, so they are declared before it
    // and thus destroyed after it.
    std::vector<std::uint8_t> rdram;
    std::uint32_t miInterrupt = 0;
    EnhancementConfiguration enhancement;
    std::unique_ptr<State> state;
};

TEST_F(RSPTriangles, CullingDropsReversesOrKeepsTheOrder) {
    loadVertices({{{0, 0, 0}}, {{10, 0, 0}}, {{0, 10, 0}}});
    rsp().setGeometryMode(cullBoth);
    rsp().drawTriangle(0, 1, 2);
    EXPECT_TRUE(indices().empty());
    EXPECT_EQ(state->drawCall.triangleCount, 0u);

    rsp().clearGeometryMode(cullBoth);
    rsp().setGeometryMode(cullFront);
    rsp().drawTriangle(0, 1, 2);
    // Front culling is expressed by submitting the triangle with its order reversed, so 0, 1, 2
    // arrives as 2, 1, 0.
    EXPECT_EQ(indices(), (std::vector<std::uint32_t>{2, 1, 0}));
    rsp().clearGeometryMode(cullBoth);
    rsp().drawTriangle(0, 1, 2);
    EXPECT_EQ(indices(), (std::vector<std::uint32_t>{2, 1, 0, 0, 1, 2}));
    EXPECT_EQ(state->drawCall.triangleCount, 1u);  // the geometry-mode change closed the first call
    // Drawing marks its slots as used, which makes a later modifyVertex copy the entry instead of
    // editing the one this triangle refers to.
    EXPECT_TRUE(rsp().vertexUsed.test(0));
    EXPECT_TRUE(rsp().vertexUsed.test(2));
}

TEST_F(RSPTriangles, APointTriangleWidensTheAreasByAtMostAPixel) {
    // (10.5, 20.25) three times: quarter pixels 42..44 across, 81..84 down.
    loadVertices({{{10, 20, 0}}});
    auto& screen = workload().posScreen;
    screen[0] = 10.5f;
    screen[1] = 20.25f;
    rsp().setGeometryMode(cullBack);
    rsp().drawTriangle(0, 0, 0);
    EXPECT_EQ(state->drawCall.triangleCount, 1u);
    // Edges are in quarter pixels: 10.5 x 4 = 42 and 20.25 x 4 = 81. Right and bottom end on the
    // next whole pixels, 11 x 4 = 44 and 21 x 4 = 84, so a point still has an area.
    EXPECT_EQ(pair().drawColorRect, FixedRect(42, 81, 44, 84));
    EXPECT_EQ(pair().drawnRect, FixedRect(0, 0, 8192, 8192));  // the reset scissor
    EXPECT_TRUE(pair().drawDepthRect.isNull());                // no depth update
}

TEST_F(RSPTriangles, OnlyFrontFacingTrianglesWidenAndOnlyDepthUpdatesGrowTheDepthArea) {
    loadVertices({{{0, 0, 0}}, {{10, 0, 0}}, {{0, 10, 0}}});
    rsp().setGeometryMode(cullBack);
    rsp().drawTriangle(0, 1, 2);  // faces away: counter-clockwise with y down
    EXPECT_TRUE(pair().drawColorRect.isNull());
    // The triangle is submitted all the same; facing away only keeps it from widening the colour
    // area.
    EXPECT_EQ(state->drawCall.triangleCount, 1u);
    rsp().drawTriangle(0, 2, 1);
    EXPECT_EQ(pair().drawColorRect, FixedRect(0, 0, 40, 40));
    EXPECT_TRUE(pair().drawDepthRect.isNull());

    rdp().setOtherMode(rdp().otherModeH, 0x20);
    rdp().setScissor(0, 0, 0, 20, 20);
    rsp().drawTriangle(0, 2, 1);
    EXPECT_EQ(pair().drawDepthRect, FixedRect(0, 0, 20, 20));  // inside the scissor

    // A null scissor leaves all three areas as they are.
    const FixedRect color = pair().drawColorRect;
    rdp().scissorStack[rdp().top(RDP::ScissorStack)] = FixedRect();
    rsp().drawTriangle(0, 2, 1);
    EXPECT_EQ(pair().drawColorRect, color);
}

TEST_F(RSPTriangles, ATextureChangeMarksTheCategoryAndSplitsTheCall) {
    loadVertices({{{0, 0, 0}}, {{10, 0, 0}}, {{0, 10, 0}}});
    rsp().drawTriangle(0, 1, 2);
    state->dirtyMask = 0;
    rsp().setTexture(2, 0, 1, 0xFFFF, 0xFFFF);
    rsp().drawTriangle(0, 1, 2);
    EXPECT_EQ(state->drawCall.textureOn, 1);
    EXPECT_EQ(state->drawCall.textureTile, 2);
    EXPECT_EQ(state->drawCall.textureLevels, 1);
    // Closed calls are in the projection's list while the open one is state->drawCall, so the two
    // triangles are counted in different places.
    const Projection& projection = pair().projections[pair().projectionCount - 1];
    ASSERT_EQ(projection.drawCallCount, 1u);  // the first call closed
    EXPECT_EQ(projection.drawCalls[0].triangleCount, 1u);
    EXPECT_EQ(state->drawCall.triangleCount, 1u);
}

TEST_F(RSPTriangles, TheCallKeepsItsWorldIndexRange) {
    loadVertices({{{0, 0, 0}}, {{10, 0, 0}}});
    writeIdentity(0x3040);
    // The matrix has the same contents but is a new load, so it gets world index 2. Slots 0 and 1
    // keep index 1, and index 0 is the neutral entry.
    rsp().matrix(0x3040, 0x02);  // a second world transform
    guestHalf(0x1000, 5);
    rsp().setVertex(0x1000, 1, 2);
    rsp().drawTriangle(0, 1, 2);
    EXPECT_EQ(state->drawCall.minWorldMatrix, 1);
    EXPECT_EQ(state->drawCall.maxWorldMatrix, 2);
}

TEST_F(RSPTriangles, SlotsWithoutAnEntryAreIgnored) {
    loadVertices({{{0, 0, 0}}});
    // Slot 9 is pointed at entry 40 while the workload holds a single vertex; slot 7, used below,
    // was never loaded. One bad corner is enough to drop the whole triangle.
    rsp().vertexIndices[9] = 40;
    rsp().drawTriangle(0, 0, 9);
    rsp().drawIndexedTriangle(0, 0, 7, true);
    EXPECT_TRUE(indices().empty());
    EXPECT_EQ(state->drawCall.triangleCount, 0u);
}

TEST_F(RSPTriangles, VertexTestMarkersStartCallsCarryingTheirMode) {
    loadVertices({{{0, 0, 0}}, {{10, 0, 0}}, {{0, 10, 0}}, {{5, 5, 0}}});
    rsp().drawTriangle(0, 1, 2);
    rsp().vertexTestBegin(3);
    // The RSP's own mode is 0 right after the call, since mode 1 belongs to the marker's draw call
    // alone; the tested entry stays recorded.
    EXPECT_EQ(rsp().vertexTestMode, 0);
    EXPECT_EQ(rsp().vertexTestIndex, 3u);
    rsp().drawTriangle(0, 1, 2);
    rsp().vertexTestEnd();
    rsp().drawTriangle(0, 1, 2);
    // The last triangle's call is still open, and flush moves it into the projection so that all
    // five can be checked.
    state->flush();
    const Projection& projection = pair().projections[pair().projectionCount - 1];
    ASSERT_EQ(projection.drawCallCount, 5u);
    const std::uint8_t modes[5] = {0, 1, 0, 2, 0};
    for (std::uint32_t i = 0; i < 5; i++) EXPECT_EQ(projection.drawCalls[i].vertexTestZMode, modes[i]) << i;
    EXPECT_EQ(projection.drawCalls[1].vertexTestZIndex, 3u);
    EXPECT_EQ(projection.drawCalls[1].triangleCount, 1u);
    // The markers are degenerate triangles on the tested vertex.
    const std::vector<std::uint32_t> all = indices();
    EXPECT_EQ(std::vector<std::uint32_t>(all.begin() + 3, all.begin() + 6), (std::vector<std::uint32_t>{3, 3, 3}));
    EXPECT_EQ(std::vector<std::uint32_t>(all.begin() + 9, all.begin() + 12), (std::vector<std::uint32_t>{3, 3, 3}));
}

TEST_F(RSPTriangles, DepthBranchesCompareOrAreForced) {
    loadVertices({{{0, 0, -5}}, {{0, 0, 5}}});
    std::vector<std::uint32_t> list(8, 0);
    const std::uint32_t* start = list.data();
    DisplayListCommand cursor = start;
    // A taken branch leaves the cursor one 8-byte command before the target, so the expected
    // pointer is 0x8000 - 8 inside guest memory.
    const auto target = reinterpret_cast<DisplayListCommand>(rdram.data() + 0x8000 - 8);

    // The third argument is compared with the vertex's depth x 1024, and the branch is taken if it
    // is greater: 0 against 5 x 1024 fails.
    rsp().branchZ(0x8000, 1, 0, cursor);  // depth 5: no branch
    EXPECT_EQ(cursor, start);
    rsp().branchZ(0x8000, 0, 0, cursor);  // depth -5: 0 > -5 x 1024
    EXPECT_EQ(cursor, target);

    cursor = start;
    rsp().branchW(0x8000, 1, 1, cursor);  // w 1: not above
    EXPECT_EQ(cursor, start);
    rsp().branchW(0x8000, 1, 2, cursor);
    EXPECT_EQ(cursor, target);

    cursor = start;
    enhancement.forceBranch = true;
    rsp().branchZ(0x8000, 1, 0, cursor);
    EXPECT_EQ(cursor, target);
    // Switched off first so that the second override is tested alone; 0 is not above w 1, so the
    // comparison itself would refuse the branch below.
    enhancement.forceBranch = false;
    cursor = start;
    rsp().setBranchCullingDisabled(true);
    rsp().branchW(0x8000, 1, 0, cursor);
    EXPECT_EQ(cursor, target);
}

}  // namespace
