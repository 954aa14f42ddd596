// The swap chain of the Vulkan back end: a surface over the renderer's
// window, presented on the Vulkan queue of the command queue that made it.
// Surface, format, alpha mode and image count are settled at creation; the
// Vulkan swap chain itself is only built by resize, so a new swap chain
// needs a resize before its first frame.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <volk.h>

#include "torvid/render_objects.h"
#include "vulkan_window.h"

namespace torvid {

class VulkanCommandQueue;
class VulkanTexture;

// The desired count clamped to what the surface allows; a maximum of 0
// means no maximum.
std::uint32_t swapChainImageCount(std::uint32_t desired, const VkSurfaceCapabilitiesKHR& capabilities);
// OPAQUE, else INHERIT; none when the surface offers neither.
std::optional<VkCompositeAlphaFlagBitsKHR> chooseCompositeAlpha(VkCompositeAlphaFlagsKHR supported);
// The first surface format of `format`, with its colour space.
std::optional<VkSurfaceFormatKHR> chooseSurfaceFormat(const std::vector<VkSurfaceFormatKHR>& formats,
                                                      VkFormat format);
// FIFO unless vsync is off and IMMEDIATE is there; MAILBOX is never asked.
VkPresentModeKHR requestedPresentMode(bool vsyncEnabled, bool immediateSupported);
// The present id to wait for after `presentCount` presents; none while
// fewer presents than the latency were made.
std::optional<std::uint64_t> presentWaitTarget(std::uint64_t presentCount, std::uint32_t maxFrameLatency);
// Frames per second of a refresh cycle, to the nearest whole number.
std::uint32_t refreshRateOf(std::uint64_t refreshDurationNanoseconds);

class VulkanSwapChain : public RenderSwapChain {
public:
    // Failures print their line and leave a swap chain that never resizes.
    VulkanSwapChain(VulkanCommandQueue* commandQueue, const RenderSwapChainDesc& desc);
    ~VulkanSwapChain() override;
    VulkanSwapChain(const VulkanSwapChain&) = delete;
    VulkanSwapChain& operator=(const VulkanSwapChain&) = delete;

    bool present(std::uint32_t textureIndex, RenderCommandSemaphore** waitSemaphores,
                 std::uint32_t waitSemaphoreCount) override;
    void wait() override;
    bool resize() override;
    bool needsResize() const override;
    void setVsyncEnabled(bool vsyncEnabled) override;
    bool isVsyncEnabled() const override;
    std::uint32_t getWidth() const override;
    std::uint32_t getHeight() const override;
    RenderTexture* getTexture(std::uint32_t textureIndex) override;
    std::uint32_t getTextureCount() const override;
    bool acquireTexture(RenderCommandSemaphore* signalSemaphore, std::uint32_t* textureIndex) override;
    RenderWindow getWindow() const override;
    bool isEmpty() const override;
    std::uint32_t getRefreshRate() const override;

    RenderWindow renderWindow;
    RenderFormat format = RenderFormat::UNKNOWN;
    std::uint32_t textureCount = 0;
    bool presentWaitEnabled = false;
    std::uint32_t maxFrameLatency = 0;
    VkSwapchainKHR vk = VK_NULL_HANDLE;
    VulkanCommandQueue* commandQueue = nullptr;
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    VkSwapchainCreateInfoKHR createInfo{};
    VkSurfaceFormatKHR pickedSurfaceFormat{};
    VkPresentModeKHR currentPresentMode = VK_PRESENT_MODE_FIFO_KHR;
    VkPresentModeKHR requiredPresentMode = VK_PRESENT_MODE_FIFO_KHR;
    VkCompositeAlphaFlagBitsKHR pickedAlphaFlag = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    std::vector<std::unique_ptr<VulkanTexture>> textures;
    std::uint64_t currentPresentId = 0;
    bool immediatePresentModeSupported = false;
    bool mailboxPresentModeSupported = false;
    // Creation went through to the end; a swap chain without it never
    // resizes.
    bool usable = false;

private:
    void create();
    void destroyTextureViews();
    void dropSwapChain();
    VkDevice deviceHandle() const;
};

}  // namespace torvid
