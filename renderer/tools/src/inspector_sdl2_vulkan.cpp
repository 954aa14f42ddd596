// The inspector's SDL2 platform back end and Vulkan renderer back end: Dear
// ImGui's own, built with the Vulkan entry points taken from the render
// interface's instance.
#include <SDL.h>
#include <imgui.h>

#include <cstdio>
#include <memory>

#include "inspector_backends.h"
#include "lumbrix/inspector.h"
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

// Owns the render pass and descriptor pool made for the back end. The device is kept just to
// destroy them and is not owned, so it must still exist when this is deleted. Null handles are
// skipped, which lets a start that failed halfway clean up the same way.
struct Inspector::VulkanObjects {
    VkDevice device = VK_NULL_HANDLE;
    VkRenderPass renderPass = VK_NULL_HANDLE;
    VkDescriptorPool descriptorPool = VK_NULL_HANDLE;

    ~VulkanObjects() {
        if (renderPass != VK_NULL_HANDLE) vkDestroyRenderPass(device, renderPass, nullptr);
        if (descriptorPool != VK_NULL_HANDLE) vkDestroyDescriptorPool(device, descriptorPool, nullptr);
    }
};

// Defined here because VulkanObjects is a complete type only in this source file, and a delete
// needs the complete type to run its destructor.
void Inspector::VulkanObjectsDeleter::operator()(VulkanObjects* objects) const { delete objects; }

namespace inspector_backends {

namespace {

// The second argument is the user pointer given to ImGui_ImplVulkan_LoadFunctions: the VkInstance
// handle itself, not a pointer to one.
PFN_vkVoidFunction loadVulkanFunction(const char* name, void* instance) {
    return vkGetInstanceProcAddr(static_cast<VkInstance>(instance), name);
}

void vulkanResult(VkResult result) { Inspector::checkVulkanResult(static_cast<std::int32_t>(result)); }

}  // namespace

bool startSdl2Platform(Inspector& inspector) { return ImGui_ImplSDL2_InitForVulkan(inspector.sdlWindow); }

void newSdl2Frame() { ImGui_ImplSDL2_NewFrame(); }

void stopSdl2Platform() { ImGui_ImplSDL2_Shutdown(); }

bool processSdl2Event(const SDL_Event& event, bool debuggerShown) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    // Dear ImGui sets the capture flags when it begins a frame, so they reflect the last frame and
    // not the event just handed over.
    const ImGuiIO& io = ImGui::GetIO();
    const bool key = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP;
    // SDL_Event is a union, so event.key is read only after the type has shown a key event.
    return inspectorUsesSdlEvent(event.type, io.WantCaptureMouse, io.WantCaptureKeyboard) ||
           (key && inspectorUsesDebuggerKey(event.type, event.key.keysym.scancode, debuggerShown));
}

// The static casts check nothing, so the inspector's device and swap chain must be Vulkan ones.
// The order matters: entry points, then the objects the back end borrows, then its init, then the
// font upload, which needs the initialised back end.
bool startVulkanRenderer(Inspector& inspector) {
    auto* vulkanDevice = static_cast<torvid::VulkanDevice*>(inspector.device);
    auto* vulkanChain = static_cast<torvid::VulkanSwapChain*>(inspector.swapChain);
    VkInstance instance = vulkanDevice->renderInterface->instance;
    ImGui_ImplVulkan_LoadFunctions(loadVulkanFunction, instance);

    // Stored in the inspector before anything is created, so whatever exists at a failed return
    // stays owned and is freed with vulkanObjects.
    inspector.vulkanObjects.reset(new Inspector::VulkanObjects);
    Inspector::VulkanObjects& objects = *inspector.vulkanObjects;
    objects.device = vulkanDevice->vk;
    torvid::VulkanRenderPassPlan plan;
    // The format and the single sample must agree with the target drawn into, since Vulkan
    // requires the pipeline's render pass to be compatible with the active one.
    torvid::addColorAttachment(plan, vulkanChain->pickedSurfaceFormat.format, VK_SAMPLE_COUNT_1_BIT);
    objects.renderPass = torvid::createRenderPass(vulkanDevice, plan);

    // Room for exactly one set with one combined image sampler, which the font atlas takes;
    // registering further textures with the back end needs larger counts here.
    VkDescriptorPoolSize poolSize{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1};
    VkDescriptorPoolCreateInfo poolInfo{};
    poolInfo.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
    poolInfo.maxSets = 1;
    poolInfo.poolSizeCount = 1;
    poolInfo.pPoolSizes = &poolSize;
    const VkResult poolResult = vkCreateDescriptorPool(vulkanDevice->vk, &poolInfo, nullptr, &objects.descriptorPool);
    if (poolResult != VK_SUCCESS) {
        std::fprintf(stderr, "vkCreateDescriptorPool failed with error code 0x%X.\n", static_cast<unsigned>(poolResult));
        // A failed create leaves the handle unspecified; null makes the test below and the
        // destructor treat it as absent.
        objects.descriptorPool = VK_NULL_HANDLE;
    }
    if (objects.renderPass == VK_NULL_HANDLE || objects.descriptorPool == VK_NULL_HANDLE) return false;

    auto* queue = vulkanChain->commandQueue;
    ImGui_ImplVulkan_InitInfo info{};
    info.Instance = instance;
    info.PhysicalDevice = vulkanDevice->physicalDevice;
    info.Device = vulkanDevice->vk;
    info.QueueFamily = queue->familyIndex;
    info.Queue = queue->queue->vk;
    info.DescriptorPool = objects.descriptorPool;
    // Dear ImGui asserts at least 2 here and an ImageCount no smaller; ImageCount sets how many
    // vertex and index buffer sets it cycles through.
    info.MinImageCount = 2;
    info.ImageCount = 2;
    info.MSAASamples = VK_SAMPLE_COUNT_1_BIT;
    info.CheckVkResultFn = vulkanResult;
    if (!ImGui_ImplVulkan_Init(&info, objects.renderPass)) return false;

    // 1.86 uploads the font atlas through a command list of the caller's,
    // recorded outside a render pass and finished before the first frame.
    torvid::RenderDevice* device = inspector.device;
    std::unique_ptr<torvid::RenderCommandQueue> uploadQueue =
        device->createCommandQueue(torvid::RenderCommandListType::DIRECT);
    std::unique_ptr<torvid::RenderCommandList> list = uploadQueue->createCommandList();
    std::unique_ptr<torvid::RenderCommandFence> fence = device->createCommandFence();
    list->begin();
    ImGui_ImplVulkan_CreateFontsTexture(static_cast<torvid::VulkanCommandList*>(list.get())->vk);
    list->end();
    const torvid::RenderCommandList* lists[] = {list.get()};
    uploadQueue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    // The wait must precede the next call, which frees the staging buffer the copy reads, and the
    // return, which destroys the list, fence and queue.
    uploadQueue->waitForCommandFence(fence.get());
    ImGui_ImplVulkan_DestroyFontUploadObjects();
    return true;
}

void newVulkanFrame() { ImGui_ImplVulkan_NewFrame(); }

void drawVulkan(ImDrawData* data, torvid::RenderCommandList* commandList) {
    auto* list = static_cast<torvid::VulkanCommandList*>(commandList);
    // The back end records straight into the native command buffer, where Vulkan allows its draws
    // only inside a render pass.
    list->beginNativeRendering();
    ImGui_ImplVulkan_RenderDrawData(data, list->vk);
}

// The render pass and pool are not freed here; they belong to vulkanObjects. The GPU must have
// finished with the back end's resources before this call.
void stopVulkanRenderer() { ImGui_ImplVulkan_Shutdown(); }

}  // namespace inspector_backends
}  // namespace Lumbrix
