#include "vulkan_window.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <vulkan/vulkan_xlib.h>

namespace torvid {

const char* const windowSurfaceCallName = "vkCreateXlibSurfaceKHR";

VkResult createWindowSurface(VkInstance instance, const RenderWindow& window, VkSurfaceKHR& surface) {
    surface = VK_NULL_HANDLE;
    // The driver would only find out on first use, inside Xlib.
    if (window.display == nullptr || window.window == 0)
        return VK_ERROR_INITIALIZATION_FAILED;
    // volk is built without the Xlib platform (its X11 macros would reach
    // every file of the back end), so the one Xlib entry point is fetched
    // here.
    const auto create =
        reinterpret_cast<PFN_vkCreateXlibSurfaceKHR>(vkGetInstanceProcAddr(instance, "vkCreateXlibSurfaceKHR"));
    if (create == nullptr)
        return VK_ERROR_EXTENSION_NOT_PRESENT;
    VkXlibSurfaceCreateInfoKHR info{};
    info.sType = VK_STRUCTURE_TYPE_XLIB_SURFACE_CREATE_INFO_KHR;
    info.dpy = static_cast<Display*>(window.display);
    info.window = static_cast<Window>(window.window);
    return create(instance, &info, nullptr, &surface);
}

WindowClientSize windowClientSize(const RenderWindow& window) {
    if (window.display == nullptr || window.window == 0)
        return {};
    // Asked over the display's XCB connection: it may be used from the
    // present thread while another thread pumps the window's events, and a
    // window that is gone comes back as an error reply instead of reaching
    // Xlib's error handler, which would end the program.
    xcb_connection_t* connection = XGetXCBConnection(static_cast<Display*>(window.display));
    const auto id = static_cast<xcb_window_t>(window.window);
    const xcb_get_window_attributes_cookie_t attributesCookie = xcb_get_window_attributes(connection, id);
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(connection, id);
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(connection, attributesCookie, nullptr);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, geometryCookie, nullptr);
    WindowClientSize size;
    if (attributes != nullptr && geometry != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
        size = {geometry->width, geometry->height};
    std::free(attributes);
    std::free(geometry);
    return size;
}

}  // namespace torvid
