// The one object the renderer application, the State, the workload thread
// and the present thread share: copies of the configuration records, the
// swap-chain size and refresh rate, the scales and rates the workload thread
// chooses, the framebuffer and render-target managers, and the counted
// hand-over of a workload's frames from the workload thread to the present
// thread.
//
// Locks: `mutex` only for copies of the fields before it, nothing else held
// meanwhile; `targetsResetMutex` for the colour-image lists and for
// destroying every render target and framebuffer record; `presentMutex` with
// `presentCondition` (woken by broadcast after every change) for the present
// progress; `targetLookupMutex` for a whole workload's rendering and for
// presenting from a live render target.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "lumbrix/configuration.h"
#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/render_target_manager.h"

namespace Lumbrix {

struct PresentProgress {
    std::uint32_t presentedCount = 0;
    std::uint32_t renderedCount = 0;
    std::uint32_t frameCount = 0;
    bool truncated = false;
};

struct RendererSharedState {
    std::uint32_t swapChainWidth = 0;
    std::uint32_t swapChainHeight = 0;
    std::uint32_t displayRefreshRate = 0;
    float resolutionScale[2] = {1.0f, 1.0f};
    std::uint32_t targetRate = 0;
    UserConfiguration userConfig;
    EnhancementConfiguration enhancementConfig;
    EmulatorConfiguration emulatorConfig;
    bool swapChainSizeChanged = false;
    bool userConfigChanged = true;
    bool discardFramebuffers = true;
    bool userConfigApplied = false;
    std::mutex mutex;

    FramebufferManager framebufferManager;
    RenderTargetManager renderTargetManager;
    std::mutex targetsResetMutex;
    std::uint32_t viOriginalRate = 0;
    std::vector<std::uint32_t> colorImageAddresses;  // newest first
    std::set<std::uint32_t> colorImageSet;
    std::vector<std::unique_ptr<RenderTarget>> interpolationTargets;

    PresentProgress presentProgress[2];
    std::uint32_t presentProgressIndex = 0;
    std::mutex presentMutex;
    std::condition_variable presentCondition;
    std::mutex targetLookupMutex;

    RendererSharedState() = default;
    // The interpolation targets first, then every render target of the
    // manager, then the framebuffer manager.
    ~RendererSharedState() {
        interpolationTargets.clear();
        renderTargetManager.destroyAll();
    }
    RendererSharedState(const RendererSharedState&) = delete;
    RendererSharedState& operator=(const RendererSharedState&) = delete;
};

}  // namespace Lumbrix
