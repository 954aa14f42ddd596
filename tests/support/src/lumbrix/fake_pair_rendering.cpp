// What the full sync calls to render framebuffer pairs into guest memory:
// the framebuffer manager's frame and pair operations, the framebuffer
// records' copies and write backs, render targets, the framebuffer
// renderer, its framebuffer cache and descriptor sets. Every call is
// logged; render targets take the sizes asked.
#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/framebuffer_renderer.h"
#include "lumbrix/render_target_manager.h"
#include "lumbrix/state.h"
#include "testbench/lumbrix_fakes.h"

namespace Lumbrix {

using testbench::lumbrix_fakes::log;
using testbench::lumbrix_fakes::record;

void FramebufferManager::prepareOperations(RenderQueueWorker*, const std::vector<FramebufferOperation>& operations,
                                           float, float, RenderTargetManager&, std::set<RenderTarget*>&) {
    record("prepareOperations %zu", operations.size());
}

void FramebufferManager::executeOperations(RenderQueueWorker*, ScratchTexturePool&, const RDRAMSnapshot&,
                                           const ShaderLibrary*, TextureCache*,
                                           const std::vector<FramebufferOperation>& operations, RenderTargetManager&,
                                           std::uint32_t pairIndex, std::uint64_t) {
    record("executeOperations %u %zu", pairIndex, operations.size());
}

void FramebufferManager::writeBackFramebuffers(std::uint8_t*) { record("writeBackFramebuffers"); }

void Framebuffer::download(RenderQueueWorker*, RenderTarget*, std::uint32_t downloadWidth, std::uint32_t firstRow,
                           std::uint32_t endRow, std::uint8_t format, std::uint32_t downloadNumber,
                           const ShaderLibrary*) {
    record("download 0x%08X %u %u %u %u %u", addressStart, downloadWidth, firstRow, endRow, unsigned{format},
           downloadNumber);
}

void Framebuffer::copyDownloadToRDRAM(std::uint8_t*, std::uint32_t downloadWidth, std::uint32_t firstRow,
                                      std::uint32_t endRow) {
    record("copyDownloadToRDRAM 0x%08X %u %u %u", addressStart, firstRow, endRow, downloadWidth);
}

// The upload a pair's refresh asks for: the rows stand in a scratch entry
// that nothing reads.
ScratchTexture* Framebuffer::uploadFromSnapshot(RenderQueueWorker*, const RDRAMSnapshot& snapshot,
                                                ScratchTexturePool&, std::uint32_t, std::uint8_t,
                                                std::uint32_t pairIndex, std::uint32_t firstRow, std::uint32_t,
                                                const ShaderLibrary*) {
    static ScratchTexture standIn;
    return snapshot.find(pairIndex, addressStart + firstRow * rowBytes(width)) ? &standIn : nullptr;
}

// The present queue's upload of a copied screen: as above, a stand-in entry.
ScratchTexture* Framebuffer::acquireAndUpload(RenderQueueWorker*, ScratchTexturePool&, std::uint32_t kind,
                                              std::uint8_t, const std::uint8_t*, std::uint32_t firstRow,
                                              std::uint32_t rows, const ShaderLibrary*) {
    static ScratchTexture standIn;
    record("acquireAndUpload 0x%08X %u %u %u %u", addressStart, kind, width, firstRow, rows);
    return &standIn;
}

RenderTarget::RenderTarget(std::uint32_t address_, std::uint32_t usage_,
                           const torvid::RenderMultisampling& multisampling_, bool usesHDR_)
    : multisampling(multisampling_), address(address_), usage(usage_), usesHDR(usesHDR_) {}

RenderTarget::~RenderTarget() {
    if (log().targetDestroyed) log().targetDestroyed(this);
}

bool RenderTarget::resize(RenderQueueWorker* worker, std::uint32_t newWidth, std::uint32_t newHeight) {
    const bool changed = width != newWidth || height != newHeight;
    width = newWidth;
    height = newHeight;
    if (changed && log().targetResized) log().targetResized(*this, worker);
    return changed && log().resizeRecreates;
}

void RenderTarget::setupDepth(RenderQueueWorker*, std::uint32_t newWidth, std::uint32_t newHeight) {
    record("setupDepth %u %u", newWidth, newHeight);
    width = newWidth;
    height = newHeight;
}

void RenderTarget::copyFromTarget(RenderQueueWorker*, RenderTarget* source, std::int32_t, std::int32_t, std::int32_t,
                                  std::int32_t, const ShaderLibrary*) {
    record("copyFromTarget 0x%08X 0x%08X", address, source->address);
}

void RenderTarget::resolveFromTarget(RenderQueueWorker*, RenderTarget* source, const ShaderLibrary*) {
    record("resolveFromTarget 0x%08X 0x%08X", address, source->address);
}

void RenderTarget::copyFromScratchTexture(RenderQueueWorker*, ScratchTexture*, std::uint32_t, std::uint32_t lineCount,
                                          std::uint32_t firstLine, const ShaderLibrary*) {
    record("copyFromScratchTexture 0x%08X %u %u", address, firstLine, lineCount);
}

void RenderTarget::clearColorTarget(RenderQueueWorker*) { record("clearColorTarget 0x%08X", address); }
void RenderTarget::clearDepthTarget(RenderQueueWorker*) { record("clearDepthTarget 0x%08X", address); }

void DrawDescriptorSets::update(RenderQueueWorker*, Workload&, DrawBufferPair*, OutputBuffer*, float currentWeight,
                                float previousWeight) {
    record("updateDescriptorSets %.1f %.1f", static_cast<double>(currentWeight), static_cast<double>(previousWeight));
}

torvid::RenderFramebuffer* TargetFramebufferCache::get(const RenderTargetKey*, RenderTarget* colorTarget,
                                                       RenderTarget* depthTarget) {
    record("framebufferFor 0x%08X 0x%08X", colorTarget->address, depthTarget->address);
    return nullptr;
}

void TargetFramebufferCache::forget(RenderTarget* target) { record("forget 0x%08X", target->address); }
void TargetFramebufferCache::clear() { record("framebufferCacheClear"); }

void FramebufferRenderer::begin(RenderQueueWorker*, std::uint32_t pass, float, const torvid::RenderMultisampling&) {
    record("rendererBegin %u", pass);
}
void FramebufferRenderer::setTextureCache(TextureCache*) { record("setTextureCache"); }
void FramebufferRenderer::resolveTextureRecords(const DrawCallTile*, std::size_t count, GPUTile*, FramebufferManager&,
                                                TextureCache*, std::uint64_t) {
    record("resolveTextureRecords %zu", count);
}
void FramebufferRenderer::recordUploadWaits(RenderQueueWorker*, const std::vector<BufferUploader*>& uploaders,
                                            DrawDescriptorSets* drawDescriptorSets, void*, DrawBufferPair*) {
    record("recordUploadWaits %zu %s", uploaders.size(), drawDescriptorSets != nullptr ? "sets" : "none");
}
void FramebufferRenderer::recordPass(RenderQueueWorker* worker, std::uint32_t passIndex) {
    record("recordPass %u", passIndex);
    if (log().passRecorded) log().passRecorded(worker, passIndex);
}
void FramebufferRenderer::queuePass(const FramebufferPassDescription& pass) {
    record("queuePass %u %u %u", pass.pairIndex, pass.width, pass.height);
    if (pass.drawCallLimit != 0xFFFFFFFF) record("drawCallLimit %u %u", pass.pairIndex, pass.drawCallLimit);
    if (log().passQueued) log().passQueued(pass);
}
void FramebufferRenderer::prepareDrawBuffers(RenderQueueWorker*, Workload&, DrawBufferPair*) {
    record("prepareDrawBuffers");
}
void FramebufferRenderer::endRecording() { record("endRecording"); }
void FramebufferRenderer::finishFrame() { record("finishFrame"); }
void FramebufferRenderer::resetMultisampling() { record("rendererResetMultisampling"); }

}  // namespace Lumbrix

void testbench::lumbrix_fakes::drawPairs(Lumbrix::State& state, std::uint32_t count, std::uint32_t firstColor,
                                         std::uint32_t depth) {
    using namespace Lumbrix;
    Workload& workload = state.currentWorkload();
    for (std::uint32_t p = 0; p < count; p++) {
        if (p > 0) state.closeFramebufferPair(FlushReason::ColorImageChanged);
        workload.addFramebufferPair(firstColor + p * 0x40000, 0, 2, 320, depth);
        FramebufferPair& pair = workload.currentFramebufferPair();
        pair.addProjection(0, Projection::Perspective);
        pair.drawColorRect = FixedRect(0, 0, 320 * 4, 240 * 4);
        state.drawCall.triangleCount = 1;
        state.flush();
    }
}
