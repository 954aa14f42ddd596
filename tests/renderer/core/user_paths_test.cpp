/*
 * Checks how the renderer finds its data folder and how it runs file dialogs. The first tests set
 * or remove HOME and XDG_DATA_HOME, and a fixture puts both back afterwards. A plain test then
 * derives the renderer's file names from a given folder. The dialog tests replace the command
 * runner with a function that notes the command line and returns a prepared answer, so no window
 * appears. The test fills the answer first, calls FileDialog, then compares the returned path with
 * the recorded arguments.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "lumbrix/user_paths.h"
#include "platform/file_dialog.h"

namespace {

namespace fs = std::filesystem;
using Lumbrix::FileDialog;

class Environment : public testing::Test {
protected:
    void SetUp() override {
        save("HOME", home_);
        save("XDG_DATA_HOME", xdg_);
    }
    void TearDown() override {
        restore("HOME", home_);
        restore("XDG_DATA_HOME", xdg_);
    }

private:
    static void save(const char* name, std::optional<std::string>& slot) {
        // getenv returns null for a variable that is not set. The slot then stays empty, and
        // restore takes that to mean "remove it", which differs from a variable set to an empty
        // string.
        if (const char* value = std::getenv(name)) slot = value;
    }
    static void restore(const char* name, const std::optional<std::string>& slot) {
        if (slot) {
            setenv(name, slot->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    std::optional<std::string> home_, xdg_;
};

using AppDataPath = Environment;

// XDG_DATA_HOME is tried with HOME left as it was, then removed so that the path has to come from
// HOME with .local/share added.
TEST_F(AppDataPath, IsTheXdgDataHomeJoinedWithTheId) {
    setenv("XDG_DATA_HOME", "/data/someone", 1);
    EXPECT_EQ(Lumbrix::getAppDataPath("lumbrix"), fs::path("/data/someone/lumbrix"));
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(Lumbrix::getAppDataPath("lumbrix"), fs::path("/home/someone/.local/share/lumbrix"));
}

TEST_F(AppDataPath, IsEmptyWithoutHomeOrXdg) {
    // A user the password database does not know, with no HOME and no
    // XDG_DATA_HOME: no data folder can be found.
    if (geteuid() != 0) GTEST_SKIP() << "needs to change to an unknown user id";
    // The threadsafe style starts the test program afresh for the child. The change of user id and
    // the removed variables stay in that child, and its exit code tells a failed setuid (2) from
    // paths that were not empty (1).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("HOME");
            unsetenv("XDG_DATA_HOME");
            if (setuid(61234) != 0) std::exit(2);
            Lumbrix::UserPaths paths;
            paths.setup(Lumbrix::getAppDataPath("lumbrix"));
            std::exit(paths.isEmpty() && paths.userConfigPath.empty() && paths.gamesPath.empty() &&
                              paths.imguiPath.empty() && paths.logPath.empty()
                          ? 0
                          : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(UserPaths, DerivesTheRenderersFiles) {
    Lumbrix::UserPaths paths;
    paths.setup("/data/lumbrix");
    EXPECT_FALSE(paths.isEmpty());
    EXPECT_EQ(paths.gamesPath, fs::path("/data/lumbrix/games"));
    EXPECT_EQ(paths.userConfigPath, fs::path("/data/lumbrix/lumbrix.json"));
    EXPECT_EQ(paths.imguiPath, fs::path("/data/lumbrix/lumbrix-imgui.ini"));
    EXPECT_EQ(paths.logPath, fs::path("/data/lumbrix/lumbrix.log"));
}

struct Answer {
    bool starts = true;
    int status = 0;
    std::string output;
};
Answer g_answer;
std::vector<std::string> g_argv;
bool g_openWhileRunning = false;

bool answeringRunner(const std::vector<std::string>& argv, int& status, std::string& output) {
    g_argv = argv;
    // Sampled inside the call, because the flag is back to false by the time openFile returns.
    g_openWhileRunning = FileDialog::isOpen.load();
    status = g_answer.status;
    output = g_answer.output;
    return g_answer.starts;
}

class Dialogs : public testing::Test {
protected:
    void SetUp() override {
        g_answer = {};
        g_openWhileRunning = false;
        platform::set_dialog_command_runner(answeringRunner);
        // A fatal failure in SetUp makes googletest skip the test body, though TearDown still
        // runs.
        ASSERT_TRUE(FileDialog::initialize());
    }
    void TearDown() override {
        FileDialog::finish();
        platform::set_dialog_command_runner(nullptr);
    }
};

TEST_F(Dialogs, ACancelledDialogReturnsAnEmptyPathAndIsOpenOnlyWhileItRuns) {
    g_answer.status = 1;  // zenity's cancel
    EXPECT_FALSE(FileDialog::isOpen.load());
    EXPECT_EQ(FileDialog::openFile({}), fs::path());
    EXPECT_TRUE(g_openWhileRunning);
    EXPECT_FALSE(FileDialog::isOpen.load());
}

TEST_F(Dialogs, OpenPassesTheFiltersInOrder) {
    // The newline that ends the command's output must not become part of the path. In the filters,
    // "png,dds" turns into the two patterns "*.png *.dds".
    g_answer.output = "/home/u/pack.json\n";
    EXPECT_EQ(FileDialog::openFile({{"Presets", "json"}, {"Images", "png,dds"}}), fs::path("/home/u/pack.json"));
    EXPECT_EQ(g_argv, (std::vector<std::string>{"zenity", "--file-selection", "--file-filter=Presets | *.json",
                                                "--file-filter=Images | *.png *.dds"}));
}

TEST_F(Dialogs, SaveAndFolderDialogs) {
    g_answer.output = "/home/u/out.json\n";
    EXPECT_EQ(FileDialog::saveFile({{"Presets", "json"}}), fs::path("/home/u/out.json"));
    EXPECT_EQ(g_argv,
              (std::vector<std::string>{"zenity", "--file-selection", "--save", "--file-filter=Presets | *.json"}));
    g_answer.output = "/home/u/dumps\n";
    EXPECT_EQ(FileDialog::getDirectoryPath(), fs::path("/home/u/dumps"));
    EXPECT_EQ(g_argv, (std::vector<std::string>{"zenity", "--file-selection", "--directory"}));
    EXPECT_FALSE(FileDialog::isOpen.load());
}

TEST_F(Dialogs, ADialogThatCannotStartCountsAsACancel) {
    // Status stays 0 here, so the runner's false return alone has to produce the empty path and
    // the line on stderr.
    g_answer.starts = false;
    testing::internal::CaptureStderr();
    EXPECT_EQ(FileDialog::saveFile({}), fs::path());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[dialog] could not show the file dialog: zenity did not start\n");
    EXPECT_FALSE(FileDialog::isOpen.load());
}

}  // namespace
