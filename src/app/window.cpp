/*
 * Makes the SDL window and hands its X11 identity to the runtime. create_window drives the rest:
 * it takes the size from the environment, sets the icon, corrects the placement, records the
 * refresh rate and then fills the handle. The window pointer and the rate stay in file-level
 * variables for later callers; only the rate is atomic. Icon and placement problems are printed
 * and do not stop the window from being made.
 */
#include "window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <stb_image.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "program_paths.h"
#include "zephr/env_switch.h"

namespace velquora::host {
namespace {

SDL_Window* g_window = nullptr;
// Taken on the main thread when the window is made: SDL's windows belong to
// the main thread, and the renderer factory asks from the graphics thread.
std::atomic<int> g_refresh_rate{0};

int display_refresh_rate_of(SDL_Window* window) {
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_DisplayMode mode;
    // Zero stands for an unknown rate, which is also what SDL itself reports for an unspecified
    // one.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

}  // namespace

void check_window_placement(SDL_Window* window) {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    const int display = SDL_GetWindowDisplayIndex(window);
    const char* driver = SDL_GetCurrentVideoDriver();
    // Has no newline: one of the two prints below finishes the line, with either the error or the
    // usable area.
    std::fprintf(stderr, "[gfx] window %dx%d at %d,%d on display %d via %s", w, h, x, y, display,
                 driver != nullptr ? driver : "?");
    SDL_Rect usable;
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) {
        std::fprintf(stderr, " (display bounds unavailable: %s)\n", SDL_GetError());
        return;
    }
    const std::optional<Point> move = offscreen_correction({x, y, w, h}, {usable.x, usable.y, usable.w, usable.h});
    std::fprintf(stderr, " (usable %dx%d at %d,%d)%s\n", usable.w, usable.h, usable.x, usable.y,
                 move ? " -- OFF-SCREEN" : "");
    if (!move) return;
    SDL_SetWindowPosition(window, move->x, move->y);
    int moved_x = 0, moved_y = 0;
    // The position is read back because a window system may ignore the request; the print then
    // shows both positions.
    SDL_GetWindowPosition(window, &moved_x, &moved_y);
    std::fprintf(stderr, "[gfx] moved it to %d,%d (asked for %d,%d)%s\n", moved_x, moved_y, move->x, move->y,
                 moved_x != move->x || moved_y != move->y ? " -- the compositor declined" : "");
}

WindowSize requested_window_size() {
    const std::optional<std::string> text = zephr::env_text("VQ_WINDOW");
    if (!text) return {default_window_width, default_window_height};
    int width = 0, height = 0;
    // Both numbers must parse and reach the minimum: "800x600" is taken, while "300x600" falls
    // through to the default size.
    if (std::sscanf(text->c_str(), "%dx%d", &width, &height) == 2 && width >= 320 && height >= 240) {
        std::fprintf(stderr, "[gfx] VQ_WINDOW=%dx%d\n", width, height);
        return {width, height};
    }
    std::fprintf(stderr, "[gfx] VQ_WINDOW=\"%s\" ignored -- want WxH, at least 320x240.\n", text->c_str());
    return {default_window_width, default_window_height};
}

std::optional<Point> offscreen_correction(const Rect& window, const Rect& usable) {
    // Touching edges count as outside, and a single overlapping pixel counts as inside. With a
    // usable area of 1920x1080 at 0,0, a 1280x720 window at x = 1920 is outside and is sent to
    // 320,180; at x = 1919 it stays.
    const bool outside = window.x + window.w <= usable.x || window.y + window.h <= usable.y ||
                         window.x >= usable.x + usable.w || window.y >= usable.y + usable.h;
    if (!outside) return std::nullopt;
    // A window larger than the area gets a negative offset, so it overhangs equally on both sides.
    return Point{usable.x + (usable.w - window.w) / 2, usable.y + (usable.h - window.h) / 2};
}

// Each failure prints its own message and returns with the window's icon unchanged.
void set_window_icon(SDL_Window* window, const std::string& path) {
    // A path whose state cannot be looked up (no permission, a name too
    // long) is not "not found": the read below fails and says so.
    std::error_code lookup_error;
    if (std::filesystem::status(path, lookup_error).type() == std::filesystem::file_type::not_found) {
        std::fprintf(stderr, "[gfx] window icon not found at %s\n", path.c_str());
        return;
    }
    // Read with the C library so that a failed read (a folder of that name,
    // an unreadable file) is told apart from an empty file.
    std::vector<unsigned char> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    bool read = file != nullptr;
    if (read) {
        unsigned char chunk[4096];
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
        // fread returns 0 both at the end of the file and on an error; only ferror tells them
        // apart.
        read = std::ferror(file) == 0;
        std::fclose(file);
    }
    if (!read) {
        std::fprintf(stderr, "[gfx] window icon at %s could not be read\n", path.c_str());
        return;
    }
    int width = 0, height = 0, channels = 0;
    // Asking for 4 channels makes the decoder add alpha where the image has none, so each pixel is
    // 4 bytes and the width * 4 row pitch below holds for every image.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        std::fprintf(stderr, "[gfx] window icon at %s is not a decodable image: %s\n", path.c_str(),
                     stbi_failure_reason());
        return;
    }
    // Red in the lowest byte, alpha in the highest: the decoder's byte order read as 32-bit pixels.
    SDL_Surface* surface = SDL_CreateRGBSurfaceFrom(pixels, width, height, 32, width * 4, 0x000000FF, 0x0000FF00,
                                                    0x00FF0000, 0xFF000000);
    if (surface == nullptr) {
        std::fprintf(stderr, "[gfx] window icon surface failed: %s\n", SDL_GetError());
    } else {
        // SDL copies the icon, so the surface can go at once. The surface itself only borrows the
        // decoder's pixels, which is why they are freed after it.
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
    stbi_image_free(pixels);
}

vantrel::GfxCallbacks::GraphicsHandle init_graphics() {
    // A failure is only printed; the returned handle is 0 either way.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        std::fprintf(stderr, "Failed to initialize SDL video: %s\n", SDL_GetError());
    return 0;
}

vantrel::WindowHandle create_window(vantrel::GfxCallbacks::GraphicsHandle) {
    const WindowSize size = requested_window_size();
    SDL_Window* window = SDL_CreateWindow(window_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                          size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_VULKAN);
    if (window == nullptr) {
        std::fprintf(stderr, "Failed to create window: %s\n", SDL_GetError());
        return {};
    }
    g_window = window;
    set_window_icon(window, app::get_asset_path("icon.png").string());
    check_window_placement(window);
    SDL_RaiseWindow(window);
    // Read after the placement check, which may have moved the window.
    g_refresh_rate.store(display_refresh_rate_of(window), std::memory_order_relaxed);

    SDL_SysWMinfo info;
    // SDL compares this version with its own before filling the structure, so it must be set
    // before the call.
    SDL_VERSION(&info.version);
    // Only X11 windows have the fields read below; under another video driver, such as Wayland,
    // the caller gets an empty handle.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        std::fprintf(stderr, "Failed to get window info: %s\n", SDL_GetError());
        return {};
    }
    vantrel::WindowHandle handle;
    handle.window = info.info.x11.window;
    handle.display = info.info.x11.display;
    // The kernel's id of the calling thread, the one that made the window.
    handle.thread_id = static_cast<uint32_t>(syscall(SYS_gettid));
    return handle;
}

SDL_Window* program_window() {
    return g_window;
}

int window_display_refresh_rate() {
    return g_refresh_rate.load(std::memory_order_relaxed);
}

void destroy_program_window_for_tests() {
    if (g_window != nullptr) SDL_DestroyWindow(g_window);
    g_window = nullptr;
    g_refresh_rate.store(0, std::memory_order_relaxed);
}

}  // namespace velquora::host
