/*
 * Checks the values worked out from the video interface registers and from the history of recent
 * frames. Small builders pack register fields into a VI, and tables of cases compare the
 * framebuffer address, output size and refresh rate with expected numbers. The history tests push
 * entries and intervals in time order and look at where the rings wrap. The last test runs in
 * child processes, because the environment switch it covers is read once per process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "lumbrix/vi.h"

namespace {

using Lumbrix::VI;
using Lumbrix::VIHistory;

constexpr std::uint32_t type16 = 2, type32 = 3, gammaBit = 0x8, serrateBit = 0x40;
constexpr std::uint32_t A = 0x00100000;

// Packs the start into the high half and the end into the low half. Nothing is masked, so the end
// has to stay below 0x10000.
std::uint32_t span(std::uint32_t start, std::uint32_t end) { return start << 16 | end; }

// The vertical span counts half lines: span(20, 500) is 480 half lines, or 240 lines at scale 1.0.
VI screen(std::uint32_t status, std::uint32_t width, std::uint32_t vSpan) {
    VI vi;
    vi.status = status;
    vi.width = width;
    vi.hStart = span(108, 748);
    vi.vStart = vSpan;
    vi.xScale = 0x200;  // 0.5: 640 across for 320 pixels
    vi.yScale = 0x400;  // 1.0
    return vi;
}

struct AddressCase {
    const char* name;
    std::uint32_t status, width, origin, vCurrent, want;
};

class FramebufferAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(FramebufferAddress, StepsBackOneLineFromTheOrigin) {
    const AddressCase& c = GetParam();
    VI vi;
    vi.status = c.status;
    vi.width = c.width;
    vi.origin = c.origin;
    vi.vCurrent = c.vCurrent;
    EXPECT_EQ(vi.framebufferAddress(), c.want);
}

// One line is 320 x 2 = 640 bytes at 16 bits and 320 x 4 = 1280 at 32 bits. With serrate on, an
// odd vCurrent steps back two lines, so A + 640 gives A - 640. An origin of 600 is less than one
// line and comes back unchanged instead of wrapping below zero, as does the origin of a blank
// type.
INSTANTIATE_TEST_SUITE_P(
    Cases, FramebufferAddress,
    testing::Values(AddressCase{"Type16", type16, 320, A + 640, 0, A},
                    AddressCase{"SerrateOddLine", type16 | serrateBit, 320, A + 640, 1, A - 640},
                    AddressCase{"SerrateEvenLine", type16 | serrateBit, 320, A + 640, 2, A},
                    AddressCase{"Type32", type32, 320, A + 1280, 0, A},
                    AddressCase{"OriginBelowOneLine", type16, 320, 600, 0, 600},
                    AddressCase{"Blank", 0, 320, A + 640, 0, A + 640}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(VIQueries, PixelSizeVisibilityGammaAndScales) {
    VI vi = screen(type16 | gammaBit, 320, span(37, 511));
    EXPECT_EQ(vi.pixelSize(), 2u);
    EXPECT_TRUE(vi.visible());
    EXPECT_FLOAT_EQ(vi.gamma(), 0.45454543828964233f);
    EXPECT_FLOAT_EQ(vi.xScaleFactor(), 2.0f);
    // The high half is the offset with ten fraction bits: 0x100 / 0x400 = 0.25.
    vi.xScale = 0x0200 | (0x100u << 16);
    EXPECT_FLOAT_EQ(vi.xOffset(), 0.25f);
    vi.status = 1;
    EXPECT_EQ(vi.pixelSize(), 0u);
    EXPECT_FLOAT_EQ(vi.gamma(), 1.0f);
    vi.status = type32;
    // pixelSize gives the size code, 3 for 32-bit pixels, and not a count of bytes.
    EXPECT_EQ(vi.pixelSize(), 3u);
    vi.hStart = span(0, 748);
    EXPECT_FALSE(vi.visible());
    vi.status = 0;
    // The span is put back first, so that the zero status alone makes the screen invisible.
    vi.hStart = span(108, 748);
    EXPECT_FALSE(vi.visible());
}

struct SizeCase {
    const char* name;
    VI vi;
    VI::Size want;
};

class ViewRectangle : public testing::TestWithParam<SizeCase> {};

TEST_P(ViewRectangle, IsTheOutputSize) { EXPECT_EQ(GetParam().vi.viewRectangle(), GetParam().want); }

VI serrateWithoutXScale() {
    VI vi = screen(type16 | serrateBit, 640, span(35, 509));
    vi.xScale = 0;
    return vi;
}

// Heights go to the next multiple of 4 above the line count, even when it is one already: 237
// gives 240 and 240 gives 244. When serrate halves the width, the half lines count as full lines,
// so 480 gives 484.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewRectangle,
    testing::Values(SizeCase{"Height240Becomes244", screen(type16, 320, span(20, 500)), {320, 244}},
                    SizeCase{"Height237Becomes240", screen(type16, 320, span(20, 494)), {320, 240}},
                    SizeCase{"SpanEndingBeforeItStarts", screen(type16, 320, span(500, 20)), {0, 0}},
                    SizeCase{"NoSpan", screen(type16, 320, span(20, 20)), {0, 0}},
                    SizeCase{"NoWidth", screen(type16, 0, span(20, 500)), {0, 0}},
                    // 640 / 1.875 = 341.3 against 640 / 2 = 320: halved.
                    SizeCase{"SerrateHalvesAWideBuffer", screen(type16 | serrateBit, 640, span(20, 500)), {320, 484}},
                    SizeCase{"SerrateKeepsANarrowBuffer", screen(type16 | serrateBit, 320, span(20, 500)), {320, 244}},
                    // Scale field 0: the factor is infinite and the width halved.
                    SizeCase{"SerrateWithoutXScale", serrateWithoutXScale(), {320, 476}}),
    [](const auto& test) { return std::string(test.param.name); });

// sameGeometry masks the registers before comparing, so stray high bits and another origin do not
// matter to it. differs still reports such a pair as changed.
TEST(VIQueries, GeometryComparesOnlyTheSpanAndScaleFields) {
    const VI a = screen(type16, 320, span(20, 500));
    VI b = a;
    b.hStart |= 0xFC000000;  // bits outside the span fields
    b.xScale |= 0xF000F000;
    b.origin = 0x1234;
    EXPECT_TRUE(a.sameGeometry(b));
    EXPECT_TRUE(a.differs(b));
    b.vStart = span(21, 500);
    EXPECT_FALSE(a.sameGeometry(b));
    EXPECT_FALSE(a.differs(a));
}

VIHistory withIntervals(const std::vector<std::uint32_t>& newestLast) {
    VIHistory h;
    for (const std::uint32_t n : newestLast) h.pushInterval(n);
    return h;
}

struct RateCase {
    const char* name;
    std::vector<std::uint32_t> intervals;  // oldest first
    std::uint32_t mean, legacy;
};

class EstimateRate : public testing::TestWithParam<RateCase> {};

TEST_P(EstimateRate, UnderEachRule) {
    const VIHistory h = withIntervals(GetParam().intervals);
    EXPECT_EQ(h.estimateRate(false), GetParam().mean);
    EXPECT_EQ(h.estimateRate(true), GetParam().legacy);
}

// Both rules divide 60 by an interval. The mean rule gives no rate for three intervals but does
// for four: 3, 2, 3, 2 average 2.5, which rounds to 3 and gives 20. The legacy rule is content
// with three equal newest intervals, 60 / 2 = 30, and gives 0 when the newest one differs.
INSTANTIATE_TEST_SUITE_P(
    Cases, EstimateRate,
    testing::Values(RateCase{"ThreeTwos", {0, 0, 0, 0, 0, 2, 2, 2}, 0, 30},
                    RateCase{"TwoThreeTwoThree", {0, 0, 0, 0, 3, 2, 3, 2}, 20, 0},
                    RateCase{"EightOnes", {1, 1, 1, 1, 1, 1, 1, 1}, 60, 60},
                    RateCase{"NewestDiffers", {2, 2, 2, 2, 2, 2, 2, 3}, 30, 0},
                    RateCase{"Empty", {}, 0, 0}),
    [](const auto& test) { return std::string(test.param.name); });

// The index names the newest element. Four pushes visit entries 1, 2, 0, 1 and nine intervals end
// at slot 1 again, overwriting what the first push stored there.
TEST(VIHistoryRing, EntriesAndIntervalsWrap) {
    VIHistory h;
    VI vi;
    for (std::uint32_t i = 1; i <= 4; i++) {
        vi.origin = i;
        h.pushVI(vi, i * 10);
    }
    EXPECT_EQ(h.currentEntry, 1u);
    EXPECT_EQ(h.current().vi.origin, 4u);
    EXPECT_EQ(h.current().value, 40u);
    for (std::uint32_t i = 1; i <= 9; i++) h.pushInterval(i);
    EXPECT_EQ(h.currentInterval, 1u);
    EXPECT_EQ(h.intervals[1], 9u);
}

// The value "0" still selects the legacy rule, since presence is what counts. The first query
// comes before unsetenv, and the second must still answer true from the remembered result. The
// threadsafe style gives each block a new process with nothing remembered yet.
TEST(LegacyViRateSwitchDeathTest, IsReadOnceAndItsPresenceSelectsTheLegacyRule) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("VQ_LUMBRIX_LEGACY_VI_RATE", "0", 1);
            const VIHistory h = withIntervals({2, 2, 2});
            const bool legacy = Lumbrix::usesLegacyViRate() && h.estimateRate() == 30;
            unsetenv("VQ_LUMBRIX_LEGACY_VI_RATE");
            std::exit(legacy && Lumbrix::usesLegacyViRate() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // Without the variable the same three intervals fall under the mean rule, which needs more of
    // them and returns 0.
    EXPECT_EXIT(
        {
            unsetenv("VQ_LUMBRIX_LEGACY_VI_RATE");
            const VIHistory h = withIntervals({2, 2, 2});
            std::exit(!Lumbrix::usesLegacyViRate() && h.estimateRate() == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
