// What the renderer core calls of the inspector, the developer overlay of
// the renderer tools (which own it): made and destroyed by the F1 key, fed
// the window's input first, built each frame between `newFrame` and
// `endFrame` on the renderer state's thread, and drawn into each presented
// frame by the present thread. It owns the Dear ImGui context with its
// platform back end (SDL2 on an SDL window, else Win32) and its renderer
// back end (Vulkan or Direct3D 12); the Win32 and Direct3D 12 ones are
// built for Windows only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>

#include "lumbrix/configuration.h"
#include "torvid/render_objects.h"

struct SDL_Window;
union SDL_Event;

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

    // The Vulkan back end's render pass and descriptor pool (Vulkan only).
    struct VulkanObjects;
    struct VulkanObjectsDeleter {
        void operator()(VulkanObjects* objects) const;
    };

    torvid::RenderDevice* device = nullptr;
    torvid::RenderSwapChain* swapChain = nullptr;
    GraphicsAPI graphicsApi = GraphicsAPI::Vulkan;
    SDL_Window* sdlWindow = nullptr;
    // The font texture's descriptor (Direct3D 12 only).
    std::unique_ptr<torvid::RenderDescriptorSet> fontDescriptorSet;
    std::unique_ptr<VulkanObjects, VulkanObjectsDeleter> vulkanObjects;
    std::mutex frameMutex;
    // Whether the game editor's Debugger tab was drawn in the last frame:
    // its F4 (pause) is then the inspector's, not the hot key's.
    bool debuggerShown = false;

private:
    bool frameOpen = false;
    bool platformReady = false;
    bool rendererReady = false;
};

}  // namespace Lumbrix
