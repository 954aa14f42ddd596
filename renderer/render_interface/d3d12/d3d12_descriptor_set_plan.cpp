/*
 * Works out, without touching a device, where a set's descriptors go and what each binding writes.
 * The planner turns the ranges of a description into one type and one slot per entry plus the
 * totals for the two heaps; those totals size the runs that are then reserved. A descriptor index
 * is later resolved against the same plan, and the type found there selects the view description
 * the buffer and texture functions fill. The functions keep no state of their own: what they share
 * travels in the plan and in the heap allocators passed in.
 */
#include "d3d12_descriptor_set_plan.h"

#include <algorithm>
#include <cstdio>

namespace torvid {

// Walks the ranges in order with one cursor per heap, so view and sampler slots are numbered
// independently. Two textures, one ordinary sampler and one constant buffer give the slots 0, 1,
// 0, 2, with viewCount 3 and samplerCount 1.
D3D12DescriptorSetPlan planD3D12DescriptorSet(const RenderDescriptorSetDesc& desc) {
    D3D12DescriptorSetPlan plan;
    // A null range pointer counts as no ranges, whatever the count says.
    const std::uint32_t rangeCount = desc.descriptorRanges ? desc.descriptorRangesCount : 0;
    // The test for at least one range keeps rangeCount - 1 below from wrapping around.
    const bool boundless = desc.lastRangeIsBoundless && rangeCount > 0;
    std::uint32_t viewCursor = 0;
    std::uint32_t samplerCursor = 0;
    // The slot a descriptor of `range` takes, advancing its heap's cursor by
    // `advance`; an immutable sampler points at the view cursor and takes
    // nothing.
    auto append = [&](const RenderDescriptorRange& range, std::uint32_t advance) {
        // The type is recorded even for an immutable sampler, which takes no slot; otherwise the
        // descriptor indices after it would shift.
        plan.descriptorTypes.push_back(range.type);
        if (range.type == RenderDescriptorRangeType::SAMPLER && range.immutableSampler) {
            plan.descriptorHeapIndices.push_back(viewCursor);
        } else if (range.type == RenderDescriptorRangeType::SAMPLER) {
            plan.descriptorHeapIndices.push_back(samplerCursor);
            samplerCursor += advance;
        } else {
            plan.descriptorHeapIndices.push_back(viewCursor);
            viewCursor += advance;
        }
    };
    // The boundless range is left out of the loop, so its own count is not read;
    // boundlessRangeSize sizes it instead.
    const std::uint32_t fixedRanges = boundless ? rangeCount - 1 : rangeCount;
    for (std::uint32_t r = 0; r < fixedRanges; r++)
        for (std::uint32_t i = 0; i < desc.descriptorRanges[r].count; i++)
            append(desc.descriptorRanges[r], 1);
    // One entry stands for the whole range while the cursor moves by its full size. A constant
    // buffer followed by a boundless texture range of size 100 gives the slots 0 and 1, a
    // descriptorTypeMaxIndex of 1 and a viewCount of 101.
    if (boundless)
        append(desc.descriptorRanges[rangeCount - 1], desc.boundlessRangeSize);
    // An empty plan also gets 0 here, since size() - 1 would wrap; emptiness has to be read from
    // descriptorTypes, not from this index.
    plan.descriptorTypeMaxIndex =
        plan.descriptorTypes.empty() ? 0 : static_cast<std::uint32_t>(plan.descriptorTypes.size() - 1);
    plan.viewCount = viewCursor;
    plan.samplerCount = samplerCursor;
    return plan;
}

// Views that were taken before a failed sampler reservation stay in the result and are not handed
// back here, so the receiver has to free them along with the set.
D3D12DescriptorSetRuns reserveD3D12DescriptorSetRuns(const D3D12DescriptorSetPlan& plan, D3D12DescriptorRuns& views,
                                                     D3D12DescriptorRuns& samplers) {
    D3D12DescriptorSetRuns runs;
    auto reserve = [](D3D12DescriptorRuns& heap, std::uint32_t count, D3D12DescriptorRun& run) {
        // A heap the set does not use counts as success, so a set with samplers alone still gets
        // to its sampler run.
        if (count == 0)
            return true;
        const std::int32_t offset = heap.allocate(count);
        // A negative offset means that no free run was found; the run is left untouched, which
        // keeps its count at 0.
        if (offset < 0) {
            std::fputs("Allocator was unable to find free space for the set.\n", stderr);
            return false;
        }
        run = {offset, count};
        return true;
    };
    if (reserve(views, plan.viewCount, runs.views))
        reserve(samplers, plan.samplerCount, runs.samplers);
    return runs;
}

// Indices beyond the last entry are clamped to it and the excess is added to its slot. With a last
// entry 1 at slot 1, index 5 gives m = 1 and slot 1 + (5 - 1) = 5. The result is not compared with
// the run's size here.
D3D12DescriptorSlot d3d12DescriptorSlot(const D3D12DescriptorSetPlan& plan, std::uint32_t descriptorIndex) {
    if (plan.descriptorTypes.empty())
        return {};
    const std::uint32_t m = std::min(descriptorIndex, plan.descriptorTypeMaxIndex);
    return {plan.descriptorTypes[m], plan.descriptorHeapIndices[m] + (descriptorIndex - m)};
}

namespace {

// Direct3D 12 requires the size of a constant buffer view to be a multiple of 256 bytes.
constexpr std::uint64_t constantBufferAlignment = 256;

// Serves typed, structured and raw views alike: typed and raw callers pass a stride of 0,
// structured ones pass DXGI_FORMAT_UNKNOWN with their stride. Offsets and counts are in elements,
// not bytes.
D3D12_SHADER_RESOURCE_VIEW_DESC bufferSrv(DXGI_FORMAT format, std::uint64_t firstElement, std::uint64_t elements,
                                          std::uint32_t stride, D3D12_BUFFER_SRV_FLAGS flags) {
    D3D12_SHADER_RESOURCE_VIEW_DESC srv{};
    srv.Format = format;
    srv.ViewDimension = D3D12_SRV_DIMENSION_BUFFER;
    srv.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
    srv.Buffer.FirstElement = firstElement;
    srv.Buffer.NumElements = static_cast<UINT>(elements);
    srv.Buffer.StructureByteStride = stride;
    srv.Buffer.Flags = flags;
    return srv;
}

// The writable counterpart of bufferSrv, with the same conventions for format, stride and
// elements.
D3D12_UNORDERED_ACCESS_VIEW_DESC bufferUav(DXGI_FORMAT format, std::uint64_t firstElement, std::uint64_t elements,
                                           std::uint32_t stride, D3D12_BUFFER_UAV_FLAGS flags) {
    D3D12_UNORDERED_ACCESS_VIEW_DESC uav{};
    uav.Format = format;
    uav.ViewDimension = D3D12_UAV_DIMENSION_BUFFER;
    uav.Buffer.FirstElement = firstElement;
    uav.Buffer.NumElements = static_cast<UINT>(elements);
    uav.Buffer.StructureByteStride = stride;
    uav.Buffer.CounterOffsetInBytes = 0;
    uav.Buffer.Flags = flags;
    return uav;
}

}  // namespace

// Starts from a write of kind NOTHING and sets the kind only once the binding has what its type
// needs, so an early break leaves nothing to write. Only the description that matches the kind is
// filled.
D3D12BufferViewWrite d3d12BufferViewWrite(RenderDescriptorRangeType type, const D3D12BufferBinding& binding) {
    D3D12BufferViewWrite write;
    if (!binding.present)
        return write;
    const std::uint64_t size = binding.bufferSize == 0 ? binding.descSize : binding.bufferSize;
    using T = RenderDescriptorRangeType;
    switch (type) {
    case T::CONSTANT_BUFFER:
        write.kind = D3D12BufferViewWrite::CONSTANT_BUFFER_VIEW;
        write.cbv.BufferLocation = binding.gpuVirtualAddress;
        // Rounds up to the next multiple of 256: 100 bytes become 355 / 256 * 256 = 256, 256 stay
        // 256, and 257 become 512.
        write.cbv.SizeInBytes =
            static_cast<UINT>((size + constantBufferAlignment - 1) / constantBufferAlignment * constantBufferAlignment);
        break;
    case T::FORMATTED_BUFFER:
    case T::READ_WRITE_FORMATTED_BUFFER: {
        if (!binding.formattedViewFormat)
            break;
        const DXGI_FORMAT format = toDXGI(*binding.formattedViewFormat);
        // The division rounds down, so a partial element at the end is not visible: 100 bytes of a
        // 16-byte format give 6 elements.
        const std::uint64_t elements = size / renderFormatSize(*binding.formattedViewFormat);
        if (type == T::FORMATTED_BUFFER) {
            write.kind = D3D12BufferViewWrite::SHADER_RESOURCE_VIEW;
            write.srv = bufferSrv(format, 0, elements, 0, D3D12_BUFFER_SRV_FLAG_NONE);
        } else {
            write.kind = D3D12BufferViewWrite::UNORDERED_ACCESS_VIEW;
            write.uav = bufferUav(format, 0, elements, 0, D3D12_BUFFER_UAV_FLAG_NONE);
        }
        break;
    }
    case T::STRUCTURED_BUFFER:
    case T::READ_WRITE_STRUCTURED_BUFFER: {
        const RenderBufferStructuredView* view = binding.structuredView;
        // A stride of 0 has to stop here, as it is the divisor below.
        if (!view || view->structureByteStride == 0)
            break;
        const std::uint64_t elements = size / view->structureByteStride;
        if (type == T::STRUCTURED_BUFFER) {
            write.kind = D3D12BufferViewWrite::SHADER_RESOURCE_VIEW;
            // A structured view is described by its stride, so Direct3D 12 expects the format to
            // be UNKNOWN.
            write.srv = bufferSrv(DXGI_FORMAT_UNKNOWN, view->firstElement, elements, view->structureByteStride,
                                  D3D12_BUFFER_SRV_FLAG_NONE);
        } else {
            write.kind = D3D12BufferViewWrite::UNORDERED_ACCESS_VIEW;
            write.uav = bufferUav(DXGI_FORMAT_UNKNOWN, view->firstElement, elements, view->structureByteStride,
                                  D3D12_BUFFER_UAV_FLAG_NONE);
        }
        break;
    }
    case T::BYTE_ADDRESS_BUFFER:
        write.kind = D3D12BufferViewWrite::SHADER_RESOURCE_VIEW;
        // Raw views must be R32_TYPELESS with the RAW flag and count 4-byte words, so 64 bytes
        // give 16 elements.
        write.srv = bufferSrv(DXGI_FORMAT_R32_TYPELESS, 0, size / 4, 0, D3D12_BUFFER_SRV_FLAG_RAW);
        break;
    case T::READ_WRITE_BYTE_ADDRESS_BUFFER:
        write.kind = D3D12BufferViewWrite::UNORDERED_ACCESS_VIEW;
        write.uav = bufferUav(DXGI_FORMAT_R32_TYPELESS, 0, size / 4, 0, D3D12_BUFFER_UAV_FLAG_RAW);
        break;
    // Textures, samplers and other types that are not buffers keep the kind NOTHING.
    default:
        break;
    }
    return write;
}

// The type is decided first, then the presence of the texture, then that of the view. A missing
// texture is treated differently by type: a read-write slot gets no write, while a sampled one
// gets a null view. Types other than these two write nothing.
D3D12TextureViewWrite d3d12TextureViewWrite(RenderDescriptorRangeType type, bool texturePresent,
                                            std::uint32_t textureSampleCount, const D3D12TextureViewFields* view) {
    D3D12TextureViewWrite write;
    using D = RenderTextureViewDimension;
    if (type == RenderDescriptorRangeType::READ_WRITE_TEXTURE) {
        if (!texturePresent)
            return write;
        // Without a view no description is filled; the kind alone tells the caller to use the
        // texture's default view.
        if (!view) {
            write.kind = D3D12TextureViewWrite::DEFAULT_UNORDERED_ACCESS_VIEW;
            return write;
        }
        write.kind = D3D12TextureViewWrite::UNORDERED_ACCESS_VIEW;
        D3D12_UNORDERED_ACCESS_VIEW_DESC& uav = write.uav;
        uav.Format = view->format;
        // An arraySize of 0 or 1 selects the plain dimension, 2 or more the array one.
        const bool array = view->arraySize > 1;
        switch (view->dimension) {
        case D::TEXTURE_1D:
            if (array) {
                uav.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE1DARRAY;
                uav.Texture1DArray.MipSlice = view->mipSlice;
                uav.Texture1DArray.FirstArraySlice = view->arrayIndex;
                uav.Texture1DArray.ArraySize = view->arraySize;
            } else {
                uav.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE1D;
                uav.Texture1D.MipSlice = view->mipSlice;
            }
            break;
        case D::TEXTURE_2D:
            if (array) {
                uav.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE2DARRAY;
                uav.Texture2DArray.MipSlice = view->mipSlice;
                uav.Texture2DArray.FirstArraySlice = view->arrayIndex;
                uav.Texture2DArray.ArraySize = view->arraySize;
            } else {
                uav.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE2D;
                uav.Texture2D.MipSlice = view->mipSlice;
            }
            break;
        case D::TEXTURE_3D:
            uav.ViewDimension = D3D12_UAV_DIMENSION_TEXTURE3D;
            uav.Texture3D.MipSlice = view->mipSlice;
            uav.Texture3D.FirstWSlice = 0;
            // Every depth slice; a size of 0 would view none.
            uav.Texture3D.WSize = 0xFFFFFFFFu;
            break;
        default:
            uav.ViewDimension = D3D12_UAV_DIMENSION_UNKNOWN;
            break;
        }
        return write;
    }
    if (type != RenderDescriptorRangeType::TEXTURE)
        return write;
    D3D12_SHADER_RESOURCE_VIEW_DESC& srv = write.srv;
    // With no resource to infer from, Direct3D 12 needs a format and a dimension in the
    // description. Shader reads through such a null view return zero.
    if (!texturePresent) {
        write.kind = D3D12TextureViewWrite::NULL_SHADER_RESOURCE_VIEW;
        srv.Format = DXGI_FORMAT_R32_FLOAT;
        srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
        srv.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
        return write;
    }
    if (!view) {
        write.kind = D3D12TextureViewWrite::DEFAULT_SHADER_RESOURCE_VIEW;
        return write;
    }
    write.kind = D3D12TextureViewWrite::SHADER_RESOURCE_VIEW;
    srv.Format = view->format;
    // The channel mapping comes from the view here, whereas the null view uses the default one;
    // unordered access views have no such field.
    srv.Shader4ComponentMapping = view->shader4ComponentMapping;
    const bool array = view->arraySize > 1;
    switch (view->dimension) {
    case D::TEXTURE_1D:
        if (array) {
            srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE1DARRAY;
            // These brace lists fill the Direct3D structures by position: first mip, mip count,
            // first slice, slice count, then the minimum LOD clamp. The order must match the field
            // order of each structure.
            srv.Texture1DArray = {view->mipSlice, view->mipLevels, view->arrayIndex, view->arraySize, 0.0f};
        } else {
            srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE1D;
            srv.Texture1D = {view->mipSlice, view->mipLevels, 0.0f};
        }
        break;
    case D::TEXTURE_2D:
        // Sample counts of 0 and 1 both mean a single-sampled texture. Multisampled textures have
        // no mip chain, so their views below carry no mip fields.
        if (textureSampleCount < 2) {
            if (array) {
                srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2DARRAY;
                // The additional 0 before the LOD clamp is the plane slice, which only the 2D
                // forms have.
                srv.Texture2DArray = {view->mipSlice, view->mipLevels, view->arrayIndex, view->arraySize, 0, 0.0f};
            } else {
                srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
                srv.Texture2D = {view->mipSlice, view->mipLevels, 0, 0.0f};
            }
        } else if (array) {
            srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2DMSARRAY;
            srv.Texture2DMSArray = {view->arrayIndex, view->arraySize};
        } else {
            srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2DMS;
        }
        break;
    case D::TEXTURE_3D:
        srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE3D;
        srv.Texture3D = {view->mipSlice, view->mipLevels, 0.0f};
        break;
    case D::TEXTURE_CUBE:
        // The view's arraySize counts faces, while the cube array form counts cubes: 6 faces give
        // a single cube view, and 12 give an array of 12 / 6 = 2 cubes. The first slice remains a
        // face index.
        if (view->arraySize < 7) {
            srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURECUBE;
            srv.TextureCube = {view->mipSlice, view->mipLevels, 0.0f};
        } else {
            srv.ViewDimension = D3D12_SRV_DIMENSION_TEXTURECUBEARRAY;
            srv.TextureCubeArray = {view->mipSlice, view->mipLevels, view->arrayIndex, view->arraySize / 6, 0.0f};
        }
        break;
    default:
        srv.ViewDimension = D3D12_SRV_DIMENSION_UNKNOWN;
        break;
    }
    return write;
}

// The structure is named by its GPU address inside the description, so Direct3D 12 expects the
// view to be created with a null resource.
D3D12_SHADER_RESOURCE_VIEW_DESC d3d12AccelerationStructureView(std::uint64_t location) {
    D3D12_SHADER_RESOURCE_VIEW_DESC srv{};
    srv.Format = DXGI_FORMAT_UNKNOWN;
    srv.ViewDimension = D3D12_SRV_DIMENSION_RAYTRACING_ACCELERATION_STRUCTURE;
    srv.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
    srv.RaytracingAccelerationStructure.Location = location;
    return srv;
}

}  // namespace torvid
