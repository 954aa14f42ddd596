// The game editor's "Render" tab: the frame-time plot with its averages,
// the texture pool figures, the count of specialized shaders, the two
// ubershader switches of the workload queue and facts about the graphics
// device. The plot is a widget of the tools' own over Dear ImGui's draw
// lists (no plotting library): one line per profiling timer from its oldest
// entry, a legend whose entries show and hide the lines, and a y axis of
// milliseconds that starts at 0 to 20 and then fits the data.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "lumbrix/configuration.h"
#include "lumbrix/inspector_widgets.h"
#include "lumbrix/timers.h"

namespace torvid {
class RenderDevice;
class RenderSwapChain;
}

namespace Lumbrix {

class TextureCache;

class FrameTimePlot {
public:
    FrameTimePlot();
    // Draws the plot; false when it lies outside the visible region.
    bool draw(const std::array<const ProfilingTimer*, 10>& timers, InspectorWidgets& widgets);

    std::array<bool, 10> lineShown{};
    float yMin = 0.0f;
    float yMax = 20.0f;
};

// What the tab reads; any pointer may be null.
struct RenderTabSources {
    // In the order of the plot's lines (frame_time_plot.h).
    std::array<const ProfilingTimer*, 10> timers{};
    TextureCache* textureCache = nullptr;
    // The raster shader cache's count of specialized shaders.
    std::uint32_t specializedShaders = 0;
    std::atomic<bool>* ubershadersOnly = nullptr;
    std::atomic<bool>* ubershadersVisible = nullptr;
    GraphicsAPI runningAPI = GraphicsAPI::Vulkan;
    std::int32_t windowRefreshRate = 0;
    torvid::RenderSwapChain* swapChain = nullptr;
    torvid::RenderDevice* device = nullptr;
};

void drawRenderTab(const RenderTabSources& sources, FrameTimePlot& plot, InspectorWidgets& widgets);

}  // namespace Lumbrix
