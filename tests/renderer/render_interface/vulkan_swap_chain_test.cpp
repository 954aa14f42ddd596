// The swap chain over a real SDL window on the test run's X server, on the
// software device with the validation layer on: created, resized,
// acquired, cleared, presented and read back from the server; a window
// that is not shown; and every failure line.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "vulkan_command_queue.h"
#include "testbench/vulkan_device_fixture.h"
#include "vulkan_swap_chain.h"
#include "vulkan_texture.h"
#include "x11_test_window.h"

namespace torvid {
namespace {

using testing_support::FailingEntryPoint;
using testing_support::printedBy;
using testing_support::TestWindow;

// Drives a swap chain against a real X window, from creation through resize, acquire, clear and
// present to the pixels the server holds. The fixture owns the window and a direct queue, and the
// tests make their chains from that queue while capturing what is printed. A new chain has no
// images until resize() succeeds, so a test resizes before it runs a frame with clearAndPresent().
// Failing driver calls are provoked by swapping global Vulkan function pointers around one call;
// the printed line and the state left behind are then checked.
class VulkanSwapChainTest : public testing_support::VulkanDeviceTest {
protected:
    void SetUp() override {
        // The base fixture comes first because the queue below is made from its device.
        VulkanDeviceTest::SetUp();
        // GTEST_SKIP returns from SetUp at once, so without a display the window and queue stay
        // null. TearDown still runs then, and resetting null pointers does nothing.
        if (!testing_support::haveDisplay())
            GTEST_SKIP() << "no X display (scripts/test.sh starts one)";
        window = std::make_unique<TestWindow>(320, 240);
        ASSERT_TRUE(window->valid()) << SDL_GetError();
        queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    }

    void TearDown() override {
        // The queue goes before the window. A test's chain is a local of the test body, so it is
        // already destroyed when this runs.
        queue.reset();
        window.reset();
    }

    // Reads the handle of the fixture's window, so it can be called only after SetUp has made one.
    // A test that needs another bad value changes the returned copy.
    RenderSwapChainDesc swapChainDesc(RenderFormat format = RenderFormat::B8G8R8A8_UNORM) const {
        RenderSwapChainDesc desc;
        desc.window = window->handle();
        desc.format = format;
        desc.textureCount = 2;
        desc.maxFrameLatency = 1;
        return desc;
    }

    // Overwrites `printed` with the output of this one creation. The failure tests dereference the
    // result, so a failed creation is expected to return an object in a dead state, not null.
    std::unique_ptr<RenderSwapChain> swapChain(testing_support::PrintedOutput& printed,
                                               RenderFormat format = RenderFormat::B8G8R8A8_UNORM) {
        std::unique_ptr<RenderSwapChain> made;
        printed = printedBy([&] { made = queue->createSwapChain(swapChainDesc(format)); });
        return made;
    }

    // One frame: acquire, clear the image to `color`, present, and wait
    // until the GPU is done with it.
    void clearAndPresent(RenderSwapChain& chain, RenderColor color) {
        // The semaphores, the fence, the framebuffer and the list live for one frame and are
        // destroyed on return. That is allowed only because the frame ends by waiting for the GPU.
        const auto acquired = device->createCommandSemaphore();
        const auto rendered = device->createCommandSemaphore();
        const auto fence = device->createCommandFence();
        // Starts out of range, so an acquire that reports success without writing an index fails
        // the range check below.
        std::uint32_t index = ~0u;
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_TRUE(chain.acquireTexture(acquired.get(), &index));
        ASSERT_LT(index, chain.getTextureCount());
        RenderTexture* texture = chain.getTexture(index);
        ASSERT_NE(texture, nullptr);
        // The description holds a pointer to this array, so the array has to stay alive until
        // createFramebuffer has been called.
        const RenderTexture* attachments[] = {texture};
        RenderFramebufferDesc framebufferDesc;
        framebufferDesc.colorAttachments = attachments;
        framebufferDesc.colorAttachmentsCount = 1;
        const auto framebuffer = device->createFramebuffer(framebufferDesc);
        EXPECT_EQ(framebuffer->getWidth(), chain.getWidth());

        const auto list = queue->createCommandList();
        testing_support::recordClearForPresent(*list, texture, framebuffer.get(), color);
        EXPECT_TRUE(testing_support::submitAndPresent(*queue, chain, *list, index, *acquired, *rendered, *fence));
    }

    std::unique_ptr<TestWindow> window;
    std::unique_ptr<RenderCommandQueue> queue;
};

// Creation settles the surface format, alpha mode and present mode but builds no VkSwapchainKHR.
// The first resize() builds it together with its textures and size.
TEST_F(VulkanSwapChainTest, ANewSwapChainIsBuiltByItsFirstResize) {
    testing_support::PrintedOutput printed;
    const auto chain = swapChain(printed);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(printed.err, "");
    const auto& vulkanChain = static_cast<const VulkanSwapChain&>(*chain);
    EXPECT_EQ(vulkanChain.vk, VkSwapchainKHR{VK_NULL_HANDLE});
    EXPECT_TRUE(chain->needsResize());
    EXPECT_TRUE(chain->isEmpty());
    EXPECT_EQ(chain->getWindow().window, window->handle().window);
    // The queue keeps its live chains by address. The const_cast only matches the key type;
    // nothing is written through it.
    EXPECT_EQ(static_cast<VulkanCommandQueue&>(*queue).swapChains.count(
                  const_cast<VulkanSwapChain*>(&vulkanChain)),
              1u);
    EXPECT_EQ(vulkanChain.pickedSurfaceFormat.format, VK_FORMAT_B8G8R8A8_UNORM);
    EXPECT_EQ(vulkanChain.pickedAlphaFlag, VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR);
    EXPECT_EQ(vulkanChain.requiredPresentMode, VK_PRESENT_MODE_FIFO_KHR);

    printed = printedBy([&] { EXPECT_TRUE(chain->resize()); });
    EXPECT_EQ(printed.err, "");
    EXPECT_FALSE(chain->needsResize());
    EXPECT_FALSE(chain->isEmpty());
    EXPECT_TRUE(chain->isVsyncEnabled());
    EXPECT_EQ(chain->getWidth(), 320u);
    EXPECT_EQ(chain->getHeight(), 240u);
    // The description asks for two images, but the surface's minimum may be higher, so the exact
    // count is left open.
    EXPECT_GE(chain->getTextureCount(), 2u);
    for (std::uint32_t i = 0; i < chain->getTextureCount(); i++) {
        const auto* texture = static_cast<const VulkanTexture*>(chain->getTexture(i));
        ASSERT_NE(texture, nullptr);
        // Presentable images belong to the VkSwapchainKHR and go away with it, so the texture must
        // not own its image. The view is a separate object made for it.
        EXPECT_FALSE(texture->ownership);
        EXPECT_NE(texture->imageView, VkImageView{VK_NULL_HANDLE});
        EXPECT_EQ(texture->desc.width, 320u);
        EXPECT_EQ(texture->desc.format, RenderFormat::B8G8R8A8_UNORM);
        EXPECT_EQ(texture->desc.flags, RenderTextureFlags::RENDER_TARGET);
        // No barrier has been recorded for the image yet, so its tracked layout must start as
        // UNKNOWN.
        EXPECT_EQ(texture->textureLayout, RenderTextureLayout::UNKNOWN);
    }
    // Without the display-timing extension nothing tells the rate.
    EXPECT_EQ(chain->getRefreshRate(), 0u);
    chain->wait();  // no present waits here: returns at once
}

TEST_F(VulkanSwapChainTest, AClearedImageIsShownAndAResizedOneToo) {
    testing_support::PrintedOutput printed;
    const auto chain = swapChain(printed);
    ASSERT_TRUE(chain->resize());
    clearAndPresent(*chain, RenderColor{1.0f, 0.0f, 0.0f, 1.0f});
    window->pump();
    std::optional<testing_support::WindowImage> shown =
        testing_support::screenshotShowing(window->handle().window, {255, 0, 0});
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->width, 320u);
    // screenshotShowing returns the last image even when the colour never matched, so having a
    // value proves nothing about the pixels. The two opposite corners show that the clear reached
    // the whole 320 by 240 area.
    EXPECT_EQ(shown->at(0, 0), (std::array<std::uint8_t, 3>{255, 0, 0}));
    EXPECT_EQ(shown->at(319, 239), (std::array<std::uint8_t, 3>{255, 0, 0}));

    // This only sends a request to the server; pumping lets SDL take in the new size before the
    // chain is asked about it.
    SDL_SetWindowSize(window->sdl(), 200, 150);
    window->pump();
    EXPECT_TRUE(chain->needsResize());
    ASSERT_TRUE(chain->resize());
    EXPECT_EQ(chain->getWidth(), 200u);
    EXPECT_EQ(chain->getHeight(), 150u);
    EXPECT_FALSE(chain->needsResize());
    // Two frames: each image of the new swap chain starts from UNKNOWN and
    // the second use of one follows its last barrier.
    clearAndPresent(*chain, RenderColor{0.0f, 0.0f, 1.0f, 1.0f});
    // The last colour differs from both earlier ones, so the screenshot cannot match on a stale
    // frame.
    clearAndPresent(*chain, RenderColor{0.0f, 1.0f, 0.0f, 1.0f});
    shown = testing_support::screenshotShowing(window->handle().window, {0, 255, 0});
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->width, 200u);
    EXPECT_EQ(shown->height, 150u);
    EXPECT_EQ(shown->at(100, 75), (std::array<std::uint8_t, 3>{0, 255, 0}));
}

// A window manager unmaps the client window of an iconified window; Xvfb
// runs without one, so hiding the window stands in for minimising it.
TEST_F(VulkanSwapChainTest, AWindowThatIsNotShownLeavesTheSwapChainEmpty) {
    testing_support::PrintedOutput printed;
    const auto chain = swapChain(printed);
    ASSERT_TRUE(chain->resize());
    // Kept to compare with the handle after the window is hidden.
    const VkSwapchainKHR built = static_cast<const VulkanSwapChain&>(*chain).vk;

    SDL_HideWindow(window->sdl());
    window->pump();
    // A hidden window makes resize() return false without dropping the old handle. The size
    // becomes 0 by 0 and needsResize() turns false, so a frame loop that asks it is not told to
    // rebuild over and over while nothing is shown.
    EXPECT_FALSE(chain->resize());
    EXPECT_TRUE(chain->isEmpty());
    EXPECT_EQ(chain->getWidth(), 0u);
    EXPECT_EQ(chain->getHeight(), 0u);
    EXPECT_EQ(static_cast<const VulkanSwapChain&>(*chain).vk, built);  // the last swap chain stays
    EXPECT_FALSE(chain->needsResize());

    SDL_ShowWindow(window->sdl());
    window->pump();
    // The chain last reported 0 by 0, so a window shown again at 320 by 240 calls for a resize.
    EXPECT_TRUE(chain->needsResize());
    ASSERT_TRUE(chain->resize());
    EXPECT_FALSE(chain->isEmpty());
    EXPECT_EQ(chain->getWidth(), 320u);
    clearAndPresent(*chain, RenderColor{1.0f, 1.0f, 1.0f, 1.0f});
}

TEST_F(VulkanSwapChainTest, VsyncOffAsksForImmediatePresentsWhereTheSurfaceHasThem) {
    testing_support::PrintedOutput printed;
    const auto chain = swapChain(printed);
    ASSERT_TRUE(chain->resize());
    const auto& vulkanChain = static_cast<const VulkanSwapChain&>(*chain);
    chain->setVsyncEnabled(false);
    // Whether immediate mode exists depends on the driver. Without it the request changes nothing:
    // presents stay FIFO, no resize is asked for, and the rest of the test does not apply.
    if (!vulkanChain.immediatePresentModeSupported) {
        EXPECT_FALSE(chain->needsResize());
        EXPECT_TRUE(chain->isVsyncEnabled());
        return;
    }
    EXPECT_TRUE(chain->needsResize());
    // isVsyncEnabled() tells the mode in use, not the one asked for. A VkSwapchainKHR has its
    // present mode fixed at creation, so the change waits for a rebuild.
    EXPECT_TRUE(chain->isVsyncEnabled());  // until the resize
    ASSERT_TRUE(chain->resize());
    EXPECT_FALSE(chain->isVsyncEnabled());
    EXPECT_EQ(vulkanChain.currentPresentMode, VK_PRESENT_MODE_IMMEDIATE_KHR);
    clearAndPresent(*chain, RenderColor{0.0f, 0.0f, 0.0f, 1.0f});
    chain->setVsyncEnabled(true);
    // Going back to FIFO needs a rebuild as well, for the same reason.
    EXPECT_TRUE(chain->needsResize());
}

PFN_vkGetInstanceProcAddr realGetInstanceProcAddr = nullptr;
PFN_vkGetSwapchainImagesKHR realGetSwapchainImages = nullptr;

// Leaves the surface output unwritten, so the null surface checked afterwards is the chain's own
// value.
VKAPI_ATTR VkResult VKAPI_CALL failingCreateSurface(VkInstance, const void*, const VkAllocationCallbacks*,
                                                    VkSurfaceKHR*) {
    return VK_ERROR_OUT_OF_HOST_MEMORY;
}

// Swaps out one name and forwards the others, so the rest of the instance's functions can still be
// looked up while this is installed.
VKAPI_ATTR PFN_vkVoidFunction VKAPI_CALL surfaceRefusingProcAddr(VkInstance instance, const char* name) {
    if (std::strcmp(name, "vkCreateXlibSurfaceKHR") == 0)
        return reinterpret_cast<PFN_vkVoidFunction>(failingCreateSurface);
    return realGetInstanceProcAddr(instance, name);
}

// Goes through the ways creation can fail. Each prints exactly one line and leaves a chain that
// expectDead finds unusable for good, even once the cause is gone.
TEST_F(VulkanSwapChainTest, CreationFailuresPrintTheirLineAndTheSwapChainNeverResizes) {
    using Spoil = void (*)();
    struct Case {
        const char* name;
        RenderFormat format;
        const char* line;
    };
    const Case formatCase{"no surface format of the description's format", RenderFormat::R32_FLOAT,
                          "No compatible surface formats were found.\n"};
    testing_support::PrintedOutput printed;
    std::unique_ptr<RenderSwapChain> chain = swapChain(printed, formatCase.format);
    EXPECT_EQ(printed.err, formatCase.line);

    // A dead chain is not registered with the queue, and its resize() fails without printing the
    // line again. It still says it needs a resize, so needsResize() alone is no sign that one can
    // work. The null semaphore passed to acquireTexture means the refusal has to come before the
    // semaphore is used.
    auto expectDead = [&](RenderSwapChain& dead) {
        const auto& vulkanChain = static_cast<const VulkanSwapChain&>(dead);
        EXPECT_EQ(static_cast<VulkanCommandQueue&>(*queue).swapChains.count(const_cast<VulkanSwapChain*>(&vulkanChain)),
                  0u);
        const testing_support::PrintedOutput again = printedBy([&] { EXPECT_FALSE(dead.resize()); });
        EXPECT_EQ(again.err, "");
        EXPECT_TRUE(dead.needsResize());
        EXPECT_TRUE(dead.isEmpty());
        std::uint32_t index = 0;
        EXPECT_FALSE(dead.acquireTexture(nullptr, &index));
        EXPECT_FALSE(dead.present(0, nullptr, 0));
    };
    expectDead(*chain);
    // Reset before the next creation: a plain assignment would make the new chain first and
    // destroy the old one after it, leaving two on one window for a moment.
    chain.reset();

    {
        // The Xlib surface function is looked up by name during creation, so replacing the lookup
        // is enough to make it fail. The real lookup is put back before the checks.
        realGetInstanceProcAddr = vkGetInstanceProcAddr;
        vkGetInstanceProcAddr = surfaceRefusingProcAddr;
        chain = swapChain(printed);
        vkGetInstanceProcAddr = realGetInstanceProcAddr;
        // The code is the VkResult as 32 unsigned bits: VK_ERROR_OUT_OF_HOST_MEMORY is -1, hence
        // 0xFFFFFFFF.
        EXPECT_EQ(printed.err, "vkCreateXlibSurfaceKHR failed with error code 0xFFFFFFFF.\n");
        EXPECT_EQ(static_cast<const VulkanSwapChain&>(*chain).surface, VkSurfaceKHR{VK_NULL_HANDLE});
        expectDead(*chain);
        chain.reset();
    }
    {
        RenderSwapChainDesc noWindow = swapChainDesc();
        // Only the window id is cleared; the display stays. The result is -3,
        // VK_ERROR_INITIALIZATION_FAILED, printed as 0xFFFFFFFD.
        noWindow.window.window = 0;
        printed = printedBy([&] { chain = queue->createSwapChain(noWindow); });
        EXPECT_EQ(printed.err, "vkCreateXlibSurfaceKHR failed with error code 0xFFFFFFFD.\n");
        expectDead(*chain);
        chain.reset();
    }
    {
        // The block limits the failing entry point to this one creation. The printed 0xFFFFFFFE is
        // -2, VK_ERROR_OUT_OF_DEVICE_MEMORY.
        const FailingEntryPoint failing(vkGetPhysicalDeviceSurfaceSupportKHR);
        chain = swapChain(printed);
    }
    EXPECT_EQ(printed.err, "vkGetPhysicalDeviceSurfaceSupportKHR failed with error code 0xFFFFFFFE.\n");
    expectDead(*chain);
    chain.reset();

    // Each entry pairs a function that replaces one global entry point with the line creation must
    // then print. The lambdas capture nothing, so they convert to plain function pointers.
    const std::vector<std::pair<Spoil, const char*>> spoiled = {
        {[] {
             // The query itself succeeds and the answer is no, which is a different path from the
             // failing query above.
             vkGetPhysicalDeviceSurfaceSupportKHR = [](VkPhysicalDevice, std::uint32_t, VkSurfaceKHR,
                                                       VkBool32* supported) {
                 *supported = VK_FALSE;
                 return VK_SUCCESS;
             };
         },
         "Command queue does not support present.\n"},
        {[] {
             vkGetPhysicalDeviceSurfaceCapabilitiesKHR = [](VkPhysicalDevice, VkSurfaceKHR,
                                                            VkSurfaceCapabilitiesKHR* capabilities) {
                 *capabilities = {};
                 capabilities->minImageCount = 2;
                 // Neither opaque nor inherit is offered, so chooseCompositeAlpha finds nothing to
                 // take.
                 capabilities->supportedCompositeAlpha = VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR;
                 return VK_SUCCESS;
             };
         },
         "No known supported alpha compositing mode\n"},
        {[] {
             vkGetPhysicalDeviceSurfaceCapabilitiesKHR = [](VkPhysicalDevice, VkSurfaceKHR,
                                                            VkSurfaceCapabilitiesKHR*) {
                 // VK_ERROR_SURFACE_LOST_KHR is -1000000000, and 4294967296 - 1000000000 =
                 // 3294967296 is 0xC4653600.
                 return VK_ERROR_SURFACE_LOST_KHR;
             };
         },
         "vkGetPhysicalDeviceSurfaceCapabilitiesKHR failed with error code 0xC4653600.\n"},
    };
    for (const auto& [spoil, line] : spoiled) {
        SCOPED_TRACE(line);
        // Both pointers are saved although a case replaces just one, so the loop need not know
        // which. They are restored before expectDead runs, so the dead chain is tested against
        // working functions.
        const auto savedSupport = vkGetPhysicalDeviceSurfaceSupportKHR;
        const auto savedCapabilities = vkGetPhysicalDeviceSurfaceCapabilitiesKHR;
        spoil();
        chain = swapChain(printed);
        vkGetPhysicalDeviceSurfaceSupportKHR = savedSupport;
        vkGetPhysicalDeviceSurfaceCapabilitiesKHR = savedCapabilities;
        EXPECT_EQ(printed.err, line);
        expectDead(*chain);
        chain.reset();
    }
}

// Unlike a failed creation, a failed resize is not final: the handle and textures are gone, but
// the next resize() can succeed once the cause is removed.
TEST_F(VulkanSwapChainTest, ResizeFailuresPrintTheirLineAndLeaveNoSwapChain) {
    testing_support::PrintedOutput printed;
    const auto chain = swapChain(printed);
    ASSERT_TRUE(chain->resize());
    const auto& vulkanChain = static_cast<const VulkanSwapChain&>(*chain);
    {
        // The chain was working before this call, so the null handle and null texture checked
        // below show that a failed rebuild does not keep the old images.
        const FailingEntryPoint failing(vkCreateSwapchainKHR);
        printed = printedBy([&] { EXPECT_FALSE(chain->resize()); });
    }
    EXPECT_EQ(printed.err, "vkCreateSwapchainKHR failed with error code 0xFFFFFFFE.\n");
    EXPECT_EQ(vulkanChain.vk, VkSwapchainKHR{VK_NULL_HANDLE});
    EXPECT_EQ(chain->getTexture(0), nullptr);
    EXPECT_TRUE(chain->needsResize());
    EXPECT_TRUE(chain->isEmpty());
    ASSERT_TRUE(chain->resize());

    realGetSwapchainImages = vkGetSwapchainImagesKHR;
    struct Case {
        PFN_vkGetSwapchainImagesKHR fake;
        const char* line;
    };
    // The image query is made twice, first with a null array for the count and then to fill the
    // array. The first fake reports 1 where at least 2 are expected; the second passes the count
    // through and fails the fill.
    const Case cases[] = {
        {[](VkDevice device_, VkSwapchainKHR swapchain, std::uint32_t* count, VkImage* images) {
             if (images == nullptr) {
                 *count = 1;
                 return VK_SUCCESS;
             }
             return realGetSwapchainImages(device_, swapchain, count, images);
         },
         "Image count differs from the texture count.\n"},
        {[](VkDevice device_, VkSwapchainKHR swapchain, std::uint32_t* count, VkImage* images) {
             if (images == nullptr)
                 return realGetSwapchainImages(device_, swapchain, count, images);
             return VK_ERROR_OUT_OF_DEVICE_MEMORY;
         },
         "vkGetSwapchainImagesKHR failed with error code 0xFFFFFFFE.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        vkGetSwapchainImagesKHR = c.fake;
        printed = printedBy([&] { EXPECT_FALSE(chain->resize()); });
        vkGetSwapchainImagesKHR = realGetSwapchainImages;
        EXPECT_EQ(printed.err, c.line);
        EXPECT_EQ(vulkanChain.vk, VkSwapchainKHR{VK_NULL_HANDLE});
        EXPECT_EQ(chain->getTexture(0), nullptr);
        EXPECT_TRUE(chain->needsResize());
        // Rebuilds with the real function, so the next case starts from a working chain.
        ASSERT_TRUE(chain->resize());
    }
    // A full frame after three failed rebuilds shows that recovery gives usable images, not just a
    // true return.
    clearAndPresent(*chain, RenderColor{0.5f, 0.5f, 0.5f, 1.0f});
}

}  // namespace
}  // namespace torvid
