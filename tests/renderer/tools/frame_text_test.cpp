// The frame debugger's text about a frame: the RSP lists, a framebuffer
// pair's facts, a transform group line and a viewport's rectangle.
#include <gtest/gtest.h>

#include <memory>

#include "lumbrix/frame_text.h"
#include "lumbrix/framebuffer_pair.h"
#include "lumbrix/workload.h"

namespace {

using namespace Lumbrix;

// Each test fills a record by hand, passes it to one of the text functions and compares the result
// with literal strings, so wording, line order and number formats are all fixed here. A list is
// checked either as a whole, where an extra or missing line fails, or by index, where a line
// inserted earlier shifts those after it. The framebuffer operations run as a parameterized test
// whose longer cases come from two helper functions. The viewport test compares numbers instead of
// text, because its rectangle is computed.
TEST(FrameText, RspListsOnlyWhenNotEmpty) {
    auto w = std::make_unique<Workload>();
    EXPECT_TRUE(rspListLines(*w).empty());
    w->fogs.push_back({2.0f, -0.5f});
    RSPLight light;
    light.posDir[0] = 1.0f;
    light.col[1] = 0.5f;
    light.colc[2] = 0.25f;
    light.kc = 8;
    // The largest 32-bit value shows that the field is printed unsigned: 4294967295, where a
    // signed format would give -1.
    light.kl = 0xFFFFFFFFu;
    w->lights.push_back(light);
    // The first number packs an index above its lowest bit, and that bit picks the wording: 17 x 2
    // + 1 = 35 reads "Z #17", while 34 reads "XY #17". The second number is printed undivided in
    // decimal, so 0x10002 becomes 65538.
    w->screenOverrides.push_back({(17u << 1) | 1u, 123u});
    w->screenOverrides.push_back({17u << 1, 0x10002u});
    const std::vector<ViewLine> lines = rspListLines(*w);
    const std::vector<ViewLine> expected = {
        {0, "Fog"},
        {1, "Fog #0: Mul 2.000000 Offset -0.500000"},
        {0, "Lights"},
        {1, "Light #0: DirPos 1.000000 0.000000 0.000000 COL 0.000000 0.500000 0.000000 COLC 0.000000 0.000000 "
            "0.250000 KC 8 KL 4294967295 KQ 0"},
        {0, "Modify"},
        {1, "Modify Z #17: 123 (Raw value)"},
        {1, "Modify XY #17: 65538 (Raw value)"},
    };
    EXPECT_EQ(lines, expected);
}

TEST(FrameText, FramebufferPairFacts) {
    FramebufferPair pair;
    pair.displayListAddress = 0x80301234u;
    pair.displayListCounter = 77;
    pair.flushReason = 3;
    pair.colorAddress = 0x100000;
    pair.colorFmt = 0;
    pair.colorSiz = 2;
    pair.colorWidth = 320;
    pair.depthAddress = 0x200000;
    pair.depthRead = 1;
    // The rectangle is in quarter pixels, so 1280 x 960 stands for 320 x 240 pixels. The text
    // prints the stored numbers without dividing them.
    pair.drawColorRect = FixedRect(0, 0, 1280, 960);
    const std::vector<ViewLine> lines = framebufferPairLines(pair);
    EXPECT_EQ(lines[0].text, "Display List Address: 0x80301234");
    EXPECT_EQ(lines[1].text, "Display List Counter: 77");
    EXPECT_EQ(lines[2].text, "Flush Reason: The color image was changed.");
    // This compares the whole line, so the indent level 1 is checked along with the text. The
    // address appears in decimal and in hexadecimal.
    EXPECT_EQ(lines[5], (ViewLine{1, "Address: 1048576 / 0x100000"}));
    EXPECT_EQ(lines[7].text, "Pixel size: G_IM_SIZ_16b");
    EXPECT_EQ(lines[11].text, "Read: 1");
    EXPECT_EQ(lines[13].text, "Draw Color Area: 0 0 1280 960");
    // Reason 0 takes the fallback sentence. The lines are built again on each call, so the changed
    // record shows at once.
    pair.flushReason = 0;
    EXPECT_EQ(framebufferPairLines(pair)[2].text, "Flush Reason: No valid reason provided.");
}

TEST(FrameText, MatrixGroupAndViewportRectangle) {
    MatrixGroup group;
    group.id = 0x1234;
    group.edit = 1;
    // Only the id and the edit flag were set, so the other numbers are the defaults of MatrixGroup
    // and a changed default fails here. The id is padded to eight hexadecimal digits.
    EXPECT_EQ(matrixGroupLine(group),
              "0x00001234 (POS 2 ROT 2 SCA 2 SKEW 2 PERSP 2 VERT 0 TC 0 TILE 2 LOOKAT 2 ORDER 1 ASPECT 0 EDIT 1)");
    RSPViewport viewport;
    viewport.scale[0] = 160.0f;
    viewport.scale[1] = -120.0f;  // y grows downward: the corners swap
    viewport.translate[0] = 160.0f;
    viewport.translate[1] = 120.0f;
    // The edges are the translation minus and plus the size of the scale, times 4 for quarter
    // pixels: x gives (160 - 160) x 4 = 0 and (160 + 160) x 4 = 1280, y gives (120 - 120) x 4 = 0
    // and (120 + 120) x 4 = 960.
    const FixedRect rect = viewportRect(viewport, {1, 1, -1, -1});
    EXPECT_EQ(rect.ulx, 0);
    EXPECT_EQ(rect.uly, 0);
    EXPECT_EQ(rect.lrx, 1280);
    EXPECT_EQ(rect.lry, 960);
    viewport.scale[0] = 0.125f;  // (0 - 1 x 0.125) x 4 = -0.5: halves away from zero
    viewport.translate[0] = 0.0f;
    // Truncation or rounding halves to even would both turn -0.5 into 0, so -1 tells the rounding
    // rules apart.
    EXPECT_EQ(viewportRect(viewport, {1, 1, -1, -1}).ulx, -1);
}

FramebufferOperation tileCopyOperation() {
    FramebufferOperation op(2, 0x00100000, 12);
    // This differs from the operation's own address, so that a mix-up of the two address lines
    // would show.
    op.tile.address = 0x00200000;
    op.tile.siz = 2;
    op.tile.fmt = 0;
    op.tile.left = 1;
    op.tile.top = 2;
    op.tile.right = 33;
    op.tile.bottom = 18;
    return op;
}

FramebufferOperation reinterpretOperation() {
    FramebufferOperation op;
    op.kind = 3;
    op.sourceTileCopyId = 5;
    // Fields not set below keep their defaults, which is why "UL Scale T: 0" is expected although
    // only the X flag is set.
    op.reinterpret = ReinterpretFields{};
    op.reinterpret.sourceSiz = 2;
    op.reinterpret.sourceFmt = 0;
    op.reinterpret.destinationTileCopyId = 6;
    op.reinterpret.destinationSiz = 1;
    op.reinterpret.destinationFmt = 2;
    op.reinterpret.scaleFlagX = 1;
    op.reinterpret.texelShift[0] = 1;
    op.reinterpret.texelShift[1] = 0;
    // The masks are printed in hexadecimal without padding, 0x7 for the second, while the palette
    // hash is padded to sixteen digits.
    op.reinterpret.texelMask[0] = 0xFFFFFFFF;
    op.reinterpret.texelMask[1] = 0x7;
    op.reinterpret.paletteHash = 0xAB;
    return op;
}

struct OperationCase {
    FramebufferOperation operation;
    std::vector<std::string> lines;
};

class FramebufferOperationText : public testing::TestWithParam<OperationCase> {};

TEST_P(FramebufferOperationText, ListsTheKindsFields) {
    EXPECT_EQ(framebufferOperationLines(GetParam().operation), GetParam().lines);
}

// The last case has a kind outside the three described ones: it must give the single line
// "Unknown", with no address or tile ID after it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FramebufferOperationText,
    testing::Values(
        OperationCase{FramebufferOperation(1, 0x00100000, 3), {"WriteChanges", "Address: 0x00100000", "Tile ID: 3"}},
        OperationCase{tileCopyOperation(),
                      {"CreateTileCopy", "Address (Operation): 0x00100000", "Tile ID: 12", "Address (Tile): 0x00200000",
                       "Left: 1", "Top: 2", "Right: 33", "Bottom: 18", "Pixel Size: G_IM_SIZ_16b",
                       "Pixel Format: G_IM_FMT_RGBA"}},
        OperationCase{reinterpretOperation(),
                      {"ReinterpretTile", "Source Tile ID: 5", "Source Pixel Size: G_IM_SIZ_16b",
                       "Source Pixel Format: G_IM_FMT_RGBA", "Destination Tile ID: 6",
                       "Destination Pixel Size: G_IM_SIZ_8b", "Destination Pixel Format: G_IM_FMT_CI",
                       "UL Scale S: 1", "UL Scale T: 0", "Texel Shift: 1 0", "Texel Mask: 0xFFFFFFFF 0x7",
                       "TLUT Hash: 0x00000000000000ab"}},
        OperationCase{FramebufferOperation(4, 0, 0), {"Unknown"}}));

}  // namespace
