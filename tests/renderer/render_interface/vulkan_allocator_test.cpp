// The Vulkan back end's allocator over a made-up physical device.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "vulkan_allocator.h"

namespace torvid {
namespace {

// Makes a recognisable handle out of a number. Such a handle may be compared and passed on, but no
// real Vulkan function may receive it.
template <typename Handle>
Handle fakeHandle(std::uintptr_t value) {
    return reinterpret_cast<Handle>(value);
}

// The entry point is a plain function pointer and cannot capture anything, so twoHeaps leaves the
// device it was asked about here for the test to read.
VkPhysicalDevice askedDevice = VK_NULL_HANDLE;

// Stands in for the driver's query. The structure is cleared first so that the unused heap and
// type entries are zero.
void twoHeaps(VkPhysicalDevice device, VkPhysicalDeviceMemoryProperties* properties) {
    askedDevice = device;
    *properties = {};
    properties->memoryHeapCount = 2;
    properties->memoryHeaps[0] = {4ull << 30, VK_MEMORY_HEAP_DEVICE_LOCAL_BIT};
    properties->memoryHeaps[1] = {16ull << 30, 0};
    properties->memoryTypeCount = 1;
    properties->memoryTypes[0] = {VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0};
}

// A description that create accepts. The tests start from it and spoil one field at a time, so a
// new required field must be filled in here too.
VulkanAllocatorCreateInfo completeInfo() {
    VulkanAllocatorCreateInfo info;
    info.physicalDevice = fakeHandle<VkPhysicalDevice>(0x1000);
    info.device = fakeHandle<VkDevice>(0x2000);
    info.instance = fakeHandle<VkInstance>(0x3000);
    info.vulkanApiVersion = VK_API_VERSION_1_2;
    info.functions.getPhysicalDeviceMemoryProperties = twoHeaps;
    info.bufferDeviceAddress = true;
    return info;
}

TEST(VulkanAllocatorTest, KeepsTheDevicesMemoryProperties) {
    std::unique_ptr<VulkanAllocator> allocator;
    ASSERT_EQ(VulkanAllocator::create(completeInfo(), allocator), VK_SUCCESS);
    ASSERT_NE(allocator, nullptr);
    // The query must have gone to the physical device from the description. The properties checked
    // next are the ones twoHeaps wrote, read back through the allocator.
    EXPECT_EQ(askedDevice, fakeHandle<VkPhysicalDevice>(0x1000));
    const VkPhysicalDeviceMemoryProperties& properties = allocator->getMemoryProperties();
    EXPECT_EQ(properties.memoryHeapCount, 2u);
    EXPECT_EQ(properties.memoryHeaps[0].size, 4ull << 30);
    EXPECT_EQ(properties.memoryHeaps[1].flags, 0u);
    EXPECT_EQ(properties.memoryTypeCount, 1u);
    EXPECT_EQ(allocator->getCreateInfo().vulkanApiVersion, VK_API_VERSION_1_2);
    EXPECT_TRUE(allocator->getCreateInfo().bufferDeviceAddress);
}

TEST(VulkanAllocatorTest, MissingHandleOrEntryPointMakesNoAllocator) {
    // The lambdas capture nothing, which is what lets them convert to plain function pointers.
    // Each one clears a single field.
    const std::vector<std::pair<const char*, void (*)(VulkanAllocatorCreateInfo&)>> cases = {
        {"physical device", [](VulkanAllocatorCreateInfo& i) { i.physicalDevice = VK_NULL_HANDLE; }},
        {"device", [](VulkanAllocatorCreateInfo& i) { i.device = VK_NULL_HANDLE; }},
        {"instance", [](VulkanAllocatorCreateInfo& i) { i.instance = VK_NULL_HANDLE; }},
        {"entry point", [](VulkanAllocatorCreateInfo& i) { i.functions.getPhysicalDeviceMemoryProperties = nullptr; }},
    };
    for (const auto& [what, spoil] : cases) {
        SCOPED_TRACE(what);
        VulkanAllocatorCreateInfo info = completeInfo();
        spoil(info);
        std::unique_ptr<VulkanAllocator> allocator;
        // The pointer is filled by a successful call first. If it were empty from the start, the
        // last check could not show that a failing create resets it and destroys the earlier
        // allocator.
        ASSERT_EQ(VulkanAllocator::create(completeInfo(), allocator), VK_SUCCESS);
        EXPECT_EQ(VulkanAllocator::create(info, allocator), VK_ERROR_INITIALIZATION_FAILED);
        EXPECT_EQ(allocator, nullptr);
    }
}

}  // namespace
}  // namespace torvid
