// The in-between tiles and viewports of frame interpolation, and the
// uploads of the interpolated workloads, on the recording device.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lumbrix/interpolated_array_uploader.h"
#include "testbench/recorded_workload_ring.h"
#include "testbench/workload_builder.h"

namespace {

using namespace Lumbrix;

using testbench::tileAt;

// Blends the tiles and viewports of flagged workloads between two frames and checks both the
// blended arrays and the upload records made from them. The fixture fills a ring in which workload
// 1 is interpolated and workload 2 is listed without its flag; the interpolation entries use the
// same indices as the ring. Each run sets the blend position t, then lets both uploaders
// interpolate, upload and wait, in that order, since the upload reads what the interpolation
// wrote.
class InterpolatedArrays : public testing::Test, protected testbench::RecordedWorkloadRing {
protected:
    InterpolatedArrays() {
        tiles.setup(&device);
        viewports.setup(&device);
        // Workload 1 is interpolated: its tile 0 and viewport 1 are flagged.
        Workload& w = ring[1];
        w.rdpTiles = {tileAt(10, 20, 30, 40), tileAt(1, 2, 3, 4)};
        w.viewports = {RSPViewport{{1, 1, 1}, {0, 0, 0}}, RSPViewport{{160, 120, 511}, {160, 120, 511}}};
        interpolations[1].flag = 1;
        TileInterpolationElement tile;
        // Values 4 to 7 are the previous left, top, right and bottom. At t = 0 they replace the
        // current 10, 20, 30 and 40.
        tile.values[4] = 6;
        tile.values[5] = 12;
        tile.values[6] = 26;
        tile.values[7] = 48;
        tile.flag = 1;
        interpolations[1].tiles = {tile, TileInterpolationElement{}};
        ViewportInterpolationElement viewport;
        // A viewport has three components, so the fourth value belongs to none of them; 99 would
        // stand out if it were picked up by mistake.
        viewport.scaleChange = {8, -4, 2, 99};
        viewport.translateChange = {16, 0, -2, 99};
        viewport.flag = 1;
        interpolations[1].viewports = {ViewportInterpolationElement{}, viewport};
        // Workload 2 is listed but not interpolated.
        ring[2].rdpTiles = {tileAt(5, 5, 5, 5)};
        ring[2].viewports = {RSPViewport{{2, 2, 2}, {3, 3, 3}}};
        // This tile carries its own flag, but the flag of the whole workload is left unset, and
        // that one alone keeps workload 2 out.
        interpolations[2].tiles = {tile};
        context.worker = &worker;
        context.workloads = ring.get();
        // The context keeps a pointer to the index list, so a test that changes the list
        // afterwards changes what the next run sees.
        context.workloadIndices = &indices;
        context.interpolations = interpolations;
        context.enabled = true;
    }

    void run(float t) {
        context.t = t;
        for (InterpolatedArrayUploader* u : {&tiles, &viewports}) {
            u->interpolate(context);
            u->upload(context);
            // The records are inspected after the run, so the uploader has to be finished with
            // them first.
            u->uploader->wait();
        }
    }

    InterpolatedArrayUploader tiles{InterpolatedArray::Tiles};
    InterpolatedArrayUploader viewports{InterpolatedArray::Viewports};
    WorkloadInterpolation interpolations[4];
    std::vector<std::uint32_t> indices{1, 2};
    InterpolationContext context;
};

TEST_F(InterpolatedArrays, AtOneTheOutputIsTheInput) {
    run(1.0f);
    const Workload& w = ring[1];
    ASSERT_EQ(w.interpRdpTiles.size(), 2u);
    // The bytes are compared, not values within a tolerance: at t = 1 the blend may not introduce
    // any rounding, and the fields that are not blended have to be copied as well.
    EXPECT_EQ(std::memcmp(w.interpRdpTiles.data(), w.rdpTiles.data(), 2 * sizeof(RDPTile)), 0);
    ASSERT_EQ(w.interpViewports.size(), 2u);
    EXPECT_EQ(std::memcmp(w.interpViewports.data(), w.viewports.data(), 2 * sizeof(RSPViewport)), 0);
}

TEST_F(InterpolatedArrays, AtZeroFlaggedTilesTakeTheirPreviousValuesAndViewportsLoseTheirChange) {
    run(0.0f);
    const Workload& w = ring[1];
    const RDPTile& t0 = w.interpRdpTiles[0];
    EXPECT_EQ(t0.uls, 6.0f);
    EXPECT_EQ(t0.ult, 12.0f);
    EXPECT_EQ(t0.lrs, 26.0f);
    EXPECT_EQ(t0.lrt, 48.0f);
    EXPECT_EQ(t0.masks, 32);      // the rest is copied
    EXPECT_EQ(t0.shifts, 0.5f);
    EXPECT_EQ(w.interpRdpTiles[1].uls, 1.0f);  // not flagged: the current values
    const RSPViewport& v1 = w.interpViewports[1];
    // Viewports store a change and not a previous value, and t = 0 takes all of it away: 160 - 8 =
    // 152, 120 - (-4) = 124 and 511 - 2 = 509.
    EXPECT_EQ(v1.scale[0], 152.0f);
    EXPECT_EQ(v1.scale[1], 124.0f);
    EXPECT_EQ(v1.scale[2], 509.0f);
    EXPECT_EQ(v1.translate[0], 144.0f);
    EXPECT_EQ(v1.translate[1], 120.0f);
    EXPECT_EQ(v1.translate[2], 513.0f);
    EXPECT_EQ(w.interpViewports[0].scale[0], 1.0f);
}

TEST_F(InterpolatedArrays, HalfWayLiesBetween) {
    run(0.5f);
    // Half way from 6 to 10 is 8, and from 48 to 40 is 44. The viewport loses half its change: 160
    // - 8 x 0.5 = 156.
    EXPECT_EQ(ring[1].interpRdpTiles[0].uls, 8.0f);
    EXPECT_EQ(ring[1].interpRdpTiles[0].lrt, 44.0f);
    EXPECT_EQ(ring[1].interpViewports[1].scale[0], 156.0f);
}

TEST_F(InterpolatedArrays, OnlyInterpolatedWorkloadsAreCopiedAndUploaded) {
    run(0.0f);
    EXPECT_TRUE(ring[2].interpRdpTiles.empty());
    EXPECT_TRUE(ring[2].interpViewports.empty());
    const auto& tileRecords = tiles.uploader->submittedRecords();
    ASSERT_EQ(tileRecords.size(), 1u);
    // The record points straight into the interpolated array, so that array must not be
    // reallocated before the uploader has read it.
    EXPECT_EQ(tileRecords[0].data, ring[1].interpRdpTiles.data());
    EXPECT_EQ(tileRecords[0].begin, 0u);
    EXPECT_EQ(tileRecords[0].end, 2u);
    // The strides are the sizes of one element: 64 bytes for a tile and 24 for a viewport, which
    // is six floats.
    EXPECT_EQ(tileRecords[0].stride, 64u);
    EXPECT_EQ(tileRecords[0].bufferFlags, torvid::RenderBufferFlags::STORAGE);
    EXPECT_TRUE(tileRecords[0].viewFormats.empty());
    EXPECT_EQ(tileRecords[0].destination, &ring[1].drawBuffers[Workload::RDPTilesBuffer]);
    const auto& viewportRecords = viewports.uploader->submittedRecords();
    ASSERT_EQ(viewportRecords.size(), 1u);
    EXPECT_EQ(viewportRecords[0].stride, 24u);
    EXPECT_EQ(viewportRecords[0].destination, &ring[1].drawBuffers[Workload::ViewportsBuffer]);
}

TEST_F(InterpolatedArrays, NothingHappensWhenOffOrWithoutWorkloads) {
    context.enabled = false;
    run(0.0f);
    EXPECT_TRUE(ring[1].interpRdpTiles.empty());
    EXPECT_TRUE(tiles.requests.empty());
    context.enabled = true;
    // The switch is on again, so this time the empty list alone has to stop the work. The first
    // run left both arrays empty, so anything found now would come from this one.
    indices.clear();
    run(0.0f);
    EXPECT_TRUE(ring[1].interpViewports.empty());
    EXPECT_TRUE(viewports.requests.empty());
}

}  // namespace
