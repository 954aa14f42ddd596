// What the renderer core calls of the inspector, the developer overlay of
// the renderer tools (which own it): made and destroyed by the F1 key, fed
// the window's input first, and drawn into each presented frame.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>

#include "lumbrix/configuration.h"
#include "torvid/render_objects.h"

namespace Lumbrix {

class Inspector {
public:
    Inspector(torvid::RenderDevice* device, torvid::RenderSwapChain* swapChain, GraphicsAPI graphicsAPI,
              SDL_Window* sdlWindow);
    ~Inspector();
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    void setIniPath(const std::filesystem::path& path);
    void draw(torvid::RenderCommandList* commandList);
    bool handleWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    // True when the inspector takes the event.
    bool handleSdlEvent(SDL_Event* event);
};

}  // namespace Lumbrix
