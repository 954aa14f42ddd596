// A virtual command queue: several of them may share one Vulkan queue of
// the device, whose lock keeps their submissions (and presentations) apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include <volk.h>

#include "torvid/render_objects.h"

namespace torvid {

class VulkanDevice;
class VulkanSwapChain;
struct VulkanQueue;

// The queue with the fewest command queues on it, the earliest on a tie.
std::uint32_t leastSharedQueue(const std::vector<VulkanQueue>& queues);

class VulkanCommandQueue : public RenderCommandQueue {
public:
    VulkanCommandQueue(VulkanDevice* device, RenderCommandListType type);
    ~VulkanCommandQueue() override;
    VulkanCommandQueue(const VulkanCommandQueue&) = delete;
    VulkanCommandQueue& operator=(const VulkanCommandQueue&) = delete;

    std::unique_ptr<RenderCommandList> createCommandList() override;
    std::unique_ptr<RenderSwapChain> createSwapChain(const RenderSwapChainDesc& desc) override;
    void executeCommandLists(const RenderCommandList* const* commandLists, std::uint32_t commandListCount,
                             RenderCommandSemaphore* const* waitSemaphores, std::uint32_t waitSemaphoreCount,
                             RenderCommandSemaphore* const* signalSemaphores, std::uint32_t signalSemaphoreCount,
                             RenderCommandFence* signalFence) override;
    void waitForCommandFence(RenderCommandFence* fence) override;

    VulkanQueue* queue = nullptr;
    VulkanDevice* device = nullptr;
    std::uint32_t familyIndex = 0;
    std::uint32_t queueIndex = 0;
    std::set<VulkanSwapChain*> swapChains;
    RenderCommandListType type = RenderCommandListType::UNKNOWN;
};

}  // namespace torvid
