// The graphics settings that the settings menus and the graphics thread share,
// the renderer results the menus read, and the renderer factory call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vantrel {
struct WindowHandle;
}

namespace vantrel::renderer {

class RendererContext;

class GraphicsConfig {
public:
    virtual ~GraphicsConfig() = default;

    bool developer_mode = false;
    int32_t res_option = 0;
    int32_t wm_option = 0;
    int32_t hr_option = 0;
    int32_t api_option = 0;
    int32_t ar_option = 0;
    int32_t msaa_option = 0;
    int32_t rr_option = 0;  // 0 Original, 1 Display, 2 Manual
    int32_t hpfb_option = 0;
    int32_t fbe_option = 0;
    int32_t vsync_option = 0;
    int32_t rr_manual_value = 0;
    int32_t ds_option = 0;
};

constexpr int32_t rr_option_display = 1;
constexpr int32_t rr_option_manual = 2;

}  // namespace vantrel::renderer

namespace vantrel {

// A copy taken under the configuration lock.
renderer::GraphicsConfig get_graphics_config();
// Copies every settings field, then queues a configuration update for the
// graphics thread while still holding the lock.
void set_graphics_config(const renderer::GraphicsConfig& config);

// Through the registered factory; without one the program ends with status 1.
std::unique_ptr<renderer::RendererContext> create_render_context(uint8_t* rdram, const WindowHandle& window,
                                                                 bool developer_mode);
std::string graphics_api_name(int api);

int display_refresh_rate();
float resolution_scale();
// The rate the game should run at: the display's, the manual value, or `game_rate`.
int target_frame_rate(int game_rate);

// Written by the graphics thread after every screen update.
void store_renderer_results(int refresh_rate, float scale);

void reset_graphics_config_for_tests();

}  // namespace vantrel
