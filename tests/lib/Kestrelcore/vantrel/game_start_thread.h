// Runs test code on a fresh host thread marked as a game thread without a
// guest thread, the way the Game Start Thread runs the boot code.
#pragma once

#include <thread>
#include <utility>

#include "vantrel/threads.h"

namespace vantrel_test {

template <typename Body>
void on_game_start_thread(Body&& body) {
    std::thread thread([&] {
        vantrel::mark_game_thread();
        body();
    });
    thread.join();
}

}  // namespace vantrel_test
