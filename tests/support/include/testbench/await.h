// Waiting on another process in tests: poll a condition until it holds.
#pragma once

#include <chrono>
#include <thread>

namespace testbench {

// Polls every 10 ms until `done` or 30 s have gone by on the clock (also when
// `done` itself is slow, as a screenshot is); the limit only ends a hung run.
template <class Done>
bool await(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

}  // namespace testbench
