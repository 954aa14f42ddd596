// The software device (lavapipe) the renderer's Vulkan tests run on, made
// once per test suite, and the helpers those tests share. Any message of the
// validation layer, switched on by the test environment (${vulkan_validation}
// ${lavapipe} in tests/CMakeLists.txt), stops the test.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "vulkan_command_queue.h"
#include "vulkan_device.h"
#include "vulkan_interface.h"
#include "testbench/vulkan_test_output.h"

namespace torvid::testing_support {

// VK_ERROR_OUT_OF_DEVICE_MEMORY as the failure lines print it.
constexpr const char* outOfMemoryCode = "0xFFFFFFFE";

// Replaces a loaded entry point by one that fails with
// VK_ERROR_OUT_OF_DEVICE_MEMORY, for the lifetime of the object.
template <typename Pointer>
class FailingEntryPoint {
public:
    explicit FailingEntryPoint(Pointer& slot) : slot_(slot), saved_(slot) {
        slot = [](auto...) { return VK_ERROR_OUT_OF_DEVICE_MEMORY; };
    }
    ~FailingEntryPoint() { slot_ = saved_; }
    FailingEntryPoint(const FailingEntryPoint&) = delete;
    FailingEntryPoint& operator=(const FailingEntryPoint&) = delete;

private:
    Pointer& slot_;
    Pointer saved_;
};

// Swaps one loaded entry point for another while it lives.
template <typename Pointer>
class SwappedEntryPoint {
public:
    SwappedEntryPoint(Pointer& slot, Pointer replacement) : slot_(slot), saved_(slot) { slot = replacement; }
    ~SwappedEntryPoint() { slot_ = saved_; }
    SwappedEntryPoint(const SwappedEntryPoint&) = delete;
    SwappedEntryPoint& operator=(const SwappedEntryPoint&) = delete;

    // The entry point it replaced, for a replacement that passes calls on.
    Pointer saved() const { return saved_; }

private:
    Pointer& slot_;
    Pointer saved_;
};

// Submissions and fence waits as the driver received them, numbered in one
// sequence so that their order shows.
inline std::uint64_t recordedCallOrder = 0;

// One vkQueueSubmit.
struct RecordedSubmit {
    std::uint32_t submitCount = 0;
    std::vector<VkSemaphore> waits;
    std::vector<VkPipelineStageFlags> waitStages;
    std::vector<VkCommandBuffer> commandBuffers;
    std::vector<VkSemaphore> signals;
    VkFence fence = VK_NULL_HANDLE;
    std::uint64_t order = 0;
};

// One vkWaitForFences and what it answered.
struct RecordedFenceWait {
    std::vector<VkFence> fences;
    VkResult result = VK_SUCCESS;
    std::uint64_t order = 0;
};

inline std::vector<RecordedSubmit> recordedSubmits;
inline std::vector<RecordedFenceWait> recordedFenceWaits;

// Records every vkQueueSubmit and vkWaitForFences while it lives, passing
// them on.
class RecordingSubmissions {
public:
    RecordingSubmissions() : submit_(vkQueueSubmit, recordSubmit), wait_(vkWaitForFences, recordWait) {
        recordedSubmits.clear();
        recordedFenceWaits.clear();
        forwardSubmit = submit_.saved();
        forwardWait = wait_.saved();
    }

private:
    static VkResult VKAPI_PTR recordSubmit(VkQueue queue, std::uint32_t submitCount, const VkSubmitInfo* submits,
                                           VkFence fence) {
        RecordedSubmit recorded;
        recorded.submitCount = submitCount;
        const VkSubmitInfo& submit = submits[0];
        recorded.waits.assign(submit.pWaitSemaphores, submit.pWaitSemaphores + submit.waitSemaphoreCount);
        if (submit.waitSemaphoreCount > 0)
            recorded.waitStages.assign(submit.pWaitDstStageMask, submit.pWaitDstStageMask + submit.waitSemaphoreCount);
        recorded.commandBuffers.assign(submit.pCommandBuffers, submit.pCommandBuffers + submit.commandBufferCount);
        recorded.signals.assign(submit.pSignalSemaphores, submit.pSignalSemaphores + submit.signalSemaphoreCount);
        recorded.fence = fence;
        recorded.order = recordedCallOrder++;
        recordedSubmits.push_back(recorded);
        return forwardSubmit(queue, submitCount, submits, fence);
    }
    static VkResult VKAPI_PTR recordWait(VkDevice device, std::uint32_t fenceCount, const VkFence* fences,
                                         VkBool32 waitAll, std::uint64_t timeout) {
        RecordedFenceWait recorded;
        recorded.fences.assign(fences, fences + fenceCount);
        recorded.order = recordedCallOrder++;
        recorded.result = forwardWait(device, fenceCount, fences, waitAll, timeout);
        recordedFenceWaits.push_back(recorded);
        return recorded.result;
    }

    static inline PFN_vkQueueSubmit forwardSubmit = nullptr;
    static inline PFN_vkWaitForFences forwardWait = nullptr;
    SwappedEntryPoint<PFN_vkQueueSubmit> submit_;
    SwappedEntryPoint<PFN_vkWaitForFences> wait_;
};

// Records a frame for a swap-chain image: into colour-write layout, the
// framebuffer cleared to `color`, then into present layout.
inline void recordClearForPresent(RenderCommandList& list, RenderTexture* texture,
                                  const RenderFramebuffer* framebuffer, const RenderColor& color) {
    list.begin();
    const RenderTextureBarrier toColor{texture, RenderTextureLayout::COLOR_WRITE};
    list.barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &toColor, 1);
    list.setFramebuffer(framebuffer);
    list.clearColor(0, color, nullptr, 0);
    const RenderTextureBarrier toPresent{texture, RenderTextureLayout::PRESENT};
    list.barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &toPresent, 1);
    list.end();
}

// Submits a swap-chain frame's list (after `acquired`, signalling `rendered`
// and `fence`), presents image `index` after `rendered`, and waits until
// the GPU and the present's wait on `rendered` are done, so the semaphores
// can be used again or destroyed. The present's answer.
inline bool submitAndPresent(RenderCommandQueue& queue, RenderSwapChain& chain, const RenderCommandList& list,
                             std::uint32_t index, RenderCommandSemaphore& acquired,
                             RenderCommandSemaphore& rendered, RenderCommandFence& fence) {
    const RenderCommandList* lists[] = {&list};
    RenderCommandSemaphore* waits[] = {&acquired};
    RenderCommandSemaphore* signals[] = {&rendered};
    queue.executeCommandLists(lists, 1, waits, 1, signals, 1, &fence);
    const bool presented = chain.present(index, signals, 1);
    queue.waitForCommandFence(&fence);
    vkQueueWaitIdle(static_cast<VulkanCommandQueue&>(queue).queue->vk);
    return presented;
}

#ifdef VQ_TEST_SHADER_DIR
// The render-interface tests' shaders, compiled to SPIR-V at build time.
inline std::vector<char> shaderCode(const std::string& name) {
    std::ifstream file(std::string(VQ_TEST_SHADER_DIR) + "/" + name + ".spv", std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
#endif

// ThreadSanitizer ends a process in which a library its suppressions leave
// to itself is unloaded, as the Vulkan loader unloads the layer and the
// driver with the last instance. A threaded test program adds this as a
// global environment so that they stay to the end.
class UninstrumentedLibrariesStay : public testing::Environment {
public:
    void SetUp() override {
        for (const char* library : {"libVkLayer_khronos_validation.so", "libvulkan_lvp.so"})
            dlopen(library, RTLD_NOW | RTLD_NODELETE);
    }
};

class VulkanDeviceTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        printedBy([] {
            renderInterface = CreateVulkanInterface();
            if (renderInterface != nullptr)
                device = renderInterface->createDevice("");
        });
    }

    static void TearDownTestSuite() {
        device.reset();
        renderInterface.reset();
    }

    void SetUp() override {
        ASSERT_NE(device, nullptr);
        vulkan = static_cast<VulkanDevice*>(device.get());
        ASSERT_NE(vulkan->vk, VK_NULL_HANDLE);
    }

    template <typename Object, typename Make>
    std::unique_ptr<Object> made(Make&& make, testing_support::PrintedOutput& printed) {
        std::unique_ptr<Object> object;
        printed = printedBy([&] { object = make(); });
        return object;
    }

    static std::unique_ptr<RenderBuffer> buffer(RenderHeapType heap, RenderBufferFlags flags, std::uint64_t size,
                                                bool committed = false) {
        RenderBufferDesc desc;
        desc.size = size;
        desc.heapType = heap;
        desc.flags = flags;
        desc.committed = committed;
        return device->createBuffer(desc);
    }

    static RenderTextureDesc textureDesc(RenderFormat format, RenderTextureFlags flags, std::uint32_t mipLevels = 1,
                                         std::uint32_t arraySize = 1) {
        RenderTextureDesc desc;
        desc.dimension = RenderTextureDimension::TEXTURE_2D;
        desc.width = 32;
        desc.height = 16;
        desc.depth = 1;
        desc.mipLevels = mipLevels;
        desc.arraySize = arraySize;
        desc.format = format;
        desc.flags = flags;
        return desc;
    }

    static RenderSamplerDesc linearSampler() {
        RenderSamplerDesc desc;
        desc.minFilter = RenderFilter::LINEAR;
        desc.magFilter = RenderFilter::LINEAR;
        desc.addressU = RenderTextureAddressMode::CLAMP;
        desc.addressV = RenderTextureAddressMode::CLAMP;
        desc.addressW = RenderTextureAddressMode::CLAMP;
        return desc;
    }

#ifdef VQ_TEST_SHADER_DIR
    static std::unique_ptr<RenderShader> shader(const std::string& name) {
        const std::vector<char> code = shaderCode(name);
        return device->createShader(code.data(), code.size(), "main", RenderShaderFormat::SPIRV);
    }
#endif

    // Records one command buffer on the direct queue, runs it and waits.
    template <typename Record>
    void runOnce(Record&& record) {
        const std::uint32_t family = vulkan->queueFamilyIndices[0];
        VkCommandPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO, nullptr, 0, family};
        VkCommandPool commandPool = VK_NULL_HANDLE;
        ASSERT_EQ(vkCreateCommandPool(vulkan->vk, &poolInfo, nullptr, &commandPool), VK_SUCCESS);
        VkCommandBufferAllocateInfo allocateInfo{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO, nullptr, commandPool,
                                                 VK_COMMAND_BUFFER_LEVEL_PRIMARY, 1};
        VkCommandBuffer commands = VK_NULL_HANDLE;
        ASSERT_EQ(vkAllocateCommandBuffers(vulkan->vk, &allocateInfo, &commands), VK_SUCCESS);
        VkCommandBufferBeginInfo beginInfo{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO, nullptr,
                                           VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT, nullptr};
        vkBeginCommandBuffer(commands, &beginInfo);
        record(commands);
        vkEndCommandBuffer(commands);
        VkSubmitInfo submit{};
        submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
        submit.commandBufferCount = 1;
        submit.pCommandBuffers = &commands;
        const VkQueue queue = vulkan->queueFamilies[family].queues[0].vk;
        EXPECT_EQ(vkQueueSubmit(queue, 1, &submit, VK_NULL_HANDLE), VK_SUCCESS);
        vkQueueWaitIdle(queue);
        vkDestroyCommandPool(vulkan->vk, commandPool, nullptr);
    }

    static inline std::unique_ptr<RenderInterface> renderInterface;
    static inline std::unique_ptr<RenderDevice> device;
    VulkanDevice* vulkan = nullptr;
};

}  // namespace torvid::testing_support
