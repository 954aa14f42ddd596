// The renderer as the graphics thread drives it. Exactly one context exists,
// made by the host's renderer factory and owned and called only by the
// graphics thread.
#pragma once

#include <cstdint>

#include "vantrel/graphics_config.h"

namespace vantrel::renderer {

// Outcomes of the renderer's start.
namespace setup_result {
constexpr int started = 0;
constexpr int dynamic_libraries_failed = 1;
constexpr int api_not_supported = 2;
constexpr int api_init_failed = 3;
constexpr int no_compatible_device = 4;
}  // namespace setup_result

class RendererContext {
public:
    // Called with deletion after shut_down, or at once when the context is not valid.
    virtual ~RendererContext() = default;
    // True when the renderer started; otherwise only the two getters below are read.
    virtual bool is_valid() = 0;
    virtual int get_setup_result() { return setup_result_; }
    virtual int get_chosen_api() { return chosen_api_; }
    // False when every settings field of the two is equal; otherwise applies
    // `new_config` to the running renderer and returns true.
    virtual bool update_config(const GraphicsConfig& old_config, const GraphicsConfig& new_config) = 0;
    // From the first call on the renderer presents the game's frames.
    virtual void enable_game_presentation(bool enable) = 0;
    // Renders the display list of a graphics task (the task's 16 words as
    // guest memory holds them); returns once the list has been processed.
    virtual void run_display_list(const uint32_t* task) = 0;
    // Presents the picture the screen-update registers describe (get_vi_registers).
    virtual void present_screen() = 0;
    virtual void shut_down() = 0;
    virtual int get_display_refresh_rate() = 0;
    virtual float get_resolution_scale() = 0;

protected:
    int setup_result_ = setup_result::started;
    int chosen_api_ = static_cast<int>(GraphicsApi::Auto);
};

}  // namespace vantrel::renderer
