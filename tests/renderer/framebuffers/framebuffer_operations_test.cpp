// The framebuffer operations pass on the recording double: preparation of
// tile copies and reinterpretations, skipped operations, the clamp of a
// copy to its render target, and the reinterpretation descriptor sets.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "framebuffer_double.h"
#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/present_queue.h"
#include "lumbrix/projection.h"
#include "lumbrix/scratch_texture_pool.h"

namespace {

using namespace Lumbrix;

// Builds operations by hand, prepares them and executes them on the recording device, so tests can
// check the manager's bookkeeping and the logged commands without a GPU. Preparation creates
// copies and targets; execution records the draws and dispatches. Tests clear the log between the
// two to count the commands of execution alone.
class FramebufferOperations : public framebuffer_double::FramebufferDouble {
protected:
    // A tile-copy operation of the framebuffer at `address`.
    static FramebufferOperation tileCopy(std::uint64_t id, std::uint32_t address, std::uint32_t left,
                                         std::uint32_t top, std::uint32_t right, std::uint32_t bottom) {
        FramebufferTile tile;
        tile.address = address;
        tile.siz = 2;
        tile.left = left;
        tile.top = top;
        tile.right = right;
        tile.bottom = bottom;
        return FramebufferManager::makeTileCopyOperation(id, tile);
    }

    static FramebufferOperation reinterpret(std::uint64_t source, std::uint64_t destination, std::uint8_t fromSiz,
                                            std::uint8_t toSiz) {
        // Value-initialised, so fields not set below are zero. `source` and `destination` are tile
        // copy ids, not addresses; the source copy has to be prepared before or earlier in the
        // same list.
        ReinterpretFields fields{};
        fields.sourceSiz = fromSiz;
        fields.destinationTileCopyId = destination;
        fields.destinationSiz = toSiz;
        fields.destinationFmt = 0;
        fields.scaleFlagX = 1;
        fields.reinterpreted = 1;
        fields.texelMask[0] = fields.texelMask[1] = 0xFFFFFFFF;
        return FramebufferManager::makeReinterpretOperation(source, fields);
    }

    void prepare(const std::vector<FramebufferOperation>& operations) {
        // Prepares at scale 1. Targets add up in `used` over several calls.
        manager.prepareOperations(worker.get(), operations, 1.0f, 1.0f, targets, used);
    }
    void execute(const std::vector<FramebufferOperation>& operations) {
        manager.executeOperations(worker.get(), uploads, snapshot, &library, nullptr, operations, targets, 0, 0);
    }

    FramebufferManager manager;
    ScratchTexturePool uploads;
    RDRAMSnapshot snapshot;
    std::set<RenderTarget*> used;
};

TEST_F(FramebufferOperations, ATileCopyOfAnErasedFramebufferDrawsNothing) {
    manager.get(0x100000, 2, 64, 32);
    const std::vector<FramebufferOperation> operations = {tileCopy(1, 0x100000, 0, 0, 32, 16)};
    prepare(operations);
    EXPECT_EQ(manager.tileCopies.at(1).width, 32u);
    // The prepared copy still exists, but the record it was to read from is gone by the time the
    // operation runs.
    manager.eraseFramebuffers({0x100000});
    device.log.clear();
    execute(operations);
    EXPECT_EQ(count("drawInstanced"), 0);
}

TEST_F(FramebufferOperations, ATileCopyOfAFramebufferNeverSeenIsInvalid) {
    const std::vector<FramebufferOperation> operations = {tileCopy(1, 0x100000, 0, 0, 32, 16)};
    prepare(operations);
    // Preparation still makes an entry for the id and marks it invalid, which lets later steps
    // find it and skip it.
    EXPECT_EQ(manager.tileCopies.at(1).invalid, 1);
    device.log.clear();
    execute(operations);
    EXPECT_EQ(count("drawInstanced"), 0);
}

TEST_F(FramebufferOperations, PreparingSizesTheCopyAndItsNewColourTarget) {
    manager.get(0x100000, 2, 64, 32);
    prepare({tileCopy(1, 0x100000, 8, 4, 40, 20)});
    // The same rectangle under another id at scale 2, to set scaled against unscaled numbers.
    manager.prepareOperations(worker.get(), {tileCopy(2, 0x100000, 8, 4, 40, 20)}, 2.0f, 2.0f, targets, used);
    const TileCopy& copy = manager.tileCopies.at(1);
    // 40 - 8 = 32 by 20 - 4 = 16 pixels.
    EXPECT_EQ(copy.width, 32u);
    EXPECT_EQ(copy.height, 16u);
    EXPECT_EQ(copy.left, 8u);
    EXPECT_EQ(copy.top, 4u);
    EXPECT_EQ(copy.textureWidth, 32u);
    // The texture may be larger than the copy: 32 rows are allocated for 16. Sampling has to go by
    // width and height, not by the texture's size.
    EXPECT_EQ(copy.textureHeight, 32u);
    // The first preparation had to create the colour target. No depth target is involved, as the
    // framebuffer was not last used as depth.
    EXPECT_EQ(copy.colorTargetNew, 1);
    EXPECT_EQ(copy.depthTargetNew, 0);
    EXPECT_NE(copy.framebuffer, nullptr);
    const TileCopy& scaled = manager.tileCopies.at(2);
    EXPECT_EQ(scaled.width, 64u);
    EXPECT_EQ(scaled.left, 16u);
    // The vertical dither offset is the scaled top edge, 4 * 2 = 8.
    EXPECT_EQ(scaled.ditherOffset[1], 8u);
    RenderTarget* target = targets.get({0x100000, 64, 2, 1});
    EXPECT_EQ(target->width, 128u);  // grown by the second, scaled preparation
    EXPECT_EQ(used.count(target), 1u);
}

TEST_F(FramebufferOperations, ACopyBeyondItsTargetIsClampedAndTheViewportShrinksWithIt) {
    manager.get(0x100000, 2, 64, 32);
    // Columns 48 to 80 reach 16 past the framebuffer's width of 64, while the height fits exactly.
    const std::vector<FramebufferOperation> operations = {tileCopy(1, 0x100000, 48, 0, 80, 32)};
    prepare(operations);
    // Cleared after preparation, so the last entries read below belong to the copy's draw.
    device.pushConstants.clear();
    device.viewports.clear();
    execute(operations);
    // Mirrors the first 16 bytes of the pushed block; anything that follows them is not looked at.
    struct {
        float uvScroll[2], uvScale[2];
    } constants{};
    ASSERT_FALSE(device.pushConstants.empty());
    std::memcpy(&constants, device.pushConstants.back().data(), sizeof(constants));
    EXPECT_FLOAT_EQ(constants.uvScroll[0], 48.0f);
    EXPECT_FLOAT_EQ(constants.uvScale[0], 16.0f);  // 64 - 48, not the copy's 32
    EXPECT_FLOAT_EQ(constants.uvScale[1], 32.0f);
    // The viewport has to shrink along with the UV scale; otherwise the 16 valid columns would be
    // stretched over 32.
    EXPECT_FLOAT_EQ(device.viewports.back().width, 16.0f);
    EXPECT_FLOAT_EQ(device.viewports.back().height, 32.0f);
}

TEST_F(FramebufferOperations, EightBitTexelsOfWidth64ReadAsSixteenBitHalveTheWidth) {
    manager.get(0x100000, 2, 64, 32);
    // The order matters: the reinterpretation takes its size from copy 1, which the first
    // operation sets up.
    const std::vector<FramebufferOperation> operations = {tileCopy(1, 0x100000, 0, 0, 64, 8), reinterpret(1, 2, 1, 2)};
    prepare(operations);
    const TileCopy& destination = manager.tileCopies.at(2);
    // A row keeps its bytes: 64 texels of 1 byte are 32 texels of 2. The sample scale is the ratio
    // of widths, 64 / 32 = 2.
    EXPECT_EQ(destination.width, 32u);
    EXPECT_EQ(destination.height, 8u);
    EXPECT_FLOAT_EQ(destination.sampleScale, 2.0f);
    EXPECT_EQ(destination.textureWidth, 32u);
    // The destination is written by a compute dispatch rather than drawn into, so it needs no
    // framebuffer object.
    EXPECT_EQ(destination.framebuffer, nullptr);

    manager.prepareOperations(worker.get(), {reinterpret(1, 3, 2, 1)}, 1.0f, 1.0f, targets, used);
    // The opposite direction, from copy 1 of the earlier call: 64 texels of 2 bytes are 128 of 1
    // byte, with a scale of 64 / 128 = 0.5.
    EXPECT_EQ(manager.tileCopies.at(3).width, 128u);
    EXPECT_FLOAT_EQ(manager.tileCopies.at(3).sampleScale, 0.5f);
}

TEST_F(FramebufferOperations, ASecondReinterpretationTakesTheNextDescriptorSet) {
    manager.get(0x100000, 2, 64, 32);
    const std::vector<FramebufferOperation> operations = {tileCopy(1, 0x100000, 0, 0, 64, 8), reinterpret(1, 2, 1, 2),
                                                          reinterpret(1, 3, 1, 2)};
    prepare(operations);
    device.log.clear();
    execute(operations);
    // One set for each dispatch. In Vulkan, rewriting a set that an unfinished recording has bound
    // would invalidate that recording, so the second operation cannot reuse the first one's set.
    EXPECT_EQ(manager.reinterpretSets.size(), 2u);
    EXPECT_EQ(manager.reinterpretSetsUsed, 2u);
    EXPECT_NE(manager.reinterpretSets[0], manager.reinterpretSets[1]);
    // Both destinations are 32x8 texels, and the group counts are 32 / 8 = 4 and 8 / 8 = 1.
    EXPECT_EQ(count("dispatch 4 1 1"), 2);
    EXPECT_NE(manager.dummyTLUT, nullptr);  // no palette
    // The next workload reuses the two sets.
    manager.resetReinterpretSets();
    execute(operations);
    // The reset rewinds the use count and keeps the sets allocated; without it the pool would have
    // grown to four.
    EXPECT_EQ(manager.reinterpretSets.size(), 2u);
}

TEST_F(FramebufferOperations, AReinterpretationOfACopyWithoutTextureIsSkipped) {
    // Copy 5 was not made by an earlier operation, so there is no source texture to read.
    const std::vector<FramebufferOperation> operations = {reinterpret(5, 6, 1, 2)};
    prepare(operations);
    EXPECT_EQ(manager.tileCopies.at(5).invalid, 1);
    device.log.clear();
    execute(operations);
    EXPECT_EQ(count("dispatch"), 0);
    // The skip comes before a descriptor set is taken, so an invalid operation uses up none.
    EXPECT_TRUE(manager.reinterpretSets.empty());
}

TEST_F(FramebufferOperations, AnUploadDrawsOnlyIntoATargetThatExistsForTheLastUsage) {
    Framebuffer& f = manager.get(0x100000, 2, 64, 32);
    ScratchTexture* scratch = uploads.acquire(worker.get(), false, 64, 32, false);
    // Kind 1, the framebuffer's address, and the id by which the pool finds the scratch texture.
    const std::vector<FramebufferOperation> operations = {{1, 0x100000, scratch->id}};
    device.log.clear();
    // The same operation runs three times, with one missing condition supplied before each repeat.
    // The log is not cleared in between, so the final count of 1 also shows that the first two
    // runs drew nothing.
    execute(operations);  // never drawn: lastUsage 0
    f.lastUsage = 1;
    execute(operations);  // its target has no textures yet
    EXPECT_EQ(count("drawInstanced"), 0);
    // The key repeats the record's address, width and size, with role 1 to match lastUsage. The
    // resize gives the target its textures.
    targets.get({0x100000, 64, 2, 1})->resize(worker.get(), 64, 32);
    execute(operations);
    EXPECT_EQ(count("drawInstanced 3 1"), 1);
}

// A framebuffer the CPU rewrote while it is shown: the present gets one
// RDRAM upload of it, even when so much changed that a display list's check
// would drop the framebuffer, and applying the present's changes draws the
// upload into the shown target.
TEST_F(FramebufferOperations, APresentsChangeIsOneUploadDrawnIntoTheShownTarget) {
    std::vector<std::uint8_t> rdram(0x200000, 0x5A);
    Framebuffer& f = manager.get(0x100000, 2, 64, 32);
    f.lastUsage = 1;
    f.gpuBytes = 64 * 32 * 2;
    // All 4096 drawn bytes count as changed, far above the quarter at which uploadChanged would
    // discard the record.
    f.cpuChangedBytes = static_cast<std::int32_t>(f.gpuBytes);
    targets.get({0x100000, 64, 2, 1})->resize(worker.get(), 64, 32);
    std::vector<FramebufferChange> changes;
    std::vector<Framebuffer*> changed;
    manager.recordChanges(worker.get(), changes, f, rdram.data(), uploads, changed, &library);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, 1u);
    EXPECT_EQ(changes[0].address, 0x100000u);
    // The change carries an id instead of a pointer, so the scratch texture has to stay in the
    // pool until the change is applied.
    EXPECT_NE(uploads.find(changes[0].scratchTextureId), nullptr);
    device.log.clear();
    manager.applyChanges(worker.get(), uploads, changes, targets, 1.0f, 1.0f, 0, &library);
    EXPECT_EQ(count("drawInstanced 3 1"), 1);
    changes[0].kind = 2;  // only RDRAM uploads are drawn
    device.log.clear();
    manager.applyChanges(worker.get(), uploads, changes, targets, 1.0f, 1.0f, 0, &library);
    EXPECT_EQ(count("drawInstanced"), 0);
}

// After a frame rendered to RAM has been written back, the framebuffers the
// GPU drew count as unchanged; a CPU write afterwards is seen.
TEST_F(FramebufferOperations, AfterTheWriteBackOnlyCPUWritesCountAsChanges) {
    std::vector<std::uint8_t> rdram(0x200000, 0);
    Framebuffer& f = manager.get(0x100000, 2, 64, 32);
    f.gpuBytes = 64 * 32 * 2;
    // Stands in for pixels that a download would have put into guest memory.
    std::memset(rdram.data() + 0x100000, 0x77, f.gpuBytes);  // what the GPU drew
    // Also stores the digest of the written bytes; otherwise the check below would compare them
    // with the initial 0 and report the record.
    manager.writeBackFramebuffers(rdram.data());
    std::vector<Framebuffer*> changed;
    manager.collectChanged(rdram.data(), changed, false);
    EXPECT_TRUE(changed.empty());
    // Byte 100 lies within the 4096-byte extent and changes from 0x77 to 0x01, enough to alter the
    // digest.
    rdram[0x100000 + 100] = 0x01;
    manager.collectChanged(rdram.data(), changed, false);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], &f);
}

}  // namespace
