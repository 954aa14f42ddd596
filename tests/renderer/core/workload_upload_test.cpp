// A workload's draw data going up to the GPU, its output buffers, and the
// State's check of guest memory for CPU writes into framebuffers, on the
// software Vulkan device with the validation layer on.
#include <gtest/gtest.h>
#include <xxhash.h>

#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

#include "lumbrix/buffer_uploader.h"
#include "lumbrix/state.h"
#include "testbench/display_list_script.h"
#include "testbench/lumbrix_fakes.h"
#include "testbench/recording_command_list.h"
#include "testbench/vulkan_device_fixture.h"

namespace {

using namespace torvid;
using namespace Lumbrix;
namespace fakes = testbench::lumbrix_fakes;

// Holds a render queue worker, an uploader and a workload, all on the fixture's real device. A
// test fills the workload's lists, calls updateUploadRanges() to work out what is new, hands that
// to the uploader with uploadDrawData(), waits, and then inspects the batch through recordBatch()
// or runs it on the worker.
class WorkloadUpload : public testing_support::VulkanDeviceTest {
protected:
    void SetUp() override {
        VulkanDeviceTest::SetUp();
        worker = std::make_unique<RenderQueueWorker>(device.get(), "Workload Graphics", RenderCommandListType::DIRECT);
        uploader = std::make_unique<BufferUploader>(device.get());
        workload = std::make_unique<Workload>();
    }
    // The uploader and the worker were built on the device, and the workload's buffers were made
    // through them, so all three go before the base fixture's TearDown. The worker goes last
    // because the other two were used with it.
    void TearDown() override {
        uploader.reset();
        workload.reset();
        worker.reset();
        VulkanDeviceTest::TearDown();
    }

    // Records the uploader's batch into a recording list and returns it.
    std::unique_ptr<testbench::RecordingCommandList> recordBatch() {
        // The list is released into a base-class pointer because worker->commandList can be
        // swapped with that type alone. After this, `recording` is the owner and `list` is null.
        auto list = std::make_unique<testbench::RecordingCommandList>();
        std::unique_ptr<RenderCommandList> recording(list.release());
        // The uploader records into whatever worker->commandList holds, so the recording list
        // stands in for the real one during the three calls below.
        std::swap(worker->commandList, recording);
        uploader->recordPreCopyBarriers(worker.get());
        uploader->recordCopies(worker.get());
        uploader->recordPostCopyBarriers(worker.get());
        // The second swap gives the worker its real list back and returns the recording one to
        // `recording`. That makes the downcast below valid, as the object is the one created at
        // the top.
        std::swap(worker->commandList, recording);
        return std::unique_ptr<testbench::RecordingCommandList>(
            static_cast<testbench::RecordingCommandList*>(recording.release()));
    }

    // Appends `n` vertices' worth to every uploaded list.
    void fill(std::size_t n) {
        Workload& w = *workload;
        for (std::size_t i = 0; i < n; i++) {
            // Components count up, so vertex 2 gets 6, 7, 8. A copy that is shifted or cut short
            // therefore shows when the positions are read back and compared.
            for (int k = 0; k < 3; k++) w.positions.push_back(static_cast<float>(i * 3 + k));
            for (int k = 0; k < 3; k++) w.velocities.push_back(0.0f);
            for (int k = 0; k < 2; k++) w.texcoords.push_back(0.5f);
            for (int k = 0; k < 2; k++) w.texcoordVelocities.push_back(0.0f);
            for (int k = 0; k < 4; k++) w.colors.push_back(static_cast<std::uint8_t>(i + k));
            w.viewProjIndices.push_back(0);
            w.worldIndices.push_back(0);
            w.fogIndices.push_back(0);
            w.lightIndices.push_back(0);
            w.lightCounts.push_back(1);
            w.lookAtIndices.push_back(0);
            w.faceIndices.push_back(static_cast<std::uint32_t>(i));
            w.vertexIndexList.push_back(static_cast<std::uint32_t>(i));
            w.rawPositions.push_back(1.0f);
            w.rawTexcoords.push_back(1.0f);
            w.rawColors.push_back(1.0f);
        }
        // One record of each kind is added per call, whatever `n` is. The upload test relies on
        // this when it expects the size of a single record for these lists.
        w.rdpParams.emplace_back();
        w.renderParams.emplace_back();
        w.rdpTiles.emplace_back();
        w.fogs.emplace_back();
        w.lights.emplace_back();
        w.lookAts.emplace_back();
    }

    std::unique_ptr<RenderQueueWorker> worker;
    std::unique_ptr<BufferUploader> uploader;
    std::unique_ptr<Workload> workload;
};

// Checks the batch twice: first as a list of recorded copies, whose order, buffers and sizes can
// be examined, then by executing it and reading the positions back. After that it covers an upload
// with nothing new and one with two appended vertices.
TEST_F(WorkloadUpload, TwentyThreeRecordsGoUpInDrawBufferOrderAndASecondUploadCopiesNothing) {
    fill(64);
    workload->updateUploadRanges();
    workload->uploadDrawData(worker.get(), uploader.get());
    uploader->wait();
    const auto list = recordBatch();
    // Draw buffer indices in the order their copies must appear. Indices 14, 15, 18 and 23 to 26
    // are left out, as they get no copy in this batch.
    const std::uint32_t order[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 19, 20, 21, 22, 27, 28, 29};
    ASSERT_EQ(list->copies.size(), 23u);
    for (std::size_t i = 0; i < 23; i++) {
        const DrawBufferPair& pair = workload->drawBuffers[order[i]];
        EXPECT_EQ(list->copies[i].destination.ref, pair.buffer.get()) << "draw buffer " << order[i];
        EXPECT_EQ(list->copies[i].source.ref, pair.uploadBuffer.get());
    }
    EXPECT_EQ(list->copies[0].size, 64u * 3 * 4);    // positions
    EXPECT_EQ(list->copies[4].size, 64u * 4);        // colours
    EXPECT_EQ(list->copies[13].size, 128u);          // one RDPParams
    // From here copy and draw buffer indices differ because of the gaps in `order`: copy 14 is
    // draw buffer 16, copy 16 is draw buffer 19 and copy 18 is draw buffer 21.
    EXPECT_EQ(list->copies[14].size, 20u);           // one RenderParams
    EXPECT_EQ(list->copies[15].size, 64u);           // one RDPTile
    // fill() adds no viewport, yet one record of 24 bytes still goes up.
    EXPECT_EQ(list->copies[16].size, 24u);           // the neutral viewport
    EXPECT_EQ(list->copies[18].size, 48u);           // one RSPLight
    EXPECT_EQ(workload->drawBuffers[4].views.size(), 2u);
    EXPECT_EQ(workload->drawBuffers[0].views.size(), 1u);
    EXPECT_TRUE(workload->drawBuffers[11].views.empty());
    EXPECT_TRUE(workload->drawBuffers[13].views.empty());
    EXPECT_EQ(workload->drawBuffers[18].buffer, nullptr);  // GPU tiles go up elsewhere
    EXPECT_EQ(workload->drawBuffers[23].buffer, nullptr);  // and so do the transforms

    // The same batch for real, then the positions read back.
    const auto readback = buffer(RenderHeapType::READBACK, RenderBufferFlags{}, 64 * 3 * 4);
    worker->commandList->begin();
    uploader->recordPreCopyBarriers(worker.get());
    uploader->recordCopies(worker.get());
    uploader->recordPostCopyBarriers(worker.get());
    worker->commandList->copyBufferRegion({readback.get(), 0}, {workload->drawBuffers[0].buffer.get(), 0}, 64 * 3 * 4);
    // Makes the result of the copy visible to host reads. Together with the wait for the worker
    // below, it has to come before the readback buffer is mapped.
    const RenderBufferBarrier toHost{readback.get(), RenderBufferAccess::READ};
    worker->commandList->barriers(RenderBarrierStages::COPY, &toHost, 1, nullptr, 0);
    worker->commandList->end();
    worker->execute();
    worker->wait();
    std::vector<float> positions(64 * 3);
    const void* mapped = readback->map(0, nullptr);
    std::memcpy(positions.data(), mapped, positions.size() * 4);
    readback->unmap(0, nullptr);
    EXPECT_EQ(positions, workload->positions);

    // Marks the present contents as uploaded, so the ranges worked out next are empty. Without
    // this call the same data would still count as new.
    workload->markUploaded();
    workload->updateUploadRanges();
    workload->uploadDrawData(worker.get(), uploader.get());
    uploader->wait();
    EXPECT_TRUE(recordBatch()->copies.empty());

    // New vertices go up alone.
    fill(2);
    workload->updateUploadRanges();
    workload->uploadDrawData(worker.get(), uploader.get());
    uploader->wait();
    const auto more = recordBatch();
    ASSERT_FALSE(more->copies.empty());
    // The copy begins where the first upload ended, at 64 x 12 = 768 bytes, and covers just the
    // two new vertices, 2 x 12 = 24 bytes.
    EXPECT_EQ(more->copies[0].destination.offset, 64u * 3 * 4);
    EXPECT_EQ(more->copies[0].size, 2u * 3 * 4);
}

TEST_F(WorkloadUpload, AThousandVerticesReserveHalfAgainIn256ByteSteps) {
    // The length of worldIndices serves as the vertex count for the output buffers, so no other
    // list needs filling here.
    workload->worldIndices.assign(1000, 0);
    workload->reserveOutputBuffers(worker.get());
    // 16000 bytes plus half is 24000, which is 93.75 steps of 256, so 94 steps or 24064 bytes are
    // reserved.
    EXPECT_EQ(workload->outputBuffers[1].capacity, 24064u);  // 16000 x 3 / 2, up to 256
    EXPECT_EQ(workload->outputBuffers[2].capacity, 12032u);  // 8000 x 3 / 2
    EXPECT_EQ(workload->outputBuffers[3].capacity, 24064u);
    EXPECT_EQ(workload->outputBuffers[6].capacity, 24064u);
    EXPECT_NE(workload->outputBuffers[1].buffer, nullptr);
    EXPECT_EQ(workload->outputBuffers[7].capacity, 0u);  // no vertex Z test
    EXPECT_EQ(workload->outputBuffers[7].buffer, nullptr);
    // Marks two buffers as partly used, to tell the two clearing calls below apart:
    // clearOutputUse() resets buffer 1 but leaves buffer 4, which clearInterpolatedOutputUse()
    // then resets.
    workload->outputBuffers[1].used = 100;
    workload->outputBuffers[4].used = 100;
    const RenderBuffer* first = workload->outputBuffers[1].buffer.get();
    // A nonzero index count is what brings buffer 7 into being. Its small need is rounded up to a
    // single step of 256 bytes.
    workload->vertexTestZIndexCount = 30;
    workload->reserveOutputBuffers(worker.get());
    EXPECT_EQ(workload->outputBuffers[1].buffer.get(), first);  // it fits: kept
    EXPECT_EQ(workload->outputBuffers[7].capacity, 256u);
    workload->clearOutputUse();
    EXPECT_EQ(workload->outputBuffers[1].used, 0u);
    EXPECT_EQ(workload->outputBuffers[4].used, 100u);
    workload->clearInterpolatedOutputUse();
    EXPECT_EQ(workload->outputBuffers[4].used, 0u);
    // 2000 vertices need 32000 bytes, more than the 24064 reserved, so this time the buffer has to
    // grow.
    workload->worldIndices.assign(2000, 0);
    workload->reserveOutputBuffers(worker.get());
    EXPECT_EQ(workload->outputBuffers[1].capacity, 48128u);  // 32000 x 3 / 2 = 48000, up to 256
}

// Builds a State whose frame has drawn two framebuffers, A and B, then sets their stored hashes to
// match guest memory. A test changes bytes of A with write() and runs the check with
// startDisplayList(). The fakes' shared log shows what was uploaded.
class RDRAMCheck : public testing_support::VulkanDeviceTest {
protected:
    static constexpr std::uint32_t colorA = 0x00100000;
    static constexpr std::uint32_t colorB = 0x00200000;
    // 320 x 240 pixels of two bytes, 153600 or 0x25800 bytes. A therefore ends at 0x00125800, well
    // below B, and B ends inside the 4 MiB of guest memory.
    static constexpr std::uint32_t footprint = 320 * 240 * 2;

    void SetUp() override {
        VulkanDeviceTest::SetUp();
        fakes::log().clear();
        rdram.assign(4 << 20, 0);
        // Guest words in host order: a recognisable pattern in both framebuffers.
        for (std::uint32_t i = 0; i < footprint; i++) rdram[colorA + i] = static_cast<std::uint8_t>(i * 7);
        worker = std::make_unique<RenderQueueWorker>(device.get(), "Framebuffer Graphics", RenderCommandListType::DIRECT);
        state = std::make_unique<State>(rdram.data(), &mi, nullptr);
        StateExternal external;
        external.device = device.get();
        external.framebufferGraphicsWorker = worker.get();
        state->setup(external);
        // One frame drawing all of A and all of B.
        testbench::DisplayListScript script(*state);
        script.startDisplayList(0x80100000);
        // Rectangle coordinates are in quarter pixels, so 1280 x 960 covers 320 x 240 pixels.
        script.setScissor(FixedRect(0, 0, 1280, 960));
        for (const std::uint32_t address : {colorA, colorB}) {
            script.setColorImage(0, 2, 320, address);
            // Sets the cycle type, bits 20-21 of the high word, to 3, which is fill mode.
            script.setOtherMode(3u << 20, 0);
            script.rectangle(FixedRect(0, 0, 1280, 960));
        }
        script.finish();
        // The full sync stores the hashes after the write-back and asks for
        // the check; an earlier upload of A left these bytes.
        for (const std::uint32_t address : {colorA, colorB}) {
            Framebuffer& f = *state->framebufferManager->find(address);
            ASSERT_EQ(f.gpuBytes, footprint);
            f.rdramHash = XXH3_64bits(rdram.data() + address, footprint);
        }
        fakes::log().previousUploads[colorA].assign(rdram.begin() + colorA, rdram.begin() + colorA + footprint);
        // Drops the calls made while drawing the frame, so a test sees just those of its own
        // checks.
        fakes::log().calls.clear();
    }
    // The State was given a raw pointer to the worker, so it is destroyed first. The log is shared
    // between tests and is emptied so that nothing carries over.
    void TearDown() override {
        state.reset();
        worker.reset();
        fakes::log().clear();
        VulkanDeviceTest::TearDown();
    }

    // Raises the request flag by hand and runs the check directly; no display list is interpreted.
    // The check must lower the flag again, so each call here stands for one request.
    void startDisplayList() {
        state->rdramCheckPending = 1;
        state->checkFramebufferRDRAM();
        EXPECT_EQ(state->rdramCheckPending, 0);
    }
    // Changes `pixels` 16-bit pixels of A starting at `first`.
    void write(std::uint32_t first, std::uint32_t pixels) {
        // Flipping the first byte of a pixel is sure to change it, but flipping it twice restores
        // it. Successive calls must therefore cover separate ranges to add up.
        for (std::uint32_t p = first; p < first + pixels; p++) rdram[colorA + p * 2] ^= 0xFF;
    }

    std::vector<std::uint8_t> rdram;
    std::uint32_t mi = 0;
    std::unique_ptr<RenderQueueWorker> worker;
    std::unique_ptr<State> state;
};

TEST_F(RDRAMCheck, AChangedFramebufferIsCopiedThroughTheWorkerUntilAQuarterOfItWasRewritten) {
    // Nothing changed: nothing is uploaded, but the bytes are in the snapshot.
    startDisplayList();
    EXPECT_TRUE(state->changedFramebuffers.empty());
    EXPECT_FALSE(state->hasPendingFramebufferOperations());
    // Tagged with the current pair, the second of the frame.
    EXPECT_FALSE(state->currentWorkload().rdramSnapshot.find(0, colorA).has_value());
    const auto entry = state->currentWorkload().rdramSnapshot.find(1, colorA);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->length, footprint);
    EXPECT_EQ(std::memcmp(state->currentWorkload().rdramSnapshot.data(*entry), rdram.data() + colorA, footprint), 0);

    // 100 pixels (200 bytes) change: found by the hash, uploaded, an operation.
    write(0, 100);
    startDisplayList();
    ASSERT_EQ(state->changedFramebuffers.size(), 1u);
    EXPECT_EQ(state->changedFramebuffers[0]->addressStart, colorA);
    ASSERT_EQ(state->pendingFramebufferOperations.size(), 1u);
    const FramebufferOperation operation = state->pendingFramebufferOperations[0];
    EXPECT_EQ(operation.kind, 1u);
    EXPECT_EQ(operation.address, colorA);
    // 200 changed bytes are far below a quarter of the framebuffer, so A is kept and gets a copy
    // operation instead of a discard.
    EXPECT_TRUE(state->pendingDiscardAddresses.empty());
    const std::vector<std::uint8_t> copied =
        fakes::scratchBytes(state->currentWorkload().scratchTexturePool, operation.scratchTextureId);
    ASSERT_EQ(copied.size(), footprint);
    EXPECT_EQ(std::memcmp(copied.data(), rdram.data() + colorA, footprint), 0);
    Framebuffer& a = *state->framebufferManager->find(colorA);
    // write() altered one byte per pixel, yet the count is 200: changes are counted in whole
    // 16-bit pixels, 100 x 2.
    EXPECT_EQ(a.cpuChangedBytes, 200);
    // The stored hash now matches the new bytes, so the same write is not found again by the next
    // check.
    EXPECT_EQ(a.rdramHash, XXH3_64bits(rdram.data() + colorA, footprint));
    EXPECT_EQ(fakes::log().calls, std::vector<std::string>{"uploadChanged 0x00100000 153600"});

    // 19100 more pixels: 38400 bytes re-uploaded, a quarter of 153600.
    write(100, 19100);
    startDisplayList();
    // The second write alone is 38200 bytes, under the limit of 38400. The 200 bytes from the
    // earlier check must count as well, and reaching the quarter exactly is enough to discard.
    EXPECT_EQ(state->pendingDiscardAddresses, std::vector<std::uint32_t>{colorA});
    EXPECT_EQ(state->pendingFramebufferOperations.size(), 1u);  // only the earlier one
    // A has left the manager, so the reference `a` taken above must not be used from here on.
    EXPECT_EQ(state->framebufferManager->find(colorA), nullptr);
    EXPECT_NE(state->framebufferManager->find(colorB), nullptr);

    // The next pair takes both along when it closes.
    testbench::DisplayListScript script(*state);
    script.setColorImage(0, 2, 320, colorB);
    script.rectangle(FixedRect(0, 0, 1280, 960));
    script.finish();
    const FramebufferPair& pair = state->currentWorkload().currentFramebufferPair();
    EXPECT_EQ(pair.discardAddresses, std::vector<std::uint32_t>{colorA});
    ASSERT_EQ(pair.startOperations.size(), 1u);
    EXPECT_EQ(pair.startOperations[0].address, colorA);
    EXPECT_FALSE(state->hasPendingFramebufferOperations());
}

// Guest memory really differs from the stored hash here, so it is the lowered flag alone that
// keeps the check from uploading, taking a snapshot or counting bytes.
TEST_F(RDRAMCheck, TheCheckRunsOnlyWhenAsked) {
    write(0, 10);
    state->rdramCheckPending = 0;
    state->checkFramebufferRDRAM();
    EXPECT_TRUE(fakes::log().calls.empty());
    EXPECT_TRUE(state->currentWorkload().rdramSnapshot.entries.empty());
    EXPECT_TRUE(state->changedFramebuffers.empty());
    EXPECT_EQ(state->framebufferManager->find(colorA)->cpuChangedBytes, 0);
}

}  // namespace

namespace {

class DeviceMultisampling : public torvid::testing_support::VulkanDeviceTest {};

TEST_F(DeviceMultisampling, WithADeviceTheRecordFollowsItsProgrammableSamplePositions) {
    Lumbrix::UserConfiguration user;
    user.antialiasing = Lumbrix::Antialiasing::MSAA4X;
    std::vector<std::uint8_t> rdram(1 << 20, 0);
    std::uint32_t mi = 0;
    // The State receives pointers to `rdram`, `mi` and `user`. Being declared after them, it is
    // destroyed before them.
    Lumbrix::State state(rdram.data(), &mi, nullptr);
    Lumbrix::StateExternal external;
    external.device = device.get();
    external.userConfig = &user;
    state.setup(external);
    // The expected record is built from the device's own capability, so the comparison holds
    // whether or not the device has programmable sample positions.
    const torvid::RenderMultisampling expected(torvid::RenderSampleCounts::COUNT_4,
                                               device->getCapabilities().sampleLocations);
    const torvid::RenderMultisampling& record = state.renderTargetManager->multisampling;
    EXPECT_EQ(record.sampleCount, expected.sampleCount);
    EXPECT_EQ(record.sampleLocationsEnabled, expected.sampleLocationsEnabled);
    // Lavapipe has no programmable positions: one sample, whatever was asked.
    if (!device->getCapabilities().sampleLocations) {
        EXPECT_EQ(record.sampleCount, torvid::RenderSampleCounts::COUNT_1);
    }
}

}  // namespace
