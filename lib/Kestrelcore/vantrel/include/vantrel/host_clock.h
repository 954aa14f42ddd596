// The clock and the timed waits of the OS services. Everything that reads
// the time or waits for a time goes through the installed HostClock, so tests
// can put a clock of their own in its place.
#pragma once

#include <cstdint>

#include "vantrel/light_semaphore.h"

namespace vantrel {

class HostClock {
public:
    virtual ~HostClock() = default;
    // Steady-clock reading in nanoseconds.
    virtual int64_t now_ns() = 0;
    // One sleep of the given length.
    virtual void sleep_for(int64_t duration_ns) = 0;
    // Takes one count of `semaphore`, waiting at most `timeout_ns`; true when taken.
    // A count already there is taken at once.
    virtual bool wait_for(LightSemaphore& semaphore, int64_t timeout_ns) = 0;
};

// The operating system's performance counter.
HostClock& system_clock();

// The clock in use: the system clock unless another one is installed.
HostClock& host_clock();
// Installs a clock (nullptr puts the system clock back).
void set_host_clock(HostClock* clock);

}  // namespace vantrel
