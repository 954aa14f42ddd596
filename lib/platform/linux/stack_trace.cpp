/*
 * Collects addresses with backtrace in a local array and copies them out as integers, at most 128
 * however large the caller's buffer is.
 */
#include "platform/stack_trace.h"

#include <execinfo.h>

namespace platform {

std::size_t capture_stack(std::uintptr_t* frames, std::size_t max_frames) {
    void* raw[128];
    if (max_frames > 128) max_frames = 128;
    int n = backtrace(raw, static_cast<int>(max_frames));
    for (int i = 0; i < n; ++i) frames[i] = reinterpret_cast<std::uintptr_t>(raw[i]);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

}  // namespace platform
