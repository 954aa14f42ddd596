// The renderer tools' file dialog against the real one: zenity's window on
// the test X server, answered with keys as a user would. While it is shown
// the dialog counts as open; a chosen path comes back as typed, a cancel as
// an empty path, and either way the dialog counts as closed after.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <future>

#include "lumbrix/user_paths.h"
#include "testbench/temp_folder.h"
#include "testbench/zenity_dialog.h"

namespace {

using Lumbrix::FileDialog;

class RealFileDialog : public testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (scripts/test.sh starts one)";
        if (std::system("command -v zenity >/dev/null && command -v xdotool >/dev/null") != 0)
            GTEST_SKIP() << "zenity or xdotool missing";
    }
    // Shows the open dialog on a thread of its own, as the tools' thread
    // would, and waits until zenity's window is up.
    void openDialog() {
        answer = std::async(std::launch::async, [] { return FileDialog::openFile({{"Text", "txt"}}); });
        dialog = testbench::await_zenity_dialog(getpid());
    }
    // A dialog the test could not finish is ended, so the thread that waits
    // for it returns (the answer is destroyed after this).
    void TearDown() override {
        if (dialog.pid != 0 && !dialog.ended()) kill(dialog.pid, SIGKILL);
    }

    testbench::TempFolder folder;
    testbench::ZenityDialog dialog;
    std::future<std::filesystem::path> answer;
};

TEST_F(RealFileDialog, ATypedPathIsChosenAndTheDialogIsClosedAfter) {
    const std::filesystem::path picked = folder.path() / "picked_library.txt";
    testbench::write_file(picked, {'{', '}'});
    openDialog();
    ASSERT_TRUE(dialog.shown()) << "zenity " << dialog.pid << ", window " << dialog.window;
    EXPECT_TRUE(FileDialog::isOpen.load());
    ASSERT_TRUE(dialog.choose(picked));
    EXPECT_EQ(answer.get(), picked);
    EXPECT_FALSE(FileDialog::isOpen.load());
}

TEST_F(RealFileDialog, ACancelGivesAnEmptyPathAndTheDialogIsClosedAfter) {
    openDialog();
    ASSERT_TRUE(dialog.shown()) << "zenity " << dialog.pid << ", window " << dialog.window;
    EXPECT_TRUE(FileDialog::isOpen.load());
    ASSERT_TRUE(dialog.cancel());
    EXPECT_TRUE(answer.get().empty());
    EXPECT_FALSE(FileDialog::isOpen.load());
}

}  // namespace
