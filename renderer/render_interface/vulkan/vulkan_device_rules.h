// The Vulkan device's choices that depend only on what the physical devices
// report: which device, which queue families, how many queues, which sample
// counts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <volk.h>

#include "torvid/render_enums.h"
#include "torvid/render_format.h"

namespace torvid {

// One of the five device types Vulkan defines.
bool isVulkanDeviceType(VkPhysicalDeviceType type);

// Discrete 4, integrated 3, virtual 2, CPU 1, other 0.
std::uint32_t vulkanDeviceTypeScore(VkPhysicalDeviceType type);

struct VulkanDeviceCandidate {
    std::string name;
    VkPhysicalDeviceType type = VK_PHYSICAL_DEVICE_TYPE_OTHER;
};

// The index of the device to use, in enumeration order: the first whose
// name equals `preferredName` byte for byte, otherwise the first of the
// highest-scoring type. A device of type "other" is taken only by name.
// Empty when nothing is taken.
std::optional<std::size_t> chooseVulkanDevice(const std::vector<VulkanDeviceCandidate>& candidates,
                                              const std::string& preferredName);

// The position of a command-list type's family in the device's index
// triple: COPY 2, COMPUTE 1, anything else 0.
std::size_t queueFamilySlot(RenderCommandListType type);

struct VulkanQueueFamilyChoice {
    // For DIRECT, COMPUTE and COPY in that order.
    std::array<std::uint32_t, 3> indices{};
    // One flag per family: chosen for at least one type.
    std::vector<bool> chosen;
};

// For each type in turn (DIRECT needs graphics, compute and transfer;
// COMPUTE compute and transfer; COPY transfer) the qualifying family with
// the fewest queue-flag bits set; on a tie, more queues win, then a family
// not chosen yet wins over one already chosen, then the earlier one stays.
// Family 0 when none qualifies.
VulkanQueueFamilyChoice chooseQueueFamilies(const std::vector<VkQueueFamilyProperties>& families);

inline constexpr std::uint32_t maxQueuesPerFamily = 4;

// How buffers and images are shared between the queue families of the
// three command-list types: exclusive when one family serves them all,
// otherwise concurrent between the distinct families, in DIRECT, COMPUTE,
// COPY order.
//
// Concurrent sharing rather than ownership transfers: a resource filled by
// a list on the copy queue is read by lists on the graphics queue, and
// neither recording knows where the other one is submitted; the render
// interface's barriers name no queue. Concurrent sharing makes every such
// use valid without release and acquire pairs on both queues, at a cost in
// access speed on some GPUs that only devices with a separate family pay.
struct VulkanResourceSharing {
    VkSharingMode mode = VK_SHARING_MODE_EXCLUSIVE;
    std::uint32_t familyCount = 0;  // 0 when exclusive
    std::array<std::uint32_t, 3> families{};
};

VulkanResourceSharing resourceSharing(const std::array<std::uint32_t, 3>& queueFamilyIndices);

// Writes the sharing into a buffer or image create record; the record
// points into `sharing`, which must outlive its use.
template <typename CreateInfo>
void applyResourceSharing(CreateInfo& info, const VulkanResourceSharing& sharing) {
    info.sharingMode = sharing.mode;
    info.queueFamilyIndexCount = sharing.familyCount;
    info.pQueueFamilyIndices = sharing.familyCount > 0 ? sharing.families.data() : nullptr;
}

// How many queues are requested from a chosen family.
std::uint32_t queueRequestCount(const VkQueueFamilyProperties& family);

// The framebuffer depth sample counts for depth formats, the colour sample
// counts for everything else.
RenderSampleCounts sampleCountsSupported(const VkPhysicalDeviceLimits& limits, RenderFormat format);

}  // namespace torvid
