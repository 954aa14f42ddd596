// The command list's and command queue's decisions that need no device:
// barrier stages, aspects, index types, footprint rows and queue sharing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vulkan_command_list.h"
#include "vulkan_command_queue.h"
#include "vulkan_device.h"

namespace torvid {
namespace {

// The two switches say whether the device has geometry shaders and ray tracing. Vulkan forbids
// naming the stage of a feature that is not enabled, so the result depends on them.
struct StageCase {
    RenderBarrierStages stages;
    bool geometryShader;
    bool raytracing;
    VkPipelineStageFlags expected;
};

class BarrierStageTranslation : public testing::TestWithParam<StageCase> {};

TEST_P(BarrierStageTranslation, GivesTheVulkanStagesOfEachBit) {
    const StageCase& c = GetParam();
    EXPECT_EQ(toVulkanStages(c.stages, c.geometryShader, c.raytracing), c.expected);
}

// Geometry shaders add 0x40 to the graphics stages, turning 0x78E into 0x7CE. Ray tracing adds
// 0x2200000 to the compute stages only, so GRAPHICS with ray tracing stays at 0x78E. COPY and the
// empty set ignore both switches, and a combined set gives the union of its parts.
INSTANTIATE_TEST_SUITE_P(
    Stages, BarrierStageTranslation,
    testing::Values(StageCase{RenderBarrierStages{}, true, true, 0},
                    StageCase{RenderBarrierStages::GRAPHICS, false, false, 0x78E},
                    StageCase{RenderBarrierStages::GRAPHICS, true, false, 0x7CE},
                    StageCase{RenderBarrierStages::GRAPHICS, false, true, 0x78E},
                    StageCase{RenderBarrierStages::COMPUTE, false, false, 0x800},
                    StageCase{RenderBarrierStages::COMPUTE, true, true, 0x2200800},
                    StageCase{RenderBarrierStages::COPY, true, true, 0x5000},
                    StageCase{RenderBarrierStages::GRAPHICS | RenderBarrierStages::COMPUTE |
                                  RenderBarrierStages::COPY,
                              true, false, 0x7CE | 0x800 | 0x5000}));

TEST(TextureBarrierAspect, FollowsTheDepthFlagAndTheStencilFormat) {
    struct Case {
        RenderTextureFlags flags;
        RenderFormat format;
        VkImageAspectFlags expected;
    };
    // The depth flag decides first and the format only afterwards: the second row has a stencil
    // format but no DEPTH_TARGET flag, and still counts as colour. With the flag set, the stencil
    // aspect is added only for a format that has stencil.
    const Case cases[] = {
        {RenderTextureFlags::RENDER_TARGET, RenderFormat::R8G8B8A8_UNORM, VK_IMAGE_ASPECT_COLOR_BIT},
        {RenderTextureFlags{}, RenderFormat::D32_FLOAT_S8_UINT, VK_IMAGE_ASPECT_COLOR_BIT},
        {RenderTextureFlags::DEPTH_TARGET, RenderFormat::D32_FLOAT, VK_IMAGE_ASPECT_DEPTH_BIT},
        {RenderTextureFlags::DEPTH_TARGET, RenderFormat::D32_FLOAT_S8_UINT,
         VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT},
    };
    for (const Case& c : cases) {
        RenderTextureDesc desc;
        desc.flags = c.flags;
        desc.format = c.format;
        EXPECT_EQ(textureBarrierAspect(desc), c.expected) << static_cast<int>(c.format);
    }
}

TEST(IndexTypes, ComeFromTheViewFormat) {
    EXPECT_EQ(toVulkanIndexType(RenderFormat::R32_UINT), VK_INDEX_TYPE_UINT32);
    EXPECT_EQ(toVulkanIndexType(RenderFormat::R16_UINT), VK_INDEX_TYPE_UINT16);
    EXPECT_EQ(toVulkanIndexType(RenderFormat::R8_UINT), VK_INDEX_TYPE_UINT8_EXT);
    // A format that is no index type gives VK_INDEX_TYPE_MAX_ENUM, which Vulkan does not accept as
    // an index type. Callers have to pass one of the three formats above.
    EXPECT_EQ(static_cast<std::uint32_t>(toVulkanIndexType(RenderFormat::R32_FLOAT)), 0x7FFFFFFFu);
}

// Vulkan wants the buffer's row length and image height in texels, and for block-compressed
// formats as multiples of the block size. BC1 and BC7 blocks are 4 texels wide and high, so 10
// becomes (10 + 3) / 4 * 4 = 12, while an uncompressed format keeps 10.
TEST(FootprintCopies, RoundBlockCompressedRowsToWholeBlocks) {
    struct Case {
        RenderFormat format;
        std::uint32_t expectedRows;
    };
    const Case cases[] = {{RenderFormat::BC1_UNORM, 12}, {RenderFormat::BC7_UNORM_SRGB, 12},
                          {RenderFormat::R8G8B8A8_UNORM, 10}};
    for (const Case& c : cases) {
        RenderTextureDesc desc;
        desc.format = c.format;
        RenderTextureCopyLocation footprint;
        footprint.type = RenderTextureCopyType::PLACED_FOOTPRINT;
        footprint.placedFootprint = {c.format, 10, 10, 1, 10, 256};
        RenderTextureCopyLocation subresource;
        subresource.type = RenderTextureCopyType::SUBRESOURCE;
        // Mip level 2 and array layer 3 differ, so a swap of the two would show in the checks
        // below.
        subresource.subresource = {2, 3};
        const VkBufferImageCopy region = footprintCopyRegion(footprint, subresource, desc, 4, 5, 0);
        EXPECT_EQ(region.bufferRowLength, c.expectedRows);
        EXPECT_EQ(region.bufferImageHeight, c.expectedRows);
        EXPECT_EQ(region.bufferOffset, 256u);
        EXPECT_EQ(region.imageSubresource.mipLevel, 2u);
        EXPECT_EQ(region.imageSubresource.baseArrayLayer, 3u);
        EXPECT_EQ(region.imageSubresource.layerCount, 1u);
        EXPECT_EQ(region.imageOffset.x, 4);
        EXPECT_EQ(region.imageOffset.y, 5);
        // The extent stays at the real 10 texels. Only the buffer's layout is rounded, so the copy
        // does not claim texels outside the requested area.
        EXPECT_EQ(region.imageExtent.width, 10u);
        EXPECT_EQ(region.imageExtent.height, 10u);
        EXPECT_EQ(region.imageExtent.depth, 1u);
    }
}

TEST(QueueSharing, TakesTheQueueWithFewestCommandQueuesEarliestOnATie) {
    struct Case {
        std::vector<int> sharers;
        std::uint32_t expected;
    };
    // The numbers are the command queues already on each queue. For 2, 1, 1 the smallest count is
    // 1, found at indexes 1 and 2, and the earlier one wins. For 1, 2, 0, 0 the result is 2 for
    // the same reason.
    const Case cases[] = {{{0}, 0}, {{0, 0}, 0}, {{1, 0}, 1}, {{1, 1}, 0}, {{2, 1, 1}, 1}, {{1, 2, 0, 0}, 2}};
    for (const Case& c : cases) {
        std::vector<VulkanQueue> queues(c.sharers.size());
        // Stand-in addresses only: they are counted, never used.
        std::vector<char> sharers(16);
        // Queue i takes its addresses from i * 4 onwards, so no two command queues look alike. The
        // 16 bytes suffice for four queues with up to four sharers each; a larger row needs a
        // larger buffer and step.
        for (std::size_t i = 0; i < c.sharers.size(); i++) {
            for (int j = 0; j < c.sharers[i]; j++)
                queues[i].virtualQueues.insert(reinterpret_cast<VulkanCommandQueue*>(&sharers[i * 4 + j]));
        }
        EXPECT_EQ(leastSharedQueue(queues), c.expected);
    }
}

}  // namespace
}  // namespace torvid
