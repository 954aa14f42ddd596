// The program itself under the X server: it opens its window, starts its
// renderer context, pumps its events every millisecond (seen by the UI
// trace), and closing the window ends it with status 0.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "process_test_rom.h"
#include "testbench/await.h"
#include "testbench/temp_folder.h"
#include "x11_test_window.h"

// After the test headers: Xlib's macros (None, Success) would break them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace host_test {
namespace {

namespace fs = std::filesystem;

// Other tests may have windows of the same title open: the program's own is
// the one whose _NET_WM_PID is the child's.
bool window_pid_is(Display* d, Window w, pid_t pid) {
    const Atom wm_pid = XInternAtom(d, "_NET_WM_PID", True);
    if (wm_pid == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) != Success)
        return false;
    const bool match = data != nullptr && count == 1 && format == 32 && *reinterpret_cast<unsigned long*>(data) ==
                                                                              static_cast<unsigned long>(pid);
    if (data != nullptr) XFree(data);
    return match;
}

// Windows of tests beside this one come and go while the tree is walked: a
// window gone between the query and the next request is an X error that
// Xlib's default handler would end this program for. Ignored here, the walk
// passes over it.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

Window find_window_in(Display* d, Window w, pid_t pid);

Window find_window(Display* d, Window w, pid_t pid) {
    const auto previous = XSetErrorHandler(ignore_x_error);
    const Window found = find_window_in(d, w, pid);
    XSync(d, False);
    XSetErrorHandler(previous);
    return found;
}

Window find_window_in(Display* d, Window w, pid_t pid) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) != 0 && name != nullptr) {
        const bool ours = std::strcmp(name, "Velquora: Zephred") == 0 && window_pid_is(d, w, pid);
        XFree(name);
        if (ours) return w;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) found = find_window_in(d, children[i], pid);
    if (children != nullptr) XFree(children);
    return found;
}

// What a window manager sends when the user closes the window.
void ask_to_close(Display* d, Window w) {
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XFlush(d);
}

using testbench::await;

// The first two words of the window's icon property: its width and height
// (0, 0 when it has none).
std::pair<unsigned long, unsigned long> icon_size(Display* d, Window w) {
    const Atom icon = XInternAtom(d, "_NET_WM_ICON", True);
    if (icon == None) return {0, 0};
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, icon, 0, 2, False, XA_CARDINAL, &type, &format, &count, &after, &data) != Success)
        return {0, 0};
    std::pair<unsigned long, unsigned long> size{0, 0};
    if (data != nullptr && count == 2 && format == 32) {
        const auto* words = reinterpret_cast<unsigned long*>(data);
        size = {words[0], words[1]};
    }
    if (data != nullptr) XFree(data);
    return size;
}

// Starts `program` in `folder` with `switches` set to 1 (VQ_AUTOSTART unset
// otherwise) and, with `dump`, the synthetic dump as its argument; its
// standard error goes to stderr.txt there and its data to data/.
pid_t start_program(const char* program, const testbench::TempFolder& folder, const std::vector<const char*>& switches,
                    bool dump) {
    const fs::path err_path = folder.path() / "stderr.txt";
    const std::string data_home = (folder.path() / "data").string();
    const fs::path rom = folder.path() / "dump.z64";
    if (dump) testbench::write_file(rom, velquora_test::process_test_rom());
    const pid_t pid = fork();
    if (pid == 0) {
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = open("/dev/null", O_WRONLY);
        if (err < 0 || null < 0 || chdir(folder.path().c_str()) != 0) _exit(120);
        dup2(null, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        setenv("XDG_DATA_HOME", data_home.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("VQ_AUTOSTART");
        for (const char* name : switches) setenv(name, "1", 1);
        if (dump) {
            execl(program, program, rom.c_str(), static_cast<char*>(nullptr));
        } else {
            execl(program, program, static_cast<char*>(nullptr));
        }
        _exit(121);
    }
    return pid;
}

// The process tests' build of the program, with the synthetic dump.
pid_t start_test_program(const testbench::TempFolder& folder, const std::vector<const char*>& switches) {
    return start_program(VQ_PROCESS_TEST_PROGRAM, folder, switches, true);
}

TEST(ProgramRun, ItsWindowCarriesTheShippedIconAndClosingItEndsTheProgramWithStatusZero) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    testbench::TempFolder folder;
    const fs::path err_path = folder.path() / "stderr.txt";
    const std::string data_home = (folder.path() / "data").string();
    const pid_t pid = start_program(VQ_PROGRAM, folder, {"VQ_TRACE_UI"}, false);
    ASSERT_GT(pid, 0);

    Window window = 0;
    const bool opened = await([&] { return (window = find_window(display, DefaultRootWindow(display), pid)) != 0; });
    // The pump's trace line shows the main loop running with the renderer
    // started and drawing the launcher through the UI's hooks.
    const bool pumped = opened && await([&] {
        return testbench::read_text_file(err_path).find("[ui] a context is SHOWN, game not started") != std::string::npos;
    });
    const std::pair<unsigned long, unsigned long> icon = opened ? icon_size(display, window) : std::pair{0ul, 0ul};
    if (opened) ask_to_close(display, window);
    else kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    XCloseDisplay(display);

    const std::string err = testbench::read_text_file(err_path);
    EXPECT_TRUE(opened) << err;
    EXPECT_TRUE(pumped) << err;
    ASSERT_TRUE(WIFEXITED(status)) << err;
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    EXPECT_EQ(err.find("[Error]"), std::string::npos) << err;
    EXPECT_EQ(err.find("window icon"), std::string::npos) << err;
    EXPECT_EQ(icon, (std::pair{64ul, 64ul}));
    // The first run leaves the four settings files with their defaults.
    for (const char* name : {"general.json", "graphics.json", "controls.json", "sound.json"})
        EXPECT_EQ(testbench::read_text_file(fs::path(data_home) / "Velquora" / name),
                  testbench::read_text_file(fs::path(VQ_SETTINGS_GOLDEN_DIR) / name))
            << name;
}

// The window's contents kept off the screen for as long as `connection`
// stays open, so windows of other tests that lie over it change nothing
// that xwd reads from it.
bool redirect_window(xcb_connection_t* connection, Window window) {
    if (xcb_connection_has_error(connection) != 0) return false;
    std::free(xcb_composite_query_version_reply(
        connection, xcb_composite_query_version(connection, XCB_COMPOSITE_MAJOR_VERSION, XCB_COMPOSITE_MINOR_VERSION),
        nullptr));
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_composite_redirect_window_checked(connection, static_cast<xcb_window_t>(window),
                                                          XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    std::free(error);
    return error == nullptr;
}

// Waits up to the await limit for the child to end; kills it after that.
bool await_end(pid_t pid, int& status) {
    const bool ended = await([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    return ended;
}

// One run of the process tests' program with its window: started with the
// given switches, its window found and redirected so screenshots read it.
// `finish` waits for the end (a program that does not end, or whose window
// never opened, is killed); the X connections close with the run.
struct ProgramWindowRun {
    Display* display = XOpenDisplay(nullptr);
    testbench::TempFolder folder;
    pid_t pid = 0;
    Window window = 0;
    bool opened = false;
    bool redirected = false;
    xcb_connection_t* connection = nullptr;
    int status = 0;

    void start(const std::vector<const char*>& switches) {
        pid = start_test_program(folder, switches);
        if (pid <= 0) return;
        opened = await([&] { return (window = find_window(display, DefaultRootWindow(display), pid)) != 0; });
        connection = xcb_connect(nullptr, nullptr);
        redirected = opened && redirect_window(connection, window);
    }
    fs::path err_path() const { return folder.path() / "stderr.txt"; }
    std::string err() const { return testbench::read_text_file(err_path()); }
    bool finish(bool wait) {
        if (wait) return await_end(pid, status);
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return false;
    }
    ~ProgramWindowRun() {
        if (connection != nullptr) xcb_disconnect(connection);
        if (display != nullptr) XCloseDisplay(display);
    }
};

// Where the launcher shows the style sheet's own colours in the 1280 x 720
// window: the background (#10141c) and the buttons (#243044) in the
// "Select ROM", "Start game" and "Exit" rows (420 dp wide around the middle).
struct LauncherProbe {
    std::uint32_t x, y;
    std::array<std::uint8_t, 3> colour;
};
constexpr std::array<std::uint8_t, 3> launcher_background{0x10, 0x14, 0x1c}, launcher_button{0x24, 0x30, 0x44};
constexpr LauncherProbe launcher_probes[] = {{100, 100, launcher_background}, {1270, 10, launcher_background},
                                             {640, 620, launcher_background}, {760, 260, launcher_button},
                                             {760, 340, launcher_button},     {760, 550, launcher_button}};

bool shows_launcher(Window window, std::optional<torvid::testing_support::WindowImage>& shot) {
    shot = torvid::testing_support::windowScreenshot(window);
    if (!shot || shot->width != 1280 || shot->height != 720) return false;
    for (const LauncherProbe& p : launcher_probes)
        if (shot->at(p.x, p.y) != p.colour) return false;
    return true;
}

// The launcher over the renderer's frame, styled by the program's style
// sheet: its background and button colours at probes inside the layout's
// boxes (the window is 1280 x 720; the buttons are 420 dp wide around the
// middle). Closing the window before a start ends the program at once.
TEST(ProgramRun, TheProcessTestBuildShowsTheStyledLauncherWithAStoredDump) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
    ProgramWindowRun run;
    ASSERT_NE(run.display, nullptr);
    run.start({"VQ_TEST_REAL_RENDERER"});
    ASSERT_GT(run.pid, 0);
    const Window window = run.window;
    const bool opened = run.opened;
    const bool redirected = run.redirected;
    std::optional<torvid::testing_support::WindowImage> shot;
    const bool shown = redirected && await([&] { return shows_launcher(window, shot); });
    if (opened) ask_to_close(run.display, window);
    const bool ended = run.finish(opened);
    const int status = run.status;
    const std::string err = run.err();
    EXPECT_TRUE(opened) << err;
    EXPECT_TRUE(shown) << err;
    if (shot && shot->width == 1280 && shot->height == 720) {
        for (const LauncherProbe& p : launcher_probes) EXPECT_EQ(shot->at(p.x, p.y), p.colour) << p.x << ", " << p.y;
    }
    EXPECT_TRUE(ended) << err;
    ASSERT_TRUE(WIFEXITED(status)) << err;
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    EXPECT_EQ(err.find("cannot read"), std::string::npos) << err;
}

// Clicks at (x, y) in the window (raised first) until `done`, up to ten
// times: windows of tests running beside this one lie at the same place on
// the screen and may take a click meant for it.
template <typename Done>
bool click_until(Window window, int x, int y, Done done) {
    const std::string id = std::to_string(window);
    const std::string click = "xdotool windowraise " + id + " sleep 0.2 mousemove --window " + id +
                              " 300 300 sleep 0.2 mousemove --window " + id + " " + std::to_string(x) + " " +
                              std::to_string(y) + " sleep 0.2 click 1";
    for (int attempt = 0; attempt < 10; attempt++) {
        if (std::system(click.c_str()) != 0) return false;
        for (int i = 0; i < 100; i++) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return false;
}

// A click on "Start game" (xdotool, at the button's row) starts the game:
// the test entry runs, plays its rounds and quits, and the program ends
// with status 0.
TEST(ProgramRun, AClickOnStartGameInTheLauncherBootsTheTestEntry) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
    ProgramWindowRun run;
    ASSERT_NE(run.display, nullptr);
    run.start({"VQ_TEST_REAL_RENDERER"});
    ASSERT_GT(run.pid, 0);
    const Window window = run.window;
    const bool opened = run.opened;
    const bool redirected = run.redirected;
    std::optional<torvid::testing_support::WindowImage> shot;
    const bool shown = redirected && await([&] { return shows_launcher(window, shot); });
    const fs::path err_path = run.err_path();
    const bool started = shown && click_until(window, 640, 328, [&] {
        return testbench::read_text_file(err_path).find("[test] entry function runs") != std::string::npos;
    });
    const bool ended = run.finish(opened);
    const int status = run.status;
    const std::string err = testbench::read_text_file(err_path);
    EXPECT_TRUE(shown) << err;
    EXPECT_TRUE(started) << err;
    EXPECT_TRUE(ended) << err;
    EXPECT_NE(err.find("[test] entry function runs\n"), std::string::npos) << err;
    EXPECT_NE(err.find("[test] answers: 10 20 30\n"), std::string::npos) << err;
    ASSERT_TRUE(WIFEXITED(status)) << err;
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
}

// The launcher by keys (xdotool): the keys reach its buttons. The focus
// look (#3a5480) lands on "Select ROM" and Down moves it to "Start game"
// (a dump is stored), whose Return boots the test entry. A first key after
// the pointer entered the window only brings the focus back (mouse mode
// had taken it away), so Down is pressed until "Start game" has the look
// and "Select ROM" has lost it. Hover shows the same look, so the pointer
// (where an earlier test left it, perhaps over a button) is moved onto the
// background first.
TEST(ProgramRun, DownAndReturnInTheLauncherBootTheTestEntry) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
    ProgramWindowRun run;
    ASSERT_NE(run.display, nullptr);
    run.start({"VQ_TEST_REAL_RENDERER"});
    ASSERT_GT(run.pid, 0);
    const Window window = run.window;
    const bool redirected = run.redirected;
    std::optional<torvid::testing_support::WindowImage> shot;
    const bool shown = redirected && await([&] { return shows_launcher(window, shot); });
    const fs::path err_path = run.err_path();
    constexpr std::array<std::uint8_t, 3> focus_look{0x3a, 0x54, 0x80};
    auto looks_focused = [&](std::uint32_t x, std::uint32_t y) {
        shot = torvid::testing_support::windowScreenshot(window);
        return shot && shot->width == 1280 && shot->height == 720 && shot->at(x, y) == focus_look;
    };
    const std::string away = "xdotool mousemove --window " + std::to_string(window) + " 20 20";
    if (shown) {
        EXPECT_EQ(std::system(away.c_str()), 0);
    }
    const std::string down = "xdotool windowfocus --sync " + std::to_string(window) + " key Down";
    bool start_focused = false;
    for (int attempt = 0; shown && attempt < 3 && !start_focused; attempt++) {
        EXPECT_EQ(std::system(down.c_str()), 0);
        for (int i = 0; i < 75 && !start_focused; i++) {
            start_focused = looks_focused(760, 340) && shot->at(760, 260) == launcher_button;
            if (!start_focused) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    const bool select_rom_plain = shot && shot->width == 1280 && shot->at(760, 260) == launcher_button;
    bool started = false;
    if (start_focused) {
        const std::string enter = "xdotool windowfocus --sync " + std::to_string(window) + " key Return";
        EXPECT_EQ(std::system(enter.c_str()), 0);
        started = await([&] {
            return testbench::read_text_file(err_path).find("[test] entry function runs") != std::string::npos;
        });
    }
    const bool ended = run.finish(started);
    const int status = run.status;
    const std::string err = testbench::read_text_file(err_path);
    EXPECT_TRUE(shown) << err;
    EXPECT_TRUE(start_focused) << "\"Start game\" never showed the focus look\n" << err;
    EXPECT_TRUE(select_rom_plain) << "the focus look left \"Select ROM\"";
    EXPECT_TRUE(started) << err;
    EXPECT_TRUE(ended) << err;
    EXPECT_NE(err.find("[test] answers: 10 20 30\n"), std::string::npos) << err;
    ASSERT_TRUE(WIFEXITED(status)) << err;
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
}

// The Mods tab with a fixture mod laid in the mods folder before the start:
// a click on "Mods" in the launcher opens the configuration menu on that
// tab, whose list builds the mod's entry (its thumbnail is asked for by
// the mod's id) and covers the launcher.
TEST(ProgramRun, TheModsButtonOpensTheModsTabWithAFixtureMod) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
    ProgramWindowRun run;
    ASSERT_NE(run.display, nullptr);
    const fs::path mod = run.folder.path() / "data" / "Velquora" / "mods" / "fixture";
    fs::create_directories(mod);
    testbench::write_text_file(mod / "mod.json",
                          std::string(R"({"game_id": "velquora", "id": "fixture_mod", "display_name": "Fixture Mod", )"
                                      R"("version": "1.0.0", "authors": ["Tester"], "minimum_zephr_version": "0.0.1"})"));
    run.start({"VQ_TEST_REAL_RENDERER"});
    ASSERT_GT(run.pid, 0);
    const Window window = run.window;
    const bool opened = run.opened;
    const bool redirected = run.redirected;
    std::optional<torvid::testing_support::WindowImage> shot;
    const bool shown = redirected && await([&] { return shows_launcher(window, shot); });
    const fs::path err_path = run.err_path();
    const bool listed = shown && click_until(window, 640, 488, [&] {
        return testbench::read_text_file(err_path).find("\"?/mods/fixture_mod/thumb\"") != std::string::npos;
    });
    const bool covered = listed && await([&] { return !shows_launcher(window, shot) && shot.has_value(); });
    if (opened) ask_to_close(run.display, window);
    const bool ended = run.finish(opened);
    const int status = run.status;
    const std::string err = testbench::read_text_file(err_path);
    EXPECT_TRUE(shown) << err;
    EXPECT_TRUE(listed) << err;
    EXPECT_TRUE(covered);
    EXPECT_TRUE(ended) << err;
    ASSERT_TRUE(WIFEXITED(status)) << err;
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
}

// The process tests' build of the program with its own renderer: a guest
// thread submits graphics tasks (the fill-rectangle frame under a microcode
// the renderer's detection knows) and shows their framebuffer. The window
// shows the red rectangle in the middle of the console's picture and black
// around it; closing the window asks whether to quit, and Quit ends the
// program with status 0.
TEST(ProgramRun, TheProcessTestBuildShowsTheFrameItsGuestThreadDrewAndEndsWhenItsWindowCloses) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
    ProgramWindowRun run;
    ASSERT_NE(run.display, nullptr);
    const fs::path err_path = run.err_path();
    run.start({"VQ_AUTOSTART", "VQ_TEST_DRAW_FRAME"});
    ASSERT_GT(run.pid, 0);
    const Window window = run.window;
    const bool opened = run.opened;
    const bool redirected = run.redirected;
    const bool submitted = opened && await([&] {
        return testbench::read_text_file(err_path).find("[test] frame submitted") != std::string::npos;
    });
    std::optional<torvid::testing_support::WindowImage> shot;
    auto shows_frame = [&] {
        shot = torvid::testing_support::windowScreenshot(window);
        if (!shot || shot->width < 200 || shot->height < 200) return false;
        const std::uint32_t cx = shot->width / 2, cy = shot->height / 2;
        return shot->at(cx, cy) == std::array<std::uint8_t, 3>{255, 0, 0} &&
               shot->at(cx, shot->height / 10) == std::array<std::uint8_t, 3>{0, 0, 0};
    };
    const bool shown = submitted && redirected && await(shows_frame);
    const std::optional<torvid::testing_support::WindowImage> frame = shot;
    // During play the close asks first: the quit prompt dims the frame, and
    // its Quit button (the focus starts on Cancel) ends the program.
    bool prompted = false;
    if (opened) {
        ask_to_close(run.display, window);
        prompted = shown && await([&] {
            shot = torvid::testing_support::windowScreenshot(window);
            return shot && shot->width == frame->width &&
                   shot->at(shot->width / 2, shot->height / 10) != std::array<std::uint8_t, 3>{0, 0, 0};
        });
        const std::string keys = "xdotool windowfocus --sync " + std::to_string(window) + " key Left Return";
        if (prompted) {
            EXPECT_EQ(std::system(keys.c_str()), 0);
        }
    }
    const bool ended = run.finish(opened);
    const int status = run.status;

    const std::string err = testbench::read_text_file(err_path);
    EXPECT_TRUE(opened) << err;
    EXPECT_TRUE(redirected);
    EXPECT_TRUE(submitted) << err;
    EXPECT_TRUE(shown) << err;
    if (frame && frame->width >= 200) {
        EXPECT_EQ(frame->at(frame->width / 2, frame->height / 2), (std::array<std::uint8_t, 3>{255, 0, 0}));
        EXPECT_EQ(frame->at(frame->width / 2, frame->height / 10), (std::array<std::uint8_t, 3>{0, 0, 0}));
    }
    EXPECT_TRUE(prompted);
    EXPECT_TRUE(ended) << err;
    ASSERT_TRUE(WIFEXITED(status)) << err;
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    EXPECT_EQ(err.find("Unable to find a matching GBI"), std::string::npos) << err;
}

}  // namespace
}  // namespace host_test
