/*
 * Puts command lists on a Vulkan queue and waits for their fences. On construction a command queue
 * picks one of the device's queues in the family for its type and joins that queue's set of users,
 * which it leaves again on destruction. Submissions take the mutex of the shared queue, because
 * several command queues may hold the same VkQueue. The fence links submission and wait: a refused
 * submission marks it, and the next wait clears the mark and returns instead of blocking.
 */
#include "vulkan_command_queue.h"

#include <cstdio>
#include <limits>
#include <mutex>

#include "vulkan_command_list.h"
#include "vulkan_device.h"
#include "vulkan_device_rules.h"
#include "vulkan_fence.h"
#include "vulkan_semaphore.h"
#include "vulkan_swap_chain.h"
#include "vulkan_support.h"

namespace torvid {

// An empty list also gives 0, so a caller that indexes with the result needs at least one queue.
// With 2, 1 and 1 users the answer is 1, as the third queue is not strictly less used than the
// second.
std::uint32_t leastSharedQueue(const std::vector<VulkanQueue>& queues) {
    std::uint32_t chosen = 0;
    for (std::uint32_t i = 1; i < queues.size(); i++) {
        if (queues[i].virtualQueues.size() < queues[chosen].virtualQueues.size())
            chosen = i;
    }
    return chosen;
}

VulkanCommandQueue::VulkanCommandQueue(VulkanDevice* device_, RenderCommandListType type_)
    : device(device_), type(type_) {
    familyIndex = device->queueFamilyIndices[queueFamilySlot(type)];
    std::vector<VulkanQueue>& queues = device->queueFamilies[familyIndex].queues;
    queueIndex = leastSharedQueue(queues);
    // The pointer reaches into the device's vector, which must therefore not be resized while
    // command queues exist.
    queue = &queues[queueIndex];
    // The first command queue on a Vulkan queue makes its mutex; later ones find it there and
    // share it.
    if (!queue->mutex)
        queue->mutex = std::make_unique<std::mutex>();
    queue->virtualQueues.insert(this);
}

VulkanCommandQueue::~VulkanCommandQueue() {
    queue->virtualQueues.erase(this);
}

std::unique_ptr<RenderCommandList> VulkanCommandQueue::createCommandList() {
    return std::make_unique<VulkanCommandList>(this);
}

std::unique_ptr<RenderSwapChain> VulkanCommandQueue::createSwapChain(const RenderSwapChainDesc& desc) {
    return std::make_unique<VulkanSwapChain>(this, desc);
}

void VulkanCommandQueue::executeCommandLists(const RenderCommandList* const* commandLists,
                                             std::uint32_t commandListCount,
                                             RenderCommandSemaphore* const* waitSemaphores,
                                             std::uint32_t waitSemaphoreCount,
                                             RenderCommandSemaphore* const* signalSemaphores,
                                             std::uint32_t signalSemaphoreCount, RenderCommandFence* signalFence) {
    thread_local std::vector<VkSemaphore> waitHandles;
    thread_local std::vector<VkPipelineStageFlags> waitStages;
    thread_local std::vector<VkSemaphore> signalHandles;
    thread_local std::vector<VkCommandBuffer> commandBuffers;
    waitHandles.clear();
    waitStages.clear();
    signalHandles.clear();
    commandBuffers.clear();
    for (std::uint32_t i = 0; i < waitSemaphoreCount; i++) {
        waitHandles.push_back(static_cast<const VulkanCommandSemaphore*>(waitSemaphores[i])->vk);
        // Vulkan reads the semaphores and the stages with one count, so each semaphore needs a
        // stage at the same position.
        waitStages.push_back(VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
    }
    for (std::uint32_t i = 0; i < signalSemaphoreCount; i++)
        signalHandles.push_back(static_cast<const VulkanCommandSemaphore*>(signalSemaphores[i])->vk);
    for (std::uint32_t i = 0; i < commandListCount; i++)
        commandBuffers.push_back(static_cast<const VulkanCommandList*>(commandLists[i])->vk);

    VkSubmitInfo submit = vulkanRecord<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
    submit.waitSemaphoreCount = waitSemaphoreCount;
    submit.pWaitSemaphores = waitHandles.empty() ? nullptr : waitHandles.data();
    submit.pWaitDstStageMask = waitStages.empty() ? nullptr : waitStages.data();
    submit.commandBufferCount = commandListCount;
    submit.pCommandBuffers = commandBuffers.empty() ? nullptr : commandBuffers.data();
    submit.signalSemaphoreCount = signalSemaphoreCount;
    submit.pSignalSemaphores = signalHandles.empty() ? nullptr : signalHandles.data();

    auto* fence = static_cast<VulkanCommandFence*>(signalFence);
    VkResult result;
    {
        // Vulkan requires the host to serialise access to a VkQueue. The lock covers the
        // submission alone, so threads can gather their handles in parallel.
        const std::lock_guard<std::mutex> lock(*queue->mutex);
        result = vkQueueSubmit(queue->vk, 1, &submit, fence != nullptr ? fence->vk : VK_NULL_HANDLE);
    }
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkQueueSubmit", result);
        // The refused submission will never signal its fence; the wait that
        // expects it must not block for ever.
        if (fence != nullptr)
            fence->submissionFailed = true;
    }
}

void VulkanCommandQueue::waitForCommandFence(RenderCommandFence* fence) {
    auto* vulkanFence = static_cast<VulkanCommandFence*>(fence);
    // The mark is used up by one wait, which leaves the fence ready for another submission. The
    // Vulkan fence needs no reset here, as nothing signalled it.
    if (vulkanFence->submissionFailed) {
        vulkanFence->submissionFailed = false;
        return;
    }
    const VkResult result =
        vkWaitForFences(device->vk, 1, &vulkanFence->vk, VK_TRUE, std::numeric_limits<std::uint64_t>::max());
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkWaitForFences", result);
        return;
    }
    // A fence must be unsignalled when it is submitted again. The reset also means one wait per
    // submission: a second wait without new work would block.
    vkResetFences(device->vk, 1, &vulkanFence->vk);
}

}  // namespace torvid
