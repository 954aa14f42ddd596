// Several command queues on one Vulkan queue, submitting from their own
// threads at once. The queue's lock keeps the submissions apart: the
// validation layer's thread checks and ThreadSanitizer see no overlap.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "vulkan_command_queue.h"
#include "vulkan_device_fixture.h"

namespace torvid {
namespace {

class VulkanConcurrencyTest : public testing_support::VulkanDeviceTest {};

TEST_F(VulkanConcurrencyTest, CommandQueuesSharingAVulkanQueueSubmitFromSeveralThreads) {
    constexpr int threadCount = 4;
    constexpr int submissionsPerThread = 25;
    const std::uint32_t family = vulkan->queueFamilyIndices[0];
    const std::size_t vulkanQueues = vulkan->queueFamilies[family].queues.size();
    std::vector<std::unique_ptr<RenderCommandQueue>> queues;
    for (int i = 0; i < threadCount; i++)
        queues.push_back(device->createCommandQueue(RenderCommandListType::DIRECT));
    // More command queues than Vulkan queues: some share.
    ASSERT_LT(vulkanQueues, static_cast<std::size_t>(threadCount));

    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; i++) {
        threads.emplace_back([&, i] {
            RenderCommandQueue& queue = *queues[i];
            const auto list = queue.createCommandList();
            const auto fence = device->createCommandFence();
            const RenderCommandList* lists[] = {list.get()};
            for (int round = 0; round < submissionsPerThread; round++) {
                list->begin();
                list->end();
                queue.executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
                queue.waitForCommandFence(fence.get());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}

}  // namespace
}  // namespace torvid
