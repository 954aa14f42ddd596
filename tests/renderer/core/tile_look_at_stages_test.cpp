// The tile and look-at interpolation stages on hand-built frame records:
// matched tiles run from their match's start to their current coordinates,
// matched look-ats from their directions less the change to their current
// directions, everything else keeps its current values; their uploads go
// to the buffers the shaders read, through uploaders on the recording
// device.
#include <gtest/gtest.h>


#include "lumbrix/tile_look_at_stages.h"
#include "testbench/recorded_workload_ring.h"
#include "testbench/workload_builder.h"

namespace {

using namespace Lumbrix;

using testbench::tileAt;

class MatchedArrayStages : public testing::Test, protected testbench::RecordedWorkloadRing {
protected:
    MatchedArrayStages() {
        tiles.setup(&device);
        lookAts.setup(&device);
        // Slot 2 follows slot 1 of the previous frame; slot 3 is not matched.
        ring[2].rdpTiles = {tileAt(10, 20, 30, 40), tileAt(1, 2, 3, 4)};
        ring[2].lookAts = {RSPLookAt{{0.6f, 0.8f, 0.0f}, {0.0f, 0.5f, -1.0f}}, RSPLookAt{{1, 0, 0}, {0, 1, 0}}};
        ring[3].rdpTiles = {tileAt(7, 7, 7, 7)};
        ring[3].lookAts = {RSPLookAt{{0, 0, 1}, {0, 1, 0}}};
        const std::uint32_t slots[2] = {2, 3};
        frame.collect(ring.get(), slots, 2);
        WorkloadMatch& W = frame.workloadMatches[2];
        W.matched = true;
        W.previousWorkloadIndex = 1;
        W.tileMatches.resize(2);
        W.tileMatches[0].isMatched = true;
        W.tileMatches[0].start = {6, 12, 26, 48};
        W.tileMatches[0].step = {4, 8, 4, -8};
        W.tileMatches[1].start = {99, 99, 99, 99};  // not matched: ignored
        W.lookAtMatches.resize(2);
        W.lookAtMatches[0].isMatched = true;
        W.lookAtMatches[0].deltaX = {0.2f, -0.4f, 0.0f, 0.0f};
        W.lookAtMatches[0].deltaY = {0.0f, 1.0f, 0.5f, 0.0f};
        input.worker = &worker;
        input.workloads = ring.get();
        input.frame = &frame;
        input.previousFrame = &previous;
    }

    void run(float weight) {
        input.currentWeight = weight;
        input.previousWeight = 0.0f;
        tiles.process(input);
        tiles.record(input);
        lookAts.process(input);
        lookAts.record(input);
        tiles.uploader()->wait();
        lookAts.uploader()->wait();
    }

    TileInterpolationStage tiles;
    LookAtInterpolationStage lookAts;
    TransformGroupMatcher frame, previous;
    WorkloadStageInput input;
};

TEST_F(MatchedArrayStages, AMatchedTileRunsFromItsStartToItsCurrentCoordinates) {
    struct Case {
        float weight;
        float uls, ult, lrs, lrt;
    };
    for (const Case c : {Case{0.0f, 6, 12, 26, 48}, Case{0.5f, 8, 16, 28, 44}, Case{0.25f, 7, 14, 27, 46},
                         Case{1.0f, 10, 20, 30, 40}}) {
        SCOPED_TRACE(c.weight);
        run(c.weight);
        const RDPTile& t = ring[2].interpRdpTiles[0];
        EXPECT_EQ(t.uls, c.uls);
        EXPECT_EQ(t.ult, c.ult);
        EXPECT_EQ(t.lrs, c.lrs);
        EXPECT_EQ(t.lrt, c.lrt);
        EXPECT_EQ(t.masks, 32);  // the rest of the tile is copied
        EXPECT_EQ(t.cms, 1);
        EXPECT_EQ(ring[2].interpRdpTiles[1].uls, 1.0f);  // unmatched: the current values
    }
}

TEST_F(MatchedArrayStages, AMatchedLookAtRunsFromItsDirectionsLessTheirChange) {
    run(0.25f);
    const RSPLookAt& l = ring[2].interpLookAts[0];
    EXPECT_FLOAT_EQ(l.x[0], 0.45f);  // 0.6 - 0.75 x 0.2
    EXPECT_FLOAT_EQ(l.x[1], 1.1f);   // 0.8 + 0.75 x 0.4
    EXPECT_FLOAT_EQ(l.x[2], 0.0f);
    EXPECT_FLOAT_EQ(l.y[0], 0.0f);
    EXPECT_FLOAT_EQ(l.y[1], -0.25f);   // 0.5 - 0.75
    EXPECT_FLOAT_EQ(l.y[2], -1.375f);  // -1 - 0.375
    EXPECT_EQ(ring[2].interpLookAts[1].x[0], 1.0f);  // unmatched
    run(1.0f);
    EXPECT_EQ(ring[2].interpLookAts[0].x[0], 0.6f);
    EXPECT_EQ(ring[2].interpLookAts[0].y[2], -1.0f);
}

TEST_F(MatchedArrayStages, OnlyMatchedWorkloadsGoToTheTileAndLookAtBuffers) {
    run(0.5f);
    EXPECT_TRUE(ring[3].interpRdpTiles.empty());
    EXPECT_TRUE(ring[3].interpLookAts.empty());
    const auto& tileRecords = tiles.uploader()->submittedRecords();
    ASSERT_EQ(tileRecords.size(), 1u);
    EXPECT_EQ(tileRecords[0].data, ring[2].interpRdpTiles.data());
    EXPECT_EQ(tileRecords[0].end, 2u);
    EXPECT_EQ(tileRecords[0].stride, 64u);
    EXPECT_EQ(tileRecords[0].destination, &ring[2].drawBuffers[17]);
    const auto& lookAtRecords = lookAts.uploader()->submittedRecords();
    ASSERT_EQ(lookAtRecords.size(), 1u);
    EXPECT_EQ(lookAtRecords[0].data, ring[2].interpLookAts.data());
    EXPECT_EQ(lookAtRecords[0].end, 2u);
    EXPECT_EQ(lookAtRecords[0].stride, 24u);
    EXPECT_EQ(lookAtRecords[0].bufferFlags, torvid::RenderBufferFlags::STORAGE);
    EXPECT_EQ(lookAtRecords[0].destination, &ring[2].drawBuffers[22]);
}

TEST_F(MatchedArrayStages, WithoutAPreviousFrameOrMatchNothingIsInterpolated) {
    input.previousFrame = nullptr;
    run(0.5f);
    EXPECT_TRUE(ring[2].interpRdpTiles.empty());
    EXPECT_TRUE(tiles.arrays.requests.empty());
    input.previousFrame = &previous;
    frame.workloadMatches[2].matched = false;
    run(0.5f);
    EXPECT_TRUE(ring[2].interpLookAts.empty());
    EXPECT_TRUE(lookAts.arrays.requests.empty());
    // A record made for a frame is not carried into the next one.
    frame.workloadMatches[2].matched = true;
    run(0.5f);
    frame.workloadMatches[2].tileMatches[0].isMatched = false;
    run(0.0f);
    EXPECT_EQ(ring[2].interpRdpTiles[0].uls, 10.0f);
}

}  // namespace
