#include "lumbrix/inspector.h"

#include <imgui.h>

#include <cstdio>
#include <string>

#include "inspector_backends.h"
#include "lumbrix/imgui_shim.h"

namespace Lumbrix {

namespace backends = inspector_backends;

namespace {

// Dear ImGui keeps a pointer to its ini file name for the process.
std::string& iniPathStorage() {
    static std::string path;
    return path;
}

}  // namespace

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
    platformReady = sdlWindow != nullptr ? backends::startSdl2Platform(*this) : backends::startWin32Platform(*this);
    if (device != nullptr && swapChain != nullptr) {
        if (graphicsApi == GraphicsAPI::Vulkan) rendererReady = backends::startVulkanRenderer(*this);
        else if (graphicsApi == GraphicsAPI::D3D12) rendererReady = backends::startD3D12Renderer(*this);
    }
    if (!rendererReady) {
        // Without a renderer back end frames are still built (and nothing
        // drawn): the font atlas must exist for them.
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
}

Inspector::~Inspector() {
    if (rendererReady) {
        if (graphicsApi == GraphicsAPI::Vulkan) backends::stopVulkanRenderer();
        else backends::stopD3D12Renderer();
    }
    vulkanObjects.reset();
    if (platformReady) {
        if (sdlWindow != nullptr) backends::stopSdl2Platform();
        else backends::stopWin32Platform();
    }
    ImGui::DestroyContext();
    fontDescriptorSet.reset();
}

void Inspector::setIniPath(const std::filesystem::path& path) {
    // The UTF-8 form of the path, for folders with names outside ASCII.
    const std::u8string utf8 = path.u8string();
    iniPathStorage().assign(utf8.begin(), utf8.end());
    ImGui::GetIO().IniFilename = iniPathStorage().c_str();
}

void Inspector::newFrame() {
    frameMutex.lock();
    if (platformReady) {
        if (sdlWindow != nullptr) backends::newSdl2Frame();
        else backends::newWin32Frame();
    }
    if (rendererReady) {
        if (graphicsApi == GraphicsAPI::Vulkan) backends::newVulkanFrame();
        else backends::newD3D12Frame();
    }
    ImGuiIO& io = ImGui::GetIO();
    // Without a platform back end the display is the swap chain's (a
    // default size without one).
    if (!platformReady)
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
    if (graphicsApi == GraphicsAPI::Vulkan) backends::drawVulkan(data, commandList);
    else backends::drawD3D12(data, commandList);
}

bool Inspector::handleWindowMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (!platformReady || sdlWindow != nullptr) return false;
    return backends::processWin32Message(*this, message, wParam, lParam) != 0;
}

bool Inspector::handleSdlEvent(SDL_Event* event) {
    if (event == nullptr || sdlWindow == nullptr || !platformReady) return false;
    return backends::processSdl2Event(*event, debuggerShown);
}

}  // namespace Lumbrix
