// The Direct3D 12 back end's descriptor sets (Windows only).
#pragma once

#include "d3d12_descriptor_set_plan.h"
#include "d3d12_windows.h"
#include "torvid/render_objects.h"

namespace torvid {

class D3D12Device;

class D3D12DescriptorSet : public RenderDescriptorSet {
public:
    D3D12DescriptorSet(D3D12Device* device, const RenderDescriptorSetDesc& desc);
    ~D3D12DescriptorSet() override;
    void setBuffer(std::uint32_t descriptorIndex, const RenderBuffer* buffer, std::uint64_t bufferSize,
                   const RenderBufferStructuredView* bufferStructuredView,
                   const RenderBufferFormattedView* bufferFormattedView) override;
    void setTexture(std::uint32_t descriptorIndex, const RenderTexture* texture, RenderTextureLayout textureLayout,
                    const RenderTextureView* textureView) override;
    void setSampler(std::uint32_t descriptorIndex, const RenderSampler* sampler) override;
    void setAccelerationStructure(std::uint32_t descriptorIndex,
                                  const RenderAccelerationStructure* accelerationStructure) override;

    D3D12Device* device = nullptr;
    D3D12DescriptorRun viewAllocation;
    D3D12DescriptorRun samplerAllocation;
    D3D12DescriptorSetPlan plan;

private:
    // The CPU handle of a descriptor in the view heap run; none when the set
    // holds no run there or the slot lies outside it.
    bool viewHandle(std::uint32_t relativeSlot, D3D12_CPU_DESCRIPTOR_HANDLE& handle) const;
};

}  // namespace torvid
