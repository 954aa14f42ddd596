// Compute and graphics pipelines of the Vulkan back end. A graphics pipeline
// is built against a render pass of its own, compatible with the
// framebuffers'; viewports and scissors are always dynamic. No pipeline
// cache is used.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include <volk.h>

#include "torvid/render_objects.h"
#include "vulkan_render_pass.h"

namespace torvid {

class VulkanDevice;

// Command lists bind a pipeline by its kind.
enum class VulkanPipelineKind : std::uint32_t {
    COMPUTE = 1,
    GRAPHICS = 2,
    RAYTRACING = 3,
};

// Constant i at byte 4 x i of the data block. `info` points into the
// vectors, so the record is filled in place and not copied.
struct VulkanSpecialization {
    std::vector<VkSpecializationMapEntry> entries;
    std::vector<std::uint32_t> data;
    VkSpecializationInfo info{};
    bool present = false;  // attached only when there are constants

    const VkSpecializationInfo* attached() const { return present ? &info : nullptr; }
};

void planSpecialization(const RenderSpecConstant* constants, std::uint32_t count, VulkanSpecialization& plan);

// The fixed-function state of a graphics pipeline. The create records point
// into the vectors: filled in place, never copied.
struct VulkanGraphicsPipelineState {
    std::vector<VkVertexInputBindingDescription> vertexBindings;
    std::vector<VkVertexInputAttributeDescription> vertexAttributes;
    VkPipelineVertexInputStateCreateInfo vertexInput{};
    VkPipelineInputAssemblyStateCreateInfo inputAssembly{};
    VkPipelineViewportStateCreateInfo viewport{};
    VkPipelineRasterizationStateCreateInfo rasterization{};
    std::vector<VkSampleLocationEXT> sampleLocations;
    VkPipelineSampleLocationsStateCreateInfoEXT sampleLocationsState{};
    VkPipelineMultisampleStateCreateInfo multisample{};
    std::vector<VkPipelineColorBlendAttachmentState> blendAttachments;
    VkPipelineColorBlendStateCreateInfo colorBlend{};
    VkPipelineDepthStencilStateCreateInfo depthStencil{};
    std::vector<VkDynamicState> dynamicStates;
    VkPipelineDynamicStateCreateInfo dynamic{};
};

// `sampleLocationRange` is the device's sample-location coordinate range.
void planGraphicsPipelineState(const RenderGraphicsPipelineDesc& desc, const float sampleLocationRange[2],
                               VulkanGraphicsPipelineState& state);
// One coordinate in 1/16 pixel (-8..7) placed in the device's range.
float sampleLocationCoordinate(std::int8_t value, float rangeMin, float rangeMax);

class VulkanPipeline : public RenderPipeline {
public:
    VulkanPipeline(VulkanDevice* device, VulkanPipelineKind kind);
    void setName(const std::string& name) override;
    RenderPipelineProgram getProgram(const std::string& name) const override;

    VulkanDevice* device = nullptr;
    VulkanPipelineKind kind;
};

class VulkanComputePipeline : public VulkanPipeline {
public:
    VulkanComputePipeline(VulkanDevice* device, const RenderComputePipelineDesc& desc);
    ~VulkanComputePipeline() override;
    VulkanComputePipeline(const VulkanComputePipeline&) = delete;
    VulkanComputePipeline& operator=(const VulkanComputePipeline&) = delete;

    VkPipeline vk = VK_NULL_HANDLE;  // null when the driver refused the shader
};

// How many compute pipelines have been created in this process, failed
// ones included; a failure message names the creation's index.
std::uint32_t computePipelineCreations();

class VulkanGraphicsPipeline : public VulkanPipeline {
public:
    VulkanGraphicsPipeline(VulkanDevice* device, const RenderGraphicsPipelineDesc& desc);
    ~VulkanGraphicsPipeline() override;
    VulkanGraphicsPipeline(const VulkanGraphicsPipeline&) = delete;
    VulkanGraphicsPipeline& operator=(const VulkanGraphicsPipeline&) = delete;

    VkPipeline vk = VK_NULL_HANDLE;
    VkRenderPass renderPass = VK_NULL_HANDLE;
};

}  // namespace torvid
