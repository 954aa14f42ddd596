/*
 * Translates the renderer's layout and pipeline descriptions into Direct3D 12 structures without
 * touching a device. planD3D12RootSignature fills a plan the caller may reuse, and
 * rootSignatureDesc then gives a view of it for serialization. planD3D12GraphicsPipeline returns a
 * new plan whose state still lacks the root signature and shaders, which the pipeline's
 * constructor adds. Both results hold pointers into the plan's own lists, so a plan must stay
 * alive and unchanged until Direct3D 12 has consumed it.
 */
#include "d3d12_pipeline_plans.h"

#include "d3d12_plain_objects.h"
#include "d3d12_resource_plans.h"

namespace torvid {

// Copies no list: the result is valid until the plan's lists change or the plan goes away.
D3D12_ROOT_SIGNATURE_DESC D3D12RootSignaturePlan::rootSignatureDesc() const {
    D3D12_ROOT_SIGNATURE_DESC desc{};
    desc.NumParameters = static_cast<UINT>(parameters.size());
    desc.pParameters = parameters.empty() ? nullptr : parameters.data();
    desc.NumStaticSamplers = static_cast<UINT>(staticSamplers.size());
    desc.pStaticSamplers = staticSamplers.empty() ? nullptr : staticSamplers.data();
    desc.Flags = flags;
    return desc;
}

namespace {

D3D12_DESCRIPTOR_RANGE_TYPE rangeType(RenderDescriptorRangeType type) {
    return toD3D12(type);
}

// Stores the pointer, not the ranges, so the ranges must stay where they are for as long as the
// parameter is used.
D3D12_ROOT_PARAMETER tableParameter(const D3D12_DESCRIPTOR_RANGE* ranges, std::uint32_t count) {
    D3D12_ROOT_PARAMETER parameter{};
    parameter.ParameterType = D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE;
    parameter.DescriptorTable.NumDescriptorRanges = count;
    parameter.DescriptorTable.pDescriptorRanges = ranges;
    parameter.ShaderVisibility = D3D12_SHADER_VISIBILITY_ALL;
    return parameter;
}

}  // namespace

// Lays out the root parameters in a fixed order: push constants, then for each set its view table
// and its sampler table, then the root descriptors. Recorded indices are the size of the parameter
// list at that moment, so moving a step shifts the indices of everything after it. Clearing first
// lets one plan serve many layouts while its lists keep their capacity.
void planD3D12RootSignature(const RenderPipelineLayoutDesc& desc, D3D12RootSignaturePlan& plan) {
    plan.parameters.clear();
    plan.viewRanges.clear();
    plan.samplerRanges.clear();
    plan.staticSamplers.clear();
    plan.pushConstantRanges.clear();
    plan.setViewRootIndices.clear();
    plan.setSamplerRootIndices.clear();
    plan.rootDescriptorRootIndicesAndTypes.clear();

    // A null array counts as empty whatever its count says; the other lists of the description are
    // treated alike.
    const std::uint32_t pushCount = desc.pushConstantRanges ? desc.pushConstantRangesCount : 0;
    for (std::uint32_t i = 0; i < pushCount; i++) {
        const RenderPushConstantRange& range = desc.pushConstantRanges[i];
        D3D12_ROOT_PARAMETER parameter{};
        parameter.ParameterType = D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS;
        parameter.Constants.ShaderRegister = range.binding;
        parameter.Constants.RegisterSpace = range.set;
        // Root constants are counted in 32-bit values, so the byte size is rounded up: 10 bytes
        // give (10 + 3) / 4 = 3 values, 16 bytes give 4.
        parameter.Constants.Num32BitValues = (range.size + 3) / 4;
        parameter.ShaderVisibility = D3D12_SHADER_VISIBILITY_ALL;
        plan.parameters.push_back(parameter);
        plan.pushConstantRanges.push_back(range);
    }

    // The tables point into the range lists, so those are sized first and
    // never grow while tables are made.
    const std::uint32_t setCount = desc.descriptorSetDescs ? desc.descriptorSetDescsCount : 0;
    std::size_t viewTotal = 0;
    std::size_t samplerTotal = 0;
    for (std::uint32_t s = 0; s < setCount; s++) {
        const RenderDescriptorSetDesc& set = desc.descriptorSetDescs[s];
        const std::uint32_t rangeCount = set.descriptorRanges ? set.descriptorRangesCount : 0;
        for (std::uint32_t r = 0; r < rangeCount; r++) {
            const RenderDescriptorRange& range = set.descriptorRanges[r];
            // Immutable samplers become static samplers of the root signature and take no place in
            // a table. This test must match the one in the second pass, or the reserved sizes
            // would be wrong.
            if (range.immutableSampler)
                continue;
            (range.type == RenderDescriptorRangeType::SAMPLER ? samplerTotal : viewTotal)++;
        }
    }
    plan.viewRanges.reserve(viewTotal);
    plan.samplerRanges.reserve(samplerTotal);

    for (std::uint32_t s = 0; s < setCount; s++) {
        const RenderDescriptorSetDesc& set = desc.descriptorSetDescs[s];
        const std::uint32_t rangeCount = set.descriptorRanges ? set.descriptorRangesCount : 0;
        // Marks where this set's slice of the shared list begins. If set 0 added 2 view ranges and
        // set 1 adds 3, set 1 has firstView 2 and its table covers entries 2 to 4.
        const std::size_t firstView = plan.viewRanges.size();
        const std::size_t firstSampler = plan.samplerRanges.size();
        // Offsets count from the start of a table, and each set has its own tables, so both begin
        // again at 0.
        std::uint32_t viewOffset = 0;
        std::uint32_t samplerOffset = 0;
        for (std::uint32_t r = 0; r < rangeCount; r++) {
            const RenderDescriptorRange& range = set.descriptorRanges[r];
            if (range.immutableSampler) {
                for (std::uint32_t i = 0; i < range.count; i++) {
                    // The cast is unchecked and the pointer is read at once, so each entry must be
                    // a non-null sampler of this back end.
                    const auto* sampler = static_cast<const D3D12Sampler*>(range.immutableSampler[i]);
                    D3D12_STATIC_SAMPLER_DESC staticSampler =
                        d3d12StaticSamplerDesc(sampler->samplerDesc, sampler->borderColor, sampler->shaderVisibility);
                    // Every sampler of the range takes the range's register;
                    // the program's ranges of this kind hold one sampler.
                    staticSampler.ShaderRegister = range.binding;
                    // Ranges of a set use the set's position as register space, while push
                    // constants and root descriptors name theirs in `set`.
                    staticSampler.RegisterSpace = s;
                    plan.staticSamplers.push_back(staticSampler);
                }
                continue;
            }
            const bool sampler = range.type == RenderDescriptorRangeType::SAMPLER;
            D3D12_DESCRIPTOR_RANGE tableRange{};
            tableRange.RangeType = rangeType(range.type);
            // Just the set's last range can be boundless, as nothing can be placed after an
            // unbounded range in its table. 0xFFFFFFFF is how Direct3D 12 writes an unbounded
            // count.
            const bool unbounded = set.lastRangeIsBoundless && r == rangeCount - 1;
            tableRange.NumDescriptors = unbounded ? 0xFFFFFFFFu : range.count;
            tableRange.BaseShaderRegister = range.binding;
            tableRange.RegisterSpace = s;
            // Views and samplers live in separate descriptor heaps and so in separate tables, each
            // with its own running offset. Views of 3, samplers of 2 and views of 4, in that
            // order, get the offsets 0, 0 and 3.
            std::uint32_t& offset = sampler ? samplerOffset : viewOffset;
            tableRange.OffsetInDescriptorsFromTableStart = offset;
            offset += range.count;
            (sampler ? plan.samplerRanges : plan.viewRanges).push_back(tableRange);
        }
        // Recorded before it is known whether a table follows, so that the lists stay indexed by
        // set. After one push constant range, a set with views alone records view index 1 and
        // sampler index 2; a next set with samplers alone records 2 for both, and its sampler
        // table is parameter 2.
        plan.setViewRootIndices.push_back(static_cast<std::uint32_t>(plan.parameters.size()));
        if (plan.viewRanges.size() > firstView)
            plan.parameters.push_back(tableParameter(plan.viewRanges.data() + firstView,
                                                     static_cast<std::uint32_t>(plan.viewRanges.size() - firstView)));
        plan.setSamplerRootIndices.push_back(static_cast<std::uint32_t>(plan.parameters.size()));
        if (plan.samplerRanges.size() > firstSampler)
            plan.parameters.push_back(
                tableParameter(plan.samplerRanges.data() + firstSampler,
                               static_cast<std::uint32_t>(plan.samplerRanges.size() - firstSampler)));
    }

    const std::uint32_t rootCount = desc.rootDescriptorDescs ? desc.rootDescriptorDescsCount : 0;
    for (std::uint32_t i = 0; i < rootCount; i++) {
        const RenderRootDescriptorDesc& root = desc.rootDescriptorDescs[i];
        const std::optional<D3D12_ROOT_PARAMETER_TYPE> type = toD3D12(root.type);
        // A root descriptor without a parameter type makes no parameter; it
        // keeps its entry (at the index the next parameter takes) so the
        // later root descriptors keep their positions.
        plan.rootDescriptorRootIndicesAndTypes.emplace_back(static_cast<std::uint32_t>(plan.parameters.size()),
                                                            root.type);
        if (!type)
            continue;
        D3D12_ROOT_PARAMETER parameter{};
        parameter.ParameterType = *type;
        parameter.Descriptor.ShaderRegister = root.binding;
        parameter.Descriptor.RegisterSpace = root.set;
        parameter.ShaderVisibility = D3D12_SHADER_VISIBILITY_ALL;
        plan.parameters.push_back(parameter);
    }

    // Static samplers are not root parameters and are not counted.
    plan.rootCount = static_cast<std::uint32_t>(plan.parameters.size());
    plan.setCount = setCount;
    std::uint32_t flags = D3D12_ROOT_SIGNATURE_FLAG_NONE;
    // A local root signature is the kind used with ray tracing shader records, beside a global
    // one.
    if (desc.isLocal)
        flags |= D3D12_ROOT_SIGNATURE_FLAG_LOCAL_ROOT_SIGNATURE;
    // Without this flag Direct3D 12 refuses a pipeline that has an input layout with this root
    // signature.
    if (desc.allowInputLayout)
        flags |= D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT;
    plan.flags = static_cast<D3D12_ROOT_SIGNATURE_FLAGS>(flags);
}

// Gives no plan when the cull mode has no Direct3D 12 counterpart; this is tested first, before
// anything is built.
std::optional<D3D12GraphicsPipelinePlan> planD3D12GraphicsPipeline(const RenderGraphicsPipelineDesc& desc) {
    const std::optional<D3D12_CULL_MODE> cull = toD3D12(desc.cullMode);
    if (!cull)
        return std::nullopt;
    D3D12GraphicsPipelinePlan plan;
    plan.topology = toD3D12(desc.primitiveTopology);
    plan.stencilReference = desc.stencilReference;
    D3D12_GRAPHICS_PIPELINE_STATE_DESC& state = plan.state;

    // All bits set lets every sample be written; a mask of 0 would discard them all.
    state.SampleMask = 0xFFFFFFFFu;
    state.IBStripCutValue = toD3D12StripCut(desc.primitiveTopology);
    // The pipeline state holds just the broad class, such as triangles; the exact topology, list
    // or strip, is in plan.topology for the command list.
    state.PrimitiveTopologyType = toD3D12TopologyType(desc.primitiveTopology);

    D3D12_RASTERIZER_DESC& raster = state.RasterizerState;
    raster.FillMode = D3D12_FILL_MODE_SOLID;
    raster.CullMode = *cull;
    raster.FrontCounterClockwise = toD3D12FrontCounterClockwise(desc.frontFace);
    raster.DepthBias = desc.depthBias;
    raster.DepthBiasClamp = desc.depthBiasClamp;
    raster.SlopeScaledDepthBias = desc.slopeScaledDepthBias;
    raster.DepthClipEnable = desc.depthClipEnabled;
    raster.MultisampleEnable = FALSE;
    raster.AntialiasedLineEnable = FALSE;
    raster.ForcedSampleCount = 0;
    raster.ConservativeRaster = D3D12_CONSERVATIVE_RASTERIZATION_MODE_OFF;

    D3D12_DEPTH_STENCIL_DESC& depth = state.DepthStencilState;
    depth.DepthEnable = desc.depthEnabled;
    depth.DepthWriteMask = desc.depthWriteEnabled ? D3D12_DEPTH_WRITE_MASK_ALL : D3D12_DEPTH_WRITE_MASK_ZERO;
    depth.DepthFunc = toD3D12(desc.depthFunction);
    depth.StencilEnable = desc.stencilEnabled;
    // Direct3D 12 has 8-bit stencil masks, so higher bits are dropped: 0x1FF becomes 0xFF.
    depth.StencilReadMask = static_cast<UINT8>(desc.stencilReadMask & 0xFF);
    depth.StencilWriteMask = static_cast<UINT8>(desc.stencilWriteMask & 0xFF);
    // Converts the operations of one face; the masks above and the stencil reference are shared by
    // both faces.
    auto face = [](const RenderStencilFaceDesc& f) {
        D3D12_DEPTH_STENCILOP_DESC op{};
        op.StencilFailOp = toD3D12(f.failOp);
        op.StencilDepthFailOp = toD3D12(f.depthFailOp);
        op.StencilPassOp = toD3D12(f.passOp);
        op.StencilFunc = toD3D12(f.compareFunction);
        return op;
    };
    depth.FrontFace = face(desc.stencilFrontFace);
    depth.BackFace = face(desc.stencilBackFace);

    D3D12_BLEND_DESC& blend = state.BlendState;
    blend.AlphaToCoverageEnable = desc.alphaToCoverageEnabled;
    // Each target keeps its own blend state, as on Vulkan; with this off
    // Direct3D 12 would apply the first target's state to every target.
    blend.IndependentBlendEnable = TRUE;
    // A count above renderMaxRenderTargets is cut, not refused: the targets beyond it get neither
    // format nor blend state.
    const std::uint32_t targetCount =
        desc.renderTargetCount < renderMaxRenderTargets ? desc.renderTargetCount : renderMaxRenderTargets;
    for (std::uint32_t i = 0; i < targetCount; i++) {
        const RenderBlendDesc& source = desc.renderTargetBlend[i];
        D3D12_RENDER_TARGET_BLEND_DESC& target = blend.RenderTarget[i];
        state.RTVFormats[i] = toDXGI(desc.renderTargetFormat[i]);
        target.BlendEnable = source.blendEnabled;
        target.LogicOpEnable = desc.logicOpEnabled;
        target.SrcBlend = toD3D12(source.srcBlend);
        target.DestBlend = toD3D12(source.dstBlend);
        target.BlendOp = toD3D12(source.blendOp);
        target.SrcBlendAlpha = toD3D12(source.srcBlendAlpha);
        target.DestBlendAlpha = toD3D12(source.dstBlendAlpha);
        target.BlendOpAlpha = toD3D12(source.blendOpAlpha);
        target.LogicOp = toD3D12(desc.logicOp);
        target.RenderTargetWriteMask = source.renderTargetWriteMask;
    }
    state.NumRenderTargets = targetCount;
    state.DSVFormat = toDXGIDepthStencil(desc.depthTargetFormat);
    state.SampleDesc.Count = bits(desc.multisampling.sampleCount);
    state.SampleDesc.Quality = 0;

    const std::uint32_t slotCount = desc.inputSlots ? desc.inputSlotsCount : 0;
    // With a null array the count is 0, so this assigns an empty range. The copy is also what the
    // lookup below searches.
    plan.inputSlots.assign(desc.inputSlots, desc.inputSlots + slotCount);
    const std::uint32_t elementCount = desc.inputElements ? desc.inputElementsCount : 0;
    plan.inputElements.reserve(elementCount);
    for (std::uint32_t i = 0; i < elementCount; i++) {
        const RenderInputElement& source = desc.inputElements[i];
        D3D12_INPUT_ELEMENT_DESC element{};
        // Borrowed, not copied: the description's semantic names must stay alive until the
        // pipeline state is created.
        element.SemanticName = source.semanticName;
        element.SemanticIndex = source.semanticIndex;
        element.Format = toDXGI(source.format);
        element.InputSlot = source.slotIndex;
        element.AlignedByteOffset = source.alignedByteOffset;
        // The slot is found by its `index`, not by its position in the list; the first match
        // decides, and an element without a matching slot is read per vertex. With slots 0 (per
        // vertex) and 3 (per instance), an element of slot 3 advances per instance and one of slot
        // 5 per vertex.
        bool perInstance = false;
        for (const RenderInputSlot& slot : plan.inputSlots)
            if (slot.index == source.slotIndex) {
                perInstance = slot.classification == RenderInputSlotClassification::PER_INSTANCE_DATA;
                break;
            }
        element.InputSlotClass =
            perInstance ? D3D12_INPUT_CLASSIFICATION_PER_INSTANCE_DATA : D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA;
        // Direct3D 12 requires a step rate of 0 for per-vertex data; 1 moves on to the next
        // element with each instance.
        element.InstanceDataStepRate = perInstance ? 1 : 0;
        plan.inputElements.push_back(element);
    }
    state.InputLayout.NumElements = elementCount;
    // Set after the last push_back, when the list's buffer no longer moves. Moving the vector
    // keeps that buffer, so the pointer survives a move of the plan, whereas a copy would still
    // point at the list it was copied from.
    state.InputLayout.pInputElementDescs = plan.inputElements.empty() ? nullptr : plan.inputElements.data();
    state.NodeMask = 0;
    return plan;
}

}  // namespace torvid
