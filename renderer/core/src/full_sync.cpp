// The RDP's full sync: the workload of the frame is finished, uploaded,
// rendered at once into guest memory when rendering to RAM (in batches cut
// where a pair needs what earlier pairs wrote), handed to the workload
// queue, maybe presented early, and the next slot becomes current.
#include <xxhash.h>

#include <algorithm>
#include <cstring>

#include "lumbrix/framebuffer_renderer.h"
#include "lumbrix/json_serializers.h"
#include "lumbrix/raster_shader_cache.h"
#include "lumbrix/render_target_manager.h"
#include "lumbrix/texture_cache.h"
#include "lumbrix/texture_dumper.h"
#include "lumbrix/state.h"

namespace Lumbrix {

namespace {

// uploadRanges is indexed one below the buffer enumerators, while drawBuffers takes the enumerator
// itself, hence the minus 1.
constexpr std::uint32_t rdpTilesRange = Workload::RDPTilesBuffer - 1;
// Depth transfers pass this in place of the image's own format, both for the upload from the
// snapshot and for the download.
constexpr std::uint8_t depthFormat = 5;
// The usage is part of a render target's key, so the same address can have a colour target and a
// depth target side by side.
constexpr std::uint32_t colorUsage = 1;
constexpr std::uint32_t depthUsage = 2;

// Clamps before the cast, because an edge of -1 would otherwise turn into 4294967295 rows or
// columns.
std::uint32_t edgeDown(int value) { return static_cast<std::uint32_t>(std::max(0, value)); }

}  // namespace

// The order matters. Flushing and closing the open pair come first because the later steps walk
// pairCount. The write cursor moves only after the workload is rendered and its header is filled,
// and the slot it moves to is reset last.
void State::fullSync() {
    flush();
    closeFramebufferPair(FlushReason::ProcessedAllDisplayLists);
    Workload& workload = currentWorkload();
    if (hasPendingFramebufferOperations()) {
        // Leftover operations need a pair to hang on. If the frame produced none, one is made from
        // the current colour and depth images, so that pairCount - 1 below is a valid index.
        if (workload.pairCount == 0) {
            workload.addFramebufferPair(rdp->colorImage.address, rdp->colorImage.fmt, rdp->colorImage.siz,
                                        rdp->colorImage.width, rdp->depthImageAddress);
        }
        movePendingFramebufferOperations(workload.framebufferPairs[workload.pairCount - 1]);
    }
    workload.renderScale = renderScale;
    std::copy(std::begin(frameOffset), std::end(frameOffset), std::begin(workload.frameOffset));
    // 0xFF means no override, so the emulator configuration decides; 0 forces rendering to RAM off
    // and other values force it on.
    const bool toRAM = renderToRAMOverride != 0xFF ? renderToRAMOverride != 0 : emulatorConfig().renderToRAM;

    checkTextureTiles(workload);
    computeRenderFlags(workload);

    RenderQueueWorker* worker = external.framebufferGraphicsWorker;
    // The ranges must be refreshed before the transform records and the tile cursor below read
    // them.
    workload.updateUploadRanges();
    if (worker != nullptr && external.drawDataUploader != nullptr) {
        workload.uploadDrawData(worker, external.drawDataUploader);
        workload.reserveOutputBuffers(worker);
    }
    if (worker != nullptr && external.transformsUploader != nullptr) {
        const UploadRange& viewProj = workload.uploadRanges[Workload::ViewProjTransformsBuffer - 1];
        const UploadRange& world = workload.uploadRanges[Workload::WorldTransformsBuffer - 1];
        transformRecords.resize(2);
        transformRecords[0] = {workload.viewProjTransforms.data(), viewProj.begin, viewProj.end, sizeof(float4x4),
                               torvid::RenderBufferFlags::STORAGE, {},
                               &workload.drawBuffers[Workload::ViewProjTransformsBuffer]};
        transformRecords[1] = {workload.worldTransforms.data(), world.begin, world.end, sizeof(float4x4),
                               torvid::RenderBufferFlags::STORAGE, {},
                               &workload.drawBuffers[Workload::WorldTransformsBuffer]};
        external.transformsUploader->submit(worker, transformRecords);
    }
    if (toRAM && drawDescriptorSets != nullptr)
        drawDescriptorSets->bind(workload, workload.drawBuffers, workload.outputBuffers, 0.0f, 1.0f);

    // Load operations are not a GPU list: a workload replays all of them.
    std::uint32_t loadIndex = 0;
    // Replay starts at the first tile of the upload range, not at 0. Load operations have no such
    // range, so their cursor starts at 0.
    auto tileIndex = static_cast<std::uint32_t>(workload.uploadRanges[rdpTilesRange].begin);
    workload.markUploaded();
    if (external.rasterShaderCache != nullptr && external.rasterShaderCache->getUberShader() != nullptr)
        external.rasterShaderCache->getUberShader()->waitForPipelineCreation();

    if (toRAM) {
        renderToRAM(workload, loadIndex, tileIndex);
    } else {
        // Even when nothing is rendered here, the loads are replayed so that TMEM advances and the
        // tiles get their texture hashes.
        for (std::uint32_t p = 0; p < workload.pairCount; p++)
            replayTextureLoads(workload, workload.framebufferPairs[p], loadIndex, tileIndex);
        // Both uploaders share one command list: barriers, then copies, then barriers again. Their
        // wait comes before execute, the same order renderPairs keeps, so that the GPU copies do
        // not run ahead of the submitted data.
        BufferUploader* uploaders[2] = {external.drawDataUploader, external.transformsUploader};
        if (worker != nullptr && uploaders[0] != nullptr && uploaders[1] != nullptr) {
            worker->commandList->begin();
            for (BufferUploader* u : uploaders) u->recordPreCopyBarriers(worker);
            for (BufferUploader* u : uploaders) u->recordCopies(worker);
            for (BufferUploader* u : uploaders) u->recordPostCopyBarriers(worker);
            worker->commandList->end();
            for (BufferUploader* u : uploaders) u->wait();
            worker->execute();
            worker->wait();
        }
        // The RAM path does this wait inside renderPairs, before it updates the texture table.
        if (external.textureCache != nullptr) external.textureCache->waitForUploads();
    }

    // The dumper keeps its own record of known textures, so it has to be told which ones the cache
    // dropped.
    if (external.textureCache != nullptr && external.textureCache->evict(workloadCounter, evictedTextures))
        textureDumper->forget(evictedTextures);

    if (toRAM) {
        // Balances the incrementLock in renderToRAM; both depend on the same toRAM and cache
        // conditions, so the count returns to where it was.
        if (external.textureCache != nullptr) external.textureCache->decrementLock();
        framebufferManager->writeBackFramebuffers(rdram);
        releaseFramebufferRendererTargets();
        rdramCheckPending = 1;
    }

    // 0xFFFF means no override; the rate is then estimated from the VI history.
    workload.refreshRate = refreshRateOverride != 0xFFFF ? refreshRateOverride : viHistory.estimateRate();
    const VI& shown = viHistory.current().vi;
    if (shown.visible()) {
        const VI::Size size = shown.viewRectangle();
        workload.viewRect[0] = size.width;
        workload.viewRect[1] = size.height;
    }

    displayListTimer.end();
    displayListTimer.log();
    screenUpdateTimer.log();
    screenUpdateTimer.reset();
    WorkloadQueue& queue = workloadQueue();
    // Taken before the cursor advances, so it names the slot of the workload just finished.
    lastWorkloadIndex = queue.writeCursor;
    if (userConfig().developerMode && external.tools != nullptr) external.tools->runGameEditor(*this);

    applyMaterials(workload);

    fillWorkloadHeader(workload, false);
    // The local reference still names the finished slot after this, which is why presentEarly
    // receives it as an argument.
    queue.advanceWriteCursor();

    // Restarted here and ended in the next full sync, so the timer also covers the time between
    // the two.
    displayListTimer.reset();
    displayListTimer.start();

    presentEarly(workload);

    // The cursor already points at the next slot. That slot gets the counter value from before the
    // increment.
    queue.workloads[queue.writeCursor].reset(workloadCounter);
    workloadCounter++;

    framebufferManager->endFrame();
    framebufferManager->resetFrameCounters();
    clearExtendedOpcode();
    resetForNextWorkload();
}

// Looks for a finished colour image that the VI history has shown before, and presents it without
// waiting for the VI. Pairs are searched from newest to oldest and the first match ends the
// search, so at most one image is presented per workload.
void State::presentEarly(Workload& workload) {
    if (presentQueue().presentFromRAM || enhancementConfig().presentationMode != EnhancementConfiguration::PresentEarly ||
        workload.pairCount == 0)
        return;
    seenColorAddresses.clear();
    // Counts down without unsigned wrap: with three pairs it visits 2, 1 and 0, then stops.
    for (std::uint32_t i = workload.pairCount; i-- > 0;) {
        const FramebufferPair& pair = workload.framebufferPairs[i];
        // The address is marked as seen before the presentable test. If the last pair on an
        // address is not presentable, older pairs on that address are therefore passed over too.
        if (!seenColorAddresses.insert(pair.colorAddress).second) continue;
        if (!pair.isPresentable()) continue;
        for (const VIHistory::Entry& entry : viHistory.entries) {
            const VI& vi = entry.vi;
            // Address, width and pixel size must all agree; an address alone could have been
            // reused for an image of another shape.
            if (vi.framebufferAddress() == pair.colorAddress && vi.viewRectangle().width == pair.colorWidth &&
                vi.pixelSize() == pair.colorSiz) {
                updateScreen(vi, true);
                return;
            }
        }
    }
}

// Matches each pair's depth target to the size of its colour target, then drops cached
// framebuffers that contain a resized target. It has to run before renderPairs fetches
// framebuffers from the cache, or a pass could get one built around the old size.
void State::resizeRenderTargets(bool any) {
    if (any) {
        for (PairTargets& t : pairTargets) {
            // Pairs with an empty colour rectangle never received targets in prepareTargets.
            if (t.depthTarget == nullptr || t.colorTarget == nullptr) continue;
            if (t.depthTarget->resize(external.framebufferGraphicsWorker, t.colorTarget->width, t.colorTarget->height))
                resizedTargets.insert(t.depthTarget);
        }
    }
    if (targetFramebufferCache != nullptr)
        for (RenderTarget* target : resizedTargets) targetFramebufferCache->removeTarget(target);
    // Cleared even without a framebuffer cache, so the next call sees only new resizes.
    resizedTargets.clear();
}

void State::releaseFramebufferRendererTargets() {
    if (framebufferRenderer != nullptr) framebufferRenderer->nextFrame();
}

// Works out the size, rows and targets of every pair before the first batch is recorded. A pair
// that draws no colour keeps a null color pointer, and renderPairs reads that as nothing to draw
// or copy back.
void State::prepareTargets(Workload& workload) {
    RenderQueueWorker* worker = external.framebufferGraphicsWorker;
    // Emptying the list first makes resize build fresh entries; otherwise pointers and depth
    // widths of the previous workload would survive.
    pairTargets.clear();
    pairTargets.resize(workload.pairCount);
    for (std::uint32_t i = 0; i < workload.pairCount; i++) {
        FramebufferPair& pair = workload.framebufferPairs[i];
        PairTargets& t = pairTargets[i];
        if (pair.drawColorRect.isEmpty()) continue;
        t.height = edgeDown(pair.drawColorRect.bottom(1));
        t.width = pair.colorWidth;
        // With at most one row there is no following row to step to, so the width can stop at the
        // drawn edge. A 320 wide image with one row drawn up to column 64 gets a width of 64.
        if (t.height < 2) t.width = std::min(t.width, edgeDown(pair.drawColorRect.right(1)));
        t.color = &framebufferManager->get(pair.colorAddress, pair.colorSiz, pair.colorWidth, t.height);
        if (pair.depthRead || pair.depthWrite) {
            // Depth is requested with siz 2, 16 bits per pixel, and with the width of the colour
            // image.
            t.depth = &framebufferManager->get(pair.depthAddress, 2, pair.colorWidth, t.height);
            t.depth->usedAsDepth = 1;
            // When no depth is drawn, depthWidth is left unset, and a width of 0 is what later
            // switches off the depth download and the copy to RDRAM.
            if (!pair.drawDepthRect.isEmpty()) {
                t.depthWidth = pair.colorWidth;
                if (edgeDown(pair.drawDepthRect.bottom(1)) <= 1)
                    t.depthWidth = std::min(t.depthWidth, edgeDown(pair.drawDepthRect.right(1)));
            }
        }
        t.colorTop = edgeDown(pair.drawColorRect.top(0));
        t.colorBottom = edgeDown(pair.drawColorRect.bottom(1));
        if (t.depthWidth != 0) {
            t.depthTop = edgeDown(pair.drawDepthRect.top(0));
            t.depthBottom = edgeDown(pair.drawDepthRect.bottom(1));
        }
        t.colorTarget = renderTargetManager->get({pair.colorAddress, pair.colorWidth, pair.colorSiz, colorUsage});
        // The rectangles start over here and grow as renderPair merges what each pair draws, so
        // refresh sees areas drawn by this workload.
        t.color->resetModifiedRect();
        if (t.depth != nullptr) t.depth->resetModifiedRect();
        if (t.colorTarget->resize(worker, t.width, t.height)) resizedTargets.insert(t.colorTarget);
        if (t.depth == nullptr) {
            // Pairs without depth still get a depth target. They share a single one, created on
            // first need and owned by the state, not by the render target manager.
            if (!dummyDepthTarget) {
                dummyDepthTarget = std::make_unique<RenderTarget>(0, depthUsage, renderTargetManager->multisampling,
                                                                renderTargetManager->usesHDR);
                dummyDepthTarget->setupDepth(worker, t.width, t.height);
            }
            dummyDepthTarget->resize(worker, t.width, t.height);
            t.depthTarget = dummyDepthTarget.get();
        } else {
            t.depthTarget = renderTargetManager->get({pair.depthAddress, pair.colorWidth, 2, depthUsage});
            if (t.depthTarget->resize(worker, t.width, t.height)) resizedTargets.insert(t.depthTarget);
        }
    }
}

// Opens the command list that the next renderPairs call closes and submits. Scratch textures can
// go back to the pool because renderPairs waits for the GPU before it returns.
void State::beginRenderBatch(Workload& workload) {
    workload.scratchTexturePool.releaseAll();
    RenderQueueWorker* worker = external.framebufferGraphicsWorker;
    if (worker != nullptr) worker->commandList->begin();
    framebufferManager->resetReinterpretSets();
    // Passes are numbered per batch. renderPairs adds framebuffers in pair order and renderPair
    // counts up in the same order, so both must skip the same pairs for the numbers to agree.
    renderPassCount = 0;
    if (framebufferRenderer != nullptr)
        framebufferRenderer->begin(worker, false, 1.0f, renderTargetManager->multisampling);
}

// Alternates between replaying texture loads and rendering. Before a pair that needs earlier
// results, the earlier pairs are rendered and copied to RDRAM, and only then are its own loads
// replayed. With three pairs and a sync on pair 2, pairs 0 and 1 are replayed and rendered, then
// pair 2 is replayed in a new batch and rendered by the final call.
void State::renderToRAM(Workload& workload, std::uint32_t& loadIndex, std::uint32_t& tileIndex) {
    processedPairs = 0;
    renderPassCount = 0;
    // Tiles from uploadedTiles up to replayedTiles are resolved but not yet uploaded; both start
    // at the cursor, so the range is empty.
    uploadedTiles = replayedTiles = tileIndex;
    firstRender = true;
    prepareTargets(workload);
    resizeRenderTargets(!resizedTargets.empty());
    if (external.textureCache != nullptr) external.textureCache->incrementLock();
    beginRenderBatch(workload);

    const bool copyWithGPU = emulatorConfig().copyWithGPU;
    for (std::uint32_t j = 0; j < workload.pairCount; j++) {
        FramebufferPair& pair = workload.framebufferPairs[j];
        // Without GPU copies the first pair has no earlier pair in this workload to wait for.
        if (j == 0 && !copyWithGPU) pair.syncRequired = 0;
        // Without GPU copies every pair needs the ones before it in RDRAM.
        const bool sync = j == 0 ? (copyWithGPU && pair.syncRequired != 0) : (!copyWithGPU || pair.syncRequired != 0);
        // A sync on pair 0 renders an empty range, but still submits and waits for the batch
        // opened above.
        if (sync) {
            renderPairs(workload, j);
            beginRenderBatch(workload);
        }
        replayTextureLoads(workload, pair, loadIndex, tileIndex);
        replayedTiles = tileIndex;
    }
    // Renders what follows the last cut, or everything if there was none. It is also needed with
    // zero pairs, because it closes the open command list.
    renderPairs(workload, workload.pairCount);
}

// Handles the pairs from processedPairs up to count as one GPU submission: prepare, record,
// execute, wait, then copy the results to RDRAM. A batch must have been opened by
// beginRenderBatch. All loops use the same range, so processedPairs may only move at the end.
void State::renderPairs(Workload& workload, std::uint32_t count) {
    RenderQueueWorker* worker = external.framebufferGraphicsWorker;
    const float scale = workload.renderScale;
    for (std::uint32_t i = processedPairs; i < count; i++) {
        FramebufferPair& pair = workload.framebufferPairs[i];
        framebufferManager->prepareOperations(worker, pair.startOperations, scale, scale, *renderTargetManager,
                                              resizedTargets);
        framebufferManager->prepareOperations(worker, pair.endOperations, scale, scale, *renderTargetManager,
                                              resizedTargets);
    }
    // Preparing the operations can add to the resized set, so this comes after that loop and
    // before framebuffers are fetched.
    resizeRenderTargets(!resizedTargets.empty());
    FramebufferRenderer* renderer = framebufferRenderer.get();
    // Pending texture uploads have to finish before the texture table is updated from the cache.
    if (external.textureCache != nullptr) external.textureCache->waitForUploads();
    if (renderer != nullptr && external.textureCache != nullptr) renderer->updateTextureTable(external.textureCache);
    if (renderer != nullptr) {
        for (std::uint32_t i = processedPairs; i < count; i++) {
            PairTargets& t = pairTargets[i];
            if (t.color == nullptr) continue;
            const FramebufferPair& pair = workload.framebufferPairs[i];
            // Framebuffer objects exist only on a device.
            RenderFramebufferEntry* entry = nullptr;
            if (targetFramebufferCache != nullptr && worker != nullptr) {
                const RenderFramebufferKey key{{pair.colorAddress, pair.colorWidth, pair.colorSiz, colorUsage},
                                               {pair.depthAddress, pair.colorWidth, 2, depthUsage},
                                               0};
                entry = &targetFramebufferCache->get(key, t.colorTarget, t.depthTarget);
            }
            FramebufferRenderer::AddFramebufferParams params;
            params.worker = worker;
            params.targets = entry;
            params.workload = &workload;
            params.pairIndex = i;
            params.nativeWidth = pair.colorWidth;
            // The real size of the target wins over the size computed for the pair; the latter is
            // the fallback for a missing target or one with no size yet.
            params.targetWidth = t.colorTarget != nullptr && t.colorTarget->width != 0 ? t.colorTarget->width : t.width;
            params.targetHeight =
                t.colorTarget != nullptr && t.colorTarget->height != 0 ? t.colorTarget->height : t.height;
            params.rasterShaderCache = external.rasterShaderCache;
            params.resolutionScale[0] = params.resolutionScale[1] = scale;
            params.postBlendNoise = emulatorConfig().postBlendNoise;
            params.postBlendNoiseSinglePass = emulatorConfig().postBlendNoiseNegative;
            renderer->addFramebuffer(params);
        }
    }

    waitUploaders.clear();
    // Only the tiles replayed since the last batch are handled. With uploadedTiles at 10 and
    // replayedTiles at 14, four tiles starting at index 10 are resolved and uploaded.
    if (uploadedTiles < replayedTiles) {
        if (renderer != nullptr)
            renderer->resolveTileTextures(&workload.drawCallTiles[uploadedTiles], replayedTiles - uploadedTiles,
                                          &workload.gpuTiles[uploadedTiles], *framebufferManager, external.textureCache,
                                          workload.workloadId);
        if (worker != nullptr && external.tilesUploader != nullptr) {
            transformRecords.resize(1);
            transformRecords[0] = {workload.gpuTiles.data(), uploadedTiles, replayedTiles, sizeof(GPUTile),
                                   torvid::RenderBufferFlags::STORAGE, {},
                                   &workload.drawBuffers[Workload::GPUTilesBuffer]};
            external.tilesUploader->submit(worker, transformRecords);
            waitUploaders.push_back(external.tilesUploader);
        }
        uploadedTiles = replayedTiles;
    }
    DrawDescriptorSets* descriptorSets = nullptr;
    // Draw data and transforms were submitted once in fullSync, so only the first batch records
    // their copies and waits for them. Later batches pass no descriptor sets.
    if (firstRender) {
        if (external.drawDataUploader != nullptr) waitUploaders.push_back(external.drawDataUploader);
        if (external.transformsUploader != nullptr) waitUploaders.push_back(external.transformsUploader);
        descriptorSets = drawDescriptorSets.get();
        firstRender = false;
    }
    if (renderer != nullptr) {
        renderer->upload(worker, workload.drawBuffers, workload.outputBuffers);
        renderer->recordSetup(worker, waitUploaders, descriptorSets, nullptr, workload.outputBuffers);
    }

    // Operations and drawing are recorded pair by pair, so a pair's start operations precede its
    // draws and its end operations follow them. Pairs that draw nothing still run their
    // operations.
    for (std::uint32_t i = processedPairs; i < count; i++) {
        FramebufferPair& pair = workload.framebufferPairs[i];
        framebufferManager->executeOperations(worker, workload.scratchTexturePool, workload.rdramSnapshot,
                                              external.shaderLibrary, external.textureCache, pair.startOperations,
                                              *renderTargetManager, i, workload.workloadId);
        if (pairTargets[i].color != nullptr) renderPair(workload, i, pairTargets[i]);
        framebufferManager->executeOperations(worker, workload.scratchTexturePool, workload.rdramSnapshot,
                                              external.shaderLibrary, external.textureCache, pair.endOperations,
                                              *renderTargetManager, i, workload.workloadId);
    }

    if (worker != nullptr) worker->commandList->end();
    // CPU-side uploads are waited for after recording and before execute, since the recorded
    // commands consume their data.
    if (renderer != nullptr) renderer->waitForUploads();
    for (BufferUploader* uploader : waitUploaders) uploader->wait();
    if (worker != nullptr) {
        worker->execute();
        worker->wait();
    }

    // renderPair only recorded the downloads, so the pixels can be read only after the wait above.
    // Going in pair order lets a later pair overwrite an earlier one where they share memory.
    for (std::uint32_t i = processedPairs; i < count; i++) {
        PairTargets& t = pairTargets[i];
        if (t.color == nullptr) continue;
        const FramebufferPair& pair = workload.framebufferPairs[i];
        t.color->copyDownloadToRDRAM(rdram + t.color->addressStart, pair.colorWidth, t.colorTop,
                                     std::min(t.color->height, t.colorBottom));
        if (t.depthWidth != 0 && t.depth != nullptr)
            t.depth->copyDownloadToRDRAM(rdram + t.depth->addressStart, t.depthWidth, t.depthTop,
                                         std::min(t.depth->height, t.depthBottom));
    }
    processedPairs = count;
}

// Records one pair: bring its targets up to date, draw, note what changed, then record the
// downloads. Nothing reaches RDRAM here; renderPairs copies it once the GPU is done.
void State::renderPair(Workload& workload, std::uint32_t index, PairTargets& t) {
    RenderQueueWorker* worker = external.framebufferGraphicsWorker;
    const FramebufferPair& pair = workload.framebufferPairs[index];
    const ShaderLibrary* library = external.shaderLibrary;

    // Brings a target up to date with its framebuffer before the pair draws.
    auto refresh = [&](Framebuffer& record, RenderTarget* target, std::uint8_t flag, std::uint32_t usage,
                       std::uint32_t address, std::uint32_t width, bool depth) {
        bool copied = false;
        // A set flag rejects what the target holds: no copy from the other role is tried, the
        // target is cleared, and every row is loaded again from RDRAM.
        if (flag != 0) {
            record.resetModifiedRect();
        } else if (record.usedInOtherRole(usage)) {
            // Memory last used in the other role has its newest pixels in a different render
            // target, so the modified area is copied from there on the GPU.
            const std::uint32_t otherUsage = usage == colorUsage ? depthUsage : colorUsage;
            RenderTarget* other = renderTargetManager->get({address, width, record.siz, otherUsage});
            if (!other->isEmpty()) {
                const FixedRect& r = record.modifiedRect;
                target->copyFromTarget(worker, other, r.left(0), r.top(0), r.width(0, 1), r.height(0, 1), library);
                copied = true;
            }
            record.resetModifiedRect();
        }
        // Clears when the target has no usable content, meaning nothing was copied and no row was
        // ever loaded, or when the flag is set.
        if ((!copied && record.rdramRows == 0) || flag != 0) {
            if (depth) {
                target->clearDepthTarget(worker);
            } else {
                target->clearColorTarget(worker);
            }
            record.rdramRows = 0;
        }
        bool uploaded = false;
        // Loads only the rows not taken from RDRAM yet. If an image grew from 200 to 240 rows,
        // first is 200 and lines is 40, so the rows already drawn are kept.
        if (record.rdramRows < record.height) {
            const std::uint32_t first = record.rdramRows;
            const std::uint32_t lines = record.height - first;
            const std::uint32_t rowBytes = record.rowBytes(record.width);
            // The upload reads from a snapshot, not from live RDRAM. With 640 byte rows, first at
            // 200 and 40 lines, the capture starts 128000 bytes into the image and spans 25600
            // bytes.
            workload.rdramSnapshot.capture(index, address + first * rowBytes, rdram + address + first * rowBytes,
                                           lines * rowBytes);
            ScratchTexture* scratch =
                record.uploadFromSnapshot(worker, workload.rdramSnapshot, workload.scratchTexturePool, usage,
                                          depth ? depthFormat : record.fmt, index, first, lines, library);
            if (scratch != nullptr) target->copyFromScratchTexture(worker, scratch, record.width, lines, first, library);
            record.rdramRows = record.height;
            uploaded = true;
        }
        return copied || uploaded;
    };

    refresh(*t.color, t.colorTarget, pair.colorFramebufferFlag, colorUsage, pair.colorAddress, pair.colorWidth, false);
    bool depthUsed = false;
    if (t.depth != nullptr)
        depthUsed = refresh(*t.depth, t.depthTarget, pair.depthFramebufferFlag, depthUsage, pair.depthAddress,
                            pair.colorWidth, true);
    if (framebufferRenderer != nullptr) framebufferRenderer->recordRenderPass(worker, renderPassCount++);

    framebufferManager->nextWriteId();
    t.color->modifiedRect.merge(pair.drawColorRect);
    t.color->lastUsage = colorUsage;
    // Depth that was only read still counts as modified if refresh put content into its target.
    // lastUsage lets a later refresh notice a change of role.
    if ((depthUsed || pair.depthWrite) && t.depth != nullptr && t.depthWidth != 0) {
        t.depth->modifiedRect.merge(pair.drawDepthRect);
        t.depth->lastUsage = depthUsage;
    }
    // Each download takes its own number from rdramCopyCount, colour first and then depth.
    t.color->download(worker, t.colorTarget, t.width, t.colorTop, t.colorBottom, pair.colorFmt, rdramCopyCount++,
                        library);
    if (t.depthWidth != 0 && t.depth != nullptr)
        t.depth->download(worker, t.depthTarget, t.depthWidth, t.depthTop, t.depthBottom, depthFormat,
                            rdramCopyCount++, library);
}

// Steps through the draw calls and brings TMEM to the state each one saw before resolving its
// tiles. Both cursors belong to the caller and carry over between pairs and batches, so pairs must
// be replayed in order and once only.
void State::replayTextureLoads(Workload& workload, FramebufferPair& pair, std::uint32_t& loadIndex,
                               std::uint32_t& tileIndex) {
    for (std::uint32_t j = 0; j < pair.projectionCount; j++) {
        const Projection& projection = pair.projections[j];
        for (std::uint32_t k = 0; k < projection.drawCallCount; k++) {
            const DrawCall& call = projection.drawCalls[k];
            // Runs up to the end of the call's loads and includes skipped ones: with loadIndex at
            // 3 and a call owning loads 4 and 5, it replays 3, 4 and 5.
            while (loadIndex < call.loadOperationIndex + call.loadOperationCount &&
                   loadIndex < workload.loadOperations.size()) {
                const LoadOperation& operation = workload.loadOperations[loadIndex];
                // The mask keeps the index within the 512 words of TMEM. dumpDescription looks the
                // entry up again by the tile's own start word.
                rdp->tmemLoadHistory[operation.tile.tmem & 511] = operation;
                rdp->replayLoad(operation);
                loadIndex++;
            }
            while (tileIndex < call.tileIndex + call.tileCount && tileIndex < workload.drawCallTiles.size()) {
                DrawCallTile& tile = workload.drawCallTiles[tileIndex];
                // Invalid tiles are not resolved, but the cursor still passes them so that indices
                // stay aligned with the draw calls.
                if (tile.valid != 0) resolveTile(tile, call, pair);
                tileIndex++;
            }
        }
    }
}

// Builds the JSON text stored with a dumped texture. The history is keyed by the word where a load
// began, so the image found is that of the last load starting exactly at the tile's address.
std::string State::dumpDescription(const DrawCallTile& tile) const {
    TileDescriptor descriptor;
    descriptor.fmt = tile.fmt;
    descriptor.siz = tile.siz;
    descriptor.line = tile.line;
    descriptor.tmem = tile.tmem;
    descriptor.palette = tile.palette;
    descriptor.cms = tile.cms;
    descriptor.cmt = tile.cmt;
    descriptor.masks = tile.masks;
    descriptor.maskt = tile.maskt;
    descriptor.shifts = tile.shifts;
    descriptor.shiftt = tile.shiftt;
    descriptor.uls = tile.uls;
    descriptor.ult = tile.ult;
    descriptor.lrs = tile.lrs;
    descriptor.lrt = tile.lrt;
    // The image the last load into the tile's TMEM words read.
    const ImageDescriptor& image = rdp->tmemLoadHistory[tile.tmem & 511].textureImage;
    nlohmann::json description;
    description["tile"] = descriptor;
    description["image"] = image;
    return description.dump(2);
}

// Gives a tile its final texture id. Tiles from TMEM get a content hash; framebuffer tiles keep
// their copy or, when formats differ, get a reinterpreted one. It must run while TMEM holds what
// the draw call saw, since both the texture and the palette are hashed from it.
void State::resolveTile(DrawCallTile& tile, const DrawCall& call, FramebufferPair& pair) {
    const std::uint8_t* tmem = rdp->tmem;
    if (tile.fromFramebuffer == 0) {
        if (tile.texture != 0) {
            textureDumper->makeKnown(tile.texture);
        } else {
            TMEMTile described;
            described.fmt = tile.fmt;
            described.siz = tile.siz;
            described.address = tile.tmem * 8u;
            described.stride = tile.line * 8u;
            described.width = tile.sampleWidth;
            described.height = tile.sampleHeight;
            described.tlut = tile.tlut;
            described.palette = tile.palette;
            tile.texture = textureDumper->hashTile(external.textureCache, workloadId, tmem, described,
                                                   tile.tmemOverflow != 0);
            if (textureDumper->dumping() && !textureDumper->dumped(tile.texture))
                textureDumper->dump(external.textureCache, tile.texture, dumpDescription(tile));
        }
        return;
    }
    // Without reinterpretation the tile's existing texture id is used as it is.
    if (tile.reinterpretation == 0) return;

    // The whole struct is hashed below as the cache key, so anything that changes the converted
    // result has to be set in it before that point.
    TileReinterpretation description;
    description.source = tile.texture;
    description.sourceSiz = tile.copySiz;
    description.sourceFmt = tile.copyFmt;
    description.siz = tile.siz;
    description.fmt = tile.fmt;
    const std::int32_t dsdx = call.rectDsdx;
    // 0x400 is a step of one texel per pixel, so 0x1000 gives n = 4. A step of 0xC00 gives 3 and
    // fails the power of two test; 0x600 fails on the remainder.
    const std::int32_t n = dsdx / 0x400;
    const bool wholePowerOfTwo = dsdx % 0x400 == 0 && n >= 2 && (n & (n - 1)) == 0;
    if (tile.siz < tile.copySiz && wholePowerOfTwo && tile.uls % 4 == 0) {
        // Negating a power of two gives a mask that clears the low bits: n = 4 becomes 0xFFFFFFFC.
        // uls counts quarter texels, so uls 40 is texel 10 and the shift is 10 % 4 = 2.
        description.texelMaskS = static_cast<std::uint32_t>(-n);
        description.texelShiftS = static_cast<std::uint32_t>((tile.uls / 4) % n);
        // The limit is the number of tile texels in one source texel. From siz 2 to siz 0 that is
        // 4, so offsets up to 4 texels drop the scale, which clears scaleFlagX below.
        if (enhancementConfig().reinterpretationFixULS && (1u << (tile.copySiz - tile.siz)) >= tile.uls / 4u) {
            description.ulScaleS = 0.0f;
            description.fix = 0;
        }
    }
    if (tile.tlut != 0) {
        // Palettes sit in the upper half of TMEM. A 4-bit tile starts at its own palette, 128
        // bytes apart, so palette 3 begins at 0x980; other sizes hash the full 2048 bytes. A
        // changed palette therefore leads to a new copy.
        description.tlutHash = tile.siz == 0 ? TextureDumper::hashTMEM(tmem, 0x800 + tile.palette * 128u, 256, 0, 0, 0)
                                             : TextureDumper::hashTMEM(tmem, 0x800, 2048, 0, 0, 0);
    }
    const std::uint64_t hash = XXH3_64bits(&description, sizeof(description));
    auto& copies = framebufferManager->reinterpretCache;
    const auto found = copies.find(hash);
    // An identical conversion was already requested, so its copy is shared and no second operation
    // is queued.
    if (found != copies.end()) {
        tile.texture = found->second;
        return;
    }
    const std::uint64_t copy = framebufferManager->allocateTileCopy(tile.copyWidth, tile.copyHeight);
    ReinterpretFields fields{};
    fields.sourceSiz = tile.copySiz;
    fields.sourceFmt = tile.copyFmt;
    fields.destinationTileCopyId = copy;
    fields.destinationSiz = tile.siz;
    fields.destinationFmt = tile.fmt;
    fields.scaleFlagX = description.ulScaleS != 0.0f ? 1 : 0;
    fields.texelShift[0] = description.texelShiftS;
    fields.texelShift[1] = description.texelShiftT;
    fields.texelMask[0] = description.texelMaskS;
    fields.texelMask[1] = description.texelMaskT;
    fields.paletteHash = description.tlutHash;
    fields.paletteType = tile.tlut;
    // Queued as a start operation so that the copy is filled before the pair draws with it. The
    // source id is read from tile.texture here, so the tile may be pointed at the copy only
    // afterwards.
    pair.startOperations.push_back(FramebufferManager::makeReinterpretOperation(tile.texture, fields));
    copies.emplace(hash, copy);
    tile.texture = copy;
}

}  // namespace Lumbrix
