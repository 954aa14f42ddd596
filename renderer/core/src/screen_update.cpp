// The screen entry point: what changed since the last VI update, the VI
// history behind the refresh-rate estimate, CPU writes into the displayed
// framebuffer, the displayed image for presenting from guest memory, and
// the repeat of the last frame while the debugger is paused.
#include <xxhash.h>

#include <mutex>

#include "lumbrix/state.h"

namespace Lumbrix {

// Each call consumes a new present id, repeats included, and stamps the newest workload id. The
// order matters in the paused path, where the workload header is filled first so that the repeated
// present carries the fresh workload id.
void State::fillPresentHeader(Present& present, bool paused) {
    present.presentId = ++presentId;
    present.workloadId = workloadId;
    present.paused = paused;
    present.overrideAddress = debugger.selectedFramebufferAddress;
    // A negative index means nothing is selected, so the address copied above counts only when
    // this is set.
    present.hasOverride = debugger.selectedFramebufferIndex >= 0;
}

void State::fillWorkloadHeader(Workload& workload, bool paused) {
    workload.workloadId = ++workloadId;
    workload.presentId = presentId;
    workload.freeCameraEnabled = debugger.freeCameraEnabled ? 1 : 0;
    workload.freeCameraGroup = debugger.freeCameraGroup;
    workload.freeCameraView = debugger.freeCameraView;
    workload.freeCameraProj = debugger.freeCameraProj;
    workload.debuggerView = debugger.view;
    workload.interpolationWeight = debugger.interpolationWeight;
    workload.paused = paused ? 1 : 0;
}

void State::updateScreen(const VI& vi, bool forced) {
    WorkloadQueue& workloads = workloadQueue();
    PresentQueue& presents = presentQueue();
    // A forced call skips this branch even while paused. Otherwise the last written workload and
    // present are reused in place, so both queues must finish the latest ids and go idle before
    // their headers are rewritten.
    if (!forced && debugger.paused) {
        if (userConfig().developerMode && external.tools != nullptr) external.tools->runGameEditor(*this);
        workloads.waitForWorkloadId(workloadId);
        presents.waitForPresentId(presentId);
        workloads.waitForIdle();
        presents.waitForIdle();
        fillWorkloadHeader(workloads.workloads[workloads.lastWrittenIndex()], true);
        fillPresentHeader(presents.presents[presents.lastWrittenIndex()], true);
        workloads.repeatLastWorkload();
        presents.repeatLastPresent();
        // The flag is read again because it may have been cleared during the waits; in that case
        // the call goes on as an ordinary update.
        if (debugger.paused) return;
    }

    // The entry at the write cursor is filled in place and handed over only by advanceWriteCursor.
    // The early returns below leave it half filled for the next call, hence the clearing first.
    Present& present = presents.presents[presents.writeCursor];
    present.framebufferChanges.clear();
    present.screenData.clear();
    const bool skipVIUpdates =
        !presents.presentFromRAM && enhancementConfig().presentationMode == EnhancementConfiguration::PresentEarly;
    const std::uint32_t address = vi.framebufferAddress();
    const VI::Size size = vi.viewRectangle();
    const std::uint32_t pixelSize = vi.pixelSize();
    const bool showsImage = vi.visible();

    bool viChanged = false;
    // Forced calls leave lastVI and the interval history untouched, so they do not disturb the
    // refresh-rate estimate.
    if (!forced) {
        viChanged = vi.differs(lastVI);
        lastVI = vi;
        if (showsImage && viChanged) {
            viChangedTimer.logAndRestart();
            viHistory.pushVI(vi, size.width);
            // After a change the counter is 0; two unchanged updates bring it to 2, and the next
            // change pushes 3, the number of updates the old VI stayed up.
            viHistory.pushInterval(sameVICount + 1);
            sameVICount = 0;
        } else if (showsImage) {
            sameVICount++;
        }
        if (skipVIUpdates) return;
    }

    screenUpdateTimer.start();
    bool framebufferChanged = false;
    bool screenChanged = false;
    if (showsImage) {
        Framebuffer* framebuffer = framebufferManager->find(address);
        if (framebuffer != nullptr && framebuffer->width == size.width && framebuffer->siz == pixelSize) {
            // The hash covers the guest bytes behind the framebuffer. A difference from the stored
            // one means they changed since it was taken, which is how CPU writes are noticed.
            const std::uint64_t hash = XXH3_64bits(rdram + address, framebuffer->gpuBytes);
            if (hash != framebuffer->rdramHash) {
                std::lock_guard lock(presents.changeMutex);
                RenderQueueWorker* worker = external.framebufferGraphicsWorker;
                auto record = [&] {
                    framebufferManager->recordChanges(worker, present.framebufferChanges, *framebuffer, rdram,
                                                      presents.changeScratchPool, changedFramebuffers,
                                                      external.shaderLibrary);
                    framebufferManager->applyChanges(worker, presents.changeScratchPool, present.framebufferChanges,
                                                     *renderTargetManager, 1.0f, 1.0f, workloadCounter,
                                                     external.shaderLibrary);
                };
                if (worker != nullptr) {
                    RenderQueueWorkerScope scope(worker);
                    record();
                } else {
                    record();
                }
                // The new hash is stored only if the first recorded change has kind 1. Otherwise
                // the old hash stays, so the next update compares and tries again.
                if (!present.framebufferChanges.empty() && present.framebufferChanges.front().kind == 1) {
                    framebuffer->rdramHash = hash;
                    framebufferChanged = true;
                } else {
                    present.framebufferChanges.clear();
                }
            }
        }
        if (pixelSize > 1) {
            // The shift turns the size code into bytes per pixel: 320 by 240 at code 2 gives 76800
            // << 1 = 153600 bytes, and code 3 gives four bytes per pixel.
            const std::size_t bytes = (static_cast<std::size_t>(size.width) * size.height) << (pixelSize - 1);
            present.screenData.assign(rdram + address, rdram + address + bytes);
            const std::uint64_t hash = XXH3_64bits(present.screenData.data(), bytes);
            screenChanged = hash != lastScreenHash;
            lastScreenHash = hash;
        }
    }

    // Nothing new to show, so the cursor stays put and the entry is reused. With a hidden image
    // only a differing VI gets past this test.
    if (!forced && !viChanged && !framebufferChanged && !screenChanged) {
        screenUpdateTimer.end();
        return;
    }
    present.vi = vi;
    fillPresentHeader(present, false);
    presents.advanceWriteCursor();
    // Only the pixels changed, so this is a new frame at an unchanged VI. The update was already
    // counted by the increment above, so no one is added here.
    if (!forced && !viChanged && !framebufferChanged) {
        viHistory.pushInterval(sameVICount);
        sameVICount = 0;
    }
    screenUpdateTimer.end();
}

}  // namespace Lumbrix
