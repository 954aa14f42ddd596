// A real SDL window on the X server of the test run (scripts/test.sh starts
// Xvfb), its handle as the renderer receives it, and what the server shows
// in it, read back with xwd. The window's contents are redirected to a
// pixmap of its own, so windows of tests running at the same time may lie
// over it without changing what xwd reads.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>
#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "torvid/render_records.h"

namespace torvid::testing_support {

inline bool haveDisplay() {
    return std::getenv("DISPLAY") != nullptr;
}

// An X server started without -noreset resets when its last client leaves
// and refuses connections until it is done, so a window made right after
// another was destroyed could find no server. One connection held for the
// whole test process keeps the server from resetting between its windows;
// it is tried again while a reset (another process leaving) refuses it.
inline void holdServerConnection() {
    static xcb_connection_t* const held = [] {
        for (int attempt = 0; attempt < 100; attempt++) {
            xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
            if (xcb_connection_has_error(connection) == 0)
                return connection;
            xcb_disconnect(connection);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return static_cast<xcb_connection_t*>(nullptr);
    }();
    static_cast<void>(held);
}

class TestWindow {
public:
    TestWindow(int width, int height) {
        holdServerConnection();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        videoStarted_ = true;
        window_ = SDL_CreateWindow("torvid swap chain", 0, 0, width, height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
        if (window_ == nullptr)
            return;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
            handle_.display = info.info.x11.display;
            handle_.window = info.info.x11.window;
            redirect();
        }
        pump();
    }
    ~TestWindow() {
        if (connection_ != nullptr)
            xcb_disconnect(connection_);
        if (window_ != nullptr)
            SDL_DestroyWindow(window_);
        if (videoStarted_)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    bool valid() const { return handle_.window != 0 && redirected_; }
    SDL_Window* sdl() const { return window_; }
    RenderWindow handle() const { return handle_; }

    // Lets SDL take the server's answers to its requests.
    void pump() {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
        }
    }

private:
    // The redirection lasts while this connection is open.
    void redirect() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_) != 0)
            return;
        std::free(xcb_composite_query_version_reply(
            connection_, xcb_composite_query_version(connection_, XCB_COMPOSITE_MAJOR_VERSION, XCB_COMPOSITE_MINOR_VERSION),
            nullptr));
        xcb_generic_error_t* error = xcb_request_check(
            connection_, xcb_composite_redirect_window_checked(connection_, static_cast<xcb_window_t>(handle_.window),
                                                               XCB_COMPOSITE_REDIRECT_AUTOMATIC));
        redirected_ = error == nullptr;
        std::free(error);
    }

    xcb_connection_t* connection_ = nullptr;
    bool redirected_ = false;
    SDL_Window* window_ = nullptr;
    RenderWindow handle_;
    bool videoStarted_ = false;
};

// The window's pixels as the X server holds them, read from xwd's dump of
// a 24- or 32-bit TrueColor window: rows of red, green and blue.
struct WindowImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::array<std::uint8_t, 3>> pixels;

    std::array<std::uint8_t, 3> at(std::uint32_t x, std::uint32_t y) const { return pixels[y * width + x]; }
};

inline std::uint32_t bigEndianWord(const std::vector<std::uint8_t>& bytes, std::size_t index) {
    const std::size_t at = index * 4;
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

inline int shiftOf(std::uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        shift++;
    }
    return shift;
}

inline std::optional<WindowImage> windowScreenshot(std::uint64_t window) {
    const std::string command = "xwd -silent -id " + std::to_string(window);
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof(chunk), pipe)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    if (pclose(pipe) != 0 || bytes.size() < 100)
        return std::nullopt;
    const std::uint32_t headerSize = bigEndianWord(bytes, 0);
    const std::uint32_t byteOrder = bigEndianWord(bytes, 7);  // 0: least significant byte first
    const std::uint32_t bitsPerPixel = bigEndianWord(bytes, 11);
    const std::uint32_t bytesPerLine = bigEndianWord(bytes, 12);
    const std::uint32_t masks[3] = {bigEndianWord(bytes, 14), bigEndianWord(bytes, 15), bigEndianWord(bytes, 16)};
    const std::uint32_t colorCount = bigEndianWord(bytes, 19);
    WindowImage image;
    image.width = bigEndianWord(bytes, 4);
    image.height = bigEndianWord(bytes, 5);
    const std::size_t start = headerSize + std::size_t{colorCount} * 12;
    if (bitsPerPixel != 32 || bytes.size() < start + std::size_t{bytesPerLine} * image.height)
        return std::nullopt;
    for (std::uint32_t y = 0; y < image.height; y++) {
        for (std::uint32_t x = 0; x < image.width; x++) {
            const std::uint8_t* p = &bytes[start + std::size_t{y} * bytesPerLine + std::size_t{x} * 4];
            const std::uint32_t value = byteOrder == 0 ? (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 |
                                                          std::uint32_t{p[1]} << 8 | p[0])
                                                       : (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                                                          std::uint32_t{p[2]} << 8 | p[3]);
            std::array<std::uint8_t, 3> rgb{};
            for (int c = 0; c < 3; c++)
                rgb[c] = static_cast<std::uint8_t>((value & masks[c]) >> shiftOf(masks[c]));
            image.pixels.push_back(rgb);
        }
    }
    return image;
}

// The window read again (every 20 ms, up to `attempts` times) until
// `shows` accepts what it holds; the last image read.
template <typename Shows>
std::optional<WindowImage> screenshotWhen(std::uint64_t window, Shows shows, int attempts = 150) {
    std::optional<WindowImage> image;
    for (int attempt = 0; attempt < attempts; attempt++) {
        image = windowScreenshot(window);
        if (image && shows(*image))
            return image;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return image;
}

// The X server shows a presented image once the driver's present has
// reached it, which may be after vkQueuePresentKHR returns; the window is
// read again until every pixel has `expected` or the tries run out.
inline std::optional<WindowImage> screenshotShowing(std::uint64_t window, std::array<std::uint8_t, 3> expected) {
    std::optional<WindowImage> image;
    for (int attempt = 0; attempt < 100; attempt++) {
        image = windowScreenshot(window);
        if (image) {
            bool all = true;
            for (const std::array<std::uint8_t, 3>& pixel : image->pixels)
                all = all && pixel == expected;
            if (all)
                return image;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return image;
}

}  // namespace torvid::testing_support
