#include "vantrel/host_clock.h"

#include <atomic>
#include <thread>

#include "platform/clock.h"
#include "vantrel/time.h"

namespace vantrel {
namespace {

class SystemClock final : public HostClock {
public:
    int64_t now_ns() override {
        return static_cast<int64_t>(counter_to_ns(platform::performance_counter(), platform::performance_frequency()));
    }

    void sleep_for(int64_t duration_ns) override {
        if (duration_ns > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(duration_ns));
    }

    // The semaphore counts its timeout in whole microseconds; a part of one
    // is waited in full, so the wait never ends before the time asked for.
    bool wait_for(LightSemaphore& semaphore, int64_t timeout_ns) override {
        if (timeout_ns <= 0) return semaphore.tryWait();
        return semaphore.wait((timeout_ns + 999) / 1000);
    }
};

std::atomic<HostClock*> g_installed{nullptr};

}  // namespace

HostClock& system_clock() {
    static auto* clock = new SystemClock();  // outlives the detached timer thread
    return *clock;
}

HostClock& host_clock() {
    HostClock* installed = g_installed.load(std::memory_order_acquire);
    return installed ? *installed : system_clock();
}

void set_host_clock(HostClock* clock) {
    g_installed.store(clock, std::memory_order_release);
}

}  // namespace vantrel
