/*
 * Turns a list of colour attachments and an optional depth attachment into a render pass plan and
 * a matching list of image views, then creates the render pass and the framebuffer from them. The
 * plan and the views grow in step, colours first and depth last, because Vulkan pairs them by
 * index. Textures are borrowed, while the render pass, the framebuffer and a depth view made here
 * belong to the object.
 */
#include "vulkan_framebuffer.h"

#include <algorithm>

#include "vulkan_device.h"
#include "vulkan_mapping.h"
#include "vulkan_render_pass.h"
#include "vulkan_support.h"
#include "vulkan_texture.h"

namespace torvid {

VulkanDepthAttachmentOps depthAttachmentOps(bool readOnly, bool loadStoreOpNoneSupported) {
    VulkanDepthAttachmentOps ops;
    // Without load/store NONE support a read-only attachment keeps LOAD and STORE and changes only
    // its layout. With it both become NONE, so the pass neither loads nor stores the contents:
    // STORE counts as a write in Vulkan even when no depth is written.
    if (readOnly) {
        ops.layout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL;
        if (loadStoreOpNoneSupported) {
            ops.loadOp = VK_ATTACHMENT_LOAD_OP_NONE_EXT;
            ops.storeOp = VK_ATTACHMENT_STORE_OP_NONE_EXT;
        }
    }
    return ops;
}

VulkanFramebuffer::VulkanFramebuffer(VulkanDevice* device_, const RenderFramebufferDesc& desc)
    : device(device_), depthAttachmentReadOnly(desc.depthAttachmentReadOnly) {
    // Reused by later constructions on the same thread to keep their capacity, so whatever the
    // previous framebuffer left must be cleared before anything is added.
    thread_local VulkanRenderPassPlan plan;
    thread_local std::vector<VkImageView> views;
    plan.attachments.clear();
    plan.colorReferences.clear();
    plan.depthReference = {};
    plan.hasDepth = false;
    views.clear();

    for (std::uint32_t i = 0; i < desc.colorAttachmentsCount; i++) {
        // A view takes precedence over the texture at the same index and supplies format and
        // handle; size and sample count still come from the texture behind it.
        const VulkanTextureView* view =
            desc.colorAttachmentViews != nullptr
                ? static_cast<const VulkanTextureView*>(desc.colorAttachmentViews[i])
                : nullptr;
        const VulkanTexture* texture =
            view != nullptr ? view->texture : static_cast<const VulkanTexture*>(desc.colorAttachments[i]);
        const VkFormat format = view != nullptr ? toVk(view->desc.format) : texture->imageFormat;
        colorAttachments.push_back(texture);
        views.push_back(view != nullptr ? view->vk : texture->imageView);
        if (i == 0) {
            width = texture->desc.width;
            height = texture->desc.height;
        }
        addColorAttachment(plan, format,
                           static_cast<VkSampleCountFlagBits>(bits(texture->desc.multisampling.sampleCount)));
    }

    if (desc.depthAttachment != nullptr || desc.depthAttachmentView != nullptr) {
        const auto* view = static_cast<const VulkanTextureView*>(desc.depthAttachmentView);
        const VulkanTexture* texture =
            view != nullptr ? view->texture : static_cast<const VulkanTexture*>(desc.depthAttachment);
        VkImageView imageView = view != nullptr ? view->vk : texture->imageView;
        const RenderTextureViewDesc viewDesc = view != nullptr ? view->desc : defaultTextureViewDesc(texture->desc);
        // A depth-stencil format gets a view made and owned here, which replaces the caller's view
        // or the texture's own in the attachment list.
        if (viewDesc.format == RenderFormat::D32_FLOAT_S8_UINT) {
            depthAttachmentView =
                std::make_unique<VulkanTextureView>(const_cast<VulkanTexture*>(texture), viewDesc);
            imageView = depthAttachmentView->vk;
        }
        depthAttachment = texture;
        if (desc.colorAttachmentsCount == 0) {
            width = texture->desc.width;
            height = texture->desc.height;
        }
        const VulkanDepthAttachmentOps ops =
            depthAttachmentOps(desc.depthAttachmentReadOnly, device->loadStoreOpNoneSupported);
        addDepthAttachment(plan, toVk(viewDesc.format),
                           static_cast<VkSampleCountFlagBits>(bits(texture->desc.multisampling.sampleCount)),
                           ops.loadOp, ops.storeOp, ops.loadOp, ops.storeOp, ops.layout);
        views.push_back(imageView);
    }

    renderPass = createRenderPass(device, plan);
    // Leaves `vk` null; the destructor copes with either handle missing.
    if (renderPass == VK_NULL_HANDLE)
        return;
    VkFramebufferCreateInfo info = vulkanRecord<VkFramebufferCreateInfo>(VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO);
    info.renderPass = renderPass;
    info.attachmentCount = static_cast<std::uint32_t>(views.size());
    info.pAttachments = views.data();
    info.width = width;
    info.height = height;
    info.layers = 1;
    const VkResult result = vkCreateFramebuffer(device->vk, &info, nullptr, &vk);
    keepHandleOnSuccess(result, "vkCreateFramebuffer", vk);
}

VulkanFramebuffer::~VulkanFramebuffer() {
    // The framebuffer goes before the render pass and the depth view it was created from.
    if (vk != VK_NULL_HANDLE)
        vkDestroyFramebuffer(device->vk, vk, nullptr);
    if (renderPass != VK_NULL_HANDLE)
        vkDestroyRenderPass(device->vk, renderPass, nullptr);
    depthAttachmentView.reset();
    colorAttachments.clear();
}

std::uint32_t VulkanFramebuffer::getWidth() const {
    return width;
}

std::uint32_t VulkanFramebuffer::getHeight() const {
    return height;
}

// Compares textures by address, so a texture attached through a view is found too.
bool VulkanFramebuffer::contains(const VulkanTexture* texture) const {
    return (depthAttachment != nullptr && depthAttachment == texture) ||
           std::find(colorAttachments.begin(), colorAttachments.end(), texture) != colorAttachments.end();
}

}  // namespace torvid
