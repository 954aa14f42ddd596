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
#include "testbench/texture_readback.h"
#include "testbench/vulkan_device_fixture.h"
#include "vulkan_fence.h"
#include "vulkan_framebuffer.h"
#include "vulkan_semaphore.h"
#include "vulkan_texture.h"

namespace torvid {
namespace {

using testing_support::FailingEntryPoint;
using testing_support::outOfMemoryCode;
using testing_support::printedBy;
using testing_support::RecordedSubmit;
using testing_support::recordedSubmits;
using testing_support::RecordingSubmissions;
using testing_support::SwappedEntryPoint;

// Adds two helpers to the device fixture: one asks Vulkan for the state of a fence without
// changing it, the other supplies a list that can be submitted.
class VulkanSubmissionTest : public testing_support::VulkanDeviceTest {
protected:
    // VK_SUCCESS means signalled and VK_NOT_READY means unsignalled. The cast is unchecked, so the
    // fence must come from this back end.
    VkResult fenceStatus(const RenderCommandFence& fence) const {
        return vkGetFenceStatus(vulkan->vk, static_cast<const VulkanCommandFence&>(fence).vk);
    }

    // An empty recording, ready to submit.
    std::unique_ptr<RenderCommandList> recordedList(RenderCommandQueue& queue) {
        // The list comes from the queue that will run it, because a command buffer may only be
        // submitted to the queue family of its pool.
        std::unique_ptr<RenderCommandList> list = queue.createCommandList();
        list->begin();
        list->end();
        return list;
    }
};

TEST_F(VulkanSubmissionTest, CommandQueuesShareTheLeastUsedVulkanQueueOfTheirFamily) {
    // Entry 0 is the family for DIRECT; the end of this test shows 1 for COMPUTE and 2 for COPY.
    const std::uint32_t family = vulkan->queueFamilyIndices[0];
    std::vector<VulkanQueue>& queues = vulkan->queueFamilies[family].queues;
    // The loop divides by this size and later lines use queues[0], so an empty family must stop
    // the test here.
    ASSERT_FALSE(queues.empty());
    std::vector<std::unique_ptr<RenderCommandQueue>> made;
    // Makes one command queue more than there are Vulkan queues, to force sharing. With four
    // Vulkan queues the indices run 0, 1, 2, 3, 0; with one they run 0, 0.
    for (std::size_t i = 0; i < queues.size() + 1; i++) {
        made.push_back(device->createCommandQueue(RenderCommandListType::DIRECT));
        const auto& queue = static_cast<const VulkanCommandQueue&>(*made.back());
        EXPECT_EQ(queue.familyIndex, family);
        // One per Vulkan queue in order, then the first one again.
        EXPECT_EQ(queue.queueIndex, i % queues.size());
        EXPECT_EQ(queue.queue, &queues[queue.queueIndex]);
        EXPECT_EQ(queue.type, RenderCommandListType::DIRECT);
        ASSERT_NE(queue.queue->mutex, nullptr);
        // The set holds non-const pointers, hence the cast; the queue is not changed through it.
        EXPECT_TRUE(queue.queue->virtualQueues.contains(const_cast<VulkanCommandQueue*>(&queue)));
    }
    // The extra command queue landed on the first Vulkan queue, which now serves two.
    EXPECT_EQ(queues[0].virtualQueues.size(), 2u);
    // Remembers just the address of the lock, to see below that it is still the same object once
    // the command queues are gone.
    const std::mutex* lock = queues[0].mutex.get();
    // Destroying the command queues must take them off the lists of their Vulkan queues; a
    // leftover entry would dangle and distort the choice of the least used one.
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
    // A new fence starts unsignalled, so a wait before a submission has completed cannot pass by
    // accident.
    EXPECT_EQ(fenceStatus(*fence), VK_NOT_READY);
    EXPECT_NE(static_cast<const VulkanCommandSemaphore&>(*semaphore).vk, VK_NULL_HANDLE);

    std::unique_ptr<RenderCommandFence> failedFence;
    std::unique_ptr<RenderCommandSemaphore> failedSemaphore;
    const auto printed = printedBy([&] {
        // Both failures are confined to this lambda, so other calls in the test reach the real
        // entry points.
        FailingEntryPoint failFence(vkCreateFence);
        FailingEntryPoint failSemaphore(vkCreateSemaphore);
        failedFence = device->createCommandFence();
        failedSemaphore = device->createCommandSemaphore();
    });
    // One line for each failed object, in the order of the two calls.
    EXPECT_EQ(printed.err, std::string("vkCreateFence failed with error code ") + outOfMemoryCode +
                               ".\nvkCreateSemaphore failed with error code " + outOfMemoryCode + ".\n");
    // Creation returns an object even when Vulkan refuses, so callers tell failure by the null
    // handle inside and not by a null pointer.
    ASSERT_NE(failedFence, nullptr);
    ASSERT_NE(failedSemaphore, nullptr);
    EXPECT_EQ(static_cast<const VulkanCommandFence&>(*failedFence).vk, VK_NULL_HANDLE);
    EXPECT_EQ(static_cast<const VulkanCommandSemaphore&>(*failedSemaphore).vk, VK_NULL_HANDLE);
}

// The caller never resets the fence: waitForCommandFence does so after a successful wait, and that
// makes the same fence usable for the next submission.
TEST_F(VulkanSubmissionTest, OneFenceServesSubmissionAfterSubmission) {
    const auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    const auto fence = device->createCommandFence();
    const std::unique_ptr<RenderCommandList> list = queue->createCommandList();
    const RenderCommandList* lists[] = {list.get()};
    // The list is recorded again for every submission.
    for (int round = 0; round < 3; round++) {
        list->begin();
        list->end();
        // Vulkan requires an unsignalled fence here, so from the second round on this relies on
        // the reset done by the wait before it.
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        // Also guards the next round: a list must not be recorded again while the device still
        // runs it.
        queue->waitForCommandFence(fence.get());
        EXPECT_EQ(fenceStatus(*fence), VK_NOT_READY) << "round " << round;
    }
}

// Chains two submissions: the first runs two lists and signals both semaphores, the second waits
// on both, runs the third list and signals the fence.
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
    // The raw handles are what the recorder sees, so they are collected here for the comparisons.
    const VkSemaphore handles[] = {static_cast<const VulkanCommandSemaphore&>(*first).vk,
                                   static_cast<const VulkanCommandSemaphore&>(*second).vk};
    {
        // The block limits the recording to the two submissions. What was recorded lives outside
        // the recorder and is read after the block.
        RecordingSubmissions recording;
        // The arguments are lists, then semaphores to wait on, then semaphores to signal, then the
        // fence, each array followed by its count.
        queue->executeCommandLists(lists, 2, nullptr, 0, semaphores, 2, nullptr);
        queue->executeCommandLists(lists + 2, 1, semaphores, 2, nullptr, 0, fence.get());
        ASSERT_EQ(recordedSubmits.size(), 2u);
    }
    // The second submission is the last work here, so its fence covers both; without this wait the
    // lists and semaphores could be destroyed while still in use.
    queue->waitForCommandFence(fence.get());

    const RecordedSubmit& signalling = recordedSubmits[0];
    // Both lists travel in one submit record and keep the order in which they were given.
    EXPECT_EQ(signalling.submitCount, 1u);
    EXPECT_TRUE(signalling.waits.empty());
    EXPECT_TRUE(signalling.waitStages.empty());
    EXPECT_EQ(signalling.commandBuffers, (std::vector<VkCommandBuffer>{static_cast<const VulkanCommandList&>(*listA).vk,
                                                                       static_cast<const VulkanCommandList&>(*listB).vk}));
    EXPECT_EQ(signalling.signals, (std::vector<VkSemaphore>{handles[0], handles[1]}));
    EXPECT_EQ(signalling.fence, VK_NULL_HANDLE);

    const RecordedSubmit& waiting = recordedSubmits[1];
    EXPECT_EQ(waiting.waits, (std::vector<VkSemaphore>{handles[0], handles[1]}));
    // Vulkan wants one stage mask for each semaphore waited on. 0x400 is the colour attachment
    // output stage, so earlier stages may start before the semaphores are signalled.
    EXPECT_EQ(waiting.waitStages, (std::vector<VkPipelineStageFlags>{0x400, 0x400}));
    EXPECT_TRUE(waiting.signals.empty());
    EXPECT_EQ(waiting.fence, static_cast<const VulkanCommandFence&>(*fence).vk);
}

// After a refused submission nothing will ever signal the fence. The fence object must know this,
// or a wait on it would block for ever.
TEST_F(VulkanSubmissionTest, AWaitOnTheFenceOfARefusedSubmissionReturns) {
    const auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    const auto fence = device->createCommandFence();
    const auto list = recordedList(*queue);
    const RenderCommandList* lists[] = {list.get()};
    const auto printed = printedBy([&] {
        // The failing entry point is limited to this lambda, so the second submission below is a
        // real one.
        FailingEntryPoint failing(vkQueueSubmit);
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    });
    // The list is recorded afresh before it is submitted again.
    list->begin();
    list->end();
    EXPECT_EQ(printed.err, std::string("vkQueueSubmit failed with error code ") + outOfMemoryCode + ".\n");
    // Returns instead of blocking for ever; the fence is ready for the next
    // submission.
    queue->waitForCommandFence(fence.get());
    EXPECT_EQ(fenceStatus(*fence), VK_NOT_READY);
    // A normal round with the same fence shows that the refused one left no state behind.
    queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    queue->waitForCommandFence(fence.get());
    EXPECT_EQ(fenceStatus(*fence), VK_NOT_READY);
}

// A wait that fails must not reset the fence, or the signal of the finished work would be lost and
// the next wait could not succeed.
TEST_F(VulkanSubmissionTest, AFailedWaitLeavesTheFenceAsItWas) {
    const auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    const auto fence = device->createCommandFence();
    const auto list = recordedList(*queue);
    const RenderCommandList* lists[] = {list.get()};
    queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    // Waits on the Vulkan queue itself, because waitForCommandFence would also reset the fence;
    // this way the work is done and the fence is still signalled.
    vkQueueWaitIdle(static_cast<const VulkanCommandQueue&>(*queue).queue->vk);
    const auto printed = printedBy([&] {
        FailingEntryPoint failing(vkWaitForFences);
        queue->waitForCommandFence(fence.get());
    });
    EXPECT_EQ(printed.err, std::string("vkWaitForFences failed with error code ") + outOfMemoryCode + ".\n");
    // Still signalled, so the failed wait did not reset it.
    EXPECT_EQ(fenceStatus(*fence), VK_SUCCESS);
    // With the real entry point back, this wait finds the fence signalled, returns and resets it.
    queue->waitForCommandFence(fence.get());
    EXPECT_EQ(fenceStatus(*fence), VK_NOT_READY);
}

TEST_F(VulkanSubmissionTest, CommandListFailuresPrintTheirLine) {
    const auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    {
        std::unique_ptr<RenderCommandList> list;
        const auto printed = printedBy([&] {
            // Without a pool there is nothing to allocate from: a single line is printed, so the
            // allocation is not tried, and both handles are null.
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
            // Here the pool exists and only the allocation fails, so the list keeps its pool and
            // has no command buffer.
            FailingEntryPoint failing(vkAllocateCommandBuffers);
            list = queue->createCommandList();
        });
        EXPECT_EQ(printed.err,
                  std::string("vkAllocateCommandBuffers failed with error code ") + outOfMemoryCode + ".\n");
        EXPECT_NE(static_cast<const VulkanCommandList&>(*list).commandPool, VK_NULL_HANDLE);
        EXPECT_EQ(static_cast<const VulkanCommandList&>(*list).vk, VK_NULL_HANDLE);
    }
}

// What a recording asked of Vulkan, one letter a command: [ and ] begin
// and end a render pass, B a pipeline barrier, C a clear, D a draw, P a
// dispatch, Y a buffer copy, Q a query reset, T a timestamp, V a resolve,
// R a ray dispatch, S an acceleration-structure build.
std::string commandLog;
// The real entry points the recorders pass on to. They are globals because a lambda that serves as
// a Vulkan function pointer can capture nothing; Forwards sets them.
PFN_vkCmdBeginRenderPass forwardBeginRenderPass = nullptr;
PFN_vkCmdEndRenderPass forwardEndRenderPass = nullptr;
PFN_vkCmdPipelineBarrier forwardPipelineBarrier = nullptr;
PFN_vkCmdClearAttachments forwardClearAttachments = nullptr;
PFN_vkCmdCopyBuffer forwardCopyBuffer = nullptr;
PFN_vkCmdResetQueryPool forwardResetQueryPool = nullptr;

// Recorded barriers, in order, with their records.
struct RecordedBarrier {
    VkPipelineStageFlags srcStages = 0;
    VkPipelineStageFlags dstStages = 0;
    // Copies of the caller's arrays, since the pointers Vulkan receives need not stay valid after
    // the call.
    std::vector<VkBufferMemoryBarrier> buffers;
    std::vector<VkImageMemoryBarrier> images;
};
// Filled while a LoggingCommands lives and kept after it, so a test may read the barriers once the
// swaps are undone.
std::vector<RecordedBarrier> recordedBarriers;

// Draws, dispatches, timestamps and resolves are logged but not passed on,
// so the order of commands is tested without the state they need.
class LoggingCommands {
public:
    // Each member swaps one entry point for a recorder that appends its letter. Render passes,
    // barriers, clears, buffer copies and query resets are also passed on, so the validation layer
    // still sees them.
    LoggingCommands()
        : begin_(vkCmdBeginRenderPass, [](VkCommandBuffer commands, const VkRenderPassBeginInfo* info,
                                          VkSubpassContents contents) {
              commandLog += '[';
              forwardBeginRenderPass(commands, info, contents);
          }),
          end_(vkCmdEndRenderPass,
               [](VkCommandBuffer commands) {
                   commandLog += ']';
                   forwardEndRenderPass(commands);
               }),
          barrier_(vkCmdPipelineBarrier,
                   [](VkCommandBuffer commands, VkPipelineStageFlags src, VkPipelineStageFlags dst,
                      VkDependencyFlags dependencies, std::uint32_t memoryCount, const VkMemoryBarrier* memory,
                      std::uint32_t bufferCount, const VkBufferMemoryBarrier* buffers, std::uint32_t imageCount,
                      const VkImageMemoryBarrier* images) {
                       commandLog += 'B';
                       // The back end is expected to use buffer and image barriers without
                       // dependency flags or global memory barriers; a change there shows up here.
                       EXPECT_EQ(dependencies, 0u);
                       EXPECT_EQ(memoryCount, 0u);
                       recordedBarriers.push_back(
                           {src, dst, {buffers, buffers + bufferCount}, {images, images + imageCount}});
                       forwardPipelineBarrier(commands, src, dst, dependencies, memoryCount, memory, bufferCount,
                                              buffers, imageCount, images);
                   }),
          clear_(vkCmdClearAttachments,
                 [](VkCommandBuffer commands, std::uint32_t count, const VkClearAttachment* attachments,
                    std::uint32_t rectCount, const VkClearRect* rects) {
                     commandLog += 'C';
                     forwardClearAttachments(commands, count, attachments, rectCount, rects);
                 }),
          copy_(vkCmdCopyBuffer,
                [](VkCommandBuffer commands, VkBuffer src, VkBuffer dst, std::uint32_t count,
                   const VkBufferCopy* regions) {
                    commandLog += 'Y';
                    forwardCopyBuffer(commands, src, dst, count, regions);
                }),
          reset_(vkCmdResetQueryPool,
                 [](VkCommandBuffer commands, VkQueryPool pool, std::uint32_t first, std::uint32_t count) {
                     commandLog += 'Q';
                     forwardResetQueryPool(commands, pool, first, count);
                 }),
          draw_(vkCmdDraw, [](VkCommandBuffer, std::uint32_t, std::uint32_t, std::uint32_t,
                              std::uint32_t) { commandLog += 'D'; }),
          dispatch_(vkCmdDispatch,
                    [](VkCommandBuffer, std::uint32_t, std::uint32_t, std::uint32_t) { commandLog += 'P'; }),
          timestamp_(vkCmdWriteTimestamp, [](VkCommandBuffer, VkPipelineStageFlagBits, VkQueryPool,
                                             std::uint32_t) { commandLog += 'T'; }),
          resolve_(vkCmdResolveImage, [](VkCommandBuffer, VkImage, VkImageLayout, VkImage, VkImageLayout,
                                         std::uint32_t, const VkImageResolve*) { commandLog += 'V'; }),
          // The software device has no ray tracing: these stand in for the
          // entry points it does not load.
          traceRays_(vkCmdTraceRaysKHR,
                     [](VkCommandBuffer, const VkStridedDeviceAddressRegionKHR*, const VkStridedDeviceAddressRegionKHR*,
                        const VkStridedDeviceAddressRegionKHR*, const VkStridedDeviceAddressRegionKHR*, std::uint32_t,
                        std::uint32_t, std::uint32_t) { commandLog += 'R'; }),
          build_(vkCmdBuildAccelerationStructuresKHR,
                 [](VkCommandBuffer, std::uint32_t, const VkAccelerationStructureBuildGeometryInfoKHR*,
                    const VkAccelerationStructureBuildRangeInfoKHR* const*) { commandLog += 'S'; }) {
        // Drops what an earlier test left. Nothing can have been recorded in between, since the
        // swaps were made just before in this same constructor.
        commandLog.clear();
        recordedBarriers.clear();
    }

private:
    // The saved entry points are the forwards, set before the swaps below.
    struct Forwards {
        // Runs before the swaps because forwards_ is declared before them and members are
        // initialised in declaration order. If it ran later, a forward would hold the recorder
        // itself and a call would recurse without end.
        Forwards() {
            forwardBeginRenderPass = vkCmdBeginRenderPass;
            forwardEndRenderPass = vkCmdEndRenderPass;
            forwardPipelineBarrier = vkCmdPipelineBarrier;
            forwardClearAttachments = vkCmdClearAttachments;
            forwardCopyBuffer = vkCmdCopyBuffer;
            forwardResetQueryPool = vkCmdResetQueryPool;
        }
    } forwards_;
    // One swap for each recorded command. All of them must stay below forwards_.
    SwappedEntryPoint<PFN_vkCmdBeginRenderPass> begin_;
    SwappedEntryPoint<PFN_vkCmdEndRenderPass> end_;
    SwappedEntryPoint<PFN_vkCmdPipelineBarrier> barrier_;
    SwappedEntryPoint<PFN_vkCmdClearAttachments> clear_;
    SwappedEntryPoint<PFN_vkCmdCopyBuffer> copy_;
    SwappedEntryPoint<PFN_vkCmdResetQueryPool> reset_;
    SwappedEntryPoint<PFN_vkCmdDraw> draw_;
    SwappedEntryPoint<PFN_vkCmdDispatch> dispatch_;
    SwappedEntryPoint<PFN_vkCmdWriteTimestamp> timestamp_;
    SwappedEntryPoint<PFN_vkCmdResolveImage> resolve_;
    SwappedEntryPoint<PFN_vkCmdTraceRaysKHR> traceRays_;
    SwappedEntryPoint<PFN_vkCmdBuildAccelerationStructuresKHR> build_;
};

// A 64 x 64 colour target with its framebuffer.
class VulkanRecordingTest : public VulkanSubmissionTest {
protected:
    // Adds a direct queue, a target and its framebuffer to the base fixture. No layout change is
    // recorded here, so a test that really draws must first move the target to COLOR_WRITE.
    void SetUp() override {
        VulkanSubmissionTest::SetUp();
        queue = device->createCommandQueue(RenderCommandListType::DIRECT);
        RenderTextureDesc desc = textureDesc(RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::RENDER_TARGET);
        desc.width = 64;
        desc.height = 64;
        target = device->createTexture(desc);
        // The description points to this local array, so both are used within this function and
        // not kept.
        const RenderTexture* colors[] = {target.get()};
        RenderFramebufferDesc framebufferDesc;
        framebufferDesc.colorAttachments = colors;
        framebufferDesc.colorAttachmentsCount = 1;
        framebuffer = device->createFramebuffer(framebufferDesc);
    }

    std::unique_ptr<RenderCommandQueue> queue;
    std::unique_ptr<RenderTexture> target;
    // Declared last, so it is destroyed first and never outlives the texture it refers to.
    std::unique_ptr<RenderFramebuffer> framebuffer;
};

struct RenderPassCase {
    // F: setFramebuffer, b: a barrier with no entries, L and U: bottom- and
    // top-level builds, E: end; the rest as logged
    const char* commands;
    // The exact log the commands should leave; an empty string means that no logged command
    // reached Vulkan.
    const char* expected;
};

class RenderPassRules : public VulkanRecordingTest, public testing::WithParamInterface<RenderPassCase> {};

// Runs each letter of the case as a call on the list and compares the log. Setting a framebuffer
// starts no render pass; a draw or a clear does, and commands Vulkan forbids inside a pass must
// end it first.
TEST_P(RenderPassRules, BeginLazilyAndEndBeforeWhatVulkanForbidsInside) {
    const auto list = queue->createCommandList();
    const auto source = buffer(RenderHeapType::DEFAULT, RenderBufferFlags::VERTEX, 256);
    const auto destination = buffer(RenderHeapType::DEFAULT, RenderBufferFlags::VERTEX, 256);
    const auto queries = device->createQueryPool(2);
    const RenderTextureBarrier toColor{target.get(), RenderTextureLayout::COLOR_WRITE};
    // Filled by hand, since the software device cannot size a structure: one mesh, one primitive
    // and room for one zeroed geometry. The build is logged and not run, so the contents are never
    // used.
    RenderBottomLevelASBuildInfo bottomLevel;
    bottomLevel.meshCount = 1;
    bottomLevel.primitiveCount = 1;
    bottomLevel.buildData.resize(sizeof(VkAccelerationStructureGeometryKHR));
    const RenderTopLevelASBuildInfo topLevel;
    list->begin();
    // Recorded before the logging starts, so this first transition is missing from the expected
    // strings.
    list->barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &toColor, 1);
    LoggingCommands logging;
    for (const char* command = GetParam().commands; *command != '\0'; command++) {
        switch (*command) {
        case 'F': list->setFramebuffer(framebuffer.get()); break;
        case 'B': list->barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &toColor, 1); break;
        // With no entries there is nothing to record, so the call must neither emit a barrier nor
        // end the open pass.
        case 'b': list->barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, nullptr, 0); break;
        case 'C': list->clearColor(0, RenderColor{0.0f, 0.0f, 1.0f, 1.0f}, nullptr, 0); break;
        case 'D': list->drawInstanced(3, 1, 0, 0); break;
        case 'P': list->dispatch(1, 1, 1); break;
        case 'Y': list->copyBuffer(destination.get(), source.get()); break;
        case 'Q': list->resetQueryPool(queries.get(), 0, 2); break;
        case 'T': list->writeTimestamp(queries.get(), 0); break;
        // The target serves as both source and destination, which is possible because the resolve
        // is logged and not passed on.
        case 'V': list->resolveTexture(target.get(), target.get()); break;
        case 'R': list->traceRays(1, 1, 1, RenderBufferReference{}, RenderShaderBindingGroupsInfo{}); break;
        case 'L': list->buildBottomLevelAS(nullptr, RenderBufferReference{}, bottomLevel); break;
        case 'U':
            list->buildTopLevelAS(nullptr, RenderBufferReference{}, RenderBufferReference{}, topLevel);
            break;
        // Ending the list must also close a pass that is still open; hence the closing bracket in
        // a case such as FDDE.
        case 'E': list->end(); break;
        default: FAIL() << "no command " << *command;
        }
    }
    EXPECT_EQ(commandLog, GetParam().expected);
    // Checks the list's own state as well as the log: after the end it must not believe that a
    // pass is still active.
    EXPECT_EQ(static_cast<const VulkanCommandList&>(*list).activeRenderPass, VK_NULL_HANDLE);
}

// In FDBDE the barrier ends the pass and the next draw opens a new one, giving [D]B[D]. In FDFDE
// setting the same framebuffer again also splits the pass. A timestamp is allowed inside, so FDTDE
// stays [DTD], and in FLUDE the builds come before any pass is open.
INSTANTIATE_TEST_SUITE_P(
    Recordings, RenderPassRules,
    testing::Values(RenderPassCase{"FE", ""}, RenderPassCase{"FDDE", "[DD]"}, RenderPassCase{"FCDE", "[CD]"},
                    RenderPassCase{"FDBDE", "[D]B[D]"}, RenderPassCase{"FDbDE", "[DD]"},
                    RenderPassCase{"FDFDE", "[D][D]"}, RenderPassCase{"FDTDE", "[DTD]"},
                    RenderPassCase{"FDPE", "[D]P"}, RenderPassCase{"FDYE", "[D]Y"},
                    RenderPassCase{"FDQE", "[D]Q"}, RenderPassCase{"FDVE", "[D]V"},
                    RenderPassCase{"FDBE", "[D]B"}, RenderPassCase{"FDRE", "[D]R"},
                    RenderPassCase{"FDLE", "[D]S"}, RenderPassCase{"FDUDE", "[D]S[D]"},
                    RenderPassCase{"FLUDE", "SS[D]"}),
    [](const testing::TestParamInfo<RenderPassCase>& param) {
        // The index keeps the names distinct even where case is ignored: FDBDE and FDbDE differ
        // only in the case of one letter.
        return std::string(param.param.commands) + "_" + std::to_string(param.index);
    });

// Barriers take their source side from the state kept on each resource, so the caller names just
// the new layout and the new stages. Two calls show that state being read and updated.
TEST_F(VulkanRecordingTest, BarriersWaitOnTheStagesOfEachResourcesLastBarrier) {
    // Two mip levels and three layers, so the test can tell a barrier over the whole image from
    // one over the first subresource.
    RenderTextureDesc desc = textureDesc(RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags{}, 2, 3);
    const auto texture = device->createTexture(desc);
    const auto storage = buffer(RenderHeapType::DEFAULT, RenderBufferFlags::STORAGE, 512);
    // The stages depend on what the device supports, so the expected masks come from the same
    // conversion and capabilities rather than from fixed numbers.
    const VkPipelineStageFlags graphics = toVulkanStages(RenderBarrierStages::GRAPHICS,
                                                         vulkan->capabilities.geometryShader,
                                                         vulkan->capabilities.raytracing);
    const VkPipelineStageFlags compute = toVulkanStages(RenderBarrierStages::COMPUTE,
                                                        vulkan->capabilities.geometryShader,
                                                        vulkan->capabilities.raytracing);
    const auto list = queue->createCommandList();
    list->begin();
    {
        LoggingCommands logging;
        const RenderTextureBarrier toShaderRead{texture.get(), RenderTextureLayout::SHADER_READ};
        const RenderBufferBarrier storageBarrier{storage.get(), RenderBufferAccess::READ};
        list->barriers(RenderBarrierStages::GRAPHICS, &storageBarrier, 1, &toShaderRead, 1);
        // Named twice: the second entry sees what the first one wrote.
        const RenderTextureBarrier twice[] = {{texture.get(), RenderTextureLayout::COPY_DEST},
                                              {texture.get(), RenderTextureLayout::COPY_SOURCE}};
        list->barriers(RenderBarrierStages::COMPUTE, nullptr, 0, twice, 2);
        // Stops the test before the references below index into a shorter list.
        ASSERT_EQ(recordedBarriers.size(), 2u);
    }
    list->end();

    const RecordedBarrier& first = recordedBarriers[0];
    // Neither resource has had a barrier yet, so there is no earlier stage to wait on and the
    // source is the top of the pipe alone.
    EXPECT_EQ(first.srcStages, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT);
    EXPECT_EQ(first.dstStages, graphics | VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT);
    ASSERT_EQ(first.buffers.size(), 1u);
    EXPECT_EQ(first.buffers[0].buffer, static_cast<const VulkanBuffer&>(*storage).vk);
    EXPECT_EQ(first.buffers[0].offset, 0u);
    // The barrier covers the whole buffer, from offset 0 to its 512 bytes.
    EXPECT_EQ(first.buffers[0].size, 512u);
    // 0x8000 is memory read and 0x10000 is memory write. Both are set on either side, so the READ
    // access the caller named does not narrow the masks.
    EXPECT_EQ(first.buffers[0].srcAccessMask, 0x18000u);
    EXPECT_EQ(first.buffers[0].dstAccessMask, 0x18000u);
    // No queue family ownership changes hands.
    EXPECT_EQ(first.buffers[0].srcQueueFamilyIndex, VK_QUEUE_FAMILY_IGNORED);
    ASSERT_EQ(first.images.size(), 1u);
    // A new texture has no known layout; Vulkan may discard its contents in a transition from
    // UNDEFINED, which is harmless before the first write.
    EXPECT_EQ(first.images[0].oldLayout, VK_IMAGE_LAYOUT_UNDEFINED);
    EXPECT_EQ(first.images[0].newLayout, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    EXPECT_EQ(first.images[0].subresourceRange.aspectMask, VK_IMAGE_ASPECT_COLOR_BIT);
    EXPECT_EQ(first.images[0].subresourceRange.levelCount, 2u);
    EXPECT_EQ(first.images[0].subresourceRange.layerCount, 3u);
    EXPECT_EQ(first.images[0].srcAccessMask, 0x18000u);

    const RecordedBarrier& second = recordedBarriers[1];
    // The union over the two entries: the first waits on GRAPHICS from the earlier call, the
    // second on COMPUTE, which the first entry has just stored.
    EXPECT_EQ(second.srcStages, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT | graphics | compute);
    EXPECT_EQ(second.dstStages, compute | VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT);
    ASSERT_EQ(second.images.size(), 2u);
    // The layouts form a chain, shader read to copy destination to copy source. It holds only if
    // the state is updated entry by entry and not once after the whole call.
    EXPECT_EQ(second.images[0].oldLayout, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    EXPECT_EQ(second.images[0].newLayout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    EXPECT_EQ(second.images[1].oldLayout, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    EXPECT_EQ(second.images[1].newLayout, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    const auto& vulkanTexture = static_cast<const VulkanTexture&>(*texture);
    // The state changes while the list is recorded, not when it runs; this list is never
    // submitted.
    EXPECT_EQ(vulkanTexture.textureLayout, RenderTextureLayout::COPY_SOURCE);
    EXPECT_EQ(vulkanTexture.barrierStages, RenderBarrierStages::COMPUTE);
    // The buffer took no part in the second call, so it keeps the stages of the first.
    EXPECT_EQ(static_cast<const VulkanBuffer&>(*storage).barrierStages, RenderBarrierStages::GRAPHICS);
}

// Takes the whole path on the software device: transition, clear, draw, copy to a readable buffer,
// submit, wait, then a comparison of each pixel with a computed image.
TEST_F(VulkanRecordingTest, AClearedTargetWithATriangleIsReadBack) {
    const auto vertex = shader("corner.vert");
    const auto pixel = shader("green.frag");
    const auto layout = device->createPipelineLayout(RenderPipelineLayoutDesc{});
    RenderGraphicsPipelineDesc pipelineDesc;
    pipelineDesc.pipelineLayout = layout.get();
    pipelineDesc.vertexShader = vertex.get();
    pipelineDesc.pixelShader = pixel.get();
    pipelineDesc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
    // Without culling, the winding of the triangle cannot decide whether it appears.
    pipelineDesc.cullMode = RenderCullMode::NONE;
    pipelineDesc.renderTargetCount = 1;
    // Must agree with the format of the fixture's target, which the framebuffer renders into.
    pipelineDesc.renderTargetFormat[0] = RenderFormat::R8G8B8A8_UNORM;
    const auto pipeline = device->createGraphicsPipeline(pipelineDesc);
    constexpr std::uint32_t size = 64;
    // Four bytes a pixel with rows packed tightly: 64 * 64 * 4 = 16384 bytes.
    const auto readback = buffer(RenderHeapType::READBACK, RenderBufferFlags{}, size * size * 4);
    const auto fence = device->createCommandFence();

    const auto list = queue->createCommandList();
    list->begin();
    const RenderTextureBarrier toColor{target.get(), RenderTextureLayout::COLOR_WRITE};
    // Must come before the first clear or draw: it moves the target from its undefined first
    // layout to the one rendering needs, and a barrier inside the pass would end it.
    list->barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &toColor, 1);
    list->setFramebuffer(framebuffer.get());
    const RenderViewport viewport{0.0f, 0.0f, static_cast<float>(size), static_cast<float>(size), 0.0f, 1.0f};
    const RenderRect scissor{0, 0, static_cast<std::int32_t>(size), static_cast<std::int32_t>(size)};
    list->setViewports(&viewport, 1);
    list->setScissors(&scissor, 1);
    // Opens the render pass and fills the target with blue, so an untouched pixel reads 0, 0, 255,
    // 255.
    list->clearColor(0, RenderColor{0.0f, 0.0f, 1.0f, 1.0f}, nullptr, 0);
    list->setPipeline(pipeline.get());
    list->setGraphicsPipelineLayout(layout.get());
    list->drawInstanced(3, 1, 0, 0);
    // Recorded after the draw, so that the copy sees the finished picture.
    testbench::recordTextureReadback(*list, target.get(), readback.get(), RenderFormat::R8G8B8A8_UNORM, size, size);
    list->end();
    const RenderCommandList* lists[] = {list.get()};
    queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    // The buffer may be read only once the device has finished writing it.
    queue->waitForCommandFence(fence.get());

    // Green inside the triangle (x >= 8, y >= 8, x + y <= 63 by pixel
    // centre), the clear colour elsewhere.
    std::vector<std::uint8_t> expected(size * size * 4);
    for (std::uint32_t y = 0; y < size; y++) {
        for (std::uint32_t x = 0; x < size; x++) {
            // For example, (8, 8) and (55, 8) are inside, since 55 + 8 = 63, while (56, 8) and (7,
            // 20) are outside.
            const bool inside = x >= 8 && y >= 8 && x + y <= 63;
            const std::uint8_t pixelBytes[4] = {0, static_cast<std::uint8_t>(inside ? 255 : 0),
                                                static_cast<std::uint8_t>(inside ? 0 : 255), 255};
            std::memcpy(&expected[(y * size + x) * 4], pixelBytes, 4);
        }
    }
    const auto* mapped = static_cast<const std::uint8_t*>(readback->map(0, nullptr));
    ASSERT_NE(mapped, nullptr);
    // Copies the pixels out, so the buffer can be unmapped before the comparison.
    const std::vector<std::uint8_t> pixels(mapped, mapped + expected.size());
    readback->unmap(0, nullptr);
    std::uint32_t differing = 0;
    for (std::size_t i = 0; i < expected.size(); i += 4) {
        // Counts each differing pixel but reports just the first eight, so a wholly wrong picture
        // does not flood the output. The increment runs only when the bytes differ.
        if (std::memcmp(&pixels[i], &expected[i], 4) != 0 && differing++ < 8)
            ADD_FAILURE() << "pixel (" << (i / 4) % size << ", " << (i / 4) / size << ")";
    }
    EXPECT_EQ(differing, 0u);
}

// What the binding and clear calls passed, recorded without passing them on.
struct RecordedBindings {
    std::vector<VkClearRect> clearRects;
    VkClearAttachment clearAttachment{};
    // Starts at a value that is no real index type, so a missing bind cannot look like a correct
    // one.
    VkIndexType indexType = VK_INDEX_TYPE_MAX_ENUM;
    VkDeviceSize indexOffset = 0;
    std::uint32_t firstVertexBinding = 0;
    std::vector<VkBuffer> vertexBuffers;
    std::vector<VkDeviceSize> vertexOffsets;
    // Counts the binds without keeping the pipeline, which is enough to show that none took place.
    int pipelineBinds = 0;
};
// Global for the same reason as the command log: the recorders are plain function pointers without
// an object.
RecordedBindings recordedBindings;

// While it lives, clears and binds are recorded and go no further, so a test may use arguments
// that would not suit the device. Each new call overwrites the values of the one before; pipeline
// binds are counted instead.
class RecordingBindings {
public:
    RecordingBindings()
        : clear_(vkCmdClearAttachments,
                 [](VkCommandBuffer, std::uint32_t, const VkClearAttachment* attachments, std::uint32_t rectCount,
                    const VkClearRect* rects) {
                     // Keeps only the first attachment, which is enough for calls that clear one
                     // attachment at a time.
                     recordedBindings.clearAttachment = attachments[0];
                     recordedBindings.clearRects.assign(rects, rects + rectCount);
                 }),
          index_(vkCmdBindIndexBuffer,
                 [](VkCommandBuffer, VkBuffer, VkDeviceSize offset, VkIndexType type) {
                     recordedBindings.indexType = type;
                     recordedBindings.indexOffset = offset;
                 }),
          vertex_(vkCmdBindVertexBuffers,
                  [](VkCommandBuffer, std::uint32_t first, std::uint32_t count, const VkBuffer* buffers,
                     const VkDeviceSize* offsets) {
                      recordedBindings.firstVertexBinding = first;
                      recordedBindings.vertexBuffers.assign(buffers, buffers + count);
                      recordedBindings.vertexOffsets.assign(offsets, offsets + count);
                  }),
          pipeline_(vkCmdBindPipeline,
                    [](VkCommandBuffer, VkPipelineBindPoint, VkPipeline) { recordedBindings.pipelineBinds++; }) {
        // Starts each test from the defaults, whatever an earlier recording left behind.
        recordedBindings = RecordedBindings{};
    }

private:
    SwappedEntryPoint<PFN_vkCmdClearAttachments> clear_;
    SwappedEntryPoint<PFN_vkCmdBindIndexBuffer> index_;
    SwappedEntryPoint<PFN_vkCmdBindVertexBuffers> vertex_;
    SwappedEntryPoint<PFN_vkCmdBindPipeline> pipeline_;
};

TEST_F(VulkanRecordingTest, ClearsCoverTheWholeFramebufferOrTheirRectangles) {
    const auto list = queue->createCommandList();
    list->begin();
    list->setFramebuffer(framebuffer.get());
    RecordingBindings recording;
    // No rectangles means the whole framebuffer, so a single rectangle of 64 by 64 must be made up
    // for Vulkan, which has no such shorthand.
    list->clearColor(0, RenderColor{0.25f, 0.5f, 0.75f, 1.0f}, nullptr, 0);
    ASSERT_EQ(recordedBindings.clearRects.size(), 1u);
    EXPECT_EQ(recordedBindings.clearRects[0].rect.offset.x, 0);
    EXPECT_EQ(recordedBindings.clearRects[0].rect.extent.width, 64u);
    EXPECT_EQ(recordedBindings.clearRects[0].rect.extent.height, 64u);
    EXPECT_EQ(recordedBindings.clearRects[0].baseArrayLayer, 0u);
    EXPECT_EQ(recordedBindings.clearRects[0].layerCount, 1u);
    EXPECT_EQ(recordedBindings.clearAttachment.aspectMask, VK_IMAGE_ASPECT_COLOR_BIT);
    EXPECT_EQ(recordedBindings.clearAttachment.clearValue.color.float32[2], 0.75f);

    // The rectangles give left, top, right and bottom, while Vulkan takes an offset and an extent.
    // The second one becomes the offset 30, 31 and the extent 64 - 30 = 34 by 40 - 31 = 9.
    const RenderRect rects[] = {{2, 3, 10, 20}, {30, 31, 64, 40}};
    list->clearColor(0, RenderColor{}, rects, 2);
    ASSERT_EQ(recordedBindings.clearRects.size(), 2u);
    EXPECT_EQ(recordedBindings.clearRects[1].rect.offset.x, 30);
    EXPECT_EQ(recordedBindings.clearRects[1].rect.offset.y, 31);
    EXPECT_EQ(recordedBindings.clearRects[1].rect.extent.width, 34u);
    EXPECT_EQ(recordedBindings.clearRects[1].rect.extent.height, 9u);

    struct DepthCase {
        bool depth;
        bool stencil;
        VkImageAspectFlags expected;
    };
    // Depth and stencil can be cleared alone or together, and the aspect mask must name exactly
    // what was asked for.
    const DepthCase depthCases[] = {{true, false, VK_IMAGE_ASPECT_DEPTH_BIT},
                                    {false, true, VK_IMAGE_ASPECT_STENCIL_BIT},
                                    {true, true, VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT}};
    for (const DepthCase& c : depthCases) {
        // The framebuffer has no depth attachment; the call can still be examined because the
        // clear is recorded and not passed on.
        list->clearDepth(c.depth, c.stencil, 0.5f, 7, nullptr, 0);
        EXPECT_EQ(recordedBindings.clearAttachment.aspectMask, c.expected);
        EXPECT_EQ(recordedBindings.clearAttachment.clearValue.depthStencil.depth, 0.5f);
        // Depth and stencil values are both filled in for each case; the aspect mask alone decides
        // which of them Vulkan applies.
        EXPECT_EQ(recordedBindings.clearAttachment.clearValue.depthStencil.stencil, 7u);
    }
    list->end();
}

TEST_F(VulkanRecordingTest, IndexAndVertexBuffersBindAsTheirViewsSay) {
    const auto vertices = buffer(RenderHeapType::DEFAULT, RenderBufferFlags::VERTEX, 256);
    const auto indices = buffer(RenderHeapType::DEFAULT, RenderBufferFlags::INDEX, 256);
    const auto list = queue->createCommandList();
    list->begin();
    RecordingBindings recording;
    // A view of 64 bytes that starts 32 bytes into the buffer, with 16-bit indices.
    const RenderIndexBufferView indexView{{indices.get(), 32}, 64, RenderFormat::R16_UINT};
    list->setIndexBuffer(&indexView);
    EXPECT_EQ(recordedBindings.indexType, VK_INDEX_TYPE_UINT16);
    EXPECT_EQ(recordedBindings.indexOffset, 32u);

    // The second view has no buffer. It must keep its place in the arrays, or the views after it
    // would move to the wrong binding.
    const RenderVertexBufferView views[] = {{{vertices.get(), 16}, 64}, {{nullptr, 0}, 0}};
    // Starts at binding 2, so the two views belong to bindings 2 and 3.
    list->setVertexBuffers(2, views, 2, nullptr);
    ASSERT_EQ(recordedBindings.vertexBuffers.size(), 2u);
    EXPECT_EQ(recordedBindings.firstVertexBinding, 2u);
    EXPECT_EQ(recordedBindings.vertexBuffers[0], static_cast<const VulkanBuffer&>(*vertices).vk);
    EXPECT_EQ(recordedBindings.vertexOffsets[0], 16u);
    // A view without a buffer binds the device's stand-in where the device
    // has no null descriptors, and no buffer where it has them.
    const VkBuffer missing = vulkan->nullDescriptorSupported
                                 ? VK_NULL_HANDLE
                                 : static_cast<const VulkanBuffer&>(*vulkan->nullBuffer).vk;
    EXPECT_EQ(recordedBindings.vertexBuffers[1], missing);

    // Emptied first, so that a bind from the next call would show up as new entries.
    recordedBindings.vertexBuffers.clear();
    // Vulkan does not allow a bind of zero buffers, so this call must not reach it; the null index
    // view after it must be accepted as well.
    list->setVertexBuffers(0, views, 0, nullptr);
    list->setIndexBuffer(nullptr);
    EXPECT_TRUE(recordedBindings.vertexBuffers.empty());
    list->end();
}

// A pipeline whose creation failed is still an object without a Vulkan handle, so setPipeline has
// to check the handle before it binds.
TEST_F(VulkanRecordingTest, AComputePipelineThatFailedIsNotBound) {
    RenderPushConstantRange push;
    push.size = 4;
    push.stageFlags = RenderShaderStageFlags::COMPUTE;
    RenderPipelineLayoutDesc layoutDesc;
    layoutDesc.pushConstantRanges = &push;
    layoutDesc.pushConstantRangesCount = 1;
    const auto layout = device->createPipelineLayout(layoutDesc);
    const auto fill = shader("fill.comp");
    RenderComputePipelineDesc desc;
    desc.pipelineLayout = layout.get();
    desc.computeShader = fill.get();
    std::unique_ptr<RenderPipeline> failed;
    // The creation failure is provoked here and its printed line dropped, since this test is about
    // the later bind.
    printedBy([&] {
        FailingEntryPoint failing(vkCreateComputePipelines);
        failed = device->createComputePipeline(desc);
    });
    const auto list = queue->createCommandList();
    list->begin();
    RecordingBindings recording;
    // The refusal is printed and the call returns, so the list can still be ended normally.
    const auto printed = printedBy([&] { list->setPipeline(failed.get()); });
    EXPECT_EQ(printed.err, "setPipeline: refusing to bind a compute pipeline that failed to create (vk == "
                           "VK_NULL_HANDLE).\n");
    // Proves that the bind was left out, not merely reported.
    EXPECT_EQ(recordedBindings.pipelineBinds, 0);
    list->end();
}

}  // namespace
}  // namespace torvid
