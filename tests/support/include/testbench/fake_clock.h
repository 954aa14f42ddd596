// An injected clock and sleeper for the OS services: time moves only when the
// test moves it, and every timed wait or sleep parks until the test's time
// passes its end (or until the waited semaphore is released).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "vantrel/host_clock.h"

namespace testbench {

class FakeClock : public vantrel::HostClock {
public:
    // Starts at the runtime's start time point, so the count starts at 0.
    FakeClock();
    explicit FakeClock(int64_t start_ns);

    int64_t now_ns() override;
    void sleep_for(int64_t duration_ns) override;
    bool wait_for(vantrel::LightSemaphore& semaphore, int64_t timeout_ns) override;

    void set(int64_t now_ns);
    void advance(int64_t duration_ns);

    // Timed waits and sleeps that have parked so far, in total.
    uint64_t parked_count();
    // Blocks until `count` waits or sleeps have parked in total; returns the
    // length the last of them asked for. Fails the test after 10 real seconds.
    int64_t await_parked(uint64_t count);
    // Ends every wait parked now as timed out, whatever the time reads: a wait
    // of the operating system that returns early.
    void end_parked_waits_early();

private:
    bool park(int64_t end_ns, vantrel::LightSemaphore* semaphore);

    std::mutex mutex_;
    std::condition_variable changed_;
    int64_t now_;
    uint64_t parked_ = 0;
    int64_t last_request_ = 0;
    uint64_t early_generation_ = 0;
};

// Installs a clock for the OS services while in scope.
class ScopedHostClock {
public:
    explicit ScopedHostClock(vantrel::HostClock& clock) { vantrel::set_host_clock(&clock); }
    ~ScopedHostClock() { vantrel::set_host_clock(nullptr); }
    ScopedHostClock(const ScopedHostClock&) = delete;
    ScopedHostClock& operator=(const ScopedHostClock&) = delete;
};

}  // namespace testbench
