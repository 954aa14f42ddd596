// Framebuffers of the Vulkan back end: colour and depth attachments
// gathered into a VkFramebuffer with a render pass of its own, compatible
// with the pipelines' render passes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <volk.h>

#include "torvid/render_objects.h"

namespace torvid {

class VulkanDevice;
class VulkanTexture;
class VulkanTextureView;

// The load and store operations of a depth attachment, depth and stencil
// alike.
struct VulkanDepthAttachmentOps {
    VkAttachmentLoadOp loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
    VkAttachmentStoreOp storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    VkImageLayout layout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;

    bool operator==(const VulkanDepthAttachmentOps&) const = default;
};

VulkanDepthAttachmentOps depthAttachmentOps(bool readOnly, bool loadStoreOpNoneSupported);

class VulkanFramebuffer : public RenderFramebuffer {
public:
    VulkanFramebuffer(VulkanDevice* device, const RenderFramebufferDesc& desc);
    ~VulkanFramebuffer() override;
    VulkanFramebuffer(const VulkanFramebuffer&) = delete;
    VulkanFramebuffer& operator=(const VulkanFramebuffer&) = delete;

    std::uint32_t getWidth() const override;
    std::uint32_t getHeight() const override;
    // A colour attachment or the depth texture.
    bool contains(const VulkanTexture* texture) const;

    VulkanDevice* device = nullptr;
    VkFramebuffer vk = VK_NULL_HANDLE;
    VkRenderPass renderPass = VK_NULL_HANDLE;
    std::vector<const VulkanTexture*> colorAttachments;
    const VulkanTexture* depthAttachment = nullptr;
    std::unique_ptr<VulkanTextureView> depthAttachmentView;  // made for depth-stencil formats
    bool depthAttachmentReadOnly = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

}  // namespace torvid
