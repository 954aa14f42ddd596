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

#include "program_window_run.h"

namespace host_test {
namespace {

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
    EXPECT_TRUE(exited_with_status_zero(status)) << err;
    EXPECT_EQ(err.find("[Error]"), std::string::npos) << err;
    EXPECT_EQ(err.find("window icon"), std::string::npos) << err;
    EXPECT_EQ(icon, (std::pair{64ul, 64ul}));
    // The first run leaves the four settings files with their defaults.
    for (const char* name : {"general.json", "graphics.json", "controls.json", "sound.json"})
        EXPECT_EQ(testbench::read_text_file(fs::path(data_home) / "Velquora" / name),
                  testbench::read_text_file(fs::path(VQ_SETTINGS_GOLDEN_DIR) / name))
            << name;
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
    EXPECT_TRUE(exited_with_status_zero(status)) << err;
    EXPECT_EQ(err.find("cannot read"), std::string::npos) << err;
}


// The test entry booted from the launcher ran, played its rounds and quit,
// and the program ended by itself with status 0.
void expect_the_test_entry_ran_and_the_program_ended(bool ended, int status, const std::string& err) {
    EXPECT_TRUE(ended) << err;
    EXPECT_NE(err.find("[test] entry function runs\n"), std::string::npos) << err;
    EXPECT_NE(err.find("[test] answers: 10 20 30\n"), std::string::npos) << err;
    EXPECT_TRUE(exited_with_status_zero(status)) << err;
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
    expect_the_test_entry_ran_and_the_program_ended(ended, status, err);
}

// The launcher by keys (xdotool): the keys reach its buttons. The focus
// look (#3a5480) lands on "Select ROM" and Down moves it to "Start game"
// (a dump is stored), whose Return boots the test entry. A first key after
// the pointer entered the window only brings the focus back (mouse mode
// had taken it away), so Down is pressed until "Start game" has the look
// and "Select ROM" has lost it (the run starts with the pointer on the
// background, so no hover gives a button the same look).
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
    expect_the_test_entry_ran_and_the_program_ended(ended, status, err);
}

// The Mods tab with a fixture mod laid in the mods folder before the start:
// a click on "Mods" in the launcher opens the configuration menu on that
// tab, whose list builds the mod's entry (its thumbnail is asked for by
// the mod's id) and covers the launcher.
TEST(ProgramRun, TheModsButtonOpensTheModsTabWithAFixtureMod) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
    ProgramWindowRun run;
    ASSERT_NE(run.display, nullptr);
    lay_fixture_mod(run);
    run.start({"VQ_TEST_REAL_RENDERER"});
    ASSERT_GT(run.pid, 0);
    std::optional<torvid::testing_support::WindowImage> shot;
    const ModsTabOpening tab = open_mods_tab(run, "fixture_mod", shot);
    const bool ended = run.close_and_finish();
    const int status = run.status;
    const std::string err = run.err();
    EXPECT_TRUE(tab.shown) << err;
    EXPECT_TRUE(tab.listed) << err;
    EXPECT_TRUE(tab.covered);
    EXPECT_TRUE(ended) << err;
    EXPECT_TRUE(exited_with_status_zero(status)) << err;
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
    const bool shown = submitted && redirected && await([&] {
        return (shot = torvid::testing_support::windowScreenshot(window)) && shows_fill_frame(*shot);
    });
    const std::optional<torvid::testing_support::WindowImage> frame = shot;
    bool prompted = false;
    if (shown) {
        prompted = quit_in_play(run, *frame);
    } else if (opened) {
        ask_to_close(run.display, window);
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
    EXPECT_TRUE(exited_with_status_zero(status)) << err;
    EXPECT_EQ(err.find("Unable to find a matching GBI"), std::string::npos) << err;
}

}  // namespace
}  // namespace host_test
