// What the Direct3D 12 command lists record, decided without a device: the
// resource states of barriers and their order, root constants, copy
// locations, render-target and depth-stencil views, presentation, the swap
// chain's size rules, fence and semaphore values and timestamp conversion.
#pragma once

#include <cstdint>
#include <vector>

#include "d3d12_mapping.h"
#include "torvid/render_records.h"

namespace torvid {

// The state a buffer barrier puts a buffer in.
D3D12_RESOURCE_STATES d3d12BufferBarrierState(RenderBarrierStages stages, RenderBufferAccess access,
                                              RenderBufferFlags flags);

// One buffer or texture of a barriers call with the state the back end
// tracks on it; `state` (and `layout`) are updated in place.
struct D3D12BarrierBuffer {
    ID3D12Resource* resource = nullptr;
    RenderBufferFlags flags{};
    RenderBufferAccess access{};
    D3D12_RESOURCE_STATES* state = nullptr;
};

struct D3D12BarrierTexture {
    ID3D12Resource* resource = nullptr;
    RenderTextureFlags flags{};
    const RenderMultisampling* multisampling = nullptr;
    RenderTextureLayout targetLayout = RenderTextureLayout::UNKNOWN;
    D3D12_RESOURCE_STATES* state = nullptr;
    RenderTextureLayout* layout = nullptr;
};

// The calls a barriers call makes on its list, in the order it makes them.
class D3D12BarrierRecorder {
public:
    virtual void applySamplePositions(const RenderMultisampling& multisampling) = 0;
    virtual void restoreSamplePositions() = 0;
    virtual void resourceBarriers(const D3D12_RESOURCE_BARRIER* barriers, std::uint32_t count) = 0;

    virtual ~D3D12BarrierRecorder() = default;
};

// Computes every target state, updates the tracked states and records:
// on a copy queue nothing; otherwise a depth target with custom sample
// positions has its barrier recorded alone between its positions and the
// defaults, and all other barriers go in one batch at the end. `batch` is
// the caller's scratch list.
void recordD3D12Barriers(bool copyQueue, RenderBarrierStages stages, const D3D12BarrierBuffer* buffers,
                         std::uint32_t bufferCount, const D3D12BarrierTexture* textures, std::uint32_t textureCount,
                         std::vector<D3D12_RESOURCE_BARRIER>& batch, D3D12BarrierRecorder& recorder);

// What a list last applied of a graphics pipeline's fixed state, so a draw
// sets the topology and stencil reference only when they change; a list's
// `end` forgets both.
class D3D12DrawState {
public:
    struct Changes {
        bool topology = false;
        bool stencilReference = false;
    };
    Changes prelude(std::uint32_t topology, std::uint32_t stencilReference);
    void reset();

private:
    std::uint32_t activeTopology = 0;
    std::uint32_t activeStencilRef = 0;
};

// True when a texture's barriers and draws use its own sample positions.
bool d3d12UsesCustomSamplePositions(RenderTextureFlags flags, const RenderMultisampling& multisampling);

// Root constants of a push-constant call: `size` 0 takes the range's size.
// A size that is no multiple of 4 is sent from a zero-padded copy in
// `padded`, so no byte past the caller's data is read.
struct D3D12RootConstants {
    std::uint32_t valueCount = 0;
    std::uint32_t destinationOffset = 0;  // in 32-bit values
    const void* data = nullptr;
};
D3D12RootConstants d3d12RootConstants(const void* data, std::uint32_t offset, std::uint32_t size,
                                      std::uint32_t rangeSize, std::vector<std::uint32_t>& padded);

bool d3d12IsBlockCompressed(RenderFormat format);
// A copy location: a subresource index (mip level + array index x the
// texture's level count) or a placed footprint in a buffer.
D3D12_TEXTURE_COPY_LOCATION d3d12CopyLocation(const RenderTextureCopyLocation& location, ID3D12Resource* resource,
                                              std::uint32_t textureMipLevels);

// `view` may be null: the view of the whole texture.
D3D12_RENDER_TARGET_VIEW_DESC d3d12RenderTargetViewDesc(const RenderTextureDesc& texture,
                                                        const RenderTextureViewDesc* view);
D3D12_DEPTH_STENCIL_VIEW_DESC d3d12DepthStencilViewDesc(const RenderTextureDesc& texture,
                                                        const RenderTextureViewDesc* view, bool readOnly);

// A framebuffer's size: its first colour target's, or without one its
// depth target's (each may be null).
struct D3D12FramebufferSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
D3D12FramebufferSize d3d12FramebufferSize(const RenderTextureDesc* firstColor, const RenderTextureDesc* depth);

inline constexpr std::uint32_t d3d12SwapChainFrameLatencyFlag = 0x40;  // frame-latency waitable object
inline constexpr std::uint32_t d3d12SwapChainTearingFlag = 0x800;      // allow tearing
inline constexpr std::uint32_t d3d12PresentTearingFlag = 0x200;        // present with tearing

std::uint32_t d3d12SwapChainFlags(bool tearingSupported);

struct D3D12PresentParameters {
    std::uint32_t syncInterval = 0;
    std::uint32_t flags = 0;
};
// With present waits the renderer paces frames itself: no sync interval.
D3D12PresentParameters d3d12PresentParameters(bool vsyncEnabled, bool presentWaitEnabled, std::uint32_t swapChainFlags);

// The size a swap chain's buffers were made at, against the window's
// client size.
class D3D12SwapChainSize {
public:
    void created(std::uint32_t clientWidth, std::uint32_t clientHeight);
    // Stores the client size; false (keep the buffers) when either side is 0.
    bool resizeTo(std::uint32_t clientWidth, std::uint32_t clientHeight);
    bool needsResize(std::uint32_t clientWidth, std::uint32_t clientHeight) const;
    bool isEmpty() const;
    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    void setHasSwapChain(bool has) { hasSwapChain_ = has; }

private:
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    bool hasSwapChain_ = false;
};

// A fence's values: each signal takes the next value, starting at 1; a
// wait waits for the last value signalled (0 before any).
class D3D12FenceValues {
public:
    std::uint64_t signal() { return next_++; }
    std::uint64_t lastSignalled() const { return next_ - 1; }
    std::uint64_t next() const { return next_; }

private:
    std::uint64_t next_ = 1;
};

// A semaphore's fence starts at 1 and its value is 1, so a semaphore never
// signalled can be waited on at once; each signal raises it by one.
class D3D12SemaphoreValues {
public:
    std::uint64_t signal() { return ++value_; }
    std::uint64_t waitValue() const { return value_; }

private:
    std::uint64_t value_ = 1;
};

// Ticks of a timestamp at `frequency` Hz in nanoseconds (truncated).
std::uint64_t d3d12TimestampNanoseconds(std::uint64_t ticks, std::uint64_t frequency);

}  // namespace torvid
