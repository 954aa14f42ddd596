// The renderer's root object: it owns the render interface and device, the
// window wrapper, the command queues, the shader, texture and display-list
// caches, the frame State and the workload and present queues with the
// state those threads share. `setup` chooses the graphics API (with the
// fallbacks and driver workarounds) and creates everything in a fixed
// order; the entry points then run on the host's graphics thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "lumbrix/application_window.h"
#include "lumbrix/configuration.h"
#include "lumbrix/timers.h"
#include "lumbrix/shader_compiler.h"
#include "lumbrix/user_paths.h"
#include "torvid/render_objects.h"

namespace Lumbrix {

class BufferUploader;
class DisplayListInterpreter;
class Inspector;
class RendererTools;
class PresentQueue;
class RasterShaderCache;
class ShaderLibrary;
class State;
class TextureCache;
class WorkloadQueue;
struct RenderQueueWorker;
struct RendererSharedState;

// What the host hands over: its window (null: the renderer makes one), the
// console's memory and the registers the renderer reads or raises.
struct ApplicationCore {
    torvid::RenderWindow window{};
    std::uint8_t* header = nullptr;
    std::uint8_t* RDRAM = nullptr;
    std::uint8_t* DMEM = nullptr;
    std::uint8_t* IMEM = nullptr;
    std::uint32_t* MI_INTR_REG = nullptr;
    std::uint32_t* DPC_START_REG = nullptr;
    std::uint32_t* DPC_END_REG = nullptr;
    std::uint32_t* DPC_CURRENT_REG = nullptr;
    std::uint32_t* DPC_STATUS_REG = nullptr;
    std::uint32_t* DPC_CLOCK_REG = nullptr;
    std::uint32_t* DPC_BUFBUSY_REG = nullptr;
    std::uint32_t* DPC_PIPEBUSY_REG = nullptr;
    std::uint32_t* DPC_TMEM_REG = nullptr;
    // Status, origin, width, vertical interrupt, current line, burst,
    // vertical sync, horizontal sync, leap, horizontal start, vertical
    // start, vertical burst, X scale, Y scale.
    std::uint32_t* VI[14] = {};
    void (*checkInterrupts)() = nullptr;
};

enum class SetupResult : std::int32_t {
    Success = 0,
    LibrariesMissing = 1,
    UnsupportedGraphicsApi = 2,
    GraphicsApiFailed = 3,
    NoCompatibleDevice = 4,
};

// How the application makes a render interface of each API; the tests put
// in interfaces of their own.
struct GraphicsInterfaceFactories {
    std::function<std::unique_ptr<torvid::RenderInterface>()> d3d12;
    std::function<std::unique_ptr<torvid::RenderInterface>()> vulkan;
};
// Direct3D 12 gives none here; Vulkan is the Vulkan back end.
GraphicsInterfaceFactories defaultGraphicsInterfaces();

// The driver workarounds of set-up, as a pure choice.
struct DeviceWorkaroundInputs {
    GraphicsAPI configured = GraphicsAPI::Automatic;
    GraphicsAPI chosen = GraphicsAPI::Vulkan;
    const torvid::RenderDeviceDescription* description = nullptr;
    bool preferHDR = false;
    InternalColorFormat internalColorFormat = InternalColorFormat::Automatic;
    HardwareResolve hardwareResolve = HardwareResolve::Automatic;
};
struct DeviceWorkarounds {
    bool fallBackToVulkan = false;
    bool hardwareResolveWanted = true;
};
DeviceWorkarounds chooseDeviceWorkarounds(const DeviceWorkaroundInputs& in);

struct RendererThreadCounts {
    std::uint32_t specializedShaders = 1;
    std::uint32_t ubershaders = 1;
    std::uint32_t textures = 1;
};
RendererThreadCounts rendererThreadCounts(std::uint32_t hardwareThreads);
// Two thirds of the device's dedicated memory, at least 512 MiB.
std::uint64_t textureMemoryBudget(std::uint64_t dedicatedVideoMemory);
torvid::RenderSwapChainDesc swapChainDescription(const torvid::RenderWindow& window, std::int32_t displayBuffering,
                                                 bool presentWait, GraphicsAPI chosen);
bool usesHDRFor(InternalColorFormat format, bool preferHDR);

class Application final : public ApplicationWindow::Listener {
public:
    ApplicationCore core;
    UserConfiguration userConfig;
    EmulatorConfiguration emulatorConfig;
    EnhancementConfiguration enhancementConfig;
    ApplicationConfiguration appConfig;
    GraphicsAPI chosenGraphicsAPI = GraphicsAPI::Automatic;
    UserPaths userPaths;
    std::unique_ptr<DisplayListInterpreter> interpreter;
    // The renderer tools' side of the state (preset libraries, game
    // editor), made with the state and outliving it.
    std::unique_ptr<RendererTools> tools;
    std::unique_ptr<State> state;
    std::unique_ptr<ApplicationWindow> appWindow;
    std::unique_ptr<torvid::RenderDevice> device;
    std::unique_ptr<torvid::RenderSwapChain> swapChain;
    std::unique_ptr<RenderQueueWorker> framebufferGraphicsWorker;
    std::unique_ptr<BufferUploader> bufferUploaders[6];
    std::unique_ptr<RenderQueueWorker> textureDirectWorker;
    std::unique_ptr<RenderQueueWorker> textureCopyWorker;
    std::unique_ptr<RenderQueueWorker> workloadGraphicsWorker;
    std::unique_ptr<RenderQueueWorker> presentGraphicsWorker;
    std::unique_ptr<RasterShaderCache> rasterShaderCache;
    std::unique_ptr<TextureCache> textureCache;
    std::unique_ptr<ShaderLibrary> shaderLibrary;
    std::unique_ptr<WorkloadQueue> workloadQueue;
    std::unique_ptr<PresentQueue> presentQueue;
    std::unique_ptr<RendererSharedState> sharedState;
    std::unique_ptr<torvid::RenderInterface> renderInterface;
    std::uint32_t threadCount = 1;
    ProfilingTimer dlApiProfiler{120};
    ProfilingTimer screenApiProfiler{120};
    // The inspector the F1 key opens (owned here, shown by the present
    // queue under its inspector mutex).
    std::unique_ptr<Inspector> inspector;
    // Raised when F1 opens the inspector; the game editor's next frame
    // clears it (and switches the free camera off).
    bool inspectorOpened = false;
    // The first step of set-up, which loads the shader compiler's libraries;
    // the tests put in a loader over a platform of their own.
    std::function<bool()> loadLibraries = loadDynamicLibraries;

    Application(const ApplicationCore& core, const ApplicationConfiguration& appConfig,
                GraphicsInterfaceFactories factories = defaultGraphicsInterfaces());
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    SetupResult setup(std::uint32_t threadId);

    // Entry points, on the host's graphics thread.
    void processDisplayLists(std::uint8_t* rdram, std::uint32_t dlStartAddress, std::uint32_t dlEndAddress,
                             bool isHLE);
    void updateScreen();
    void updateUserConfig(bool discardFramebuffers);
    void updateEmulatorConfig();
    void updateEnhancementConfig();
    void updateMultisampling();
    void setFullScreen(bool on);
    void waitUntilIdle();
    void shutdown();

    bool usesWindowMessageFilter() override;
    bool sdlEventFilter(SDL_Event* event) override;
    bool windowMessageFilter(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
    // 0 inspector, 1 the workload queue's toggle, 2 presenting from RAM,
    // 3 the texture cache's debugging switch.
    void processHotKey(int action);

private:
    // Makes the other API's interface and device; false with the result set.
    bool fallBackToVulkan(SetupResult& result);
    bool filterKey(int action);

    GraphicsInterfaceFactories factories;
};

}  // namespace Lumbrix
