// The buffer uploader and the render queue workers on the software Vulkan
// device with the validation layer on: any message it reports stops the test.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "lumbrix/buffer_uploader.h"
#include "lumbrix/render_queue_worker.h"
#include "testbench/recording_command_list.h"
#include "testbench/vulkan_device_fixture.h"
#include "vulkan_command_list.h"
#include "vulkan_fence.h"

namespace {

using namespace torvid;
using Lumbrix::BufferUploader;
using Lumbrix::BufferUploadRecord;
using Lumbrix::DrawBufferPair;
using Lumbrix::RenderQueueWorker;
using Lumbrix::RenderQueueWorkerScope;

// Runs during static initialisation, before RUN_ALL_TESTS. GoogleTest takes ownership of the
// environment and deletes it, so this pointer must never be deleted here.
const testing::Environment* const keptLibraries =
    testing::AddGlobalTestEnvironment(new testing_support::UninstrumentedLibrariesStay);

// Both numbers are bytes: the size asked for and the size the buffer is expected to get.
struct GrowthCase {
    std::uint64_t need, capacity;
};

class GrownBufferCapacity : public testing::TestWithParam<GrowthCase> {};

// The expected rule is need plus half of it, rounded up to a multiple of 256: 1000 becomes 1500
// and then 1536, which is 6 * 256.
TEST_P(GrownBufferCapacity, IsHalfAgainInWhole256s) {
    EXPECT_EQ(Lumbrix::grownBufferCapacity(GetParam().need), GetParam().capacity);
}

// 171 and 172 sit on either side of a step. The half is truncated, so 171 + 85 = 256 fits one
// block while 172 + 86 = 258 needs two. A need of 0 still gets one block, and 1 MiB gives 1572864,
// already a multiple of 256, so nothing is added.
INSTANTIATE_TEST_SUITE_P(Table, GrownBufferCapacity,
                         testing::Values(GrowthCase{1000, 1536}, GrowthCase{100, 256}, GrowthCase{171, 256},
                                         GrowthCase{172, 512}, GrowthCase{0, 256}, GrowthCase{1024 * 1024, 1572864}));

class BufferUploaderTest : public testing_support::VulkanDeviceTest {
protected:
    void SetUp() override {
        VulkanDeviceTest::SetUp();
        worker = std::make_unique<RenderQueueWorker>(device.get(), "Workload Graphics", RenderCommandListType::DIRECT);
    }

    // The whole GPU buffer of `pair`, copied back through a readback buffer
    // after `record` has recorded into the worker's list.
    template <typename Record>
    std::vector<std::uint8_t> uploadAndReadBack(DrawBufferPair& pair, Record&& record) {
        // Read before uploader->wait(), as is pair.buffer below. This relies on submit having
        // settled the pair's buffer and capacity by the time it returns; only the copy into the
        // staging buffer may still be running.
        const std::uint64_t size = pair.capacity;
        const auto readback = buffer(RenderHeapType::READBACK, RenderBufferFlags{}, size);
        {
            RenderQueueWorkerScope scope(worker.get());
            record();
            // Copies the full capacity, not just the data uploaded, so the readback buffer is made
            // the same size.
            worker->commandList->copyBufferRegion({readback.get(), 0}, {pair.buffer.get(), 0}, size);
            const RenderBufferBarrier toHost{readback.get(), RenderBufferAccess::READ};
            worker->commandList->barriers(RenderBarrierStages::COPY, &toHost, 1, nullptr, 0);
            worker->commandList->end();
            // Recording needs only the buffers, but the GPU will read the staging memory, so the
            // upload thread has to be done before the list is executed. Moving this below
            // execute() would let the GPU copy half-written data.
            uploader->wait();
            worker->execute();
            worker->wait();
            worker->commandList->begin();  // the scope ends (and runs) an empty recording
        }
        std::vector<std::uint8_t> bytes(size);
        // Mapped only after worker->wait() above, when the GPU has finished writing the readback
        // buffer.
        const void* mapped = readback->map(0, nullptr);
        std::memcpy(bytes.data(), mapped, size);
        readback->unmap(0, nullptr);
        return bytes;
    }

    // Takes one batch through the full sequence: submit, barriers, copies, barriers, then
    // execution. Every record of the batch is uploaded, but only the buffer of `pair` is read
    // back, so a test with several pairs must fetch the others itself.
    void uploadBatch(DrawBufferPair& pair, const std::vector<BufferUploadRecord>& batch) {
        uploader->submit(worker.get(), batch);
        uploadedBytes = uploadAndReadBack(pair, [&] {
            uploader->recordPreCopyBarriers(worker.get());
            uploader->recordCopies(worker.get());
            uploader->recordPostCopyBarriers(worker.get());
        });
    }

    // Declared before the uploader, so it is destroyed after it: members go in reverse order, and
    // the uploader has been handed this worker in submit.
    std::unique_ptr<RenderQueueWorker> worker;
    // This initializer runs while the fixture is constructed, before SetUp, whereas the worker is
    // only made in SetUp.
    std::unique_ptr<BufferUploader> uploader = std::make_unique<BufferUploader>(device.get());
    // Holds the whole capacity of the buffer last read back, which is longer than the source
    // array. The bytes after the data are unspecified, so tests compare only the length they
    // uploaded.
    std::vector<std::uint8_t> uploadedBytes;
};

// Consecutive values make every element distinct, so data copied to a wrong offset shows up in a
// comparison.
std::vector<std::uint32_t> counting(std::size_t n, std::uint32_t first) {
    std::vector<std::uint32_t> words(n);
    std::iota(words.begin(), words.end(), first);
    return words;
}

TEST_F(BufferUploaderTest, OneMegabyteUploadedInTwoIncrementsReadsBackEqual) {
    constexpr std::size_t count = 256 * 1024;  // 4-byte elements: 1 MiB
    const std::vector<std::uint32_t> source = counting(count, 0x01000000);
    DrawBufferPair pair;
    // The fields are the source array, the begin and end elements, the element size in bytes, the
    // buffer flags, the view formats and the pair to fill. Begin equals end here, so no element is
    // dirty.
    BufferUploadRecord record{source.data(), count, count, 4, RenderBufferFlags::STORAGE, {}, &pair};
    // No work yet: the buffers are made for the whole array.
    uploader->submit(worker.get(), {record});
    uploader->wait();
    ASSERT_NE(pair.buffer, nullptr);
    // 262144 elements of 4 bytes are 1048576 bytes, and half as much again is 1572864.
    ASSERT_EQ(pair.capacity, 1572864u);
    const RenderBuffer* const firstBuffer = pair.buffer.get();

    record.begin = 0;
    record.end = count / 2;
    uploadBatch(pair, {record});
    record.begin = count / 2;
    record.end = count;
    uploadBatch(pair, {record});
    // The same buffer throughout means the second batch did not start over in a new one, so the
    // first half compared below has to have survived from the first batch.
    EXPECT_EQ(pair.buffer.get(), firstBuffer);
    EXPECT_EQ(std::memcmp(uploadedBytes.data(), source.data(), count * 4), 0);
}

TEST_F(BufferUploaderTest, AnEndBeyondTheCapacityGetsNewBuffersAndUploadsFromElementZero) {
    std::vector<std::uint32_t> source = counting(1000, 7);
    DrawBufferPair pair;
    BufferUploadRecord record{source.data(), 0, 100, 4, RenderBufferFlags::FORMATTED, {RenderFormat::R32_UINT}, &pair};
    uploadBatch(pair, {record});
    // 100 elements are 400 bytes, grown to 600 and rounded up to 768.
    EXPECT_EQ(pair.capacity, 768u);
    EXPECT_EQ(pair.views.size(), 1u);
    // Changes elements 0 to 149 as well, although the next record does not call them dirty. The
    // final comparison of all 4000 bytes therefore fails if the new buffer is filled only from
    // element 150.
    for (std::uint32_t& word : source) word += 1000;
    record.begin = 150;  // only the tail is new, but the buffers are too small
    record.end = 1000;
    uploadBatch(pair, {record});
    // 1000 elements are 4000 bytes, grown to 6000 and rounded up to 6144.
    EXPECT_EQ(pair.capacity, 6144u);
    // Still one view for the one format: the views of the old buffer are replaced, not added to.
    EXPECT_EQ(pair.views.size(), 1u);
    EXPECT_EQ(std::memcmp(uploadedBytes.data(), source.data(), 4000), 0);
}

TEST_F(BufferUploaderTest, ARecordWithoutWorkStillGetsItsBuffersOnce) {
    DrawBufferPair pair;
    // A null source means no work, yet the buffers are sized from the end: 10 * 100 = 1000 bytes
    // gives 1536.
    uploader->submit(worker.get(), {BufferUploadRecord{nullptr, 0, 10, 100, RenderBufferFlags{}, {}, &pair}});
    uploader->wait();
    ASSERT_NE(pair.buffer, nullptr);
    ASSERT_NE(pair.uploadBuffer, nullptr);
    EXPECT_EQ(pair.capacity, 1536u);
    const RenderBuffer* const made = pair.buffer.get();
    // This end needs 10000 bytes, far more than 1536, but a record without work does not regrow
    // buffers that exist.
    uploader->submit(worker.get(), {BufferUploadRecord{nullptr, 0, 100, 100, RenderBufferFlags{}, {}, &pair}});
    uploader->wait();
    EXPECT_EQ(pair.buffer.get(), made);
    EXPECT_EQ(pair.capacity, 1536u);
}

TEST_F(BufferUploaderTest, RecordsWithoutWorkRecordNoBarrierAndNoCopy) {
    const std::vector<std::uint32_t> source = counting(64, 0);
    // `empty` gets a record with begin equal to end, `none` one with a null source, and `busy` is
    // the only one with elements to upload.
    DrawBufferPair empty, none, busy;
    // Made once: new buffers hold nothing, so a first batch uploads each
    // array from element 0 whatever its begin.
    uploader->submit(worker.get(), {{source.data(), 0, 64, 4, RenderBufferFlags{}, {}, &empty}});
    uploader->wait();
    const std::vector<BufferUploadRecord> batch = {
        {source.data(), 5, 5, 4, RenderBufferFlags{}, {}, &empty},
        {nullptr, 0, 64, 4, RenderBufferFlags{}, {}, &none},
        {source.data(), 8, 40, 4, RenderBufferFlags{}, {}, &busy},
    };
    uploader->submit(worker.get(), batch);
    uploader->wait();
    ASSERT_NE(none.buffer, nullptr);
    // The raw pointer stays usable throughout because ownership only moves between `recording` and
    // the worker. Each swap is undone after recording, so the worker gets its real list back and
    // `recording` frees this one.
    auto* list = new testbench::RecordingCommandList;
    std::unique_ptr<RenderCommandList> recording(list);
    std::swap(worker->commandList, recording);
    uploader->recordPreCopyBarriers(worker.get());
    uploader->recordCopies(worker.get());
    uploader->recordPostCopyBarriers(worker.get());
    std::swap(worker->commandList, recording);

    // One call before the copies and one after, each naming only the buffer of `busy`.
    ASSERT_EQ(list->barrierCalls.size(), 2u);
    EXPECT_EQ(list->barrierCalls[0].stages, RenderBarrierStages::COPY);
    ASSERT_EQ(list->barrierCalls[0].buffers.size(), 1u);
    EXPECT_EQ(list->barrierCalls[0].buffers[0].buffer, busy.buffer.get());
    EXPECT_EQ(list->barrierCalls[0].buffers[0].access, RenderBufferAccess::WRITE);
    EXPECT_EQ(static_cast<std::uint32_t>(list->barrierCalls[1].stages), 7u);
    ASSERT_EQ(list->barrierCalls[1].buffers.size(), 1u);
    EXPECT_EQ(list->barrierCalls[1].buffers[0].access, RenderBufferAccess::READ);
    ASSERT_EQ(list->copies.size(), 1u);
    EXPECT_EQ(list->copies[0].destination.ref, busy.buffer.get());
    EXPECT_EQ(list->copies[0].source.ref, busy.uploadBuffer.get());
    EXPECT_EQ(list->copies[0].destination.offset, 0u);
    // 40 * 4 bytes from offset 0: the buffers of `busy` were new, so elements 0 to 7 are copied
    // too although the record begins at 8.
    EXPECT_EQ(list->copies[0].size, 160u);

    // Once the buffers fit, only the dirty range is copied.
    uploader->submit(worker.get(), {{source.data(), 8, 40, 4, RenderBufferFlags{}, {}, &busy}});
    uploader->wait();
    std::swap(worker->commandList, recording);
    // Drops the copy recorded above, so that the count below covers this batch alone.
    list->copies.clear();
    uploader->recordCopies(worker.get());
    std::swap(worker->commandList, recording);
    ASSERT_EQ(list->copies.size(), 1u);
    // Element 8 starts at byte 8 * 4 = 32, and the 32 elements from 8 to 40 take 128 bytes.
    EXPECT_EQ(list->copies[0].destination.offset, 32u);
    EXPECT_EQ(list->copies[0].source.offset, 32u);
    EXPECT_EQ(list->copies[0].size, 128u);
}

TEST_F(BufferUploaderTest, WaitReturnsAtOnceWhenNothingIsPending) {
    // Nothing was ever submitted, so the upload thread never signals: a wait
    // that needed its signal would not return.
    uploader->wait();
    uploader->wait();
    EXPECT_TRUE(uploader->submittedRecords().empty());

    // Once a batch is copied nothing is pending again: later waits return
    // without another copy into the staging buffer.
    const std::vector<std::uint32_t> copied = counting(64, 100);
    // A second copy of the values, so that they can still be compared once the source has been
    // zeroed.
    std::vector<std::uint32_t> source = copied;
    DrawBufferPair pair;
    uploader->submit(worker.get(), {{source.data(), 0, 64, 4, RenderBufferFlags{}, {}, &pair}});
    uploader->wait();
    // Allowed only because the wait above returned, so the upload thread has finished reading. If
    // a later wait copied again, these zeros would replace the values in the staging buffer.
    std::fill(source.begin(), source.end(), 0u);
    uploader->wait();
    uploader->wait();
    ASSERT_NE(pair.uploadBuffer, nullptr);
    const void* staging = pair.uploadBuffer->map(0, nullptr);
    ASSERT_NE(staging, nullptr);
    EXPECT_EQ(std::memcmp(staging, copied.data(), copied.size() * 4), 0);
    pair.uploadBuffer->unmap(0, nullptr);
}

TEST_F(BufferUploaderTest, DestructionRightAfterConstructionOrWithABatchPendingReturns) {
    { BufferUploader quick(device.get()); }
    const std::vector<std::uint32_t> source = counting(4096, 0);
    // Source and pair are declared outside the block so that they outlive the uploader, which is
    // destroyed without a wait while the batch may still be copying.
    DrawBufferPair pair;
    {
        BufferUploader pending(device.get());
        pending.submit(worker.get(), {{source.data(), 0, 4096, 4, RenderBufferFlags{}, {}, &pair}});
    }
    EXPECT_NE(pair.buffer, nullptr);
}

// Linux lists each thread of the process as a folder under /proc/self/task, with its name in
// `comm`. The kernel keeps at most 15 characters of a name, and "Lumbrix Buffer" has 14. The
// result is empty if the folder cannot be opened, and a thread that ends during the walk may add
// an empty name.
std::vector<std::string> threadNames() {
    std::vector<std::string> names;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return names;
    while (const dirent* entry = readdir(tasks)) {
        // Skips the "." and ".." entries, which are not threads.
        if (entry->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        names.push_back(name);
    }
    closedir(tasks);
    return names;
}

TEST_F(BufferUploaderTest, TheUploadThreadIsNamedLumbrixBuffer) {
    const auto countNamed = [] {
        int n = 0;
        for (const std::string& name : threadNames()) n += name == "Lumbrix Buffer" ? 1 : 0;
        return n;
    };
    // The fixture's own uploader has a thread of the same name, which has to be gone before
    // exactly one can be expected below.
    uploader.reset();
    // A joined thread can stay listed in /proc for a moment after it ended.
    for (int tries = 0; tries < 1000 && countNamed() != 0; tries++) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(countNamed(), 0);
    BufferUploader named(device.get());
    // The thread names itself when it starts.
    for (int tries = 0; tries < 1000 && countNamed() == 0; tries++) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(countNamed(), 1);
}

TEST_F(BufferUploaderTest, BatchesFollowEachOtherBesideTheRecording) {
    // The upload thread copies while this thread records; ThreadSanitizer
    // runs this too.
    constexpr std::size_t count = 4096;
    // The two ranges never overlap: after 20 rounds `first` runs from 20 and `second` from 50060,
    // so data landing in the wrong pair is noticed.
    std::vector<std::uint32_t> first = counting(count, 0), second = counting(count, 50000);
    DrawBufferPair a, b;
    for (int batch = 0; batch < 20; batch++) {
        // Writing to the sources is allowed here because the previous uploadBatch waited for the
        // upload thread before it returned.
        for (std::uint32_t& word : first) word += 1;
        for (std::uint32_t& word : second) word += 3;
        uploadBatch(a, {{first.data(), 0, count, 4, RenderBufferFlags{}, {}, &a},
                        {second.data(), 0, count, 4, RenderBufferFlags{}, {}, &b}});
    }
    EXPECT_EQ(std::memcmp(uploadedBytes.data(), first.data(), count * 4), 0);
    // Nothing is submitted or recorded, so this only copies back what the last batch left in b.
    const std::vector<std::uint8_t> secondBytes = uploadAndReadBack(b, [] {});
    EXPECT_EQ(std::memcmp(secondBytes.data(), second.data(), count * 4), 0);
}

class RenderQueueWorkerTest : public testing_support::VulkanDeviceTest {};

TEST_F(RenderQueueWorkerTest, HoldsItsNamedQueueListAndFence) {
    RenderQueueWorker worker(device.get(), "Texture Copy", RenderCommandListType::COPY);
    EXPECT_EQ(worker.device, device.get());
    EXPECT_EQ(worker.name, "Texture Copy");
    EXPECT_NE(worker.commandQueue, nullptr);
    EXPECT_NE(worker.commandList, nullptr);
    EXPECT_NE(worker.commandFence, nullptr);
}

TEST_F(RenderQueueWorkerTest, AScopeExecutesAndWaitsEvenWithNothingRecorded) {
    using testing_support::recordedFenceWaits;
    using testing_support::recordedSubmits;
    RenderQueueWorker worker(device.get(), "Present Graphics", RenderCommandListType::DIRECT);
    // The raw Vulkan handles are taken so that they can be matched with those in the recorded
    // submits and waits.
    const VkCommandBuffer commands = static_cast<const VulkanCommandList&>(*worker.commandList).vk;
    const VkFence fence = static_cast<const VulkanCommandFence&>(*worker.commandFence).vk;
    {
        const testing_support::RecordingSubmissions recording;
        // The scope is the whole loop body, so it is built and destroyed in every round, giving
        // three separate submits.
        for (int i = 0; i < 3; i++) RenderQueueWorkerScope scope(&worker);
        // Each scope submits its empty list alone, signalling the worker's
        // fence, and waits for that fence before the next scope submits.
        ASSERT_EQ(recordedSubmits.size(), 3u);
        ASSERT_EQ(recordedFenceWaits.size(), 3u);
        for (std::size_t i = 0; i < 3; i++) {
            SCOPED_TRACE(testing::Message() << "scope " << i);
            const testing_support::RecordedSubmit& submit = recordedSubmits[i];
            EXPECT_EQ(submit.submitCount, 1u);
            EXPECT_EQ(submit.commandBuffers, std::vector<VkCommandBuffer>{commands});
            EXPECT_TRUE(submit.waits.empty());
            EXPECT_TRUE(submit.signals.empty());
            EXPECT_EQ(submit.fence, fence);
            const testing_support::RecordedFenceWait& wait = recordedFenceWaits[i];
            EXPECT_EQ(wait.fences, std::vector<VkFence>{fence});
            EXPECT_EQ(wait.result, VK_SUCCESS);
            // Submits and waits share one running order, so a difference of 1 means no other
            // recorded call came between them.
            EXPECT_EQ(wait.order, submit.order + 1);
        }
    }
    // The fence was reached: the list can be recorded again at once (the
    // layer reports a list reset while the GPU still holds it).
    worker.commandList->begin();
    worker.commandList->end();
    worker.execute();
    worker.wait();
}

}  // namespace
