// The Direct3D 12 back end's interface, device and descriptor heaps
// (Windows only).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "d3d12_descriptor_runs.h"
#include "d3d12_interface.h"
#include "d3d12_memory_allocator.h"
#include "d3d12_windows.h"
#include "torvid/render_objects.h"

namespace torvid {

// The descriptor heap class below holds a D3D12Device pointer before that class is defined.
// D3D12Pool and D3D12PipelineLayout stay incomplete in this header and are held only through
// std::unique_ptr, so code that destroys a D3D12Device has to see their full definitions.
class D3D12Device;
class D3D12Pool;
class D3D12PipelineLayout;

// The device names and capabilities are handed out as references to members, so they are valid
// only while the interface object lives.
class D3D12Interface : public RenderInterface {
public:
    D3D12Interface();
    ~D3D12Interface() override;
    std::unique_ptr<RenderDevice> createDevice(const std::string& preferredDeviceName) override;
    const std::vector<std::string>& getDeviceNames() const override { return deviceNames; }
    const RenderInterfaceCapabilities& getCapabilities() const override { return capabilities; }

    // A raw COM pointer: its reference is not dropped by the member going out of scope, it takes
    // an explicit Release.
    IDXGIFactory4* dxgiFactory = nullptr;
    RenderInterfaceCapabilities capabilities;
    std::vector<std::string> deviceNames;
    bool tearingSupported = false;
};

// One heap of descriptors handed out in runs of slots.
class D3D12DescriptorHeapAllocator {
public:
    D3D12DescriptorHeapAllocator(D3D12Device* device, std::uint32_t heapSize, D3D12_DESCRIPTOR_HEAP_TYPE heapType);
    ~D3D12DescriptorHeapAllocator();
    // A copy would share the raw heap pointer with its source while slots are handed out through
    // one runs object, so copying is ruled out.
    D3D12DescriptorHeapAllocator(const D3D12DescriptorHeapAllocator&) = delete;
    D3D12DescriptorHeapAllocator& operator=(const D3D12DescriptorHeapAllocator&) = delete;

    // The result is signed, while free and the handle getters take unsigned values: a negative
    // number passed on unchecked would turn into a huge slot index. runs is used without a null
    // test and must be set first.
    std::int32_t allocate(std::uint32_t count) { return runs->allocate(count); }
    // The caller gives the length of the run again, because this class itself pairs no offset with
    // a count.
    void free(std::uint32_t offset, std::uint32_t count) { runs->free(offset, count); }
    D3D12_CPU_DESCRIPTOR_HANDLE getCPUHandleAt(std::uint32_t index) const;
    D3D12_GPU_DESCRIPTOR_HANDLE getGPUHandleAt(std::uint32_t index) const;

    ID3D12DescriptorHeap* heap = nullptr;
    std::uint32_t heapSize = 0;
    D3D12Device* device = nullptr;
    D3D12_CPU_DESCRIPTOR_HANDLE cpuDescriptorHandle{};
    // In Direct3D 12 only shader-visible heaps have GPU handles, and render-target and
    // depth-stencil heaps can never be shader-visible.
    D3D12_GPU_DESCRIPTOR_HANDLE gpuDescriptorHandle{};
    // The size of a descriptor depends on the heap type and the GPU, so it has to be asked of the
    // device. Slot n lies n increments after the heap's start: with an increment of 32, slot 3 is
    // 96 bytes in.
    std::uint32_t descriptorHandleIncrement = 0;
    std::unique_ptr<D3D12DescriptorRuns> runs;
};

// Each create function passes ownership to the caller as a std::unique_ptr. Among the members, the
// std::unique_ptr ones clean up after themselves, while the raw COM pointers need an explicit
// Release.
class D3D12Device : public RenderDevice {
public:
    D3D12Device(D3D12Interface* renderInterface, const std::string& preferredDeviceName);
    ~D3D12Device() override;

    std::unique_ptr<RenderDescriptorSet> createDescriptorSet(const RenderDescriptorSetDesc& desc) override;
    std::unique_ptr<RenderShader> createShader(const void* data, std::uint64_t size, const char* entryPointName,
                                               RenderShaderFormat format) override;
    std::unique_ptr<RenderSampler> createSampler(const RenderSamplerDesc& desc) override;
    std::unique_ptr<RenderPipeline> createComputePipeline(const RenderComputePipelineDesc& desc) override;
    std::unique_ptr<RenderPipeline> createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) override;
    std::unique_ptr<RenderPipeline> createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                             const RenderPipeline* previousPipeline) override;
    std::unique_ptr<RenderCommandQueue> createCommandQueue(RenderCommandListType type) override;
    std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) override;
    std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) override;
    std::unique_ptr<RenderAccelerationStructure> createAccelerationStructure(
        const RenderAccelerationStructureDesc& desc) override;
    std::unique_ptr<RenderPool> createPool(const RenderPoolDesc& desc) override;
    std::unique_ptr<RenderPipelineLayout> createPipelineLayout(const RenderPipelineLayoutDesc& desc) override;
    std::unique_ptr<RenderCommandFence> createCommandFence() override;
    std::unique_ptr<RenderCommandSemaphore> createCommandSemaphore() override;
    std::unique_ptr<RenderFramebuffer> createFramebuffer(const RenderFramebufferDesc& desc) override;
    std::unique_ptr<RenderQueryPool> createQueryPool(std::uint32_t queryCount) override;
    void setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo, const RenderBottomLevelASMesh* meshes,
                                   std::uint32_t meshCount, bool preferFastBuild, bool preferFastTrace) override;
    void setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo, const RenderTopLevelASInstance* instances,
                                std::uint32_t instanceCount, bool preferFastBuild, bool preferFastTrace) override;
    void setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo, const RenderShaderBindingGroups& groups,
                                   const RenderPipeline* pipeline, RenderDescriptorSet** descriptorSets,
                                   std::uint32_t descriptorSetCount) override;
    const RenderDeviceCapabilities& getCapabilities() const override { return capabilities; }
    const RenderDeviceDescription& getDescription() const override { return description; }
    RenderSampleCounts getSampleCountsSupported(RenderFormat format) const override;
    bool reservedQuery1() const override { return false; }
    bool reservedQuery2() const override { return false; }

    ID3D12Device8* d3d = nullptr;
    D3D12Interface* renderInterface = nullptr;
    IDXGIAdapter1* adapter = nullptr;
    // The allocator stores a bare ID3D12Device pointer and its pools create heaps through it
    // later, so the device must outlive every use of the allocator.
    std::unique_ptr<D3D12MemoryAllocator> allocator;
    D3D_SHADER_MODEL shaderModel = D3D_SHADER_MODEL_6_0;
    std::unique_ptr<D3D12PipelineLayout> rtDummyGlobalPipelineLayout;
    std::unique_ptr<D3D12PipelineLayout> rtDummyLocalPipelineLayout;
    // A Direct3D 12 heap holds a single descriptor type, hence separate heaps for views, samplers,
    // colour targets and depth targets. A command list can have just one view heap and one sampler
    // heap bound at a time.
    std::unique_ptr<D3D12DescriptorHeapAllocator> viewHeapAllocator;
    std::unique_ptr<D3D12DescriptorHeapAllocator> samplerHeapAllocator;
    std::unique_ptr<D3D12DescriptorHeapAllocator> colorTargetHeapAllocator;
    std::unique_ptr<D3D12DescriptorHeapAllocator> depthTargetHeapAllocator;
    std::unique_ptr<D3D12Pool> customUploadPool;
    RenderDeviceCapabilities capabilities;
    RenderDeviceDescription description;
    // Starting at 1 rather than 0 keeps a division of ticks by this value defined before a real
    // frequency is stored.
    std::uint64_t timestampFrequency = 1;
    bool gpuUploadHeapFallback = false;

private:
    void release();
};

}  // namespace torvid
