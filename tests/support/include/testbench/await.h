// Waiting on another process in tests: poll a condition until it holds.
#pragma once

#include <chrono>
#include <thread>

namespace testbench {

// Polls until `done` or about 30 s have gone by; the limit only ends a hung run.
template <class Done>
bool await(Done done) {
    for (int i = 0; i < 3000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace testbench
