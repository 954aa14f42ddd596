// The descriptor sets and push constants of a workload's vertex work on the
// GPU: the RSP process shader (raw vertices to screen positions, texture
// coordinates and colours), the RSP modify shader (screen positions the
// game set by hand) and, for workloads with world transforms, the RSP world
// shader. Each bind covers the vertices added since the last bind of the
// same workload (the output buffers' cursors count what was bound before).
#pragma once

#include <cstdint>
#include <memory>

#include "lumbrix/render_queue_worker.h"
#include "torvid/render_objects.h"

namespace Lumbrix {

class RSPModifyDescriptorSet;
class RSPProcessDescriptorSet;
class RSPWorldDescriptorSet;
class ShaderLibrary;
struct DrawBufferPair;
struct OutputBuffer;
struct Workload;

struct RSPProcessCB {
    std::uint32_t vertexStart = 0;
    std::uint32_t vertexCount = 0;
    float prevFrameWeight = 0.0f;
    float curFrameWeight = 1.0f;
};
static_assert(sizeof(RSPProcessCB) == 16);

struct RSPModifyCB {
    std::uint32_t modifyCount = 0;
};

using RSPWorldCB = RSPProcessCB;

struct RSPVertexTestZCB {
    float resolutionScale[2] = {1.0f, 1.0f};
    std::uint32_t vertexIndex = 0;
    std::uint32_t srcIndexStart = 0;
    std::uint32_t dstIndexStart = 0;
    std::uint32_t indexCount = 0;
};
static_assert(sizeof(RSPVertexTestZCB) == 24);

// The output buffers of a workload by number.
namespace output_buffer {
enum : std::uint32_t {
    ScreenPositions = 1,
    Texcoords = 2,
    Colors = 3,
    WorldPositions = 4,
    WorldNormals = 5,
    WorldVelocities = 6,
    TestZIndices = 7,
};
}  // namespace output_buffer

// The draw buffer of the screen positions the game set by hand (8-byte
// entries); the workload's own uploads do not fill it.
inline constexpr std::uint32_t modifyPositionsDrawBuffer = 15;

class DrawDescriptorSets {
public:
    explicit DrawDescriptorSets(torvid::RenderDevice* device);
    ~DrawDescriptorSets();
    DrawDescriptorSets(const DrawDescriptorSets&) = delete;
    DrawDescriptorSets& operator=(const DrawDescriptorSets&) = delete;

    void bind(const Workload& drawData, DrawBufferPair* drawBuffers, OutputBuffer* outputBuffers,
              float prevFrameWeight, float curFrameWeight);
    void record(RenderQueueWorker* worker, const ShaderLibrary* shaderLibrary, OutputBuffer* outputBuffers);

    RSPProcessCB process;
    RSPModifyCB modify;
    std::unique_ptr<RSPProcessDescriptorSet> processSet;
    std::unique_ptr<RSPModifyDescriptorSet> modifySet;
};

class DrawWorldDescriptorSet {
public:
    explicit DrawWorldDescriptorSet(torvid::RenderDevice* device);
    ~DrawWorldDescriptorSet();
    DrawWorldDescriptorSet(const DrawWorldDescriptorSet&) = delete;
    DrawWorldDescriptorSet& operator=(const DrawWorldDescriptorSet&) = delete;

    void bind(const Workload& drawData, DrawBufferPair* drawBuffers, OutputBuffer* outputBuffers,
              float prevFrameWeight, float curFrameWeight);
    void record(RenderQueueWorker* worker, const ShaderLibrary* shaderLibrary, OutputBuffer* outputBuffers);

    RSPWorldCB world;
    std::unique_ptr<RSPWorldDescriptorSet> worldSet;
};

}  // namespace Lumbrix
