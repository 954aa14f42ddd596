#include "platform/file_dialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

namespace fs = std::filesystem;

struct DialogAnswer {
    const char* name;
    bool starts;
    int status;
    std::string output;
};

DialogAnswer g_answer;
std::vector<std::string> g_argv;

bool answering_runner(const std::vector<std::string>& argv, int& status, std::string& output) {
    g_argv = argv;
    status = g_answer.status;
    output = g_answer.output;
    return g_answer.starts;
}

class FileDialog : public testing::Test {
protected:
    void SetUp() override { platform::set_dialog_command_runner(answering_runner); }
    void TearDown() override { platform::set_dialog_command_runner(nullptr); }
};

TEST_F(FileDialog, TheSingleDialogIsZenitysFileSelectionWithoutShellOrFilter) {
    g_answer = {"chosen", true, 0, "/home/u/Velquora (USA).z64\n"};
    std::optional<std::pair<bool, fs::path>> got;
    platform::open_file_dialog([&](bool chosen, const fs::path& path) { got = {chosen, path}; });
    EXPECT_EQ(g_argv, (std::vector<std::string>{"zenity", "--file-selection"}));
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->first);
    EXPECT_EQ(got->second, fs::path("/home/u/Velquora (USA).z64"));
}

TEST_F(FileDialog, TheMultipleDialogKeepsTheOrderOfThePaths) {
    g_answer = {"chosen", true, 0, "/m/b.zip\n/m/a|b.zip\n"};
    std::optional<std::pair<bool, std::vector<fs::path>>> got;
    platform::open_file_dialog_multiple([&](bool chosen, const std::vector<fs::path>& paths) { got = {chosen, paths}; });
    EXPECT_EQ(g_argv, (std::vector<std::string>{"zenity", "--file-selection", "--multiple", "--separator=\n"}));
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->first);
    EXPECT_EQ(got->second, (std::vector<fs::path>{"/m/b.zip", "/m/a|b.zip"}));
}

class FileDialogNothingChosen : public FileDialog, public testing::WithParamInterface<DialogAnswer> {};

TEST_P(FileDialogNothingChosen, CallsBackWithNothingChosen) {
    g_answer = GetParam();
    std::optional<std::pair<bool, fs::path>> single;
    platform::open_file_dialog([&](bool chosen, const fs::path& path) { single = {chosen, path}; });
    ASSERT_TRUE(single);
    EXPECT_FALSE(single->first);
    EXPECT_TRUE(single->second.empty());

    std::optional<std::pair<bool, std::vector<fs::path>>> multiple;
    platform::open_file_dialog_multiple([&](bool chosen, const std::vector<fs::path>& paths) { multiple = {chosen, paths}; });
    ASSERT_TRUE(multiple);
    EXPECT_FALSE(multiple->first);
    EXPECT_TRUE(multiple->second.empty());
}

void PrintTo(const DialogAnswer& a, std::ostream* os) { *os << a.name; }

INSTANTIATE_TEST_SUITE_P(Answers, FileDialogNothingChosen,
                         testing::Values(DialogAnswer{"cancelled", true, 1, ""},
                                         DialogAnswer{"closed_with_error", true, 5, "ignored\n"},
                                         DialogAnswer{"not_installed", true, 127, ""},
                                         DialogAnswer{"could_not_fork", false, 0, ""},
                                         DialogAnswer{"empty_answer", true, 0, "\n"}),
                         [](const testing::TestParamInfo<DialogAnswer>& answer) {
                             return std::string(answer.param.name);
                         });

// The real runner, through fork and exec of real programs.
TEST(RunCommand, CollectsTheOutputAndTheExitStatusWithoutAShell) {
    int status = -5;
    std::string output;
    ASSERT_TRUE(platform::run_command({"printf", "%s|%s", "a b", "$HOME"}, status, output));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, "a b|$HOME");  // no shell expanded anything

    ASSERT_TRUE(platform::run_command({"false"}, status, output));
    EXPECT_EQ(status, 1);

    ASSERT_TRUE(platform::run_command({"no-such-program-velquora"}, status, output));
    EXPECT_EQ(status, 127);
    EXPECT_FALSE(platform::run_command({}, status, output));
}

}  // namespace
