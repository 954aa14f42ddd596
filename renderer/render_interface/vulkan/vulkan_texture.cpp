/*
 * Turns the interface's texture descriptions into Vulkan create records, and holds the images and
 * views made from them. The free functions only translate; both texture constructors store the
 * description, derive the format and subresource range from it, get hold of an image and then
 * build the texture's own view. That view and the ones from createTextureView share one record
 * builder, so the same clamping and aspect rule apply to both. Views keep a plain pointer to their
 * texture and the texture one to its device, so views must go first, then textures, then the
 * device.
 */
#include "vulkan_texture.h"

#include "vulkan_device.h"
#include "vulkan_device_rules.h"
#include "vulkan_mapping.h"
#include "vulkan_pool.h"
#include "vulkan_support.h"

namespace torvid {

VkImageAspectFlags textureAspect(const RenderTextureDesc& desc) {
    return hasAny(desc.flags, RenderTextureFlags::DEPTH_TARGET) ? VK_IMAGE_ASPECT_DEPTH_BIT
                                                                 : VK_IMAGE_ASPECT_COLOR_BIT;
}

// Builds the record from the description alone. It starts out exclusive to one queue family; the
// owning constructor applies the device's queue sharing afterwards.
VkImageCreateInfo imageCreateInfo(const RenderTextureDesc& desc) {
    VkImageCreateInfo info = vulkanRecord<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
    info.imageType = toVk(desc.dimension);
    info.format = toVk(desc.format);
    info.extent = {desc.width, desc.height, desc.depth};
    info.mipLevels = desc.mipLevels;
    info.arrayLayers = desc.arraySize;
    // The bits are cast, not mapped, so the interface's sample counts must have the values of
    // Vulkan's flags, where 4 samples is the bit 4.
    info.samples = static_cast<VkSampleCountFlagBits>(bits(desc.multisampling.sampleCount));
    info.tiling = toVk(desc.tiling);
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    // An image in this layout has no defined contents, so a barrier has to move it to a usable
    // layout before its first use.
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    // Usage is fixed once the image exists, so copying and sampling are asked for on every texture
    // and only the attachment and storage uses depend on flags.
    info.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
    if (hasAny(desc.flags, RenderTextureFlags::RENDER_TARGET))
        info.usage |= VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    if (hasAny(desc.flags, RenderTextureFlags::DEPTH_TARGET))
        info.usage |= VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
    if (hasAny(desc.flags, RenderTextureFlags::STORAGE))
        info.usage |= VK_IMAGE_USAGE_STORAGE_BIT;
    // Vulkan refuses cube views of an image made without this flag, and with it demands square 2D
    // images of at least 6 layers.
    if (hasAny(desc.flags, RenderTextureFlags::CUBE))
        info.flags |= VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT;
    // Vulkan requires this flag on a depth image that is rendered with custom sample locations.
    if (hasAny(desc.flags, RenderTextureFlags::DEPTH_TARGET) && desc.multisampling.sampleLocationsEnabled)
        info.flags |= VK_IMAGE_CREATE_SAMPLE_LOCATIONS_COMPATIBLE_DEPTH_BIT_EXT;
    return info;
}

VulkanAllocationRequest textureAllocationRequest(const RenderTextureDesc& desc) {
    VulkanAllocationRequest request;
    request.preferredFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    request.dedicated = desc.committed;
    return request;
}

// Only the counts are clamped: with 10 levels and a first slice of 3, 7 levels are left to view.
// The first slice and layer pass through unchanged, so the caller must keep them inside the
// texture.
VkImageViewCreateInfo textureViewCreateInfo(VkImage image, const RenderTextureDesc& textureDesc,
                                            const RenderTextureViewDesc& viewDesc) {
    const std::uint32_t levels = clampViewedCount(textureDesc.mipLevels, viewDesc.mipSlice, viewDesc.mipLevels);
    const std::uint32_t layers = clampViewedCount(textureDesc.arraySize, viewDesc.arrayIndex, viewDesc.arraySize);
    VkImageViewCreateInfo info = vulkanRecord<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
    info.image = image;
    // The view type is picked with the clamped layer count, so it agrees with the range below.
    info.viewType = toVk(viewDesc.dimension, layers);
    info.format = toVk(viewDesc.format);
    info.components = {toVk(viewDesc.componentMapping.r), toVk(viewDesc.componentMapping.g),
                       toVk(viewDesc.componentMapping.b), toVk(viewDesc.componentMapping.a)};
    // The aspect follows the texture's flags, not the view's format: a view of a depth target
    // selects depth whatever format it names.
    info.subresourceRange = {textureAspect(textureDesc), viewDesc.mipSlice, levels, viewDesc.arrayIndex, layers};
    return info;
}

// Sets only format and dimension; levels, layers and component mapping keep the view description's
// defaults. Flags are not looked at, so a cube texture of dimension TEXTURE_2D gets a TEXTURE_2D
// view here.
RenderTextureViewDesc defaultTextureViewDesc(const RenderTextureDesc& desc) {
    RenderTextureViewDesc view;
    view.format = desc.format;
    switch (desc.dimension) {
    case RenderTextureDimension::TEXTURE_1D: view.dimension = RenderTextureViewDimension::TEXTURE_1D; break;
    case RenderTextureDimension::TEXTURE_2D: view.dimension = RenderTextureViewDimension::TEXTURE_2D; break;
    case RenderTextureDimension::TEXTURE_3D: view.dimension = RenderTextureViewDimension::TEXTURE_3D; break;
    case RenderTextureDimension::UNKNOWN: view.dimension = RenderTextureViewDimension::UNKNOWN; break;
    }
    return view;
}

VulkanTexture::VulkanTexture(VulkanDevice* device_, VulkanPool* pool_, const RenderTextureDesc& desc_)
    : device(device_), pool(pool_), ownership(true), desc(desc_) {
    imageFormat = toVk(desc.format);
    fillSubresourceRange();
    VkImageCreateInfo info = imageCreateInfo(desc);
    const VulkanResourceSharing sharing = resourceSharing(device->queueFamilyIndices);
    applyResourceSharing(info, sharing);
    VkResult result = VK_ERROR_INITIALIZATION_FAILED;  // a pool without memory places nothing
    // Without a pool the allocator gets a null pool handle. A pool whose own handle is null skips
    // the call, and the preset error is what gets reported.
    if (pool == nullptr || pool->vk)
        result = device->allocator->createImage(info, textureAllocationRequest(desc), vk, allocation, allocationInfo,
                                                pool != nullptr ? pool->vk : nullptr);
    // Returning here keeps imageView null, so no view is attempted without an image and the
    // destructor has none to destroy.
    if (result != VK_SUCCESS) {
        printVulkanFailure("vmaCreateImage", result);
        return;
    }
    createImageView();
}

// The description must match the borrowed image, since the view's format and counts come from it.
// The view still belongs to this texture and is destroyed with it.
VulkanTexture::VulkanTexture(VulkanDevice* device_, const RenderTextureDesc& desc_, VkImage borrowedImage)
    : vk(borrowedImage), device(device_), ownership(false), desc(desc_) {
    imageFormat = toVk(desc.format);
    fillSubresourceRange();
    createImageView();
}

void VulkanTexture::fillSubresourceRange() {
    imageSubresourceRange = {textureAspect(desc), 0, desc.mipLevels, 0, desc.arraySize};
}

// Reads vk, desc and device, so both constructors call it last.
void VulkanTexture::createImageView() {
    const VkImageViewCreateInfo info = textureViewCreateInfo(vk, desc, defaultTextureViewDesc(desc));
    const VkResult result = vkCreateImageView(device->vk, &info, nullptr, &imageView);
    keepHandleOnSuccess(result, "vkCreateImageView", imageView);
}

// The view goes before the image it refers to. The pool is not touched, as it may already be gone.
VulkanTexture::~VulkanTexture() {
    if (imageView != VK_NULL_HANDLE)
        vkDestroyImageView(device->vk, imageView, nullptr);
    if (ownership && vk != VK_NULL_HANDLE)
        device->allocator->destroyImage(vk, allocation);
}

std::unique_ptr<RenderTextureView> VulkanTexture::createTextureView(const RenderTextureViewDesc& viewDesc) {
    return std::make_unique<VulkanTextureView>(this, viewDesc);
}

void VulkanTexture::setName(const std::string&) {}

VulkanTextureView::VulkanTextureView(VulkanTexture* texture_, const RenderTextureViewDesc& desc_)
    : texture(texture_), desc(desc_) {
    const VkImageViewCreateInfo info = textureViewCreateInfo(texture->vk, texture->desc, desc);
    const VkResult result = vkCreateImageView(texture->device->vk, &info, nullptr, &vk);
    keepHandleOnSuccess(result, "vkCreateImageView", vk);
}

// The device is reached through the texture, which must therefore still be alive.
VulkanTextureView::~VulkanTextureView() {
    if (vk != VK_NULL_HANDLE)
        vkDestroyImageView(texture->device->vk, vk, nullptr);
}

}  // namespace torvid
