/*
 * Collects attachment descriptions in a plan and turns the plan into a Vulkan render pass with one
 * subpass. Attachments are appended one by one, and each reference stores the position its
 * attachment gets, so the order of the add calls decides the indices. planPipelineRenderPass
 * resets a plan and fills it with colour first and depth last; createRenderPass then only reads
 * it.
 */
#include "vulkan_render_pass.h"

#include "vulkan_device.h"
#include "vulkan_support.h"

namespace torvid {

// The layout is the same before and after the pass, so the pass does not transition the image: it
// has to be in the colour attachment layout already. Stencil operations do not matter for a colour
// format.
void addColorAttachment(VulkanRenderPassPlan& plan, VkFormat format, VkSampleCountFlagBits samples) {
    VkAttachmentDescription attachment{};
    attachment.format = format;
    attachment.samples = samples;
    attachment.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
    attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    attachment.stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    attachment.stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    attachment.initialLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    attachment.finalLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    // Must come before the push_back below, because the size is still the index of the new
    // attachment: with two present, the third gets 2.
    plan.colorReferences.push_back(
        {static_cast<std::uint32_t>(plan.attachments.size()), VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL});
    plan.attachments.push_back(attachment);
}

// A plan has room for one depth reference. A second call would redirect it to the new attachment
// and leave the earlier one in the list unreferenced.
void addDepthAttachment(VulkanRenderPassPlan& plan, VkFormat format, VkSampleCountFlagBits samples,
                        VkAttachmentLoadOp loadOp, VkAttachmentStoreOp storeOp, VkAttachmentLoadOp stencilLoadOp,
                        VkAttachmentStoreOp stencilStoreOp, VkImageLayout layout) {
    VkAttachmentDescription attachment{};
    attachment.format = format;
    attachment.samples = samples;
    attachment.loadOp = loadOp;
    attachment.storeOp = storeOp;
    attachment.stencilLoadOp = stencilLoadOp;
    attachment.stencilStoreOp = stencilStoreOp;
    attachment.initialLayout = layout;
    attachment.finalLayout = layout;
    plan.depthReference = {static_cast<std::uint32_t>(plan.attachments.size()), layout};
    plan.hasDepth = true;
    plan.attachments.push_back(attachment);
}

void planPipelineRenderPass(const VkFormat* colorFormats, std::uint32_t colorFormatCount, VkFormat depthFormat,
                            VkSampleCountFlagBits samples, VulkanRenderPassPlan& plan) {
    // Everything is reset so that a reused plan carries no attachments or depth reference over.
    plan.attachments.clear();
    plan.colorReferences.clear();
    plan.depthReference = {};
    plan.hasDepth = false;
    for (std::uint32_t i = 0; i < colorFormatCount; i++)
        addColorAttachment(plan, colorFormats[i], samples);
    // VK_FORMAT_UNDEFINED stands for a pipeline without depth; hasDepth then stays false.
    if (depthFormat != VK_FORMAT_UNDEFINED)
        addDepthAttachment(plan, depthFormat, samples, VK_ATTACHMENT_LOAD_OP_LOAD, VK_ATTACHMENT_STORE_OP_STORE,
                           VK_ATTACHMENT_LOAD_OP_LOAD, VK_ATTACHMENT_STORE_OP_STORE,
                           VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL);
}

// The create info points into the plan and at the local subpass, both of which need to live only
// until the call returns. The caller owns the render pass and has to destroy it.
VkRenderPass createRenderPass(VulkanDevice* device, const VulkanRenderPassPlan& plan) {
    VkSubpassDescription subpass{};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = static_cast<std::uint32_t>(plan.colorReferences.size());
    subpass.pColorAttachments = plan.colorReferences.data();
    // A null pointer tells Vulkan the subpass has no depth; the zeroed reference would instead
    // name attachment 0.
    subpass.pDepthStencilAttachment = plan.hasDepth ? &plan.depthReference : nullptr;
    VkRenderPassCreateInfo info = vulkanRecord<VkRenderPassCreateInfo>(VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO);
    info.attachmentCount = static_cast<std::uint32_t>(plan.attachments.size());
    info.pAttachments = plan.attachments.data();
    info.subpassCount = 1;
    info.pSubpasses = &subpass;
    VkRenderPass renderPass = VK_NULL_HANDLE;
    const VkResult result = vkCreateRenderPass(device->vk, &info, nullptr, &renderPass);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateRenderPass", result);
        return VK_NULL_HANDLE;
    }
    return renderPass;
}

}  // namespace torvid
