// The Direct3D 12 back end's own memory allocator, device-free part: which
// resources get a committed resource of their own and which are placed in
// heaps, which heap family a placed resource needs, and the heaps of one
// pool with the ranges placed in them (the shared block layout).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "d3d12_mapping.h"
#include "torvid/block_layout.h"

namespace torvid {

// The allocator's behaviour: heaps of the default pools are not zeroed, MSAA
// textures outside custom pools are always committed, and small buffers are
// placed like any other buffer rather than committed.
inline constexpr std::uint64_t d3d12DefaultBlockSize = 64ull << 20;

// Resources that may share a heap on every resource-heap tier.
enum class D3D12HeapFamily : std::uint32_t {
    BUFFERS,
    TEXTURES,          // neither render target nor depth stencil
    TARGET_TEXTURES,   // render targets and depth stencils
};
D3D12HeapFamily d3d12HeapFamily(const D3D12_RESOURCE_DESC& resource);
// The heap flags of a default pool's heaps of a family: only that family,
// not zeroed.
D3D12_HEAP_FLAGS d3d12DefaultPoolHeapFlags(D3D12HeapFamily family);

struct D3D12PlacementRequest {
    bool committed = false;     // the description asks for it
    bool customPool = false;
    std::uint32_t sampleCount = 1;  // of a texture; 1 for buffers
    std::uint64_t size = 0;     // what the device says the resource needs
    std::uint64_t blockSize = d3d12DefaultBlockSize;
};
// True for a committed resource: asked for, or an MSAA texture or a
// resource larger than a block outside custom pools.
bool d3d12UsesCommittedResource(const D3D12PlacementRequest& request);

// The heaps of one pool and the ranges placed in them. The pool makes its
// minimum heaps at once, makes more (up to the maximum, 0 for no limit) as
// needed, and releases an emptied heap beyond the minimum. Thread-safe.
class D3D12HeapBlocks {
public:
    // Makes a heap of `size` bytes; returns null on failure (and keeps its
    // result for `lastError`).
    using CreateHeap = std::function<void*(std::uint64_t size, std::int32_t& result)>;
    using ReleaseHeap = std::function<void(void* heap)>;

    struct Settings {
        std::uint64_t blockSize = d3d12DefaultBlockSize;
        std::uint32_t minBlockCount = 0;
        std::uint32_t maxBlockCount = 0;
        bool linear = false;
    };

    D3D12HeapBlocks(const Settings& settings, CreateHeap createHeap, ReleaseHeap releaseHeap);
    ~D3D12HeapBlocks();
    D3D12HeapBlocks(const D3D12HeapBlocks&) = delete;
    D3D12HeapBlocks& operator=(const D3D12HeapBlocks&) = delete;

    // Makes the minimum heaps; the first failure's result, 0 on success.
    std::int32_t makeMinimumBlocks();

    struct Placement {
        void* heap = nullptr;
        std::uint64_t offset = 0;
    };
    // A range in the first heap with room, or in a new heap; none when the
    // range is larger than a heap, the pool is at its maximum or a heap
    // could not be made (`result` then holds why: the heap's failure or
    // E_OUTOFMEMORY).
    std::optional<Placement> place(std::uint64_t size, std::uint64_t alignment, std::int32_t& result);
    void release(const Placement& placement);

    std::size_t blockCount() const;
    const Settings& settings() const { return settings_; }

private:
    struct Block {
        void* heap;
        BlockLayout layout;
    };

    Settings settings_;
    CreateHeap createHeap_;
    ReleaseHeap releaseHeap_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Block>> blocks_;
};

// E_OUTOFMEMORY.
inline constexpr std::int32_t d3d12OutOfMemory = static_cast<std::int32_t>(0x8007000Eu);

}  // namespace torvid
