// The render passes that graphics pipelines and framebuffers are built
// with: one graphics subpass over colour attachments and an optional depth
// attachment, no dependencies, so the two stay compatible.
#pragma once

#include <cstdint>
#include <vector>

#include <volk.h>

namespace torvid {

class VulkanDevice;

struct VulkanRenderPassPlan {
    std::vector<VkAttachmentDescription> attachments;
    std::vector<VkAttachmentReference> colorReferences;
    VkAttachmentReference depthReference{};
    bool hasDepth = false;
};

// A colour attachment at the next position, loaded and stored.
void addColorAttachment(VulkanRenderPassPlan& plan, VkFormat format, VkSampleCountFlagBits samples);
// The depth attachment at the next position, in `layout` from start to end.
void addDepthAttachment(VulkanRenderPassPlan& plan, VkFormat format, VkSampleCountFlagBits samples,
                        VkAttachmentLoadOp loadOp, VkAttachmentStoreOp storeOp, VkAttachmentLoadOp stencilLoadOp,
                        VkAttachmentStoreOp stencilStoreOp, VkImageLayout layout);
// The render pass a graphics pipeline is built against.
void planPipelineRenderPass(const VkFormat* colorFormats, std::uint32_t colorFormatCount, VkFormat depthFormat,
                            VkSampleCountFlagBits samples, VulkanRenderPassPlan& plan);
// Null, with the failure printed, when the driver refuses.
VkRenderPass createRenderPass(VulkanDevice* device, const VulkanRenderPassPlan& plan);

}  // namespace torvid
