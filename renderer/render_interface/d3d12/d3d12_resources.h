// Buffers, textures and memory pools of the Direct3D 12 back end (Windows
// only).
#pragma once

#include <memory>

#include "d3d12_memory_allocator.h"
#include "d3d12_windows.h"
#include "torvid/render_objects.h"

namespace torvid {

class D3D12Device;
class D3D12Pool;

class D3D12Buffer : public RenderBuffer {
public:
    D3D12Buffer(D3D12Device* device, D3D12Pool* pool, const RenderBufferDesc& desc);
    ~D3D12Buffer() override;
    void* map(std::uint32_t subresource, const RenderRange* readRange) override;
    void unmap(std::uint32_t subresource, const RenderRange* writtenRange) override;
    std::unique_ptr<RenderBufferFormattedView> createBufferFormattedView(RenderFormat format) override;
    void setName(const std::string& name) override;
    std::uint64_t getDeviceAddress() const override;

    ID3D12Resource* d3d = nullptr;
    D3D12_RESOURCE_STATES resourceStates = D3D12_RESOURCE_STATE_COMMON;
    D3D12Device* device = nullptr;
    std::unique_ptr<D3D12Allocation> allocation;
    D3D12Pool* pool = nullptr;
    RenderBufferDesc desc;
};

class D3D12Texture : public RenderTexture {
public:
    D3D12Texture(D3D12Device* device, D3D12Pool* pool, const RenderTextureDesc& desc);
    // A texture over a resource its owner sets and releases (a swap chain's
    // buffers).
    D3D12Texture(D3D12Device* device, const RenderTextureDesc& desc);
    ~D3D12Texture() override;
    std::unique_ptr<RenderTextureView> createTextureView(const RenderTextureViewDesc& desc) override;
    void setName(const std::string& name) override;

    ID3D12Resource* d3d = nullptr;
    D3D12_RESOURCE_STATES resourceStates = D3D12_RESOURCE_STATE_COMMON;
    RenderTextureLayout layout = RenderTextureLayout::UNKNOWN;
    D3D12Device* device = nullptr;
    std::unique_ptr<D3D12Allocation> allocation;
    D3D12Pool* pool = nullptr;
    RenderTextureDesc desc;
};

class D3D12Pool : public RenderPool {
public:
    D3D12Pool(D3D12Device* device, const RenderPoolDesc& desc, bool gpuUploadHeapFallback);
    std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) override;
    std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) override;

    // Held by the pool and by every allocation placed in it, so a pool's
    // heaps live until its last resource goes.
    std::shared_ptr<D3D12MemoryPool> d3d;
    D3D12Device* device = nullptr;
    RenderPoolDesc desc;
};

}  // namespace torvid
