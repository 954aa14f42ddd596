// The workload thread: takes each workload the State hands over, decides
// how many output frames it becomes, renders them (into interpolation
// targets when frames are interpolated), hands them to the present thread
// through the shared state's progress records, and frees the slot. And the
// idle thread, which keeps the GPU awake between workloads.
#include <algorithm>

#include "lumbrix/framebuffer_renderer.h"
#include "lumbrix/present_queue.h"
#include "lumbrix/shader_library.h"
#include "lumbrix/shared_state.h"
#include "lumbrix/workload_queue.h"
#include "torvid/render_objects.h"
#include "torvid/thread_services.h"

namespace Lumbrix {

namespace {

constexpr std::uint32_t colorUsage = 1;

// A colour image the VI can scan out: RGBA of 16 or 32 bits.
bool isDisplayable(const FramebufferPair& pair) { return pair.colorFmt == 0 && (pair.colorSiz == 2 || pair.colorSiz == 3); }

}  // namespace

WorkloadQueue::~WorkloadQueue() { stop(); }

// Both loops and the waits on presentCondition test running, so it is cleared before any
// notification. The joins come after the notifications, because a thread asleep on one of these
// conditions could not otherwise reach its exit. A second call finds neither thread joinable, so
// the destructor may follow an explicit stop.
void WorkloadQueue::stop() {
    running = false;
    cursorCondition.notify_all();
    idleCondition.notify_all();
    // The empty critical section matters: a waiter that tested running under presentMutex just
    // before it was cleared has gone to sleep by the time this lock is granted, so the
    // notification reaches it.
    if (ext.sharedState != nullptr) {
        { std::lock_guard lock(ext.sharedState->presentMutex); }
        ext.sharedState->presentCondition.notify_all();
    }
    if (workloadThread.joinable()) workloadThread.join();
    if (idleThread.joinable()) idleThread.join();
    idCondition.notify_all();
}

// Everything the loops use is built before the threads are created, as they read these members
// without a lock. Without a device the query pool and the four stages are left unset.
void WorkloadQueue::start(const External& external) {
    ext = external;
    drawDescriptorSets = std::make_unique<DrawDescriptorSets>(ext.device);
    interpolatedDescriptorSet = std::make_unique<DrawWorldDescriptorSet>(ext.device);
    framebufferRenderer = std::make_unique<FramebufferRenderer>(ext.workloadGraphicsWorker, ext.shaderLibrary);
    framebufferStorage = std::make_unique<RenderFramebufferCache>(ext.device);
    if (ext.device != nullptr) {
        queryPool = ext.device->createQueryPool(2);
        viewProjectionStage.setup(ext.device);
        worldTransformStage.setup(ext.device);
        tileInterpolationStage.setup(ext.device);
        lookAtInterpolationStage.setup(ext.device);
    }
    // Has to precede the two threads: each loop ends as soon as it sees running false.
    running = true;
    workloadThread = std::thread([this] { workloadLoop(); });
    idleThread = std::thread([this] { idleLoop(); });
}

// Takes no lock of its own, while processWorkload holds processMutex for its whole run and uses
// the same caches. The caller has to keep the two apart.
void WorkloadQueue::resetMultisampling() {
    if (framebufferStorage) framebufferStorage->clear();
    sharedDepthTarget.reset();
    // The renderer's pipelines and passes follow the sample count: it is made anew.
    if (framebufferRenderer)
        framebufferRenderer = std::make_unique<FramebufferRenderer>(ext.workloadGraphicsWorker, ext.shaderLibrary);
}

void WorkloadQueue::workloadLoop() {
    setCurrentThreadName("Lumbrix Workload");
    for (;;) {
        std::uint32_t index = 0;
        {
            std::unique_lock lock(cursorMutex);
            // Equal cursors mean that no workload is waiting to be taken, not that the last one is
            // finished; barrierCursor tracks that.
            cursorCondition.wait(lock, [&] { return writeCursor != processCursor || !running; });
            // Stopping wins over queued work: workloads still between the cursors are left
            // unprocessed.
            if (!running) return;
            index = processCursor;
            // Advanced before the work starts, so that during processWorkload an unequal
            // writeCursor means a further workload has arrived. After slot size - 1 comes slot 0.
            processCursor = (index + 1) % size;
        }
        processWorkload(index);
    }
}

// Works in three stages with separate locks: it snapshots the settings and consumes the change
// flags under shared.mutex, then drops the render targets if asked, then passes the idle setting
// on to the idle thread.
WorkloadConfiguration WorkloadQueue::updateConfiguration(const Workload& workload) {
    RendererSharedState& shared = *ext.sharedState;
    WorkloadConfiguration configuration;
    bool resetTargets = false;
    bool configChanged = false;
    bool idleSetting = false;
    {
        std::lock_guard lock(shared.mutex);
        // Each flag is read and cleared under the same lock, so a change made after this block
        // raises it again and is picked up by the next workload.
        const bool sizeChanged = shared.swapChainSizeChanged;
        shared.swapChainSizeChanged = false;
        ConfigurationInputs in;
        in.user = shared.userConfig;
        in.emulator = shared.emulatorConfig;
        in.swapChainWidth = shared.swapChainWidth;
        in.swapChainHeight = shared.swapChainHeight;
        in.displayRefreshRate = shared.displayRefreshRate;
        in.viWidth = workload.viewRect[0];
        in.viHeight = workload.viewRect[1];
        configuration = computeWorkloadConfiguration(in);
        shared.resolutionScale[0] = configuration.resolutionScale[0];
        shared.resolutionScale[1] = configuration.resolutionScale[1];
        shared.targetRate = configuration.targetRate;
        resetTargets = sizeChanged || shared.discardFramebuffers;
        shared.discardFramebuffers = false;
        configChanged = shared.userConfigChanged;
        shared.userConfigChanged = false;
        // Remembered until the end of processWorkload, which reports the configuration as applied
        // only after the workload has run with it.
        userConfigTaken = configChanged;
        idleSetting = shared.userConfig.idleWorkActive;
    }

    // The wait for the present thread happens outside the shared mutex:
    // the present thread takes that mutex before it shows the frames waited
    // for, so holding it here could wait forever.
    if (resetTargets) {
        {
            std::unique_lock lock(shared.presentMutex);
            shared.presentCondition.wait(lock, [&] {
                const PresentProgress& record = shared.presentProgress[shared.presentProgressIndex];
                // With 3 frames rendered and 2 presented this waits for the third; a record with
                // nothing rendered passes at once.
                return record.presentedCount >= record.renderedCount || !running;
            });
        }
        // scoped_lock acquires the pair without risk of deadlock between the two. Both are held
        // until all the caches are empty, so a holder of either never sees them half cleared.
        std::scoped_lock lock(shared.targetsResetMutex, shared.targetLookupMutex);
        if (framebufferStorage) framebufferStorage->clear();
        shared.renderTargetManager.destroyAll();
        shared.framebufferManager.framebuffers.clear();
        // The interpolation targets belong to presentMutex, which is why a third lock is nested
        // here.
        std::lock_guard progress(shared.presentMutex);
        shared.interpolationTargets.clear();
    }
    if (configChanged) {
        {
            std::lock_guard lock(idleMutex);
            idleWorkActive = idleSetting;
        }
        idleCondition.notify_all();
    }
    return configuration;
}

void WorkloadQueue::processWorkload(std::uint32_t index) {
    Workload& workload = workloads[index];
    RendererSharedState& shared = *ext.sharedState;
    std::unique_lock process(processMutex);
    if (ext.presentQueue != nullptr) ext.presentQueue->waitForPresentId(workload.presentId);
    // The wait above may have lasted into a shutdown. No change flag has been consumed and no
    // record touched yet, so leaving here is simple.
    if (!running) return;

    // Started after the wait for the present id, so that wait is not charged to the frame budget.
    Timer frameTimer;
    workloadTimer.start();
    const WorkloadConfiguration configuration = updateConfiguration(workload);
    const bool paused = workload.paused != 0;
    const std::uint32_t rate = workload.refreshRate;

    // The frame records: a paused repeat of the same slot stays in the
    // current record.
    const TransformGroupMatcher& before = frames[currentFrameIndex];
    // With slot 3 in the current record, an unpaused workload swaps the records, and so does a
    // paused one from slot 4. A paused repeat of slot 3 does not, so the previous frame stays
    // available for matching.
    if (!paused || (!before.workloadIndices.empty() && before.workloadIndices[0] != index)) {
        std::swap(previousFrameIndex, currentFrameIndex);
    }
    TransformGroupMatcher& frame = frames[currentFrameIndex];
    TransformGroupMatcher& previousFrame = frames[previousFrameIndex];
    frame.collect(workloads, &index, 1);

    RenderTargetKey presentKey;
    bool presentKeyValid = false;
    std::int32_t presentPairIndex = -1;
    {
        std::lock_guard lock(shared.targetsResetMutex);
        shared.colorImageAddresses.clear();
        shared.colorImageSet.clear();
        // Runs from the last pair to the first, so the latest drawing to an address decides. For
        // pairs drawn to A, B, A it takes pair 2 and pair 1 and skips pair 0 as a duplicate.
        for (std::uint32_t p = workload.pairCount; p-- > 0;) {
            const FramebufferPair& pair = workload.framebufferPairs[p];
            if (pair.drawColorRect.isNull()) continue;
            // The address is entered before the format test: a later pair that cannot be displayed
            // also hides earlier pairs at the same address. Pairs without a draw rectangle are
            // passed over sooner and hide nothing.
            if (!shared.colorImageSet.insert(pair.colorAddress).second) continue;
            if (!isDisplayable(pair)) continue;
            shared.colorImageAddresses.push_back(pair.colorAddress);
            // The first match fixes the present key, but the loop goes on to complete the address
            // list.
            if (presentKeyValid) continue;
            const Framebuffer* framebuffer = shared.framebufferManager.find(pair.colorAddress);
            if (framebuffer != nullptr && framebuffer->presented) {
                presentKey = {pair.colorAddress, pair.colorWidth, pair.colorSiz, colorUsage};
                presentKeyValid = true;
                presentPairIndex = static_cast<std::int32_t>(p);
            }
        }
    }

    bool uploaded = false;
    bool tilesMoved = false;
    bool lookAtsMatched = false;
    FramePlan plan;
    if (configuration.targetRate == 0) {
        plan = planFrames(rateState, rate, 0, paused, presentKeyValid);
    } else {
        matchingTimer.start();
        // Matching runs once per workload. The three flags it sets are handed to every output
        // frame below, and stay false when the target rate is 0.
        frame.match(ext.workloadGraphicsWorker, workloads, previousFrame, ext.bufferUploaders[1], uploaded, tilesMoved,
                    lookAtsMatched);
        matchingTimer.end();
        matchingTimer.log();
        matchingTimer.reset();
        plan = planFrames(rateState, rate, configuration.targetRate, paused, presentKeyValid);
    }
    {
        std::lock_guard lock(shared.mutex);
        shared.viOriginalRate = plan.viOriginalRate;
    }

    PresentProgress* oldRecord = nullptr;
    PresentProgress* record = nullptr;
    {
        std::unique_lock lock(shared.presentMutex);
        // The same present id reuses the current record, which is overwritten below. When
        // interpolating, a partly shown record, say 1 of 3 frames, is waited out first, while one
        // with nothing presented yet is replaced at once.
        if (workload.presentId == lastPresentId) {
            if (plan.interpolate) {
                shared.presentCondition.wait(lock, [&] {
                    const PresentProgress& r = shared.presentProgress[shared.presentProgressIndex];
                    return r.presentedCount == 0 || r.presentedCount >= r.renderedCount || !running;
                });
            }
        } else {
            // The two records alternate, so the present thread can finish the old one while this
            // workload fills the other. In the reuse case oldRecord stays null and the slot wait
            // below is skipped.
            oldRecord = &shared.presentProgress[shared.presentProgressIndex];
            shared.presentProgressIndex ^= 1;
            lastPresentId = workload.presentId;
        }
        record = &shared.presentProgress[shared.presentProgressIndex];
        *record = PresentProgress{0, 0, plan.count, false};
    }

    const std::uint32_t sampleCount = sampleCountOf(shared.renderTargetManager.multisampling);
    // The first frame needs a slot only when interpolating with multisampling. For 3 interpolated
    // frames that makes 2 slots with one sample and 3 with four samples. The count has to be at
    // least 1.
    const std::uint32_t slotsNeeded = !plan.interpolate || sampleCount < 2 ? plan.count - 1 : plan.count;
    {
        std::lock_guard lock(shared.presentMutex);
        // The pool grows here and is not trimmed when a plan needs fewer slots. Growing moves only
        // the owning pointers, so target addresses already handed out stay valid.
        while (shared.interpolationTargets.size() < slotsNeeded)
            shared.interpolationTargets.push_back(std::make_unique<RenderTarget>(
                presentKey.address, colorUsage, torvid::RenderMultisampling(), shared.renderTargetManager.usesHDR));
    }

    FrameBudget budget;
    budget.begin(rate, plan.count, frameTimer.elapsedMicroseconds());
    std::uint32_t slot = 0;
    bool skipped = false;
    bool truncated = false;
    for (std::uint32_t i = 0; i < plan.count && !truncated; i++) {
        if (budget.shouldSkip(i, frameTimer.elapsedMicroseconds())) {
            // A skipped frame still advances the rate state, but takes no slot and is not counted
            // as rendered. With one sample and frame 2 of 0 to 3 skipped, frames 1 and 3 use slots
            // 0 and 1.
            consumeFrames(rateState, 1, rate);
            skipped = true;
            continue;
        }
        const FrameWeights weights =
            nextFrameWeights(rateState, plan, rate, configuration.targetRate, paused, workload.interpolationWeight);

        RenderWorkloadsInput input;
        input.frame = &frame;
        input.previousFrame = &previousFrame;
        input.configuration = &configuration;
        input.debuggerView = workload.debuggerView;
        input.currentWeight = weights.current;
        input.previousWeight = weights.previous;
        input.dt = plan.dt;
        input.presentKey = presentKey;
        input.presentPairIndex = presentPairIndex;
        input.uploaded = uploaded;
        input.tilesMoved = tilesMoved;
        input.lookAtsMatched = lookAtsMatched;
        if (plan.interpolate && (i > 0 || sampleCount >= 2)) {
            std::unique_lock lock(shared.presentMutex);
            // If the old record rendered only 2 frames, slot 2 holds nothing of it and needs no
            // wait. For slot 1 the wait ends once presentedCount reaches 2.
            if (oldRecord != nullptr && oldRecord->renderedCount > slot) {
                // The old record's frame in this slot must be shown before
                // the slot is drawn over.
                if (oldRecord->presentedCount <= slot) rateState.lateFlag = true;
                shared.presentCondition.wait(lock, [&] { return oldRecord->presentedCount > slot || !running; });
            }
            input.interpolatedTarget = shared.interpolationTargets[slot].get();
            slot++;
            // Set after the increment, so it is one more than the index: the target at index 0 is
            // passed as 1.
            input.targetSlot = slot;
        }

        Timer renderTimer;
        renderWorkloads(input);
        const std::int64_t duration = renderTimer.elapsedMicroseconds();
        if (i == 0) setProcessedWorkloadId(workload.workloadId);

        if (plan.interpolate && (sampleCount >= 2 || i > 0)) {
            const bool more = i + 1 < plan.count;
            bool newWork = false;
            {
                // cursorMutex is released before presentMutex is taken, so the two are never
                // nested here.
                std::lock_guard lock(cursorMutex);
                newWork = writeCursor != processCursor;
            }
            {
                std::lock_guard lock(shared.presentMutex);
                // Changed under the same lock as renderedCount, so the present thread cannot see
                // the last frame without also learning that no more will follow.
                record->truncated = more && newWork;
                record->renderedCount++;
                truncated = record->truncated;
            }
            // Accounts for the frames given up: when 4 are planned and work arrives after frame 1,
            // frames 2 and 3 are consumed.
            if (truncated) consumeFrames(rateState, plan.count - i - 1, rate);
            shared.presentCondition.notify_all();
        }
        budget.rendered(duration);
    }
    // Skipping leaves renderedCount short of the planned count. Marking the record truncated tells
    // the present thread not to expect the rest.
    if (skipped && !truncated) {
        {
            std::lock_guard lock(shared.presentMutex);
            record->truncated = true;
        }
        shared.presentCondition.notify_all();
    }

    {
        std::lock_guard lock(shared.mutex);
        // Applied only when no newer change arrived while this workload ran.
        if (userConfigTaken && !shared.userConfigChanged) shared.userConfigApplied = true;
        userConfigTaken = false;
    }
    // The slot is released only now, since every output frame above reads the workload. A paused
    // workload leaves barrierCursor where it is.
    if (!paused) {
        {
            std::lock_guard lock(cursorMutex);
            barrierCursor = (barrierCursor + 1) % size;
        }
        cursorCondition.notify_all();
    }
    workloadTimer.end();
    workloadTimer.log();
    workloadTimer.reset();
}

void WorkloadQueue::idleLoop() {
    setCurrentThreadName("Lumbrix Idle");
    while (running) {
        {
            std::unique_lock lock(idleMutex);
            idleCondition.wait(lock, [&] { return idleWorkActive || !running; });
        }
        if (!running) break;
        RenderQueueWorker* worker = ext.workloadGraphicsWorker;
        // try_lock stands last, so the mutex is taken only when the other conditions hold, and the
        // unlock below always matches it. When another thread is recording, this round is skipped
        // rather than delaying it.
        if (worker != nullptr && ext.shaderLibrary != nullptr && ext.shaderLibrary->idle && recordMutex.try_lock()) {
            torvid::RenderCommandList* list = worker->commandList.get();
            list->begin();
            list->setPipeline(ext.shaderLibrary->idle.get());
            list->setComputePipelineLayout(ext.shaderLibrary->idleLayout.get());
            list->dispatch(1, 1, 1);
            list->end();
            worker->execute();
            // The GPU has to finish before recordMutex is released, as the next holder may record
            // into the same command list.
            worker->wait();
            recordMutex.unlock();
        }
        // Also reached when nothing was dispatched, which keeps the loop from spinning while the
        // mutex is busy.
        sleepMilliseconds(1);
    }
}

}  // namespace Lumbrix
