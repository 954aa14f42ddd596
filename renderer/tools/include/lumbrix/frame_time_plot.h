// The data of the game editor's frame-time plot and its averages: each
// profiling timer's ring in time order (the oldest entry first) and the
// average lines drawn under the plot.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "lumbrix/timers.h"

namespace Lumbrix {

// The ten lines of the plot, in legend order; "Update Screen (API)" starts
// hidden.
struct FrameTimeLine {
    const char* label;
    const char* averageLabel;
    bool hiddenAtFirst;
};
extern const std::array<FrameTimeLine, 10> frameTimeLines;

// The ring from its current index on: the oldest value first.
std::vector<double> ringInTimeOrder(const ProfilingTimer& timer);

// "Average <name>: %fms (%.1f FPS)\n" per timer, in the order of
// `frameTimeLines` (the rate is 1000 / average).
std::vector<std::string> frameTimeAverageLines(const std::array<const ProfilingTimer*, 10>& timers);

}  // namespace Lumbrix
