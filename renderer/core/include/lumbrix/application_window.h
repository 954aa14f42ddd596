// The window the renderer presents to. Normally the host already has an SDL
// window (window id 1, made on the main thread) and the renderer attaches to
// it; without one it makes its own. The wrapper reports the display's
// refresh rate, switches between windowed and borderless full screen, and,
// in developer mode, routes SDL's events to its listener first so that the
// inspector and the hot keys see input before the host does.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>

#include "torvid/render_records.h"

namespace Lumbrix {

class ApplicationWindow {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual bool usesWindowMessageFilter() = 0;
        // True: the event is consumed and the host does not see it.
        virtual bool sdlEventFilter(SDL_Event* event) = 0;
        // Native window messages; X11 windows have none routed here.
        virtual bool windowMessageFilter(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
    };

    // How a window operation reaches the thread that owns the SDL window
    // (SDL's windows belong to the main thread). The host sets it; without
    // one the operation runs on the calling thread.
    using OwnerThreadPost = std::function<void(std::function<void()>)>;

    struct WindowRect {
        std::int32_t left = 0, top = 0, right = 0, bottom = 0;
        bool operator==(const WindowRect&) const = default;
    };

    torvid::RenderWindow windowHandle{};
    Listener* listener = nullptr;
    std::uint32_t refreshRate = 0;
    bool fullScreen = false;
    bool lastMaximized = false;
    std::int32_t lastWindowX = 0x7FFFFFFF;
    std::int32_t lastWindowY = 0x7FFFFFFF;
    SDL_Window* sdlWindow = nullptr;
    SDL_EventFilter previousEventFilter = nullptr;
    void* previousEventFilterUserdata = nullptr;
    bool eventFilterInstalled = false;
    WindowRect lastWindowRect;

    ApplicationWindow() = default;
    ~ApplicationWindow();
    ApplicationWindow(const ApplicationWindow&) = delete;
    ApplicationWindow& operator=(const ApplicationWindow&) = delete;

    // Attaches to an existing window; in developer mode (the listener uses
    // filters) takes SDL's window 1 for the event filter.
    void setup(const torvid::RenderWindow& handle, Listener* windowListener, std::uint32_t threadId);
    // Makes a resizable 1280 x 720 window in the middle of the primary
    // display, then attaches to it.
    void create(const char* title, Listener* windowListener);
    void setOwnerThreadPost(OwnerThreadPost post) { ownerThreadPost = std::move(post); }
    // Borderless over the whole display, and back to the window as it was.
    void setFullScreen(bool on);
    void detectRefreshRate();
    std::uint32_t getRefreshRate() const { return refreshRate; }
    // True when the window's position changed since the last call (and on
    // the first call).
    bool detectWindowMoved();
    // Called on every screen update: installs the SDL event filter once, in
    // front of the filter SDL had.
    void installSdlEventFilter();
    void makeResizable();

    // The rate a display reports, with a frequency ending in 9 rounded up
    // (59 is 60, 119 is 120, 143 stays).
    static std::uint32_t displayRefreshRate(std::uint32_t frequency);

private:
    struct FilterLink;
    void onOwnerThread(std::function<void()> operation);
    void switchFullScreen(bool on);
    // The SDL window to move and size: ours, else the host's SDL window of
    // `windowHandle` (found without developer mode too; null without one).
    SDL_Window* switchableWindow() const;

    OwnerThreadPost ownerThreadPost;
    FilterLink* filterLink = nullptr;
};

}  // namespace Lumbrix
