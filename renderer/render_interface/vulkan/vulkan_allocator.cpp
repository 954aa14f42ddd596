#include "vulkan_allocator.h"

namespace torvid {

VulkanAllocatorFunctions loadedVulkanAllocatorFunctions() {
    VulkanAllocatorFunctions functions;
    functions.getPhysicalDeviceMemoryProperties = vkGetPhysicalDeviceMemoryProperties;
    return functions;
}

VkResult VulkanAllocator::create(const VulkanAllocatorCreateInfo& info, std::unique_ptr<VulkanAllocator>& allocator) {
    allocator.reset();
    if (info.physicalDevice == VK_NULL_HANDLE || info.device == VK_NULL_HANDLE || info.instance == VK_NULL_HANDLE ||
        info.functions.getPhysicalDeviceMemoryProperties == nullptr)
        return VK_ERROR_INITIALIZATION_FAILED;
    allocator.reset(new VulkanAllocator(info));
    return VK_SUCCESS;
}

VulkanAllocator::VulkanAllocator(const VulkanAllocatorCreateInfo& info) : info_(info) {
    info_.functions.getPhysicalDeviceMemoryProperties(info_.physicalDevice, &memoryProperties_);
}

}  // namespace torvid
