// Everything recorded for one frame of the game: the per-vertex and per-draw
// lists the RSP, the RDP and the State append to, the framebuffer pairs with
// their projections and draw calls, the GPU buffers the lists are uploaded
// into, and the header the State stamps before the hand-over. Lists keep
// their storage from frame to frame, so a steady frame allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lumbrix/buffer_uploader.h"
#include "lumbrix/draw_call.h"
#include "lumbrix/framebuffer_pair.h"
#include "lumbrix/matrix_group.h"
#include "lumbrix/matrix_math.h"
#include "lumbrix/projection.h"
#include "lumbrix/rdp.h"
#include "lumbrix/rsp.h"
#include "lumbrix/scratch_texture_pool.h"

namespace Lumbrix {

// The shaders' per-tile texture record; the framebuffer renderer fills it.
using GPUTile = raster::GPUTile;

// A warning about the game's draw calls, shown by the tools.
// What the frame debugger limits a workload's rendering to; -1: no limit.
struct DebuggerView {
    bool viewDepthBuffer = false;
    std::int32_t viewFramebuffer = -1;
    std::uint32_t viewFramebufferAddress = 0;
    std::int32_t viewDrawCall = -1;
};

struct WorkloadMessage {
    enum Kind : std::uint32_t { LoadOperation = 0, TextureTile = 1, DrawCall = 2 };

    std::uint32_t kind = 0;
    std::string text;
    // The load-operation index, the index in `drawCallTiles`, or the pair,
    // projection and call indices.
    std::uint32_t index0 = 0;
    std::uint32_t index1 = 0;
    std::uint32_t index2 = 0;
};

// Elements [begin, end) of a list not uploaded yet.
struct UploadRange {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

// A buffer the GPU's vertex processing writes.
struct OutputBuffer {
    std::unique_ptr<torvid::RenderBuffer> buffer;
    std::uint64_t capacity = 0;  // bytes
    std::uint64_t used = 0;
};

struct Workload {
    // The draw buffers of the uploaded lists, by index.
    enum DrawBuffer : std::uint32_t {
        PositionsBuffer = 0,
        VelocitiesBuffer = 1,
        TexcoordsBuffer = 2,
        TexcoordVelocitiesBuffer = 3,
        ColorsBuffer = 4,
        ViewProjIndicesBuffer = 5,
        WorldIndicesBuffer = 6,
        FogIndicesBuffer = 7,
        LightIndicesBuffer = 8,
        LightCountsBuffer = 9,
        LookAtIndicesBuffer = 10,
        FaceIndicesBuffer = 11,
        VertexIndexListBuffer = 12,
        RDPParamsBuffer = 13,
        RenderParamsBuffer = 16,
        RDPTilesBuffer = 17,
        GPUTilesBuffer = 18,
        ViewportsBuffer = 19,
        FogsBuffer = 20,
        LightsBuffer = 21,
        LookAtsBuffer = 22,
        WorldTransformsBuffer = 23,
        ViewProjTransformsBuffer = 24,
        PrevWorldTransformsBuffer = 25,
        InvTWorldTransformsBuffer = 26,
        RawPositionsBuffer = 27,
        RawTexcoordsBuffer = 28,
        RawColorsBuffer = 29,
        DrawBufferCount = 30,
    };
    static constexpr std::uint32_t uploadRangeCount = 29;
    // The upload ranges of the face indices and the raw positions.
    static constexpr std::uint32_t faceIndicesRange = FaceIndicesBuffer;
    static constexpr std::uint32_t rawPositionsRange = RawPositionsBuffer - 1;
    static constexpr std::uint32_t outputBufferCount = 7;  // numbered 1 to 7

    std::uint64_t id = 0;

    std::vector<float> positions;  // 3 per vertex
    std::vector<float> velocities;
    std::vector<float> texcoords;  // 2 per vertex
    std::vector<float> texcoordVelocities;
    std::vector<std::uint8_t> colors;  // 4 per vertex
    std::vector<std::uint16_t> viewProjIndices;
    std::vector<std::uint16_t> worldIndices;
    std::vector<std::uint16_t> fogIndices;
    std::vector<std::uint16_t> lightIndices;
    std::vector<std::uint8_t> lightCounts;
    std::vector<std::uint16_t> lookAtIndices;
    std::vector<std::uint32_t> faceIndices;  // 3 per triangle
    std::vector<std::uint32_t> vertexIndexList;
    std::vector<float> posTransformed;  // 4 per vertex
    std::vector<float> posScreen;
    // Screen positions the game set by hand: (2 x vertex entry, value) for
    // x and y, (2 x vertex entry + 1, value) for depth.
    std::vector<std::array<std::uint32_t, 2>> screenOverrides;
    std::vector<RDPParams> rdpParams;
    std::vector<DrawMaterial> materials;
    std::vector<RenderParams> renderParams;
    std::vector<float4x4> viewTransforms;
    std::vector<float4x4> projTransforms;
    std::vector<float4x4> viewProjTransforms;
    std::vector<float4x4> interpViewTransforms;
    std::vector<float4x4> interpProjTransforms;
    std::vector<float4x4> interpViewProjTransforms;
    std::vector<float4x4> prevViewTransforms;
    std::vector<float4x4> prevProjTransforms;
    std::vector<float4x4> prevViewProjTransforms;
    std::vector<float4x4> worldTransforms;
    std::vector<float4x4> prevWorldTransforms;
    std::vector<float4x4> invTWorldTransforms;
    std::vector<float4x4> interpWorldTransforms;
    std::vector<RDPTile> rdpTiles;
    // The tiles, viewports and look-ats of an in-between frame of frame
    // interpolation, uploaded in place of `rdpTiles`, `viewports` and
    // `lookAts`.
    std::vector<RDPTile> interpRdpTiles;
    std::vector<RSPViewport> interpViewports;
    std::vector<RSPLookAt> interpLookAts;
    std::vector<GPUTile> gpuTiles;
    std::vector<DrawCallTile> drawCallTiles;
    std::vector<RSPViewport> viewports;
    std::vector<std::array<std::int16_t, 4>> viewportClipRatios;
    std::vector<std::uint16_t> viewportOrigins;
    std::vector<RSPFog> fogs;
    std::vector<RSPLight> lights;
    std::vector<RSPLookAt> lookAts;
    std::vector<LoadOperation> loadOperations;
    std::vector<float> rawPositions;
    std::vector<float> rawTexcoords;
    std::vector<float> rawColors;
    std::vector<MatrixGroup> matrixGroups;
    std::vector<std::uint32_t> worldGroupIndices;
    std::vector<std::uint32_t> worldSegmentedAddresses;
    std::vector<std::uint32_t> worldPhysicalAddresses;
    std::vector<std::uint32_t> worldVertexStarts;
    std::vector<std::uint32_t> viewProjGroupIndices;

    UploadRange uploadRanges[uploadRangeCount];
    DrawBufferPair drawBuffers[DrawBufferCount];
    OutputBuffer outputBuffers[outputBufferCount + 1];  // index 0 unused

    std::vector<FramebufferPair> framebufferPairs;  // at least pairCount long
    std::vector<WorkloadMessage> messages;
    std::vector<CallGroup> callGroups;
    std::vector<S2DCommand> s2dCommands;  // built from `callGroups` by `collectS2DCommands`
    std::vector<SceneLight> pointLights;
    std::uint32_t pairCount = 0;
    std::uint32_t closedPairCount = 0;
    std::uint32_t drawCallCounter = 0;

    ScratchTexturePool scratchTexturePool;
    RDRAMSnapshot rdramSnapshot;

    std::uint32_t refreshRate = 0;
    std::uint32_t viewRect[2] = {};  // the VI's visible width and height

    DebuggerView debuggerView;
    float interpolationWeight = 1.0f;  // the debugger's weight of a paused repeat
    std::uint8_t freeCameraEnabled = 0;
    std::uint32_t freeCameraGroup = 0;
    float4x4 freeCameraView;
    float4x4 freeCameraProj;
    // (group id, world transform) ascending by id, equal ids in transform
    // order: the transforms frame interpolation matches by id. Rebuilt when
    // the workload is matched; a sorted list, so steady frames allocate
    // nothing.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> groupIdMap;
    // World transforms whose group id is 0: never interpolated.
    std::vector<std::uint32_t> ignoredTransforms;
    // (physical matrix address, record number) of every world or projection
    // transform in load order, so that the transforms of one address come in
    // that order. A list rather than a tree: steady frames allocate nothing.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> transformIndexByAddress;

    std::uint64_t workloadId = 0;
    std::uint64_t presentId = 0;
    std::uint32_t paused = 0;
    std::uint32_t vertexTestZIndexCount = 0;
    float renderScale = 1.0f;
    float frameOffset[4] = {8092.0f, 8092.0f, 0.0f, 0.0f};

    Workload();
    Workload(const Workload&) = delete;
    Workload& operator=(const Workload&) = delete;

    void reset(std::uint64_t id);
    void resetDrawData();
    void clearUploadRanges();
    void clearOutputUse();
    void clearInterpolatedOutputUse();
    void updateUploadRanges();
    // Submits the lists' new elements to `uploader` in one batch (23 records
    // in draw-buffer order); the caller records and waits as the uploader says.
    void uploadDrawData(RenderQueueWorker* worker, BufferUploader* uploader);
    void reserveOutputBuffers(RenderQueueWorker* worker);
    void markUploaded();

    // Rebuilds `s2dCommands`, one per call group in order. Read once the
    // frame's texture loads have been replayed: only then do the tiles carry
    // their TMEM hashes.
    void collectS2DCommands();

    void addLoadMessage(std::uint32_t loadIndex, std::string text);
    void addTileMessage(std::string text, std::uint32_t tileIndex);
    void addDrawCallMessage(std::string text, std::uint32_t pair, std::uint32_t projection, std::uint32_t call);

    int currentFramebufferPairIndex() const { return pairCount == 0 ? 0 : static_cast<int>(pairCount) - 1; }
    FramebufferPair& currentFramebufferPair() { return framebufferPairs[currentFramebufferPairIndex()]; }
    // Opens the next pair, or reuses the last one when nothing was added to
    // it (false).
    bool addFramebufferPair(std::uint32_t colorAddress, std::uint8_t colorFmt, std::uint8_t colorSiz,
                            std::uint16_t colorWidth, std::uint32_t depthAddress);

private:
    std::vector<BufferUploadRecord> uploadScratch;
    void buildUploadRecords();
};

}  // namespace Lumbrix
