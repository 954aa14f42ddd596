/*
 * Turns descriptions of ray-tracing pipelines, acceleration structures and shader binding tables
 * into the records Vulkan reads. The pipeline constructor plans stages and groups, creates the
 * pipeline from that plan and keeps a map from names to group indices. getProgram answers from
 * this map, and the same indices later select shader handles when a binding table is written. The
 * two build-data functions are separate from this path: they write geometry and instance records
 * as raw bytes into the build info, replacing what it held.
 */
#include "vulkan_raytracing.h"

#include <cstring>

#include "vulkan_buffer.h"
#include "vulkan_command_list.h"
#include "vulkan_device.h"
#include "vulkan_mapping.h"
#include "vulkan_pipeline_layout.h"
#include "vulkan_shader.h"
#include "vulkan_support.h"

namespace torvid {

namespace {

// Rounds up by integer division, so the alignment need not be a power of two: 33 at 32 gives (33 +
// 31) / 32 * 32 = 64, while 64 stays 64. An alignment of 0 returns the value as it is, which also
// avoids dividing by zero.
VkDeviceSize alignTo(VkDeviceSize value, VkDeviceSize alignment) {
    if (alignment == 0)
        return value;
    return (value + alignment - 1) / alignment * alignment;
}

// Dereferences ref unchecked, so the callers below test it for null first.
VkDeviceAddress addressOf(const RenderBufferReference& reference) {
    return reference.ref->getDeviceAddress() + reference.offset;
}

VkShaderStageFlagBits stageOf(RenderRaytracingShaderType type) {
    switch (type) {
    case RenderRaytracingShaderType::RAYGEN: return VK_SHADER_STAGE_RAYGEN_BIT_KHR;
    case RenderRaytracingShaderType::MISS: return VK_SHADER_STAGE_MISS_BIT_KHR;
    case RenderRaytracingShaderType::CLOSEST_HIT: return VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR;
    case RenderRaytracingShaderType::ANY_HIT: return VK_SHADER_STAGE_ANY_HIT_BIT_KHR;
    case RenderRaytracingShaderType::INTERSECTION: return VK_SHADER_STAGE_INTERSECTION_BIT_KHR;
    case RenderRaytracingShaderType::CALLABLE: return VK_SHADER_STAGE_CALLABLE_BIT_KHR;
    case RenderRaytracingShaderType::UNKNOWN: break;
    }
    return static_cast<VkShaderStageFlagBits>(0);
}

// The four shader slots must be set explicitly: a zeroed slot would be a valid index and would
// name stage 0, while VK_SHADER_UNUSED_KHR marks it as empty. Callers then fill just the slots
// they need.
VkRayTracingShaderGroupCreateInfoKHR unusedGroup(VkRayTracingShaderGroupTypeKHR type) {
    VkRayTracingShaderGroupCreateInfoKHR group = vulkanRecord<VkRayTracingShaderGroupCreateInfoKHR>(
        VK_STRUCTURE_TYPE_RAY_TRACING_SHADER_GROUP_CREATE_INFO_KHR);
    group.type = type;
    group.generalShader = VK_SHADER_UNUSED_KHR;
    group.closestHitShader = VK_SHADER_UNUSED_KHR;
    group.anyHitShader = VK_SHADER_UNUSED_KHR;
    group.intersectionShader = VK_SHADER_UNUSED_KHR;
    return group;
}

// A null name and a name that no export carries both give the unused marker, so a hit group can
// leave out shaders. A misspelt name therefore looks the same as an omitted one and produces no
// message.
std::uint32_t stageNamed(const std::unordered_map<std::string, std::uint32_t>& stages, const char* name) {
    if (name == nullptr)
        return VK_SHADER_UNUSED_KHR;
    const auto found = stages.find(name);
    return found != stages.end() ? found->second : VK_SHADER_UNUSED_KHR;
}

// The cast is unchecked, so the shader has to be a VulkanShader. The signature matches
// VulkanShaderModuleOf, through which the planner receives it.
VkShaderModule vulkanModuleOf(const RenderShader* shader) {
    return shader != nullptr ? static_cast<const VulkanShader*>(shader)->vk : VK_NULL_HANDLE;
}

// Gives the group its region and moves offset past it. With a stride of 64, two programs placed at
// offset 64 take 128 bytes and the next group starts at 192. An empty group gets an all-zero info
// and takes no room.
void placeGroup(RenderShaderBindingGroupInfo& info, const RenderShaderBindingGroup& group, VkDeviceSize stride,
                VkDeviceSize& offset) {
    info = {};
    if (group.pipelineProgramsCount == 0)
        return;
    info.offset = offset;
    info.size = stride * group.pipelineProgramsCount;
    info.stride = static_cast<std::uint32_t>(stride);
    offset += info.size;
}

// Expects info to have been placed by placeGroup for the same group, and the table to be already
// sized. Record i starts at info.offset + stride * i; the bytes after its handle keep the zeros
// the table was filled with.
void copyHandles(std::vector<std::uint8_t>& table, const RenderShaderBindingGroupInfo& info,
                 const RenderShaderBindingGroup& group, const std::vector<std::uint8_t>& handles,
                 std::uint32_t handleSize) {
    for (std::uint32_t i = 0; i < group.pipelineProgramsCount; i++) {
        const std::uint64_t program = group.pipelinePrograms[i].programIndex;
        // Skips a program whose handle would end beyond the list: with 32-byte handles and 96
        // bytes, program 2 ends at 96 and is copied, program 3 would end at 128 and is not. As
        // program is 64 bits wide, adding 1 to 0xFFFFFFFF does not wrap to 0.
        if ((program + 1) * handleSize > handles.size())
            continue;
        std::memcpy(table.data() + info.offset + std::uint64_t{info.stride} * i,
                    handles.data() + program * handleSize, handleSize);
    }
}

}  // namespace

// A program's number is its position in plan.groups. Ray-generation, miss and closest-hit exports
// followed by one hit group give stages 0, 1 and 2, general groups 0 and 1, and hit group 2. The
// plan may be reused, since its lists are emptied first.
void planVulkanRaytracingPipeline(const RenderRaytracingPipelineDesc& desc, VulkanShaderModuleOf moduleOf,
                                  VkPipelineLayout layout, std::uint32_t descriptorSetCount,
                                  VulkanRaytracingPipelinePlan& plan) {
    // Exports are counted up front so that the specializations can get their final size in one
    // step.
    std::uint32_t exportCount = 0;
    for (std::uint32_t l = 0; l < desc.librariesCount; l++)
        exportCount += desc.libraries[l].symbolsCount;
    // Clearing before resizing gives fresh elements instead of those of an earlier plan. The list
    // must not grow later, because stages keep pointers obtained from its elements and a
    // reallocation would move them.
    plan.specializations.clear();
    plan.specializations.resize(exportCount);
    plan.stages.clear();
    plan.groups.clear();
    plan.programs.clear();
    std::unordered_map<std::string, std::uint32_t> stageNames;
    std::uint32_t exportIndex = 0;
    for (std::uint32_t l = 0; l < desc.librariesCount; l++) {
        const RenderRaytracingPipelineLibrary& library = desc.libraries[l];
        for (std::uint32_t s = 0; s < library.symbolsCount; s++, exportIndex++) {
            const RenderRaytracingPipelineLibrarySymbol& symbol = library.symbols[s];
            // A null import name becomes an empty string, since neither pName nor the std::string
            // below may be built from null. Without an export name the import name also serves as
            // the lookup name.
            const char* importName = symbol.importName != nullptr ? symbol.importName : "";
            const std::string name = symbol.exportName != nullptr ? symbol.exportName : importName;
            // The stage is pushed at the end of this iteration, so the current size is the index
            // it will get; the general group needs that index earlier.
            const auto stageIndex = static_cast<std::uint32_t>(plan.stages.size());
            if (symbol.type == RenderRaytracingShaderType::RAYGEN || symbol.type == RenderRaytracingShaderType::MISS) {
                VkRayTracingShaderGroupCreateInfoKHR group = unusedGroup(VK_RAY_TRACING_SHADER_GROUP_TYPE_GENERAL_KHR);
                group.generalShader = stageIndex;
                // Assignment overwrites, so when two exports share a name the later one is found;
                // the same holds for stageNames below.
                plan.programs[name] = static_cast<std::uint32_t>(plan.groups.size());
                plan.groups.push_back(group);
            }
            VulkanSpecialization& specialization = plan.specializations[exportIndex];
            planSpecialization(symbol.specConstants, symbol.specConstantsCount, specialization);
            VkPipelineShaderStageCreateInfo stage =
                vulkanRecord<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
            stage.stage = stageOf(symbol.type);
            stage.module = moduleOf(library.shader);
            stage.pName = importName;
            stage.pSpecializationInfo = specialization.attached();
            plan.stages.push_back(stage);
            stageNames[name] = stageIndex;
        }
    }
    // Runs after all libraries are read, so a hit group can name an export from any of them. Group
    // numbers continue after the general groups: with two of those, the first hit group is program
    // 2.
    for (std::uint32_t h = 0; h < desc.hitGroupsCount; h++) {
        const RenderRaytracingPipelineHitGroup& hitGroup = desc.hitGroups[h];
        VkRayTracingShaderGroupCreateInfoKHR group =
            unusedGroup(VK_RAY_TRACING_SHADER_GROUP_TYPE_TRIANGLES_HIT_GROUP_KHR);
        group.closestHitShader = stageNamed(stageNames, hitGroup.closestHitName);
        group.anyHitShader = stageNamed(stageNames, hitGroup.anyHitName);
        group.intersectionShader = stageNamed(stageNames, hitGroup.intersectionName);
        // A hit group without a name still takes up a group number, so the numbering of later
        // groups does not depend on names, but getProgram cannot find it.
        if (hitGroup.hitGroupName != nullptr)
            plan.programs[hitGroup.hitGroupName] = static_cast<std::uint32_t>(plan.groups.size());
        plan.groups.push_back(group);
    }
    plan.descriptorSetCount = descriptorSetCount;
    // The create info is filled last because it stores raw pointers to the lists; a push_back
    // after this point could leave them dangling. A copy of the plan would still point into the
    // original's lists.
    plan.info = vulkanRecord<VkRayTracingPipelineCreateInfoKHR>(VK_STRUCTURE_TYPE_RAY_TRACING_PIPELINE_CREATE_INFO_KHR);
    plan.info.stageCount = static_cast<std::uint32_t>(plan.stages.size());
    plan.info.pStages = plan.stages.data();
    plan.info.groupCount = static_cast<std::uint32_t>(plan.groups.size());
    plan.info.pGroups = plan.groups.data();
    plan.info.maxPipelineRayRecursionDepth = desc.maxRecursionDepth;
    plan.info.layout = layout;
}

// A null pipeline layout is passed on as a null handle with zero descriptor sets. The name map is
// filled whether or not creation succeeds, so getProgram can return a number for a pipeline whose
// vk is null.
VulkanRaytracingPipeline::VulkanRaytracingPipeline(VulkanDevice* device_, const RenderRaytracingPipelineDesc& desc)
    : VulkanPipeline(device_, VulkanPipelineKind::RAYTRACING) {
    const auto* layout = static_cast<const VulkanPipelineLayout*>(desc.pipelineLayout);
    // One plan per thread keeps the capacity of its lists between pipelines and needs no lock.
    thread_local VulkanRaytracingPipelinePlan plan;
    planVulkanRaytracingPipeline(desc, vulkanModuleOf, layout != nullptr ? layout->vk : VK_NULL_HANDLE,
                                 layout != nullptr ? static_cast<std::uint32_t>(layout->descriptorSetLayouts.size())
                                                   : 0,
                                 plan);
    // Copied out of the plan, because the next pipeline built on this thread clears it.
    nameProgramMap = plan.programs;
    descriptorSetCount = plan.descriptorSetCount;
    // The entry point belongs to the ray-tracing extension, so it is not called when the device
    // lacks the capability; the substituted error then takes the same path as a driver error.
    const VkResult result =
        device->capabilities.raytracing
            ? vkCreateRayTracingPipelinesKHR(device->vk, VK_NULL_HANDLE, VK_NULL_HANDLE, 1, &plan.info, nullptr, &vk)
            : VK_ERROR_EXTENSION_NOT_PRESENT;
    keepHandleOnSuccess(result, "vkCreateRayTracingPipelinesKHR", vk);
    // After a failure groupCount stays 0, so no handles are counted for a pipeline that does not
    // exist.
    if (result == VK_SUCCESS)
        groupCount = plan.info.groupCount;
}

VulkanRaytracingPipeline::~VulkanRaytracingPipeline() {
    if (vk != VK_NULL_HANDLE)
        vkDestroyPipeline(device->vk, vk, nullptr);
}

RenderPipelineProgram VulkanRaytracingPipeline::getProgram(const std::string& name) const {
    const auto found = nameProgramMap.find(name);
    if (found == nameProgramMap.end())
        return unknownRenderPipelineProgram(name);
    // The number is the group's index in the pipeline; copyHandles multiplies such an index by the
    // handle size to find the handle.
    return {found->second};
}

void fillVulkanBottomLevelBuildData(RenderBottomLevelASBuildInfo& buildInfo, const RenderBottomLevelASMesh* meshes,
                                    std::uint32_t meshCount, std::vector<std::uint32_t>& counts) {
    buildInfo.buildData.assign(bottomLevelBuildDataSize(meshCount), 0);
    counts.assign(meshCount, 0);
    // Offset at which the primitive counts begin, directly behind the last geometry record. With
    // two meshes, the second count lies at 2 * sizeof(geometry) + 4.
    const std::size_t geometryBytes = std::size_t{meshCount} * sizeof(VkAccelerationStructureGeometryKHR);
    std::uint32_t total = 0;
    for (std::uint32_t i = 0; i < meshCount; i++) {
        const RenderBottomLevelASMesh& mesh = meshes[i];
        VkAccelerationStructureGeometryKHR geometry =
            vulkanRecord<VkAccelerationStructureGeometryKHR>(VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR);
        geometry.geometryType = VK_GEOMETRY_TYPE_TRIANGLES_KHR;
        // Limits the any-hit shader to one call per primitive for a ray; without this flag the
        // implementation may call it more than once.
        geometry.flags = VK_GEOMETRY_NO_DUPLICATE_ANY_HIT_INVOCATION_BIT_KHR;
        if (mesh.isOpaque)
            geometry.flags |= VK_GEOMETRY_OPAQUE_BIT_KHR;
        VkAccelerationStructureGeometryTrianglesDataKHR& triangles = geometry.geometry.triangles;
        triangles = vulkanRecord<VkAccelerationStructureGeometryTrianglesDataKHR>(
            VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_TRIANGLES_DATA_KHR);
        triangles.vertexFormat = toVk(mesh.vertexFormat);
        // Without a vertex buffer the address stays 0 from the zeroed record.
        if (mesh.vertexBuffer.ref != nullptr)
            triangles.vertexData.deviceAddress = addressOf(mesh.vertexBuffer);
        triangles.vertexStride = mesh.vertexStride;
        // Vulkan wants the highest vertex index here, not the count: 24 vertices give 23. The test
        // for zero keeps the unsigned subtraction from wrapping to 0xFFFFFFFF.
        triangles.maxVertex = mesh.vertexCount > 0 ? mesh.vertexCount - 1 : 0;
        if (mesh.indexBuffer.ref != nullptr) {
            triangles.indexType = toVulkanIndexType(mesh.indexFormat);
            triangles.indexData.deviceAddress = addressOf(mesh.indexBuffer);
            // Integer division drops an incomplete triangle: 36 and 37 indices both give 12.
            counts[i] = mesh.indexCount / 3;
        } else {
            // Without indices, every three consecutive vertices form a triangle, so the count
            // comes from the vertices.
            triangles.indexType = VK_INDEX_TYPE_NONE_KHR;
            counts[i] = mesh.vertexCount / 3;
        }
        total += counts[i];
        // Copied as bytes, because the build data is a plain byte vector and holds no typed
        // records.
        std::memcpy(buildInfo.buildData.data() + std::size_t{i} * sizeof(geometry), &geometry, sizeof(geometry));
        std::memcpy(buildInfo.buildData.data() + geometryBytes + std::size_t{i} * sizeof(std::uint32_t), &counts[i],
                    sizeof(std::uint32_t));
    }
    buildInfo.meshCount = meshCount;
    buildInfo.primitiveCount = total;
}

void fillVulkanTopLevelBuildData(RenderTopLevelASBuildInfo& buildInfo, const RenderTopLevelASInstance* instances,
                                 std::uint32_t instanceCount) {
    buildInfo.instancesBufferData.assign(std::size_t{instanceCount} * sizeof(VkAccelerationStructureInstanceKHR), 0);
    for (std::uint32_t i = 0; i < instanceCount; i++) {
        const RenderTopLevelASInstance& instance = instances[i];
        VkAccelerationStructureInstanceKHR record{};
        // Copies the full 3 x 4 float matrix, 48 bytes, without transposing, so the instance's
        // transform must already be in Vulkan's row-major order.
        std::memcpy(record.transform.matrix, instance.transform, sizeof(record.transform.matrix));
        // The record packs this field into 24 bits beside an 8-bit mask, and the next two fields
        // likewise. Higher bits are dropped silently: an instanceID of 0x01000002 becomes 2.
        record.instanceCustomIndex = instance.instanceID & 0xFFFFFFu;
        record.mask = instance.instanceMask & 0xFFu;
        record.instanceShaderBindingTableRecordOffset = instance.instanceContributionToHitGroupIndex & 0xFFFFFFu;
        record.flags = instance.flags & 0xFFu;
        // An instance without a bottom-level structure keeps reference 0, which Vulkan treats as
        // inactive, so rays pass it by while later instances keep their index.
        if (instance.bottomLevelAS.ref != nullptr)
            record.accelerationStructureReference = addressOf(instance.bottomLevelAS);
        std::memcpy(buildInfo.instancesBufferData.data() + std::size_t{i} * sizeof(record), &record, sizeof(record));
    }
    buildInfo.instanceCount = instanceCount;
}

// 0 stays 0, 1 becomes 256 and 300 becomes 512.
VkDeviceSize vulkanRoundUp256(VkDeviceSize size) {
    return alignTo(size, 256);
}

void writeVulkanShaderBindingTable(RenderShaderBindingTableInfo& tableInfo, const RenderShaderBindingGroups& groups,
                                   const std::vector<std::uint8_t>& handles, std::uint32_t handleSize,
                                   std::uint32_t handleAlignment, std::uint32_t baseAlignment) {
    // Rounding the stride to the base alignment as well lets any record start a region: offsets
    // begin at 0 and grow by whole strides. A 32-byte handle with alignments 32 and 64 gives a
    // stride of 64.
    const VkDeviceSize stride = alignTo(alignTo(handleSize, handleAlignment), baseAlignment);
    VkDeviceSize offset = 0;
    placeGroup(tableInfo.groups.rayGen, groups.rayGen, stride, offset);
    placeGroup(tableInfo.groups.miss, groups.miss, stride, offset);
    placeGroup(tableInfo.groups.hitGroup, groups.hitGroup, stride, offset);
    placeGroup(tableInfo.groups.callable, groups.callable, stride, offset);
    // All four groups have to be placed before this line, since offset is now the total size, and
    // the copies need the finished buffer. The zero fill supplies the padding and the records that
    // copyHandles skips.
    tableInfo.tableBufferData.assign(vulkanRoundUp256(offset), 0);
    copyHandles(tableInfo.tableBufferData, tableInfo.groups.rayGen, groups.rayGen, handles, handleSize);
    copyHandles(tableInfo.tableBufferData, tableInfo.groups.miss, groups.miss, handles, handleSize);
    copyHandles(tableInfo.tableBufferData, tableInfo.groups.hitGroup, groups.hitGroup, handles, handleSize);
    copyHandles(tableInfo.tableBufferData, tableInfo.groups.callable, groups.callable, handles, handleSize);
}

}  // namespace torvid
