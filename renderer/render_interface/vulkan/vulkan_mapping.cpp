/*
 * Translates the renderer's enumerations and flag sets into Vulkan's, and sample counts and device
 * types back. The main methods are tables indexed by the enumerator's value, subtraction of 1
 * where both sides run in the same order, and switches for short enumerations; flag sets are
 * masked or translated bit by bit. Unknown input raises no error: it usually becomes a MAX_ENUM
 * value, but formats, swizzles, front faces and flag sets have fallbacks of their own. Tables
 * depend on the order of the enumerators, so the two must change together.
 */
#include "vulkan_mapping.h"

#include <array>
#include <cstddef>

namespace torvid {
namespace {

template <typename E>
constexpr std::uint32_t value(E e) {
    return static_cast<std::uint32_t>(e);
}

// Looks `e` up in a table indexed by its value; `missing` beyond the table.
template <typename T, std::size_t N, typename E>
constexpr T lookUp(const std::array<T, N>& table, E e, T missing) {
    // With the 11 entries of `layouts`, value 10 gives VK_IMAGE_LAYOUT_PRESENT_SRC_KHR and value
    // 11 gives `missing`. The test must come before the read, since std::array's operator[] does
    // not promise to check its index.
    return value(e) < N ? table[value(e)] : missing;
}

// Enumerations whose Vulkan values are their own values minus 1.
template <typename T, typename E>
constexpr T minusOne(E e, E last) {
    // Value 0 is refused because subtracting 1 would wrap to 0xFFFFFFFF. The number returned
    // instead is the one Vulkan gives its MAX_ENUM enumerators, so an unknown value looks the same
    // as one from the switches. Value 1 becomes 0, Vulkan's first enumerator.
    if (value(e) == 0 || value(e) > value(last))
        return static_cast<T>(0x7FFFFFFF);
    return static_cast<T>(value(e) - 1);
}

// The size follows `renderFormatLast`, so too many rows fail to compile, but a row left out does
// not: the rows after it shift down and the last becomes zero, VK_FORMAT_UNDEFINED. Vulkan has no
// typeless formats, so a typeless row names a concrete format of the same size, floating point for
// the 16-bit and 32-bit channels and UNORM for the 8-bit ones; R8G8B8A8_TYPELESS gives
// VK_FORMAT_R8G8B8A8_UNORM.
constexpr std::array<VkFormat, value(renderFormatLast) + 1> formats = {
    VK_FORMAT_UNDEFINED,
    VK_FORMAT_R32G32B32A32_SFLOAT,  // R32G32B32A32_TYPELESS
    VK_FORMAT_R32G32B32A32_SFLOAT,
    VK_FORMAT_R32G32B32A32_UINT,
    VK_FORMAT_R32G32B32A32_SINT,
    VK_FORMAT_R32G32B32_SFLOAT,  // R32G32B32_TYPELESS
    VK_FORMAT_R32G32B32_SFLOAT,
    VK_FORMAT_R32G32B32_UINT,
    VK_FORMAT_R32G32B32_SINT,
    VK_FORMAT_R16G16B16A16_SFLOAT,  // R16G16B16A16_TYPELESS
    VK_FORMAT_R16G16B16A16_SFLOAT,
    VK_FORMAT_R16G16B16A16_UNORM,
    VK_FORMAT_R16G16B16A16_UINT,
    VK_FORMAT_R16G16B16A16_SNORM,
    VK_FORMAT_R16G16B16A16_SINT,
    VK_FORMAT_R32G32_SFLOAT,  // R32G32_TYPELESS
    VK_FORMAT_R32G32_SFLOAT,
    // The two-channel 32-bit integer formats exist in Vulkan as they do in
    // Direct3D 12, so both back ends can create them.
    VK_FORMAT_R32G32_UINT,
    VK_FORMAT_R32G32_SINT,
    VK_FORMAT_R8G8B8A8_UNORM,  // R8G8B8A8_TYPELESS
    VK_FORMAT_R8G8B8A8_UNORM,
    VK_FORMAT_R8G8B8A8_UINT,
    VK_FORMAT_R8G8B8A8_SNORM,
    VK_FORMAT_R8G8B8A8_SINT,
    VK_FORMAT_B8G8R8A8_UNORM,
    VK_FORMAT_R16G16_SFLOAT,  // R16G16_TYPELESS
    VK_FORMAT_R16G16_SFLOAT,
    VK_FORMAT_R16G16_UNORM,
    VK_FORMAT_R16G16_UINT,
    VK_FORMAT_R16G16_SNORM,
    VK_FORMAT_R16G16_SINT,
    VK_FORMAT_R32_SFLOAT,  // R32_TYPELESS
    VK_FORMAT_D32_SFLOAT,
    VK_FORMAT_D32_SFLOAT_S8_UINT,
    VK_FORMAT_R32_SFLOAT,
    VK_FORMAT_R32_UINT,
    VK_FORMAT_R32_SINT,
    VK_FORMAT_R8G8_UNORM,  // R8G8_TYPELESS
    VK_FORMAT_R8G8_UNORM,
    VK_FORMAT_R8G8_UINT,
    VK_FORMAT_R8G8_SNORM,
    VK_FORMAT_R8G8_SINT,
    VK_FORMAT_R16_SFLOAT,  // R16_TYPELESS
    VK_FORMAT_R16_SFLOAT,
    VK_FORMAT_D16_UNORM,
    VK_FORMAT_R16_UNORM,
    VK_FORMAT_R16_UINT,
    VK_FORMAT_R16_SNORM,
    VK_FORMAT_R16_SINT,
    VK_FORMAT_R8_UNORM,  // R8_TYPELESS
    VK_FORMAT_R8_UNORM,
    VK_FORMAT_R8_UINT,
    VK_FORMAT_R8_SNORM,
    VK_FORMAT_R8_SINT,
    VK_FORMAT_BC1_RGBA_UNORM_BLOCK,  // BC1_TYPELESS
    VK_FORMAT_BC1_RGBA_UNORM_BLOCK,
    VK_FORMAT_BC1_RGBA_SRGB_BLOCK,
    VK_FORMAT_BC2_UNORM_BLOCK,  // BC2_TYPELESS
    VK_FORMAT_BC2_UNORM_BLOCK,
    VK_FORMAT_BC2_SRGB_BLOCK,
    VK_FORMAT_BC3_UNORM_BLOCK,  // BC3_TYPELESS
    VK_FORMAT_BC3_UNORM_BLOCK,
    VK_FORMAT_BC3_SRGB_BLOCK,
    VK_FORMAT_BC4_UNORM_BLOCK,  // BC4_TYPELESS
    VK_FORMAT_BC4_UNORM_BLOCK,
    VK_FORMAT_BC4_SNORM_BLOCK,
    VK_FORMAT_BC5_UNORM_BLOCK,  // BC5_TYPELESS
    VK_FORMAT_BC5_UNORM_BLOCK,
    VK_FORMAT_BC5_SNORM_BLOCK,
    VK_FORMAT_BC6H_UFLOAT_BLOCK,  // BC6H_TYPELESS
    VK_FORMAT_BC6H_UFLOAT_BLOCK,
    VK_FORMAT_BC6H_SFLOAT_BLOCK,
    VK_FORMAT_BC7_UNORM_BLOCK,  // BC7_TYPELESS
    VK_FORMAT_BC7_UNORM_BLOCK,
    VK_FORMAT_BC7_SRGB_BLOCK,
};

// Resolve source and destination share the transfer layouts, which vkCmdResolveImage accepts, so a
// change from a copy to a resolve layout can have equal old and new Vulkan layouts.
constexpr std::array<VkImageLayout, 11> layouts = {
    VK_IMAGE_LAYOUT_UNDEFINED,
    VK_IMAGE_LAYOUT_GENERAL,
    VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
    VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
    VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL,
    VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL,
    VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
    VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
    VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,  // RESOLVE_SOURCE
    VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,  // RESOLVE_DEST
    VK_IMAGE_LAYOUT_PRESENT_SRC_KHR,
};

// The four structured and byte-address kinds become one storage buffer type, because a Vulkan
// descriptor type does not tell read-only from writable or say how the shader lays the data out.
// The mapping therefore cannot be reversed.
constexpr std::array<VkDescriptorType, 12> descriptorTypes = {
    VK_DESCRIPTOR_TYPE_MAX_ENUM,
    VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER,
    VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER,
    VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER,
    VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE,
    VK_DESCRIPTOR_TYPE_STORAGE_IMAGE,
    VK_DESCRIPTOR_TYPE_SAMPLER,
    VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,  // STRUCTURED_BUFFER
    VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,  // READ_WRITE_STRUCTURED_BUFFER
    VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,  // BYTE_ADDRESS_BUFFER
    VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,  // READ_WRITE_BYTE_ADDRESS_BUFFER
    VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR,
};

// Subtracting 1 would not do here, since Vulkan orders the factors differently: index 5 holds
// VK_BLEND_FACTOR_SRC_ALPHA, whose value is 6, while 5 - 1 is VK_BLEND_FACTOR_DST_COLOR.
constexpr std::array<VkBlendFactor, 18> blendFactors = {
    VK_BLEND_FACTOR_MAX_ENUM,
    VK_BLEND_FACTOR_ZERO,
    VK_BLEND_FACTOR_ONE,
    VK_BLEND_FACTOR_SRC_COLOR,
    VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR,
    VK_BLEND_FACTOR_SRC_ALPHA,
    VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA,
    VK_BLEND_FACTOR_DST_ALPHA,
    VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA,
    VK_BLEND_FACTOR_DST_COLOR,
    VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR,
    VK_BLEND_FACTOR_SRC_ALPHA_SATURATE,
    VK_BLEND_FACTOR_CONSTANT_COLOR,
    VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_COLOR,
    VK_BLEND_FACTOR_SRC1_COLOR,
    VK_BLEND_FACTOR_ONE_MINUS_SRC1_COLOR,
    VK_BLEND_FACTOR_SRC1_ALPHA,
    VK_BLEND_FACTOR_ONE_MINUS_SRC1_ALPHA,
};

// Vulkan's order differs here too: index 2 holds VK_LOGIC_OP_SET, which is 15 in Vulkan, whereas 2
// - 1 is VK_LOGIC_OP_AND.
constexpr std::array<VkLogicOp, 17> logicOps = {
    VK_LOGIC_OP_MAX_ENUM,
    VK_LOGIC_OP_CLEAR,
    VK_LOGIC_OP_SET,
    VK_LOGIC_OP_COPY,
    VK_LOGIC_OP_COPY_INVERTED,
    VK_LOGIC_OP_NO_OP,
    VK_LOGIC_OP_INVERT,
    VK_LOGIC_OP_AND,
    VK_LOGIC_OP_NAND,
    VK_LOGIC_OP_OR,
    VK_LOGIC_OP_NOR,
    VK_LOGIC_OP_XOR,
    VK_LOGIC_OP_EQUIVALENT,
    VK_LOGIC_OP_AND_REVERSE,
    VK_LOGIC_OP_AND_INVERTED,
    VK_LOGIC_OP_OR_REVERSE,
    VK_LOGIC_OP_OR_INVERTED,
};

// Indexed by a plain number that names one shader type, unlike `stageBits`, which is matched
// against a set of flags.
constexpr std::array<VkShaderStageFlagBits, 7> raytracingStages = {
    VK_SHADER_STAGE_FLAG_BITS_MAX_ENUM,
    VK_SHADER_STAGE_RAYGEN_BIT_KHR,
    VK_SHADER_STAGE_MISS_BIT_KHR,
    VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR,
    VK_SHADER_STAGE_ANY_HIT_BIT_KHR,
    VK_SHADER_STAGE_INTERSECTION_BIT_KHR,
    VK_SHADER_STAGE_CALLABLE_BIT_KHR,
};

struct StageBit {
    RenderShaderStageFlags render;
    VkShaderStageFlagBits vulkan;
};

constexpr std::array<StageBit, 9> stageBits = {{
    {RenderShaderStageFlags::VERTEX, VK_SHADER_STAGE_VERTEX_BIT},
    {RenderShaderStageFlags::GEOMETRY, VK_SHADER_STAGE_GEOMETRY_BIT},
    {RenderShaderStageFlags::PIXEL, VK_SHADER_STAGE_FRAGMENT_BIT},
    {RenderShaderStageFlags::COMPUTE, VK_SHADER_STAGE_COMPUTE_BIT},
    {RenderShaderStageFlags::RAYGEN, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
    {RenderShaderStageFlags::ANY_HIT, VK_SHADER_STAGE_ANY_HIT_BIT_KHR},
    {RenderShaderStageFlags::CLOSEST_HIT, VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR},
    {RenderShaderStageFlags::MISS, VK_SHADER_STAGE_MISS_BIT_KHR},
    {RenderShaderStageFlags::CALLABLE, VK_SHADER_STAGE_CALLABLE_BIT_KHR},
}};

// One bit for each count from 1 to 64 samples; VK_SAMPLE_COUNT_64_BIT is 0x40, so the seven bits
// add up to 0x7F.
constexpr std::uint32_t sampleCountBits = 0x7F;
// Red, green, blue and alpha are 1, 2, 4 and 8 in Vulkan.
constexpr std::uint32_t colorComponentBits = 0xF;

}  // namespace

// A value beyond the table gives the same VK_FORMAT_UNDEFINED as entry 0, so the caller cannot
// tell the two apart.
VkFormat toVk(RenderFormat format) {
    return lookUp(formats, format, VK_FORMAT_UNDEFINED);
}

VkImageLayout toVk(RenderTextureLayout layout) {
    // VK_IMAGE_LAYOUT_UNDEFINED is a real layout, the answer for value 0, so a value out of range
    // needs a different one.
    return lookUp(layouts, layout, VK_IMAGE_LAYOUT_MAX_ENUM);
}

VkDescriptorType toVk(RenderDescriptorRangeType type) {
    return lookUp(descriptorTypes, type, VK_DESCRIPTOR_TYPE_MAX_ENUM);
}

// The switch has no default, so compilers can warn about an enumerator added later; UNKNOWN and
// stray numbers both reach the return at the end. The other switches to Vulkan values follow the
// same pattern.
VkImageType toVk(RenderTextureDimension dimension) {
    switch (dimension) {
    case RenderTextureDimension::TEXTURE_1D: return VK_IMAGE_TYPE_1D;
    case RenderTextureDimension::TEXTURE_2D: return VK_IMAGE_TYPE_2D;
    case RenderTextureDimension::TEXTURE_3D: return VK_IMAGE_TYPE_3D;
    case RenderTextureDimension::UNKNOWN: break;
    }
    return VK_IMAGE_TYPE_MAX_ENUM;
}

// Chooses between the plain and the array type by the layer count. One layer of TEXTURE_2D gives a
// 2D view and two give a 2D array; a count of 0 also gives the plain type. 3D views have no array
// form, so the count is ignored there.
VkImageViewType toVk(RenderTextureViewDimension dimension, std::uint32_t viewedLayerCount) {
    switch (dimension) {
    case RenderTextureViewDimension::TEXTURE_1D:
        return viewedLayerCount >= 2 ? VK_IMAGE_VIEW_TYPE_1D_ARRAY : VK_IMAGE_VIEW_TYPE_1D;
    case RenderTextureViewDimension::TEXTURE_2D:
        return viewedLayerCount >= 2 ? VK_IMAGE_VIEW_TYPE_2D_ARRAY : VK_IMAGE_VIEW_TYPE_2D;
    case RenderTextureViewDimension::TEXTURE_3D: return VK_IMAGE_VIEW_TYPE_3D;
    case RenderTextureViewDimension::TEXTURE_CUBE:
        // A cube takes six layers, so 6 is still a single cube, and an array of two has 12.
        return viewedLayerCount >= 7 ? VK_IMAGE_VIEW_TYPE_CUBE_ARRAY : VK_IMAGE_VIEW_TYPE_CUBE;
    case RenderTextureViewDimension::UNKNOWN: break;
    }
    return VK_IMAGE_VIEW_TYPE_MAX_ENUM;
}

VkImageTiling toVk(RenderTextureTiling tiling) {
    switch (tiling) {
    case RenderTextureTiling::OPTIMAL: return VK_IMAGE_TILING_OPTIMAL;
    case RenderTextureTiling::LINEAR: return VK_IMAGE_TILING_LINEAR;
    }
    return VK_IMAGE_TILING_MAX_ENUM;
}

// Numbers past A fall back to the identity swizzle, which leaves the channel as it is, so a stray
// value still yields a valid Vulkan swizzle.
VkComponentSwizzle toVk(RenderSwizzle swizzle) {
    // The two enumerations share their numbers.
    if (value(swizzle) > value(RenderSwizzle::A))
        return VK_COMPONENT_SWIZZLE_IDENTITY;
    return static_cast<VkComponentSwizzle>(value(swizzle));
}

VkFilter toVk(RenderFilter filter) {
    switch (filter) {
    case RenderFilter::NEAREST: return VK_FILTER_NEAREST;
    case RenderFilter::LINEAR: return VK_FILTER_LINEAR;
    case RenderFilter::UNKNOWN: break;
    }
    return VK_FILTER_MAX_ENUM;
}

VkSamplerMipmapMode toVk(RenderMipmapMode mode) {
    switch (mode) {
    case RenderMipmapMode::NEAREST: return VK_SAMPLER_MIPMAP_MODE_NEAREST;
    case RenderMipmapMode::LINEAR: return VK_SAMPLER_MIPMAP_MODE_LINEAR;
    case RenderMipmapMode::UNKNOWN: break;
    }
    return VK_SAMPLER_MIPMAP_MODE_MAX_ENUM;
}

VkSamplerAddressMode toVk(RenderTextureAddressMode mode) {
    switch (mode) {
    case RenderTextureAddressMode::WRAP: return VK_SAMPLER_ADDRESS_MODE_REPEAT;
    case RenderTextureAddressMode::MIRROR: return VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
    case RenderTextureAddressMode::CLAMP: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    case RenderTextureAddressMode::BORDER: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
    // Vulkan needs the samplerMirrorClampToEdge feature or VK_KHR_sampler_mirror_clamp_to_edge for
    // this mode.
    case RenderTextureAddressMode::MIRROR_ONCE: return VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE;
    case RenderTextureAddressMode::UNKNOWN: break;
    }
    return VK_SAMPLER_ADDRESS_MODE_MAX_ENUM;
}

VkCompareOp toVk(RenderComparisonFunction function) {
    return minusOne<VkCompareOp>(function, RenderComparisonFunction::ALWAYS);
}

VkBorderColor toVk(RenderBorderColor color) {
    switch (color) {
    case RenderBorderColor::TRANSPARENT_BLACK: return VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK;
    case RenderBorderColor::OPAQUE_BLACK: return VK_BORDER_COLOR_FLOAT_OPAQUE_BLACK;
    case RenderBorderColor::OPAQUE_WHITE: return VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE;
    case RenderBorderColor::UNKNOWN: break;
    }
    return VK_BORDER_COLOR_MAX_ENUM;
}

VkPrimitiveTopology toVk(RenderPrimitiveTopology topology) {
    return minusOne<VkPrimitiveTopology>(topology, RenderPrimitiveTopology::TRIANGLE_FAN);
}

bool primitiveRestartEnabled(RenderPrimitiveTopology topology) {
    // Core Vulkan does not allow restart with list topologies, so they must give false;
    // TRIANGLE_FAN gives false as well.
    return topology == RenderPrimitiveTopology::LINE_STRIP || topology == RenderPrimitiveTopology::TRIANGLE_STRIP;
}

VkCullModeFlags toVk(RenderCullMode mode) {
    switch (mode) {
    // VK_CULL_MODE_NONE is 0, a valid answer, so UNKNOWN needs the separate MAX_ENUM value.
    case RenderCullMode::NONE: return VK_CULL_MODE_NONE;
    case RenderCullMode::FRONT: return VK_CULL_MODE_FRONT_BIT;
    case RenderCullMode::BACK: return VK_CULL_MODE_BACK_BIT;
    case RenderCullMode::UNKNOWN: break;
    }
    return VK_CULL_MODE_FLAG_BITS_MAX_ENUM;
}

VkFrontFace toVk(RenderFrontFace face) {
    // Anything but COUNTER_CLOCKWISE counts as clockwise, so a stray value is not reported.
    return face == RenderFrontFace::COUNTER_CLOCKWISE ? VK_FRONT_FACE_COUNTER_CLOCKWISE : VK_FRONT_FACE_CLOCKWISE;
}

VkBlendFactor toVk(RenderBlend blend) {
    return lookUp(blendFactors, blend, VK_BLEND_FACTOR_MAX_ENUM);
}

VkBlendOp toVk(RenderBlendOperation operation) {
    return minusOne<VkBlendOp>(operation, RenderBlendOperation::MAX);
}

VkLogicOp toVk(RenderLogicOperation operation) {
    return lookUp(logicOps, operation, VK_LOGIC_OP_MAX_ENUM);
}

VkStencilOp toVk(RenderStencilOp operation) {
    return minusOne<VkStencilOp>(operation, RenderStencilOp::DECREMENT_AND_WRAP);
}

VkVertexInputRate toVk(RenderInputSlotClassification classification) {
    switch (classification) {
    case RenderInputSlotClassification::PER_VERTEX_DATA: return VK_VERTEX_INPUT_RATE_VERTEX;
    case RenderInputSlotClassification::PER_INSTANCE_DATA: return VK_VERTEX_INPUT_RATE_INSTANCE;
    case RenderInputSlotClassification::UNKNOWN: break;
    }
    return VK_VERTEX_INPUT_RATE_MAX_ENUM;
}

VkShaderStageFlagBits toVk(RenderRaytracingShaderType type) {
    return lookUp(raytracingStages, type, VK_SHADER_STAGE_FLAG_BITS_MAX_ENUM);
}

VkAccelerationStructureTypeKHR toVk(RenderAccelerationStructureType type) {
    switch (type) {
    case RenderAccelerationStructureType::TOP_LEVEL: return VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR;
    case RenderAccelerationStructureType::BOTTOM_LEVEL: return VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR;
    case RenderAccelerationStructureType::UNKNOWN: break;
    }
    return VK_ACCELERATION_STRUCTURE_TYPE_MAX_ENUM_KHR;
}

VkShaderStageFlags toVk(RenderShaderStageFlags stages) {
    VkShaderStageFlags result = 0;
    for (const StageBit& bit : stageBits) {
        // Flags without a row in `stageBits` are dropped, and an empty set gives 0. VERTEX with
        // PIXEL gives 0x1 | 0x10 = 0x11.
        if (hasAny(stages, bit.render))
            result |= bit.vulkan;
    }
    return result;
}

VkSampleCountFlags toVk(RenderSampleCounts counts) {
    // Both sides use the same bit for the same count, so masking is enough: 0x85 becomes 0x05,
    // which is 1 and 4 samples.
    return bits(counts) & sampleCountBits;
}

RenderSampleCounts toRenderSampleCounts(VkSampleCountFlags counts) {
    return static_cast<RenderSampleCounts>(counts & sampleCountBits);
}

VkColorComponentFlags toVk(RenderColorWriteEnable channels) {
    // Bits above the four channels are dropped: 0x13 becomes 0x3, red and green.
    return bits(channels) & colorComponentBits;
}

RenderDeviceType toRenderDeviceType(VkPhysicalDeviceType type) {
    switch (type) {
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU: return RenderDeviceType::INTEGRATED;
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU: return RenderDeviceType::DISCRETE;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU: return RenderDeviceType::VIRTUAL;
    case VK_PHYSICAL_DEVICE_TYPE_CPU: return RenderDeviceType::CPU;
    // VK_PHYSICAL_DEVICE_TYPE_OTHER ends here, as does a type added to Vulkan later.
    default: break;
    }
    return RenderDeviceType::UNKNOWN;
}

}  // namespace torvid
