// The game's renderer context. It knows the guest memory, the window and the
// graphics settings; it does not yet draw display lists or present pictures:
// it reports a started Vulkan renderer, applies the frame governor for every
// display list the graphics thread hands it, and accepts every settings
// change.
#pragma once

#include <cstdint>

#include "vantrel/callbacks.h"
#include "vantrel/renderer_context.h"

namespace velquora::renderer {

// The refresh rate reported when the display's is unknown.
constexpr int default_refresh_rate_hz = 60;

// True when every settings field (all but the virtual-table pointer) is equal.
bool same_settings(const vantrel::renderer::GraphicsConfig& a, const vantrel::renderer::GraphicsConfig& b);

class LumbrixContext final : public vantrel::renderer::RendererContext {
public:
    // `display_refresh_rate_hz` is that of the window's display, 0 or less
    // when unknown.
    LumbrixContext(uint8_t* rdram, const vantrel::WindowHandle& window, bool developer_mode,
                   int display_refresh_rate_hz);

    bool is_valid() override;
    bool update_config(const vantrel::renderer::GraphicsConfig& old_config,
                       const vantrel::renderer::GraphicsConfig& new_config) override;
    void enable_game_presentation(bool enable) override;
    void run_display_list(const uint32_t* task) override;
    void present_screen() override;
    void shut_down() override;
    int get_display_refresh_rate() override;
    float get_resolution_scale() override;

    bool game_presentation_enabled() const { return game_presentation_; }
    bool developer_mode() const { return developer_mode_; }
    uint8_t* rdram() const { return rdram_; }
    const vantrel::WindowHandle& window() const { return window_; }

private:
    uint8_t* rdram_;
    vantrel::WindowHandle window_;
    bool developer_mode_;
    int refresh_rate_hz_;
    bool game_presentation_ = false;
};

}  // namespace velquora::renderer
