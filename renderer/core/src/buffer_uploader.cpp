/*
 * Moves CPU arrays into GPU buffers in two hops: a worker thread copies the changed elements into
 * mapped upload buffers, and the render queue's command list then copies the same byte ranges into
 * the default-heap buffers. A call to submit stores the records, allocates what is too small and
 * wakes the thread; wait blocks until that thread is done. The barriers and copies are recorded
 * from the same records, in the order pre-copy, copies, post-copy. The records hold pointers to
 * the source arrays, which must stay in place and unchanged until wait returns.
 */
#include "lumbrix/buffer_uploader.h"

#include <cstring>

#include "torvid/thread_services.h"

namespace Lumbrix {

using torvid::RenderBarrierStages;
using torvid::RenderBufferAccess;

// Adds half again as headroom and rounds up to a multiple of 256, never below 256. A need of 1000
// gives 1500, then 1536; a need of 0 still gives 256.
std::uint64_t grownBufferCapacity(std::uint64_t need) {
    const std::uint64_t size = need * 3 / 2;
    if (size < 257) return 256;
    return (size + 255) / 256 * 256;
}

BufferUploader::BufferUploader(torvid::RenderDevice* device_) : device(device_) {
    // Set before the thread starts, so a destruction right after
    // construction is never lost.
    running = true;
    thread = std::thread(&BufferUploader::uploadLoop, this);
}

BufferUploader::~BufferUploader() {
    {
        // Changing the flag under the mutex keeps the thread from missing the wake-up between
        // testing its condition and going to sleep.
        std::lock_guard lock(submitMutex);
        running = false;
    }
    workCondition.notify_all();
    thread.join();
    records.clear();
}

void BufferUploader::submit(RenderQueueWorker* worker, const std::vector<BufferUploadRecord>& list) {
    {
        std::lock_guard lock(submitMutex);
        if (&list != &records) records = list;
        // Allocation happens on the caller's thread before pending is set, so the upload thread
        // finds the destination buffers already chosen.
        growBuffers(worker->device);
        pending = true;
    }
    workCondition.notify_all();
}

void BufferUploader::growBuffers(torvid::RenderDevice* maker) {
    for (BufferUploadRecord& record : records) {
        DrawBufferPair& pair = *record.destination;
        const std::uint64_t need = record.stride * record.end;
        // A pair without a buffer is allocated even when its record has no work; an existing one
        // is replaced only when there is work that does not fit.
        if (pair.buffer != nullptr && (!record.hasWork() || pair.capacity >= need)) continue;
        // The views were made from the buffer about to be replaced, so they go first.
        pair.views.clear();
        pair.capacity = grownBufferCapacity(need);
        torvid::RenderBufferDesc desc;
        desc.size = pair.capacity;
        desc.heapType = torvid::RenderHeapType::UPLOAD;
        pair.uploadBuffer = maker->createBuffer(desc);
        desc.heapType = torvid::RenderHeapType::DEFAULT;
        desc.flags = record.bufferFlags;
        pair.buffer = maker->createBuffer(desc);
        if (pair.buffer != nullptr) {
            for (const torvid::RenderFormat format : record.viewFormats)
                pair.views.push_back(pair.buffer->createBufferFormattedView(format));
        }
        // New buffers hold nothing yet: the whole array goes up.
        record.begin = 0;
    }
}

void BufferUploader::uploadLoop() {
    setCurrentThreadName("Lumbrix Buffer");
    while (running) {
        // The lock is held through the copying, so a new submit waits instead of changing the
        // records under the loop.
        std::unique_lock submitLock(submitMutex);
        workCondition.wait(submitLock, [this] { return !running || pending; });
        // A wake-up for shutdown skips the copying, even if a submission is pending.
        if (running) {
            for (const BufferUploadRecord& record : records) {
                if (!record.hasWork() || record.destination->uploadBuffer == nullptr) continue;
                torvid::RenderBuffer& staging = *record.destination->uploadBuffer;
                auto* mapped = static_cast<std::uint8_t*>(staging.map(0, nullptr));
                // A failed map is reported by the back end; the copy is skipped.
                if (mapped == nullptr) continue;
                const std::uint64_t offset = record.begin * record.stride;
                std::memcpy(mapped + offset, static_cast<const std::uint8_t*>(record.data) + offset,
                            (record.end - record.begin) * record.stride);
                const torvid::RenderRange written{offset, record.end * record.stride};
                staging.unmap(0, &written);
            }
        }
        {
            // Clearing under doneMutex means a waiter cannot test pending and then miss the
            // notification.
            std::lock_guard doneLock(doneMutex);
            pending = false;
        }
        doneCondition.notify_all();
    }
}

void BufferUploader::recordBarriers(RenderQueueWorker* worker, RenderBufferAccess access, RenderBarrierStages stages,
                                    std::vector<torvid::RenderBufferBarrier>& scratch) {
    scratch.clear();
    for (const BufferUploadRecord& record : records) {
        if (record.hasWork()) scratch.push_back({record.destination->buffer.get(), access});
    }
    // With no record to upload, no barrier call is made.
    if (!scratch.empty())
        worker->commandList->barriers(stages, scratch.data(), static_cast<std::uint32_t>(scratch.size()), nullptr, 0);
}

void BufferUploader::recordPreCopyBarriers(RenderQueueWorker* worker) {
    // Kept per thread so the list's storage is reused from call to call.
    thread_local std::vector<torvid::RenderBufferBarrier> scratch;
    recordBarriers(worker, RenderBufferAccess::WRITE, RenderBarrierStages::COPY, scratch);
}

void BufferUploader::recordCopies(RenderQueueWorker* worker) {
    for (const BufferUploadRecord& record : records) {
        if (!record.hasWork()) continue;
        const std::uint64_t offset = record.begin * record.stride;
        worker->commandList->copyBufferRegion({record.destination->buffer.get(), offset},
                                              {record.destination->uploadBuffer.get(), offset},
                                              (record.end - record.begin) * record.stride);
    }
}

void BufferUploader::recordPostCopyBarriers(RenderQueueWorker* worker) {
    thread_local std::vector<torvid::RenderBufferBarrier> scratch;
    recordBarriers(worker, RenderBufferAccess::READ,
                   RenderBarrierStages::GRAPHICS | RenderBarrierStages::COMPUTE | RenderBarrierStages::COPY, scratch);
}

// Covers only the copy into the upload buffers, not the GPU copy; with nothing pending it returns
// at once.
void BufferUploader::wait() {
    std::unique_lock lock(doneMutex);
    doneCondition.wait(lock, [this] { return !pending; });
}

}  // namespace Lumbrix
