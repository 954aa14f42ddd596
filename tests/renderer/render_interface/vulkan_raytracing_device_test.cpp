// Ray tracing on the Vulkan device of this machine (lavapipe, validation
// on). Lavapipe has no ray-tracing extensions: without them the pipeline,
// the sizing and the binding table print their failure and change nothing.
// The device's own steps are then shown with the ray-tracing entry points
// stood in for, and the tests that need a real ray-tracing device skip.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "testbench/vulkan_device_fixture.h"
#include "testbench/vulkan_test_output.h"
#include "vulkan_command_list.h"
#include "vulkan_device.h"
#include "vulkan_raytracing.h"

namespace torvid {
namespace {

using testing_support::PrintedOutput;
using testing_support::printedBy;

// Vulkan's VK_ERROR_EXTENSION_NOT_PRESENT is -7; read as an unsigned 32-bit number it is
// 0xFFFFFFF9, the form in which the failure lines below print it.
constexpr const char* extensionMissing = "0xFFFFFFF9";

// Prepares the smallest useful pipeline description: one library with three symbols and one hit
// group. The description holds raw pointers into the member vectors and to the layout, so these
// members must keep their contents and their place until the last createRaytracingPipeline call of
// a test.
class VulkanRaytracingTest : public testing_support::VulkanDeviceTest {
protected:
    void SetUp() override {
        // The base fixture goes first, because the steps below use its device and its shader
        // helper.
        VulkanDeviceTest::SetUp();
        // A compute shader is enough here. The tests that create a pipeline from it run either
        // without ray tracing or with the creation entry point stood in for, so it is never
        // compiled as a ray-tracing shader.
        library = shader("fill.comp");
        // The order fixes the stage indices: a is 0, b is 1, c is 2. The null export name makes a
        // symbol known by its first name, which is why the tests look up "a" and "b".
        symbols = {{"a", RenderRaytracingShaderType::RAYGEN, nullptr, nullptr, 0},
                   {"b", RenderRaytracingShaderType::MISS, nullptr, nullptr, 0},
                   {"c", RenderRaytracingShaderType::CLOSEST_HIT, nullptr, nullptr, 0}};
        // Takes the address of the symbols once that vector is complete; adding a symbol later
        // could move the storage and leave this pointer dangling.
        libraries = {{library.get(), symbols.data(), 3}};
        // The group h uses c as its closest-hit shader; the two null names leave its other two
        // shader slots unused.
        hitGroups = {{"h", "c", nullptr, nullptr}};
        desc.libraries = libraries.data();
        desc.librariesCount = 1;
        desc.hitGroups = hitGroups.data();
        desc.hitGroupsCount = 1;
        desc.maxRecursionDepth = 1;
        // The description keeps only a raw pointer to the layout, so the fixture owns it for the
        // length of the test.
        layout = device->createPipelineLayout(RenderPipelineLayoutDesc{});
        desc.pipelineLayout = layout.get();
    }

    std::unique_ptr<RenderShader> library;
    std::vector<RenderRaytracingPipelineLibrarySymbol> symbols;
    std::vector<RenderRaytracingPipelineLibrary> libraries;
    std::vector<RenderRaytracingPipelineHitGroup> hitGroups;
    std::unique_ptr<RenderPipelineLayout> layout;
    RenderRaytracingPipelineDesc desc;
};

// Unindexed positions of three floats.
RenderBottomLevelASMesh triangleMesh(const RenderBuffer* vertices, std::uint32_t vertexCount) {
    RenderBottomLevelASMesh mesh;
    mesh.vertexBuffer = {vertices, 0};
    mesh.vertexFormat = RenderFormat::R32G32B32_FLOAT;
    // Without an index buffer the triangles come from the vertices alone, vertexCount / 3 rounded
    // down: 4 vertices give 1 triangle, 9 give 3.
    mesh.vertexCount = vertexCount;
    // Three floats of 4 bytes, packed without a gap.
    mesh.vertexStride = 12;
    return mesh;
}

// While it lives the device counts as a ray-tracing device whose
// ray-tracing entry points are the given stand-ins.
class StandInRaytracing {
public:
    // The initialiser list saves the flag, the properties and the three entry points before the
    // body overwrites them. The entry points are global function pointers, so the swap reaches
    // whatever calls through them, not just this device object.
    explicit StandInRaytracing(VulkanDevice& device_)
        : device(device_), savedCapability(device_.capabilities.raytracing),
          savedProperties(device_.rtPipelineProperties), savedCreate(vkCreateRayTracingPipelinesKHR),
          savedSizes(vkGetAccelerationStructureBuildSizesKHR), savedHandles(vkGetRayTracingShaderGroupHandlesKHR) {
        device.capabilities.raytracing = true;
        // The base alignment is twice the handle size on purpose: a 32-byte handle then sits in a
        // 64-byte record, and the padding shows up in the offsets and strides the table test
        // checks.
        device.rtPipelineProperties.shaderGroupHandleSize = 32;
        device.rtPipelineProperties.shaderGroupHandleAlignment = 32;
        device.rtPipelineProperties.shaderGroupBaseAlignment = 64;
        capturedStages.clear();
        capturedGroups.clear();
        sizeQueries.clear();
        // A lambda without captures converts to the plain function pointer Vulkan needs. It cannot
        // reach the object, so it writes to the static members instead.
        vkCreateRayTracingPipelinesKHR = [](VkDevice, VkDeferredOperationKHR deferred, VkPipelineCache cache,
                                            std::uint32_t count, const VkRayTracingPipelineCreateInfoKHR* infos,
                                            const VkAllocationCallbacks*, VkPipeline* pipelines) {
            // The device is expected to create one pipeline at a time, neither deferred nor
            // through a pipeline cache.
            EXPECT_EQ(deferred, VK_NULL_HANDLE);
            EXPECT_EQ(cache, VK_NULL_HANDLE);
            EXPECT_EQ(count, 1u);
            // Copies the arrays, because the create info belongs to the caller and need not
            // outlive the call. The copies are shallow: names and specialisation pointers inside
            // the stages must not be followed later.
            capturedStages.assign(infos->pStages, infos->pStages + infos->stageCount);
            capturedGroups.assign(infos->pGroups, infos->pGroups + infos->groupCount);
            capturedDepth = infos->maxPipelineRayRecursionDepth;
            *pipelines = VK_NULL_HANDLE;  // nothing for the device to destroy
            // Success together with a null handle makes the device finish its bookkeeping, so the
            // pipeline still reports its three groups.
            return VK_SUCCESS;
        };
        vkGetAccelerationStructureBuildSizesKHR = [](VkDevice, VkAccelerationStructureBuildTypeKHR type,
                                                     const VkAccelerationStructureBuildGeometryInfoKHR* info,
                                                     const std::uint32_t* maxPrimitiveCounts,
                                                     VkAccelerationStructureBuildSizesInfoKHR* sizes) {
            EXPECT_EQ(type, VK_ACCELERATION_STRUCTURE_BUILD_TYPE_DEVICE_KHR);
            SizeQuery query;
            query.type = info->type;
            query.flags = info->flags;
            // Vulkan reads one maximum primitive count per geometry, so geometryCount is also the
            // length of this array.
            query.counts.assign(maxPrimitiveCounts, maxPrimitiveCounts + info->geometryCount);
            sizeQueries.push_back(query);
            // Neither size is a multiple of 256, so the rounding is visible: 1 becomes 256 and 257
            // becomes 512. A size passed through or rounded down would fail the test.
            sizes->accelerationStructureSize = 1;
            sizes->buildScratchSize = 257;
        };
        vkGetRayTracingShaderGroupHandlesKHR = [](VkDevice, VkPipeline, std::uint32_t first, std::uint32_t count,
                                                  std::size_t size, void* data) {
            // The handles are expected in one request that starts at group 0 and packs them 32
            // bytes apart; three groups make 96 bytes.
            EXPECT_EQ(first, 0u);
            EXPECT_EQ(size, std::size_t{count} * 32);
            auto* bytes = static_cast<std::uint8_t*>(data);
            // Fills the handle of group n with the byte 0x10 + n, so one byte of a finished table
            // tells which group it came from and cannot be mistaken for zero padding.
            for (std::uint32_t group = 0; group < count; group++)
                std::memset(bytes + group * 32, 0x10 + static_cast<int>(group), 32);
            return VK_SUCCESS;
        };
    }
    // Puts everything back, so that later tests see the device's own state and entry points. The
    // captures stay readable.
    ~StandInRaytracing() {
        device.capabilities.raytracing = savedCapability;
        device.rtPipelineProperties = savedProperties;
        vkCreateRayTracingPipelinesKHR = savedCreate;
        vkGetAccelerationStructureBuildSizesKHR = savedSizes;
        vkGetRayTracingShaderGroupHandlesKHR = savedHandles;
    }
    // A copy would restore the saved values a second time, perhaps over a newer swap.
    StandInRaytracing(const StandInRaytracing&) = delete;
    StandInRaytracing& operator=(const StandInRaytracing&) = delete;

    // What one sizing call asked for; counts has an entry for each geometry.
    struct SizeQuery {
        VkAccelerationStructureTypeKHR type{};
        VkBuildAccelerationStructureFlagsKHR flags = 0;
        std::vector<std::uint32_t> counts;
    };
    static inline std::vector<VkPipelineShaderStageCreateInfo> capturedStages;
    static inline std::vector<VkRayTracingShaderGroupCreateInfoKHR> capturedGroups;
    static inline std::uint32_t capturedDepth = 0;
    static inline std::vector<SizeQuery> sizeQueries;

private:
    VulkanDevice& device;
    bool savedCapability;
    VkPhysicalDeviceRayTracingPipelinePropertiesKHR savedProperties;
    PFN_vkCreateRayTracingPipelinesKHR savedCreate;
    PFN_vkGetAccelerationStructureBuildSizesKHR savedSizes;
    PFN_vkGetRayTracingShaderGroupHandlesKHR savedHandles;
};

// A failed creation still returns an object: its Vulkan handle is null and its group count is 0,
// while the names planned from the description remain.
TEST_F(VulkanRaytracingTest, WithoutRayTracingThePipelineFailsPlainlyAndStillNamesItsGroups) {
    if (vulkan->capabilities.raytracing)
        GTEST_SKIP() << "this device has ray tracing";
    std::unique_ptr<RenderPipeline> pipeline;
    PrintedOutput printed = printedBy([&] { pipeline = device->createRaytracingPipeline(desc, nullptr); });
    ASSERT_NE(pipeline, nullptr);
    EXPECT_EQ(printed.err, std::string("vkCreateRayTracingPipelinesKHR failed with error code ") + extensionMissing +
                               ".\n");
    const auto& vulkanPipeline = static_cast<const VulkanRaytracingPipeline&>(*pipeline);
    EXPECT_EQ(vulkanPipeline.vk, VK_NULL_HANDLE);
    EXPECT_EQ(vulkanPipeline.groupCount, 0u);
    // The names do not depend on Vulkan's answer. Groups a and b take 0 and 1, and the hit group
    // follows as 2.
    EXPECT_EQ(pipeline->getProgram("h").programIndex, 2u);
    RenderPipelineProgram unknown;
    printed = printedBy([&] { unknown = pipeline->getProgram("nothing"); });
    // An unknown name yields the all-ones index instead of a valid group, along with a printed
    // line.
    EXPECT_EQ(unknown.programIndex, 0xFFFFFFFFu);
    EXPECT_EQ(printed.err, "[torvid] The ray-tracing pipeline has no program named \"nothing\".\n");
}

TEST_F(VulkanRaytracingTest, WithoutRayTracingSizingAndTablesPrintTheirLineAndLeaveTheRecords) {
    if (vulkan->capabilities.raytracing)
        GTEST_SKIP() << "this device has ray tracing";
    const auto vertices = buffer(RenderHeapType::DEFAULT, RenderBufferFlags::ACCELERATION_STRUCTURE_INPUT, 4096);
    const RenderBottomLevelASMesh mesh = triangleMesh(vertices.get(), 3);
    RenderBottomLevelASBuildInfo bottom;
    // Recognisable old contents: if the failing call cleared or refilled the record, the
    // comparisons below would show it.
    bottom.buildData = {1, 2, 3};
    bottom.scratchSize = 77;
    PrintedOutput printed = printedBy([&] { device->setBottomLevelASBuildInfo(bottom, &mesh, 1, true, false); });
    EXPECT_EQ(printed.err, std::string("vkGetAccelerationStructureBuildSizesKHR failed with error code ") +
                               extensionMissing + ".\n");
    EXPECT_EQ(bottom.buildData, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(bottom.meshCount, 0u);
    EXPECT_EQ(bottom.scratchSize, 77u);
    // The call asked for a fast build, so a flag that is still false proves that the request was
    // not stored.
    EXPECT_FALSE(bottom.preferFastBuild);

    RenderTopLevelASInstance instance;
    RenderTopLevelASBuildInfo top;
    printed = printedBy([&] { device->setTopLevelASBuildInfo(top, &instance, 1, false, true); });
    EXPECT_EQ(printed.err, std::string("vkGetAccelerationStructureBuildSizesKHR failed with error code ") +
                               extensionMissing + ".\n");
    EXPECT_TRUE(top.instancesBufferData.empty());
    EXPECT_EQ(top.instanceCount, 0u);

    std::unique_ptr<RenderPipeline> pipeline;
    // Its output is dropped, since the test above already checks that line. The failed pipeline
    // only serves as an argument for the table call.
    printedBy([&] { pipeline = device->createRaytracingPipeline(desc, nullptr); });
    const RenderPipelineProgram rayGen[] = {{0}};
    RenderShaderBindingGroups groups;
    groups.rayGen = {rayGen, 1};
    RenderShaderBindingTableInfo table;
    table.tableBufferData = {9};
    printed = printedBy([&] { device->setShaderBindingTableInfo(table, groups, pipeline.get(), nullptr, 0); });
    EXPECT_EQ(printed.err, std::string("vkGetRayTracingShaderGroupHandlesKHR failed with error code ") +
                               extensionMissing + ".\n");
    EXPECT_EQ(table.tableBufferData, (std::vector<std::uint8_t>{9}));
    EXPECT_EQ(table.groups.rayGen.size, 0u);
}

TEST_F(VulkanRaytracingTest, ThePipelineHandsVulkanItsStagesAndGroups) {
    StandInRaytracing standIn(*vulkan);
    std::unique_ptr<RenderPipeline> pipeline;
    const PrintedOutput printed = printedBy([&] { pipeline = device->createRaytracingPipeline(desc, nullptr); });
    EXPECT_EQ(printed.err, "");
    // Stops the test when the count is wrong, since the lines below index into the captures.
    ASSERT_EQ(StandInRaytracing::capturedStages.size(), 3u);
    EXPECT_EQ(StandInRaytracing::capturedStages[0].stage, VK_SHADER_STAGE_RAYGEN_BIT_KHR);
    EXPECT_EQ(StandInRaytracing::capturedStages[1].stage, VK_SHADER_STAGE_MISS_BIT_KHR);
    EXPECT_EQ(StandInRaytracing::capturedStages[2].stage, VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR);
    ASSERT_EQ(StandInRaytracing::capturedGroups.size(), 3u);
    // Ray generation and miss each form a general group that names its stage. The closest-hit
    // shader gets no group of its own; stage 2 enters through the hit group.
    EXPECT_EQ(StandInRaytracing::capturedGroups[0].generalShader, 0u);
    EXPECT_EQ(StandInRaytracing::capturedGroups[1].generalShader, 1u);
    EXPECT_EQ(StandInRaytracing::capturedGroups[2].closestHitShader, 2u);
    EXPECT_EQ(StandInRaytracing::capturedGroups[2].anyHitShader, VK_SHADER_UNUSED_KHR);
    EXPECT_EQ(StandInRaytracing::capturedGroups[2].intersectionShader, VK_SHADER_UNUSED_KHR);
    EXPECT_EQ(StandInRaytracing::capturedDepth, 1u);
    EXPECT_EQ(static_cast<const VulkanRaytracingPipeline&>(*pipeline).groupCount, 3u);
    EXPECT_EQ(pipeline->getProgram("a").programIndex, 0u);
    EXPECT_EQ(pipeline->getProgram("b").programIndex, 1u);
    EXPECT_EQ(pipeline->getProgram("h").programIndex, 2u);

    // The table of the pipeline's groups: ray generation, both misses, the
    // hit group; records of 64 bytes holding each group's 32-byte handle.
    const RenderPipelineProgram rayGen[] = {pipeline->getProgram("a")};
    // Naming one program twice must give two records, not one shared record.
    const RenderPipelineProgram miss[] = {pipeline->getProgram("b"), pipeline->getProgram("b")};
    const RenderPipelineProgram hits[] = {pipeline->getProgram("h")};
    RenderShaderBindingGroups groups;
    groups.rayGen = {rayGen, 1};
    groups.miss = {miss, 2};
    groups.hitGroup = {hits, 1};
    RenderShaderBindingTableInfo table;
    device->setShaderBindingTableInfo(table, groups, pipeline.get(), nullptr, 0);
    // With 64-byte records the ray generation takes bytes 0 to 63, the two misses 64 to 191 and
    // the hit group 192 to 255, which makes 256 bytes.
    EXPECT_EQ(table.groups.miss.offset, 64u);
    EXPECT_EQ(table.groups.hitGroup.offset, 192u);
    EXPECT_EQ(table.groups.hitGroup.stride, 64u);
    ASSERT_EQ(table.tableBufferData.size(), 256u);
    EXPECT_EQ(table.tableBufferData[0], 0x10);
    // The second miss record starts at 64 + 64 = 128 and repeats the handle of group 1.
    EXPECT_EQ(table.tableBufferData[128], 0x11);
    EXPECT_EQ(table.tableBufferData[192], 0x12);
}

TEST_F(VulkanRaytracingTest, SizingAsksForEachMeshsCountsAndRoundsTheSizes) {
    StandInRaytracing standIn(*vulkan);
    const auto vertices = buffer(RenderHeapType::DEFAULT, RenderBufferFlags::ACCELERATION_STRUCTURE_INPUT, 4096);
    const RenderBottomLevelASMesh meshes[] = {triangleMesh(vertices.get(), 4), triangleMesh(vertices.get(), 9)};
    RenderBottomLevelASBuildInfo bottom;
    device->setBottomLevelASBuildInfo(bottom, meshes, 2, true, false);
    // Both meshes belong to one structure, so they are sized in a single query with two counts.
    ASSERT_EQ(StandInRaytracing::sizeQueries.size(), 1u);
    EXPECT_EQ(StandInRaytracing::sizeQueries[0].type, VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR);
    // Bit 0x8 is Vulkan's preference for a fast build, from the first of the two booleans; the
    // top-level call below sets the second one and gets 0x4, the preference for a fast trace.
    EXPECT_EQ(StandInRaytracing::sizeQueries[0].flags, 0x8u);
    EXPECT_EQ(StandInRaytracing::sizeQueries[0].counts, (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(bottom.accelerationStructureSize, 256u);  // 1 byte raised
    EXPECT_EQ(bottom.scratchSize, 512u);                // 257 bytes raised
    EXPECT_EQ(bottom.primitiveCount, 4u);
    EXPECT_TRUE(bottom.preferFastBuild);
    VkAccelerationStructureBuildGeometryInfoKHR build{};
    std::vector<VkAccelerationStructureBuildRangeInfoKHR> ranges;
    // Reads the stored record back the way a build does, to prove that the per-mesh counts survive
    // beside their sum of 4.
    ASSERT_TRUE(bottomLevelBuildRecords(bottom, VK_NULL_HANDLE, 0, build, ranges));
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].primitiveCount, 1u);
    EXPECT_EQ(ranges[1].primitiveCount, 3u);

    RenderTopLevelASInstance instances[3];
    RenderTopLevelASBuildInfo top;
    device->setTopLevelASBuildInfo(top, instances, 3, false, true);
    ASSERT_EQ(StandInRaytracing::sizeQueries.size(), 2u);
    EXPECT_EQ(StandInRaytracing::sizeQueries[1].type, VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR);
    EXPECT_EQ(StandInRaytracing::sizeQueries[1].flags, 0x4u);
    // A top-level structure has one geometry, and its primitive count is the number of instances.
    EXPECT_EQ(StandInRaytracing::sizeQueries[1].counts, (std::vector<std::uint32_t>{3}));
    // Three instance records of 64 bytes each.
    EXPECT_EQ(top.instancesBufferData.size(), 192u);
    EXPECT_EQ(top.instanceCount, 3u);
    EXPECT_EQ(top.accelerationStructureSize, 256u);
    EXPECT_EQ(top.scratchSize, 512u);
}

// Checks only what holds whatever sizes a driver reports: the structure size is not zero, and both
// sizes are multiples of 256.
TEST_F(VulkanRaytracingTest, ARealDeviceSizesATriangle) {
    if (!vulkan->capabilities.raytracing)
        GTEST_SKIP() << "lavapipe has no ray-tracing pipelines or acceleration structures";
    const auto vertices = buffer(RenderHeapType::DEFAULT, RenderBufferFlags::ACCELERATION_STRUCTURE_INPUT, 4096);
    const RenderBottomLevelASMesh mesh = triangleMesh(vertices.get(), 3);
    RenderBottomLevelASBuildInfo bottom;
    const PrintedOutput printed = printedBy([&] { device->setBottomLevelASBuildInfo(bottom, &mesh, 1, false, true); });
    EXPECT_EQ(printed.err, "");
    EXPECT_GT(bottom.accelerationStructureSize, 0u);
    EXPECT_EQ(bottom.accelerationStructureSize % 256, 0u);
    EXPECT_EQ(bottom.scratchSize % 256, 0u);
}

}  // namespace
}  // namespace torvid
