// The Vulkan interface over a driver that finds no hardware: the test
// environment points the loader at a hardware driver only.
#include <gtest/gtest.h>

#include "vulkan_interface.h"
#include "testbench/vulkan_test_output.h"

namespace torvid {
namespace {

TEST(VulkanNoDeviceTest, InterfaceIsValidButNoDeviceIsMade) {
    std::unique_ptr<RenderInterface> renderInterface;
    testing_support::printedBy([&] { renderInterface = CreateVulkanInterface(); });
    ASSERT_NE(renderInterface, nullptr);
    if (!renderInterface->getDeviceNames().empty())
        GTEST_SKIP() << "this machine has the driver's hardware: " << renderInterface->getDeviceNames()[0];

    std::unique_ptr<RenderDevice> device;
    const auto printed = testing_support::printedBy([&] { device = renderInterface->createDevice(""); });
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(printed.err, "Unable to find devices that support Vulkan.\n");
    EXPECT_EQ(printed.out, "");
}

}  // namespace
}  // namespace torvid
