// Where a Direct3D 12 descriptor set keeps its descriptors, and what each
// bind writes. A set holds one run of slots in the shader-visible view heap
// and one in the sampler heap; every descriptor index maps to a slot of the
// run of its kind.
#pragma once

#include <cstdint>
#include <vector>

#include "d3d12_descriptor_runs.h"
#include "d3d12_mapping.h"
#include "d3d12_resource_plans.h"
#include "torvid/render_records.h"

namespace torvid {

struct D3D12DescriptorSetPlan {
    // One entry per descriptor index, but one only for a boundless last
    // range, whose further indices follow it slot by slot.
    std::vector<RenderDescriptorRangeType> descriptorTypes;
    // The slot of each entry relative to the start of its heap's run.
    std::vector<std::uint32_t> descriptorHeapIndices;
    std::uint32_t descriptorTypeMaxIndex = 0;
    std::uint32_t viewCount = 0;     // slots of the view heap run
    std::uint32_t samplerCount = 0;  // slots of the sampler heap run
};

// Immutable samplers take no slot: they live in the pipeline layout.
D3D12DescriptorSetPlan planD3D12DescriptorSet(const RenderDescriptorSetDesc& desc);

// A set's runs in the two shader-visible heaps; a count of 0 holds none.
struct D3D12DescriptorRun {
    std::int32_t offset = 0;
    std::uint32_t count = 0;
};
struct D3D12DescriptorSetRuns {
    D3D12DescriptorRun views;
    D3D12DescriptorRun samplers;
};
// Takes the plan's runs, views first. When a run cannot be found, one line
// says so, nothing more is taken and that run's count stays 0.
D3D12DescriptorSetRuns reserveD3D12DescriptorSetRuns(const D3D12DescriptorSetPlan& plan, D3D12DescriptorRuns& views,
                                                     D3D12DescriptorRuns& samplers);

struct D3D12DescriptorSlot {
    RenderDescriptorRangeType type = RenderDescriptorRangeType::UNKNOWN;
    std::uint32_t relativeSlot = 0;  // in the run of the type's heap
};
// UNKNOWN for a set without descriptors.
D3D12DescriptorSlot d3d12DescriptorSlot(const D3D12DescriptorSetPlan& plan, std::uint32_t descriptorIndex);

// What a setBuffer writes.
struct D3D12BufferViewWrite {
    enum Kind { NOTHING, CONSTANT_BUFFER_VIEW, SHADER_RESOURCE_VIEW, UNORDERED_ACCESS_VIEW } kind = NOTHING;
    D3D12_CONSTANT_BUFFER_VIEW_DESC cbv{};
    D3D12_SHADER_RESOURCE_VIEW_DESC srv{};
    D3D12_UNORDERED_ACCESS_VIEW_DESC uav{};
};
struct D3D12BufferBinding {
    bool present = false;                  // a buffer is given
    std::uint64_t descSize = 0;            // its description's size
    std::uint64_t gpuVirtualAddress = 0;
    std::uint64_t bufferSize = 0;          // 0: the description's size
    const RenderBufferStructuredView* structuredView = nullptr;
    const RenderFormat* formattedViewFormat = nullptr;
};
// A view kind whose structured or formatted view is missing (or whose
// stride is 0) writes nothing.
D3D12BufferViewWrite d3d12BufferViewWrite(RenderDescriptorRangeType type, const D3D12BufferBinding& binding);

// What a setTexture writes.
struct D3D12TextureViewWrite {
    enum Kind {
        NOTHING,
        SHADER_RESOURCE_VIEW,          // srv of the texture
        DEFAULT_SHADER_RESOURCE_VIEW,  // the texture's own view (no description)
        NULL_SHADER_RESOURCE_VIEW,     // srv without a resource
        UNORDERED_ACCESS_VIEW,
        DEFAULT_UNORDERED_ACCESS_VIEW,
    } kind = NOTHING;
    D3D12_SHADER_RESOURCE_VIEW_DESC srv{};
    D3D12_UNORDERED_ACCESS_VIEW_DESC uav{};
};
// `view` null: no view given; `textureSampleCount` is the texture's.
D3D12TextureViewWrite d3d12TextureViewWrite(RenderDescriptorRangeType type, bool texturePresent,
                                            std::uint32_t textureSampleCount, const D3D12TextureViewFields* view);

// The view of an acceleration structure at `location`.
D3D12_SHADER_RESOURCE_VIEW_DESC d3d12AccelerationStructureView(std::uint64_t location);

}  // namespace torvid
