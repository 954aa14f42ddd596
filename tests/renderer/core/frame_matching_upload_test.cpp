// The vertex velocities frame interpolation writes, uploaded through the
// real buffer uploader on the software Vulkan device and read back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "lumbrix/frame_interpolation.h"
#include "testbench/vulkan_device_fixture.h"
#include "testbench/workload_builder.h"

namespace {

using namespace torvid;
using namespace Lumbrix;

// Checks that vertex and texture-coordinate differences between two successive workloads arrive
// unchanged in device memory. The test builds two workloads, lets TransformGroupMatcher records
// compare them frame by frame and upload the result, then calls readBack on each velocity buffer.
// readBack puts the uploader's barriers and copies and its own copy to a host-readable buffer into
// one command list, so the upload is ordered before the read. It maps that buffer only after the
// worker has waited for the device.
class FrameMatchingUpload : public testing_support::VulkanDeviceTest {
protected:
    std::vector<float> readBack(RenderQueueWorker& worker, BufferUploader& uploader, const DrawBufferPair& pair,
                                std::size_t floats);
};

std::vector<float> FrameMatchingUpload::readBack(RenderQueueWorker& worker, BufferUploader& uploader,
                                                 const DrawBufferPair& pair, std::size_t floats) {
    const auto readback = buffer(RenderHeapType::READBACK, RenderBufferFlags{}, floats * 4);
    worker.commandList->begin();
    uploader.recordPreCopyBarriers(&worker);
    uploader.recordCopies(&worker);
    uploader.recordPostCopyBarriers(&worker);
    worker.commandList->copyBufferRegion({readback.get(), 0}, {pair.buffer.get(), 0}, floats * 4);
    const RenderBufferBarrier toHost{readback.get(), RenderBufferAccess::READ};
    worker.commandList->barriers(RenderBarrierStages::COPY, &toHost, 1, nullptr, 0);
    worker.commandList->end();
    worker.execute();
    worker.wait();
    std::vector<float> values(floats);
    const void* mapped = readback->map(0, nullptr);
    std::memcpy(values.data(), mapped, floats * 4);
    readback->unmap(0, nullptr);
    return values;
}

TEST_F(FrameMatchingUpload, MovedVerticesReachTheVelocityBuffers) {
    RenderQueueWorker worker(device.get(), "Workload Graphics", RenderCommandListType::DIRECT);
    BufferUploader uploader(device.get());
    std::unique_ptr<Workload[]> ring(new Workload[4]);
    MatrixGroup g;
    g.id = 7;
    g.order = 0;
    g.vertex = 1;
    g.texcoord = 1;
    // Slot 0 holds positions (1,2,3) and (4,5,6), slot 1 holds (2,2,2) and (4,7,6), so the
    // expected velocities are (1,0,-1) and (0,2,0). The texture coordinates go from (0,0.5) and
    // (0,0) to (0.25,0.5) and (0,-0.5). Both slots use the same group, which gives the matcher a
    // pair to compare.
    for (std::uint32_t slot = 0; slot < 2; slot++) {
        testbench::WorkloadBuilder b(ring[slot]);
        const float d = static_cast<float>(slot);
        b.world(identity(), b.group(g), {{1 + d, 2, 3 - d, 0.25f * d, 0.5f}, {4, 5 + 2 * d, 6, 0.0f, -0.5f * d}});
    }
    TransformGroupMatcher records[2];
    bool uploaded = false, tilesMoved = false, lookAtsMatched = false;
    const std::uint32_t slots[] = {3, 0, 1};
    // The two records swap roles each frame: f % 2 is filled now and the other one holds the frame
    // before. Frame 0 starts from an empty record and the unfilled slot 3, frame 1 takes slot 0,
    // and frame 2 compares slot 1 with slot 0. The wait finishes each upload before the next match
    // reuses the uploader.
    for (int f = 0; f < 3; f++) {
        records[f % 2].collect(ring.get(), &slots[f], 1);
        records[f % 2].match(&worker, ring.get(), records[(f + 1) % 2], &uploader, uploaded, tilesMoved,
                             lookAtsMatched);
        uploader.wait();
    }
    ASSERT_TRUE(uploaded);
    const Workload& w = ring[1];
    EXPECT_EQ(w.drawBuffers[Workload::VelocitiesBuffer].views.size(), 1u);
    EXPECT_EQ(w.drawBuffers[Workload::TexcoordVelocitiesBuffer].views.size(), 1u);
    EXPECT_EQ(readBack(worker, uploader, w.drawBuffers[Workload::VelocitiesBuffer], 6),
              (std::vector<float>{1, 0, -1, 0, 2, 0}));
    // Both buffers went up in the one batch; the second is read after a
    // second batch of the same records.
    uploader.submit(&worker, uploader.submittedRecords());
    uploader.wait();
    EXPECT_EQ(readBack(worker, uploader, w.drawBuffers[Workload::TexcoordVelocitiesBuffer], 4),
              (std::vector<float>{0.25f, 0, 0, -0.5f}));
}

}  // namespace
