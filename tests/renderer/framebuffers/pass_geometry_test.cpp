// Where a pass draws a guest rectangle: scissors and viewports scaled,
// squeezed around their anchors and snapped, and scissors clamped to a
// viewport. Values worked by hand.
#include <gtest/gtest.h>

#include "lumbrix/pass_geometry.h"

namespace {

using namespace Lumbrix;

// A rectangle in whole pixels (fixed point x4).
FixedRect pixels(int left, int top, int right, int bottom) { return FixedRect(left * 4, top * 4, right * 4, bottom * 4); }

// One case for scissorFromRect. The scale is horizontal first, then vertical; an origin of 2048 in
// these rows stands for an edge without an anchor, and extended is the W of the row names.
struct ScissorRow {
    const char* name;
    FixedRect rect;
    float scale[2];
    float squeeze, extended;
    std::int32_t misalignment, leftOrigin, rightOrigin;
    ScissorRect expected;
};

class Scissors : public testing::TestWithParam<ScissorRow> {};

TEST_P(Scissors, FromTheRectangle) {
    const ScissorRow& row = GetParam();
    EXPECT_EQ(scissorFromRect(row.rect, row.scale, 320.0f, row.squeeze, row.extended, row.misalignment,
                              row.leftOrigin, row.rightOrigin),
              row.expected);
}

// Squeezing moves an edge towards the centre at 160: 0 becomes 160 - 160 x 0.75 = 40. A left
// anchor with W one squeezes from 0 instead, so 100 becomes 50. In the snapping row the left edge
// is 5 x 2 = 10, loses 10 mod 3 = 1 and then the misalignment 1, giving 8, while the unanchored
// right edge stays at 100. A vertical scale of 0.4 rounds to 0, which cannot serve as a divisor,
// so only the misalignment is taken off: 5 - 2 = 3.
INSTANTIATE_TEST_SUITE_P(
    Rows, Scissors,
    testing::Values(
        ScissorRow{"Plain", pixels(10, 20, 100, 200), {1, 1}, 1, 0, 0, 2048, 2048, {10, 20, 100, 200}},
        ScissorRow{"Null", FixedRect(), {2, 2}, 1, 0, 0, 2048, 2048, {0, 0, 0, 0}},
        ScissorRow{"SqueezedAroundTheCentre", pixels(0, 0, 320, 240), {1, 1}, 0.75f, 0, 0, 2048, 2048,
                   {40, 0, 280, 240}},
        ScissorRow{"Origin512NeverMovesWithWZero", pixels(160, 0, 200, 10), {1, 1}, 0.5f, 0, 0, 512, 512,
                   {160, 0, 180, 10}},
        ScissorRow{"Origin512NeverMovesWithWOne", pixels(160, 0, 200, 10), {1, 1}, 0.5f, 1, 0, 512, 512,
                   {160, 0, 180, 10}},
        ScissorRow{"LeftAnchorWithWOneIsTheTargetsLeft", pixels(0, 0, 100, 10), {1, 1}, 0.5f, 1, 0, 0, 0,
                   {0, 0, 50, 10}},
        ScissorRow{"LeftAnchorWithWZeroIsTheNativeCentre", pixels(0, 0, 100, 10), {1, 1}, 0.5f, 0, 0, 0, 0,
                   {80, 0, 130, 10}},
        ScissorRow{"AnchoredEdgesSnapToRoundSyLessTheMisalignment", pixels(5, 1, 50, 2), {2, 3}, 1, 1, 1, 0, 2048,
                   {8, 3, 100, 6}},
        ScissorRow{"AVerticalScaleRoundingToZeroDoesNotSnap", pixels(5, 0, 50, 10), {1, 0.4f}, 1, 1, 2, 0, 2048,
                   {3, 0, 50, 4}}),
    [](const testing::TestParamInfo<ScissorRow>& param) { return std::string(param.param.name); });

TEST(Viewports, ScaledAtTheCentreAndSnappedAtAnAnchor) {
    const float twice[2] = {2, 2};
    const torvid::RenderViewport whole = viewportFromRect(pixels(0, 0, 320, 240), twice, 320, 1, 0, 0, 2048, 2048);
    EXPECT_FLOAT_EQ(whole.x, 0);
    EXPECT_FLOAT_EQ(whole.y, 0);
    EXPECT_FLOAT_EQ(whole.width, 640);
    EXPECT_FLOAT_EQ(whole.height, 480);
    EXPECT_FLOAT_EQ(whole.minDepth, 0);
    EXPECT_FLOAT_EQ(whole.maxDepth, 1);
    const float wide[2] = {3, 2};
    // Left 5 at scale 3 is 15; less fmod(15, 2) = 1 and the misalignment 0.5.
    const torvid::RenderViewport anchored = viewportFromRect(pixels(5, 0, 50, 10), wide, 320, 1, 1, 0.5f, 0, 2048);
    EXPECT_FLOAT_EQ(anchored.x, 13.5f);
    // Only the anchored left edge is snapped. The right edge stays at 50 x 3 = 150, so the
    // viewport grows by what the left edge moved.
    EXPECT_FLOAT_EQ(anchored.width, 150.0f - 13.5f);
}

TEST(Viewports, AScissorIsClampedToTheViewportsOuterPixels) {
    const torvid::RenderViewport viewport{10.5f, 5.2f, 50, 60, 0, 1};
    // The viewport spans 10.5 to 60.5 and 5.2 to 65.2. Its near edges round down and its far edges
    // up, so partly covered pixels stay inside the scissor.
    EXPECT_EQ(clampToViewport({0, 0, 100, 100}, viewport), (ScissorRect{10, 5, 61, 66}));
    // A scissor already inside the viewport comes back unchanged; clamping never enlarges it.
    EXPECT_EQ(clampToViewport({20, 10, 30, 40}, viewport), (ScissorRect{20, 10, 30, 40}));
}

}  // namespace
