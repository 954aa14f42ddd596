// Buffers of the Vulkan back end and their formatted (texel) views.
#pragma once

#include <memory>
#include <string>

#include <volk.h>

#include "torvid/render_objects.h"
#include "vulkan_allocator.h"

namespace torvid {

class VulkanDevice;
class VulkanPool;

// What a buffer description asks of Vulkan.
struct VulkanBufferPlan {
    VkBufferCreateInfo info{};
    VulkanAllocationRequest request;
    // A shader binding table's start must meet the device's group base
    // alignment; 0 when the buffer has no such need.
    VkDeviceSize minAlignment = 0;
};

VulkanBufferPlan planBuffer(const RenderBufferDesc& desc, bool bufferDeviceAddressSupported,
                            VkDeviceSize shaderGroupBaseAlignment);

class VulkanBuffer : public RenderBuffer {
public:
    // `pool` may be null; the buffer's memory then is its own. The pool may
    // go before the buffer: the memory stays until the buffer goes.
    VulkanBuffer(VulkanDevice* device, VulkanPool* pool, const RenderBufferDesc& desc);
    ~VulkanBuffer() override;
    VulkanBuffer(const VulkanBuffer&) = delete;
    VulkanBuffer& operator=(const VulkanBuffer&) = delete;

    void* map(std::uint32_t subresource, const RenderRange* readRange) override;
    void unmap(std::uint32_t subresource, const RenderRange* writtenRange) override;
    std::unique_ptr<RenderBufferFormattedView> createBufferFormattedView(RenderFormat format) override;
    void setName(const std::string& name) override;
    std::uint64_t getDeviceAddress() const override;

    VkBuffer vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;
    VulkanPool* pool = nullptr;
    VulkanAllocation allocation;
    VulkanAllocationInfo allocationInfo;
    RenderBufferDesc desc;
    RenderBarrierStages barrierStages{};
};

class VulkanBufferFormattedView : public RenderBufferFormattedView {
public:
    VulkanBufferFormattedView(VulkanBuffer* buffer, RenderFormat format);
    ~VulkanBufferFormattedView() override;
    VulkanBufferFormattedView(const VulkanBufferFormattedView&) = delete;
    VulkanBufferFormattedView& operator=(const VulkanBufferFormattedView&) = delete;

    VkBufferView vk = VK_NULL_HANDLE;
    VulkanBuffer* buffer = nullptr;
};

}  // namespace torvid
