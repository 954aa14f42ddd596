/*
 * Puts a Lumbrix application behind the RendererApplication interface and works out which MSAA
 * level a device can offer. Most calls go straight to the application; the others reach into its
 * state, queues, window or device. The queries for refresh rate, scale and MSAA, and the wait for
 * presentation, check the pointers they use and fall back when one is null, while begin_task does
 * not and needs the state and interpreter to exist.
 */
#include "velquora/renderer/renderer_application.h"

#include <mutex>

#include "lumbrix/display_list_interpreter.h"
#include "lumbrix/framebuffer_sync.h"
#include "lumbrix/rsp.h"
#include "lumbrix/shared_state.h"
#include "lumbrix/state.h"

namespace velquora::renderer {
namespace {

class LumbrixApplication final : public RendererApplication {
public:
    LumbrixApplication(const Lumbrix::ApplicationCore& core, const Lumbrix::ApplicationConfiguration& config)
        : app(core, config) {}

    Lumbrix::UserConfiguration& user_config() override { return app.userConfig; }
    Lumbrix::EmulatorConfiguration& emulator_config() override { return app.emulatorConfig; }
    Lumbrix::EnhancementConfiguration& enhancement_config() override { return app.enhancementConfig; }
    Lumbrix::SetupResult setup(std::uint32_t thread_id) override { return app.setup(thread_id); }
    Lumbrix::GraphicsAPI chosen_graphics_api() override { return app.chosenGraphicsAPI; }

    // Resets the RSP before the microcode is selected, so the reset cannot undo the selection.
    // Call it ahead of the task's display lists.
    void begin_task(std::uint32_t ucode_text, std::uint32_t ucode_data) override {
        app.state->rsp->reset();
        app.interpreter->selectMicrocode(ucode_text, ucode_data, true);
    }
    void process_display_lists(std::uint8_t* rdram, std::uint32_t start, std::uint32_t end, bool hle) override {
        app.processDisplayLists(rdram, start, end, hle);
    }
    void update_screen() override { app.updateScreen(); }
    // Blocks on the workload queue first, then on the present queue. The present id is read only
    // after the first wait has ended, so it is the one current at that point. Returns at once when
    // a queue or the state is missing.
    void wait_until_presented() override {
        if (app.workloadQueue == nullptr || app.presentQueue == nullptr || app.state == nullptr) return;
        app.workloadQueue->waitForWorkloadId(app.state->workloadId);
        app.presentQueue->waitForPresentId(app.state->presentId);
    }
    void update_user_config(bool discard_framebuffers) override { app.updateUserConfig(discard_framebuffers); }
    void update_multisampling() override { app.updateMultisampling(); }
    void update_enhancement_config() override { app.updateEnhancementConfig(); }
    void set_full_screen(bool on) override { app.setFullScreen(on); }
    // A free function that is not given the application, unlike the neighbouring setters.
    void set_framebuffer_sync_enabled(bool on) override { Lumbrix::setFramebufferSyncEnabled(on); }
    void shutdown() override { app.shutdown(); }

    int display_refresh_rate() override {
        // 0 stands for no window.
        return app.appWindow != nullptr ? static_cast<int>(app.appWindow->getRefreshRate()) : 0;
    }
    float resolution_scale() override {
        if (app.sharedState == nullptr) return 1.0f;
        // The scale is copied out while the mutex is held, so the caller gets a plain value and
        // needs no lock.
        std::lock_guard lock(app.sharedState->mutex);
        return app.sharedState->resolutionScale[1];
    }
    int max_msaa_level() override {
        if (app.device == nullptr || app.sharedState == nullptr) return 0;
        const torvid::RenderFormat color = app.sharedState->renderTargetManager.usesHDR
                                               ? torvid::RenderFormat::R16G16B16A16_UNORM
                                               : torvid::RenderFormat::R8G8B8A8_UNORM;
        // A level needs colour and depth targets of the same sample count, so only counts both
        // formats support remain: colour 15 and depth 7 leave 7, which is level 2.
        const auto bits = static_cast<std::uint32_t>(app.device->getSampleCountsSupported(color)) &
                          static_cast<std::uint32_t>(app.device->getSampleCountsSupported(torvid::RenderFormat::D32_FLOAT));
        return max_msaa_level_of(bits);
    }
    bool sample_positions_supported() override {
        return app.device != nullptr && app.device->getCapabilities().sampleLocations;
    }

private:
    Lumbrix::Application app;
};

}  // namespace

std::unique_ptr<RendererApplication> make_lumbrix_application(const Lumbrix::ApplicationCore& core,
                                                              const Lumbrix::ApplicationConfiguration& config) {
    return std::make_unique<LumbrixApplication>(core, config);
}

// The level is the base-2 logarithm of the highest sample count up to 8: bits 8, 4 and 2 give 3, 2
// and 1. Higher bits are ignored, so 31 still gives 3, and a mask of 0 or 1 gives 0.
int max_msaa_level_of(std::uint32_t sample_count_bits) {
    if ((sample_count_bits & 8u) != 0) return 3;
    if ((sample_count_bits & 4u) != 0) return 2;
    if ((sample_count_bits & 2u) != 0) return 1;
    return 0;
}

}  // namespace velquora::renderer
