// What the full sync calls to render framebuffer pairs into guest memory:
// the framebuffer manager's frame and pair operations, the framebuffer
// records' copies and write backs, render targets, the framebuffer
// renderer, its framebuffer cache and descriptor sets. Every call is
// logged; render targets take the sizes asked.
#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/descriptor_sets.h"
#include "lumbrix/framebuffer_renderer.h"
#include "lumbrix/render_target_manager.h"
#include "lumbrix/state.h"
#include "testbench/lumbrix_fakes.h"

namespace Lumbrix {

using testbench::lumbrix_fakes::log;
using testbench::lumbrix_fakes::record;

void FramebufferManager::prepareOperations(RenderQueueWorker*, const std::vector<FramebufferOperation>& operations,
                                           float, float, RenderTargetManager&, std::set<RenderTarget*>&) {
    // Only the number of operations is kept. The caller's set of render targets is left as it was.
    record("prepareOperations %zu", operations.size());
}

void FramebufferManager::executeOperations(RenderQueueWorker*, ScratchTexturePool&, const RDRAMSnapshot&,
                                           const ShaderLibrary*, TextureCache*,
                                           const std::vector<FramebufferOperation>& operations, RenderTargetManager&,
                                           std::uint32_t pairIndex, std::uint64_t) {
    // The pair index comes first in the line, so a test can tell which pair the operations ran
    // for.
    record("executeOperations %u %zu", pairIndex, operations.size());
}

void FramebufferManager::writeBackFramebuffers(std::uint8_t*) { record("writeBackFramebuffers"); }

// Nothing is copied from the target. The line keeps the order of the arguments, and the format is
// widened to unsigned to match %u.
void Framebuffer::download(RenderQueueWorker*, RenderTarget*, std::uint32_t downloadWidth, std::uint32_t firstRow,
                           std::uint32_t endRow, std::uint8_t format, std::uint32_t downloadNumber,
                           const ShaderLibrary*) {
    record("download 0x%08X %u %u %u %u %u", addressStart, downloadWidth, firstRow, endRow, unsigned{format},
           downloadNumber);
}

// Guest memory is not written. The rows come before the width in this line, unlike in the download
// line above.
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
    // One static entry serves all calls, so the pointer stays valid but does not tell one upload
    // from another.
    static ScratchTexture standIn;
    // The lookup uses the address of the first row asked for: with 640 bytes to a row, row 10
    // starts 6400 bytes past addressStart. When the snapshot has nothing there for this pair, the
    // caller gets null and a test can follow that path.
    return snapshot.find(pairIndex, addressStart + firstRow * rowBytes(width)) ? &standIn : nullptr;
}

// The present queue's upload of a copied screen: as above, a stand-in entry.
ScratchTexture* Framebuffer::acquireAndUpload(RenderQueueWorker*, ScratchTexturePool&, std::uint32_t kind,
                                              std::uint8_t, const std::uint8_t*, std::uint32_t firstRow,
                                              std::uint32_t rows, const ShaderLibrary*) {
    // This entry is separate from the one the snapshot upload returns. Here the result is never
    // null, and the width logged is the framebuffer's own.
    static ScratchTexture standIn;
    record("acquireAndUpload 0x%08X %u %u %u %u", addressStart, kind, width, firstRow, rows);
    return &standIn;
}

// Keeps the description alone and makes no texture. The size comes later, from resize or
// setupDepth.
RenderTarget::RenderTarget(std::uint32_t address_, std::uint32_t usage_,
                           const torvid::RenderMultisampling& multisampling_, bool usesHDR_)
    : multisampling(multisampling_), address(address_), usage(usage_), usesHDR(usesHDR_) {}

RenderTarget::~RenderTarget() {
    // The hook runs while the members are still intact, so it can read the address or size of the
    // dying target.
    if (log().targetDestroyed) log().targetDestroyed(this);
}

bool RenderTarget::resize(RenderQueueWorker* worker, std::uint32_t newWidth, std::uint32_t newHeight) {
    const bool changed = width != newWidth || height != newHeight;
    width = newWidth;
    height = newHeight;
    // The new size is stored before the hook runs, so the hook sees it in the target. Asking for
    // the current size again does not call the hook.
    if (changed && log().targetResized) log().targetResized(*this, worker);
    // True needs both a new size and the test's setting. With resizeRecreates set, going from
    // 320x240 to 640x480 returns true, and asking for 640x480 again returns false.
    return changed && log().resizeRecreates;
}

// Unlike resize, this logs a line each time, even for an unchanged size, and does not call the
// resize hook.
void RenderTarget::setupDepth(RenderQueueWorker*, std::uint32_t newWidth, std::uint32_t newHeight) {
    record("setupDepth %u %u", newWidth, newHeight);
    width = newWidth;
    height = newHeight;
}

// The line names the destination first and the source second. The source is dereferenced for its
// address, so it must not be null.
void RenderTarget::copyFromTarget(RenderQueueWorker*, RenderTarget* source, std::int32_t, std::int32_t, std::int32_t,
                                  std::int32_t, const ShaderLibrary*) {
    record("copyFromTarget 0x%08X 0x%08X", address, source->address);
}

void RenderTarget::resolveFromTarget(RenderQueueWorker*, RenderTarget* source, const ShaderLibrary*) {
    record("resolveFromTarget 0x%08X 0x%08X", address, source->address);
}

// The line gives the first line before the line count, the reverse of the parameter order.
void RenderTarget::copyFromScratchTexture(RenderQueueWorker*, ScratchTexture*, std::uint32_t, std::uint32_t lineCount,
                                          std::uint32_t firstLine, const ShaderLibrary*) {
    record("copyFromScratchTexture 0x%08X %u %u", address, firstLine, lineCount);
}

// Clears leave a line with the address and touch no pixels, so tests check that they happened and
// in what order.
void RenderTarget::clearColorTarget(RenderQueueWorker*) { record("clearColorTarget 0x%08X", address); }
void RenderTarget::clearDepthTarget(RenderQueueWorker*) { record("clearDepthTarget 0x%08X", address); }

DrawDescriptorSets::DrawDescriptorSets(torvid::RenderDevice*) {}
DrawDescriptorSets::~DrawDescriptorSets() = default;
void DrawDescriptorSets::bind(const Workload&, DrawBufferPair*, OutputBuffer*, float prevFrameWeight,
                              float curFrameWeight) {
    // The name has to be qualified: inside this class a plain record would find the member
    // function of that name. The weights are kept to one decimal, so 0.5 and 0.54 give the same
    // line.
    testbench::lumbrix_fakes::record("bindDrawDescriptorSets %.1f %.1f", static_cast<double>(prevFrameWeight),
           static_cast<double>(curFrameWeight));
}
void DrawDescriptorSets::record(RenderQueueWorker*, const ShaderLibrary*, OutputBuffer*) {
    testbench::lumbrix_fakes::record("recordDrawDescriptorSets");
}

DrawWorldDescriptorSet::DrawWorldDescriptorSet(torvid::RenderDevice*) {}
DrawWorldDescriptorSet::~DrawWorldDescriptorSet() = default;
void DrawWorldDescriptorSet::bind(const Workload&, DrawBufferPair*, OutputBuffer*, float prevFrameWeight,
                                  float curFrameWeight) {
    // Qualified for the same reason as in the class above. The different text lets a test tell
    // which of the two sets was bound.
    testbench::lumbrix_fakes::record("bindDrawWorldDescriptorSet %.1f %.1f", static_cast<double>(prevFrameWeight),
                                     static_cast<double>(curFrameWeight));
}
void DrawWorldDescriptorSet::record(RenderQueueWorker*, const ShaderLibrary*, OutputBuffer*) {
    testbench::lumbrix_fakes::record("recordDrawWorldDescriptorSet");
}

// The renderer's members stay empty: nothing is made on a device.
FramebufferRenderer::Pass::Pass() = default;
FramebufferRenderer::Pass::~Pass() = default;
FramebufferRenderer::FramebufferRenderer(RenderQueueWorker*, const ShaderLibrary*) {}
FramebufferRenderer::~FramebufferRenderer() = default;
// Of the arguments only the ubershader switch reaches the log, as 0 or 1.
void FramebufferRenderer::begin(RenderQueueWorker*, bool viewUbershaders, float, const torvid::RenderMultisampling&) {
    record("begin %d", viewUbershaders ? 1 : 0);
}
void FramebufferRenderer::updateTextureTable(TextureCache*) { record("updateTextureTable"); }
void FramebufferRenderer::addFramebuffer(const AddFramebufferParams& params) {
    record("addFramebuffer %u %u %u", params.pairIndex, params.targetWidth, params.targetHeight);
    // The second line appears just for a budget other than FFFFFFFF, so passes that carry that
    // value log a single line.
    if (params.drawCallBudget != 0xFFFFFFFFu) record("drawCallBudget %u %u", params.pairIndex, params.drawCallBudget);
    // The hook gets the full parameters, for tests that need more than the three numbers in the
    // line.
    if (log().passQueued) log().passQueued(params);
}
// The GPU tiles are not filled in and stay as the caller passed them.
void FramebufferRenderer::resolveTileTextures(const DrawCallTile*, std::size_t count, raster::GPUTile*,
                                              FramebufferManager&, TextureCache*, std::uint64_t) {
    record("resolveTileTextures %zu", count);
}
void FramebufferRenderer::upload(RenderQueueWorker*, DrawBufferPair*, OutputBuffer*) { record("upload"); }
// The line tells whether draw descriptor sets were given, not which ones. The world set is
// ignored.
void FramebufferRenderer::recordSetup(RenderQueueWorker*, const std::vector<BufferUploader*>& uploaderList,
                                      DrawDescriptorSets* drawDescriptorSets, DrawWorldDescriptorSet*,
                                      OutputBuffer*) {
    record("recordSetup %zu %s", uploaderList.size(), drawDescriptorSets != nullptr ? "sets" : "none");
}
void FramebufferRenderer::recordRenderPass(RenderQueueWorker* worker, std::uint32_t passIndex) {
    // Logged before the hook runs, so lines the hook adds follow the line of their pass. The hook
    // also gets the worker, and can use it to record commands of its own for the pass.
    record("recordRenderPass %u", passIndex);
    if (log().passRecorded) log().passRecorded(worker, passIndex);
}
// Returns at once, since this renderer starts no uploads that could be pending.
void FramebufferRenderer::waitForUploads() { record("waitForUploads"); }
void FramebufferRenderer::nextFrame() { record("nextFrame"); }
void FramebufferRenderer::releaseDummyTextures() { record("releaseDummyTextures"); }

}  // namespace Lumbrix

// Fills the current workload with pairs that each hold one perspective projection and one flushed
// draw call. All share the depth address, and a count of 0 changes nothing.
void testbench::lumbrix_fakes::drawPairs(Lumbrix::State& state, std::uint32_t count, std::uint32_t firstColor,
                                         std::uint32_t depth) {
    using namespace Lumbrix;
    Workload& workload = state.currentWorkload();
    for (std::uint32_t p = 0; p < count; p++) {
        // The pair before is closed ahead of adding the next one. The last pair stays open, so
        // ending it is left to the caller.
        if (p > 0) state.closeFramebufferPair(FlushReason::ColorImageChanged);
        // The colour images lie 0x40000 = 262144 bytes apart. A 320x240 image at two bytes a pixel
        // takes 153600, so they do not overlap: from 0x100000 the next ones are 0x140000 and
        // 0x180000.
        workload.addFramebufferPair(firstColor + p * 0x40000, 0, 2, 320, depth);
        FramebufferPair& pair = workload.currentFramebufferPair();
        pair.addProjection(0, Projection::Perspective);
        // The rectangle is in quarter pixels, hence the factor of 4 on both sides.
        pair.drawColorRect = FixedRect(0, 0, 320 * 4, 240 * 4);
        // Set again for every pair, ahead of the flush, so that each flush has a triangle to
        // submit.
        state.drawCall.triangleCount = 1;
        state.flush();
    }
}
