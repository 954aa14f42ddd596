// Ray tracing on the Vulkan back end: ray-tracing pipelines, the records a
// structure's sizing prepares for its build, and shader binding tables.
// The records are planned without a device; the device asks Vulkan only
// for sizes, handles and the pipeline.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <volk.h>

#include "torvid/render_objects.h"
#include "vulkan_pipeline.h"

namespace torvid {

// The stages and shader groups of a ray-tracing pipeline: a general group
// per ray-generation and miss export, a stage per export, then a
// triangles hit group per hit group. The create info points into the
// plan's lists and into the description's names.
struct VulkanRaytracingPipelinePlan {
    std::vector<VulkanSpecialization> specializations;  // one per export, made before any stage
    std::vector<VkPipelineShaderStageCreateInfo> stages;
    std::vector<VkRayTracingShaderGroupCreateInfoKHR> groups;
    std::unordered_map<std::string, std::uint32_t> programs;  // export or hit group name -> group
    std::uint32_t descriptorSetCount = 0;
    VkRayTracingPipelineCreateInfoKHR info{};
};
using VulkanShaderModuleOf = VkShaderModule (*)(const RenderShader* shader);
void planVulkanRaytracingPipeline(const RenderRaytracingPipelineDesc& desc, VulkanShaderModuleOf moduleOf,
                                  VkPipelineLayout layout, std::uint32_t descriptorSetCount,
                                  VulkanRaytracingPipelinePlan& plan);

class VulkanRaytracingPipeline : public VulkanPipeline {
public:
    // Without ray tracing on the device the creation fails with
    // VK_ERROR_EXTENSION_NOT_PRESENT, printed like any failed creation.
    VulkanRaytracingPipeline(VulkanDevice* device, const RenderRaytracingPipelineDesc& desc);
    ~VulkanRaytracingPipeline() override;
    VulkanRaytracingPipeline(const VulkanRaytracingPipeline&) = delete;
    VulkanRaytracingPipeline& operator=(const VulkanRaytracingPipeline&) = delete;
    // A name the pipeline does not know is the unknown program, with a line.
    RenderPipelineProgram getProgram(const std::string& name) const override;

    VkPipeline vk = VK_NULL_HANDLE;
    std::unordered_map<std::string, std::uint32_t> nameProgramMap;
    std::uint32_t groupCount = 0;
    std::uint32_t descriptorSetCount = 0;
};

// The build data of a bottom-level structure (one triangle-geometry record
// per mesh, then each mesh's primitive count, as builds read them), and
// the total primitive count; the per-mesh counts also go to `counts`.
void fillVulkanBottomLevelBuildData(RenderBottomLevelASBuildInfo& buildInfo, const RenderBottomLevelASMesh* meshes,
                                    std::uint32_t meshCount, std::vector<std::uint32_t>& counts);
// 64-byte instance records.
void fillVulkanTopLevelBuildData(RenderTopLevelASBuildInfo& buildInfo, const RenderTopLevelASInstance* instances,
                                 std::uint32_t instanceCount);
VkDeviceSize vulkanRoundUp256(VkDeviceSize size);

// The shader binding table of groups whose programs have the handles in
// `handles` (`handleSize` bytes each, in group order). A program index
// without a handle leaves its record zero.
void writeVulkanShaderBindingTable(RenderShaderBindingTableInfo& tableInfo, const RenderShaderBindingGroups& groups,
                                   const std::vector<std::uint8_t>& handles, std::uint32_t handleSize,
                                   std::uint32_t handleAlignment, std::uint32_t baseAlignment);

}  // namespace torvid
