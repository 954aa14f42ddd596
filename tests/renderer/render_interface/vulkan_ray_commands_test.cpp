// The records the ray-tracing commands hand to Vulkan, built without a
// device: the software device here has no ray-tracing extensions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "vulkan_command_list.h"

namespace torvid {
namespace {

// Checks the pure functions that turn the renderer's ray-tracing descriptions into Vulkan records,
// so no device is needed and addresses and handles are invented numbers. One group covers the
// shader table regions of a dispatch, the others the flags, geometry and ranges of acceleration
// structure builds. Bottom-level builds read their input from a byte buffer that bottomLevelInfo
// lays out, geometry records first and triangle counts after them. The build records point into
// memory the caller owns, which must therefore outlive their use.
struct RegionCase {
    const char* name;
    RenderShaderBindingGroupsInfo groups;
    VkStridedDeviceAddressRegionKHR rayGen, miss, hitGroup, callable;
};

// The Vulkan structure has no comparison operator, so its three fields are compared one by one.
bool sameRegion(const VkStridedDeviceAddressRegionKHR& a, const VkStridedDeviceAddressRegionKHR& b) {
    return a.deviceAddress == b.deviceAddress && a.stride == b.stride && a.size == b.size;
}

TEST(RayDispatchRegions, ComeFromTheTableAddressAndTheGroups) {
    constexpr VkDeviceAddress table = 0x10000;
    // The groups list offset, size, stride and start index, while the Vulkan regions list address,
    // stride and size, so the middle numbers swap. A start index moves the address by whole
    // strides and leaves the size alone: the hit group at offset 192 with index 2 and stride 64
    // begins at table + 192 + 128. An empty group becomes an all-zero region, not one that points
    // at the table, even with a start index of 3.
    const std::vector<RegionCase> cases = {
        {"one ray generation, two misses, no hit groups, one callable",
         {{0, 64, 64, 0}, {64, 128, 64, 0}, {0, 0, 0, 0}, {192, 64, 64, 0}},
         {table, 64, 64},
         {table + 64, 64, 128},
         {0, 0, 0},
         {table + 192, 64, 64}},
        {"start indexes step by the stride",
         {{0, 64, 64, 0}, {64, 128, 64, 1}, {192, 192, 64, 2}, {0, 0, 0, 3}},
         {table, 64, 64},
         {table + 128, 64, 128},
         {table + 192 + 128, 64, 192},
         {0, 0, 0}},
        {"no programs at all", {}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const VulkanRayRegions regions = traceRaysRegions(table, c.groups);
        EXPECT_TRUE(sameRegion(regions.rayGen, c.rayGen));
        EXPECT_TRUE(sameRegion(regions.miss, c.miss));
        EXPECT_TRUE(sameRegion(regions.hitGroup, c.hitGroup));
        EXPECT_TRUE(sameRegion(regions.callable, c.callable));
    }
}

TEST(StructureBuildFlags, FollowThePreferences) {
    EXPECT_EQ(accelerationStructureBuildFlags(false, false), 0u);
    // The first argument is the fast-build preference (0x8), the second the fast-trace one (0x4).
    // Two adjacent bools are easily swapped, and these two lines would catch it.
    EXPECT_EQ(accelerationStructureBuildFlags(true, false), 0x8u);
    EXPECT_EQ(accelerationStructureBuildFlags(false, true), 0x4u);
    EXPECT_EQ(accelerationStructureBuildFlags(true, true), 0xCu);
}

// Builds the input the way bottomLevelBuildRecords reads it. Passing fewer counts than meshes
// leaves the count section short, which the cases without counts use on purpose.
RenderBottomLevelASBuildInfo bottomLevelInfo(std::uint32_t meshCount, const std::vector<std::uint32_t>& counts) {
    RenderBottomLevelASBuildInfo info;
    info.meshCount = meshCount;
    info.preferFastTrace = true;
    // One geometry record per mesh, followed by 4 bytes for each count given.
    info.buildData.resize(meshCount * sizeof(VkAccelerationStructureGeometryKHR) + counts.size() * 4);
    for (std::uint32_t mesh = 0; mesh < meshCount; mesh++) {
        VkAccelerationStructureGeometryKHR geometry{};
        geometry.sType = VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR;
        geometry.geometryType = VK_GEOMETRY_TYPE_TRIANGLES_KHR;
        // A distinct value per mesh, so the test can tell which record it is looking at.
        geometry.geometry.triangles.maxVertex = 100 + mesh;
        std::memcpy(info.buildData.data() + mesh * sizeof(geometry), &geometry, sizeof(geometry));
    }
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < counts.size(); i++) {
        // The counts start right after the last geometry record. Copying bytes avoids writing
        // through a cast pointer into the byte vector.
        std::memcpy(info.buildData.data() + meshCount * sizeof(VkAccelerationStructureGeometryKHR) + i * 4,
                    &counts[i], 4);
        total += counts[i];
    }
    // With counts this is their sum, 14 for {5, 9}, which matches neither mesh's range. Without
    // counts, 7 is a value that can only have come from this field.
    info.primitiveCount = counts.empty() ? 7 : total;
    return info;
}

TEST(BottomLevelBuilds, RecordEachMeshWithItsOwnRange) {
    struct Case {
        const char* name;
        RenderBottomLevelASBuildInfo info;
        bool recorded;
        std::vector<std::uint32_t> ranges;
    };
    // The build info's total can stand in for a missing count only with a single mesh; with two
    // there is no telling how to split it, so the function returns false. No meshes also gives
    // false.
    const std::vector<Case> cases = {
        {"two meshes with their counts", bottomLevelInfo(2, {5, 9}), true, {5, 9}},
        {"one mesh with its count", bottomLevelInfo(1, {4}), true, {4}},
        {"one mesh without a count takes the build info's", bottomLevelInfo(1, {}), true, {7}},
        {"two meshes without counts are not built", bottomLevelInfo(2, {}), false, {}},
        {"no meshes", bottomLevelInfo(0, {}), false, {}},
    };
    // Never dereferenced, only compared with what the record holds.
    const auto destination = reinterpret_cast<VkAccelerationStructureKHR>(std::uintptr_t{0x5000});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VkAccelerationStructureBuildGeometryInfoKHR info{};
        std::vector<VkAccelerationStructureBuildRangeInfoKHR> ranges;
        ASSERT_EQ(bottomLevelBuildRecords(c.info, destination, 0x9000, info, ranges), c.recorded);
        // When nothing is recorded, the contents of `info` and `ranges` are left unchecked.
        if (!c.recorded)
            continue;
        EXPECT_EQ(info.sType, VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR);
        EXPECT_EQ(info.type, VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR);
        EXPECT_EQ(info.mode, VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR);
        EXPECT_EQ(info.flags, VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_TRACE_BIT_KHR);
        EXPECT_EQ(info.srcAccelerationStructure, VkAccelerationStructureKHR{VK_NULL_HANDLE});
        EXPECT_EQ(info.dstAccelerationStructure, destination);
        EXPECT_EQ(info.geometryCount, c.info.meshCount);
        // The geometry is not copied: the record points straight into buildData, so resizing or
        // destroying that vector would leave the pointer dangling.
        EXPECT_EQ(static_cast<const void*>(info.pGeometries), static_cast<const void*>(c.info.buildData.data()));
        // Looks at the last mesh: with two meshes it was given 100 + 1 = 101, which is 99 + 2.
        // This also shows that the records are read at the right spacing.
        EXPECT_EQ(info.pGeometries[info.geometryCount - 1].geometry.triangles.maxVertex, 99 + c.info.meshCount);
        EXPECT_EQ(info.scratchData.deviceAddress, 0x9000u);
        ASSERT_EQ(ranges.size(), c.ranges.size());
        for (std::size_t i = 0; i < ranges.size(); i++) {
            // Each range takes its own mesh's count, 5 and then 9. The zero offsets below mean
            // that a range adds no shift to its geometry's data.
            EXPECT_EQ(ranges[i].primitiveCount, c.ranges[i]);
            EXPECT_EQ(ranges[i].primitiveOffset, 0u);
            EXPECT_EQ(ranges[i].firstVertex, 0u);
            EXPECT_EQ(ranges[i].transformOffset, 0u);
        }
    }
    // The size callers reserve has to agree with the layout above: a geometry record plus a 4-byte
    // count for each of the 3 meshes.
    EXPECT_EQ(bottomLevelBuildDataSize(3), 3 * (sizeof(VkAccelerationStructureGeometryKHR) + 4));
}

TEST(TopLevelBuilds, RecordOneInstancesGeometryByAddress) {
    RenderTopLevelASBuildInfo buildInfo;
    // The instances become the primitives of one geometry, so 12 appears in the range while
    // geometryCount stays 1.
    buildInfo.instanceCount = 12;
    buildInfo.preferFastBuild = true;
    const auto destination = reinterpret_cast<VkAccelerationStructureKHR>(std::uintptr_t{0x6000});
    VkAccelerationStructureGeometryKHR geometry{};
    VkAccelerationStructureBuildGeometryInfoKHR info{};
    VkAccelerationStructureBuildRangeInfoKHR range{};
    // The scratch address comes before the instance buffer's. Both are plain integers, so the
    // different values are what would expose a swap.
    topLevelBuildRecords(buildInfo, destination, 0x9100, 0xA200, geometry, info, range);
    EXPECT_EQ(geometry.geometryType, VK_GEOMETRY_TYPE_INSTANCES_KHR);
    EXPECT_EQ(geometry.geometry.instances.sType, VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_INSTANCES_DATA_KHR);
    // The address leads to the instance records themselves, not to a list of pointers to them.
    EXPECT_EQ(geometry.geometry.instances.arrayOfPointers, VK_FALSE);
    EXPECT_EQ(geometry.geometry.instances.data.deviceAddress, 0xA200u);
    EXPECT_EQ(info.type, VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR);
    EXPECT_EQ(info.mode, VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR);
    EXPECT_EQ(info.flags, VK_BUILD_ACCELERATION_STRUCTURE_PREFER_FAST_BUILD_BIT_KHR);
    EXPECT_EQ(info.dstAccelerationStructure, destination);
    EXPECT_EQ(info.geometryCount, 1u);
    // The record refers to the caller's geometry variable, which has to stay alive until the build
    // command has been recorded.
    EXPECT_EQ(info.pGeometries, &geometry);
    EXPECT_EQ(info.scratchData.deviceAddress, 0x9100u);
    EXPECT_EQ(range.primitiveCount, 12u);
    EXPECT_EQ(range.primitiveOffset, 0u);
}

}  // namespace
}  // namespace torvid
