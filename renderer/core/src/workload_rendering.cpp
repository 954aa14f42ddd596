// The render routine: one output frame of a frame record's workloads as one
// recorded, executed and timed command list on the workload worker. Render
// targets are sized for each framebuffer pair, brought up to date with what
// the game wrote, the frame's interpolation stages run, and each pair is
// recorded as one pass of the framebuffer renderer.
#include <algorithm>
#include <cmath>

#include "lumbrix/framebuffer_renderer.h"
#include "lumbrix/shared_state.h"
#include "lumbrix/texture_cache.h"
#include "lumbrix/workload_queue.h"
#include "torvid/render_objects.h"

namespace Lumbrix {

namespace {

// These two values serve both as the usage field of render target keys and as a framebuffer's
// lastUsage. A colour image and a depth image at the same address therefore get different targets,
// and refresh finds the opposite role by switching between the two.
constexpr std::uint32_t colorUsage = 1;
constexpr std::uint32_t depthUsage = 2;
// Handed to the snapshot upload of a depth image and stored as its fmt after a depth write, where
// the colour path uses the framebuffer's own fmt and the pair's colorFmt.
constexpr std::uint8_t depthFormat = 5;

// Clamps before the cast, because a negative edge turned unsigned would become a huge height: -8
// gives 0, 240 stays 240.
std::uint32_t edgeDown(int value) { return static_cast<std::uint32_t>(std::max(0, value)); }

}  // namespace

// Fills the context of one pair: framebuffers, render targets, lookup keys, effective scale and
// scaled size. Returns false for a pair with no colour rectangle, whose pointers then stay at
// their defaults and must not be used. No texture is resized here. The caller does that from
// targetWidth and targetHeight, so that it can record which targets changed.
bool WorkloadQueue::prepareTargets(const Workload& workload, std::uint32_t pairIndex,
                                   const WorkloadConfiguration& configuration, const RenderWorkloadsInput& input,
                                   PairContext& c) {
    RendererSharedState& shared = *ext.sharedState;
    const FramebufferPair& pair = workload.framebufferPairs[pairIndex];
    // The contexts are kept in a vector that is reused between workloads, so this assignment drops
    // the pointers and keys left by an earlier pair in the same slot.
    c = PairContext();
    c.resolutionScale[0] = configuration.resolutionScale[0];
    c.resolutionScale[1] = configuration.resolutionScale[1];
    c.downsampleMultiplier = configuration.downsampleMultiplier;
    if (pair.drawColorRect.isNull()) return false;

    c.width = pair.colorWidth;
    c.height = edgeDown(pair.drawColorRect.bottom(1));
    const std::uint32_t viHeight = workload.viewRect[1];
    // An image at least one and a half times as tall as the view counts as already high
    // resolution. A view height of 240 gives (240 * 3) >> 1 = 360, the same limit used when the
    // height is zero.
    const std::uint32_t threshold = viHeight != 0 ? (viHeight * 3) >> 1 : 360;
    // Halves the scale of such tall images. With a limit of 360, a 480 line pair at scale 4 and
    // downsample 4 is drawn at scale 2 and downsample 2. A vertical scale below 2 is left alone,
    // and the max calls keep each factor from falling under 1.
    if (c.height >= threshold && c.resolutionScale[1] >= 2.0f) {
        c.resolutionScale[0] = std::max(c.resolutionScale[0] / 2.0f, 1.0f);
        c.resolutionScale[1] = std::max(c.resolutionScale[1] / 2.0f, 1.0f);
        c.downsampleMultiplier = std::max(1, c.downsampleMultiplier / 2);
    }

    // Reading depth is enough to need the image, even if the pair never writes it. Without either,
    // depthFramebuffer stays null, which is what the caller tests before falling back to the
    // shared depth target.
    if (pair.depthRead != 0 || pair.depthWrite != 0) {
        c.depthFramebuffer = &shared.framebufferManager.get(pair.depthAddress, 2, c.width, c.height);
        c.depthFramebuffer->usedAsDepth = 1;
    }
    c.colorFramebuffer = &shared.framebufferManager.get(pair.colorAddress, pair.colorSiz, c.width, c.height);

    c.keys.colorKey = {pair.colorAddress, pair.colorWidth, pair.colorSiz, colorUsage};
    // The manager makes a missing target (without textures): a pair must
    // have one to draw into. While an interpolated frame is drawn straight
    // into its interpolation target, the manager answers that target for
    // the displayed image.
    c.colorTarget = shared.renderTargetManager.get(c.keys.colorKey);
    // Several interpolation targets can stand in under the same colour key, so the slot goes into
    // the keys to tell their entries in the framebuffer storage apart.
    if (c.colorTarget == input.interpolatedTarget) {
        c.colorTargetSlot = input.targetSlot;
        c.keys.extra = input.targetSlot;
    }

    // The adjusted scale is written back into c.resolutionScale, so the requested values are
    // copied first to keep input and output apart. The dimensions on the next step must come from
    // the adjusted scale, not the requested one.
    const float requested[2] = {c.resolutionScale[0], c.resolutionScale[1]};
    RenderTarget::evenResolutionScale(c.width, requested, c.resolutionScale);
    RenderTarget::computeDimensions(c.width, c.height, c.resolutionScale, c.scaledWidth, c.scaledHeight, c.misalignX);

    if (c.depthFramebuffer != nullptr) {
        // Depth targets are keyed with the colour width of the pair. The cross-role lookup in
        // refresh builds its key the same way, so the two must stay in step.
        c.keys.depthKey = {pair.depthAddress, pair.colorWidth, 2, depthUsage};
        c.depthTarget = shared.renderTargetManager.get(c.keys.depthKey);
        c.depthTarget->resolutionScale[0] = c.resolutionScale[0];
        c.depthTarget->resolutionScale[1] = c.resolutionScale[1];
    }
    c.targetWidth = c.scaledWidth;
    c.targetHeight = c.scaledHeight;
    RenderTarget* sizing = c.colorTarget != nullptr ? c.colorTarget : c.depthTarget;
    if (sizing != nullptr) {
        // Takes the larger of the needed and the present size, so a small pair drawing into a
        // target that a bigger one already uses does not shrink it.
        c.targetWidth = std::max(c.targetWidth, sizing->width);
        c.targetHeight = std::max(c.targetHeight, sizing->height);
        sizing->resolutionScale[0] = c.resolutionScale[0];
        sizing->resolutionScale[1] = c.resolutionScale[1];
        sizing->downsampleMultiplier = static_cast<std::uint32_t>(c.downsampleMultiplier);
        sizing->misalignX = c.misalignX;
        const auto rounded = static_cast<std::uint32_t>(std::lround(c.resolutionScale[1]));
        // The remainder that completes the misalignment to one whole scaled pixel: scale 4 with
        // misalignment 1 gives 3. With no misalignment the remainder is 0 rather than the full
        // scale.
        sizing->invMisalignX = c.misalignX != 0 ? rounded - c.misalignX : 0;
    }
    return true;
}

// Interpolation stages run once for the frame, then each workload goes through the same sequence:
// size the targets, describe the passes to the framebuffer renderer, queue uploads, record the
// command list, wait for the uploads, execute and wait for the GPU. Sizing must be finished for
// all pairs before any pass is described, since a later pair can still resize a target that an
// earlier one uses. The target lookup mutex is held until return, GPU waits included.
void WorkloadQueue::renderWorkloads(const RenderWorkloadsInput& input) {
    RendererSharedState& shared = *ext.sharedState;
    std::lock_guard lookup(shared.targetLookupMutex);
    RenderQueueWorker* worker = ext.workloadGraphicsWorker;
    FramebufferManager& manager = shared.framebufferManager;
    RenderTargetManager& targets = shared.renderTargetManager;
    const WorkloadConfiguration& configuration = *input.configuration;
    const TransformGroupMatcher& frame = *input.frame;
    const TransformGroupMatcher& previousFrame = *input.previousFrame;
    const bool previousInterpolated = previousFrame.interpolated;
    recordTimer.start();
    const std::uint32_t sampleCount = sampleCountOf(targets.multisampling);

    WorkloadStageInput stage;
    stage.worker = worker;
    stage.workloads = workloads;
    stage.frame = &frame;
    stage.previousFrame = &previousFrame;
    stage.currentWeight = input.currentWeight;
    stage.previousWeight = input.previousWeight;
    stage.aspectRatioScale = configuration.aspectRatioScale;
    // The view and projection work is needed for a changed aspect ratio, for interpolation or for
    // a free camera. The result is kept because the uploader may only join the wait list further
    // down if the stage really ran.
    const bool viewProjectionRuns = std::fabs(configuration.aspectRatioScale - 1.0f) > 1e-6f ||
                                    previousInterpolated || frame.usesFreeCamera(workloads);
    if (viewProjectionRuns) {
        viewProjectionStage.process(stage);
        viewProjectionStage.upload(stage);
    }
    if (previousInterpolated) {
        worldTransformStage.process(stage);
        worldTransformStage.upload(stage);
    }
    if (input.tilesMoved) {
        tileInterpolationStage.process(stage);
        tileInterpolationStage.record(stage);
    }
    if (input.lookAtsMatched) {
        lookAtInterpolationStage.process(stage);
        lookAtInterpolationStage.record(stage);
    }

    manager.resetFrameCounters();
    // Without multisampling the displayed image can be drawn straight into the interpolation
    // target, so that target is registered under the present key for the length of this call. With
    // two or more samples it is left out, and the image is resolved into it after its pass
    // instead.
    const bool overridesPresent = input.interpolatedTarget != nullptr && sampleCount < 2 && !input.presentKey.isEmpty();
    if (overridesPresent) targets.insert(input.presentKey, input.interpolatedTarget);

    for (const std::uint32_t index : frame.workloadIndices) {
        Workload& workload = workloads[index];
        workload.clearOutputUse();
        if (drawDescriptorSets)
            drawDescriptorSets->bind(workload, workload.drawBuffers, workload.outputBuffers, input.previousWeight,
                                     input.currentWeight);
        if (previousInterpolated) {
            workload.clearInterpolatedOutputUse();
            if (interpolatedDescriptorSet)
                interpolatedDescriptorSet->bind(workload, workload.drawBuffers, workload.outputBuffers,
                                                input.previousWeight, input.currentWeight);
        }

        // These lists keep their storage between workloads but describe one workload only, so they
        // start empty each time.
        resizedTargets.clear();
        targetPairs.clear();
        waitUploaders.clear();
        const std::int32_t view = input.debuggerView.viewFramebuffer;
        // The debugger can stop after a chosen pair. View 0 keeps one pair, view 5 in a workload
        // of three pairs keeps all three, and a negative view means no limit.
        const std::uint32_t pairCount =
            view >= 0 ? std::min<std::uint32_t>(static_cast<std::uint32_t>(view) + 1, workload.pairCount)
                      : workload.pairCount;
        pairContexts.resize(pairCount);

        for (std::uint32_t p = 0; p < pairCount; p++) {
            PairContext& c = pairContexts[p];
            const bool drawn = prepareTargets(workload, p, configuration, input, c);
            c.drawn = drawn;
            if (!c.drawn) continue;
            // Drops rectangles from earlier work. A cross-role copy in refresh therefore moves
            // only areas marked after this point, such as those drawn by an earlier pair of the
            // same workload.
            c.colorFramebuffer->resetModifiedRect();
            if (c.depthFramebuffer != nullptr) c.depthFramebuffer->resetModifiedRect();
            // After a resize the old contents can't be relied on, so zero uploaded rows makes
            // refresh load the image again from its first line.
            if (c.colorTarget->resize(worker, c.targetWidth, c.targetHeight)) {
                resizedTargets.insert(c.colorTarget);
                c.colorFramebuffer->rdramRows = 0;
            }
            // A pair without depth still gets a depth target to go with its colour target. One
            // target, created on first use, serves all such pairs.
            if (c.depthFramebuffer == nullptr) {
                if (!sharedDepthTarget)
                    sharedDepthTarget =
                        std::make_unique<RenderTarget>(0, depthUsage, targets.multisampling, targets.usesHDR);
                if (sharedDepthTarget->resize(worker, c.targetWidth, c.targetHeight))
                    resizedTargets.insert(sharedDepthTarget.get());
                targetPairs.emplace_back(c.colorTarget, sharedDepthTarget.get());
            } else {
                targetPairs.emplace_back(c.colorTarget, c.depthTarget);
                if (c.depthTarget->resize(worker, c.targetWidth, c.targetHeight)) {
                    resizedTargets.insert(c.depthTarget);
                    c.depthFramebuffer->rdramRows = 0;
                }
            }
            const FramebufferPair& pair = workload.framebufferPairs[p];
            // The operations receive the scale of the pair and the set of resized targets, so they
            // are prepared before that set is used to clear out the framebuffer storage.
            manager.prepareOperations(worker, pair.startOperations, c.resolutionScale[0], c.resolutionScale[1], targets,
                                      resizedTargets);
            manager.prepareOperations(worker, pair.endOperations, c.resolutionScale[0], c.resolutionScale[1], targets,
                                      resizedTargets);
        }
        // A second pass is needed because one depth target can serve several colour targets. With
        // colour sizes of 960x480 and 640x720, the depth target must end up at least 960x720,
        // which is known only once every pair has been visited.
        for (auto& [color, depth] : targetPairs) {
            // The shared depth target takes the largest colour size.
            const std::uint32_t w = std::max(depth->width, color->width);
            const std::uint32_t h = std::max(depth->height, color->height);
            if (depth->resize(worker, w, h)) resizedTargets.insert(depth);
        }
        // Stored framebuffers are built on particular targets, so entries of resized ones are
        // removed before the passes below ask for theirs.
        if (framebufferStorage)
            for (RenderTarget* target : resizedTargets) framebufferStorage->removeTarget(target);

        const std::int32_t callView = input.debuggerView.viewDrawCall;
        // The view is an index and the limit a count, so viewing draw call 9 allows 10 calls.
        const std::uint32_t drawLimit = callView >= 0 ? static_cast<std::uint32_t>(callView) + 1 : workload.drawCallCounter;

        // Held until the GPU has finished this workload and released at the end of the loop body.
        // Both calls depend on the same test, so the lock count stays balanced.
        if (ext.textureCache != nullptr) ext.textureCache->incrementLock();
        if (ext.textureCache != nullptr) framebufferRenderer->updateTextureTable(ext.textureCache);
        for (std::uint32_t p = 0; p < pairCount; p++)
            manager.eraseFramebuffers(workload.framebufferPairs[p].discardAddresses);
        // The previous submission has been waited for by now, so the GPU no longer reads the
        // scratch textures it used.
        scratchTexturePool.releaseAll();
        manager.writeCounter = 0;
        framebufferRenderer->begin(worker, ubershadersVisible, workload.renderScale, targets.multisampling);

        // Counts the draw calls of all pairs before the current one, so that the limit for the
        // whole workload can be split among them.
        std::uint32_t callsBefore = 0;
        for (std::uint32_t p = 0; p < pairCount; p++) {
            const FramebufferPair& pair = workload.framebufferPairs[p];
            PairContext& c = pairContexts[p];
            // Only drawn pairs become passes. The recording loop applies the same test in the same
            // order, which is what lets it find a pass by a simple running index.
            if (pairContexts[p].drawn) {
                RenderTarget* depth = c.depthTarget != nullptr ? c.depthTarget : sharedDepthTarget.get();
                FramebufferRenderer::AddFramebufferParams pass;
                pass.worker = worker;
                pass.targets = framebufferStorage ? &framebufferStorage->get(c.keys, c.colorTarget, depth) : nullptr;
                pass.workload = &workload;
                pass.pairIndex = p;
                pass.nativeWidth = c.width;
                pass.targetWidth = c.targetWidth;
                pass.targetHeight = c.targetHeight;
                pass.rasterShaderCache = ext.rasterShaderCache;
                pass.resolutionScale[0] = c.resolutionScale[0];
                pass.resolutionScale[1] = c.resolutionScale[1];
                pass.nativeAspect = configuration.originalAspectRatio;
                pass.targetAspect = configuration.aspectRatioTarget;
                pass.extendedFraction = configuration.extAspectPercentage;
                pass.horizontalMisalignment = static_cast<float>(c.misalignX);
                pass.ubershadersOnly = ubershadersOnly;
                pass.postBlendNoise = configuration.postBlendNoise;
                pass.postBlendNoiseSinglePass = configuration.postBlendNoiseNegative;
                // With a limit of 10 and pairs of 6, 7 and 3 calls, the budgets are 6, 4 and 0.
                // The comparison comes first because 10 - 13 would wrap around in unsigned
                // arithmetic.
                pass.drawCallBudget = drawLimit > callsBefore ? std::min(pair.callCount, drawLimit - callsBefore) : 0;
                framebufferRenderer->addFramebuffer(pass);
            }
            // Advances for undrawn pairs too, since their calls also count towards the workload's
            // draw call numbers.
            callsBefore += pair.callCount;
        }

        // Textures are resolved after all passes have been added and before the tile array is
        // uploaded, because the resolve step works on that same array.
        if (!workload.drawCallTiles.empty() && !workload.gpuTiles.empty()) {
            framebufferRenderer->resolveTileTextures(workload.drawCallTiles.data(), workload.drawCallTiles.size(),
                                                     workload.gpuTiles.data(), manager, ext.textureCache,
                                                     workload.workloadId);
            if (worker != nullptr && ext.bufferUploaders[2] != nullptr) {
                tileRecords.resize(1);
                tileRecords[0] = {workload.gpuTiles.data(), 0, workload.gpuTiles.size(), sizeof(GPUTile),
                                  torvid::RenderBufferFlags::STORAGE, {},
                                  &workload.drawBuffers[Workload::GPUTilesBuffer]};
                ext.bufferUploaders[2]->submit(worker, tileRecords);
                waitUploaders.push_back(ext.bufferUploaders[2]);
            }
        }
        // An uploader is listed only if it has work for this frame. The stages uploaded once
        // before the loop, but the list is rebuilt for each workload, so each one names them again
        // for its setup barriers and its final wait.
        if (input.uploaded && ext.bufferUploaders[1] != nullptr) waitUploaders.push_back(ext.bufferUploaders[1]);
        if (viewProjectionRuns && viewProjectionStage.uploader) waitUploaders.push_back(viewProjectionStage.uploader.get());
        if (previousInterpolated && worldTransformStage.uploader) waitUploaders.push_back(worldTransformStage.uploader.get());
        if (input.tilesMoved && tileInterpolationStage.uploader() != nullptr)
            waitUploaders.push_back(tileInterpolationStage.uploader());
        if (input.lookAtsMatched && lookAtInterpolationStage.uploader() != nullptr)
            waitUploaders.push_back(lookAtInterpolationStage.uploader());

        // Taken once per workload and held to the end of the loop body, so it covers recording,
        // execution and the wait for the GPU.
        std::lock_guard record(recordMutex);
        // Without a worker the list is null, and the direct recording steps below are skipped
        // while the bookkeeping of framebuffers goes on.
        torvid::RenderCommandList* list = worker != nullptr ? worker->commandList.get() : nullptr;
        if (list != nullptr) {
            list->begin();
            // The two timestamps enclose everything recorded for the workload, so the logged time
            // includes copies and clears as well as the passes.
            if (queryPool) {
                list->resetQueryPool(queryPool.get(), 0, 2);
                list->writeTimestamp(queryPool.get(), 0);
            }
        }
        framebufferRenderer->upload(worker, workload.drawBuffers, workload.outputBuffers);
        framebufferRenderer->recordSetup(worker, waitUploaders, drawDescriptorSets.get(),
                                         previousInterpolated ? interpolatedDescriptorSet.get() : nullptr,
                                         workload.outputBuffers);

        // Counts recorded passes, not pairs. If the second of three pairs is not drawn, the first
        // and third use passes 0 and 1.
        std::uint32_t passIndex = 0;
        for (std::uint32_t p = 0; p < pairCount; p++) {
            const FramebufferPair& pair = workload.framebufferPairs[p];
            // Start operations come ahead of the refresh and the pass, and end operations after
            // both. Neither call depends on whether the pair draws anything.
            manager.executeOperations(worker, scratchTexturePool, workload.rdramSnapshot, ext.shaderLibrary,
                                      ext.textureCache, pair.startOperations, targets, p, workload.workloadId);
            if (pairContexts[p].drawn) {
                PairContext& c = pairContexts[p];
                // Brings a target up to date before the pass: cleared for a
                // reset image, else copied from the other kind of target that
                // wrote it last, then the guest lines not uploaded yet.
                auto refresh = [&](Framebuffer& image, RenderTarget* target, bool reset, std::uint32_t usage,
                                   std::uint32_t address, std::uint8_t format) {
                    if (reset) {
                        if (usage == colorUsage) {
                            target->clearColorTarget(worker);
                        } else {
                            target->clearDepthTarget(worker);
                        }
                        // After a clear, the row count is zeroed so that the block below loads the
                        // whole image from the snapshot on top of it.
                        image.rdramRows = 0;
                    } else if (image.usedInOtherRole(usage)) {
                        const std::uint32_t other = usage == colorUsage ? depthUsage : colorUsage;
                        RenderTarget* source = targets.get({address, pair.colorWidth, image.siz, other});
                        // The lookup creates a target without textures if none existed, and such a
                        // target has nothing to copy.
                        if (!source->isEmpty()) {
                            const FixedRect& r = image.modifiedRect;
                            target->copyFromTarget(worker, source, r.left(0), r.top(0), r.width(0, 1), r.height(0, 1),
                                                   ext.shaderLibrary);
                        }
                        // The marked area has been carried over, so it is dropped. The pass that
                        // follows sets a new rectangle for what it draws.
                        image.resetModifiedRect();
                    }
                    // Loads only the missing tail of the image. With 200 of 240 rows present,
                    // first is 200 and rows is 40, and the copy lands at row 200. Setting
                    // rdramRows to the height afterwards lets a later pair on the same image skip
                    // the upload.
                    if (image.rdramRows < image.height) {
                        const std::uint32_t first = image.rdramRows;
                        const std::uint32_t rows = image.height - first;
                        ScratchTexture* scratch =
                            image.uploadFromSnapshot(worker, workload.rdramSnapshot, scratchTexturePool, usage, format,
                                                     p, first, rows, ext.shaderLibrary);
                        // The upload may yield no texture, in which case there is nothing to copy,
                        // but the rows still count as handled and are not tried again for the next
                        // pair.
                        if (scratch != nullptr)
                            target->copyFromScratchTexture(worker, scratch, image.width, rows, first, ext.shaderLibrary);
                        image.rdramRows = image.height;
                    }
                };
                refresh(*c.colorFramebuffer, c.colorTarget, pair.colorFramebufferFlag != 0, colorUsage,
                        pair.colorAddress, c.colorFramebuffer->fmt);
                if (c.depthFramebuffer != nullptr)
                    refresh(*c.depthFramebuffer, c.depthTarget, pair.depthFramebufferFlag != 0, depthUsage,
                            pair.depthAddress, depthFormat);
                framebufferRenderer->recordRenderPass(worker, passIndex++);
                if (list != nullptr) {
                    // Moves the targets to a readable layout once the pass is done, so later
                    // copies, resolves and texture reads can sample them. The shared depth target
                    // is not included, because c.depthTarget is null for pairs that use it.
                    RenderTarget* read = c.colorTarget != nullptr ? c.colorTarget : c.depthTarget;
                    if (read != nullptr && read->shaderTexture() != nullptr) {
                        torvid::RenderTextureBarrier barriers[2] = {
                            {read->shaderTexture(), torvid::RenderTextureLayout::SHADER_READ}, {}};
                        std::uint32_t count = 1;
                        if (c.colorTarget != nullptr && c.depthTarget != nullptr &&
                            c.depthTarget->shaderTexture() != nullptr)
                            barriers[count++] = {c.depthTarget->shaderTexture(),
                                                 torvid::RenderTextureLayout::SHADER_READ};
                        list->barriers(torvid::RenderBarrierStages::GRAPHICS, nullptr, 0, barriers, count);
                    }
                }
                // The multisampled counterpart of the key override above: the displayed pair was
                // drawn into its own target and is resolved here. The index is compared as signed,
                // so a negative presentPairIndex matches no pair.
                if (static_cast<std::int32_t>(p) == input.presentPairIndex && sampleCount >= 2 &&
                    input.interpolatedTarget != nullptr) {
                    input.interpolatedTarget->resize(worker, c.colorTarget->width, c.colorTarget->height);
                    input.interpolatedTarget->resolveFromTarget(worker, c.colorTarget, ext.shaderLibrary);
                }
                // Colour and depth share one stamp because the same pass wrote them. These fields
                // change only after the pass is recorded, since refresh needs to see the previous
                // writer's role.
                const std::uint64_t stamp = manager.nextWriteId();
                c.colorFramebuffer->modifiedRect = pair.drawColorRect;
                c.colorFramebuffer->lastUsage = colorUsage;
                c.colorFramebuffer->fmt = pair.colorFmt;
                c.colorFramebuffer->writeId = stamp;
                // A pair that only read depth leaves the record of the last real write untouched.
                if (c.depthFramebuffer != nullptr && !pair.drawDepthRect.isNull()) {
                    c.depthFramebuffer->modifiedRect = pair.drawDepthRect;
                    c.depthFramebuffer->lastUsage = depthUsage;
                    c.depthFramebuffer->fmt = depthFormat;
                    c.depthFramebuffer->writeId = stamp;
                }
            }
            manager.executeOperations(worker, scratchTexturePool, workload.rdramSnapshot, ext.shaderLibrary,
                                      ext.textureCache, pair.endOperations, targets, p, workload.workloadId);
        }

        if (list != nullptr) {
            if (queryPool) list->writeTimestamp(queryPool.get(), 1);
            list->end();
        }
        // All uploads must have finished before the list is executed, because the recorded passes
        // read the buffers they fill.
        framebufferRenderer->waitForUploads();
        for (BufferUploader* uploader : waitUploaders) uploader->wait();
        if (worker != nullptr) {
            worker->execute();
            // Blocks until the GPU is done. Reading the query results, unlocking the texture cache
            // and reusing scratch textures for the next workload all rely on this.
            worker->wait();
        }
        if (queryPool) {
            queryPool->queryResults();
            const std::uint64_t* results = queryPool->getResults();
            // The order check keeps the unsigned subtraction from wrapping if the end value is
            // below the start value. A difference of 3000000 is logged as 3.0.
            if (results != nullptr && results[1] >= results[0])
                gpuTimer.log(static_cast<double>(results[1] - results[0]) / 1000000.0);
        }
        if (ext.textureCache != nullptr) ext.textureCache->decrementLock();
    }

    // Undoes the temporary registration, so later lookups of the present key no longer answer the
    // interpolation target.
    if (overridesPresent) targets.erase(input.presentKey);
    framebufferRenderer->nextFrame();
    // Spans the whole call, so the measured time contains the waits for uploads and for the GPU,
    // not just the recording.
    recordTimer.end();
    recordTimer.log();
    recordTimer.reset();
}

}  // namespace Lumbrix
