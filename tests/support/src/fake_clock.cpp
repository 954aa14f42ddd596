/*
 * Gives tests a clock that stands still until it is set or advanced, and parks the threads that
 * sleep or wait on it. One mutex guards the time, the parked count, the last request and the
 * early-end generation, and changes to them wake the waiters. A test waits for the thread to park
 * before it advances the time, because a wait's end is worked out from the time at which it parks.
 */
#include "testbench/fake_clock.h"

#include <chrono>

#include <gtest/gtest.h>

#include "vantrel/time.h"

namespace testbench {
namespace {
constexpr auto real_bound = std::chrono::seconds(10);
constexpr int64_t semaphore_poll_us = 200;  // how often a parked wait looks at its semaphore
}  // namespace

FakeClock::FakeClock() : FakeClock(vantrel::start_time_point()) {}

FakeClock::FakeClock(int64_t start_ns) : now_(start_ns) {}

int64_t FakeClock::now_ns() {
    std::lock_guard lock(mutex_);
    return now_;
}

void FakeClock::set(int64_t now_ns) {
    {
        std::lock_guard lock(mutex_);
        now_ = now_ns;
    }
    changed_.notify_all();
}

void FakeClock::advance(int64_t duration_ns) {
    {
        std::lock_guard lock(mutex_);
        now_ += duration_ns;
    }
    changed_.notify_all();
}

void FakeClock::sleep_for(int64_t duration_ns) {
    park(duration_ns, nullptr);
}

bool FakeClock::wait_for(vantrel::LightSemaphore& semaphore, int64_t timeout_ns) {
    // A count that is already there is taken without parking, and a timeout of zero or less ends
    // here, so neither shows up in the parked count.
    if (semaphore.tryWait()) return true;
    if (timeout_ns <= 0) return false;
    return park(timeout_ns, &semaphore);
}

// True when the semaphore gave a count. A semaphore is looked at every
// semaphore_poll_us of real time, since its release does not reach this clock.
bool FakeClock::park(int64_t duration_ns, vantrel::LightSemaphore* semaphore) {
    std::unique_lock lock(mutex_);
    const int64_t end = now_ + duration_ns;
    // Comparing with this copy lets an early end reach the waits parked by then and leaves later
    // ones alone.
    const uint64_t generation = early_generation_;
    ++parked_;
    last_request_ = duration_ns;
    changed_.notify_all();
    // The bound in real time makes a test that never moves the clock fail instead of hanging.
    const auto give_up = std::chrono::steady_clock::now() + real_bound;
    for (;;) {
        if (now_ >= end || early_generation_ != generation) return false;
        if (std::chrono::steady_clock::now() > give_up) {
            ADD_FAILURE() << "a wait on the fake clock did not end within 10 real seconds";
            return false;
        }
        if (semaphore == nullptr) {
            changed_.wait_for(lock, std::chrono::milliseconds(100));
            continue;
        }
        // The lock is let go during the poll so that the test can move the clock meanwhile.
        lock.unlock();
        const bool taken = semaphore->wait(semaphore_poll_us);
        lock.lock();
        if (taken) return true;
    }
}

uint64_t FakeClock::parked_count() {
    std::lock_guard lock(mutex_);
    return parked_;
}

// The count is a running total that does not fall when a wait ends, so a second wait is awaited
// with 2.
int64_t FakeClock::await_parked(uint64_t count) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, real_bound, [&] { return parked_ >= count; }))
        ADD_FAILURE() << "expected " << count << " parked waits on the fake clock, saw " << parked_;
    return last_request_;
}

void FakeClock::end_parked_waits_early() {
    {
        std::lock_guard lock(mutex_);
        ++early_generation_;
    }
    changed_.notify_all();
}

}  // namespace testbench
