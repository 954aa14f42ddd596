// One upload of interpolated viewports through the real buffer uploader on
// the software device, read back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "lumbrix/interpolated_array_uploader.h"
#include "testbench/vulkan_device_fixture.h"

namespace {

using namespace torvid;
using namespace Lumbrix;

// Carries two viewports from the blend to GPU memory on a real device and reads them back. The
// uploader prepares the data on its own, but its barriers and copies are recorded into the
// worker's command list by the test, which then copies the result to a readback buffer and
// compares all twelve floats.
class InterpolatedUploadDevice : public testing_support::VulkanDeviceTest {};

TEST_F(InterpolatedUploadDevice, TheInterpolatedViewportsReachTheirBuffer) {
    RenderQueueWorker worker(device.get(), "Workload Graphics", RenderCommandListType::DIRECT);
    std::unique_ptr<Workload[]> ring(new Workload[4]);
    Workload& w = ring[2];
    w.viewports = {RSPViewport{{1, 1, 1}, {0, 0, 0}}, RSPViewport{{160, 120, 511}, {160, 120, 511}}};
    WorkloadInterpolation interpolations[4];
    interpolations[2].flag = 1;
    ViewportInterpolationElement change;
    change.scaleChange = {8, 8, 0, 0};
    change.translateChange = {0, 4, 2, 0};
    change.flag = 1;
    interpolations[2].viewports = {ViewportInterpolationElement{}, change};
    const std::vector<std::uint32_t> indices{2};
    InterpolationContext context;
    context.worker = &worker;
    context.workloads = ring.get();
    context.workloadIndices = &indices;
    context.interpolations = interpolations;
    context.enabled = true;
    context.t = 0.5f;
    InterpolatedArrayUploader uploader(InterpolatedArray::Viewports);
    uploader.setup(device.get());
    uploader.interpolate(context);
    uploader.upload(context);
    // The destination buffer is looked at right below, so the uploader's work has to be complete
    // by now.
    uploader.uploader->wait();

    const DrawBufferPair& pair = w.drawBuffers[Workload::ViewportsBuffer];
    ASSERT_NE(pair.buffer, nullptr);
    const auto readback = buffer(RenderHeapType::READBACK, RenderBufferFlags{}, 2 * sizeof(RSPViewport));
    worker.commandList->begin();
    // The copies need the buffers in their copy state, and the readback copy must come after the
    // last barriers so that it sees the uploaded data.
    uploader.uploader->recordPreCopyBarriers(&worker);
    uploader.uploader->recordCopies(&worker);
    uploader.uploader->recordPostCopyBarriers(&worker);
    worker.commandList->copyBufferRegion({readback.get(), 0}, {pair.buffer.get(), 0}, 2 * sizeof(RSPViewport));
    // Makes the copied bytes visible to the CPU, which maps the buffer only after the worker's
    // wait.
    const RenderBufferBarrier toHost{readback.get(), RenderBufferAccess::READ};
    worker.commandList->barriers(RenderBarrierStages::COPY, &toHost, 1, nullptr, 0);
    worker.commandList->end();
    worker.execute();
    worker.wait();
    std::vector<float> values(12);
    const void* mapped = readback->map(0, nullptr);
    std::memcpy(values.data(), mapped, values.size() * 4);
    readback->unmap(0, nullptr);
    // Viewport 0 is not flagged and stays as it was. Viewport 1 loses half of each change: 160 - 4
    // = 156, 120 - 4 = 116, 120 - 2 = 118 and 511 - 1 = 510.
    EXPECT_EQ(values, (std::vector<float>{1, 1, 1, 0, 0, 0, 156, 116, 511, 160, 118, 510}));
}

}  // namespace
