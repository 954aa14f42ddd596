/*
 * Turns a buffer description into Vulkan usage flags and a memory request, then creates and
 * destroys the buffer through the device's allocator. planBuffer makes no Vulkan calls; the
 * constructor adds what depends on the device and the pool. A failed creation is reported and
 * leaves the handle null, which the destructor tests. Formatted views keep a plain pointer to
 * their buffer and reach the device through it when they are destroyed, so a buffer has to outlive
 * its views.
 */
#include "vulkan_buffer.h"

#include <cstdio>

#include "vulkan_device.h"
#include "vulkan_device_rules.h"
#include "vulkan_mapping.h"
#include "vulkan_pool.h"
#include "vulkan_support.h"

namespace torvid {

VulkanBufferPlan planBuffer(const RenderBufferDesc& desc, bool bufferDeviceAddressSupported,
                            VkDeviceSize shaderGroupBaseAlignment) {
    VulkanBufferPlan plan;
    plan.info = vulkanRecord<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    plan.info.size = desc.size;
    plan.info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    const RenderBufferFlags flags = desc.flags;
    VkBufferUsageFlags usage = 0;
    if (hasAny(flags, RenderBufferFlags::VERTEX))
        usage |= VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
    if (hasAny(flags, RenderBufferFlags::INDEX))
        usage |= VK_BUFFER_USAGE_INDEX_BUFFER_BIT;
    // Vulkan has no usage bit of its own for build scratch memory; it requires storage usage, so a
    // scratch buffer gets the storage bit even without the STORAGE flag.
    if (hasAny(flags, RenderBufferFlags::STORAGE | RenderBufferFlags::ACCELERATION_STRUCTURE_SCRATCH))
        usage |= VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
    if (hasAny(flags, RenderBufferFlags::CONSTANT))
        usage |= VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
    // FORMATTED alone allows a read-only texel view; together with STORAGE the same view may also
    // be written by shaders.
    if (hasAny(flags, RenderBufferFlags::FORMATTED)) {
        usage |= VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT;
        if (hasAny(flags, RenderBufferFlags::STORAGE))
            usage |= VK_BUFFER_USAGE_STORAGE_TEXEL_BUFFER_BIT;
    }
    if (hasAny(flags, RenderBufferFlags::ACCELERATION_STRUCTURE))
        usage |= VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_STORAGE_BIT_KHR;
    if (hasAny(flags, RenderBufferFlags::ACCELERATION_STRUCTURE_INPUT))
        usage |= VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_BUILD_INPUT_READ_ONLY_BIT_KHR;
    if (hasAny(flags, RenderBufferFlags::SHADER_BINDING_TABLE))
        usage |= VK_BUFFER_USAGE_SHADER_BINDING_TABLE_BIT_KHR;
    // Only these uses make a buffer addressable. One with just VERTEX, INDEX or STORAGE gets no
    // address bit, and getDeviceAddress must not be called on it.
    const RenderBufferFlags addressed = RenderBufferFlags::CONSTANT | RenderBufferFlags::ACCELERATION_STRUCTURE |
                                        RenderBufferFlags::ACCELERATION_STRUCTURE_INPUT |
                                        RenderBufferFlags::ACCELERATION_STRUCTURE_SCRATCH |
                                        RenderBufferFlags::SHADER_BINDING_TABLE;
    if (bufferDeviceAddressSupported && hasAny(flags, addressed))
        usage |= VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT;

    switch (desc.heapType) {
    case RenderHeapType::DEFAULT:
        usage |= VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
        // Device-local memory is preferred, not required, so creation can still succeed in another
        // memory type.
        plan.request.preferredFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
        break;
    case RenderHeapType::UPLOAD:
        usage |= VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
        plan.request.hostAccess = VulkanHostAccess::SEQUENTIAL_WRITE;
        break;
    case RenderHeapType::READBACK:
        usage |= VK_BUFFER_USAGE_TRANSFER_DST_BIT;
        plan.request.hostAccess = VulkanHostAccess::RANDOM;
        break;
    case RenderHeapType::GPU_UPLOAD:
        usage |= VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
        plan.request.hostAccess = VulkanHostAccess::SEQUENTIAL_WRITE;
        // Both properties are required here. Where no memory type has them together, creation
        // fails instead of falling back to system memory.
        plan.request.requiredFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT | VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
        break;
    case RenderHeapType::UNKNOWN: break;
    }
    plan.info.usage = usage;
    plan.request.dedicated = desc.committed;
    if (hasAny(flags, RenderBufferFlags::SHADER_BINDING_TABLE))
        plan.minAlignment = shaderGroupBaseAlignment;
    return plan;
}

VulkanBuffer::VulkanBuffer(VulkanDevice* device_, VulkanPool* pool_, const RenderBufferDesc& desc_)
    : device(device_), pool(pool_), desc(desc_) {
    const VulkanBufferPlan plan = planBuffer(desc, device->capabilities.bufferDeviceAddress,
                                             device->rtPipelineProperties.shaderGroupBaseAlignment);
    // A buffer outside a pool gets memory of its own bound at offset 0,
    // which meets any minimum alignment; in a pool the range is aligned to
    // it, a shader binding table's included.
    VulkanAllocationRequest request = plan.request;
    request.minAlignment = plan.minAlignment;
    VkBufferCreateInfo info = plan.info;
    // Sharing depends on the device's queue families, which planBuffer is not given. The record
    // stays a named local until the buffer is made, because a create info refers to its family
    // list by pointer.
    const VulkanResourceSharing sharing = resourceSharing(device->queueFamilyIndices);
    applyResourceSharing(info, sharing);
    VkResult result = VK_ERROR_INITIALIZATION_FAILED;  // a pool without memory places nothing
    if (pool == nullptr || pool->vk)
        result = device->allocator->createBuffer(info, request, vk, allocation, allocationInfo,
                                                 pool != nullptr ? pool->vk : nullptr);
    if (result != VK_SUCCESS)
        printVulkanFailure("vmaCreateBuffer", result);
}

VulkanBuffer::~VulkanBuffer() {
    if (vk != VK_NULL_HANDLE)
        device->allocator->destroyBuffer(vk, allocation);
}

// Maps the whole allocation whatever the subresource and range. Maps nest, so each successful call
// needs its own unmap; after a null return there is nothing to unmap.
void* VulkanBuffer::map(std::uint32_t, const RenderRange*) {
    void* data = nullptr;
    const VkResult result = device->allocator->map(allocation, data);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vmaMapMemory", result);
        return nullptr;
    }
    return data;
}

void VulkanBuffer::unmap(std::uint32_t, const RenderRange*) {
    device->allocator->unmap(allocation);
}

std::unique_ptr<RenderBufferFormattedView> VulkanBuffer::createBufferFormattedView(RenderFormat format) {
    return std::make_unique<VulkanBufferFormattedView>(this, format);
}

void VulkanBuffer::setName(const std::string&) {}

// Valid only for a buffer planned with the device-address usage bit, which needs both a supporting
// device and one of the addressed flags.
std::uint64_t VulkanBuffer::getDeviceAddress() const {
    VkBufferDeviceAddressInfo info = vulkanRecord<VkBufferDeviceAddressInfo>(VK_STRUCTURE_TYPE_BUFFER_DEVICE_ADDRESS_INFO);
    info.buffer = vk;
    return vkGetBufferDeviceAddress(device->vk, &info);
}

VulkanBufferFormattedView::VulkanBufferFormattedView(VulkanBuffer* buffer_, RenderFormat format) : buffer(buffer_) {
    VkBufferViewCreateInfo info = vulkanRecord<VkBufferViewCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_VIEW_CREATE_INFO);
    info.buffer = buffer->vk;
    info.format = toVk(format);
    info.offset = 0;
    // The view spans the whole buffer: 1024 bytes seen as a four-byte format give 256 texels.
    // Vulkan wants the range to be a multiple of the texel size.
    info.range = buffer->desc.size;
    const VkResult result = vkCreateBufferView(buffer->device->vk, &info, nullptr, &vk);
    keepHandleOnSuccess(result, "vkCreateBufferView", vk);
}

VulkanBufferFormattedView::~VulkanBufferFormattedView() {
    if (vk != VK_NULL_HANDLE)
        vkDestroyBufferView(buffer->device->vk, vk, nullptr);
}

}  // namespace torvid
