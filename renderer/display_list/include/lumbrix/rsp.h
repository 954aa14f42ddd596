// The emulated RSP: matrix stacks, the vertex buffer, lights, viewports,
// fog, texture state, the geometry-mode and other-mode stacks, the segment
// table, the constants of the current microcode family and the renderer's
// extended state. The renderer core's State owns one; the decoders change it
// and the core reads it when it closes a draw call.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "lumbrix/gbi.h"
#include "lumbrix/matrix_group.h"
#include "lumbrix/matrix_math.h"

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

// How the transforms of one group take part in frame interpolation: the
// workload's own record.
using TransformGroup = MatrixGroup;

struct OtherModeWords {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
};

class RSP {
public:
    static constexpr int modelViewStackDepth = 32;
    static constexpr int projectionStackDepth = 16;
    static constexpr int viewportStackDepth = 16;
    static constexpr int geometryModeStackDepth = 16;
    static constexpr int otherModeStackDepth = 16;
    static constexpr int groupStackDepth = 256;

    State* state = nullptr;
    const GBI* gbi = nullptr;  // the current microcode's table; null before one is chosen
    float4x4 modelViewStack[modelViewStackDepth] = {};
    std::uint32_t modelViewSegmentedAddresses[modelViewStackDepth] = {};
    std::uint32_t modelViewPhysicalAddresses[modelViewStackDepth] = {};
    std::int32_t modelViewDepth = 1;
    float4x4 projectionViewStack[projectionStackDepth] = {};
    float4x4 projectionProjStack[projectionStackDepth] = {};
    float4x4 projectionStack[projectionStackDepth] = {};
    float4x4 projectionInverseStack[projectionStackDepth] = {};
    std::uint32_t projectionSegmentedAddresses[projectionStackDepth] = {};
    std::uint32_t projectionPhysicalAddresses[projectionStackDepth] = {};
    std::int32_t projectionDepth = 1;
    std::uint16_t viewProjIndex = 0;
    std::uint16_t worldIndex = 0;
    std::uint16_t fogIndex = 0;
    std::uint16_t lightIndex = 0;
    std::uint16_t lookAtIndex = 0;
    std::uint8_t lightCountOut = 0;
    bool projectionChanged = false;
    bool projectionInverseValid = false;
    bool viewportChanged = false;
    float4x4 modelViewProjection = {};
    bool modelViewProjectionDirty = false;
    bool modelViewProjectionForced = false;
    std::int32_t pairProjectionIndex = -1;
    RSPViewport viewportStack[viewportStackDepth] = {};
    std::int32_t viewportDepth = 1;
    std::int16_t clipRatios[4] = {1, 1, -1, -1};
    std::uint8_t vertices[256][16] = {};  // guest word order
    std::uint32_t vertexIndices[256] = {};
    std::bitset<256> vertexUsed;
    std::uint8_t lights[8][16] = {};  // the game's light records, words in host order
    std::uint32_t lightCount = 0;     // the record after them is the ambient light
    std::int32_t fogRecordIndex = 0;
    std::int32_t lightRecordIndex = 0;
    std::int32_t lightRecordCount = 0;
    std::int32_t lookAtRecordIndex = 0;
    std::uint32_t vertexColorBase = 0;
    bool fogChanged = true;
    bool lightsChanged = false;
    bool lookAtChanged = true;
    RSPLookAt lookAt;
    OtherModeWords otherModeStack[otherModeStackDepth] = {};
    std::int32_t otherModeDepth = 1;
    std::uint32_t geometryModeStack[geometryModeStackDepth] = {};
    std::int32_t geometryModeDepth = 1;
    std::uint8_t textureTile = 0;
    std::uint8_t textureLevels = 0;
    std::uint8_t textureOn = 0;
    std::uint16_t textureScaleS = 0;
    std::uint16_t textureScaleT = 0;
    std::uint32_t objRenderMode = 0;
    RSPFog fog;
    bool noN = false;
    std::uint32_t cullBothMask = 0;
    std::uint32_t cullFrontValue = 0;
    std::uint32_t matrixProjectionFlag = 0;
    std::uint32_t matrixLoadFlag = 0;
    std::uint32_t matrixPushFlag = 0;
    std::uint32_t shadingSmoothFlag = 0;
    std::uint32_t segments[16] = {};
    std::uint8_t objectMemory[284] = {};
    std::int16_t viewportOrigin = 0x0800;
    std::int16_t viewportOffsetX = 0;
    std::int16_t viewportOffsetY = 0;
    std::int16_t viewportOrigins[viewportStackDepth] = {};
    std::uint8_t vertexTestMode = 0;  // 0 none, 1 begin, 2 end
    std::uint32_t vertexTestIndex = 0;
    TransformGroup modelViewGroups[groupStackDepth];
    std::int32_t modelViewGroupDepth = 1;
    bool modelViewGroupPending = false;
    std::int32_t modelViewGroupIndex = 0;
    TransformGroup projectionGroups[groupStackDepth];
    std::int32_t projectionGroupDepth = 1;
    bool projectionGroupPending = false;
    std::int32_t projectionGroupIndex = 0;
    float4x4 extendedView = {};
    float4x4 extendedProjection = {};
    float4x4 extendedViewProjection = {};
    float4x4 extendedViewInverse = {};
    float4x4 extendedProjectionInverse = {};
    float4x4 extendedViewProjectionInverse = {};
    std::uint32_t vertexOverrideAddresses[2] = {};  // slot 0 positions, slot 1 velocities
    std::uint32_t vertexOverrideBases[2] = {};
    bool vertexOverrideEnabled[2] = {};
    bool branchCullingDisabled = false;

    explicit RSP(State* state);
    ~RSP();
    RSP(const RSP&) = delete;
    RSP& operator=(const RSP&) = delete;

    // Before every graphics task.
    void reset();
    // The end-of-workload reset of the extended state.
    void resetExtended();

    // Segmented addressing: bit 31 with extended addressing on passes through.
    std::uint32_t fromSegmented(std::uint32_t address) const;
    std::uint32_t fromSegmentedMasked(std::uint32_t address) const;
    std::uint32_t fromSegmentedMasked4(std::uint32_t address) const;
    void setSegment(std::uint32_t index, std::uint32_t value) { segments[index & 0xF] = value; }
    // Takes the constants of the family just selected.
    void setGBI(GBI* selected);

    void setGeometryMode(std::uint32_t bits);
    void clearGeometryMode(std::uint32_t bits);
    void modifyGeometryMode(std::uint32_t keepMask, std::uint32_t setBits);
    std::int32_t pushGeometryMode();
    void popGeometryMode();

    void setOtherMode(std::uint32_t high, std::uint32_t low);
    void setOtherModeL(std::uint32_t length, std::uint32_t shift, std::uint32_t value);
    void setOtherModeH(std::uint32_t length, std::uint32_t shift, std::uint32_t value);
    std::int32_t pushOtherMode();
    void popOtherMode();

    void setColorImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t address);
    void setDepthImage(std::uint32_t address);
    void setTextureImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t address);
    void setObjRenderMode(std::uint32_t mode);
    void setNoN(bool value);
    void setBranchCullingDisabled(bool value) { branchCullingDisabled = value; }

    // Matrices and projection records (rsp_matrices.cpp). `params` carries
    // the family's projection, load and push bits in its low byte.
    void matrix(std::uint32_t address, std::uint32_t params);
    void matrixFloat(std::uint32_t address, std::uint32_t params);
    void applyMatrix(const float4x4& m, std::uint32_t address, std::uint32_t params);
    void popMatrix(std::uint32_t count);
    std::int32_t pushProjectionMatrix();
    std::int32_t popProjectionMatrix();
    void insertMatrix(std::uint32_t offset, std::uint32_t value);
    void forceMatrix(std::uint32_t address);
    void setModelViewProjectionDirty(bool dirty) { modelViewProjectionDirty = dirty; }
    void computeModelViewProjection();
    void updateModelViewProjection() { computeModelViewProjection(); }
    void setViewMatrix(std::uint32_t address);
    void setProjectionMatrix(std::uint32_t address);
    // 1 perspective, 2 orthographic, as `Projection::Type` numbers them.
    std::uint32_t projectionType() const;
    // Adds the current projection's records to the draw data when it or the
    // viewport changed, and the projection to the current framebuffer pair.
    void addProjection(std::uint32_t type);

    // Vertex loading and processing (rsp_vertices.cpp): the loaders copy
    // into the vertex buffer and append every vertex with the indices of
    // its records to the draw data; the GPU lights, fogs and generates
    // texture coordinates from those.
    void setVertex(std::uint32_t address, std::uint32_t count, std::uint32_t index);
    void setVertexPacked(std::uint32_t address, std::uint32_t count, std::uint32_t index);
    void setVertexColorBase(std::uint32_t address) { vertexColorBase = fromSegmentedMasked(address); }
    void setVertexWithVelocity(std::uint32_t address, std::uint32_t count, std::uint32_t index);
    void processVertices(std::uint32_t physicalAddress, std::uint32_t start, std::uint32_t end);
    void processVerticesPacked(std::uint32_t physicalAddress, std::uint32_t start, std::uint32_t end);
    void processVerticesWithVelocity(std::uint32_t physicalAddress, std::uint32_t start, std::uint32_t end);
    void setVertexOverride(bool enabled, std::uint32_t slot, std::uint32_t overrideAddress, std::uint32_t baseAddress);
    void applyVertexOverride(std::uint32_t physicalAddress, std::uint32_t start, std::uint32_t end,
                             std::uint32_t firstIndex, std::uint32_t slot, std::vector<float>& array,
                             std::uint32_t stride);
    void modifyVertex(std::uint32_t vertex, std::uint32_t fieldOffset, std::uint32_t value);

    // Triangles, vertex depth tests and depth branches (rsp_triangles.cpp).
    // `a`, `b`, `c` are buffer slots, or draw-data vertices with `rawIndices`.
    void drawIndexedTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, bool rawIndices);
    void drawTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { drawIndexedTriangle(a, b, c, false); }
    void vertexTestBegin(std::uint32_t vertex);
    void vertexTestEnd();
    void branchZ(std::uint32_t address, std::uint32_t vertex, std::uint32_t zValue, DisplayListCommand& cursor);
    void branchW(std::uint32_t address, std::uint32_t vertex, std::uint32_t wValue, DisplayListCommand& cursor);

    // Transform groups (rsp_matrices.cpp).
    void matrixGroup(std::uint32_t id, bool push, bool projection, std::uint8_t mode, std::uint8_t pos,
                     std::uint8_t rot, std::uint8_t sca, std::uint8_t skew, std::uint8_t persp, std::uint8_t vert,
                     std::uint8_t tc, std::uint8_t tile, std::uint8_t lookAtSetting, std::uint8_t order,
                     std::uint8_t aspect, std::uint8_t edit, bool editExisting);
    void popMatrixGroup(std::uint8_t count, bool projection);

    // Lights, fog, look-at, viewports and texture state (rsp_lights.cpp).
    void setLight(std::uint32_t index, std::uint32_t address);
    void setLightColor(std::uint32_t index, std::uint32_t value);
    void setLightCount(std::uint32_t count);
    void setLookAt(bool isY, std::uint32_t address);
    void setLookAtVectors(const float x[3], const float y[3]);
    void setFog(std::uint16_t mul, std::uint16_t offset);
    void setViewport(std::uint32_t address);
    void setViewportAdjusted(std::uint32_t address, std::uint16_t origin, std::uint16_t offsetX,
                             std::uint16_t offsetY);
    void setViewportOrigin(std::uint16_t origin, std::uint16_t offsetX, std::uint16_t offsetY);
    std::int32_t pushViewport();
    std::int32_t popViewport();
    void setClipRatio(std::uint32_t index, std::uint16_t value);
    void setClipRatios(std::uint16_t value);
    void setPerspNorm(std::uint16_t) {}  // the perspective normalisation has no effect here
    void setTexture(std::uint8_t tile, std::uint8_t levels, std::uint8_t on, std::uint16_t scaleS,
                    std::uint16_t scaleT);

    std::uint32_t geometryMode() const { return geometryModeStack[geometryModeDepth - 1]; }
    const OtherModeWords& otherMode() const { return otherModeStack[otherModeDepth - 1]; }

private:
    void passOtherModeOn();
    // The three processing members share one body; they differ in the
    // vertex stride and in who appends the velocities.
    void processVertexRange(std::uint32_t physicalAddress, std::uint32_t start, std::uint32_t end,
                            std::uint32_t stride, bool velocitiesAppended);
    void addWorldTransform(const float4x4& world);
    void appendLightRecords();
    bool branchTaken(std::uint32_t vertex, float value, bool depth) const;
    void branchTo(std::uint32_t address, DisplayListCommand& cursor) const;
};

}  // namespace Lumbrix
