// The renderer application's entry points on the host's graphics thread,
// its input filters with the four developer hot keys, and its shut-down.
#include <cstdio>

#include "lumbrix/application.h"
#include "lumbrix/buffer_uploader.h"
#include "lumbrix/display_list_interpreter.h"
#include "lumbrix/inspector.h"
#include "lumbrix/present_queue.h"
#include "lumbrix/raster_shader_cache.h"
#include "lumbrix/render_hooks.h"
#include "lumbrix/renderer_tools.h"
#include "lumbrix/render_queue_worker.h"
#include "lumbrix/shader_library.h"
#include "lumbrix/shared_state.h"
#include "lumbrix/state.h"
#include "lumbrix/texture_cache.h"
#include "lumbrix/vi.h"
#include "lumbrix/workload_queue.h"

namespace Lumbrix {

namespace {

// The values of SDL_KEYDOWN and WM_KEYDOWN; the two filters ignore every other event type when
// looking for hot keys.
constexpr std::uint32_t sdlKeyDown = 768;
constexpr std::uint32_t windowsKeyDown = 0x0100;

// The action of a key: F1 to F4 are 0 to 3; -1 for any other key.
int actionOfScancode(std::int32_t scancode) { return scancode >= 58 && scancode <= 61 ? scancode - 58 : -1; }
// The range is tested on the full unsigned value before narrowing, so a large wParam cannot wrap
// into 0 to 3. Key 113, for example, gives action 1.
int actionOfVirtualKey(std::uintptr_t key) { return key >= 112 && key <= 115 ? static_cast<int>(key - 112) : -1; }

}  // namespace

// Runs one list, raises the interrupts the host expects, and then uses the call to finish a
// pending configuration save. It needs a successful setup(), as the state and the interpreter are
// used untested.
void Application::processDisplayLists(std::uint8_t* rdram, std::uint32_t dlStartAddress, std::uint32_t dlEndAddress,
                                      bool isHLE) {
    // While the debugger is paused the list is dropped, but the DP interrupt is still raised, and
    // the SP one below for HLE, so the host is not left waiting for them.
    if (state->debugger.paused) {
        state->raiseDPInterrupt();
    } else if (isHLE) {
        dlApiProfiler.logAndRestart();
        interpreter->processDisplayList(dlStartAddress, reinterpret_cast<const std::uint32_t*>(rdram + dlStartAddress));
    } else {
        // An end address of 0 means that no end is given and is passed as null, not as the start
        // of RDRAM.
        interpreter->processRDPLists(dlStartAddress, rdram + dlStartAddress,
                                     dlEndAddress != 0 ? rdram + dlEndAddress : nullptr);
    }
    if (isHLE) state->raiseSPInterrupt();
    // A save waits until the shared copy of the configuration is marked applied; until then the
    // request stays pending and is tried again on the next call. The flag is copied so that the
    // lock is not held during the file write.
    if (state->configurationSavePending != 0) {
        bool applied = false;
        {
            std::lock_guard lock(sharedState->mutex);
            applied = sharedState->userConfigApplied;
        }
        if (applied) {
            saveConfiguration(appConfig, userPaths, userConfig);
            state->configurationSavePending = 0;
        }
    }
}

void Application::updateScreen() {
    appWindow->installSdlEventFilter();
    screenApiProfiler.logAndRestart();
    // Reads a register through the host's pointer and keeps only the bits in the mask; a register
    // the host did not supply reads as 0. An origin of 0x80123456 becomes 0x123456.
    auto read = [&](int index, std::uint32_t mask) { return core.VI[index] != nullptr ? *core.VI[index] & mask : 0; };
    VI vi;
    vi.status = read(0, 0xFFFFFFFF);
    vi.origin = read(1, 0xFFFFFF);
    vi.width = read(2, 0xFFF);
    vi.vIntr = read(3, 0x3FF);
    vi.vCurrent = read(4, 0x3FF);
    vi.burst = read(5, 0xFFFFFFFF);
    vi.vSync = read(6, 0x3FF);
    vi.hSync = read(7, 0xFFFFFFFF);
    vi.leap = read(8, 0xFFFFFFFF);
    vi.hStart = read(9, 0xFFFFFFFF);
    vi.vStart = read(10, 0xFFFFFFFF);
    vi.vBurst = read(11, 0xFFFFFFFF);
    vi.xScale = read(12, 0xFFFFFFFF);
    vi.yScale = read(13, 0xFFFFFFFF);
    state->updateScreen(vi, false);
}

// Publishes the edited configuration to the queue threads. Clearing userConfigApplied holds back
// the save in processDisplayLists() until these values have been taken up.
void Application::updateUserConfig(bool discardFramebuffers) {
    {
        std::lock_guard lock(sharedState->mutex);
        sharedState->userConfig = userConfig;
        sharedState->userConfigChanged = true;
        sharedState->discardFramebuffers = discardFramebuffers;
        sharedState->userConfigApplied = false;
    }
    if (swapChain != nullptr) swapChain->setVsyncEnabled(userConfig.vsync);
}

void Application::updateEmulatorConfig() {
    std::lock_guard lock(sharedState->mutex);
    sharedState->emulatorConfig = emulatorConfig;
}

void Application::updateEnhancementConfig() {
    std::lock_guard lock(sharedState->mutex);
    sharedState->enhancementConfig = enhancementConfig;
}

void Application::setFullScreen(bool on) { appWindow->setFullScreen(on); }

// Waits for the newest workload and present, then for both queues to go idle, and only then
// destroys the cached shaders, since work in flight could still be using them. Pending
// compilations are dropped first so that none finishes into an emptied cache.
void Application::waitUntilIdle() {
    workloadQueue->waitForWorkloadId(state->workloadId);
    presentQueue->waitForPresentId(state->presentId);
    workloadQueue->waitForIdle();
    presentQueue->waitForIdle();
    rasterShaderCache->discardPendingAndWait();
    rasterShaderCache->destroyAll();
}

void Application::updateMultisampling() {
    const torvid::RenderDeviceCapabilities& capabilities = device->getCapabilities();
    // Without sample locations nothing is rebuilt, and the multisampling chosen in setup() stays
    // in force.
    if (!capabilities.sampleLocations) return;
    waitUntilIdle();
    const torvid::RenderMultisampling multisampling(
        static_cast<torvid::RenderSampleCounts>(userConfig.msaaSampleCount()), capabilities.sampleLocations);
    // Rebuilds from the bottom up: shaders, then the cache that uses them, then the render
    // targets, then the queue and the state. All must share one sample count before drawing
    // resumes.
    shaderLibrary->setupMultisamplingShaders(renderInterface.get(), device.get(), multisampling);
    rasterShaderCache->setup(device.get(), renderInterface->getCapabilities().shaderFormat, shaderLibrary.get(),
                             multisampling);
    {
        std::lock_guard lock(sharedState->presentMutex);
        for (PresentProgress& record : sharedState->presentProgress) record.truncated = true;
    }
    sharedState->renderTargetManager.destroyAll();
    sharedState->renderTargetManager.setMultisampling(multisampling);
    workloadQueue->resetMultisampling();
    state->updateMultisampling();
    // Blocks until the ubershader pipelines exist, as the emptied cache has nothing else to draw
    // with.
    if (RasterShaderUber* uber = rasterShaderCache->getUberShader()) uber->waitForPipelineCreation();
}

bool Application::usesWindowMessageFilter() { return userConfig.developerMode; }

// Returns true for each of the four hot keys, even if processHotKey() then declines to act, so the
// key counts as handled.
bool Application::filterKey(int action) {
    if (action < 0) return false;
    processHotKey(action);
    return true;
}

// The inspector gets the first look at an event, in developer mode and with no file dialog open.
// The lock must end before filterKey(), because F1 takes the same mutex in processHotKey().
bool Application::sdlEventFilter(SDL_Event* event) {
    if (userConfig.developerMode && presentQueue != nullptr && state != nullptr && !FileDialog::isOpen) {
        std::lock_guard lock(presentQueue->inspectorMutex);
        if (inspector != nullptr && inspector->handleSdlEvent(event)) return true;
    }
    if (event->type != sdlKeyDown) return false;
    return filterKey(actionOfScancode(event->key.keysym.scancode));
}

// The window message counterpart of sdlEventFilter(), with the same order and the same limit on
// the lock's scope.
bool Application::windowMessageFilter(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (userConfig.developerMode && presentQueue != nullptr && state != nullptr && !FileDialog::isOpen) {
        std::lock_guard lock(presentQueue->inspectorMutex);
        if (inspector != nullptr && inspector->handleWindowMessage(message, wParam, lParam)) return true;
    }
    if (message != windowsKeyDown) return false;
    return filterKey(actionOfVirtualKey(wParam));
}

void Application::processHotKey(int action) {
    // Developer mode guards the inspector only; F2 to F4 work without it.
    if (action == 0 && !userConfig.developerMode) {
        std::fprintf(stdout, "Inspector is not available: developer mode is not enabled in the configuration.\n");
        return;
    }
    // The filters can see keys before set-up has made the queues.
    if (workloadQueue == nullptr || presentQueue == nullptr || textureCache == nullptr) return;
    switch (action) {
        case 0: {
            std::lock_guard lock(presentQueue->inspectorMutex);
            if (inspector == nullptr) {
                inspector = std::make_unique<Inspector>(device.get(), swapChain.get(), chosenGraphicsAPI,
                                                        appWindow->sdlWindow);
                if (!userPaths.isEmpty()) inspector->setIniPath(userPaths.imguiPath);
                inspectorOpened = true;
            } else {
                inspector.reset();
            }
            // The present queue's pointer changes under the same lock as the object itself, so a
            // reader holding the mutex finds either a live inspector or null.
            presentQueue->inspector = inspector.get();
            break;
        }
        case 1: workloadQueue->toggleFlag = !workloadQueue->toggleFlag.load(); break;
        case 2: presentQueue->presentFromRAM = !presentQueue->presentFromRAM.load(); break;
        case 3: textureCache->debugging = !textureCache->debugging; break;
        default: break;
    }
}

// Takes everything down after a complete or partial setup(), users before the things they point
// to.
void Application::shutdown() {
    // Each queue's thread may wait for an id of the other queue: both are
    // told to stop before either is joined.
    if (workloadQueue != nullptr && presentQueue != nullptr) {
        presentQueue->running = false;
        workloadQueue->running = false;
        {
            // The empty lock closes a gap: a thread that has tested running but is not yet asleep
            // holds this mutex, so the notification cannot slip in between and be lost.
            std::lock_guard lock(presentQueue->presentIdMutex);
        }
        presentQueue->presentIdCondition.notify_all();
        {
            std::lock_guard lock(workloadQueue->idMutex);
        }
        workloadQueue->idCondition.notify_all();
    }
    // Goes first because it holds raw pointers to nearly everything below.
    state.reset();
    tools.reset();
    workloadQueue.reset();
    if (presentQueue != nullptr) {
        {
            std::lock_guard lock(presentQueue->inspectorMutex);
            // The present thread must lose its pointer and be stopped before the inspector is
            // destroyed, which in turn happens while its device and swap chain still exist.
            presentQueue->inspector = nullptr;
        }
        presentQueue->stop();
    }
    inspector.reset();
    // Remembered before the reset: a present queue exists only if setup() got past the setup hook,
    // so the shutdown hook runs just for those cases, with the device still alive.
    const bool started = presentQueue != nullptr;
    presentQueue.reset();
    if (started) callShutdownHook();
    for (auto& uploader : bufferUploaders) uploader.reset();
    sharedState.reset();
    rasterShaderCache.reset();
    textureCache.reset();
    framebufferGraphicsWorker.reset();
    textureDirectWorker.reset();
    textureCopyWorker.reset();
    // Released before the present worker, whose command queue created it.
    swapChain.reset();
    workloadGraphicsWorker.reset();
    presentGraphicsWorker.reset();
    shaderLibrary.reset();
    // Everything made from the device is gone by now, and the interface outlives the device it
    // created.
    device.reset();
    renderInterface.reset();
    interpreter.reset();
    appWindow.reset();
    FileDialog::finish();
}

}  // namespace Lumbrix
