/*
 * Shows rendered images in a window through a surface and a swap chain. The constructor picks the
 * surface settings but makes no swap chain; that happens in resize(), which must succeed before
 * images can be acquired. A frame then goes through acquireTexture, present and, for pacing, wait.
 * A null swap chain handle is the shared sign that there is nothing to present: the calls return
 * early and needsResize reports true. A vsync change is only noted, and takes effect at the next
 * successful resize().
 */
#include "vulkan_swap_chain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>

#include "vulkan_command_queue.h"
#include "vulkan_device.h"
#include "vulkan_interface.h"
#include "vulkan_mapping.h"
#include "vulkan_semaphore.h"
#include "vulkan_support.h"
#include "vulkan_texture.h"

namespace torvid {

// std::clamp needs its lower bound not to exceed the upper, but maxImageCount may be 0, Vulkan's
// sign for no limit, so the larger of the two is the upper bound. With limits 2 and 8, a request
// for 1 gives 2 and one for 10 gives 8; with limits 2 and 0 the result is 2.
std::uint32_t swapChainImageCount(std::uint32_t desired, const VkSurfaceCapabilitiesKHR& capabilities) {
    const std::uint32_t maximum = std::max(capabilities.maxImageCount, capabilities.minImageCount);
    return std::clamp(desired, capabilities.minImageCount, maximum);
}

// Opaque wins when both are offered. A surface offering only premultiplied or postmultiplied alpha
// gives no value, and create() then gives up.
std::optional<VkCompositeAlphaFlagBitsKHR> chooseCompositeAlpha(VkCompositeAlphaFlagsKHR supported) {
    if ((supported & VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR) != 0)
        return VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    if ((supported & VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR) != 0)
        return VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR;
    return std::nullopt;
}

// Only the format has to match; the colour space comes with the first matching entry, so the
// driver's order decides it.
std::optional<VkSurfaceFormatKHR> chooseSurfaceFormat(const std::vector<VkSurfaceFormatKHR>& formats,
                                                      VkFormat format) {
    for (const VkSurfaceFormatKHR& offered : formats) {
        if (offered.format == format)
            return offered;
    }
    return std::nullopt;
}

// Immediate mode needs vsync off and support from the surface. The fallback is FIFO, the one mode
// Vulkan requires for presentation to a surface.
VkPresentModeKHR requestedPresentMode(bool vsyncEnabled, bool immediateSupported) {
    return vsyncEnabled || !immediateSupported ? VK_PRESENT_MODE_FIFO_KHR : VK_PRESENT_MODE_IMMEDIATE_KHR;
}

// Picks the present id to wait for so that fewer than maxFrameLatency later frames are pending:
// after 10 presents with a latency of 3 it is 8. The early return covers a latency of 0 and the
// first frames, so the subtraction cannot wrap and the target is at least 1.
std::optional<std::uint64_t> presentWaitTarget(std::uint64_t presentCount, std::uint32_t maxFrameLatency) {
    if (maxFrameLatency == 0 || presentCount < maxFrameLatency)
        return std::nullopt;
    return presentCount - (maxFrameLatency - 1);
}

std::uint32_t refreshRateOf(std::uint64_t refreshDurationNanoseconds) {
    if (refreshDurationNanoseconds == 0)
        return 0;
    // Rounding matters here: 16666667 ns gives just under 60, which truncation would turn into 59.
    return static_cast<std::uint32_t>(std::llround(1e9 / static_cast<double>(refreshDurationNanoseconds)));
}

// The queue and its device are read in the initializer list, so neither may be null. A failure in
// create() does not throw; it leaves an object whose resize() returns false.
VulkanSwapChain::VulkanSwapChain(VulkanCommandQueue* commandQueue_, const RenderSwapChainDesc& desc)
    : renderWindow(desc.window),
      format(desc.format),
      textureCount(desc.textureCount),
      // Present ids need the device's present-wait extensions; without them
      // the swap chain paces nothing instead of chaining records the device
      // does not know.
      presentWaitEnabled(desc.presentWaitEnabled && commandQueue_->device->capabilities.presentWait),
      maxFrameLatency(desc.maxFrameLatency),
      commandQueue(commandQueue_) {
    create();
}

VkDevice VulkanSwapChain::deviceHandle() const {
    return commandQueue->device->vk;
}

// Each failed check returns before usable is set, so resize() refuses from then on and no swap
// chain is ever made. A surface created by then stays in place until the destructor frees it.
void VulkanSwapChain::create() {
    VulkanDevice& device = *commandQueue->device;
    VkResult result = createWindowSurface(device.renderInterface->instance, renderWindow, surface);
    if (result != VK_SUCCESS) {
        // Cleared so that the destructor does not try to destroy it.
        surface = VK_NULL_HANDLE;
        printVulkanFailure(windowSurfaceCallName, result);
        return;
    }

    VkBool32 presentSupported = VK_FALSE;
    result = vkGetPhysicalDeviceSurfaceSupportKHR(device.physicalDevice, commandQueue->familyIndex, surface,
                                                  &presentSupported);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkGetPhysicalDeviceSurfaceSupportKHR", result);
        return;
    }
    if (presentSupported == VK_FALSE) {
        std::fputs("Command queue does not support present.\n", stderr);
        return;
    }

    VkSurfaceCapabilitiesKHR capabilities{};
    result = vkGetPhysicalDeviceSurfaceCapabilitiesKHR(device.physicalDevice, surface, &capabilities);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkGetPhysicalDeviceSurfaceCapabilitiesKHR", result);
        return;
    }
    const std::optional<VkCompositeAlphaFlagBitsKHR> alpha =
        chooseCompositeAlpha(capabilities.supportedCompositeAlpha);
    if (!alpha) {
        std::fputs("No known supported alpha compositing mode\n", stderr);
        return;
    }
    pickedAlphaFlag = *alpha;
    // Still a request at this point; resize() replaces it with the number of images the driver
    // really makes.
    textureCount = swapChainImageCount(textureCount, capabilities);

    std::uint32_t formatCount = 0;
    vkGetPhysicalDeviceSurfaceFormatsKHR(device.physicalDevice, surface, &formatCount, nullptr);
    std::vector<VkSurfaceFormatKHR> formats(formatCount);
    vkGetPhysicalDeviceSurfaceFormatsKHR(device.physicalDevice, surface, &formatCount, formats.data());
    // The second call may write fewer entries than the first announced, so the list is cut to the
    // written count; otherwise zeroed entries would take part in the search. The modes below are
    // handled the same way.
    formats.resize(formatCount);
    std::uint32_t modeCount = 0;
    vkGetPhysicalDeviceSurfacePresentModesKHR(device.physicalDevice, surface, &modeCount, nullptr);
    std::vector<VkPresentModeKHR> modes(modeCount);
    vkGetPhysicalDeviceSurfacePresentModesKHR(device.physicalDevice, surface, &modeCount, modes.data());
    modes.resize(modeCount);
    immediatePresentModeSupported =
        std::find(modes.begin(), modes.end(), VK_PRESENT_MODE_IMMEDIATE_KHR) != modes.end();
    mailboxPresentModeSupported = std::find(modes.begin(), modes.end(), VK_PRESENT_MODE_MAILBOX_KHR) != modes.end();

    const std::optional<VkSurfaceFormatKHR> chosen = chooseSurfaceFormat(formats, toVk(format));
    if (!chosen) {
        std::fputs("No compatible surface formats were found.\n", stderr);
        return;
    }
    pickedSurfaceFormat = *chosen;

    // Starts in FIFO whatever modes are offered; immediate mode needs a later call with false.
    setVsyncEnabled(true);
    // Registered with the queue only after the checks have passed. The destructor takes the entry
    // out again, so the queue must outlive the swap chain.
    commandQueue->swapChains.insert(this);
    usable = true;
}

// The order follows ownership: the views refer to images of the swap chain, and the swap chain
// must be gone before its surface is destroyed.
VulkanSwapChain::~VulkanSwapChain() {
    destroyTextureViews();
    if (vk != VK_NULL_HANDLE)
        vkDestroySwapchainKHR(deviceHandle(), vk, nullptr);
    if (surface != VK_NULL_HANDLE)
        vkDestroySurfaceKHR(commandQueue->device->renderInterface->instance, surface, nullptr);
    commandQueue->swapChains.erase(this);
    textures.clear();
}

// Clearing each handle lets this run again over the same textures without destroying a view twice.
void VulkanSwapChain::destroyTextureViews() {
    for (const std::unique_ptr<VulkanTexture>& texture : textures) {
        if (texture->imageView != VK_NULL_HANDLE) {
            vkDestroyImageView(deviceHandle(), texture->imageView, nullptr);
            texture->imageView = VK_NULL_HANDLE;
        }
    }
}

// Destroys no image views itself, so resize() calls destroyTextureViews first. Afterwards the null
// handle makes acquireTexture and present return false.
void VulkanSwapChain::dropSwapChain() {
    // No texture is left over images of a destroyed swap chain.
    textures.clear();
    if (vk != VK_NULL_HANDLE)
        vkDestroySwapchainKHR(deviceHandle(), vk, nullptr);
    vk = VK_NULL_HANDLE;
}

bool VulkanSwapChain::present(std::uint32_t textureIndex, RenderCommandSemaphore** waitSemaphores,
                              std::uint32_t waitSemaphoreCount) {
    if (vk == VK_NULL_HANDLE)
        return false;
    // Kept per thread so that the list's memory is reused from frame to frame.
    thread_local std::vector<VkSemaphore> waitHandles;
    waitHandles.clear();
    for (std::uint32_t i = 0; i < waitSemaphoreCount; i++)
        waitHandles.push_back(static_cast<const VulkanCommandSemaphore*>(waitSemaphores[i])->vk);

    VkPresentInfoKHR info = vulkanRecord<VkPresentInfoKHR>(VK_STRUCTURE_TYPE_PRESENT_INFO_KHR);
    info.waitSemaphoreCount = waitSemaphoreCount;
    info.pWaitSemaphores = waitHandles.empty() ? nullptr : waitHandles.data();
    info.swapchainCount = 1;
    info.pSwapchains = &vk;
    info.pImageIndices = &textureIndex;
    // Declared outside the condition because info.pNext may point to it until the present call
    // below.
    VkPresentIdKHR presentId = vulkanRecord<VkPresentIdKHR>(VK_STRUCTURE_TYPE_PRESENT_ID_KHR);
    if (presentWaitEnabled) {
        // Ids have to grow with each present on a swap chain. Without present wait the counter
        // stays where it is.
        currentPresentId++;
        presentId.swapchainCount = 1;
        presentId.pPresentIds = &currentPresentId;
        info.pNext = &presentId;
    }
    VkResult result;
    {
        // Vulkan forbids using one queue from several threads at once, so the queue's mutex is
        // held for the call and released straight after.
        const std::lock_guard<std::mutex> lock(*commandQueue->queue->mutex);
        result = vkQueuePresentKHR(commandQueue->queue->vk, &info);
    }
    // A suboptimal swap chain still showed the image, so it counts as success; an outdated one
    // gives false.
    return result == VK_SUCCESS || result == VK_SUBOPTIMAL_KHR;
}

// Needs no test of presentWaitEnabled: without it currentPresentId is not advanced by present(),
// and a count of 0 gives no target.
void VulkanSwapChain::wait() {
    const std::optional<std::uint64_t> target = presentWaitTarget(currentPresentId, maxFrameLatency);
    // The limit is 100 million nanoseconds, or 100 ms, and the result is ignored, so a frame that
    // never reaches the screen delays the caller but cannot hang it.
    if (target && vk != VK_NULL_HANDLE)
        vkWaitForPresentKHR(deviceHandle(), vk, *target, 100'000'000);
}

// Nothing here waits for the GPU, so work that uses the current images has to be finished before
// the call. Pointers from getTexture become invalid when the textures are replaced.
bool VulkanSwapChain::resize() {
    if (!usable)
        return false;
    const WindowClientSize size = windowClientSize(renderWindow);
    // Stored before the zero test on purpose of the later checks: a minimized window makes isEmpty
    // true and leaves the old swap chain alone, and restoring the window differs from 0 x 0, so
    // needsResize reports it.
    width = size.width;
    height = size.height;
    if (width == 0 || height == 0)
        return false;

    destroyTextureViews();

    createInfo = vulkanRecord<VkSwapchainCreateInfoKHR>(VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR);
    createInfo.surface = surface;
    createInfo.minImageCount = textureCount;
    createInfo.imageFormat = pickedSurfaceFormat.format;
    createInfo.imageColorSpace = pickedSurfaceFormat.colorSpace;
    createInfo.imageExtent = {width, height};
    createInfo.imageArrayLayers = 1;
    createInfo.imageUsage =
        VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    createInfo.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    createInfo.preTransform = VK_SURFACE_TRANSFORM_IDENTITY_BIT_KHR;
    createInfo.compositeAlpha = pickedAlphaFlag;
    createInfo.presentMode = requiredPresentMode;
    createInfo.clipped = VK_TRUE;
    // Handing over the old swap chain lets the driver reuse its resources; it is null the first
    // time.
    createInfo.oldSwapchain = vk;
    VkSwapchainKHR created = VK_NULL_HANDLE;
    VkResult result = vkCreateSwapchainKHR(deviceHandle(), &createInfo, nullptr, &created);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateSwapchainKHR", result);
        // The old swap chain was retired by the call all the same; it
        // hands out no more images, so it goes now and the next
        // needsResize asks for a new one.
        dropSwapChain();
        return false;
    }
    currentPresentMode = requiredPresentMode;
    // The old handle is only retired by the creation call and still has to be destroyed here,
    // before vk is overwritten.
    if (vk != VK_NULL_HANDLE)
        vkDestroySwapchainKHR(deviceHandle(), vk, nullptr);
    vk = created;

    std::uint32_t imageCount = 0;
    vkGetSwapchainImagesKHR(deviceHandle(), vk, &imageCount, nullptr);
    // minImageCount is a lower bound, so more images are fine: a request for 3 may give 4, and the
    // next resize then asks for 4. Fewer are refused, as the caller was promised at least
    // textureCount.
    if (imageCount < textureCount) {
        dropSwapChain();
        std::fputs("Image count differs from the texture count.\n", stderr);
        return false;
    }
    textureCount = imageCount;
    std::vector<VkImage> images(imageCount);
    result = vkGetSwapchainImagesKHR(deviceHandle(), vk, &imageCount, images.data());
    if (result != VK_SUCCESS) {
        dropSwapChain();
        printVulkanFailure("vkGetSwapchainImagesKHR", result);
        return false;
    }

    RenderTextureDesc textureDesc;
    textureDesc.dimension = RenderTextureDimension::TEXTURE_2D;
    textureDesc.width = width;
    textureDesc.height = height;
    textureDesc.depth = 1;
    textureDesc.mipLevels = 1;
    textureDesc.arraySize = 1;
    textureDesc.format = format;
    textureDesc.flags = RenderTextureFlags::RENDER_TARGET;
    // The old textures stand for images that were destroyed with the previous swap chain, so they
    // go before the new ones are added.
    textures.clear();
    textures.reserve(imageCount);
    for (VkImage image : images)
        textures.push_back(std::make_unique<VulkanTexture>(commandQueue->device, textureDesc, image));
    return true;
}

// A size change and a pending change of present mode both need a new swap chain, since Vulkan
// fixes both at creation.
bool VulkanSwapChain::needsResize() const {
    if (vk == VK_NULL_HANDLE)
        return true;
    const WindowClientSize size = windowClientSize(renderWindow);
    return size.width != width || size.height != height || requiredPresentMode != currentPresentMode;
}

// When immediate mode is unsupported, switching vsync off still requests FIFO, so it causes no
// pointless resize.
void VulkanSwapChain::setVsyncEnabled(bool vsyncEnabled) {
    requiredPresentMode = requestedPresentMode(vsyncEnabled, immediatePresentModeSupported);
}

// Reports the mode in use, not the requested one: after vsync is switched off in FIFO mode, this
// stays true until resize() succeeds.
bool VulkanSwapChain::isVsyncEnabled() const {
    return currentPresentMode == VK_PRESENT_MODE_MAILBOX_KHR || currentPresentMode == VK_PRESENT_MODE_FIFO_KHR;
}

std::uint32_t VulkanSwapChain::getWidth() const {
    return width;
}

std::uint32_t VulkanSwapChain::getHeight() const {
    return height;
}

// The texture remains owned by the swap chain, and an index past the end gives null.
RenderTexture* VulkanSwapChain::getTexture(std::uint32_t textureIndex) {
    return textureIndex < textures.size() ? textures[textureIndex].get() : nullptr;
}

std::uint32_t VulkanSwapChain::getTextureCount() const {
    return textureCount;
}

bool VulkanSwapChain::acquireTexture(RenderCommandSemaphore* signalSemaphore, std::uint32_t* textureIndex) {
    if (vk == VK_NULL_HANDLE)
        return false;
    const VkSemaphore semaphore =
        signalSemaphore != nullptr ? static_cast<const VulkanCommandSemaphore*>(signalSemaphore)->vk : VK_NULL_HANDLE;
    // The largest timeout means waiting without limit for an image. The semaphore signals when the
    // image may really be used, which can be after this call returns, so rendering has to wait on
    // it.
    const VkResult result = vkAcquireNextImageKHR(deviceHandle(), vk, std::numeric_limits<std::uint64_t>::max(),
                                                  semaphore, VK_NULL_HANDLE, textureIndex);
    return result == VK_SUCCESS || result == VK_SUBOPTIMAL_KHR;
}

RenderWindow VulkanSwapChain::getWindow() const {
    return renderWindow;
}

bool VulkanSwapChain::isEmpty() const {
    return vk == VK_NULL_HANDLE || width == 0 || height == 0;
}

std::uint32_t VulkanSwapChain::getRefreshRate() const {
    // The call exists only with the display-timing extension.
    if (vk == VK_NULL_HANDLE || !commandQueue->device->capabilities.displayTiming)
        return 0;
    VkRefreshCycleDurationGOOGLE duration{};
    const VkResult result = vkGetRefreshCycleDurationGOOGLE(deviceHandle(), vk, &duration);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkGetRefreshCycleDurationGOOGLE", result);
        return 0;
    }
    // A result of 0 from this method means the rate is unknown, the same answer as on the early
    // returns.
    return refreshRateOf(duration.refreshDuration);
}

}  // namespace torvid
