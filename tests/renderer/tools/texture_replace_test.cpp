// The texture view's decisions: the hash text, the refusals of a manual
// replacement, and the chosen image's path relative to the pack.
#include <gtest/gtest.h>

#include "lumbrix/texture_replace.h"

namespace {

using namespace Lumbrix;

TEST(TextureReplace, HashIsSixteenLowerCaseDigits) {
    // A value as small as 1 shows that the text is padded with leading zeros to the full width,
    // and no "0x" is part of it.
    EXPECT_EQ(textureHashDigits(1), "0000000000000001");
    EXPECT_EQ(textureHashDigits(0xDEADBEEFCAFEF00Dull), "deadbeefcafef00d");
}

TEST(TextureReplace, RefusalsDirectoryFirstThenDatabaseVersion) {
    // Both cases lack a directory, with database versions 9 and 3, so the first reason wins even
    // where the version would also be refused.
    EXPECT_EQ(replaceRefusal(false, 9), ReplaceRefusal::directoryOnly);
    EXPECT_EQ(replaceRefusal(false, 3), ReplaceRefusal::directoryOnly);
    // With a directory the version decides: 4 is refused and 5 is accepted, which fixes the
    // boundary between them.
    EXPECT_EQ(replaceRefusal(true, 4), ReplaceRefusal::outdated);
    EXPECT_EQ(replaceRefusal(true, 5), ReplaceRefusal::none);
    EXPECT_STREQ(refusalText(ReplaceRefusal::directoryOnly),
                 "Textures can only be replaced when loading a texture pack as a single directory.");
    EXPECT_STREQ(refusalText(ReplaceRefusal::outdated),
                 "The texture database must be upgraded before being able to do manual replacements (use the "
                 "texture hasher tool).");
}

TEST(TextureReplace, PathsRelativeToThePackEvenOutsideIt) {
    EXPECT_EQ(packRelativePath("/packs/mine/textures/a.png", "/packs/mine"), std::filesystem::path("textures/a.png"));
    // The pack's trailing slash makes no difference: one step up from /packs/mine reaches /packs,
    // then other/b.dds follows.
    EXPECT_EQ(packRelativePath("/packs/other/b.dds", "/packs/mine/"), std::filesystem::path("../other/b.dds"));
    // The "." drops out and "x/.." cancels, leaving /packs/mine/c.png before the pack's part is
    // removed.
    EXPECT_EQ(packRelativePath("/packs/mine/./x/../c.png", "/packs/mine"), std::filesystem::path("c.png"));
}

}  // namespace
