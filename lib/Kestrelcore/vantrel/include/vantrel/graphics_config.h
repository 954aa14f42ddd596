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

// The graphics settings' enumerations (32-bit, as the settings files and
// the menus number them).
enum class Resolution : int32_t {
    Original = 0,  // the console's 240 lines
    Original2x = 1,
    Original3x = 2,
    Original4x = 3,
    Original6x = 4,
    Original8x = 5,
    Auto = 6,
};
enum class WindowMode : int32_t { Windowed = 0, Fullscreen = 1 };
enum class HUDRatioMode : int32_t { Original = 0, Clamp16x9 = 1, Full = 2 };
enum class GraphicsApi : int32_t { Auto = 0, D3D12 = 1, Vulkan = 2, Metal = 3 };
enum class AspectRatio : int32_t { Original = 0, Expand = 1, Manual = 2 };
enum class Antialiasing : int32_t { None = 0, MSAA2X = 1, MSAA4X = 2, MSAA8X = 3 };
enum class RefreshRate : int32_t { Original = 0, Display = 1, Manual = 2 };
enum class HighPrecisionFramebuffer : int32_t { Auto = 0, On = 1, Off = 2 };
enum class FramebufferEffects : int32_t { On = 0, Off = 1 };
enum class VSync : int32_t { On = 0, Off = 1 };

// The members start at 0; the settings give the user's defaults.
class GraphicsConfig {
public:
    virtual ~GraphicsConfig() = default;

    bool developer_mode = false;
    Resolution res_option{};
    WindowMode wm_option{};
    HUDRatioMode hr_option{};
    GraphicsApi api_option{};
    AspectRatio ar_option{};
    Antialiasing msaa_option{};
    RefreshRate rr_option{};
    HighPrecisionFramebuffer hpfb_option{};
    FramebufferEffects fbe_option{};
    VSync vsync_option{};
    int32_t rr_manual_value = 0;
    int32_t ds_option = 0;
};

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

// What the graphics device supports, stored once it is created (0 and false
// until then): the highest MSAA level (0 none, 1 2x, 2 4x, 3 8x, as
// renderer::Antialiasing numbers them) and programmable sample positions.
int get_max_msaa_level();
bool get_sample_positions_supported();
void store_device_support(int max_msaa_level, bool sample_positions_supported);

void reset_graphics_config_for_tests();

}  // namespace vantrel
