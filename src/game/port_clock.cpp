/*
 * Gives the time since program start in nanoseconds, from the installed Clock or, while none is
 * installed, from the steady clock.
 */
#include "velquora/game/port_clock.h"

#include <atomic>
#include <chrono>

namespace velquora::game {
namespace {

const std::chrono::steady_clock::time_point start_time_point = std::chrono::steady_clock::now();
std::atomic<const Clock*> installed_clock{nullptr};

}  // namespace

uint64_t time_since_start() {
    if (const Clock* clock = installed_clock.load(std::memory_order_acquire)) return clock->nanoseconds_since_start();
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_time_point)
            .count());
}

// The pointer is not owned, so the clock must outlive its use; null restores the steady clock.
void set_clock(const Clock* clock) { installed_clock.store(clock, std::memory_order_release); }

}  // namespace velquora::game
