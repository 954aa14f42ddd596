// The producer side of the workload and present rings: the State hands a
// filled slot over by advancing the write cursor, and never onto the
// barrier cursor, which the consumer moves on once it is done with a slot.
#include "lumbrix/present_queue.h"
#include "lumbrix/workload_queue.h"

namespace Lumbrix {

namespace {

// Spins (lock, read, unlock) until the next slot is not the barrier, then
// moves the write cursor there and wakes the consumer.
void advanceCursor(std::mutex& mutex, std::condition_variable& condition, std::uint32_t& writeCursor,
                   const std::uint32_t& barrierCursor, std::uint32_t size) {
    const std::uint32_t next = (writeCursor + 1) % size;
    for (;;) {
        std::lock_guard lock(mutex);
        if (barrierCursor != next) break;
    }
    {
        std::lock_guard lock(mutex);
        writeCursor = next;
    }
    condition.notify_all();
}

}  // namespace

WorkloadQueue::WorkloadQueue() { reset(); }

void WorkloadQueue::reset() {
    for (Workload& workload : workloads) workload.reset(0);
    processCursor = writeCursor = 0;
    barrierCursor = 3;
    processedWorkloadId = lastPresentId = 0;
}

void WorkloadQueue::advanceWriteCursor() { advanceCursor(cursorMutex, cursorCondition, writeCursor, barrierCursor, size); }

void WorkloadQueue::repeatLastWorkload() {
    {
        std::lock_guard lock(cursorMutex);
        processCursor = lastWrittenIndex();
    }
    cursorCondition.notify_all();
}

void WorkloadQueue::waitForIdle() { std::lock_guard lock(processMutex); }

void WorkloadQueue::waitForWorkloadId(std::uint64_t id) {
    std::unique_lock lock(idMutex);
    idCondition.wait(lock, [&] { return processedWorkloadId >= id || !running; });
}

void WorkloadQueue::setProcessedWorkloadId(std::uint64_t id) {
    {
        std::lock_guard lock(idMutex);
        processedWorkloadId = id;
    }
    idCondition.notify_all();
}

PresentQueue::PresentQueue() { reset(); }

void PresentQueue::reset() {
    presentCursor = writeCursor = barrierCursor = 0;
    presentId = 0;
}

void PresentQueue::advanceWriteCursor() { advanceCursor(cursorMutex, cursorCondition, writeCursor, barrierCursor, size); }

void PresentQueue::repeatLastPresent() {
    {
        std::lock_guard lock(cursorMutex);
        presentCursor = lastWrittenIndex();
    }
    cursorCondition.notify_all();
}

void PresentQueue::waitForIdle() { std::lock_guard lock(presentingMutex); }

void PresentQueue::waitForPresentId(std::uint64_t id) {
    std::unique_lock lock(presentIdMutex);
    presentIdCondition.wait(lock, [&] { return presentId >= id || !running; });
}

void PresentQueue::setPresentId(std::uint64_t id) {
    {
        std::lock_guard lock(presentIdMutex);
        presentId = id;
    }
    presentIdCondition.notify_all();
}

}  // namespace Lumbrix
