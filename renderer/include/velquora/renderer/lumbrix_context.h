// The game's renderer context: the bridge between the graphics thread and
// the renderer application. It hands the application guest memory, the
// screen-update registers and the window, maps the game's graphics settings
// onto the renderer's configuration, runs each graphics task's display list
// after the frame governor and presents the screen updates.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "lumbrix/configuration.h"
#include "vantrel/callbacks.h"
#include "vantrel/renderer_context.h"
#include "velquora/renderer/renderer_application.h"

namespace velquora::renderer {

// The refresh rate reported when the display's is unknown.
constexpr int default_refresh_rate_hz = 60;

// True when every settings field (all but the virtual-table pointer) is equal.
bool same_settings(const vantrel::renderer::GraphicsConfig& a, const vantrel::renderer::GraphicsConfig& b);

// The two numberings of the graphics API, both ways: the game's (0 Auto,
// 1 D3D12, 2 Vulkan, 3 Metal) and the renderer's (D3D12 0, Vulkan 1,
// Metal 2, Automatic 3).
Lumbrix::GraphicsAPI renderer_api_of(vantrel::renderer::GraphicsApi api);
vantrel::renderer::GraphicsApi game_api_of(Lumbrix::GraphicsAPI api);

// Copies the game's graphics settings into the renderer's user
// configuration (the fields they decide; the others keep their values).
void map_graphics_config(const vantrel::renderer::GraphicsConfig& config, Lumbrix::UserConfiguration& user);

// The application the contexts make (default: `make_lumbrix_application`);
// an empty factory restores the default.
void set_renderer_application_factory(RendererApplicationFactory factory);

class LumbrixContext final : public vantrel::renderer::RendererContext {
public:
    // Sets the renderer up at once: the live graphics settings (with
    // `developer_mode`) go into its configuration first. A failed set-up
    // leaves the context invalid with the result and the chosen API.
    LumbrixContext(uint8_t* rdram, const vantrel::WindowHandle& window, bool developer_mode);
    ~LumbrixContext() override;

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
    // The MI interrupt cell the renderer raises (the graphics thread sends
    // the SP and DP events itself).
    uint32_t mi_interrupts() const { return mi_intr_; }

private:
    uint8_t* rdram_;
    vantrel::WindowHandle window_;
    bool developer_mode_;
    bool game_presentation_ = false;
    bool shut_down_ = false;
    // What the application's core record points at besides guest memory
    // and the screen-update registers: zero-filled and never read.
    uint32_t mi_intr_ = 0;
    std::array<uint32_t, 8> dp_registers_{};
    std::array<uint8_t, 64> header_{};
    std::array<uint8_t, 0x1000> dmem_{};
    std::array<uint8_t, 0x1000> imem_{};
    std::unique_ptr<RendererApplication> app_;
};

}  // namespace velquora::renderer
