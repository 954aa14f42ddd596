// The developer inspector in the process tests' build of the program (the
// program's main, renderer and UI with the test's game) under the X server,
// on lavapipe with the validation layer on (any message it reports stops
// the program): developer mode is switched on in graphics.json, the game
// draws its frame, F1 (xdotool) opens the inspector and its "Game editor"
// window appears over the frame; F1 again closes it, the frame shows alone
// and the window's layout is saved in the renderer's user folder. Quitting
// from the prompt then ends the program with status 0.
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "program_window_run.h"
#include "testbench/game_editor_probe.h"

namespace host_test {
namespace {

using torvid::testing_support::WindowImage;
using testbench::game_editor_probe::showsGameEditor;

TEST(ProgramInspector, F1InDeveloperModeDrawsTheGameEditorOverTheFrameAndF1AgainTakesItAway) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
    ProgramWindowRun run;
    ASSERT_NE(run.display, nullptr);
    const fs::path settings = run.folder.path() / "data" / "Velquora";
    fs::create_directories(settings);
    testbench::write_text_file(settings / "graphics.json", R"({"developer_mode": true})");
    run.start({"VQ_AUTOSTART", "VQ_TEST_DRAW_FRAME"});
    ASSERT_GT(run.pid, 0);
    std::optional<WindowImage> shot;
    const bool shown = run.redirected && await([&] {
        return run.err().find("[test] frame submitted") != std::string::npos &&
               (shot = torvid::testing_support::windowScreenshot(run.window)) && shot->width == 1280 &&
               shot->height == 720 && shows_fill_frame(*shot);
    });
    const std::optional<WindowImage> frame = shot;
    const std::string f1 = "xdotool windowfocus --sync " + std::to_string(run.window) + " key F1";

    const bool opened = shown && std::system(f1.c_str()) == 0 && await([&] {
        return (shot = torvid::testing_support::windowScreenshot(run.window)) && showsGameEditor(*shot, 300);
    });
    const std::optional<WindowImage> with_editor = shot;
    // Where the editor lay, away from the rectangle's edges (whose filtering
    // the first frames may still change): the frame again.
    const std::pair<std::uint32_t, std::uint32_t> under_editor[] = {{100, 69}, {200, 300}, {450, 300}, {450, 600}};
    const bool closed = opened && std::system(f1.c_str()) == 0 && await([&] {
        shot = torvid::testing_support::windowScreenshot(run.window);
        if (!shot || shot->width != 1280 || shot->height != 720 || showsGameEditor(*shot, 300)) return false;
        for (const auto& [x, y] : under_editor)
            if (shot->at(x, y) != frame->at(x, y)) return false;
        return shows_fill_frame(*shot);
    });
    const bool quit = closed && quit_in_play(run, *frame);
    const bool ended = run.finish(run.opened);

    const std::string err = run.err();
    EXPECT_TRUE(shown) << err;
    EXPECT_TRUE(opened) << err;
    if (opened) {
        // Away from the editor the frame is unchanged: the right part of its
        // red rectangle and the black picture at the right edge.
        const std::uint32_t cx = frame->width / 2, cy = frame->height / 2;
        for (const auto& [x, y] : {std::pair{cx + 200, cy}, std::pair{frame->width - 20, frame->height / 10},
                                   std::pair{frame->width - 20, frame->height - 20}})
            EXPECT_EQ(with_editor->at(x, y), frame->at(x, y)) << x << ", " << y;
        EXPECT_FALSE(showsGameEditor(*frame, 300));
    }
    EXPECT_TRUE(closed) << err;
    // The layout is saved when the inspector's context ends.
    const std::string layout = testbench::read_text_file(run.folder.path() / "data" / "lumbrix" / "lumbrix-imgui.ini");
    EXPECT_NE(layout.find("[Window][Game editor]"), std::string::npos) << layout;
    EXPECT_TRUE(quit);
    EXPECT_TRUE(ended) << err;
    EXPECT_TRUE(exited_with_status_zero(run.status)) << err;
    EXPECT_EQ(err.find("ImGui Vulkan Backend failed"), std::string::npos) << err;
}

}  // namespace
}  // namespace host_test
