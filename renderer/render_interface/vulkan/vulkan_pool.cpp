/*
 * Reserves memory for buffers and textures from a single memory type. The constructor turns the
 * heap type into a memory request, lets chooseMemoryType pick a type for it and has the device's
 * allocator create the pool. createBuffer and createTexture then pass this pool to the new
 * resource.
 */
#include "vulkan_pool.h"

#include "vulkan_buffer.h"
#include "vulkan_device.h"
#include "vulkan_support.h"
#include "vulkan_texture.h"

namespace torvid {

VulkanAllocationRequest poolAllocationRequest(RenderHeapType heapType) {
    VulkanAllocationRequest request;
    switch (heapType) {
    case RenderHeapType::UPLOAD: request.hostAccess = VulkanHostAccess::SEQUENTIAL_WRITE; break;
    case RenderHeapType::READBACK: request.hostAccess = VulkanHostAccess::RANDOM; break;
    case RenderHeapType::DEFAULT: request.preferredFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT; break;
    default: break;
    }
    return request;
}

VulkanPoolCreateInfo poolCreateInfo(const RenderPoolDesc& desc, std::uint32_t memoryType) {
    VulkanPoolCreateInfo info;
    info.memoryTypeIndex = memoryType;
    info.minBlockCount = desc.minBlockCount;
    info.maxBlockCount = desc.maxBlockCount;
    info.linear = desc.useLinearAlgorithm;
    return info;
}

VulkanPool::VulkanPool(VulkanDevice* device_, const RenderPoolDesc& desc) : device(device_) {
    // The mask ~0u admits every memory type, as no resource exists yet whose requirements could
    // narrow the choice.
    const std::optional<std::uint32_t> memoryType =
        chooseMemoryType(device->allocator->getMemoryProperties(), ~0u, poolAllocationRequest(desc.heapType));
    if (!memoryType) {
        // No memory type fits the request. vk stays null, which the destructor checks before
        // closing the pool.
        printVulkanFailure("vmaFindMemoryTypeIndex", VK_ERROR_FEATURE_NOT_PRESENT);
        return;
    }
    const VkResult result = device->allocator->createPool(poolCreateInfo(desc, *memoryType), vk);
    if (result != VK_SUCCESS)
        printVulkanFailure("vmaCreatePool", result);
}

VulkanPool::~VulkanPool() {
    if (vk)
        device->allocator->closePool(*vk);
}

std::unique_ptr<RenderBuffer> VulkanPool::createBuffer(const RenderBufferDesc& desc) {
    return std::make_unique<VulkanBuffer>(device, this, desc);
}

std::unique_ptr<RenderTexture> VulkanPool::createTexture(const RenderTextureDesc& desc) {
    return std::make_unique<VulkanTexture>(device, this, desc);
}

}  // namespace torvid
