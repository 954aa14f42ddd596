// A multi-producer queue with a light semaphore that counts its items, so a
// consumer can wait for the next one. A count taken guarantees an item, which
// the consumer then retries to take until it has it.
#pragma once

#include <concurrentqueue/concurrentqueue.h>

#include <cstdint>
#include <utility>

#include "vantrel/host_clock.h"
#include "vantrel/light_semaphore.h"

namespace vantrel {

template <typename T>
class BlockingQueue {
public:
    void push(T item) {
        items_.enqueue(std::move(item));
        count_.signal();
    }

    // Takes an item when one is queued, without waiting.
    bool try_pop(T& out) {
        if (!count_.tryWait()) return false;
        take(out);
        return true;
    }

    // Waits without limit for an item.
    void pop(T& out) {
        while (!count_.wait()) {
        }
        take(out);
    }

    // Waits at most `timeout_ns` on `clock` for an item.
    bool pop_for(T& out, HostClock& clock, int64_t timeout_ns) {
        if (!clock.wait_for(count_, timeout_ns)) return false;
        take(out);
        return true;
    }

    // Items queued now (never below 0).
    uint64_t backlog() const { return count_.availableApprox(); }

private:
    void take(T& out) {
        while (!items_.try_dequeue(out)) {
        }
    }

    moodycamel::ConcurrentQueue<T> items_;
    LightSemaphore count_;
};

}  // namespace vantrel
