// Root signatures and pipeline state of the Direct3D 12 back end, planned
// from the interface's descriptions. The root-parameter order is the
// contract with descriptor sets, command lists and shader binding tables:
// push constants, then per set its view table and its sampler table, then
// the root descriptors.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "d3d12_mapping.h"
#include "torvid/render_records.h"

namespace torvid {

// The parameters point into the plan's own range lists: a plan may be
// moved, not copied.
struct D3D12RootSignaturePlan {
    D3D12RootSignaturePlan() = default;
    D3D12RootSignaturePlan(const D3D12RootSignaturePlan&) = delete;
    D3D12RootSignaturePlan& operator=(const D3D12RootSignaturePlan&) = delete;
    D3D12RootSignaturePlan(D3D12RootSignaturePlan&&) = default;
    D3D12RootSignaturePlan& operator=(D3D12RootSignaturePlan&&) = default;

    std::vector<D3D12_ROOT_PARAMETER> parameters;
    std::vector<D3D12_DESCRIPTOR_RANGE> viewRanges;
    std::vector<D3D12_DESCRIPTOR_RANGE> samplerRanges;
    std::vector<D3D12_STATIC_SAMPLER_DESC> staticSamplers;
    std::vector<RenderPushConstantRange> pushConstantRanges;
    std::vector<std::uint32_t> setViewRootIndices;
    std::vector<std::uint32_t> setSamplerRootIndices;
    std::vector<std::pair<std::uint32_t, RenderRootDescriptorType>> rootDescriptorRootIndicesAndTypes;
    std::uint32_t setCount = 0;
    std::uint32_t rootCount = 0;
    D3D12_ROOT_SIGNATURE_FLAGS flags = D3D12_ROOT_SIGNATURE_FLAG_NONE;

    // The description to serialise, pointing into this plan.
    D3D12_ROOT_SIGNATURE_DESC rootSignatureDesc() const;
};

// Fills `plan` afresh, keeping its lists' capacity, so a per-thread plan
// builds many layouts without allocating again. Immutable samplers must be
// the back end's samplers.
void planD3D12RootSignature(const RenderPipelineLayoutDesc& desc, D3D12RootSignaturePlan& plan);

// Pipeline state of a graphics pipeline except the root signature and the
// shader code, with what the pipeline keeps for draws.
struct D3D12GraphicsPipelinePlan {
    D3D12GraphicsPipelinePlan() = default;
    D3D12GraphicsPipelinePlan(const D3D12GraphicsPipelinePlan&) = delete;
    D3D12GraphicsPipelinePlan& operator=(const D3D12GraphicsPipelinePlan&) = delete;
    D3D12GraphicsPipelinePlan(D3D12GraphicsPipelinePlan&&) = default;
    D3D12GraphicsPipelinePlan& operator=(D3D12GraphicsPipelinePlan&&) = default;

    D3D12_GRAPHICS_PIPELINE_STATE_DESC state{};  // its input layout points into `inputElements`
    std::vector<D3D12_INPUT_ELEMENT_DESC> inputElements;
    std::vector<RenderInputSlot> inputSlots;
    D3D_PRIMITIVE_TOPOLOGY topology = D3D_PRIMITIVE_TOPOLOGY_UNDEFINED;
    std::uint32_t stencilReference = 0;
};

// None when the cull mode has no Direct3D 12 value: such a pipeline is made
// without pipeline state and without a message.
std::optional<D3D12GraphicsPipelinePlan> planD3D12GraphicsPipeline(const RenderGraphicsPipelineDesc& desc);

}  // namespace torvid
