/*
 * Translates a sampler description into Vulkan's create info and wraps the resulting sampler,
 * which the destructor releases unless creation failed.
 */
#include "vulkan_sampler.h"

#include "vulkan_device.h"
#include "vulkan_mapping.h"
#include "vulkan_support.h"

namespace torvid {

VkSamplerCreateInfo samplerCreateInfo(const RenderSamplerDesc& desc) {
    VkSamplerCreateInfo info = vulkanRecord<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
    info.magFilter = toVk(desc.magFilter);
    info.minFilter = toVk(desc.minFilter);
    info.mipmapMode = toVk(desc.mipmapMode);
    info.addressModeU = toVk(desc.addressU);
    info.addressModeV = toVk(desc.addressV);
    info.addressModeW = toVk(desc.addressW);
    info.mipLodBias = desc.mipLODBias;
    // When this is off, Vulkan ignores maxAnisotropy, so that value is passed on unconditionally;
    // compareEnable and compareOp work the same way.
    info.anisotropyEnable = desc.anisotropyEnabled;
    info.maxAnisotropy = static_cast<float>(desc.maxAnisotropy);
    info.compareEnable = desc.comparisonEnabled;
    info.compareOp = toVk(desc.comparisonFunction);
    info.minLod = desc.minLOD;
    info.maxLod = desc.maxLOD;
    info.borderColor = toVk(desc.borderColor);
    // Coordinates run from 0 to 1 whatever the texture's size. Unnormalized ones would restrict
    // the filters, mip range and address modes, which the description sets freely.
    info.unnormalizedCoordinates = VK_FALSE;
    return info;
}

VulkanSampler::VulkanSampler(VulkanDevice* device_, const RenderSamplerDesc& desc) : device(device_) {
    const VkSamplerCreateInfo info = samplerCreateInfo(desc);
    const VkResult result = vkCreateSampler(device->vk, &info, nullptr, &vk);
    keepHandleOnSuccess(result, "vkCreateSampler", vk);
}

VulkanSampler::~VulkanSampler() {
    if (vk != VK_NULL_HANDLE)
        vkDestroySampler(device->vk, vk, nullptr);
}

}  // namespace torvid
