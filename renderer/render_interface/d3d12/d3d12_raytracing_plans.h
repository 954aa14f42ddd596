// Ray tracing on the Direct3D 12 back end, decided without a device: the
// programs a pipeline exports, the acceleration-structure records, the
// shader binding table's layout and records, and the ray dispatch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "d3d12_mapping.h"
#include "torvid/render_records.h"

namespace torvid {

inline constexpr std::uint32_t d3d12ShaderIdentifierSize = 32;

// Names kept in insertion order, each once.
class D3D12ProgramNames {
public:
    void insert(const std::string& name);
    void erase(const std::string& name);
    const std::vector<std::string>& names() const { return names_; }
    void clear() { names_.clear(); }

private:
    std::vector<std::string> names_;
};

// The exports of a pipeline's libraries (symbol order, library by
// library) and its addressable programs: every exported name and hit
// group, less the shaders that hit groups name.
struct D3D12RaytracingPipelinePlan {
    struct Export {
        std::string exportName;  // the export name, or the import name without one
        std::string importName;
    };
    std::vector<Export> exports;
    std::vector<std::uint32_t> librarySymbolCounts;
    D3D12ProgramNames programs;
};
void planD3D12RaytracingPipeline(const RenderRaytracingPipelineDesc& desc, D3D12RaytracingPipelinePlan& plan);

// Where each root argument sits in a table record after the shader
// identifier: 32-bit constants take 4 bytes a value rounded up to 8,
// tables and root descriptors 8.
struct D3D12RootArgumentLayout {
    std::vector<std::uint32_t> offsets;  // one per root parameter
    std::uint32_t size = 0;
};
D3D12RootArgumentLayout d3d12RootArgumentLayout(const std::vector<RenderPushConstantRange>& pushConstantRanges,
                                                std::uint32_t rootCount);
// Identifier and root arguments, raised to a multiple of 64.
std::uint32_t d3d12ShaderRecordSize(std::uint32_t rootArgumentsSize);

// Fills the group infos (ray generation, miss, hit group, callable) and the
// zeroed table of a binding table with records of `recordSize` bytes, then
// writes each record: the identifier of its program and `rootArguments`.
// A program index without an identifier leaves its identifier zero.
void writeD3D12ShaderBindingTable(RenderShaderBindingTableInfo& tableInfo, const RenderShaderBindingGroups& groups,
                                  std::uint32_t recordSize, const std::vector<const void*>& identifiers,
                                  const std::vector<std::uint8_t>& rootArguments);

// The GPU address of a buffer reference; 0 without a buffer.
std::uint64_t d3d12AddressOf(const RenderBufferReference& reference);

// Build data of a bottom-level structure: one geometry record per mesh;
// mesh count and preferences stored.
void fillD3D12BottomLevelBuildData(RenderBottomLevelASBuildInfo& buildInfo, const RenderBottomLevelASMesh* meshes,
                                   std::uint32_t meshCount, bool preferFastBuild, bool preferFastTrace);
// Instance records of a top-level structure, the bytes raised to a
// multiple of 256; count and preferences stored.
void fillD3D12TopLevelBuildData(RenderTopLevelASBuildInfo& buildInfo, const RenderTopLevelASInstance* instances,
                                std::uint32_t instanceCount, bool preferFastBuild, bool preferFastTrace);
D3D12_RAYTRACING_ACCELERATION_STRUCTURE_BUILD_FLAGS d3d12BuildFlags(bool preferFastBuild, bool preferFastTrace);
// The inputs of a build or of its sizing; a top-level sizing has no
// instance address.
D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS d3d12BottomLevelInputs(
    const RenderBottomLevelASBuildInfo& buildInfo);
D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS d3d12TopLevelInputs(const RenderTopLevelASBuildInfo& buildInfo,
                                                                        std::uint64_t instancesAddress);
std::uint64_t d3d12RoundUp256(std::uint64_t size);

D3D12_DISPATCH_RAYS_DESC d3d12DispatchRaysDesc(std::uint64_t tableAddress, const RenderShaderBindingGroupsInfo& groups,
                                               std::uint32_t width, std::uint32_t height, std::uint32_t depth);

}  // namespace torvid
