// What the Vulkan back end asks of Vulkan for each object description:
// create records, memory requests, descriptor mapping, pipeline state and
// timestamp conversion, without a device.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "descriptor_set_records.h"
#include "vulkan_acceleration_structure.h"
#include "vulkan_allocator.h"
#include "vulkan_buffer.h"
#include "vulkan_descriptor_set.h"
#include "vulkan_descriptor_set_layout.h"
#include "vulkan_framebuffer.h"
#include "vulkan_pipeline.h"
#include "vulkan_pipeline_layout.h"
#include "vulkan_query_pool.h"
#include "vulkan_render_pass.h"
#include "vulkan_sampler.h"
#include "vulkan_texture.h"

namespace torvid {
namespace {

// Buffers.

struct BufferCase {
    // Passed to gtest as the case's test name suffix, so it must be unique within the suite and
    // hold letters, digits or underscores only.
    const char* name;
    RenderBufferFlags flags;
    RenderHeapType heap;
    bool committed;
    // Goes to planBuffer as its second argument. With it off, a CONSTANT buffer loses the
    // SHADER_DEVICE_ADDRESS usage bit, as the ConstantWithoutAddresses case shows.
    bool deviceAddress;
    // The complete expected usage, compared for equality, so an extra bit fails the case just as a
    // missing one does.
    VkBufferUsageFlags usage;
    // The expected memory request, in the order host access, dedicated allocation, required
    // property flags, preferred property flags.
    VulkanAllocationRequest request;
};

// DEFAULT and GPU_UPLOAD buffers are expected to be both copy source and copy target. UPLOAD
// buffers get only the SRC bit and READBACK buffers only the DST bit, so those cases spell out
// their single bit instead of using this constant.
constexpr VkBufferUsageFlags transferBoth = VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
// DEVICE_LOCAL stands in the last, preferred place and not in the required one before it, so a
// request like this can still be met from other memory. The memory type and texture tests below
// reuse the constant.
constexpr VulkanAllocationRequest deviceLocal{VulkanHostAccess::NONE, false, 0, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT};

// Carries no state of its own. It ties the parameter type to the TEST_P body, which runs once per
// entry of the suite instantiated below.
class BufferPlanTest : public testing::TestWithParam<BufferCase> {};

// Builds a description from the case and checks the whole plan. Size and sharing mode are the same
// for each case, while usage and memory request must follow from the flags, the heap, the
// committed switch and the address support.
TEST_P(BufferPlanTest, UsageAndMemoryFollowFlagsAndHeap) {
    const BufferCase& c = GetParam();
    RenderBufferDesc desc;
    desc.size = 4096;
    desc.flags = c.flags;
    desc.heapType = c.heap;
    desc.committed = c.committed;
    // The 64 is the shader group alignment. It is deliberately not zero here, so that the check
    // for a minAlignment of 0 below proves that buffers without the SHADER_BINDING_TABLE flag
    // ignore it.
    const VulkanBufferPlan plan = planBuffer(desc, c.deviceAddress, 64);
    EXPECT_EQ(plan.info.sType, VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    EXPECT_EQ(plan.info.size, 4096u);
    EXPECT_EQ(plan.info.sharingMode, VK_SHARING_MODE_EXCLUSIVE);
    // On failure the actual mask is printed in hex, which is easier to match against the Vulkan
    // usage bits than the decimal value gtest prints.
    EXPECT_EQ(plan.info.usage, c.usage) << std::hex << plan.info.usage;
    EXPECT_EQ(plan.request, c.request);
    EXPECT_EQ(plan.minAlignment, 0u);
}

// Each case isolates one rule. For example, FORMATTED alone yields a uniform texel buffer, and
// adding STORAGE brings both the storage texel and the plain storage bit. STORAGE alone gets no
// device address even when addresses are available, while scratch buffers, which also map to
// storage usage, do. GPU_UPLOAD is the one heap whose request has required flags: device-local and
// host-visible together.
INSTANTIATE_TEST_SUITE_P(
    Cases, BufferPlanTest,
    testing::Values(
        BufferCase{"VertexDefault", RenderBufferFlags::VERTEX, RenderHeapType::DEFAULT, false, true,
                   VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | transferBoth, deviceLocal},
        BufferCase{"IndexDefault", RenderBufferFlags::INDEX, RenderHeapType::DEFAULT, false, true,
                   VK_BUFFER_USAGE_INDEX_BUFFER_BIT | transferBoth, deviceLocal},
        BufferCase{"FormattedOnlyGetsNoStorage", RenderBufferFlags::FORMATTED, RenderHeapType::DEFAULT, false, true,
                   VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT | transferBoth, deviceLocal},
        BufferCase{"FormattedStorage", RenderBufferFlags::FORMATTED | RenderBufferFlags::STORAGE,
                   RenderHeapType::DEFAULT, false, true,
                   VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT | VK_BUFFER_USAGE_STORAGE_TEXEL_BUFFER_BIT |
                       VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | transferBoth,
                   deviceLocal},
        BufferCase{"ConstantWithAddresses", RenderBufferFlags::CONSTANT, RenderHeapType::DEFAULT, false, true,
                   VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT | transferBoth,
                   deviceLocal},
        BufferCase{"ConstantWithoutAddresses", RenderBufferFlags::CONSTANT, RenderHeapType::DEFAULT, false, false,
                   VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | transferBoth, deviceLocal},
        BufferCase{"StorageNeverAddressed", RenderBufferFlags::STORAGE, RenderHeapType::DEFAULT, false, true,
                   VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | transferBoth, deviceLocal},
        BufferCase{"AccelerationStructure", RenderBufferFlags::ACCELERATION_STRUCTURE, RenderHeapType::DEFAULT,
                   false, true,
                   VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_STORAGE_BIT_KHR |
                       VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT | transferBoth,
                   deviceLocal},
        BufferCase{"AccelerationStructureInput", RenderBufferFlags::ACCELERATION_STRUCTURE_INPUT,
                   RenderHeapType::UPLOAD, false, true,
                   VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_BUILD_INPUT_READ_ONLY_BIT_KHR |
                       VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT | VK_BUFFER_USAGE_TRANSFER_SRC_BIT,
                   {VulkanHostAccess::SEQUENTIAL_WRITE, false, 0, 0}},
        BufferCase{"Scratch", RenderBufferFlags::ACCELERATION_STRUCTURE_SCRATCH, RenderHeapType::DEFAULT, false, true,
                   VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT | transferBoth,
                   deviceLocal},
        BufferCase{"UploadCommittedIsDedicatedSequentialWrite", RenderBufferFlags::VERTEX, RenderHeapType::UPLOAD,
                   true, true, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_SRC_BIT,
                   {VulkanHostAccess::SEQUENTIAL_WRITE, true, 0, 0}},
        BufferCase{"ReadbackIsRandomAccess", RenderBufferFlags::STORAGE, RenderHeapType::READBACK, false, true,
                   VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT,
                   {VulkanHostAccess::RANDOM, false, 0, 0}},
        BufferCase{"GpuUploadRequiresSharedMemory", RenderBufferFlags::STORAGE, RenderHeapType::GPU_UPLOAD, false,
                   true, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | transferBoth,
                   {VulkanHostAccess::SEQUENTIAL_WRITE, false,
                    VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT | VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT, 0}}),
    [](const testing::TestParamInfo<BufferCase>& param) { return std::string(param.param.name); });

// A plain TEST, so it does not use the fixture class of the same name. The parameterised cases run
// under the suite name Cases/BufferPlanTest, which keeps the two groups apart.
TEST(BufferPlanTest, OnlyShaderBindingTablesAskForTheGroupAlignment) {
    RenderBufferDesc desc;
    desc.size = 256;
    desc.heapType = RenderHeapType::UPLOAD;
    desc.flags = RenderBufferFlags::SHADER_BINDING_TABLE;
    // Same alignment argument as in the parameterised test, but this time the flag makes the plan
    // hand it on: 64 goes in and minAlignment 64 comes out.
    const VulkanBufferPlan table = planBuffer(desc, true, 64);
    EXPECT_EQ(table.minAlignment, 64u);
    EXPECT_EQ(table.info.usage, VK_BUFFER_USAGE_SHADER_BINDING_TABLE_BIT_KHR |
                                    VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT | VK_BUFFER_USAGE_TRANSFER_SRC_BIT);
    // An alignment of 0 is passed through as 0, meaning no extra demand on the allocation, and is
    // not replaced by a default.
    EXPECT_EQ(planBuffer(desc, true, 0).minAlignment, 0u);
}

// Memory types.

VkPhysicalDeviceMemoryProperties threeTypes() {
    // Zero-initialised, so the heap table stays empty even though the types below name heaps 0 and
    // 1. The expected choices therefore rest on property flags and type order, not on heap sizes.
    VkPhysicalDeviceMemoryProperties properties{};
    // Must match the number of entries filled below. Bit i of a case's typeBits stands for
    // memoryTypes[i], so 0xF allows all four.
    properties.memoryTypeCount = 4;
    properties.memoryTypes[0] = {VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0};
    properties.memoryTypes[1] = {VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, 1};
    // Differs from type 1 only by the cached bit and comes after it. A first-match search would
    // stop at type 1, so choosing type 2 for random access proves a real preference for cached
    // memory.
    properties.memoryTypes[2] = {VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT |
                                     VK_MEMORY_PROPERTY_HOST_CACHED_BIT,
                                 1};
    properties.memoryTypes[3] = {VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT, 1};  // not coherent
    return properties;
}

struct MemoryTypeCase {
    const char* name;
    // The set of allowed types as a bit mask, in the form of VkMemoryRequirements::memoryTypeBits.
    std::uint32_t typeBits;
    VulkanAllocationRequest request;
    // Index of the expected type, or nullopt when no allowed type meets the requirements. That
    // outcome must be reported and not replaced by the nearest match.
    std::optional<std::uint32_t> chosen;
};

class MemoryTypeTest : public testing::TestWithParam<MemoryTypeCase> {};

// Feeds each request to chooseMemoryType against the same four types, so a case differs from the
// others only in its mask and its request.
TEST_P(MemoryTypeTest, PicksTheBestFittingType) {
    const MemoryTypeCase& c = GetParam();
    EXPECT_EQ(chooseMemoryType(threeTypes(), c.typeBits, c.request), c.chosen);
}

// The mask 0xE removes type 0, so the device-local preference cannot be met and the first allowed
// type, 1, is taken. The mask 0x9 leaves types 0 and 3: the first is not host-visible and the
// second not coherent, so a mapped request finds nothing. In RequiredFlagsMissing all types are
// allowed, but none is device-local and host-visible at once, and required flags do not fall back
// as preferred ones do.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryTypeTest,
    testing::Values(
        MemoryTypeCase{"DeviceLocalPreferred", 0xF, deviceLocal, 0u},
        MemoryTypeCase{"PreferenceFallsBackWhenNotAllowed", 0xE, deviceLocal, 1u},
        MemoryTypeCase{"SequentialWriteNeedsCoherentHostMemory", 0xF, {VulkanHostAccess::SEQUENTIAL_WRITE}, 1u},
        MemoryTypeCase{"RandomAccessPrefersCached", 0xF, {VulkanHostAccess::RANDOM}, 2u},
        MemoryTypeCase{"NonCoherentIsNeverMapped", 0x9, {VulkanHostAccess::SEQUENTIAL_WRITE}, std::nullopt},
        MemoryTypeCase{"RequiredFlagsMissing", 0xF,
                       {VulkanHostAccess::SEQUENTIAL_WRITE, false,
                        VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT | VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT, 0},
                       std::nullopt},
        MemoryTypeCase{"NoTypeAllowed", 0x0, deviceLocal, std::nullopt}),
    [](const testing::TestParamInfo<MemoryTypeCase>& param) { return std::string(param.param.name); });

// Textures and views.

RenderTextureDesc texture2D(std::uint32_t mipLevels, std::uint32_t arraySize) {
    // Base description for the texture and view tests. Callers override the fields they examine,
    // and the rest keep the defaults of RenderTextureDesc.
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    // Width and height differ so that swapping them in the create record would show up.
    desc.width = 64;
    desc.height = 32;
    desc.depth = 1;
    desc.mipLevels = mipLevels;
    desc.arraySize = arraySize;
    desc.format = RenderFormat::R8G8B8A8_UNORM;
    return desc;
}

// Sets as many fields as possible to distinct values and checks that each arrives in its own place
// in the create record.
TEST(TexturePlanTest, ImageCreateInfoCarriesTheDescription) {
    RenderTextureDesc desc = texture2D(5, 3);
    desc.tiling = RenderTextureTiling::LINEAR;
    // The record is only inspected and never given to Vulkan. Vulkan itself limits multisampled
    // images to optimal tiling and a single mip level, so this combination could not be used to
    // create an image.
    desc.multisampling.sampleCount = RenderSampleCounts::COUNT_4;
    desc.flags = RenderTextureFlags::RENDER_TARGET | RenderTextureFlags::STORAGE;
    const VkImageCreateInfo info = imageCreateInfo(desc);
    EXPECT_EQ(info.imageType, VK_IMAGE_TYPE_2D);
    EXPECT_EQ(info.format, VK_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(info.extent.width, 64u);
    EXPECT_EQ(info.extent.height, 32u);
    EXPECT_EQ(info.extent.depth, 1u);
    EXPECT_EQ(info.mipLevels, 5u);
    EXPECT_EQ(info.arrayLayers, 3u);
    EXPECT_EQ(info.samples, VK_SAMPLE_COUNT_4_BIT);
    EXPECT_EQ(info.tiling, VK_IMAGE_TILING_LINEAR);
    EXPECT_EQ(info.sharingMode, VK_SHARING_MODE_EXCLUSIVE);
    EXPECT_EQ(info.initialLayout, VK_IMAGE_LAYOUT_UNDEFINED);
    // The description asks only for render target and storage use. The transfer and sampled bits
    // are expected regardless, so a texture can be copied and sampled without a flag for it.
    EXPECT_EQ(info.usage, VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT |
                              VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT |
                              VK_IMAGE_USAGE_STORAGE_BIT);
    EXPECT_EQ(info.flags, 0u);
    // The cast turns the enum constant into the integer mask type that textureAspect is compared
    // as. The same pattern appears wherever a single Vulkan bit is compared with a flags value.
    EXPECT_EQ(textureAspect(desc), VkImageAspectFlags(VK_IMAGE_ASPECT_COLOR_BIT));
    const VulkanAllocationRequest request = textureAllocationRequest(desc);
    // Textures share the buffers' request: no host access, device-local memory preferred.
    EXPECT_EQ(request, deviceLocal);
    // Changed only after the first request was taken, so the two calls show that committed is what
    // turns on a dedicated allocation.
    desc.committed = true;
    EXPECT_TRUE(textureAllocationRequest(desc).dedicated);
}

TEST(TexturePlanTest, CubeAndDepthFlags) {
    // Six layers, one per face, the minimum Vulkan accepts for a cube-compatible image.
    RenderTextureDesc cube = texture2D(1, 6);
    cube.flags = RenderTextureFlags::CUBE;
    EXPECT_EQ(imageCreateInfo(cube).flags, VkImageCreateFlags(VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT));

    RenderTextureDesc depth = texture2D(1, 1);
    depth.format = RenderFormat::D32_FLOAT;
    depth.flags = RenderTextureFlags::DEPTH_TARGET;
    // Being a depth target shows up in the usage and the aspect, not in the create flags. This
    // also gives the baseline for the sample location check further down.
    EXPECT_EQ(imageCreateInfo(depth).flags, 0u);
    // Masks out all other usage bits, so this checks only that the depth-stencil bit is present.
    EXPECT_EQ(imageCreateInfo(depth).usage & VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT,
              VkImageUsageFlags(VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT));
    EXPECT_EQ(textureAspect(depth), VkImageAspectFlags(VK_IMAGE_ASPECT_DEPTH_BIT));
    // The create flag needs both conditions: a depth target and enabled sample locations. The same
    // description had flags of 0 before this line.
    depth.multisampling.sampleLocationsEnabled = true;
    EXPECT_EQ(imageCreateInfo(depth).flags,
              VkImageCreateFlags(VK_IMAGE_CREATE_SAMPLE_LOCATIONS_COMPATIBLE_DEPTH_BIT_EXT));
    // Sample locations alone do not mark a colour texture.
    RenderTextureDesc color = texture2D(1, 1);
    color.multisampling.sampleLocationsEnabled = true;
    EXPECT_EQ(imageCreateInfo(color).flags, 0u);
}

struct ViewCase {
    const char* name;
    RenderTextureViewDimension dimension;
    // Size of the texture being viewed, which is the upper bound for the range requested in the
    // next fields.
    std::uint32_t textureLevels, textureLayers;
    // The range as the caller asks for it. The counts may reach past the end of the texture, or be
    // the all-remaining marker.
    std::uint32_t mipSlice, mipLevels, arrayIndex, arraySize;
    VkImageViewType type;
    // Counts expected after clamping to what lies between the start of the range and the end of
    // the texture.
    std::uint32_t viewedLevels, viewedLayers;
};

class TextureViewPlanTest : public testing::TestWithParam<ViewCase> {};

// Checks the two things derived from the range: the clamped counts, and the view type, which
// depends on the clamped layer count and not on the number of layers the texture has.
TEST_P(TextureViewPlanTest, TypeAndCountsFollowTheClampedRange) {
    const ViewCase& c = GetParam();
    RenderTextureViewDesc view;
    view.format = RenderFormat::R8G8B8A8_UNORM;
    view.dimension = c.dimension;
    view.mipSlice = c.mipSlice;
    view.mipLevels = c.mipLevels;
    view.arrayIndex = c.arrayIndex;
    view.arraySize = c.arraySize;
    // A made-up handle, which works because the create record just carries it along and nothing
    // uses the image. The cast relies on VkImage being a pointer type, as it is in the Vulkan
    // headers on 64-bit targets.
    const VkImage image = reinterpret_cast<VkImage>(std::uintptr_t{0x1234});
    const VkImageViewCreateInfo info = textureViewCreateInfo(image, texture2D(c.textureLevels, c.textureLayers), view);
    EXPECT_EQ(info.image, image);
    EXPECT_EQ(info.viewType, c.type);
    EXPECT_EQ(info.format, VK_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(info.subresourceRange.aspectMask, VkImageAspectFlags(VK_IMAGE_ASPECT_COLOR_BIT));
    // The start of the range is passed on unchanged. Only the counts are clamped.
    EXPECT_EQ(info.subresourceRange.baseMipLevel, c.mipSlice);
    EXPECT_EQ(info.subresourceRange.levelCount, c.viewedLevels);
    EXPECT_EQ(info.subresourceRange.baseArrayLayer, c.arrayIndex);
    EXPECT_EQ(info.subresourceRange.layerCount, c.viewedLayers);
}

// Short name for the all-remaining marker, to keep the table below readable.
constexpr std::uint32_t all = renderAllRemaining;

// MipSliceTwoOfFiveLevels asks for 10 levels from level 2 of 5, so 5 - 2 = 3 remain.
// OneLayerOfAnArrayIs2D starts at layer 3 of 4, which leaves one layer and so a plain 2D view,
// while two layers make it a 2D array. Six cube layers give a cube and twelve a cube array. An
// unknown dimension yields the MAX_ENUM value, which is not a usable view type, with the counts
// still filled in.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextureViewPlanTest,
    testing::Values(
        ViewCase{"CubeOfSixIsCube", RenderTextureViewDimension::TEXTURE_CUBE, 1, 6, 0, all, 0, all,
                 VK_IMAGE_VIEW_TYPE_CUBE, 1, 6},
        ViewCase{"CubeOfTwelveIsCubeArray", RenderTextureViewDimension::TEXTURE_CUBE, 1, 12, 0, all, 0, all,
                 VK_IMAGE_VIEW_TYPE_CUBE_ARRAY, 1, 12},
        ViewCase{"MipSliceTwoOfFiveLevels", RenderTextureViewDimension::TEXTURE_2D, 5, 1, 2, 10, 0, all,
                 VK_IMAGE_VIEW_TYPE_2D, 3, 1},
        ViewCase{"OneLayerOfAnArrayIs2D", RenderTextureViewDimension::TEXTURE_2D, 1, 4, 0, all, 3, all,
                 VK_IMAGE_VIEW_TYPE_2D, 1, 1},
        ViewCase{"TwoLayersAre2DArray", RenderTextureViewDimension::TEXTURE_2D, 1, 4, 0, all, 1, 2,
                 VK_IMAGE_VIEW_TYPE_2D_ARRAY, 1, 2},
        ViewCase{"OneDimensionalArray", RenderTextureViewDimension::TEXTURE_1D, 1, 3, 0, all, 0, all,
                 VK_IMAGE_VIEW_TYPE_1D_ARRAY, 1, 3},
        ViewCase{"ThreeDimensional", RenderTextureViewDimension::TEXTURE_3D, 2, 1, 0, all, 0, all,
                 VK_IMAGE_VIEW_TYPE_3D, 2, 1},
        ViewCase{"UnknownIsInvalid", RenderTextureViewDimension::UNKNOWN, 1, 1, 0, all, 0, all,
                 VK_IMAGE_VIEW_TYPE_MAX_ENUM, 1, 1}),
    [](const testing::TestParamInfo<ViewCase>& param) { return std::string(param.param.name); });

TEST(TextureViewPlanTest, MappingBytesOutsideTheSwizzlesAreIdentity) {
    RenderTextureViewDesc view;
    view.format = RenderFormat::R8G8B8A8_UNORM;
    view.dimension = RenderTextureViewDimension::TEXTURE_2D;
    // The first two entries are raw numbers cast to the enum, covering a value below and a value
    // above the named channels. They must become IDENTITY, which leaves the channel as it is, so a
    // description with stray values still gives a valid record.
    view.componentMapping = {static_cast<RenderSwizzle>(0), static_cast<RenderSwizzle>(7), RenderSwizzle::R,
                             RenderSwizzle::A};
    // A null image is enough here, since only the component mapping of the record is looked at.
    const VkImageViewCreateInfo info = textureViewCreateInfo(VK_NULL_HANDLE, texture2D(1, 1), view);
    EXPECT_EQ(info.components.r, VK_COMPONENT_SWIZZLE_IDENTITY);
    EXPECT_EQ(info.components.g, VK_COMPONENT_SWIZZLE_IDENTITY);
    EXPECT_EQ(info.components.b, VK_COMPONENT_SWIZZLE_R);
    EXPECT_EQ(info.components.a, VK_COMPONENT_SWIZZLE_A);
}

// Follows the path of a view made without an explicit description: the defaults are derived from
// the texture, then turned into a create record with the same texture at hand.
TEST(TextureViewPlanTest, DepthTexturesAreViewedThroughTheirDepthAspect) {
    RenderTextureDesc depth = texture2D(1, 1);
    depth.format = RenderFormat::D32_FLOAT;
    depth.flags = RenderTextureFlags::DEPTH_TARGET;
    // Format and dimension come from the texture, so the caller does not have to repeat them.
    const RenderTextureViewDesc view = defaultTextureViewDesc(depth);
    EXPECT_EQ(view.format, RenderFormat::D32_FLOAT);
    EXPECT_EQ(view.dimension, RenderTextureViewDimension::TEXTURE_2D);
    const VkImageViewCreateInfo info = textureViewCreateInfo(VK_NULL_HANDLE, depth, view);
    // A view through the colour aspect would be invalid for a depth format.
    EXPECT_EQ(info.subresourceRange.aspectMask, VkImageAspectFlags(VK_IMAGE_ASPECT_DEPTH_BIT));
    EXPECT_EQ(info.viewType, VK_IMAGE_VIEW_TYPE_2D);
}

// Samplers.

TEST(SamplerPlanTest, EveryFieldIsCarried) {
    RenderSamplerDesc desc;
    desc.minFilter = RenderFilter::LINEAR;
    desc.magFilter = RenderFilter::NEAREST;
    desc.mipmapMode = RenderMipmapMode::NEAREST;
    desc.addressU = RenderTextureAddressMode::WRAP;
    desc.addressV = RenderTextureAddressMode::MIRROR;
    desc.addressW = RenderTextureAddressMode::BORDER;
    // This and the other fractional-type inputs are exactly representable in binary, so the checks
    // below can compare floats for equality.
    desc.mipLODBias = 0.5f;
    desc.maxAnisotropy = 8;
    desc.anisotropyEnabled = true;
    desc.comparisonFunction = RenderComparisonFunction::LESS_EQUAL;
    desc.comparisonEnabled = true;
    desc.borderColor = RenderBorderColor::OPAQUE_WHITE;
    desc.minLOD = 1.0f;
    desc.maxLOD = 4.0f;
    const VkSamplerCreateInfo info = samplerCreateInfo(desc);
    EXPECT_EQ(info.sType, VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
    EXPECT_EQ(info.minFilter, VK_FILTER_LINEAR);
    EXPECT_EQ(info.magFilter, VK_FILTER_NEAREST);
    EXPECT_EQ(info.mipmapMode, VK_SAMPLER_MIPMAP_MODE_NEAREST);
    EXPECT_EQ(info.addressModeU, VK_SAMPLER_ADDRESS_MODE_REPEAT);
    EXPECT_EQ(info.addressModeV, VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT);
    EXPECT_EQ(info.addressModeW, VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER);
    EXPECT_EQ(info.mipLodBias, 0.5f);
    EXPECT_EQ(info.anisotropyEnable, VK_TRUE);
    // Vulkan holds the anisotropy limit as a float, so the whole number 8 is expected as 8.0f.
    EXPECT_EQ(info.maxAnisotropy, 8.0f);
    EXPECT_EQ(info.compareEnable, VK_TRUE);
    EXPECT_EQ(info.compareOp, VK_COMPARE_OP_LESS_OR_EQUAL);
    EXPECT_EQ(info.minLod, 1.0f);
    EXPECT_EQ(info.maxLod, 4.0f);
    EXPECT_EQ(info.borderColor, VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE);
    // Texture coordinates stay normalised. None of the description fields set above asks for
    // anything else.
    EXPECT_EQ(info.unnormalizedCoordinates, VK_FALSE);
}

// Acceleration structures.

TEST(AccelerationStructurePlanTest, PlacesTheStructureInTheBufferRange) {
    RenderAccelerationStructureDesc desc;
    desc.type = RenderAccelerationStructureType::BOTTOM_LEVEL;
    // A multiple of 256, which Vulkan demands of an acceleration structure's offset. The buffer
    // handle is not taken from the description but passed separately.
    desc.buffer.offset = 512;
    desc.size = 2048;
    const VkBuffer buffer = reinterpret_cast<VkBuffer>(std::uintptr_t{0x77});
    const VkAccelerationStructureCreateInfoKHR info = accelerationStructureCreateInfo(desc, buffer);
    EXPECT_EQ(info.sType, VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_CREATE_INFO_KHR);
    EXPECT_EQ(info.buffer, buffer);
    EXPECT_EQ(info.offset, 512u);
    EXPECT_EQ(info.size, 2048u);
    EXPECT_EQ(info.type, VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR);
    desc.type = RenderAccelerationStructureType::TOP_LEVEL;
    EXPECT_EQ(accelerationStructureCreateInfo(desc, buffer).type, VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR);
}

// Descriptor sets.

using testing_support::range;
using testing_support::setOf;

struct IndexCase {
    // Flat descriptor index, counted through the ranges of the set as if they were one array.
    std::uint32_t index;
    // Expected binding number, array element within that binding and descriptor type, or nullopt
    // for an index beyond the set.
    std::optional<VulkanDescriptorBinding> binding;
};

// Covers the layout plan together with the lookup that reads it. The plan stores, for each flat
// index, which binding it belongs to and the flat index at which that binding starts, so
// descriptorBinding needs no search.
TEST(DescriptorSetPlanTest, IndicesCountThroughTheRangesInOrder) {
    // The arguments are type, count and binding number. Binding numbers 0, 3 and 5 have gaps on
    // purpose: they differ from the positions 0, 1 and 2 in the bindings array, so mixing up the
    // two would fail.
    const std::vector<RenderDescriptorRange> ranges = {range(RenderDescriptorRangeType::TEXTURE, 2, 0),
                                                       range(RenderDescriptorRangeType::SAMPLER, 1, 3),
                                                       range(RenderDescriptorRangeType::CONSTANT_BUFFER, 3, 5)};
    VulkanDescriptorSetLayoutPlan plan;
    planDescriptorSetLayout(setOf(ranges), plan);
    ASSERT_EQ(plan.bindings.size(), 3u);
    EXPECT_EQ(plan.bindings[1].binding, 3u);
    EXPECT_EQ(plan.bindings[1].descriptorCount, 1u);
    EXPECT_EQ(plan.bindings[1].stageFlags, VkShaderStageFlags(VK_SHADER_STAGE_ALL));
    EXPECT_EQ(plan.bindings[1].pImmutableSamplers, nullptr);
    // One entry per descriptor, 2 + 1 + 3 = 6 in all, giving the flat index at which its range
    // begins.
    EXPECT_EQ(plan.firstIndex, (std::vector<std::uint32_t>{0, 0, 2, 3, 3, 3}));
    // Position in plan.bindings for each flat index, which is not the Vulkan binding number.
    EXPECT_EQ(plan.bindingIndex, (std::vector<std::uint32_t>{0, 0, 1, 2, 2, 2}));
    // Without a boundless range there are no per-binding flags at all, rather than a list of
    // zeros.
    EXPECT_TRUE(plan.bindingFlags.empty());
    EXPECT_EQ(plan.createFlags, 0u);

    // Index 5 traced through the tables: bindingIndex[5] is 2, whose binding number is 5, and
    // firstIndex[5] is 3, so the array element is 5 - 3 = 2. Index 6 is one past the last
    // descriptor and must give nullopt instead of reading beyond the tables.
    const IndexCase cases[] = {
        {0, VulkanDescriptorBinding{0, 0, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE}},
        {1, VulkanDescriptorBinding{0, 1, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE}},
        {2, VulkanDescriptorBinding{3, 0, VK_DESCRIPTOR_TYPE_SAMPLER}},
        {5, VulkanDescriptorBinding{5, 2, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER}},
        {6, std::nullopt},
    };
    for (const IndexCase& c : cases)
        EXPECT_EQ(descriptorBinding(plan.bindings, plan.firstIndex, plan.bindingIndex, c.index), c.binding)
            << "index " << c.index;
}

// A pool is sized by totals per Vulkan type, not per range, so ranges that map to the same type
// have to be merged.
TEST(DescriptorSetPlanTest, PoolSizesAddUpPerType) {
    const std::vector<RenderDescriptorRange> ranges = {range(RenderDescriptorRangeType::TEXTURE, 2, 0),
                                                       range(RenderDescriptorRangeType::SAMPLER, 1, 3)};
    std::vector<VkDescriptorPoolSize> sizes;
    descriptorPoolSizes(setOf(ranges), sizes);
    ASSERT_EQ(sizes.size(), 2u);
    // The sampler comes first although its range was declared second. The sizes follow the numeric
    // order of VkDescriptorType here, not the order of the ranges.
    EXPECT_EQ(sizes[0].type, VK_DESCRIPTOR_TYPE_SAMPLER);
    EXPECT_EQ(sizes[0].descriptorCount, 1u);
    EXPECT_EQ(sizes[1].type, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE);
    EXPECT_EQ(sizes[1].descriptorCount, 2u);

    // Read-only and read-write structured buffers are distinct in the description but both become
    // storage buffers in Vulkan, so 4 + 3 gives a single entry of 7.
    const std::vector<RenderDescriptorRange> sameType = {
        range(RenderDescriptorRangeType::STRUCTURED_BUFFER, 4, 0),
        range(RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER, 3, 1)};
    // The vector still holds two entries from the first call. A size of 1 afterwards proves that
    // the function replaces its output and does not append.
    descriptorPoolSizes(setOf(sameType), sizes);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].type, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
    EXPECT_EQ(sizes[0].descriptorCount, 7u);
}

struct BoundlessCase {
    const char* name;
    // Number of descriptors the caller wants in the boundless last range.
    std::uint32_t boundlessSize;
    // Number that must really be allocated for it.
    std::uint32_t allocated;
};

class BoundlessSetTest : public testing::TestWithParam<BoundlessCase> {};

// Separates two numbers for the boundless range: the layout keeps the declared upper limit, while
// the pool is sized by the count of the particular set.
TEST_P(BoundlessSetTest, LastRangeIsSizedByItsAllocatedCount) {
    const std::vector<RenderDescriptorRange> ranges = {range(RenderDescriptorRangeType::SAMPLER, 1, 0),
                                                       range(RenderDescriptorRangeType::TEXTURE, 8192, 1)};
    // The second argument marks the last range as boundless and the third is the count wanted for
    // this set. The 8192 in the range is only the upper limit.
    const RenderDescriptorSetDesc desc = setOf(ranges, true, GetParam().boundlessSize);
    EXPECT_EQ(boundlessDescriptorCount(desc), GetParam().allocated);
    std::vector<VkDescriptorPoolSize> sizes;
    descriptorPoolSizes(desc, sizes);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[1].type, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE);
    EXPECT_EQ(sizes[1].descriptorCount, GetParam().allocated);

    VulkanDescriptorSetLayoutPlan plan;
    planDescriptorSetLayout(desc, plan);
    // Independent of the case's boundlessSize, so sets of different sizes can share the same
    // layout plan.
    EXPECT_EQ(plan.bindings[1].descriptorCount, 8192u);
    // The lookup tables also cover the full limit: 1 sampler plus 8192 textures.
    EXPECT_EQ(plan.bindingIndex.size(), 8193u);
    // One entry per binding, in binding order, with none for the sampler. Vulkan allows a variable
    // descriptor count only on the last binding, which is why the boundless range has to come
    // last. Partially bound lets slots that shaders do not use stay unwritten.
    const std::vector<VkDescriptorBindingFlags> flags = {
        0, VK_DESCRIPTOR_BINDING_UPDATE_AFTER_BIND_BIT | VK_DESCRIPTOR_BINDING_PARTIALLY_BOUND_BIT |
               VK_DESCRIPTOR_BINDING_VARIABLE_DESCRIPTOR_COUNT_BIT};
    EXPECT_EQ(plan.bindingFlags, flags);
    // Vulkan requires this layout flag as soon as one binding has the update-after-bind flag.
    EXPECT_EQ(plan.createFlags, VkDescriptorSetLayoutCreateFlags(VK_DESCRIPTOR_SET_LAYOUT_CREATE_UPDATE_AFTER_BIND_POOL_BIT));
}

// A requested count of 0 is raised to 1, since Vulkan does not accept a pool size with a
// descriptorCount of 0. Other counts, such as 100, are taken as they are.
INSTANTIATE_TEST_SUITE_P(Cases, BoundlessSetTest,
                         testing::Values(BoundlessCase{"ZeroMeansOne", 0, 1}, BoundlessCase{"Given", 100, 100}),
                         [](const testing::TestParamInfo<BoundlessCase>& param) { return std::string(param.param.name); });

// Boundless applies to the last range, and here there is none. The request must be ignored,
// without touching a last element that does not exist, and without the update-after-bind flag on
// the layout.
TEST(DescriptorSetPlanTest, BoundlessWithoutRangesIsAnEmptyPlainSet) {
    const RenderDescriptorSetDesc desc = setOf({}, true, 5);
    VulkanDescriptorSetLayoutPlan plan;
    planDescriptorSetLayout(desc, plan);
    EXPECT_TRUE(plan.bindings.empty());
    EXPECT_TRUE(plan.bindingFlags.empty());
    EXPECT_EQ(plan.createFlags, 0u);
    std::vector<VkDescriptorPoolSize> sizes;
    descriptorPoolSizes(desc, sizes);
    EXPECT_TRUE(sizes.empty());
}

TEST(PipelineLayoutPlanTest, PushConstantRangesMapStagesBitByBit) {
    RenderPushConstantRange ranges[2];
    // Vulkan's push constant range has no binding or set, so these two values have no counterpart
    // in the output. Setting them shows that they do not disturb the other fields.
    ranges[0].binding = 9;
    ranges[0].set = 4;
    ranges[0].offset = 0;
    ranges[0].size = 16;
    // Two stages in one mask, to check that each bit is translated on its own. The pixel stage
    // becomes Vulkan's fragment stage.
    ranges[0].stageFlags = RenderShaderStageFlags::VERTEX | RenderShaderStageFlags::PIXEL;
    // Starts where the first range ends, after 16 bytes, so the two do not overlap.
    ranges[1].offset = 16;
    ranges[1].size = 8;
    ranges[1].stageFlags = RenderShaderStageFlags::COMPUTE;
    RenderPipelineLayoutDesc desc;
    desc.pushConstantRanges = ranges;
    desc.pushConstantRangesCount = 2;
    std::vector<VkPushConstantRange> out;
    planPushConstantRanges(desc, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].stageFlags, VkShaderStageFlags(VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT));
    EXPECT_EQ(out[0].offset, 0u);
    EXPECT_EQ(out[0].size, 16u);
    EXPECT_EQ(out[1].stageFlags, VkShaderStageFlags(VK_SHADER_STAGE_COMPUTE_BIT));
    EXPECT_EQ(out[1].offset, 16u);
    EXPECT_EQ(out[1].size, 8u);
}

// Pipelines.

TEST(SpecializationPlanTest, ConstantsAreFourBytesApart) {
    // Each pair is a constant id and its value. The ids are unsorted, so the test also shows that
    // entries keep the order given.
    const RenderSpecConstant constants[] = {{7, 0x11}, {2, 0x22}, {5, 0x33}};
    VulkanSpecialization plan;
    planSpecialization(constants, 3, plan);
    // attached() is the pointer meant for the shader stage: set when there are constants and null
    // when there are none, as the end of this test shows.
    ASSERT_NE(plan.attached(), nullptr);
    ASSERT_EQ(plan.info.mapEntryCount, 3u);
    EXPECT_EQ(plan.info.dataSize, 12u);
    const std::uint32_t ids[] = {7, 2, 5};
    for (std::uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(plan.info.pMapEntries[i].constantID, ids[i]);
        EXPECT_EQ(plan.info.pMapEntries[i].offset, 4 * i);
        EXPECT_EQ(plan.info.pMapEntries[i].size, 4u);
    }
    // Reads the third value back at byte offset 8, proving that the data itself and not just the
    // map is in place.
    EXPECT_EQ(static_cast<const std::uint32_t*>(plan.info.pData)[2], 0x33u);
    // Reuses the plan that held three constants. The empty call must reset it, or a pipeline
    // without constants would pick up the ones from before.
    planSpecialization(nullptr, 0, plan);
    EXPECT_EQ(plan.attached(), nullptr);
}

// Lowest and highest sample coordinate a device accepts, as Vulkan reports them in the sample
// location limits. The value 0.9375 is 15/16 and exact in a float. It matters only where sample
// locations are enabled, but each call to planGraphicsPipelineState takes it.
const float unitRange[2] = {0.0f, 0.9375f};

struct ViewportCase {
    const char* name;
    // Number of colour targets, without the depth target.
    std::uint32_t targets;
    RenderFormat depth;
    std::uint32_t viewports;
};

class PipelineViewportTest : public testing::TestWithParam<ViewportCase> {};

// The viewport count is the number of colour targets, or 1 if there is only a depth format,
// because depth-only rendering still needs a viewport.
TEST_P(PipelineViewportTest, OneViewportPerTargetOrOneForDepthOnly) {
    RenderGraphicsPipelineDesc desc;
    desc.renderTargetCount = GetParam().targets;
    desc.depthTargetFormat = GetParam().depth;
    VulkanGraphicsPipelineState state;
    planGraphicsPipelineState(desc, unitRange, state);
    EXPECT_EQ(state.viewport.viewportCount, GetParam().viewports);
    // Vulkan expects as many scissors as viewports, so the two must change together.
    EXPECT_EQ(state.viewport.scissorCount, GetParam().viewports);
    EXPECT_EQ(state.colorBlend.attachmentCount, GetParam().targets);
}

// With three colour targets and a depth format the count stays 3, as depth adds a viewport only
// when there are no colour targets. With neither, the count is 0.
INSTANTIATE_TEST_SUITE_P(Cases, PipelineViewportTest,
                         testing::Values(ViewportCase{"DepthOnly", 0, RenderFormat::D32_FLOAT, 1},
                                         ViewportCase{"Nothing", 0, RenderFormat::UNKNOWN, 0},
                                         ViewportCase{"ThreeTargets", 3, RenderFormat::D32_FLOAT, 3}),
                         [](const testing::TestParamInfo<ViewportCase>& param) { return std::string(param.param.name); });

struct TopologyCase {
    RenderPrimitiveTopology topology;
    VkPrimitiveTopology vulkan;
    bool restart;
};

// Primitive restart is expected for the two strips and off for the lists and the fan. Restart is
// what lets one index buffer hold several strips, and Vulkan does not allow it on list topologies
// without an extra feature.
TEST(PipelineStateTest, TopologyAndPrimitiveRestart) {
    const TopologyCase cases[] = {
        {RenderPrimitiveTopology::POINT_LIST, VK_PRIMITIVE_TOPOLOGY_POINT_LIST, false},
        {RenderPrimitiveTopology::LINE_STRIP, VK_PRIMITIVE_TOPOLOGY_LINE_STRIP, true},
        {RenderPrimitiveTopology::TRIANGLE_LIST, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST, false},
        {RenderPrimitiveTopology::TRIANGLE_STRIP, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP, true},
        {RenderPrimitiveTopology::TRIANGLE_FAN, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_FAN, false},
    };
    // Shared by all rounds of the loop, so restart being on for the line strip must be switched
    // off again for the triangle list after it.
    VulkanGraphicsPipelineState state;
    for (const TopologyCase& c : cases) {
        RenderGraphicsPipelineDesc desc;
        desc.primitiveTopology = c.topology;
        planGraphicsPipelineState(desc, unitRange, state);
        EXPECT_EQ(state.inputAssembly.topology, c.vulkan);
        EXPECT_EQ(state.inputAssembly.primitiveRestartEnable, c.restart ? VK_TRUE : VK_FALSE);
    }
}

struct DepthBiasCase {
    const char* name;
    std::int32_t bias;
    float clamp;
    float slope;
    // Asks for a bias that is set while recording commands instead of being fixed in the pipeline.
    bool dynamic;
    bool enabled;
    // Expected constant factor in the pipeline, which is not always the case's bias: with dynamic
    // bias it is 0.
    float constantFactor;
    // Whether the depth bias must be listed among the pipeline's dynamic states.
    bool dynamicState;
};

class DepthBiasTest : public testing::TestWithParam<DepthBiasCase> {};

// The pipeline has no explicit on switch for a fixed bias. Whether it is on has to be derived from
// the values, or from the dynamic request.
TEST_P(DepthBiasTest, BiasIsOnOnlyWhenAsked) {
    const DepthBiasCase& c = GetParam();
    RenderGraphicsPipelineDesc desc;
    desc.depthBias = c.bias;
    desc.depthBiasClamp = c.clamp;
    desc.slopeScaledDepthBias = c.slope;
    desc.dynamicDepthBiasEnabled = c.dynamic;
    VulkanGraphicsPipelineState state;
    planGraphicsPipelineState(desc, unitRange, state);
    EXPECT_EQ(state.rasterization.depthBiasEnable, c.enabled ? VK_TRUE : VK_FALSE);
    EXPECT_EQ(state.rasterization.depthBiasConstantFactor, c.constantFactor);
    // Viewport and scissor are dynamic in each case. The vectors are compared element by element,
    // so the depth bias has to be appended after these two.
    std::vector<VkDynamicState> dynamicStates = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
    if (c.dynamicState)
        dynamicStates.push_back(VK_DYNAMIC_STATE_DEPTH_BIAS);
    EXPECT_EQ(state.dynamicStates, dynamicStates);
    EXPECT_EQ(state.dynamic.dynamicStateCount, dynamicStates.size());
}

// A slope of 2 with a constant of 0 still turns the bias on, so testing the constant alone would
// not be enough. In the dynamic case the given bias of 5 is dropped and the factor is 0, because
// the value is supplied later by a command, yet the bias must be enabled for that command to take
// effect.
INSTANTIATE_TEST_SUITE_P(
    Cases, DepthBiasTest,
    testing::Values(DepthBiasCase{"AllZeroIsOff", 0, 0.0f, 0.0f, false, false, 0.0f, false},
                    DepthBiasCase{"ConstantOne", 1, 0.0f, 0.0f, false, true, 1.0f, false},
                    DepthBiasCase{"SlopeAlone", 0, 0.0f, 2.0f, false, true, 0.0f, false},
                    DepthBiasCase{"DynamicTakesItsValuesLater", 5, 0.0f, 0.0f, true, true, 0.0f, true}),
    [](const testing::TestParamInfo<DepthBiasCase>& param) { return std::string(param.param.name); });

TEST(PipelineStateTest, RasterBlendAndDepthStencilFollowTheDescription) {
    RenderGraphicsPipelineDesc desc;
    // Vulkan's base rasterization state has no clip switch but a clamp switch with the opposite
    // sense, so turning clipping off is expected to turn clamping on.
    desc.depthClipEnabled = false;
    desc.cullMode = RenderCullMode::BACK;
    desc.frontFace = RenderFrontFace::COUNTER_CLOCKWISE;
    desc.alphaToCoverageEnabled = true;
    desc.multisampling.sampleCount = RenderSampleCounts::COUNT_4;
    desc.renderTargetCount = 2;
    // Only target 1 is configured. Target 0 keeps its defaults, so the test sees both a filled-in
    // and an untouched blend description.
    desc.renderTargetBlend[1].blendEnabled = true;
    desc.renderTargetBlend[1].srcBlend = RenderBlend::SRC_ALPHA;
    desc.renderTargetBlend[1].dstBlend = RenderBlend::INV_SRC_ALPHA;
    desc.renderTargetBlend[1].blendOp = RenderBlendOperation::ADD;
    desc.renderTargetBlend[1].srcBlendAlpha = RenderBlend::ONE;
    desc.renderTargetBlend[1].dstBlendAlpha = RenderBlend::ZERO;
    desc.renderTargetBlend[1].blendOpAlpha = RenderBlendOperation::MAX;
    // Bits 0 and 2, which are red and blue in Vulkan's component mask.
    desc.renderTargetBlend[1].renderTargetWriteMask = 0x5;
    desc.logicOpEnabled = true;
    desc.logicOp = RenderLogicOperation::XOR;
    desc.depthEnabled = true;
    desc.depthWriteEnabled = true;
    desc.depthFunction = RenderComparisonFunction::GREATER;
    desc.stencilEnabled = true;
    // The description has one read mask, write mask and reference for both faces, while Vulkan
    // stores them per face.
    desc.stencilReadMask = 0xF0;
    desc.stencilWriteMask = 0x0F;
    desc.stencilReference = 3;
    // The members are pass, fail, depth fail and comparison, as the checks below show. Vulkan's
    // VkStencilOpState begins with fail and then pass, so copying by position would swap the two.
    desc.stencilFrontFace = {RenderStencilOp::REPLACE, RenderStencilOp::ZERO, RenderStencilOp::INVERT,
                             RenderComparisonFunction::EQUAL};
    VulkanGraphicsPipelineState state;
    planGraphicsPipelineState(desc, unitRange, state);

    EXPECT_EQ(state.rasterization.depthClampEnable, VK_TRUE);
    EXPECT_EQ(state.rasterization.rasterizerDiscardEnable, VK_FALSE);
    EXPECT_EQ(state.rasterization.polygonMode, VK_POLYGON_MODE_FILL);
    EXPECT_EQ(state.rasterization.cullMode, VkCullModeFlags(VK_CULL_MODE_BACK_BIT));
    EXPECT_EQ(state.rasterization.frontFace, VK_FRONT_FACE_COUNTER_CLOCKWISE);
    // Vulkan needs the wideLines feature for any other width.
    EXPECT_EQ(state.rasterization.lineWidth, 1.0f);
    EXPECT_EQ(state.multisample.rasterizationSamples, VK_SAMPLE_COUNT_4_BIT);
    EXPECT_EQ(state.multisample.alphaToCoverageEnable, VK_TRUE);
    // Sample locations were not enabled, so no extension structure may be chained here.
    EXPECT_EQ(state.multisample.pNext, nullptr);

    ASSERT_EQ(state.colorBlend.attachmentCount, 2u);
    EXPECT_EQ(state.colorBlend.logicOpEnable, VK_TRUE);
    EXPECT_EQ(state.colorBlend.logicOp, VK_LOGIC_OP_XOR);
    EXPECT_EQ(state.colorBlend.pAttachments[0].blendEnable, VK_FALSE);
    // A target that was left alone writes all four channels.
    EXPECT_EQ(state.colorBlend.pAttachments[0].colorWriteMask, VkColorComponentFlags(0xF));
    // Its UNKNOWN factors become valid pass-through ones.
    EXPECT_EQ(state.colorBlend.pAttachments[0].srcColorBlendFactor, VK_BLEND_FACTOR_ONE);
    EXPECT_EQ(state.colorBlend.pAttachments[0].dstColorBlendFactor, VK_BLEND_FACTOR_ZERO);
    EXPECT_EQ(state.colorBlend.pAttachments[0].colorBlendOp, VK_BLEND_OP_ADD);
    EXPECT_EQ(state.colorBlend.pAttachments[0].srcAlphaBlendFactor, VK_BLEND_FACTOR_ONE);
    EXPECT_EQ(state.colorBlend.pAttachments[0].dstAlphaBlendFactor, VK_BLEND_FACTOR_ZERO);
    EXPECT_EQ(state.colorBlend.pAttachments[0].alphaBlendOp, VK_BLEND_OP_ADD);
    const VkPipelineColorBlendAttachmentState& blend = state.colorBlend.pAttachments[1];
    EXPECT_EQ(blend.blendEnable, VK_TRUE);
    EXPECT_EQ(blend.srcColorBlendFactor, VK_BLEND_FACTOR_SRC_ALPHA);
    EXPECT_EQ(blend.dstColorBlendFactor, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(blend.colorBlendOp, VK_BLEND_OP_ADD);
    EXPECT_EQ(blend.srcAlphaBlendFactor, VK_BLEND_FACTOR_ONE);
    EXPECT_EQ(blend.dstAlphaBlendFactor, VK_BLEND_FACTOR_ZERO);
    EXPECT_EQ(blend.alphaBlendOp, VK_BLEND_OP_MAX);
    EXPECT_EQ(blend.colorWriteMask, VkColorComponentFlags(VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_B_BIT));
    // The blend constants are expected to stay zero, as the description above sets none.
    for (float constant : state.colorBlend.blendConstants)
        EXPECT_EQ(constant, 0.0f);

    const VkPipelineDepthStencilStateCreateInfo& depth = state.depthStencil;
    EXPECT_EQ(depth.depthTestEnable, VK_TRUE);
    EXPECT_EQ(depth.depthWriteEnable, VK_TRUE);
    EXPECT_EQ(depth.depthCompareOp, VK_COMPARE_OP_GREATER);
    EXPECT_EQ(depth.depthBoundsTestEnable, VK_FALSE);
    EXPECT_EQ(depth.maxDepthBounds, 1.0f);
    EXPECT_EQ(depth.stencilTestEnable, VK_TRUE);
    EXPECT_EQ(depth.front.passOp, VK_STENCIL_OP_REPLACE);
    EXPECT_EQ(depth.front.failOp, VK_STENCIL_OP_ZERO);
    EXPECT_EQ(depth.front.depthFailOp, VK_STENCIL_OP_INVERT);
    EXPECT_EQ(depth.front.compareOp, VK_COMPARE_OP_EQUAL);
    // The back face was not described, and its defaults must leave the stencil value alone: keep
    // on pass, and a comparison that always passes.
    EXPECT_EQ(depth.back.passOp, VK_STENCIL_OP_KEEP);
    EXPECT_EQ(depth.back.compareOp, VK_COMPARE_OP_ALWAYS);
    // Masks and reference have to reach both faces, including the back face that has no operations
    // of its own.
    for (const VkStencilOpState* face : {&depth.front, &depth.back}) {
        EXPECT_EQ(face->compareMask, 0xF0u);
        EXPECT_EQ(face->writeMask, 0x0Fu);
        EXPECT_EQ(face->reference, 3u);
    }
}

TEST(PipelineStateTest, VertexInputFollowsSlotsAndElements) {
    // The members are slot index, stride in bytes and step rate. The slot is number 2 but sits at
    // position 0 of the array, so using the array position as the binding would fail.
    const RenderInputSlot slots[] = {{2, 24, RenderInputSlotClassification::PER_INSTANCE_DATA}};
    RenderInputElement element;
    element.location = 4;
    element.format = RenderFormat::R32G32_FLOAT;
    // Refers to the slot by its number, not by its place in inputSlots.
    element.slotIndex = 2;
    element.alignedByteOffset = 8;
    RenderGraphicsPipelineDesc desc;
    desc.inputSlots = slots;
    desc.inputSlotsCount = 1;
    desc.inputElements = &element;
    desc.inputElementsCount = 1;
    VulkanGraphicsPipelineState state;
    planGraphicsPipelineState(desc, unitRange, state);
    ASSERT_EQ(state.vertexInput.vertexBindingDescriptionCount, 1u);
    EXPECT_EQ(state.vertexInput.pVertexBindingDescriptions[0].binding, 2u);
    EXPECT_EQ(state.vertexInput.pVertexBindingDescriptions[0].stride, 24u);
    EXPECT_EQ(state.vertexInput.pVertexBindingDescriptions[0].inputRate, VK_VERTEX_INPUT_RATE_INSTANCE);
    ASSERT_EQ(state.vertexInput.vertexAttributeDescriptionCount, 1u);
    EXPECT_EQ(state.vertexInput.pVertexAttributeDescriptions[0].location, 4u);
    EXPECT_EQ(state.vertexInput.pVertexAttributeDescriptions[0].binding, 2u);
    EXPECT_EQ(state.vertexInput.pVertexAttributeDescriptions[0].format, VK_FORMAT_R32G32_SFLOAT);
    EXPECT_EQ(state.vertexInput.pVertexAttributeDescriptions[0].offset, 8u);
}

TEST(PipelineStateTest, SampleLocationsArePlacedInTheDevicesRange) {
    // Positions run from -8 to 7, sixteen steps that are 0.0625 apart in this range. So -8 lands
    // on the lower bound, 7 on 15 * 0.0625 = 0.9375 and 0 on 8 * 0.0625 = 0.5.
    EXPECT_EQ(sampleLocationCoordinate(-8, 0.0f, 0.9375f), 0.0f);
    EXPECT_EQ(sampleLocationCoordinate(7, 0.0f, 0.9375f), 0.9375f);
    EXPECT_EQ(sampleLocationCoordinate(0, 0.0f, 0.9375f), 0.5f);

    RenderGraphicsPipelineDesc desc;
    desc.multisampling.sampleCount = RenderSampleCounts::COUNT_2;
    desc.multisampling.sampleLocationsEnabled = true;
    // Uses both extremes with x and y different, so exchanged axes or exchanged samples would be
    // noticed.
    desc.multisampling.sampleLocations[0] = {-8, 7};
    desc.multisampling.sampleLocations[1] = {0, -8};
    VulkanGraphicsPipelineState state;
    planGraphicsPipelineState(desc, unitRange, state);
    // The chain points into the same state object. A planned state must therefore stay where it is
    // until the pipeline has been created: a plain copy would still point at the original.
    ASSERT_EQ(state.multisample.pNext, &state.sampleLocationsState);
    EXPECT_EQ(state.sampleLocationsState.sampleLocationsEnable, VK_TRUE);
    const VkSampleLocationsInfoEXT& info = state.sampleLocationsState.sampleLocationsInfo;
    EXPECT_EQ(info.sampleLocationsPerPixel, VK_SAMPLE_COUNT_2_BIT);
    // A grid of one by one pixel means each pixel uses the same pattern, so the number of
    // locations equals the sample count: 2 * 1 * 1 = 2.
    EXPECT_EQ(info.sampleLocationGridSize.width, 1u);
    EXPECT_EQ(info.sampleLocationGridSize.height, 1u);
    ASSERT_EQ(info.sampleLocationsCount, 2u);
    EXPECT_EQ(info.pSampleLocations[0].x, 0.0f);
    EXPECT_EQ(info.pSampleLocations[0].y, 0.9375f);
    EXPECT_EQ(info.pSampleLocations[1].x, 0.5f);
    EXPECT_EQ(info.pSampleLocations[1].y, 0.0f);
}

// Render passes and framebuffers.

TEST(RenderPassPlanTest, ColourThenDepthAttachments) {
    const VkFormat colors[] = {VK_FORMAT_R8G8B8A8_UNORM, VK_FORMAT_R16G16B16A16_SFLOAT};
    VulkanRenderPassPlan plan;
    planPipelineRenderPass(colors, 2, VK_FORMAT_D32_SFLOAT, VK_SAMPLE_COUNT_4_BIT, plan);
    ASSERT_EQ(plan.attachments.size(), 3u);
    ASSERT_EQ(plan.colorReferences.size(), 2u);
    for (std::uint32_t i = 0; i < 2; i++) {
        const VkAttachmentDescription& a = plan.attachments[i];
        EXPECT_EQ(a.format, colors[i]);
        EXPECT_EQ(a.samples, VK_SAMPLE_COUNT_4_BIT);
        // The pass keeps what the targets already hold, so starting it does not clear or discard
        // earlier drawing.
        EXPECT_EQ(a.loadOp, VK_ATTACHMENT_LOAD_OP_LOAD);
        EXPECT_EQ(a.storeOp, VK_ATTACHMENT_STORE_OP_STORE);
        EXPECT_EQ(a.stencilLoadOp, VK_ATTACHMENT_LOAD_OP_DONT_CARE);
        EXPECT_EQ(a.stencilStoreOp, VK_ATTACHMENT_STORE_OP_DONT_CARE);
        // Initial and final layout are equal, so the pass itself changes no layout. The image must
        // already be in this layout when the pass begins.
        EXPECT_EQ(a.initialLayout, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
        EXPECT_EQ(a.finalLayout, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
        EXPECT_EQ(plan.colorReferences[i].attachment, i);
        EXPECT_EQ(plan.colorReferences[i].layout, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    }
    ASSERT_TRUE(plan.hasDepth);
    const VkAttachmentDescription& depth = plan.attachments[2];
    EXPECT_EQ(depth.format, VK_FORMAT_D32_SFLOAT);
    EXPECT_EQ(depth.loadOp, VK_ATTACHMENT_LOAD_OP_LOAD);
    EXPECT_EQ(depth.storeOp, VK_ATTACHMENT_STORE_OP_STORE);
    // Unlike the colour attachments, the depth attachment also loads and keeps its stencil part,
    // since a depth format may include stencil.
    EXPECT_EQ(depth.stencilLoadOp, VK_ATTACHMENT_LOAD_OP_LOAD);
    EXPECT_EQ(depth.stencilStoreOp, VK_ATTACHMENT_STORE_OP_STORE);
    EXPECT_EQ(depth.initialLayout, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL);
    EXPECT_EQ(depth.finalLayout, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL);
    // Two colour attachments occupy 0 and 1, so depth is number 2.
    EXPECT_EQ(plan.depthReference.attachment, 2u);
    EXPECT_EQ(plan.depthReference.layout, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL);

    // An undefined depth format means no depth attachment. The plan is reused, so the old
    // attachments and the hasDepth flag from the first call must be cleared.
    planPipelineRenderPass(colors, 1, VK_FORMAT_UNDEFINED, VK_SAMPLE_COUNT_1_BIT, plan);
    EXPECT_EQ(plan.attachments.size(), 1u);
    EXPECT_FALSE(plan.hasDepth);
}

struct DepthOpsCase {
    const char* name;
    bool readOnly;
    // Whether the load and store operations called NONE can be used on the device.
    bool noneSupported;
    // Expected load operation, store operation and image layout, in that order.
    VulkanDepthAttachmentOps ops;
};

class DepthAttachmentOpsTest : public testing::TestWithParam<DepthOpsCase> {};

// The NONE operations leave the depth contents unaccessed by the load and store steps, which suits
// a pass that only tests against depth. They are used only if both inputs are true.
TEST_P(DepthAttachmentOpsTest, ReadOnlyDepthSkipsLoadAndStoreWhereItCan) {
    EXPECT_EQ(depthAttachmentOps(GetParam().readOnly, GetParam().noneSupported), GetParam().ops);
}

// Writable depth loads and stores even though NONE is supported. Read-only depth without that
// support falls back to the ordinary load and store, but keeps the read-only layout, so the layout
// depends on readOnly alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, DepthAttachmentOpsTest,
    testing::Values(DepthOpsCase{"Writable", false, true,
                                 {VK_ATTACHMENT_LOAD_OP_LOAD, VK_ATTACHMENT_STORE_OP_STORE,
                                  VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL}},
                    DepthOpsCase{"ReadOnlyWithNone", true, true,
                                 {VK_ATTACHMENT_LOAD_OP_NONE_EXT, VK_ATTACHMENT_STORE_OP_NONE_EXT,
                                  VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL}},
                    DepthOpsCase{"ReadOnlyWithoutNone", true, false,
                                 {VK_ATTACHMENT_LOAD_OP_LOAD, VK_ATTACHMENT_STORE_OP_STORE,
                                  VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL}}),
    [](const testing::TestParamInfo<DepthOpsCase>& param) { return std::string(param.param.name); });

// Timestamps.

struct TimestampCase {
    const char* name;
    // Nanoseconds per tick, as in Vulkan's timestampPeriod limit.
    float period;
    std::uint64_t ticks;
    std::uint64_t nanoseconds;
};

class TimestampTest : public testing::TestWithParam<TimestampCase> {};

// Runs the two steps in sequence: the float period is first turned into a fixed-point number, then
// the ticks are multiplied by it in integers. This avoids pushing large tick counts through a
// float, which could not hold all their digits.
TEST_P(TimestampTest, TicksBecomeNanoseconds) {
    const TimestampCase& c = GetParam();
    EXPECT_EQ(ticksToNanoseconds(c.ticks, timestampPeriodFixed(c.period)), c.nanoseconds);
}

// LargeTicks must come back unchanged at a period of 1, so the fixed-point product may not lose
// its high bits on the way. HugeTicks does exceed the result: (2^63 + 1) * 4 = 2^65 + 4, of which
// the low 64 bits are 4, so it wraps and does not saturate. A negative period is treated as 0,
// which makes any tick count 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimestampTest,
    testing::Values(TimestampCase{"UnitPeriodKeepsTicks", 1.0f, 123456789, 123456789},
                    TimestampCase{"FractionalPeriod", 52.08f, 1000, 52080},
                    TimestampCase{"LargeTicksUseWideProduct", 1.0f, 0xFFFFFFFFFFFFull, 0xFFFFFFFFFFFFull},
                    TimestampCase{"HugeTicksKeepTheLowBits", 4.0f, 0x8000000000000001ull, 4},
                    TimestampCase{"NegativePeriodIsZero", -1.0f, 1000, 0}),
    [](const testing::TestParamInfo<TimestampCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace torvid
