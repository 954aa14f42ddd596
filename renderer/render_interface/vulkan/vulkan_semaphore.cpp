/*
 * Wraps one Vulkan semaphore from creation to destruction; the device is borrowed and used again
 * by the destructor, so it has to outlive the semaphore.
 */
#include "vulkan_semaphore.h"

#include "vulkan_device.h"
#include "vulkan_support.h"

namespace torvid {

VulkanCommandSemaphore::VulkanCommandSemaphore(VulkanDevice* device_) : device(device_) {
    const VkSemaphoreCreateInfo info = vulkanRecord<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO);
    keepHandleOnSuccess(vkCreateSemaphore(device->vk, &info, nullptr, &vk), "vkCreateSemaphore", vk);
}

VulkanCommandSemaphore::~VulkanCommandSemaphore() {
    if (vk != VK_NULL_HANDLE)
        vkDestroySemaphore(device->vk, vk, nullptr);
}

}  // namespace torvid
