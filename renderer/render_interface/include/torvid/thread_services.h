// Services a renderer thread calls when it starts: a readable name, a
// scheduling priority level, and sleeping.
#pragma once

#include <cstdint>
#include <string_view>

namespace Lumbrix {

// Names the calling thread, for debuggers, profilers and the system's thread
// list. The name must be valid UTF-8 (win32::Utf8ConversionException
// otherwise). Linux keeps 15 bytes of a thread name: a longer name is cut
// there, before any character that would not fit whole.
void setCurrentThreadName(std::string_view name);

// Priority levels 0 (idle) to 5 (highest); 3 is normal, and so is any level
// above 5.
void setCurrentThreadPriority(std::uint32_t level);

// The thread priority value a level stands for: -15 idle, -2 lowest,
// -1 below normal, 0 normal, 1 above normal, 2 highest.
std::int32_t threadPriorityValue(std::uint32_t level);

void sleepMilliseconds(std::uint32_t milliseconds);

}  // namespace Lumbrix
