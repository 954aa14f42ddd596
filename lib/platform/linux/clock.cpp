#include "platform/clock.h"

#include <ctime>

namespace platform {

// CLOCK_MONOTONIC in nanoseconds: the counter runs at 1 GHz.
uint64_t performance_counter() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

uint64_t performance_frequency() {
    return 1000000000ull;
}

}  // namespace platform
