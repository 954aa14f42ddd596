/*
 * Builds a pipeline layout from its description: push-constant ranges are translated, one
 * descriptor-set layout is created per set description, and both lists go to
 * vkCreatePipelineLayout. The object keeps the ranges and owns the set layouts for as long as it
 * lives.
 */
#include "vulkan_pipeline_layout.h"

#include "vulkan_device.h"
#include "vulkan_mapping.h"
#include "vulkan_support.h"

namespace torvid {

void planPushConstantRanges(const RenderPipelineLayoutDesc& desc, std::vector<VkPushConstantRange>& ranges) {
    ranges.clear();
    for (std::uint32_t i = 0; i < desc.pushConstantRangesCount; i++) {
        const RenderPushConstantRange& range = desc.pushConstantRanges[i];
        ranges.push_back({toVk(range.stageFlags), range.offset, range.size});
    }
}

VulkanPipelineLayout::VulkanPipelineLayout(VulkanDevice* device_, const RenderPipelineLayoutDesc& desc)
    : device(device_) {
    planPushConstantRanges(desc, pushConstantRanges);
    thread_local std::vector<VkDescriptorSetLayout> setLayoutHandles;
    setLayoutHandles.clear();
    for (std::uint32_t i = 0; i < desc.descriptorSetDescsCount; i++) {
        descriptorSetLayouts.push_back(std::make_unique<VulkanDescriptorSetLayout>(device, desc.descriptorSetDescs[i]));
        // Vulkan numbers sets by their position in this array, so it must follow the order of the
        // descriptions: entry i is set i.
        setLayoutHandles.push_back(descriptorSetLayouts.back()->vk);
    }
    VkPipelineLayoutCreateInfo info = vulkanRecord<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    info.setLayoutCount = static_cast<std::uint32_t>(setLayoutHandles.size());
    info.pSetLayouts = setLayoutHandles.data();
    info.pushConstantRangeCount = static_cast<std::uint32_t>(pushConstantRanges.size());
    info.pPushConstantRanges = pushConstantRanges.data();
    const VkResult result = vkCreatePipelineLayout(device->vk, &info, nullptr, &vk);
    keepHandleOnSuccess(result, "vkCreatePipelineLayout", vk);
}

VulkanPipelineLayout::~VulkanPipelineLayout() {
    if (vk != VK_NULL_HANDLE)
        vkDestroyPipelineLayout(device->vk, vk, nullptr);
    // Releases the set layouts only after the pipeline layout that was made from them.
    descriptorSetLayouts.clear();
}

}  // namespace torvid
