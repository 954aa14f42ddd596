/*
 * Records rendering, compute, copy and ray-tracing work into one Vulkan command buffer that the
 * list owns together with its command pool. Recording runs from begin to end, and setters that
 * only store state, such as the framebuffer and the pipeline layouts, must come before the calls
 * that read it. Render passes open lazily: a draw or clear begins one on the target framebuffer,
 * and barriers, copies, dispatches, builds or a framebuffer change end it. Image layouts and
 * last-used stages live in the textures and buffers themselves; barriers updates them and the
 * copies read them. Several methods fill per-thread scratch vectors, which keep their capacity
 * between calls.
 */
#include "vulkan_command_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "vulkan_acceleration_structure.h"
#include "vulkan_buffer.h"
#include "vulkan_command_queue.h"
#include "vulkan_descriptor_set.h"
#include "vulkan_device.h"
#include "vulkan_device_rules.h"
#include "vulkan_framebuffer.h"
#include "vulkan_mapping.h"
#include "vulkan_pipeline.h"
#include "vulkan_pipeline_layout.h"
#include "vulkan_query_pool.h"
#include "vulkan_support.h"
#include "vulkan_texture.h"

namespace torvid {

namespace {

constexpr VkShaderStageFlags computeKindStages = VK_SHADER_STAGE_COMPUTE_BIT;
// The three stage masks split a push constant range by pipeline kind. pushConstants intersects
// them with the range's own stages, so each setter addresses only the stages of its bind point.
constexpr VkShaderStageFlags graphicsKindStages =
    VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_TESSELLATION_CONTROL_BIT |
    VK_SHADER_STAGE_TESSELLATION_EVALUATION_BIT | VK_SHADER_STAGE_GEOMETRY_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;
constexpr VkShaderStageFlags raytracingKindStages =
    VK_SHADER_STAGE_RAYGEN_BIT_KHR | VK_SHADER_STAGE_ANY_HIT_BIT_KHR | VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR |
    VK_SHADER_STAGE_MISS_BIT_KHR | VK_SHADER_STAGE_INTERSECTION_BIT_KHR | VK_SHADER_STAGE_CALLABLE_BIT_KHR;
// Barrier descriptions name stages and layouts but no kinds of access, so barriers makes all
// memory writes available and visible with this broad mask.
constexpr VkAccessFlags memoryReadWrite = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;

const VulkanTexture& vulkanTexture(const RenderTexture* texture) {
    return *static_cast<const VulkanTexture*>(texture);
}

// The layout as last recorded by barriers. Copies pass it to Vulkan, so the texture must already
// have been moved to a layout that allows the copy.
VkImageLayout currentLayout(const RenderTexture* texture) {
    return toVk(vulkanTexture(texture).textureLayout);
}

VkImageSubresourceLayers oneLayer(const RenderTexture* texture, std::uint32_t mipLevel, std::uint32_t arrayLayer) {
    return {textureBarrierAspect(vulkanTexture(texture).desc), mipLevel, arrayLayer, 1};
}

// Edges become an origin and a size: left 10 and right 110 give x 10 and width 100. The right and
// bottom edges must not lie before the left and top ones, or the unsigned size wraps to a huge
// value.
VkRect2D toVkRect(const RenderRect& rect) {
    return {{rect.left, rect.top},
            {static_cast<std::uint32_t>(rect.right - rect.left), static_cast<std::uint32_t>(rect.bottom - rect.top)}};
}

// Each level halves the size, rounded down, and never drops below one texel: 64 at level 7 shifts
// to 0 and gives 1.
std::uint32_t levelSize(std::uint32_t size, std::uint32_t level) {
    return std::max(size >> level, 1u);
}

// With no buffer the offset is itself taken as the full device address, so a caller may pass a raw
// address. With one, its memory must be addressable, as planBuffer arranges for scratch, build
// input and binding table buffers.
VkDeviceAddress addressOf(RenderBufferReference reference) {
    if (reference.ref == nullptr)
        return reference.offset;
    return static_cast<const VulkanBuffer*>(reference.ref)->getDeviceAddress() + reference.offset;
}

VkAccelerationStructureKHR structureOf(const RenderAccelerationStructure* structure) {
    return structure != nullptr ? static_cast<const VulkanAccelerationStructure*>(structure)->vk : VK_NULL_HANDLE;
}

// Finds where one group of shader records starts: a table at 4096 with group offset 64, start
// index 2 and stride 32 gives 4096 + 64 + 64 = 4224. The index is widened to 64 bits before the
// product, so a large table cannot overflow it. An empty group keeps address 0, which tells Vulkan
// the table has no such records.
VkStridedDeviceAddressRegionKHR tableRegion(VkDeviceAddress tableAddress, const RenderShaderBindingGroupInfo& group) {
    VkStridedDeviceAddressRegionKHR region{};
    if (group.size != 0)
        region.deviceAddress = tableAddress + group.offset + std::uint64_t{group.startIndex} * group.stride;
    region.stride = group.stride;
    region.size = group.size;
    return region;
}

}  // namespace

VulkanRayRegions traceRaysRegions(VkDeviceAddress tableAddress, const RenderShaderBindingGroupsInfo& groups) {
    VulkanRayRegions regions;
    regions.rayGen = tableRegion(tableAddress, groups.rayGen);
    // Vulkan runs exactly one ray generation record per trace and requires this region's size to
    // equal its stride. The start index has already picked the record, so the group's full size is
    // replaced.
    regions.rayGen.size = groups.rayGen.stride;
    regions.miss = tableRegion(tableAddress, groups.miss);
    regions.hitGroup = tableRegion(tableAddress, groups.hitGroup);
    regions.callable = tableRegion(tableAddress, groups.callable);
    return regions;
}

VkBuildAccelerationStructureFlagsKHR accelerationStructureBuildFlags(bool preferFastBuild, bool preferFastTrace) {
    VkBuildAccelerationStructureFlagsKHR flags = 0;
    if (preferFastBuild)
        flags |= VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_BUILD_BIT_KHR;
    if (preferFastTrace)
        flags |= VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_TRACE_BIT_KHR;
    return flags;
}

// The build data is a packed blob: first all geometry records, then one 32-bit primitive count per
// mesh. On a 64-bit target a geometry record takes 96 bytes, so three meshes need 3 * 96 + 3 * 4 =
// 300 bytes, with the counts starting at byte 288.
std::size_t bottomLevelBuildDataSize(std::uint32_t meshCount) {
    return std::size_t{meshCount} * (sizeof(VkAccelerationStructureGeometryKHR) + sizeof(std::uint32_t));
}

// Fills the build info and one range per mesh without calling Vulkan. It returns false, with the
// ranges empty and info untouched, when there are no meshes or the blob is too short. On success
// info points into buildInfo's data, which must stay alive and unmoved until the build is
// recorded.
bool bottomLevelBuildRecords(const RenderBottomLevelASBuildInfo& buildInfo, VkAccelerationStructureKHR destination,
                             VkDeviceAddress scratchAddress, VkAccelerationStructureBuildGeometryInfoKHR& info,
                             std::vector<VkAccelerationStructureBuildRangeInfoKHR>& ranges) {
    ranges.clear();
    const std::size_t geometryBytes = std::size_t{buildInfo.meshCount} * sizeof(VkAccelerationStructureGeometryKHR);
    const bool withCounts = buildInfo.buildData.size() >= bottomLevelBuildDataSize(buildInfo.meshCount);
    // A single mesh may come without the trailing count; its primitive count is then the one in
    // the build info. Several meshes cannot share that one number, so a blob without counts is
    // refused for them.
    const bool singleMesh = buildInfo.meshCount == 1 && buildInfo.buildData.size() >= geometryBytes;
    if (buildInfo.meshCount == 0 || (!withCounts && !singleMesh))
        return false;
    for (std::uint32_t mesh = 0; mesh < buildInfo.meshCount; mesh++) {
        VkAccelerationStructureBuildRangeInfoKHR range{};
        range.primitiveCount = buildInfo.primitiveCount;
        if (withCounts)
            std::memcpy(&range.primitiveCount,
                        buildInfo.buildData.data() + geometryBytes + std::size_t{mesh} * sizeof(std::uint32_t),
                        sizeof(std::uint32_t));
        ranges.push_back(range);
    }
    info = vulkanRecord<VkAccelerationStructureBuildGeometryInfoKHR>(
        VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR);
    info.type = VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR;
    info.flags = accelerationStructureBuildFlags(buildInfo.preferFastBuild, buildInfo.preferFastTrace);
    info.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    info.dstAccelerationStructure = destination;
    info.geometryCount = buildInfo.meshCount;
    info.pGeometries = reinterpret_cast<const VkAccelerationStructureGeometryKHR*>(buildInfo.buildData.data());
    info.scratchData.deviceAddress = scratchAddress;
    return true;
}

// Describes a top-level build as a single geometry holding all instances. The caller supplies the
// storage because info keeps a pointer to geometry: both must stay in place until the build
// command is recorded.
void topLevelBuildRecords(const RenderTopLevelASBuildInfo& buildInfo, VkAccelerationStructureKHR destination,
                          VkDeviceAddress scratchAddress, VkDeviceAddress instancesAddress,
                          VkAccelerationStructureGeometryKHR& geometry,
                          VkAccelerationStructureBuildGeometryInfoKHR& info,
                          VkAccelerationStructureBuildRangeInfoKHR& range) {
    geometry = vulkanRecord<VkAccelerationStructureGeometryKHR>(VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR);
    geometry.geometryType = VK_GEOMETRY_TYPE_INSTANCES_KHR;
    geometry.geometry.instances = vulkanRecord<VkAccelerationStructureGeometryInstancesDataKHR>(
        VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_INSTANCES_DATA_KHR);
    // The instance buffer holds the instance records one after another, not addresses of records
    // stored elsewhere.
    geometry.geometry.instances.arrayOfPointers = VK_FALSE;
    geometry.geometry.instances.data.deviceAddress = instancesAddress;
    info = vulkanRecord<VkAccelerationStructureBuildGeometryInfoKHR>(
        VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR);
    info.type = VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR;
    info.flags = accelerationStructureBuildFlags(buildInfo.preferFastBuild, buildInfo.preferFastTrace);
    info.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    info.dstAccelerationStructure = destination;
    info.geometryCount = 1;
    info.pGeometries = &geometry;
    info.scratchData.deviceAddress = scratchAddress;
    range = {};
    // For an instance geometry, a primitive is an instance, so the instance count goes here.
    range.primitiveCount = buildInfo.instanceCount;
}

// Widens each coarse stage group to the Vulkan stages it may cover. Geometry and ray-tracing
// stages are added only when the device has the feature, since Vulkan rejects a stage mask naming
// a feature that is not enabled. An empty set gives 0, which the caller has to combine with
// another stage.
VkPipelineStageFlags toVulkanStages(RenderBarrierStages stages, bool geometryShader, bool raytracing) {
    VkPipelineStageFlags flags = 0;
    if ((bits(stages) & bits(RenderBarrierStages::GRAPHICS)) != 0) {
        flags |= VK_PIPELINE_STAGE_DRAW_INDIRECT_BIT | VK_PIPELINE_STAGE_VERTEX_INPUT_BIT |
                 VK_PIPELINE_STAGE_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT |
                 VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT |
                 VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
        if (geometryShader)
            flags |= VK_PIPELINE_STAGE_GEOMETRY_SHADER_BIT;
    }
    if ((bits(stages) & bits(RenderBarrierStages::COMPUTE)) != 0) {
        flags |= VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT;
        // Ray dispatches and structure builds count as compute work here, so a COMPUTE barrier
        // also orders a build before the trace that reads it.
        if (raytracing)
            flags |= VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR |
                     VK_PIPELINE_STAGE_ACCELERATION_STRUCTURE_BUILD_BIT_KHR;
    }
    // The host stage goes with copies, so that CPU access to mapped upload and readback memory is
    // covered by the same barrier.
    if ((bits(stages) & bits(RenderBarrierStages::COPY)) != 0)
        flags |= VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_HOST_BIT;
    return flags;
}

// The flag decides before the format does: a texture not made as a depth target is treated as
// colour. For the combined format both aspects are named, as a layout change of a depth-stencil
// image normally has to cover the two together.
VkImageAspectFlags textureBarrierAspect(const RenderTextureDesc& desc) {
    if ((bits(desc.flags) & bits(RenderTextureFlags::DEPTH_TARGET)) == 0)
        return VK_IMAGE_ASPECT_COLOR_BIT;
    if (desc.format == RenderFormat::D32_FLOAT_S8_UINT)
        return VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;
    return VK_IMAGE_ASPECT_DEPTH_BIT;
}

// Only the three unsigned integer formats can hold indices. Another format gives the enum's
// maximum, which is not an index type, so it must not reach a bind. Eight-bit indices also depend
// on a device extension.
VkIndexType toVulkanIndexType(RenderFormat format) {
    switch (format) {
    case RenderFormat::R32_UINT: return VK_INDEX_TYPE_UINT32;
    case RenderFormat::R16_UINT: return VK_INDEX_TYPE_UINT16;
    case RenderFormat::R8_UINT: return VK_INDEX_TYPE_UINT8_EXT;
    default: return VK_INDEX_TYPE_MAX_ENUM;
    }
}

// Tests a range of enum values, so it relies on the BC formats standing together in RenderFormat.
// A format inserted between the two ends would be treated as block-compressed.
bool isBlockCompressed(RenderFormat format) {
    return format >= RenderFormat::BC1_TYPELESS && format <= RenderFormat::BC7_UNORM_SRGB;
}

// Describes a copy between a buffer and an image in either direction, as Vulkan uses the same
// region for both. The footprint gives the buffer side and the extent, the subresource gives the
// mip level and array layer, and x, y and z are the position in the image.
VkBufferImageCopy footprintCopyRegion(const RenderTextureCopyLocation& footprint,
                                      const RenderTextureCopyLocation& subresource,
                                      const RenderTextureDesc& textureDesc, std::uint32_t x, std::uint32_t y,
                                      std::uint32_t z) {
    const auto& placed = footprint.placedFootprint;
    std::uint32_t rowLength = placed.rowWidth;
    std::uint32_t imageHeight = placed.height;
    if (isBlockCompressed(textureDesc.format)) {
        // Vulkan counts row length and image height in texels, not bytes, and wants whole 4x4
        // blocks for compressed formats. A width of 130 becomes (130 + 3) / 4 * 4 = 132, while 64
        // stays 64. The extent below keeps the unrounded size, since a compressed level may end
        // inside a block.
        rowLength = (rowLength + 3) / 4 * 4;
        imageHeight = (imageHeight + 3) / 4 * 4;
    }
    VkBufferImageCopy region{};
    region.bufferOffset = placed.offset;
    region.bufferRowLength = rowLength;
    region.bufferImageHeight = imageHeight;
    region.imageSubresource = {textureBarrierAspect(textureDesc), subresource.subresource.index,
                               subresource.subresource.arrayIndex, 1};
    region.imageOffset = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(z)};
    region.imageExtent = {placed.width, placed.height, placed.depth};
    return region;
}

// Each list has a pool of its own. Vulkan forbids using one pool from two threads at once, so
// sharing a pool between lists would tie their recording together. If the pool cannot be made, the
// command buffer stays null as well.
VulkanCommandList::VulkanCommandList(VulkanCommandQueue* commandQueue_) : commandQueue(commandQueue_) {
    VulkanDevice* device = commandQueue->device;
    VkCommandPoolCreateInfo poolInfo =
        vulkanRecord<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    // begin resets the command buffer by itself rather than through its pool, which Vulkan allows
    // only with this flag.
    poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    // Command buffers can be submitted only to queues of their pool's family, so the family
    // follows the type of the queue this list was made for.
    poolInfo.queueFamilyIndex = device->queueFamilyIndices[queueFamilySlot(commandQueue->type)];
    keepHandleOnSuccess(vkCreateCommandPool(device->vk, &poolInfo, nullptr, &commandPool), "vkCreateCommandPool",
                        commandPool);
    if (commandPool == VK_NULL_HANDLE)
        return;
    VkCommandBufferAllocateInfo allocateInfo =
        vulkanRecord<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
    allocateInfo.commandPool = commandPool;
    allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocateInfo.commandBufferCount = 1;
    keepHandleOnSuccess(vkAllocateCommandBuffers(device->vk, &allocateInfo, &vk), "vkAllocateCommandBuffers", vk);
}

// The buffer is freed before the pool it came from. The GPU must have finished with the list by
// then, and the command queue and its device must still exist, since the device handle is read
// through them.
VulkanCommandList::~VulkanCommandList() {
    if (vk != VK_NULL_HANDLE)
        vkFreeCommandBuffers(deviceHandle(), commandPool, 1, &vk);
    if (commandPool != VK_NULL_HANDLE)
        vkDestroyCommandPool(deviceHandle(), commandPool, nullptr);
}

VkDevice VulkanCommandList::deviceHandle() const {
    return commandQueue->device->vk;
}

// Drops the earlier recording and starts a new one. The GPU must have finished the previous
// submission, because Vulkan does not allow a pending command buffer to be reset.
void VulkanCommandList::begin() {
    vkResetCommandBuffer(vk, 0);
    VkCommandBufferBeginInfo info = vulkanRecord<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    // The recording is submitted at most once before begin is called again.
    info.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    const VkResult result = vkBeginCommandBuffer(vk, &info);
    if (result != VK_SUCCESS)
        printVulkanFailure("vkBeginCommandBuffer", result);
}

// Closes an open render pass first, as Vulkan does not allow a command buffer to end inside one.
// The framebuffer and layouts are then forgotten, so the next recording has to set them again
// before it draws, pushes constants or binds descriptor sets.
void VulkanCommandList::end() {
    endActiveRenderPass();
    const VkResult result = vkEndCommandBuffer(vk);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkEndCommandBuffer", result);
        return;
    }
    targetFramebuffer = nullptr;
    activeComputePipelineLayout = nullptr;
    activeGraphicsPipelineLayout = nullptr;
    activeRaytracingPipelineLayout = nullptr;
}

// Begins a render pass on the target framebuffer unless one is open, so consecutive draws and
// clears share a pass. A framebuffer must have been set since begin, because it is read without a
// null test. The render area is the whole framebuffer.
void VulkanCommandList::checkActiveRenderPass() {
    if (activeRenderPass != VK_NULL_HANDLE)
        return;
    VkRenderPassBeginInfo info = vulkanRecord<VkRenderPassBeginInfo>(VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO);
    info.renderPass = targetFramebuffer->renderPass;
    info.framebuffer = targetFramebuffer->vk;
    info.renderArea = {{0, 0}, {targetFramebuffer->width, targetFramebuffer->height}};
    vkCmdBeginRenderPass(vk, &info, VK_SUBPASS_CONTENTS_INLINE);
    activeRenderPass = targetFramebuffer->renderPass;
}

// Opens the pass so that the caller can record its own Vulkan commands inside it. Those may bind
// other layouts, so the remembered ones are dropped; a layout must be set again before constants
// or descriptor sets, which read it without a null test.
void VulkanCommandList::beginNativeRendering() {
    checkActiveRenderPass();
    activeGraphicsPipelineLayout = nullptr;
    activeComputePipelineLayout = nullptr;
    activeRaytracingPipelineLayout = nullptr;
}

// Does nothing when no pass is open, so callers need not check. The null handle is what makes the
// next draw or clear begin a new pass.
void VulkanCommandList::endActiveRenderPass() {
    if (activeRenderPass == VK_NULL_HANDLE)
        return;
    vkCmdEndRenderPass(vk);
    activeRenderPass = VK_NULL_HANDLE;
}

// Moves resources to their next stages and layouts with one pipeline barrier. The source side
// comes from what each resource remembers of its last barrier, and the new state is stored back at
// once. That happens at recording time, not when the GPU runs the commands, so lists that touch
// the same resource must be submitted in the order they were recorded.
void VulkanCommandList::barriers(RenderBarrierStages stages, const RenderBufferBarrier* bufferBarriers,
                                 std::uint32_t bufferBarriersCount, const RenderTextureBarrier* textureBarriers,
                                 std::uint32_t textureBarriersCount) {
    if (bufferBarriersCount == 0 && textureBarriersCount == 0)
        return;
    // A barrier inside a render pass is legal only if the pass declares a matching
    // self-dependency, so an open pass is ended. With no barriers at all the pass stays open.
    endActiveRenderPass();
    const RenderDeviceCapabilities& capabilities = commandQueue->device->capabilities;
    const auto translate = [&](RenderBarrierStages set) {
        return toVulkanStages(set, capabilities.geometryShader, capabilities.raytracing);
    };
    const VkPipelineStageFlags dstStages = translate(stages);
    // Vulkan's source mask may not be empty, and a resource that no barrier has touched may
    // contribute no stages. Top of pipe keeps the mask valid and waits for nothing.
    VkPipelineStageFlags srcStages = VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT;

    thread_local std::vector<VkBufferMemoryBarrier> vulkanBufferBarriers;
    thread_local std::vector<VkImageMemoryBarrier> vulkanImageBarriers;
    vulkanBufferBarriers.clear();
    vulkanImageBarriers.clear();
    for (std::uint32_t i = 0; i < bufferBarriersCount; i++) {
        auto* buffer = static_cast<VulkanBuffer*>(bufferBarriers[i].buffer);
        VkBufferMemoryBarrier barrier = vulkanRecord<VkBufferMemoryBarrier>(VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER);
        barrier.srcAccessMask = memoryReadWrite;
        barrier.dstAccessMask = memoryReadWrite;
        // Ignored queue families mean that no ownership changes hands: the barrier orders work and
        // memory only.
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.buffer = buffer->vk;
        barrier.offset = 0;
        barrier.size = buffer->desc.size;
        vulkanBufferBarriers.push_back(barrier);
        // The old stages must be read before the new ones overwrite them. The masks of all
        // resources are merged: a buffer last used by COMPUTE and a texture last used by COPY make
        // the whole barrier wait for compute, transfer and host work.
        srcStages |= translate(buffer->barrierStages);
        buffer->barrierStages = stages;
    }
    for (std::uint32_t i = 0; i < textureBarriersCount; i++) {
        auto* texture = static_cast<VulkanTexture*>(textureBarriers[i].texture);
        VkImageMemoryBarrier barrier = vulkanRecord<VkImageMemoryBarrier>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER);
        barrier.srcAccessMask = memoryReadWrite;
        barrier.dstAccessMask = memoryReadWrite;
        // The old layout must match the image's real one, or Vulkan may discard its contents.
        // Because the tracked layout is updated below, a texture listed twice in one call chains
        // correctly: the second barrier starts from the first one's new layout.
        barrier.oldLayout = toVk(texture->textureLayout);
        barrier.newLayout = toVk(textureBarriers[i].layout);
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = texture->vk;
        // The transition covers all mip levels and array layers, since a texture tracks one layout
        // for the whole image.
        barrier.subresourceRange = {textureBarrierAspect(texture->desc), 0, texture->desc.mipLevels, 0,
                                    texture->desc.arraySize};
        vulkanImageBarriers.push_back(barrier);
        srcStages |= translate(texture->barrierStages);
        texture->textureLayout = textureBarriers[i].layout;
        texture->barrierStages = stages;
    }
    // Bottom of pipe keeps the destination mask from being empty when the requested stages
    // translate to 0.
    vkCmdPipelineBarrier(vk, srcStages, dstStages | VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, 0, 0, nullptr,
                         static_cast<std::uint32_t>(vulkanBufferBarriers.size()), vulkanBufferBarriers.data(),
                         static_cast<std::uint32_t>(vulkanImageBarriers.size()), vulkanImageBarriers.data());
}

// Vulkan records dispatches, resolves and query resets only outside a
// render pass, so an open one is ended before them.
void VulkanCommandList::dispatch(std::uint32_t threadGroupCountX, std::uint32_t threadGroupCountY,
                                 std::uint32_t threadGroupCountZ) {
    endActiveRenderPass();
    vkCmdDispatch(vk, threadGroupCountX, threadGroupCountY, threadGroupCountZ);
}

// Vulkan allows ray dispatches and structure builds only outside a render
// pass, so each ends an open one first. On a device without the ray-tracing
// extensions their entry points are not loaded and nothing is recorded.
void VulkanCommandList::traceRays(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                  RenderBufferReference shaderBindingTable,
                                  const RenderShaderBindingGroupsInfo& shaderBindingGroupsInfo) {
    if (vkCmdTraceRaysKHR == nullptr)
        return;
    endActiveRenderPass();
    // The buffer's address plus each group's offset gives the four regions. Their starts must meet
    // the device's group base alignment; planBuffer asks that for the table's own start, and the
    // offsets have to preserve it.
    const VulkanRayRegions regions = traceRaysRegions(addressOf(shaderBindingTable), shaderBindingGroupsInfo);
    vkCmdTraceRaysKHR(vk, &regions.rayGen, &regions.miss, &regions.hitGroup, &regions.callable, width, height,
                      depth);
}

void VulkanCommandList::buildBottomLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                           RenderBufferReference scratchBuffer,
                                           const RenderBottomLevelASBuildInfo& buildInfo) {
    if (vkCmdBuildAccelerationStructuresKHR == nullptr)
        return;
    thread_local std::vector<VkAccelerationStructureBuildRangeInfoKHR> ranges;
    VkAccelerationStructureBuildGeometryInfoKHR info{};
    // The records are made before the render pass is touched, so a refused build leaves an open
    // pass running and records nothing.
    if (!bottomLevelBuildRecords(buildInfo, structureOf(dstAccelerationStructure), addressOf(scratchBuffer), info,
                                 ranges))
        return;
    endActiveRenderPass();
    // Vulkan takes an array of range lists, one per structure built, hence the pointer to a
    // pointer. Both the list and the records are read during the call, so the per-thread vector
    // may be reused afterwards.
    const VkAccelerationStructureBuildRangeInfoKHR* rangeList = ranges.data();
    vkCmdBuildAccelerationStructuresKHR(vk, 1, &info, &rangeList);
}

void VulkanCommandList::buildTopLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                        RenderBufferReference scratchBuffer, RenderBufferReference instancesBuffer,
                                        const RenderTopLevelASBuildInfo& buildInfo) {
    if (vkCmdBuildAccelerationStructuresKHR == nullptr)
        return;
    VkAccelerationStructureGeometryKHR geometry{};
    VkAccelerationStructureBuildGeometryInfoKHR info{};
    VkAccelerationStructureBuildRangeInfoKHR range{};
    // The geometry and range are locals that the build info and range list point to. They live
    // until the command below has been recorded, which is as long as Vulkan needs them.
    topLevelBuildRecords(buildInfo, structureOf(dstAccelerationStructure), addressOf(scratchBuffer),
                         addressOf(instancesBuffer), geometry, info, range);
    endActiveRenderPass();
    const VkAccelerationStructureBuildRangeInfoKHR* rangeList = &range;
    vkCmdBuildAccelerationStructuresKHR(vk, 1, &info, &rangeList);
}

void VulkanCommandList::drawInstanced(std::uint32_t vertexCountPerInstance, std::uint32_t instanceCount,
                                      std::uint32_t startVertexLocation, std::uint32_t startInstanceLocation) {
    // Opening the pass here, not in setFramebuffer, lets barriers and copies be recorded between
    // choosing a framebuffer and the first draw without splitting a pass.
    checkActiveRenderPass();
    vkCmdDraw(vk, vertexCountPerInstance, instanceCount, startVertexLocation, startInstanceLocation);
}

void VulkanCommandList::drawIndexedInstanced(std::uint32_t indexCountPerInstance, std::uint32_t instanceCount,
                                             std::uint32_t startIndexLocation, std::int32_t baseVertexLocation,
                                             std::uint32_t startInstanceLocation) {
    checkActiveRenderPass();
    vkCmdDrawIndexed(vk, indexCountPerInstance, instanceCount, startIndexLocation, baseVertexLocation,
                     startInstanceLocation);
}

// Uses the pipeline's kind to choose the concrete class and bind point, so the kind must match the
// object's real type. Binding is allowed inside and outside a render pass, so an open pass is left
// alone.
void VulkanCommandList::setPipeline(const RenderPipeline* pipeline) {
    const auto* vulkanPipeline = static_cast<const VulkanPipeline*>(pipeline);
    switch (vulkanPipeline->kind) {
    case VulkanPipelineKind::COMPUTE: {
        const auto* compute = static_cast<const VulkanComputePipeline*>(pipeline);
        // Vulkan does not accept a null pipeline here. The bind is skipped and the compute
        // pipeline bound earlier stays in effect, so a following dispatch would run that one.
        if (compute->vk == VK_NULL_HANDLE) {
            std::fputs("setPipeline: refusing to bind a compute pipeline that failed to create (vk == "
                       "VK_NULL_HANDLE).\n",
                       stderr);
            return;
        }
        vkCmdBindPipeline(vk, VK_PIPELINE_BIND_POINT_COMPUTE, compute->vk);
        return;
    }
    case VulkanPipelineKind::GRAPHICS:
        vkCmdBindPipeline(vk, VK_PIPELINE_BIND_POINT_GRAPHICS,
                          static_cast<const VulkanGraphicsPipeline*>(pipeline)->vk);
        return;
    default:
        // Ray-tracing pipelines are not made by this back end yet.
        return;
    }
}

// Writes constants for one range of the layout. The offset is relative to the range: a range at 16
// with an offset of 8 writes from byte 24. A size of 0 means the whole range and goes with offset
// 0. The layout must be set and the index must be within its ranges, as neither is tested, and the
// range must have a stage of this kind, because Vulkan rejects an empty stage mask.
void VulkanCommandList::pushConstants(const VulkanPipelineLayout* layout, VkShaderStageFlags kindStages,
                                      std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                      std::uint32_t size) {
    const VkPushConstantRange& range = layout->pushConstantRanges[rangeIndex];
    vkCmdPushConstants(vk, layout->vk, range.stageFlags & kindStages, range.offset + offset,
                       size == 0 ? range.size : size, data);
}

// Binds one set at the given index, with no dynamic offsets, for the three pipeline kinds. A set
// whose handle is null is reported and skipped, leaving whatever was bound at that index. The
// layout is read without a test, so the matching layout setter has to come first.
void VulkanCommandList::bindDescriptorSet(VkPipelineBindPoint bindPoint, const VulkanPipelineLayout* layout,
                                          RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) {
    const VkDescriptorSet set = static_cast<const VulkanDescriptorSet*>(descriptorSet)->vk;
    if (set == VK_NULL_HANDLE) {
        std::fprintf(stderr, "[torvid] refusing to bind null descriptor set (setIndex=%u)\n", setIndex);
        return;
    }
    vkCmdBindDescriptorSets(vk, bindPoint, layout->vk, setIndex, 1, &set, 0, nullptr);
}

// Nothing is recorded here. The pointer is kept for later constants and descriptor sets, so the
// layout object must live until it is replaced or the recording ends.
void VulkanCommandList::setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeComputePipelineLayout = static_cast<const VulkanPipelineLayout*>(pipelineLayout);
}

void VulkanCommandList::setComputePushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                                std::uint32_t size) {
    pushConstants(activeComputePipelineLayout, computeKindStages, rangeIndex, data, offset, size);
}

void VulkanCommandList::setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) {
    bindDescriptorSet(VK_PIPELINE_BIND_POINT_COMPUTE, activeComputePipelineLayout, descriptorSet, setIndex);
}

// Kept apart from the compute and ray-tracing layouts, as Vulkan keeps descriptor bindings per
// bind point. Switching between drawing and dispatching therefore needs no new layout call.
void VulkanCommandList::setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeGraphicsPipelineLayout = static_cast<const VulkanPipelineLayout*>(pipelineLayout);
}

void VulkanCommandList::setGraphicsPushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                                 std::uint32_t size) {
    pushConstants(activeGraphicsPipelineLayout, graphicsKindStages, rangeIndex, data, offset, size);
}

void VulkanCommandList::setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) {
    bindDescriptorSet(VK_PIPELINE_BIND_POINT_GRAPHICS, activeGraphicsPipelineLayout, descriptorSet, setIndex);
}

void VulkanCommandList::setGraphicsRootDescriptor(RenderBufferReference, std::uint32_t) {}

// Stored like the other two layouts; only the ray-tracing constants and descriptor sets read it.
void VulkanCommandList::setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeRaytracingPipelineLayout = static_cast<const VulkanPipelineLayout*>(pipelineLayout);
}

void VulkanCommandList::setRaytracingPushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                                   std::uint32_t size) {
    pushConstants(activeRaytracingPipelineLayout, raytracingKindStages, rangeIndex, data, offset, size);
}

void VulkanCommandList::setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) {
    bindDescriptorSet(VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR, activeRaytracingPipelineLayout, descriptorSet,
                      setIndex);
}

// A null view changes nothing, and the index buffer bound before stays. The offset counts bytes
// and must be a multiple of the index size, so 16-bit indices need an even one.
void VulkanCommandList::setIndexBuffer(const RenderIndexBufferView* view) {
    if (view == nullptr)
        return;
    const auto* buffer = static_cast<const VulkanBuffer*>(view->buffer.ref);
    vkCmdBindIndexBuffer(vk, buffer != nullptr ? buffer->vk : VK_NULL_HANDLE, view->buffer.offset,
                         toVulkanIndexType(view->format));
}

void VulkanCommandList::setVertexBuffers(std::uint32_t startSlot, const RenderVertexBufferView* views,
                                         std::uint32_t viewCount, const RenderInputSlot*) {
    if (viewCount == 0 || views == nullptr)
        return;
    const VulkanDevice* device = commandQueue->device;
    VkBuffer missing = VK_NULL_HANDLE;
    if (!device->nullDescriptorSupported && device->nullBuffer)
        missing = static_cast<const VulkanBuffer*>(device->nullBuffer.get())->vk;
    thread_local std::vector<VkBuffer> buffers;
    thread_local std::vector<VkDeviceSize> offsets;
    buffers.clear();
    offsets.clear();
    // View i goes to slot startSlot + i: two views from slot 3 fill slots 3 and 4. Empty views
    // still take their place in both arrays, or the later ones would shift down by a slot.
    for (std::uint32_t i = 0; i < viewCount; i++) {
        const auto* buffer = static_cast<const VulkanBuffer*>(views[i].buffer.ref);
        buffers.push_back(buffer != nullptr ? buffer->vk : missing);
        offsets.push_back(views[i].buffer.offset);
    }
    vkCmdBindVertexBuffers(vk, startSlot, viewCount, buffers.data(), offsets.data());
}

void VulkanCommandList::setViewports(const RenderViewport* viewports, std::uint32_t count) {
    // The viewports are passed on without conversion, so the two structs must have the same fields
    // in the same order. The assertion catches only a difference in size; reordered fields would
    // go unnoticed.
    static_assert(sizeof(RenderViewport) == sizeof(VkViewport));
    vkCmdSetViewport(vk, 0, count, reinterpret_cast<const VkViewport*>(viewports));
}

void VulkanCommandList::setScissors(const RenderRect* scissorRects, std::uint32_t count) {
    // A single rectangle, the count a lone viewport needs, goes through a local and leaves the
    // per-thread vector alone.
    if (count == 1) {
        const VkRect2D rect = toVkRect(scissorRects[0]);
        vkCmdSetScissor(vk, 0, 1, &rect);
        return;
    }
    thread_local std::vector<VkRect2D> rects;
    rects.clear();
    for (std::uint32_t i = 0; i < count; i++)
        rects.push_back(toVkRect(scissorRects[i]));
    vkCmdSetScissor(vk, 0, count, rects.data());
}

// Ends the pass of the old framebuffer and only remembers the new one; the next draw or clear
// begins its pass. The pointer is read again then and by later clears, so the framebuffer must
// stay alive while it is the target.
void VulkanCommandList::setFramebuffer(const RenderFramebuffer* framebuffer) {
    endActiveRenderPass();
    targetFramebuffer = static_cast<const VulkanFramebuffer*>(framebuffer);
}

void VulkanCommandList::setDepthBias(float depthBias, float depthBiasClamp, float slopeScaledDepthBias) {
    vkCmdSetDepthBias(vk, depthBias, depthBiasClamp, slopeScaledDepthBias);
}

namespace {

// With no rectangles given, the result is one covering the whole framebuffer, so an empty list
// means clear everything. The returned reference is to a per-thread vector that the next call on
// the same thread overwrites, so it must be used at once. Each entry covers array layer 0 only.
const std::vector<VkClearRect>& clearRectangles(const VulkanFramebuffer& framebuffer, const RenderRect* clearRects,
                                                std::uint32_t clearRectsCount) {
    thread_local std::vector<VkClearRect> rects;
    rects.clear();
    if (clearRectsCount == 0)
        rects.push_back({{{0, 0}, {framebuffer.width, framebuffer.height}}, 0, 1});
    for (std::uint32_t i = 0; i < clearRectsCount; i++)
        rects.push_back({toVkRect(clearRects[i]), 0, 1});
    return rects;
}

}  // namespace

void VulkanCommandList::clearColor(std::uint32_t attachmentIndex, RenderColor colorValue,
                                   const RenderRect* clearRects, std::uint32_t clearRectsCount) {
    // Vulkan clears attachments only inside a render pass, unlike copies and dispatches, so the
    // pass is opened here. The attachment index counts the colour attachments of the current
    // subpass.
    checkActiveRenderPass();
    VkClearAttachment attachment{};
    attachment.aspectMask = VK_IMAGE_ASPECT_COLOR_BIT;
    attachment.colorAttachment = attachmentIndex;
    attachment.clearValue.color.float32[0] = colorValue.r;
    attachment.clearValue.color.float32[1] = colorValue.g;
    attachment.clearValue.color.float32[2] = colorValue.b;
    attachment.clearValue.color.float32[3] = colorValue.a;
    const std::vector<VkClearRect>& rects = clearRectangles(*targetFramebuffer, clearRects, clearRectsCount);
    vkCmdClearAttachments(vk, 1, &attachment, static_cast<std::uint32_t>(rects.size()), rects.data());
}

// Clears depth, stencil or both within the pass. At least one of the two flags must be set, since
// Vulkan does not accept an empty aspect mask. The value of an aspect that is not selected is
// ignored.
void VulkanCommandList::clearDepth(bool clearDepthValue, bool clearStencilValue, float depthValue,
                                   std::uint32_t stencilValue, const RenderRect* clearRects,
                                   std::uint32_t clearRectsCount) {
    checkActiveRenderPass();
    VkClearAttachment attachment{};
    if (clearDepthValue)
        attachment.aspectMask |= VK_IMAGE_ASPECT_DEPTH_BIT;
    if (clearStencilValue)
        attachment.aspectMask |= VK_IMAGE_ASPECT_STENCIL_BIT;
    attachment.clearValue.depthStencil = {depthValue, stencilValue};
    const std::vector<VkClearRect>& rects = clearRectangles(*targetFramebuffer, clearRects, clearRectsCount);
    vkCmdClearAttachments(vk, 1, &attachment, static_cast<std::uint32_t>(rects.size()), rects.data());
}

void VulkanCommandList::copyBufferRegion(RenderBufferReference dstBuffer, RenderBufferReference srcBuffer,
                                         std::uint64_t size) {
    endActiveRenderPass();
    // Vulkan's order is source offset, destination offset, size, the reverse of this method's
    // parameters. Both references must name a buffer, unlike in addressOf, and if both name the
    // same one the two ranges must not overlap.
    const VkBufferCopy region{srcBuffer.offset, dstBuffer.offset, size};
    vkCmdCopyBuffer(vk, static_cast<const VulkanBuffer*>(srcBuffer.ref)->vk,
                    static_cast<const VulkanBuffer*>(dstBuffer.ref)->vk, 1, &region);
}

// Picks the Vulkan command from the two location types: footprint to subresource copies buffer to
// image, the reverse copies image to buffer, and what remains is treated as image to image. Two
// footprints would reach that last path without textures, so buffer-to-buffer copies belong in
// copyBufferRegion.
void VulkanCommandList::copyTextureRegion(const RenderTextureCopyLocation& dstLocation,
                                          const RenderTextureCopyLocation& srcLocation, std::uint32_t dstX,
                                          std::uint32_t dstY, std::uint32_t dstZ, const RenderBox* srcBox) {
    endActiveRenderPass();
    if (srcLocation.type == RenderTextureCopyType::PLACED_FOOTPRINT &&
        dstLocation.type == RenderTextureCopyType::SUBRESOURCE) {
        const VkBufferImageCopy region = footprintCopyRegion(srcLocation, dstLocation,
                                                             vulkanTexture(dstLocation.texture).desc, dstX, dstY, dstZ);
        vkCmdCopyBufferToImage(vk, static_cast<const VulkanBuffer*>(srcLocation.buffer)->vk,
                               vulkanTexture(dstLocation.texture).vk, currentLayout(dstLocation.texture), 1, &region);
        return;
    }
    // The mirror case, a texture subresource read back into a buffer
    // footprint, copies image to buffer; treating it as a texture-to-texture
    // copy would read a texture the location does not have.
    if (srcLocation.type == RenderTextureCopyType::SUBRESOURCE &&
        dstLocation.type == RenderTextureCopyType::PLACED_FOOTPRINT) {
        const VkBufferImageCopy region = footprintCopyRegion(dstLocation, srcLocation,
                                                             vulkanTexture(srcLocation.texture).desc, dstX, dstY, dstZ);
        vkCmdCopyImageToBuffer(vk, vulkanTexture(srcLocation.texture).vk, currentLayout(srcLocation.texture),
                               static_cast<const VulkanBuffer*>(dstLocation.buffer)->vk, 1, &region);
        return;
    }
    const VulkanTexture& source = vulkanTexture(srcLocation.texture);
    VkImageCopy region{};
    region.srcSubresource =
        oneLayer(srcLocation.texture, srcLocation.subresource.index, srcLocation.subresource.arrayIndex);
    region.dstSubresource =
        oneLayer(dstLocation.texture, dstLocation.subresource.index, dstLocation.subresource.arrayIndex);
    region.dstOffset = {static_cast<std::int32_t>(dstX), static_cast<std::int32_t>(dstY),
                        static_cast<std::int32_t>(dstZ)};
    // The box is given by its edges in source texels: left 16 and right 80 copy 64 columns
    // starting at 16. They land at dstX, so the position may differ between the two images while
    // the size is the same.
    if (srcBox != nullptr) {
        region.srcOffset = {srcBox->left, srcBox->top, srcBox->front};
        region.extent = {static_cast<std::uint32_t>(srcBox->right - srcBox->left),
                         static_cast<std::uint32_t>(srcBox->bottom - srcBox->top),
                         static_cast<std::uint32_t>(srcBox->back - srcBox->front)};
    } else {
        region.extent = {source.desc.width, source.desc.height, source.desc.depth};
    }
    vkCmdCopyImage(vk, source.vk, currentLayout(srcLocation.texture), vulkanTexture(dstLocation.texture).vk,
                   currentLayout(dstLocation.texture), 1, &region);
}

void VulkanCommandList::copyBuffer(const RenderBuffer* dstBuffer, const RenderBuffer* srcBuffer) {
    endActiveRenderPass();
    const auto* destination = static_cast<const VulkanBuffer*>(dstBuffer);
    // The destination's size sets the length, so the source must be at least as large. A larger
    // source is copied only in part.
    const VkBufferCopy region{0, 0, destination->desc.size};
    vkCmdCopyBuffer(vk, static_cast<const VulkanBuffer*>(srcBuffer)->vk, destination->vk, 1, &region);
}

void VulkanCommandList::copyTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) {
    endActiveRenderPass();
    const VulkanTexture& destination = vulkanTexture(dstTexture);
    thread_local std::vector<VkImageCopy> regions;
    regions.clear();
    // One region per mip level of the destination, all recorded in a single command. The source
    // needs at least as many levels with matching sizes. A 256 by 64 texture copies 256 by 64 at
    // level 0, 128 by 32 at level 1, and 2 by 1 at level 7, where the height is held at one texel.
    for (std::uint32_t level = 0; level < destination.desc.mipLevels; level++) {
        VkImageCopy region{};
        region.srcSubresource = oneLayer(srcTexture, level, 0);
        region.dstSubresource = oneLayer(dstTexture, level, 0);
        region.extent = {levelSize(destination.desc.width, level), levelSize(destination.desc.height, level),
                         levelSize(destination.desc.depth, level)};
        regions.push_back(region);
    }
    vkCmdCopyImage(vk, vulkanTexture(srcTexture).vk, currentLayout(srcTexture), destination.vk,
                   currentLayout(dstTexture), static_cast<std::uint32_t>(regions.size()), regions.data());
}

void VulkanCommandList::resolveTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) {
    resolveTextureRegion(dstTexture, 0, 0, srcTexture, nullptr, RenderResolveMode::AVERAGE);
}

void VulkanCommandList::resolveTextureRegion(const RenderTexture* dstTexture, std::uint32_t dstX, std::uint32_t dstY,
                                             const RenderTexture* srcTexture, const RenderRect* srcRect,
                                             RenderResolveMode) {
    endActiveRenderPass();
    const VulkanTexture& destination = vulkanTexture(dstTexture);
    thread_local std::vector<VkImageResolve> regions;
    regions.clear();
    for (std::uint32_t level = 0; level < destination.desc.mipLevels; level++) {
        VkImageResolve region{};
        region.srcSubresource = oneLayer(srcTexture, level, 0);
        region.dstSubresource = oneLayer(dstTexture, level, 0);
        region.dstOffset = {static_cast<std::int32_t>(dstX), static_cast<std::int32_t>(dstY), 0};
        // The rectangle is in source texels and the destination position is separate: left 8 and
        // right 40 take 32 columns from x = 8 and write them from dstX on.
        if (srcRect != nullptr) {
            region.srcOffset = {srcRect->left, srcRect->top, 0};
            region.extent = {static_cast<std::uint32_t>(srcRect->right - srcRect->left),
                             static_cast<std::uint32_t>(srcRect->bottom - srcRect->top), destination.desc.depth};
        } else {
            region.extent = {destination.desc.width, destination.desc.height, destination.desc.depth};
        }
        regions.push_back(region);
    }
    vkCmdResolveImage(vk, vulkanTexture(srcTexture).vk, currentLayout(srcTexture), destination.vk,
                      currentLayout(dstTexture), static_cast<std::uint32_t>(regions.size()), regions.data());
}

void VulkanCommandList::discardTexture(const RenderTexture*) {}

// Vulkan requires a query to be reset before it is written again, so this has to be recorded ahead
// of writeTimestamp for the same indices.
void VulkanCommandList::resetQueryPool(const RenderQueryPool* queryPool, std::uint32_t queryFirstIndex,
                                       std::uint32_t queryCount) {
    endActiveRenderPass();
    vkCmdResetQueryPool(vk, static_cast<const VulkanQueryPool*>(queryPool)->vk, queryFirstIndex, queryCount);
}

// Bottom of pipe makes the GPU write the time once the commands recorded earlier have finished, so
// the difference between two timestamps spans the work between them. Vulkan allows this inside a
// render pass, so an open one is kept and a group of draws can be timed without splitting it.
void VulkanCommandList::writeTimestamp(const RenderQueryPool* queryPool, std::uint32_t queryIndex) {
    vkCmdWriteTimestamp(vk, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, static_cast<const VulkanQueryPool*>(queryPool)->vk,
                        queryIndex);
}

}  // namespace torvid
