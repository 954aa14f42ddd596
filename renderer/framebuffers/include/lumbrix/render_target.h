// The GPU image that stands for one guest colour or depth image at the
// renderer's output resolution: its textures (and a single-sample copy when
// it is multisampled), the objects that draw into it, and the few GPU
// operations the framebuffer code needs of it: clears, resolves, copies
// between colour and depth through the console's 16-bit depth word, drawing
// decoded guest pixels into it, and a box-filtered downsampled copy.
//
// Every operation records into the command list of the worker it is given;
// a target is used by one thread at a time and has no lock.
#pragma once

#include <cstdint>
#include <memory>

#include "lumbrix/render_queue_worker.h"
#include "torvid/render_objects.h"

namespace Lumbrix {

class ShaderLibrary;
class RenderTargetCopyDescriptorSet;
class TextureDescriptorSet;
class BoxFilterDescriptorSet;
class FbWriteInputDescriptorSet;
struct ScratchTexture;

struct RenderTarget {
    static constexpr std::uint32_t colorUsage = 1;
    static constexpr std::uint32_t depthUsage = 2;

    std::unique_ptr<torvid::RenderTexture> texture;
    std::unique_ptr<torvid::RenderTexture> resolvedTexture;
    std::unique_ptr<torvid::RenderTextureView> textureView;
    std::unique_ptr<torvid::RenderTextureView> resolvedTextureView;
    std::unique_ptr<torvid::RenderTexture> downsampledTexture;
    std::uint32_t downsampledMultiplier = 0;
    std::unique_ptr<torvid::RenderTexture> dummyTexture;
    std::unique_ptr<torvid::RenderFramebuffer> framebuffer;
    std::unique_ptr<torvid::RenderFramebuffer> resolvedFramebuffer;
    torvid::RenderMultisampling multisampling;
    torvid::RenderFormat format = torvid::RenderFormat::UNKNOWN;
    std::unique_ptr<RenderTargetCopyDescriptorSet> copyDescriptorSet;
    std::unique_ptr<TextureDescriptorSet> copySourceDescriptorSet;
    std::unique_ptr<TextureDescriptorSet> textureDescriptorSet;
    std::unique_ptr<BoxFilterDescriptorSet> downsampleDescriptorSet;
    std::unique_ptr<FbWriteInputDescriptorSet> fbWriteInputDescriptorSet;
    std::uint32_t address = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint64_t textureRevision = 0;
    std::uint32_t usage = 0;
    float resolutionScale[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    std::uint32_t downsampleMultiplier = 1;
    std::uint32_t misalignX = 0;
    std::uint32_t invMisalignX = 0;
    bool modified = false;
    bool usesHDR = false;

    // No GPU objects until the first resize.
    RenderTarget(std::uint32_t address, std::uint32_t usage, const torvid::RenderMultisampling& multisampling,
                 bool usesHDR);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    static torvid::RenderFormat colorBufferFormat(bool hdr) {
        return hdr ? torvid::RenderFormat::R16G16B16A16_UNORM : torvid::RenderFormat::R8G8B8A8_UNORM;
    }
    static torvid::RenderFormat depthBufferFormat() { return torvid::RenderFormat::D32_FLOAT; }

    // Grows the textures (a target never shrinks); true when they were made
    // anew, which drops everything built on the old ones.
    bool resize(RenderQueueWorker* worker, std::uint32_t newWidth, std::uint32_t newHeight);
    void setupColor(RenderQueueWorker* worker, std::uint32_t newWidth, std::uint32_t newHeight);
    void setupDepth(RenderQueueWorker* worker, std::uint32_t newWidth, std::uint32_t newHeight);
    void setupFramebuffer(RenderQueueWorker* worker);
    void setupResolvedFramebuffer(RenderQueueWorker* worker);
    void releaseTextures();

    bool isEmpty() const { return texture == nullptr; }
    bool isMultisampled() const { return resolvedTexture != nullptr; }
    bool isDepth() const { return format == depthBufferFormat(); }
    // What shaders sample the target through: the resolved copy when multisampled.
    torvid::RenderTexture* shaderTexture() const { return isMultisampled() ? resolvedTexture.get() : texture.get(); }
    torvid::RenderTextureView* shaderTextureView() const {
        return isMultisampled() ? resolvedTextureView.get() : textureView.get();
    }
    void markModified() { modified = true; }

    void resolveTarget(RenderQueueWorker* worker, const ShaderLibrary* shaderLibrary);
    void resolveFromTarget(RenderQueueWorker* worker, RenderTarget* source, const ShaderLibrary* shaderLibrary);
    // Colour from depth or depth from colour over a region in target pixels.
    void copyFromTarget(RenderQueueWorker* worker, RenderTarget* source, std::int32_t x, std::int32_t y,
                        std::int32_t copyWidth, std::int32_t copyHeight, const ShaderLibrary* shaderLibrary);
    // Draws the changed pixels of a scratch texture: `copyWidth` x `rows`
    // guest pixels whose first row is guest row `firstRow`.
    void copyFromScratchTexture(RenderQueueWorker* worker, ScratchTexture* scratch, std::uint32_t copyWidth,
                                std::uint32_t rows, std::uint32_t firstRow, const ShaderLibrary* shaderLibrary);
    void clearColorTarget(RenderQueueWorker* worker);
    void clearDepthTarget(RenderQueueWorker* worker);
    void downsample(RenderQueueWorker* worker, const ShaderLibrary* shaderLibrary);

    // The target size of a `width` x `height` guest image at `scale`, each
    // side clamped to 1..16384, and the horizontal misalignment.
    static void computeDimensions(std::uint32_t width, std::uint32_t height, const float scale[2],
                                  std::uint32_t& targetWidth, std::uint32_t& targetHeight, std::uint32_t& misalignX);
    // `scale` with x changed so that `width` scales to an even width.
    static void evenResolutionScale(std::uint32_t width, const float scale[2], float result[2]);

private:
    void drawResolve(RenderQueueWorker* worker, TextureDescriptorSet* set, std::int32_t x, std::int32_t y,
                     std::int32_t drawWidth, std::int32_t drawHeight, const ShaderLibrary* shaderLibrary);
};

}  // namespace Lumbrix
