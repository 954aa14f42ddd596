// Acceleration structures of the Vulkan back end: a structure placed in a
// range of a buffer.
#pragma once

#include <volk.h>

#include "torvid/render_objects.h"

namespace torvid {

class VulkanDevice;

// The structure over `buffer` the description places.
VkAccelerationStructureCreateInfoKHR accelerationStructureCreateInfo(const RenderAccelerationStructureDesc& desc,
                                                                     VkBuffer buffer);

class VulkanAccelerationStructure : public RenderAccelerationStructure {
public:
    VulkanAccelerationStructure(VulkanDevice* device, const RenderAccelerationStructureDesc& desc);
    ~VulkanAccelerationStructure() override;
    VulkanAccelerationStructure(const VulkanAccelerationStructure&) = delete;
    VulkanAccelerationStructure& operator=(const VulkanAccelerationStructure&) = delete;

    VkAccelerationStructureKHR vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;
    RenderAccelerationStructureType type = RenderAccelerationStructureType::UNKNOWN;
};

}  // namespace torvid
