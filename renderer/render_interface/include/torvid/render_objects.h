// The render interface's objects: one abstract class per GPU object, each
// implemented once per back end. An interface makes devices; a device makes
// every other object. What a factory returns belongs to the caller; an
// object keeps a non-owning pointer to its maker, which must outlive it.
//
// Back ends never throw for API failures: a failed API call prints its name
// to standard error and leaves the object with a null API handle; the object
// is still returned. Only the interface factories and createDevice return
// null. Objects are not locked internally unless a back end says so.
//
// The virtual operations are declared in their slot order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "torvid/render_enums.h"
#include "torvid/render_format.h"
#include "torvid/render_records.h"

namespace torvid {

class RenderDevice;
class RenderCommandList;
class RenderCommandFence;
class RenderCommandSemaphore;
class RenderSwapChain;
class RenderFramebuffer;
class RenderQueryPool;
class RenderBufferFormattedView;
class RenderAccelerationStructure;
class RenderPool;
class RenderPipeline;
class RenderDescriptorSet;
class RenderCommandQueue;

class RenderInterface {
public:
    virtual ~RenderInterface() = default;
    // Null when the device did not become valid. The named device is
    // preferred when it is present.
    virtual std::unique_ptr<RenderDevice> createDevice(const std::string& preferredDeviceName) = 0;
    // The usable adapters or physical devices, in enumeration order.
    virtual const std::vector<std::string>& getDeviceNames() const = 0;
    virtual const RenderInterfaceCapabilities& getCapabilities() const = 0;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual std::unique_ptr<RenderDescriptorSet> createDescriptorSet(const RenderDescriptorSetDesc& desc) = 0;
    // entryPointName may be null.
    virtual std::unique_ptr<RenderShader> createShader(const void* data, std::uint64_t size,
                                                       const char* entryPointName,
                                                       RenderShaderFormat format) = 0;
    virtual std::unique_ptr<RenderSampler> createSampler(const RenderSamplerDesc& desc) = 0;
    virtual std::unique_ptr<RenderPipeline> createComputePipeline(const RenderComputePipelineDesc& desc) = 0;
    virtual std::unique_ptr<RenderPipeline> createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) = 0;
    // previousPipeline may be null; it is extended when both the
    // description's stateUpdateEnabled and the device's
    // raytracingStateUpdate hold.
    virtual std::unique_ptr<RenderPipeline> createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                                     const RenderPipeline* previousPipeline) = 0;
    virtual std::unique_ptr<RenderCommandQueue> createCommandQueue(RenderCommandListType type) = 0;
    virtual std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) = 0;
    virtual std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) = 0;
    virtual std::unique_ptr<RenderAccelerationStructure> createAccelerationStructure(
        const RenderAccelerationStructureDesc& desc) = 0;
    virtual std::unique_ptr<RenderPool> createPool(const RenderPoolDesc& desc) = 0;
    virtual std::unique_ptr<RenderPipelineLayout> createPipelineLayout(const RenderPipelineLayoutDesc& desc) = 0;
    virtual std::unique_ptr<RenderCommandFence> createCommandFence() = 0;
    virtual std::unique_ptr<RenderCommandSemaphore> createCommandSemaphore() = 0;
    virtual std::unique_ptr<RenderFramebuffer> createFramebuffer(const RenderFramebufferDesc& desc) = 0;
    // A timestamp query pool.
    virtual std::unique_ptr<RenderQueryPool> createQueryPool(std::uint32_t queryCount) = 0;
    virtual void setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo,
                                           const RenderBottomLevelASMesh* meshes, std::uint32_t meshCount,
                                           bool preferFastBuild, bool preferFastTrace) = 0;
    virtual void setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo,
                                        const RenderTopLevelASInstance* instances, std::uint32_t instanceCount,
                                        bool preferFastBuild, bool preferFastTrace) = 0;
    virtual void setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo,
                                           const RenderShaderBindingGroups& groups,
                                           const RenderPipeline* pipeline,
                                           RenderDescriptorSet** descriptorSets,
                                           std::uint32_t descriptorSetCount) = 0;
    virtual const RenderDeviceCapabilities& getCapabilities() const = 0;
    virtual const RenderDeviceDescription& getDescription() const = 0;
    // The sample counts supported for render targets of `format`.
    virtual RenderSampleCounts getSampleCountsSupported(RenderFormat format) const = 0;
    virtual bool reservedQuery1() const = 0;
    virtual bool reservedQuery2() const = 0;
};

class RenderCommandQueue {
public:
    virtual ~RenderCommandQueue() = default;
    // A list of this queue's type.
    virtual std::unique_ptr<RenderCommandList> createCommandList() = 0;
    // A swap chain that presents from this queue.
    virtual std::unique_ptr<RenderSwapChain> createSwapChain(const RenderSwapChainDesc& desc) = 0;
    // signalFence may be null.
    virtual void executeCommandLists(const RenderCommandList* const* commandLists, std::uint32_t commandListCount,
                                     RenderCommandSemaphore* const* waitSemaphores, std::uint32_t waitSemaphoreCount,
                                     RenderCommandSemaphore* const* signalSemaphores,
                                     std::uint32_t signalSemaphoreCount, RenderCommandFence* signalFence) = 0;
    // Blocks the calling thread until the fence is signalled.
    virtual void waitForCommandFence(RenderCommandFence* fence) = 0;
};

// Recorded between begin and end.
class RenderCommandList {
public:
    virtual ~RenderCommandList() = default;
    virtual void begin() = 0;
    virtual void end() = 0;
    // `stages` are the stages that use the resources next.
    virtual void barriers(RenderBarrierStages stages, const RenderBufferBarrier* bufferBarriers,
                          std::uint32_t bufferBarriersCount, const RenderTextureBarrier* textureBarriers,
                          std::uint32_t textureBarriersCount) = 0;
    virtual void dispatch(std::uint32_t threadGroupCountX, std::uint32_t threadGroupCountY,
                          std::uint32_t threadGroupCountZ) = 0;
    virtual void traceRays(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                           RenderBufferReference shaderBindingTable,
                           const RenderShaderBindingGroupsInfo& shaderBindingGroupsInfo) = 0;
    virtual void drawInstanced(std::uint32_t vertexCountPerInstance, std::uint32_t instanceCount,
                               std::uint32_t startVertexLocation, std::uint32_t startInstanceLocation) = 0;
    virtual void drawIndexedInstanced(std::uint32_t indexCountPerInstance, std::uint32_t instanceCount,
                                      std::uint32_t startIndexLocation, std::int32_t baseVertexLocation,
                                      std::uint32_t startInstanceLocation) = 0;
    virtual void setPipeline(const RenderPipeline* pipeline) = 0;
    // The layout set for a kind of pipeline is used by the later
    // push-constant and descriptor-set calls of that kind. A push-constant
    // size of 0 means the whole range.
    virtual void setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) = 0;
    virtual void setComputePushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                         std::uint32_t size) = 0;
    virtual void setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) = 0;
    virtual void setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) = 0;
    virtual void setGraphicsPushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                          std::uint32_t size) = 0;
    virtual void setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) = 0;
    // Direct3D 12 only.
    virtual void setGraphicsRootDescriptor(RenderBufferReference bufferReference,
                                           std::uint32_t rootDescriptorIndex) = 0;
    virtual void setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) = 0;
    virtual void setRaytracingPushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                            std::uint32_t size) = 0;
    virtual void setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) = 0;
    virtual void setIndexBuffer(const RenderIndexBufferView* view) = 0;
    virtual void setVertexBuffers(std::uint32_t startSlot, const RenderVertexBufferView* views,
                                  std::uint32_t viewCount, const RenderInputSlot* inputSlots) = 0;
    virtual void setViewports(const RenderViewport* viewports, std::uint32_t count) = 0;
    virtual void setScissors(const RenderRect* scissorRects, std::uint32_t count) = 0;
    virtual void setFramebuffer(const RenderFramebuffer* framebuffer) = 0;
    // For pipelines with dynamicDepthBiasEnabled.
    virtual void setDepthBias(float depthBias, float depthBiasClamp, float slopeScaledDepthBias) = 0;
    // No rectangles clear the whole framebuffer.
    virtual void clearColor(std::uint32_t attachmentIndex, RenderColor colorValue, const RenderRect* clearRects,
                            std::uint32_t clearRectsCount) = 0;
    virtual void clearDepth(bool clearDepth, bool clearStencil, float depthValue, std::uint32_t stencilValue,
                            const RenderRect* clearRects, std::uint32_t clearRectsCount) = 0;
    virtual void copyBufferRegion(RenderBufferReference dstBuffer, RenderBufferReference srcBuffer,
                                  std::uint64_t size) = 0;
    // srcBox may be null: the whole source.
    virtual void copyTextureRegion(const RenderTextureCopyLocation& dstLocation,
                                   const RenderTextureCopyLocation& srcLocation, std::uint32_t dstX,
                                   std::uint32_t dstY, std::uint32_t dstZ, const RenderBox* srcBox) = 0;
    // The destination's size.
    virtual void copyBuffer(const RenderBuffer* dstBuffer, const RenderBuffer* srcBuffer) = 0;
    // All levels.
    virtual void copyTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) = 0;
    // The whole texture, averaging.
    virtual void resolveTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) = 0;
    // srcRect may be null: the whole source.
    virtual void resolveTextureRegion(const RenderTexture* dstTexture, std::uint32_t dstX, std::uint32_t dstY,
                                      const RenderTexture* srcTexture, const RenderRect* srcRect,
                                      RenderResolveMode resolveMode) = 0;
    virtual void buildBottomLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                    RenderBufferReference scratchBuffer,
                                    const RenderBottomLevelASBuildInfo& buildInfo) = 0;
    virtual void buildTopLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                 RenderBufferReference scratchBuffer, RenderBufferReference instancesBuffer,
                                 const RenderTopLevelASBuildInfo& buildInfo) = 0;
    virtual void discardTexture(const RenderTexture* texture) = 0;
    virtual void resetQueryPool(const RenderQueryPool* queryPool, std::uint32_t queryFirstIndex,
                                std::uint32_t queryCount) = 0;
    virtual void writeTimestamp(const RenderQueryPool* queryPool, std::uint32_t queryIndex) = 0;
};

class RenderCommandFence {
public:
    virtual ~RenderCommandFence() = 0;
};

class RenderCommandSemaphore {
public:
    virtual ~RenderCommandSemaphore() = 0;
};

class RenderSwapChain {
public:
    virtual ~RenderSwapChain() = default;
    virtual bool present(std::uint32_t textureIndex, RenderCommandSemaphore** waitSemaphores,
                         std::uint32_t waitSemaphoreCount) = 0;
    virtual void wait() = 0;
    virtual bool resize() = 0;
    virtual bool needsResize() const = 0;
    virtual void setVsyncEnabled(bool vsyncEnabled) = 0;
    virtual bool isVsyncEnabled() const = 0;
    virtual std::uint32_t getWidth() const = 0;
    virtual std::uint32_t getHeight() const = 0;
    virtual RenderTexture* getTexture(std::uint32_t textureIndex) = 0;
    virtual std::uint32_t getTextureCount() const = 0;
    virtual bool acquireTexture(RenderCommandSemaphore* signalSemaphore, std::uint32_t* textureIndex) = 0;
    virtual RenderWindow getWindow() const = 0;
    virtual void reservedHook() {}
    // No swap chain or a zero-sized window.
    virtual bool isEmpty() const = 0;
    // 0 when the back end cannot tell.
    virtual std::uint32_t getRefreshRate() const = 0;
};

class RenderFramebuffer {
public:
    virtual ~RenderFramebuffer() = default;
    virtual std::uint32_t getWidth() const = 0;
    virtual std::uint32_t getHeight() const = 0;
};

class RenderQueryPool {
public:
    virtual ~RenderQueryPool() = default;
    // Fetches every result and converts it to nanoseconds.
    virtual void queryResults() = 0;
    virtual const std::uint64_t* getResults() const = 0;
    virtual std::uint32_t getCount() const = 0;
};

class RenderBuffer {
public:
    virtual ~RenderBuffer() = default;
    // Null when mapping fails; readRange may be null: the whole buffer.
    virtual void* map(std::uint32_t subresource, const RenderRange* readRange) = 0;
    virtual void unmap(std::uint32_t subresource, const RenderRange* writtenRange) = 0;
    virtual std::unique_ptr<RenderBufferFormattedView> createBufferFormattedView(RenderFormat format) = 0;
    virtual void setName(const std::string& name) = 0;
    virtual std::uint64_t getDeviceAddress() const = 0;
};

class RenderBufferFormattedView {
public:
    virtual ~RenderBufferFormattedView() = 0;
};

class RenderTexture {
public:
    virtual ~RenderTexture() = default;
    virtual std::unique_ptr<RenderTextureView> createTextureView(const RenderTextureViewDesc& desc) = 0;
    virtual void setName(const std::string& name) = 0;
};

class RenderTextureView {
public:
    virtual ~RenderTextureView() = 0;
};

class RenderAccelerationStructure {
public:
    virtual ~RenderAccelerationStructure() = 0;
};

// Buffers and textures allocated from one memory pool.
class RenderPool {
public:
    virtual ~RenderPool() = default;
    virtual std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) = 0;
    virtual std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) = 0;
};

class RenderShader {
public:
    virtual ~RenderShader() = default;
    virtual void reservedShaderHook() = 0;
};

class RenderSampler {
public:
    virtual ~RenderSampler() = 0;
};

// The base of the compute, graphics and ray-tracing pipelines of a back end.
class RenderPipeline {
public:
    virtual ~RenderPipeline() = default;
    virtual void setName(const std::string& name) = 0;
    // Program index 0 for compute and graphics pipelines.
    virtual RenderPipelineProgram getProgram(const std::string& name) const = 0;
};

class RenderPipelineLayout {
public:
    virtual ~RenderPipelineLayout() = 0;
};

// A descriptor's index is its position in the set, counting through the
// ranges in order. A null object makes a call do nothing (Direct3D 12
// writes a null view for textures).
class RenderDescriptorSet {
public:
    virtual ~RenderDescriptorSet() = default;
    // bufferSize 0 is the whole buffer; both views may be null.
    virtual void setBuffer(std::uint32_t descriptorIndex, const RenderBuffer* buffer, std::uint64_t bufferSize,
                           const RenderBufferStructuredView* bufferStructuredView,
                           const RenderBufferFormattedView* bufferFormattedView) = 0;
    // textureView may be null: the texture's own view.
    virtual void setTexture(std::uint32_t descriptorIndex, const RenderTexture* texture,
                            RenderTextureLayout textureLayout, const RenderTextureView* textureView) = 0;
    virtual void setSampler(std::uint32_t descriptorIndex, const RenderSampler* sampler) = 0;
    virtual void setAccelerationStructure(std::uint32_t descriptorIndex,
                                          const RenderAccelerationStructure* accelerationStructure) = 0;
};

// Classes without operations of their own stay abstract through a pure
// destructor.
inline RenderCommandFence::~RenderCommandFence() = default;
inline RenderCommandSemaphore::~RenderCommandSemaphore() = default;
inline RenderBufferFormattedView::~RenderBufferFormattedView() = default;
inline RenderTextureView::~RenderTextureView() = default;
inline RenderAccelerationStructure::~RenderAccelerationStructure() = default;
inline RenderSampler::~RenderSampler() = default;
inline RenderPipelineLayout::~RenderPipelineLayout() = default;

}  // namespace torvid
