// The frame debugger's text about a frame: the RSP lists, a framebuffer
// pair's facts, a transform group line and a viewport's rectangle.
#include <gtest/gtest.h>

#include <memory>

#include "lumbrix/frame_text.h"
#include "lumbrix/workload.h"

namespace {

using namespace Lumbrix;

TEST(FrameText, RspListsOnlyWhenNotEmpty) {
    auto w = std::make_unique<Workload>();
    EXPECT_TRUE(rspListLines(*w).empty());
    w->fogs.push_back({2.0f, -0.5f});
    RSPLight light;
    light.posDir[0] = 1.0f;
    light.col[1] = 0.5f;
    light.colc[2] = 0.25f;
    light.kc = 8;
    light.kl = 0xFFFFFFFFu;
    w->lights.push_back(light);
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
    pair.drawColorRect = FixedRect(0, 0, 1280, 960);
    const std::vector<ViewLine> lines = framebufferPairLines(pair);
    EXPECT_EQ(lines[0].text, "Display List Address: 0x80301234");
    EXPECT_EQ(lines[1].text, "Display List Counter: 77");
    EXPECT_EQ(lines[2].text, "Flush Reason: The color image was changed.");
    EXPECT_EQ(lines[5], (ViewLine{1, "Address: 1048576 / 0x100000"}));
    EXPECT_EQ(lines[7].text, "Pixel size: G_IM_SIZ_16b");
    EXPECT_EQ(lines[11].text, "Read: 1");
    EXPECT_EQ(lines[13].text, "Draw Color Area: 0 0 1280 960");
    pair.flushReason = 0;
    EXPECT_EQ(framebufferPairLines(pair)[2].text, "Flush Reason: No valid reason provided.");
}

TEST(FrameText, MatrixGroupAndViewportRectangle) {
    MatrixGroup group;
    group.id = 0x1234;
    group.edit = 1;
    EXPECT_EQ(matrixGroupLine(group),
              "0x00001234 (POS 2 ROT 2 SCA 2 SKEW 2 PERSP 2 VERT 0 TC 0 TILE 2 LOOKAT 2 ORDER 1 ASPECT 0 EDIT 1)");
    RSPViewport viewport;
    viewport.scale[0] = 160.0f;
    viewport.scale[1] = -120.0f;  // y grows downward: the corners swap
    viewport.translate[0] = 160.0f;
    viewport.translate[1] = 120.0f;
    const FixedRect rect = viewportRect(viewport, {1, 1, -1, -1});
    EXPECT_EQ(rect.ulx, 0);
    EXPECT_EQ(rect.uly, 0);
    EXPECT_EQ(rect.lrx, 1280);
    EXPECT_EQ(rect.lry, 960);
    viewport.scale[0] = 0.125f;  // (0 - 1 x 0.125) x 4 = -0.5: halves away from zero
    viewport.translate[0] = 0.0f;
    EXPECT_EQ(viewportRect(viewport, {1, 1, -1, -1}).ulx, -1);
}

}  // namespace
