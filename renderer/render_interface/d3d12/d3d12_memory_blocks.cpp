/*
 * Sorts resources into heap families, chooses between committed and placed resources, and keeps
 * one pool's heaps with the ranges handed out of them. D3D12HeapBlocks makes and releases heaps
 * through its two callbacks, and the heaps of a pool share one size. place() tries the existing
 * heaps, oldest first, before it makes another; release() finds the heap by its pointer and may
 * give it up. One mutex guards the block list and stays locked while those methods run a callback,
 * so a callback must not call back into the same object.
 */
#include "d3d12_memory_blocks.h"

namespace torvid {

D3D12HeapFamily d3d12HeapFamily(const D3D12_RESOURCE_DESC& resource) {
    if (resource.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER)
        return D3D12HeapFamily::BUFFERS;
    const std::uint32_t targets = D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET | D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL;
    return (static_cast<std::uint32_t>(resource.Flags) & targets) != 0 ? D3D12HeapFamily::TARGET_TEXTURES
                                                                       : D3D12HeapFamily::TEXTURES;
}

D3D12_HEAP_FLAGS d3d12DefaultPoolHeapFlags(D3D12HeapFamily family) {
    std::uint32_t flags = D3D12_HEAP_FLAG_CREATE_NOT_ZEROED;
    switch (family) {
    case D3D12HeapFamily::BUFFERS: flags |= D3D12_HEAP_FLAG_ALLOW_ONLY_BUFFERS; break;
    case D3D12HeapFamily::TEXTURES: flags |= D3D12_HEAP_FLAG_ALLOW_ONLY_NON_RT_DS_TEXTURES; break;
    case D3D12HeapFamily::TARGET_TEXTURES: flags |= D3D12_HEAP_FLAG_ALLOW_ONLY_RT_DS_TEXTURES; break;
    }
    return static_cast<D3D12_HEAP_FLAGS>(flags);
}

// The order of the tests matters: an explicit wish beats a custom pool, and a custom pool beats
// sample count and size. With 64 MiB blocks, a single-sampled resource of 64 MiB is still placed
// and one of 65 MiB is committed.
bool d3d12UsesCommittedResource(const D3D12PlacementRequest& request) {
    if (request.committed)
        return true;
    if (request.customPool)
        return false;
    return request.sampleCount > 1 || request.size > request.blockSize;
}

D3D12HeapBlocks::D3D12HeapBlocks(const Settings& settings, CreateHeap createHeap, ReleaseHeap releaseHeap)
    : settings_(settings), createHeap_(std::move(createHeap)), releaseHeap_(std::move(releaseHeap)) {
    if (settings_.blockSize == 0)
        settings_.blockSize = d3d12DefaultBlockSize;
}

D3D12HeapBlocks::~D3D12HeapBlocks() {
    for (const auto& block : blocks_)
        releaseHeap_(block->heap);
}

std::int32_t D3D12HeapBlocks::makeMinimumBlocks() {
    std::lock_guard lock(mutex_);
    while (blocks_.size() < settings_.minBlockCount) {
        std::int32_t result = 0;
        void* heap = createHeap_(settings_.blockSize, result);
        // Heaps made before the failure stay in the list, and the destructor releases them.
        if (!heap)
            return result < 0 ? result : d3d12OutOfMemory;
        blocks_.push_back(std::make_unique<Block>(Block{heap, BlockLayout(settings_.blockSize, settings_.linear)}));
    }
    return 0;
}

std::optional<D3D12HeapBlocks::Placement> D3D12HeapBlocks::place(std::uint64_t size, std::uint64_t alignment,
                                                                 std::int32_t& result) {
    std::lock_guard lock(mutex_);
    result = 0;
    if (size > settings_.blockSize) {
        result = d3d12OutOfMemory;
        return std::nullopt;
    }
    for (const auto& block : blocks_)
        if (const std::optional<std::uint64_t> offset = block->layout.place(size, alignment))
            return Placement{block->heap, *offset};
    // The lock is still held here, so two threads cannot both pass this test and take the pool
    // beyond its maximum.
    if (settings_.maxBlockCount != 0 && blocks_.size() >= settings_.maxBlockCount) {
        result = d3d12OutOfMemory;
        return std::nullopt;
    }
    void* heap = createHeap_(settings_.blockSize, result);
    if (!heap) {
        if (result >= 0)
            result = d3d12OutOfMemory;
        return std::nullopt;
    }
    blocks_.push_back(std::make_unique<Block>(Block{heap, BlockLayout(settings_.blockSize, settings_.linear)}));
    const std::optional<std::uint64_t> offset = blocks_.back()->layout.place(size, alignment);
    return Placement{heap, offset.value_or(0)};
}

void D3D12HeapBlocks::release(const Placement& placement) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < blocks_.size(); i++) {
        Block& block = *blocks_[i];
        if (block.heap != placement.heap)
            continue;
        block.layout.release(placement.offset);
        // The minimum is a count, not a set of particular heaps: with a minimum of 1 and two
        // heaps, whichever empties first goes. The placement's heap pointer may be dead after
        // this.
        if (block.layout.empty() && blocks_.size() > settings_.minBlockCount) {
            releaseHeap_(block.heap);
            blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return;
    }
}

std::size_t D3D12HeapBlocks::blockCount() const {
    std::lock_guard lock(mutex_);
    return blocks_.size();
}

}  // namespace torvid
