// The Vulkan interface when the loader finds no driver: the test
// environment points the loader at a driver file that does not exist.
#include <gtest/gtest.h>

#include "vulkan_interface.h"
#include "testbench/vulkan_test_output.h"

namespace torvid {
namespace {

TEST(VulkanNoDriverTest, FactoryReturnsNullWithTheMissingSurfaceExtensions) {
    std::unique_ptr<RenderInterface> renderInterface;
    const auto printed = testing_support::printedBy([&] { renderInterface = CreateVulkanInterface(); });
    EXPECT_EQ(renderInterface, nullptr);
    EXPECT_EQ(printed.err,
              "Missing required extension: VK_KHR_surface.\n"
              "Missing required extension: VK_KHR_xlib_surface.\n"
              "Unable to create instance. Required extensions are missing.\n");
    std::uint32_t loaderVersion = 0;
    ASSERT_EQ(vkEnumerateInstanceVersion(&loaderVersion), VK_SUCCESS);
    EXPECT_EQ(printed.out, loaderVersionLine(loaderVersion));
}

}  // namespace
}  // namespace torvid
