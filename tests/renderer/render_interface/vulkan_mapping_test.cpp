// Translation of every enumeration and bit set to Vulkan values.
#include <gtest/gtest.h>

#include "mapping_table.h"
#include "vulkan_mapping.h"

namespace torvid {
namespace {

using testing_support::beyond;
using testing_support::expectMapping;

// Callers name both types, because the compiler cannot deduce them from nested braces. V is also
// the type in which results are compared, which matters where the Vulkan side is a plain flags
// integer.
template <typename E, typename V>
void expectVk(std::initializer_list<std::pair<E, V>> table) {
    // toVk is overloaded for the enumerations, and the lambda's parameter type picks the right
    // overload. Only the one-argument form is reached this way; the view type takes a layer count
    // as well and has its own loop below.
    expectMapping<E, V>([](E e) { return toVk(e); }, table);
}

// UNKNOWN has a real counterpart here, since Vulkan's undefined layout is a valid old layout in a
// barrier. Only a value past the end gives MAX_ENUM. Copy and resolve share the transfer layouts,
// so the mapping cannot be reversed.
TEST(VulkanMappingTest, TextureLayout) {
    using L = RenderTextureLayout;
    expectVk<L, VkImageLayout>({
        {L::UNKNOWN, VK_IMAGE_LAYOUT_UNDEFINED},
        {L::GENERAL, VK_IMAGE_LAYOUT_GENERAL},
        {L::SHADER_READ, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL},
        {L::COLOR_WRITE, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL},
        {L::DEPTH_WRITE, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL},
        {L::DEPTH_READ, VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL},
        {L::COPY_SOURCE, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL},
        {L::COPY_DEST, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL},
        {L::RESOLVE_SOURCE, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL},
        {L::RESOLVE_DEST, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL},
        {L::PRESENT, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR},
        {beyond(L::PRESENT), VK_IMAGE_LAYOUT_MAX_ENUM},
    });
}

// The four structured and byte-address kinds all become storage buffers, because Vulkan has no
// separate read-only descriptor type for them. Formatted buffers and textures do keep the
// difference, as uniform texel against storage texel and sampled against storage image.
TEST(VulkanMappingTest, DescriptorRangeType) {
    using T = RenderDescriptorRangeType;
    expectVk<T, VkDescriptorType>({
        {T::UNKNOWN, VK_DESCRIPTOR_TYPE_MAX_ENUM},
        {T::CONSTANT_BUFFER, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER},
        {T::FORMATTED_BUFFER, VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER},
        {T::READ_WRITE_FORMATTED_BUFFER, VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER},
        {T::TEXTURE, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE},
        {T::READ_WRITE_TEXTURE, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE},
        {T::SAMPLER, VK_DESCRIPTOR_TYPE_SAMPLER},
        {T::STRUCTURED_BUFFER, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER},
        {T::READ_WRITE_STRUCTURED_BUFFER, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER},
        {T::BYTE_ADDRESS_BUFFER, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER},
        {T::READ_WRITE_BYTE_ADDRESS_BUFFER, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER},
        {T::ACCELERATION_STRUCTURE, VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR},
        {beyond(T::ACCELERATION_STRUCTURE), VK_DESCRIPTOR_TYPE_MAX_ENUM},
    });
}

// Two unrelated small enumerations share this test. An unknown dimension yields MAX_ENUM, which no
// valid image type uses.
TEST(VulkanMappingTest, TextureDimensionAndTiling) {
    using D = RenderTextureDimension;
    expectVk<D, VkImageType>({
        {D::UNKNOWN, VK_IMAGE_TYPE_MAX_ENUM},
        {D::TEXTURE_1D, VK_IMAGE_TYPE_1D},
        {D::TEXTURE_2D, VK_IMAGE_TYPE_2D},
        {D::TEXTURE_3D, VK_IMAGE_TYPE_3D},
    });
    using T = RenderTextureTiling;
    // Tiling is listed without an unknown value, so only a number past LINEAR can fail to map.
    expectVk<T, VkImageTiling>({
        {T::OPTIMAL, VK_IMAGE_TILING_OPTIMAL},
        {T::LINEAR, VK_IMAGE_TILING_LINEAR},
        {beyond(T::LINEAR), VK_IMAGE_TILING_MAX_ENUM},
    });
}

// The view type depends on two inputs, so this test calls the two-argument toVk directly instead
// of going through the table helper.
TEST(VulkanMappingTest, ViewTypeFollowsTheViewedLayerCount) {
    using D = RenderTextureViewDimension;
    struct Case {
        D dimension;
        std::uint32_t layers;
        VkImageViewType expected;
    };
    // For 1D and 2D a second layer already makes the view an array. A cube uses six layers for its
    // faces, so 6 is a plain cube and anything above is an array: 7 gives CUBE_ARRAY even though
    // it is no multiple of six, so the count is compared and not divided.
    const Case cases[] = {
        {D::TEXTURE_1D, 1, VK_IMAGE_VIEW_TYPE_1D},
        {D::TEXTURE_1D, 2, VK_IMAGE_VIEW_TYPE_1D_ARRAY},
        {D::TEXTURE_2D, 1, VK_IMAGE_VIEW_TYPE_2D},
        {D::TEXTURE_2D, 4, VK_IMAGE_VIEW_TYPE_2D_ARRAY},
        {D::TEXTURE_3D, 1, VK_IMAGE_VIEW_TYPE_3D},
        {D::TEXTURE_CUBE, 6, VK_IMAGE_VIEW_TYPE_CUBE},
        {D::TEXTURE_CUBE, 7, VK_IMAGE_VIEW_TYPE_CUBE_ARRAY},
        {D::TEXTURE_CUBE, 12, VK_IMAGE_VIEW_TYPE_CUBE_ARRAY},
        {D::UNKNOWN, 1, VK_IMAGE_VIEW_TYPE_MAX_ENUM},
    };
    for (const Case& c : cases) {
        // A scoped enumeration has no stream output of its own, so the dimension is printed as a
        // number, as in "2 x4" for a value of 2 with four layers.
        SCOPED_TRACE(testing::Message() << static_cast<std::uint32_t>(c.dimension) << " x" << c.layers);
        EXPECT_EQ(toVk(c.dimension, c.layers), c.expected);
    }
}

// An out-of-range swizzle falls back to IDENTITY, which leaves the channel as it is, where most
// other mappings here give MAX_ENUM. Vulkan's last swizzle, A, is 6, so 7 tests the first number
// past it and 0xFF the top of a byte.
TEST(VulkanMappingTest, SwizzleKeepsItsNumbersAndOtherBytesAreIdentity) {
    using S = RenderSwizzle;
    expectVk<S, VkComponentSwizzle>({
        {S::IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY},
        {S::ZERO, VK_COMPONENT_SWIZZLE_ZERO},
        {S::ONE, VK_COMPONENT_SWIZZLE_ONE},
        {S::R, VK_COMPONENT_SWIZZLE_R},
        {S::G, VK_COMPONENT_SWIZZLE_G},
        {S::B, VK_COMPONENT_SWIZZLE_B},
        {S::A, VK_COMPONENT_SWIZZLE_A},
        {static_cast<S>(7), VK_COMPONENT_SWIZZLE_IDENTITY},
        {static_cast<S>(0xFF), VK_COMPONENT_SWIZZLE_IDENTITY},
    });
}

// The four enumerations that fill in a sampler description. Each has an unknown value that must
// come out as MAX_ENUM, since Vulkan's own value 0 is a valid choice in all four.
TEST(VulkanMappingTest, SamplerStates) {
    expectVk<RenderFilter, VkFilter>({
        {RenderFilter::UNKNOWN, VK_FILTER_MAX_ENUM},
        {RenderFilter::NEAREST, VK_FILTER_NEAREST},
        {RenderFilter::LINEAR, VK_FILTER_LINEAR},
    });
    expectVk<RenderMipmapMode, VkSamplerMipmapMode>({
        {RenderMipmapMode::UNKNOWN, VK_SAMPLER_MIPMAP_MODE_MAX_ENUM},
        {RenderMipmapMode::NEAREST, VK_SAMPLER_MIPMAP_MODE_NEAREST},
        {RenderMipmapMode::LINEAR, VK_SAMPLER_MIPMAP_MODE_LINEAR},
    });
    using A = RenderTextureAddressMode;
    // The names differ between the two sides: WRAP is Vulkan's REPEAT, and MIRROR_ONCE is
    // MIRROR_CLAMP_TO_EDGE, which a device has to support through an extension or an optional
    // feature before a sampler may use it.
    expectVk<A, VkSamplerAddressMode>({
        {A::UNKNOWN, VK_SAMPLER_ADDRESS_MODE_MAX_ENUM},
        {A::WRAP, VK_SAMPLER_ADDRESS_MODE_REPEAT},
        {A::MIRROR, VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT},
        {A::CLAMP, VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE},
        {A::BORDER, VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER},
        {A::MIRROR_ONCE, VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE},
    });
    using B = RenderBorderColor;
    // Only the floating-point variants are produced. Vulkan has integer border colors too, but no
    // value on this side leads to them.
    expectVk<B, VkBorderColor>({
        {B::UNKNOWN, VK_BORDER_COLOR_MAX_ENUM},
        {B::TRANSPARENT_BLACK, VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK},
        {B::OPAQUE_BLACK, VK_BORDER_COLOR_FLOAT_OPAQUE_BLACK},
        {B::OPAQUE_WHITE, VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE},
    });
}

// Vulkan counts these four lists from 0 and has no unknown entry, for example NEVER is 0 and LESS
// is 1. Where a mapping subtracts one, both ends need a guard, so each table tests the unknown
// value and one past the last.
TEST(VulkanMappingTest, ValueMinusOneEnumerations) {
    using C = RenderComparisonFunction;
    expectVk<C, VkCompareOp>({
        {C::UNKNOWN, VK_COMPARE_OP_MAX_ENUM},
        {C::NEVER, VK_COMPARE_OP_NEVER},
        {C::LESS, VK_COMPARE_OP_LESS},
        {C::EQUAL, VK_COMPARE_OP_EQUAL},
        {C::LESS_EQUAL, VK_COMPARE_OP_LESS_OR_EQUAL},
        {C::GREATER, VK_COMPARE_OP_GREATER},
        {C::NOT_EQUAL, VK_COMPARE_OP_NOT_EQUAL},
        {C::GREATER_EQUAL, VK_COMPARE_OP_GREATER_OR_EQUAL},
        {C::ALWAYS, VK_COMPARE_OP_ALWAYS},
        {beyond(C::ALWAYS), VK_COMPARE_OP_MAX_ENUM},
    });
    using P = RenderPrimitiveTopology;
    // The upper guard matters here because Vulkan goes on after the fan, which is 5, with the
    // adjacency topologies from 6. An unchecked subtraction would turn the first value past
    // TRIANGLE_FAN into a valid but wrong topology.
    expectVk<P, VkPrimitiveTopology>({
        {P::UNKNOWN, VK_PRIMITIVE_TOPOLOGY_MAX_ENUM},
        {P::POINT_LIST, VK_PRIMITIVE_TOPOLOGY_POINT_LIST},
        {P::LINE_LIST, VK_PRIMITIVE_TOPOLOGY_LINE_LIST},
        {P::LINE_STRIP, VK_PRIMITIVE_TOPOLOGY_LINE_STRIP},
        {P::TRIANGLE_LIST, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST},
        {P::TRIANGLE_STRIP, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP},
        {P::TRIANGLE_FAN, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_FAN},
        {beyond(P::TRIANGLE_FAN), VK_PRIMITIVE_TOPOLOGY_MAX_ENUM},
    });
    using O = RenderBlendOperation;
    // SUBTRACT and REV_SUBTRACT differ only in operand order, source minus destination against
    // destination minus source, so swapping them would still give valid pipelines with wrong
    // colors.
    expectVk<O, VkBlendOp>({
        {O::UNKNOWN, VK_BLEND_OP_MAX_ENUM},
        {O::ADD, VK_BLEND_OP_ADD},
        {O::SUBTRACT, VK_BLEND_OP_SUBTRACT},
        {O::REV_SUBTRACT, VK_BLEND_OP_REVERSE_SUBTRACT},
        {O::MIN, VK_BLEND_OP_MIN},
        {O::MAX, VK_BLEND_OP_MAX},
        {beyond(O::MAX), VK_BLEND_OP_MAX_ENUM},
    });
    using S = RenderStencilOp;
    // INVERT sits between the clamping and the wrapping pairs in Vulkan's numbering, at 5, with
    // the clamping pair at 3 and 4 and the wrapping pair at 6 and 7. Moving a value on this side
    // would shift its neighbours.
    expectVk<S, VkStencilOp>({
        {S::UNKNOWN, VK_STENCIL_OP_MAX_ENUM},
        {S::KEEP, VK_STENCIL_OP_KEEP},
        {S::ZERO, VK_STENCIL_OP_ZERO},
        {S::REPLACE, VK_STENCIL_OP_REPLACE},
        {S::INCREMENT_AND_CLAMP, VK_STENCIL_OP_INCREMENT_AND_CLAMP},
        {S::DECREMENT_AND_CLAMP, VK_STENCIL_OP_DECREMENT_AND_CLAMP},
        {S::INVERT, VK_STENCIL_OP_INVERT},
        {S::INCREMENT_AND_WRAP, VK_STENCIL_OP_INCREMENT_AND_WRAP},
        {S::DECREMENT_AND_WRAP, VK_STENCIL_OP_DECREMENT_AND_WRAP},
        {beyond(S::DECREMENT_AND_WRAP), VK_STENCIL_OP_MAX_ENUM},
    });
}

// Restarting begins a new strip in the middle of an index buffer. Lists have nothing to restart,
// and Vulkan forbids it for them unless an extra feature is enabled. The fan is expected to be
// false as well, so the rule covers strips alone.
TEST(VulkanMappingTest, OnlyStripsRestartPrimitives) {
    using P = RenderPrimitiveTopology;
    expectMapping<P, bool>(primitiveRestartEnabled, {
        {P::POINT_LIST, false},
        {P::LINE_LIST, false},
        {P::LINE_STRIP, true},
        {P::TRIANGLE_LIST, false},
        {P::TRIANGLE_STRIP, true},
        {P::TRIANGLE_FAN, false},
    });
}

TEST(VulkanMappingTest, RasterStates) {
    using C = RenderCullMode;
    // NONE is a valid result with the value 0, so an unknown mode must give something other than 0
    // or it would read as culling switched off.
    expectVk<C, VkCullModeFlags>({
        {C::UNKNOWN, VK_CULL_MODE_FLAG_BITS_MAX_ENUM},
        {C::NONE, VK_CULL_MODE_NONE},
        {C::FRONT, VK_CULL_MODE_FRONT_BIT},
        {C::BACK, VK_CULL_MODE_BACK_BIT},
    });
    using F = RenderFrontFace;
    // The front face never yields MAX_ENUM: both the unknown value and one past the end fall back
    // to clockwise.
    expectVk<F, VkFrontFace>({
        {F::UNKNOWN, VK_FRONT_FACE_CLOCKWISE},
        {F::CLOCKWISE, VK_FRONT_FACE_CLOCKWISE},
        {F::COUNTER_CLOCKWISE, VK_FRONT_FACE_COUNTER_CLOCKWISE},
        {beyond(F::COUNTER_CLOCKWISE), VK_FRONT_FACE_CLOCKWISE},
    });
    using I = RenderInputSlotClassification;
    // Decides whether a vertex buffer advances per vertex or per instance. Vulkan's per-vertex
    // rate is 0, so the unknown value has to stay distinct from it.
    expectVk<I, VkVertexInputRate>({
        {I::UNKNOWN, VK_VERTEX_INPUT_RATE_MAX_ENUM},
        {I::PER_VERTEX_DATA, VK_VERTEX_INPUT_RATE_VERTEX},
        {I::PER_INSTANCE_DATA, VK_VERTEX_INPUT_RATE_INSTANCE},
    });
}

// Vulkan orders its factors differently from this list, for example SRC_ALPHA_SATURATE is 14 and
// comes after the constant color factors at 10 and 11. BLEND_FACTOR stands for the constant color
// set on the pipeline or command buffer. The SRC1 factors read a second shader output and need the
// dualSrcBlend device feature.
TEST(VulkanMappingTest, BlendFactors) {
    using B = RenderBlend;
    expectVk<B, VkBlendFactor>({
        {B::UNKNOWN, VK_BLEND_FACTOR_MAX_ENUM},
        {B::ZERO, VK_BLEND_FACTOR_ZERO},
        {B::ONE, VK_BLEND_FACTOR_ONE},
        {B::SRC_COLOR, VK_BLEND_FACTOR_SRC_COLOR},
        {B::INV_SRC_COLOR, VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR},
        {B::SRC_ALPHA, VK_BLEND_FACTOR_SRC_ALPHA},
        {B::INV_SRC_ALPHA, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA},
        {B::DEST_ALPHA, VK_BLEND_FACTOR_DST_ALPHA},
        {B::INV_DEST_ALPHA, VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA},
        {B::DEST_COLOR, VK_BLEND_FACTOR_DST_COLOR},
        {B::INV_DEST_COLOR, VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR},
        {B::SRC_ALPHA_SAT, VK_BLEND_FACTOR_SRC_ALPHA_SATURATE},
        {B::BLEND_FACTOR, VK_BLEND_FACTOR_CONSTANT_COLOR},
        {B::INV_BLEND_FACTOR, VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_COLOR},
        {B::SRC1_COLOR, VK_BLEND_FACTOR_SRC1_COLOR},
        {B::INV_SRC1_COLOR, VK_BLEND_FACTOR_ONE_MINUS_SRC1_COLOR},
        {B::SRC1_ALPHA, VK_BLEND_FACTOR_SRC1_ALPHA},
        {B::INV_SRC1_ALPHA, VK_BLEND_FACTOR_ONE_MINUS_SRC1_ALPHA},
        {beyond(B::INV_SRC1_ALPHA), VK_BLEND_FACTOR_MAX_ENUM},
    });
}

// Vulkan's numbers follow another order, with COPY at 3, NO_OP at 5 and SET at 15, so the pairs
// have to be matched by name. REVERSE variants invert the destination and INVERTED ones the
// source: AND_REVERSE is s & ~d and AND_INVERTED is ~s & d.
TEST(VulkanMappingTest, LogicOperationsByName) {
    using L = RenderLogicOperation;
    expectVk<L, VkLogicOp>({
        {L::UNKNOWN, VK_LOGIC_OP_MAX_ENUM},
        {L::CLEAR, VK_LOGIC_OP_CLEAR},
        {L::SET, VK_LOGIC_OP_SET},
        {L::COPY, VK_LOGIC_OP_COPY},
        {L::COPY_INVERTED, VK_LOGIC_OP_COPY_INVERTED},
        {L::NOOP, VK_LOGIC_OP_NO_OP},
        {L::INVERT, VK_LOGIC_OP_INVERT},
        {L::AND, VK_LOGIC_OP_AND},
        {L::NAND, VK_LOGIC_OP_NAND},
        {L::OR, VK_LOGIC_OP_OR},
        {L::NOR, VK_LOGIC_OP_NOR},
        {L::XOR, VK_LOGIC_OP_XOR},
        {L::EQUIV, VK_LOGIC_OP_EQUIVALENT},
        {L::AND_REVERSE, VK_LOGIC_OP_AND_REVERSE},
        {L::AND_INVERTED, VK_LOGIC_OP_AND_INVERTED},
        {L::OR_REVERSE, VK_LOGIC_OP_OR_REVERSE},
        {L::OR_INVERTED, VK_LOGIC_OP_OR_INVERTED},
        {beyond(L::OR_INVERTED), VK_LOGIC_OP_MAX_ENUM},
    });
}

// Both enumerations name a single kind at a time, so neither table has combined values.
TEST(VulkanMappingTest, RaytracingTypes) {
    using T = RenderRaytracingShaderType;
    // The result is one stage bit and not a mask, hence VkShaderStageFlagBits as the type here,
    // while the stage mask test below uses VkShaderStageFlags.
    expectVk<T, VkShaderStageFlagBits>({
        {T::UNKNOWN, VK_SHADER_STAGE_FLAG_BITS_MAX_ENUM},
        {T::RAYGEN, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
        {T::MISS, VK_SHADER_STAGE_MISS_BIT_KHR},
        {T::CLOSEST_HIT, VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR},
        {T::ANY_HIT, VK_SHADER_STAGE_ANY_HIT_BIT_KHR},
        {T::INTERSECTION, VK_SHADER_STAGE_INTERSECTION_BIT_KHR},
        {T::CALLABLE, VK_SHADER_STAGE_CALLABLE_BIT_KHR},
    });
    using A = RenderAccelerationStructureType;
    // Vulkan's top level is 0, so an unknown type must not come out as 0. Its generic type has no
    // counterpart on this side.
    expectVk<A, VkAccelerationStructureTypeKHR>({
        {A::UNKNOWN, VK_ACCELERATION_STRUCTURE_TYPE_MAX_ENUM_KHR},
        {A::TOP_LEVEL, VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR},
        {A::BOTTOM_LEVEL, VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR},
    });
}

// Stages are translated bit by bit and joined, so VERTEX | PIXEL gives the vertex and fragment
// bits together. A bit that matches no stage adds nothing and yields 0, not MAX_ENUM. 0x100 is a
// telling choice, being Vulkan's own ray-generation bit: passing the mask through unchanged would
// return it.
TEST(VulkanMappingTest, ShaderStageBits) {
    using S = RenderShaderStageFlags;
    expectVk<S, VkShaderStageFlags>({
        {S::VERTEX, VK_SHADER_STAGE_VERTEX_BIT},
        {S::GEOMETRY, VK_SHADER_STAGE_GEOMETRY_BIT},
        {S::PIXEL, VK_SHADER_STAGE_FRAGMENT_BIT},
        {S::COMPUTE, VK_SHADER_STAGE_COMPUTE_BIT},
        {S::RAYGEN, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
        {S::ANY_HIT, VK_SHADER_STAGE_ANY_HIT_BIT_KHR},
        {S::CLOSEST_HIT, VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR},
        {S::MISS, VK_SHADER_STAGE_MISS_BIT_KHR},
        {S::CALLABLE, VK_SHADER_STAGE_CALLABLE_BIT_KHR},
        {static_cast<S>(0x100), 0u},
        {S::VERTEX | S::PIXEL, VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT},
    });
}

// Both sets use the same bit values as Vulkan, so combinations must survive unchanged. For example
// COUNT_1 | COUNT_2 | COUNT_8 is 1 + 2 + 8 = 11 on both sides, and NONE stays 0.
TEST(VulkanMappingTest, SampleCountAndColorWriteBitsAreTheVulkanBits) {
    using C = RenderSampleCounts;
    expectVk<C, VkSampleCountFlags>({
        {C::NONE, 0u},
        {C::COUNT_1, VK_SAMPLE_COUNT_1_BIT},
        {C::COUNT_4, VK_SAMPLE_COUNT_4_BIT},
        {C::COUNT_64, VK_SAMPLE_COUNT_64_BIT},
        {C::COUNT_1 | C::COUNT_2 | C::COUNT_8, VK_SAMPLE_COUNT_1_BIT | VK_SAMPLE_COUNT_2_BIT | VK_SAMPLE_COUNT_8_BIT},
    });
    // The way back from a device's reported mask, here 1 + 16 + 32 = 49. It is checked on its own
    // because the table helper above only calls toVk.
    EXPECT_EQ(toRenderSampleCounts(VK_SAMPLE_COUNT_1_BIT | VK_SAMPLE_COUNT_16_BIT | VK_SAMPLE_COUNT_32_BIT),
              C::COUNT_1 | C::COUNT_16 | C::COUNT_32);
    using W = RenderColorWriteEnable;
    // ALL must equal the four channel bits joined, 1 + 2 + 4 + 8 = 15, so that a full write mask
    // leaves no channel out.
    expectVk<W, VkColorComponentFlags>({
        {W::RED, VK_COLOR_COMPONENT_R_BIT},
        {W::GREEN, VK_COLOR_COMPONENT_G_BIT},
        {W::BLUE, VK_COLOR_COMPONENT_B_BIT},
        {W::ALPHA, VK_COLOR_COMPONENT_A_BIT},
        {W::ALL, VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT |
                     VK_COLOR_COMPONENT_A_BIT},
    });
}

// This mapping runs from Vulkan to the renderer, so the input comes from the driver. OTHER and
// numbers outside the list both become UNKNOWN; CPU is 4 in Vulkan, so 5 is the first value past
// the known types.
TEST(VulkanMappingTest, DeviceTypeFromThePhysicalDevice) {
    expectMapping<VkPhysicalDeviceType, RenderDeviceType>(toRenderDeviceType, {
        {VK_PHYSICAL_DEVICE_TYPE_OTHER, RenderDeviceType::UNKNOWN},
        {VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, RenderDeviceType::INTEGRATED},
        {VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, RenderDeviceType::DISCRETE},
        {VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU, RenderDeviceType::VIRTUAL},
        {VK_PHYSICAL_DEVICE_TYPE_CPU, RenderDeviceType::CPU},
        {static_cast<VkPhysicalDeviceType>(5), RenderDeviceType::UNKNOWN},
    });
}

}  // namespace
}  // namespace torvid
