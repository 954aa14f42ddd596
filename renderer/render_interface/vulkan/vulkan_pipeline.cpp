/*
 * Turns compute and graphics pipeline descriptions into Vulkan pipelines. The plan functions
 * translate a description into create records without calling Vulkan; the constructors hand those
 * records to the driver and own the resulting handles. Records point into vectors of the same
 * plan, so a plan must stay in place and unchanged until the create call returns. The constructors
 * keep their plans in thread-local variables that are refilled for each pipeline. A graphics
 * pipeline needs its render pass first and is not created without one.
 */
#include "vulkan_pipeline.h"

#include <algorithm>
#include <cstdio>

#include "vulkan_device.h"
#include "vulkan_mapping.h"
#include "vulkan_pipeline_layout.h"
#include "vulkan_shader.h"
#include "vulkan_support.h"

namespace torvid {
namespace {

// Atomic because pipelines may be created on several threads. It rises before the driver is asked,
// so it counts attempts.
std::atomic<std::uint32_t> computePipelineCounter{0};

VkPipelineLayout layoutHandle(const RenderPipelineLayout* layout) {
    return layout != nullptr ? static_cast<const VulkanPipelineLayout*>(layout)->vk : VK_NULL_HANDLE;
}

// The record borrows from the shader: pName points into entryPointName, so the shader must stay
// alive until the pipeline is created. It must not be null, as it is dereferenced at once.
VkPipelineShaderStageCreateInfo shaderStage(VkShaderStageFlagBits stage, const RenderShader* shader,
                                            const VkSpecializationInfo* specialization) {
    const auto* vulkanShader = static_cast<const VulkanShader*>(shader);
    VkPipelineShaderStageCreateInfo info =
        vulkanRecord<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
    info.stage = stage;
    info.module = vulkanShader->vk;
    info.pName = vulkanShader->entryPointName.c_str();
    info.pSpecializationInfo = specialization;
    return info;
}

// Vulkan keeps masks and reference per face, the description once for both, so front and back
// differ only in their operations and comparison.
VkStencilOpState stencilFace(const RenderStencilFaceDesc& face, const RenderGraphicsPipelineDesc& desc) {
    VkStencilOpState state{};
    state.failOp = toVk(face.failOp);
    state.passOp = toVk(face.passOp);
    state.depthFailOp = toVk(face.depthFailOp);
    state.compareOp = toVk(face.compareFunction);
    state.compareMask = desc.stencilReadMask;
    state.writeMask = desc.stencilWriteMask;
    state.reference = desc.stencilReference;
    return state;
}

}  // namespace

// Refills the plan with one 32-bit word per constant: three constants give offsets 0, 4 and 8 and
// a data size of 12. The position sets only the offset; index selects the shader constant. With
// count 0 the constants are not read and attached() gives null.
void planSpecialization(const RenderSpecConstant* constants, std::uint32_t count, VulkanSpecialization& plan) {
    plan.entries.clear();
    plan.data.clear();
    for (std::uint32_t i = 0; i < count; i++) {
        plan.entries.push_back({constants[i].index, 4 * i, 4});
        plan.data.push_back(constants[i].value);
    }
    plan.info = {};
    plan.info.mapEntryCount = count;
    // Taken after the loop, since push_back may move a vector's storage. Refilling the plan makes
    // earlier copies of these pointers stale.
    plan.info.pMapEntries = plan.entries.data();
    plan.info.dataSize = 4 * static_cast<std::size_t>(count);
    plan.info.pData = plan.data.data();
    plan.present = count != 0;
}

// Adding 8 turns -8..7 into 0..15, hence the division by 15. In a range of 0 to 0.9375, -8 gives
// 0, 7 gives 0.9375, and 0 gives 8 x 0.9375 / 15 = 0.5, the pixel centre.
float sampleLocationCoordinate(std::int8_t value, float rangeMin, float rangeMax) {
    return static_cast<float>(value + 8) * (rangeMax - rangeMin) / 15.0f + rangeMin;
}

// A state from an earlier pipeline can be passed again, because its vectors are emptied before
// they are filled. Each pointer into a vector is stored only once that vector is complete. No
// pointer into desc is kept.
void planGraphicsPipelineState(const RenderGraphicsPipelineDesc& desc, const float sampleLocationRange[2],
                               VulkanGraphicsPipelineState& state) {
    state.vertexBindings.clear();
    for (std::uint32_t i = 0; i < desc.inputSlotsCount; i++) {
        const RenderInputSlot& slot = desc.inputSlots[i];
        state.vertexBindings.push_back({slot.index, slot.stride, toVk(slot.classification)});
    }
    state.vertexAttributes.clear();
    for (std::uint32_t i = 0; i < desc.inputElementsCount; i++) {
        const RenderInputElement& element = desc.inputElements[i];
        state.vertexAttributes.push_back(
            {element.location, element.slotIndex, toVk(element.format), element.alignedByteOffset});
    }
    state.vertexInput = vulkanRecord<VkPipelineVertexInputStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO);
    state.vertexInput.vertexBindingDescriptionCount = static_cast<std::uint32_t>(state.vertexBindings.size());
    state.vertexInput.pVertexBindingDescriptions = state.vertexBindings.data();
    state.vertexInput.vertexAttributeDescriptionCount = static_cast<std::uint32_t>(state.vertexAttributes.size());
    state.vertexInput.pVertexAttributeDescriptions = state.vertexAttributes.data();

    state.inputAssembly = vulkanRecord<VkPipelineInputAssemblyStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO);
    state.inputAssembly.topology = toVk(desc.primitiveTopology);
    state.inputAssembly.primitiveRestartEnable = primitiveRestartEnabled(desc.primitiveTopology);

    // One viewport and one scissor per colour target, so two targets give 2 of each. A depth-only
    // pipeline has no colour target but still needs a viewport for its depth output, so it gets 1.
    std::uint32_t viewportCount = desc.renderTargetCount;
    if (viewportCount == 0)
        viewportCount = desc.depthTargetFormat != RenderFormat::UNKNOWN ? 1 : 0;
    state.viewport =
        vulkanRecord<VkPipelineViewportStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO);
    // Only the counts matter here: viewport and scissor are listed as dynamic below, so the
    // rectangles come from the command buffer.
    state.viewport.viewportCount = viewportCount;
    state.viewport.scissorCount = viewportCount;

    VkPipelineRasterizationStateCreateInfo& raster = state.rasterization;
    raster = vulkanRecord<VkPipelineRasterizationStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO);
    // Without clipping, Vulkan clamps depth to the viewport's range instead of cutting geometry at
    // the near and far planes, hence the negation.
    raster.depthClampEnable = !desc.depthClipEnabled;
    raster.rasterizerDiscardEnable = VK_FALSE;
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    raster.cullMode = toVk(desc.cullMode);
    raster.frontFace = toVk(desc.frontFace);
    raster.lineWidth = 1.0f;
    // A dynamic bias must be enabled here, but its factors are set while recording and those in
    // this record are ignored, so the description's values are not copied. A static bias is
    // enabled as soon as one of its three values is non-zero.
    if (desc.dynamicDepthBiasEnabled) {
        raster.depthBiasEnable = VK_TRUE;
    } else if (desc.depthBias != 0 || desc.depthBiasClamp != 0.0f || desc.slopeScaledDepthBias != 0.0f) {
        raster.depthBiasEnable = VK_TRUE;
        raster.depthBiasConstantFactor = static_cast<float>(desc.depthBias);
        raster.depthBiasClamp = desc.depthBiasClamp;
        raster.depthBiasSlopeFactor = desc.slopeScaledDepthBias;
    }

    // Serves both as Vulkan's flag and as a number of samples, which works because each flag
    // equals its count: VK_SAMPLE_COUNT_4_BIT is 4.
    const std::uint32_t sampleCount = bits(desc.multisampling.sampleCount);
    state.multisample =
        vulkanRecord<VkPipelineMultisampleStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO);
    state.multisample.rasterizationSamples = static_cast<VkSampleCountFlagBits>(sampleCount);
    state.multisample.sampleShadingEnable = VK_FALSE;
    state.multisample.alphaToCoverageEnable = desc.alphaToCoverageEnabled;
    state.sampleLocations.clear();
    if (desc.multisampling.sampleLocationsEnabled) {
        // The description holds at most 16 locations.
        const std::uint32_t locationCount = std::min<std::uint32_t>(sampleCount, 16);
        for (std::uint32_t i = 0; i < locationCount; i++) {
            const RenderMultisamplingLocation& location = desc.multisampling.sampleLocations[i];
            state.sampleLocations.push_back(
                {sampleLocationCoordinate(location.x, sampleLocationRange[0], sampleLocationRange[1]),
                 sampleLocationCoordinate(location.y, sampleLocationRange[0], sampleLocationRange[1])});
        }
        state.sampleLocationsState = vulkanRecord<VkPipelineSampleLocationsStateCreateInfoEXT>(
            VK_STRUCTURE_TYPE_PIPELINE_SAMPLE_LOCATIONS_STATE_CREATE_INFO_EXT);
        state.sampleLocationsState.sampleLocationsEnable = VK_TRUE;
        VkSampleLocationsInfoEXT& info = state.sampleLocationsState.sampleLocationsInfo;
        info = vulkanRecord<VkSampleLocationsInfoEXT>(VK_STRUCTURE_TYPE_SAMPLE_LOCATIONS_INFO_EXT);
        info.sampleLocationsPerPixel = static_cast<VkSampleCountFlagBits>(sampleCount);
        // A 1 x 1 grid repeats one pattern in every pixel, so one pixel's locations suffice: 4
        // samples take 4 entries.
        info.sampleLocationGridSize = {1, 1};
        info.sampleLocationsCount = locationCount;
        info.pSampleLocations = state.sampleLocations.data();
        // Custom locations reach Vulkan only through this link. It points at a member of state
        // itself, so a copied state would still refer to the old object.
        state.multisample.pNext = &state.sampleLocationsState;
    }

    state.blendAttachments.clear();
    // The graphics constructor applies the same limit to the formats of its render pass, which
    // keeps the two attachment counts equal, as Vulkan requires.
    const std::uint32_t targetCount = std::min(desc.renderTargetCount, renderMaxRenderTargets);
    for (std::uint32_t i = 0; i < targetCount; i++) {
        const RenderBlendDesc& blend = desc.renderTargetBlend[i];
        VkPipelineColorBlendAttachmentState attachment{};
        attachment.blendEnable = blend.blendEnabled;
        if (blend.blendEnabled) {
            attachment.srcColorBlendFactor = toVk(blend.srcBlend);
            attachment.dstColorBlendFactor = toVk(blend.dstBlend);
            attachment.colorBlendOp = toVk(blend.blendOp);
            attachment.srcAlphaBlendFactor = toVk(blend.srcBlendAlpha);
            attachment.dstAlphaBlendFactor = toVk(blend.dstBlendAlpha);
            attachment.alphaBlendOp = toVk(blend.blendOpAlpha);
        } else {
            // A target without blending leaves its factors UNKNOWN, which
            // has no Vulkan value; Vulkan ignores them then but still wants
            // valid ones, so the pass-through factors stand in.
            attachment.srcColorBlendFactor = VK_BLEND_FACTOR_ONE;
            attachment.dstColorBlendFactor = VK_BLEND_FACTOR_ZERO;
            attachment.colorBlendOp = VK_BLEND_OP_ADD;
            attachment.srcAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
            attachment.dstAlphaBlendFactor = VK_BLEND_FACTOR_ZERO;
            attachment.alphaBlendOp = VK_BLEND_OP_ADD;
        }
        // Outside the branch because the write mask applies with or without blending.
        attachment.colorWriteMask = toVk(static_cast<RenderColorWriteEnable>(blend.renderTargetWriteMask));
        state.blendAttachments.push_back(attachment);
    }
    state.colorBlend =
        vulkanRecord<VkPipelineColorBlendStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO);
    state.colorBlend.logicOpEnable = desc.logicOpEnabled;
    state.colorBlend.logicOp = toVk(desc.logicOp);
    state.colorBlend.attachmentCount = static_cast<std::uint32_t>(state.blendAttachments.size());
    state.colorBlend.pAttachments = state.blendAttachments.data();

    VkPipelineDepthStencilStateCreateInfo& depth = state.depthStencil;
    depth = vulkanRecord<VkPipelineDepthStencilStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO);
    depth.depthTestEnable = desc.depthEnabled;
    depth.depthWriteEnable = desc.depthWriteEnabled;
    depth.depthCompareOp = toVk(desc.depthFunction);
    depth.depthBoundsTestEnable = VK_FALSE;
    depth.minDepthBounds = 0.0f;
    depth.maxDepthBounds = 1.0f;
    depth.stencilTestEnable = desc.stencilEnabled;
    depth.front = stencilFace(desc.stencilFrontFace, desc);
    depth.back = stencilFace(desc.stencilBackFace, desc);

    // assign drops the list of the previous plan, including any DEPTH_BIAS entry. That entry is
    // added only on request, since a listed state must be set in the command buffer before
    // drawing.
    state.dynamicStates.assign({VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR});
    if (desc.dynamicDepthBiasEnabled)
        state.dynamicStates.push_back(VK_DYNAMIC_STATE_DEPTH_BIAS);
    state.dynamic = vulkanRecord<VkPipelineDynamicStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO);
    state.dynamic.dynamicStateCount = static_cast<std::uint32_t>(state.dynamicStates.size());
    state.dynamic.pDynamicStates = state.dynamicStates.data();
}

VulkanPipeline::VulkanPipeline(VulkanDevice* device_, VulkanPipelineKind kind_) : device(device_), kind(kind_) {}

void VulkanPipeline::setName(const std::string&) {}

RenderPipelineProgram VulkanPipeline::getProgram(const std::string&) const {
    return {};
}

std::uint32_t computePipelineCreations() {
    return computePipelineCounter.load();
}

// A refusal by the driver does not throw: the object exists with a null vk, so the handle must be
// tested before use. The compute shader itself must not be null.
VulkanComputePipeline::VulkanComputePipeline(VulkanDevice* device_, const RenderComputePipelineDesc& desc)
    : VulkanPipeline(device_, VulkanPipelineKind::COMPUTE) {
    // fetch_add returns the value before the increment, so the first pipeline has index 0 and
    // concurrent creations get different numbers.
    const std::uint32_t creationIndex = computePipelineCounter.fetch_add(1);
    // One plan per thread keeps concurrent creations apart, and its vectors retain their capacity
    // between pipelines.
    thread_local VulkanSpecialization specialization;
    planSpecialization(desc.specConstants, desc.specConstantsCount, specialization);
    VkComputePipelineCreateInfo info =
        vulkanRecord<VkComputePipelineCreateInfo>(VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO);
    info.stage = shaderStage(VK_SHADER_STAGE_COMPUTE_BIT, desc.computeShader, specialization.attached());
    info.layout = layoutHandle(desc.pipelineLayout);
    const VkResult result = vkCreateComputePipelines(device->vk, VK_NULL_HANDLE, 1, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        vk = VK_NULL_HANDLE;
        // The thread-group size is only reported here; it takes no part in the creation.
        std::fprintf(stderr,
                     "vkCreateComputePipelines FAILED: compute pipeline index=%d VkResult=0x%X entry='%s' "
                     "localSize=(%u,%u,%u). The driver rejected this shader; it will not be bound. See "
                     "torvid_vulkan.cpp.\n",
                     static_cast<int>(creationIndex), static_cast<unsigned>(result), info.stage.pName,
                     desc.threadGroupSizeX, desc.threadGroupSizeY, desc.threadGroupSizeZ);
    }
}

VulkanComputePipeline::~VulkanComputePipeline() {
    if (vk != VK_NULL_HANDLE)
        vkDestroyPipeline(device->vk, vk, nullptr);
}

// Plans the stages and fixed-function state, then creates the render pass, then the pipeline that
// refers to it. The plans must not be refilled before the last call, because info points into
// them.
VulkanGraphicsPipeline::VulkanGraphicsPipeline(VulkanDevice* device_, const RenderGraphicsPipelineDesc& desc)
    : VulkanPipeline(device_, VulkanPipelineKind::GRAPHICS) {
    thread_local VulkanSpecialization specialization;
    thread_local std::vector<VkPipelineShaderStageCreateInfo> stages;
    thread_local VulkanGraphicsPipelineState state;
    thread_local VulkanRenderPassPlan renderPassPlan;
    planSpecialization(desc.specConstants, desc.specConstantsCount, specialization);
    stages.clear();
    // A stage is added only for a shader that is present. All stages share one set of constants;
    // Vulkan ignores an entry whose id a module does not declare.
    if (desc.vertexShader != nullptr)
        stages.push_back(shaderStage(VK_SHADER_STAGE_VERTEX_BIT, desc.vertexShader, specialization.attached()));
    if (desc.geometryShader != nullptr)
        stages.push_back(shaderStage(VK_SHADER_STAGE_GEOMETRY_BIT, desc.geometryShader, specialization.attached()));
    if (desc.pixelShader != nullptr)
        stages.push_back(shaderStage(VK_SHADER_STAGE_FRAGMENT_BIT, desc.pixelShader, specialization.attached()));
    planGraphicsPipelineState(desc, device->sampleLocationProperties.sampleLocationCoordinateRange, state);

    const std::uint32_t targetCount = std::min(desc.renderTargetCount, renderMaxRenderTargets);
    // Only the first targetCount entries are written, so the count must travel with the array.
    VkFormat colorFormats[renderMaxRenderTargets];
    for (std::uint32_t i = 0; i < targetCount; i++)
        colorFormats[i] = toVk(desc.renderTargetFormat[i]);
    planPipelineRenderPass(colorFormats, targetCount, toVk(desc.depthTargetFormat),
                           static_cast<VkSampleCountFlagBits>(bits(desc.multisampling.sampleCount)), renderPassPlan);
    renderPass = createRenderPass(device, renderPassPlan);
    // vk is still null at this point, so the destructor has nothing to release.
    if (renderPass == VK_NULL_HANDLE)
        return;

    VkGraphicsPipelineCreateInfo info =
        vulkanRecord<VkGraphicsPipelineCreateInfo>(VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO);
    info.stageCount = static_cast<std::uint32_t>(stages.size());
    info.pStages = stages.data();
    info.pVertexInputState = &state.vertexInput;
    info.pInputAssemblyState = &state.inputAssembly;
    info.pViewportState = &state.viewport;
    info.pRasterizationState = &state.rasterization;
    info.pMultisampleState = &state.multisample;
    info.pDepthStencilState = &state.depthStencil;
    info.pColorBlendState = &state.colorBlend;
    info.pDynamicState = &state.dynamic;
    info.layout = layoutHandle(desc.pipelineLayout);
    info.renderPass = renderPass;
    info.subpass = 0;
    const VkResult result = vkCreateGraphicsPipelines(device->vk, VK_NULL_HANDLE, 1, &info, nullptr, &vk);
    keepHandleOnSuccess(result, "vkCreateGraphicsPipelines", vk);
}

// The handles are checked separately, since the render pass can exist when pipeline creation
// failed.
VulkanGraphicsPipeline::~VulkanGraphicsPipeline() {
    if (vk != VK_NULL_HANDLE)
        vkDestroyPipeline(device->vk, vk, nullptr);
    if (renderPass != VK_NULL_HANDLE)
        vkDestroyRenderPass(device->vk, renderPass, nullptr);
}

}  // namespace torvid
