/*
 * Builds the renderer application when the context is constructed and forwards the graphics
 * thread's calls to it. Only a successful set-up leaves app_ filled, so the other methods test
 * that pointer and otherwise do nothing or return a default. Changed settings are found by
 * comparing old and new records, and each kind of change goes to the application through its own
 * call. The factory that makes the application is shared by all contexts and guarded by a mutex.
 */
#include "velquora/renderer/lumbrix_context.h"

#include <algorithm>
#include <mutex>
#include <tuple>

#include "frame_governor.h"
#include "vantrel/gfx_thread.h"
#include "vantrel/graphics_config.h"

namespace velquora::renderer {
namespace {

using vantrel::renderer::GraphicsConfig;

// std::tie holds references, so the result must not outlive `c`. A setting left out of this list
// can change without update_config noticing.
auto settings_of(const GraphicsConfig& c) {
    return std::tie(c.developer_mode, c.res_option, c.wm_option, c.hr_option, c.api_option, c.ar_option,
                    c.msaa_option, c.rr_option, c.hpfb_option, c.fbe_option, c.vsync_option, c.rr_manual_value,
                    c.ds_option);
}

// The fields whose change the running renderer takes through its user
// configuration (the API and the colour precision apply at the next start).
auto live_settings_of(const GraphicsConfig& c) {
    // Window mode and framebuffer effects are absent too, because update_config passes them on
    // through calls of their own.
    return std::tie(c.developer_mode, c.res_option, c.hr_option, c.ar_option, c.msaa_option, c.rr_option,
                    c.vsync_option, c.rr_manual_value, c.ds_option);
}

// The mutex and the factory are function-local statics, made on first use, so they work even when
// called during another file's static initialisation.
std::mutex& factory_mutex() {
    static std::mutex mutex;
    return mutex;
}
RendererApplicationFactory& factory_slot() {
    static RendererApplicationFactory factory;
    return factory;
}

void no_interrupt_check() {}

// Word indices of a task's OSTask record.
constexpr int task_ucode = 0x10 / 4;
// Byte offsets are divided by four because the task is read as 32-bit words: 0x18 becomes index 6
// and 0x30 index 12.
constexpr int task_ucode_data = 0x18 / 4;
constexpr int task_data_ptr = 0x30 / 4;
// Keeps the low 26 bits, which drops the segment part of a guest address: 0x80123456 becomes
// 0x00123456.
constexpr uint32_t physical_mask = 0x3FFFFFF;

}  // namespace

bool same_settings(const GraphicsConfig& a, const GraphicsConfig& b) { return settings_of(a) == settings_of(b); }

Lumbrix::GraphicsAPI renderer_api_of(vantrel::renderer::GraphicsApi api) {
    // A cast would not do, as the numberings differ: D3D12 is 1 for the game and 0 for the
    // renderer. Unknown values become Automatic.
    switch (api) {
        case vantrel::renderer::GraphicsApi::D3D12: return Lumbrix::GraphicsAPI::D3D12;
        case vantrel::renderer::GraphicsApi::Vulkan: return Lumbrix::GraphicsAPI::Vulkan;
        case vantrel::renderer::GraphicsApi::Metal: return Lumbrix::GraphicsAPI::Metal;
        default: return Lumbrix::GraphicsAPI::Automatic;
    }
}

vantrel::renderer::GraphicsApi game_api_of(Lumbrix::GraphicsAPI api) {
    switch (api) {
        case Lumbrix::GraphicsAPI::D3D12: return vantrel::renderer::GraphicsApi::D3D12;
        case Lumbrix::GraphicsAPI::Vulkan: return vantrel::renderer::GraphicsApi::Vulkan;
        case Lumbrix::GraphicsAPI::Metal: return vantrel::renderer::GraphicsApi::Metal;
        default: return vantrel::renderer::GraphicsApi::Auto;
    }
}

void map_graphics_config(const GraphicsConfig& config, Lumbrix::UserConfiguration& user) {
    using vantrel::renderer::HUDRatioMode;
    using vantrel::renderer::HighPrecisionFramebuffer;
    using vantrel::renderer::Resolution;
    // The game's six resolution choices: the console's lines, five fixed
    // multiples of them, or the largest whole multiple the window holds.
    constexpr double multipliers[] = {2.0, 3.0, 4.0, 6.0, 8.0};
    const auto res = static_cast<int>(config.res_option);
    if (config.res_option == Resolution::Original) {
        user.resolution = Lumbrix::Resolution::Original;
    } else if (res >= 1 && res <= 5) {
        user.resolution = Lumbrix::Resolution::Manual;
        // The range check above keeps the index inside the five entries: option 3 reads entry 2, a
        // multiplier of 4. Values outside 0 to 5 end in the window-sized branch.
        user.resolutionMultiplier = multipliers[res - 1];
    } else {
        user.resolution = Lumbrix::Resolution::WindowIntegerScale;
    }
    switch (config.hr_option) {
        case HUDRatioMode::Clamp16x9:
            user.extAspectRatio = Lumbrix::AspectRatio::Manual;
            // The division is done in float and then widened, so the target is about 1.77777779
            // rather than the nearest double to 16/9. The other ratio choices leave this field as
            // it was.
            user.extAspectTarget = static_cast<double>(16.0f / 9.0f);
            break;
        case HUDRatioMode::Full: user.extAspectRatio = Lumbrix::AspectRatio::Expand; break;
        default: user.extAspectRatio = Lumbrix::AspectRatio::Original; break;
    }
    switch (config.hpfb_option) {
        case HighPrecisionFramebuffer::On: user.internalColorFormat = Lumbrix::InternalColorFormat::High; break;
        case HighPrecisionFramebuffer::Off: user.internalColorFormat = Lumbrix::InternalColorFormat::Standard; break;
        default: user.internalColorFormat = Lumbrix::InternalColorFormat::Automatic; break;
    }
    // These three casts rely on both enumerations using the same order. Clamping first keeps a
    // stray number within range, so an antialiasing value of 5 becomes 3.
    user.aspectRatio = static_cast<Lumbrix::AspectRatio>(std::clamp(static_cast<int>(config.ar_option), 0, 2));
    user.antialiasing = static_cast<Lumbrix::Antialiasing>(std::clamp(static_cast<int>(config.msaa_option), 0, 3));
    user.refreshRate = static_cast<Lumbrix::RefreshRate>(std::clamp(static_cast<int>(config.rr_option), 0, 2));
    user.refreshRateTarget = config.rr_manual_value;
    // Zero and negative values are raised to 1, which stands for no downsampling.
    user.downsampleMultiplier = std::max<int32_t>(1, config.ds_option);
    user.vsync = config.vsync_option == vantrel::renderer::VSync::On;
    user.graphicsAPI = renderer_api_of(config.api_option);
    user.developerMode = config.developer_mode;
}

void set_renderer_application_factory(RendererApplicationFactory factory) {
    std::lock_guard lock(factory_mutex());
    // Contexts that already exist keep their application; the new factory serves those constructed
    // later.
    factory_slot() = std::move(factory);
}

LumbrixContext::LumbrixContext(uint8_t* rdram, const vantrel::WindowHandle& window, bool developer_mode)
    : rdram_(rdram), window_(window), developer_mode_(developer_mode) {
    // The core receives pointers into this object's own members, so they must outlive the
    // application. app_ is declared last in the class and is therefore destroyed first.
    Lumbrix::ApplicationCore core;
    core.window.display = window.display;
    core.window.window = window.window;
    core.header = header_.data();
    core.RDRAM = rdram;
    core.DMEM = dmem_.data();
    core.IMEM = imem_.data();
    core.MI_INTR_REG = &mi_intr_;
    uint32_t** dp[] = {&core.DPC_START_REG,  &core.DPC_END_REG,     &core.DPC_CURRENT_REG,  &core.DPC_STATUS_REG,
                       &core.DPC_CLOCK_REG,  &core.DPC_BUFBUSY_REG, &core.DPC_PIPEBUSY_REG, &core.DPC_TMEM_REG};
    // The table holds the addresses of the core's eight register pointers, so each is aimed at its
    // own word of dp_registers_.
    for (std::size_t i = 0; i < dp_registers_.size(); i++) *dp[i] = &dp_registers_[i];
    // The renderer only reads the screen-update registers.
    auto* vi = const_cast<uint32_t*>(vantrel::get_vi_registers());
    for (int i = 0; i < 14; i++) core.VI[i] = vi + i;
    core.checkInterrupts = no_interrupt_check;

    // The renderer's settings come from the game's: its own file is neither
    // read nor written.
    Lumbrix::ApplicationConfiguration config;
    config.appId = "lumbrix";
    config.detectDataPath = true;
    config.useConfigurationFile = false;

    RendererApplicationFactory make;
    {
        // The factory is copied under the lock and called after it is released, so a factory that
        // itself sets the factory cannot deadlock.
        std::lock_guard lock(factory_mutex());
        make = factory_slot();
    }
    app_ = make ? make(core, config) : make_lumbrix_application(core, config);

    GraphicsConfig settings = vantrel::get_graphics_config();
    // The constructor's argument overrides the stored developer mode, and it must be in place
    // before the mapping below.
    settings.developer_mode = developer_mode;
    map_graphics_config(settings, app_->user_config());
    app_->emulator_config().copyWithGPU = false;
    app_->enhancement_config().forceBranch = true;
    app_->enhancement_config().scaleLOD = true;

    const Lumbrix::SetupResult result = app_->setup(window.thread_id);
    setup_result_ = static_cast<int>(result);
    // Read before a failed application is destroyed, so the chosen API can still be reported after
    // a failure.
    chosen_api_ = static_cast<int>(game_api_of(app_->chosen_graphics_api()));
    if (result != Lumbrix::SetupResult::Success) {
        // A renderer that did not start is destroyed without a shut-down.
        app_.reset();
        return;
    }
    // These calls need a running renderer, and the support values describe the device that set-up
    // made, so they follow the success check.
    app_->set_full_screen(settings.wm_option == vantrel::renderer::WindowMode::Fullscreen);
    app_->set_framebuffer_sync_enabled(settings.fbe_option == vantrel::renderer::FramebufferEffects::On);
    vantrel::store_device_support(app_->max_msaa_level(), app_->sample_positions_supported());
}

LumbrixContext::~LumbrixContext() {
    // An earlier shut_down call has already stopped the renderer, and the flag prevents a second
    // stop.
    if (app_ != nullptr && !shut_down_) app_->shutdown();
}

bool LumbrixContext::is_valid() { return app_ != nullptr; }

bool LumbrixContext::update_config(const GraphicsConfig& old_config, const GraphicsConfig& new_config) {
    if (same_settings(old_config, new_config)) return false;
    developer_mode_ = new_config.developer_mode;
    // The return value says that the settings differ, not that a renderer took them.
    if (app_ == nullptr) return true;
    map_graphics_config(new_config, app_->user_config());
    if (live_settings_of(old_config) != live_settings_of(new_config)) {
        // The user configuration is handed over first, so the multisampling update works from the
        // new level.
        app_->update_user_config(true);
        if (old_config.msaa_option != new_config.msaa_option) app_->update_multisampling();
    }
    if (old_config.wm_option != new_config.wm_option)
        app_->set_full_screen(new_config.wm_option == vantrel::renderer::WindowMode::Fullscreen);
    if (old_config.fbe_option != new_config.fbe_option)
        app_->set_framebuffer_sync_enabled(new_config.fbe_option == vantrel::renderer::FramebufferEffects::On);
    return true;
}

// Once the game draws, each frame is shown as soon as its framebuffer is
// complete instead of waiting for the screen update that shows it.
void LumbrixContext::enable_game_presentation(bool /*enable*/) {
    // The switch goes one way: the argument is ignored and later calls do nothing. The flag is set
    // even when there is no renderer.
    if (game_presentation_) return;
    game_presentation_ = true;
    if (app_ == nullptr) return;
    app_->enhancement_config().presentationMode = Lumbrix::EnhancementConfiguration::PresentEarly;
    app_->update_enhancement_config();
}

void LumbrixContext::run_display_list(const uint32_t* task) {
    // The governor comes before the checks, so it is applied to each task even without a renderer.
    host::apply_frame_governor();
    if (app_ == nullptr || task == nullptr) return;
    app_->begin_task(task[task_ucode] & physical_mask, task[task_ucode_data] & physical_mask);
    app_->process_display_lists(rdram_, task[task_data_ptr] & physical_mask, 0, true);
}

void LumbrixContext::present_screen() {
    if (app_ != nullptr) app_->update_screen();
}

void LumbrixContext::shut_down() {
    if (app_ == nullptr || shut_down_) return;
    // app_ stays allocated until destruction, so is_valid still returns true after a shut-down.
    shut_down_ = true;
    app_->shutdown();
}

int LumbrixContext::get_display_refresh_rate() {
    // A missing renderer and an unknown rate both give 0 and so end in the default.
    const int rate = app_ != nullptr ? app_->display_refresh_rate() : 0;
    return rate > 0 ? rate : default_refresh_rate_hz;
}

float LumbrixContext::get_resolution_scale() { return app_ != nullptr ? app_->resolution_scale() : 1.0f; }

}  // namespace velquora::renderer
