// Root signatures and compute and graphics pipelines of the Direct3D 12
// back end (Windows only).
#pragma once

#include <utility>
#include <vector>

#include "d3d12_pipeline_plans.h"
#include "d3d12_windows.h"
#include "torvid/render_objects.h"

namespace torvid {

class D3D12Device;

// Owns the root signature and keeps the maps from descriptor sets and root descriptors to root
// parameter indices, which binding needs after the plan is gone.
class D3D12PipelineLayout : public RenderPipelineLayout {
public:
    D3D12PipelineLayout(D3D12Device* device, const RenderPipelineLayoutDesc& desc);
    ~D3D12PipelineLayout() override;

    // Null when serializing or creating it failed.
    ID3D12RootSignature* rootSignature = nullptr;
    D3D12Device* device = nullptr;
    std::vector<RenderPushConstantRange> pushConstantRanges;
    // One entry per descriptor set here and in the sampler list, even for a set without such a
    // table; the entry then holds the index the next parameter takes, so it does not prove that a
    // table exists.
    std::vector<std::uint32_t> setViewRootIndices;
    std::vector<std::uint32_t> setSamplerRootIndices;
    // In the order of the layout's root descriptors, so a root descriptor's position there finds
    // its entry.
    std::vector<std::pair<std::uint32_t, RenderRootDescriptorType>> rootDescriptorRootIndicesAndTypes;
    std::uint32_t setCount = 0;
    // Counts root parameters of every kind, not root descriptors alone.
    std::uint32_t rootCount = 0;
};

class D3D12Pipeline : public RenderPipeline {
public:
    // The values start at 1, so the default 0 of `type` matches none of them.
    enum Type : std::uint32_t { COMPUTE = 1, GRAPHICS = 2, RAYTRACING = 3 };

    D3D12Device* device = nullptr;
    std::uint32_t type = 0;

protected:
    D3D12Pipeline(D3D12Device* device_, std::uint32_t type_) : device(device_), type(type_) {}
};

class D3D12ComputePipeline : public D3D12Pipeline {
public:
    D3D12ComputePipeline(D3D12Device* device, const RenderComputePipelineDesc& desc);
    ~D3D12ComputePipeline() override;
    void setName(const std::string& name) override;
    RenderPipelineProgram getProgram(const std::string& name) const override;

    // Null when creation failed.
    ID3D12PipelineState* d3d = nullptr;
};

class D3D12GraphicsPipeline : public D3D12Pipeline {
public:
    D3D12GraphicsPipeline(D3D12Device* device, const RenderGraphicsPipelineDesc& desc);
    ~D3D12GraphicsPipeline() override;
    void setName(const std::string& name) override;
    RenderPipelineProgram getProgram(const std::string& name) const override;

    ID3D12PipelineState* d3d = nullptr;
    // Copied from the description, which need not outlive the constructor.
    std::vector<RenderInputSlot> inputSlots;
    D3D_PRIMITIVE_TOPOLOGY topology = D3D_PRIMITIVE_TOPOLOGY_UNDEFINED;
    std::uint32_t stencilReference = 0;
};

// Names an object for debuggers, the UTF-8 name as UTF-16; a null object or
// a name that is no UTF-8 names nothing.
void setD3D12ObjectName(ID3D12Object* object, const std::string& name);

}  // namespace torvid
