// The Vulkan device's pure choices: which physical device, which queue
// families and how many queues, how resources are shared between the
// families, which sample counts; and the lines the back end prints about
// the loader and the device.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "vulkan_device.h"
#include "vulkan_device_rules.h"
#include "vulkan_interface.h"

namespace torvid {
namespace {

// Tables of small hand-made cases feed the functions that make the choices, so no Vulkan instance
// or device is created here. The queue family cases go through two stages: chooseQueueFamilies
// gives one family index per command list type, and resourceSharing turns those indices into a
// sharing mode that is then applied to buffer and image create infos. The remaining tests compare
// scores, slots, sample count masks and the exact text of printed lines. Short names for device
// types and queue flags keep the table rows readable.
constexpr VkPhysicalDeviceType OTHER = VK_PHYSICAL_DEVICE_TYPE_OTHER;
constexpr VkPhysicalDeviceType INTEGRATED = VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU;
constexpr VkPhysicalDeviceType DISCRETE = VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU;
constexpr VkPhysicalDeviceType VIRTUAL = VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU;
constexpr VkPhysicalDeviceType CPU = VK_PHYSICAL_DEVICE_TYPE_CPU;
// Outside the five device types above, which have the values 0 to 4; the cast makes the kind of
// value a faulty driver could report.
const VkPhysicalDeviceType NOT_A_TYPE = static_cast<VkPhysicalDeviceType>(7);

struct DeviceChoiceCase {
    const char* what;
    std::vector<VulkanDeviceCandidate> devices;
    std::string preferredName;
    // Index into `devices`, or nullopt when no device may be taken.
    std::optional<std::size_t> chosen;
};

// A device whose name matches exactly beats the ranking, whatever its score. Without a match the
// highest score wins and the first device keeps a tie. OTHER scores 0 and is taken by name but not
// by rank, while a value that is no device type is passed over both ways. In the "type order" row
// the scores are 1, 2 and 3, so index 2 is chosen.
TEST(VulkanDeviceChoiceTest, NameMatchWinsOtherwiseFirstOfTheBestType) {
    const std::vector<DeviceChoiceCase> cases = {
        {"discrete after integrated, no name", {{"iGPU", INTEGRATED}, {"dGPU", DISCRETE}}, "", 1},
        {"integrated named before a discrete", {{"iGPU", INTEGRATED}, {"dGPU", DISCRETE}}, "iGPU", 0},
        {"name after the best type", {{"dGPU", DISCRETE}, {"soft", CPU}}, "soft", 1},
        {"unknown name acts as none", {{"iGPU", INTEGRATED}, {"dGPU", DISCRETE}}, "nothing", 1},
        {"two discrete: the first", {{"dGPU A", DISCRETE}, {"dGPU B", DISCRETE}}, "", 0},
        {"type order", {{"soft", CPU}, {"vm", VIRTUAL}, {"iGPU", INTEGRATED}}, "", 2},
        {"virtual over CPU", {{"soft", CPU}, {"vm", VIRTUAL}}, "", 1},
        {"only other", {{"odd", OTHER}}, "", std::nullopt},
        {"other taken by name", {{"odd", OTHER}}, "odd", 0},
        {"other named after a discrete", {{"dGPU", DISCRETE}, {"odd", OTHER}}, "odd", 1},
        {"name is case-sensitive", {{"odd", OTHER}}, "ODD", std::nullopt},
        {"no type is skipped", {{"bad", NOT_A_TYPE}, {"soft", CPU}}, "", 1},
        {"no type is skipped even by name", {{"bad", NOT_A_TYPE}}, "bad", std::nullopt},
        {"first of two same names", {{"twin", INTEGRATED}, {"twin", INTEGRATED}}, "twin", 0},
        {"no devices", {}, "", std::nullopt},
    };
    for (const DeviceChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(chooseVulkanDevice(c.devices, c.preferredName), c.chosen);
    }
}

// The ranking is not the order of the Vulkan enum, where INTEGRATED is 1, DISCRETE 2, VIRTUAL 3
// and CPU 4, so the scores can't be replaced by the raw values.
TEST(VulkanDeviceChoiceTest, TypeScores) {
    EXPECT_EQ(vulkanDeviceTypeScore(OTHER), 0u);
    EXPECT_EQ(vulkanDeviceTypeScore(INTEGRATED), 3u);
    EXPECT_EQ(vulkanDeviceTypeScore(DISCRETE), 4u);
    EXPECT_EQ(vulkanDeviceTypeScore(VIRTUAL), 2u);
    EXPECT_EQ(vulkanDeviceTypeScore(CPU), 1u);
    // Being a valid type and having a score above 0 are separate questions: OTHER is valid
    // although it scores 0.
    EXPECT_TRUE(isVulkanDeviceType(OTHER));
    EXPECT_TRUE(isVulkanDeviceType(CPU));
    EXPECT_FALSE(isVulkanDeviceType(NOT_A_TYPE));
}

constexpr VkQueueFlags G = VK_QUEUE_GRAPHICS_BIT;
constexpr VkQueueFlags C = VK_QUEUE_COMPUTE_BIT;
constexpr VkQueueFlags T = VK_QUEUE_TRANSFER_BIT;
constexpr VkQueueFlags S = VK_QUEUE_SPARSE_BINDING_BIT;
constexpr VkQueueFlags P = VK_QUEUE_PROTECTED_BIT;

// The fields not set here stay zero.
VkQueueFamilyProperties family(VkQueueFlags flags, std::uint32_t queueCount) {
    VkQueueFamilyProperties properties{};
    properties.queueFlags = flags;
    properties.queueCount = queueCount;
    return properties;
}

struct QueueFamilyCase {
    const char* what;
    std::vector<VkQueueFamilyProperties> families;
    // One family index per command list type; the same family may fill several slots.
    std::array<std::uint32_t, 3> indices;  // DIRECT, COMPUTE, COPY
    // Runs parallel to `families`.
    std::vector<std::uint32_t> requested;  // queues per family, 0 when not chosen
};

// A family qualifies when it has all the flags a type needs: G, C and T for DIRECT, C and T for
// COMPUTE, T for COPY. In the "dedicated" row DIRECT fits family 0 alone, COMPUTE takes family 2
// with three flags over family 0 with four, and COPY takes family 1 with two. Their 16, 2 and 8
// queues are capped at four each, giving 4, 2 and 4. When no family qualifies the slot falls back
// to 0, and family 0 then counts as chosen.
TEST(VulkanQueueFamilyTest, FewestFlagsThenMoreQueuesThenNotChosenYet) {
    const std::vector<QueueFamilyCase> cases = {
        {"one family for everything", {family(G | C | T, 1)}, {0, 0, 0}, {1}},
        {"one family, many queues", {family(G | C | T, 16)}, {0, 0, 0}, {4}},
        {"dedicated compute and transfer families",
         {family(G | C | T | S, 16), family(T | S, 2), family(C | T | S, 8)},
         {0, 2, 1},
         {4, 2, 4}},
        {"none qualifies for DIRECT or COMPUTE: family 0", {family(T, 2), family(T | S, 1)}, {0, 0, 0}, {2, 0}},
        {"nothing qualifies at all", {family(G, 1), family(S, 1)}, {0, 0, 0}, {1, 0}},
        {"equal flags: more queues win",
         {family(G | C | T, 1), family(C | T, 2), family(C | T, 8)},
         {0, 2, 2},
         {1, 0, 4}},
        {"equal flags and queues: a family not chosen yet wins",
         {family(G | C | T, 2), family(C | T, 2), family(C | T, 2)},
         {0, 1, 2},
         {2, 2, 2}},
        {"equal flags, fewer queues, not chosen yet",
         {family(G | C | T, 2), family(C | T, 4), family(C | T, 1)},
         {0, 1, 2},
         {2, 4, 1}},
        {"earlier family stays when both were chosen", {family(G | C | T, 2), family(C | T | S, 2)}, {0, 1, 0}, {2, 2}},
        {"every flag bit counts", {family(G | C | T | P, 1), family(G | C | T, 1)}, {1, 1, 1}, {0, 1}},
    };
    for (const QueueFamilyCase& c : cases) {
        SCOPED_TRACE(c.what);
        const VulkanQueueFamilyChoice choice = chooseQueueFamilies(c.families);
        EXPECT_EQ(choice.indices, c.indices);
        // Stops the test on a size mismatch, because the loop below indexes both lists by family.
        ASSERT_EQ(choice.chosen.size(), c.families.size());
        for (std::size_t i = 0; i < c.families.size(); i++) {
            SCOPED_TRACE(testing::Message() << "family " << i);
            // queueRequestCount knows nothing of the choice, so a family that was not chosen is
            // counted as 0 here.
            EXPECT_EQ(choice.chosen[i] ? queueRequestCount(c.families[i]) : 0u, c.requested[i]);
        }
    }
}

// With no families the indices are still 0, so an index may be used only after checking that there
// is a family to look up.
TEST(VulkanQueueFamilyTest, NoFamiliesChooseNothing) {
    const VulkanQueueFamilyChoice choice = chooseQueueFamilies({});
    EXPECT_TRUE(choice.chosen.empty());
    EXPECT_EQ(choice.indices, (std::array<std::uint32_t, 3>{0, 0, 0}));
}

struct SharingCase {
    const char* what;
    std::vector<VkQueueFamilyProperties> families;
    // Families in the order in which the DIRECT, COMPUTE and COPY slots first name them. In the
    // "listed first" row the slots are 1, 1 and 0, which gives 1, 0 and not the device's own
    // order.
    std::vector<std::uint32_t> shared;  // empty: exclusive
};

// A buffer or image used on two families is valid only when it is shared
// between them; one family in use keeps resources exclusive.
TEST(VulkanResourceSharingTest, ConcurrentBetweenTheDistinctFamiliesInUse) {
    const std::vector<SharingCase> cases = {
        {"one family for everything", {family(G | C | T, 4)}, {}},
        {"nothing qualifies: family 0 for all", {family(G, 1), family(S, 1)}, {}},
        {"a transfer-only family", {family(G | C | T, 1), family(T, 2)}, {0, 1}},
        {"a transfer-only family listed first", {family(T | S, 2), family(G | C | T, 1)}, {1, 0}},
        {"separate compute and transfer families",
         {family(G | C | T | S, 16), family(T | S, 2), family(C | T | S, 8)},
         {0, 2, 1}},
        {"a compute family that also serves copies", {family(G | C | T, 1), family(C | T, 2)}, {0, 1}},
    };
    for (const SharingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs the real family choice instead of fixed indices, so a change to the choosing rules
        // shows up here as well.
        const VulkanResourceSharing sharing = resourceSharing(chooseQueueFamilies(c.families).indices);
        const bool concurrent = !c.shared.empty();
        EXPECT_EQ(sharing.mode, concurrent ? VK_SHARING_MODE_CONCURRENT : VK_SHARING_MODE_EXCLUSIVE);
        ASSERT_EQ(sharing.familyCount, c.shared.size());

        // Both create infos start zeroed, so in the exclusive case the count must stay 0 and the
        // pointer null.
        VkBufferCreateInfo buffer{};
        VkImageCreateInfo image{};
        applyResourceSharing(buffer, sharing);
        applyResourceSharing(image, sharing);
        EXPECT_EQ(buffer.sharingMode, sharing.mode);
        EXPECT_EQ(image.sharingMode, sharing.mode);
        EXPECT_EQ(buffer.queueFamilyIndexCount, c.shared.size());
        EXPECT_EQ(image.queueFamilyIndexCount, c.shared.size());
        if (!concurrent) {
            EXPECT_EQ(buffer.pQueueFamilyIndices, nullptr);
            EXPECT_EQ(image.pQueueFamilyIndices, nullptr);
            // An exclusive resource has no family list to read through the pointer.
            continue;
        }
        // A create info holds just a pointer and a count, so the families are copied out through
        // them while `sharing` is still alive and then compared whole, order included.
        const std::vector<std::uint32_t> bufferFamilies(buffer.pQueueFamilyIndices,
                                                        buffer.pQueueFamilyIndices + buffer.queueFamilyIndexCount);
        const std::vector<std::uint32_t> imageFamilies(image.pQueueFamilyIndices,
                                                       image.pQueueFamilyIndices + image.queueFamilyIndexCount);
        EXPECT_EQ(bufferFamilies, c.shared);
        EXPECT_EQ(imageFamilies, c.shared);
    }
}

// Vulkan requires the families of a concurrent resource to be distinct and more than one. Slots 3,
// 5, 3 therefore shrink to 3, 5, and slots 2, 2, 2 shrink to a single family, which makes the
// resource exclusive.
TEST(VulkanResourceSharingTest, AFamilyNamedTwiceIsListedOnce) {
    const VulkanResourceSharing sharing = resourceSharing({3, 5, 3});
    EXPECT_EQ(sharing.mode, VK_SHARING_MODE_CONCURRENT);
    ASSERT_EQ(sharing.familyCount, 2u);
    EXPECT_EQ(sharing.families[0], 3u);
    EXPECT_EQ(sharing.families[1], 5u);
    EXPECT_EQ(resourceSharing({2, 2, 2}).mode, VK_SHARING_MODE_EXCLUSIVE);
}

// These slots are the positions in VulkanQueueFamilyChoice::indices, so the numbers must keep to
// the order DIRECT, COMPUTE, COPY. An UNKNOWN type shares the DIRECT slot.
TEST(VulkanQueueFamilyTest, CommandListTypeSlots) {
    EXPECT_EQ(queueFamilySlot(RenderCommandListType::DIRECT), 0u);
    EXPECT_EQ(queueFamilySlot(RenderCommandListType::COMPUTE), 1u);
    EXPECT_EQ(queueFamilySlot(RenderCommandListType::COPY), 2u);
    EXPECT_EQ(queueFamilySlot(RenderCommandListType::UNKNOWN), 0u);
}

// The two limits differ on purpose: a format sent to the wrong one gets a different mask and
// fails. D32_FLOAT and R32_FLOAT sit on opposite sides, so the format's kind decides and not its
// size. UNKNOWN counts as a colour format.
TEST(VulkanSampleCountsTest, DepthFormatsUseTheDepthLimit) {
    VkPhysicalDeviceLimits limits{};
    limits.framebufferDepthSampleCounts = VK_SAMPLE_COUNT_1_BIT | VK_SAMPLE_COUNT_4_BIT;
    limits.framebufferColorSampleCounts = VK_SAMPLE_COUNT_1_BIT | VK_SAMPLE_COUNT_2_BIT | VK_SAMPLE_COUNT_8_BIT;
    const RenderSampleCounts depth = RenderSampleCounts::COUNT_1 | RenderSampleCounts::COUNT_4;
    const RenderSampleCounts color =
        RenderSampleCounts::COUNT_1 | RenderSampleCounts::COUNT_2 | RenderSampleCounts::COUNT_8;
    const std::vector<std::pair<RenderFormat, RenderSampleCounts>> cases = {
        {RenderFormat::D16_UNORM, depth},
        {RenderFormat::D32_FLOAT, depth},
        {RenderFormat::D32_FLOAT_S8_UINT, depth},
        {RenderFormat::R8G8B8A8_UNORM, color},
        {RenderFormat::R32_FLOAT, color},
        {RenderFormat::UNKNOWN, color},
    };
    for (const auto& [format, counts] : cases) {
        SCOPED_TRACE(testing::Message() << "format " << static_cast<std::uint32_t>(format));
        EXPECT_EQ(sampleCountsSupported(limits, format), counts);
    }
}

// Has the signature of vkEnumerateInstanceVersion, so it can be passed to loaderApiVersion in its
// place.
VkResult reportVersion1_3_250(std::uint32_t* version) {
    *version = VK_MAKE_API_VERSION(0, 1, 3, 250);
    return VK_SUCCESS;
}

// Writes a version before it fails, so a caller that ignored the result would report 9.9.9.
VkResult failToReport(std::uint32_t* version) {
    *version = VK_MAKE_API_VERSION(0, 9, 9, 9);
    return VK_ERROR_OUT_OF_HOST_MEMORY;
}

// A Vulkan 1.0 loader has no version query, which the null pointer stands for; a query that fails
// is treated alike and also gives 1.0. The requested version in the line stays 1.2 whatever the
// loader supports.
TEST(VulkanVersionLineTest, LoaderWithoutVersionQueryIsOneZero) {
    EXPECT_EQ(loaderApiVersion(nullptr), VK_API_VERSION_1_0);
    EXPECT_EQ(loaderVersionLine(loaderApiVersion(nullptr)), "[torvid] Vulkan loader supports 1.0.0, requesting 1.2.\n");
    EXPECT_EQ(loaderVersionLine(loaderApiVersion(reportVersion1_3_250)),
              "[torvid] Vulkan loader supports 1.3.250, requesting 1.2.\n");
    EXPECT_EQ(loaderApiVersion(failToReport), VK_API_VERSION_1_0);
}

// The vendor is padded to four hexadecimal digits and the driver version to eight. The first line
// has values that already fill their fields; the second uses 0x8 and 1, which must come out as
// 0x0008 and 0x00000001. The driver version is printed raw, since its packing differs between
// vendors.
TEST(VulkanVersionLineTest, DeviceLineShowsVendorApiAndDriver) {
    VkPhysicalDeviceProperties properties{};
    std::strcpy(properties.deviceName, "Example GPU");
    properties.vendorID = 0x10DE;
    properties.apiVersion = VK_MAKE_API_VERSION(0, 1, 3, 277);
    properties.driverVersion = 0x89ABC000;
    EXPECT_EQ(usingDeviceLine(properties),
              "[torvid] Using device \"Example GPU\" (vendor 0x10DE, device API 1.3.277, driver 0x89ABC000).\n");
    properties.vendorID = 0x8;
    properties.driverVersion = 1;
    properties.apiVersion = VK_MAKE_API_VERSION(0, 1, 0, 0);
    EXPECT_EQ(usingDeviceLine(properties),
              "[torvid] Using device \"Example GPU\" (vendor 0x0008, device API 1.0.0, driver 0x00000001).\n");
}

}  // namespace
}  // namespace torvid
