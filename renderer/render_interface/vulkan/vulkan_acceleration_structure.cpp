#include "vulkan_acceleration_structure.h"

#include "vulkan_buffer.h"
#include "vulkan_device.h"
#include "vulkan_mapping.h"
#include "vulkan_support.h"

namespace torvid {

VkAccelerationStructureCreateInfoKHR accelerationStructureCreateInfo(const RenderAccelerationStructureDesc& desc,
                                                                     VkBuffer buffer) {
    VkAccelerationStructureCreateInfoKHR info = vulkanRecord<VkAccelerationStructureCreateInfoKHR>(
        VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_CREATE_INFO_KHR);
    info.buffer = buffer;
    info.offset = desc.buffer.offset;
    info.size = desc.size;
    info.type = toVk(desc.type);
    return info;
}

VulkanAccelerationStructure::VulkanAccelerationStructure(VulkanDevice* device_,
                                                         const RenderAccelerationStructureDesc& desc)
    : device(device_), type(desc.type) {
    const auto* buffer = static_cast<const VulkanBuffer*>(desc.buffer.ref);
    const VkAccelerationStructureCreateInfoKHR info =
        accelerationStructureCreateInfo(desc, buffer != nullptr ? buffer->vk : VK_NULL_HANDLE);
    // A device without ray tracing has not enabled the extension, and its
    // entry point must not be called: that is a failed creation.
    const VkResult result = device->capabilities.raytracing
                                ? vkCreateAccelerationStructureKHR(device->vk, &info, nullptr, &vk)
                                : VK_ERROR_EXTENSION_NOT_PRESENT;
    keepHandleOnSuccess(result, "vkCreateAccelerationStructureKHR", vk);
}

VulkanAccelerationStructure::~VulkanAccelerationStructure() {
    if (vk != VK_NULL_HANDLE)
        vkDestroyAccelerationStructureKHR(device->vk, vk, nullptr);
}

}  // namespace torvid
