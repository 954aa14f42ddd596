/*
 * Picks a device, its queue families and related limits from plain records passed in, keeping no
 * state between calls. chooseQueueFamilies fills three slots in the order queueFamilySlot numbers
 * them, and resourceSharing reduces such a triple to its distinct families. An index of 0 does not
 * prove that family 0 qualified, because it is also the fallback.
 */
#include "vulkan_device_rules.h"

#include <algorithm>
#include <bit>

#include "vulkan_mapping.h"

namespace torvid {

// The enum values run without gaps from OTHER (0) to CPU (4), so a range test covers them.
// chooseVulkanDevice skips a device outside the range even when its name matches.
bool isVulkanDeviceType(VkPhysicalDeviceType type) {
    return type >= VK_PHYSICAL_DEVICE_TYPE_OTHER && type <= VK_PHYSICAL_DEVICE_TYPE_CPU;
}

std::uint32_t vulkanDeviceTypeScore(VkPhysicalDeviceType type) {
    switch (type) {
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU: return 4;
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU: return 3;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU: return 2;
    case VK_PHYSICAL_DEVICE_TYPE_CPU: return 1;
    default: return 0;
    }
}

std::optional<std::size_t> chooseVulkanDevice(const std::vector<VulkanDeviceCandidate>& candidates,
                                              const std::string& preferredName) {
    std::optional<std::size_t> taken;
    std::uint32_t bestScore = 0;
    for (std::size_t i = 0; i < candidates.size(); i++) {
        const VulkanDeviceCandidate& candidate = candidates[i];
        if (!isVulkanDeviceType(candidate.type))
            continue;
        const std::uint32_t score = vulkanDeviceTypeScore(candidate.type);
        const bool nameMatches = candidate.name == preferredName;
        // The strict comparison keeps the earlier of two equal scores. For integrated, discrete,
        // discrete the scores are 3, 4, 4: index 0 is taken, then 1, and 2 fails 4 > 4. A name
        // match must end the loop, or a later device with a higher score would replace it.
        if (nameMatches || score > bestScore) {
            taken = i;
            bestScore = score;
            if (nameMatches)
                break;
        }
    }
    return taken;
}

std::size_t queueFamilySlot(RenderCommandListType type) {
    switch (type) {
    case RenderCommandListType::COPY: return 2;
    case RenderCommandListType::COMPUTE: return 1;
    default: return 0;
    }
}

VulkanQueueFamilyChoice chooseQueueFamilies(const std::vector<VkQueueFamilyProperties>& families) {
    // Indexed by the slots queueFamilySlot returns, so the two orders must change together.
    constexpr std::array<VkQueueFlags, 3> requiredFlags = {
        VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT | VK_QUEUE_TRANSFER_BIT,
        VK_QUEUE_COMPUTE_BIT | VK_QUEUE_TRANSFER_BIT,
        VK_QUEUE_TRANSFER_BIT,
    };
    VulkanQueueFamilyChoice choice;
    choice.chosen.assign(families.size(), false);
    // With no families, the fallback index 0 below would write past the end of the empty flag
    // list.
    if (families.empty())
        return choice;
    for (std::size_t slot = 0; slot < requiredFlags.size(); slot++) {
        std::optional<std::uint32_t> best;
        int bestBits = 0;
        for (std::uint32_t i = 0; i < families.size(); i++) {
            const VkQueueFamilyProperties& family = families[i];
            if ((family.queueFlags & requiredFlags[slot]) != requiredFlags[slot])
                continue;
            // Counts every reported flag, not just the required ones, so a transfer-only family (1
            // bit) beats a graphics, compute and transfer family (3 bits) for COPY.
            const int bitCount = std::popcount(family.queueFlags);
            bool replace = !best || bitCount < bestBits;
            if (best && bitCount == bestBits) {
                if (family.queueCount > families[*best].queueCount)
                    replace = true;
                else
                    replace = !choice.chosen[i] && choice.chosen[*best];
            }
            if (replace) {
                best = i;
                bestBits = bitCount;
            }
        }
        const std::uint32_t index = best.value_or(0);
        choice.indices[slot] = index;
        choice.chosen[index] = true;
    }
    return choice;
}

VulkanResourceSharing resourceSharing(const std::array<std::uint32_t, 3>& queueFamilyIndices) {
    VulkanResourceSharing sharing;
    for (const std::uint32_t family : queueFamilyIndices) {
        // The end of the filled part moves as families are added, so it is recomputed each round.
        // {0, 1, 0} gives families {0, 1} with a count of 2.
        const auto used = sharing.families.begin() + sharing.familyCount;
        if (std::find(sharing.families.begin(), used, family) == used)
            sharing.families[sharing.familyCount++] = family;
    }
    if (sharing.familyCount > 1) {
        sharing.mode = VK_SHARING_MODE_CONCURRENT;
    } else {
        // A single family needs no list in exclusive mode, so the one entry collected above is
        // cleared.
        sharing.familyCount = 0;
        sharing.families = {};
    }
    return sharing;
}

std::uint32_t queueRequestCount(const VkQueueFamilyProperties& family) {
    // Vulkan forbids requesting more queues than a family has: 16 available gives 4, 1 gives 1.
    return std::min(family.queueCount, maxQueuesPerFamily);
}

RenderSampleCounts sampleCountsSupported(const VkPhysicalDeviceLimits& limits, RenderFormat format) {
    switch (format) {
    case RenderFormat::D32_FLOAT:
    case RenderFormat::D32_FLOAT_S8_UINT:
    case RenderFormat::D16_UNORM: return toRenderSampleCounts(limits.framebufferDepthSampleCounts);
    default: return toRenderSampleCounts(limits.framebufferColorSampleCounts);
    }
}

}  // namespace torvid
