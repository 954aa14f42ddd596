// Pipeline layouts of the Vulkan back end: push-constant ranges and one
// owned descriptor-set layout per set description.
#pragma once

#include <memory>
#include <vector>

#include <volk.h>

#include "torvid/render_objects.h"
#include "vulkan_descriptor_set_layout.h"

namespace torvid {

class VulkanDevice;

// In the order of the description; binding and set are not used.
void planPushConstantRanges(const RenderPipelineLayoutDesc& desc, std::vector<VkPushConstantRange>& ranges);

class VulkanPipelineLayout : public RenderPipelineLayout {
public:
    VulkanPipelineLayout(VulkanDevice* device, const RenderPipelineLayoutDesc& desc);
    ~VulkanPipelineLayout() override;
    VulkanPipelineLayout(const VulkanPipelineLayout&) = delete;
    VulkanPipelineLayout& operator=(const VulkanPipelineLayout&) = delete;

    VkPipelineLayout vk = VK_NULL_HANDLE;
    std::vector<VkPushConstantRange> pushConstantRanges;
    std::vector<std::unique_ptr<VulkanDescriptorSetLayout>> descriptorSetLayouts;
    VulkanDevice* device = nullptr;
};

}  // namespace torvid
