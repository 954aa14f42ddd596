/*
 * Turns the plans of d3d12_pipeline_plans into live root signatures and pipeline states, and owns
 * the resulting COM objects. A layout is built first, because both pipeline constructors read its
 * root signature; shaders supply their bytecode in the same way. Constructors report failure by
 * leaving the COM pointer null, so whoever creates an object has to check that pointer. What
 * Direct3D 12 sets on the command list rather than in the pipeline state is copied into the
 * pipeline object for later.
 */
#include "d3d12_pipeline.h"

#include <cstring>

#include "d3d12_device.h"
#include "d3d12_plain_objects.h"
#include "torvid/utf8_to_utf16.h"

namespace torvid {

void setD3D12ObjectName(ID3D12Object* object, const std::string& name) {
    if (!object)
        return;
    try {
        // wchar_t is 16 bits wide on Windows, so each UTF-16 unit carries over unchanged,
        // surrogate pairs included.
        const std::u16string utf16 = win32::Utf8ToUtf16(name);
        object->SetName(std::wstring(utf16.begin(), utf16.end()).c_str());
    } catch (const std::exception&) {
    }
}

D3D12PipelineLayout::D3D12PipelineLayout(D3D12Device* device_, const RenderPipelineLayoutDesc& desc)
    : device(device_) {
    // One plan per thread keeps its lists' capacity across layouts.
    thread_local D3D12RootSignaturePlan plan;
    planD3D12RootSignature(desc, plan);
    // The plan is reused by the next layout made on this thread, so the layout takes copies of
    // what it needs later.
    pushConstantRanges = plan.pushConstantRanges;
    setViewRootIndices = plan.setViewRootIndices;
    setSamplerRootIndices = plan.setSamplerRootIndices;
    rootDescriptorRootIndicesAndTypes = plan.rootDescriptorRootIndicesAndTypes;
    setCount = plan.setCount;
    rootCount = plan.rootCount;

    // The description points into the plan's lists, so the plan must stay untouched until
    // serialization is done; the blob then stands on its own.
    const D3D12_ROOT_SIGNATURE_DESC rootDesc = plan.rootSignatureDesc();
    ID3DBlob* blob = nullptr;
    ID3DBlob* errors = nullptr;
    const HRESULT serialized = D3D12SerializeRootSignature(&rootDesc, D3D_ROOT_SIGNATURE_VERSION_1, &blob, &errors);
    // The constructor ends with rootSignature still null, though the index lists above are already
    // filled. The serializer's own message is preferred to the bare result, and its length is
    // passed along with the text.
    if (FAILED(serialized)) {
        if (errors)
            std::fprintf(stderr, "%.*s\n", static_cast<int>(errors->GetBufferSize()),
                         static_cast<const char*>(errors->GetBufferPointer()));
        else
            printD3D12Failure("D3D12SerializeRootSignature", serialized);
        releaseCom(errors);
        releaseCom(blob);
        return;
    }
    releaseCom(errors);
    const HRESULT result = device->d3d->CreateRootSignature(0, blob->GetBufferPointer(), blob->GetBufferSize(),
                                                            IID_PPV_ARGS(&rootSignature));
    // The root signature no longer needs the blob, and releasing it before the check covers
    // success and failure alike.
    blob->Release();
    if (FAILED(result)) {
        printD3D12Failure("CreateRootSignature", result);
        rootSignature = nullptr;
    }
}

D3D12PipelineLayout::~D3D12PipelineLayout() {
    releaseCom(rootSignature);
}

namespace {

// A missing or empty shader gives a null bytecode, which Direct3D 12 reads as a stage not in use.
// Otherwise the result points into the shader's own code, so the shader must live until the
// pipeline state is created. The cast is unchecked: the shader must come from this back end.
D3D12_SHADER_BYTECODE bytecodeOf(const RenderShader* shader) {
    const auto* d3d12Shader = static_cast<const D3D12Shader*>(shader);
    if (!d3d12Shader || d3d12Shader->code.empty())
        return {nullptr, 0};
    return {d3d12Shader->code.data(), d3d12Shader->code.size()};
}

ID3D12RootSignature* rootSignatureOf(const RenderPipelineLayout* layout) {
    const auto* d3d12Layout = static_cast<const D3D12PipelineLayout*>(layout);
    return d3d12Layout ? d3d12Layout->rootSignature : nullptr;
}

}  // namespace

D3D12ComputePipeline::D3D12ComputePipeline(D3D12Device* device_, const RenderComputePipelineDesc& desc)
    : D3D12Pipeline(device_, COMPUTE) {
    D3D12_COMPUTE_PIPELINE_STATE_DESC state{};
    state.pRootSignature = rootSignatureOf(desc.pipelineLayout);
    state.CS = bytecodeOf(desc.computeShader);
    state.NodeMask = 0;
    state.Flags = D3D12_PIPELINE_STATE_FLAG_NONE;
    // A failure prints nothing here; the null pointer is the one sign of it.
    if (FAILED(device->d3d->CreateComputePipelineState(&state, IID_PPV_ARGS(&d3d))))
        d3d = nullptr;
}

D3D12ComputePipeline::~D3D12ComputePipeline() {
    releaseCom(d3d);
}

void D3D12ComputePipeline::setName(const std::string& name) {
    setD3D12ObjectName(d3d, name);
}

RenderPipelineProgram D3D12ComputePipeline::getProgram(const std::string&) const {
    return {0};
}

D3D12GraphicsPipeline::D3D12GraphicsPipeline(D3D12Device* device_, const RenderGraphicsPipelineDesc& desc)
    : D3D12Pipeline(device_, GRAPHICS) {
    // The plan has to outlive the creation call below, since its state points at the plan's input
    // elements.
    std::optional<D3D12GraphicsPipelinePlan> plan = planD3D12GraphicsPipeline(desc);
    if (!plan)
        return;
    // Input slots, topology and stencil reference are not part of a Direct3D 12 pipeline state, so
    // they are kept for the command list to set when the pipeline is bound.
    inputSlots = plan->inputSlots;
    topology = plan->topology;
    stencilReference = plan->stencilReference;
    D3D12_GRAPHICS_PIPELINE_STATE_DESC& state = plan->state;
    state.pRootSignature = rootSignatureOf(desc.pipelineLayout);
    state.VS = bytecodeOf(desc.vertexShader);
    state.GS = bytecodeOf(desc.geometryShader);
    state.PS = bytecodeOf(desc.pixelShader);
    if (FAILED(device->d3d->CreateGraphicsPipelineState(&state, IID_PPV_ARGS(&d3d))))
        d3d = nullptr;
}

D3D12GraphicsPipeline::~D3D12GraphicsPipeline() {
    releaseCom(d3d);
}

void D3D12GraphicsPipeline::setName(const std::string& name) {
    setD3D12ObjectName(d3d, name);
}

RenderPipelineProgram D3D12GraphicsPipeline::getProgram(const std::string&) const {
    return {0};
}

}  // namespace torvid
