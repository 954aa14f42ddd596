// DXGI and Direct3D 12 as the Windows classes of this back end use them.
// The newer Direct3D 12 headers come first, so the older DXGI headers of
// the toolchain find their common and format headers already read.
#pragma once

#if !defined(_WIN32)
#error "The Direct3D 12 classes build for Windows only"
#endif

#include "d3d12_headers.h"

#include <dxguids/dxguids.h>
#include <dxgi1_6.h>

#include <cstdio>

namespace torvid {

// "<call> failed with error code 0x%lX.\n" on standard error.
inline void printD3D12Failure(const char* call, HRESULT result) {
    std::fprintf(stderr, "%s failed with error code 0x%lX.\n", call, static_cast<unsigned long>(result));
}

template <typename T>
void releaseCom(T*& object) {
    if (object) {
        object->Release();
        object = nullptr;
    }
}

// Methods that return a record: compilers other than MSVC take the record's
// address as the first argument.
inline D3D12_CPU_DESCRIPTOR_HANDLE heapCpuStart(ID3D12DescriptorHeap* heap) {
#if defined(_MSC_VER)
    return heap->GetCPUDescriptorHandleForHeapStart();
#else
    D3D12_CPU_DESCRIPTOR_HANDLE handle;
    heap->GetCPUDescriptorHandleForHeapStart(&handle);
    return handle;
#endif
}

inline D3D12_GPU_DESCRIPTOR_HANDLE heapGpuStart(ID3D12DescriptorHeap* heap) {
#if defined(_MSC_VER)
    return heap->GetGPUDescriptorHandleForHeapStart();
#else
    D3D12_GPU_DESCRIPTOR_HANDLE handle;
    heap->GetGPUDescriptorHandleForHeapStart(&handle);
    return handle;
#endif
}

inline D3D12_RESOURCE_ALLOCATION_INFO resourceAllocationInfo(ID3D12Device* device, const D3D12_RESOURCE_DESC& desc) {
#if defined(_MSC_VER)
    return device->GetResourceAllocationInfo(0, 1, &desc);
#else
    D3D12_RESOURCE_ALLOCATION_INFO info;
    device->GetResourceAllocationInfo(&info, 0, 1, &desc);
    return info;
#endif
}

inline D3D12_HEAP_PROPERTIES customHeapProperties(ID3D12Device* device, D3D12_HEAP_TYPE type) {
#if defined(_MSC_VER)
    return device->GetCustomHeapProperties(0, type);
#else
    D3D12_HEAP_PROPERTIES properties;
    device->GetCustomHeapProperties(&properties, 0, type);
    return properties;
#endif
}

inline D3D12_RESOURCE_DESC resourceDesc(ID3D12Resource* resource) {
#if defined(_MSC_VER)
    return resource->GetDesc();
#else
    D3D12_RESOURCE_DESC desc;
    resource->GetDesc(&desc);
    return desc;
#endif
}

}  // namespace torvid
