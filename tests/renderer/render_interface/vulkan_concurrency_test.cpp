// Several command queues on one Vulkan queue, submitting from their own
// threads at once, and a swap chain presenting on that queue meanwhile.
// The queue's lock keeps submissions and presents apart: the validation
// layer's thread checks and ThreadSanitizer see no overlap.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "vulkan_command_queue.h"
#include "testbench/vulkan_device_fixture.h"
#include "x11_test_window.h"

namespace torvid {
namespace {

// Two tests drive one Vulkan queue from more than one thread. In the first, four threads each own
// a command queue, a list and a fence, and repeat record, submit and wait. In the second, a worker
// thread does the same with empty lists while the main thread acquires, clears, submits and
// presents swap chain images. Each thread waits for its own fence before it records its list
// again, so the contention is on the Vulkan queue underneath and not on the lists.
class VulkanConcurrencyTest : public testing_support::VulkanDeviceTest {};

// Registered while statics are initialised, since GoogleTest wants environments before the tests
// start. GoogleTest owns the object, so nothing here deletes it.
const testing::Environment* const keptLibraries =
    testing::AddGlobalTestEnvironment(new testing_support::UninstrumentedLibrariesStay);

TEST_F(VulkanConcurrencyTest, CommandQueuesSharingAVulkanQueueSubmitFromSeveralThreads) {
    constexpr int threadCount = 4;
    constexpr int submissionsPerThread = 25;
    // Slot 0 is the DIRECT family, the type of the command queues made below.
    const std::uint32_t family = vulkan->queueFamilyIndices[0];
    const std::size_t vulkanQueues = vulkan->queueFamilies[family].queues.size();
    std::vector<std::unique_ptr<RenderCommandQueue>> queues;
    for (int i = 0; i < threadCount; i++)
        queues.push_back(device->createCommandQueue(RenderCommandListType::DIRECT));
    // More command queues than Vulkan queues: some share.
    ASSERT_LT(vulkanQueues, static_cast<std::size_t>(threadCount));

    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; i++) {
        // `i` is captured by value because the loop goes on changing it. The rest is captured by
        // reference and outlives the threads, which are joined before the test returns.
        threads.emplace_back([&, i] {
            RenderCommandQueue& queue = *queues[i];
            const auto list = queue.createCommandList();
            const auto fence = device->createCommandFence();
            const RenderCommandList* lists[] = {list.get()};
            for (int round = 0; round < submissionsPerThread; round++) {
                list->begin();
                list->end();
                queue.executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
                // A command list may not be recorded again while its last submission is pending,
                // so the wait must come before the next begin().
                queue.waitForCommandFence(fence.get());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}

TEST_F(VulkanConcurrencyTest, APresentRunsWhileAnotherCommandQueueSubmits) {
    if (!testing_support::haveDisplay())
        GTEST_SKIP() << "no X display (scripts/test.sh starts one)";
    testing_support::TestWindow window(160, 120);
    ASSERT_TRUE(window.valid());
    const auto presentQueue = device->createCommandQueue(RenderCommandListType::DIRECT);
    const auto workQueue = device->createCommandQueue(RenderCommandListType::DIRECT);
    // One Vulkan queue for both on this device: the lock is what parts them.
    ASSERT_EQ(static_cast<VulkanCommandQueue&>(*presentQueue).queue,
              static_cast<VulkanCommandQueue&>(*workQueue).queue);
    RenderSwapChainDesc desc;
    desc.window = window.handle();
    desc.format = RenderFormat::B8G8R8A8_UNORM;
    desc.textureCount = 2;
    const auto chain = presentQueue->createSwapChain(desc);
    ASSERT_TRUE(chain->resize());

    constexpr int frames = 20;
    // The main thread clears this flag to end the worker's loop, and the worker raises the count
    // below after each finished round.
    std::atomic<bool> presenting{true};
    std::atomic<int> submissions{0};
    std::thread worker([&] {
        const auto list = workQueue->createCommandList();
        const auto fence = device->createCommandFence();
        const RenderCommandList* lists[] = {list.get()};
        while (presenting.load()) {
            list->begin();
            list->end();
            workQueue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
            workQueue->waitForCommandFence(fence.get());
            submissions++;
        }
    });

    // The worker submits before the first present, so the presents run while
    // it does even when a loaded machine starts the thread late.
    for (int waited = 0; submissions.load() == 0 && waited < 10000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The acquire signals the first semaphore and the submission waits for it; the submission
    // signals the second and the present waits for that.
    const auto acquired = device->createCommandSemaphore();
    const auto rendered = device->createCommandSemaphore();
    const auto fence = device->createCommandFence();
    const auto list = presentQueue->createCommandList();
    int presented = 0;
    for (int frame = 0; frame < frames; frame++) {
        std::uint32_t index = 0;
        ASSERT_TRUE(chain->acquireTexture(acquired.get(), &index));
        RenderTexture* texture = chain->getTexture(index);
        const RenderTexture* attachments[] = {texture};
        RenderFramebufferDesc framebufferDesc;
        framebufferDesc.colorAttachments = attachments;
        framebufferDesc.colorAttachmentsCount = 1;
        // Lives for one pass of the loop. The fence wait at the end of the pass keeps it alive
        // until the submission that draws to it has finished.
        const auto framebuffer = device->createFramebuffer(framebufferDesc);
        testing_support::recordClearForPresent(*list, texture, framebuffer.get(),
                                               RenderColor{0.0f, static_cast<float>(frame) / frames, 0.0f, 1.0f});
        const RenderCommandList* lists[] = {list.get()};
        RenderCommandSemaphore* waits[] = {acquired.get()};
        RenderCommandSemaphore* signals[] = {rendered.get()};
        presentQueue->executeCommandLists(lists, 1, waits, 1, signals, 1, fence.get());
        if (chain->present(index, signals, 1))
            presented++;
        presentQueue->waitForCommandFence(fence.get());
    }
    // The worker sees the flag at its next loop test, so join() returns after the round in
    // progress.
    presenting = false;
    worker.join();
    {
        // The frame fence covers the submission but not the present, so the queue is drained
        // before the semaphores and the chain are destroyed. Vulkan wants access to a queue
        // synchronised for this call too, hence the queue's own mutex.
        VulkanQueue& shared = *static_cast<VulkanCommandQueue&>(*presentQueue).queue;
        const std::lock_guard<std::mutex> lock(*shared.mutex);
        vkQueueWaitIdle(shared.vk);
    }
    EXPECT_EQ(presented, frames);
    // The wait before the first present gives up after 10000 sleeps of 1 ms without failing, so
    // this check is what reports a worker that never submitted.
    EXPECT_GT(submissions.load(), 0);
}

}  // namespace
}  // namespace torvid
