/*
 * Checks the program's folder against the running executable's real location, and the asset path
 * against that folder.
 */
#include "program_paths.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(ProgramPaths, TheProgramFolderHoldsTheExecutableAndTheAssetsFolderLiesInIt) {
    char self[4096] = {};
    // readlink writes no terminator; the zeroed buffer's spare last byte ends the string.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::filesystem::path folder = velquora::app::get_program_directory();
    // equivalent compares the folders on disk, so differently spelled paths still match.
    EXPECT_TRUE(std::filesystem::equivalent(folder, std::filesystem::path(self).parent_path()));
    EXPECT_EQ(velquora::app::get_asset_path("icon.png"), folder / "assets" / "icon.png");
}

}  // namespace
