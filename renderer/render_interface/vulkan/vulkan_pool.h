// Memory pools of the Vulkan back end: buffers and textures placed in the
// blocks of one memory type, chosen by the pool's heap type.
#pragma once

#include <memory>

#include "torvid/render_objects.h"
#include "vulkan_allocator.h"

namespace torvid {

class VulkanDevice;

// What the memory of a pool over `heapType` is asked for: sequential host
// writes for UPLOAD, random host access for READBACK, device-local memory
// preferred for DEFAULT, nothing for any other heap type.
VulkanAllocationRequest poolAllocationRequest(RenderHeapType heapType);
// The allocator's pool record for a description on memory type `memoryType`.
VulkanPoolCreateInfo poolCreateInfo(const RenderPoolDesc& desc, std::uint32_t memoryType);

class VulkanPool : public RenderPool {
public:
    // Failures print their line and leave the pool without memory; its
    // resources then fail as resources without memory do.
    VulkanPool(VulkanDevice* device, const RenderPoolDesc& desc);
    // Resources still placed in the pool keep its blocks until they go.
    ~VulkanPool() override;
    VulkanPool(const VulkanPool&) = delete;
    VulkanPool& operator=(const VulkanPool&) = delete;

    std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) override;
    std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) override;

    std::shared_ptr<VulkanMemoryPool> vk;
    VulkanDevice* device = nullptr;
};

}  // namespace torvid
