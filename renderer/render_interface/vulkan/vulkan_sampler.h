// Samplers of the Vulkan back end.
#pragma once

#include <volk.h>

#include "torvid/render_objects.h"

namespace torvid {

class VulkanDevice;

// Needs no device, so the translation can be used apart from creating a sampler.
VkSamplerCreateInfo samplerCreateInfo(const RenderSamplerDesc& desc);

class VulkanSampler : public RenderSampler {
public:
    VulkanSampler(VulkanDevice* device, const RenderSamplerDesc& desc);
    ~VulkanSampler() override;
    // Copying is ruled out because both copies would destroy the same handle.
    VulkanSampler(const VulkanSampler&) = delete;
    VulkanSampler& operator=(const VulkanSampler&) = delete;

    VkSampler vk = VK_NULL_HANDLE;
    // Borrowed, and needed again by the destructor, so it must outlive the sampler.
    VulkanDevice* device = nullptr;
};

}  // namespace torvid
