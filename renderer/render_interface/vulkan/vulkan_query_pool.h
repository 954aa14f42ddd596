// Timestamp query pools of the Vulkan back end; results are converted from
// GPU ticks to nanoseconds.
#pragma once

#include <cstdint>
#include <vector>

#include <volk.h>

#include "torvid/render_objects.h"

namespace torvid {

class VulkanDevice;

// (ticks x P) >> 16 with P the period in 1/65536 nanoseconds, taken at 128
// bits. A period that is not a positive number converts to 0.
std::uint64_t timestampPeriodFixed(float timestampPeriod);
std::uint64_t ticksToNanoseconds(std::uint64_t ticks, std::uint64_t periodFixed);

class VulkanQueryPool : public RenderQueryPool {
public:
    VulkanQueryPool(VulkanDevice* device, std::uint32_t queryCount);
    ~VulkanQueryPool() override;
    VulkanQueryPool(const VulkanQueryPool&) = delete;
    VulkanQueryPool& operator=(const VulkanQueryPool&) = delete;

    // Keeps the previous values when the results are not all available.
    void queryResults() override;
    const std::uint64_t* getResults() const override;
    std::uint32_t getCount() const override;

    VulkanDevice* device = nullptr;
    std::vector<std::uint64_t> results;
    VkQueryPool vk = VK_NULL_HANDLE;
};

}  // namespace torvid
