/*
 * Draws the frame time chart with its legend, then text lines about timings, texture memory,
 * shaders and the graphics device. drawRenderTab draws the plot first, and the plot's result
 * decides whether the averages and texture pool figures follow; the shader and API lines appear
 * either way. Null sources drop or blank their own part. Line visibility and the y range live in
 * the plot object and so persist between frames.
 */
#include "lumbrix/render_tab.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "lumbrix/frame_time_plot.h"
#include "lumbrix/projection.h"
#include "lumbrix/texture_cache.h"
#include "torvid/render_objects.h"

namespace Lumbrix {

namespace {

constexpr float plotHeight = 200.0f;
// Indexed like the timers and frameTimeLines; the same entry colours a line and its legend check
// mark.
constexpr ImU32 lineColours[10] = {IM_COL32(76, 114, 176, 255), IM_COL32(221, 132, 82, 255),
                                   IM_COL32(85, 168, 104, 255), IM_COL32(196, 78, 82, 255),
                                   IM_COL32(129, 114, 179, 255), IM_COL32(147, 120, 96, 255),
                                   IM_COL32(218, 139, 195, 255), IM_COL32(140, 140, 140, 255),
                                   IM_COL32(204, 185, 116, 255), IM_COL32(100, 181, 205, 255)};

}  // namespace

FrameTimePlot::FrameTimePlot() {
    for (std::size_t i = 0; i < lineShown.size(); i++) lineShown[i] = !frameTimeLines[i].hiddenAtFirst;
}

// Returns false when the chart is scrolled out of view or clipped, in which case the legend is not
// drawn either. A null timer leaves its list of values empty and so draws no line.
bool FrameTimePlot::draw(const std::array<const ProfilingTimer*, 10>& timers, InspectorWidgets& widgets) {
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 size(width, plotHeight);
    widgets.note("Frametimes");
    if (!ImGui::IsRectVisible(size)) {
        // The space is still claimed, so the widgets after the chart keep their place below it.
        ImGui::Dummy(size);
        return false;
    }

    // The y axis fits the shown lines (its first range, 0 to 20, until data
    // arrives).
    std::array<std::vector<double>, 10> values;
    double highest = 0.0;
    std::size_t longest = 1;
    for (std::size_t i = 0; i < timers.size(); i++) {
        if (timers[i] == nullptr) continue;
        values[i] = ringInTimeOrder(*timers[i]);
        // Hidden lines stop here so that they stretch neither axis.
        if (!lineShown[i]) continue;
        for (const double v : values[i]) highest = std::max(highest, v);
        longest = std::max(longest, values[i].size());
    }
    // Leaves a tenth of headroom: a highest value of 20 gives a top of 22. Without a positive
    // sample among the shown lines the previous range stays.
    if (highest > 0.0) {
        yMin = 0.0f;
        yMax = static_cast<float>(highest * 1.1);
    }

    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(origin.x + size.x, origin.y + size.y);
    draw->AddRectFilled(origin, end, IM_COL32(20, 20, 24, 255));
    draw->AddRect(origin, end, IM_COL32(110, 110, 128, 255));
    draw->AddText(ImVec2(origin.x + 4, origin.y + 2), IM_COL32(200, 200, 200, 255), "ms");
    // The lower bound keeps the division in point() away from zero.
    const float span = std::max(yMax - yMin, 1e-6f);
    for (std::size_t i = 0; i < timers.size(); i++) {
        if (!lineShown[i] || values[i].empty()) continue;
        widgets.note(std::string("line ") + frameTimeLines[i].label);
        // Spreads samples over the width by the longest shown line: with 101 samples, index 50
        // lands halfway, and a shorter line ends before the right edge. Screen y grows downwards,
        // hence the subtraction from end.y.
        const auto point = [&](std::size_t k) {
            const float x = origin.x + size.x * static_cast<float>(k) / static_cast<float>(std::max<std::size_t>(longest - 1, 1));
            const float y = end.y - size.y * (static_cast<float>(values[i][k]) - yMin) / span;
            return ImVec2(x, std::clamp(y, origin.y, end.y));
        };
        // Starts at 1 because each segment joins a sample to the one before; a single sample draws
        // nothing.
        for (std::size_t k = 1; k < values[i].size(); k++) draw->AddLine(point(k - 1), point(k), lineColours[i]);
    }
    // Draw list calls do not move the layout cursor, so this reserves the chart's area before the
    // legend.
    ImGui::Dummy(size);

    // The legend: each entry shows or hides its line.
    for (std::size_t i = 0; i < timers.size(); i++) {
        // Five entries per row: indices 0 and 5 start a new one.
        if (i % 5 != 0) widgets.sameLine();
        ImGui::PushStyleColor(ImGuiCol_CheckMark, lineColours[i]);
        widgets.checkbox(frameTimeLines[i].label, lineShown[i]);
        ImGui::PopStyleColor();
    }
    return true;
}

void drawRenderTab(const RenderTabSources& sources, FrameTimePlot& plot, InspectorWidgets& widgets) {
    if (plot.draw(sources.timers, widgets)) {
        // The averages are asked for only when no timer is null; one missing timer drops all of
        // those lines.
        bool complete = true;
        for (const ProfilingTimer* timer : sources.timers) complete = complete && timer != nullptr;
        if (complete)
            for (const std::string& line : frameTimeAverageLines(sources.timers)) widgets.text(line.c_str());
        widgets.newLine();
        if (sources.textureCache != nullptr) {
            std::uint64_t used = 0, cached = 0, limit = 0;
            // The pool sizes are byte counts, shown in units of 1048576 bytes: 268435456 prints as
            // 256.
            sources.textureCache->poolStatistics(used, cached, limit);
            widgets.text(format_string("Texture Pool Used: %.1f MB\n", static_cast<double>(used) / 1048576.0).c_str());
            widgets.text(format_string("Texture Pool Cached: %.1f MB\n", static_cast<double>(cached) / 1048576.0).c_str());
            widgets.text(format_string("Texture Pool Limit: %1.f MB\n", static_cast<double>(limit) / 1048576.0).c_str());
            widgets.text(format_string("Average Texture Stream: %fms\n",
                                   static_cast<double>(sources.textureCache->averageStreamTime()) / 1000.0)
                             .c_str());
        }
    }
    widgets.newLine();
    widgets.text(format_string("Specialized Shaders: %u", sources.specializedShaders).c_str());
    widgets.newLine();
    // The checkbox edits a plain copy, and the atomic is written only on a change, so drawing the
    // tab does not overwrite a value set elsewhere. A null flag shows an unticked box whose clicks
    // have no effect.
    const auto flagBox = [&](const char* label, std::atomic<bool>* flag) {
        bool value = flag != nullptr && flag->load();
        if (widgets.checkbox(label, value) && flag != nullptr) flag->store(value);
    };
    flagBox("Ubershaders Only", sources.ubershadersOnly);
    flagBox("Ubershaders Visible", sources.ubershadersVisible);
    widgets.newLine();
    switch (sources.runningAPI) {
        case GraphicsAPI::D3D12: widgets.text("Graphics API: D3D12"); break;
        case GraphicsAPI::Vulkan: widgets.text("Graphics API: Vulkan"); break;
        case GraphicsAPI::Metal: widgets.text("Graphics API: Metal"); break;
        default: widgets.text("Graphics API: Unknown"); break;
    }
    widgets.text(format_string("Display Refresh Rate (OS): %d\n", sources.windowRefreshRate).c_str());
    // Everything below reads from the device, so without one the tab ends here.
    if (sources.device == nullptr) return;
    const torvid::RenderDeviceCapabilities& caps = sources.device->getCapabilities();
    // The swap chain is asked for its rate only when the device reports display timing.
    if (caps.displayTiming && sources.swapChain != nullptr)
        widgets.text(format_string("Display Refresh Rate (RHI): %d\n", static_cast<int>(sources.swapChain->getRefreshRate())).c_str());
    const torvid::RenderDeviceDescription& description = sources.device->getDescription();
    widgets.text(format_string("Vendor ID: 0x%08x", description.vendor).c_str());
    // The cast makes the argument's type match %llx, which a variadic call does not convert by
    // itself.
    widgets.text(format_string("Driver Version: 0x%016llx", static_cast<unsigned long long>(description.driverVersion)).c_str());
    const auto flag = [&](const char* name, bool value) {
        widgets.text((std::string(name) + ": " + (value ? "1" : "0")).c_str());
    };
    flag("Raytracing", caps.raytracing);
    flag("Raytracing State Update", caps.raytracingStateUpdate);
    flag("Sample Locations", caps.sampleLocations);
    flag("Descriptor Indexing", caps.descriptorIndexing);
    flag("Scalar Block Layout", caps.scalarBlockLayout);
    flag("Sampler Mirror Clamp To Edge", caps.samplerMirrorClampToEdge);
    flag("Present Wait", caps.presentWait);
    flag("Display Timing", caps.displayTiming);
    flag("Prefer HDR", caps.preferHDR);
}

}  // namespace Lumbrix
