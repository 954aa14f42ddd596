#include "torvid/thread_services.h"

#include <array>
#include <chrono>
#include <string>
#include <thread>

#include "platform/thread.h"
#include "platform/thread_priority.h"
#include "torvid/utf8_to_utf16.h"

namespace Lumbrix {
namespace {

struct PriorityLevel {
    std::int32_t value;
    platform::ThreadPriority priority;
};

constexpr std::array<PriorityLevel, 6> priorityLevels = {{
    {-15, platform::ThreadPriority::idle},
    {-2, platform::ThreadPriority::lowest},
    {-1, platform::ThreadPriority::below_normal},
    {0, platform::ThreadPriority::normal},
    {1, platform::ThreadPriority::above_normal},
    {2, platform::ThreadPriority::highest},
}};

constexpr std::uint32_t normalLevel = 3;

const PriorityLevel& priorityLevel(std::uint32_t level) {
    return priorityLevels[level < priorityLevels.size() ? level : normalLevel];
}

}  // namespace

void setCurrentThreadName(std::string_view name) {
    // Validates the name as the conversion to the UTF-16 description would.
    win32::Utf8ToUtf16(name);
    platform::set_current_thread_name(std::string(name));
}

void setCurrentThreadPriority(std::uint32_t level) {
    platform::set_current_thread_priority(priorityLevel(level).priority);
}

std::int32_t threadPriorityValue(std::uint32_t level) {
    return priorityLevel(level).value;
}

void sleepMilliseconds(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace Lumbrix
