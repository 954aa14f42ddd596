// Ray-tracing programs, acceleration-structure records and shader binding
// tables of the Direct3D 12 back end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "addressed_buffer.h"
#include "d3d12_raytracing_plans.h"
#include "torvid/render_objects.h"

namespace torvid {
namespace {

using Names = std::vector<std::string>;

// Planning works on names and types alone, so the library's shader pointer can be null.
TEST(D3D12RaytracingPrograms, AHitGroupHidesTheShadersItNames) {
    const RenderRaytracingPipelineLibrarySymbol symbols[] = {
        {"rg", RenderRaytracingShaderType::RAYGEN, nullptr, nullptr, 0},
        {"ms", RenderRaytracingShaderType::MISS, nullptr, nullptr, 0},
        {"ch", RenderRaytracingShaderType::CLOSEST_HIT, nullptr, nullptr, 0},
    };
    const RenderRaytracingPipelineLibrary library{nullptr, symbols, 3};
    const RenderRaytracingPipelineHitGroup group{"hg", "ch", nullptr, nullptr};
    RenderRaytracingPipelineDesc desc;
    desc.libraries = &library;
    desc.librariesCount = 1;
    desc.hitGroups = &group;
    desc.hitGroupsCount = 1;
    D3D12RaytracingPipelinePlan plan;
    planD3D12RaytracingPipeline(desc, plan);
    // Symbols come first in library order and hit groups follow. "ch" is left out because the
    // group "hg" names it, so the group takes position 2. Shader tables refer to programs by
    // position, which makes this order binding.
    EXPECT_EQ(plan.programs.names(), (Names{"rg", "ms", "hg"}));
    ASSERT_EQ(plan.exports.size(), 3u);
    EXPECT_EQ(plan.exports[2].exportName, "ch");  // still exported, only not addressable
    EXPECT_EQ(plan.librarySymbolCounts, (std::vector<std::uint32_t>{3}));
}

TEST(D3D12RaytracingPrograms, AnExportNameIsUsedOverTheImportName) {
    const RenderRaytracingPipelineLibrarySymbol symbols[] = {
        {"RayGenMain", RenderRaytracingShaderType::RAYGEN, "primaryRays", nullptr, 0},
        {"MissMain", RenderRaytracingShaderType::MISS, nullptr, nullptr, 0},
    };
    // The second library repeats a name to separate two rules: the program list holds a name once,
    // while the export list keeps an entry for each symbol of each library.
    const RenderRaytracingPipelineLibrarySymbol second[] = {
        {"MissMain", RenderRaytracingShaderType::MISS, nullptr, nullptr, 0},  // a duplicate name
    };
    const RenderRaytracingPipelineLibrary libraries[] = {{nullptr, symbols, 2}, {nullptr, second, 1}};
    RenderRaytracingPipelineDesc desc;
    desc.libraries = libraries;
    desc.librariesCount = 2;
    D3D12RaytracingPipelinePlan plan;
    planD3D12RaytracingPipeline(desc, plan);
    EXPECT_EQ(plan.programs.names(), (Names{"primaryRays", "MissMain"}));
    ASSERT_EQ(plan.exports.size(), 3u);
    EXPECT_EQ(plan.exports[0].exportName, "primaryRays");
    // Both names are kept, since the export has to find the shader under its name in the library
    // and then publish it under the other.
    EXPECT_EQ(plan.exports[0].importName, "RayGenMain");
    // The export list is flat, and these counts divide it again: the first two entries belong to
    // library 0 and the third to library 1.
    EXPECT_EQ(plan.librarySymbolCounts, (std::vector<std::uint32_t>{2, 1}));
}

TEST(D3D12ShaderRecords, ThreeRootParametersGiveSixtyFourByteRecords) {
    // There are no root constants, so the three parameters are 8-byte addresses or table handles,
    // at 0, 8 and 16.
    const D3D12RootArgumentLayout layout = d3d12RootArgumentLayout({}, 3);
    EXPECT_EQ(layout.offsets, (std::vector<std::uint32_t>{0, 8, 16}));
    EXPECT_EQ(layout.size, 24u);
    // A record is a 32-byte shader identifier plus its arguments, raised to a multiple of 64. So
    // 32 + 24 = 56 gives 64, the identifier alone also gives 64, and 32 + 40 = 72 gives 128.
    EXPECT_EQ(d3d12ShaderRecordSize(layout.size), 64u);
    EXPECT_EQ(d3d12ShaderRecordSize(0), 64u);
    EXPECT_EQ(d3d12ShaderRecordSize(40), 128u);
}

TEST(D3D12ShaderRecords, RootConstantsTakeTheirValuesRoundedToEightBytes) {
    RenderPushConstantRange twelve;
    twelve.size = 12;
    RenderPushConstantRange six;
    six.size = 6;
    // The 4 counts all root parameters, the two constant ranges included. 12 bytes take 16 and 6
    // bytes take 8, so the two 8-byte parameters start at 24 and 32, and the end is 40. The
    // rounding keeps those 8-byte values aligned.
    const D3D12RootArgumentLayout layout = d3d12RootArgumentLayout({twelve, six}, 4);
    EXPECT_EQ(layout.offsets, (std::vector<std::uint32_t>{0, 16, 24, 32}));
    EXPECT_EQ(layout.size, 40u);
}

TEST(D3D12ShaderBindingTable, GroupsFollowEachOtherAndRecordsCarryIdentifiersAndArguments) {
    std::vector<std::vector<std::uint8_t>> identifierBytes;
    std::vector<const void*> identifiers;
    identifierBytes.reserve(6);
    for (std::uint8_t p = 0; p < 6; p++) {
        // An identifier repeats one byte, 0xA0 plus the program's number, so a single byte of the
        // finished table tells which program was written there.
        identifierBytes.emplace_back(32, static_cast<std::uint8_t>(0xA0 + p));
        identifiers.push_back(identifierBytes.back().data());
    }
    const RenderPipelineProgram rayGen[] = {{0}};
    // The order is deliberately not ascending, so that writing records by program number instead
    // of by their place in the group would be caught.
    const RenderPipelineProgram miss[] = {{2}, {1}};
    const RenderPipelineProgram hits[] = {{3}, {4}, {5}};
    RenderShaderBindingGroups groups;
    groups.rayGen = {rayGen, 1};
    groups.miss = {miss, 2};
    groups.hitGroup = {hits, 3};
    // These are three 8-byte argument slots with the handle in the second. The same bytes go into
    // the records after their identifiers.
    std::vector<std::uint8_t> arguments(24, 0);
    const std::uint64_t handle = 0x1122334455667788ull;
    std::memcpy(arguments.data() + 8, &handle, 8);

    RenderShaderBindingTableInfo table;
    writeD3D12ShaderBindingTable(table, groups, 64, identifiers, arguments);
    EXPECT_EQ(table.groups.rayGen.offset, 0u);
    EXPECT_EQ(table.groups.rayGen.size, 64u);
    // A group starts where the one before ends: ray generation takes 1 * 64 bytes, the miss group
    // starts at 64 with 2 * 64, and the hit groups start at 192 with 3 * 64, ending at 384.
    EXPECT_EQ(table.groups.miss.offset, 64u);
    EXPECT_EQ(table.groups.miss.size, 128u);
    EXPECT_EQ(table.groups.hitGroup.offset, 192u);
    EXPECT_EQ(table.groups.hitGroup.size, 192u);
    EXPECT_EQ(table.groups.hitGroup.stride, 64u);
    // A group without programs is all zeros, its offset included, and does not point at the end of
    // the table.
    EXPECT_EQ(table.groups.callable.offset, 0u);
    EXPECT_EQ(table.groups.callable.size, 0u);
    EXPECT_EQ(table.groups.callable.stride, 0u);
    ASSERT_EQ(table.tableBufferData.size(), 512u);  // 384 raised to 512
    EXPECT_EQ(table.tableBufferData[0], 0xA0);
    EXPECT_EQ(table.tableBufferData[64], 0xA2);   // the first miss record is program 2
    EXPECT_EQ(table.tableBufferData[128], 0xA1);
    // 192 is the hit group's start, 128 skips two records and 31 is the last identifier byte, so
    // the whole identifier of program 5 was copied.
    EXPECT_EQ(table.tableBufferData[192 + 128 + 31], 0xA5);
    std::uint64_t written = 0;
    // The handle of the second hit record lies at 192 + 64, past the 32-byte identifier, in the
    // second argument slot: byte 296.
    std::memcpy(&written, table.tableBufferData.data() + 192 + 64 + 32 + 8, 8);
    EXPECT_EQ(written, handle);
    // The padding after the last record begins at 384 and has to be zero.
    EXPECT_EQ(table.tableBufferData[384], 0);
}

TEST(D3D12ShaderBindingTable, AnUnknownProgramLeavesItsIdentifierZero) {
    std::vector<std::uint8_t> identifier(32, 0xEE);
    const std::vector<const void*> identifiers = {identifier.data()};
    // The identifier list has one entry, so the unknown marker must be recognised before it is
    // used as an index. The 0xEE bytes would show up if an identifier were copied anyway.
    const RenderPipelineProgram rayGen[] = {{renderUnknownProgram}};
    RenderShaderBindingGroups groups;
    groups.rayGen = {rayGen, 1};
    RenderShaderBindingTableInfo table;
    writeD3D12ShaderBindingTable(table, groups, 64, identifiers, {});
    // One 64-byte record is raised to 256. All of it is zero: the identifier was skipped, there
    // are no arguments and the rest is padding.
    ASSERT_EQ(table.tableBufferData.size(), 256u);
    for (std::uint8_t byte : table.tableBufferData)
        ASSERT_EQ(byte, 0);
}

using testing_support::AddressedBuffer;

// Copying with memcpy reads a value at any offset without alignment or aliasing trouble. The
// offset is not checked against the size, so the tests assert the buffer's size before reading.
template <typename T>
T readAt(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

TEST(D3D12StructureRecords, AGeometryRecordIsFiftySixBytes) {
    // The buffer is built with a made-up GPU address. A record must hold that address plus the
    // reference's offset, for example 0x10000 + 0x40 = 0x10040.
    AddressedBuffer vertices(0x10000);
    AddressedBuffer indices(0x20000);
    RenderBottomLevelASMesh meshes[2];
    meshes[0].vertexBuffer = {&vertices, 0x40};
    meshes[0].indexBuffer = {&indices, 0x8};
    meshes[0].vertexFormat = RenderFormat::R32G32B32_FLOAT;
    meshes[0].indexFormat = RenderFormat::R16_UINT;
    meshes[0].vertexCount = 100;
    meshes[0].indexCount = 30;
    meshes[0].vertexStride = 12;
    meshes[0].isOpaque = true;
    // The second mesh has no index buffer and is not marked opaque, which covers the null address
    // and the cleared flag in the second record.
    meshes[1].vertexBuffer = {&vertices, 0};
    meshes[1].vertexFormat = RenderFormat::R32G32B32_FLOAT;
    meshes[1].vertexCount = 4;
    meshes[1].vertexStride = 16;
    RenderBottomLevelASBuildInfo info;
    fillD3D12BottomLevelBuildData(info, meshes, 2, true, false);
    // Two records of 56 bytes lie back to back, so the fields of the second are read at 56 plus
    // their offset.
    ASSERT_EQ(info.buildData.size(), 112u);
    EXPECT_EQ(info.meshCount, 2u);
    EXPECT_TRUE(info.preferFastBuild);
    EXPECT_FALSE(info.preferFastTrace);
    const std::vector<std::uint8_t>& b = info.buildData;
    EXPECT_EQ(readAt<std::uint32_t>(b, 0), 0u);     // triangles
    EXPECT_EQ(readAt<std::uint32_t>(b, 4), 0x3u);   // opaque and no duplicate any-hit
    EXPECT_EQ(readAt<std::uint64_t>(b, 8), 0u);     // no transform
    EXPECT_EQ(readAt<std::uint32_t>(b, 16), static_cast<std::uint32_t>(DXGI_FORMAT_R16_UINT));
    EXPECT_EQ(readAt<std::uint32_t>(b, 20), static_cast<std::uint32_t>(DXGI_FORMAT_R32G32B32_FLOAT));
    EXPECT_EQ(readAt<std::uint32_t>(b, 24), 30u);
    EXPECT_EQ(readAt<std::uint32_t>(b, 28), 100u);
    EXPECT_EQ(readAt<std::uint64_t>(b, 32), 0x20008u);
    EXPECT_EQ(readAt<std::uint64_t>(b, 40), 0x10040u);
    EXPECT_EQ(readAt<std::uint64_t>(b, 48), 12u);
    // The flags of the first mesh were 0x1 | 0x2. Here only the opaque bit is gone, so the
    // no-duplicate bit is set for both.
    EXPECT_EQ(readAt<std::uint32_t>(b, 56 + 4), 0x2u);  // not opaque
    EXPECT_EQ(readAt<std::uint64_t>(b, 56 + 32), 0u);   // no index buffer
    const D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS inputs = d3d12BottomLevelInputs(info);
    EXPECT_EQ(inputs.Type, D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL);
    // 8 is D3D12's prefer-fast-build flag, matching the true and false passed to the fill call.
    EXPECT_EQ(inputs.Flags, static_cast<D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAGS>(8));
    EXPECT_EQ(inputs.NumDescs, 2u);
    EXPECT_EQ(inputs.DescsLayout, D3D12_ELEMENTS_LAYOUT_ARRAY);
    // The inputs point straight at the bytes in info, so info must stay alive and unchanged until
    // the build has been recorded.
    EXPECT_EQ(static_cast<const void*>(inputs.pGeometryDescs), static_cast<const void*>(info.buildData.data()));
}

TEST(D3D12StructureRecords, ThreeInstancesHoldTwoHundredFiftySixBytesOfSixtyFourByteRecords) {
    AddressedBuffer structure(0x50000);
    RenderTopLevelASInstance instances[3];
    for (int i = 0; i < 3; i++) {
        instances[i].bottomLevelAS = {&structure, std::uint64_t(0x100) * i};
        instances[i].instanceID = 0xAB000000u + i;   // only 24 bits are kept
        instances[i].instanceMask = 0x1FF;           // only 8 bits
        // Only the low 24 bits are kept, giving 2, and flags of 0x101 keep their low byte, giving
        // 1. Packed together they make 0x01000002 again, but the top byte now comes from the flags
        // and not from this value.
        instances[i].instanceContributionToHitGroupIndex = 0x01000002;
        instances[i].flags = 0x101;
        instances[i].transform[0][0] = 1.0f;
        // The transform is three rows of four floats, so [2][3] is float 11, at byte 44. Adding
        // the index shows that each instance gets its own matrix: instance 1 holds 6.
        instances[i].transform[2][3] = 5.0f + i;
    }
    RenderTopLevelASBuildInfo info;
    fillD3D12TopLevelBuildData(info, instances, 3, false, true);
    // Three records take 192 bytes, and the buffer is raised to 256. The instance count must
    // therefore be kept apart, as the size would suggest four.
    ASSERT_EQ(info.instancesBufferData.size(), 256u);
    EXPECT_EQ(info.instanceCount, 3u);
    const std::vector<std::uint8_t>& b = info.instancesBufferData;
    EXPECT_EQ(readAt<float>(b, 64 + 0), 1.0f);
    EXPECT_EQ(readAt<float>(b, 64 + 44), 6.0f);
    // The id 0xAB000001 loses its top byte and leaves 1, and the mask 0x1FF is cut to 0xFF and
    // placed in the top 8 bits.
    EXPECT_EQ(readAt<std::uint32_t>(b, 64 + 48), 0xFF000001u);  // id 24 bits, mask above
    EXPECT_EQ(readAt<std::uint32_t>(b, 64 + 52), 0x01000002u);  // contribution 24 bits, flags above
    EXPECT_EQ(readAt<std::uint64_t>(b, 64 + 56), 0x50100u);
    EXPECT_EQ(b[192], 0);
    // Unlike the bottom-level inputs, which hold a CPU pointer, the instances are given as a GPU
    // address. The caller supplies the address of the buffer that holds these records.
    const D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS inputs = d3d12TopLevelInputs(info, 0x9000);
    EXPECT_EQ(inputs.Type, D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL);
    // 4 is D3D12's prefer-fast-trace flag, since the two preferences were passed the other way
    // round here.
    EXPECT_EQ(inputs.Flags, static_cast<D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAGS>(4));
    EXPECT_EQ(inputs.NumDescs, 3u);
    EXPECT_EQ(inputs.InstanceDescs, 0x9000u);
}

TEST(D3D12StructureRecords, SizesAreRaisedToMultiplesOf256) {
    // The three values cover both sides of the boundary: an exact multiple stays as it is, and one
    // byte more moves to the next.
    EXPECT_EQ(d3d12RoundUp256(1), 256u);
    EXPECT_EQ(d3d12RoundUp256(256), 256u);
    EXPECT_EQ(d3d12RoundUp256(257), 512u);
}

TEST(D3D12RayDispatch, RegionsFromTheTableAddress) {
    RenderShaderBindingGroupsInfo groups;
    groups.rayGen = {0, 64, 64, 0};
    // The last value is a start index, which moves the start address by whole records: 0x70000 +
    // 64 + 1 * 64 = 0x70080.
    groups.miss = {64, 128, 64, 1};
    groups.hitGroup = {192, 192, 64, 0};
    const D3D12_DISPATCH_RAYS_DESC desc = d3d12DispatchRaysDesc(0x70000, groups, 640, 480, 1);
    EXPECT_EQ(desc.RayGenerationShaderRecord.StartAddress, 0x70000u);
    EXPECT_EQ(desc.RayGenerationShaderRecord.SizeInBytes, 64u);
    EXPECT_EQ(desc.MissShaderTable.StartAddress, 0x70000u + 64 + 64);
    EXPECT_EQ(desc.MissShaderTable.SizeInBytes, 128u);
    EXPECT_EQ(desc.MissShaderTable.StrideInBytes, 64u);
    EXPECT_EQ(desc.HitGroupTable.StartAddress, 0x70000u + 192);
    // The callable group was left at its defaults, so its address is expected to be null and not
    // the table's base address 0x70000.
    EXPECT_EQ(desc.CallableShaderTable.StartAddress, 0u);
    EXPECT_EQ(desc.CallableShaderTable.SizeInBytes, 0u);
    EXPECT_EQ(desc.Width, 640u);
    EXPECT_EQ(desc.Height, 480u);
    EXPECT_EQ(desc.Depth, 1u);
}

}  // namespace
}  // namespace torvid
