// Translation of render-interface values to Vulkan values. Pure functions:
// a value without a Vulkan counterpart becomes the type's *_MAX_ENUM
// (the largest 32-bit signed value), except formats, which become
// VK_FORMAT_UNDEFINED.
#pragma once

#include <cstdint>

#include <vulkan/vulkan.h>

#include "torvid/render_enums.h"
#include "torvid/render_format.h"

namespace torvid {

// TYPELESS formats become their typed sibling.
VkFormat toVk(RenderFormat format);
VkImageLayout toVk(RenderTextureLayout layout);
VkDescriptorType toVk(RenderDescriptorRangeType type);
VkImageType toVk(RenderTextureDimension dimension);
// Array view types when more than one layer (more than six for cubes) is
// viewed; `viewedLayerCount` is the count after clamping.
VkImageViewType toVk(RenderTextureViewDimension dimension, std::uint32_t viewedLayerCount);
VkImageTiling toVk(RenderTextureTiling tiling);
// R..A and the forced values pass through; anything else is IDENTITY.
VkComponentSwizzle toVk(RenderSwizzle swizzle);
VkFilter toVk(RenderFilter filter);
VkSamplerMipmapMode toVk(RenderMipmapMode mode);
VkSamplerAddressMode toVk(RenderTextureAddressMode mode);
VkCompareOp toVk(RenderComparisonFunction function);
VkBorderColor toVk(RenderBorderColor color);
VkPrimitiveTopology toVk(RenderPrimitiveTopology topology);
// Strips restart at the all-ones index.
bool primitiveRestartEnabled(RenderPrimitiveTopology topology);
VkCullModeFlags toVk(RenderCullMode mode);
// Counter-clockwise exactly for COUNTER_CLOCKWISE.
VkFrontFace toVk(RenderFrontFace face);
VkBlendFactor toVk(RenderBlend blend);
VkBlendOp toVk(RenderBlendOperation operation);
VkLogicOp toVk(RenderLogicOperation operation);
VkStencilOp toVk(RenderStencilOp operation);
VkVertexInputRate toVk(RenderInputSlotClassification classification);
VkShaderStageFlagBits toVk(RenderRaytracingShaderType type);
VkAccelerationStructureTypeKHR toVk(RenderAccelerationStructureType type);

// Bit sets. Stage bit 0x100 has no Vulkan stage.
VkShaderStageFlags toVk(RenderShaderStageFlags stages);
VkSampleCountFlags toVk(RenderSampleCounts counts);
RenderSampleCounts toRenderSampleCounts(VkSampleCountFlags counts);
VkColorComponentFlags toVk(RenderColorWriteEnable channels);

// The device type a Vulkan physical device reports; OTHER and values that
// are no type become UNKNOWN.
RenderDeviceType toRenderDeviceType(VkPhysicalDeviceType type);

}  // namespace torvid
