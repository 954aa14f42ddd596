// The full sync's uploads (the draw data and the transforms) through the
// real buffer uploaders on the software Vulkan device with the validation
// layer on: what the GPU buffers hold afterwards is what the workload held,
// including the render flags computed on the way.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lumbrix/buffer_uploader.h"
#include "lumbrix/framebuffer_renderer.h"
#include "lumbrix/state.h"
#include "testbench/lumbrix_fakes.h"
#include "testbench/vulkan_device_fixture.h"

namespace {

using namespace torvid;
using namespace Lumbrix;
namespace fakes = testbench::lumbrix_fakes;

class FullSyncUpload : public testing_support::VulkanDeviceTest {
protected:
    void SetUp() override {
        VulkanDeviceTest::SetUp();
        fakes::log().clear();
        worker = std::make_unique<RenderQueueWorker>(device.get(), "Framebuffer Graphics", RenderCommandListType::DIRECT);
        drawData = std::make_unique<BufferUploader>(device.get());
        transforms = std::make_unique<BufferUploader>(device.get());
        rdram.assign(2 << 20, 0);
        state = std::make_unique<State>(rdram.data(), &mi, nullptr);
        state->external.framebufferGraphicsWorker = worker.get();
        state->external.drawDataUploader = drawData.get();
        state->external.transformsUploader = transforms.get();
        state->external.emulatorConfig = &emulator;
        emulator.renderToRAM = false;
    }
    void TearDown() override {
        state.reset();
        transforms.reset();
        drawData.reset();
        worker.reset();
        fakes::log().clear();
        VulkanDeviceTest::TearDown();
    }

    // The first `bytes` of a GPU buffer, copied back through the worker.
    std::vector<std::uint8_t> readBack(RenderBuffer* buffer, std::uint64_t bytes) {
        RenderBufferDesc desc;
        desc.size = bytes;
        desc.heapType = RenderHeapType::READBACK;
        std::unique_ptr<RenderBuffer> readback = device->createBuffer(desc);
        worker->commandList->begin();
        const RenderBufferBarrier toCopy{buffer, RenderBufferAccess::READ};
        worker->commandList->barriers(RenderBarrierStages::COPY, &toCopy, 1, nullptr, 0);
        worker->commandList->copyBufferRegion({readback.get(), 0}, {buffer, 0}, bytes);
        const RenderBufferBarrier toHost{readback.get(), RenderBufferAccess::READ};
        worker->commandList->barriers(RenderBarrierStages::COPY, &toHost, 1, nullptr, 0);
        worker->commandList->end();
        worker->execute();
        worker->wait();
        std::vector<std::uint8_t> out(bytes);
        const void* mapped = readback->map(0, nullptr);
        std::memcpy(out.data(), mapped, bytes);
        readback->unmap(0, nullptr);
        return out;
    }

    std::vector<std::uint8_t> rdram;
    std::uint32_t mi = 0;
    EmulatorConfiguration emulator;
    std::unique_ptr<RenderQueueWorker> worker;
    std::unique_ptr<BufferUploader> drawData;
    std::unique_ptr<BufferUploader> transforms;
    std::unique_ptr<State> state;
};

TEST_F(FullSyncUpload, TheDrawDataAndTransformsReachTheGPU) {
    Workload& workload = state->currentWorkload();
    workload.addFramebufferPair(0x00100000, 0, 2, 320, 0x00200000);
    FramebufferPair& pair = workload.currentFramebufferPair();
    pair.addProjection(1, Projection::Rectangle);
    for (int i = 0; i < 3; i++) {
        workload.rawPositions.insert(workload.rawPositions.end(), {1.0f, 2.0f, 3.0f, 1.0f});
        workload.rawTexcoords.insert(workload.rawTexcoords.end(), {0.0f, 0.0f});
        workload.rawColors.insert(workload.rawColors.end(), {1.0f, 1.0f, 1.0f, 1.0f});
    }
    state->drawCall.rectDsdx = 0x400;
    state->drawCall.rectDtdy = 0x400;
    state->drawCall.triangleCount = 1;
    state->flush();
    float4x4 world = identity();
    world.m[3][0] = 5.0f;
    workload.worldTransforms.push_back(world);
    float4x4 viewProj = identity();
    viewProj.m[0][0] = 2.0f;
    workload.viewProjTransforms.push_back(viewProj);

    state->fullSync();

    const Workload& sent = state->workloadQueue().workloads[0];
    ASSERT_NE(sent.drawBuffers[Workload::WorldTransformsBuffer].buffer, nullptr);
    const std::vector<std::uint8_t> worlds =
        readBack(sent.drawBuffers[Workload::WorldTransformsBuffer].buffer.get(), 2 * sizeof(float4x4));
    EXPECT_EQ(std::memcmp(worlds.data(), sent.worldTransforms.data(), worlds.size()), 0);
    float translation = 0.0f;
    std::memcpy(&translation, worlds.data() + sizeof(float4x4) + 12 * sizeof(float), sizeof(float));
    EXPECT_EQ(translation, 5.0f);

    const std::vector<std::uint8_t> viewProjs =
        readBack(sent.drawBuffers[Workload::ViewProjTransformsBuffer].buffer.get(), 2 * sizeof(float4x4));
    EXPECT_EQ(std::memcmp(viewProjs.data(), sent.viewProjTransforms.data(), viewProjs.size()), 0);

    // The render flags of step 4 went up with the draw data: an unscaled
    // rectangle under "scaled only" is bits 0, 1 and 3.
    const std::vector<std::uint8_t> params =
        readBack(sent.drawBuffers[Workload::RenderParamsBuffer].buffer.get(), sizeof(RenderParams));
    RenderParams uploaded;
    std::memcpy(&uploaded, params.data(), sizeof(uploaded));
    EXPECT_EQ(uploaded.flags, 0x0000000Bu);
    // Everything is marked uploaded.
    EXPECT_EQ(sent.uploadRanges[Workload::WorldTransformsBuffer - 1].begin, 2u);
}

}  // namespace

namespace {

// Rendering to RAM on the device: every batch is recorded, executed and
// waited for on the worker (the framebuffer classes are the recording
// ones), and the first batch waits for the draw-data upload.
TEST_F(FullSyncUpload, RenderToRAMExecutesOneBatchPerPairWithoutGPUCopies) {
    emulator.renderToRAM = true;
    emulator.copyWithGPU = false;
    state->framebufferRenderer = std::make_unique<Lumbrix::FramebufferRenderer>(nullptr, nullptr);
    state->drawDescriptorSets = std::make_unique<Lumbrix::DrawDescriptorSets>(nullptr);
    fakes::drawPairs(*state, 3, 0x00100000, 0x00300000);
    fakes::log().calls.clear();
    state->fullSync();
    int batches = 0;
    int writeBacks = 0;
    for (const std::string& call : fakes::log().calls) {
        batches += call == "waitForUploads" ? 1 : 0;
        writeBacks += call.rfind("copyDownloadToRDRAM 0x", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(batches, 3);
    EXPECT_EQ(writeBacks, 3);
    EXPECT_EQ(state->workloadQueue().workloads[0].workloadId, 1u);
}

}  // namespace
