// One draw call of a workload and the records it carries: the RDP colours
// and parameters the shaders read, the per-call render parameters, the
// categories of state that changed before it, and its texture tiles.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "lumbrix/fixed_rect.h"
#include "lumbrix/raster_interface.h"
#include "lumbrix/shader_description.h"

namespace Lumbrix {

// The categories of RSP and RDP state a display-list command can change
// (bits of the State's dirty mask).
namespace DrawAttribute {
enum : std::uint32_t {
    Zero = 0,
    UID = 1,
    Tris = 2,
    Scissor = 5,
    Combine = 7,
    Texture = 8,
    OtherMode = 9,
    GeometryMode = 11,
    PrimColor = 12,
    EnvColor = 13,
    FogColor = 14,
    FillColor = 15,
    BlendColor = 16,
    Lights = 18,
    FramebufferPair = 21,
    PrimDepth = 22,
    Convert = 23,
    Key = 24,
    ObjRenderMode = 25,
    Extended = 26,
    ExtendedFlags = 27,
};
}  // namespace DrawAttribute

// The per-call records the shaders read are the raster interface's own:
// the RDP colours and parameters, and the five words of the shader
// description (combine, other mode, render flags).
using RDPParams = raster::RDPParams;
using RenderParams = ShaderDescription;

// The per-call material the workload uploads beside the draw data; also the
// attribute block of a material preset.
struct DrawMaterial {
    float rspLightDiffuseMix = 0.0f;
    std::uint32_t reserved = 0;
    float ignoreNormalFactor = 0.0f;
    float uvDetailScale = 1.0f;
    float reflectionFactor = 0.0f;
    float reflectionFresnelFactor = 1.0f;
    float roughnessFactor = 0.0f;
    float refractionFactor = 0.0f;
    float shadowCatcherFactor = 0.0f;
    float specularColor[3] = {0.5f, 0.5f, 0.5f};
    float specularExponent = 5.0f;
    float solidAlphaMultiplier = 1.0f;
    float shadowAlphaMultiplier = 1.0f;
    float depthOrderBias = 0.0f;
    float depthDecalBias = 0.0f;
    float shadowRayBias = 1.0f;
    float selfLight[3] = {0.0f, 0.0f, 0.0f};
    std::uint32_t lightGroupMaskBits = 0xFFFFFFFF;
    float diffuseColorMix[4] = {};
    std::uint32_t enabledAttributes = 0;

    // The bits of `enabledAttributes` that let a preset set a field. Bit 12
    // enables nothing; the decal bias sits at 18, as stored presets have it.
    enum Attribute : std::uint32_t {
        IgnoreNormalFactor = 1u << 0,
        UVDetailScale = 1u << 1,
        ReflectionFactor = 1u << 2,
        ReflectionFresnelFactor = 1u << 3,
        RoughnessFactor = 1u << 4,
        RefractionFactor = 1u << 5,
        ShadowCatcherFactor = 1u << 6,
        SpecularColor = 1u << 7,
        SpecularExponent = 1u << 8,
        SolidAlphaMultiplier = 1u << 9,
        ShadowAlphaMultiplier = 1u << 10,
        DepthOrderBias = 1u << 11,
        ShadowRayBias = 1u << 13,
        SelfLight = 1u << 14,
        LightGroupMaskBits = 1u << 15,
        DiffuseColorMix = 1u << 16,
        RSPLightDiffuseMix = 1u << 17,
        DepthDecalBias = 1u << 18,
    };

    // Copies every field of `preset` whose bit is set in `enabled`.
    void applyAttributes(const DrawMaterial& preset, std::uint32_t enabled);
    bool operator==(const DrawMaterial&) const = default;
};
static_assert(sizeof(DrawMaterial) == 108);

struct DrawCall {
    std::uint32_t uid = 0;
    std::uint32_t callIndex = 0;
    std::uint16_t minWorldMatrix = 0xFFFF;
    std::uint16_t maxWorldMatrix = 0;
    std::uint32_t triangleCount = 0;
    FixedRect rect;
    std::int16_t rectDsdx = 0;
    std::int16_t rectDtdy = 0;
    std::uint16_t rectLeftOrigin = 0x800;
    std::uint16_t rectRightOrigin = 0x800;
    FixedRect scissor;
    std::uint8_t scissorMode = 0;
    std::uint16_t scissorLeftOrigin = 0x800;
    std::uint16_t scissorRightOrigin = 0x800;
    std::uint32_t combine[2] = {};  // the first word with its opcode
    std::uint32_t otherModeL = 0;
    std::uint32_t otherModeH = 0;
    RDPParams rdpParams;
    std::uint32_t fillColor = 0;
    std::uint32_t tileIndex = 0;
    std::uint32_t tileCount = 0;
    std::uint32_t loadOperationIndex = 0;
    std::uint32_t loadOperationCount = 0;
    std::uint8_t textureOn = 0;
    std::uint8_t textureTile = 0;
    std::uint8_t textureLevels = 0;
    std::uint32_t geometryMode = 0;
    std::uint32_t objRenderMode = 0;
    std::uint32_t cullBothMask = 0;
    std::uint32_t shadingSmoothMask = 0;
    std::uint8_t noN = 0;
    std::uint8_t vertexTestZMode = 0;  // 0 none, 1 a test starts, 2 it ends
    std::uint32_t vertexTestZIndex = 0;
    std::uint32_t extendedFlags = 0;
    DrawMaterial material;
    std::uint32_t changedAttributes = 0;
    RenderParams renderParams;
    std::uint32_t rawVertexStart = 0;
    std::uint32_t faceIndicesStart = 0;
    std::uint32_t highlightColor = 0;
    std::uint8_t interpolationEnabled = 1;
};

// One texture tile a draw call uses, as the tools and closing the frame see it.
struct DrawCallTile {
    std::uint8_t fmt = 0;
    std::uint8_t siz = 0;
    std::uint16_t line = 0;
    std::uint16_t tmem = 0;
    std::uint8_t palette = 0;
    std::uint8_t cms = 0;
    std::uint8_t cmt = 0;
    std::uint8_t masks = 0;
    std::uint8_t maskt = 0;
    std::uint8_t shifts = 0;
    std::uint8_t shiftt = 0;
    std::uint16_t uls = 0;
    std::uint16_t ult = 0;
    std::uint16_t lrs = 0;
    std::uint16_t lrt = 0;
    std::uint64_t texture = 0;
    std::uint16_t sampleWidth = 0;
    std::uint16_t sampleHeight = 0;
    std::uint32_t lineWidth = 0;
    std::uint32_t tlut = 0;
    FixedRect texcoordRect;
    std::uint8_t loadedFromFramebuffer = 0;
    std::uint8_t fromFramebuffer = 0;
    std::uint16_t copyWidth = 0;
    std::uint16_t copyHeight = 0;
    std::uint8_t reinterpretation = 0;
    std::uint8_t copySiz = 0;
    std::uint8_t copyFmt = 0;
    std::uint8_t tmemOverflow = 0;
    std::uint8_t valid = 0;
};

// The shaders' tile record (`uls`..`lrt` in 10.2 units, `masks` and `maskt`
// as wrap sizes, `nativeSampler` 0 none or 1 + 3 x S mode + T mode).
using RDPTile = raster::RDPTile;

// A shader record with every byte zero: the workload's tile lists start
// zero-filled, not with the shaders' neutral defaults.
template <typename Record>
Record zeroFilled() {
    return std::bit_cast<Record>(std::array<std::byte, sizeof(Record)>{});
}

// The calls of one S2DEX object run, kept together.
struct CallGroup {
    std::uint32_t pairIndex = 0;
    std::uint32_t projectionIndex = 0;
    std::uint32_t callIndex = 0;
    std::uint32_t callCount = 0;
    const void* owner = nullptr;  // null in the State while no group is open
};

// One S2DEX object run as the frame debugger lists it: where its calls
// start, how many there are, and the TMEM hash of its texture.
struct S2DCommand {
    std::uint32_t pairIndex = 0;
    std::uint32_t projectionIndex = 0;
    std::uint32_t callIndex = 0;  // first call
    std::uint32_t callCount = 0;
    std::uint64_t textureHash = 0;
};

}  // namespace Lumbrix
