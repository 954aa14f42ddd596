// The Vulkan interface and device on this machine's software device
// (lavapipe), with the Khronos validation layer switched on by the test
// environment; any message of the layer stops the test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vulkan_device.h"
#include "vulkan_interface.h"
#include "testbench/vulkan_test_output.h"

namespace torvid {
namespace {

using testing::MatchesRegex;
using testing::StartsWith;
using testing_support::printedBy;

// The fixture creates a Vulkan interface and keeps what that printed; tests that need a device get
// one from makeDevice. The tests then ask Vulkan directly for the same facts and compare them with
// the fields of the interface and the device, so most expected values follow the installed driver.
// The fixed ones, such as the single llvmpipe device and this vendor id, hold just for the
// software device. The death test at the end stands apart from the fixture and builds its own
// interface and device in a child process.
constexpr std::uint32_t mesaVendorId = 0x10005;

// Uses Vulkan's two-call pattern: the first call, with a null array, gives the count, and the
// second fills an array of that size.
std::vector<std::string> offeredDeviceExtensions(VkPhysicalDevice device) {
    std::uint32_t count = 0;
    vkEnumerateDeviceExtensionProperties(device, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> extensions(count);
    vkEnumerateDeviceExtensionProperties(device, nullptr, &count, extensions.data());
    std::vector<std::string> names;
    // Goes by the count that the second call wrote back, which can be lower than the size of the
    // array.
    for (std::uint32_t i = 0; i < count; i++)
        names.emplace_back(extensions[i].extensionName);
    return names;
}

std::vector<VkPhysicalDevice> physicalDevices(VkInstance instance) {
    std::uint32_t count = 0;
    vkEnumeratePhysicalDevices(instance, &count, nullptr);
    std::vector<VkPhysicalDevice> devices(count);
    vkEnumeratePhysicalDevices(instance, &count, devices.data());
    // The second call may return fewer devices than the first announced; the null handles left at
    // the end are cut off.
    devices.resize(count);
    return devices;
}

// GoogleTest builds a new fixture for each test, so no instance is shared between tests. Devices
// are locals of the test bodies and are destroyed before the fixture releases the interface they
// were made from.
class VulkanDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        // The interface is created inside the capture so that its output lands in the two strings
        // instead of the test log.
        const auto printed = printedBy([&] { renderInterface = CreateVulkanInterface(); });
        interfaceOutput = printed.out;
        interfaceErrors = printed.err;
        // A fatal failure in SetUp keeps the test body from running, which is why the bodies use
        // `vulkan` without a null check.
        ASSERT_NE(renderInterface, nullptr) << printed.err;
        vulkan = static_cast<VulkanInterface*>(renderInterface.get());
    }

    // The device made for `preferredName`, with what it printed.
    std::unique_ptr<RenderDevice> makeDevice(const std::string& preferredName,
                                             testing_support::PrintedOutput* printed = nullptr) {
        // Declared outside the lambda so that the device outlives the capture. It can come back
        // null, so callers assert on it first.
        std::unique_ptr<RenderDevice> device;
        const auto output = printedBy([&] { device = renderInterface->createDevice(preferredName); });
        if (printed != nullptr)
            *printed = output;
        return device;
    }

    std::unique_ptr<RenderInterface> renderInterface;
    // Points into the object that `renderInterface` owns and is valid just as long.
    VulkanInterface* vulkan = nullptr;
    std::string interfaceOutput;
    std::string interfaceErrors;
};

// The loader itself reads this variable, so no code here requests the layer. The test also looks
// for the layer among those available, because a name in the variable doesn't show that the layer
// is installed.
TEST_F(VulkanDeviceTest, ValidationLayerIsSwitchedOnFromOutside) {
    const char* layers = std::getenv("VK_INSTANCE_LAYERS");
    ASSERT_NE(layers, nullptr);
    EXPECT_THAT(layers, testing::HasSubstr("VK_LAYER_KHRONOS_validation"));
    std::uint32_t count = 0;
    vkEnumerateInstanceLayerProperties(&count, nullptr);
    std::vector<VkLayerProperties> available(count);
    vkEnumerateInstanceLayerProperties(&count, available.data());
    bool found = false;
    for (const VkLayerProperties& layer : available)
        found = found || std::strcmp(layer.layerName, "VK_LAYER_KHRONOS_validation") == 0;
    EXPECT_TRUE(found);
}

TEST_F(VulkanDeviceTest, InterfaceReportsTheLoaderAndListsTheSoftwareDevice) {
    std::uint32_t loaderVersion = 0;
    ASSERT_EQ(vkEnumerateInstanceVersion(&loaderVersion), VK_SUCCESS);
    // Compared first with the line built from the live loader version, then with a written-out
    // pattern. The pattern is needed because a mistake in loaderVersionLine would appear on both
    // sides of the first comparison.
    EXPECT_EQ(interfaceOutput, loaderVersionLine(loaderVersion));
    EXPECT_THAT(interfaceOutput,
                MatchesRegex("\\[torvid\\] Vulkan loader supports 1\\.[0-9]+\\.[0-9]+, requesting 1\\.2\\.\n"));
    EXPECT_EQ(interfaceErrors, "");

    ASSERT_NE(vulkan->instance, VK_NULL_HANDLE);
    EXPECT_STREQ(vulkan->appInfo.pApplicationName, "torvid");
    EXPECT_STREQ(vulkan->appInfo.pEngineName, "torvid");
    EXPECT_EQ(vulkan->appInfo.applicationVersion, 0x400000u);
    EXPECT_EQ(vulkan->appInfo.engineVersion, 0x400000u);
    // Vulkan packs the major version from bit 22 and the minor from bit 12, so 1.2.0 is 0x400000 +
    // 0x2000.
    EXPECT_EQ(vulkan->appInfo.apiVersion, 0x402000u);
    EXPECT_EQ(renderInterface->getCapabilities().shaderFormat, RenderShaderFormat::SPIRV);

    ASSERT_EQ(renderInterface->getDeviceNames().size(), 1u);
    EXPECT_THAT(renderInterface->getDeviceNames()[0], StartsWith("llvmpipe"));
    const std::vector<VkPhysicalDevice> devices = physicalDevices(vulkan->instance);
    // Later tests take element 0 of this list as the device in use, which is sound only while
    // there is exactly one.
    ASSERT_EQ(devices.size(), 1u);
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(devices[0], &properties);
    EXPECT_EQ(renderInterface->getDeviceNames()[0], properties.deviceName);
}

TEST_F(VulkanDeviceTest, DeviceIsCreatedOnTheSoftwareDevice) {
    testing_support::PrintedOutput printed;
    const std::unique_ptr<RenderDevice> device = makeDevice("", &printed);
    ASSERT_NE(device, nullptr) << printed.err;
    // The vendor id shows five digits here: the four-digit padding is a minimum and doesn't cut
    // longer values.
    EXPECT_THAT(printed.out, MatchesRegex("\\[torvid\\] Using device \"llvmpipe[^\"]*\" \\(vendor 0x10005, "
                                          "device API 1\\.[0-9]+\\.[0-9]+, driver 0x[0-9A-F]{8}\\)\\.\n"));
    EXPECT_EQ(printed.err, "");

    const auto* vulkanDevice = static_cast<const VulkanDevice*>(device.get());
    EXPECT_NE(vulkanDevice->vk, VK_NULL_HANDLE);
    EXPECT_EQ(vulkanDevice->renderInterface, vulkan);
    // Stops the test on a mismatch, since the comparisons below query this handle.
    ASSERT_EQ(vulkanDevice->physicalDevice, physicalDevices(vulkan->instance)[0]);
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(vulkanDevice->physicalDevice, &properties);
    // The pattern above leaves the name and the versions open; this comparison fixes them to what
    // the device reports.
    EXPECT_EQ(printed.out, usingDeviceLine(properties));

    const RenderDeviceDescription& description = device->getDescription();
    EXPECT_EQ(description.name, properties.deviceName);
    EXPECT_EQ(description.type, RenderDeviceType::CPU);
    EXPECT_EQ(description.vendor, mesaVendorId);
    EXPECT_EQ(description.driverVersion, properties.driverVersion);
    EXPECT_STREQ(vulkanDevice->physicalDeviceProperties.deviceName, properties.deviceName);
    EXPECT_EQ(vulkanDevice->physicalDeviceProperties.limits.maxImageDimension2D,
              properties.limits.maxImageDimension2D);

    VkPhysicalDeviceMemoryProperties memory;
    vkGetPhysicalDeviceMemoryProperties(vulkanDevice->physicalDevice, &memory);
    // The reported video memory is the largest single device-local heap and not the sum: local
    // heaps of 8 GiB and 256 MiB would count as 8 GiB.
    VkDeviceSize largestLocalHeap = 0;
    for (std::uint32_t i = 0; i < memory.memoryHeapCount; i++) {
        if (memory.memoryHeaps[i].flags & VK_MEMORY_HEAP_DEVICE_LOCAL_BIT)
            largestLocalHeap = std::max(largestLocalHeap, memory.memoryHeaps[i].size);
    }
    // Without this, a device with no local heap would let the next check pass by comparing 0 with
    // 0.
    EXPECT_GT(largestLocalHeap, 0u);
    EXPECT_EQ(description.dedicatedVideoMemory, largestLocalHeap);
    ASSERT_NE(vulkanDevice->allocator, nullptr);
    EXPECT_EQ(vulkanDevice->allocator->getMemoryProperties().memoryHeapCount, memory.memoryHeapCount);
    // The allocator is set to version 1.2, the version the interface requests, even where the
    // device supports a later one.
    EXPECT_EQ(vulkanDevice->allocator->getCreateInfo().vulkanApiVersion, VK_API_VERSION_1_2);

    EXPECT_FALSE(device->reservedQuery1());
    EXPECT_FALSE(device->reservedQuery2());
}

// Checks the result of the family choice on a real device without calling the choosing function:
// each slot's family must have the flags its type needs, and the queues must match the families in
// use.
TEST_F(VulkanDeviceTest, ChosenQueueFamiliesHoldTheirQueues) {
    const std::unique_ptr<RenderDevice> device = makeDevice("");
    ASSERT_NE(device, nullptr);
    const auto* vulkanDevice = static_cast<const VulkanDevice*>(device.get());

    std::uint32_t familyCount = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(vulkanDevice->physicalDevice, &familyCount, nullptr);
    std::vector<VkQueueFamilyProperties> families(familyCount);
    vkGetPhysicalDeviceQueueFamilyProperties(vulkanDevice->physicalDevice, &familyCount, families.data());
    ASSERT_EQ(vulkanDevice->queueFamilies.size(), familyCount);

    // Required flags in slot order: DIRECT, COMPUTE, COPY.
    const std::array<VkQueueFlags, 3> needed = {VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT | VK_QUEUE_TRANSFER_BIT,
                                                VK_QUEUE_COMPUTE_BIT | VK_QUEUE_TRANSFER_BIT, VK_QUEUE_TRANSFER_BIT};
    // Kept as one mark per family because several slots may name the same one.
    std::vector<bool> chosen(familyCount, false);
    for (std::size_t slot = 0; slot < needed.size(); slot++) {
        const std::uint32_t index = vulkanDevice->queueFamilyIndices[slot];
        ASSERT_LT(index, familyCount);
        // Masked before comparing, because a family may offer more flags than the slot needs.
        EXPECT_EQ(families[index].queueFlags & needed[slot], needed[slot]);
        chosen[index] = true;
    }
    for (std::uint32_t family = 0; family < familyCount; family++) {
        SCOPED_TRACE(testing::Message() << "family " << family);
        const std::vector<VulkanQueue>& queues = vulkanDevice->queueFamilies[family].queues;
        // The device keeps an entry for each family, so family indices can be used on it directly.
        // A chosen family has at most four queues, so 1 stays 1 and 8 becomes 4; the others have
        // none.
        EXPECT_EQ(queues.size(), chosen[family] ? std::min(families[family].queueCount, 4u) : 0u);
        for (const VulkanQueue& queue : queues) {
            EXPECT_NE(queue.vk, VK_NULL_HANDLE);
            // No command queue has been created on this device yet, so the Vulkan queues have no
            // lock and no users.
            EXPECT_EQ(queue.mutex, nullptr);
            EXPECT_TRUE(queue.virtualQueues.empty());
        }
    }
}

// With a single device, all three names must lead to the same one. What matters is that an unknown
// name gives a device and not null.
TEST_F(VulkanDeviceTest, PreferredNameChoosesThatDeviceAndAnUnknownNameActsAsNone) {
    // at() throws on an empty list, which fails the test instead of reading past the end.
    const std::string name = renderInterface->getDeviceNames().at(0);
    for (const std::string& preferred : {name, std::string("No Such GPU"), std::string()}) {
        SCOPED_TRACE(preferred);
        const std::unique_ptr<RenderDevice> device = makeDevice(preferred);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->getDescription().name, name);
    }
}

TEST_F(VulkanDeviceTest, SampleCountsComeFromTheDeviceLimits) {
    const std::unique_ptr<RenderDevice> device = makeDevice("");
    ASSERT_NE(device, nullptr);
    const VkPhysicalDeviceLimits& limits =
        static_cast<const VulkanDevice*>(device.get())->physicalDeviceProperties.limits;
    // The raw bits are compared, which requires the RenderSampleCounts values to equal Vulkan's
    // sample count bits.
    EXPECT_EQ(bits(device->getSampleCountsSupported(RenderFormat::D16_UNORM)), limits.framebufferDepthSampleCounts);
    EXPECT_EQ(bits(device->getSampleCountsSupported(RenderFormat::R8G8B8A8_UNORM)),
              limits.framebufferColorSampleCounts);
    EXPECT_NE(limits.framebufferColorSampleCounts, 0u);
}

bool offers(const std::vector<std::string>& offered, const char* name) {
    return std::find(offered.begin(), offered.end(), name) != offered.end();
}

// Probes the device on its own and prints the capabilities record next
// to what the device offers.
TEST_F(VulkanDeviceTest, CapabilitiesMatchWhatTheDeviceOffers) {
    const std::unique_ptr<RenderDevice> device = makeDevice("");
    ASSERT_NE(device, nullptr);
    const auto* vulkanDevice = static_cast<const VulkanDevice*>(device.get());
    const VkPhysicalDevice physical = vulkanDevice->physicalDevice;
    const std::vector<std::string> offered = offeredDeviceExtensions(physical);

    // The version 1.2 record holds the same features as the extension
    // records the device is created with.
    VkPhysicalDeviceVulkan12Features core12{};
    // Vulkan recognises a record in a pNext chain by its sType, so each one is tagged before the
    // query.
    core12.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES;
    VkPhysicalDeviceRobustness2FeaturesEXT robustness2{};
    robustness2.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ROBUSTNESS_2_FEATURES_EXT;
    VkPhysicalDeviceFeatures2 features{};
    features.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2;
    // The chain runs from `features` through `core12` to `robustness2`, and one query fills them
    // all. The last link is added just when the device offers that extension; otherwise the record
    // stays zeroed and its nullDescriptor reads as false.
    features.pNext = &core12;
    if (offers(offered, "VK_EXT_robustness2"))
        core12.pNext = &robustness2;
    vkGetPhysicalDeviceFeatures2(physical, &features);
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(physical, &properties);
    VkPhysicalDeviceMemoryProperties memory;
    vkGetPhysicalDeviceMemoryProperties(physical, &memory);
    // One memory type must be both device-local and host-visible; two types with one property each
    // don't count.
    bool sharedType = false;
    for (std::uint32_t i = 0; i < memory.memoryTypeCount; i++) {
        const VkMemoryPropertyFlags flags = memory.memoryTypes[i].propertyFlags;
        sharedType = sharedType || ((flags & VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT) &&
                                    (flags & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT));
    }

    // Needs an integrated GPU as well as shared memory. The software device reports itself as a
    // CPU, so this is false there whatever its memory types are.
    const bool uma = properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU && sharedType;
    // The extension name alone is not enough: the three features must be switched on too.
    const bool descriptorIndexing = offers(offered, "VK_EXT_descriptor_indexing") &&
                                    core12.descriptorBindingPartiallyBound &&
                                    core12.descriptorBindingVariableDescriptorCount && core12.runtimeDescriptorArray;
    const RenderDeviceCapabilities& c = device->getCapabilities();
    // Both values are widened to 64 bits so that flags and sizes fit in one table and one loop.
    struct Row {
        const char* name;
        std::uint64_t actual;
        std::uint64_t expected;
    };
    // The rows with a fixed 0 rely on the extension checks after the table. preferHDR needs
    // strictly more than 0x20000000 bytes (512 MiB), so a device with exactly that much expects 0.
    // gpuUploadHeap has the same expected value as uma.
    const std::vector<Row> rows = {
        {"geometryShader", c.geometryShader, features.features.geometryShader},
        {"raytracing", c.raytracing, 0},  // the device offers no ray-tracing extension
        {"raytracingStateUpdate", c.raytracingStateUpdate, 0},
        {"sampleLocations", c.sampleLocations, 0},  // nor sample locations
        {"reserved4", c.reserved4, 1},
        {"reserved5", c.reserved5, 0},
        {"descriptorIndexing", c.descriptorIndexing, descriptorIndexing},
        {"scalarBlockLayout", c.scalarBlockLayout,
         offers(offered, "VK_EXT_scalar_block_layout") && core12.scalarBlockLayout},
        {"bufferDeviceAddress", c.bufferDeviceAddress,
         offers(offered, "VK_KHR_buffer_device_address") && core12.bufferDeviceAddress},
        {"samplerMirrorClampToEdge", c.samplerMirrorClampToEdge,
         offers(offered, "VK_KHR_sampler_mirror_clamp_to_edge")},
        {"presentWait", c.presentWait, 0},  // nor present waits
        {"displayTiming", c.displayTiming, offers(offered, "VK_GOOGLE_display_timing")},
        {"maxTextureSize", c.maxTextureSize, properties.limits.maxImageDimension2D},
        {"preferHDR", c.preferHDR, device->getDescription().dedicatedVideoMemory > 0x20000000},
        {"triangleFan", c.triangleFan, 1},
        {"dynamicDepthBias", c.dynamicDepthBias, 1},
        {"dualSourceBlending", c.dualSourceBlending, features.features.dualSrcBlend},
        {"uma", c.uma, uma},
        {"gpuUploadHeap", c.gpuUploadHeap, uma},
        {"reserved30", c.reserved30, 1},
    };
    // These back the fixed zeros in the table. If a newer driver starts to offer the extensions,
    // the failure appears here and those rows need real expected values. Ray tracing and present
    // waits each take a pair of extensions, so one of the pair alone is allowed.
    EXPECT_FALSE(offers(offered, "VK_KHR_ray_tracing_pipeline") && offers(offered, "VK_KHR_acceleration_structure"));
    EXPECT_FALSE(offers(offered, "VK_EXT_sample_locations"));
    EXPECT_FALSE(offers(offered, "VK_KHR_present_id") && offers(offered, "VK_KHR_present_wait"));

    std::printf("Capabilities of \"%s\":\n", device->getDescription().name.c_str());
    for (const Row& row : rows) {
        std::printf("  %-26s %llu\n", row.name, static_cast<unsigned long long>(row.actual));
        // A mismatch doesn't end the loop, so one run shows all the rows.
        EXPECT_EQ(row.actual, row.expected) << row.name;
    }
    std::printf("  dedicatedVideoMemory       %llu\n",
                static_cast<unsigned long long>(device->getDescription().dedicatedVideoMemory));

    // Offering the extension isn't enough, because its nullDescriptor feature is optional.
    const bool nullDescriptor = offers(offered, "VK_EXT_robustness2") && robustness2.nullDescriptor;
    EXPECT_EQ(vulkanDevice->nullDescriptorSupported, nullDescriptor);
    EXPECT_EQ(vulkanDevice->loadStoreOpNoneSupported, offers(offered, "VK_EXT_load_store_op_none"));
    // The device offers neither ray tracing nor sample locations, so both property records are
    // expected to hold zeros.
    EXPECT_EQ(vulkanDevice->rtPipelineProperties.shaderGroupHandleSize, 0u);
    EXPECT_EQ(vulkanDevice->sampleLocationProperties.sampleLocationSampleCounts, 0u);
}

// The test environment's layer settings turn any validation message into a
// trap, so a Vulkan test that breaks a valid-usage rule cannot pass.
TEST(VulkanValidationDeathTest, AValidationErrorStopsTheTest) {
    // In this style the child process starts the test program afresh and runs just this test,
    // instead of continuing from a fork of a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child must die from SIGTRAP. If the interface or the device can't be made, or the layer
    // stays silent, the child reaches std::exit(0), and that normal exit fails the test.
    EXPECT_EXIT(
        {
            std::unique_ptr<RenderInterface> renderInterface = CreateVulkanInterface();
            std::unique_ptr<RenderDevice> device = renderInterface ? renderInterface->createDevice("") : nullptr;
            if (device) {
                // Valid apart from its size, so the size is the rule that the layer reports.
                VkBufferCreateInfo info{};
                info.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
                info.size = 0;  // must be greater than 0
                info.usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
                VkBuffer buffer = VK_NULL_HANDLE;
                vkCreateBuffer(static_cast<VulkanDevice*>(device.get())->vk, &info, nullptr, &buffer);
            }
            std::exit(0);
        },
        testing::KilledBySignal(SIGTRAP), "");
}

}  // namespace
}  // namespace torvid
