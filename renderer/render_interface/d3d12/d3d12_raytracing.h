// Ray-tracing pipelines of the Direct3D 12 back end (Windows only): a state
// object over DXIL libraries and hit groups, and its programs' shader
// identifiers.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "d3d12_pipeline.h"
#include "d3d12_windows.h"

namespace torvid {

class D3D12RaytracingPipeline : public D3D12Pipeline {
public:
    D3D12RaytracingPipeline(D3D12Device* device, const RenderRaytracingPipelineDesc& desc,
                            const RenderPipeline* previousPipeline);
    ~D3D12RaytracingPipeline() override;
    D3D12RaytracingPipeline(const D3D12RaytracingPipeline&) = delete;
    D3D12RaytracingPipeline& operator=(const D3D12RaytracingPipeline&) = delete;
    void setName(const std::string& name) override;
    // A name the pipeline does not export is the unknown program, with a line.
    RenderPipelineProgram getProgram(const std::string& name) const override;

    ID3D12StateObject* stateObject = nullptr;
    ID3D12StateObjectProperties* stateObjectProperties = nullptr;
    std::vector<const void*> programShaderIdentifiers;
    std::unordered_map<std::string, std::uint32_t> nameProgramMap;
    const D3D12PipelineLayout* pipelineLayout = nullptr;
};

}  // namespace torvid
