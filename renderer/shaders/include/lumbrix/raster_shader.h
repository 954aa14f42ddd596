// One specialized raster shader: the vertex and pixel shaders and the
// graphics pipeline made for exactly one draw description, its combiner,
// other-mode and flag words baked in as constants. On Vulkan the prebuilt
// SPIR-V sources are specialized (no compiler); on Direct3D 12 generated
// wrappers are compiled and linked with the prebuilt DXIL libraries. Built
// on a compile worker of the raster shader cache; complete when the
// constructor returns. Also: the pipeline state every raster pipeline
// (specialized and ubershader) takes from its creation record.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "lumbrix/shader_description.h"
#include "lumbrix/spirv_specializer.h"
#include "torvid/render_objects.h"

namespace Lumbrix {

class ShaderCompiler;

constexpr std::uint32_t rasterSpirvSlotCount = 14;
using RasterSpirvSources = SpirvSpecializer[rasterSpirvSlotCount];

// Parses the ten prebuilt SPIR-V raster sources into their slots.
bool parseRasterSpirvSources(RasterSpirvSources& sources);

// The source slots of a description: the vertex slot by bit 3 of its flags,
// the pixel slot by that bit, dual-source blending and the sample count.
std::uint32_t rasterVertexSlot(const ShaderDescription& description);
std::uint32_t rasterPixelSlot(const ShaderDescription& description, bool dualSourceBlending, bool multisampled);

struct PipelineCreation {
    torvid::RenderDevice* device = nullptr;
    const torvid::RenderPipelineLayout* pipelineLayout = nullptr;
    const torvid::RenderShader* vertexShader = nullptr;
    const torvid::RenderShader* pixelShader = nullptr;
    bool alphaBlend = false;
    bool culling = false;
    bool disableDepthClip = false;
    bool zCmp = false;
    bool zUpd = false;
    bool cvgAdd = false;
    bool usesHDR = false;
    // Always empty for raster pipelines.
    const torvid::RenderSpecConstant* specConstants = nullptr;
    std::uint32_t specConstantsCount = 0;
    torvid::RenderMultisampling multisampling;
};

// The raster pipelines' three vertex streams (positions, texture
// coordinates, colours), each one element at offset 0.
void setRasterInputLayout(torvid::RenderGraphicsPipelineDesc& desc);

// The pipeline state of a description: blending, culling and depth from its
// other-mode and flag words (shaders, device and layout left to the caller).
PipelineCreation pipelineStateFor(const ShaderDescription& description, const torvid::RenderMultisampling& multisampling);

// A build that could not make its shaders; the cache prints it and keeps
// drawing the description with the ubershader.
class RasterShaderBuildError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RasterShader {
public:
    // Throws RasterShaderBuildError (or the compiler's runtime errors) when
    // no pipeline could be made.
    RasterShader(torvid::RenderDevice* device, const ShaderDescription& description,
                 const torvid::RenderPipelineLayout* pipelineLayout, torvid::RenderShaderFormat shaderFormat,
                 const torvid::RenderMultisampling& multisampling, ShaderCompiler* shaderCompiler,
                 const RasterSpirvSources& spirvSources);

    static std::unique_ptr<torvid::RenderPipeline> createPipeline(const PipelineCreation& creation);
    // The two HLSL entry-point wrappers of the Direct3D 12 build.
    static RasterShaderText generateShaderText(const ShaderDescription& description);

    ShaderDescription description;
    torvid::RenderDevice* device = nullptr;
    std::unique_ptr<torvid::RenderPipeline> pipeline;
};

}  // namespace Lumbrix
