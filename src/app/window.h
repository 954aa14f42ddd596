// The program's window: created on the main thread with SDL, sized by
// VQ_WINDOW, with the program's icon, and moved back on screen when the
// window system placed it wholly outside the display's usable area.
#pragma once

#include <optional>
#include <string>

#include "vantrel/callbacks.h"

struct SDL_Window;

namespace velquora::host {

constexpr int default_window_width = 1280;
constexpr int default_window_height = 720;
constexpr const char* window_title = "Velquora: Zephred";

struct WindowSize {
    int width;
    int height;
};
// The size VQ_WINDOW asks for ("WxH", at least 320x240), else 1280 x 720;
// prints which one applies.
WindowSize requested_window_size();

struct Rect {
    int x, y, w, h;
};
struct Point {
    int x, y;
};
// Where to move a window that lies wholly outside the usable area (the
// area's centre); nothing when it overlaps the area.
std::optional<Point> offscreen_correction(const Rect& window, const Rect& usable);

// Prints where the window lies against its display's usable area and moves
// it to the area's centre when it lies wholly outside.
void check_window_placement(SDL_Window* window);

// Decodes an image file and makes it the window's icon; prints why when it cannot.
void set_window_icon(SDL_Window* window, const std::string& path);

// Graphics initialisation: SDL's video part. Returns the graphics handle (0).
vantrel::GfxCallbacks::GraphicsHandle init_graphics();
vantrel::WindowHandle create_window(vantrel::GfxCallbacks::GraphicsHandle handle);

// The window create_window made (null before, or when it failed).
SDL_Window* program_window();

// The refresh rate in Hz of the display the program window was made on,
// safe to ask from any thread; 0 when there is no window or SDL does not
// know the rate.
int window_display_refresh_rate();

// Destroys the program window and forgets it.
void destroy_program_window_for_tests();

}  // namespace velquora::host
