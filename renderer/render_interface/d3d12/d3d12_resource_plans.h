// What the Direct3D 12 back end asks of the device for buffers, textures,
// texture views, pools and samplers: the descriptions and initial states,
// built from the interface's descriptions without touching a device.
#pragma once

#include <cstdint>

#include "d3d12_mapping.h"
#include "torvid/render_records.h"

namespace torvid {

// Dimension buffer, width = size, one row-major element of unknown format;
// unordered access for UNORDERED_ACCESS and both acceleration-structure
// kinds.
D3D12_RESOURCE_DESC d3d12BufferResourceDesc(const RenderBufferDesc& desc);
// COMMON, plus RAYTRACING_ACCELERATION_STRUCTURE for structure storage,
// plus GENERIC_READ on an upload heap or COPY_DEST on a readback heap.
D3D12_RESOURCE_STATES d3d12BufferInitialState(const RenderBufferDesc& desc);

D3D12_RESOURCE_DESC d3d12TextureResourceDesc(const RenderTextureDesc& desc);
// The clear value a texture is made with: the translated format and the
// colour, or the depth and stencil for depth formats.
D3D12_CLEAR_VALUE d3d12ClearValue(const RenderClearValue& value);

// A texture view as descriptor writes read it: the shader-resource format,
// the counts clamped to what the texture has from the first level or layer
// on (none when the first is past the end) and the encoded mapping.
struct D3D12TextureViewFields {
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    RenderTextureViewDimension dimension = RenderTextureViewDimension::UNKNOWN;
    std::uint32_t mipLevels = 0;
    std::uint32_t mipSlice = 0;
    std::uint32_t arraySize = 0;
    std::uint32_t arrayIndex = 0;
    std::uint32_t shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
};
D3D12TextureViewFields d3d12TextureViewFields(const RenderTextureDesc& texture, const RenderTextureViewDesc& view);

// A memory pool of the back end's allocator.
struct D3D12PoolPlan {
    bool linear = false;
    D3D12_HEAP_FLAGS heapFlags = D3D12_HEAP_FLAG_NONE;
    std::uint32_t minBlockCount = 0;
    std::uint32_t maxBlockCount = 0;
    // The device's custom heap properties of an upload heap stand in for
    // GPU-upload memory on adapters without it.
    bool customUploadProperties = false;
    D3D12_HEAP_TYPE heapType = D3D12_HEAP_TYPE_DEFAULT;
};
D3D12PoolPlan d3d12PoolPlan(const RenderPoolDesc& desc, bool gpuUploadHeapFallback);

D3D12_SAMPLER_DESC d3d12SamplerDesc(const RenderSamplerDesc& desc);
// The static form of a sampler in a root signature (register, space and
// visibility are the layout's).
D3D12_STATIC_SAMPLER_DESC d3d12StaticSamplerDesc(const D3D12_SAMPLER_DESC& sampler, RenderBorderColor borderColor,
                                                 RenderShaderVisibility visibility);

}  // namespace torvid
