#include "lumbrix/application_window.h"

#include <SDL_syswm.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace Lumbrix {

// What SDL's event filter is handed: it outlives the window when another
// filter was installed in front of ours, so a filter call after the window
// is gone passes the event on instead of reaching a destroyed listener.
struct ApplicationWindow::FilterLink {
    std::mutex mutex;
    ApplicationWindow* window = nullptr;
    SDL_EventFilter previous = nullptr;
    void* previousUserdata = nullptr;

    static int filter(void* userdata, SDL_Event* event) {
        auto* link = static_cast<FilterLink*>(userdata);
        std::lock_guard lock(link->mutex);
        if (link->window != nullptr && link->window->listener != nullptr &&
            link->window->listener->sdlEventFilter(event))
            return 0;
        return link->previous != nullptr ? link->previous(link->previousUserdata, event) : 1;
    }
};

ApplicationWindow::~ApplicationWindow() {
    if (filterLink == nullptr) return;
    SDL_EventFilter current = nullptr;
    void* currentUserdata = nullptr;
    if (SDL_GetEventFilter(&current, &currentUserdata) == SDL_TRUE && current == &FilterLink::filter &&
        currentUserdata == filterLink) {
        // Ours is the one in place: put back the filter it stood in front of.
        SDL_SetEventFilter(filterLink->previous, filterLink->previousUserdata);
        delete filterLink;
    } else {
        // Another filter stands in front and may still call ours: the link
        // stays, forwarding to the filter before it.
        std::lock_guard lock(filterLink->mutex);
        filterLink->window = nullptr;
    }
    filterLink = nullptr;
}

void ApplicationWindow::setup(const torvid::RenderWindow& handle, Listener* windowListener, std::uint32_t) {
    windowHandle = handle;
    listener = windowListener;
    if (listener == nullptr || !listener->usesWindowMessageFilter()) return;
    if (sdlWindow != nullptr) return;
    // X11 has no message hook for another thread's window: without an SDL
    // window, input is not filtered.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) sdlWindow = SDL_GetWindowFromID(1);
}

void ApplicationWindow::create(const char* title, Listener* windowListener) {
    SDL_Rect screen{0, 0, 1280, 720};
    SDL_GetDisplayBounds(0, &screen);
    const int left = (screen.w - 1280) / 2;
    const int top = (screen.h - 720) / 2;
    sdlWindow = SDL_CreateWindow(title, left, top, 1280, 720, SDL_WINDOW_RESIZABLE);
    torvid::RenderWindow handle{};
    if (sdlWindow != nullptr) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(sdlWindow, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
            handle.display = info.info.x11.display;
            handle.window = info.info.x11.window;
        }
    }
    setup(handle, windowListener, static_cast<std::uint32_t>(syscall(SYS_gettid)));
}

void ApplicationWindow::onOwnerThread(std::function<void()> operation) {
    if (ownerThreadPost) {
        ownerThreadPost(std::move(operation));
    } else {
        operation();
    }
}

void ApplicationWindow::setFullScreen(bool on) {
    if (on == fullScreen) return;
    fullScreen = on;
    onOwnerThread([this, on] { switchFullScreen(on); });
}

SDL_Window* ApplicationWindow::switchableWindow() const {
    if (sdlWindow != nullptr) return sdlWindow;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || windowHandle.window == 0) return nullptr;
    // The host's windows are SDL's first few.
    constexpr std::uint32_t lastId = 16;
    for (std::uint32_t id = 1; id <= lastId; id++) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        if (window == nullptr) continue;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
            static_cast<std::uint64_t>(info.info.x11.window) == windowHandle.window)
            return window;
    }
    return nullptr;
}

// Only the developer mode's input filter needs `sdlWindow`; switching to
// full screen works on the host's window whatever the mode.
void ApplicationWindow::switchFullScreen(bool on) {
    SDL_Window* window = switchableWindow();
    if (window == nullptr) return;
    if (on) {
        lastMaximized = (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0;
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        lastWindowRect = {x, y, x + w, y + h};
        SDL_Rect monitor{x, y, w, h};
        const int display = SDL_GetWindowDisplayIndex(window);
        if (display >= 0) SDL_GetDisplayBounds(display, &monitor);
        if (lastMaximized) SDL_RestoreWindow(window);
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowPosition(window, monitor.x, monitor.y);
        SDL_SetWindowSize(window, monitor.w, monitor.h);
    } else {
        SDL_SetWindowBordered(window, SDL_TRUE);
        if (lastMaximized) {
            SDL_MaximizeWindow(window);
        } else {
            SDL_SetWindowPosition(window, lastWindowRect.left, lastWindowRect.top);
            SDL_SetWindowSize(window, lastWindowRect.right - lastWindowRect.left,
                              lastWindowRect.bottom - lastWindowRect.top);
            SDL_RestoreWindow(window);
        }
    }
}

std::uint32_t ApplicationWindow::displayRefreshRate(std::uint32_t frequency) {
    return frequency % 10 == 9 ? frequency + 1 : frequency;
}

void ApplicationWindow::detectRefreshRate() {
    SDL_Window* window = switchableWindow();
    const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
    if (display < 0) {
        std::fprintf(stderr, "SDL_GetWindowDisplayIndex failed.\n");
        return;
    }
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(display, &mode) != 0) {
        std::fprintf(stderr, "SDL_GetCurrentDisplayMode failed.\n");
        return;
    }
    refreshRate = displayRefreshRate(mode.refresh_rate > 0 ? static_cast<std::uint32_t>(mode.refresh_rate) : 0);
}

// The window's position is read whatever the mode: moving the window to
// another display must find that display's refresh rate without developer
// mode too.
bool ApplicationWindow::detectWindowMoved() {
    SDL_Window* window = switchableWindow();
    if (window == nullptr) return false;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    if (x == lastWindowX && y == lastWindowY) return false;
    lastWindowX = x;
    lastWindowY = y;
    return true;
}

void ApplicationWindow::installSdlEventFilter() {
    if (listener == nullptr || !listener->usesWindowMessageFilter() || eventFilterInstalled || sdlWindow == nullptr)
        return;
    if (SDL_GetEventFilter(&previousEventFilter, &previousEventFilterUserdata) != SDL_TRUE) {
        previousEventFilter = nullptr;
        previousEventFilterUserdata = nullptr;
    }
    filterLink = new FilterLink;
    filterLink->window = this;
    filterLink->previous = previousEventFilter;
    filterLink->previousUserdata = previousEventFilterUserdata;
    SDL_SetEventFilter(&FilterLink::filter, filterLink);
    eventFilterInstalled = true;
}

void ApplicationWindow::makeResizable() {
    if (sdlWindow != nullptr) SDL_SetWindowResizable(sdlWindow, SDL_TRUE);
}

}  // namespace Lumbrix
