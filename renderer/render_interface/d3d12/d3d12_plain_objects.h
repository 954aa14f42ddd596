// The Direct3D 12 back end's objects that are plain descriptions and own
// nothing of the device: formatted buffer views, texture views, acceleration
// structures, samplers and shaders. Descriptor sets, framebuffers and
// pipelines turn them into descriptors and pipeline state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "d3d12_mapping.h"
#include "d3d12_resource_plans.h"
#include "torvid/render_objects.h"

namespace torvid {

class D3D12Device;
class D3D12Texture;

class D3D12BufferFormattedView : public RenderBufferFormattedView {
public:
    D3D12BufferFormattedView(const RenderBuffer* buffer_, RenderFormat format_) : format(format_), buffer(buffer_) {}

    RenderFormat format;
    const RenderBuffer* buffer;
};

class D3D12TextureView : public RenderTextureView {
public:
    D3D12TextureView(const D3D12Texture* texture_, const RenderTextureDesc& textureDesc,
                     const RenderTextureViewDesc& desc_)
        : texture(texture_), desc(desc_), fields(d3d12TextureViewFields(textureDesc, desc_)) {}

    const D3D12Texture* texture;
    RenderTextureViewDesc desc;
    D3D12TextureViewFields fields;
};

class D3D12AccelerationStructure : public RenderAccelerationStructure {
public:
    D3D12AccelerationStructure(D3D12Device* device_, const RenderAccelerationStructureDesc& desc)
        : device(device_), buffer(desc.buffer.ref), offset(desc.buffer.offset), size(desc.size), type(desc.type) {}

    D3D12Device* device;
    const RenderBuffer* buffer;
    std::uint64_t offset;
    std::uint64_t size;
    RenderAccelerationStructureType type;
};

class D3D12Sampler : public RenderSampler {
public:
    D3D12Sampler(D3D12Device* device_, const RenderSamplerDesc& desc)
        : samplerDesc(d3d12SamplerDesc(desc)), device(device_), borderColor(desc.borderColor),
          shaderVisibility(desc.shaderVisibility) {}

    D3D12_SAMPLER_DESC samplerDesc;
    D3D12Device* device;
    RenderBorderColor borderColor;
    RenderShaderVisibility shaderVisibility;
};

// The code is copied; nothing is compiled or checked here.
class D3D12Shader : public RenderShader {
public:
    D3D12Shader(D3D12Device* device_, const void* data, std::uint64_t size, const char* entryPointName_,
                RenderShaderFormat format_)
        : code(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + (data ? size : 0)),
          entryPointName(entryPointName_ ? entryPointName_ : ""), device(device_), format(format_) {}

    void reservedShaderHook() override {}

    std::vector<std::uint8_t> code;
    std::string entryPointName;
    D3D12Device* device;
    RenderShaderFormat format;
};

}  // namespace torvid
