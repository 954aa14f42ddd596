// The framebuffer renderer: turns the draw calls of one workload into GPU
// commands, one render pass per drawn framebuffer pair. It copies the
// texture cache's table, prepares each pair's pass (viewports, scissors and
// the per-instance screen transform for the resolution scale and the
// widened picture, with 2D elements squeezed back around their anchors),
// uploads the per-instance indices and the frame parameters, binds the
// raster descriptor sets and records every draw, clear and vertex depth
// test into a queue worker's command list.
//
// Per workload, on the owner's thread: updateTextureTable (cache locked
// against eviction), begin, addFramebuffer per drawn pair, then
// resolveTileTextures when there are GPU tiles; under the worker's lock:
// upload, recordSetup, recordRenderPass per drawn pair (between the pair's
// framebuffer operations); end of the list, waitForUploads, execute. After
// the owner's last workload of a call, nextFrame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lumbrix/buffer_uploader.h"
#include "lumbrix/draw_descriptor_sets.h"
#include "lumbrix/pass_geometry.h"
#include "lumbrix/raster_interface.h"
#include "lumbrix/render_queue_worker.h"
#include "lumbrix/shader_description.h"
#include "lumbrix/texture_array_room.h"
#include "lumbrix/two_d_screen.h"
#include "torvid/render_records.h"

namespace Lumbrix {

class FramebufferDescriptorSet;
class FramebufferManager;
class FramebufferRendererDescriptorSet;
class RasterShaderCache;
class RSPVertexTestZDescriptorSet;
class ShaderLibrary;
class TextureArrayDescriptorSet;
class TextureCache;
struct CachedTexture;
struct DrawCallTile;
struct RenderFramebufferEntry;
struct Workload;

class FramebufferRenderer {
public:
    enum InstanceType : std::uint32_t {
        None = 0,
        Indexed = 2,
        Triangles = 3,
        Rectangles = 4,
        Fill = 5,
        VertexTestZ = 6,
    };
    // Bits of an instance's flags.
    enum InstanceFlag : std::uint8_t {
        TestZIndices = 1,      // indices come from the vertex depth test's output
        PostBlendNoise = 2,    // the dither-noise draws follow the draw
        NoiseSinglePass = 4,   // one noise draw instead of two
    };

    struct Instance {
        std::uint32_t type = None;
        // Raster types: the draw's shader description.
        ShaderDescription description;
        // Fill: the clear rectangle and value (a depth clear uses value[0]).
        ScissorRect clearRect;
        float clearValue[4] = {};
        // VertexTestZ: the compute step's push constants.
        RSPVertexTestZCB vertexTestZ;
        const torvid::RenderPipeline* pipeline = nullptr;
        float screenScale[2] = {1.0f, 1.0f};
        float screenOffset[2] = {};
        ScissorRect scissor;
        std::uint32_t first = 0;  // first index (Indexed) or first vertex
        std::uint32_t triangles = 0;
        std::uint8_t flags = 0;
    };

    struct ListEntry {
        std::uint32_t listIndex = 0;
        std::uint8_t flag = 0;
    };

    // One pass, kept and reused from frame to frame.
    struct Pass {
        std::unique_ptr<torvid::RenderBuffer> framebufferParamsBuffer;
        std::unique_ptr<FramebufferDescriptorSet> depthReadSet;
        std::unique_ptr<FramebufferDescriptorSet> depthWriteSet;
        RenderFramebufferEntry* targets = nullptr;
        std::vector<std::vector<std::uint32_t>> instanceLists;
        std::vector<ListEntry> listEntries;
        torvid::RenderViewport viewport;

        Pass();
        ~Pass();
        Pass(Pass&&) noexcept;
        Pass& operator=(Pass&&) noexcept;
    };

    struct TextureBinding {
        torvid::RenderTexture* texture = nullptr;
        std::uint32_t slot = 0;
        torvid::RenderTextureView* view = nullptr;
    };

    struct TextureBarrier {
        torvid::RenderTexture* texture = nullptr;
        torvid::RenderTextureLayout layout = torvid::RenderTextureLayout::UNKNOWN;
    };

    // What the owner gives for one drawn framebuffer pair.
    struct AddFramebufferParams {
        RenderQueueWorker* worker = nullptr;
        RenderFramebufferEntry* targets = nullptr;  // colour may be null, depth never
        Workload* workload = nullptr;
        std::uint32_t pairIndex = 0;
        std::uint32_t nativeWidth = 0;
        std::uint32_t targetWidth = 0;
        std::uint32_t targetHeight = 0;
        RasterShaderCache* rasterShaderCache = nullptr;
        float resolutionScale[2] = {1.0f, 1.0f};
        float nativeAspect = 4.0f / 3.0f;
        float targetAspect = 4.0f / 3.0f;
        float extendedFraction = 0.0f;
        float horizontalMisalignment = 0.0f;
        bool ubershadersOnly = false;
        bool postBlendNoise = false;
        bool postBlendNoiseSinglePass = false;
        std::uint32_t drawCallBudget = 0xFFFFFFFFu;
    };

    FramebufferRenderer(RenderQueueWorker* worker, const ShaderLibrary* shaderLibrary);
    ~FramebufferRenderer();
    FramebufferRenderer(const FramebufferRenderer&) = delete;
    FramebufferRenderer& operator=(const FramebufferRenderer&) = delete;

    void begin(RenderQueueWorker* worker, bool viewUbershaders, float ditherNoiseStrength,
               const torvid::RenderMultisampling& multisampling);
    void updateTextureTable(TextureCache* textureCache);
    void addFramebuffer(const AddFramebufferParams& params);
    void resolveTileTextures(const DrawCallTile* sources, std::size_t count, raster::GPUTile* gpuTiles,
                             FramebufferManager& framebufferManager, TextureCache* textureCache,
                             std::uint64_t workloadId);
    void upload(RenderQueueWorker* worker, DrawBufferPair* drawBuffers, OutputBuffer* outputBuffers);
    void recordSetup(RenderQueueWorker* worker, const std::vector<BufferUploader*>& uploaderList,
                     DrawDescriptorSets* drawDescriptorSets, DrawWorldDescriptorSet* drawWorldDescriptorSet,
                     OutputBuffer* outputBuffers);
    void recordRenderPass(RenderQueueWorker* worker, std::uint32_t passIndex);
    void waitForUploads();
    void nextFrame();
    void releaseDummyTextures();

    // Steps of the above, public for their tests.
    std::uint32_t addFramebufferTexture(torvid::RenderTexture* texture);
    std::uint32_t allocateTextureSlot();
    void updateDescriptorSets(RenderQueueWorker* worker, DrawBufferPair* drawBuffers, OutputBuffer* outputBuffers);
    void updateRasterDescriptorSets(RenderQueueWorker* worker, DrawBufferPair* drawBuffers);
    void updateVertexTestZDescriptorSet(RenderQueueWorker* worker, DrawBufferPair* drawBuffers,
                                        OutputBuffer* outputBuffers);
    void recordInstances(RenderQueueWorker* worker, Pass& pass, RenderFramebufferEntry& targets,
                         const std::vector<std::uint32_t>& list, bool& depthRead);
    bool setDepthRead(RenderQueueWorker* worker, RenderFramebufferEntry& targets, bool wanted, bool& depthRead);

    std::vector<std::uint32_t> textureVersions;
    std::vector<const CachedTexture*> textures;
    std::vector<const torvid::RenderTexture*> replacements;
    std::vector<std::uint32_t> freeTextureSlots;
    std::uint32_t textureCount = 0;
    std::uint32_t textureTableVersion = 0;
    std::uint32_t replacementMode = 0;
    std::vector<Instance> instances;
    std::vector<raster::RenderIndices> renderIndices;
    std::vector<TextureBinding> textureBindings;
    std::vector<TextureBarrier> textureBarriers;
    std::unique_ptr<BufferUploader> bufferUploader;
    torvid::RenderInputSlot inputSlots[3];
    torvid::RenderVertexBufferView indexedVertexViews[3];
    torvid::RenderVertexBufferView triangleVertexViews[3];
    torvid::RenderIndexBufferView faceIndexView;
    torvid::RenderBuffer* testZIndexBuffer = nullptr;
    torvid::RenderIndexBufferView testZIndexView;
    DrawBufferPair renderIndicesBuffers;
    DrawBufferPair frameParamsBuffers;
    const torvid::RenderPipelineLayout* rasterPipelineLayout = nullptr;
    const torvid::RenderPipeline* postBlendNoisePipelines[3] = {};  // add, sub, sub full
    std::unique_ptr<FramebufferRendererDescriptorSet> rasterDescriptorSet;
    std::unique_ptr<TextureArrayDescriptorSet> textureArraySet;
    // The raster shaders read set 1 as 2-D pictures (a slot's first
    // texture) and set 2 as TMEM images (its second, 1-D, 4096 bytes); a
    // binding's views must have the dimension its shader declares, so set 2
    // is a set of its own of the same room. Slots without a texture of a
    // kind hold that kind's dummy.
    std::unique_ptr<TextureArrayDescriptorSet> tmemArraySet;
    std::unique_ptr<torvid::RenderTexture> slotDummyTexture;
    std::unique_ptr<torvid::RenderTexture> slotDummyTMEM;
    std::unique_ptr<torvid::RenderBuffer> slotDummyStaging;
    bool slotDummiesReady = false;
    // Bound in set 0 for a per-draw list the workload does not have (no
    // tiles, say): a statically used binding must hold a buffer.
    std::unique_ptr<torvid::RenderBuffer> dummyStructuredBuffer;
    std::unique_ptr<torvid::RenderTexture> dummyColorTexture;
    std::unique_ptr<torvid::RenderTexture> dummyDepthTexture;
    std::unique_ptr<torvid::RenderTextureView> dummyColorView;
    std::unique_ptr<torvid::RenderTextureView> dummyDepthView;
    bool dummyColorReady = false;
    bool dummyDepthReady = false;
    std::vector<std::uint32_t> boundTextureVersions;
    std::uint32_t boundTableVersion = 0;
    std::uint32_t boundReplacementMode = 0;
    std::unique_ptr<RSPVertexTestZDescriptorSet> vertexTestZSet;
    raster::FrameParams frameParams;
    const ShaderLibrary* shaderLibrary = nullptr;
    std::vector<Pass> passes;
    std::vector<BufferUploader*> uploaders;
    std::uint32_t passCount = 0;
    // How many textures the texture-array set holds, capped at what the
    // device's layout can bind.
    TextureArrayRoom textureArrayRoom{1};
    // The 2D-screen handling of this renderer's passes (read once per process).
    std::int32_t twoDMode = twoDAspectMode();

private:
    void prepareInstances(const AddFramebufferParams& params, Pass& pass);
    void makeSlotDummies(torvid::RenderDevice* device);
    void writeSlot(std::uint32_t slot, const torvid::RenderTexture* picture, const torvid::RenderTexture* tmem,
                   const torvid::RenderTextureView* view);
};

}  // namespace Lumbrix
