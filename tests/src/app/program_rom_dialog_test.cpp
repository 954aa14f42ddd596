// The launcher's ROM choice in the real program against the real file
// dialog: zenity's window on the X server, a path typed into it and
// accepted (the ROM check runs on that file and stores it), then the dialog
// opened again and cancelled (nothing is checked and the launcher goes on).
#include <sys/wait.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program_window_run.h"
#include "testbench/zenity_dialog.h"

namespace host_test {
namespace {

// Raises the window and clicks once at (x, y): a second click would wait
// in the program's queue while the dialog is up and open it again after.
bool click_once(Window window, int x, int y) {
    const std::string id = std::to_string(window);
    const std::string click = "xdotool windowraise " + id + " sleep 0.2 mousemove --window " + id + " " +
                              std::to_string(x) + " " + std::to_string(y) + " sleep 0.2 click 1";
    return std::system(click.c_str()) == 0;
}

TEST(ProgramRomDialog, ATypedPathIsCheckedAndStoredAndACancelChecksNothing) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
    if (std::system("command -v zenity >/dev/null") != 0) GTEST_SKIP() << "zenity missing";
    ProgramWindowRun run;
    run.with_dump = false;
    run.start({"VQ_TEST_REAL_RENDERER", "VQ_TEST_TRACE_MENUS"});
    ASSERT_GT(run.pid, 0);
    ASSERT_TRUE(run.redirected) << run.err();
    std::optional<DumpedBox> select;
    ASSERT_TRUE(await([&] { return (select = dumped_box(run.err(), "launcher__select-rom")).has_value(); })) << run.err();
    const fs::path data = run.folder.path() / "data" / "Velquora";
    const auto stored_roms = [&] {
        std::vector<fs::path> roms;
        if (fs::exists(data))
            for (const auto& entry : fs::directory_iterator(data))
                if (entry.path().extension() == ".z64") roms.push_back(entry.path());
        return roms;
    };
    ASSERT_TRUE(stored_roms().empty());

    // Chosen: the dump is checked and stored under the game's name.
    const fs::path dump = run.folder.path() / "chosen_dump.z64";
    testbench::write_file(dump, velquora_test::process_test_rom());
    const int middle_x = select->mid_x(), middle_y = select->mid_y();
    ASSERT_TRUE(click_once(run.window, middle_x, middle_y));
    const testbench::ZenityDialog chooser = testbench::await_zenity_dialog(run.pid);
    ASSERT_TRUE(chooser.shown()) << run.err();
    ASSERT_TRUE(chooser.choose(dump));
    ASSERT_TRUE(await([&] { return stored_roms().size() == 1; })) << run.err();
    const fs::path stored = stored_roms().front();
    EXPECT_TRUE(await([&] { return testbench::read_text_file(stored) == testbench::read_text_file(dump); }));

    // Cancelled: an empty path, nothing is checked, and the launcher answers
    // again (the window closes the program).
    const auto stored_time = fs::last_write_time(stored);
    ASSERT_TRUE(click_once(run.window, middle_x, middle_y));
    const testbench::ZenityDialog cancelled = testbench::await_zenity_dialog(run.pid);
    ASSERT_TRUE(cancelled.shown()) << run.err();
    ASSERT_TRUE(cancelled.cancel());
    EXPECT_TRUE(run.close_and_finish()) << run.err();
    EXPECT_TRUE(exited_with_status_zero(run.status)) << run.err();
    EXPECT_EQ(stored_roms().size(), 1u);
    EXPECT_EQ(fs::last_write_time(stored), stored_time);
    EXPECT_EQ(testbench::read_text_file(run.folder.path() / "stdout.txt").find("[ERROR]"), std::string::npos);
}

}  // namespace
}  // namespace host_test
