// A whole synthetic F3DEX2 frame decoded on the CPU into a workload, checked
// as a summary: framebuffer pairs and their flush reasons, draw calls with
// their shader descriptions, the load records, TMEM after the full sync and
// the DP interrupt.
#include <tuple>
#include <vector>

#include "decoder_fixture.h"
#include "lumbrix/workload_queue.h"
#include "testbench/f3dex2_frame.h"

namespace decoder_tests {
namespace {

using testbench::F3DEX2Frame;

struct CallSummary {
    std::uint32_t pair, projectionType, triangles, cycleType, ccL, ccH, omL;
    bool operator==(const CallSummary&) const = default;
};
std::ostream& operator<<(std::ostream& os, const CallSummary& c) {
    return os << "{pair " << c.pair << ", projection " << c.projectionType << ", triangles " << c.triangles
              << ", cycle " << c.cycleType << std::hex << ", ccL 0x" << c.ccL << ", ccH 0x" << c.ccH << ", omL 0x"
              << c.omL << std::dec << "}";
}

class FrameDecode : public DecoderTest {};

TEST_F(FrameDecode, AnF3DEX2FrameBecomesTheExpectedWorkload) {
    selectMicrocode("F3DEX2.fifo 2.05");
    const testbench::DisplayListBuilder frame = F3DEX2Frame::write(mem);
    EXPECT_EQ(run(frame), "");

    // The full sync handed the workload on and raised the DP interrupt.
    EXPECT_EQ(miInterrupt & 0x20u, 0x20u);
    const Workload& w = state->workloadQueue().workloads[state->lastWorkloadIndex];
    EXPECT_EQ(state->displayListStack.size(), 0u);  // every call returned

    ASSERT_EQ(w.pairCount, 2u);
    EXPECT_EQ(w.framebufferPairs[0].colorAddress, F3DEX2Frame::colorA);
    EXPECT_EQ(w.framebufferPairs[0].depthAddress, F3DEX2Frame::depth);
    EXPECT_EQ(w.framebufferPairs[0].flushReason, 1u);  // the next pair samples its colour image
    EXPECT_EQ(w.framebufferPairs[1].colorAddress, F3DEX2Frame::colorB);
    EXPECT_EQ(w.framebufferPairs[1].flushReason, 5u);  // all display lists processed

    std::vector<CallSummary> calls;
    for (std::uint32_t p = 0; p < w.pairCount; ++p) {
        const FramebufferPair& pair = w.framebufferPairs[p];
        for (std::uint32_t j = 0; j < pair.projectionCount; ++j) {
            const Projection& projection = pair.projections[j];
            for (std::uint32_t k = 0; k < projection.drawCallCount; ++k) {
                const DrawCall& call = projection.drawCalls[k];
                calls.push_back({p, projection.type, call.triangleCount, (call.renderParams.omH >> 20) & 3,
                                 call.renderParams.ccL, call.renderParams.ccH, call.renderParams.omL});
            }
        }
    }
    const std::uint32_t ccL = 0xFC000000u | F3DEX2Frame::combineHigh;
    const std::uint32_t ccH = F3DEX2Frame::combineLow;
    const std::uint32_t omL = F3DEX2Frame::renderMode;
    const std::vector<CallSummary> expected = {
        {0, Projection::Orthographic, 2, 0, ccL, ccH, omL},  // the quad of the nested lists
        {0, Projection::Rectangle, 2, 3, ccL, ccH, omL},     // the fill
        {0, Projection::Rectangle, 2, 2, ccL, ccH, omL},     // the copy-mode texture rectangle
        {1, Projection::Rectangle, 2, 0, ccL, ccH, omL},     // the rectangle that samples image A
    };
    EXPECT_EQ(calls, expected);

    ASSERT_EQ(w.loadOperations.size(), 2u);
    const LoadOperation& block = w.loadOperations[0];
    EXPECT_EQ(block.kind, 1u);
    EXPECT_EQ(block.tileIndex, 7);
    EXPECT_EQ(block.lrs, 63);
    EXPECT_EQ(block.lrt, 0);
    EXPECT_EQ(block.textureImage.address, F3DEX2Frame::segmentBase + F3DEX2Frame::textureData);
    const LoadOperation& tile = w.loadOperations[1];
    EXPECT_EQ(tile.kind, 0u);
    EXPECT_EQ(tile.textureImage.address, F3DEX2Frame::colorA);
    EXPECT_EQ(tile.tile.tmem, 256);
    EXPECT_EQ(tile.lrs, 60);
    EXPECT_EQ(tile.lrt, 60);

    // TMEM after the replay: the block as it lies in guest memory (dxt 0:
    // one row, no swaps), and 16 rows of 32 bytes of image A at word 256,
    // odd rows with the halves of each 64-bit word swapped.
    for (std::uint32_t i = 0; i < F3DEX2Frame::textureBytes; ++i) {
        ASSERT_EQ(rdp().tmem[i], F3DEX2Frame::textureByte(i)) << i;
    }
    for (std::uint32_t r = 0; r < 16; ++r) {
        for (std::uint32_t i = 0; i < 32; ++i) {
            ASSERT_EQ(rdp().tmem[(2048 + r * 32 + i) ^ ((r & 1) * 4)], F3DEX2Frame::colorAByte(r * 32 + i))
                << r << " " << i;
        }
    }
}

}  // namespace
}  // namespace decoder_tests
