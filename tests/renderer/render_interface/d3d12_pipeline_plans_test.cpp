// Root-signature parameter order and pipeline-state fields of the Direct3D
// 12 back end.
#include <gtest/gtest.h>

#include <vector>

#include "d3d12_pipeline_plans.h"
#include "d3d12_plain_objects.h"
#include "descriptor_set_records.h"

namespace torvid {
namespace {

using testing_support::range;
using testing_support::setOf;
using T = RenderDescriptorRangeType;

TEST(D3D12RootSignaturePlanTest, TheParameterOrderOfTheExample) {
    RenderSamplerDesc samplerDesc;
    samplerDesc.borderColor = RenderBorderColor::OPAQUE_WHITE;
    samplerDesc.shaderVisibility = RenderShaderVisibility::PIXEL;
    // The plan reads only the sampler's description, so no device is needed.
    D3D12Sampler sampler(nullptr, samplerDesc);
    const RenderSampler* immutable[] = {&sampler};
    // Both ranges start at binding 0 without a clash, since textures and samplers use separate
    // register classes. D3D12 also forbids samplers in the same table as views, so this one set
    // needs two root parameters.
    const std::vector<RenderDescriptorRange> set0 = {range(T::TEXTURE, 2, 0), range(T::SAMPLER, 1, 0)};
    // The range carries immutable samplers, so it becomes a static sampler in the root signature
    // and set 1 adds no descriptor table.
    const std::vector<RenderDescriptorRange> set1 = {range(T::SAMPLER, 1, 5, immutable)};
    const RenderDescriptorSetDesc sets[] = {setOf(set0), setOf(set1)};
    RenderPushConstantRange push;
    push.binding = 1;
    push.set = 2;
    // The size is in bytes but root constants are counted in 32-bit values, so 10 bytes round up
    // to 3 values.
    push.size = 10;
    RenderRootDescriptorDesc root;
    root.binding = 3;
    root.set = 4;
    root.type = RenderRootDescriptorType::CONSTANT_BUFFER;
    RenderPipelineLayoutDesc desc;
    desc.pushConstantRanges = &push;
    desc.pushConstantRangesCount = 1;
    desc.descriptorSetDescs = sets;
    desc.descriptorSetDescsCount = 2;
    desc.rootDescriptorDescs = &root;
    desc.rootDescriptorDescsCount = 1;
    desc.allowInputLayout = true;

    D3D12RootSignaturePlan plan;
    planD3D12RootSignature(desc, plan);
    // The order is push constants (0), the view table of set 0 (1), its sampler table (2), then
    // the root descriptor (3). Code that binds by root index relies on this order. The ASSERT also
    // guards the indexing below.
    ASSERT_EQ(plan.parameters.size(), 4u);
    EXPECT_EQ(plan.rootCount, 4u);
    EXPECT_EQ(plan.setCount, 2u);
    EXPECT_EQ(plan.parameters[0].ParameterType, D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS);
    EXPECT_EQ(plan.parameters[0].Constants.ShaderRegister, 1u);
    // The set number becomes the register space and the binding becomes the register, here and for
    // the root descriptor and static sampler below.
    EXPECT_EQ(plan.parameters[0].Constants.RegisterSpace, 2u);
    EXPECT_EQ(plan.parameters[0].Constants.Num32BitValues, 3u);
    EXPECT_EQ(plan.parameters[0].ShaderVisibility, D3D12_SHADER_VISIBILITY_ALL);
    // A root parameter keeps its constants, table and descriptor in a union, so the type has to be
    // confirmed before DescriptorTable is read and its pointer followed.
    ASSERT_EQ(plan.parameters[1].ParameterType, D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE);
    ASSERT_EQ(plan.parameters[1].DescriptorTable.NumDescriptorRanges, 1u);
    const D3D12_DESCRIPTOR_RANGE& views = plan.parameters[1].DescriptorTable.pDescriptorRanges[0];
    EXPECT_EQ(views.RangeType, D3D12_DESCRIPTOR_RANGE_TYPE_SRV);
    EXPECT_EQ(views.NumDescriptors, 2u);
    EXPECT_EQ(views.RegisterSpace, 0u);
    EXPECT_EQ(views.OffsetInDescriptorsFromTableStart, 0u);
    ASSERT_EQ(plan.parameters[2].ParameterType, D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE);
    EXPECT_EQ(plan.parameters[2].DescriptorTable.pDescriptorRanges[0].RangeType, D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER);
    EXPECT_EQ(plan.parameters[3].ParameterType, D3D12_ROOT_PARAMETER_TYPE_CBV);
    EXPECT_EQ(plan.parameters[3].Descriptor.ShaderRegister, 3u);
    EXPECT_EQ(plan.parameters[3].Descriptor.RegisterSpace, 4u);
    // Each set records the index its table would take, even if it has none. Set 1 has no table, so
    // both its entries are 3, the next parameter, which here is the root constant buffer. An entry
    // alone therefore does not prove that a table exists.
    EXPECT_EQ(plan.setViewRootIndices, (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(plan.setSamplerRootIndices, (std::vector<std::uint32_t>{2, 3}));
    ASSERT_EQ(plan.rootDescriptorRootIndicesAndTypes.size(), 1u);
    // The root descriptor's index is stored with its type, because D3D12 binds constant buffers,
    // shader resources and unordered-access views through different calls.
    EXPECT_EQ(plan.rootDescriptorRootIndicesAndTypes[0].first, 3u);
    EXPECT_EQ(plan.rootDescriptorRootIndicesAndTypes[0].second, RenderRootDescriptorType::CONSTANT_BUFFER);
    ASSERT_EQ(plan.staticSamplers.size(), 1u);
    // Space 1 is the set's position and register 5 the range's binding. The border colour and
    // visibility come from the sampler object's own description.
    EXPECT_EQ(plan.staticSamplers[0].RegisterSpace, 1u);
    EXPECT_EQ(plan.staticSamplers[0].ShaderRegister, 5u);
    EXPECT_EQ(plan.staticSamplers[0].BorderColor, D3D12_STATIC_BORDER_COLOR_OPAQUE_WHITE);
    EXPECT_EQ(plan.staticSamplers[0].ShaderVisibility, D3D12_SHADER_VISIBILITY_PIXEL);
    EXPECT_EQ(plan.pushConstantRanges.size(), 1u);
    EXPECT_EQ(plan.flags, D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT);

    // A moved plan's tables still point into its own ranges.
    const D3D12RootSignaturePlan moved = std::move(plan);
    const D3D12_ROOT_SIGNATURE_DESC rootDesc = moved.rootSignatureDesc();
    EXPECT_EQ(rootDesc.NumParameters, 4u);
    // Moving a std::vector hands over its storage, so the pointers taken while planning stay
    // valid. A plain member-by-member copy would leave the tables pointing into the source plan's
    // ranges.
    EXPECT_EQ(rootDesc.pParameters[1].DescriptorTable.pDescriptorRanges, moved.viewRanges.data());
    EXPECT_EQ(rootDesc.NumStaticSamplers, 1u);
}

TEST(D3D12RootSignaturePlanTest, AnEmptyLayoutHasNoParameters) {
    RenderPipelineLayoutDesc desc;
    // A local root signature takes its arguments from shader records. The flags are compared as a
    // whole, so this also checks that the input-layout flag stays off unless asked for.
    desc.isLocal = true;
    D3D12RootSignaturePlan plan;
    planD3D12RootSignature(desc, plan);
    EXPECT_EQ(plan.rootCount, 0u);
    EXPECT_EQ(plan.setCount, 0u);
    const D3D12_ROOT_SIGNATURE_DESC rootDesc = plan.rootSignatureDesc();
    EXPECT_EQ(rootDesc.NumParameters, 0u);
    // With no parameters the pointer is expected to be null, not merely paired with a count of
    // zero.
    EXPECT_EQ(rootDesc.pParameters, nullptr);
    EXPECT_EQ(rootDesc.NumStaticSamplers, 0u);
    EXPECT_EQ(rootDesc.Flags, D3D12_ROOT_SIGNATURE_FLAG_LOCAL_ROOT_SIGNATURE);
}

TEST(D3D12RootSignaturePlanTest, OnlyTheLastRangeOfABoundlessSetIsUnbounded) {
    // The offsets in the table are running sums of the counts: 0, then 1, then 1 + 3 = 4, then 4 +
    // 2 = 6. They don't follow the bindings, which are 0, 1, 0 and 4.
    const std::vector<RenderDescriptorRange> set0 = {range(T::CONSTANT_BUFFER, 1, 0), range(T::STRUCTURED_BUFFER, 3, 1),
                                                     range(T::READ_WRITE_TEXTURE, 2, 0), range(T::TEXTURE, 8, 4)};
    const std::vector<RenderDescriptorRange> set1 = {range(T::TEXTURE, 4, 0)};
    // Set 0 is boundless with a limit of 100, yet neither 100 nor the last range's own count of 8
    // reaches the plan. That range gets D3D12's unbounded count instead.
    const RenderDescriptorSetDesc sets[] = {setOf(set0, true, 100), setOf(set1)};
    RenderPipelineLayoutDesc desc;
    desc.descriptorSetDescs = sets;
    desc.descriptorSetDescsCount = 2;
    D3D12RootSignaturePlan plan;
    planD3D12RootSignature(desc, plan);
    ASSERT_EQ(plan.viewRanges.size(), 5u);
    EXPECT_EQ(plan.viewRanges[0].RangeType, D3D12_DESCRIPTOR_RANGE_TYPE_CBV);
    EXPECT_EQ(plan.viewRanges[1].RangeType, D3D12_DESCRIPTOR_RANGE_TYPE_SRV);
    EXPECT_EQ(plan.viewRanges[2].RangeType, D3D12_DESCRIPTOR_RANGE_TYPE_UAV);
    EXPECT_EQ(plan.viewRanges[2].OffsetInDescriptorsFromTableStart, 4u);
    // 0xFFFFFFFF is how D3D12 writes an unbounded range. Nothing can be appended after such a
    // range, which is why only the last one may become unbounded.
    EXPECT_EQ(plan.viewRanges[3].NumDescriptors, 0xFFFFFFFFu);
    EXPECT_EQ(plan.viewRanges[3].OffsetInDescriptorsFromTableStart, 6u);
    for (int i : {0, 1, 2})
        EXPECT_NE(plan.viewRanges[static_cast<std::size_t>(i)].NumDescriptors, 0xFFFFFFFFu);
    EXPECT_EQ(plan.viewRanges[4].NumDescriptors, 4u);
    EXPECT_EQ(plan.viewRanges[4].RegisterSpace, 1u);
    // Offsets restart with each table, so set 1 begins at 0 and not after the ranges of set 0.
    EXPECT_EQ(plan.viewRanges[4].OffsetInDescriptorsFromTableStart, 0u);
    EXPECT_EQ(plan.setViewRootIndices, (std::vector<std::uint32_t>{0, 1}));
    // Neither set has samplers, so each sampler entry is simply the index following that set's
    // view table: 1 for set 0 and 2 for set 1.
    EXPECT_EQ(plan.setSamplerRootIndices, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(plan.parameters[0].DescriptorTable.NumDescriptorRanges, 4u);
    // All sets share one range vector and a table points to its slice of it, here past the four
    // ranges of set 0. Growing the vector after these pointers are taken could move the storage
    // and leave them dangling.
    EXPECT_EQ(plan.parameters[1].DescriptorTable.pDescriptorRanges, plan.viewRanges.data() + 4);

    // A plan reused for a smaller layout starts afresh.
    planD3D12RootSignature(RenderPipelineLayoutDesc{}, plan);
    // The planner appends to the caller's object, so it has to clear it first. Otherwise the
    // parameters and indices of the earlier layout would remain.
    EXPECT_TRUE(plan.parameters.empty());
    EXPECT_TRUE(plan.setViewRootIndices.empty());
}

// Two colour targets of different formats form the base for the tests below, which change only the
// fields they are about.
RenderGraphicsPipelineDesc graphicsDesc() {
    RenderGraphicsPipelineDesc desc;
    desc.renderTargetCount = 2;
    desc.renderTargetFormat[0] = RenderFormat::R8G8B8A8_UNORM;
    desc.renderTargetFormat[1] = RenderFormat::R16G16B16A16_FLOAT;
    return desc;
}

TEST(D3D12GraphicsPipelinePlanTest, AnUnknownCullModeMakesNoPipelineState) {
    RenderGraphicsPipelineDesc desc = graphicsDesc();
    // The same description is planned again with BACK afterwards, which shows that the cull mode
    // alone caused the refusal.
    desc.cullMode = RenderCullMode::UNKNOWN;
    EXPECT_FALSE(planD3D12GraphicsPipeline(desc).has_value());
    desc.cullMode = RenderCullMode::BACK;
    ASSERT_TRUE(planD3D12GraphicsPipeline(desc).has_value());
    EXPECT_EQ(planD3D12GraphicsPipeline(desc)->state.RasterizerState.CullMode, D3D12_CULL_MODE_BACK);
}

TEST(D3D12GraphicsPipelinePlanTest, TopologiesAndStripCut) {
    using P = RenderPrimitiveTopology;
    // Two topologies are kept because D3D12 splits them: the pipeline state holds only the broad
    // type (point, line, triangle), and the exact list or strip is set on the command list when
    // drawing.
    struct Case {
        P topology;
        D3D_PRIMITIVE_TOPOLOGY draw;
        D3D12_PRIMITIVE_TOPOLOGY_TYPE type;
        D3D12_INDEX_BUFFER_STRIP_CUT_VALUE cut;
    };
    // A fan still yields a plan of triangle type, but its draw topology is undefined. The
    // strip-cut value is set for the two strips and stays disabled for the others, as a cut index
    // has a meaning only where primitives are chained.
    const std::vector<Case> cases = {
        {P::TRIANGLE_STRIP, D3D_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE,
         D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_0xFFFF},
        {P::TRIANGLE_FAN, D3D_PRIMITIVE_TOPOLOGY_UNDEFINED, D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE,
         D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_DISABLED},
        {P::LINE_STRIP, D3D_PRIMITIVE_TOPOLOGY_LINESTRIP, D3D12_PRIMITIVE_TOPOLOGY_TYPE_LINE,
         D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_0xFFFF},
        {P::POINT_LIST, D3D_PRIMITIVE_TOPOLOGY_POINTLIST, D3D12_PRIMITIVE_TOPOLOGY_TYPE_POINT,
         D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_DISABLED},
    };
    for (const Case& c : cases) {
        RenderGraphicsPipelineDesc desc = graphicsDesc();
        desc.primitiveTopology = c.topology;
        const auto plan = planD3D12GraphicsPipeline(desc);
        // Reading through an empty optional would be undefined, so a missing plan ends the test
        // here.
        ASSERT_TRUE(plan.has_value());
        EXPECT_EQ(plan->topology, c.draw);
        EXPECT_EQ(plan->state.PrimitiveTopologyType, c.type);
        EXPECT_EQ(plan->state.IBStripCutValue, c.cut);
    }
}

TEST(D3D12GraphicsPipelinePlanTest, DepthStencilRasterAndBlendFields) {
    RenderGraphicsPipelineDesc desc = graphicsDesc();
    desc.stencilEnabled = true;
    // D3D12's stencil masks are 8 bits wide, so only the low byte survives: 0x1FF becomes 0xFF,
    // and 0x3F0 becomes 0xF0.
    desc.stencilReadMask = 0x1FF;
    desc.stencilWriteMask = 0x3F0;
    // The D3D12 pipeline state has no field for the reference value, which is set on the command
    // list. The plan therefore carries it beside the state.
    desc.stencilReference = 9;
    desc.stencilFrontFace.passOp = RenderStencilOp::REPLACE;
    desc.stencilBackFace.compareFunction = RenderComparisonFunction::EQUAL;
    desc.depthEnabled = true;
    desc.depthWriteEnabled = true;
    desc.depthFunction = RenderComparisonFunction::LESS;
    desc.depthBias = -3;
    desc.slopeScaledDepthBias = 1.5f;
    desc.depthClipEnabled = true;
    desc.frontFace = RenderFrontFace::COUNTER_CLOCKWISE;
    desc.depthTargetFormat = RenderFormat::D32_FLOAT_S8_UINT;
    desc.multisampling.sampleCount = RenderSampleCounts::COUNT_4;
    desc.alphaToCoverageEnabled = true;
    desc.renderTargetBlend[0].blendEnabled = true;
    desc.renderTargetBlend[0].srcBlend = RenderBlend::SRC_ALPHA;
    desc.renderTargetBlend[0].dstBlend = RenderBlend::INV_SRC_ALPHA;
    desc.renderTargetBlend[1].renderTargetWriteMask = 0x3;
    desc.logicOpEnabled = true;
    desc.logicOp = RenderLogicOperation::XOR;
    const auto plan = planD3D12GraphicsPipeline(desc);
    ASSERT_TRUE(plan.has_value());
    // This reference points into the plan, which has to stay alive while the fields are checked.
    const D3D12_GRAPHICS_PIPELINE_STATE_DESC& s = plan->state;
    EXPECT_EQ(s.DepthStencilState.StencilReadMask, 0xFF);
    EXPECT_EQ(s.DepthStencilState.StencilWriteMask, 0xF0);
    EXPECT_EQ(plan->stencilReference, 9u);
    EXPECT_EQ(s.DepthStencilState.FrontFace.StencilPassOp, D3D12_STENCIL_OP_REPLACE);
    EXPECT_EQ(s.DepthStencilState.BackFace.StencilFunc, D3D12_COMPARISON_FUNC_EQUAL);
    EXPECT_EQ(s.DepthStencilState.DepthWriteMask, D3D12_DEPTH_WRITE_MASK_ALL);
    EXPECT_EQ(s.DepthStencilState.DepthFunc, D3D12_COMPARISON_FUNC_LESS);
    EXPECT_TRUE(s.DepthStencilState.StencilEnable);
    EXPECT_EQ(s.RasterizerState.DepthBias, -3);
    EXPECT_EQ(s.RasterizerState.SlopeScaledDepthBias, 1.5f);
    EXPECT_TRUE(s.RasterizerState.DepthClipEnable);
    EXPECT_TRUE(s.RasterizerState.FrontCounterClockwise);
    EXPECT_EQ(s.RasterizerState.FillMode, D3D12_FILL_MODE_SOLID);
    // The DXGI name differs from the engine's: S8X24 shows the 24 unused bits that pad the stencil
    // part.
    EXPECT_EQ(s.DSVFormat, DXGI_FORMAT_D32_FLOAT_S8X24_UINT);
    EXPECT_EQ(s.SampleDesc.Count, 4u);
    // The mask must be filled in although the description doesn't ask for it, since a zero sample
    // mask would discard all samples and nothing would be drawn.
    EXPECT_EQ(s.SampleMask, 0xFFFFFFFFu);
    EXPECT_EQ(s.NumRenderTargets, 2u);
    EXPECT_EQ(s.RTVFormats[1], DXGI_FORMAT_R16G16B16A16_FLOAT);
    EXPECT_TRUE(s.BlendState.AlphaToCoverageEnable);
    // Each target keeps its own blend state.
    EXPECT_TRUE(s.BlendState.IndependentBlendEnable);
    // Without IndependentBlendEnable, D3D12 applies entry 0 to all targets, and the differing
    // blend and write mask of target 1 would be ignored.
    EXPECT_TRUE(s.BlendState.RenderTarget[0].BlendEnable);
    EXPECT_EQ(s.BlendState.RenderTarget[0].SrcBlend, D3D12_BLEND_SRC_ALPHA);
    EXPECT_EQ(s.BlendState.RenderTarget[0].DestBlend, D3D12_BLEND_INV_SRC_ALPHA);
    EXPECT_FALSE(s.BlendState.RenderTarget[1].BlendEnable);
    // 0x3 enables the red and green channels only, and it must not be replaced by a full mask.
    EXPECT_EQ(s.BlendState.RenderTarget[1].RenderTargetWriteMask, 0x3);
    EXPECT_TRUE(s.BlendState.RenderTarget[1].LogicOpEnable);
    EXPECT_EQ(s.BlendState.RenderTarget[1].LogicOp, D3D12_LOGIC_OP_XOR);

    desc.depthWriteEnabled = false;
    // Only the write mask changes, so depth testing can go on without updating the depth buffer.
    EXPECT_EQ(planD3D12GraphicsPipeline(desc)->state.DepthStencilState.DepthWriteMask, D3D12_DEPTH_WRITE_MASK_ZERO);
}

TEST(D3D12GraphicsPipelinePlanTest, InputElementsAreClassifiedByTheirSlot) {
    // The slot numbers 0 and 3 are not the array positions 0 and 1, so elements have to be matched
    // by the slot's number. Using it as an index would read past the array.
    const RenderInputSlot slots[] = {{0, 16, RenderInputSlotClassification::PER_VERTEX_DATA},
                                     {3, 64, RenderInputSlotClassification::PER_INSTANCE_DATA}};
    RenderInputElement elements[3];
    elements[0] = {"POSITION", 0, 0, RenderFormat::R32G32B32_FLOAT, 0, 0};
    elements[1] = {"TRANSFORM", 2, 1, RenderFormat::R32G32B32A32_FLOAT, 3, 16};
    elements[2] = {"COLOR", 0, 2, RenderFormat::R8G8B8A8_UNORM, 7, 12};  // a slot not described
    RenderGraphicsPipelineDesc desc = graphicsDesc();
    desc.inputSlots = slots;
    desc.inputSlotsCount = 2;
    desc.inputElements = elements;
    desc.inputElementsCount = 3;
    const auto plan = planD3D12GraphicsPipeline(desc);
    ASSERT_TRUE(plan.has_value());
    ASSERT_EQ(plan->state.InputLayout.NumElements, 3u);
    // The state holds a raw pointer into the plan's own vector, so the plan has to outlive the
    // creation of the pipeline.
    EXPECT_EQ(plan->state.InputLayout.pInputElementDescs, plan->inputElements.data());
    EXPECT_EQ(plan->inputSlots.size(), 2u);
    const D3D12_INPUT_ELEMENT_DESC* e = plan->inputElements.data();
    EXPECT_STREQ(e[0].SemanticName, "POSITION");
    EXPECT_EQ(e[0].Format, DXGI_FORMAT_R32G32B32_FLOAT);
    EXPECT_EQ(e[0].InputSlotClass, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA);
    // D3D12 requires a step rate of 0 for per-vertex data. For per-instance data the rate is 1,
    // which advances the element once for each instance.
    EXPECT_EQ(e[0].InstanceDataStepRate, 0u);
    EXPECT_EQ(e[1].SemanticIndex, 2u);
    EXPECT_EQ(e[1].InputSlot, 3u);
    EXPECT_EQ(e[1].AlignedByteOffset, 16u);
    EXPECT_EQ(e[1].InputSlotClass, D3D12_INPUT_CLASSIFICATION_PER_INSTANCE_DATA);
    EXPECT_EQ(e[1].InstanceDataStepRate, 1u);
    // Slot 7 has no description, so the element falls back to per-vertex data and stays in the
    // layout instead of being dropped.
    EXPECT_EQ(e[2].InputSlotClass, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA);
}

}  // namespace
}  // namespace torvid
