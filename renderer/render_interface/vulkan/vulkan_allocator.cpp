#include "vulkan_allocator.h"

#include <bit>

#include "vulkan_support.h"

namespace torvid {

VulkanAllocatorFunctions loadedVulkanAllocatorFunctions() {
    VulkanAllocatorFunctions functions;
    functions.getPhysicalDeviceMemoryProperties = vkGetPhysicalDeviceMemoryProperties;
    return functions;
}

std::optional<std::uint32_t> chooseMemoryType(const VkPhysicalDeviceMemoryProperties& properties,
                                              std::uint32_t typeBits, const VulkanAllocationRequest& request) {
    VkMemoryPropertyFlags required = request.requiredFlags;
    VkMemoryPropertyFlags preferred = request.preferredFlags;
    if (request.hostAccess != VulkanHostAccess::NONE)
        required |= VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    if (request.hostAccess == VulkanHostAccess::RANDOM)
        preferred |= VK_MEMORY_PROPERTY_HOST_CACHED_BIT;
    std::optional<std::uint32_t> best;
    int bestScore = -1;
    for (std::uint32_t i = 0; i < properties.memoryTypeCount && i < 32; i++) {
        if ((typeBits & (1u << i)) == 0)
            continue;
        const VkMemoryPropertyFlags flags = properties.memoryTypes[i].propertyFlags;
        if ((flags & required) != required)
            continue;
        const int score = std::popcount(flags & preferred);
        if (score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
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

VkResult VulkanAllocator::allocate(const VkMemoryRequirements& requirements, const VulkanAllocationRequest& request,
                                   VkBuffer dedicatedBuffer, VkImage dedicatedImage, bool deviceAddress,
                                   VulkanAllocation& allocation, VulkanAllocationInfo& allocationInfo) {
    const std::optional<std::uint32_t> type = chooseMemoryType(memoryProperties_, requirements.memoryTypeBits, request);
    if (!type)
        return VK_ERROR_FEATURE_NOT_PRESENT;
    VkMemoryAllocateFlagsInfo flagsInfo =
        vulkanRecord<VkMemoryAllocateFlagsInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_FLAGS_INFO);
    flagsInfo.flags = VK_MEMORY_ALLOCATE_DEVICE_ADDRESS_BIT;
    VkMemoryAllocateInfo allocateInfo = vulkanRecord<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
    allocateInfo.allocationSize = requirements.size;
    allocateInfo.memoryTypeIndex = *type;
    VkMemoryDedicatedAllocateInfo dedicatedInfo =
        vulkanRecord<VkMemoryDedicatedAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_DEDICATED_ALLOCATE_INFO);
    dedicatedInfo.buffer = dedicatedBuffer;
    dedicatedInfo.image = dedicatedImage;
    if (deviceAddress)
        dedicatedInfo.pNext = &flagsInfo;
    if (request.dedicated)
        allocateInfo.pNext = &dedicatedInfo;
    else if (deviceAddress)
        allocateInfo.pNext = &flagsInfo;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    const VkResult result = vkAllocateMemory(info_.device, &allocateInfo, nullptr, &memory);
    if (result != VK_SUCCESS)
        return result;
    allocation = {};
    allocation.memory = memory;
    allocation.size = requirements.size;
    allocation.memoryTypeIndex = *type;
    allocation.dedicated = request.dedicated;
    allocationInfo = {};
    allocationInfo.memoryType = *type;
    allocationInfo.deviceMemory = memory;
    allocationInfo.size = requirements.size;
    allocationInfo.propertyFlags = memoryProperties_.memoryTypes[*type].propertyFlags;
    return VK_SUCCESS;
}

void VulkanAllocator::release(VulkanAllocation& allocation) {
    if (allocation.memory != VK_NULL_HANDLE) {
        if (allocation.mapCount > 0)
            vkUnmapMemory(info_.device, allocation.memory);
        vkFreeMemory(info_.device, allocation.memory, nullptr);
    }
    allocation = {};
}

VkResult VulkanAllocator::createBuffer(const VkBufferCreateInfo& bufferInfo, const VulkanAllocationRequest& request,
                                       VkBuffer& buffer, VulkanAllocation& allocation,
                                       VulkanAllocationInfo& allocationInfo) {
    buffer = VK_NULL_HANDLE;
    allocation = {};
    allocationInfo = {};
    VkBuffer created = VK_NULL_HANDLE;
    VkResult result = vkCreateBuffer(info_.device, &bufferInfo, nullptr, &created);
    if (result != VK_SUCCESS)
        return result;
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(info_.device, created, &requirements);
    const bool deviceAddress =
        info_.bufferDeviceAddress && (bufferInfo.usage & VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT) != 0;
    result = allocate(requirements, request, created, VK_NULL_HANDLE, deviceAddress, allocation, allocationInfo);
    if (result == VK_SUCCESS)
        result = vkBindBufferMemory(info_.device, created, allocation.memory, 0);
    if (result != VK_SUCCESS) {
        release(allocation);
        allocationInfo = {};
        vkDestroyBuffer(info_.device, created, nullptr);
        return result;
    }
    buffer = created;
    return VK_SUCCESS;
}

VkResult VulkanAllocator::createImage(const VkImageCreateInfo& imageInfo, const VulkanAllocationRequest& request,
                                      VkImage& image, VulkanAllocation& allocation,
                                      VulkanAllocationInfo& allocationInfo) {
    image = VK_NULL_HANDLE;
    allocation = {};
    allocationInfo = {};
    VkImage created = VK_NULL_HANDLE;
    VkResult result = vkCreateImage(info_.device, &imageInfo, nullptr, &created);
    if (result != VK_SUCCESS)
        return result;
    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(info_.device, created, &requirements);
    result = allocate(requirements, request, VK_NULL_HANDLE, created, false, allocation, allocationInfo);
    if (result == VK_SUCCESS)
        result = vkBindImageMemory(info_.device, created, allocation.memory, 0);
    if (result != VK_SUCCESS) {
        release(allocation);
        allocationInfo = {};
        vkDestroyImage(info_.device, created, nullptr);
        return result;
    }
    image = created;
    return VK_SUCCESS;
}

void VulkanAllocator::destroyBuffer(VkBuffer buffer, VulkanAllocation& allocation) {
    if (buffer != VK_NULL_HANDLE)
        vkDestroyBuffer(info_.device, buffer, nullptr);
    release(allocation);
}

void VulkanAllocator::destroyImage(VkImage image, VulkanAllocation& allocation) {
    if (image != VK_NULL_HANDLE)
        vkDestroyImage(info_.device, image, nullptr);
    release(allocation);
}

VkResult VulkanAllocator::map(VulkanAllocation& allocation, void*& data) {
    data = nullptr;
    if (allocation.memory == VK_NULL_HANDLE)
        return VK_ERROR_MEMORY_MAP_FAILED;
    if ((memoryProperties_.memoryTypes[allocation.memoryTypeIndex].propertyFlags &
         VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT) == 0)
        return VK_ERROR_MEMORY_MAP_FAILED;
    if (allocation.mapCount == 0) {
        const VkResult result = vkMapMemory(info_.device, allocation.memory, 0, VK_WHOLE_SIZE, 0, &allocation.mapped);
        if (result != VK_SUCCESS)
            return result;
    }
    allocation.mapCount++;
    data = allocation.mapped;
    return VK_SUCCESS;
}

void VulkanAllocator::unmap(VulkanAllocation& allocation) {
    if (allocation.mapCount == 0)
        return;
    if (--allocation.mapCount == 0) {
        vkUnmapMemory(info_.device, allocation.memory);
        allocation.mapped = nullptr;
    }
}

}  // namespace torvid
