// The CPU's wait on submitted work.
#pragma once

#include <volk.h>

#include "torvid/render_objects.h"

namespace torvid {

class VulkanDevice;

class VulkanCommandFence : public RenderCommandFence {
public:
    // Created unsignalled; a failure prints its line and leaves `vk` null.
    explicit VulkanCommandFence(VulkanDevice* device);
    ~VulkanCommandFence() override;
    VulkanCommandFence(const VulkanCommandFence&) = delete;
    VulkanCommandFence& operator=(const VulkanCommandFence&) = delete;

    VkFence vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;
    // Set when the submission meant to signal this fence was refused: the
    // fence will never be signalled, so the next wait on it returns at once.
    bool submissionFailed = false;
};

}  // namespace torvid
