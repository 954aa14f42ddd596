// The producer side of the workload and present rings: the State hands a
// filled slot over by advancing the write cursor, and never onto the
// barrier cursor, which the consumer moves on once it is done with a slot.
#include <chrono>

#include "lumbrix/present_queue.h"
#include "lumbrix/workload_queue.h"

namespace Lumbrix {

namespace {

// Stores `value` under the lock, then wakes the waiters.
template <typename T>
void storeAndWake(std::mutex& mutex, std::condition_variable& condition, T& field, T value) {
    {
        std::lock_guard lock(mutex);
        field = value;
    }
    condition.notify_all();
}

// Waits until the next slot is not the barrier, then moves the write cursor
// there and wakes the consumer. The consumer wakes `condition` when it
// moves the barrier; the wait also looks again every millisecond, so a
// barrier moved without a wake-up is still seen (a spin would take the CPU
// the software rasteriser needs).
void advanceCursor(std::mutex& mutex, std::condition_variable& condition, std::uint32_t& writeCursor,
                   const std::uint32_t& barrierCursor, std::uint32_t size) {
    const std::uint32_t next = (writeCursor + 1) % size;
    {
        std::unique_lock lock(mutex);
        while (barrierCursor == next) condition.wait_for(lock, std::chrono::milliseconds(1));
        writeCursor = next;
    }
    condition.notify_all();
}

// Waits until `field` reaches `id` or the queue stops.
void waitUntilReached(std::mutex& mutex, std::condition_variable& condition, const std::uint64_t& field,
                      std::uint64_t id, const std::atomic<bool>& running) {
    std::unique_lock lock(mutex);
    condition.wait(lock, [&] { return field >= id || !running; });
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

void WorkloadQueue::repeatLastWorkload() { storeAndWake(cursorMutex, cursorCondition, processCursor, lastWrittenIndex()); }

void WorkloadQueue::waitForIdle() { std::lock_guard lock(processMutex); }

void WorkloadQueue::waitForWorkloadId(std::uint64_t id) {
    waitUntilReached(idMutex, idCondition, processedWorkloadId, id, running);
}

void WorkloadQueue::setProcessedWorkloadId(std::uint64_t id) { storeAndWake(idMutex, idCondition, processedWorkloadId, id); }

PresentQueue::PresentQueue() { reset(); }

// Here rather than beside the thread: a program that owns a queue without
// starting it (the State on its own) does not link the present thread, nor
// the inspector it draws.
PresentQueue::~PresentQueue() { stop(); }

void PresentQueue::stop() {
    running = false;
    cursorCondition.notify_all();
    if (presentThread.joinable()) presentThread.join();
    presentIdCondition.notify_all();
}

void PresentQueue::reset() {
    presentCursor = writeCursor = barrierCursor = 0;
    presentId = 0;
}

void PresentQueue::advanceWriteCursor() { advanceCursor(cursorMutex, cursorCondition, writeCursor, barrierCursor, size); }

void PresentQueue::repeatLastPresent() { storeAndWake(cursorMutex, cursorCondition, presentCursor, lastWrittenIndex()); }

void PresentQueue::waitForIdle() { std::lock_guard lock(presentingMutex); }

void PresentQueue::waitForPresentId(std::uint64_t id) {
    waitUntilReached(presentIdMutex, presentIdCondition, presentId, id, running);
}

void PresentQueue::setPresentId(std::uint64_t id) { storeAndWake(presentIdMutex, presentIdCondition, presentId, id); }

}  // namespace Lumbrix
