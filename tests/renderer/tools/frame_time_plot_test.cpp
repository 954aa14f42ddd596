// The frame-time plot's data: rings in time order and the average lines.
#include <gtest/gtest.h>

#include "lumbrix/frame_time_plot.h"

namespace {

using namespace Lumbrix;

// Small timers are filled with known values to check that a wrapped ring is unrolled oldest first
// and that the averages and their rates land on the right legend lines.
TEST(FrameTimePlot, RingStartsAtItsOldestEntry) {
    ProfilingTimer timer(4);
    for (double v : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}) timer.log(v);  // the ring now holds 5, 6, 3, 4
    EXPECT_EQ(ringInTimeOrder(timer), (std::vector<double>{3, 4, 5, 6}));
}

TEST(FrameTimePlot, AverageLinesInLegendOrderWithTheirRates) {
    ProfilingTimer present(2), other(2);
    present.log(10.0);
    present.log(30.0);
    other.log(4.0);
    other.log(4.0);
    std::array<const ProfilingTimer*, 10> timers;
    // Slots 1 to 9 share one timer, so only the first line can differ in its numbers; the labels
    // tell the others apart.
    timers.fill(&other);
    timers[0] = &present;
    const std::vector<std::string> lines = frameTimeAverageLines(timers);
    ASSERT_EQ(lines.size(), 10u);
    // (10 + 30) / 2 = 20 ms, and 1000 / 20 = 50 frames per second.
    EXPECT_EQ(lines[0], "Average Present (OS): 20.000000ms (50.0 FPS)\n");
    EXPECT_EQ(lines[3], "Average Matching (CPU): 4.000000ms (250.0 FPS)\n");
    EXPECT_EQ(lines[9], "Average Update Screen (CPU): 4.000000ms (250.0 FPS)\n");
    EXPECT_TRUE(frameTimeLines[7].hiddenAtFirst);
    EXPECT_STREQ(frameTimeLines[7].label, "Update Screen (API)");
    EXPECT_FALSE(frameTimeLines[6].hiddenAtFirst);
}

}  // namespace
