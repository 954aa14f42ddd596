/*
 * Supplies the frame-time plot's data: a table of ten labelled lines, a timer's ring history
 * copied into time order, and a text summary of averages. The summary pairs timer i with table
 * entry i, so the timer array must keep the table's order.
 */
#include "lumbrix/frame_time_plot.h"

#include "lumbrix/projection.h"

namespace Lumbrix {

const std::array<FrameTimeLine, 10> frameTimeLines = {{
    {"Present", "Present (OS)", false},
    {"Renderer (CPU)", "Renderer (CPU)", false},
    {"Renderer (GPU)", "Renderer (GPU)", false},
    {"Matching", "Matching (CPU)", false},
    {"Workload", "Workload", false},
    {"Display List (API)", "Display List (API)", false},
    {"Display List (CPU)", "Display List (CPU)", false},
    {"Update Screen (API)", "Update Screen (API)", true},
    {"Update Screen (VI Changed)", "Update Screen (VI Changed)", false},
    {"Update Screen (CPU)", "Update Screen (CPU)", false},
}};

std::vector<double> ringInTimeOrder(const ProfilingTimer& timer) {
    const std::size_t size = timer.historySize();
    std::vector<double> values(size);
    // Starts at the timer's index and wraps: with size 4 and index 1 the slots read are 1, 2, 3,
    // 0. An empty history skips the loop and with it the modulo by zero.
    for (std::size_t i = 0; i < size; ++i) values[i] = timer.historyData()[(timer.index() + i) % size];
    return values;
}

std::vector<std::string> frameTimeAverageLines(const std::array<const ProfilingTimer*, 10>& timers) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < timers.size(); ++i) {
        const double average = timers[i] != nullptr ? timers[i]->average() : 0.0;
        lines.push_back(format_string("Average %s: %fms (%.1f FPS)\n", frameTimeLines[i].averageLabel, average,
                                      1000.0 / average));
    }
    return lines;
}

}  // namespace Lumbrix
