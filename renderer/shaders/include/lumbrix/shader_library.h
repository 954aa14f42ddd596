// Every fixed GPU program of the renderer: the compute pipelines that move
// framebuffers between guest memory and GPU textures, decode texture memory,
// transform vertices and build luminance histograms, and the full-screen
// graphics pipelines that copy, resolve, filter and present images; with two
// sets of ten samplers that the fixed and raster layouts use as immutable
// samplers. The shaders are prebuilt and embedded; the library picks the
// form the render interface consumes.
//
// Users read the members directly: bind `xLayout`, then `x`, with a
// descriptor set of the matching class (descriptor_sets.h). Set-up runs on
// the renderer's set-up thread; the library has no lock.
#pragma once

#include <memory>

#include "torvid/render_objects.h"

namespace Lumbrix {

// Ten samplers named by their address modes on U and V. The first nine are
// in U-major order over wrap, mirror, clamp: the raster shaders' sampler
// table.
struct SamplerSet {
    std::unique_ptr<torvid::RenderSampler> wrapWrap;
    std::unique_ptr<torvid::RenderSampler> wrapMirror;
    std::unique_ptr<torvid::RenderSampler> wrapClamp;
    std::unique_ptr<torvid::RenderSampler> mirrorWrap;
    std::unique_ptr<torvid::RenderSampler> mirrorMirror;
    std::unique_ptr<torvid::RenderSampler> mirrorClamp;
    std::unique_ptr<torvid::RenderSampler> clampWrap;
    std::unique_ptr<torvid::RenderSampler> clampMirror;
    std::unique_ptr<torvid::RenderSampler> clampClamp;
    std::unique_ptr<torvid::RenderSampler> borderBorder;

    // Creates the ten in member order, each replacing the previous one.
    void setup(torvid::RenderDevice* device, torvid::RenderFilter filter, bool anisotropyEnabled);
};

class ShaderLibrary {
public:
    using Pipeline = std::unique_ptr<torvid::RenderPipeline>;
    using Layout = std::unique_ptr<torvid::RenderPipelineLayout>;

    ShaderLibrary(bool usesHDR, bool usesHardwareResolve);
    // Releases the pipelines and layouts in reverse declaration order, then
    // the nearest and the linear samplers.
    ~ShaderLibrary();
    ShaderLibrary(const ShaderLibrary&) = delete;
    ShaderLibrary& operator=(const ShaderLibrary&) = delete;

    // Builds the samplers and the pipelines that do not depend on
    // multisampling. Called once, before setupMultisamplingShaders.
    void setupCommonShaders(torvid::RenderInterface* renderInterface, torvid::RenderDevice* device);
    // Builds (again) the pipelines whose state depends on the multisampling
    // record. A sample count other than 2, 4 or 8 keeps the three
    // multisampled copies as they are.
    void setupMultisamplingShaders(torvid::RenderInterface* renderInterface, torvid::RenderDevice* device,
                                   const torvid::RenderMultisampling& multisampling);

    SamplerSet linearSamplers;
    SamplerSet nearestSamplers;
    bool usesHDR = false;
    bool usesHardwareResolve = false;

    Pipeline bicubicScaling;
    Layout bicubicScalingLayout;
    Pipeline boxFilter;
    Layout boxFilterLayout;
    Pipeline compose;
    Layout composeLayout;
    Pipeline debug;
    Layout debugLayout;
    Pipeline fbChangesClear;
    Layout fbChangesClearLayout;
    Pipeline fbChangesDrawColor;
    Layout fbChangesDrawColorLayout;
    Pipeline fbChangesDrawDepth;
    Layout fbChangesDrawDepthLayout;
    Pipeline fbReadAnyChanges;
    Layout fbReadAnyChangesLayout;
    Pipeline fbReadAnyFull;
    Layout fbReadAnyFullLayout;
    Pipeline fbReinterpret;
    Layout fbReinterpretLayout;
    Pipeline fbWriteColor;
    Layout fbWriteColorLayout;
    Pipeline fbWriteDepth;
    Layout fbWriteDepthLayout;
    Pipeline fbWriteDepthMS;
    Layout fbWriteDepthMSLayout;
    Pipeline gaussianFilter;
    Layout gaussianFilterLayout;
    Pipeline histogramAverage;
    Layout histogramAverageLayout;
    Pipeline histogramClear;
    Layout histogramClearLayout;
    Pipeline histogramSet;
    Layout histogramSetLayout;
    Pipeline idle;
    Layout idleLayout;
    Pipeline luminanceHistogram;
    Layout luminanceHistogramLayout;
    Pipeline postProcess;
    Layout postProcessLayout;
    Pipeline rspModify;
    Layout rspModifyLayout;
    Pipeline rspProcess;
    Layout rspProcessLayout;
    Pipeline rspSmoothNormal;
    Layout rspSmoothNormalLayout;
    Pipeline rspVertexTestZ;
    Layout rspVertexTestZLayout;
    Pipeline rspVertexTestZMS;
    Layout rspVertexTestZMSLayout;
    Pipeline rspWorld;
    Layout rspWorldLayout;
    Pipeline rtCopyColorToDepth;
    Layout rtCopyColorToDepthLayout;
    Pipeline rtCopyColorToDepthMS;
    Layout rtCopyColorToDepthMSLayout;
    Pipeline rtCopyDepthToColor;
    Layout rtCopyDepthToColorLayout;
    Pipeline rtCopyDepthToColorMS;
    Layout rtCopyDepthToColorMSLayout;
    Pipeline textureCopy;
    Layout textureCopyLayout;
    Pipeline textureCopyMS;
    Layout textureCopyMSLayout;
    Pipeline textureDecode;
    Layout textureDecodeLayout;
    Pipeline videoInterfaceLinear;
    Layout videoInterfaceLinearLayout;
    Pipeline videoInterfaceNearest;
    Layout videoInterfaceNearestLayout;
    Pipeline videoInterfacePixel;
    Layout videoInterfacePixelLayout;
};

// The renderer's colour-target format: 16 bits per channel with HDR.
torvid::RenderFormat colorBufferFormat(bool usesHDR);
// The swap chain's format, which the video-interface pipelines write.
inline constexpr torvid::RenderFormat swapChainFormat = torvid::RenderFormat::B8G8R8A8_UNORM;

}  // namespace Lumbrix
