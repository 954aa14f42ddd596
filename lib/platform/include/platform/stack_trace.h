// Capture of the calling thread's return addresses.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Fills up to `max_frames` return addresses, innermost first. Returns the count.
std::size_t capture_stack(std::uintptr_t* frames, std::size_t max_frames);

}  // namespace platform
