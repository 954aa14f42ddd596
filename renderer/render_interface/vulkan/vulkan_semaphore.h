// GPU-side ordering between submissions and presentation.
#pragma once

#include <volk.h>

#include "torvid/render_objects.h"

namespace torvid {

class VulkanDevice;

class VulkanCommandSemaphore : public RenderCommandSemaphore {
public:
    // A plain (binary) semaphore; a failure prints its line and leaves `vk`
    // null.
    explicit VulkanCommandSemaphore(VulkanDevice* device);
    ~VulkanCommandSemaphore() override;
    VulkanCommandSemaphore(const VulkanCommandSemaphore&) = delete;
    VulkanCommandSemaphore& operator=(const VulkanCommandSemaphore&) = delete;

    VkSemaphore vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;
};

}  // namespace torvid
