/*
 * Records rendering, copy, clear, barrier and ray tracing commands into a Direct3D 12 command
 * list. Recording runs between begin and end; in between, setters store the active layouts,
 * graphics pipeline and framebuffer, and later draws, clears and binds read that stored state.
 * Pipeline layouts come before push constants and descriptor sets, and a framebuffer before
 * clears. Custom sample positions follow the depth target of the framebuffer, and barriers,
 * texture copies and resolves swap in their own, after which the next draw or clear applies the
 * framebuffer's again. end clears the stored state for the next recording.
 */
#include "d3d12_command_list.h"

#include <vector>

#include "d3d12_command_plans.h"
#include "d3d12_descriptor_set.h"
#include "d3d12_device.h"
#include "d3d12_pipeline.h"
#include "d3d12_plain_objects.h"
#include "d3d12_queue.h"
#include "d3d12_raytracing.h"
#include "d3d12_raytracing_plans.h"
#include "d3d12_resources.h"

namespace torvid {

namespace {

// The static_cast checks nothing at run time, so the texture must have been made by this back end.
// Null passes through, but callers that read a member of the result need a real texture.
const D3D12Texture* textureOf(const RenderTexture* texture) {
    return static_cast<const D3D12Texture*>(texture);
}

// A null buffer gives a null resource instead of a dereference.
ID3D12Resource* resourceOf(const RenderBuffer* buffer) {
    return buffer != nullptr ? static_cast<const D3D12Buffer*>(buffer)->d3d : nullptr;
}

ID3D12Resource* resourceOf(const RenderTexture* texture) {
    return texture != nullptr ? textureOf(texture)->d3d : nullptr;
}

// The list's recording calls that the barrier order decides.
class ListBarrierRecorder final : public D3D12BarrierRecorder {
public:
    // Holds a reference to the list, so a recorder must not outlive it; barriers() builds one on
    // the stack for a single call.
    explicit ListBarrierRecorder(D3D12CommandList& list_) : list(list_) {}
    void applySamplePositions(const RenderMultisampling& multisampling) override {
        list.applySamplePositions(multisampling);
    }
    void restoreSamplePositions() override { list.restoreSamplePositions(); }
    // ResourceBarrier takes the count first, the reverse of this interface.
    void resourceBarriers(const D3D12_RESOURCE_BARRIER* barriers, std::uint32_t count) override {
        list.d3d->ResourceBarrier(count, barriers);
    }

private:
    D3D12CommandList& list;
};

// Converts into one scratch array per thread, which scissors and clears share. The returned
// pointer holds until the next call on the same thread, so it has to be handed to the recording
// call at once.
const D3D12_RECT* rectsOf(const RenderRect* rects, std::uint32_t count) {
    thread_local std::vector<D3D12_RECT> scratch;
    scratch.clear();
    for (std::uint32_t i = 0; i < count; i++)
        scratch.push_back({rects[i].left, rects[i].top, rects[i].right, rects[i].bottom});
    return scratch.data();
}

}  // namespace

// Creates the allocator, then the list, then asks the list for its optional newer interfaces. A
// queue type without a D3D12 counterpart, or a failed creation, ends construction early with no
// usable list.
D3D12CommandList::D3D12CommandList(D3D12CommandQueue* queue_) : queue(queue_) {
    const std::optional<D3D12_COMMAND_LIST_TYPE> type = toD3D12(queue->type);
    if (!type)
        return;
    ID3D12Device8* device = queue->device->d3d;
    HRESULT result = device->CreateCommandAllocator(*type, IID_PPV_ARGS(&commandAllocator));
    if (FAILED(result)) {
        printD3D12Failure("CreateCommandAllocator", result);
        commandAllocator = nullptr;
        return;
    }
    result = device->CreateCommandList(0, *type, commandAllocator, nullptr, IID_PPV_ARGS(&d3d));
    // The allocator stays held here, and the destructor releases it.
    if (FAILED(result)) {
        printD3D12Failure("CreateCommandList", result);
        d3d = nullptr;
        return;
    }
    // The newer interfaces may be missing without failing construction. Without d3d1 there are no
    // custom sample positions and no region resolves; without d3d4, ray tracing calls record
    // nothing.
    if (FAILED(d3d->QueryInterface(IID_PPV_ARGS(&d3d1))))
        d3d1 = nullptr;
    if (FAILED(d3d->QueryInterface(IID_PPV_ARGS(&d3d4))))
        d3d4 = nullptr;
    // D3D12 creates a list in the recording state, while begin resets it, which needs a closed
    // list.
    d3d->Close();
}

// Each interface obtained through QueryInterface holds a reference of its own, so the three list
// pointers are released separately, before the allocator that backs their commands.
D3D12CommandList::~D3D12CommandList() {
    releaseCom(d3d4);
    releaseCom(d3d1);
    releaseCom(d3d);
    releaseCom(commandAllocator);
}

// Resetting the allocator reuses the memory of the previous recording, so the GPU must have
// finished executing that recording before this is called. No initial pipeline is given;
// setPipeline has to supply one.
void D3D12CommandList::begin() {
    commandAllocator->Reset();
    d3d->Reset(commandAllocator, nullptr);
    open = true;
}

void D3D12CommandList::end() {
    // Has to run before Close, because it may still record a SetSamplePositions call. It also
    // leaves the sample position flag clear for the next recording.
    restoreSamplePositions();
    d3d->Close();
    targetFramebuffer = nullptr;
    targetFramebufferSamplePositionsSet = false;
    open = false;
    // A reset D3D12 list starts without root signatures, pipeline, heaps or topology, so the
    // stored copies are dropped too. If one survived, the next recording could skip a call that it
    // needs.
    activeComputePipelineLayout = nullptr;
    activeGraphicsPipelineLayout = nullptr;
    activeGraphicsPipeline = nullptr;
    descriptorHeapsSet = false;
    drawState.reset();
}

// Pairs each resource with pointers to its own tracked state and layout, so recordD3D12Barriers
// can read the old state and write the new one in place. Every entry must name a resource, as each
// is dereferenced.
void D3D12CommandList::barriers(RenderBarrierStages stages, const RenderBufferBarrier* bufferBarriers,
                                std::uint32_t bufferBarriersCount, const RenderTextureBarrier* textureBarriers,
                                std::uint32_t textureBarriersCount) {
    // Kept per thread to reuse their storage between calls; nothing in them is used after the call
    // returns.
    thread_local std::vector<D3D12BarrierBuffer> buffers;
    thread_local std::vector<D3D12BarrierTexture> textures;
    thread_local std::vector<D3D12_RESOURCE_BARRIER> batch;
    buffers.clear();
    textures.clear();
    for (std::uint32_t i = 0; i < bufferBarriersCount; i++) {
        auto* buffer = static_cast<D3D12Buffer*>(bufferBarriers[i].buffer);
        buffers.push_back({buffer->d3d, buffer->desc.flags, bufferBarriers[i].access, &buffer->resourceStates});
    }
    for (std::uint32_t i = 0; i < textureBarriersCount; i++) {
        auto* texture = static_cast<D3D12Texture*>(textureBarriers[i].texture);
        textures.push_back({texture->d3d, texture->desc.flags, &texture->desc.multisampling,
                            textureBarriers[i].layout, &texture->resourceStates, &texture->layout});
    }
    ListBarrierRecorder recorder(*this);
    // The first argument tells the planner whether this is a copy queue, on which it updates the
    // tracked states but records no barriers.
    recordD3D12Barriers(queue->type == RenderCommandListType::COPY, stages, buffers.data(),
                        static_cast<std::uint32_t>(buffers.size()), textures.data(),
                        static_cast<std::uint32_t>(textures.size()), batch, recorder);
}

void D3D12CommandList::applySamplePositions(const D3D12Texture* texture) {
    applySamplePositions(texture->desc.multisampling);
}

// Sets the sample pattern for the commands that follow. When the texture has no custom locations,
// or the list lacks d3d1, the default pattern is put back, so that positions from an earlier
// target do not carry over.
void D3D12CommandList::applySamplePositions(const RenderMultisampling& multisampling) {
    if (!multisampling.sampleLocationsEnabled || d3d1 == nullptr) {
        restoreSamplePositions();
        return;
    }
    thread_local std::vector<D3D12_SAMPLE_POSITION> positions;
    positions.clear();
    // bits gives the plain number of samples, so a 4-sample texture pushes four positions. The
    // loop stops at 16, the most that SetSamplePositions accepts.
    const std::uint32_t count = bits(multisampling.sampleCount);
    for (std::uint32_t i = 0; i < count && i < 16; i++)
        positions.push_back({static_cast<INT8>(multisampling.sampleLocations[i].x),
                             static_cast<INT8>(multisampling.sampleLocations[i].y)});
    // The pixel count of 1 makes the same pattern repeat for every pixel.
    d3d1->SetSamplePositions(static_cast<UINT>(positions.size()), 1, positions.data());
    activeSamplePositions = true;
}

// Does nothing unless custom positions are active, so callers may call it freely after a copy,
// resolve or barrier without recording redundant commands.
void D3D12CommandList::restoreSamplePositions() {
    if (!activeSamplePositions)
        return;
    // Zero counts with a null pointer select the default pattern.
    if (d3d1 != nullptr)
        d3d1->SetSamplePositions(0, 0, nullptr);
    activeSamplePositions = false;
    // The framebuffer's own positions, if it had any, are gone now. Clearing the flag makes the
    // next draw or clear apply them again.
    targetFramebufferSamplePositionsSet = false;
}

// Applies the depth target's positions once for each framebuffer, the first time a draw or clear
// needs them. Leaving this until then saves the call when the framebuffer is set but not used.
void D3D12CommandList::framebufferSamplePositions() {
    if (targetFramebufferSamplePositionsSet || targetFramebuffer == nullptr)
        return;
    if (targetFramebuffer->depthTarget != nullptr)
        applySamplePositions(targetFramebuffer->depthTarget);
    // Set last, because applySamplePositions may call restoreSamplePositions, which clears this
    // flag. Without a depth target the flag is still set, so the check is not repeated for each
    // draw.
    targetFramebufferSamplePositionsSet = true;
}

// Runs without drawPrelude, since topology, stencil reference and sample positions matter to
// rasterization and not to compute.
void D3D12CommandList::dispatch(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
    d3d->Dispatch(x, y, z);
}

// Returns without recording when the list has no d3d4. The shader table reference becomes a GPU
// address from which the ranges for the groups are laid out.
void D3D12CommandList::traceRays(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                 RenderBufferReference shaderBindingTable,
                                 const RenderShaderBindingGroupsInfo& groups) {
    if (d3d4 == nullptr)
        return;
    const D3D12_DISPATCH_RAYS_DESC desc =
        d3d12DispatchRaysDesc(d3d12AddressOf(shaderBindingTable), groups, width, height, depth);
    d3d4->DispatchRays(&desc);
}

// Topology and stencil reference only when they change, then the depth
// target's sample positions once per framebuffer.
void D3D12CommandList::drawPrelude() {
    // Without a graphics pipeline there is no topology or stencil reference to take, and only the
    // sample positions are handled.
    if (activeGraphicsPipeline != nullptr) {
        // prelude has already stored the new values when it returns, so both change flags must be
        // acted on here. Ignoring one would leave drawState out of step with the list until the
        // value changes again.
        const D3D12DrawState::Changes changes = drawState.prelude(
            static_cast<std::uint32_t>(activeGraphicsPipeline->topology), activeGraphicsPipeline->stencilReference);
        if (changes.topology)
            d3d->IASetPrimitiveTopology(activeGraphicsPipeline->topology);
        if (changes.stencilReference)
            d3d->OMSetStencilRef(activeGraphicsPipeline->stencilReference);
    }
    framebufferSamplePositions();
}

void D3D12CommandList::drawInstanced(std::uint32_t vertexCountPerInstance, std::uint32_t instanceCount,
                                     std::uint32_t startVertexLocation, std::uint32_t startInstanceLocation) {
    drawPrelude();
    d3d->DrawInstanced(vertexCountPerInstance, instanceCount, startVertexLocation, startInstanceLocation);
}

void D3D12CommandList::drawIndexedInstanced(std::uint32_t indexCountPerInstance, std::uint32_t instanceCount,
                                            std::uint32_t startIndexLocation, std::int32_t baseVertexLocation,
                                            std::uint32_t startInstanceLocation) {
    drawPrelude();
    d3d->DrawIndexedInstanced(indexCountPerInstance, instanceCount, startIndexLocation, baseVertexLocation,
                              startInstanceLocation);
}

// The type tag decides the downcast, and static_cast does not verify it, so tag and class must
// agree. Types without a case record nothing.
void D3D12CommandList::setPipeline(const RenderPipeline* pipeline) {
    const auto* base = static_cast<const D3D12Pipeline*>(pipeline);
    switch (base->type) {
    case D3D12Pipeline::COMPUTE:
        d3d->SetPipelineState(static_cast<const D3D12ComputePipeline*>(base)->d3d);
        break;
    case D3D12Pipeline::GRAPHICS:
        // Kept because drawPrelude reads the topology and stencil reference from it at each draw;
        // the pipeline must stay alive while draws are recorded. Compute and ray tracing pipelines
        // leave this pointer alone.
        activeGraphicsPipeline = static_cast<const D3D12GraphicsPipeline*>(base);
        d3d->SetPipelineState(activeGraphicsPipeline->d3d);
        break;
    case D3D12Pipeline::RAYTRACING:
        // Ray tracing pipelines are state objects, which are bound through SetPipelineState1 of
        // the newer interface.
        if (d3d4 != nullptr)
            d3d4->SetPipelineState1(static_cast<const D3D12RaytracingPipeline*>(base)->stateObject);
        break;
    default: break;
    }
}

// Stored so that push constants and descriptor sets can look up their root parameters. Changing
// the root signature discards the root arguments bound before, so those have to be set again
// afterwards.
void D3D12CommandList::setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeComputePipelineLayout = static_cast<const D3D12PipelineLayout*>(pipelineLayout);
    d3d->SetComputeRootSignature(activeComputePipelineLayout->rootSignature);
}

void D3D12CommandList::setComputePushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                               std::uint32_t size) {
    // Without a layout, or with a range the layout does not have, the call is dropped.
    if (activeComputePipelineLayout == nullptr ||
        rangeIndex >= activeComputePipelineLayout->pushConstantRanges.size())
        return;
    // Must live until the SetComputeRoot32BitConstants call below, since constants.data may point
    // into it.
    thread_local std::vector<std::uint32_t> padded;
    const D3D12RootConstants constants = d3d12RootConstants(
        data, offset, size, activeComputePipelineLayout->pushConstantRanges[rangeIndex].size, padded);
    // rangeIndex is used directly as the root parameter index, which relies on the layout placing
    // its push constant ranges first and in the same order.
    d3d->SetComputeRoot32BitConstants(rangeIndex, constants.valueCount, constants.data, constants.destinationOffset);
}

// Binds the device's shared view and sampler heaps once per recording; end clears the flag. D3D12
// allows one heap of each of these two types at a time, and descriptor tables refer to the bound
// heaps, so this precedes binding any table.
void D3D12CommandList::setDescriptorHeaps() {
    if (descriptorHeapsSet)
        return;
    D3D12Device* device = queue->device;
    ID3D12DescriptorHeap* heaps[] = {device->viewHeapAllocator->heap, device->samplerHeapAllocator->heap};
    d3d->SetDescriptorHeaps(2, heaps);
    descriptorHeapsSet = true;
}

// Shared by the compute and graphics setters, which differ in the layout consulted and in the root
// table call. Without a matching layout nothing is bound, not even the heaps.
void D3D12CommandList::bindDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex, bool compute) {
    const D3D12PipelineLayout* layout = compute ? activeComputePipelineLayout : activeGraphicsPipelineLayout;
    if (layout == nullptr)
        return;
    setDescriptorHeaps();
    const auto* set = static_cast<const D3D12DescriptorSet*>(descriptorSet);
    D3D12Device* device = queue->device;
    const auto bind = [&](std::uint32_t rootIndex, D3D12_GPU_DESCRIPTOR_HANDLE handle) {
        if (compute)
            d3d->SetComputeRootDescriptorTable(rootIndex, handle);
        else
            d3d->SetGraphicsRootDescriptorTable(rootIndex, handle);
    };
    // Views and samplers live in separate heaps, so one set can need two root tables. An empty
    // allocation, or a set index beyond the layout's list, skips its table. The allocation's
    // offset gives the position in the heap.
    if (set->viewAllocation.count != 0 && setIndex < layout->setViewRootIndices.size())
        bind(layout->setViewRootIndices[setIndex],
             device->viewHeapAllocator->getGPUHandleAt(static_cast<std::uint32_t>(set->viewAllocation.offset)));
    if (set->samplerAllocation.count != 0 && setIndex < layout->setSamplerRootIndices.size())
        bind(layout->setSamplerRootIndices[setIndex],
             device->samplerHeapAllocator->getGPUHandleAt(static_cast<std::uint32_t>(set->samplerAllocation.offset)));
}

void D3D12CommandList::setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) {
    bindDescriptorSet(descriptorSet, setIndex, true);
}

// The graphics counterpart of setComputePipelineLayout. D3D12 keeps separate root signatures for
// graphics and compute, so setting one leaves the other's arguments in place.
void D3D12CommandList::setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeGraphicsPipelineLayout = static_cast<const D3D12PipelineLayout*>(pipelineLayout);
    d3d->SetGraphicsRootSignature(activeGraphicsPipelineLayout->rootSignature);
}

void D3D12CommandList::setGraphicsPushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                                std::uint32_t size) {
    if (activeGraphicsPipelineLayout == nullptr ||
        rangeIndex >= activeGraphicsPipelineLayout->pushConstantRanges.size())
        return;
    thread_local std::vector<std::uint32_t> padded;
    const D3D12RootConstants constants = d3d12RootConstants(
        data, offset, size, activeGraphicsPipelineLayout->pushConstantRanges[rangeIndex].size, padded);
    // As in the compute case, the range index doubles as the root parameter index.
    d3d->SetGraphicsRoot32BitConstants(rangeIndex, constants.valueCount, constants.data, constants.destinationOffset);
}

void D3D12CommandList::setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) {
    bindDescriptorSet(descriptorSet, setIndex, false);
}

void D3D12CommandList::setGraphicsRootDescriptor(RenderBufferReference bufferReference,
                                                 std::uint32_t rootDescriptorIndex) {
    if (activeGraphicsPipelineLayout == nullptr ||
        rootDescriptorIndex >= activeGraphicsPipelineLayout->rootDescriptorRootIndicesAndTypes.size())
        return;
    // The layout translates the caller's index into a root parameter index and the kind of view
    // that parameter was declared with. The kind must match the recording call, hence the switch.
    const auto& [rootIndex, kind] = activeGraphicsPipelineLayout->rootDescriptorRootIndicesAndTypes[rootDescriptorIndex];
    // A root descriptor takes a GPU address directly, so no descriptor heap is involved.
    const D3D12_GPU_VIRTUAL_ADDRESS address = d3d12AddressOf(bufferReference);
    switch (kind) {
    case RenderRootDescriptorType::CONSTANT_BUFFER: d3d->SetGraphicsRootConstantBufferView(rootIndex, address); break;
    case RenderRootDescriptorType::SHADER_RESOURCE: d3d->SetGraphicsRootShaderResourceView(rootIndex, address); break;
    case RenderRootDescriptorType::UNORDERED_ACCESS:
        d3d->SetGraphicsRootUnorderedAccessView(rootIndex, address);
        break;
    default: break;
    }
}

// D3D12 ray tracing reads its arguments through the compute root signature, so the three ray
// tracing setters forward to the compute ones. Setting this layout therefore replaces the active
// compute layout.
void D3D12CommandList::setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    setComputePipelineLayout(pipelineLayout);
}

void D3D12CommandList::setRaytracingPushConstants(std::uint32_t rangeIndex, const void* data, std::uint32_t offset,
                                                  std::uint32_t size) {
    setComputePushConstants(rangeIndex, data, offset, size);
}

void D3D12CommandList::setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, std::uint32_t setIndex) {
    setComputeDescriptorSet(descriptorSet, setIndex);
}

void D3D12CommandList::setIndexBuffer(const RenderIndexBufferView* view) {
    // A null view unbinds the index buffer.
    if (view == nullptr) {
        d3d->IASetIndexBuffer(nullptr);
        return;
    }
    D3D12_INDEX_BUFFER_VIEW indexView{};
    indexView.BufferLocation = d3d12AddressOf(view->buffer);
    indexView.SizeInBytes = view->size;
    indexView.Format = toDXGI(view->format);
    d3d->IASetIndexBuffer(&indexView);
}

void D3D12CommandList::setVertexBuffers(std::uint32_t startSlot, const RenderVertexBufferView* views,
                                        std::uint32_t viewCount, const RenderInputSlot* inputSlots) {
    // Null views unbind viewCount slots, beginning at startSlot.
    if (views == nullptr) {
        d3d->IASetVertexBuffers(startSlot, viewCount, nullptr);
        return;
    }
    thread_local std::vector<D3D12_VERTEX_BUFFER_VIEW> scratch;
    scratch.clear();
    for (std::uint32_t i = 0; i < viewCount; i++) {
        D3D12_VERTEX_BUFFER_VIEW view{};
        view.BufferLocation = d3d12AddressOf(views[i].buffer);
        view.SizeInBytes = views[i].size;
        // Strides are matched by slot number, not by array position: with startSlot 2, view 1
        // looks for the input slot whose index is 3. inputSlots must hold viewCount entries when
        // given. If it is null or has no match, the stride stays 0, and if several match, the last
        // one counts.
        for (std::uint32_t j = 0; inputSlots != nullptr && j < viewCount; j++)
            if (inputSlots[j].index == startSlot + i)
                view.StrideInBytes = inputSlots[j].stride;
        scratch.push_back(view);
    }
    d3d->IASetVertexBuffers(startSlot, viewCount, scratch.data());
}

void D3D12CommandList::setViewports(const RenderViewport* viewports, std::uint32_t count) {
    // The cast below also needs the same field order and types in both structs. The assert
    // compares sizes alone, so keep the fields in step by hand.
    static_assert(sizeof(RenderViewport) == sizeof(D3D12_VIEWPORT));
    // A single viewport is passed on without copying. A count of 0 takes this path as well, so the
    // pointer must address at least one viewport.
    if (count < 2) {
        d3d->RSSetViewports(1, reinterpret_cast<const D3D12_VIEWPORT*>(viewports));
        return;
    }
    thread_local std::vector<D3D12_VIEWPORT> scratch;
    scratch.clear();
    for (std::uint32_t i = 0; i < count; i++)
        scratch.push_back({viewports[i].x, viewports[i].y, viewports[i].width, viewports[i].height,
                           viewports[i].minDepth, viewports[i].maxDepth});
    d3d->RSSetViewports(count, scratch.data());
}

void D3D12CommandList::setScissors(const RenderRect* scissorRects, std::uint32_t count) {
    // A count of 0 or 1 sets one rectangle, so scissorRects needs at least one entry. Larger
    // counts go through the shared scratch array.
    if (count < 2) {
        const D3D12_RECT rect{scissorRects[0].left, scissorRects[0].top, scissorRects[0].right, scissorRects[0].bottom};
        d3d->RSSetScissorRects(1, &rect);
        return;
    }
    d3d->RSSetScissorRects(count, rectsOf(scissorRects, count));
}

void D3D12CommandList::setFramebuffer(const RenderFramebuffer* framebuffer) {
    if (framebuffer == nullptr) {
        // Null unbinds the colour and depth targets. Later clears are then ignored, because they
        // check targetFramebuffer first.
        d3d->OMSetRenderTargets(0, nullptr, FALSE, nullptr);
        targetFramebuffer = nullptr;
        return;
    }
    targetFramebuffer = static_cast<const D3D12Framebuffer*>(framebuffer);
    const auto count = static_cast<UINT>(targetFramebuffer->colorTargetHandles.size());
    // FALSE says that the handles are separate entries and not the start of one contiguous
    // descriptor range. A framebuffer with depth alone passes a count of 0 and a null handle
    // array.
    d3d->OMSetRenderTargets(count, count > 0 ? targetFramebuffer->colorTargetHandles.data() : nullptr, FALSE,
                            targetFramebuffer->depthTarget != nullptr ? &targetFramebuffer->depthTargetHandle
                                                                      : nullptr);
    // Makes the next draw or clear apply the positions of the new depth target.
    targetFramebufferSamplePositionsSet = false;
}

void D3D12CommandList::setDepthBias(float, float, float) {}

void D3D12CommandList::clearColor(std::uint32_t attachmentIndex, RenderColor colorValue,
                                  const RenderRect* clearRects, std::uint32_t clearRectsCount) {
    // Clearing with no framebuffer, or an attachment it does not have, is ignored.
    if (targetFramebuffer == nullptr || attachmentIndex >= targetFramebuffer->colorTargetHandles.size())
        return;
    framebufferSamplePositions();
    const float color[4] = {colorValue.r, colorValue.g, colorValue.b, colorValue.a};
    // With no rectangles the whole view is cleared.
    d3d->ClearRenderTargetView(targetFramebuffer->colorTargetHandles[attachmentIndex], color, clearRectsCount,
                               clearRectsCount > 0 ? rectsOf(clearRects, clearRectsCount) : nullptr);
}

void D3D12CommandList::clearDepth(bool clearDepthValue, bool clearStencil, float depthValue,
                                  std::uint32_t stencilValue, const RenderRect* clearRects,
                                  std::uint32_t clearRectsCount) {
    if (targetFramebuffer == nullptr || targetFramebuffer->depthTarget == nullptr)
        return;
    // The depth clear runs under the same sample positions that the draws into this target will
    // use, which D3D12 needs for depth data made with custom positions.
    framebufferSamplePositions();
    std::uint32_t flags = 0;
    if (clearDepthValue)
        flags |= D3D12_CLEAR_FLAG_DEPTH;
    if (clearStencil)
        flags |= D3D12_CLEAR_FLAG_STENCIL;
    // The stencil value is cut to its low 8 bits, so 0x1FF clears to 0xFF.
    d3d->ClearDepthStencilView(targetFramebuffer->depthTargetHandle, static_cast<D3D12_CLEAR_FLAGS>(flags), depthValue,
                               static_cast<UINT8>(stencilValue), clearRectsCount,
                               clearRectsCount > 0 ? rectsOf(clearRects, clearRectsCount) : nullptr);
}

void D3D12CommandList::copyBufferRegion(RenderBufferReference dstBuffer, RenderBufferReference srcBuffer,
                                        std::uint64_t size) {
    d3d->CopyBufferRegion(resourceOf(dstBuffer.ref), dstBuffer.offset, resourceOf(srcBuffer.ref), srcBuffer.offset,
                          size);
}

void D3D12CommandList::copyTextureRegion(const RenderTextureCopyLocation& dstLocation,
                                         const RenderTextureCopyLocation& srcLocation, std::uint32_t dstX,
                                         std::uint32_t dstY, std::uint32_t dstZ, const RenderBox* srcBox) {
    // A placed footprint describes texel data in a buffer, where no subresource index is computed,
    // so the mip count of 1 goes unused. A texture location needs its real mip count to turn mip
    // and array layer into that index.
    const auto location = [](const RenderTextureCopyLocation& l) {
        if (l.type == RenderTextureCopyType::PLACED_FOOTPRINT)
            return d3d12CopyLocation(l, resourceOf(l.buffer), 1);
        const D3D12Texture* texture = textureOf(l.texture);
        return d3d12CopyLocation(l, texture->d3d, texture->desc.mipLevels);
    };
    const D3D12_TEXTURE_COPY_LOCATION dst = location(dstLocation);
    const D3D12_TEXTURE_COPY_LOCATION src = location(srcLocation);
    D3D12_BOX box{};
    if (srcBox != nullptr)
        box = {static_cast<UINT>(srcBox->left),  static_cast<UINT>(srcBox->top),
               static_cast<UINT>(srcBox->front), static_cast<UINT>(srcBox->right),
               static_cast<UINT>(srcBox->bottom), static_cast<UINT>(srcBox->back)};
    // Copies run under the destination's sample positions. A buffer destination has none, so
    // nothing is applied for it.
    if (dstLocation.texture != nullptr)
        applySamplePositions(textureOf(dstLocation.texture));
    // Without a source box the whole source subresource is copied.
    d3d->CopyTextureRegion(&dst, dstX, dstY, dstZ, &src, srcBox != nullptr ? &box : nullptr);
    // Also drops positions the framebuffer had active; the next draw or clear brings them back.
    restoreSamplePositions();
}

void D3D12CommandList::copyBuffer(const RenderBuffer* dstBuffer, const RenderBuffer* srcBuffer) {
    d3d->CopyResource(resourceOf(dstBuffer), resourceOf(srcBuffer));
}

void D3D12CommandList::copyTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) {
    // The destination is dereferenced here, so it must not be null.
    applySamplePositions(textureOf(dstTexture));
    d3d->CopyResource(resourceOf(dstTexture), resourceOf(srcTexture));
    restoreSamplePositions();
}

void D3D12CommandList::resolveTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) {
    applySamplePositions(textureOf(dstTexture));
    // Resolves subresource 0 alone, the first mip of the first array layer, and interprets the
    // samples in the destination's format.
    d3d->ResolveSubresource(resourceOf(dstTexture), 0, resourceOf(srcTexture), 0,
                            toDXGI(textureOf(dstTexture)->desc.format));
    restoreSamplePositions();
}

void D3D12CommandList::resolveTextureRegion(const RenderTexture* dstTexture, std::uint32_t dstX, std::uint32_t dstY,
                                            const RenderTexture* srcTexture, const RenderRect* srcRect,
                                            RenderResolveMode resolveMode) {
    // ResolveSubresourceRegion belongs to the newer interface, so without it nothing is recorded.
    if (d3d1 == nullptr)
        return;
    applySamplePositions(textureOf(dstTexture));
    D3D12_RECT rect{};
    if (srcRect != nullptr)
        rect = {srcRect->left, srcRect->top, srcRect->right, srcRect->bottom};
    // Reads subresource 0 and writes subresource 0 at dstX, dstY. A null rectangle resolves the
    // full source.
    d3d1->ResolveSubresourceRegion(resourceOf(dstTexture), 0, dstX, dstY, resourceOf(srcTexture), 0,
                                   srcRect != nullptr ? &rect : nullptr, toDXGI(textureOf(dstTexture)->desc.format),
                                   toD3D12(resolveMode));
    restoreSamplePositions();
}

// Records a build into the structure's buffer at its offset and asks for no post-build data. No
// barrier is recorded here, so the caller must place one through barriers() before a top-level
// build or a trace reads the result.
void D3D12CommandList::buildBottomLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                          RenderBufferReference scratchBuffer,
                                          const RenderBottomLevelASBuildInfo& buildInfo) {
    if (d3d4 == nullptr)
        return;
    const auto* structure = static_cast<const D3D12AccelerationStructure*>(dstAccelerationStructure);
    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_DESC desc{};
    desc.DestAccelerationStructureData = d3d12AddressOf({structure->buffer, structure->offset});
    desc.Inputs = d3d12BottomLevelInputs(buildInfo);
    desc.ScratchAccelerationStructureData = d3d12AddressOf(scratchBuffer);
    d3d4->BuildRaytracingAccelerationStructure(&desc, 0, nullptr);
}

// Works like the bottom-level build, except that the inputs point at instance records in a GPU
// buffer. The bottom-level structures they name must be finished and synchronized before this
// build runs.
void D3D12CommandList::buildTopLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                                       RenderBufferReference scratchBuffer, RenderBufferReference instancesBuffer,
                                       const RenderTopLevelASBuildInfo& buildInfo) {
    if (d3d4 == nullptr)
        return;
    const auto* structure = static_cast<const D3D12AccelerationStructure*>(dstAccelerationStructure);
    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_DESC desc{};
    desc.DestAccelerationStructureData = d3d12AddressOf({structure->buffer, structure->offset});
    desc.Inputs = d3d12TopLevelInputs(buildInfo, d3d12AddressOf(instancesBuffer));
    desc.ScratchAccelerationStructureData = d3d12AddressOf(scratchBuffer);
    d3d4->BuildRaytracingAccelerationStructure(&desc, 0, nullptr);
}

void D3D12CommandList::discardTexture(const RenderTexture* texture) {
    // The null region discards the whole resource, whose contents are undefined from here on.
    d3d->DiscardResource(resourceOf(texture), nullptr);
}

// Records nothing, as D3D12 timestamp queries can be written again without a reset.
void D3D12CommandList::resetQueryPool(const RenderQueryPool*, std::uint32_t, std::uint32_t) {}

void D3D12CommandList::writeTimestamp(const RenderQueryPool* queryPool, std::uint32_t queryIndex) {
    const auto* pool = static_cast<const D3D12QueryPool*>(queryPool);
    if (pool->d3d == nullptr || !pool->readbackBuffer)
        return;
    // Timestamps have no begin; EndQuery alone samples the clock.
    d3d->EndQuery(pool->d3d, D3D12_QUERY_TYPE_TIMESTAMP, queryIndex);
    // Resolves each query right after writing it, so its value reaches the readback buffer when
    // the list executes. Values take 8 bytes each, so query 3 lands at byte 24. The index is
    // widened first to keep the product from overflowing 32 bits.
    d3d->ResolveQueryData(pool->d3d, D3D12_QUERY_TYPE_TIMESTAMP, queryIndex, 1, resourceOf(pool->readbackBuffer.get()),
                          std::uint64_t{queryIndex} * 8);
}

}  // namespace torvid
