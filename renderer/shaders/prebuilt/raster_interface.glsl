// The interface of the raster shaders: the five RenderParams words (constants
// in the specialized modules, a per-draw buffer in the ubershader), push
// constants, descriptor sets and buffer records. Records hold only 32-bit
// scalars and arrays of them, so their std430 layout is byte for byte the
// CPU's (lumbrix/raster_interface.h).
#extension GL_EXT_samplerless_texture_functions : require

// The length the texture arrays are declared with: the descriptor sets'
// fixed length (TextureArrayDescriptorSet::fixedTextures).
#define RASTER_TEXTURE_COUNT 32

struct RenderParams {
    uint ccL;
    uint ccH;
    uint omL;
    uint omH;
    uint flags;
};

struct RDPParams {
    vec4 primColor;
    vec2 primLOD;
    vec2 primDepth;
    vec4 envColor;
    vec4 fogColor;
    vec4 blendColor;
    float keyCenter[3];
    float keyScale[3];
    int convertK[6];
};

struct RDPTile {
    int fmt;
    int siz;
    int stride;
    int address;
    int palette;
    int masks;
    int maskt;
    float shifts;
    float shiftt;
    float uls;
    float ult;
    float lrs;
    float lrt;
    int cms;
    int cmt;
    uint nativeSampler;
};

struct GPUTile {
    float ulScale[2];
    float tcScale[2];
    uint texelShift[2];
    uint texelMask[2];
    uint textureIndex;
    float textureDimensions[3];
    uint flags;
};

struct RenderIndices {
    uint instanceIndex;
    uint faceIndicesStart;
    uint rdpTileIndex;
    uint rdpTileCount;
    uint highlightColor;
};

layout(push_constant) uniform RasterParams {
    layout(offset = 0) uint renderIndex;
    layout(offset = 16) vec2 screenScale;
    layout(offset = 24) vec2 screenOffset;
} gRaster;

layout(set = 0, binding = 1) uniform FrameParams {
    uint frameCount;
    uint viewUbershaders;
    float ditherNoiseStrength;
} FrParams;
layout(set = 0, binding = 2, std430) readonly buffer InstanceRDPParams { RDPParams instanceRDPParams[]; };
layout(set = 0, binding = 3, std430) readonly buffer RDPTilesBuffer { RDPTile RDPTiles[]; };
layout(set = 0, binding = 4, std430) readonly buffer GPUTilesBuffer { GPUTile GPUTiles[]; };
layout(set = 0, binding = 5, std430) readonly buffer InstanceRenderIndices { RenderIndices instanceRenderIndices[]; };
#ifndef SPECIALIZED
layout(set = 0, binding = 6, std430) readonly buffer DynamicRenderParamsBuffer { RenderParams DynamicRenderParams[]; };
#endif

layout(set = 3, binding = 0) uniform FramebufferParams {
    vec2 resolution;
    vec2 resolutionScale;
    float horizontalMisalignment;
} FbParams;

#ifdef SPECIALIZED
layout(constant_id = 0) const uint rpOtherModeL = 0u;
layout(constant_id = 1) const uint rpOtherModeH = 0u;
layout(constant_id = 2) const uint rpColorCombinerL = 0u;
layout(constant_id = 3) const uint rpColorCombinerH = 0u;
layout(constant_id = 4) const uint rpFlagsValue = 0u;
#endif

// The draw's words. The constants are stored into a variable first, so the
// expressions on them are ordinary instructions (which the specializer
// folds) and never specialization-constant operations.
RenderParams getRenderParams(uint instanceIndex) {
    RenderParams rp;
#ifdef SPECIALIZED
    rp.ccL = rpColorCombinerL;
    rp.ccH = rpColorCombinerH;
    rp.omL = rpOtherModeL;
    rp.omH = rpOtherModeH;
    rp.flags = rpFlagsValue;
#else
    rp = DynamicRenderParams[instanceIndex];
#endif
    return rp;
}

uint cycleTypeOf(RenderParams rp) {
    return (rp.omH >> 20) & 3u;
}

const uint cycleOne = 0u;
const uint cycleTwo = 1u;
const uint cycleCopy = 2u;
const uint cycleFill = 3u;
