// The Vulkan back end's device-memory allocator. It keeps the device's
// memory facts for the back end; buffers and images are placed through it.
#pragma once

#include <cstdint>
#include <memory>

#include <volk.h>

namespace torvid {

// The Vulkan entry points the allocator calls, as the loader resolved them.
struct VulkanAllocatorFunctions {
    PFN_vkGetPhysicalDeviceMemoryProperties getPhysicalDeviceMemoryProperties = nullptr;
};

struct VulkanAllocatorCreateInfo {
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    VkInstance instance = VK_NULL_HANDLE;
    std::uint32_t vulkanApiVersion = 0;
    VulkanAllocatorFunctions functions;
    bool bufferDeviceAddress = false;  // memory is allocated with device addresses
};

// The entry points volk loaded.
VulkanAllocatorFunctions loadedVulkanAllocatorFunctions();

class VulkanAllocator {
public:
    // VK_ERROR_INITIALIZATION_FAILED, and no allocator, when a handle or an
    // entry point is missing.
    static VkResult create(const VulkanAllocatorCreateInfo& info, std::unique_ptr<VulkanAllocator>& allocator);

    const VulkanAllocatorCreateInfo& getCreateInfo() const { return info_; }
    // The allocator's copy, read once at creation.
    const VkPhysicalDeviceMemoryProperties& getMemoryProperties() const { return memoryProperties_; }

private:
    explicit VulkanAllocator(const VulkanAllocatorCreateInfo& info);

    VulkanAllocatorCreateInfo info_;
    VkPhysicalDeviceMemoryProperties memoryProperties_{};
};

}  // namespace torvid
