// The ring of four workloads between the State, which fills the slot at the
// write cursor on the graphics thread, and the workload thread, which takes
// slots at the process cursor and frees them through the barrier cursor.
// This is the queue's producer side; the workload thread drives the rest.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "lumbrix/workload.h"

namespace Lumbrix {

class WorkloadQueue {
public:
    static constexpr std::uint32_t size = 4;

    Workload workloads[size];
    std::uint32_t processCursor = 0;
    std::uint32_t writeCursor = 0;
    std::uint32_t barrierCursor = 3;  // the write cursor never moves onto it
    std::mutex cursorMutex;
    std::condition_variable cursorCondition;
    std::uint64_t processedWorkloadId = 0;
    std::uint64_t lastPresentId = 0;
    std::mutex idMutex;
    std::condition_variable idCondition;
    std::mutex processMutex;  // held while one workload is processed
    std::atomic<bool> running{false};

    WorkloadQueue();
    WorkloadQueue(const WorkloadQueue&) = delete;
    WorkloadQueue& operator=(const WorkloadQueue&) = delete;

    void reset();
    // Hands the slot at the write cursor over; spins while the next slot is
    // the barrier.
    void advanceWriteCursor();
    // Queues the last written slot again (a paused frame).
    void repeatLastWorkload();
    std::uint32_t lastWrittenIndex() const { return writeCursor == 0 ? size - 1 : writeCursor - 1; }
    // Returns when no workload is being processed.
    void waitForIdle();
    void waitForWorkloadId(std::uint64_t id);
    // The consumer's side of a processed workload: its id counts as rendered.
    void setProcessedWorkloadId(std::uint64_t id);

    Workload& currentWorkload() { return workloads[writeCursor]; }
};

}  // namespace Lumbrix
