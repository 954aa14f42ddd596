/*
 * Works out the states, descriptors, flags and sizes that the Direct3D 12 back end passes to the
 * API, mostly as plain functions from engine descriptions to D3D12 records. Barrier planning is
 * the exception: it updates tracked resource states through pointers and issues its result through
 * a recorder. Two small classes remember values between calls, one for draw state and one for the
 * swap chain's size, and both depend on callers reporting changes in order.
 */
#include "d3d12_command_plans.h"

#include <cstring>

namespace torvid {
namespace {

// stateBits and states convert to integers and back so that two resource states can be joined with
// a bitwise or.
constexpr std::uint32_t stateBits(D3D12_RESOURCE_STATES state) {
    return static_cast<std::uint32_t>(state);
}

D3D12_RESOURCE_STATES states(std::uint32_t value) {
    return static_cast<D3D12_RESOURCE_STATES>(value);
}

// Covers every subresource at once, which fits the single tracked state kept per resource.
// StateBefore must equal the resource's real state.
D3D12_RESOURCE_BARRIER transition(ID3D12Resource* resource, D3D12_RESOURCE_STATES before,
                                  D3D12_RESOURCE_STATES after) {
    D3D12_RESOURCE_BARRIER barrier{};
    barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_TRANSITION;
    barrier.Flags = D3D12_RESOURCE_BARRIER_FLAG_NONE;
    barrier.Transition.pResource = resource;
    barrier.Transition.Subresource = D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES;
    barrier.Transition.StateBefore = before;
    barrier.Transition.StateAfter = after;
    return barrier;
}

// Makes later unordered accesses wait for earlier ones while the resource stays in the same state.
D3D12_RESOURCE_BARRIER unorderedAccess(ID3D12Resource* resource) {
    D3D12_RESOURCE_BARRIER barrier{};
    barrier.Type = D3D12_RESOURCE_BARRIER_TYPE_UAV;
    barrier.Flags = D3D12_RESOURCE_BARRIER_FLAG_NONE;
    barrier.UAV.pResource = resource;
    return barrier;
}

// An explicit size is taken as it stands. For the remaining layers, a texture of 6 layers viewed
// from layer 2 gives 4. A start at or past the end gives 0 instead of wrapping around below zero.
std::uint32_t arraySizeOf(const RenderTextureDesc& texture, const RenderTextureViewDesc& view) {
    if (view.arraySize != renderAllRemaining)
        return view.arraySize;
    return texture.arraySize > view.arrayIndex ? texture.arraySize - view.arrayIndex : 0;
}

bool multisampled(const RenderTextureDesc& texture) {
    return bits(texture.multisampling.sampleCount) >= 2;
}

}  // namespace

// Picks the state from the first rule that fits, so the order of the tests matters. Stages are
// compared for equality, so a combination of stages matches just where it is spelled out.
D3D12_RESOURCE_STATES d3d12BufferBarrierState(RenderBarrierStages stages, RenderBufferAccess access,
                                              RenderBufferFlags flags) {
    // Comes first because D3D12 requires such buffers to stay in this state, whatever the access.
    if (hasAny(flags, RenderBufferFlags::ACCELERATION_STRUCTURE))
        return D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE;
    if (stages == RenderBarrierStages::COPY) {
        if (access == RenderBufferAccess::WRITE)
            return D3D12_RESOURCE_STATE_COPY_DEST;
        if (access == RenderBufferAccess::READ)
            return D3D12_RESOURCE_STATE_COPY_SOURCE;
    }
    if (access == RenderBufferAccess::WRITE && hasAny(flags, RenderBufferFlags::UNORDERED_ACCESS))
        return D3D12_RESOURCE_STATE_UNORDERED_ACCESS;
    if (access == RenderBufferAccess::READ) {
        if (stages == (RenderBarrierStages::GRAPHICS | RenderBarrierStages::COMPUTE))
            return states(stateBits(D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE) |
                          stateBits(D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE));
        if (stages == RenderBarrierStages::GRAPHICS) {
            // Vertex and constant use is tested before index use and so takes precedence; a buffer
            // with none of these flags is taken as shader input.
            if (hasAny(flags, RenderBufferFlags::VERTEX | RenderBufferFlags::CONSTANT))
                return D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER;
            if (hasAny(flags, RenderBufferFlags::INDEX))
                return D3D12_RESOURCE_STATE_INDEX_BUFFER;
            return D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE;
        }
    }
    // Reached, for example, by a read from the compute stage alone. D3D12 can promote a buffer
    // from the common state to the state its first access needs.
    return D3D12_RESOURCE_STATE_COMMON;
}

// Compares against the last values and stores the new ones in the same step. After reset, values 4
// and 0 report a topology change alone; repeating them reports no change. The caller must record
// what is reported.
D3D12DrawState::Changes D3D12DrawState::prelude(std::uint32_t topology, std::uint32_t stencilReference) {
    Changes changes;
    changes.topology = topology != activeTopology;
    changes.stencilReference = stencilReference != activeStencilRef;
    activeTopology = topology;
    activeStencilRef = stencilReference;
    return changes;
}

// Zero matches a freshly reset command list, which has an undefined topology and a stencil
// reference of 0.
void D3D12DrawState::reset() {
    activeTopology = 0;
    activeStencilRef = 0;
}

// Needs all three: a depth target, at least 2 samples, and locations switched on.
bool d3d12UsesCustomSamplePositions(RenderTextureFlags flags, const RenderMultisampling& multisampling) {
    return hasAny(flags, RenderTextureFlags::DEPTH_TARGET) && bits(multisampling.sampleCount) >= 2 &&
           multisampling.sampleLocationsEnabled;
}

// Plans one group of barriers, buffers first and then textures. Most are gathered into a batch and
// recorded with one call at the end. Transitions of depth targets with custom sample positions are
// recorded singly and earlier, because each needs its own positions active.
void recordD3D12Barriers(bool copyQueue, RenderBarrierStages stages, const D3D12BarrierBuffer* buffers,
                         std::uint32_t bufferCount, const D3D12BarrierTexture* textures, std::uint32_t textureCount,
                         std::vector<D3D12_RESOURCE_BARRIER>& batch, D3D12BarrierRecorder& recorder) {
    // The caller lends the vector so its storage is reused; old entries must not be recorded
    // again.
    batch.clear();
    for (std::uint32_t i = 0; i < bufferCount; i++) {
        const D3D12BarrierBuffer& buffer = buffers[i];
        const D3D12_RESOURCE_STATES target = d3d12BufferBarrierState(stages, buffer.access, buffer.flags);
        // On a copy queue no barrier is made, yet the tracked state still moves to the target.
        if (!copyQueue) {
            // An unchanged state needs no transition, but unordered access and acceleration
            // structure buffers still get a barrier that orders their writes. Other unchanged
            // buffers need nothing.
            if (*buffer.state != target)
                batch.push_back(transition(buffer.resource, *buffer.state, target));
            else if (hasAny(buffer.flags,
                            RenderBufferFlags::UNORDERED_ACCESS | RenderBufferFlags::ACCELERATION_STRUCTURE))
                batch.push_back(unorderedAccess(buffer.resource));
        }
        *buffer.state = target;
    }
    bool positionsApplied = false;
    for (std::uint32_t i = 0; i < textureCount; i++) {
        const D3D12BarrierTexture& texture = textures[i];
        const D3D12_RESOURCE_STATES target = toD3D12ResourceState(texture.targetLayout, stages, texture.flags);
        if (!copyQueue) {
            D3D12_RESOURCE_BARRIER barrier{};
            // Cleared when the texture is already in the target state and is not an unordered
            // access texture, so no barrier is recorded. State and layout are written back
            // regardless.
            bool made = true;
            if (*texture.state != target)
                barrier = transition(texture.resource, *texture.state, target);
            else if (hasAny(texture.flags, RenderTextureFlags::UNORDERED_ACCESS))
                barrier = unorderedAccess(texture.resource);
            else
                made = false;
            if (made) {
                if (texture.multisampling != nullptr &&
                    d3d12UsesCustomSamplePositions(texture.flags, *texture.multisampling)) {
                    // D3D12 expects the positions that the depth data was rendered with to be set
                    // during its transition, as the data may be decompressed. Such a barrier
                    // cannot wait in the batch, where another texture's positions could be active.
                    recorder.applySamplePositions(*texture.multisampling);
                    recorder.resourceBarriers(&barrier, 1);
                    positionsApplied = true;
                } else {
                    batch.push_back(barrier);
                }
            }
        }
        *texture.state = target;
        *texture.layout = texture.targetLayout;
    }
    // One restore is enough, since each such texture sets its own positions first. It precedes the
    // batch, whose barriers do not depend on custom positions.
    if (positionsApplied)
        recorder.restoreSamplePositions();
    if (!batch.empty())
        recorder.resourceBarriers(batch.data(), static_cast<std::uint32_t>(batch.size()));
}

// Converts byte sizes into the 32-bit units of root constants, rounding up. A size of 0 stands for
// the whole range. For offset 8 and size 6, this gives 2 values at destination 2.
D3D12RootConstants d3d12RootConstants(const void* data, std::uint32_t offset, std::uint32_t size,
                                      std::uint32_t rangeSize, std::vector<std::uint32_t>& padded) {
    const std::uint32_t bytes = size != 0 ? size : rangeSize;
    D3D12RootConstants constants;
    constants.valueCount = (bytes + 3) / 4;
    constants.destinationOffset = (offset + 3) / 4;
    constants.data = data;
    // Rounding up would make D3D12 read past the end of the caller's data, so the bytes are copied
    // into zeroed words first. With 6 bytes, the last 2 of the 8 are zero. The result then points
    // into padded, which must outlive its use.
    if (bytes % 4 != 0 && data != nullptr) {
        padded.assign(constants.valueCount, 0);
        std::memcpy(padded.data(), data, bytes);
        constants.data = padded.data();
    }
    return constants;
}

// Relies on the enumerators between these two being block formats and nothing else, so do not
// insert other formats among them.
bool d3d12IsBlockCompressed(RenderFormat format) {
    return static_cast<std::uint32_t>(format) >= static_cast<std::uint32_t>(RenderFormat::BC1_TYPELESS) &&
           static_cast<std::uint32_t>(format) <= static_cast<std::uint32_t>(RenderFormat::BC7_UNORM_SRGB);
}

D3D12_TEXTURE_COPY_LOCATION d3d12CopyLocation(const RenderTextureCopyLocation& location, ID3D12Resource* resource,
                                              std::uint32_t textureMipLevels) {
    D3D12_TEXTURE_COPY_LOCATION copy{};
    copy.pResource = resource;
    if (location.type == RenderTextureCopyType::PLACED_FOOTPRINT) {
        const RenderTextureCopyLocation::PlacedFootprint& footprint = location.placedFootprint;
        const bool blocks = d3d12IsBlockCompressed(footprint.format);
        copy.Type = D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT;
        copy.PlacedFootprint.Offset = footprint.offset;
        copy.PlacedFootprint.Footprint.Format = toDXGI(footprint.format);
        // D3D12 wants footprints of block formats in whole 4x4 blocks: a width of 10 becomes 12,
        // while 16 stays 16.
        copy.PlacedFootprint.Footprint.Width = blocks ? (footprint.width + 3) / 4 * 4 : footprint.width;
        copy.PlacedFootprint.Footprint.Height = blocks ? (footprint.height + 3) / 4 * 4 : footprint.height;
        copy.PlacedFootprint.Footprint.Depth = footprint.depth;
        // For block formats the size is per block, so a rowWidth of 256 with 8-byte blocks gives
        // 64 * 8 = 512 bytes. No alignment is added, so rowWidth must yield the multiple of 256
        // that D3D12 demands.
        copy.PlacedFootprint.Footprint.RowPitch =
            renderFormatSize(footprint.format) * (blocks ? (footprint.rowWidth + 3) / 4 : footprint.rowWidth);
    } else {
        copy.Type = D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX;
        // D3D12 numbers the mips of one layer before moving to the next: mip 2 of layer 3 in a
        // texture with 5 mips is 2 + 3 * 5 = 17.
        copy.SubresourceIndex = location.subresource.index + location.subresource.arrayIndex * textureMipLevels;
    }
    return copy;
}

// A view of another dimension (a cube) renders to the texture as a 2D view.
D3D12_RENDER_TARGET_VIEW_DESC d3d12RenderTargetViewDesc(const RenderTextureDesc& texture,
                                                        const RenderTextureViewDesc* view) {
    D3D12_RENDER_TARGET_VIEW_DESC desc{};
    desc.Format = toDXGI(view != nullptr ? view->format : texture.format);
    // Decided by the texture and not by the view, so a view of a single layer still uses the array
    // form, which can select that layer.
    const bool array = texture.arraySize >= 2;
    const bool ms = multisampled(texture);
    const std::uint32_t mip = view != nullptr ? view->mipSlice : 0;
    const std::uint32_t first = view != nullptr ? view->arrayIndex : 0;
    const std::uint32_t count = view != nullptr ? arraySizeOf(texture, *view) : texture.arraySize;
    RenderTextureViewDimension dimension = RenderTextureViewDimension::TEXTURE_2D;
    if (view != nullptr) {
        // With a view, its dimension decides; without one, the texture's own does.
        if (view->dimension == RenderTextureViewDimension::TEXTURE_1D ||
            view->dimension == RenderTextureViewDimension::TEXTURE_3D)
            dimension = view->dimension;
    } else if (texture.dimension == RenderTextureDimension::TEXTURE_1D) {
        dimension = RenderTextureViewDimension::TEXTURE_1D;
    } else if (texture.dimension == RenderTextureDimension::TEXTURE_3D) {
        dimension = RenderTextureViewDimension::TEXTURE_3D;
    }
    switch (dimension) {
    case RenderTextureViewDimension::TEXTURE_3D:
        desc.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE3D;
        desc.Texture3D.MipSlice = mip;
        // A 3D target exposes its first depth slice alone.
        desc.Texture3D.FirstWSlice = 0;
        desc.Texture3D.WSize = 1;
        break;
    case RenderTextureViewDimension::TEXTURE_1D:
        if (array) {
            desc.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE1DARRAY;
            desc.Texture1DArray.MipSlice = mip;
            desc.Texture1DArray.FirstArraySlice = first;
            desc.Texture1DArray.ArraySize = count;
        } else {
            desc.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE1D;
            desc.Texture1D.MipSlice = mip;
        }
        break;
    default:
        // Multisampled forms carry no mip slice, because such textures have a single mip level.
        if (!array && ms) {
            desc.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE2DMS;
        } else if (!array) {
            desc.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE2D;
            desc.Texture2D.MipSlice = mip;
        } else if (ms) {
            desc.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE2DMSARRAY;
            desc.Texture2DMSArray.FirstArraySlice = first;
            desc.Texture2DMSArray.ArraySize = count;
        } else {
            desc.ViewDimension = D3D12_RTV_DIMENSION_TEXTURE2DARRAY;
            desc.Texture2DArray.MipSlice = mip;
            desc.Texture2DArray.FirstArraySlice = first;
            desc.Texture2DArray.ArraySize = count;
        }
        break;
    }
    return desc;
}

// Follows the same array and multisample choices as the render target version, but has no 3D form,
// which D3D12 lacks for depth. readOnly protects the depth part; the flag for read-only stencil is
// not set.
D3D12_DEPTH_STENCIL_VIEW_DESC d3d12DepthStencilViewDesc(const RenderTextureDesc& texture,
                                                        const RenderTextureViewDesc* view, bool readOnly) {
    D3D12_DEPTH_STENCIL_VIEW_DESC desc{};
    desc.Format = toDXGIDepthStencil(view != nullptr ? view->format : texture.format);
    desc.Flags = readOnly ? D3D12_DSV_FLAG_READ_ONLY_DEPTH : D3D12_DSV_FLAG_NONE;
    const bool array = texture.arraySize >= 2;
    const bool ms = multisampled(texture);
    const std::uint32_t mip = view != nullptr ? view->mipSlice : 0;
    const std::uint32_t first = view != nullptr ? view->arrayIndex : 0;
    const std::uint32_t count = view != nullptr ? arraySizeOf(texture, *view) : texture.arraySize;
    const bool oneD = view != nullptr ? view->dimension == RenderTextureViewDimension::TEXTURE_1D
                                      : texture.dimension == RenderTextureDimension::TEXTURE_1D;
    if (oneD && array) {
        desc.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE1DARRAY;
        desc.Texture1DArray.MipSlice = mip;
        desc.Texture1DArray.FirstArraySlice = first;
        desc.Texture1DArray.ArraySize = count;
    } else if (oneD) {
        desc.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE1D;
        desc.Texture1D.MipSlice = mip;
    } else if (!array && ms) {
        desc.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE2DMS;
    } else if (!array) {
        desc.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE2D;
        desc.Texture2D.MipSlice = mip;
    } else if (ms) {
        desc.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE2DMSARRAY;
        desc.Texture2DMSArray.FirstArraySlice = first;
        desc.Texture2DMSArray.ArraySize = count;
    } else {
        desc.ViewDimension = D3D12_DSV_DIMENSION_TEXTURE2DARRAY;
        desc.Texture2DArray.MipSlice = mip;
        desc.Texture2DArray.FirstArraySlice = first;
        desc.Texture2DArray.ArraySize = count;
    }
    return desc;
}

// The first colour target decides the size, and the depth target counts when there is no colour.
// With neither, a default size is returned.
D3D12FramebufferSize d3d12FramebufferSize(const RenderTextureDesc* firstColor, const RenderTextureDesc* depth) {
    const RenderTextureDesc* sized = firstColor != nullptr ? firstColor : depth;
    if (sized == nullptr)
        return {};
    return {sized->width, sized->height};
}

// The latency flag is set in every case, the tearing flag where supported. The same value later
// tells d3d12PresentParameters whether tearing may be used.
std::uint32_t d3d12SwapChainFlags(bool tearingSupported) {
    return d3d12SwapChainFrameLatencyFlag | (tearingSupported ? d3d12SwapChainTearingFlag : 0u);
}

D3D12PresentParameters d3d12PresentParameters(bool vsyncEnabled, bool presentWaitEnabled,
                                              std::uint32_t swapChainFlags) {
    D3D12PresentParameters parameters;
    // With vsync and no present wait the interval is 1; other combinations give 0.
    parameters.syncInterval = vsyncEnabled && !presentWaitEnabled ? 1 : 0;
    // D3D12 accepts the tearing flag just with an interval of 0, which holds here because both
    // depend on vsync being off.
    parameters.flags = !vsyncEnabled && (swapChainFlags & d3d12SwapChainTearingFlag) != 0 ? d3d12PresentTearingFlag : 0;
    return parameters;
}

void D3D12SwapChainSize::created(std::uint32_t clientWidth, std::uint32_t clientHeight) {
    width_ = clientWidth;
    height_ = clientHeight;
    hasSwapChain_ = true;
}

// Stores the size even when a side is 0, so needsResize does not report that same size again.
// False means there is no area to resize buffers to, as with a minimized window.
bool D3D12SwapChainSize::resizeTo(std::uint32_t clientWidth, std::uint32_t clientHeight) {
    width_ = clientWidth;
    height_ = clientHeight;
    return clientWidth != 0 && clientHeight != 0;
}

// True until a swap chain has been created, then whenever either side differs from the stored
// size.
bool D3D12SwapChainSize::needsResize(std::uint32_t clientWidth, std::uint32_t clientHeight) const {
    return !hasSwapChain_ || clientWidth != width_ || clientHeight != height_;
}

// A stored size of 1280 by 0 counts as empty, just like a missing swap chain.
bool D3D12SwapChainSize::isEmpty() const {
    return !hasSwapChain_ || width_ == 0 || height_ == 0;
}

// Goes through double because multiplying ticks by 1e9 in 64 bits would overflow beyond about 18
// billion ticks. At 10,000,000 ticks per second, 25,000,000 ticks give 2,500,000,000 ns. Tick
// counts above 2^53 lose their lowest bits, and a frequency of 0 gives 0.
std::uint64_t d3d12TimestampNanoseconds(std::uint64_t ticks, std::uint64_t frequency) {
    if (frequency == 0)
        return 0;
    return static_cast<std::uint64_t>(static_cast<double>(ticks) / static_cast<double>(frequency) * 1e9);
}

}  // namespace torvid
