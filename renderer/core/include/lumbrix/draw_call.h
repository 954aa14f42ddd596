// One draw call of a workload and the records it carries: the RDP colours
// and parameters the shaders read, the per-call render parameters, the
// categories of state that changed before it, and its texture tiles.
#pragma once

#include <cstdint>

#include "lumbrix/fixed_rect.h"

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

// Shared with the shaders: 128 bytes.
struct RDPParams {
    float primColor[4] = {};
    float primLOD[2] = {};  // fraction, minimum
    float primDepth[2] = {};  // z, dz
    float envColor[4] = {};
    float fogColor[4] = {};
    float blendColor[4] = {};
    float keyCenter[3] = {};
    float keyScale[3] = {};
    std::int32_t convertK[6] = {};
};
static_assert(sizeof(RDPParams) == 128);

// Shared with the shaders: 20 bytes.
struct RenderParams {
    std::uint32_t ccL = 0;
    std::uint32_t ccH = 0;
    std::uint32_t omL = 0;
    std::uint32_t omH = 0;
    std::uint32_t flags = 0;
};
static_assert(sizeof(RenderParams) == 20);

// The per-call material that closing the frame fills in.
struct DrawMaterial {};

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

// Shared with the shaders: 64 bytes.
struct RDPTile {
    std::uint32_t fmt = 0;
    std::uint32_t siz = 0;
    std::uint32_t stride = 0;   // bytes
    std::uint32_t address = 0;  // TMEM bytes
    std::uint32_t palette = 0;
    std::uint32_t masks = 0;  // wrap size, 0 none
    std::uint32_t maskt = 0;
    float shifts = 0.0f;  // shift scale
    float shiftt = 0.0f;
    float uls = 0.0f;  // 10.2 units
    float ult = 0.0f;
    float lrs = 0.0f;
    float lrt = 0.0f;
    std::uint32_t cms = 0;
    std::uint32_t cmt = 0;
    std::uint32_t nativeSampler = 0;  // 0 none, 1 + 3 x S mode + T mode
};
static_assert(sizeof(RDPTile) == 64);

// The calls of one S2DEX object run, kept together.
struct CallGroup {
    std::uint32_t pairIndex = 0;
    std::uint32_t projectionIndex = 0;
    std::uint32_t callIndex = 0;
    std::uint32_t callCount = 0;
    const void* owner = nullptr;  // null in the State while no group is open
};

}  // namespace Lumbrix
