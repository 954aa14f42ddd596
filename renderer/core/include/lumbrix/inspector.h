// What the renderer core calls of the inspector, the developer overlay of
// the renderer tools (which own it): made and destroyed by the F1 key, fed
// the window's input first, and drawn into each presented frame.
//
// The tools register how an inspector is made; in a build without them the
// F1 key has nothing to open.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "lumbrix/configuration.h"
#include "torvid/render_objects.h"

namespace Lumbrix {

class Inspector {
public:
    Inspector() = default;
    virtual ~Inspector() = default;
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    virtual void setIniPath(const std::filesystem::path& path) = 0;
    virtual void draw(torvid::RenderCommandList* commandList) = 0;
    virtual bool handleWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
    // True when the inspector takes the event.
    virtual bool handleSdlEvent(SDL_Event* event) = 0;
};

using InspectorFactory = std::unique_ptr<Inspector> (*)(torvid::RenderDevice* device,
                                                        torvid::RenderSwapChain* swapChain, GraphicsAPI graphicsAPI,
                                                        SDL_Window* sdlWindow);

// Process-wide; null (the default) when no inspector can be made.
void setInspectorFactory(InspectorFactory factory);
InspectorFactory inspectorFactory();

}  // namespace Lumbrix
