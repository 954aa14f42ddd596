// Waiting on another process in tests: poll a condition until it holds.
#pragma once

#include <chrono>
#include <thread>

namespace testbench {

// Polls every 10 ms until `done` or 30 s have gone by; the limit only ends
// a hung run. The limit is on the clock, not on the number of polls: a
// condition that takes long to check (a screenshot of a busy window) must
// not stretch the wait past the test's own time-out.
template <class Done>
bool await(Done done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (true) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace testbench
