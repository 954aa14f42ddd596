/*
 * Reads GPU timestamps back and hands them out in nanoseconds. queryResults fetches raw ticks,
 * scales them by the device's period, held as a fixed-point number with 16 fraction bits, and
 * overwrites the values getResults points to. Until the first successful fetch these are 0.
 */
#include "vulkan_query_pool.h"

#include "vulkan_device.h"
#include "vulkan_support.h"

namespace torvid {

// A period of 2.5 ns per tick becomes 2.5 x 65536 = 163840. Zero and negative periods give 0;
// values from 2^64 up saturate, because converting them would be undefined.
std::uint64_t timestampPeriodFixed(float timestampPeriod) {
    const double scaled = static_cast<double>(timestampPeriod) * 65536.0;
    // Also false for NaN.
    if (!(scaled > 0.0))
        return 0;
    if (scaled >= 18446744073709551616.0)
        return UINT64_MAX;
    return static_cast<std::uint64_t>(scaled);
}

// 1000 ticks at 163840 give 163840000, and the shift leaves 2500 ns. In 64 bits, a period of 65536
// would already overflow at 2^48 ticks.
std::uint64_t ticksToNanoseconds(std::uint64_t ticks, std::uint64_t periodFixed) {
    __extension__ typedef unsigned __int128 Product;
    const Product product = static_cast<Product>(ticks) * periodFixed;
    return static_cast<std::uint64_t>(product >> 16);
}

VulkanQueryPool::VulkanQueryPool(VulkanDevice* device_, std::uint32_t queryCount) : device(device_) {
    VkQueryPoolCreateInfo info = vulkanRecord<VkQueryPoolCreateInfo>(VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO);
    info.queryType = VK_QUERY_TYPE_TIMESTAMP;
    info.queryCount = queryCount;
    const VkResult result = vkCreateQueryPool(device->vk, &info, nullptr, &vk);
    if (result != VK_SUCCESS) {
        vk = VK_NULL_HANDLE;
        printVulkanFailure("vkCreateQueryPool", result);
        return;
    }
    results.assign(queryCount, 0);
}

VulkanQueryPool::~VulkanQueryPool() {
    if (vk != VK_NULL_HANDLE)
        vkDestroyQueryPool(device->vk, vk, nullptr);
}

void VulkanQueryPool::queryResults() {
    if (vk == VK_NULL_HANDLE || results.empty())
        return;
    thread_local std::vector<std::uint64_t> fetched;
    fetched.resize(results.size());
    const VkResult result = vkGetQueryPoolResults(
        device->vk, vk, 0, static_cast<std::uint32_t>(results.size()), fetched.size() * sizeof(std::uint64_t),
        fetched.data(), sizeof(std::uint64_t), VK_QUERY_RESULT_64_BIT);
    // No wait flag is passed, so Vulkan returns VK_NOT_READY while a query is unfinished; results
    // then keeps its previous values.
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkGetQueryPoolResults", result);
        return;
    }
    const std::uint64_t period = timestampPeriodFixed(device->physicalDeviceProperties.limits.timestampPeriod);
    for (std::size_t i = 0; i < results.size(); i++)
        results[i] = ticksToNanoseconds(fetched[i], period);
}

const std::uint64_t* VulkanQueryPool::getResults() const {
    return results.data();
}

std::uint32_t VulkanQueryPool::getCount() const {
    return static_cast<std::uint32_t>(results.size());
}

}  // namespace torvid
