// The emulated RSP as the renderer core reads it: the texture state, the
// lights, the geometry-mode stack, the current microcode's constants, the
// vertex depth test and the 2D object render mode. The display-list code
// owns this class; the core only reads these fields and calls the members
// declared here.
#pragma once

#include <cstdint>

namespace Lumbrix {

class State;

// The RSP's records as the shaders read them from a workload.
struct RSPViewport {
    float scale[3] = {};
    float translate[3] = {};
};
struct RSPFog {
    float mul = 0.0f;
    float offset = 0.0f;
};
struct RSPLight {
    float posDir[3] = {};
    float col[3] = {};
    float colc[3] = {};
    std::uint32_t kc = 0;
    std::uint32_t kl = 0;
    std::uint32_t kq = 0;
};
struct RSPLookAt {
    float x[3] = {};
    float y[3] = {};
};
static_assert(sizeof(RSPViewport) == 24 && sizeof(RSPFog) == 8 && sizeof(RSPLight) == 48 && sizeof(RSPLookAt) == 24);

// What the core reads of the current microcode's command table.
struct GBI {
    std::uint8_t flagNoN = 0;
    std::uint8_t pointLighting = 0;  // 1: the microcode lights points
};

class RSP {
public:
    static constexpr int geometryModeStackDepth = 16;

    State* state = nullptr;
    const GBI* gbi = nullptr;  // the current microcode's table; null before one is chosen
    std::uint8_t lights[8][16] = {};  // the game's light records, words in host order
    std::uint32_t lightCount = 0;     // the record after them is the ambient light
    std::uint32_t geometryModeStack[geometryModeStackDepth] = {};
    std::int32_t geometryModeDepth = 1;
    std::uint8_t textureTile = 0;
    std::uint8_t textureLevels = 0;
    std::uint8_t textureOn = 0;
    std::uint32_t objRenderMode = 0;
    bool noN = false;
    std::uint32_t cullBothMask = 0;
    std::uint32_t shadingSmoothFlag = 0;
    std::uint8_t vertexTestMode = 0;  // 0 none, 1 begin, 2 end
    std::uint32_t vertexTestIndex = 0;

    explicit RSP(State* state);
    ~RSP();
    RSP(const RSP&) = delete;
    RSP& operator=(const RSP&) = delete;

    void reset();
    // The end-of-workload reset of the extended state.
    void resetExtended();

    std::uint32_t geometryMode() const { return geometryModeStack[geometryModeDepth - 1]; }
};

}  // namespace Lumbrix
