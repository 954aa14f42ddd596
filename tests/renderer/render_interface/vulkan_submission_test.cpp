// Command queues, fences, semaphores and command lists on the software
// device, with the validation layer switched on. Entry points are swapped
// for recorders (or for ones that fail) to see what the back end passes
// to Vulkan.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "vulkan_buffer.h"
#include "vulkan_command_list.h"
#include "vulkan_command_queue.h"
#include "vulkan_device_fixture.h"
#include "vulkan_fence.h"
#include "vulkan_framebuffer.h"
#include "vulkan_semaphore.h"
#include "vulkan_texture.h"

namespace torvid {
namespace {

using testing_support::FailingEntryPoint;
using testing_support::outOfMemoryCode;
using testing_support::printedBy;

// Swaps one loaded entry point for another while it lives.
template <typename Pointer>
class SwappedEntryPoint {
public:
    SwappedEntryPoint(Pointer& slot, Pointer replacement) : slot_(slot), saved_(slot) { slot = replacement; }
    ~SwappedEntryPoint() { slot_ = saved_; }
    SwappedEntryPoint(const SwappedEntryPoint&) = delete;
    SwappedEntryPoint& operator=(const SwappedEntryPoint&) = delete;

private:
    Pointer& slot_;
    Pointer saved_;
};

// One vkQueueSubmit as the driver received it.
struct RecordedSubmit {
    std::uint32_t submitCount = 0;
    std::vector<VkSemaphore> waits;
    std::vector<VkPipelineStageFlags> waitStages;
    std::vector<VkCommandBuffer> commandBuffers;
    std::vector<VkSemaphore> signals;
    VkFence fence = VK_NULL_HANDLE;
};

std::vector<RecordedSubmit> recordedSubmits;
PFN_vkQueueSubmit forwardSubmit = nullptr;

VkResult recordingSubmit(VkQueue queue, std::uint32_t submitCount, const VkSubmitInfo* submits, VkFence fence) {
    RecordedSubmit recorded;
    recorded.submitCount = submitCount;
    const VkSubmitInfo& submit = submits[0];
    recorded.waits.assign(submit.pWaitSemaphores, submit.pWaitSemaphores + submit.waitSemaphoreCount);
    if (submit.waitSemaphoreCount > 0)
        recorded.waitStages.assign(submit.pWaitDstStageMask, submit.pWaitDstStageMask + submit.waitSemaphoreCount);
    recorded.commandBuffers.assign(submit.pCommandBuffers, submit.pCommandBuffers + submit.commandBufferCount);
    recorded.signals.assign(submit.pSignalSemaphores, submit.pSignalSemaphores + submit.signalSemaphoreCount);
    recorded.fence = fence;
    recordedSubmits.push_back(recorded);
    return forwardSubmit(queue, submitCount, submits, fence);
}

class RecordingSubmits {
public:
    RecordingSubmits() : saved_(vkQueueSubmit) {
        recordedSubmits.clear();
        forwardSubmit = saved_;
        vkQueueSubmit = recordingSubmit;
    }
    ~RecordingSubmits() { vkQueueSubmit = saved_; }
    RecordingSubmits(const RecordingSubmits&) = delete;
    RecordingSubmits& operator=(const RecordingSubmits&) = delete;

private:
    PFN_vkQueueSubmit saved_;
};

class VulkanSubmissionTest : public testing_support::VulkanDeviceTest {
protected:
    VkResult fenceStatus(const RenderCommandFence& fence) const {
        return vkGetFenceStatus(vulkan->vk, static_cast<const VulkanCommandFence&>(fence).vk);
    }

    // An empty recording, ready to submit.
    std::unique_ptr<RenderCommandList> recordedList(RenderCommandQueue& queue) {
        std::unique_ptr<RenderCommandList> list = queue.createCommandList();
        list->begin();
        list->end();
        return list;
    }
};

TEST_F(VulkanSubmissionTest, CommandQueuesShareTheLeastUsedVulkanQueueOfTheirFamily) {
    const std::uint32_t family = vulkan->queueFamilyIndices[0];
    std::vector<VulkanQueue>& queues = vulkan->queueFamilies[family].queues;
    ASSERT_FALSE(queues.empty());
    std::vector<std::unique_ptr<RenderCommandQueue>> made;
    for (std::size_t i = 0; i < queues.size() + 1; i++) {
        made.push_back(device->createCommandQueue(RenderCommandListType::DIRECT));
        const auto& queue = static_cast<const VulkanCommandQueue&>(*made.back());
        EXPECT_EQ(queue.familyIndex, family);
        // One per Vulkan queue in order, then the first one again.
        EXPECT_EQ(queue.queueIndex, i % queues.size());
        EXPECT_EQ(queue.queue, &queues[queue.queueIndex]);
        EXPECT_EQ(queue.type, RenderCommandListType::DIRECT);
        ASSERT_NE(queue.queue->mutex, nullptr);
        EXPECT_TRUE(queue.queue->virtualQueues.contains(const_cast<VulkanCommandQueue*>(&queue)));
    }
    EXPECT_EQ(queues[0].virtualQueues.size(), 2u);
    const std::mutex* lock = queues[0].mutex.get();
    made.clear();
    EXPECT_TRUE(queues[0].virtualQueues.empty());
    EXPECT_EQ(queues[0].mutex.get(), lock);  // the lock stays with the queue

    const auto copy = device->createCommandQueue(RenderCommandListType::COPY);
    const auto compute = device->createCommandQueue(RenderCommandListType::COMPUTE);
    EXPECT_EQ(static_cast<const VulkanCommandQueue&>(*copy).familyIndex, vulkan->queueFamilyIndices[2]);
    EXPECT_EQ(static_cast<const VulkanCommandQueue&>(*compute).familyIndex, vulkan->queueFamilyIndices[1]);
}

TEST_F(VulkanSubmissionTest, FencesAndSemaphoresPrintTheirFailure) {
    const auto fence = device->createCommandFence();
    const auto semaphore = device->createCommandSemaphore();
    EXPECT_NE(static_cast<const VulkanCommandFence&>(*fence).vk, VK_NULL_HANDLE);
    EXPECT_EQ(fenceStatus(*fence), VK_NOT_READY);
    EXPECT_NE(static_cast<const VulkanCommandSemaphore&>(*semaphore).vk, VK_NULL_HANDLE);

    std::unique_ptr<RenderCommandFence> failedFence;
    std::unique_ptr<RenderCommandSemaphore> failedSemaphore;
    const auto printed = printedBy([&] {
        FailingEntryPoint failFence(vkCreateFence);
        FailingEntryPoint failSemaphore(vkCreateSemaphore);
        failedFence = device->createCommandFence();
        failedSemaphore = device->createCommandSemaphore();
    });
    EXPECT_EQ(printed.err, std::string("vkCreateFence failed with error code ") + outOfMemoryCode +
                               ".\nvkCreateSemaphore failed with error code " + outOfMemoryCode + ".\n");
    ASSERT_NE(failedFence, nullptr);
    ASSERT_NE(failedSemaphore, nullptr);
    EXPECT_EQ(static_cast<const VulkanCommandFence&>(*failedFence).vk, VK_NULL_HANDLE);
    EXPECT_EQ(static_cast<const VulkanCommandSemaphore&>(*failedSemaphore).vk, VK_NULL_HANDLE);
}

TEST_F(VulkanSubmissionTest, OneFenceServesSubmissionAfterSubmission) {
    const auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    const auto fence = device->createCommandFence();
    const std::unique_ptr<RenderCommandList> list = queue->createCommandList();
    const RenderCommandList* lists[] = {list.get()};
    // The list is recorded again for every submission.
    for (int round = 0; round < 3; round++) {
        list->begin();
        list->end();
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        queue->waitForCommandFence(fence.get());
        EXPECT_EQ(fenceStatus(*fence), VK_NOT_READY) << "round " << round;
    }
}

TEST_F(VulkanSubmissionTest, SubmissionsPassTheirSemaphoresListsAndFence) {
    const auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    const auto fence = device->createCommandFence();
    const auto first = device->createCommandSemaphore();
    const auto second = device->createCommandSemaphore();
    const auto listA = recordedList(*queue);
    const auto listB = recordedList(*queue);
    const auto listC = recordedList(*queue);
    const RenderCommandList* lists[] = {listA.get(), listB.get(), listC.get()};
    RenderCommandSemaphore* semaphores[] = {first.get(), second.get()};
    const VkSemaphore handles[] = {static_cast<const VulkanCommandSemaphore&>(*first).vk,
                                   static_cast<const VulkanCommandSemaphore&>(*second).vk};
    {
        RecordingSubmits recording;
        queue->executeCommandLists(lists, 2, nullptr, 0, semaphores, 2, nullptr);
        queue->executeCommandLists(lists + 2, 1, semaphores, 2, nullptr, 0, fence.get());
        ASSERT_EQ(recordedSubmits.size(), 2u);
    }
    queue->waitForCommandFence(fence.get());

    const RecordedSubmit& signalling = recordedSubmits[0];
    EXPECT_EQ(signalling.submitCount, 1u);
    EXPECT_TRUE(signalling.waits.empty());
    EXPECT_TRUE(signalling.waitStages.empty());
    EXPECT_EQ(signalling.commandBuffers, (std::vector<VkCommandBuffer>{static_cast<const VulkanCommandList&>(*listA).vk,
                                                                       static_cast<const VulkanCommandList&>(*listB).vk}));
    EXPECT_EQ(signalling.signals, (std::vector<VkSemaphore>{handles[0], handles[1]}));
    EXPECT_EQ(signalling.fence, VK_NULL_HANDLE);

    const RecordedSubmit& waiting = recordedSubmits[1];
    EXPECT_EQ(waiting.waits, (std::vector<VkSemaphore>{handles[0], handles[1]}));
    EXPECT_EQ(waiting.waitStages, (std::vector<VkPipelineStageFlags>{0x400, 0x400}));
    EXPECT_TRUE(waiting.signals.empty());
    EXPECT_EQ(waiting.fence, static_cast<const VulkanCommandFence&>(*fence).vk);
}

TEST_F(VulkanSubmissionTest, AWaitOnTheFenceOfARefusedSubmissionReturns) {
    const auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    const auto fence = device->createCommandFence();
    const auto list = recordedList(*queue);
    const RenderCommandList* lists[] = {list.get()};
    const auto printed = printedBy([&] {
        FailingEntryPoint failing(vkQueueSubmit);
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    });
    list->begin();
    list->end();
    EXPECT_EQ(printed.err, std::string("vkQueueSubmit failed with error code ") + outOfMemoryCode + ".\n");
    // Returns instead of blocking for ever; the fence is ready for the next
    // submission.
    queue->waitForCommandFence(fence.get());
    EXPECT_EQ(fenceStatus(*fence), VK_NOT_READY);
    queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    queue->waitForCommandFence(fence.get());
    EXPECT_EQ(fenceStatus(*fence), VK_NOT_READY);
}

TEST_F(VulkanSubmissionTest, AFailedWaitLeavesTheFenceAsItWas) {
    const auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    const auto fence = device->createCommandFence();
    const auto list = recordedList(*queue);
    const RenderCommandList* lists[] = {list.get()};
    queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    vkQueueWaitIdle(static_cast<const VulkanCommandQueue&>(*queue).queue->vk);
    const auto printed = printedBy([&] {
        FailingEntryPoint failing(vkWaitForFences);
        queue->waitForCommandFence(fence.get());
    });
    EXPECT_EQ(printed.err, std::string("vkWaitForFences failed with error code ") + outOfMemoryCode + ".\n");
    EXPECT_EQ(fenceStatus(*fence), VK_SUCCESS);
    queue->waitForCommandFence(fence.get());
    EXPECT_EQ(fenceStatus(*fence), VK_NOT_READY);
}

TEST_F(VulkanSubmissionTest, CommandListFailuresPrintTheirLine) {
    const auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    {
        std::unique_ptr<RenderCommandList> list;
        const auto printed = printedBy([&] {
            FailingEntryPoint failing(vkCreateCommandPool);
            list = queue->createCommandList();
        });
        EXPECT_EQ(printed.err, std::string("vkCreateCommandPool failed with error code ") + outOfMemoryCode + ".\n");
        EXPECT_EQ(static_cast<const VulkanCommandList&>(*list).commandPool, VK_NULL_HANDLE);
        EXPECT_EQ(static_cast<const VulkanCommandList&>(*list).vk, VK_NULL_HANDLE);
    }
    {
        std::unique_ptr<RenderCommandList> list;
        const auto printed = printedBy([&] {
            FailingEntryPoint failing(vkAllocateCommandBuffers);
            list = queue->createCommandList();
        });
        EXPECT_EQ(printed.err,
                  std::string("vkAllocateCommandBuffers failed with error code ") + outOfMemoryCode + ".\n");
        EXPECT_NE(static_cast<const VulkanCommandList&>(*list).commandPool, VK_NULL_HANDLE);
        EXPECT_EQ(static_cast<const VulkanCommandList&>(*list).vk, VK_NULL_HANDLE);
    }
}

}  // namespace
}  // namespace torvid
