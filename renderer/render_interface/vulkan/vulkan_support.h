// Small helpers shared by the Vulkan back end's files.
#pragma once

#include <cstdint>
#include <cstdio>

#include <volk.h>

namespace torvid {

// The one line a failed Vulkan call (or a call of the back end's allocator)
// leaves on standard error.
inline void printVulkanFailure(const char* callName, std::int32_t result) {
    std::fprintf(stderr, "%s failed with error code 0x%X.\n", callName, static_cast<unsigned>(result));
}

// After a creation call: on failure the handle is cleared and the failure
// printed.
template <typename Handle>
void keepHandleOnSuccess(VkResult result, const char* callName, Handle& handle) {
    if (result != VK_SUCCESS) {
        handle = VK_NULL_HANDLE;
        printVulkanFailure(callName, result);
    }
}

// A zeroed Vulkan record of structure type `type`.
template <typename Record>
constexpr Record vulkanRecord(VkStructureType type) {
    Record record{};
    record.sType = type;
    return record;
}

}  // namespace torvid
