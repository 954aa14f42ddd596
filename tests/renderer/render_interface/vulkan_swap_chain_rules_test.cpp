// The swap chain's choices over made-up surface reports: image count,
// alpha mode, surface format, present mode, present waits and refresh rate.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "vulkan_swap_chain.h"

namespace torvid {
namespace {

// Calls the swap chain's choice functions directly with hand-filled Vulkan structs and plain
// numbers, so no window or device is made here. The image-count and present-wait tests run tables
// of cases and print the inputs on a mismatch; the others check one call per line. The tests share
// no state, so their order does not matter.
TEST(VulkanSwapChainRulesTest, ImageCountStaysInTheSurfaceRange) {
    struct Case {
        std::uint32_t desired, minimum, maximum, expected;
    };
    // Within [2, 8] a wish of 3 is kept, 1 rises to 2 and 9 falls to 8.
    const std::vector<Case> cases = {
        {2, 3, 0, 3},  // no maximum: the minimum
        {3, 2, 8, 3},
        {1, 2, 8, 2},
        {9, 2, 8, 8},
        {5, 3, 0, 3},  // a maximum of 0 caps at the minimum
        {0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        VkSurfaceCapabilitiesKHR capabilities{};
        capabilities.minImageCount = c.minimum;
        capabilities.maxImageCount = c.maximum;
        EXPECT_EQ(swapChainImageCount(c.desired, capabilities), c.expected)
            << c.desired << " in [" << c.minimum << ", " << c.maximum << "]";
    }
}

TEST(VulkanSwapChainRulesTest, AlphaModeIsOpaqueThenInherit) {
    EXPECT_EQ(chooseCompositeAlpha(VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR | VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR),
              VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR);
    EXPECT_EQ(chooseCompositeAlpha(VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR | VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR),
              VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR);
    // Pre-multiplied alone is no accepted choice and gives nothing, just like an empty mask.
    EXPECT_EQ(chooseCompositeAlpha(VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR), std::nullopt);
    EXPECT_EQ(chooseCompositeAlpha(0), std::nullopt);
}

TEST(VulkanSwapChainRulesTest, TheFirstSurfaceFormatOfTheFormatIsTaken) {
    // Two entries share the UNORM format and differ in colour space, so the result shows which of
    // them was taken.
    const std::vector<VkSurfaceFormatKHR> formats = {
        {VK_FORMAT_B8G8R8A8_SRGB, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR},
        {VK_FORMAT_B8G8R8A8_UNORM, VK_COLOR_SPACE_EXTENDED_SRGB_LINEAR_EXT},
        {VK_FORMAT_B8G8R8A8_UNORM, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR},
    };
    const std::optional<VkSurfaceFormatKHR> chosen = chooseSurfaceFormat(formats, VK_FORMAT_B8G8R8A8_UNORM);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->colorSpace, VK_COLOR_SPACE_EXTENDED_SRGB_LINEAR_EXT);
    EXPECT_FALSE(chooseSurfaceFormat(formats, VK_FORMAT_R8G8B8A8_UNORM).has_value());
    EXPECT_FALSE(chooseSurfaceFormat({}, VK_FORMAT_B8G8R8A8_UNORM).has_value());
}

TEST(VulkanSwapChainRulesTest, PresentModeIsFifoUnlessVsyncIsOffAndImmediateExists) {
    EXPECT_EQ(requestedPresentMode(true, true), VK_PRESENT_MODE_FIFO_KHR);
    EXPECT_EQ(requestedPresentMode(true, false), VK_PRESENT_MODE_FIFO_KHR);
    // Vsync off is not enough by itself: without immediate mode the choice falls back to FIFO,
    // which Vulkan requires of surfaces.
    EXPECT_EQ(requestedPresentMode(false, false), VK_PRESENT_MODE_FIFO_KHR);
    EXPECT_EQ(requestedPresentMode(false, true), VK_PRESENT_MODE_IMMEDIATE_KHR);
}

TEST(VulkanSwapChainRulesTest, PresentWaitsTrailByTheFrameLatency) {
    struct Case {
        std::uint64_t presents;
        std::uint32_t latency;
        std::optional<std::uint64_t> expected;
    };
    // The target is presents - latency + 1, so 3 presents at latency 2 wait for 2. Latency 0 must
    // give nothing, as the sum would name present 6 after only 5.
    const std::vector<Case> cases = {
        {3, 2, 2},             // after the third present with latency 2: present 2
        {2, 2, 1},
        {1, 2, std::nullopt},  // fewer presents than the latency
        {0, 1, std::nullopt},  // no present waits: the counter stays 0
        {5, 1, 5},
        {5, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(presentWaitTarget(c.presents, c.latency), c.expected) << c.presents << " / " << c.latency;
}

TEST(VulkanSwapChainRulesTest, RefreshRateOfACycle) {
    // Cycles are in nanoseconds and the rate is rounded: 1,000,000,000 / 16,666,667 is just under
    // 60, which truncation would turn into 59. A cycle of 0 gives 0 instead of a division.
    EXPECT_EQ(refreshRateOf(16'666'667), 60u);
    EXPECT_EQ(refreshRateOf(6'944'444), 144u);
    EXPECT_EQ(refreshRateOf(16'683'350), 60u);  // 59.94 Hz
    EXPECT_EQ(refreshRateOf(0), 0u);
}

}  // namespace
}  // namespace torvid
