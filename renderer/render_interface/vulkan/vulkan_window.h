// The window system under the swap chain: a surface over the window the
// renderer is given, and the window's client size. The X11 types stay in
// the one file that implements these.
#pragma once

#include <cstdint>

#include <volk.h>

#include "torvid/render_records.h"

namespace torvid {

struct WindowClientSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The name of the surface call, as its failure line prints it.
extern const char* const windowSurfaceCallName;

// VK_ERROR_INITIALIZATION_FAILED for a record without display or window.
VkResult createWindowSurface(VkInstance instance, const RenderWindow& window, VkSurfaceKHR& surface);

// The size of the window's inside. A window that is not shown counts as
// 0 x 0, as a minimised window's client area does on Windows: X11 has no
// empty windows, and a window manager unmaps the client window of an
// iconified one. A window that is gone or missing is 0 x 0 as well.
WindowClientSize windowClientSize(const RenderWindow& window);

}  // namespace torvid
