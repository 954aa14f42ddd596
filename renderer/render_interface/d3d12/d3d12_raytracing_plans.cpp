/*
 * Turns the renderer's ray-tracing descriptions into the plain structs and byte buffers Direct3D
 * 12 reads, without calling a device. A pipeline description becomes a flat export list and a set
 * of addressable program names. Shader tables go through three steps: root argument offsets give a
 * size, that size gives the record stride, and the stride places and fills the groups, whose infos
 * later become address ranges for a dispatch. Acceleration structures go through two: the fill
 * functions must run first, because the input functions read the counts, preferences and bytes
 * they store in the build info. No state is kept between calls beyond what the caller passes in.
 */
#include "d3d12_raytracing_plans.h"

#include <algorithm>
#include <cstring>

#include "torvid/render_objects.h"

namespace torvid {
namespace {

// Integer division drops the remainder, so 65 with a multiple of 64 gives 128 / 64 * 64 = 128,
// while 0 and exact multiples come back unchanged. The multiple must not be 0.
std::uint64_t roundUp(std::uint64_t value, std::uint64_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

// Keeps the low bitCount bits, so 0x1FF cut to 8 bits is 0xFF. bitCount must stay below 32, since
// shifting a 32-bit value by its full width is undefined.
std::uint32_t mask(std::uint32_t value, std::uint32_t bitCount) {
    return value & ((1u << bitCount) - 1u);
}

// Claims the next stretch of the table for one group and advances the running total that the
// following group starts from. An empty group keeps an all-zero info and takes no space, and
// region() later recognises it by that zero size.
void placeGroup(RenderShaderBindingGroupInfo& info, const RenderShaderBindingGroup& group, std::uint32_t recordSize,
                std::uint64_t& total) {
    info = {};
    if (group.pipelineProgramsCount == 0)
        return;
    info.offset = total;
    info.size = std::uint64_t{recordSize} * group.pipelineProgramsCount;
    info.stride = recordSize;
    info.startIndex = 0;
    total += info.size;
}

// The info must come from placeGroup for this same group, and the table must already span it, as
// nothing here checks bounds. A record needs room for at least the identifier.
void writeGroup(std::vector<std::uint8_t>& table, const RenderShaderBindingGroupInfo& info,
                const RenderShaderBindingGroup& group, const std::vector<const void*>& identifiers,
                const std::vector<std::uint8_t>& rootArguments) {
    for (std::uint32_t k = 0; k < group.pipelineProgramsCount; k++) {
        std::uint8_t* record = table.data() + info.offset + std::uint64_t{info.stride} * k;
        const std::uint32_t program = group.pipelinePrograms[k].programIndex;
        // A skipped copy relies on the table having been zeroed. Direct3D 12 takes an all-zero
        // identifier in a miss, hit group or callable record to mean that no shader runs.
        if (program < identifiers.size() && identifiers[program] != nullptr)
            std::memcpy(record, identifiers[program], d3d12ShaderIdentifierSize);
        // The same root arguments go into each record, cut to the space behind the identifier so
        // they cannot spill into the next one: a stride of 64 leaves 32 bytes.
        if (!rootArguments.empty())
            std::memcpy(record + d3d12ShaderIdentifierSize, rootArguments.data(),
                        std::min<std::size_t>(rootArguments.size(), info.stride - d3d12ShaderIdentifierSize));
    }
}

D3D12_GPU_VIRTUAL_ADDRESS_RANGE_AND_STRIDE region(std::uint64_t base, const RenderShaderBindingGroupInfo& group) {
    D3D12_GPU_VIRTUAL_ADDRESS_RANGE_AND_STRIDE range{};
    // An empty group keeps address 0 instead of pointing at whatever lies at the table's start.
    if (group.size != 0)
        range.StartAddress = base + group.offset + std::uint64_t{group.stride} * group.startIndex;
    range.SizeInBytes = group.size;
    range.StrideInBytes = group.stride;
    return range;
}

}  // namespace

// The search is linear, and a repeated name keeps the position of its first insertion.
void D3D12ProgramNames::insert(const std::string& name) {
    if (std::find(names_.begin(), names_.end(), name) == names_.end())
        names_.push_back(name);
}

// An absent name is ignored, which planD3D12RaytracingPipeline needs when several hit groups share
// a shader. Removal moves later names down by one, so positions taken earlier no longer hold.
void D3D12ProgramNames::erase(const std::string& name) {
    const auto found = std::find(names_.begin(), names_.end(), name);
    if (found != names_.end())
        names_.erase(found);
}

// Clears the plan first, so one object can be reused. With exports Gen, Miss and Hit, and a hit
// group Group whose closest-hit shader is Hit, the programs end up as Gen, Miss, Group, while the
// export list still holds all three shaders.
void planD3D12RaytracingPipeline(const RenderRaytracingPipelineDesc& desc, D3D12RaytracingPipelinePlan& plan) {
    plan.exports.clear();
    plan.librarySymbolCounts.clear();
    plan.programs.clear();
    for (std::uint32_t l = 0; l < desc.librariesCount; l++) {
        const RenderRaytracingPipelineLibrary& library = desc.libraries[l];
        for (std::uint32_t s = 0; s < library.symbolsCount; s++) {
            const RenderRaytracingPipelineLibrarySymbol& symbol = library.symbols[s];
            // A std::string must not be built from a null pointer, so a missing import name
            // becomes empty text.
            const char* importName = symbol.importName != nullptr ? symbol.importName : "";
            D3D12RaytracingPipelinePlan::Export entry;
            entry.importName = importName;
            entry.exportName = symbol.exportName != nullptr ? symbol.exportName : importName;
            // This has to come before the move below, which leaves the entry's strings
            // unspecified.
            plan.programs.insert(entry.exportName);
            plan.exports.push_back(std::move(entry));
        }
        // Stored even when it is 0, so the counts line up with the library indices and can split
        // the flat export list again.
        plan.librarySymbolCounts.push_back(library.symbolsCount);
    }
    // Runs after the libraries are done; otherwise a shader exported by a later library would be
    // inserted again after its hit group had removed it.
    for (std::uint32_t h = 0; h < desc.hitGroupsCount; h++) {
        const RenderRaytracingPipelineHitGroup& group = desc.hitGroups[h];
        if (group.hitGroupName != nullptr)
            plan.programs.insert(group.hitGroupName);
        for (const char* shader : {group.closestHitName, group.anyHitName, group.intersectionName})
            if (shader != nullptr)
                plan.programs.erase(shader);
    }
}

// The first root parameters are the push constant ranges, in order, and the rest take 8 bytes
// each. One 12-byte range with rootCount 3 gives offsets 0, 16 and 24 and a size of 32: the
// padding after the constants keeps the 8-byte addresses and handles behind them aligned.
D3D12RootArgumentLayout d3d12RootArgumentLayout(const std::vector<RenderPushConstantRange>& pushConstantRanges,
                                                std::uint32_t rootCount) {
    D3D12RootArgumentLayout layout;
    layout.offsets.reserve(rootCount);
    for (std::uint32_t i = 0; i < rootCount; i++) {
        layout.offsets.push_back(layout.size);
        const std::uint32_t bytes =
            i < pushConstantRanges.size() ? (pushConstantRanges[i].size + 3) / 4 * 4 : std::uint32_t{8};
        layout.size += static_cast<std::uint32_t>(roundUp(bytes, 8));
    }
    return layout;
}

// With no arguments the record is 64 bytes; 32 bytes of arguments still fit in 64, and 40 make 72,
// which becomes 128. Direct3D 12 wants shader tables to start on 64-byte boundaries, and groups
// packed back to back keep that only with such a stride.
std::uint32_t d3d12ShaderRecordSize(std::uint32_t rootArgumentsSize) {
    return static_cast<std::uint32_t>(roundUp(std::uint64_t{rootArgumentsSize} + d3d12ShaderIdentifierSize, 64));
}

void writeD3D12ShaderBindingTable(RenderShaderBindingTableInfo& tableInfo, const RenderShaderBindingGroups& groups,
                                  std::uint32_t recordSize, const std::vector<const void*>& identifiers,
                                  const std::vector<std::uint8_t>& rootArguments) {
    // Placement comes before any writing because the buffer size is known only once the four
    // groups are placed. With 64-byte records, one ray generation, two miss and two hit group
    // programs start at 0, 64 and 192; the total of 320 becomes a 512-byte table.
    std::uint64_t total = 0;
    placeGroup(tableInfo.groups.rayGen, groups.rayGen, recordSize, total);
    placeGroup(tableInfo.groups.miss, groups.miss, recordSize, total);
    placeGroup(tableInfo.groups.hitGroup, groups.hitGroup, recordSize, total);
    placeGroup(tableInfo.groups.callable, groups.callable, recordSize, total);
    tableInfo.tableBufferData.assign(roundUp(total, 256), 0);
    writeGroup(tableInfo.tableBufferData, tableInfo.groups.rayGen, groups.rayGen, identifiers, rootArguments);
    writeGroup(tableInfo.tableBufferData, tableInfo.groups.miss, groups.miss, identifiers, rootArguments);
    writeGroup(tableInfo.tableBufferData, tableInfo.groups.hitGroup, groups.hitGroup, identifiers, rootArguments);
    writeGroup(tableInfo.tableBufferData, tableInfo.groups.callable, groups.callable, identifiers, rootArguments);
}

// Without a buffer the offset is dropped too, so a missing reference cannot turn into a small
// non-zero address.
std::uint64_t d3d12AddressOf(const RenderBufferReference& reference) {
    if (reference.ref == nullptr)
        return 0;
    return reference.ref->getDeviceAddress() + reference.offset;
}

// The records hold GPU addresses, not mesh data, so the vertex and index buffers must stay alive
// until the GPU has finished the build.
void fillD3D12BottomLevelBuildData(RenderBottomLevelASBuildInfo& buildInfo, const RenderBottomLevelASMesh* meshes,
                                   std::uint32_t meshCount, bool preferFastBuild, bool preferFastTrace) {
    buildInfo.buildData.assign(std::size_t{meshCount} * sizeof(D3D12_RAYTRACING_GEOMETRY_DESC), 0);
    for (std::uint32_t i = 0; i < meshCount; i++) {
        const RenderBottomLevelASMesh& mesh = meshes[i];
        D3D12_RAYTRACING_GEOMETRY_DESC geometry{};
        geometry.Type = D3D12_RAYTRACING_GEOMETRY_TYPE_TRIANGLES;
        // Any-hit shaders run at most once per triangle and ray, and not at all for opaque
        // geometry unless a ray or instance overrides it.
        geometry.Flags = static_cast<D3D12_RAYTRACING_GEOMETRY_FLAGS>(
            D3D12_RAYTRACING_GEOMETRY_FLAG_NO_DUPLICATE_ANYHIT_INVOCATION |
            (mesh.isOpaque ? D3D12_RAYTRACING_GEOMETRY_FLAG_OPAQUE : D3D12_RAYTRACING_GEOMETRY_FLAG_NONE));
        // A null transform means the vertices are used as stored.
        geometry.Triangles.Transform3x4 = 0;
        geometry.Triangles.IndexFormat = toDXGI(mesh.indexFormat);
        geometry.Triangles.VertexFormat = toDXGI(mesh.vertexFormat);
        geometry.Triangles.IndexCount = mesh.indexCount;
        geometry.Triangles.VertexCount = mesh.vertexCount;
        geometry.Triangles.IndexBuffer = d3d12AddressOf(mesh.indexBuffer);
        geometry.Triangles.VertexBuffer.StartAddress = d3d12AddressOf(mesh.vertexBuffer);
        geometry.Triangles.VertexBuffer.StrideInBytes = mesh.vertexStride;
        std::memcpy(buildInfo.buildData.data() + std::size_t{i} * sizeof(geometry), &geometry, sizeof(geometry));
    }
    buildInfo.meshCount = meshCount;
    buildInfo.preferFastBuild = preferFastBuild;
    buildInfo.preferFastTrace = preferFastTrace;
}

void fillD3D12TopLevelBuildData(RenderTopLevelASBuildInfo& buildInfo, const RenderTopLevelASInstance* instances,
                                std::uint32_t instanceCount, bool preferFastBuild, bool preferFastTrace) {
    // An instance record is 64 bytes, so 5 instances need 320 bytes and get 512; the tail stays
    // zero.
    buildInfo.instancesBufferData.assign(
        roundUp(std::uint64_t{instanceCount} * sizeof(D3D12_RAYTRACING_INSTANCE_DESC), 256), 0);
    for (std::uint32_t i = 0; i < instanceCount; i++) {
        const RenderTopLevelASInstance& instance = instances[i];
        D3D12_RAYTRACING_INSTANCE_DESC record{};
        // Copies 12 floats, which Direct3D 12 reads as a row-major 3x4 matrix.
        std::memcpy(record.Transform, instance.transform, sizeof(record.Transform));
        // The record packs these values into 24-bit and 8-bit fields, so higher bits are lost: an
        // ID of 0x01000005 is stored as 5.
        record.InstanceID = mask(instance.instanceID, 24);
        record.InstanceMask = mask(instance.instanceMask, 8);
        record.InstanceContributionToHitGroupIndex = mask(instance.instanceContributionToHitGroupIndex, 24);
        record.Flags = mask(instance.flags, 8);
        record.AccelerationStructure = d3d12AddressOf(instance.bottomLevelAS);
        std::memcpy(buildInfo.instancesBufferData.data() + std::size_t{i} * sizeof(record), &record, sizeof(record));
    }
    // Holds the real number of records, which cannot be derived from the padded byte size.
    buildInfo.instanceCount = instanceCount;
    buildInfo.preferFastBuild = preferFastBuild;
    buildInfo.preferFastTrace = preferFastTrace;
}

D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAGS d3d12BuildFlags(bool preferFastBuild, bool preferFastTrace) {
    std::uint32_t flags = 0;
    if (preferFastTrace)
        flags |= D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_PREFER_FAST_TRACE;
    if (preferFastBuild)
        flags |= D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAG_PREFER_FAST_BUILD;
    return static_cast<D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAGS>(flags);
}

// The result points into buildInfo.buildData, so the build info must outlive it and must not be
// refilled while it is in use.
D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS d3d12BottomLevelInputs(
    const RenderBottomLevelASBuildInfo& buildInfo) {
    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS inputs{};
    inputs.Type = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL;
    inputs.Flags = d3d12BuildFlags(buildInfo.preferFastBuild, buildInfo.preferFastTrace);
    inputs.NumDescs = buildInfo.meshCount;
    inputs.DescsLayout = D3D12_ELEMENTS_LAYOUT_ARRAY;
    inputs.pGeometryDescs = reinterpret_cast<const D3D12_RAYTRACING_GEOMETRY_DESC*>(buildInfo.buildData.data());
    return inputs;
}

// Unlike geometry records, instances are read from GPU memory, so instancesBufferData must have
// been copied to instancesAddress before the build executes.
D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS d3d12TopLevelInputs(const RenderTopLevelASBuildInfo& buildInfo,
                                                                        std::uint64_t instancesAddress) {
    D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS inputs{};
    inputs.Type = D3D12_RAYTRACING_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL;
    inputs.Flags = d3d12BuildFlags(buildInfo.preferFastBuild, buildInfo.preferFastTrace);
    inputs.NumDescs = buildInfo.instanceCount;
    inputs.DescsLayout = D3D12_ELEMENTS_LAYOUT_ARRAY;
    inputs.InstanceDescs = instancesAddress;
    return inputs;
}

std::uint64_t d3d12RoundUp256(std::uint64_t size) {
    return roundUp(size, 256);
}

// The groups' offsets are relative to tableAddress, so a table at 4096 with its miss group at
// offset 64 gives 4160. Ray generation is a single record without a stride, which is why its range
// is copied by field.
D3D12_DISPATCH_RAYS_DESC d3d12DispatchRaysDesc(std::uint64_t tableAddress, const RenderShaderBindingGroupsInfo& groups,
                                               std::uint32_t width, std::uint32_t height, std::uint32_t depth) {
    D3D12_DISPATCH_RAYS_DESC desc{};
    const D3D12_GPU_VIRTUAL_ADDRESS_RANGE_AND_STRIDE rayGen = region(tableAddress, groups.rayGen);
    desc.RayGenerationShaderRecord.StartAddress = rayGen.StartAddress;
    desc.RayGenerationShaderRecord.SizeInBytes = rayGen.SizeInBytes;
    desc.MissShaderTable = region(tableAddress, groups.miss);
    desc.HitGroupTable = region(tableAddress, groups.hitGroup);
    desc.CallableShaderTable = region(tableAddress, groups.callable);
    desc.Width = width;
    desc.Height = height;
    desc.Depth = depth;
    return desc;
}

}  // namespace torvid
