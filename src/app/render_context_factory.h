// The renderer table's factory: makes the game's renderer context for the
// graphics thread.
#pragma once

#include <cstdint>
#include <memory>

#include "vantrel/callbacks.h"

namespace velquora::host {

// Stores `rdram` as the host guest-memory base, then makes the game's
// renderer context over it, the window and the developer-mode flag.
void create_render_context(std::unique_ptr<vantrel::renderer::RendererContext>& out, uint8_t* rdram,
                           const vantrel::WindowHandle& window, bool developer_mode);

}  // namespace velquora::host
