// The raster shaders' buffer records, byte for byte as the shaders read them
// (prebuilt/raster_interface.glsl declares the same layouts), the bits of the
// render-flags word and the raster vertex streams.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Lumbrix::raster {

// Push constants of both stages.
struct RasterParams {
    std::uint32_t renderIndex = 0;
    // Fills bytes 4 to 15 so that screenScale starts at offset 16; 4 + 3 x 4 = 16.
    std::uint32_t padding[3] = {};
    float screenScale[2] = {1.0f, 1.0f};
    float screenOffset[2] = {};
};

// Set 0, binding 1.
struct FrameParams {
    std::uint32_t frameCount = 0;
    // Kept as a full 32-bit word. A one-byte bool would leave every offset unchanged, so the
    // asserts below would still pass, but three of the four bytes the shader reads would be
    // padding.
    std::uint32_t viewUbershaders = 0;
    float ditherNoiseStrength = 0.0f;
};

// Set 0, binding 2, one per draw instance.
struct RDPParams {
    float primColor[4] = {};
    float primLOD[2] = {};    // fraction, minimum
    float primDepth[2] = {};  // z, dz
    float envColor[4] = {};
    float fogColor[4] = {};
    float blendColor[4] = {};
    // Packed without padding: keyCenter takes bytes 80 to 91 and keyScale follows at 92. A std430
    // vec3 would be aligned to 96 instead, so the shader side has to match the packed form.
    float keyCenter[3] = {};
    float keyScale[3] = {};
    std::int32_t convertK[6] = {};
};

// Set 0, binding 3, one per tile.
struct RDPTile {
    std::int32_t fmt = 0;
    std::int32_t siz = 0;
    std::int32_t stride = 0;   // TMEM bytes per row
    std::int32_t address = 0;  // TMEM byte address
    std::int32_t palette = 0;
    std::int32_t masks = 0;
    std::int32_t maskt = 0;
    // A multiplier and not a shift count, so the neutral value is 1 and not 0.
    float shifts = 1.0f;  // the coordinate scale of the tile's shift
    float shiftt = 1.0f;
    // Four units make one texel: 124 stands for texel 31.
    float uls = 0.0f;  // quarter texels
    float ult = 0.0f;
    float lrs = 0.0f;
    float lrt = 0.0f;
    std::int32_t cms = 0;
    std::int32_t cmt = 0;
    std::uint32_t nativeSampler = 0;
};

// Set 0, binding 4, same index as RDPTile.
struct GPUTile {
    float ulScale[2] = {1.0f, 1.0f};
    float tcScale[2] = {1.0f, 1.0f};
    std::uint32_t texelShift[2] = {};
    // All ones keeps every bit of a coordinate; a zero mask would reduce each one to 0.
    std::uint32_t texelMask[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    std::uint32_t textureIndex = 0;
    float textureDimensions[3] = {};
    std::uint32_t flags = 0;
};

// Set 0, binding 5, indexed by RasterParams::renderIndex.
struct RenderIndices {
    std::uint32_t instanceIndex = 0;
    std::uint32_t faceIndicesStart = 0;
    // Serves both tile arrays, since a GPUTile has the same index as its RDPTile.
    std::uint32_t rdpTileIndex = 0;
    std::uint32_t rdpTileCount = 0;
    // Because 0 means none, a highlight whose four channels are all zero cannot be requested.
    std::uint32_t highlightColor = 0;  // RGBA8, 0 none
};

// Set 3, binding 0.
struct FramebufferParams {
    float resolution[2] = {};
    float resolutionScale[2] = {1.0f, 1.0f};
    float horizontalMisalignment = 0.0f;
};

// The sizes fix the array strides and the offsets fix the order. Swapping two fields of equal size
// would pass the size check alone, so a new field needs its own offset check here and the same
// change in the shader declaration.
static_assert(sizeof(RasterParams) == 32);
static_assert(offsetof(RasterParams, renderIndex) == 0 && offsetof(RasterParams, padding) == 4);
static_assert(offsetof(RasterParams, screenScale) == 16 && offsetof(RasterParams, screenOffset) == 24);
static_assert(sizeof(FrameParams) == 12);
static_assert(offsetof(FrameParams, frameCount) == 0 && offsetof(FrameParams, viewUbershaders) == 4 &&
              offsetof(FrameParams, ditherNoiseStrength) == 8);
static_assert(sizeof(RDPParams) == 128);
static_assert(offsetof(RDPParams, primColor) == 0 && offsetof(RDPParams, primLOD) == 16 &&
              offsetof(RDPParams, primDepth) == 24 && offsetof(RDPParams, envColor) == 32 &&
              offsetof(RDPParams, fogColor) == 48 && offsetof(RDPParams, blendColor) == 64 &&
              offsetof(RDPParams, keyCenter) == 80 && offsetof(RDPParams, keyScale) == 92 &&
              offsetof(RDPParams, convertK) == 104);
static_assert(sizeof(RDPTile) == 64);
static_assert(offsetof(RDPTile, fmt) == 0 && offsetof(RDPTile, siz) == 4 && offsetof(RDPTile, stride) == 8 &&
              offsetof(RDPTile, address) == 12 && offsetof(RDPTile, palette) == 16 && offsetof(RDPTile, masks) == 20 &&
              offsetof(RDPTile, maskt) == 24 && offsetof(RDPTile, shifts) == 28 && offsetof(RDPTile, shiftt) == 32 &&
              offsetof(RDPTile, uls) == 36 && offsetof(RDPTile, ult) == 40 && offsetof(RDPTile, lrs) == 44 &&
              offsetof(RDPTile, lrt) == 48 && offsetof(RDPTile, cms) == 52 && offsetof(RDPTile, cmt) == 56 &&
              offsetof(RDPTile, nativeSampler) == 60);
// 4 x 8 + 4 + 12 + 4 = 52, with no padding at the end, so element n starts at byte 52n.
static_assert(sizeof(GPUTile) == 52);
static_assert(offsetof(GPUTile, ulScale) == 0 && offsetof(GPUTile, tcScale) == 8 &&
              offsetof(GPUTile, texelShift) == 16 && offsetof(GPUTile, texelMask) == 24 &&
              offsetof(GPUTile, textureIndex) == 32 && offsetof(GPUTile, textureDimensions) == 36 &&
              offsetof(GPUTile, flags) == 48);
static_assert(sizeof(RenderIndices) == 20);
static_assert(offsetof(RenderIndices, instanceIndex) == 0 && offsetof(RenderIndices, faceIndicesStart) == 4 &&
              offsetof(RenderIndices, rdpTileIndex) == 8 && offsetof(RenderIndices, rdpTileCount) == 12 &&
              offsetof(RenderIndices, highlightColor) == 16);
static_assert(sizeof(FramebufferParams) == 20);
static_assert(offsetof(FramebufferParams, resolution) == 0 && offsetof(FramebufferParams, resolutionScale) == 8 &&
              offsetof(FramebufferParams, horizontalMisalignment) == 16);

// Bits of the render-flags word (RenderParams::flags).
namespace RenderFlag {
// The single bits and the shifted fields together take all 32 bits, so no bit is free for another
// flag.
constexpr std::uint32_t rect = 1u << 0;
constexpr std::uint32_t noDepthClip = 1u << 1;
constexpr std::uint32_t cullFront = 1u << 2;
// rasterVertexSlot and rasterPixelSlot choose their source by this bit, so its position is tied to
// them.
constexpr std::uint32_t smoothShade = 1u << 3;
constexpr std::uint32_t noPointSnap = 1u << 4;
// Two bits wide, 5 and 6: mode 2 is stored as 2 << 5 = 64, and a value above 3 would run into
// dynamicTiles.
constexpr std::uint32_t outputModeShift = 5;
constexpr std::uint32_t dynamicTiles = 1u << 7;
constexpr std::uint32_t gpuTileFlag3 = 1u << 8;
// First of four two-bit fields that fill bits 9 to 16. Mask each value to 0 to 3 before shifting,
// or it changes the neighbouring field.
constexpr std::uint32_t tex0cmsShift = 9;
constexpr std::uint32_t tex0cmtShift = 11;
constexpr std::uint32_t tex1cmsShift = 13;
constexpr std::uint32_t tex1cmtShift = 15;
constexpr std::uint32_t sampleTexture0 = 1u << 17;
constexpr std::uint32_t sampleTexture1 = 1u << 18;
// Four bits for each texture, 19 to 22 and 23 to 26. Index 9 for texture 0 gives 9 << 19 =
// 0x480000; an index of 16 would set the lowest bit of texture 1's field.
constexpr std::uint32_t tex0SamplerShift = 19;
constexpr std::uint32_t tex1SamplerShift = 23;
constexpr std::uint32_t noNativeSnap = 1u << 27;
constexpr std::uint32_t unitLodScale = 1u << 28;
constexpr std::uint32_t usesHDR = 1u << 29;
// The top two bits, so shifting the unsigned word right by 30 yields the field without a mask.
constexpr std::uint32_t sampleCountShift = 30;
}  // namespace RenderFlag

// The three vertex streams, each element at offset 0 of its buffer.
constexpr std::uint32_t positionStride = 16;
constexpr std::uint32_t texcoordStride = 8;
constexpr std::uint32_t colorStride = 16;

}  // namespace Lumbrix::raster
