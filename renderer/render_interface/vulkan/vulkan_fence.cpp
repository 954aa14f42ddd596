/*
 * Creates a VkFence on the device and destroys it with the object; the null handle left by a
 * failed creation is skipped on destruction.
 */
#include "vulkan_fence.h"

#include "vulkan_device.h"
#include "vulkan_support.h"

namespace torvid {

VulkanCommandFence::VulkanCommandFence(VulkanDevice* device_) : device(device_) {
    const VkFenceCreateInfo info = vulkanRecord<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    keepHandleOnSuccess(vkCreateFence(device->vk, &info, nullptr, &vk), "vkCreateFence", vk);
}

VulkanCommandFence::~VulkanCommandFence() {
    if (vk != VK_NULL_HANDLE)
        vkDestroyFence(device->vk, vk, nullptr);
}

}  // namespace torvid
