// The system's steady high-resolution counter.
#pragma once

#include <cstdint>

namespace platform {

// A counter that never goes backwards and its rate in ticks per second.
uint64_t performance_counter();
uint64_t performance_frequency();

}  // namespace platform
