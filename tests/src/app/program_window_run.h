// Runs of the program under the X server for the tests that drive its
// window: starting it in a temporary folder, finding its window among those
// of other tests, keeping the window's contents off the screen for
// screenshots, the launcher's colours, clicks, and the end of the run.
// Include it after the test headers: Xlib's macros (None, Success) would
// break them.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "process_test_rom.h"
#include "testbench/await.h"
#include "testbench/temp_folder.h"
#include "x11_test_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace host_test {

namespace fs = std::filesystem;

// Other tests may have windows of the same title open: the program's own is
// the one whose _NET_WM_PID is the child's.
inline bool window_pid_is(Display* d, Window w, pid_t pid) {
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
inline int ignore_x_error(Display*, XErrorEvent*) { return 0; }

inline Window find_window_in(Display* d, Window w, pid_t pid);

inline Window find_window(Display* d, Window w, pid_t pid) {
    const auto previous = XSetErrorHandler(ignore_x_error);
    const Window found = find_window_in(d, w, pid);
    XSync(d, False);
    XSetErrorHandler(previous);
    return found;
}

inline Window find_window_in(Display* d, Window w, pid_t pid) {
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
inline void ask_to_close(Display* d, Window w) {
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
inline std::pair<unsigned long, unsigned long> icon_size(Display* d, Window w) {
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

// Starts `program` in `folder` with `switches` set (a switch "NAME" to 1, a
// switch "NAME=VALUE" to its value; VQ_AUTOSTART unset otherwise) and, with
// `dump`, a dump as its argument: the file `dump_file`, or the synthetic
// dump when none is given; its standard error goes to stderr.txt there, its
// standard output to stdout.txt and its data to data/.
inline pid_t start_program(const char* program, const testbench::TempFolder& folder, const std::vector<const char*>& switches,
                    bool dump, const std::optional<fs::path>& dump_file = std::nullopt) {
    const fs::path err_path = folder.path() / "stderr.txt";
    const std::string data_home = (folder.path() / "data").string();
    const fs::path rom = dump_file.value_or(folder.path() / "dump.z64");
    if (dump && !dump_file) testbench::write_file(rom, velquora_test::process_test_rom());
    const pid_t pid = fork();
    if (pid == 0) {
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int out = open((folder.path() / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || out < 0 || chdir(folder.path().c_str()) != 0) _exit(120);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        setenv("XDG_DATA_HOME", data_home.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("VQ_AUTOSTART");
        for (const std::string name : switches) {
            const std::size_t equals = name.find('=');
            if (equals == std::string::npos) setenv(name.c_str(), "1", 1);
            else setenv(name.substr(0, equals).c_str(), name.substr(equals + 1).c_str(), 1);
        }
        if (dump) {
            execl(program, program, rom.c_str(), static_cast<char*>(nullptr));
        } else {
            execl(program, program, static_cast<char*>(nullptr));
        }
        _exit(121);
    }
    return pid;
}

// The process tests' build of the program, with the synthetic dump or the
// given one.
inline pid_t start_test_program(const testbench::TempFolder& folder, const std::vector<const char*>& switches,
                                const std::optional<fs::path>& dump_file = std::nullopt) {
    return start_program(VQ_PROCESS_TEST_PROGRAM, folder, switches, true, dump_file);
}


// The window's contents kept off the screen for as long as `connection`
// stays open, so windows of other tests that lie over it change nothing
// that xwd reads from it.
inline bool redirect_window(xcb_connection_t* connection, Window window) {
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

// The child ended by itself (not by a signal) with status 0.
inline ::testing::AssertionResult exited_with_status_zero(int status) {
    if (!WIFEXITED(status)) return ::testing::AssertionFailure() << "the program did not end by itself";
    if (WEXITSTATUS(status) != 0) return ::testing::AssertionFailure() << "exit status " << WEXITSTATUS(status);
    return ::testing::AssertionSuccess();
}

// Waits up to the await limit for the child to end; kills it after that.
inline bool await_end(pid_t pid, int& status) {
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
    // Off: the program starts without a dump as its argument.
    bool with_dump = true;

    void start(const std::vector<const char*>& switches, const std::optional<fs::path>& dump_file = std::nullopt) {
        pid = start_program(VQ_PROCESS_TEST_PROGRAM, folder, switches, with_dump, dump_file);
        if (pid <= 0) return;
        opened = await([&] { return (window = find_window(display, DefaultRootWindow(display), pid)) != 0; });
        connection = xcb_connect(nullptr, nullptr);
        redirected = opened && redirect_window(connection, window);
        // The pointer, where an earlier test left it (perhaps over a button,
        // whose hover look is the focus look), goes onto the background. The
        // first far move counts as mouse use, whatever the pointer did before:
        // the UI enters mouse mode and lets the focus go, so every run starts
        // with no focus look.
        if (opened) {
            const std::string id = std::to_string(window);
            const std::string away =
                "xdotool mousemove --window " + id + " 1100 100 sleep 0.2 mousemove --window " + id + " 20 20";
            if (std::system(away.c_str()) != 0) redirected = false;
        }
    }
    fs::path err_path() const { return folder.path() / "stderr.txt"; }
    std::string err() const { return testbench::read_text_file(err_path()); }
    bool finish(bool wait) {
        if (wait) return await_end(pid, status);
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return false;
    }
    // Closes the window as a window manager would and waits for the end.
    bool close_and_finish() {
        if (opened) ask_to_close(display, window);
        return finish(opened);
    }
    ~ProgramWindowRun() {
        if (connection != nullptr) xcb_disconnect(connection);
        if (display != nullptr) XCloseDisplay(display);
    }
};

// An element's box as the tests' build of the program dumped it, in pixels
// of the window ("[test] box <id> <x> <y> <width> <height>", the first such
// line of the element).
struct DumpedBox {
    int x = 0, y = 0, width = 0, height = 0;
    int mid_x() const { return x + width / 2; }
    int mid_y() const { return y + height / 2; }
};
inline std::optional<DumpedBox> dumped_box(const std::string& err, const std::string& id) {
    const std::size_t at = err.find("[test] box " + id + " ");
    if (at == std::string::npos) return std::nullopt;
    DumpedBox b;
    if (std::sscanf(err.c_str() + at + 12 + id.size(), "%d %d %d %d", &b.x, &b.y, &b.width, &b.height) != 4)
        return std::nullopt;
    return b;
}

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

inline bool shows_launcher(Window window, std::optional<torvid::testing_support::WindowImage>& shot) {
    shot = torvid::testing_support::windowScreenshot(window);
    if (!shot || shot->width != 1280 || shot->height != 720) return false;
    for (const LauncherProbe& p : launcher_probes)
        if (shot->at(p.x, p.y) != p.colour) return false;
    return true;
}


// Clicks at (x, y) in the window (raised first) until `done`, up to ten
// times: windows of tests running beside this one lie at the same place on
// the screen and may take a click meant for it.
template <typename Done>
inline bool click_until(Window window, int x, int y, Done done) {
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

// The frame that the process tests' build draws with VQ_TEST_DRAW_FRAME:
// the red rectangle in the middle of the console's picture, black above it.
inline bool shows_fill_frame(const torvid::testing_support::WindowImage& shot) {
    if (shot.width < 200 || shot.height < 200) return false;
    const std::uint32_t cx = shot.width / 2, cy = shot.height / 2;
    return shot.at(cx, cy) == std::array<std::uint8_t, 3>{255, 0, 0} &&
           shot.at(cx, shot.height / 10) == std::array<std::uint8_t, 3>{0, 0, 0};
}

// During play closing the window asks first: the quit prompt dims the
// `frame` shown, and its Quit button (the focus starts on Cancel) ends the
// program. True when the prompt came and its keys went out.
inline bool quit_in_play(const ProgramWindowRun& run, const torvid::testing_support::WindowImage& frame) {
    ask_to_close(run.display, run.window);
    std::optional<torvid::testing_support::WindowImage> shot;
    const bool prompted = await([&] {
        shot = torvid::testing_support::windowScreenshot(run.window);
        return shot && shot->width == frame.width &&
               shot->at(shot->width / 2, shot->height / 10) != std::array<std::uint8_t, 3>{0, 0, 0};
    });
    const std::string keys = "xdotool windowfocus --sync " + std::to_string(run.window) + " key Left Return";
    return prompted && std::system(keys.c_str()) == 0;
}

// The mods folder under the run's data folder (XDG_DATA_HOME).
inline fs::path mods_folder(const ProgramWindowRun& run) { return run.folder.path() / "data" / "Velquora" / "mods"; }

// A folder mod "fixture_mod" ("Fixture Mod", 1.0.0, by "Tester") laid in the
// run's mods folder before the start.
inline void lay_fixture_mod(const ProgramWindowRun& run) {
    const fs::path mod = mods_folder(run) / "fixture";
    fs::create_directories(mod);
    testbench::write_text_file(mod / "mod.json",
                          std::string(R"({"game_id": "velquora", "id": "fixture_mod", "display_name": "Fixture Mod", )"
                                      R"("version": "1.0.0", "authors": ["Tester"], "minimum_zephr_version": "0.0.1"})"));
}

// The Mods tab's list has laid out the entry of the mod `id`: its thumbnail
// "?/mods/<id>/thumb" was asked for (no image has that name, which the UI
// says once on its standard error).
inline bool lists_mod(const ProgramWindowRun& run, const std::string& id) {
    return run.err().find("\"?/mods/" + id + "/thumb\"") != std::string::npos;
}

struct ModsTabOpening {
    bool shown = false;    // the launcher was shown
    bool listed = false;   // after the click on "Mods" the list holds `listed_id`
    bool covered = false;  // ... and the menu covers the launcher
};

// With the launcher shown, clicks its "Mods" row until the configuration
// menu opens on the Mods tab with the entry of `listed_id` in its list.
inline ModsTabOpening open_mods_tab(ProgramWindowRun& run, const std::string& listed_id,
                                    std::optional<torvid::testing_support::WindowImage>& shot) {
    ModsTabOpening opening;
    opening.shown = run.redirected && await([&] { return shows_launcher(run.window, shot); });
    opening.listed = opening.shown && click_until(run.window, 640, 488, [&] { return lists_mod(run, listed_id); });
    opening.covered =
        opening.listed && await([&] { return !shows_launcher(run.window, shot) && shot.has_value(); });
    return opening;
}

}  // namespace host_test
