// The renderer application's construction and set-up: the graphics API with
// its fallbacks and driver workarounds, then every renderer object in a
// fixed order, the workload and present threads last but one.
#include "lumbrix/application.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

#include "lumbrix/buffer_uploader.h"
#include "lumbrix/display_list_interpreter.h"
#include "lumbrix/inspector.h"
#include "lumbrix/present_queue.h"
#include "lumbrix/raster_shader_cache.h"
#include "lumbrix/render_hooks.h"
#include "lumbrix/renderer_tools.h"
#include "lumbrix/render_queue_worker.h"
#include "lumbrix/shader_library.h"
#include "lumbrix/shared_state.h"
#include "lumbrix/state.h"
#include "lumbrix/texture_cache.h"
#include "lumbrix/workload_queue.h"
#include "vulkan_interface.h"

namespace Lumbrix {

namespace {

// PCI vendor ids, compared with the vendor field of the device description in
// chooseDeviceWorkarounds.
constexpr std::uint32_t vendorAMD = 0x1002;
constexpr std::uint32_t vendorIntel = 0x8086;
constexpr std::uint32_t vendorNVIDIA = 0x10DE;
// Driver versions pack four 16-bit parts, highest first, so plain integer comparison orders them
// correctly. Here 0x0018, 0x0014, 0x2B08 and 0x0005 give 24, 20, 11016 and 5. A new limit must use
// the same packing as driverVersion.
constexpr std::uint64_t amdMinimumDriver = 0x1800142B080005ull;       // 24.20.11016.5
constexpr std::uint64_t intelMinimumDriver = 0x1F000000650844ull;     // 31.0.101.2116
constexpr std::uint64_t nvidiaResolveDriver = 0x200000000F19BFull;    // 32.0.15.6591
constexpr std::uint64_t nvidiaAutomaticDriver = 0x1E0000000E1D5Aull;  // 30.0.14.7514
constexpr std::uint64_t minimumTextureBudget = 0x20000000ull;         // 512 MiB

// The count itself is the flag value, so 4 samples becomes the bit with value 4. The cast checks
// nothing: callers must pass a single power of two.
torvid::RenderSampleCounts sampleCountBits(std::uint32_t count) {
    return static_cast<torvid::RenderSampleCounts>(count);
}

}  // namespace

// Both entries are callable, but the D3D12 one yields a null interface. With the automatic
// setting, setup() then moves on to Vulkan; with D3D12 set explicitly it ends in
// GraphicsApiFailed.
GraphicsInterfaceFactories defaultGraphicsInterfaces() {
    GraphicsInterfaceFactories factories;
    factories.d3d12 = [] { return std::unique_ptr<torvid::RenderInterface>(); };
    factories.vulkan = [] { return torvid::CreateVulkanInterface(); };
    return factories;
}

// A pure decision with no side effects: setup() gathers the inputs, then acts on the result.
// Vendor rules apply to D3D12 only, so a Vulkan device can never be told to fall back to Vulkan.
// Without a description, just the resolve setting is honoured.
DeviceWorkarounds chooseDeviceWorkarounds(const DeviceWorkaroundInputs& in) {
    DeviceWorkarounds result;
    // The answer for every case but NVIDIA on D3D12: hardware resolve is wanted unless it was
    // disabled. The NVIDIA branch below replaces it.
    result.hardwareResolveWanted = in.hardwareResolve != HardwareResolve::Disabled;
    if (in.chosen != GraphicsAPI::D3D12 || in.description == nullptr) return result;
    const torvid::RenderDeviceDescription& d = *in.description;
    // Separates the two strengths of fallback. The AMD and Intel minimum drivers override even an
    // explicit D3D12 choice, while the rules that test this flag leave an explicit choice alone.
    const bool automatic = in.configured == GraphicsAPI::Automatic;
    switch (d.vendor) {
        case vendorAMD:
            if (d.driverVersion < amdMinimumDriver) {
                // Drivers older than the minimum switch whatever the configuration says. The next
                // branch is narrower: it needs the API and the colour format both on automatic, a
                // display that prefers HDR, and a device name holding one of two spellings of the
                // RX 7 series.
                result.fallBackToVulkan = true;
            } else if (automatic && in.internalColorFormat == InternalColorFormat::Automatic && in.preferHDR &&
                       (d.name.find("AMD Radeon RX 7") != std::string::npos ||
                        d.name.find("AMD Radeon(TM) RX 7") != std::string::npos)) {
                result.fallBackToVulkan = true;
            }
            break;
        case vendorIntel:
            result.fallBackToVulkan = d.driverVersion < intelMinimumDriver;
            break;
        case vendorNVIDIA:
            // Automatic allows hardware resolve just for older drivers. Because of the added 1,
            // the last version that passes is 32.0.15.6589: 6590 is below 6591, but 6590 + 1 is
            // not. Enabled skips the version test altogether.
            result.hardwareResolveWanted =
                in.hardwareResolve == HardwareResolve::Enabled ||
                (in.hardwareResolve == HardwareResolve::Automatic && d.driverVersion + 1 < nvidiaResolveDriver);
            // The limit is inclusive, so 30.0.14.7514 itself still falls back, unlike the AMD and
            // Intel limits, which accept a driver equal to the minimum.
            result.fallBackToVulkan = automatic && d.driverVersion <= nvidiaAutomaticDriver;
            break;
        default: break;
    }
    return result;
}

// Splits the hardware threads among the background pools; the raster shader cache supplies its own
// two numbers. Textures get a quarter: 16 threads give 4, while 2 threads divide to 0 and are
// raised to 1 so that the pool is not empty.
RendererThreadCounts rendererThreadCounts(std::uint32_t hardwareThreads) {
    RendererThreadCounts counts;
    counts.specializedShaders = RasterShaderCache::workerThreadsFor(hardwareThreads);
    counts.ubershaders = RasterShaderCache::uberThreadsFor(hardwareThreads);
    counts.textures = std::max(1u, hardwareThreads / 4);
    return counts;
}

// Gives the texture cache two thirds of the video memory, but at least 512 MiB. A device reporting
// 0 bytes gets the minimum, and so does one with 768 MiB, whose two thirds are exactly 512 MiB.
std::uint64_t textureMemoryBudget(std::uint64_t dedicatedVideoMemory) {
    // Dividing before multiplying avoids overflowing 64 bits for huge inputs, and the second term
    // restores what the first division dropped. For 8 the terms are 2 * 2 = 4 and 2 * 2 / 3 = 1,
    // giving 5, the same as 16 / 3 rounded down.
    const std::uint64_t twoThirds = dedicatedVideoMemory / 3 * 2 + dedicatedVideoMemory % 3 * 2 / 3;
    return twoThirds <= minimumTextureBudget ? minimumTextureBudget : twoThirds;
}

torvid::RenderSwapChainDesc swapChainDescription(const torvid::RenderWindow& window, std::int32_t displayBuffering,
                                                 bool presentWait, GraphicsAPI chosen) {
    torvid::RenderSwapChainDesc desc;
    desc.window = window;
    desc.format = swapChainFormat;
    // A setting of 1 asks for three textures; all other values get two.
    desc.textureCount = displayBuffering == 1 ? 3 : 2;
    desc.presentWaitEnabled = presentWait;
    // The latency limit goes with present wait: 2 frames on Vulkan, 1 on D3D12, and 0 when present
    // wait is not available.
    desc.maxFrameLatency = presentWait ? (chosen == GraphicsAPI::Vulkan ? 2 : 1) : 0;
    return desc;
}

// The device's HDR preference counts only when the format is automatic. High forces HDR on, and
// the remaining formats keep it off even on a device that prefers it.
bool usesHDRFor(InternalColorFormat format, bool preferHDR) {
    switch (format) {
        case InternalColorFormat::High: return true;
        case InternalColorFormat::Automatic: return preferHDR;
        default: return false;
    }
}

// Prepares paths and the data directory only; window, device and threads wait for setup(). A
// directory that cannot be examined or created raises filesystem_error, so a constructed
// application with a non-empty path had its directory in place.
Application::Application(const ApplicationCore& core_, const ApplicationConfiguration& appConfig_,
                         GraphicsInterfaceFactories factories_)
    : core(core_), appConfig(appConfig_), factories(std::move(factories_)) {
    FileDialog::initialize();
    // hardware_concurrency() may return 0 when the number is unknown; the minimum of 1 keeps the
    // thread split in setup() meaningful.
    threadCount = std::max(1u, std::thread::hardware_concurrency());
    // Detection replaces a path the caller supplied, and has to come before userPaths.setup(),
    // which takes its paths from it.
    if (appConfig.detectDataPath) appConfig.appDataPath = getAppDataPath(appConfig.appId);
    userPaths.setup(appConfig.appDataPath);
    if (!userPaths.isEmpty()) {
        std::error_code error;
        const bool exists = std::filesystem::exists(userPaths.appDataPath, error);
        // A missing path is the normal first run and leads to creation below. Other errors, such
        // as a denied parent directory, must not be mistaken for absence.
        if (error && error != std::errc::no_such_file_or_directory)
            throw std::filesystem::filesystem_error("status", userPaths.appDataPath, error);
        if (!exists) {
            std::filesystem::create_directories(userPaths.appDataPath, error);
            if (error) throw std::filesystem::filesystem_error("create_directories", userPaths.appDataPath, error);
        }
    }
}

Application::~Application() { shutdown(); }

// Replaces the current interface and device with Vulkan ones. On failure it stores the reason in
// result and returns false; on success result is left untouched. The configured API is not
// altered, only chosenGraphicsAPI.
bool Application::fallBackToVulkan(SetupResult& result) {
    std::fprintf(stdout, "Falling back to Vulkan due to device workaround.\n");
    // The device goes before the interface that created it, and both go before the Vulkan
    // interface is made.
    device.reset();
    renderInterface.reset();
    renderInterface = factories.vulkan ? factories.vulkan() : nullptr;
    if (renderInterface == nullptr) {
        std::fprintf(stderr, "Unable to initialize graphics API.\n");
        result = SetupResult::GraphicsApiFailed;
        return false;
    }
    chosenGraphicsAPI = GraphicsAPI::Vulkan;
    device = renderInterface->createDevice("");
    if (device == nullptr) {
        std::fprintf(stderr, "Unable to find compatible graphics device.\n");
        result = SetupResult::NoCompatibleDevice;
        return false;
    }
    return true;
}

// Builds everything in dependency order and starts the two queues once their inputs exist. A
// failure returns early and leaves what was already made in place; shutdown() copes with the
// members that are still null. No failure code is returned after the device has been settled.
SetupResult Application::setup(std::uint32_t threadId) {
    if (!loadLibraries()) {
        std::fprintf(stderr,
                     "Failed to load dynamic libraries. Make sure the dependencies are next to the Plugin's DLL.\n");
        return SetupResult::LibrariesMissing;
    }
    // When no configuration can be loaded, the current values are written out so that a file
    // exists for the next start.
    if (!loadConfiguration(appConfig, userPaths, userConfig)) saveConfiguration(appConfig, userPaths, userConfig);

    interpreter = std::make_unique<DisplayListInterpreter>();
    state = std::make_unique<State>(core.RDRAM, core.MI_INTR_REG, core.checkInterrupts);
    // The tools are built from the state, and the state later receives a raw pointer to them, so
    // shutdown() destroys the state first.
    tools = Inspector::createTools(*state);
    interpreter->setState(state.get());

    appWindow = std::make_unique<ApplicationWindow>();
    // A host that supplies a window keeps it and the application attaches to it using threadId.
    // Otherwise the application creates its own, and threadId is unused.
    const bool hostWindow = core.window.window != 0;
    if (hostWindow) {
        appWindow->setup(core.window, this, threadId);
    } else {
        appWindow->create("Lumbrix", this);
    }
    appWindow->detectRefreshRate();

    chosenGraphicsAPI = resolveGraphicsAPI(userConfig.graphicsAPI);
    // With a device already present, both the API checks and the creation are skipped.
    if (device == nullptr) {
        if (chosenGraphicsAPI == GraphicsAPI::Metal) {
            std::fprintf(stderr, "Metal is not supported on this platform. Please select a different Graphics API.\n");
            return SetupResult::UnsupportedGraphicsApi;
        }
        if (chosenGraphicsAPI != GraphicsAPI::D3D12 && chosenGraphicsAPI != GraphicsAPI::Vulkan) {
            std::fprintf(stderr, "Unknown Graphics API specified in configuration.\n");
            return SetupResult::UnsupportedGraphicsApi;
        }
        // Leaves device null if either step fails, but keeps an interface whose device could not
        // be made. The checks further down rely on that to tell GraphicsApiFailed from
        // NoCompatibleDevice.
        auto makeInterface = [&](GraphicsAPI api) {
            const auto& make = api == GraphicsAPI::D3D12 ? factories.d3d12 : factories.vulkan;
            renderInterface = make ? make() : nullptr;
            if (renderInterface != nullptr) device = renderInterface->createDevice("");
        };
        makeInterface(chosenGraphicsAPI);
        // Only the automatic setting tries the other API, once. Testing the device alone covers
        // both a missing interface and an interface without a usable device.
        if (userConfig.graphicsAPI == GraphicsAPI::Automatic && device == nullptr) {
            const bool wasD3D12 = chosenGraphicsAPI == GraphicsAPI::D3D12;
            std::fprintf(stderr, wasD3D12 ? "Unable to initialize a D3D12 device. Falling back to Vulkan.\n"
                                          : "Unable to initialize a Vulkan device. Falling back to D3D12.\n");
            chosenGraphicsAPI = wasD3D12 ? GraphicsAPI::Vulkan : GraphicsAPI::D3D12;
            renderInterface.reset();
            makeInterface(chosenGraphicsAPI);
        }
    }
    if (renderInterface == nullptr) {
        std::fprintf(stderr, "Unable to initialize graphics API.\n");
        return SetupResult::GraphicsApiFailed;
    }
    if (device == nullptr) {
        std::fprintf(stderr, "Unable to find compatible graphics device.\n");
        return SetupResult::NoCompatibleDevice;
    }

    // Points into the device, so it would dangle once a workaround replaces that device. It is
    // reassigned after the fallback because the texture budget below still reads it.
    const torvid::RenderDeviceDescription* description = &device->getDescription();
    std::fprintf(stdout, "Device Name: %s\n", description->name.c_str());
    std::fprintf(stdout, "Device Vendor: 0x%X\n", description->vendor);
    std::fprintf(stdout, "Driver Version: 0x%" PRIx64 "\n", description->driverVersion);

    DeviceWorkaroundInputs workaroundInputs;
    workaroundInputs.configured = userConfig.graphicsAPI;
    workaroundInputs.chosen = chosenGraphicsAPI;
    workaroundInputs.description = description;
    workaroundInputs.preferHDR = device->getCapabilities().preferHDR;
    workaroundInputs.internalColorFormat = userConfig.internalColorFormat;
    workaroundInputs.hardwareResolve = userConfig.hardwareResolve;
    const DeviceWorkarounds workarounds = chooseDeviceWorkarounds(workaroundInputs);
    // Runs before any renderer object is made, since those objects hold pointers to the device
    // that the fallback destroys.
    if (workarounds.fallBackToVulkan) {
        SetupResult failed = SetupResult::Success;
        if (!fallBackToVulkan(failed)) return failed;
        description = &device->getDescription();  // the new device's, not printed again
    }
    // Read after the fallback so that the values describe the final device. The resulting HDR
    // choice must be the same for the colour format, the shader library and the render targets.
    const torvid::RenderDeviceCapabilities& capabilities = device->getCapabilities();
    const bool usesHDR = usesHDRFor(userConfig.internalColorFormat, capabilities.preferHDR);

    // Hooks see the final interface and device, before any other object uses them.
    callSetupHook(renderInterface.get(), device.get());

    // Uploaders 0 to 2 go to the state for draw data, transforms and tiles; 3 to 5 go to the
    // workload queue.
    for (auto& uploader : bufferUploaders) uploader = std::make_unique<BufferUploader>(device.get());
    using torvid::RenderCommandListType;
    framebufferGraphicsWorker =
        std::make_unique<RenderQueueWorker>(device.get(), "Framebuffer Graphics", RenderCommandListType::DIRECT);
    textureDirectWorker =
        std::make_unique<RenderQueueWorker>(device.get(), "Texture Direct", RenderCommandListType::DIRECT);
    textureCopyWorker = std::make_unique<RenderQueueWorker>(device.get(), "Texture Copy", RenderCommandListType::COPY);
    workloadGraphicsWorker =
        std::make_unique<RenderQueueWorker>(device.get(), "Workload Graphics", RenderCommandListType::DIRECT);
    presentGraphicsWorker =
        std::make_unique<RenderQueueWorker>(device.get(), "Present Graphics", RenderCommandListType::DIRECT);

    // The swap chain belongs to the present worker's command queue, so it must be destroyed before
    // that worker. It may come back null: setup carries on, and later uses here test for it.
    swapChain = presentGraphicsWorker->commandQueue->createSwapChain(swapChainDescription(
        appWindow->windowHandle, userConfig.displayBuffering, capabilities.presentWait, chosenGraphicsAPI));
    if (swapChain != nullptr) swapChain->setVsyncEnabled(userConfig.vsync);

    const torvid::RenderFormat colorFormat = colorBufferFormat(usesHDR);
    // Sample counts act as bits, and the requested one must be in both the colour and the depth
    // mask. With 4 requested, colour mask 7 and depth mask 3, the result is 7 & 3 & 4 = 0, so
    // antialiasing is turned off.
    const auto supported = static_cast<std::uint32_t>(device->getSampleCountsSupported(colorFormat)) &
                           static_cast<std::uint32_t>(device->getSampleCountsSupported(torvid::RenderFormat::D32_FLOAT)) &
                           userConfig.msaaSampleCount();
    // Changes the live configuration, so the shared copy made below and any later save carry the
    // lowered setting too.
    if (supported == 0) userConfig.antialiasing = Antialiasing::None;
    const torvid::RenderMultisampling multisampling(sampleCountBits(userConfig.msaaSampleCount()),
                                                    capabilities.sampleLocations);

    shaderLibrary = std::make_unique<ShaderLibrary>(usesHDR, workarounds.hardwareResolveWanted);
    shaderLibrary->setupCommonShaders(renderInterface.get(), device.get());
    shaderLibrary->setupMultisamplingShaders(renderInterface.get(), device.get(), multisampling);

    const RendererThreadCounts threads = rendererThreadCounts(threadCount);
    rasterShaderCache = std::make_unique<RasterShaderCache>(threads.specializedShaders, threads.ubershaders);
    rasterShaderCache->setup(device.get(), renderInterface->getCapabilities().shaderFormat, shaderLibrary.get(),
                             multisampling);

    textureCache = std::make_unique<TextureCache>(textureDirectWorker.get(), textureCopyWorker.get(), threads.textures,
                                                  shaderLibrary.get());
    textureCache->setMemoryBudget(textureMemoryBudget(description->dedicatedVideoMemory));

    // Both queue objects and the shared state exist before either thread starts, because each
    // queue is handed a pointer to the other.
    workloadQueue = std::make_unique<WorkloadQueue>();
    presentQueue = std::make_unique<PresentQueue>();
    sharedState = std::make_unique<RendererSharedState>();
    {
        // Fills the shared copies that the queue threads work from. The flags match those of
        // updateUserConfig(): changed, and not yet applied.
        std::lock_guard lock(sharedState->mutex);
        sharedState->userConfig = userConfig;
        sharedState->userConfigChanged = true;
        sharedState->discardFramebuffers = false;
        sharedState->userConfigApplied = false;
    }
    {
        std::lock_guard lock(sharedState->mutex);
        sharedState->emulatorConfig = emulatorConfig;
    }
    {
        std::lock_guard lock(sharedState->mutex);
        sharedState->enhancementConfig = enhancementConfig;
    }
    if (swapChain != nullptr) {
        std::lock_guard lock(sharedState->mutex);
        const std::uint32_t width = swapChain->getWidth();
        const std::uint32_t height = swapChain->getHeight();
        // The change flag is raised only for a real difference, so a size equal to the stored one
        // causes no resize work.
        if (width != sharedState->swapChainWidth || height != sharedState->swapChainHeight) {
            sharedState->swapChainWidth = width;
            sharedState->swapChainHeight = height;
            sharedState->swapChainSizeChanged = true;
        }
    }
    {
        std::lock_guard lock(sharedState->mutex);
        sharedState->displayRefreshRate = appWindow->getRefreshRate();
    }
    // Set before the threads start, with the same multisampling value the shaders and the raster
    // cache were given; pipelines and render targets have to agree on it.
    sharedState->renderTargetManager.setMultisampling(multisampling);
    sharedState->renderTargetManager.setUsesHDR(usesHDR);

    WorkloadQueue::External workloadExternal;
    workloadExternal.device = device.get();
    workloadExternal.workloadGraphicsWorker = workloadGraphicsWorker.get();
    for (int i = 0; i < 3; i++) workloadExternal.bufferUploaders[i] = bufferUploaders[3 + i].get();
    workloadExternal.presentQueue = presentQueue.get();
    workloadExternal.sharedState = sharedState.get();
    workloadExternal.rasterShaderCache = rasterShaderCache.get();
    workloadExternal.textureCache = textureCache.get();
    workloadExternal.shaderLibrary = shaderLibrary.get();
    workloadExternal.graphicsAPI = static_cast<std::int32_t>(chosenGraphicsAPI);
    // From here on another thread uses the objects above, so everything in workloadExternal has to
    // outlive the queue.
    workloadQueue->start(workloadExternal);

    PresentQueue::External presentExternal;
    presentExternal.appWindow = appWindow.get();
    presentExternal.device = device.get();
    presentExternal.swapChain = swapChain.get();
    presentExternal.presentGraphicsWorker = presentGraphicsWorker.get();
    presentExternal.workloadQueue = workloadQueue.get();
    presentExternal.sharedState = sharedState.get();
    presentExternal.shaderLibrary = shaderLibrary.get();
    presentExternal.graphicsAPI = static_cast<std::int32_t>(chosenGraphicsAPI);
    presentQueue->start(presentExternal);

    StateExternal stateExternal;
    stateExternal.application = this;
    stateExternal.window = appWindow.get();
    stateExternal.interpreter = interpreter.get();
    stateExternal.device = device.get();
    stateExternal.swapChain = swapChain.get();
    stateExternal.framebufferGraphicsWorker = framebufferGraphicsWorker.get();
    stateExternal.shaderLibrary = shaderLibrary.get();
    stateExternal.drawDataUploader = bufferUploaders[0].get();
    stateExternal.transformsUploader = bufferUploaders[1].get();
    stateExternal.tilesUploader = bufferUploaders[2].get();
    stateExternal.workloadQueue = workloadQueue.get();
    stateExternal.presentQueue = presentQueue.get();
    stateExternal.sharedState = sharedState.get();
    stateExternal.rasterShaderCache = rasterShaderCache.get();
    stateExternal.textureCache = textureCache.get();
    stateExternal.tools = tools.get();
    // The state gets pointers to the application's own configurations and thus sees edits at once,
    // whereas the shared state holds copies that change only through the update methods.
    stateExternal.emulatorConfig = &emulatorConfig;
    stateExternal.enhancementConfig = &enhancementConfig;
    stateExternal.userConfig = &userConfig;
    stateExternal.displayListApiTimer = &dlApiProfiler;
    stateExternal.screenUpdateApiTimer = &screenApiProfiler;
    stateExternal.graphicsAPI = static_cast<std::uint32_t>(chosenGraphicsAPI);
    state->setup(stateExternal);
    state->rdp->setGBI(interpreter->gbiManager.getRawRDPGBI());
    return SetupResult::Success;
}

}  // namespace Lumbrix
