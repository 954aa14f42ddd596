/*
 * Places buffers and textures in Direct3D 12 memory, either as committed resources with a heap of
 * their own or at an offset inside a heap shared through a pool. createResource sizes the
 * resource, picks one of the two ways, and for the second takes a range from the caller's pool or
 * from a default pool made on demand per heap type and family. The D3D12Allocation it returns
 * remembers that range and gives it back to the pool when destroyed. The device is held as a bare
 * pointer and must outlive the allocator and its pools.
 */
#include "d3d12_memory_allocator.h"

namespace torvid {

namespace {

D3D12_HEAP_PROPERTIES heapPropertiesOf(D3D12_HEAP_TYPE type) {
    D3D12_HEAP_PROPERTIES properties{};
    properties.Type = type;
    // Direct3D 12 requires UNKNOWN in both fields for every heap type except CUSTOM.
    properties.CPUPageProperty = D3D12_CPU_PAGE_PROPERTY_UNKNOWN;
    properties.MemoryPoolPreference = D3D12_MEMORY_POOL_UNKNOWN;
    return properties;
}

// Heaps that may hold MSAA textures need the larger placement alignment.
std::uint64_t heapAlignment(D3D12_HEAP_FLAGS flags) {
    // Both deny flags must be set to get the 64 KB alignment. A heap that denies only one kind of
    // texture could still receive a multisampled one and gets 4 MB.
    const std::uint32_t onlyBuffers = D3D12_HEAP_FLAG_DENY_RT_DS_TEXTURES | D3D12_HEAP_FLAG_DENY_NON_RT_DS_TEXTURES;
    return (static_cast<std::uint32_t>(flags) & onlyBuffers) == onlyBuffers
               ? D3D12_DEFAULT_RESOURCE_PLACEMENT_ALIGNMENT
               : D3D12_DEFAULT_MSAA_RESOURCE_PLACEMENT_ALIGNMENT;
}

}  // namespace

D3D12MemoryPool::D3D12MemoryPool(ID3D12Device* device, const D3D12MemoryPoolDesc& desc)
    : desc_(desc),
      blocks_(
          D3D12HeapBlocks::Settings{d3d12DefaultBlockSize, desc.minBlockCount, desc.maxBlockCount, desc.linear},
          [device, desc](std::uint64_t size, std::int32_t& result) -> void* {
              // Runs whenever the pool needs another heap, possibly long after construction, which
              // is why desc is captured by copy. The HRESULT goes out through result, and null
              // tells the block code that creation failed.
              D3D12_HEAP_DESC heapDesc{};
              heapDesc.SizeInBytes = size;
              heapDesc.Properties = desc.heapProperties;
              heapDesc.Alignment = heapAlignment(desc.heapFlags);
              heapDesc.Flags = desc.heapFlags;
              ID3D12Heap* heap = nullptr;
              result = device->CreateHeap(&heapDesc, IID_PPV_ARGS(&heap));
              return SUCCEEDED(result) ? heap : nullptr;
          },
          [](void* heap) { static_cast<ID3D12Heap*>(heap)->Release(); }) {}

D3D12Allocation::~D3D12Allocation() {
    // A committed resource has no range to return. The shared pool pointer keeps the pool alive
    // until the release is done. Only the range is given back here; the ID3D12Resource is a
    // separate reference held by the caller.
    if (!committed && pool)
        pool->blocks().release({heap, offset});
}

D3D12MemoryAllocator::D3D12MemoryAllocator(ID3D12Device* device) : device_(device) {}

std::shared_ptr<D3D12MemoryPool> D3D12MemoryAllocator::createPool(const D3D12MemoryPoolDesc& desc, HRESULT& result) {
    auto pool = std::make_shared<D3D12MemoryPool>(device_, desc);
    // The minimum blocks are made up front, so running out of memory shows here and the half-made
    // pool is dropped.
    result = pool->blocks().makeMinimumBlocks();
    if (FAILED(result))
        return nullptr;
    return pool;
}

std::shared_ptr<D3D12MemoryPool> D3D12MemoryAllocator::defaultPool(D3D12_HEAP_TYPE type, D3D12HeapFamily family) {
    // The lock spans lookup and creation, so two threads asking for the same key get one pool.
    // Indexing inserts an empty pointer on first use, which the test below then fills.
    std::lock_guard lock(poolsMutex_);
    std::shared_ptr<D3D12MemoryPool>& pool =
        defaultPools_[{static_cast<std::uint32_t>(type), static_cast<std::uint32_t>(family)}];
    if (!pool) {
        D3D12MemoryPoolDesc desc;
        desc.heapProperties = heapPropertiesOf(type);
        desc.heapFlags = d3d12DefaultPoolHeapFlags(family);
        pool = std::make_shared<D3D12MemoryPool>(device_, desc);
    }
    return pool;
}

HRESULT D3D12MemoryAllocator::createResource(const D3D12AllocationDesc& allocationDesc,
                                             const D3D12_RESOURCE_DESC& resourceDesc,
                                             D3D12_RESOURCE_STATES initialState, const D3D12_CLEAR_VALUE* clearValue,
                                             std::unique_ptr<D3D12Allocation>& allocation, ID3D12Resource** resource) {
    *resource = nullptr;
    // Destroys an allocation the caller passed in, returning its range to its pool before the new
    // request is served.
    allocation.reset();
    const D3D12_RESOURCE_ALLOCATION_INFO info = resourceAllocationInfo(device_, resourceDesc);
    // Direct3D 12 reports an invalid resource description through this size rather than an
    // HRESULT.
    if (info.SizeInBytes == UINT64_MAX)
        return E_INVALIDARG;
    const bool buffer = resourceDesc.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER;
    D3D12PlacementRequest request;
    request.committed = allocationDesc.committed;
    request.customPool = allocationDesc.pool != nullptr;
    request.sampleCount = buffer ? 1 : resourceDesc.SampleDesc.Count;
    request.size = info.SizeInBytes;
    const D3D12HeapFamily family = d3d12HeapFamily(resourceDesc);

    auto made = std::make_unique<D3D12Allocation>();
    if (d3d12UsesCommittedResource(request)) {
        D3D12_HEAP_PROPERTIES properties = heapPropertiesOf(allocationDesc.heapType);
        D3D12_HEAP_FLAGS flags = D3D12_HEAP_FLAG_CREATE_NOT_ZEROED;
        // A committed resource takes the pool's memory type and flags but none of its blocks.
        if (allocationDesc.pool) {
            properties = allocationDesc.pool->getDesc().heapProperties;
            flags = allocationDesc.pool->getDesc().heapFlags;
        }
        const HRESULT result = device_->CreateCommittedResource(&properties, flags, &resourceDesc, initialState,
                                                                clearValue, IID_PPV_ARGS(resource));
        if (FAILED(result))
            return result;
        // Handed over with no pool set, so its destructor returns nothing.
        allocation = std::move(made);
        return S_OK;
    }

    std::shared_ptr<D3D12MemoryPool> pool =
        allocationDesc.pool ? allocationDesc.pool : defaultPool(allocationDesc.heapType, family);
    std::int32_t placeResult = 0;
    const std::optional<D3D12HeapBlocks::Placement> placement =
        pool->blocks().place(info.SizeInBytes, info.Alignment, placeResult);
    if (!placement)
        return placeResult;
    const HRESULT result =
        device_->CreatePlacedResource(static_cast<ID3D12Heap*>(placement->heap), placement->offset, &resourceDesc,
                                      initialState, clearValue, IID_PPV_ARGS(resource));
    if (FAILED(result)) {
        // The range must be returned by hand, since made does not yet know about it; otherwise it
        // would stay taken.
        pool->blocks().release(*placement);
        return result;
    }
    // Filled in only once the resource exists; from here on the destructor returns the range.
    made->committed = false;
    made->heap = static_cast<ID3D12Heap*>(placement->heap);
    made->offset = placement->offset;
    made->pool = std::move(pool);
    allocation = std::move(made);
    return S_OK;
}

}  // namespace torvid
