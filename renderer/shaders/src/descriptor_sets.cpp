#include "lumbrix/descriptor_sets.h"

#include "lumbrix/shader_library.h"

namespace Lumbrix {

using torvid::RenderDescriptorRangeType;

FixedDescriptorSet::~FixedDescriptorSet() {
    set.reset();
}

std::uint32_t FixedDescriptorSet::add(Type type, std::uint32_t binding, std::uint32_t count) {
    return addRange(type, binding, count);
}

std::uint32_t FixedDescriptorSet::addSampler(std::uint32_t binding, const torvid::RenderSampler* sampler) {
    return addImmutableSampler(binding, &sampler, 1);
}

void FixedDescriptorSet::finish(torvid::RenderDevice* device, bool lastRangeIsBoundless, std::uint32_t boundlessSize) {
    end(lastRangeIsBoundless, boundlessSize);
    if (device != nullptr)
        set = device->createDescriptorSet(getDescriptorSetDesc());
}

BicubicScalingDescriptorSet::BicubicScalingDescriptorSet(const ShaderLibrary* library, torvid::RenderDevice* device) {
    begin();
    gInput = add(Type::TEXTURE, 1);
    gOutput = add(Type::READ_WRITE_TEXTURE, 2);
    gSampler = addSampler(3, library->nearestSamplers.clampClamp.get());
    finish(device);
}

BoxFilterDescriptorSet::BoxFilterDescriptorSet(torvid::RenderDevice* device) {
    begin();
    gInput = add(Type::TEXTURE, 1);
    gOutput = add(Type::READ_WRITE_TEXTURE, 2);
    finish(device);
}

ComposeDescriptorSet::ComposeDescriptorSet(const ShaderLibrary* library, torvid::RenderDevice* device) {
    begin();
    gSampler = addSampler(0, library->linearSamplers.clampClamp.get());
    gDiffuse = add(Type::TEXTURE, 2);
    gDirectLight = add(Type::TEXTURE, 3);
    gIndirectLight = add(Type::TEXTURE, 4);
    gReflection = add(Type::TEXTURE, 5);
    gRefraction = add(Type::TEXTURE, 6);
    gTransparent = add(Type::TEXTURE, 7);
    finish(device);
}

FbChangesClearDescriptorSet::FbChangesClearDescriptorSet(torvid::RenderDevice* device) {
    begin();
    gOutputCount = add(Type::READ_WRITE_STRUCTURED_BUFFER, 0);
    finish(device);
}

FbReadAnyDescriptorSet::FbReadAnyDescriptorSet(torvid::RenderDevice* device) {
    begin();
    gNewInput = add(Type::FORMATTED_BUFFER, 1);
    gCurInput = add(Type::FORMATTED_BUFFER, 2);
    gOutputCount = add(Type::READ_WRITE_STRUCTURED_BUFFER, 3);
    finish(device);
}

FbChangesDescriptorSet::FbChangesDescriptorSet(torvid::RenderDevice* device) {
    begin();
    gOutputChangeColor = add(Type::READ_WRITE_TEXTURE, 0);
    gOutputChangeDepth = add(Type::READ_WRITE_TEXTURE, 1);
    gOutputChangeBoolean = add(Type::READ_WRITE_TEXTURE, 2);
    finish(device);
}

FbChangesDrawDescriptorSet::FbChangesDrawDescriptorSet(torvid::RenderDevice* device) {
    begin();
    gColor = add(Type::TEXTURE, 1);
    gDepth = add(Type::TEXTURE, 2);
    gBoolean = add(Type::TEXTURE, 3);
    finish(device);
}

FbReinterpretDescriptorSet::FbReinterpretDescriptorSet(torvid::RenderDevice* device) {
    begin();
    gInputColor = add(Type::TEXTURE, 1);
    gInputTLUT = add(Type::TEXTURE, 2);
    gOutput = add(Type::READ_WRITE_TEXTURE, 3);
    finish(device);
}

FbWriteDescriptorSet::FbWriteDescriptorSet(torvid::RenderDevice* device) {
    begin();
    gOutput = add(Type::READ_WRITE_FORMATTED_BUFFER, 1);
    finish(device);
}

FbWriteInputDescriptorSet::FbWriteInputDescriptorSet(torvid::RenderDevice* device) {
    begin();
    gInput = add(Type::TEXTURE, 0);
    finish(device);
}

GaussianFilterDescriptorSet::GaussianFilterDescriptorSet(const ShaderLibrary* library, torvid::RenderDevice* device) {
    begin();
    gInput = add(Type::TEXTURE, 1);
    gOutput = add(Type::READ_WRITE_TEXTURE, 2);
    gSampler = addSampler(3, library->nearestSamplers.clampClamp.get());
    finish(device);
}

HistogramAverageDescriptorSet::HistogramAverageDescriptorSet(torvid::RenderDevice* device) {
    begin();
    LuminanceHistogram = add(Type::BYTE_ADDRESS_BUFFER, 1);
    LuminanceOutput = add(Type::READ_WRITE_TEXTURE, 2);
    finish(device);
}

HistogramClearDescriptorSet::HistogramClearDescriptorSet(torvid::RenderDevice* device) {
    begin();
    LuminanceHistogram = add(Type::READ_WRITE_BYTE_ADDRESS_BUFFER, 0);
    finish(device);
}

HistogramSetDescriptorSet::HistogramSetDescriptorSet(torvid::RenderDevice* device) {
    begin();
    LuminanceOutput = add(Type::READ_WRITE_TEXTURE, 1);
    finish(device);
}

LuminanceHistogramDescriptorSet::LuminanceHistogramDescriptorSet(torvid::RenderDevice* device) {
    begin();
    HDRTexture = add(Type::TEXTURE, 1);
    LuminanceHistogram = add(Type::READ_WRITE_BYTE_ADDRESS_BUFFER, 2);
    finish(device);
}

PostProcessDescriptorSet::PostProcessDescriptorSet(const ShaderLibrary* library, torvid::RenderDevice* device) {
    begin();
    RtParams = add(Type::CONSTANT_BUFFER, 0);
    gInput = add(Type::TEXTURE, 1);
    gFlow = add(Type::TEXTURE, 2);
    gLumaAvg = add(Type::TEXTURE, 3);
    gSampler = addSampler(4, library->linearSamplers.clampClamp.get());
    finish(device);
}

RenderTargetCopyDescriptorSet::RenderTargetCopyDescriptorSet(torvid::RenderDevice* device) {
    begin();
    gInput = add(Type::TEXTURE, 1);
    finish(device);
}

RSPModifyDescriptorSet::RSPModifyDescriptorSet(torvid::RenderDevice* device) {
    begin();
    srcModifyPos = add(Type::FORMATTED_BUFFER, 1);
    screenPos = add(Type::READ_WRITE_STRUCTURED_BUFFER, 2);
    finish(device);
}

RSPProcessDescriptorSet::RSPProcessDescriptorSet(torvid::RenderDevice* device) {
    begin();
    srcPos = add(Type::FORMATTED_BUFFER, 1);
    srcVel = add(Type::FORMATTED_BUFFER, 2);
    srcTc = add(Type::FORMATTED_BUFFER, 3);
    srcTcVel = add(Type::FORMATTED_BUFFER, 4);
    srcCol = add(Type::FORMATTED_BUFFER, 5);
    srcNorm = add(Type::FORMATTED_BUFFER, 6);
    srcViewProjIndices = add(Type::FORMATTED_BUFFER, 7);
    srcWorldIndices = add(Type::FORMATTED_BUFFER, 8);
    srcFogIndices = add(Type::FORMATTED_BUFFER, 9);
    srcLightIndices = add(Type::FORMATTED_BUFFER, 10);
    srcLightCounts = add(Type::FORMATTED_BUFFER, 11);
    srcLookAtIndices = add(Type::FORMATTED_BUFFER, 12);
    rspViewportVector = add(Type::STRUCTURED_BUFFER, 13);
    rspFogVector = add(Type::STRUCTURED_BUFFER, 14);
    rspLightVector = add(Type::STRUCTURED_BUFFER, 15);
    rspLookAtVector = add(Type::STRUCTURED_BUFFER, 16);
    viewProjTransforms = add(Type::STRUCTURED_BUFFER, 17);
    worldTransforms = add(Type::STRUCTURED_BUFFER, 18);
    dstPos = add(Type::READ_WRITE_STRUCTURED_BUFFER, 19);
    dstTc = add(Type::READ_WRITE_STRUCTURED_BUFFER, 20);
    dstCol = add(Type::READ_WRITE_STRUCTURED_BUFFER, 21);
    finish(device);
}

RSPSmoothNormalDescriptorSet::RSPSmoothNormalDescriptorSet(torvid::RenderDevice* device) {
    begin();
    srcWorldPos = add(Type::STRUCTURED_BUFFER, 1);
    srcCol = add(Type::STRUCTURED_BUFFER, 2);
    srcFaceIndices = add(Type::STRUCTURED_BUFFER, 3);
    dstWorldNorm = add(Type::READ_WRITE_STRUCTURED_BUFFER, 4);
    finish(device);
}

RSPVertexTestZDescriptorSet::RSPVertexTestZDescriptorSet(torvid::RenderDevice* device) {
    begin();
    screenPos = add(Type::STRUCTURED_BUFFER, 1);
    srcFaceIndices = add(Type::STRUCTURED_BUFFER, 2);
    dstFaceIndices = add(Type::READ_WRITE_STRUCTURED_BUFFER, 3);
    finish(device);
}

RSPWorldDescriptorSet::RSPWorldDescriptorSet(torvid::RenderDevice* device) {
    begin();
    srcPos = add(Type::FORMATTED_BUFFER, 1);
    srcVel = add(Type::FORMATTED_BUFFER, 2);
    srcNorm = add(Type::FORMATTED_BUFFER, 3);
    srcIndices = add(Type::FORMATTED_BUFFER, 4);
    worldMats = add(Type::STRUCTURED_BUFFER, 5);
    invTWorldMats = add(Type::STRUCTURED_BUFFER, 6);
    prevWorldMats = add(Type::STRUCTURED_BUFFER, 7);
    dstPos = add(Type::READ_WRITE_STRUCTURED_BUFFER, 8);
    dstNorm = add(Type::READ_WRITE_STRUCTURED_BUFFER, 9);
    dstVel = add(Type::READ_WRITE_STRUCTURED_BUFFER, 10);
    finish(device);
}

TextureDescriptorSet::TextureDescriptorSet(torvid::RenderDevice* device) {
    begin();
    gInput = add(Type::TEXTURE, 1);
    finish(device);
}

TextureDecodeDescriptorSet::TextureDecodeDescriptorSet(torvid::RenderDevice* device) {
    begin();
    TMEM = add(Type::TEXTURE, 1);
    RGBA32 = add(Type::READ_WRITE_TEXTURE, 2);
    finish(device);
}

VideoInterfaceDescriptorSet::VideoInterfaceDescriptorSet(const torvid::RenderSampler* sampler,
                                                         torvid::RenderDevice* device) {
    begin();
    gInput = add(Type::TEXTURE, 1);
    gSampler = addSampler(2, sampler);
    finish(device);
}

FramebufferDescriptorSet::FramebufferDescriptorSet(torvid::RenderDevice* device) {
    begin();
    FbParams = add(Type::CONSTANT_BUFFER, 0);
    gBackgroundDepth = add(Type::TEXTURE, 2);
    finish(device);
}

std::uint32_t TextureArrayDescriptorSet::textureCountFor(const torvid::RenderDeviceCapabilities& capabilities) {
    return capabilities.descriptorIndexing ? maxTextures : fixedTextures;
}

TextureArrayDescriptorSet::TextureArrayDescriptorSet(std::uint32_t boundlessSize_, torvid::RenderDevice* device,
                                                     std::uint32_t textureCount)
    : boundlessSize(boundlessSize_) {
    begin();
    gTextures = add(Type::TEXTURE, 0, textureCount);
    const bool boundless = textureCount == maxTextures;
    finish(device, boundless, boundless ? boundlessSize : 0);
}

FramebufferRendererDescriptorSet::FramebufferRendererDescriptorSet(const ShaderLibrary* library,
                                                                   bool raytracingSupported,
                                                                   torvid::RenderDevice* device) {
    begin();
    FrParams = add(Type::CONSTANT_BUFFER, 1);
    instanceRDPParams = add(Type::STRUCTURED_BUFFER, 2);
    RDPTiles = add(Type::STRUCTURED_BUFFER, 3);
    GPUTiles = add(Type::STRUCTURED_BUFFER, 4);
    instanceRenderIndices = add(Type::STRUCTURED_BUFFER, 5);
    DynamicRenderParams = add(Type::STRUCTURED_BUFFER, 6);

    const SamplerSet& linear = library->linearSamplers;
    gLinearWrapWrapSampler = addSampler(7, linear.wrapWrap.get());
    gLinearWrapMirrorSampler = addSampler(8, linear.wrapMirror.get());
    gLinearWrapClampSampler = addSampler(9, linear.wrapClamp.get());
    gLinearMirrorWrapSampler = addSampler(10, linear.mirrorWrap.get());
    gLinearMirrorMirrorSampler = addSampler(11, linear.mirrorMirror.get());
    gLinearMirrorClampSampler = addSampler(12, linear.mirrorClamp.get());
    gLinearClampWrapSampler = addSampler(13, linear.clampWrap.get());
    gLinearClampMirrorSampler = addSampler(14, linear.clampMirror.get());
    gLinearClampClampSampler = addSampler(15, linear.clampClamp.get());
    const SamplerSet& nearest = library->nearestSamplers;
    gNearestWrapWrapSampler = addSampler(16, nearest.wrapWrap.get());
    gNearestWrapMirrorSampler = addSampler(17, nearest.wrapMirror.get());
    gNearestWrapClampSampler = addSampler(18, nearest.wrapClamp.get());
    gNearestMirrorWrapSampler = addSampler(19, nearest.mirrorWrap.get());
    gNearestMirrorMirrorSampler = addSampler(20, nearest.mirrorMirror.get());
    gNearestMirrorClampSampler = addSampler(21, nearest.mirrorClamp.get());
    gNearestClampWrapSampler = addSampler(22, nearest.clampWrap.get());
    gNearestClampMirrorSampler = addSampler(23, nearest.clampMirror.get());
    gNearestClampClampSampler = addSampler(24, nearest.clampClamp.get());

    RtParams = add(Type::CONSTANT_BUFFER, 25);
    if (raytracingSupported)
        accelerationStructure = add(Type::ACCELERATION_STRUCTURE, 26);

    std::uint32_t* const byteAddress[] = {&gByteAddress27, &gByteAddress28, &gByteAddress29,
                                          &gByteAddress30, &gByteAddress31, &gByteAddress32,
                                          &gByteAddress33, &gByteAddress34, &gByteAddress35};
    std::uint32_t binding = 27;
    for (std::uint32_t* index : byteAddress)
        *index = add(Type::BYTE_ADDRESS_BUFFER, binding++);
    std::uint32_t* const structured[] = {&gStructured36, &gStructured37, &gStructured38, &gStructured39,
                                         &gStructured40};
    for (std::uint32_t* index : structured)
        *index = add(Type::STRUCTURED_BUFFER, binding++);
    std::uint32_t* const formatted[] = {&gFormattedOutput41, &gFormattedOutput42, &gFormattedOutput43,
                                        &gFormattedOutput44};
    for (std::uint32_t* index : formatted)
        *index = add(Type::READ_WRITE_FORMATTED_BUFFER, binding++);
    std::uint32_t* const images[] = {&gOutput45,
                                     &gShadingPosition,
                                     &gShadingNormal,
                                     &gShadingSpecular,
                                     &gDiffuse,
                                     &gInstanceId,
                                     &gDirectLightAccum,
                                     &gIndirectLightAccum,
                                     &gReflection,
                                     &gRefraction,
                                     &gTransparent,
                                     &gFlow,
                                     &gReactiveMask,
                                     &gLockMask,
                                     &gOutput59,
                                     &gDepth,
                                     &gOutput61,
                                     &gOutput62,
                                     &gOutput63,
                                     &gOutput64,
                                     &gFilteredDirectLight,
                                     &gFilteredIndirectLight};
    for (std::uint32_t* index : images)
        *index = add(Type::READ_WRITE_TEXTURE, binding++);
    gTexture67 = add(Type::TEXTURE, binding);
    finish(device);
}

}  // namespace Lumbrix
