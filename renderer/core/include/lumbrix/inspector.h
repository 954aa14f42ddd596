// What the renderer core calls of the inspector, the developer overlay of
// the renderer tools (which own it): made and destroyed by the F1 key, fed
// the window's input first, built each frame between `newFrame` and
// `endFrame` on the renderer state's thread, and drawn into each presented
// frame by the present thread. It owns the Dear ImGui context with its SDL2
// platform back end and its Vulkan renderer back end (the Direct3D 12 and
// Win32 back ends are not built on this platform).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>

#include "lumbrix/configuration.h"
#include "torvid/render_objects.h"

namespace Lumbrix {

class RendererTools;
class State;

class Inspector {
public:
    Inspector(torvid::RenderDevice* device, torvid::RenderSwapChain* swapChain, GraphicsAPI graphicsAPI,
              SDL_Window* sdlWindow);
    ~Inspector();
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    // From now on the window layout is loaded from and saved to `path`.
    void setIniPath(const std::filesystem::path& path);
    // Starts an overlay frame; pair with `endFrame` on the same thread.
    void newFrame();
    // Finishes the frame and makes its draw data.
    void endFrame();
    // Records the last finished frame into `commandList`, which records
    // into the swap chain's framebuffer. Nothing before the first frame.
    void draw(torvid::RenderCommandList* commandList);
    bool handleWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    // True when the inspector takes the event.
    bool handleSdlEvent(SDL_Event* event);
    // The tools interface of `state` with the renderer's preset libraries and
    // their editors, which the inspector's windows show; made with the state
    // and kept as long, whether or not an inspector is open.
    static std::unique_ptr<RendererTools> createTools(State& state);
    // The Vulkan back end's result check: prints failures.
    static void checkVulkanResult(std::int32_t result);

    struct VulkanObjects;

    torvid::RenderDevice* device = nullptr;
    torvid::RenderSwapChain* swapChain = nullptr;
    GraphicsAPI graphicsApi = GraphicsAPI::Vulkan;
    SDL_Window* sdlWindow = nullptr;
    std::unique_ptr<VulkanObjects> vulkanObjects;
    std::mutex frameMutex;

private:
    bool frameOpen = false;
    bool rendererReady = false;
};

}  // namespace Lumbrix
