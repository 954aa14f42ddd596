/*
 * Builds ray tracing state objects, sizes acceleration structures and fills shader binding tables.
 * The pipeline constructor turns a plan into an array of linked subobjects, creates the state
 * object and collects one shader identifier per program. getProgram maps a name to an index into
 * those identifiers, and setShaderBindingTableInfo passes them on with the root arguments for the
 * table. The pipeline's own layout serves as a local root signature, so its arguments come from
 * the table's records and not from the command list.
 */
#include "d3d12_raytracing.h"

#include <cstring>
#include <deque>

#include "d3d12_descriptor_set.h"
#include "d3d12_device.h"
#include "d3d12_plain_objects.h"
#include "d3d12_raytracing_plans.h"
#include "torvid/utf8_to_utf16.h"

namespace torvid {

namespace {

// UTF-16 names that stay where they are while the state object is
// described; a name that is no UTF-8 becomes empty.
class WideNames {
public:
    // Returns a pointer that stays good for the lifetime of this object. The copy from char16_t to
    // wchar_t is one for one, as both are 16 bits wide on Windows.
    const wchar_t* add(const std::string& name) {
        std::u16string utf16;
        try {
            utf16 = win32::Utf8ToUtf16(name);
        } catch (const std::exception&) {
        }
        names.emplace_back(utf16.begin(), utf16.end());
        return names.back().c_str();
    }

private:
    // A deque does not move its elements when it grows at the end. In a vector, short strings
    // stored inside the string object would move and leave the earlier pointers dangling.
    std::deque<std::wstring> names;
};

// The sizes a build needs, each raised to a multiple of 256 bytes.
void prebuildSizes(ID3D12Device8* device, const D3D12_BUILD_RAYTRACING_ACCELERATION_STRUCTURE_INPUTS& inputs,
                   std::uint64_t& scratchSize, std::uint64_t& structureSize) {
    D3D12_RAYTRACING_ACCELERATION_STRUCTURE_PREBUILD_INFO prebuild{};
    device->GetRaytracingAccelerationStructurePrebuildInfo(&inputs, &prebuild);
    // A result of 1000 bytes becomes 1024. Acceleration structures must start at multiples of 256
    // bytes, so sizes rounded this way can be placed one after another in a buffer.
    scratchSize = d3d12RoundUp256(prebuild.ScratchDataSizeInBytes);
    structureSize = d3d12RoundUp256(prebuild.ResultDataMaxSizeInBytes);
}

}  // namespace

// Describes the whole pipeline in local variables that point at one another, so all of them must
// live until the create call returns. Each failure returns early, leaving the program map empty,
// so getProgram then treats names as unknown.
D3D12RaytracingPipeline::D3D12RaytracingPipeline(D3D12Device* device_, const RenderRaytracingPipelineDesc& desc,
                                                 const RenderPipeline* previousPipeline)
    : D3D12Pipeline(device_, RAYTRACING) {
    D3D12RaytracingPipelinePlan plan;
    planD3D12RaytracingPipeline(desc, plan);
    pipelineLayout = static_cast<const D3D12PipelineLayout*>(desc.pipelineLayout);

    WideNames wide;
    // The 8 covers the fixed subobjects added below: shader config and its association, local root
    // and its association, global root, second local root, state config and pipeline config. Two
    // libraries and three hit groups give 13. Another fixed subobject needs a larger number here.
    std::vector<D3D12_STATE_SUBOBJECT> subobjects;
    // Associations point at subobjects: the list never grows past this.
    subobjects.reserve(desc.librariesCount + desc.hitGroupsCount + 8);
    std::vector<D3D12_EXPORT_DESC> exportDescs;
    exportDescs.reserve(plan.exports.size());
    std::vector<LPCWSTR> exportedNames;
    for (const D3D12RaytracingPipelinePlan::Export& entry : plan.exports) {
        const wchar_t* name = wide.add(entry.exportName);
        // The first name is what the state object exposes, the second is the function's name
        // inside the library, so one function can be exported under another name.
        exportDescs.push_back({name, wide.add(entry.importName), D3D12_EXPORT_FLAG_NONE});
        exportedNames.push_back(name);
    }
    std::vector<D3D12_DXIL_LIBRARY_DESC> libraryDescs(desc.librariesCount);
    // Exports lie in one array, library after library. With symbol counts 2, 0 and 3, the first
    // library starts at 0, the second gets null and the third starts at 2. Direct3D takes an empty
    // list to mean that everything in the library is exported.
    std::size_t firstExport = 0;
    for (std::uint32_t l = 0; l < desc.librariesCount; l++) {
        const auto* shader = static_cast<const D3D12Shader*>(desc.libraries[l].shader);
        libraryDescs[l].DXILLibrary.pShaderBytecode = shader != nullptr ? shader->code.data() : nullptr;
        libraryDescs[l].DXILLibrary.BytecodeLength = shader != nullptr ? shader->code.size() : 0;
        libraryDescs[l].NumExports = plan.librarySymbolCounts[l];
        libraryDescs[l].pExports = plan.librarySymbolCounts[l] > 0 ? exportDescs.data() + firstExport : nullptr;
        firstExport += plan.librarySymbolCounts[l];
        subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_DXIL_LIBRARY, &libraryDescs[l]});
    }
    std::vector<D3D12_HIT_GROUP_DESC> hitGroupDescs(desc.hitGroupsCount);
    // Keeps a missing name as null: for Direct3D that means the hit group has no such shader,
    // which an empty string would not say.
    const auto optionalName = [&wide](const char* name) -> LPCWSTR {
        return name != nullptr ? wide.add(name) : nullptr;
    };
    for (std::uint32_t h = 0; h < desc.hitGroupsCount; h++) {
        const RenderRaytracingPipelineHitGroup& group = desc.hitGroups[h];
        hitGroupDescs[h].HitGroupExport = optionalName(group.hitGroupName);
        hitGroupDescs[h].Type = D3D12_HIT_GROUP_TYPE_TRIANGLES;
        hitGroupDescs[h].ClosestHitShaderImport = optionalName(group.closestHitName);
        hitGroupDescs[h].AnyHitShaderImport = optionalName(group.anyHitName);
        hitGroupDescs[h].IntersectionShaderImport = optionalName(group.intersectionName);
        subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_HIT_GROUP, &hitGroupDescs[h]});
    }
    // In the same order as plan.programs, because the loop at the end pairs the two by index.
    std::vector<LPCWSTR> programNames;
    for (const std::string& name : plan.programs.names())
        programNames.push_back(wide.add(name));

    // Payload and attribute limits in bytes, tied to all programs by the association that follows.
    const D3D12_RAYTRACING_SHADER_CONFIG shaderConfig{desc.maxPayloadSize, desc.maxAttributeSize};
    subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_SHADER_CONFIG, &shaderConfig});
    // back() must be read before the next push_back, while the config is still the last element.
    const D3D12_SUBOBJECT_TO_EXPORTS_ASSOCIATION shaderConfigAssociation{
        &subobjects.back(), static_cast<UINT>(programNames.size()), programNames.data()};
    subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_SUBOBJECT_TO_EXPORTS_ASSOCIATION, &shaderConfigAssociation});

    // The layout's root signature is bound as a local one, and the association ties it to the
    // names exported from the libraries, not to the hit groups.
    const D3D12_LOCAL_ROOT_SIGNATURE localRoot{pipelineLayout != nullptr ? pipelineLayout->rootSignature : nullptr};
    subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_LOCAL_ROOT_SIGNATURE, &localRoot});
    const D3D12_SUBOBJECT_TO_EXPORTS_ASSOCIATION localRootAssociation{
        &subobjects.back(), static_cast<UINT>(exportedNames.size()), exportedNames.data()};
    subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_SUBOBJECT_TO_EXPORTS_ASSOCIATION, &localRootAssociation});

    // The global root signature comes from a layout held by the device, since the pipeline's own
    // parameters are local.
    const D3D12_GLOBAL_ROOT_SIGNATURE globalRoot{
        device->rtDummyGlobalPipelineLayout ? device->rtDummyGlobalPipelineLayout->rootSignature : nullptr};
    subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_GLOBAL_ROOT_SIGNATURE, &globalRoot});
    const D3D12_LOCAL_ROOT_SIGNATURE dummyLocalRoot{
        device->rtDummyLocalPipelineLayout ? device->rtDummyLocalPipelineLayout->rootSignature : nullptr};
    subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_LOCAL_ROOT_SIGNATURE, &dummyLocalRoot});

    // Additions must be allowed when an object is created, so a pipeline meant to be extended
    // later needs stateUpdateEnabled from the start.
    const D3D12_STATE_OBJECT_CONFIG stateConfig{desc.stateUpdateEnabled
                                                    ? D3D12_STATE_OBJECT_FLAG_ALLOW_STATE_OBJECT_ADDITIONS
                                                    : D3D12_STATE_OBJECT_FLAG_NONE};
    subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_STATE_OBJECT_CONFIG, &stateConfig});
    const D3D12_RAYTRACING_PIPELINE_CONFIG pipelineConfig{desc.maxRecursionDepth};
    subobjects.push_back({D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_PIPELINE_CONFIG, &pipelineConfig});

    D3D12_STATE_OBJECT_DESC stateDesc{};
    stateDesc.Type = D3D12_STATE_OBJECT_TYPE_RAYTRACING_PIPELINE;
    stateDesc.NumSubobjects = static_cast<UINT>(subobjects.size());
    stateDesc.pSubobjects = subobjects.data();
    const auto* previous = static_cast<const D3D12RaytracingPipeline*>(previousPipeline);
    HRESULT result = S_OK;
    // Extends the previous object only if there is one and updates are enabled; otherwise a full
    // new object is made. The addition yields a separate state object, and the previous pipeline
    // keeps its own.
    if (previous != nullptr && desc.stateUpdateEnabled) {
        result = device->d3d->AddToStateObject(&stateDesc, previous->stateObject, IID_PPV_ARGS(&stateObject));
        if (FAILED(result)) {
            printD3D12Failure("AddToStateObject", result);
            stateObject = nullptr;
            return;
        }
    } else {
        result = device->d3d->CreateStateObject(&stateDesc, IID_PPV_ARGS(&stateObject));
        if (FAILED(result)) {
            printD3D12Failure("CreateStateObject", result);
            stateObject = nullptr;
            return;
        }
    }
    // Shader identifiers can be asked for only through this second interface, which holds its own
    // reference and is released separately.
    result = stateObject->QueryInterface(IID_PPV_ARGS(&stateObjectProperties));
    if (FAILED(result)) {
        printD3D12Failure("QueryInterface", result);
        stateObjectProperties = nullptr;
        return;
    }
    for (std::size_t i = 0; i < plan.programs.names().size(); i++) {
        // The index is taken before the push, so the first program gets 0, the second 1, and so
        // on. GetShaderIdentifier returns memory that stays valid only as long as the state object
        // does.
        const auto index = static_cast<std::uint32_t>(programShaderIdentifiers.size());
        programShaderIdentifiers.push_back(stateObjectProperties->GetShaderIdentifier(programNames[i]));
        nameProgramMap[plan.programs.names()[i]] = index;
    }
}

D3D12RaytracingPipeline::~D3D12RaytracingPipeline() {
    releaseCom(stateObjectProperties);
    releaseCom(stateObject);
}

void D3D12RaytracingPipeline::setName(const std::string& name) {
    setD3D12ObjectName(stateObject, name);
}

// The program returned is an index into programShaderIdentifiers of this pipeline, so it must not
// be used with another one.
RenderPipelineProgram D3D12RaytracingPipeline::getProgram(const std::string& name) const {
    const auto found = nameProgramMap.find(name);
    if (found == nameProgramMap.end())
        return unknownRenderPipelineProgram(name);
    return {found->second};
}

std::unique_ptr<RenderPipeline> D3D12Device::createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                                      const RenderPipeline* previousPipeline) {
    return std::make_unique<D3D12RaytracingPipeline>(this, desc, previousPipeline);
}

// The build data must be filled in first, because the inputs for the size query are derived from
// it.
void D3D12Device::setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo,
                                            const RenderBottomLevelASMesh* meshes, std::uint32_t meshCount,
                                            bool preferFastBuild, bool preferFastTrace) {
    fillD3D12BottomLevelBuildData(buildInfo, meshes, meshCount, preferFastBuild, preferFastTrace);
    prebuildSizes(d3d, d3d12BottomLevelInputs(buildInfo), buildInfo.scratchSize, buildInfo.accelerationStructureSize);
}

// Works like the bottom-level version: fill the data, then ask the driver for sizes. The sizes are
// known before any GPU build takes place.
void D3D12Device::setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo,
                                         const RenderTopLevelASInstance* instances, std::uint32_t instanceCount,
                                         bool preferFastBuild, bool preferFastTrace) {
    fillD3D12TopLevelBuildData(buildInfo, instances, instanceCount, preferFastBuild, preferFastTrace);
    prebuildSizes(d3d, d3d12TopLevelInputs(buildInfo, 0), buildInfo.scratchSize, buildInfo.accelerationStructureSize);
}

// Builds one block of root arguments from the descriptor sets and hands it over with the programs'
// identifiers. The pipeline must not be null. Handles are stored by value, so binding other sets
// means building the table again.
void D3D12Device::setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo,
                                            const RenderShaderBindingGroups& groups, const RenderPipeline* pipeline,
                                            RenderDescriptorSet** descriptorSets, std::uint32_t descriptorSetCount) {
    const auto* raytracing = static_cast<const D3D12RaytracingPipeline*>(pipeline);
    const D3D12PipelineLayout* layout = raytracing->pipelineLayout;
    thread_local std::vector<std::uint8_t> rootArguments;
    D3D12RootArgumentLayout argumentLayout;
    if (layout != nullptr)
        argumentLayout = d3d12RootArgumentLayout(layout->pushConstantRanges, layout->rootCount);
    // Reused per thread, and zeroed in full so that no handle from an earlier call remains in
    // places not written below.
    rootArguments.assign(argumentLayout.size, 0);
    // Writes 8 bytes at the parameter's offset. With offsets 0, 16 and 24, root index 1 fills
    // bytes 16 to 23. An index beyond the offsets is ignored.
    const auto place = [&](std::uint32_t rootIndex, std::uint64_t value) {
        if (rootIndex < argumentLayout.offsets.size())
            std::memcpy(rootArguments.data() + argumentLayout.offsets[rootIndex], &value, sizeof(value));
    };
    // Stops at the shorter of the layout's sets and those passed in; a null set is skipped and its
    // arguments stay zero.
    for (std::uint32_t j = 0; layout != nullptr && j < layout->setCount && j < descriptorSetCount; j++) {
        const auto* set = static_cast<const D3D12DescriptorSet*>(descriptorSets[j]);
        if (set == nullptr)
            continue;
        // A set without views has no table to point at. The handle must be the GPU one, as the
        // shader reads the heap through it.
        if (set->viewAllocation.count != 0 && j < layout->setViewRootIndices.size())
            place(layout->setViewRootIndices[j],
                  viewHeapAllocator->getGPUHandleAt(static_cast<std::uint32_t>(set->viewAllocation.offset)).ptr);
        if (set->samplerAllocation.count != 0 && j < layout->setSamplerRootIndices.size())
            place(layout->setSamplerRootIndices[j],
                  samplerHeapAllocator->getGPUHandleAt(static_cast<std::uint32_t>(set->samplerAllocation.offset)).ptr);
    }
    // The record size follows from the argument size, since each shader record holds an identifier
    // followed by its local root arguments.
    writeD3D12ShaderBindingTable(tableInfo, groups, d3d12ShaderRecordSize(argumentLayout.size),
                                 raytracing->programShaderIdentifiers, rootArguments);
}

}  // namespace torvid
