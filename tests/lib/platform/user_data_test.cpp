#include "platform/user_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "testbench/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one test, restoring it after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct FolderCase {
    std::string name;
    std::optional<std::string> xdg_data_home;
    std::string expected;
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

class DataFolders : public testing::TestWithParam<FolderCase> {};

TEST_P(DataFolders, FollowTheXdgRules) {
    ScopedEnv home("HOME", "/home/player");
    ScopedEnv xdg("XDG_DATA_HOME", GetParam().xdg_data_home);
    EXPECT_EQ(platform::default_user_data_folder(), fs::path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Xdg, DataFolders,
    testing::Values(FolderCase{"DataHomeSet", "/data/home", "/data/home/Velquora"},
                    FolderCase{"DataHomeUnset", std::nullopt, "/home/player/.local/share/Velquora"},
                    FolderCase{"DataHomeEmpty", "", "/home/player/.local/share/Velquora"},
                    FolderCase{"DataHomeRelativeIsIgnored", "relative/dir", "/home/player/.local/share/Velquora"}),
    [](const auto& test) { return test.param.name; });

TEST(PortableMode, APortableMarkerMakesTheWorkingDirectoryTheFolder) {
    testbench::TempFolder folder;
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path());
    ScopedEnv xdg("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ(platform::default_user_data_folder(), fs::path("/data/home/Velquora"));
    testbench::write_text_file(folder / "portable.txt", "");
    EXPECT_EQ(platform::default_user_data_folder(), fs::current_path());
    fs::remove(folder / "portable.txt");
    fs::create_directory(folder / "portable.txt");  // a folder of that name counts as well
    EXPECT_EQ(platform::default_user_data_folder(), fs::current_path());
    fs::current_path(previous);
}

TEST(PortableMode, AMarkerThatCannotBeTestedCountsAsNone) {
    testbench::TempFolder folder;
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path());
    ScopedEnv xdg("XDG_DATA_HOME", "/data/home");
    fs::create_symlink("portable.txt", folder / "portable.txt");  // a loop: its test fails with ELOOP
    std::error_code error;
    EXPECT_FALSE(fs::exists("portable.txt", error));
    EXPECT_TRUE(error);
    EXPECT_EQ(platform::default_user_data_folder(), fs::path("/data/home/Velquora"));
    fs::current_path(previous);
}

}  // namespace
