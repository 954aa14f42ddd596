// The present thread: takes the screen updates in order, skips those that
// newer ones already overtook, picks the framebuffer the VI shows (or the
// guest's bytes), draws it or each interpolated frame of it into the swap
// chain with the UI and the open inspector over it, paces the frames to the
// target rate and presents. It also follows swap-chain resizes and the
// display's refresh rate.
#include <algorithm>

#include "lumbrix/application_window.h"
#include "lumbrix/frame_pacing.h"
#include "lumbrix/inspector.h"
#include "lumbrix/present_queue.h"
#include "lumbrix/render_hooks.h"
#include "lumbrix/shared_state.h"
#include "lumbrix/workload_queue.h"
#include "torvid/thread_services.h"

namespace Lumbrix {

namespace {

// Usage value of colour targets in a RenderTargetKey, also passed to usedInOtherRole(). Its depth
// counterpart is the plain 2 in present().
constexpr std::uint32_t colorUsage = 1;

}  // namespace

// The externals and the running flag are set before the thread exists, because presentLoop() reads
// both at once and would leave on its first wait if running were still false.
void PresentQueue::start(const External& external) {
    ext = external;
    running = true;
    presentThread = std::thread([this] { presentLoop(); });
}

// Counts all frames of the current record as presented without showing them. A skipped entry needs
// this, or the workload thread would go on waiting for frames that nobody will show.
void PresentQueue::markRecordPresented() {
    RendererSharedState& shared = *ext.sharedState;
    {
        std::lock_guard lock(shared.presentMutex);
        PresentProgress& record = shared.presentProgress[shared.presentProgressIndex];
        record.presentedCount = record.frameCount;
    }
    shared.presentCondition.notify_all();
}

// Handles one ring entry per turn. presentCursor moves when an entry is taken, barrierCursor only
// when it is finished, so the producer cannot refill a slot that is still being read here.
void PresentQueue::presentLoop() {
    setCurrentThreadName("Lumbrix Present");
    torvid::RenderDevice* device = ext.device;
    torvid::RenderSwapChain* swapChain = ext.swapChain;
    RendererSharedState& shared = *ext.sharedState;
    RenderQueueWorker* worker = ext.presentGraphicsWorker;
    // One acquire semaphore is enough, since each submission that waits on it is finished before
    // the next acquire. Release semaphores go by image index, so there must be at least as many as
    // images.
    acquireSemaphore = device->createCommandSemaphore();
    while (releaseSemaphores.size() < swapChain->getTextureCount())
        releaseSemaphores.push_back(device->createCommandSemaphore());
    presentWaitEnabled = device->getCapabilities().presentWait;
    displayTiming = device->getCapabilities().displayTiming;
    swapChainValid = !swapChain->needsResize();
    // The highest value stands for an unknown rate, so that std::min() with the window's rate
    // gives the window's rate: 0xFFFFFFFF and 144 give 144.
    lastSwapChainRate = 0xFFFFFFFF;

    for (;;) {
        std::uint32_t index = 0;
        bool morePending = false;
        {
            std::unique_lock lock(cursorMutex);
            cursorCondition.wait(lock, [&] { return writeCursor != presentCursor || !running; });
            // A stop goes before pending entries: those still in the ring are dropped.
            if (!running) break;
            index = presentCursor;
            presentCursor = (index + 1) % size;
            // Compared after the cursor has moved. With entries 1 and 2 waiting and writeCursor at
            // 3, taking 1 leaves the cursor at 2, so more is pending and 1 is skipped; taking 2
            // leaves it at 3, so 2 is shown.
            morePending = writeCursor != presentCursor;
        }
        Present& entry = presents[index];
        // Held to the end of the turn. waitForIdle() takes the same mutex and so returns only
        // between entries.
        std::unique_lock presenting(presentingMutex);

        const bool resize = swapChain->needsResize() || !swapChainValid;
        if (resize) {
            // An empty list is submitted and waited for, so that the queue has run dry before
            // resize() replaces the images.
            worker->commandList->begin();
            worker->commandList->end();
            worker->execute();
            worker->wait();
            swapChainValid = swapChain->resize();
            // These framebuffers refer to the old images. present() builds new ones when it finds
            // the list empty.
            swapChainFramebuffers.clear();
            // Assumed failed until the resize has succeeded. After a failure swapChainValid stays
            // false too, so this entry is skipped and the next turn tries again.
            resizeFailed = true;
            if (swapChainValid) {
                {
                    std::lock_guard lock(shared.mutex);
                    // The flag is raised only when the size really differs, and before the new
                    // size is stored, since the comparison needs the old one.
                    if (shared.swapChainWidth != swapChain->getWidth() ||
                        shared.swapChainHeight != swapChain->getHeight())
                        shared.swapChainSizeChanged = true;
                    shared.swapChainWidth = swapChain->getWidth();
                    shared.swapChainHeight = swapChain->getHeight();
                }
                // The resized chain may have more images than before; semaphores are added but
                // never removed.
                while (releaseSemaphores.size() < swapChain->getTextureCount())
                    releaseSemaphores.push_back(device->createCommandSemaphore());
                resizeFailed = false;
            }
        }
        // A moved window may be on another display, so its rate is detected again. The result is
        // capped by the last rate the swap chain reported.
        if (ext.appWindow != nullptr && (resize || ext.appWindow->detectWindowMoved())) {
            ext.appWindow->detectRefreshRate();
            std::lock_guard lock(shared.mutex);
            shared.displayRefreshRate = std::min(lastSwapChainRate, ext.appWindow->getRefreshRate());
        }
        if (displayTiming) {
            std::uint32_t rate = swapChain->getRefreshRate();
            // Zero means that no rate is known yet and is turned into the highest value, so that
            // it does not win the minimum below. A swap chain at 60 with a window at 144 gives 60.
            if (rate == 0) rate = 0xFFFFFFFF;
            if (rate != lastSwapChainRate) {
                const std::uint32_t windowRate = ext.appWindow != nullptr ? ext.appWindow->getRefreshRate() : rate;
                std::lock_guard lock(shared.mutex);
                shared.displayRefreshRate = std::min(rate, windowRate);
                lastSwapChainRate = rate;
            }
        }

        const bool skip = morePending || swapChain->isEmpty() || resizeFailed;
        // Skipped entries wait for their workload as well, because the progress record and the
        // scratch textures touched below belong to that work. The wait also ends when the workload
        // queue stops.
        if (ext.workloadQueue != nullptr) ext.workloadQueue->waitForWorkloadId(entry.workloadId);
        // The wait may have lasted until a stop. Then the entry is left alone and the next turn
        // leaves the loop.
        if (running) {
            if (skip) {
                markRecordPresented();
                // The id is published for a skipped entry too, otherwise a caller in
                // waitForPresentId() would wait for a screen update that never comes.
                setPresentId(entry.presentId);
            } else {
                present(entry);
            }
            // A paused entry keeps its scratch textures and its slot, because the barrier does not
            // move: it can be presented again with its contents intact.
            if (!entry.paused) {
                if (!entry.framebufferChanges.empty()) {
                    // The pool is shared with other users of changeMutex. The textures can go back
                    // now because present() has waited for the GPU work that read them.
                    std::lock_guard lock(changeMutex);
                    for (const FramebufferChange& change : entry.framebufferChanges)
                        changeScratchPool.release(change.scratchTextureId);
                    entry.framebufferChanges.clear();
                }
                {
                    std::lock_guard lock(cursorMutex);
                    // This frees the slot for the producer, which may be blocked in
                    // advanceWriteCursor() until the barrier leaves the slot it wants; hence the
                    // wake-up below.
                    barrierCursor = (barrierCursor + 1) % size;
                }
                cursorCondition.notify_all();
            }
        }
    }

    // The acquire semaphore must not stay signalled when the swap chain goes.
    std::uint32_t imageIndex = 0;
    if (!swapChain->isEmpty() && swapChain->acquireTexture(acquireSemaphore.get(), &imageIndex)) {
        torvid::RenderCommandList* list = worker->commandList.get();
        list->begin();
        const torvid::RenderTextureBarrier barrier{swapChain->getTexture(imageIndex),
                                                   torvid::RenderTextureLayout::COLOR_WRITE};
        list->barriers(torvid::RenderBarrierStages::GRAPHICS, nullptr, 0, &barrier, 1);
        list->end();
        // Waiting on the semaphore in a submission is what clears its signal. The image is only
        // moved to another layout and never presented, and the wait below keeps the thread alive
        // until the GPU is done.
        torvid::RenderCommandSemaphore* waits[] = {acquireSemaphore.get()};
        const torvid::RenderCommandList* lists[] = {list};
        worker->commandQueue->executeCommandLists(lists, 1, waits, 1, nullptr, 0, worker->commandFence.get());
        worker->wait();
    }
}

// Copies the settings, applies pending framebuffer changes, chooses a target and then shows it or
// the interpolated frames made from it. A null target is no error: the frame is still presented,
// black with the UI over it.
void PresentQueue::present(Present& entry) {
    RendererSharedState& shared = *ext.sharedState;
    RenderQueueWorker* worker = ext.presentGraphicsWorker;
    torvid::RenderSwapChain* swapChain = ext.swapChain;
    torvid::RenderCommandList* list = worker->commandList.get();

    float resolutionScale[2];
    std::int32_t presentationMode = 0;
    bool removeBlackBorders = false;
    Filtering filtering = Filtering::Linear;
    std::uint32_t viOriginalRate = 0;
    std::uint32_t targetRate = 0;
    {
        // All settings are copied in one go, so that every frame of this entry uses the same set
        // and the lock is not held through GPU waits and sleeps.
        std::lock_guard lock(shared.mutex);
        resolutionScale[0] = shared.resolutionScale[0];
        resolutionScale[1] = shared.resolutionScale[1];
        presentationMode = shared.enhancementConfig.presentationMode;
        removeBlackBorders = shared.enhancementConfig.removeBlackBorders;
        filtering = shared.userConfig.filtering;
        viOriginalRate = shared.viOriginalRate;
        targetRate = shared.targetRate;
    }
    // The interpolation record of the workload behind this entry, taken now:
    // the workload thread turns to the other record for the next workload
    // while this entry's frames are still to be shown, and then waits for
    // them before it draws over their slots.
    std::uint32_t recordIndex = 0;
    {
        std::lock_guard lock(shared.presentMutex);
        recordIndex = shared.presentProgressIndex;
    }

    // Applied before the look-up below, so that the chosen target already holds these changes. The
    // lock stays until the GPU has finished, as the commands read textures from the pool.
    if (!entry.framebufferChanges.empty()) {
        std::lock_guard lock(changeMutex);
        list->begin();
        shared.framebufferManager.applyChanges(worker, changeScratchPool, entry.framebufferChanges,
                                               shared.renderTargetManager, resolutionScale[0], resolutionScale[1], 0,
                                               ext.shaderLibrary);
        list->end();
        worker->execute();
        worker->wait();
    }

    // One frame is the default; only a framebuffer marked as presented takes the count from the
    // progress record.
    std::uint32_t frameCount = 1;
    RenderTarget* target = nullptr;
    // Declared out here and locked later, because it may have to outlive the block that chooses
    // the target and last until the first frame is drawn.
    std::unique_lock<std::mutex> lookup(shared.targetLookupMutex, std::defer_lock);
    const VI& vi = entry.vi;
    if (vi.visible()) {
        // The framebuffer records and targets are the workload thread's too:
        // the choice is made under both locks, in their order.
        std::unique_lock listLock(shared.targetsResetMutex);
        lookup.lock();
        FramebufferManager& manager = shared.framebufferManager;
        // Null sends the entry to the branch that uploads the guest's bytes, either because
        // presentFromRAM asks for it or because no framebuffer is known at the address.
        Framebuffer* viFramebuffer = presentFromRAM ? nullptr : manager.find(vi.framebufferAddress());
        Framebuffer* chosen = viFramebuffer;
        // An override address without a framebuffer is ignored and the VI's choice stands. The
        // override also has no effect when the VI's own framebuffer was not found.
        if (entry.hasOverride) {
            Framebuffer* picked = manager.find(entry.overrideAddress);
            if (picked != nullptr) chosen = picked;
        }
        if (viFramebuffer != nullptr && chosen != nullptr) {
            {
                // Walks the drawn colour images in order, clearing marks until it meets the one to
                // show. An image that is not in the list gets no mark here, and images after the
                // match keep theirs.
                for (const std::uint32_t address : shared.colorImageAddresses) {
                    Framebuffer* listed = manager.find(address);
                    if (listed == nullptr) continue;
                    listed->presented = false;
                    // With SkipBuffering, an image that the VI has shown before is taken as soon
                    // as it is drawn. If the guest swaps between A and B and draws B while the VI
                    // still shows A, B is shown now, one swap early.
                    if (presentationMode == EnhancementConfiguration::SkipBuffering && !entry.hasOverride) {
                        // The address alone is not enough, since memory may be reused: width,
                        // pixel size and VI geometry must match the earlier showing too.
                        const bool inHistory = std::any_of(
                            std::begin(viHistory.entries), std::end(viHistory.entries), [&](const VIHistory::Entry& h) {
                                return h.vi.framebufferAddress() == address && h.value == listed->width &&
                                       h.vi.pixelSize() == listed->siz && h.vi.sameGeometry(vi);
                            });
                        if (inHistory) {
                            chosen = listed;
                            chosen->presented = true;
                            break;
                        }
                    }
                    if (listed == chosen) {
                        chosen->presented = true;
                        break;
                    }
                }
            }
            const RenderTargetKey key{chosen->addressStart, chosen->width, chosen->siz, colorUsage};
            if (chosen->presented) {
                {
                    std::lock_guard lock(shared.presentMutex);
                    // A record without frames has a count of 0, but the target itself is still to
                    // be shown, so the count is at least 1.
                    frameCount = std::max(1u, shared.presentProgress[recordIndex].frameCount);
                }
            }
            // With the presented mark only the look-up is locked (released
            // below): the workload thread renders the interpolated frames
            // meanwhile.
            target = shared.renderTargetManager.get(key);
            // A target without a texture to sample cannot be drawn, so the frame stays black.
            if (target->shaderTexture() == nullptr) target = nullptr;
            // A colour image last drawn as depth is copied over from the depth target first.
            if (target != nullptr && chosen->usedInOtherRole(colorUsage)) {
                RenderTarget* other = shared.renderTargetManager.get({key.address, key.width, key.siz, 2});
                if (!other->isEmpty()) {
                    const FixedRect& r = chosen->modifiedRect;
                    list->begin();
                    target->copyFromTarget(worker, other, r.left(0), r.top(0), r.width(0, 1), r.height(0, 1),
                                           ext.shaderLibrary);
                    list->end();
                    worker->execute();
                    worker->wait();
                }
            }
            // Waiting for interpolated frames with this lock held would block the thread that
            // renders them. Without the mark there is a single frame, drawn straight from the
            // target, so the lock is kept until the GPU has read it.
            if (chosen->presented) lookup.unlock();
            // A paused entry shows an old state again and must not enter the history. An unchanged
            // VI is not pushed either, so repeats do not push out older entries.
            if (!entry.paused && vi.differs(viHistory.current().vi)) viHistory.pushVI(vi, chosen->width);
        } else {
            const VI::Size view = vi.viewRectangle();
            ramFramebuffer.addressStart = vi.framebufferAddress();
            ramFramebuffer.width = view.width;
            ramFramebuffer.height = view.height;
            ramFramebuffer.siz = static_cast<std::uint8_t>(vi.pixelSize());
            ramFramebuffer.resetModifiedRect();
            target = shared.renderTargetManager.get({ramFramebuffer.addressStart, view.width, vi.pixelSize(), colorUsage});
            // The guest's bytes have native size, so the scale is put back to 1 before the resize;
            // the target may come with other values from earlier use.
            target->resolutionScale[0] = target->resolutionScale[1] = 1.0f;
            target->downsampleMultiplier = 1;
            list->begin();
            target->resize(worker, view.width, view.height);
            // Rows for which the entry has no bytes keep the clear colour.
            target->clearColorTarget(worker);
            // Limits the upload to whole rows present in the data: with 640 bytes a row, 64000
            // bytes give 100 rows even if the view is 240 high. The inner maximum avoids a
            // division by zero for an empty row.
            const std::uint32_t rows =
                std::min<std::uint32_t>(view.height, static_cast<std::uint32_t>(entry.screenData.size() /
                                                                               std::max(1u, ramFramebuffer.rowBytes(view.width))));
            ScratchTexture* scratch =
                rows == 0 ? nullptr
                          : ramFramebuffer.acquireAndUpload(worker, ramScratchPool, colorUsage, 0, entry.screenData.data(),
                                                            0, rows, ext.shaderLibrary);
            if (scratch != nullptr) target->copyFromScratchTexture(worker, scratch, view.width, rows, 0, ext.shaderLibrary);
            list->end();
            worker->execute();
            worker->wait();
            // Only after the wait, because the GPU reads the scratch texture until then.
            ramScratchPool.releaseAll();
            if (!entry.paused && vi.differs(viHistory.current().vi)) viHistory.pushVI(vi, view.width);
            if (target->shaderTexture() == nullptr) target = nullptr;
        }
    }

    // Empty on the first call and after each resize. The index matches the image index that
    // acquireTexture() returns.
    if (swapChainFramebuffers.empty()) {
        for (std::uint32_t i = 0; i < swapChain->getTextureCount(); i++) {
            const torvid::RenderTexture* attachments[] = {swapChain->getTexture(i)};
            torvid::RenderFramebufferDesc desc;
            desc.colorAttachments = attachments;
            desc.colorAttachmentsCount = 1;
            swapChainFramebuffers.push_back(ext.device->createFramebuffer(desc));
        }
    }

    const std::uint32_t sampleCount = sampleCountOf(shared.renderTargetManager.multisampling);
    // Each turn picks a source, draws it, reports progress and then presents. With three frames
    // and no multisampling, the sources are the target and slots 0 and 1; with multisampling they
    // are slots 0, 1 and 2.
    for (std::uint32_t i = 0; i < frameCount; i++) {
        RenderTarget* source = target;
        enum class Publish { Nothing, All, One } publish = Publish::Nothing;
        if (frameCount == 1) {
            publish = Publish::All;
        } else if (!(i == 0 && sampleCount < 2)) {
            const std::uint32_t k = sampleCount >= 2 ? i : i - 1;
            std::unique_lock lock(shared.presentMutex);
            PresentProgress& record = shared.presentProgress[recordIndex];
            // Waits for slot k to be rendered. Truncation and a stop also end the wait, since the
            // slot may then never be filled.
            shared.presentCondition.wait(lock, [&] { return record.renderedCount > k || record.truncated || !running; });
            if (record.renderedCount <= k) {
                // Lowering the count ends the loop and keeps this turn from acquiring an image.
                // Publishing all frames releases the workload thread from waiting for those that
                // are not coming.
                frameCount = k;  // truncated: this frame shows nothing
                publish = Publish::All;
                source = nullptr;
            } else {
                publish = Publish::One;
                source = k < shared.interpolationTargets.size() ? shared.interpolationTargets[k].get() : nullptr;
                if (source != nullptr && source->shaderTexture() == nullptr) source = nullptr;
            }
        }

        bool acquired = false;
        std::uint32_t imageIndex = 0;
        // After a failed acquire the remaining frames are not drawn, but their progress is still
        // reported below. The next turn of presentLoop() resizes the chain.
        if (i < frameCount && swapChainValid) {
            swapChainValid = swapChain->acquireTexture(acquireSemaphore.get(), &imageIndex);
            acquired = swapChainValid;
        }
        if (acquired) {
            torvid::RenderTexture* image = swapChain->getTexture(imageIndex);
            torvid::RenderFramebuffer* framebuffer = swapChainFramebuffers[imageIndex].get();
            list->begin();
            const torvid::RenderTextureBarrier toColor{image, torvid::RenderTextureLayout::COLOR_WRITE};
            list->barriers(torvid::RenderBarrierStages::GRAPHICS, nullptr, 0, &toColor, 1);
            list->setFramebuffer(framebuffer);
            list->clearColor(0, torvid::RenderColor{0.0f, 0.0f, 0.0f, 1.0f}, nullptr, 0);
            if (source != nullptr) {
                torvid::RenderTexture* texture = source->shaderTexture();
                const torvid::RenderTextureBarrier toRead{texture, torvid::RenderTextureLayout::SHADER_READ};
                list->barriers(torvid::RenderBarrierStages::GRAPHICS, nullptr, 0, &toRead, 1);
                VideoInterfaceDraw draw;
                draw.device = ext.device;
                draw.commandList = list;
                draw.texture = texture;
                draw.destination = framebuffer;
                draw.shaderLibrary = ext.shaderLibrary;
                draw.resolutionScale[0] = source->resolutionScale[0];
                draw.resolutionScale[1] = source->resolutionScale[1];
                // Multipliers 0 and 1 both mean no downsampling, and the divisions below need at
                // least 1. A target 1280 wide with factor 2 is drawn as 640.
                const std::uint32_t factor = source->downsampleMultiplier < 2 ? 1 : source->downsampleMultiplier;
                draw.downsampleFactor = factor;
                draw.textureSize[0] = source->width / factor;
                draw.textureSize[1] = source->height / factor;
                draw.filterMode = static_cast<std::uint32_t>(filtering);
                draw.vi = vi;
                // The setting decides the picture's base size: the VI's
                // visible size when on, the console's 320 x 240 when off.
                draw.useVISize = removeBlackBorders ? 1 : 0;
                viRenderer.record(draw);
                // Bound again so that the UI hook starts on the swap-chain image, whatever
                // record() left bound.
                list->setFramebuffer(framebuffer);
            }
            callDrawHook(list, framebuffer);
            // The inspector goes over the UI. Its lock is held until the GPU
            // has run the frame: the F1 key destroys the inspector under the
            // same lock, and its buffers must outlive the commands that read
            // them.
            std::unique_lock inspecting(inspectorMutex);
            if (inspector != nullptr) {
                list->setFramebuffer(framebuffer);  // whatever the UI left bound
                inspector->draw(list);
            }
            list->setFramebuffer(nullptr);
            const torvid::RenderTextureBarrier toPresent{image, torvid::RenderTextureLayout::PRESENT};
            list->barriers(torvid::RenderBarrierStages::GRAPHICS, nullptr, 0, &toPresent, 1);
            list->end();
            const torvid::RenderCommandList* lists[] = {list};
            torvid::RenderCommandSemaphore* waits[] = {acquireSemaphore.get()};
            torvid::RenderCommandSemaphore* signals[] = {releaseSemaphores[imageIndex].get()};
            // The GPU starts once the image is acquired and signals the image's release semaphore,
            // which present() of the swap chain waits on. The wait below makes the list and the
            // acquire semaphore free for the next frame.
            worker->commandQueue->executeCommandLists(lists, 1, waits, 1, signals, 1, worker->commandFence.get());
            worker->wait();
        }

        // The GPU has read the target by now. Unlocking before the pacing sleep keeps the workload
        // thread from being held up by it.
        if (i == 0 && lookup.owns_lock()) lookup.unlock();
        if (publish != Publish::Nothing) {
            {
                std::lock_guard lock(shared.presentMutex);
                PresentProgress& record = shared.presentProgress[recordIndex];
                // Reported only after the GPU has finished with the slot, because the workload
                // thread may then draw over it. This happens even if no image was acquired.
                record.presentedCount = publish == Publish::All ? record.frameCount : record.presentedCount + 1;
            }
            shared.presentCondition.notify_all();
        }
        // Published after the first frame, so a waiting caller is not held up by the interpolated
        // ones.
        if (i == 0) setPresentId(entry.presentId);

        if (acquired) {
            // Sleeps only if the target rate is above the VI's; otherwise the guest's own updates
            // set the pace. At 120 the present comes no sooner than 8333333 ns after the last one.
            // Zero means nothing was presented yet.
            if (lastPresentTime != 0 && targetRate != 0 && viOriginalRate < targetRate)
                preciseSleep(static_cast<std::int64_t>(lastPresentTime + 1000000000ull / targetRate));
            if (presentWaitEnabled) swapChain->wait();
            lastPresentTime = static_cast<std::uint64_t>(steadyNowNs());
            torvid::RenderCommandSemaphore* signals[] = {releaseSemaphores[imageIndex].get()};
            // A failure marks the chain invalid: later frames of this entry acquire nothing, and
            // the next turn resizes.
            swapChainValid = swapChain->present(imageIndex, signals, 1);
            presentedFrames++;
            presentProfiler.logAndRestart();
        }
    }
    if (lookup.owns_lock()) lookup.unlock();
}

}  // namespace Lumbrix
