#include "lumbrix/inspector.h"

#include <imgui.h>

#include <cstdio>
#include <string>

#include "lumbrix/imgui_shim.h"
#include "lumbrix/inspector_events.h"
#include "vulkan_command_list.h"
#include "vulkan_command_queue.h"
#include "vulkan_device.h"
#include "vulkan_interface.h"
#include "vulkan_render_pass.h"
#include "vulkan_swap_chain.h"

// The back ends' headers after volk: the Vulkan one sees no prototypes and
// takes its entry points from the loader below.
#include <backends/imgui_impl_sdl.h>
#include <backends/imgui_impl_vulkan.h>

namespace Lumbrix {

namespace {

// Dear ImGui keeps a pointer to its ini file name for the process.
std::string& iniPathStorage() {
    static std::string path;
    return path;
}

PFN_vkVoidFunction loadVulkanFunction(const char* name, void* instance) {
    return vkGetInstanceProcAddr(static_cast<VkInstance>(instance), name);
}

void vulkanResult(VkResult result) { Inspector::checkVulkanResult(static_cast<std::int32_t>(result)); }

}  // namespace

struct Inspector::VulkanObjects {
    VkDevice device = VK_NULL_HANDLE;
    VkRenderPass renderPass = VK_NULL_HANDLE;
    VkDescriptorPool descriptorPool = VK_NULL_HANDLE;

    ~VulkanObjects() {
        if (renderPass != VK_NULL_HANDLE) vkDestroyRenderPass(device, renderPass, nullptr);
        if (descriptorPool != VK_NULL_HANDLE) vkDestroyDescriptorPool(device, descriptorPool, nullptr);
    }
};

void Inspector::checkVulkanResult(std::int32_t result) {
    if (result != 0) std::fprintf(stderr, "ImGui Vulkan Backend failed with error code 0x%X.\n", result);
}

Inspector::Inspector(torvid::RenderDevice* device_, torvid::RenderSwapChain* swapChain_, GraphicsAPI graphicsAPI,
                     SDL_Window* sdlWindow_)
    : device(device_), swapChain(swapChain_), graphicsApi(graphicsAPI), sdlWindow(sdlWindow_) {
    imgui_shim::checkVersion();
    ImGui::CreateContext();
    // No layout file until the user folder's path is given: never one in
    // the working directory.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    // The Win32 platform back end and the Direct3D 12 renderer back end do
    // not exist on this platform: without an SDL window there is no
    // platform back end, and only Vulkan has a renderer back end.
    if (sdlWindow != nullptr) ImGui_ImplSDL2_InitForVulkan(sdlWindow);
    if (graphicsApi != GraphicsAPI::Vulkan || device == nullptr || swapChain == nullptr) {
        // Without a renderer back end frames are still built (and nothing
        // drawn): the font atlas must exist for them.
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        return;
    }

    auto* vulkanDevice = static_cast<torvid::VulkanDevice*>(device);
    auto* vulkanChain = static_cast<torvid::VulkanSwapChain*>(swapChain);
    VkInstance instance = vulkanDevice->renderInterface->instance;
    ImGui_ImplVulkan_LoadFunctions(loadVulkanFunction, instance);

    vulkanObjects = std::make_unique<VulkanObjects>();
    vulkanObjects->device = vulkanDevice->vk;
    torvid::VulkanRenderPassPlan plan;
    torvid::addColorAttachment(plan, vulkanChain->pickedSurfaceFormat.format, VK_SAMPLE_COUNT_1_BIT);
    vulkanObjects->renderPass = torvid::createRenderPass(vulkanDevice, plan);

    VkDescriptorPoolSize poolSize{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1};
    VkDescriptorPoolCreateInfo poolInfo{};
    poolInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
    poolInfo.maxSets = 1;
    poolInfo.poolSizeCount = 1;
    poolInfo.pPoolSizes = &poolSize;
    const VkResult poolResult = vkCreateDescriptorPool(vulkanDevice->vk, &poolInfo, nullptr, &vulkanObjects->descriptorPool);
    if (poolResult != VK_SUCCESS) {
        std::fprintf(stderr, "vkCreateDescriptorPool failed with error code 0x%X.\n", static_cast<unsigned>(poolResult));
        vulkanObjects->descriptorPool = VK_NULL_HANDLE;
    }
    if (vulkanObjects->renderPass == VK_NULL_HANDLE || vulkanObjects->descriptorPool == VK_NULL_HANDLE) return;

    auto* queue = vulkanChain->commandQueue;
    ImGui_ImplVulkan_InitInfo info{};
    info.Instance = instance;
    info.PhysicalDevice = vulkanDevice->physicalDevice;
    info.Device = vulkanDevice->vk;
    info.QueueFamily = queue->familyIndex;
    info.Queue = queue->queue->vk;
    info.DescriptorPool = vulkanObjects->descriptorPool;
    info.MinImageCount = 2;
    info.ImageCount = 2;
    info.MSAASamples = VK_SAMPLE_COUNT_1_BIT;
    info.CheckVkResultFn = vulkanResult;
    if (!ImGui_ImplVulkan_Init(&info, vulkanObjects->renderPass)) return;

    // 1.86 uploads the font atlas through a command list of the caller's,
    // recorded outside a render pass and finished before the first frame.
    std::unique_ptr<torvid::RenderCommandQueue> uploadQueue =
        device->createCommandQueue(torvid::RenderCommandListType::DIRECT);
    std::unique_ptr<torvid::RenderCommandList> list = uploadQueue->createCommandList();
    std::unique_ptr<torvid::RenderCommandFence> fence = device->createCommandFence();
    list->begin();
    ImGui_ImplVulkan_CreateFontsTexture(static_cast<torvid::VulkanCommandList*>(list.get())->vk);
    list->end();
    const torvid::RenderCommandList* lists[] = {list.get()};
    uploadQueue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    uploadQueue->waitForCommandFence(fence.get());
    ImGui_ImplVulkan_DestroyFontUploadObjects();
    rendererReady = true;
}

Inspector::~Inspector() {
    if (rendererReady) ImGui_ImplVulkan_Shutdown();
    vulkanObjects.reset();
    if (sdlWindow != nullptr) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void Inspector::setIniPath(const std::filesystem::path& path) {
    // The UTF-8 form of the path, for folders with names outside ASCII.
    const std::u8string utf8 = path.u8string();
    iniPathStorage().assign(utf8.begin(), utf8.end());
    ImGui::GetIO().IniFilename = iniPathStorage().c_str();
}

void Inspector::newFrame() {
    frameMutex.lock();
    if (sdlWindow != nullptr) ImGui_ImplSDL2_NewFrame();
    if (rendererReady) ImGui_ImplVulkan_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // Without a platform back end the display is the swap chain's (a
    // default size without one).
    if (sdlWindow == nullptr)
        io.DisplaySize = swapChain != nullptr ? ImVec2(static_cast<float>(swapChain->getWidth()),
                                                       static_cast<float>(swapChain->getHeight()))
                                              : ImVec2(1280.0f, 720.0f);
    ImGui::NewFrame();
    frameOpen = true;
}

void Inspector::endFrame() {
    ImGui::Render();
    frameOpen = false;
    frameMutex.unlock();
}

void Inspector::draw(torvid::RenderCommandList* commandList) {
    std::lock_guard lock(frameMutex);
    ImDrawData* data = ImGui::GetDrawData();
    if (data == nullptr || !rendererReady || commandList == nullptr) return;
    auto* list = static_cast<torvid::VulkanCommandList*>(commandList);
    list->beginNativeRendering();
    ImGui_ImplVulkan_RenderDrawData(data, list->vk);
}

bool Inspector::handleWindowMessage(std::uint32_t, std::uintptr_t, std::intptr_t) {
    // Win32 messages do not exist on this platform.
    return false;
}

bool Inspector::handleSdlEvent(SDL_Event* event) {
    if (event == nullptr || sdlWindow == nullptr) return false;
    ImGui_ImplSDL2_ProcessEvent(event);
    const ImGuiIO& io = ImGui::GetIO();
    return inspectorUsesSdlEvent(event->type, io.WantCaptureMouse, io.WantCaptureKeyboard);
}

}  // namespace Lumbrix
