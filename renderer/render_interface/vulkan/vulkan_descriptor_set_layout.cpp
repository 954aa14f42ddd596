/*
 * Turns a description's ranges into a Vulkan descriptor-set layout and keeps tables that map a
 * flat descriptor index to a binding and array element. The constructor plans bindings and tables,
 * adds the immutable samplers, creates the layout and copies the tables out of the per-thread
 * plan. Lookups then read only those copies, so they do not depend on the description or the
 * scratch data.
 */
#include "vulkan_descriptor_set_layout.h"

#include "vulkan_device.h"
#include "vulkan_mapping.h"
#include "vulkan_sampler.h"
#include "vulkan_support.h"

namespace torvid {

void planDescriptorSetLayout(const RenderDescriptorSetDesc& desc, VulkanDescriptorSetLayoutPlan& plan) {
    // The caller may reuse one plan for many descriptions, so whatever an earlier one left behind
    // has to go first.
    plan.bindings.clear();
    plan.firstIndex.clear();
    plan.bindingIndex.clear();
    plan.bindingFlags.clear();
    plan.createFlags = 0;
    std::uint32_t descriptorsBefore = 0;
    for (std::uint32_t i = 0; i < desc.descriptorRangesCount; i++) {
        const RenderDescriptorRange& range = desc.descriptorRanges[i];
        VkDescriptorSetLayoutBinding binding{};
        binding.binding = range.binding;
        binding.descriptorType = toVk(range.type);
        binding.descriptorCount = range.count;
        binding.stageFlags = VK_SHADER_STAGE_ALL;
        // Both tables get one entry per descriptor. Ranges of 2 and 3 descriptors give firstIndex
        // 0, 0, 2, 2, 2 and bindingIndex 0, 0, 1, 1, 1. A range with count 0 still gets a binding
        // but no entries, so no index leads to it.
        plan.firstIndex.insert(plan.firstIndex.end(), range.count, descriptorsBefore);
        plan.bindingIndex.insert(plan.bindingIndex.end(), range.count,
                                 static_cast<std::uint32_t>(plan.bindings.size()));
        plan.bindings.push_back(binding);
        descriptorsBefore += range.count;
    }
    if (desc.lastRangeIsBoundless && !plan.bindings.empty()) {
        // Vulkan wants one flags entry per binding once flags are given, so the others get 0. A
        // variable count is allowed only on the binding with the highest number, hence the
        // boundless range has to carry it.
        plan.bindingFlags.assign(plan.bindings.size(), 0);
        plan.bindingFlags.back() = VK_DESCRIPTOR_BINDING_UPDATE_AFTER_BIND_BIT |
                                   VK_DESCRIPTOR_BINDING_PARTIALLY_BOUND_BIT |
                                   VK_DESCRIPTOR_BINDING_VARIABLE_DESCRIPTOR_COUNT_BIT;
        plan.createFlags = VK_DESCRIPTOR_SET_LAYOUT_CREATE_UPDATE_AFTER_BIND_POOL_BIT;
    }
}

std::optional<VulkanDescriptorBinding> descriptorBinding(const std::vector<VkDescriptorSetLayoutBinding>& bindings,
                                                         const std::vector<std::uint32_t>& firstIndex,
                                                         const std::vector<std::uint32_t>& bindingIndex,
                                                         std::uint32_t descriptorIndex) {
    if (descriptorIndex >= bindingIndex.size())
        return std::nullopt;
    // With ranges of 2 and 3 descriptors, index 3 finds the second binding and element 3 - 2 = 1,
    // while index 5 is past the table and was turned away above. The binding number comes from the
    // range and need not equal its position.
    const VkDescriptorSetLayoutBinding& binding = bindings[bindingIndex[descriptorIndex]];
    return VulkanDescriptorBinding{binding.binding, descriptorIndex - firstIndex[descriptorIndex],
                                   binding.descriptorType};
}

VulkanDescriptorSetLayout::VulkanDescriptorSetLayout(VulkanDevice* device_, const RenderDescriptorSetDesc& desc)
    : device(device_) {
    // Scratch kept per thread so that steady creation allocates nothing.
    thread_local VulkanDescriptorSetLayoutPlan plan;
    thread_local std::vector<VkSampler> immutableSamplers;
    planDescriptorSetLayout(desc, plan);
    immutableSamplers.clear();
    // All handles are gathered before any pointer is taken, since a growing vector may move its
    // storage and leave earlier pointers dangling.
    for (std::uint32_t i = 0; i < desc.descriptorRangesCount; i++) {
        const RenderDescriptorRange& range = desc.descriptorRanges[i];
        if (range.immutableSampler == nullptr)
            continue;
        for (std::uint32_t j = 0; j < range.count; j++)
            immutableSamplers.push_back(static_cast<const VulkanSampler*>(range.immutableSampler[j])->vk);
    }
    std::size_t samplerPosition = 0;
    for (std::uint32_t i = 0; i < desc.descriptorRangesCount; i++) {
        const RenderDescriptorRange& range = desc.descriptorRanges[i];
        if (range.immutableSampler == nullptr)
            continue;
        // Range i and binding i belong together because the plan adds exactly one binding per
        // range. The position advances by the range's count, just as the handles were gathered.
        plan.bindings[i].pImmutableSamplers = immutableSamplers.data() + samplerPosition;
        samplerPosition += range.count;
    }

    VkDescriptorSetLayoutBindingFlagsCreateInfo flagsInfo = vulkanRecord<VkDescriptorSetLayoutBindingFlagsCreateInfo>(
        VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_BINDING_FLAGS_CREATE_INFO);
    VkDescriptorSetLayoutCreateInfo info =
        vulkanRecord<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
    info.flags = plan.createFlags;
    info.bindingCount = static_cast<std::uint32_t>(plan.bindings.size());
    info.pBindings = plan.bindings.data();
    if (!plan.bindingFlags.empty()) {
        flagsInfo.bindingCount = static_cast<std::uint32_t>(plan.bindingFlags.size());
        flagsInfo.pBindingFlags = plan.bindingFlags.data();
        info.pNext = &flagsInfo;
    }
    const VkResult result = vkCreateDescriptorSetLayout(device->vk, &info, nullptr, &vk);
    keepHandleOnSuccess(result, "vkCreateDescriptorSetLayout", vk);
    setBindings = plan.bindings;
    // The sampler pointers lead into the per-thread scratch, which the next layout made on this
    // thread overwrites.
    for (VkDescriptorSetLayoutBinding& binding : setBindings)
        binding.pImmutableSamplers = nullptr;
    firstIndex = plan.firstIndex;
    bindingIndex = plan.bindingIndex;
}

VulkanDescriptorSetLayout::~VulkanDescriptorSetLayout() {
    if (vk != VK_NULL_HANDLE)
        vkDestroyDescriptorSetLayout(device->vk, vk, nullptr);
}

}  // namespace torvid
