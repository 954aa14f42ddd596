// What the renderer core calls of the framebuffer renderer (which records a
// workload's framebuffer pairs as render passes), of the cache of
// framebuffer objects over pairs of render targets, and of the draw
// descriptor sets. The framebuffer code owns these classes; until it lands
// the core's tests link definitions of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "lumbrix/raster_interface.h"
#include "lumbrix/render_queue_worker.h"
#include "torvid/render_records.h"

namespace torvid {
class RenderFramebuffer;
}

namespace Lumbrix {

class BufferUploader;
class FramebufferManager;
class RasterShaderCache;
class TextureCache;
struct DrawBufferPair;
struct DrawCallTile;
struct OutputBuffer;
struct RenderTarget;
struct RenderTargetKey;
struct Workload;

class DrawDescriptorSets {
public:
    void update(RenderQueueWorker* worker, Workload& drawData, DrawBufferPair* drawBuffers, OutputBuffer* outputBuffers,
                float currentWeight, float previousWeight);
};

class TargetFramebufferCache {
public:
    torvid::RenderFramebuffer* get(const RenderTargetKey* keys, RenderTarget* colorTarget, RenderTarget* depthTarget);
    void forget(RenderTarget* target);
    void clear();
};

// One pair's render pass as the renderer queues it.
struct FramebufferPassDescription {
    RenderQueueWorker* worker = nullptr;
    torvid::RenderFramebuffer* framebuffer = nullptr;
    Workload* workload = nullptr;
    std::uint32_t pairIndex = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t targetWidth = 0;
    std::uint32_t targetHeight = 0;
    RasterShaderCache* rasterShaderCache = nullptr;
    float resolutionScale = 1.0f;
    float aspectRatioSource = 1.0f;
    float aspectRatioTarget = 1.0f;
    std::uint64_t workloadId = 0;
    bool postBlendNoise = false;
    bool postBlendNoiseNegative = false;
    std::uint32_t drawCallLimit = 0xFFFFFFFF;  // the pair's calls drawn at most
};

class FramebufferRenderer {
public:
    void begin(RenderQueueWorker* worker, std::uint32_t pass, float renderScale,
               const torvid::RenderMultisampling& multisampling);
    void setTextureCache(TextureCache* textureCache);
    void resolveTextureRecords(const DrawCallTile* entries, std::size_t count, raster::GPUTile* records,
                               FramebufferManager& framebufferManager, TextureCache* textureCache,
                               std::uint64_t workloadId);
    void recordUploadWaits(RenderQueueWorker* worker, const std::vector<BufferUploader*>& uploaders,
                           DrawDescriptorSets* drawDescriptorSets, void* secondHolder, DrawBufferPair* drawBuffers);
    void recordPass(RenderQueueWorker* worker, std::uint32_t passIndex);
    void queuePass(const FramebufferPassDescription& pass);
    void prepareDrawBuffers(RenderQueueWorker* worker, Workload& drawData, DrawBufferPair* drawBuffers);
    void endRecording();
    void finishFrame();
    void resetMultisampling();
};

}  // namespace Lumbrix
