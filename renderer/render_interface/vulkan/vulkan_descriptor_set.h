// Descriptor sets of the Vulkan back end: each lives in a descriptor pool of
// its own, sized exactly for it, a variable-sized last range included.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <volk.h>

#include "torvid/render_objects.h"
#include "vulkan_descriptor_set_layout.h"

namespace torvid {

class VulkanDevice;

// The boundless range's allocated size: boundlessRangeSize, or 1 when that
// is 0; 0 for a set that is not boundless.
std::uint32_t boundlessDescriptorCount(const RenderDescriptorSetDesc& desc);
// One size per descriptor type, in type order, the boundless range counted
// with its allocated size.
void descriptorPoolSizes(const RenderDescriptorSetDesc& desc, std::vector<VkDescriptorPoolSize>& sizes);

class VulkanDescriptorSet : public RenderDescriptorSet {
public:
    VulkanDescriptorSet(VulkanDevice* device, const RenderDescriptorSetDesc& desc);
    ~VulkanDescriptorSet() override;
    VulkanDescriptorSet(const VulkanDescriptorSet&) = delete;
    VulkanDescriptorSet& operator=(const VulkanDescriptorSet&) = delete;

    void setBuffer(std::uint32_t descriptorIndex, const RenderBuffer* buffer, std::uint64_t bufferSize,
                   const RenderBufferStructuredView* bufferStructuredView,
                   const RenderBufferFormattedView* bufferFormattedView) override;
    void setTexture(std::uint32_t descriptorIndex, const RenderTexture* texture, RenderTextureLayout textureLayout,
                    const RenderTextureView* textureView) override;
    void setSampler(std::uint32_t descriptorIndex, const RenderSampler* sampler) override;
    void setAccelerationStructure(std::uint32_t descriptorIndex,
                                  const RenderAccelerationStructure* accelerationStructure) override;

    VkDescriptorSet vk = VK_NULL_HANDLE;
    std::unique_ptr<VulkanDescriptorSetLayout> setLayout;
    VkDescriptorPool descriptorPool = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;

private:
    // Writes one descriptor; `record` fills the write's payload.
    template <typename Fill>
    void write(std::uint32_t descriptorIndex, Fill&& record);
};

}  // namespace torvid
