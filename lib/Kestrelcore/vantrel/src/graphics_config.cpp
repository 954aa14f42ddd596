/*
 * Keeps the process-wide graphics settings under one mutex, and the refresh rate, resolution scale
 * and device support figures in atomics that are read without it. A new configuration is stored
 * first and then announced on the graphics queue, while the figures come in through the two store
 * functions. Creating a renderer goes through a registered callback, and naming its API does so
 * when one is set.
 */
#include "vantrel/graphics_config.h"

#include <atomic>
#include <mutex>

#include "vantrel/callbacks.h"
#include "vantrel/gfx_thread.h"
#include "vantrel/renderer_context.h"
#include "zephr/error_report.h"

namespace vantrel {
namespace {

std::mutex g_config_mutex;
renderer::GraphicsConfig g_config;

std::atomic<int> g_refresh_rate{0};
std::atomic<float> g_resolution_scale{0.0f};

}  // namespace

renderer::GraphicsConfig get_graphics_config() {
    std::lock_guard lock(g_config_mutex);
    return g_config;
}

void set_graphics_config(const renderer::GraphicsConfig& config) {
    std::lock_guard lock(g_config_mutex);
    g_config = config;
    // Pushed while the lock is held, so the settings are in place before the action is queued, and
    // concurrent calls queue their actions in the order they stored.
    graphics_action_queue().push(UpdateConfigAction{});
}

std::unique_ptr<renderer::RendererContext> create_render_context(uint8_t* rdram, const WindowHandle& window,
                                                                 bool developer_mode) {
    auto factory = renderer_callbacks().create_render_context;
    if (factory == nullptr) {
        zephr::show_error_message("[Error] The mandatory render callback `create_render_context` was not registered");
        zephr::exit_with_error(__FILE__, __LINE__, "create_render_context", 1);
    }
    std::unique_ptr<renderer::RendererContext> context;
    factory(context, rdram, window, developer_mode);
    return context;
}

std::string graphics_api_name(int api) {
    // A registered callback answers for every value. Without one the names below apply, and a
    // value that matches no case falls through to the last return.
    if (auto name = renderer_callbacks().get_graphics_api_name) return name(api);
    switch (static_cast<renderer::GraphicsApi>(api)) {
        case renderer::GraphicsApi::Auto: return "Auto";
        case renderer::GraphicsApi::D3D12: return "D3D12";
        case renderer::GraphicsApi::Vulkan: return "Vulkan";
        case renderer::GraphicsApi::Metal: return "Metal";
    }
    return "[Unknown graphics API]";
}

int display_refresh_rate() {
    return g_refresh_rate.load();
}

float resolution_scale() {
    return g_resolution_scale.load();
}

// Works on a copy of the settings. With a game rate of 30 and a manual value of 60, Manual gives
// 60, and an option other than Display or Manual gives 30.
int target_frame_rate(int game_rate) {
    const renderer::GraphicsConfig config = get_graphics_config();
    if (config.rr_option == renderer::RefreshRate::Display) return display_refresh_rate();
    if (config.rr_option == renderer::RefreshRate::Manual) return config.rr_manual_value;
    return game_rate;
}

// The two stores are separate, so a reader between them can see the new rate with the old scale.
void store_renderer_results(int refresh_rate, float scale) {
    g_refresh_rate.store(refresh_rate);
    g_resolution_scale.store(scale);
}

namespace {
std::atomic<int> g_max_msaa_level{0};
std::atomic<bool> g_sample_positions_supported{false};
}  // namespace

int get_max_msaa_level() { return g_max_msaa_level.load(); }
bool get_sample_positions_supported() { return g_sample_positions_supported.load(); }
void store_device_support(int max_msaa_level, bool sample_positions_supported) {
    g_max_msaa_level.store(max_msaa_level);
    g_sample_positions_supported.store(sample_positions_supported);
}

void reset_graphics_config_for_tests() {
    store_device_support(0, false);
    {
        std::lock_guard lock(g_config_mutex);
        g_config = renderer::GraphicsConfig{};
    }
    store_renderer_results(0, 0.0f);
}

}  // namespace vantrel
