/*
 * Builds the Direct3D 12 resources behind buffers, textures and the memory pools they can be
 * placed in. A pool turns its plan into allocator heaps, then makes objects by passing itself to
 * their constructors, which all go through createResource to the device's allocator. Creation
 * failure leaves a null resource pointer in an otherwise whole object, so map, unmap and
 * getDeviceAddress test it first. The allocation doubles as the ownership mark: an object without
 * one leaves its resource pointer alone on destruction.
 */
#include "d3d12_resources.h"

#include "d3d12_device.h"
#include "d3d12_pipeline.h"
#include "d3d12_plain_objects.h"
#include "d3d12_resource_plans.h"

namespace torvid {

namespace {

// Both fields are offsets, not an offset and a length: begin 256 and end 512 cover 256 bytes.
D3D12_RANGE rangeOf(const RenderRange& range) {
    return {static_cast<SIZE_T>(range.begin), static_cast<SIZE_T>(range.end)};
}

// The resource of a buffer or texture, placed or committed by the device's
// allocator; a failure is printed and leaves no resource. A pool whose
// creation failed (and said so) makes nothing.
void createResource(D3D12Device* device, D3D12Pool* pool, bool committed, D3D12_HEAP_TYPE heapType,
                    const D3D12_RESOURCE_DESC& resourceDesc, D3D12_RESOURCE_STATES state,
                    const D3D12_CLEAR_VALUE* clearValue, std::unique_ptr<D3D12Allocation>& allocation,
                    ID3D12Resource*& resource) {
    D3D12AllocationDesc allocationDesc;
    allocationDesc.committed = committed;
    allocationDesc.heapType = heapType;
    allocationDesc.pool = pool ? pool->d3d : nullptr;
    // Below this point a null allocationDesc.pool means "no pool asked for". Without the early
    // return, a resource meant for a failed pool would be created outside it.
    if (pool && !allocationDesc.pool)
        return;
    const HRESULT result =
        device->allocator->createResource(allocationDesc, resourceDesc, state, clearValue, allocation, &resource);
    if (FAILED(result)) {
        printD3D12Failure("CreateResource", result);
        // Keeps the null tests elsewhere valid, whatever the failed call left in the output
        // pointer.
        resource = nullptr;
    }
}

}  // namespace

D3D12Buffer::D3D12Buffer(D3D12Device* device_, D3D12Pool* pool_, const RenderBufferDesc& desc_)
    : device(device_), pool(pool_), desc(desc_) {
    // Set before createResource, which takes it as the initial state, so the recorded state and
    // the real one start out equal.
    resourceStates = d3d12BufferInitialState(desc);
    createResource(device, pool, desc.committed, toD3D12(desc.heapType), d3d12BufferResourceDesc(desc), resourceStates,
                   nullptr, allocation, d3d);
}

D3D12Buffer::~D3D12Buffer() {
    if (allocation) {
        // The resource reference goes before the allocation, so the memory is not given up while
        // this object still holds a resource in it.
        releaseCom(d3d);
        allocation.reset();
    }
}

void* D3D12Buffer::map(std::uint32_t subresource, const RenderRange* readRange) {
    if (!d3d)
        return nullptr;
    // Direct3D reads a null range as "the CPU may read everything" and an empty range as "it reads
    // nothing". A missing readRange must therefore be passed as null, not as this zeroed range.
    D3D12_RANGE range{};
    if (readRange)
        range = rangeOf(*readRange);
    void* data = nullptr;
    if (FAILED(d3d->Map(subresource, readRange ? &range : nullptr, &data)))
        return nullptr;
    return data;
}

void D3D12Buffer::unmap(std::uint32_t subresource, const RenderRange* writtenRange) {
    if (!d3d)
        return;
    D3D12_RANGE range{};
    if (writtenRange)
        range = rangeOf(*writtenRange);
    // Here a null range says the whole subresource may have been written, while an empty one such
    // as 0 to 0 says nothing was.
    d3d->Unmap(subresource, writtenRange ? &range : nullptr);
}

std::unique_ptr<RenderBufferFormattedView> D3D12Buffer::createBufferFormattedView(RenderFormat format) {
    return std::make_unique<D3D12BufferFormattedView>(this, format);
}

void D3D12Buffer::setName(const std::string& name) {
    setD3D12ObjectName(d3d, name);
}

std::uint64_t D3D12Buffer::getDeviceAddress() const {
    return d3d ? d3d->GetGPUVirtualAddress() : 0;
}

D3D12Texture::D3D12Texture(D3D12Device* device_, D3D12Pool* pool_, const RenderTextureDesc& desc_)
    : device(device_), pool(pool_), desc(desc_) {
    // Declared outside the branch because its address must last until createResource. Direct3D
    // accepts a clear value only for render targets and depth buffers, hence the null pointer when
    // the description has none.
    D3D12_CLEAR_VALUE clear{};
    if (desc.optimizedClearValue)
        clear = d3d12ClearValue(*desc.optimizedClearValue);
    createResource(device, pool, desc.committed, D3D12_HEAP_TYPE_DEFAULT, d3d12TextureResourceDesc(desc),
                   resourceStates, desc.optimizedClearValue ? &clear : nullptr, allocation, d3d);
}

D3D12Texture::D3D12Texture(D3D12Device* device_, const RenderTextureDesc& desc_) : device(device_), desc(desc_) {}

D3D12Texture::~D3D12Texture() {
    // The constructor without a pool parameter sets no allocation, so a resource owned elsewhere
    // is not released here.
    if (allocation) {
        releaseCom(d3d);
        allocation.reset();
    }
}

std::unique_ptr<RenderTextureView> D3D12Texture::createTextureView(const RenderTextureViewDesc& viewDesc) {
    return std::make_unique<D3D12TextureView>(this, desc, viewDesc);
}

void D3D12Texture::setName(const std::string& name) {
    setD3D12ObjectName(d3d, name);
}

D3D12Pool::D3D12Pool(D3D12Device* device_, const RenderPoolDesc& desc_, bool gpuUploadHeapFallback)
    : device(device_), desc(desc_) {
    const D3D12PoolPlan plan = d3d12PoolPlan(desc, gpuUploadHeapFallback);
    D3D12MemoryPoolDesc poolDesc;
    if (plan.customUploadProperties) {
        poolDesc.heapProperties = customHeapProperties(device->d3d, D3D12_HEAP_TYPE_UPLOAD);
    } else {
        poolDesc.heapProperties.Type = plan.heapType;
        // Direct3D requires both of these fields to be unknown unless the heap type is custom. The
        // other branch gets concrete values for them from the device.
        poolDesc.heapProperties.CPUPageProperty = D3D12_CPU_PAGE_PROPERTY_UNKNOWN;
        poolDesc.heapProperties.MemoryPoolPreference = D3D12_MEMORY_POOL_UNKNOWN;
    }
    poolDesc.heapFlags = plan.heapFlags;
    poolDesc.minBlockCount = plan.minBlockCount;
    poolDesc.maxBlockCount = plan.maxBlockCount;
    poolDesc.linear = plan.linear;
    HRESULT result = S_OK;
    d3d = device->allocator->createPool(poolDesc, result);
    // The pool object survives the failure with a null d3d, and the buffers and textures it makes
    // afterwards come out without a resource.
    if (!d3d)
        printD3D12Failure("CreatePool", result);
}

std::unique_ptr<RenderBuffer> D3D12Pool::createBuffer(const RenderBufferDesc& bufferDesc) {
    return std::make_unique<D3D12Buffer>(device, this, bufferDesc);
}

std::unique_ptr<RenderTexture> D3D12Pool::createTexture(const RenderTextureDesc& textureDesc) {
    return std::make_unique<D3D12Texture>(device, this, textureDesc);
}

}  // namespace torvid
