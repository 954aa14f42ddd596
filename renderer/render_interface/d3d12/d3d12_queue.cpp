/*
 * Submits command lists to a Direct3D 12 queue, keeps the CPU and GPU in step with fences, and
 * presents through a flip-model DXGI swap chain; framebuffers and timestamp pools are made here
 * too. A submission waits on its semaphores, runs its lists, then signals its semaphores and
 * fence, and waitForCommandFence can later block the CPU on that fence. The swap chain lends its
 * back buffers out as textures, which a resize lets go and fetches again. When a Direct3D object
 * cannot be created, a message is printed and the d3d pointer stays null; no exception is thrown.
 */
#include "d3d12_queue.h"

#include <cstring>

#include "d3d12_command_list.h"
#include "d3d12_device.h"
#include "d3d12_plain_objects.h"
#include "d3d12_resources.h"

namespace torvid {

namespace {

// The slot allocators' message; here it ends its line so the next message
// starts on its own.
constexpr const char* noFreeSlotMessage = "Allocator was unable to find free space for the set.\n";

// Measures the window's client area in pixels, which is what the back buffers cover. A minimised
// window has an empty one, so callers must expect 0 by 0.
void clientSize(const RenderWindow& window, std::uint32_t& width, std::uint32_t& height) {
    RECT rect{};
    GetClientRect(static_cast<HWND>(window.window), &rect);
    width = static_cast<std::uint32_t>(rect.right - rect.left);
    height = static_cast<std::uint32_t>(rect.bottom - rect.top);
}

}  // namespace

// The fence starts at 0, and executeCommandLists raises it by signalling the values that `values`
// hands out.
D3D12CommandFence::D3D12CommandFence(D3D12Device* device_) : device(device_) {
    const HRESULT result = device->d3d->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(&d3d));
    if (FAILED(result)) {
        printD3D12Failure("CreateFence", result);
        d3d = nullptr;
        return;
    }
    // An auto-reset event, unsignalled at first: the wait it ends also resets it, so one event
    // serves later waits without ResetEvent. One signal frees one waiter, so two threads must not
    // wait on the same fence at once.
    fenceEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
}

// The event is null when CreateFence failed, because the constructor returned before making it.
D3D12CommandFence::~D3D12CommandFence() {
    if (fenceEvent)
        CloseHandle(fenceEvent);
    releaseCom(d3d);
}

D3D12CommandSemaphore::D3D12CommandSemaphore(D3D12Device* device_) : device(device_) {
    // Unlike the command fence, this one starts at 1. A queue's Wait passes once the fence has
    // reached the value asked for, so a wait for 1 passes at once, even before anything was
    // signalled.
    const HRESULT result = device->d3d->CreateFence(1, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(&d3d));
    if (FAILED(result)) {
        printD3D12Failure("CreateFence", result);
        d3d = nullptr;
    }
}

D3D12CommandSemaphore::~D3D12CommandSemaphore() {
    releaseCom(d3d);
}

D3D12CommandQueue::D3D12CommandQueue(D3D12Device* device_, RenderCommandListType type_)
    : device(device_), type(type_) {
    // A type with no Direct3D 12 counterpart leaves d3d null without a message; a failed
    // CreateCommandQueue leaves it null with one.
    const std::optional<D3D12_COMMAND_LIST_TYPE> listType = toD3D12(type);
    if (!listType)
        return;
    D3D12_COMMAND_QUEUE_DESC desc{};
    desc.Type = *listType;
    desc.Priority = D3D12_COMMAND_QUEUE_PRIORITY_NORMAL;
    desc.Flags = D3D12_COMMAND_QUEUE_FLAG_NONE;
    desc.NodeMask = 0;
    const HRESULT result = device->d3d->CreateCommandQueue(&desc, IID_PPV_ARGS(&d3d));
    if (FAILED(result)) {
        printD3D12Failure("CreateCommandQueue", result);
        d3d = nullptr;
    }
}

D3D12CommandQueue::~D3D12CommandQueue() {
    releaseCom(d3d);
}

std::unique_ptr<RenderCommandList> D3D12CommandQueue::createCommandList() {
    return std::make_unique<D3D12CommandList>(this);
}

// The new chain keeps a plain pointer to this queue. Direct3D 12 swap chains are created on a
// queue, not on the device, and their presents are ordered with that queue's work.
std::unique_ptr<RenderSwapChain> D3D12CommandQueue::createSwapChain(const RenderSwapChainDesc& desc) {
    return std::make_unique<D3D12SwapChain>(this, desc);
}

// Fences and semaphores whose creation failed (and said so) are passed over.
void D3D12CommandQueue::executeCommandLists(const RenderCommandList* const* commandLists,
                                            std::uint32_t commandListCount,
                                            RenderCommandSemaphore* const* waitSemaphores,
                                            std::uint32_t waitSemaphoreCount,
                                            RenderCommandSemaphore* const* signalSemaphores,
                                            std::uint32_t signalSemaphoreCount, RenderCommandFence* signalFence) {
    // These waits hold back the queue, not the calling thread. They must be queued before the
    // lists, since a Wait only delays work submitted after it.
    for (std::uint32_t i = 0; i < waitSemaphoreCount; i++) {
        auto* semaphore = static_cast<D3D12CommandSemaphore*>(waitSemaphores[i]);
        if (semaphore->d3d != nullptr)
            d3d->Wait(semaphore->d3d, semaphore->values.waitValue());
    }
    // A call without lists still queues its waits and signals, so it can be used purely to
    // synchronise.
    if (commandListCount > 0) {
        // Kept per thread so that its capacity is reused from one submission to the next. It must
        // be cleared first, or the lists of the previous call would still be at its front.
        thread_local std::vector<ID3D12CommandList*> lists;
        lists.clear();
        for (std::uint32_t i = 0; i < commandListCount; i++)
            lists.push_back(static_cast<const D3D12CommandList*>(commandLists[i])->d3d);
        d3d->ExecuteCommandLists(commandListCount, lists.data());
    }
    // Signals go in after the lists, so the GPU reaches them only when those lists have finished.
    // Each takes its value from the semaphore's own counter, which moves on as part of the call.
    for (std::uint32_t i = 0; i < signalSemaphoreCount; i++) {
        auto* semaphore = static_cast<D3D12CommandSemaphore*>(signalSemaphores[i]);
        if (semaphore->d3d != nullptr)
            d3d->Signal(semaphore->d3d, semaphore->values.signal());
    }
    // The fence is optional. A caller that passes none has no means here of learning when the work
    // is done.
    if (signalFence != nullptr) {
        auto* fence = static_cast<D3D12CommandFence*>(signalFence);
        if (fence->d3d != nullptr)
            d3d->Signal(fence->d3d, fence->values.signal());
    }
}

// Arms the event for the last value signalled, so a wait after two
// submissions on one fence lasts until the second is done.
void D3D12CommandQueue::waitForCommandFence(RenderCommandFence* commandFence) {
    auto* fence = static_cast<D3D12CommandFence*>(commandFence);
    // With no fence or no event there is nothing to wait on, and the call returns at once.
    if (fence->d3d == nullptr || fence->fenceEvent == nullptr)
        return;
    const HRESULT result = fence->d3d->SetEventOnCompletion(fence->values.lastSignalled(), fence->fenceEvent);
    // Returning here matters: the event was not armed, so the endless wait below might never
    // finish.
    if (FAILED(result)) {
        printD3D12Failure("SetEventOnCompletion", result);
        return;
    }
    // If the fence had already reached the value, SetEventOnCompletion has set the event and this
    // returns immediately.
    WaitForSingleObjectEx(fence->fenceEvent, INFINITE, FALSE);
}

// Creates the chain at the window's present client size, then wraps each back buffer in a texture.
// An early return leaves `textures` empty, so getTextureCount gives 0.
D3D12SwapChain::D3D12SwapChain(D3D12CommandQueue* commandQueue_, const RenderSwapChainDesc& desc_)
    : desc(desc_), commandQueue(commandQueue_) {
    nativeFormat = toDXGI(desc.format);
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    clientSize(desc.window, width, height);
    D3D12Device* device = commandQueue->device;
    // Kept as a member because ResizeBuffers has to be given the creation flags again, and present
    // derives its own flags from them.
    flags = d3d12SwapChainFlags(device->renderInterface->tearingSupported);

    DXGI_SWAP_CHAIN_DESC1 chainDesc{};
    chainDesc.Width = width;
    chainDesc.Height = height;
    chainDesc.Format = nativeFormat;
    chainDesc.Stereo = FALSE;
    // Flip-model buffers cannot be multisampled, so the count has to be 1; a multisampled image
    // must be resolved into them.
    chainDesc.SampleDesc.Count = 1;
    chainDesc.SampleDesc.Quality = 0;
    chainDesc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    chainDesc.BufferCount = desc.textureCount;
    chainDesc.Scaling = DXGI_SCALING_STRETCH;
    chainDesc.SwapEffect = DXGI_SWAP_EFFECT_FLIP_DISCARD;
    chainDesc.AlphaMode = DXGI_ALPHA_MODE_UNSPECIFIED;
    chainDesc.Flags = flags;
    const HWND window = static_cast<HWND>(desc.window.window);
    IDXGISwapChain1* chain1 = nullptr;
    HRESULT result = device->renderInterface->dxgiFactory->CreateSwapChainForHwnd(
        commandQueue->d3d, window, &chainDesc, nullptr, nullptr, &chain1);
    if (FAILED(result)) {
        printD3D12Failure("CreateSwapChainForHwnd", result);
        return;
    }
    // IDXGISwapChain3 is needed for GetCurrentBackBufferIndex. QueryInterface takes its own
    // reference, so the first interface is released whether or not it succeeds.
    result = chain1->QueryInterface(IID_PPV_ARGS(&d3d));
    chain1->Release();
    if (FAILED(result)) {
        printD3D12Failure("QueryInterface", result);
        d3d = nullptr;
        return;
    }
    size.created(width, height);
    // Stops DXGI from answering Alt+Enter with a switch to exclusive full screen behind the
    // program's back.
    result = device->renderInterface->dxgiFactory->MakeWindowAssociation(window, DXGI_MWA_NO_ALT_ENTER);
    if (FAILED(result)) {
        printD3D12Failure("MakeWindowAssociation", result);
        return;
    }
    // The latency is the number of frames that may be queued for presentation before the waitable
    // object makes wait() block. The handle returned next belongs to the caller, so the destructor
    // closes it.
    d3d->SetMaximumFrameLatency(desc.maxFrameLatency);
    waitableObject = d3d->GetFrameLatencyWaitableObject();

    // Width and height are left out here because fetchBuffers writes them, both now and after each
    // resize.
    RenderTextureDesc textureDesc;
    textureDesc.dimension = RenderTextureDimension::TEXTURE_2D;
    textureDesc.depth = 1;
    textureDesc.mipLevels = 1;
    textureDesc.arraySize = 1;
    textureDesc.multisampling.sampleCount = RenderSampleCounts::COUNT_1;
    textureDesc.format = desc.format;
    textureDesc.flags = RenderTextureFlags::RENDER_TARGET;
    for (std::uint32_t i = 0; i < desc.textureCount; i++)
        textures.push_back(std::make_unique<D3D12Texture>(device, textureDesc));
    fetchBuffers();
}

// The back buffer references go first, then the wait handle, then the chain itself.
D3D12SwapChain::~D3D12SwapChain() {
    releaseBuffers();
    if (waitableObject)
        CloseHandle(waitableObject);
    releaseCom(d3d);
}

// Points the existing texture objects at the chain's current buffers. The objects survive a
// resize, so pointers from getTexture stay valid while the resource inside changes. GetBuffer adds
// a reference that releaseBuffers must give back.
void D3D12SwapChain::fetchBuffers() {
    for (std::uint32_t i = 0; i < textures.size(); i++) {
        D3D12Texture& texture = *textures[i];
        const HRESULT result = d3d->GetBuffer(i, IID_PPV_ARGS(&texture.d3d));
        if (FAILED(result)) {
            printD3D12Failure("GetBuffer", result);
            texture.d3d = nullptr;
        }
        texture.desc.width = size.width();
        texture.desc.height = size.height();
        // COMMON and PRESENT are the same state in Direct3D 12, so this agrees with the PRESENT
        // layout below. Barriers recorded for the texture start from these values.
        texture.resourceStates = D3D12_RESOURCE_STATE_COMMON;
        texture.layout = RenderTextureLayout::PRESENT;
    }
}

void D3D12SwapChain::releaseBuffers() {
    for (std::unique_ptr<D3D12Texture>& texture : textures)
        releaseCom(texture->d3d);
}

// The texture index and semaphores are ignored: DXGI shows its own current buffer, and the present
// is ordered after work already submitted to the queue. Success codes such as an occluded window
// also count as true.
bool D3D12SwapChain::present(std::uint32_t, RenderCommandSemaphore**, std::uint32_t) {
    if (d3d == nullptr)
        return false;
    const D3D12PresentParameters parameters = d3d12PresentParameters(vsyncEnabled, desc.presentWaitEnabled, flags);
    return SUCCEEDED(d3d->Present(parameters.syncInterval, parameters.flags));
}

// Blocks until the chain can accept another frame under the latency limit; without a waitable
// object it returns at once.
void D3D12SwapChain::wait() {
    if (waitableObject)
        WaitForSingleObject(waitableObject, INFINITE);
}

bool D3D12SwapChain::resize() {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    clientSize(desc.window, width, height);
    // False covers both a size that resizeTo turns down and a missing chain; in either case the
    // buffers are left alone.
    if (!size.resizeTo(width, height) || d3d == nullptr)
        return false;
    // ResizeBuffers fails while references to back buffers are held. Nothing here waits for the
    // GPU, so work that uses the old buffers must be finished before resize is called.
    releaseBuffers();
    // The zeros and UNKNOWN keep the buffer count and format and take the size from the client
    // area.
    const HRESULT result = d3d->ResizeBuffers(0, 0, 0, DXGI_FORMAT_UNKNOWN, flags);
    if (FAILED(result)) {
        printD3D12Failure("ResizeBuffers", result);
        return false;
    }
    // Render target views of the old buffers do not follow the change, so framebuffers built on
    // these textures have to be made again.
    fetchBuffers();
    return true;
}

// Compares the client area as it is now with the recorded size; a missing chain also answers true.
bool D3D12SwapChain::needsResize() const {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    clientSize(desc.window, width, height);
    return d3d == nullptr || size.needsResize(width, height);
}

void D3D12SwapChain::setVsyncEnabled(bool enabled) {
    vsyncEnabled = enabled;
}

bool D3D12SwapChain::isVsyncEnabled() const {
    return vsyncEnabled;
}

std::uint32_t D3D12SwapChain::getWidth() const {
    return size.width();
}

std::uint32_t D3D12SwapChain::getHeight() const {
    return size.height();
}

RenderTexture* D3D12SwapChain::getTexture(std::uint32_t textureIndex) {
    return textureIndex < textures.size() ? textures[textureIndex].get() : nullptr;
}

std::uint32_t D3D12SwapChain::getTextureCount() const {
    return static_cast<std::uint32_t>(textures.size());
}

// Reports the buffer DXGI will present next, which changes after each present, so ask again for
// every frame.
bool D3D12SwapChain::acquireTexture(RenderCommandSemaphore*, std::uint32_t* textureIndex) {
    if (d3d == nullptr)
        return false;
    *textureIndex = d3d->GetCurrentBackBufferIndex();
    return true;
}

RenderWindow D3D12SwapChain::getWindow() const {
    return desc.window;
}

bool D3D12SwapChain::isEmpty() const {
    return d3d == nullptr || size.isEmpty();
}

std::uint32_t D3D12SwapChain::getRefreshRate() const {
    return refreshRate;
}

// Writes one descriptor per attachment into the device's target heaps and remembers slots and
// handles. A view takes precedence over a plain texture, for colour and depth alike.
D3D12Framebuffer::D3D12Framebuffer(D3D12Device* device_, const RenderFramebufferDesc& desc) : device(device_) {
    const RenderTextureDesc* depthDesc = nullptr;
    for (std::uint32_t i = 0; i < desc.colorAttachmentsCount; i++) {
        const auto* view = desc.colorAttachmentViews != nullptr
                               ? static_cast<const D3D12TextureView*>(desc.colorAttachmentViews[i])
                               : nullptr;
        const D3D12Texture* texture =
            view != nullptr ? view->texture : static_cast<const D3D12Texture*>(desc.colorAttachments[i]);
        // The allocator reports a full heap with a negative slot. The attachment is then skipped
        // before any of the three lists grows, so the same index still means the same target in
        // all of them.
        const std::int32_t slot = device->colorTargetHeapAllocator->allocate(1);
        if (slot < 0) {
            std::fputs(noFreeSlotMessage, stderr);
            continue;
        }
        const D3D12_RENDER_TARGET_VIEW_DESC viewDesc =
            d3d12RenderTargetViewDesc(texture->desc, view != nullptr ? &view->desc : nullptr);
        const D3D12_CPU_DESCRIPTOR_HANDLE handle =
            device->colorTargetHeapAllocator->getCPUHandleAt(static_cast<std::uint32_t>(slot));
        // A descriptor holds no reference to its resource, so the texture must outlive the
        // framebuffer's use.
        device->d3d->CreateRenderTargetView(texture->d3d, &viewDesc, handle);
        colorTargets.push_back(texture);
        colorTargetHandles.push_back(handle);
        colorTargetSlots.push_back(static_cast<std::uint32_t>(slot));
    }
    if (desc.depthAttachment != nullptr || desc.depthAttachmentView != nullptr) {
        const auto* view = static_cast<const D3D12TextureView*>(desc.depthAttachmentView);
        const D3D12Texture* texture =
            view != nullptr ? view->texture : static_cast<const D3D12Texture*>(desc.depthAttachment);
        const std::int32_t slot = device->depthTargetHeapAllocator->allocate(1);
        if (slot < 0) {
            std::fputs(noFreeSlotMessage, stderr);
        } else {
            const D3D12_DEPTH_STENCIL_VIEW_DESC viewDesc = d3d12DepthStencilViewDesc(
                texture->desc, view != nullptr ? &view->desc : nullptr, desc.depthAttachmentReadOnly);
            depthTargetHandle = device->depthTargetHeapAllocator->getCPUHandleAt(static_cast<std::uint32_t>(slot));
            device->d3d->CreateDepthStencilView(texture->d3d, &viewDesc, depthTargetHandle);
            depthTarget = texture;
            depthTargetSlot = slot;
        }
        // Set even when no depth slot was free, so a framebuffer with depth alone still gets a
        // size.
        depthDesc = &texture->desc;
    }
    const D3D12FramebufferSize size =
        d3d12FramebufferSize(colorTargets.empty() ? nullptr : &colorTargets.front()->desc, depthDesc);
    width = size.width;
    height = size.height;
}

D3D12Framebuffer::~D3D12Framebuffer() {
    for (std::uint32_t slot : colorTargetSlots)
        device->colorTargetHeapAllocator->free(slot, 1);
    // The slot stays at -1 when there is no depth descriptor, and then there is nothing to give
    // back.
    if (depthTargetSlot >= 0)
        device->depthTargetHeapAllocator->free(static_cast<std::uint32_t>(depthTargetSlot), 1);
}

D3D12QueryPool::D3D12QueryPool(D3D12Device* device_, std::uint32_t queryCount) : device(device_) {
    D3D12_QUERY_HEAP_DESC desc{};
    desc.Type = D3D12_QUERY_HEAP_TYPE_TIMESTAMP;
    desc.Count = queryCount;
    desc.NodeMask = 0;
    const HRESULT result = device->d3d->CreateQueryHeap(&desc, IID_PPV_ARGS(&d3d));
    if (FAILED(result)) {
        printD3D12Failure("CreateQueryHeap", result);
        d3d = nullptr;
        return;
    }
    RenderBufferDesc bufferDesc;
    // A resolved timestamp takes 8 bytes, so 100 queries need an 800-byte readback buffer.
    bufferDesc.size = std::uint64_t{queryCount} * 8;
    bufferDesc.heapType = RenderHeapType::READBACK;
    readbackBuffer = device->createBuffer(bufferDesc);
    // Filled only after the heap was made: a failed pool has a count of 0, and a working one shows
    // zeros until queryResults runs.
    results.assign(queryCount, 0);
}

D3D12QueryPool::~D3D12QueryPool() {
    readbackBuffer.reset();
    releaseCom(d3d);
}

// Expects the timestamps to have been resolved into the readback buffer and the GPU to be done
// with it. If mapping fails, the previous results stay.
void D3D12QueryPool::queryResults() {
    if (!readbackBuffer || results.empty())
        return;
    const void* mapped = readbackBuffer->map(0, nullptr);
    if (mapped == nullptr)
        return;
    std::memcpy(results.data(), mapped, results.size() * sizeof(std::uint64_t));
    readbackBuffer->unmap(0, nullptr);
    // The conversion works in place on ticks just copied, so calling this again starts from raw
    // values and does not convert twice.
    for (std::uint64_t& value : results)
        value = d3d12TimestampNanoseconds(value, device->timestampFrequency);
}

}  // namespace torvid
