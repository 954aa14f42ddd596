// Textures of the Vulkan back end, their views, and the create records
// derived from the interface's descriptions.
#pragma once

#include <memory>
#include <string>

#include <volk.h>

#include "torvid/render_objects.h"
#include "vulkan_allocator.h"

namespace torvid {

class VulkanDevice;
class VulkanPool;

// DEPTH for depth targets, COLOR otherwise.
VkImageAspectFlags textureAspect(const RenderTextureDesc& desc);
VkImageCreateInfo imageCreateInfo(const RenderTextureDesc& desc);
VulkanAllocationRequest textureAllocationRequest(const RenderTextureDesc& desc);
// The view of `image` the description asks for, its counts clamped to what
// the texture has.
VkImageViewCreateInfo textureViewCreateInfo(VkImage image, const RenderTextureDesc& textureDesc,
                                            const RenderTextureViewDesc& viewDesc);
// The texture's own view: every level and layer in its format.
RenderTextureViewDesc defaultTextureViewDesc(const RenderTextureDesc& desc);

class VulkanTexture : public RenderTexture {
public:
    // Allocates the image, in `pool` when one is given, and makes its own
    // view. The pool may go before the texture.
    VulkanTexture(VulkanDevice* device, VulkanPool* pool, const RenderTextureDesc& desc);
    // Wraps an image owned elsewhere (a swap chain's); the image is never
    // freed by the texture.
    VulkanTexture(VulkanDevice* device, const RenderTextureDesc& desc, VkImage borrowedImage);
    ~VulkanTexture() override;
    VulkanTexture(const VulkanTexture&) = delete;
    VulkanTexture& operator=(const VulkanTexture&) = delete;

    std::unique_ptr<RenderTextureView> createTextureView(const RenderTextureViewDesc& desc) override;
    void setName(const std::string& name) override;

    VkImage vk = VK_NULL_HANDLE;
    VkImageView imageView = VK_NULL_HANDLE;
    VkFormat imageFormat = VK_FORMAT_UNDEFINED;
    VkImageSubresourceRange imageSubresourceRange{};
    VulkanDevice* device = nullptr;
    VulkanPool* pool = nullptr;
    VulkanAllocation allocation;
    VulkanAllocationInfo allocationInfo;
    RenderTextureLayout textureLayout = RenderTextureLayout::UNKNOWN;
    RenderBarrierStages barrierStages{};
    bool ownership = false;
    RenderTextureDesc desc;

private:
    void fillSubresourceRange();
    void createImageView();
};

class VulkanTextureView : public RenderTextureView {
public:
    VulkanTextureView(VulkanTexture* texture, const RenderTextureViewDesc& desc);
    ~VulkanTextureView() override;
    VulkanTextureView(const VulkanTextureView&) = delete;
    VulkanTextureView& operator=(const VulkanTextureView&) = delete;

    VkImageView vk = VK_NULL_HANDLE;
    VulkanTexture* texture = nullptr;
    RenderTextureViewDesc desc;
};

}  // namespace torvid
