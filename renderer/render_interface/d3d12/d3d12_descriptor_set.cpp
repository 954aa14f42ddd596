/*
 * Gives a descriptor set its own runs of slots in the device's view heap and sampler heap, and
 * writes descriptors into them. The constructor plans the set and reserves the runs, and the
 * destructor hands them back. Between the two, each set method turns a descriptor index into a
 * type and a slot relative to the run, obtains a view or sampler description and has the device
 * write it at that slot's CPU handle. A write that does not apply returns silently and leaves the
 * slot as it was. The device pointer is used until destruction, so the device and its heap
 * allocators must outlive the set.
 */
#include "d3d12_descriptor_set.h"

#include "d3d12_device.h"
#include "d3d12_plain_objects.h"
#include "d3d12_resources.h"

namespace torvid {

D3D12DescriptorSet::D3D12DescriptorSet(D3D12Device* device_, const RenderDescriptorSetDesc& desc)
    : device(device_), plan(planD3D12DescriptorSet(desc)) {
    // A count of 0 in either allocation means that no run is held; the writes and the destructor
    // go by the count, not the offset.
    const D3D12DescriptorSetRuns runs =
        reserveD3D12DescriptorSetRuns(plan, *device->viewHeapAllocator->runs, *device->samplerHeapAllocator->runs);
    viewAllocation = runs.views;
    samplerAllocation = runs.samplers;
}

D3D12DescriptorSet::~D3D12DescriptorSet() {
    if (viewAllocation.count != 0)
        device->viewHeapAllocator->free(static_cast<std::uint32_t>(viewAllocation.offset), viewAllocation.count);
    if (samplerAllocation.count != 0)
        device->samplerHeapAllocator->free(static_cast<std::uint32_t>(samplerAllocation.offset),
                                           samplerAllocation.count);
}

// A set writes only inside its own runs, so a set whose run could not be
// found, or an index past its descriptors, never reaches another set's slots.
bool D3D12DescriptorSet::viewHandle(std::uint32_t relativeSlot, D3D12_CPU_DESCRIPTOR_HANDLE& handle) const {
    // With a run of 4 at offset 100, relative slot 3 becomes heap slot 103 and slot 4 is refused.
    // A count of 0 refuses every slot, and handle is then left unset.
    if (relativeSlot >= viewAllocation.count)
        return false;
    handle = device->viewHeapAllocator->getCPUHandleAt(static_cast<std::uint32_t>(viewAllocation.offset) + relativeSlot);
    return true;
}

void D3D12DescriptorSet::setBuffer(std::uint32_t descriptorIndex, const RenderBuffer* buffer, std::uint64_t bufferSize,
                                   const RenderBufferStructuredView* bufferStructuredView,
                                   const RenderBufferFormattedView* bufferFormattedView) {
    const D3D12DescriptorSlot slot = d3d12DescriptorSlot(plan, descriptorIndex);
    const auto* d3d12Buffer = static_cast<const D3D12Buffer*>(buffer);
    const auto* formatted = static_cast<const D3D12BufferFormattedView*>(bufferFormattedView);
    D3D12BufferBinding binding;
    binding.present = d3d12Buffer != nullptr;
    // Without a buffer, the size and address keep the binding's defaults, and present tells the
    // planning function why.
    if (d3d12Buffer) {
        binding.descSize = d3d12Buffer->desc.size;
        binding.gpuVirtualAddress = d3d12Buffer->getDeviceAddress();
    }
    binding.bufferSize = bufferSize;
    binding.structuredView = bufferStructuredView;
    binding.formattedViewFormat = formatted ? &formatted->format : nullptr;
    const D3D12BufferViewWrite write = d3d12BufferViewWrite(slot.type, binding);
    D3D12_CPU_DESCRIPTOR_HANDLE handle;
    // The handle has no value until viewHandle succeeds, so both tests must come before the
    // switch.
    if (write.kind == D3D12BufferViewWrite::NOTHING || !viewHandle(slot.relativeSlot, handle))
        return;
    ID3D12Device8* d3d = device->d3d;
    switch (write.kind) {
    // A constant buffer view names its memory by the address in the description, so it takes no
    // resource. The two cases below dereference d3d12Buffer and rely on not being chosen for an
    // absent buffer.
    case D3D12BufferViewWrite::CONSTANT_BUFFER_VIEW: d3d->CreateConstantBufferView(&write.cbv, handle); break;
    case D3D12BufferViewWrite::SHADER_RESOURCE_VIEW:
        d3d->CreateShaderResourceView(d3d12Buffer->d3d, &write.srv, handle);
        break;
    case D3D12BufferViewWrite::UNORDERED_ACCESS_VIEW:
        // The null argument is the counter resource: these views have no append or consume
        // counter.
        d3d->CreateUnorderedAccessView(d3d12Buffer->d3d, nullptr, &write.uav, handle);
        break;
    case D3D12BufferViewWrite::NOTHING: break;
    }
}

// The layout argument is ignored, since a D3D12 view does not record a resource state.
void D3D12DescriptorSet::setTexture(std::uint32_t descriptorIndex, const RenderTexture* texture, RenderTextureLayout,
                                    const RenderTextureView* textureView) {
    const D3D12DescriptorSlot slot = d3d12DescriptorSlot(plan, descriptorIndex);
    const auto* d3d12Texture = static_cast<const D3D12Texture*>(texture);
    const auto* view = static_cast<const D3D12TextureView*>(textureView);
    // An absent texture counts as single-sampled.
    const std::uint32_t sampleCount = d3d12Texture ? bits(d3d12Texture->desc.multisampling.sampleCount) : 1;
    const D3D12TextureViewWrite write =
        d3d12TextureViewWrite(slot.type, d3d12Texture != nullptr, sampleCount, view ? &view->fields : nullptr);
    D3D12_CPU_DESCRIPTOR_HANDLE handle;
    if (write.kind == D3D12TextureViewWrite::NOTHING || !viewHandle(slot.relativeSlot, handle))
        return;
    ID3D12Device8* d3d = device->d3d;
    switch (write.kind) {
    case D3D12TextureViewWrite::SHADER_RESOURCE_VIEW:
        d3d->CreateShaderResourceView(d3d12Texture->d3d, &write.srv, handle);
        break;
    // With a null description D3D12 derives the view from the resource's own format and
    // dimensions.
    case D3D12TextureViewWrite::DEFAULT_SHADER_RESOURCE_VIEW:
        d3d->CreateShaderResourceView(d3d12Texture->d3d, nullptr, handle);
        break;
    // With no resource to derive a view from, D3D12 needs the description to know what kind of
    // null descriptor to write.
    case D3D12TextureViewWrite::NULL_SHADER_RESOURCE_VIEW: d3d->CreateShaderResourceView(nullptr, &write.srv, handle); break;
    case D3D12TextureViewWrite::UNORDERED_ACCESS_VIEW:
        d3d->CreateUnorderedAccessView(d3d12Texture->d3d, nullptr, &write.uav, handle);
        break;
    case D3D12TextureViewWrite::DEFAULT_UNORDERED_ACCESS_VIEW:
        d3d->CreateUnorderedAccessView(d3d12Texture->d3d, nullptr, nullptr, handle);
        break;
    case D3D12TextureViewWrite::NOTHING: break;
    }
}

void D3D12DescriptorSet::setSampler(std::uint32_t descriptorIndex, const RenderSampler* sampler) {
    if (!sampler)
        return;
    const D3D12DescriptorSlot slot = d3d12DescriptorSlot(plan, descriptorIndex);
    // Samplers live in a heap of their own, so viewHandle does not apply and the bound is checked
    // here. Without the type test, a slot counted within the view run could be written into the
    // sampler run.
    if (slot.type != RenderDescriptorRangeType::SAMPLER || slot.relativeSlot >= samplerAllocation.count)
        return;
    const auto* d3d12Sampler = static_cast<const D3D12Sampler*>(sampler);
    device->d3d->CreateSampler(&d3d12Sampler->samplerDesc,
                               device->samplerHeapAllocator->getCPUHandleAt(
                                   static_cast<std::uint32_t>(samplerAllocation.offset) + slot.relativeSlot));
}

void D3D12DescriptorSet::setAccelerationStructure(std::uint32_t descriptorIndex,
                                                  const RenderAccelerationStructure* accelerationStructure) {
    if (!accelerationStructure)
        return;
    const auto* structure = static_cast<const D3D12AccelerationStructure*>(accelerationStructure);
    const std::uint64_t base = structure->buffer ? structure->buffer->getDeviceAddress() : 0;
    const D3D12DescriptorSlot slot = d3d12DescriptorSlot(plan, descriptorIndex);
    D3D12_CPU_DESCRIPTOR_HANDLE handle;
    if (!viewHandle(slot.relativeSlot, handle))
        return;
    const D3D12_SHADER_RESOURCE_VIEW_DESC srv = d3d12AccelerationStructureView(base + structure->offset);
    // D3D12 requires a null resource for an acceleration structure view; the structure is found
    // only by the address in the description, which is the buffer's address plus the structure's
    // offset.
    device->d3d->CreateShaderResourceView(nullptr, &srv, handle);
}

}  // namespace torvid
