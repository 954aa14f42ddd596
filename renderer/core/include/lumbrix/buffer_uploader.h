// Moves arrays the CPU built for a frame into GPU buffers. Per destination a
// staging buffer and a GPU buffer grow by half again when too small; the
// calling thread grows them and records the copies, while the uploader's own
// thread ("Lumbrix Buffer") copies the bytes into the staging buffers
// meanwhile. The caller waits for the uploader just before it executes the
// command list holding the copies.
//
// One batch: submit; other CPU work; recordPreCopyBarriers, recordCopies,
// recordPostCopyBarriers; end of recording; wait on every uploader that took
// part; worker.execute(); worker.wait(). The records and the arrays they
// point to must not change between submit and the end of wait.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "lumbrix/render_queue_worker.h"
#include "torvid/render_objects.h"

namespace Lumbrix {

// One uploadable array's buffers, owned by whoever owns the array.
struct DrawBufferPair {
    std::unique_ptr<torvid::RenderBuffer> uploadBuffer;  // UPLOAD heap, the staging copy
    std::unique_ptr<torvid::RenderBuffer> buffer;        // DEFAULT heap, what the shaders read
    std::vector<std::unique_ptr<torvid::RenderBufferFormattedView>> views;
    std::uint64_t capacity = 0;  // bytes of both buffers
};

// Elements [begin, end) of `data`, element i at byte i x stride in the
// buffers as in the source. No work when `data` is null or end <= begin.
struct BufferUploadRecord {
    const void* data = nullptr;
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    std::uint64_t stride = 0;
    torvid::RenderBufferFlags bufferFlags{};
    std::vector<torvid::RenderFormat> viewFormats;
    DrawBufferPair* destination = nullptr;

    bool hasWork() const { return data != nullptr && end > begin; }
};

// The capacity a buffer grows to for `need` bytes: half again, at least 256,
// in whole multiples of 256.
std::uint64_t grownBufferCapacity(std::uint64_t need);

class BufferUploader {
public:
    // Starts the upload thread.
    explicit BufferUploader(torvid::RenderDevice* device);
    // Stops and joins the thread; a batch still pending is not copied.
    ~BufferUploader();
    BufferUploader(const BufferUploader&) = delete;
    BufferUploader& operator=(const BufferUploader&) = delete;

    // Takes a copy of the batch, grows its buffers on `worker`'s device and
    // wakes the upload thread. Blocks while the previous batch is copied.
    void submit(RenderQueueWorker* worker, const std::vector<BufferUploadRecord>& list);
    void recordPreCopyBarriers(RenderQueueWorker* worker);
    void recordCopies(RenderQueueWorker* worker);
    void recordPostCopyBarriers(RenderQueueWorker* worker);
    // Returns once the current batch is in the staging buffers.
    void wait();
    // The batch of the last submit (read it after `wait`).
    const std::vector<BufferUploadRecord>& submittedRecords() const { return records; }

private:
    void growBuffers(torvid::RenderDevice* device);
    void uploadLoop();
    void recordBarriers(RenderQueueWorker* worker, torvid::RenderBufferAccess access, torvid::RenderBarrierStages stages,
                        std::vector<torvid::RenderBufferBarrier>& scratch);

    std::thread thread;
    std::atomic<bool> running{false};
    bool pending = false;
    std::mutex submitMutex;
    std::mutex doneMutex;
    std::condition_variable workCondition;
    std::condition_variable doneCondition;
    torvid::RenderDevice* device = nullptr;
    std::vector<BufferUploadRecord> records;
};

}  // namespace Lumbrix
