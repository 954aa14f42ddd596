// The Vulkan interface and device when the same software driver is listed
// twice: two physical devices with one name.
#include <gtest/gtest.h>

#include <vector>

#include "vulkan_device.h"
#include "vulkan_interface.h"
#include "testbench/vulkan_test_output.h"

namespace torvid {
namespace {

// Checks that two physical devices with one name both stay in the list, and that createDevice
// picks the first, whether no name or the shared name is preferred. The names cannot tell the
// devices apart, so the instance is enumerated again and the Vulkan handles are compared.
TEST(VulkanTwoDriversTest, EqualNamesAreListedTwiceAndTheFirstIsChosen) {
    std::unique_ptr<RenderInterface> renderInterface;
    testing_support::printedBy([&] { renderInterface = CreateVulkanInterface(); });
    ASSERT_NE(renderInterface, nullptr);
    const std::vector<std::string>& names = renderInterface->getDeviceNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], names[1]);

    const VkInstance instance = static_cast<VulkanInterface*>(renderInterface.get())->instance;
    // The count goes in as the array's capacity; with more than two devices Vulkan would return
    // VK_INCOMPLETE, and the check would fail.
    std::uint32_t count = 2;
    std::vector<VkPhysicalDevice> devices(count);
    ASSERT_EQ(vkEnumeratePhysicalDevices(instance, &count, devices.data()), VK_SUCCESS);
    ASSERT_NE(devices[0], devices[1]);

    for (const std::string& preferred : {std::string(), names[0]}) {
        SCOPED_TRACE(preferred);
        std::unique_ptr<RenderDevice> device;
        testing_support::printedBy([&] { device = renderInterface->createDevice(preferred); });
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(static_cast<VulkanDevice*>(device.get())->physicalDevice, devices[0]);
    }
}

}  // namespace
}  // namespace torvid
