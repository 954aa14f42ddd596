// The back end's memory allocator on Windows: resources placed in heaps of
// its own (per heap type and heap family for the default pools, one pool's
// heaps for a custom pool), committed resources when asked or when the
// rules of d3d12_memory_blocks.h say so.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "d3d12_memory_blocks.h"
#include "d3d12_windows.h"

namespace torvid {

struct D3D12MemoryPoolDesc {
    D3D12_HEAP_PROPERTIES heapProperties{};
    D3D12_HEAP_FLAGS heapFlags = D3D12_HEAP_FLAG_NONE;
    std::uint32_t minBlockCount = 0;
    std::uint32_t maxBlockCount = 0;
    bool linear = false;
};

class D3D12MemoryPool {
public:
    D3D12MemoryPool(ID3D12Device* device, const D3D12MemoryPoolDesc& desc);

    const D3D12MemoryPoolDesc& getDesc() const { return desc_; }
    D3D12HeapBlocks& blocks() { return blocks_; }

private:
    D3D12MemoryPoolDesc desc_;
    D3D12HeapBlocks blocks_;
};

// Where one resource's memory lives; releasing it gives a placed range
// back to its heap.
class D3D12Allocation {
public:
    D3D12Allocation() = default;
    ~D3D12Allocation();
    D3D12Allocation(const D3D12Allocation&) = delete;
    D3D12Allocation& operator=(const D3D12Allocation&) = delete;

    bool committed = true;
    ID3D12Heap* heap = nullptr;
    std::uint64_t offset = 0;
    std::shared_ptr<D3D12MemoryPool> pool;  // keeps a placed range's heaps alive
};

struct D3D12AllocationDesc {
    bool committed = false;
    D3D12_HEAP_TYPE heapType = D3D12_HEAP_TYPE_DEFAULT;
    std::shared_ptr<D3D12MemoryPool> pool;
};

class D3D12MemoryAllocator {
public:
    explicit D3D12MemoryAllocator(ID3D12Device* device);

    std::shared_ptr<D3D12MemoryPool> createPool(const D3D12MemoryPoolDesc& desc, HRESULT& result);
    HRESULT createResource(const D3D12AllocationDesc& allocationDesc, const D3D12_RESOURCE_DESC& resourceDesc,
                           D3D12_RESOURCE_STATES initialState, const D3D12_CLEAR_VALUE* clearValue,
                           std::unique_ptr<D3D12Allocation>& allocation, ID3D12Resource** resource);

private:
    std::shared_ptr<D3D12MemoryPool> defaultPool(D3D12_HEAP_TYPE type, D3D12HeapFamily family);

    ID3D12Device* device_;
    std::mutex poolsMutex_;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::shared_ptr<D3D12MemoryPool>> defaultPools_;
};

}  // namespace torvid
