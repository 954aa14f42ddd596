// Descriptor-set layouts of the Vulkan back end, and how a descriptor index
// of the interface (counted through a set's ranges in order) becomes a
// Vulkan binding and array element.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <volk.h>

#include "torvid/render_records.h"

namespace torvid {

class VulkanDevice;

// One binding per range in range order, and per descriptor the set index of
// the first descriptor of its range and the position of its range's
// binding. Immutable samplers are left out (see the layout).
struct VulkanDescriptorSetLayoutPlan {
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    std::vector<std::uint32_t> firstIndex;
    std::vector<std::uint32_t> bindingIndex;
    // Empty unless the last range is boundless.
    std::vector<VkDescriptorBindingFlags> bindingFlags;
    VkDescriptorSetLayoutCreateFlags createFlags = 0;
};

void planDescriptorSetLayout(const RenderDescriptorSetDesc& desc, VulkanDescriptorSetLayoutPlan& plan);

// Where a descriptor index lands.
struct VulkanDescriptorBinding {
    std::uint32_t binding = 0;
    std::uint32_t arrayElement = 0;
    VkDescriptorType type = VK_DESCRIPTOR_TYPE_MAX_ENUM;

    bool operator==(const VulkanDescriptorBinding&) const = default;
};

// None for an index past the descriptors the description declared.
std::optional<VulkanDescriptorBinding> descriptorBinding(const std::vector<VkDescriptorSetLayoutBinding>& bindings,
                                                         const std::vector<std::uint32_t>& firstIndex,
                                                         const std::vector<std::uint32_t>& bindingIndex,
                                                         std::uint32_t descriptorIndex);

// Owned by a pipeline layout or by a descriptor set.
class VulkanDescriptorSetLayout {
public:
    VulkanDescriptorSetLayout(VulkanDevice* device, const RenderDescriptorSetDesc& desc);
    ~VulkanDescriptorSetLayout();
    VulkanDescriptorSetLayout(const VulkanDescriptorSetLayout&) = delete;
    VulkanDescriptorSetLayout& operator=(const VulkanDescriptorSetLayout&) = delete;

    std::optional<VulkanDescriptorBinding> binding(std::uint32_t descriptorIndex) const {
        return descriptorBinding(setBindings, firstIndex, bindingIndex, descriptorIndex);
    }

    VkDescriptorSetLayout vk = VK_NULL_HANDLE;
    // Their immutable-sampler pointers are not kept past creation.
    std::vector<VkDescriptorSetLayoutBinding> setBindings;
    std::vector<std::uint32_t> firstIndex;
    std::vector<std::uint32_t> bindingIndex;
    VulkanDevice* device = nullptr;
};

}  // namespace torvid
