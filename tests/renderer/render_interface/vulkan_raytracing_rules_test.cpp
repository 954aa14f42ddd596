// Ray-tracing pipelines, structure records and shader binding tables of the
// Vulkan back end, planned without a device.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "addressed_buffer.h"
#include "vulkan_command_list.h"
#include "vulkan_raytracing.h"

namespace torvid {
namespace {

// A shader that stands for a module of its own.
class ModuleShader : public RenderShader {
public:
    // The number is an invented handle value. It is only compared, never passed to Vulkan or
    // dereferenced.
    explicit ModuleShader(std::uintptr_t module_) : module(module_) {}
    void reservedShaderHook() override {}
    std::uintptr_t module;
};

// Given to the planner as its way from a shader to a module, which is what lets a plan be made
// without a device. The downcast is unchecked, so each shader in these descriptions must be a
// ModuleShader.
VkShaderModule moduleOf(const RenderShader* shader) {
    return reinterpret_cast<VkShaderModule>(static_cast<const ModuleShader*>(shader)->module);
}

// Follows one description into the Vulkan create info: symbols become stages in order, then
// general groups and hit groups refer to those stages by index.
TEST(VulkanRaytracingPipelinePlan, StagesAndGroupsOfTheExample) {
    const ModuleShader library(0x1000);
    // Constant id 3 with the value 42, attached to the miss symbol alone so that the other stages
    // show the case without constants.
    const RenderSpecConstant constants[] = {{3, 42}};
    const RenderRaytracingPipelineLibrarySymbol symbols[] = {
        {"a", RenderRaytracingShaderType::RAYGEN, nullptr, nullptr, 0},
        {"b", RenderRaytracingShaderType::MISS, nullptr, constants, 1},
        {"c", RenderRaytracingShaderType::CLOSEST_HIT, nullptr, nullptr, 0},
    };
    const RenderRaytracingPipelineLibrary libraries[] = {{&library, symbols, 3}};
    const RenderRaytracingPipelineHitGroup hitGroups[] = {{"h", "c", nullptr, nullptr}};
    RenderRaytracingPipelineDesc desc;
    desc.libraries = libraries;
    desc.librariesCount = 1;
    desc.hitGroups = hitGroups;
    desc.hitGroupsCount = 1;
    desc.maxRecursionDepth = 2;
    // An invented handle, which only has to come out of the plan unchanged.
    const auto layout = reinterpret_cast<VkPipelineLayout>(std::uintptr_t{0x2000});
    VulkanRaytracingPipelinePlan plan;
    planVulkanRaytracingPipeline(desc, moduleOf, layout, 4, plan);

    const VkRayTracingPipelineCreateInfoKHR& info = plan.info;
    EXPECT_EQ(info.sType, VK_STRUCTURE_TYPE_RAY_TRACING_PIPELINE_CREATE_INFO_KHR);
    ASSERT_EQ(info.stageCount, 3u);
    EXPECT_EQ(info.pStages[0].stage, VK_SHADER_STAGE_RAYGEN_BIT_KHR);
    EXPECT_EQ(info.pStages[1].stage, VK_SHADER_STAGE_MISS_BIT_KHR);
    EXPECT_EQ(info.pStages[2].stage, VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR);
    // The three symbols come from one library, so their stages share its module and differ by
    // entry name.
    for (std::uint32_t i = 0; i < 3; i++)
        EXPECT_EQ(info.pStages[i].module, moduleOf(&library));
    EXPECT_STREQ(info.pStages[2].pName, "c");
    // A symbol without constants gets no specialisation record at all, rather than an empty one.
    EXPECT_EQ(info.pStages[0].pSpecializationInfo, nullptr);
    ASSERT_NE(info.pStages[1].pSpecializationInfo, nullptr);
    EXPECT_EQ(info.pStages[1].pSpecializationInfo->mapEntryCount, 1u);
    EXPECT_EQ(info.pStages[1].pSpecializationInfo->pMapEntries[0].constantID, 3u);
    // The value sits in the data as a 32-bit word; the map entry checked above ties it to constant
    // id 3.
    EXPECT_EQ(*static_cast<const std::uint32_t*>(info.pStages[1].pSpecializationInfo->pData), 42u);

    ASSERT_EQ(info.groupCount, 3u);
    // Ray generation and miss use general groups, where only generalShader is set and the other
    // slots hold the unused marker, not 0, because 0 is a valid stage index.
    EXPECT_EQ(info.pGroups[0].type, VK_RAY_TRACING_SHADER_GROUP_TYPE_GENERAL_KHR);
    EXPECT_EQ(info.pGroups[0].generalShader, 0u);
    EXPECT_EQ(info.pGroups[0].closestHitShader, VK_SHADER_UNUSED_KHR);
    EXPECT_EQ(info.pGroups[1].generalShader, 1u);
    // No intersection shader is named, so the hit group is one for triangles.
    EXPECT_EQ(info.pGroups[2].type, VK_RAY_TRACING_SHADER_GROUP_TYPE_TRIANGLES_HIT_GROUP_KHR);
    EXPECT_EQ(info.pGroups[2].generalShader, VK_SHADER_UNUSED_KHR);
    EXPECT_EQ(info.pGroups[2].closestHitShader, 2u);
    EXPECT_EQ(info.pGroups[2].anyHitShader, VK_SHADER_UNUSED_KHR);
    EXPECT_EQ(info.pGroups[2].intersectionShader, VK_SHADER_UNUSED_KHR);
    // Program numbers are group numbers. The general groups come first in symbol order and the hit
    // groups follow: a is 0, b is 1, h is 2.
    EXPECT_EQ(plan.programs.at("a"), 0u);
    EXPECT_EQ(plan.programs.at("b"), 1u);
    EXPECT_EQ(plan.programs.at("h"), 2u);
    EXPECT_EQ(plan.programs.count("c"), 0u);  // a closest-hit shader is no group of its own
    EXPECT_EQ(info.maxPipelineRayRecursionDepth, 2u);
    EXPECT_EQ(info.layout, layout);
    EXPECT_EQ(info.pLibraryInfo, nullptr);
    EXPECT_EQ(info.pDynamicState, nullptr);
    EXPECT_EQ(plan.descriptorSetCount, 4u);
}

// Covers symbols with an export name and spread over two libraries. Stages are numbered on across
// the libraries: RayGenMain is 0, HitMain 1 and AnyMain 2.
TEST(VulkanRaytracingPipelinePlan, ExportsAreFoundByExportNameAndEnterByImportName) {
    const ModuleShader first(0x1000);
    const ModuleShader second(0x3000);
    const RenderRaytracingPipelineLibrarySymbol firstSymbols[] = {
        {"RayGenMain", RenderRaytracingShaderType::RAYGEN, "primary", nullptr, 0},
    };
    const RenderRaytracingPipelineLibrarySymbol secondSymbols[] = {
        {"HitMain", RenderRaytracingShaderType::CLOSEST_HIT, "surface", nullptr, 0},
        {"AnyMain", RenderRaytracingShaderType::ANY_HIT, "alpha", nullptr, 0},
    };
    const RenderRaytracingPipelineLibrary libraries[] = {{&first, firstSymbols, 1}, {&second, secondSymbols, 2}};
    // Hit groups name their shaders by export name, and two groups may share one closest-hit
    // shader.
    const RenderRaytracingPipelineHitGroup hitGroups[] = {{"opaque", "surface", nullptr, nullptr},
                                                          {"cutout", "surface", "alpha", nullptr}};
    RenderRaytracingPipelineDesc desc;
    desc.libraries = libraries;
    desc.librariesCount = 2;
    desc.hitGroups = hitGroups;
    desc.hitGroupsCount = 2;
    VulkanRaytracingPipelinePlan plan;
    planVulkanRaytracingPipeline(desc, moduleOf, VK_NULL_HANDLE, 0, plan);
    EXPECT_EQ(plan.programs.at("primary"), 0u);
    // Once a symbol has an export name, its import name no longer finds it; Vulkan still receives
    // the import name as the entry point.
    EXPECT_EQ(plan.programs.count("RayGenMain"), 0u);
    EXPECT_STREQ(plan.info.pStages[0].pName, "RayGenMain");
    EXPECT_EQ(plan.info.pStages[1].module, moduleOf(&second));
    // One general group for the ray generation and two hit groups; the closest-hit and any-hit
    // symbols add none.
    ASSERT_EQ(plan.info.groupCount, 3u);
    EXPECT_EQ(plan.programs.at("opaque"), 1u);
    EXPECT_EQ(plan.programs.at("cutout"), 2u);
    // Both references are stage indices that count on from the first library, not positions within
    // the second one.
    EXPECT_EQ(plan.info.pGroups[2].closestHitShader, 1u);
    EXPECT_EQ(plan.info.pGroups[2].anyHitShader, 2u);
    EXPECT_EQ(plan.info.pGroups[1].anyHitShader, VK_SHADER_UNUSED_KHR);
}

using testing_support::AddressedBuffer;

// Copies geometry number index out of the raw bytes, where the geometries lie back to back from
// the start. Copying avoids reading a byte buffer through a struct pointer; index must be below
// meshCount.
VkAccelerationStructureGeometryKHR geometryAt(const RenderBottomLevelASBuildInfo& info, std::uint32_t index) {
    VkAccelerationStructureGeometryKHR geometry{};
    std::memcpy(&geometry, info.buildData.data() + index * sizeof(geometry), sizeof(geometry));
    return geometry;
}

TEST(VulkanStructureRecords, MeshesBecomeTriangleGeometriesWithTheirPrimitiveCounts) {
    // These buffers report a chosen device address, so each expected address below is that base
    // plus the offset of the reference.
    AddressedBuffer vertices(0x10000);
    AddressedBuffer indices(0x20000);
    RenderBottomLevelASMesh meshes[2];
    meshes[0].vertexBuffer = {&vertices, 0x40};
    meshes[0].vertexFormat = RenderFormat::R32G32B32_FLOAT;
    meshes[0].vertexCount = 4;  // not indexed: 4 / 3 = one triangle
    meshes[0].vertexStride = 12;
    meshes[1].vertexBuffer = {&vertices, 0};
    meshes[1].indexBuffer = {&indices, 0x10};
    meshes[1].vertexFormat = RenderFormat::R32G32B32_FLOAT;
    meshes[1].indexFormat = RenderFormat::R16_UINT;
    meshes[1].vertexCount = 10;
    // An indexed mesh counts by its indices, 30 / 3 = 10 triangles, and not by its 10 vertices.
    meshes[1].indexCount = 30;
    meshes[1].vertexStride = 16;
    meshes[1].isOpaque = true;
    RenderBottomLevelASBuildInfo info;
    std::vector<std::uint32_t> counts;
    fillVulkanBottomLevelBuildData(info, meshes, 2, counts);
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{1, 10}));
    EXPECT_EQ(info.meshCount, 2u);
    EXPECT_EQ(info.primitiveCount, 11u);
    // Eight more bytes follow the two geometries, so the size of the data is not simply the mesh
    // count times the geometry size.
    EXPECT_EQ(info.buildData.size(), 2 * sizeof(VkAccelerationStructureGeometryKHR) + 8);

    const VkAccelerationStructureGeometryKHR plain = geometryAt(info, 0);
    EXPECT_EQ(plain.geometryType, VK_GEOMETRY_TYPE_TRIANGLES_KHR);
    // This flag is set on both meshes; an opaque mesh adds the opaque bit to it.
    EXPECT_EQ(plain.flags, VK_GEOMETRY_NO_DUPLICATE_ANY_HIT_INVOCATION_BIT_KHR);
    EXPECT_EQ(plain.geometry.triangles.vertexFormat, VK_FORMAT_R32G32B32_SFLOAT);
    EXPECT_EQ(plain.geometry.triangles.vertexData.deviceAddress, 0x10040u);
    EXPECT_EQ(plain.geometry.triangles.vertexStride, 12u);
    // The highest vertex index, not the number of vertices: 4 - 1 = 3.
    EXPECT_EQ(plain.geometry.triangles.maxVertex, 3u);
    EXPECT_EQ(plain.geometry.triangles.indexType, VK_INDEX_TYPE_NONE_KHR);
    EXPECT_EQ(plain.geometry.triangles.transformData.deviceAddress, 0u);
    const VkAccelerationStructureGeometryKHR indexed = geometryAt(info, 1);
    EXPECT_EQ(indexed.flags, VK_GEOMETRY_NO_DUPLICATE_ANY_HIT_INVOCATION_BIT_KHR | VK_GEOMETRY_OPAQUE_BIT_KHR);
    EXPECT_EQ(indexed.geometry.triangles.indexType, VK_INDEX_TYPE_UINT16);
    // Buffer base 0x20000 plus the view's offset 0x10.
    EXPECT_EQ(indexed.geometry.triangles.indexData.deviceAddress, 0x20010u);

    // A build of both meshes records one range per mesh.
    VkAccelerationStructureBuildGeometryInfoKHR build{};
    std::vector<VkAccelerationStructureBuildRangeInfoKHR> ranges;
    // The build takes its counts from the stored record alone, since neither the meshes nor the
    // counts vector is passed again.
    ASSERT_TRUE(bottomLevelBuildRecords(info, VK_NULL_HANDLE, 0x9000, build, ranges));
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].primitiveCount, 1u);
    EXPECT_EQ(ranges[1].primitiveCount, 10u);
    EXPECT_EQ(build.geometryCount, 2u);
}

TEST(VulkanStructureRecords, InstancesPackTwentyFourAndEightBits) {
    AddressedBuffer structure(0x50000);
    // The first instance keeps its defaults; the second is filled, so its place also proves the
    // 64-byte step between records.
    RenderTopLevelASInstance instances[2];
    instances[1].bottomLevelAS = {&structure, 0x100};
    // The next values are wider than their fields, to show that the surplus bits are cut off
    // instead of spilling into the neighbouring field.
    instances[1].instanceID = 0xAB000005u;
    instances[1].instanceMask = 0x1FF;
    instances[1].instanceContributionToHitGroupIndex = 0x01000002u;
    instances[1].flags = 0x101;
    instances[1].transform[1][3] = 7.0f;
    RenderTopLevelASBuildInfo info;
    fillVulkanTopLevelBuildData(info, instances, 2);
    ASSERT_EQ(info.instancesBufferData.size(), 128u);
    EXPECT_EQ(info.instanceCount, 2u);
    std::uint32_t words[16];
    // Skips the first record and views the second as sixteen 32-bit words.
    std::memcpy(words, info.instancesBufferData.data() + 64, 64);
    float translation = 0;
    // The transform fills words 0 to 11 as three rows of four floats, so row 1, column 3 is word 1
    // * 4 + 3 = 7.
    std::memcpy(&translation, &words[7], 4);
    EXPECT_EQ(translation, 7.0f);
    // The id 0xAB000005 keeps its low 24 bits, 0x000005, and the mask 0x1FF keeps its low 8 bits,
    // 0xFF.
    EXPECT_EQ(words[12], 0xFF000005u);  // custom index 24 bits, mask above
    // Equal to the offset that went in, but built from two fields: the offset is cut to 0x000002
    // and the top byte 0x01 comes from the flags 0x101.
    EXPECT_EQ(words[13], 0x01000002u);  // record offset 24 bits, flags above
    std::uint64_t reference = 0;
    std::memcpy(&reference, &words[14], 8);
    // Words 14 and 15 form one 64-bit address: 0x50000 + 0x100.
    EXPECT_EQ(reference, 0x50100u);
}

TEST(VulkanStructureRecords, SizesAreRaisedToMultiplesOf256) {
    EXPECT_EQ(vulkanRoundUp256(1), 256u);
    EXPECT_EQ(vulkanRoundUp256(257), 512u);
    // Zero is already a multiple and stays zero; it is not raised to 256.
    EXPECT_EQ(vulkanRoundUp256(0), 0u);
}

TEST(VulkanShaderBindingTableLayout, TheExampleTable) {
    std::vector<std::uint8_t> handles;
    // Four packed 32-byte handles, 128 bytes in all, filled with 0x10, 0x11, 0x12 and 0x13 so that
    // each record can be traced to its group.
    for (std::uint8_t group = 0; group < 4; group++)
        handles.insert(handles.end(), 32, static_cast<std::uint8_t>(0x10 + group));
    const RenderPipelineProgram rayGen[] = {{0}};
    const RenderPipelineProgram miss[] = {{1}, {2}};
    const RenderPipelineProgram callable[] = {{3}};
    RenderShaderBindingGroups groups;
    groups.rayGen = {rayGen, 1};
    groups.miss = {miss, 2};
    groups.callable = {callable, 1};
    RenderShaderBindingTableInfo table;
    // Handles of 32 bytes with a base alignment of 64 give records of 64 bytes, half handle and
    // half padding.
    writeVulkanShaderBindingTable(table, groups, handles, 32, 32, 64);
    const RenderShaderBindingGroupsInfo& g = table.groups;
    EXPECT_EQ(g.rayGen.offset, 0u);
    EXPECT_EQ(g.rayGen.size, 64u);
    EXPECT_EQ(g.rayGen.stride, 64u);
    EXPECT_EQ(g.miss.offset, 64u);
    EXPECT_EQ(g.miss.size, 128u);
    // A kind without programs gets an all-zero region instead of the running offset, and it takes
    // up no room in the table.
    EXPECT_EQ(g.hitGroup.offset, 0u);
    EXPECT_EQ(g.hitGroup.size, 0u);
    EXPECT_EQ(g.hitGroup.stride, 0u);
    // Follows the misses directly: 64 + 128 = 192, since the empty hit group adds nothing.
    EXPECT_EQ(g.callable.offset, 192u);
    EXPECT_EQ(g.callable.size, 64u);
    EXPECT_EQ(g.callable.startIndex, 0u);
    ASSERT_EQ(table.tableBufferData.size(), 256u);
    EXPECT_EQ(table.tableBufferData[0], 0x10);
    EXPECT_EQ(table.tableBufferData[31], 0x10);
    EXPECT_EQ(table.tableBufferData[32], 0);  // the record's padding
    EXPECT_EQ(table.tableBufferData[64], 0x11);
    EXPECT_EQ(table.tableBufferData[128], 0x12);
    EXPECT_EQ(table.tableBufferData[192], 0x13);
}

TEST(VulkanShaderBindingTableLayout, AnUnknownProgramLeavesItsRecordZero) {
    const std::vector<std::uint8_t> handles(32, 0xEE);
    // The marker for an unknown name is no index into the handles, so the writer must recognise it
    // before it copies.
    const RenderPipelineProgram rayGen[] = {{renderUnknownProgram}};
    RenderShaderBindingGroups groups;
    groups.rayGen = {rayGen, 1};
    RenderShaderBindingTableInfo table;
    writeVulkanShaderBindingTable(table, groups, handles, 32, 32, 64);
    // One record needs just 64 bytes, yet the buffer has 256: the table's total size is raised to
    // a multiple of 256.
    ASSERT_EQ(table.tableBufferData.size(), 256u);
    // The one handle offered is all 0xEE, so a copy made by mistake would show in whichever record
    // it landed.
    for (std::uint8_t byte : table.tableBufferData)
        ASSERT_EQ(byte, 0);
}

}  // namespace
}  // namespace torvid
