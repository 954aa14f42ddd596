// The fixed descriptor-set layouts of the renderer's shaders. Each class
// describes its ranges once: without a device it only describes them (for
// pipeline layouts); with a device it also creates a descriptor set, into
// which users write resources at the indices the class records. The binding
// numbers are the shaders' own (see prebuilt/).
#pragma once

#include <cstdint>
#include <memory>

#include "torvid/render_builders.h"
#include "torvid/render_objects.h"

namespace Lumbrix {

class ShaderLibrary;

// Begin, ranges, end and the optional creation shared by every layout. The
// index of a range is the number of descriptors added before it.
class FixedDescriptorSet : public torvid::DescriptorSetBuilder {
public:
    ~FixedDescriptorSet();

    // Null when the layout was made without a device.
    std::unique_ptr<torvid::RenderDescriptorSet> set;

protected:
    using Type = torvid::RenderDescriptorRangeType;

    std::uint32_t add(Type type, std::uint32_t binding, std::uint32_t count = 1);
    std::uint32_t addSampler(std::uint32_t binding, const torvid::RenderSampler* sampler);
    // Ends the description and, with a device, creates the set (releasing a
    // previous one).
    void finish(torvid::RenderDevice* device, bool lastRangeIsBoundless = false, std::uint32_t boundlessSize = 0);
};

class BicubicScalingDescriptorSet : public FixedDescriptorSet {
public:
    explicit BicubicScalingDescriptorSet(const ShaderLibrary* library, torvid::RenderDevice* device = nullptr);
    std::uint32_t gInput, gOutput, gSampler;
};

class BoxFilterDescriptorSet : public FixedDescriptorSet {
public:
    explicit BoxFilterDescriptorSet(torvid::RenderDevice* device = nullptr);
    std::uint32_t gInput, gOutput;
};

class ComposeDescriptorSet : public FixedDescriptorSet {
public:
    explicit ComposeDescriptorSet(const ShaderLibrary* library, torvid::RenderDevice* device = nullptr);
    std::uint32_t gSampler, gDiffuse, gDirectLight, gIndirectLight, gReflection, gRefraction, gTransparent;
};

class FbChangesClearDescriptorSet : public FixedDescriptorSet {
public:
    explicit FbChangesClearDescriptorSet(torvid::RenderDevice* device = nullptr);
    std::uint32_t gOutputCount;
};

class FbReadAnyDescriptorSet : public FixedDescriptorSet {
public:
    explicit FbReadAnyDescriptorSet(torvid::RenderDevice* device = nullptr);
    std::uint32_t gNewInput, gCurInput, gOutputCount;
};

class FbChangesDescriptorSet : public FixedDescriptorSet {
public:
    explicit FbChangesDescriptorSet(torvid::RenderDevice* device = nullptr);
    std::uint32_t gOutputChangeColor, gOutputChangeDepth, gOutputChangeBoolean;
};

class FbChangesDrawDescriptorSet : public FixedDescriptorSet {
public:
    explicit FbChangesDrawDescriptorSet(torvid::RenderDevice* device = nullptr);
    std::uint32_t gColor, gDepth, gBoolean;
};

class FbReinterpretDescriptorSet : public FixedDescriptorSet {
public:
    explicit FbReinterpretDescriptorSet(torvid::RenderDevice* device = nullptr);
    std::uint32_t gInputColor, gInputTLUT, gOutput;
};

class FbWriteDescriptorSet : public FixedDescriptorSet {
public:
    explicit FbWriteDescriptorSet(torvid::RenderDevice* device = nullptr);
    std::uint32_t gOutput;
};

class FbWriteInputDescriptorSet : public FixedDescriptorSet {
public:
    explicit FbWriteInputDescriptorSet(torvid::RenderDevice* device = nullptr);
    std::uint32_t gInput;
};

class GaussianFilterDescriptorSet : public FixedDescriptorSet {
public:
    explicit GaussianFilterDescriptorSet(const ShaderLibrary* library, torvid::RenderDevice* device = nullptr);
    std::uint32_t gInput, gOutput, gSampler;
};

class HistogramAverageDescriptorSet : public FixedDescriptorSet {
public:
    explicit HistogramAverageDescriptorSet(torvid::RenderDevice* device = nullptr);
    std::uint32_t LuminanceHistogram, LuminanceOutput;
};

class HistogramClearDescriptorSet : public FixedDescriptorSet {
public:
    explicit HistogramClearDescriptorSet(torvid::RenderDevice* device = nullptr);
    std::uint32_t LuminanceHistogram;
};

class HistogramSetDescriptorSet : public FixedDescriptorSet {
public:
    explicit HistogramSetDescriptorSet(torvid::RenderDevice* device = nullptr);
    std::uint32_t LuminanceOutput;
};

class LuminanceHistogramDescriptorSet : public FixedDescriptorSet {
public:
    explicit LuminanceHistogramDescriptorSet(torvid::RenderDevice* device = nullptr);
    std::uint32_t HDRTexture, LuminanceHistogram;
};

class PostProcessDescriptorSet : public FixedDescriptorSet {
public:
    explicit PostProcessDescriptorSet(const ShaderLibrary* library, torvid::RenderDevice* device = nullptr);
    std::uint32_t RtParams, gInput, gFlow, gLumaAvg, gSampler;
};

class RenderTargetCopyDescriptorSet : public FixedDescriptorSet {
public:
    explicit RenderTargetCopyDescriptorSet(torvid::RenderDevice* device = nullptr);
    std::uint32_t gInput;
};

class RSPModifyDescriptorSet : public FixedDescriptorSet {
public:
    explicit RSPModifyDescriptorSet(torvid::RenderDevice* device = nullptr);
    std::uint32_t srcModifyPos, screenPos;
};

class RSPProcessDescriptorSet : public FixedDescriptorSet {
public:
    explicit RSPProcessDescriptorSet(torvid::RenderDevice* device = nullptr);
    std::uint32_t srcPos, srcVel, srcTc, srcTcVel, srcCol, srcNorm, srcViewProjIndices, srcWorldIndices, srcFogIndices,
        srcLightIndices, srcLightCounts, srcLookAtIndices;
    std::uint32_t rspViewportVector, rspFogVector, rspLightVector, rspLookAtVector, viewProjTransforms, worldTransforms;
    std::uint32_t dstPos, dstTc, dstCol;
};

class RSPSmoothNormalDescriptorSet : public FixedDescriptorSet {
public:
    explicit RSPSmoothNormalDescriptorSet(torvid::RenderDevice* device = nullptr);
    std::uint32_t srcWorldPos, srcCol, srcFaceIndices, dstWorldNorm;
};

class RSPVertexTestZDescriptorSet : public FixedDescriptorSet {
public:
    explicit RSPVertexTestZDescriptorSet(torvid::RenderDevice* device = nullptr);
    std::uint32_t screenPos, srcFaceIndices, dstFaceIndices;
};

class RSPWorldDescriptorSet : public FixedDescriptorSet {
public:
    explicit RSPWorldDescriptorSet(torvid::RenderDevice* device = nullptr);
    std::uint32_t srcPos, srcVel, srcNorm, srcIndices;
    std::uint32_t worldMats, invTWorldMats, prevWorldMats;
    std::uint32_t dstPos, dstNorm, dstVel;
};

class TextureDescriptorSet : public FixedDescriptorSet {
public:
    explicit TextureDescriptorSet(torvid::RenderDevice* device = nullptr);
    std::uint32_t gInput;
};

// The texture cache's decode pass: texture memory (4096 bytes as a 1-D
// unsigned texture) and the decoded output.
class TextureDecodeDescriptorSet : public FixedDescriptorSet {
public:
    explicit TextureDecodeDescriptorSet(torvid::RenderDevice* device = nullptr);
    std::uint32_t TMEM, RGBA32;
};

class VideoInterfaceDescriptorSet : public FixedDescriptorSet {
public:
    explicit VideoInterfaceDescriptorSet(const torvid::RenderSampler* sampler, torvid::RenderDevice* device = nullptr);
    std::uint32_t gInput, gSampler;
};

class FramebufferDescriptorSet : public FixedDescriptorSet {
public:
    explicit FramebufferDescriptorSet(torvid::RenderDevice* device = nullptr);
    std::uint32_t FbParams, gBackgroundDepth;
};

// The raster shaders' texture arrays (2-D textures, and texture memory as
// 1-D unsigned textures).
class TextureArrayDescriptorSet : public FixedDescriptorSet {
public:
    // With descriptor indexing the array holds up to 8192 textures and is
    // boundless; without it (lavapipe among others) a device cannot bind
    // that many, so the array has a small fixed length, unused slots bound
    // to a dummy texture. Shaders declare the same length.
    static constexpr std::uint32_t maxTextures = 8192;
    static constexpr std::uint32_t fixedTextures = 32;
    static std::uint32_t textureCountFor(const torvid::RenderDeviceCapabilities& capabilities);

    explicit TextureArrayDescriptorSet(std::uint32_t boundlessSize, torvid::RenderDevice* device = nullptr,
                                       std::uint32_t textureCount = maxTextures);
    std::uint32_t boundlessSize;
    std::uint32_t gTextures;
};

// Set 0 of the raster shaders and of the buffer-visualisation pipeline.
class FramebufferRendererDescriptorSet : public FixedDescriptorSet {
public:
    FramebufferRendererDescriptorSet(const ShaderLibrary* library, bool raytracingSupported,
                                     torvid::RenderDevice* device = nullptr);

    std::uint32_t FrParams, instanceRDPParams, RDPTiles, GPUTiles, instanceRenderIndices, DynamicRenderParams;
    std::uint32_t gLinearWrapWrapSampler, gLinearWrapMirrorSampler, gLinearWrapClampSampler, gLinearMirrorWrapSampler,
        gLinearMirrorMirrorSampler, gLinearMirrorClampSampler, gLinearClampWrapSampler, gLinearClampMirrorSampler,
        gLinearClampClampSampler;
    std::uint32_t gNearestWrapWrapSampler, gNearestWrapMirrorSampler, gNearestWrapClampSampler,
        gNearestMirrorWrapSampler, gNearestMirrorMirrorSampler, gNearestMirrorClampSampler, gNearestClampWrapSampler,
        gNearestClampMirrorSampler, gNearestClampClampSampler;
    std::uint32_t RtParams;
    // 0 when ray tracing is not supported (no range is added).
    std::uint32_t accelerationStructure = 0;
    // Bindings 27 to 45 and 59, 61 to 64 and 67 are read by no shader of the
    // program yet; they are named by kind and binding.
    std::uint32_t gByteAddress27, gByteAddress28, gByteAddress29, gByteAddress30, gByteAddress31, gByteAddress32,
        gByteAddress33, gByteAddress34, gByteAddress35;
    std::uint32_t gStructured36, gStructured37, gStructured38, gStructured39, gStructured40;
    std::uint32_t gFormattedOutput41, gFormattedOutput42, gFormattedOutput43, gFormattedOutput44;
    std::uint32_t gOutput45, gShadingPosition, gShadingNormal, gShadingSpecular, gDiffuse, gInstanceId,
        gDirectLightAccum, gIndirectLightAccum, gReflection, gRefraction, gTransparent, gFlow, gReactiveMask, gLockMask,
        gOutput59, gDepth, gOutput61, gOutput62, gOutput63, gOutput64, gFilteredDirectLight, gFilteredIndirectLight;
    std::uint32_t gTexture67;
};

}  // namespace Lumbrix
