// Submission and presentation of the Direct3D 12 back end (Windows only):
// command queues, fences, semaphores, the flip-model swap chain,
// framebuffers and timestamp query pools.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "d3d12_command_plans.h"
#include "d3d12_windows.h"
#include "torvid/render_objects.h"

namespace torvid {

class D3D12Device;
class D3D12Texture;

// A fence the CPU can sleep on after a submission. Copying is barred because the destructor
// releases the fence and closes the event, which a copy would do a second time.
class D3D12CommandFence : public RenderCommandFence {
public:
    explicit D3D12CommandFence(D3D12Device* device);
    ~D3D12CommandFence() override;
    D3D12CommandFence(const D3D12CommandFence&) = delete;
    D3D12CommandFence& operator=(const D3D12CommandFence&) = delete;

    ID3D12Fence* d3d = nullptr;
    D3D12Device* device = nullptr;
    HANDLE fenceEvent = nullptr;
    // Source of the values to signal and of the last one signalled; signalling the fence with a
    // value from elsewhere would break waitForCommandFence.
    D3D12FenceValues values;
};

// Orders GPU work between submissions. Queues wait on it and the CPU does not, so it has a fence
// but no event.
class D3D12CommandSemaphore : public RenderCommandSemaphore {
public:
    explicit D3D12CommandSemaphore(D3D12Device* device);
    ~D3D12CommandSemaphore() override;
    D3D12CommandSemaphore(const D3D12CommandSemaphore&) = delete;
    D3D12CommandSemaphore& operator=(const D3D12CommandSemaphore&) = delete;

    ID3D12Fence* d3d = nullptr;
    D3D12Device* device = nullptr;
    D3D12SemaphoreValues values;
};

// Owns its ID3D12CommandQueue and borrows the device. Command lists and swap chains are created
// from it and receive a pointer back to it.
class D3D12CommandQueue : public RenderCommandQueue {
public:
    D3D12CommandQueue(D3D12Device* device, RenderCommandListType type);
    ~D3D12CommandQueue() override;
    D3D12CommandQueue(const D3D12CommandQueue&) = delete;
    D3D12CommandQueue& operator=(const D3D12CommandQueue&) = delete;

    std::unique_ptr<RenderCommandList> createCommandList() override;
    std::unique_ptr<RenderSwapChain> createSwapChain(const RenderSwapChainDesc& desc) override;
    void executeCommandLists(const RenderCommandList* const* commandLists, std::uint32_t commandListCount,
                             RenderCommandSemaphore* const* waitSemaphores, std::uint32_t waitSemaphoreCount,
                             RenderCommandSemaphore* const* signalSemaphores, std::uint32_t signalSemaphoreCount,
                             RenderCommandFence* signalFence) override;
    void waitForCommandFence(RenderCommandFence* fence) override;

    ID3D12CommandQueue* d3d = nullptr;
    D3D12Device* device = nullptr;
    RenderCommandListType type = RenderCommandListType::UNKNOWN;
};

// Owns the DXGI chain, its wait handle and the texture objects around the back buffers. The usual
// frame is wait, acquireTexture, submission, then present, with needsResize and resize between
// frames.
class D3D12SwapChain : public RenderSwapChain {
public:
    D3D12SwapChain(D3D12CommandQueue* commandQueue, const RenderSwapChainDesc& desc);
    ~D3D12SwapChain() override;
    D3D12SwapChain(const D3D12SwapChain&) = delete;
    D3D12SwapChain& operator=(const D3D12SwapChain&) = delete;

    bool present(std::uint32_t textureIndex, RenderCommandSemaphore** waitSemaphores,
                 std::uint32_t waitSemaphoreCount) override;
    void wait() override;
    bool resize() override;
    bool needsResize() const override;
    void setVsyncEnabled(bool vsyncEnabled) override;
    bool isVsyncEnabled() const override;
    std::uint32_t getWidth() const override;
    std::uint32_t getHeight() const override;
    RenderTexture* getTexture(std::uint32_t textureIndex) override;
    std::uint32_t getTextureCount() const override;
    bool acquireTexture(RenderCommandSemaphore* signalSemaphore, std::uint32_t* textureIndex) override;
    RenderWindow getWindow() const override;
    bool isEmpty() const override;
    std::uint32_t getRefreshRate() const override;

    // A copy, since the window, the present-wait setting and other fields are read long after
    // construction.
    RenderSwapChainDesc desc;
    IDXGISwapChain3* d3d = nullptr;
    HANDLE waitableObject = nullptr;
    D3D12CommandQueue* commandQueue = nullptr;
    // D3D12Texture is only declared in this header, so the destructor has to be defined where the
    // type is complete.
    std::vector<std::unique_ptr<D3D12Texture>> textures;
    DXGI_FORMAT nativeFormat = DXGI_FORMAT_UNKNOWN;
    // The size given to the textures; it is updated before the buffers are fetched again.
    D3D12SwapChainSize size;
    std::uint32_t refreshRate = 0;
    bool vsyncEnabled = true;
    // The chain's creation flags, needed unchanged by each ResizeBuffers call.
    std::uint32_t flags = 0;

private:
    // These two work as a pair around ResizeBuffers: fetching twice without a release would lose
    // references and make the next resize fail.
    void fetchBuffers();
    void releaseBuffers();
};

// Owns descriptor slots in the device's heaps, not the textures. Copying is barred because two
// owners would free the same slots.
class D3D12Framebuffer : public RenderFramebuffer {
public:
    D3D12Framebuffer(D3D12Device* device, const RenderFramebufferDesc& desc);
    ~D3D12Framebuffer() override;
    D3D12Framebuffer(const D3D12Framebuffer&) = delete;
    D3D12Framebuffer& operator=(const D3D12Framebuffer&) = delete;
    std::uint32_t getWidth() const override { return width; }
    std::uint32_t getHeight() const override { return height; }

    D3D12Device* device = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Runs parallel to colorTargetHandles and colorTargetSlots, one entry for each descriptor
    // actually made.
    std::vector<const D3D12Texture*> colorTargets;
    const D3D12Texture* depthTarget = nullptr;
    std::vector<D3D12_CPU_DESCRIPTOR_HANDLE> colorTargetHandles;
    std::vector<std::uint32_t> colorTargetSlots;
    D3D12_CPU_DESCRIPTOR_HANDLE depthTargetHandle{};
    // Signed so that -1 can mean no depth descriptor; the destructor relies on it.
    std::int32_t depthTargetSlot = -1;
};

// GPU timestamps are read back in two stages: the heap records them, and queryResults copies the
// resolved values from readbackBuffer into `results`.
class D3D12QueryPool : public RenderQueryPool {
public:
    D3D12QueryPool(D3D12Device* device, std::uint32_t queryCount);
    ~D3D12QueryPool() override;
    D3D12QueryPool(const D3D12QueryPool&) = delete;
    D3D12QueryPool& operator=(const D3D12QueryPool&) = delete;
    void queryResults() override;
    // The pointer stays the same for the pool's lifetime, but each queryResults call overwrites
    // what it points to.
    const std::uint64_t* getResults() const override { return results.data(); }
    std::uint32_t getCount() const override { return static_cast<std::uint32_t>(results.size()); }

    D3D12Device* device = nullptr;
    ID3D12QueryHeap* d3d = nullptr;
    std::vector<std::uint64_t> results;
    std::unique_ptr<RenderBuffer> readbackBuffer;
};

}  // namespace torvid
