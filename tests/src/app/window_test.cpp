// The program's window in a real X server: its size from VQ_WINDOW, its
// handle, its icon messages, and the off-screen correction.
#include <SDL.h>
#include <stb_image_write.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>

#include "program_paths.h"
#include "testbench/temp_folder.h"
#include "window.h"
#include "zephr/env_switch.h"

namespace host_test {
namespace {

using velquora::host::Point;
using velquora::host::Rect;

// SetUp starts only the video driver and leaves the window to create(), so a test can first set
// VQ_WINDOW or look at the state without a window. Each test starts and ends its own video
// subsystem.
class ProgramWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test's body from running, so without a display these tests
        // count as skipped, not failed.
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts one)";
        unsetenv("VQ_WINDOW");
        // The reset follows the change to the environment, so a value remembered from an earlier
        // test cannot decide this window's size.
        zephr::reset_env_switches_for_tests();
        // This X server now and then refuses a connection while it is still
        // accepting an earlier one (EAGAIN), and SDL then falls back to a
        // driver without windows; a few tries give the X11 one.
        for (int attempt = 0; attempt < 5; ++attempt) {
            velquora::host::init_graphics();
            const char* driver = SDL_GetCurrentVideoDriver();
            if (driver != nullptr && std::strcmp(driver, "x11") == 0) return;
            // SDL chooses its driver only when the subsystem starts, so a wrong one has to be shut
            // down before the next try can get another. With 20 ms after each of the five tries,
            // the waits add up to 100 ms at most.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_Delay(20);
        }
        FAIL() << "SDL did not start its X11 video driver";
    }
    void TearDown() override {
        // The window goes before the video subsystem that it belongs to.
        velquora::host::destroy_program_window_for_tests();
        unsetenv("VQ_WINDOW");
        zephr::reset_env_switches_for_tests();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Creates the window and returns what it printed.
    std::string create(vantrel::WindowHandle& handle) {
        ::testing::internal::CaptureStderr();
        // The handle goes out through the parameter because the return value is the printed text.
        // Tests that do not need the text still call this, which keeps it out of their own
        // captures.
        handle = velquora::host::create_window(0);
        return ::testing::internal::GetCapturedStderr();
    }
};

TEST_F(ProgramWindow, ItsDisplaysRefreshRateIsSDLsAndNoneWithoutAWindow) {
    EXPECT_EQ(velquora::host::window_display_refresh_rate(), 0);
    vantrel::WindowHandle handle;
    create(handle);
    ASSERT_NE(velquora::host::program_window(), nullptr);
    // The expected rate is read from SDL for the display that holds the window, so the test does
    // not depend on the X server's mode.
    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(velquora::host::program_window()), &mode), 0)
        << SDL_GetError();
    EXPECT_EQ(velquora::host::window_display_refresh_rate(), mode.refresh_rate);
    // The graphics thread asks for it while the main thread owns the window.
    int from_another_thread = -1;
    // The join comes before the read, so a plain int is enough. Its start value of -1 differs from
    // the 0 that stands for no window.
    std::thread([&] { from_another_thread = velquora::host::window_display_refresh_rate(); }).join();
    EXPECT_EQ(from_another_thread, mode.refresh_rate);
    velquora::host::destroy_program_window_for_tests();
    // The rate must go back to 0 with the window, not stay at the last one seen.
    EXPECT_EQ(velquora::host::window_display_refresh_rate(), 0);
}

TEST_F(ProgramWindow, IsCreatedAt1280By720WithItsTitleAndANativeHandle) {
    vantrel::WindowHandle handle;
    const std::string printed = create(handle);
    SDL_Window* window = velquora::host::program_window();
    ASSERT_NE(window, nullptr) << printed;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Velquora: Zephred");
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_NE(handle.window, 0u);
    EXPECT_NE(handle.display, nullptr);
    // The id is the kernel's thread id, not a pthread or std::thread one, and it belongs to the
    // thread that called create_window, here the test's own.
    EXPECT_EQ(handle.thread_id, static_cast<uint32_t>(syscall(SYS_gettid)));
    // The text is matched only up to "at ", because the position depends on the X server.
    EXPECT_NE(printed.find("[gfx] window 1280x720 at "), std::string::npos) << printed;
    EXPECT_NE(printed.find(" via x11"), std::string::npos) << printed;
    // The icon is looked for in the assets folder beside the program.
    EXPECT_NE(printed.find("[gfx] window icon not found at " + velquora::app::get_asset_path("icon.png").string() + "\n"),
              std::string::npos)
        << printed;
}

TEST_F(ProgramWindow, WithoutAVideoDriverBothStepsSayWhyAndTheHandleIsEmpty) {
    // SetUp has already started video on x11, and starting a running subsystem again would not
    // choose a new driver. It has to stop before SDL_VIDEODRIVER can have an effect.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    // The value is copied, since the pointer from getenv may no longer hold it after the setenv
    // below.
    const std::optional<std::string> driver_before = chosen != nullptr ? std::optional<std::string>(chosen) : std::nullopt;
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    ::testing::internal::CaptureStderr();
    const auto graphics = velquora::host::init_graphics();
    const std::string init_printed = ::testing::internal::GetCapturedStderr();
    vantrel::WindowHandle handle;
    // The window and thread id start with values other than the expected ones, so the checks show
    // that a failed creation overwrites them.
    handle.window = 1;
    handle.thread_id = 0;
    const std::string create_printed = create(handle);
    // The driver is put back before the checks, so later tests find their own setting whatever the
    // checks say.
    if (driver_before) setenv("SDL_VIDEODRIVER", driver_before->c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(graphics, 0u);
    // rfind with position 0 can match only at the very start, so this tests for a prefix. SDL's
    // own reason follows it and is left open.
    EXPECT_EQ(init_printed.rfind("Failed to initialize SDL video: ", 0), 0u) << init_printed;
    EXPECT_EQ(create_printed.rfind("Failed to create window: ", 0), 0u) << create_printed;
    EXPECT_EQ(velquora::host::program_window(), nullptr);
    EXPECT_EQ(handle.window, 0u);
    EXPECT_EQ(handle.display, nullptr);
    EXPECT_EQ(handle.thread_id, 0xFFFFFFFFu);
}

// The parameter interface is added to ProgramWindow because that fixture also serves tests without
// parameters. The tuple holds the switch's value, the width and height expected, and the message
// that must be printed first.
class WindowSizeSwitch : public ProgramWindow,
                         public ::testing::WithParamInterface<std::tuple<const char*, int, int, const char*>> {};

TEST_P(WindowSizeSwitch, GivesTheSizeAskedForOrKeepsTheDefault) {
    const auto [value, width, height, message] = GetParam();
    setenv("VQ_WINDOW", value, 1);
    // The switch has to be set and the remembered values dropped before create(), which is where
    // the size is decided.
    zephr::reset_env_switches_for_tests();
    vantrel::WindowHandle handle;
    const std::string printed = create(handle);
    ASSERT_NE(velquora::host::program_window(), nullptr) << printed;
    int w = 0, h = 0;
    SDL_GetWindowSize(velquora::host::program_window(), &w, &h);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    EXPECT_EQ(printed.rfind(message, 0), 0u) << printed;
}

// 320x240 is the smallest size accepted. 300x600 is tall enough but too narrow, and it is refused
// as a whole: the window gets 1280x720, not 320x600.
INSTANTIATE_TEST_SUITE_P(
    Values, WindowSizeSwitch,
    ::testing::Values(std::make_tuple("800x600", 800, 600, "[gfx] VQ_WINDOW=800x600\n"),
                      std::make_tuple("320x240", 320, 240, "[gfx] VQ_WINDOW=320x240\n"),
                      std::make_tuple("300x600", 1280, 720,
                                      "[gfx] VQ_WINDOW=\"300x600\" ignored -- want WxH, at least 320x240.\n"),
                      std::make_tuple("800", 1280, 720, "[gfx] VQ_WINDOW=\"800\" ignored -- want WxH, at least 320x240.\n"),
                      std::make_tuple("abc", 1280, 720, "[gfx] VQ_WINDOW=\"abc\" ignored -- want WxH, at least 320x240.\n")));

TEST_F(ProgramWindow, IconProblemsArePrintedAndLeaveTheWindowAsItIs) {
    vantrel::WindowHandle handle;
    create(handle);
    SDL_Window* window = velquora::host::program_window();
    ASSERT_NE(window, nullptr);
    testbench::TempFolder folder;
    const std::string missing = (folder / "icon.png").string();
    const std::string garbage = (folder / "garbage.png").string();
    const std::string good = (folder / "good.png").string();
    const std::string folder_icon = (folder / "folder.png").string();  // exists, but cannot be read as a file
    // This file can be read, so it gets past the checks that stop the others and fails only at the
    // decoding.
    testbench::write_text_file(garbage, "not an image");
    std::filesystem::create_directory(folder_icon);
    // A name too long to look up: the file system cannot say whether it exists.
    const std::string unknown = (folder / std::string(300, 'x') / "icon.png").string();
    const uint8_t pixels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0};
    // The last argument is the length of a row in bytes: 2 pixels of 4 channels make 8.
    ASSERT_NE(stbi_write_png(good.c_str(), 2, 2, 4, pixels, 8), 0);

    ::testing::internal::CaptureStderr();
    // The order of the calls is the order of the expected lines. The good icon comes last and must
    // add nothing.
    velquora::host::set_window_icon(window, missing);
    velquora::host::set_window_icon(window, folder_icon);
    velquora::host::set_window_icon(window, unknown);
    velquora::host::set_window_icon(window, garbage);
    velquora::host::set_window_icon(window, good);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    // The text stops after "decodable image: " because the decoder's own reason follows.
    const std::string expected_start = "[gfx] window icon not found at " + missing + "\n[gfx] window icon at " +
                                       folder_icon + " could not be read\n[gfx] window icon at " + unknown +
                                       " could not be read\n[gfx] window icon at " + garbage +
                                       " is not a decodable image: ";
    EXPECT_EQ(printed.rfind(expected_start, 0), 0u) << printed;
    EXPECT_EQ(printed.find("good.png"), std::string::npos) << printed;
    EXPECT_EQ(printed.back(), '\n');
    // Four newlines for five calls: one line for each failed icon and none for the good one.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 4);
}

// A real window put wholly left of the usable area is moved to its centre; one
// that overlaps the area by one pixel stays.
TEST_F(ProgramWindow, APlacementWhollyOutsideTheUsableAreaIsMovedBackAndSaidSo) {
    vantrel::WindowHandle handle;
    create(handle);
    SDL_Window* window = velquora::host::program_window();
    ASSERT_NE(window, nullptr);
    SDL_Rect usable;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    // Moves the window first and captures only what the check prints, so each comparison can be
    // exact.
    const auto placement_after = [&](int x, int y) {
        SDL_SetWindowPosition(window, x, y);
        ::testing::internal::CaptureStderr();
        velquora::host::check_window_placement(window);
        return ::testing::internal::GetCapturedStderr();
    };
    const std::string usable_text = " (usable " + std::to_string(usable.w) + "x" + std::to_string(usable.h) + " at " +
                                    std::to_string(usable.x) + "," + std::to_string(usable.y) + ")";
    // A window 1280 wide placed here ends just where the usable area begins, so no column of it
    // lies inside.
    const int left = usable.x - 1280;
    // The centre is the area's corner plus half the room left over; an area 1920 wide at x = 0
    // would give (1920 - 1280) / 2 = 320.
    const std::string centre =
        std::to_string(usable.x + (usable.w - 1280) / 2) + "," + std::to_string(usable.y + (usable.h - 720) / 2);

    EXPECT_EQ(placement_after(left, usable.y + 10),
              "[gfx] window 1280x720 at " + std::to_string(left) + "," + std::to_string(usable.y + 10) +
                  " on display 0 via x11" + usable_text + " -- OFF-SCREEN\n[gfx] moved it to " + centre +
                  " (asked for " + centre + ")\n");
    // The position is also read back from SDL, so the printed text is not the only proof of the
    // move.
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    EXPECT_EQ(std::to_string(x) + "," + std::to_string(y), centre);

    // One pixel further right, a single column overlaps the area. The report then has no
    // OFF-SCREEN mark and no second line, and the window keeps its place.
    EXPECT_EQ(placement_after(left + 1, usable.y + 10),
              "[gfx] window 1280x720 at " + std::to_string(left + 1) + "," + std::to_string(usable.y + 10) +
                  " on display 0 via x11" + usable_text + "\n");
    SDL_GetWindowPosition(window, &x, &y);
    EXPECT_EQ(x, left + 1);
}

// `to` counts only when `moved` is true; the cases that stay leave it empty.
struct PlacementCase {
    Rect window;
    bool moved;
    Point to;
};

class OffscreenCorrection : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(OffscreenCorrection, MovesOnlyAWindowWhollyOutsideTheUsableAreaToItsCentre) {
    const PlacementCase c = GetParam();
    // The area covers x from 0 to 1919 and y from 30 to 1079. It starts at 30, not 0, so a centre
    // that left out the area's own corner would show.
    const std::optional<Point> move = velquora::host::offscreen_correction(c.window, Rect{0, 30, 1920, 1050});
    // Has to be an ASSERT: going on after a mismatch could read an empty optional below.
    ASSERT_EQ(move.has_value(), c.moved);
    if (c.moved) {
        EXPECT_EQ(move->x, c.to.x);
        EXPECT_EQ(move->y, c.to.y);
    }
}

// For a 1280x720 window the centre is (1920 - 1280) / 2 = 320 and 30 + (1050 - 720) / 2 = 195. At
// y = -690 the window ends at 30, just above the area, and 1080 is the first row below it, while
// 1079 still shares one row. The 2000x1100 window gives (1920 - 2000) / 2 = -40 and 30 + (1050 -
// 1100) / 2 = 5, so negative room is not cut to zero.
INSTANTIATE_TEST_SUITE_P(Windows, OffscreenCorrection,
                         ::testing::Values(PlacementCase{{-1280, 100, 1280, 720}, true, {320, 195}},   // wholly left
                                           PlacementCase{{-1279, 100, 1280, 720}, false, {}},          // one pixel in
                                           PlacementCase{{1920, 100, 1280, 720}, true, {320, 195}},    // wholly right
                                           PlacementCase{{100, -690, 1280, 720}, true, {320, 195}},    // above
                                           PlacementCase{{100, 1080, 1280, 720}, true, {320, 195}},    // below
                                           PlacementCase{{100, 1079, 1280, 720}, false, {}},
                                           // a window larger than the area: the centre lies up and left
                                           PlacementCase{{3000, 0, 2000, 1100}, true, {-40, 5}}));

}  // namespace
}  // namespace host_test
