/*
 * Translates the renderer's descriptions of buffers, textures, views, pools and samplers into
 * Direct3D 12 structs. The functions are pure: they read their arguments, return a value and touch
 * no device, so creation code can call them in whatever order suits it. The one chain is for
 * samplers, where the static form is derived from an already translated sampler description. Enum
 * and format translation is left to the mapping helpers, and the code here adds the choices that
 * depend on several fields at once.
 */
#include "d3d12_resource_plans.h"

namespace torvid {

D3D12_RESOURCE_DESC d3d12BufferResourceDesc(const RenderBufferDesc& desc) {
    D3D12_RESOURCE_DESC resource{};
    resource.Dimension = D3D12_RESOURCE_DIMENSION_BUFFER;
    // 0 lets Direct3D 12 choose its default alignment. The fixed height, array size, mip count,
    // format, sample count and layout below are the values it demands of a buffer.
    resource.Alignment = 0;
    resource.Width = desc.size;
    resource.Height = 1;
    resource.DepthOrArraySize = 1;
    resource.MipLevels = 1;
    resource.Format = DXGI_FORMAT_UNKNOWN;
    resource.SampleDesc.Count = 1;
    resource.SampleDesc.Quality = 0;
    resource.Layout = D3D12_TEXTURE_LAYOUT_ROW_MAJOR;
    // Acceleration-structure builds write their result and scratch memory through unordered
    // access, so those buffers need the flag even when the caller did not ask for
    // UNORDERED_ACCESS.
    const RenderBufferFlags unordered = RenderBufferFlags::UNORDERED_ACCESS | RenderBufferFlags::ACCELERATION_STRUCTURE |
                                        RenderBufferFlags::ACCELERATION_STRUCTURE_SCRATCH;
    resource.Flags = hasAny(desc.flags, unordered) ? D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS : D3D12_RESOURCE_FLAG_NONE;
    return resource;
}

// Direct3D 12 requires upload heap resources to start in GENERIC_READ, readback ones in COPY_DEST,
// and acceleration structures in their own state, which they can never leave. Other heap types add
// nothing to COMMON.
D3D12_RESOURCE_STATES d3d12BufferInitialState(const RenderBufferDesc& desc) {
    std::uint32_t state = D3D12_RESOURCE_STATE_COMMON;
    if (hasAny(desc.flags, RenderBufferFlags::ACCELERATION_STRUCTURE))
        state |= D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE;
    if (desc.heapType == RenderHeapType::UPLOAD)
        state |= D3D12_RESOURCE_STATE_GENERIC_READ;
    else if (desc.heapType == RenderHeapType::READBACK)
        state |= D3D12_RESOURCE_STATE_COPY_DEST;
    return static_cast<D3D12_RESOURCE_STATES>(state);
}

D3D12_RESOURCE_DESC d3d12TextureResourceDesc(const RenderTextureDesc& desc) {
    D3D12_RESOURCE_DESC resource{};
    resource.Dimension = toD3D12(desc.dimension);
    resource.Alignment = 0;
    resource.Width = desc.width;
    resource.Height = desc.height;
    // Direct3D 12 keeps depth and layer count in one 16-bit field, so the dimension decides which
    // is meant: a 3D texture's arraySize is ignored, and so is the depth of other kinds. Values
    // must fit in 16 bits, as the casts drop the rest.
    const std::uint32_t depthOrArraySize =
        desc.dimension == RenderTextureDimension::TEXTURE_3D ? desc.depth : desc.arraySize;
    resource.DepthOrArraySize = static_cast<UINT16>(depthOrArraySize);
    resource.MipLevels = static_cast<UINT16>(desc.mipLevels);
    resource.Format = toDXGI(desc.format);
    resource.SampleDesc.Count = bits(desc.multisampling.sampleCount);
    resource.SampleDesc.Quality = 0;
    resource.Layout = toD3D12(desc.tiling);
    std::uint32_t flags = D3D12_RESOURCE_FLAG_NONE;
    if (hasAny(desc.flags, RenderTextureFlags::RENDER_TARGET))
        flags |= D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET;
    if (hasAny(desc.flags, RenderTextureFlags::DEPTH_TARGET))
        flags |= D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL;
    if (hasAny(desc.flags, RenderTextureFlags::UNORDERED_ACCESS))
        flags |= D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS;
    resource.Flags = static_cast<D3D12_RESOURCE_FLAGS>(flags);
    return resource;
}

D3D12_CLEAR_VALUE d3d12ClearValue(const RenderClearValue& value) {
    D3D12_CLEAR_VALUE clear{};
    clear.Format = toDXGI(value.format);
    // Colour and depth-stencil share storage in D3D12_CLEAR_VALUE, so only one side may be
    // written. A depth format added to RenderFormat needs a case here, or it would be filled as a
    // colour.
    switch (value.format) {
    case RenderFormat::D32_FLOAT:
    case RenderFormat::D32_FLOAT_S8_UINT:
    case RenderFormat::D16_UNORM:
        clear.DepthStencil.Depth = value.depthStencil.depth;
        clear.DepthStencil.Stencil = static_cast<UINT8>(value.depthStencil.stencil);
        break;
    default:
        clear.Color[0] = value.color.r;
        clear.Color[1] = value.color.g;
        clear.Color[2] = value.color.b;
        clear.Color[3] = value.color.a;
        break;
    }
    return clear;
}

// Only the counts are clamped; the first level and layer are passed on as given. For a texture
// with 10 levels, a view asking for 4 from level 8 gets 2.
D3D12TextureViewFields d3d12TextureViewFields(const RenderTextureDesc& texture, const RenderTextureViewDesc& view) {
    D3D12TextureViewFields fields;
    fields.format = toDXGIShaderResource(view.format);
    fields.dimension = view.dimension;
    fields.mipLevels = clampViewedCount(texture.mipLevels, view.mipSlice, view.mipLevels);
    fields.mipSlice = view.mipSlice;
    fields.arraySize = clampViewedCount(texture.arraySize, view.arrayIndex, view.arraySize);
    fields.arrayIndex = view.arrayIndex;
    fields.shader4ComponentMapping = toD3D12ComponentMapping(view.componentMapping);
    return fields;
}

D3D12PoolPlan d3d12PoolPlan(const RenderPoolDesc& desc, bool gpuUploadHeapFallback) {
    D3D12PoolPlan plan;
    plan.linear = desc.useLinearAlgorithm;
    plan.heapFlags = desc.allowOnlyBuffers ? D3D12_HEAP_FLAG_ALLOW_ONLY_BUFFERS : D3D12_HEAP_FLAG_NONE;
    plan.minBlockCount = desc.minBlockCount;
    plan.maxBlockCount = desc.maxBlockCount;
    // Needs both the fallback and a GPU_UPLOAD pool. heapType still carries the plain translation
    // in that case, so test this flag before using it.
    plan.customUploadProperties = gpuUploadHeapFallback && desc.heapType == RenderHeapType::GPU_UPLOAD;
    plan.heapType = toD3D12(desc.heapType);
    return plan;
}

D3D12_SAMPLER_DESC d3d12SamplerDesc(const RenderSamplerDesc& desc) {
    D3D12_SAMPLER_DESC sampler{};
    sampler.Filter = toD3D12Filter(desc);
    sampler.AddressU = toD3D12(desc.addressU);
    sampler.AddressV = toD3D12(desc.addressV);
    sampler.AddressW = toD3D12(desc.addressW);
    sampler.MipLODBias = desc.mipLODBias;
    // With anisotropy off, the caller's maxAnisotropy is ignored and 1 is used; likewise the
    // comparison function becomes NEVER when comparison is off.
    sampler.MaxAnisotropy = desc.anisotropyEnabled ? desc.maxAnisotropy : 1;
    sampler.ComparisonFunc = desc.comparisonEnabled ? toD3D12(desc.comparisonFunction) : D3D12_COMPARISON_FUNC_NEVER;
    const std::array<float, 4> border = toD3D12BorderColor(desc.borderColor);
    for (int i = 0; i < 4; i++)
        sampler.BorderColor[i] = border[i];
    sampler.MinLOD = desc.minLOD;
    sampler.MaxLOD = desc.maxLOD;
    return sampler;
}

// A static sampler takes its border as one of a few fixed colours instead of four floats, so it
// cannot be read back from the sampler; pass the same borderColor the sampler was made from.
// ShaderRegister and RegisterSpace are left at 0 for the caller to set.
D3D12_STATIC_SAMPLER_DESC d3d12StaticSamplerDesc(const D3D12_SAMPLER_DESC& sampler, RenderBorderColor borderColor,
                                                 RenderShaderVisibility visibility) {
    D3D12_STATIC_SAMPLER_DESC desc{};
    desc.Filter = sampler.Filter;
    desc.AddressU = sampler.AddressU;
    desc.AddressV = sampler.AddressV;
    desc.AddressW = sampler.AddressW;
    desc.MipLODBias = sampler.MipLODBias;
    desc.MaxAnisotropy = sampler.MaxAnisotropy;
    desc.ComparisonFunc = sampler.ComparisonFunc;
    desc.BorderColor = toD3D12StaticBorderColor(borderColor);
    desc.MinLOD = sampler.MinLOD;
    desc.MaxLOD = sampler.MaxLOD;
    desc.ShaderVisibility = toD3D12(visibility);
    return desc;
}

}  // namespace torvid
