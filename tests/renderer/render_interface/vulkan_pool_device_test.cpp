// Memory pools on this machine's software device with the validation layer
// on: resources placed in a pool share its blocks, carry data through the
// GPU, and may outlive the pool.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "vulkan_buffer.h"
#include "testbench/vulkan_device_fixture.h"
#include "vulkan_pool.h"
#include "vulkan_texture.h"

namespace torvid {
namespace {

using testing_support::FailingEntryPoint;
using testing_support::printedBy;

// Creates pools, buffers and textures on a real Vulkan device and checks where they land in
// memory, what the GPU copies between them and which lines are printed when creation fails. The
// two helpers build the descriptions; the tests then cast the returned interface objects to their
// Vulkan classes to read handles, offsets and the shared memory pool. Creation runs inside
// printedBy where the printed text matters, so the captured output belongs to those calls alone.
// Resources depend on the memory pool behind the RenderPool, not on the RenderPool object, and the
// lifetime test rests on that.
class VulkanPoolDeviceTest : public testing_support::VulkanDeviceTest {
protected:
    // A maximum of 0 does not mean zero blocks: tests here pass (1, 0) and still place resources
    // in the pool.
    static RenderPoolDesc poolDesc(RenderHeapType heap, std::uint32_t minBlocks, std::uint32_t maxBlocks,
                                   bool linear = false) {
        RenderPoolDesc desc;
        desc.heapType = heap;
        desc.minBlockCount = minBlocks;
        desc.maxBlockCount = maxBlocks;
        desc.useLinearAlgorithm = linear;
        return desc;
    }

    static RenderBufferDesc bufferDesc(RenderHeapType heap, std::uint64_t size) {
        RenderBufferDesc desc;
        desc.size = size;
        desc.heapType = heap;
        desc.flags = RenderBufferFlags::STORAGE;
        return desc;
    }
};

TEST_F(VulkanPoolDeviceTest, ResourcesOfAPoolShareItsBlocks) {
    for (RenderHeapType heap : {RenderHeapType::DEFAULT, RenderHeapType::UPLOAD, RenderHeapType::READBACK}) {
        SCOPED_TRACE(static_cast<int>(heap));
        for (bool linear : {false, true}) {
            testing_support::PrintedOutput printed;
            std::unique_ptr<RenderPool> pool;
            std::unique_ptr<RenderBuffer> first, second;
            std::unique_ptr<RenderTexture> texture;
            printed = printedBy([&] {
                // With minimum and maximum both 1, a resource that did not fit would fail instead
                // of opening a second block, so the comparisons of memory handles below are
                // meaningful.
                pool = device->createPool(poolDesc(heap, 1, 1, linear));
                first = pool->createBuffer(bufferDesc(heap, 1000));
                second = pool->createBuffer(bufferDesc(heap, 3000));
                texture = pool->createTexture(textureDesc(RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags{}));
            });
            EXPECT_EQ(printed.err, "");
            const auto& vulkanPool = static_cast<const VulkanPool&>(*pool);
            ASSERT_NE(vulkanPool.vk, nullptr);
            EXPECT_EQ(vulkanPool.vk->getBlockCount(), 1u);
            EXPECT_EQ(vulkanPool.vk->getCreateInfo().linear, linear);
            const auto& a = static_cast<const VulkanBuffer&>(*first);
            const auto& b = static_cast<const VulkanBuffer&>(*second);
            const auto& t = static_cast<const VulkanTexture&>(*texture);
            ASSERT_NE(a.vk, VK_NULL_HANDLE);
            ASSERT_NE(b.vk, VK_NULL_HANDLE);
            ASSERT_NE(t.vk, VK_NULL_HANDLE);
            EXPECT_EQ(a.pool, pool.get());
            EXPECT_EQ(a.allocation.memory, b.allocation.memory);
            EXPECT_EQ(a.allocation.memory, t.allocation.memory);
            // The offsets depend on the creation order above: the first buffer finds an empty
            // block and starts it.
            EXPECT_EQ(a.allocationInfo.offset, 0u);
            // A lower bound, because the device's alignment decides the exact place: with an
            // alignment of 256, for example, 1000 bytes would push the second buffer to 1024.
            EXPECT_GE(b.allocationInfo.offset, 1000u);
            EXPECT_GE(t.allocationInfo.offset, b.allocationInfo.offset + 3000);
            EXPECT_EQ(a.allocationInfo.memoryType, vulkanPool.vk->getCreateInfo().memoryTypeIndex);
        }
    }
}

TEST_F(VulkanPoolDeviceTest, PooledBuffersCarryDataThroughACopy) {
    // A minimum of 0 lets the pool start without a block, and the maximum of 1 then forces both
    // sources into the same one, which the mapping check below needs.
    std::unique_ptr<RenderPool> uploads = device->createPool(poolDesc(RenderHeapType::UPLOAD, 0, 1));
    std::unique_ptr<RenderPool> readbacks = device->createPool(poolDesc(RenderHeapType::READBACK, 0, 1, true));
    std::unique_ptr<RenderBuffer> sources[2] = {uploads->createBuffer(bufferDesc(RenderHeapType::UPLOAD, 256)),
                                                uploads->createBuffer(bufferDesc(RenderHeapType::UPLOAD, 256))};
    std::unique_ptr<RenderBuffer> target = readbacks->createBuffer(bufferDesc(RenderHeapType::READBACK, 512));
    for (int i = 0; i < 2; i++) {
        auto* bytes = static_cast<std::uint8_t*>(sources[i]->map(0, nullptr));
        ASSERT_NE(bytes, nullptr);
        // The values wrap at 256 and differ between the sources: byte 200 is 200 in the first and
        // 300 - 256 = 44 in the second.
        for (int j = 0; j < 256; j++)
            bytes[j] = static_cast<std::uint8_t>(j + 100 * i);
    }
    // Both sources stay mapped while the first is mapped again: the block's
    // one mapping serves them all.
    auto* firstAgain = static_cast<std::uint8_t*>(sources[0]->map(0, nullptr));
    ASSERT_NE(firstAgain, nullptr);
    // Byte 7 of source 0 was written as 7 + 100 * 0. Reading 107 here would mean the second map
    // returned the other source's range.
    EXPECT_EQ(firstAgain[7], 7);
    runOnce([&](VkCommandBuffer commands) {
        for (int i = 0; i < 2; i++) {
            // Source offset 0, destination offset 256 * i, size 256: the sources end up side by
            // side and fill the 512 bytes of the target.
            const VkBufferCopy region{0, static_cast<VkDeviceSize>(256 * i), 256};
            vkCmdCopyBuffer(commands, static_cast<const VulkanBuffer&>(*sources[i]).vk,
                            static_cast<const VulkanBuffer&>(*target).vk, 1, &region);
        }
    });
    for (int i = 0; i < 2; i++)
        sources[i]->unmap(0, nullptr);
    // Source 0 was mapped twice, so it needs a second unmap to balance the count.
    sources[0]->unmap(0, nullptr);
    auto* read = static_cast<const std::uint8_t*>(target->map(0, nullptr));
    ASSERT_NE(read, nullptr);
    // Undoes the layout of the copy: j = 300 is byte 44 of source 1, so 44 + 100 = 144 is
    // expected. The cast wraps the sum just as the writing loop did.
    for (int j = 0; j < 512; j++)
        ASSERT_EQ(read[j], static_cast<std::uint8_t>(j % 256 + 100 * (j / 256))) << j;
    target->unmap(0, nullptr);
}

TEST_F(VulkanPoolDeviceTest, ResourcesOutliveTheirPool) {
    std::unique_ptr<RenderPool> pool = device->createPool(poolDesc(RenderHeapType::UPLOAD, 1, 0));
    std::unique_ptr<RenderBuffer> kept = pool->createBuffer(bufferDesc(RenderHeapType::UPLOAD, 64));
    std::unique_ptr<RenderTexture> texture =
        pool->createTexture(textureDesc(RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags::RENDER_TARGET));
    // A weak pointer watches the memory pool without keeping it alive; a shared one would make the
    // last check fail.
    const std::weak_ptr<VulkanMemoryPool> memory = static_cast<const VulkanPool&>(*pool).vk;
    pool.reset();
    EXPECT_FALSE(memory.expired());
    // Mapping after the RenderPool is gone shows that the buffer still reaches its block by
    // itself.
    auto* bytes = static_cast<std::uint8_t*>(kept->map(0, nullptr));
    ASSERT_NE(bytes, nullptr);
    std::memset(bytes, 0x33, 64);
    kept->unmap(0, nullptr);
    kept.reset();
    // The texture still holds the memory pool, so releasing the buffer alone must not end it.
    EXPECT_FALSE(memory.expired());
    texture.reset();
    EXPECT_TRUE(memory.expired());
}

TEST_F(VulkanPoolDeviceTest, FailuresPrintTheirLines) {
    // No memory for the minimum block: the pool is returned without memory
    // and places nothing.
    std::unique_ptr<RenderPool> pool;
    testing_support::PrintedOutput printed;
    {
        // The inner scope limits the failure to this one pool; the pool of one block further down
        // needs working allocations.
        const FailingEntryPoint failing(vkAllocateMemory);
        printed = printedBy([&] { pool = device->createPool(poolDesc(RenderHeapType::DEFAULT, 1, 0)); });
    }
    ASSERT_NE(pool, nullptr);
    // 0xFFFFFFFE is -2 as an unsigned number, VK_ERROR_OUT_OF_DEVICE_MEMORY.
    EXPECT_EQ(printed.err, "vmaCreatePool failed with error code 0xFFFFFFFE.\n");
    EXPECT_EQ(static_cast<const VulkanPool&>(*pool).vk, nullptr);
    std::unique_ptr<RenderBuffer> refused;
    std::unique_ptr<RenderTexture> refusedTexture;
    printed = printedBy([&] {
        refused = pool->createBuffer(bufferDesc(RenderHeapType::DEFAULT, 64));
        refusedTexture = pool->createTexture(textureDesc(RenderFormat::R8G8B8A8_UNORM, RenderTextureFlags{}));
    });
    // 0xFFFFFFFD is -3, VK_ERROR_INITIALIZATION_FAILED: the refusal comes from the pool having no
    // memory, not from another failed allocation.
    EXPECT_EQ(printed.err,
              "vmaCreateBuffer failed with error code 0xFFFFFFFD.\nvmaCreateImage failed with error code 0xFFFFFFFD.\n");
    // Refused resources are still objects with a null handle, so callers have to look at the
    // handle and not at the pointer.
    EXPECT_EQ(static_cast<const VulkanBuffer&>(*refused).vk, VK_NULL_HANDLE);
    EXPECT_EQ(static_cast<const VulkanTexture&>(*refusedTexture).vk, VK_NULL_HANDLE);

    // A pool of one block that is full refuses the next resource.
    std::unique_ptr<RenderPool> small = device->createPool(poolDesc(RenderHeapType::UPLOAD, 1, 1));
    // The pool picks its block size from the device's heap, so the test asks for it instead of
    // assuming a number.
    const VkDeviceSize blockSize = static_cast<const VulkanPool&>(*small).vk->getBlockSizes().at(0);
    std::unique_ptr<RenderBuffer> filling = small->createBuffer(bufferDesc(RenderHeapType::UPLOAD, blockSize));
    ASSERT_NE(static_cast<const VulkanBuffer&>(*filling).vk, VK_NULL_HANDLE);
    std::unique_ptr<RenderBuffer> overflow;
    // The filling buffer leaves no gap and the maximum of 1 forbids a second block, hence the
    // out-of-memory code again.
    printed = printedBy([&] { overflow = small->createBuffer(bufferDesc(RenderHeapType::UPLOAD, 64)); });
    EXPECT_EQ(printed.err, "vmaCreateBuffer failed with error code 0xFFFFFFFE.\n");
    EXPECT_EQ(static_cast<const VulkanBuffer&>(*overflow).vk, VK_NULL_HANDLE);
}

}  // namespace
}  // namespace torvid
