#include "velquora/renderer/lumbrix_context.h"

#include <tuple>

#include "frame_governor.h"

namespace velquora::renderer {
namespace {

auto settings_of(const vantrel::renderer::GraphicsConfig& c) {
    return std::tie(c.developer_mode, c.res_option, c.wm_option, c.hr_option, c.api_option, c.ar_option,
                    c.msaa_option, c.rr_option, c.hpfb_option, c.fbe_option, c.vsync_option, c.rr_manual_value,
                    c.ds_option);
}

}  // namespace

bool same_settings(const vantrel::renderer::GraphicsConfig& a, const vantrel::renderer::GraphicsConfig& b) {
    return settings_of(a) == settings_of(b);
}

LumbrixContext::LumbrixContext(uint8_t* rdram, const vantrel::WindowHandle& window, bool developer_mode,
                               int display_refresh_rate_hz)
    : rdram_(rdram),
      window_(window),
      developer_mode_(developer_mode),
      refresh_rate_hz_(display_refresh_rate_hz > 0 ? display_refresh_rate_hz : default_refresh_rate_hz) {
    setup_result_ = vantrel::renderer::setup_result::started;
    chosen_api_ = static_cast<int>(vantrel::renderer::GraphicsApi::Vulkan);
}

bool LumbrixContext::is_valid() { return setup_result_ == vantrel::renderer::setup_result::started; }

// Nothing is drawn, so there is nothing to re-create: a change is accepted as it is.
bool LumbrixContext::update_config(const vantrel::renderer::GraphicsConfig& old_config,
                                   const vantrel::renderer::GraphicsConfig& new_config) {
    if (same_settings(old_config, new_config)) return false;
    developer_mode_ = new_config.developer_mode;
    return true;
}

void LumbrixContext::enable_game_presentation(bool /*enable*/) { game_presentation_ = true; }

void LumbrixContext::run_display_list(const uint32_t* /*task*/) { host::apply_frame_governor(); }

void LumbrixContext::present_screen() {}

void LumbrixContext::shut_down() {}

int LumbrixContext::get_display_refresh_rate() { return refresh_rate_hz_; }

float LumbrixContext::get_resolution_scale() { return 1.0f; }

}  // namespace velquora::renderer
