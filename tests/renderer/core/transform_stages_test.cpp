// The world transform and view-projection stages on hand-built frame
// records: pass-through without interpolation, blends at the two weights,
// the transposed inverses, widescreen correction and the free camera; their
// uploads go to uploaders on the recording device.
#include <gtest/gtest.h>


#include "lumbrix/transform_stages.h"
#include "testbench/recorded_workload_ring.h"
#include "testbench/workload_builder.h"

namespace {

using namespace Lumbrix;
using testbench::diagonal;
using testbench::translated;
using testbench::WorkloadBuilder;

float4x4 perspectiveMatrix(float xScale = 1.5f) {
    float4x4 p = diagonal(xScale, 2.0f, -1.0f, 0.0f);
    p.m[2][3] = -1.0f;
    p.m[3][2] = -2.0f;
    return p;
}

class TransformStages : public testing::Test, protected testbench::RecordedWorkloadRing {
protected:
    TransformStages() {
        world.setup(&device);
        viewProj.setup(&device);
        input.worker = &worker;
        input.workloads = ring.get();
        input.frame = &frame;
    }

    void collect(std::uint32_t slot) { frame.collect(ring.get(), &slot, 1); }

    // Marks workload `slot` matched against `previousSlot`.
    WorkloadMatch& matchWith(std::uint32_t slot, std::uint32_t previousSlot) {
        input.previousFrame = &previous;
        WorkloadMatch& W = frame.workloadMatches[slot];
        W.matched = true;
        W.previousWorkloadIndex = previousSlot;
        W.worldMatches.resize(ring[slot].worldTransforms.size());
        W.viewMatches.resize(ring[slot].viewProjTransforms.size());
        return W;
    }

    static void blendMatrices(TransformMatch& m, std::uint32_t index) {
        m.isMatched = true;
        m.matchedIndex = index;
        m.result.interpolateTranslation = m.result.interpolateRotation = m.result.interpolatePerspective = true;
        m.result.decompose = false;
    }

    void runWorld() {
        world.process(input);
        world.upload(input);
        world.uploader->wait();
    }
    void runViewProj() {
        viewProj.process(input);
        viewProj.upload(input);
        viewProj.uploader->wait();
    }

    WorldTransformStage world;
    ViewProjectionStage viewProj;
    TransformGroupMatcher frame, previous;
    WorkloadStageInput input;
};

const float4x4 example = [] {
    float4x4 m = identity();
    m.m[0][0] = 1.7321f;
    m.m[0][1] = 1.0f;
    m.m[1][0] = -1.5f;
    m.m[1][1] = 2.5981f;
    m.m[2][2] = 4.0f;
    m.m[3][0] = 5.0f;
    m.m[3][1] = 6.0f;
    m.m[3][2] = 7.0f;
    return m;
}();

TEST_F(TransformStages, AnUninterpolatedFrameUploadsTheWorldTransformsForBothWeights) {
    WorkloadBuilder b(ring[0]);
    b.world(example, 0);
    collect(0);
    runWorld();
    const Workload& w = ring[0];
    EXPECT_TRUE(w.interpWorldTransforms.empty());
    EXPECT_TRUE(w.prevWorldTransforms.empty());
    ASSERT_EQ(w.invTWorldTransforms.size(), 2u);
    const float4x4& invT = w.invTWorldTransforms[1];
    const float row0[] = {0.4330f, 0.2500f, 0.0f, -3.6651f};
    const float row3[] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int j = 0; j < 4; j++) {
        EXPECT_NEAR(invT.m[0][j], row0[j], 2e-4f) << j;  // the example's inputs have four places
        EXPECT_NEAR(invT.m[3][j], row3[j], 1e-6f) << j;
    }
    EXPECT_EQ(w.invTWorldTransforms[0], identity());

    const auto& records = world.uploader->submittedRecords();
    ASSERT_EQ(records.size(), 3u);
    const DrawBufferPair* destinations[] = {&w.drawBuffers[23], &w.drawBuffers[25], &w.drawBuffers[26]};
    const void* sources[] = {w.worldTransforms.data(), w.worldTransforms.data(), w.invTWorldTransforms.data()};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(records[i].data, sources[i]) << i;
        EXPECT_EQ(records[i].destination, destinations[i]) << i;
        EXPECT_EQ(records[i].begin, 0u);
        EXPECT_EQ(records[i].end, 2u);
        EXPECT_EQ(records[i].stride, 64u);
        EXPECT_EQ(records[i].bufferFlags, torvid::RenderBufferFlags::STORAGE);
        EXPECT_TRUE(records[i].viewFormats.empty());
    }

    // A previous frame whose match of this workload is not set changes nothing.
    input.previousFrame = &previous;
    runWorld();
    EXPECT_TRUE(ring[0].interpWorldTransforms.empty());
}

// The world stage's normal matrix for a quarter turn about z with the
// translation (4, 5, 0) in the last row: the inverse is the turn back with
// the last row (5, -4, 0); its transpose has rows (0, -1, 0, 5),
// (1, 0, 0, -4), (0, 0, 1, 0), (0, 0, 0, 1).
TEST(InverseTranspose, OfATurnedWorldIsTheTurnWithTheBackTranslationInItsLastColumn) {
    float4x4 turned = translated(4, 5, 0);
    turned.m[0][0] = 0.0f;
    turned.m[0][1] = -1.0f;
    turned.m[1][0] = 1.0f;
    turned.m[1][1] = 0.0f;
    const float expected[4][4] = {{0, -1, 0, 5}, {1, 0, 0, -4}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const float4x4 result = inverseTranspose(turned);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) EXPECT_NEAR(result.m[i][j], expected[i][j], 1e-6f) << i << ", " << j;
}

TEST_F(TransformStages, WeightsOneAndZeroGiveTheCurrentAndThePreviousMatrix) {
    const float4x4 A = translated(2, 4, 6);
    float4x4 B = translated(4, 8, -2);
    B.m[0][0] = 2.0f;
    WorkloadBuilder(ring[0]).world(A, 0);
    WorkloadBuilder(ring[1]).world(B, 0);
    WorkloadBuilder(ring[1]).world(translated(9, 9, 9), 0);
    collect(1);
    WorkloadMatch& W = matchWith(1, 0);
    blendMatrices(W.worldMatches[1], 1);
    runWorld();
    const Workload& w = ring[1];
    ASSERT_EQ(w.interpWorldTransforms.size(), 3u);
    EXPECT_EQ(w.interpWorldTransforms[1], B);
    EXPECT_EQ(w.prevWorldTransforms[1], A);
    EXPECT_EQ(w.invTWorldTransforms[1], inverseTranspose(B));
    EXPECT_EQ(w.interpWorldTransforms[2], translated(9, 9, 9));  // unmatched: passes through
    EXPECT_EQ(w.prevWorldTransforms[2], translated(9, 9, 9));

    input.currentWeight = 0.5f;
    input.previousWeight = 0.25f;
    runWorld();
    EXPECT_EQ(w.interpWorldTransforms[1].m[3][0], 3.0f);
    EXPECT_EQ(w.interpWorldTransforms[1].m[0][0], 1.5f);
    EXPECT_EQ(w.prevWorldTransforms[1].m[3][1], 5.0f);
    const auto& records = world.uploader->submittedRecords();
    EXPECT_EQ(records[0].data, w.interpWorldTransforms.data());
    EXPECT_EQ(records[1].data, w.prevWorldTransforms.data());
    EXPECT_EQ(records[2].data, w.invTWorldTransforms.data());
}

// One perspective camera on one pair under the worked widescreen case: a
// 320 x 240 viewport, scissor and pair of 1280 x 960 quarter pixels.
class Widescreen : public TransformStages {
protected:
    std::uint32_t setUp(std::uint8_t aspect, std::uint32_t type = Projection::Perspective) {
        WorkloadBuilder b(ring[0]);
        pair = b.pair();
        MatrixGroup g;
        g.aspect = aspect;
        camera = b.camera(identity(), perspectiveMatrix(), b.group(g));
        projection = b.projection(pair, camera, type);
        collect(0);
        if (type != Projection::Perspective) frame.perspectiveGroups.push_back({{0, pair, projection}});
        input.aspectRatioScale = 4.0f / 3.0f;
        return camera;
    }
    float column0() const { return ring[0].interpProjTransforms[camera].m[0][0]; }
    Projection& proj() { return ring[0].framebufferPairs[pair].projections[projection]; }

    std::uint32_t pair = 0, camera = 0, projection = 0;
};

TEST_F(Widescreen, TheWorkedCaseIsWidenedAndEachConditionStopsIt) {
    setUp(0);
    runViewProj();
    EXPECT_FLOAT_EQ(column0(), 1.125f);
    EXPECT_EQ(ring[0].interpViewProjTransforms[camera], ring[0].interpViewTransforms[camera] * ring[0].interpProjTransforms[camera]);
    EXPECT_EQ(ring[0].prevProjTransforms[camera], ring[0].interpProjTransforms[camera]);

    ring[0].viewportOrigins[camera] = 0x400;
    runViewProj();
    EXPECT_FLOAT_EQ(column0(), 1.5f);
    ring[0].viewportOrigins[camera] = 0x800;

    proj().scissor = FixedRect(0, 0, 1280, 1600);
    runViewProj();
    EXPECT_FLOAT_EQ(column0(), 1.5f);
    proj().scissor = FixedRect(0, 0, 1280, 960);

    ring[0].framebufferPairs[pair].drawnRect = FixedRect(0, 0, 1400, 960);
    runViewProj();
    EXPECT_FLOAT_EQ(column0(), 1.5f);
}

TEST_F(Widescreen, ARectangleIsJudgedOnItsScissorAlone) {
    setUp(0, Projection::Rectangle);
    ring[0].viewports[camera].scale[0] = 40.0f;  // a viewport from 320 to 960: short of the pair's edges
    runViewProj();
    EXPECT_FLOAT_EQ(column0(), 1.125f);
    proj().type = Projection::Perspective;
    runViewProj();
    EXPECT_FLOAT_EQ(column0(), 1.5f);
}

struct AspectCase {
    const char* name;
    std::uint8_t aspect;
    float scale;
    std::uint16_t origin;
    float expected;
};

class Aspects : public Widescreen, public testing::WithParamInterface<AspectCase> {};

TEST_P(Aspects, DecideTheWidescreenFactor) {
    const AspectCase& c = GetParam();
    setUp(c.aspect);
    input.aspectRatioScale = c.scale;
    ring[0].viewportOrigins[camera] = c.origin;
    runViewProj();
    EXPECT_FLOAT_EQ(column0(), c.expected);
    EXPECT_EQ(ring[0].interpProjTransforms[camera].m[1][1], 2.0f);  // only column 0
}

INSTANTIATE_TEST_SUITE_P(Modes, Aspects,
                         testing::Values(AspectCase{"TwoAlwaysDivides", 2, 4.0f / 3.0f, 0x400, 1.125f},
                                         AspectCase{"OneNeverDoes", 1, 4.0f / 3.0f, 0x800, 1.5f},
                                         AspectCase{"ZeroDecides", 0, 4.0f / 3.0f, 0x800, 1.125f},
                                         AspectCase{"ScaleOneChangesNothing", 2, 1.0f, 0x800, 1.5f}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Widescreen, ANullScissorIsSkippedAndKeepsTheSourceMatrices) {
    setUp(2);
    proj().scissor = FixedRect();
    runViewProj();
    EXPECT_EQ(ring[0].interpProjTransforms[camera], perspectiveMatrix());
    EXPECT_EQ(ring[0].prevProjTransforms[camera], perspectiveMatrix());
    EXPECT_EQ(ring[0].interpViewProjTransforms[camera], ring[0].viewProjTransforms[camera]);
}

TEST_F(TransformStages, TheFreeCameraReplacesThePerspectiveCamerasOfItsGroupOnly) {
    WorkloadBuilder b(ring[0]);
    const std::uint32_t pair = b.pair();
    const std::uint32_t first = b.camera(identity(), perspectiveMatrix());
    const std::uint32_t second = b.camera(translated(5, 0, 0), perspectiveMatrix());
    const std::uint32_t ortho = b.camera(translated(5, 0, 0), identity());
    b.projection(pair, first);
    b.projection(pair, ortho, Projection::Orthographic);
    b.projection(pair, second);
    WorkloadBuilder(ring[1]).camera(identity(), perspectiveMatrix());
    WorkloadBuilder(ring[1]).camera(translated(1, 0, 0), perspectiveMatrix());
    collect(0);
    ASSERT_EQ(frame.perspectiveGroups.size(), 2u);
    Workload& w = ring[0];
    w.freeCameraEnabled = 1;
    w.freeCameraGroup = 1;
    w.freeCameraView = translated(0, 0, -10);
    w.freeCameraProj = perspectiveMatrix(3.0f);
    // A matched camera is not interpolated while the free camera is on.
    WorkloadMatch& W = matchWith(0, 1);
    blendMatrices(W.viewMatches[first], 2);
    input.aspectRatioScale = 4.0f / 3.0f;
    input.currentWeight = 0.5f;
    runViewProj();
    EXPECT_EQ(w.interpViewTransforms[second], translated(0, 0, -10));
    EXPECT_FLOAT_EQ(w.interpProjTransforms[second].m[0][0], 2.25f);  // widened like the game's
    EXPECT_EQ(w.interpViewTransforms[first], identity());
    EXPECT_FLOAT_EQ(w.interpProjTransforms[first].m[0][0], 1.125f);
    EXPECT_EQ(w.prevViewTransforms[first], identity());
    EXPECT_EQ(w.interpViewTransforms[ortho], translated(5, 0, 0));  // the orthographic group at position 1 stays
}

TEST_F(TransformStages, AMatchedCameraBlendsItsViewAndItsProjectionWhenItMoves) {
    WorkloadBuilder(ring[0]).camera(translated(0, 0, 0), perspectiveMatrix(1.0f));
    WorkloadBuilder b(ring[1]);
    const std::uint32_t pair = b.pair();
    const std::uint32_t cam = b.camera(translated(4, 0, 0), perspectiveMatrix(2.0f));
    b.projection(pair, cam);
    collect(1);
    WorkloadMatch& W = matchWith(1, 0);
    blendMatrices(W.viewMatches[cam], 1);
    input.currentWeight = 0.75f;
    input.previousWeight = 0.25f;
    runViewProj();
    const Workload& w = ring[1];
    EXPECT_EQ(w.interpViewTransforms[cam], translated(3, 0, 0));
    EXPECT_EQ(w.prevViewTransforms[cam], translated(1, 0, 0));
    EXPECT_EQ(w.interpProjTransforms[cam].m[0][0], 1.75f);
    EXPECT_EQ(w.prevProjTransforms[cam].m[0][0], 1.25f);
    EXPECT_EQ(w.prevViewProjTransforms[cam], w.prevViewTransforms[cam] * w.prevProjTransforms[cam]);
    const auto& records = viewProj.uploader->submittedRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].data, w.interpViewProjTransforms.data());
    EXPECT_EQ(records[0].end, w.viewProjTransforms.size());
    EXPECT_EQ(records[0].stride, 64u);
    EXPECT_EQ(records[0].bufferFlags, torvid::RenderBufferFlags::STORAGE);
    EXPECT_EQ(records[0].destination, &w.drawBuffers[24]);

    // Without a position or rotation decision the projection is not blended.
    W.viewMatches[cam].result.interpolateTranslation = W.viewMatches[cam].result.interpolateRotation = false;
    runViewProj();
    EXPECT_EQ(w.interpProjTransforms[cam].m[0][0], 2.0f);
    EXPECT_EQ(w.prevProjTransforms[cam], w.interpProjTransforms[cam]);
}

}  // namespace
