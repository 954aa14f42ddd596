// The renderer's window on a real X server (Xvfb): attaching to the host's
// SDL window, the developer-mode event filter, full screen and the refresh
// rate.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

#include "lumbrix/application_window.h"
#include "testbench/await.h"
#include "testbench/sdl_video.h"

namespace {

using Lumbrix::ApplicationWindow;

// The filters also see SDL's own events (window events arriving late, the
// marker SDL_PollEvent pushes): only the tests' own are recorded.
bool pushedByTest(std::uint32_t type) { return type == SDL_KEYDOWN || type == SDL_USEREVENT; }

// Takes the application's place towards the window: it decides whether filters are wanted and
// which events are consumed, and keeps a list of what reached it.
class RecordingListener : public ApplicationWindow::Listener {
public:
    explicit RecordingListener(bool developerMode) : developer(developerMode) {}
    bool usesWindowMessageFilter() override { return developer; }
    // Consumes key presses, lets everything else through.
    bool sdlEventFilter(SDL_Event* event) override {
        // Recorded before the answer is given, so consumed events appear in the list as well as
        // those let through.
        if (pushedByTest(event->type)) seen.push_back(event->type);
        return event->type == SDL_KEYDOWN;
    }
    bool windowMessageFilter(std::uint32_t, std::uintptr_t, std::intptr_t) override { return false; }

    bool developer;
    std::vector<std::uint32_t> seen;
};

// An SDL filter is a plain function, so its record is kept at file level and emptied in SetUp.
std::vector<std::uint32_t> g_previousSeen;
// The user data points to an int that serves as the answer: 0 drops the event, 1 keeps it. A test
// can change the int while the filter is installed.
int previousFilter(void* answer, SDL_Event* event) {
    if (pushedByTest(event->type)) g_previousSeen.push_back(event->type);
    return *static_cast<int*>(answer);
}

class ApplicationWindowTest : public testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts one)";
        ASSERT_TRUE(testbench::startSdlX11Video());
        g_previousSeen.clear();
        // The host's window: the first the process makes, id 1.
        host = SDL_CreateWindow("host", 100, 50, 640, 480, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
        ASSERT_NE(host, nullptr);
        // In developer mode the window attaches to SDL's window 1, so the tests depend on the host
        // having this id.
        ASSERT_EQ(SDL_GetWindowID(host), 1u);
        pump();
        SDL_SysWMinfo info;
        // SDL_GetWindowWMInfo reads the version field to learn the layout the caller expects and
        // fails if it is not filled in first.
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(host, &info));
        handle.display = info.info.x11.display;
        handle.window = info.info.x11.window;
    }
    void TearDown() override {
        // The installed filter may refer to a listener or an answer that lived in the test body
        // and is gone by now, so it is removed before anything below can produce events.
        SDL_SetEventFilter(nullptr, nullptr);
        // TearDown also runs after a skipped or failed SetUp, when there may be no window yet.
        if (host != nullptr) SDL_DestroyWindow(host);
        // With video shut down between tests, the next host window is again the first one and gets
        // id 1.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Gives the X server at least 20 ms, ten rounds of 2 ms, to answer a change and SDL the chance
    // to take it in. The queue is then emptied so late window events do not reach the checks.
    static void pump() {
        for (int i = 0; i < 10; i++) {
            SDL_PumpEvents();
            SDL_Delay(2);
        }
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // Pushes an event and reports whether it reached SDL's queue.
    static bool delivered(std::uint32_t type) {
        // An older event of the same type would otherwise be taken for the one pushed here.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
        SDL_Event got;
        bool found = false;
        while (SDL_PollEvent(&got) == 1) found = found || got.type == type;
        return found;
    }

    // Moves the host's window and waits until the server has placed it there.
    bool moveHost(int x, int y) {
        SDL_SetWindowPosition(host, x, y);
        return testbench::await([&] {
            SDL_PumpEvents();
            int atX = 0, atY = 0;
            SDL_GetWindowPosition(host, &atX, &atY);
            return atX == x && atY == y;
        });
    }

    // The rectangle holds edges and not a size: a window at 100, 50 of 640 x 480 gives {100, 50,
    // 740, 530}.
    static ApplicationWindow::WindowRect rectOf(SDL_Window* window) {
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        return {x, y, x + w, y + h};
    }

    SDL_Window* host = nullptr;
    torvid::RenderWindow handle{};
};

TEST_F(ApplicationWindowTest, InDeveloperModeItAttachesToWindowOne) {
    RecordingListener developer(true), player(false);
    ApplicationWindow withFilters, without;
    withFilters.setup(handle, &developer, 1);
    without.setup(handle, &player, 1);
    EXPECT_EQ(withFilters.sdlWindow, host);
    EXPECT_EQ(withFilters.windowHandle.window, handle.window);
    // Without developer mode no SDL window is attached, yet the native handle is kept, which is
    // all that presenting needs.
    EXPECT_EQ(without.sdlWindow, nullptr);
    EXPECT_EQ(without.windowHandle.window, handle.window);
}

TEST_F(ApplicationWindowTest, TheFilterExistsOnlyInDeveloperModeAndAfterTheFirstScreenUpdate) {
    RecordingListener player(false);
    ApplicationWindow window;
    window.setup(handle, &player, 1);
    window.installSdlEventFilter();
    SDL_EventFilter filter = nullptr;
    void* userdata = nullptr;
    // SDL returns false when no filter is set, so the request to install one had no effect for
    // this listener.
    EXPECT_FALSE(SDL_GetEventFilter(&filter, &userdata));
    EXPECT_TRUE(delivered(SDL_KEYDOWN));
    EXPECT_TRUE(player.seen.empty());

    RecordingListener developer(true);
    ApplicationWindow inspected;
    inspected.setup(handle, &developer, 1);
    EXPECT_TRUE(delivered(SDL_KEYDOWN));  // not installed before a screen update
    EXPECT_TRUE(developer.seen.empty());
    inspected.installSdlEventFilter();
    EXPECT_TRUE(inspected.eventFilterInstalled);
    // The same event was delivered a few lines above; the only difference is that the filter is
    // now installed.
    EXPECT_FALSE(delivered(SDL_KEYDOWN));
    EXPECT_TRUE(delivered(SDL_USEREVENT));
    EXPECT_EQ(developer.seen, (std::vector<std::uint32_t>{SDL_KEYDOWN, SDL_USEREVENT}));
}

TEST_F(ApplicationWindowTest, TheFilterChainsToThePreviousOneAndIsGoneWithTheWindow) {
    int answer = 0;  // the previous filter drops what reaches it
    SDL_SetEventFilter(previousFilter, &answer);
    RecordingListener developer(true);
    {
        ApplicationWindow window;
        window.setup(handle, &developer, 1);
        window.installSdlEventFilter();
        // The earlier filter is kept together with its user data. Both are needed, to pass on
        // events the listener lets through and to put the filter back later.
        EXPECT_EQ(window.previousEventFilter, &previousFilter);
        EXPECT_EQ(window.previousEventFilterUserdata, &answer);
        EXPECT_FALSE(delivered(SDL_KEYDOWN));  // consumed by the listener
        EXPECT_TRUE(g_previousSeen.empty());
        EXPECT_FALSE(delivered(SDL_USEREVENT));  // the previous filter's answer
        EXPECT_EQ(g_previousSeen, (std::vector<std::uint32_t>{SDL_USEREVENT}));
        answer = 1;
        EXPECT_TRUE(delivered(SDL_USEREVENT));
    }
    SDL_EventFilter filter = nullptr;
    void* userdata = nullptr;
    // The window's destructor put the earlier filter back with its own user data, and the listener
    // hears nothing more.
    ASSERT_TRUE(SDL_GetEventFilter(&filter, &userdata));
    EXPECT_EQ(filter, &previousFilter);
    EXPECT_EQ(userdata, &answer);
    const std::size_t seenBefore = developer.seen.size();
    EXPECT_TRUE(delivered(SDL_KEYDOWN));
    EXPECT_EQ(developer.seen.size(), seenBefore);
}

// A filter someone installed in front of the window's, calling it.
SDL_EventFilter g_behindFilter = nullptr;
void* g_behindUserdata = nullptr;
// Forwards to the window's filter with the user data it was installed with, and so keeps calling
// it after the window is gone.
int frontFilter(void*, SDL_Event* event) { return g_behindFilter(g_behindUserdata, event); }

TEST_F(ApplicationWindowTest, AFilterInFrontThatStillCallsOursNeverReachesADestroyedWindow) {
    int answer = 1;
    SDL_SetEventFilter(previousFilter, &answer);
    RecordingListener developer(true);
    {
        ApplicationWindow window;
        window.setup(handle, &developer, 1);
        window.installSdlEventFilter();
        ASSERT_TRUE(SDL_GetEventFilter(&g_behindFilter, &g_behindUserdata));
        // With another filter in front, the window cannot take itself out of the chain when it is
        // destroyed; its filter function will still be called with the old user data.
        SDL_SetEventFilter(frontFilter, nullptr);
    }
    // The listener would have consumed a key press. Its delivery, seen by the earlier filter
    // alone, shows that the orphaned filter skips the window and passes the event on.
    EXPECT_TRUE(delivered(SDL_KEYDOWN));
    EXPECT_TRUE(developer.seen.empty());
    EXPECT_EQ(g_previousSeen, (std::vector<std::uint32_t>{SDL_KEYDOWN}));
}

TEST_F(ApplicationWindowTest, FullScreenTwiceKeepsTheSavedRectangle) {
    RecordingListener developer(true);
    ApplicationWindow window;
    window.setup(handle, &developer, 1);
    const ApplicationWindow::WindowRect windowed = rectOf(host);
    window.setFullScreen(true);
    pump();
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    EXPECT_TRUE(window.fullScreen);
    EXPECT_EQ(window.lastWindowRect, windowed);
    EXPECT_EQ(rectOf(host), (ApplicationWindow::WindowRect{display.x, display.y, display.x + display.w,
                                                            display.y + display.h}));
    EXPECT_NE(SDL_GetWindowFlags(host) & SDL_WINDOW_BORDERLESS, 0u);
    // Entering again must not save the current rectangle, which is now the whole display, or
    // leaving would have no window size to go back to.
    window.setFullScreen(true);
    pump();
    EXPECT_EQ(window.lastWindowRect, windowed);
    window.setFullScreen(false);
    pump();
    EXPECT_FALSE(window.fullScreen);
    EXPECT_EQ(rectOf(host), windowed);
    // The border is taken away for full screen only and comes back with the old rectangle.
    EXPECT_EQ(SDL_GetWindowFlags(host) & SDL_WINDOW_BORDERLESS, 0u);
}

TEST_F(ApplicationWindowTest, LeavingFullScreenEnteredFromAMaximisedWindowMaximisesAgain) {
    RecordingListener developer(true);
    ApplicationWindow window;
    window.setup(handle, &developer, 1);
    SDL_MaximizeWindow(host);
    pump();
    ASSERT_NE(SDL_GetWindowFlags(host) & SDL_WINDOW_MAXIMIZED, 0u);
    window.setFullScreen(true);
    pump();
    // Full screen clears the maximised flag, so the state has to be remembered separately; the
    // rectangle alone could not restore it.
    EXPECT_TRUE(window.lastMaximized);
    EXPECT_EQ(SDL_GetWindowFlags(host) & SDL_WINDOW_MAXIMIZED, 0u);
    window.setFullScreen(false);
    pump();
    EXPECT_NE(SDL_GetWindowFlags(host) & SDL_WINDOW_MAXIMIZED, 0u);
}

// The host's window switches without developer mode too (no input filter
// is installed then).
TEST_F(ApplicationWindowTest, WithoutDeveloperModeFullScreenStillSwitchesTheHostsWindow) {
    RecordingListener player(false);
    ApplicationWindow window;
    window.setup(handle, &player, 1);
    EXPECT_EQ(window.sdlWindow, nullptr);
    // Switching has to find the host's window through the native handle here, as no SDL window is
    // attached.
    const ApplicationWindow::WindowRect windowed = rectOf(host);
    window.setFullScreen(true);
    pump();
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    EXPECT_EQ(rectOf(host), (ApplicationWindow::WindowRect{display.x, display.y, display.x + display.w,
                                                            display.y + display.h}));
    window.setFullScreen(false);
    pump();
    EXPECT_EQ(rectOf(host), windowed);
}

TEST_F(ApplicationWindowTest, FullScreenSwitchesRunOnTheThreadThatOwnsTheWindow) {
    RecordingListener developer(true);
    ApplicationWindow window;
    window.setup(handle, &developer, 1);
    std::deque<std::function<void()>> mainThreadQueue;
    // The test's queue takes the place of the main thread's: an operation put there runs only when
    // the test calls it.
    window.setOwnerThreadPost([&](std::function<void()> operation) { mainThreadQueue.push_back(std::move(operation)); });
    const ApplicationWindow::WindowRect windowed = rectOf(host);
    std::thread graphics([&] { window.setFullScreen(true); });
    graphics.join();
    EXPECT_EQ(rectOf(host), windowed);  // nothing done on the graphics thread
    ASSERT_EQ(mainThreadQueue.size(), 1u);
    // Run on this thread, which made the host window. Only now does the rectangle change, and the
    // saved one is still that of the window before the switch.
    mainThreadQueue.front()();
    pump();
    EXPECT_NE(rectOf(host), windowed);
    EXPECT_EQ(window.lastWindowRect, windowed);
}

struct RateCase {
    std::uint32_t frequency, rate;
};

class DisplayRefreshRate : public testing::TestWithParam<RateCase> {};

TEST_P(DisplayRefreshRate, RoundsAFrequencyEndingInNineUp) {
    EXPECT_EQ(ApplicationWindow::displayRefreshRate(GetParam().frequency), GetParam().rate);
}

// Only a last digit of nine is rounded up: 59 becomes 60 and 119 becomes 120, while 143 stays.
// This suits rates such as 59.94 Hz that are reported cut to a whole number. 0 stays 0.
INSTANTIATE_TEST_SUITE_P(Table, DisplayRefreshRate,
                         testing::Values(RateCase{59, 60}, RateCase{144, 144}, RateCase{119, 120}, RateCase{143, 143},
                                         RateCase{60, 60}, RateCase{0, 0}));

TEST_F(ApplicationWindowTest, TheRefreshRateIsTheDisplaysThroughTheRule) {
    RecordingListener developer(true);
    ApplicationWindow window;
    window.setup(handle, &developer, 1);
    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(host), &mode), 0);
    window.detectRefreshRate();
    // The expected value goes through the same rule, so the test holds for whatever rate the X
    // server reports.
    EXPECT_EQ(window.getRefreshRate(), ApplicationWindow::displayRefreshRate(static_cast<std::uint32_t>(mode.refresh_rate)));
}

TEST_F(ApplicationWindowTest, AMoveIsSeenOnceAndTheFirstCheckCountsAsOne) {
    RecordingListener developer(true);
    ApplicationWindow window;
    window.setup(handle, &developer, 1);
    // There is no remembered position before the first check, so it counts as a move; the second
    // finds the position unchanged.
    EXPECT_TRUE(window.detectWindowMoved());
    EXPECT_FALSE(window.detectWindowMoved());
    ASSERT_TRUE(moveHost(300, 200));
    EXPECT_TRUE(window.detectWindowMoved());
    EXPECT_EQ(window.lastWindowX, 300);
    // The check stores the new position as it reports the move, so one move is reported once.
    EXPECT_FALSE(window.detectWindowMoved());
}

// Without developer mode no SDL window is taken for the filter, and the
// host's window is still watched: moving it to another display re-detects
// the refresh rate.
TEST_F(ApplicationWindowTest, WithoutDeveloperModeAMoveIsSeenToo) {
    RecordingListener player(false);
    ApplicationWindow window;
    window.setup(handle, &player, 1);
    ASSERT_EQ(window.sdlWindow, nullptr);
    EXPECT_TRUE(window.detectWindowMoved());
    EXPECT_FALSE(window.detectWindowMoved());
    ASSERT_TRUE(moveHost(260, 140));
    EXPECT_TRUE(window.detectWindowMoved());
    EXPECT_EQ(window.lastWindowX, 260);
    EXPECT_EQ(window.lastWindowY, 140);
    EXPECT_FALSE(window.detectWindowMoved());
}

TEST_F(ApplicationWindowTest, CreateMakesACentredWindowOf1280By720) {
    RecordingListener developer(true);
    ApplicationWindow window;
    window.create("Lumbrix", &developer);
    ASSERT_NE(window.sdlWindow, nullptr);
    EXPECT_NE(window.windowHandle.window, 0u);
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    pump();
    // Worked for a display of 1920 x 1080: the left edge is (1920 - 1280) / 2 = 320 and the top
    // (1080 - 720) / 2 = 180, giving {320, 180, 1600, 900}.
    EXPECT_EQ(rectOf(window.sdlWindow), (ApplicationWindow::WindowRect{(display.w - 1280) / 2, (display.h - 720) / 2,
                                                                        (display.w - 1280) / 2 + 1280,
                                                                        (display.h - 720) / 2 + 720}));
    SDL_DestroyWindow(window.sdlWindow);
}

}  // namespace
