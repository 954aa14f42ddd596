#include "render_context_factory.h"

#include "velquora/renderer/lumbrix_context.h"
#include "window.h"
#include "zephr/guest_base.h"
#include "zephrui/ui_hooks.h"

namespace velquora::host {

// Runs on the graphics thread while the main thread pumps SDL's events, so
// the display's refresh rate is the one the window creation took.
void create_render_context(std::unique_ptr<vantrel::renderer::RendererContext>& out, uint8_t* rdram,
                           const vantrel::WindowHandle& window, bool developer_mode) {
    zephr::exchange_host_rdram_base(rdram);
    // The renderer calls the UI's hooks over the program window.
    zephrui::set_ui_window(program_window());
    zephrui::register_render_hooks();
    out = std::make_unique<renderer::LumbrixContext>(rdram, window, developer_mode);
}

}  // namespace velquora::host
