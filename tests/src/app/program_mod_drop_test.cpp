// A mod package dropped onto the real program's window while its Mods tab
// is open: dragged there by an X drag-and-drop source of the test's own,
// installed into the mods folder and listed after the rescan.
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/zip_builder.h"

#include "program_window_run.h"
#include "xdnd_drag_source.h"

namespace host_test {
namespace {

std::vector<fs::path> listing(const fs::path& folder) {
    std::vector<fs::path> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The mod list in the 1280 x 720 window shows a second entry: where its
// thumbnail box lies (about x 260-340, y 210-290) three points have one
// colour, and it is not the list's own, seen below the entries.
bool shows_second_entry(const std::optional<torvid::testing_support::WindowImage>& shot) {
    if (!shot || shot->width != 1280 || shot->height != 720) return false;
    const std::array<std::uint8_t, 3> box = shot->at(300, 250), list = shot->at(300, 310);
    return shot->at(270, 220) == box && shot->at(330, 280) == box && box != list;
}

TEST(ProgramModDrop, AModZipDroppedOnTheModsTabIsInstalledIntoTheModsFolderAndListed) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts Xvfb)";
    ProgramWindowRun run;
    ASSERT_NE(run.display, nullptr);
    lay_fixture_mod(run);
    // The dropped file: a zip holding the mod package "fresh.zpm", in a
    // folder whose name the URI has to percent-encode.
    const std::vector<std::uint8_t> package = testbench::build_zip({testbench::zip_entry(
        "mod.json",
        R"({"game_id": "velquora", "id": "fresh_mod", "display_name": "Fresh Mod", "version": "2.0.0", )"
        R"("authors": ["Dropper"], "minimum_zephr_version": "0.0.1"})",
        8)});
    const fs::path dropped = run.folder.path() / "to drop \xC3\xBC" / "Fresh Mod.zip";
    fs::create_directories(dropped.parent_path());
    testbench::write_file(dropped,
                          testbench::build_zip({testbench::zip_entry("fresh.zpm", std::string(package.begin(), package.end()))}));

    run.start({"VQ_TEST_REAL_RENDERER"});
    ASSERT_GT(run.pid, 0);
    std::optional<torvid::testing_support::WindowImage> shot;
    const ModsTabOpening tab = open_mods_tab(run, "fixture_mod", shot);
    const bool fresh_before = lists_mod(run, "fresh_mod");
    const bool second_before = tab.covered && shows_second_entry(shot);

    XdndDragSource source;
    XdndDropOutcome outcome;
    if (tab.covered) outcome = source.drop(run.window, {dropped}, 640, 360);
    const bool listed = outcome.finished && await([&] { return lists_mod(run, "fresh_mod"); });
    const bool second_shown = listed && await([&] {
        shot = torvid::testing_support::windowScreenshot(run.window);
        return shows_second_entry(shot);
    });

    const bool ended = run.close_and_finish();
    const int status = run.status;
    const std::string err = run.err();
    EXPECT_TRUE(tab.shown) << err;
    EXPECT_TRUE(tab.listed) << err;
    EXPECT_TRUE(tab.covered);
    EXPECT_FALSE(fresh_before);
    EXPECT_FALSE(second_before);
    EXPECT_TRUE(source.connected());
    EXPECT_TRUE(outcome.accepted) << outcome.failure;
    EXPECT_TRUE(outcome.data_sent) << outcome.failure;
    EXPECT_TRUE(outcome.finished) << outcome.failure;
    EXPECT_TRUE(outcome.succeeded) << outcome.failure;
    EXPECT_TRUE(listed) << err;
    EXPECT_TRUE(second_shown);
    // On disk: the package itself beside the fixture mod, nothing staged
    // left, and the dropped file where it was.
    EXPECT_EQ(listing(mods_folder(run)), (std::vector<fs::path>{"fixture", "fresh.zpm"}));
    EXPECT_TRUE(testbench::read_file(mods_folder(run) / "fresh.zpm") == package) << "fresh.zpm is not the package";
    EXPECT_TRUE(fs::exists(dropped));
    EXPECT_TRUE(ended) << err;
    EXPECT_TRUE(exited_with_status_zero(status)) << err;
}

}  // namespace
}  // namespace host_test
