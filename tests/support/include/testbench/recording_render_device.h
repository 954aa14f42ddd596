// A recording double of the render interface: a device that keeps a copy of
// every description it is given and makes objects that log what is done
// with them. No GPU is touched. Creation can be made to throw, to show what
// callers release.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "torvid/render_objects.h"

namespace testbench {

// A descriptor range with its immutable samplers copied out.
struct RecordedRange {
    torvid::RenderDescriptorRangeType type = torvid::RenderDescriptorRangeType::UNKNOWN;
    std::uint32_t binding = 0;
    std::uint32_t count = 0;
    std::vector<const torvid::RenderSampler*> immutableSamplers;
};

struct RecordedSet {
    std::vector<RecordedRange> ranges;
    bool lastRangeIsBoundless = false;
    std::uint32_t boundlessRangeSize = 0;
};

RecordedSet recordSet(const torvid::RenderDescriptorSetDesc& desc);

struct RecordedShader {
    const void* data = nullptr;
    std::uint64_t size = 0;
    std::string entryPoint;
    torvid::RenderShaderFormat format = torvid::RenderShaderFormat::UNKNOWN;
};

struct RecordedLayout {
    std::vector<torvid::RenderPushConstantRange> pushConstants;
    std::vector<RecordedSet> sets;
};

// One created pipeline: its kind, the layout and shader records it names,
// and for graphics pipelines a copy of the description.
struct RecordedPipeline {
    bool compute = false;
    int layout = -1;  // index into layouts, -1 when unknown
    int shader = -1;  // compute shader, or pixel shader of a graphics pipeline
    int vertexShader = -1;
    std::uint32_t groupSize[3] = {0, 0, 0};
    torvid::RenderGraphicsPipelineDesc graphics;
};

class RecordingRenderDevice : public torvid::RenderDevice {
public:
    RecordingRenderDevice();
    ~RecordingRenderDevice() override;

    std::unique_ptr<torvid::RenderDescriptorSet> createDescriptorSet(
        const torvid::RenderDescriptorSetDesc& desc) override;
    std::unique_ptr<torvid::RenderShader> createShader(const void* data, std::uint64_t size, const char* entryPointName,
                                                       torvid::RenderShaderFormat format) override;
    std::unique_ptr<torvid::RenderSampler> createSampler(const torvid::RenderSamplerDesc& desc) override;
    std::unique_ptr<torvid::RenderPipeline> createComputePipeline(
        const torvid::RenderComputePipelineDesc& desc) override;
    std::unique_ptr<torvid::RenderPipeline> createGraphicsPipeline(
        const torvid::RenderGraphicsPipelineDesc& desc) override;
    std::unique_ptr<torvid::RenderPipeline> createRaytracingPipeline(const torvid::RenderRaytracingPipelineDesc& desc,
                                                                     const torvid::RenderPipeline* previous) override;
    std::unique_ptr<torvid::RenderCommandQueue> createCommandQueue(torvid::RenderCommandListType type) override;
    std::unique_ptr<torvid::RenderBuffer> createBuffer(const torvid::RenderBufferDesc& desc) override;
    std::unique_ptr<torvid::RenderTexture> createTexture(const torvid::RenderTextureDesc& desc) override;
    std::unique_ptr<torvid::RenderAccelerationStructure> createAccelerationStructure(
        const torvid::RenderAccelerationStructureDesc& desc) override;
    std::unique_ptr<torvid::RenderPool> createPool(const torvid::RenderPoolDesc& desc) override;
    std::unique_ptr<torvid::RenderPipelineLayout> createPipelineLayout(
        const torvid::RenderPipelineLayoutDesc& desc) override;
    std::unique_ptr<torvid::RenderCommandFence> createCommandFence() override;
    std::unique_ptr<torvid::RenderCommandSemaphore> createCommandSemaphore() override;
    std::unique_ptr<torvid::RenderFramebuffer> createFramebuffer(const torvid::RenderFramebufferDesc& desc) override;
    std::unique_ptr<torvid::RenderQueryPool> createQueryPool(std::uint32_t queryCount) override;
    void setBottomLevelASBuildInfo(torvid::RenderBottomLevelASBuildInfo&, const torvid::RenderBottomLevelASMesh*,
                                   std::uint32_t, bool, bool) override {}
    void setTopLevelASBuildInfo(torvid::RenderTopLevelASBuildInfo&, const torvid::RenderTopLevelASInstance*,
                                std::uint32_t, bool, bool) override {}
    void setShaderBindingTableInfo(torvid::RenderShaderBindingTableInfo&, const torvid::RenderShaderBindingGroups&,
                                   const torvid::RenderPipeline*, torvid::RenderDescriptorSet**,
                                   std::uint32_t) override {}
    const torvid::RenderDeviceCapabilities& getCapabilities() const override { return capabilities; }
    const torvid::RenderDeviceDescription& getDescription() const override { return description; }
    torvid::RenderSampleCounts getSampleCountsSupported(torvid::RenderFormat) const override;
    bool reservedQuery1() const override { return false; }
    bool reservedQuery2() const override { return false; }

    // The index of the record of an object this device made, or -1.
    int shaderIndex(const torvid::RenderShader* shader) const;
    int layoutIndex(const torvid::RenderPipelineLayout* layout) const;
    int pipelineIndex(const torvid::RenderPipeline* pipeline) const;
    int samplerIndex(const torvid::RenderSampler* sampler) const;

    torvid::RenderDeviceCapabilities capabilities;
    torvid::RenderDeviceDescription description;

    std::vector<RecordedShader> shaders;
    std::vector<torvid::RenderSamplerDesc> samplers;
    std::vector<RecordedLayout> layouts;
    std::vector<RecordedPipeline> pipelines;
    std::vector<RecordedSet> descriptorSets;
    // Creations, destructions and commands in the order they happened, one
    // line each ("createCommandQueue 3", "~RenderCommandList", "dispatch 1 2 3").
    std::vector<std::string> log;
    // Called with the name of each creation before it happens ("createShader",
    // "createCommandList", ...); it may throw.
    std::function<void(const std::string&)> beforeCreate;
    // When set, textures (with their views), buffers and framebuffers are
    // made as logged objects of their own sizes; otherwise they are null.
    bool makesResources = false;
    // With makesResources: the descriptions of the textures made, and per
    // framebuffer its colour attachment count and its depth attachment.
    struct RecordedFramebuffer {
        std::uint32_t colorAttachments = 0;
        bool depth = false;
        bool depthReadOnly = false;
    };
    std::vector<torvid::RenderTextureDesc> textures;
    std::vector<RecordedFramebuffer> framebuffers;
    // The bytes of every push-constant call (given with a size) and every
    // viewport set, in order.
    std::vector<std::vector<std::uint8_t>> pushConstants;
    std::vector<torvid::RenderViewport> viewports;
    // What the commands that name objects or rectangles named, in order:
    // scissors set, the rectangle count of each clear, the index-buffer view
    // (null for none), the framebuffer, each graphics descriptor set with its
    // index, and the layouts of each barrier call's textures.
    std::vector<torvid::RenderRect> scissors;
    std::vector<std::uint32_t> clearRectCounts;
    std::vector<const torvid::RenderIndexBufferView*> indexBuffers;
    std::vector<const torvid::RenderFramebuffer*> framebuffersSet;
    std::vector<std::pair<const torvid::RenderDescriptorSet*, std::uint32_t>> graphicsSets;
    std::vector<std::vector<torvid::RenderTextureLayout>> textureBarrierLayouts;

    // The objects made, in creation order (an address may come back after
    // its object is gone, so look-ups take the latest).
    std::vector<const void*> shaderObjects, layoutObjects, pipelineObjects, samplerObjects;
};

class RecordingRenderInterface : public torvid::RenderInterface {
public:
    explicit RecordingRenderInterface(torvid::RenderShaderFormat format);
    std::unique_ptr<torvid::RenderDevice> createDevice(const std::string& preferredDeviceName) override;
    const std::vector<std::string>& getDeviceNames() const override { return names; }
    const torvid::RenderInterfaceCapabilities& getCapabilities() const override { return capabilities; }

    torvid::RenderInterfaceCapabilities capabilities;
    std::vector<std::string> names{"Recording device"};
};

}  // namespace testbench
