// Command lists of the Vulkan back end: one primary command buffer each.
// Render passes begin at the first draw or clear after a framebuffer is set
// and end before anything Vulkan allows only outside a render pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <volk.h>

#include "torvid/render_objects.h"

namespace torvid {

class VulkanCommandQueue;
class VulkanFramebuffer;
class VulkanPipelineLayout;

// The Vulkan stages of a barrier-stage set on a device with or without
// geometry shaders and ray tracing.
VkPipelineStageFlags toVulkanStages(RenderBarrierStages stages, bool geometryShader, bool raytracing);
// What barriers and copies of a texture cover: depth (and stencil for
// D32_FLOAT_S8_UINT) on depth targets, colour otherwise.
VkImageAspectFlags textureBarrierAspect(const RenderTextureDesc& desc);
// VK_INDEX_TYPE_MAX_ENUM for a format that is no index format.
VkIndexType toVulkanIndexType(RenderFormat format);
bool isBlockCompressed(RenderFormat format);
// Texel rows and height of a buffer footprint, as Vulkan takes them:
// block-compressed formats round up to whole 4 x 4 blocks.
VkBufferImageCopy footprintCopyRegion(const RenderTextureCopyLocation& footprint,
                                      const RenderTextureCopyLocation& subresource, const RenderTextureDesc& textureDesc,
                                      std::uint32_t x, std::uint32_t y, std::uint32_t z);

// The four table regions a ray dispatch reads, from the table's device
// address: a group without programs is an empty region at address 0; the
// ray-generation region is one record.
struct VulkanRayRegions {
    VkStridedDeviceAddressRegionKHR rayGen{};
    VkStridedDeviceAddressRegionKHR miss{};
    VkStridedDeviceAddressRegionKHR hitGroup{};
    VkStridedDeviceAddressRegionKHR callable{};
};
VulkanRayRegions traceRaysRegions(VkDeviceAddress tableAddress, const RenderShaderBindingGroupsInfo& groups);
VkBuildAccelerationStructureFlagsKHR accelerationStructureBuildFlags(bool preferFastBuild, bool preferFastTrace);

// The back end's bytes of a bottom-level build info: one triangle-geometry
// record per mesh, then each mesh's primitive count (32 bits), so a build
// of several meshes gives each its own range. Build data holding only the
// geometry records serves a single mesh, whose range takes the build
// info's primitive count.
std::size_t bottomLevelBuildDataSize(std::uint32_t meshCount);

// The records of a bottom-level build: false, and nothing to record, when
// the build data does not hold what the mesh count says.
bool bottomLevelBuildRecords(const RenderBottomLevelASBuildInfo& buildInfo, VkAccelerationStructureKHR destination,
                             VkDeviceAddress scratchAddress, VkAccelerationStructureBuildGeometryInfoKHR& info,
                             std::vector<VkAccelerationStructureBuildRangeInfoKHR>& ranges);
// The records of a top-level build over the instance records at
// `instancesAddress`; `info` points at `geometry`.
void topLevelBuildRecords(const RenderTopLevelASBuildInfo& buildInfo, VkAccelerationStructureKHR destination,
                          VkDeviceAddress scratchAddress, VkDeviceAddress instancesAddress,
                          VkAccelerationStructureGeometryKHR& geometry,
                          VkAccelerationStructureBuildGeometryInfoKHR& info,
                          VkAccelerationStructureBuildRangeInfoKHR& range);

class VulkanCommandList : public RenderCommandList {
public:
    // A failure prints its line and leaves the list unusable.
    explicit VulkanCommandList(VulkanCommandQueue* commandQueue);
    ~VulkanCommandList() override;
    VulkanCommandList(const VulkanCommandList&) = delete;
    VulkanCommandList& operator=(const VulkanCommandList&) = delete;

    void begin() override;
    void end() override;
    void barriers(RenderBarrierStages stages, const RenderBufferBarrier* bufferBarriers,
                  std::uint32_t bufferBarriersCount, const RenderTextureBarrier* textureBarriers,
                  std::uint32_t textureBarriersCount) override;
    void dispatch(std::uint32_t threadGroupCountX, std::uint32_t threadGroupCountY,
                  std::uint32_t threadGroupCountZ) override;
    void traceRays(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                   RenderBufferReference shaderBindingTable,
                   const RenderShaderBindingGroupsInfo& shaderBindingGroupsInfo) override;
    void drawInstanced(std::uint32_t vertexCountPerInstance, std::uint32_t instanceCount,
                       std::uint32_t startVertexLocation, std::uint32_t startInstanceLocation) override;
    void drawIndexedInstanced(std::uint32_t indexCountPerInstance, std::uint32_t instanceCount,
                              std::uint32_t startIndexLocation, std::int32_t baseVertexLocation,
                              std::uint32_t startInstanceLocation) override;
    void setPipeline(const RenderPipeline* pipeline) override;
    void setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setComputePushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                 std::uint32_t size) override;
    void setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) override;
    void setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setGraphicsPushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                  std::uint32_t size) override;
    void setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) override;
    void setGraphicsRootDescriptor(RenderBufferReference bufferReference, std::uint32_t rootDescriptorIndex) override;
    void setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setRaytracingPushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                    std::uint32_t size) override;
    void setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) override;
    void setIndexBuffer(const RenderIndexBufferView* view) override;
    void setVertexBuffers(std::uint32_t startSlot, const RenderVertexBufferView* views, std::uint32_t viewCount,
                          const RenderInputSlot* inputSlots) override;
    void setViewports(const RenderViewport* viewports, std::uint32_t count) override;
    void setScissors(const RenderRect* scissorRects, std::uint32_t count) override;
    void setFramebuffer(const RenderFramebuffer* framebuffer) override;
    void setDepthBias(float depthBias, float depthBiasClamp, float slopeScaledDepthBias) override;
    void clearColor(std::uint32_t attachmentIndex, RenderColor colorValue, const RenderRect* clearRects,
                    std::uint32_t clearRectsCount) override;
    void clearDepth(bool clearDepth, bool clearStencil, float depthValue, std::uint32_t stencilValue,
                    const RenderRect* clearRects, std::uint32_t clearRectsCount) override;
    void copyBufferRegion(RenderBufferReference dstBuffer, RenderBufferReference srcBuffer,
                          std::uint64_t size) override;
    void copyTextureRegion(const RenderTextureCopyLocation& dstLocation, const RenderTextureCopyLocation& srcLocation,
                           std::uint32_t dstX, std::uint32_t dstY, std::uint32_t dstZ,
                           const RenderBox* srcBox) override;
    void copyBuffer(const RenderBuffer* dstBuffer, const RenderBuffer* srcBuffer) override;
    void copyTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) override;
    void resolveTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) override;
    void resolveTextureRegion(const RenderTexture* dstTexture, std::uint32_t dstX, std::uint32_t dstY,
                              const RenderTexture* srcTexture, const RenderRect* srcRect,
                              RenderResolveMode resolveMode) override;
    void buildBottomLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                            RenderBufferReference scratchBuffer,
                            const RenderBottomLevelASBuildInfo& buildInfo) override;
    void buildTopLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                         RenderBufferReference scratchBuffer, RenderBufferReference instancesBuffer,
                         const RenderTopLevelASBuildInfo& buildInfo) override;
    void discardTexture(const RenderTexture* texture) override;
    void resetQueryPool(const RenderQueryPool* queryPool, std::uint32_t queryFirstIndex,
                        std::uint32_t queryCount) override;
    void writeTimestamp(const RenderQueryPool* queryPool, std::uint32_t queryIndex) override;

    VkCommandBuffer vk = VK_NULL_HANDLE;
    VkCommandPool commandPool = VK_NULL_HANDLE;
    VulkanCommandQueue* commandQueue = nullptr;
    const VulkanFramebuffer* targetFramebuffer = nullptr;
    const VulkanPipelineLayout* activeComputePipelineLayout = nullptr;
    const VulkanPipelineLayout* activeGraphicsPipelineLayout = nullptr;
    const VulkanPipelineLayout* activeRaytracingPipelineLayout = nullptr;
    VkRenderPass activeRenderPass = VK_NULL_HANDLE;

    // Begins the framebuffer's render pass now (when it has not begun), for
    // a library that records its own Vulkan commands into it; forgets the
    // bound pipeline layouts, which such a library replaces.
    void beginNativeRendering();

private:
    void checkActiveRenderPass();
    void endActiveRenderPass();
    void pushConstants(const VulkanPipelineLayout* layout, VkShaderStageFlags kindStages, std::uint32_t rangeIndex,
                       const void* data, std::uint32_t offset, std::uint32_t size);
    void bindDescriptorSet(VkPipelineBindPoint bindPoint, const VulkanPipelineLayout* layout,
                           RenderDescriptorSet* descriptorSet, std::uint32_t setIndex);
    VkDevice deviceHandle() const;
};

}  // namespace torvid
