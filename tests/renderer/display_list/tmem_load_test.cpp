// The RDP's texture-memory loads: the TMEM bytes a replayed load writes, the
// records and messages a load command leaves in the workload, and the
// framebuffer bookkeeping of a load that reads what a pair drew.
#include <xxhash.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumbrix/draw_call.h"
#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/rdp.h"
#include "lumbrix/state.h"
#include "lumbrix/texture_cache.h"
#include "testbench/lumbrix_fakes.h"

namespace {

using namespace Lumbrix;

constexpr std::uint32_t image = 0x1000;
// Fills both TMEM and the expected image, so a byte a load should have left alone is checked too.
constexpr std::uint8_t untouched = 0xEE;

class TmemLoads : public testing::Test {
protected:
    void SetUp() override {
        // The fakes' log outlives a single test, so it is emptied both before and after.
        testbench::lumbrix_fakes::log().clear();
        // Sentinel bytes: every guest byte tells its address.
        rdram.resize(1 << 20);
        // 37 is odd, so the 256 bytes of one page all differ, and i >> 8 shifts the pattern from
        // page to page. A load that reads from a nearby wrong address therefore shows.
        for (std::size_t i = 0; i < rdram.size(); i++) rdram[i] = static_cast<std::uint8_t>((i * 37 + (i >> 8)) & 0xFF);
        state = std::make_unique<State>(rdram.data(), &miInterrupt, nullptr);
        std::memset(rdp().tmem, untouched, sizeof(rdp().tmem));
        expected.fill(untouched);
    }
    void TearDown() override { testbench::lumbrix_fakes::log().clear(); }
    RDP& rdp() { return *state->rdp; }
    Workload& workload() { return state->currentWorkload(); }
    // The guest byte at `address` (32-bit words stored in host order).
    std::uint8_t g(std::uint32_t address) const { return rdram[address ^ 3]; }
    void expectTmem() {
        for (std::uint32_t i = 0; i < 4096; i++) {
            // The assertion ends this helper at the first wrong byte, and the calling test goes
            // on.
            ASSERT_EQ(rdp().tmem[i], expected[i]) << "TMEM byte " << i;
        }
    }

    static TileDescriptor tile(std::uint8_t fmt, std::uint8_t siz, std::uint16_t line, std::uint16_t tmem,
                               std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt) {
        // Tile and TLUT loads take inclusive coordinates in quarter texels, so 0 to 124 is 32
        // texels. A block load takes whole texels and has its dxt in lrt. line and tmem count
        // 8-byte words. Fields not passed keep their defaults.
        TileDescriptor t;
        t.fmt = fmt;
        t.siz = siz;
        t.line = line;
        t.tmem = tmem;
        t.uls = uls;
        t.ult = ult;
        t.lrs = lrs;
        t.lrt = lrt;
        return t;
    }

    std::vector<std::uint8_t> rdram;
    std::uint32_t miInterrupt = 0;
    std::unique_ptr<State> state;
    std::array<std::uint8_t, 4096> expected{};
};

// --- TMEM bytes --------------------------------------------------------------

TEST_F(TmemLoads, ASixteenBitTileLoadSwapsTheHalvesOfItsSecondRow) {
    // 32 texels (uls 0, lrs 124), 2 rows, line 8: 64 bytes a row.
    rdp().performLoadTile(tile(0, 2, 8, 0, 0, 0, 124, 4), {image, 0, 2, 32}, false);
    for (std::uint32_t i = 0; i < 64; i++) expected[i] = g(image + i);
    // Odd rows have the two 4-byte halves of each 8-byte word exchanged, which is i ^ 4: source
    // byte 64 goes to TMEM byte 68, and source byte 68 to 64.
    for (std::uint32_t i = 0; i < 64; i++) expected[64 + (i ^ 4)] = g(image + 64 + i);
    expectTmem();
}

TEST_F(TmemLoads, AnRGBA32WordIsSplitBetweenTheTwoHalves) {
    rdp().performLoadTile(tile(0, 3, 2, 0, 0, 0, 4, 0), {image, 0, 3, 2}, false);
    expected[0] = g(image + 0);
    expected[1] = g(image + 1);
    expected[2] = g(image + 4);
    expected[3] = g(image + 5);
    // Bytes 2 and 3 of a texel go to the same offset as bytes 0 and 1, but 0x800 higher, in the
    // upper half.
    expected[0x800] = g(image + 2);
    expected[0x801] = g(image + 3);
    expected[0x802] = g(image + 6);
    expected[0x803] = g(image + 7);
    expectTmem();
}

TEST_F(TmemLoads, ABlockLoadWithDxt2048SwapsEverySecondWordAndSkipsALine) {
    // 4 words (lrs 15 of 16-bit texels), dxt 2048, line 1.
    rdp().performLoadBlock(tile(0, 2, 1, 0, 0, 0, 15, 2048), {image, 0, 2, 64}, false);
    // With dxt 2048 each word begins a new row. A row adds one line of 8 bytes on top of the 8
    // bytes of the word itself, so word w starts at 16 x w. Odd words have their halves exchanged:
    // word 1 puts its first byte at 16 + 4 = 20.
    for (std::uint32_t w = 0; w < 4; w++)
        for (std::uint32_t i = 0; i < 8; i++) expected[16 * w + (i ^ ((w & 1) * 4))] = g(image + 8 * w + i);
    expectTmem();
}

TEST_F(TmemLoads, ATlutLoadWritesEachEntryFourTimes) {
    // 16 entries (lrs 60) into the upper half.
    rdp().performLoadTLUT(tile(0, 0, 1, 256, 0, 0, 60, 0), {image, 0, 2, 16}, false);
    // Each 2-byte entry is repeated across one 8-byte word, so entry 1 fills bytes 2056 to 2063.
    // TMEM word 256 is byte 2048, the start of the upper half.
    for (std::uint32_t e = 0; e < 16; e++) {
        for (std::uint32_t j = 0; j < 4; j++) {
            expected[2048 + 8 * e + 2 * j] = g(image + 2 * e);
            expected[2048 + 8 * e + 2 * j + 1] = g(image + 2 * e + 1);
        }
    }
    expectTmem();
}

TEST_F(TmemLoads, RowsThatWrapRoundTmemTwiceSkipTheFirstRow) {
    // line 256 (2048 bytes a row), 8 words a row, 3 rows: rows 1 and 2 stay.
    rdp().performLoadTile(tile(0, 2, 256, 0, 0, 0, 124, 8), {image, 0, 2, 32}, false);
    // Row starts are 0, 2048 and 4096, the last of which wraps to 0. Rows 0 and 2 thus share their
    // place and only row 2's bytes remain there; row 1 is odd and swapped.
    for (std::uint32_t i = 0; i < 64; i++) expected[2048 + (i ^ 4)] = g(image + 64 + i);
    for (std::uint32_t i = 0; i < 64; i++) expected[i] = g(image + 128 + i);
    expectTmem();
}

TEST_F(TmemLoads, WordsBeyondTheEndWrapToTheStart) {
    // 4 words from TMEM word 510: bytes 4080, 4088, then 0 and 8.
    rdp().performLoadTile(tile(0, 2, 4, 510, 0, 0, 60, 0), {image, 0, 2, 16}, false);
    // 510 x 8 = 4080; the third word would start at 4096 and is taken modulo the 4096 bytes.
    const std::uint32_t at[4] = {4080, 4088, 0, 8};
    for (std::uint32_t w = 0; w < 4; w++)
        for (std::uint32_t i = 0; i < 8; i++) expected[at[w] + i] = g(image + 8 * w + i);
    expectTmem();
}

TEST_F(TmemLoads, RGBA32WordsWrapInsideEachHalf) {
    // 4 words from TMEM word 255: lower-half bytes 2040, 2044, then 0 and 4.
    rdp().performLoadTile(tile(0, 3, 4, 255, 0, 0, 28, 0), {image, 0, 3, 8}, false);
    // Each source word puts 4 bytes in each half, from 255 x 8 = 2040 on. The offset wraps at
    // 2048, so the third word returns to 0 and does not spill into the upper half.
    const std::uint32_t at[4] = {2040, 2044, 0, 4};
    const std::uint32_t lower[4] = {0, 1, 4, 5};
    const std::uint32_t upper[4] = {2, 3, 6, 7};
    for (std::uint32_t w = 0; w < 4; w++) {
        for (std::uint32_t k = 0; k < 4; k++) {
            expected[at[w] + k] = g(image + 8 * w + lower[k]);
            expected[0x800 + at[w] + k] = g(image + 8 * w + upper[k]);
        }
    }
    expectTmem();
}

TEST_F(TmemLoads, RowsOrEntriesBelowTheFirstAreAnEmptyLoad) {
    // The tile has ult 8 above lrt 4, and the TLUT uls 60 above lrs 0. Neither difference may turn
    // into a huge unsigned count, so TMEM has to keep its fill.
    rdp().performLoadTile(tile(0, 2, 8, 0, 0, 8, 124, 4), {image, 0, 2, 32}, false);
    rdp().performLoadTLUT(tile(0, 0, 1, 256, 60, 0, 0, 0), {image, 0, 2, 16}, false);
    expectTmem();
}

TEST_F(TmemLoads, RecordedLoadsReplayIntoTmemWithoutNewRecords) {
    // The three commands record; replaying their records writes TMEM as the
    // cases above: the 16-bit tile at word 0, the block at word 32, the TLUT
    // at word 256.
    rdp().setTextureImage(0, 2, 32, image);
    rdp().setTile(1, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0);
    rdp().loadTile(1, 0, 0, 124, 4);
    rdp().setTile(2, 0, 2, 1, 32, 0, 0, 0, 0, 0, 0, 0);
    rdp().loadBlock(2, 0, 0, 15, 2048);
    rdp().setTile(3, 0, 0, 1, 256, 0, 0, 0, 0, 0, 0, 0);
    rdp().loadTLUT(3, 0, 0, 60, 0);
    // Copying keeps the replay loop below independent of the workload's own list, whose size is
    // checked afterwards.
    const std::vector<LoadOperation> recorded = workload().loadOperations;
    ASSERT_EQ(recorded.size(), 3u);
    expectTmem();  // recording wrote nothing

    for (const LoadOperation& operation : recorded) rdp().replayLoad(operation);
    for (std::uint32_t i = 0; i < 64; i++) expected[i] = g(image + i);
    for (std::uint32_t i = 0; i < 64; i++) expected[64 + (i ^ 4)] = g(image + 64 + i);
    // TMEM word 32 is byte 256, so the block's words start there, with the spacing and swap of a
    // dxt of 2048.
    for (std::uint32_t w = 0; w < 4; w++)
        for (std::uint32_t i = 0; i < 8; i++) expected[256 + 16 * w + (i ^ ((w & 1) * 4))] = g(image + 8 * w + i);
    for (std::uint32_t e = 0; e < 16; e++) {
        for (std::uint32_t j = 0; j < 4; j++) {
            expected[2048 + 8 * e + 2 * j] = g(image + 2 * e);
            expected[2048 + 8 * e + 2 * j + 1] = g(image + 2 * e + 1);
        }
    }
    expectTmem();
    EXPECT_EQ(workload().loadOperations.size(), 3u);
    EXPECT_TRUE(workload().messages.empty());

    // A record of no known kind writes nothing.
    LoadOperation unknown = recorded[0];
    unknown.kind = 3;
    // Word 400 is byte 3200, which no earlier load reached, so an unwanted write would show
    // against the fill.
    unknown.tile.tmem = 400;
    rdp().replayLoad(unknown);
    expectTmem();
}

// --- Records and messages ----------------------------------------------------

TEST_F(TmemLoads, LoadsAppendTheirRecordsInOrderAndMarkTheTextureCategory) {
    rdp().setTextureImage(0, 2, 32, image);
    rdp().setTile(1, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0);
    // Cleared after the image and tile commands so that the next check sees the load's effect
    // alone.
    state->dirtyMask = 0;
    rdp().loadTile(1, 0, 0, 124, 4);
    EXPECT_EQ(state->dirtyMask, 1u << 8);
    rdp().loadBlock(1, 0, 0, 15, 2048);
    rdp().loadTLUT(1, 0, 0, 60, 0);
    const std::vector<LoadOperation>& loads = workload().loadOperations;
    ASSERT_EQ(loads.size(), 3u);
    // Kind 0 is a tile load, 1 a block load and 2 a TLUT load; replaying a record depends on this
    // number.
    EXPECT_EQ(loads[0].kind, 0u);
    EXPECT_EQ(loads[1].kind, 1u);
    EXPECT_EQ(loads[2].kind, 2u);
    EXPECT_EQ(loads[0].tileIndex, 1);
    // The load writes its coordinates into the tile before recording, so the record's copy of the
    // tile carries them although setTile passed zeros.
    EXPECT_EQ(loads[0].tile.lrs, 124);
    EXPECT_EQ(loads[0].tile.lrt, 4);
    EXPECT_EQ(loads[1].tile.lrt, 2048);  // the block load's dxt
    EXPECT_EQ(loads[1].lrt, 2048);
    EXPECT_EQ(loads[2].lrs, 60);
    EXPECT_EQ(loads[2].textureImage.address, image);
    EXPECT_EQ(loads[2].textureImage.width, 32);
    // Recording writes no TMEM.
    expectTmem();
}

TEST_F(TmemLoads, DroppedLoadsStoreTheirCoordinatesAndRecordNothing) {
    state->dirtyMask = 0;
    // 40 > 20 makes the rectangle empty. The tile still takes the coordinates, since the command
    // sets them whether or not anything is loaded.
    rdp().loadTile(2, 40, 1, 20, 3);  // uls > lrs
    EXPECT_EQ(rdp().tiles[2].uls, 40);
    EXPECT_EQ(rdp().tiles[2].ult, 1);
    EXPECT_EQ(rdp().tiles[2].lrs, 20);
    EXPECT_EQ(rdp().tiles[2].lrt, 3);
    // An lrs of 2048 is out of range for a block load even with uls 0, so it is dropped like the
    // reversed one below.
    rdp().loadBlock(3, 0, 5, 2048, 100);  // lrs 2048
    EXPECT_EQ(rdp().tiles[3].ult, 5);
    EXPECT_EQ(rdp().tiles[3].lrs, 2048);
    EXPECT_EQ(rdp().tiles[3].lrt, 100);
    rdp().loadBlock(3, 9, 0, 8, 100);  // uls > lrs
    EXPECT_EQ(rdp().tiles[3].uls, 9);
    EXPECT_TRUE(workload().loadOperations.empty());
    EXPECT_EQ(state->dirtyMask, 0u);
}

class DeveloperMessages : public TmemLoads {
protected:
    void developerMode(bool on) {
        // setup receives a pointer to user, so it is a member and not a local that would end with
        // this call.
        user.developerMode = on;
        StateExternal external;
        external.userConfig = &user;
        state->setup(external);
    }
    UserConfiguration user;
};

TEST_F(DeveloperMessages, NameTheLoadIndexAndBothTlutMismatches) {
    developerMode(true);
    rdp().setTextureImage(0, 2, 32, image);
    rdp().setTile(0, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0);
    rdp().loadTile(0, 0, 0, 124, 4);  // matching sizes: no message
    rdp().setTile(4, 0, 1, 8, 0, 0, 0, 0, 0, 0, 0, 0);
    rdp().loadTile(4, 0, 0, 124, 4);
    rdp().loadBlock(4, 0, 0, 15, 2048);
    rdp().setTextureImage(0, 3, 32, image);
    rdp().setTile(5, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0);
    rdp().loadTLUT(5, 0, 0, 60, 0);
    const std::vector<WorkloadMessage>& m = workload().messages;
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].text,
              "Load Operation #1: RDP::loadTile called with texture image siz 2 and tile descriptor #4 with siz 1. "
              "Pixel size mismatch might not work correctly.");
    EXPECT_EQ(m[1].text,
              "Load Operation #2: RDP::loadBlock called with texture image siz 2 and tile descriptor #4 with siz 1. "
              "Pixel size mismatch might not work correctly.");
    EXPECT_EQ(m[2].text,
              "Load Operation #3: RDP::loadTLUT called with incorrect texture image siz 3. Loading TLUTs that don't "
              "use 16-bit formats might not work correctly.");
    EXPECT_EQ(m[3].text,
              "Load Operation #3: RDP::loadTLUT called with incorrect tile descriptor #5 with siz 2. Loading TLUTs "
              "that don't use 4-bit formats as their tile size might not work correctly.");
    // The TLUT load breaks both rules, image size 2 and tile size 0, so it reports twice under the
    // same index 3.
    const std::uint32_t indices[4] = {1, 2, 3, 3};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(m[i].kind, 0u);
        EXPECT_EQ(m[i].index0, indices[i]);
    }
}

TEST_F(DeveloperMessages, AreNotWrittenOutsideDeveloperMode) {
    developerMode(false);
    rdp().setTextureImage(0, 3, 32, image);
    rdp().setTile(5, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0);
    rdp().loadTile(5, 0, 0, 124, 4);
    rdp().loadTLUT(5, 0, 0, 60, 0);
    EXPECT_TRUE(workload().messages.empty());
    // Both loads above have mismatched sizes and are still recorded; only the messages depend on
    // developer mode.
    EXPECT_EQ(workload().loadOperations.size(), 2u);
}

// --- Loads that read a framebuffer -------------------------------------------

constexpr std::uint32_t colorA = 0x40000;  // 16-bit, 64 wide: 128 bytes a row
constexpr std::uint32_t depthZ = 0x60000;

class FramebufferLoads : public TmemLoads {
protected:
    // A pair on A whose drawn colour area covers its first 16 rows.
    FramebufferPair& drawOnA(bool writesDepth = false) {
        workload().addFramebufferPair(colorA, 0, 2, 64, depthZ);
        FramebufferPair& pair = workload().currentFramebufferPair();
        pair.addProjection(0, Projection::Perspective);
        pair.drawColorRect = FixedRect(0, 0, 64 * 4, 16 * 4);
        if (writesDepth) {
            pair.depthWrite = 1;
            pair.drawDepthRect = FixedRect(0, 0, 64 * 4, 16 * 4);
        }
        // A triangle count set by hand is enough for flush to close the draw call into the
        // projection, so no vertices are needed.
        state->drawCall.triangleCount = 1;
        state->flush();
        rdp().colorImageChanged = rdp().depthImageChanged = false;
        return pair;
    }
    // A tile of 32 x 8 texels, 16-bit, line 8, TMEM word 0.
    void loadRows(std::uint32_t address, std::uint16_t firstRow) {
        rdp().setTextureImage(0, 2, 64, address);
        rdp().setTile(0, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0);
        // The last row is inclusive, so firstRow + 7 gives 8 rows: firstRow 8 passes 32 and 60 in
        // quarter texels.
        rdp().loadTile(0, 0, static_cast<std::uint16_t>(firstRow * 4), 124,
                       static_cast<std::uint16_t>((firstRow + 7) * 4));
    }
    std::vector<FramebufferOperation> copies() const {
        std::vector<FramebufferOperation> result;
        for (const FramebufferOperation& op : state->pendingFramebufferOperations)
            if (op.kind == 2) result.push_back(op);
        return result;
    }
    FramebufferManager& manager() { return *state->framebufferManager; }
};

TEST_F(FramebufferLoads, ALoadFromTheDrawnColourImageClosesThePairAndCopiesTheTile) {
    FramebufferPair& pair = drawOnA();
    loadRows(colorA, 0);
    EXPECT_EQ(pair.flushReason, 1u);  // the next pair samples this colour image
    EXPECT_EQ(pair.projections[0].drawCallCount, 1u);
    const Framebuffer* a = manager().find(colorA);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->writeId, 1u);
    const std::vector<FramebufferOperation> ops = copies();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].address, colorA);
    EXPECT_EQ(ops[0].tile.address, colorA);
    EXPECT_EQ(ops[0].tile.left, 0u);
    EXPECT_EQ(ops[0].tile.top, 0u);
    // Copy rectangles are in whole texels with an exclusive end, unlike the load's quarter texels:
    // 124 / 4 + 1 = 32 and 28 / 4 + 1 = 8.
    EXPECT_EQ(ops[0].tile.right, 32u);
    EXPECT_EQ(ops[0].tile.bottom, 8u);
    EXPECT_EQ(ops[0].tile.lineWidth, 32u);
    // The draw that samples TMEM word 0 finds the copy.
    const TileRegionMatch match = manager().findTileRegion(0, 32, 2, 0);
    EXPECT_EQ(match.tileCopyId, ops[0].tileCopyId);
    EXPECT_EQ(match.width, 32u);
    EXPECT_EQ(match.height, 8u);
    EXPECT_EQ(match.overlapsDrawn, 1);
    EXPECT_EQ(match.needsReinterpret, 0);
}

TEST_F(FramebufferLoads, ALoadFromTheDrawnDepthImageClosesThePairWithReasonTwo) {
    FramebufferPair& pair = drawOnA(true);
    // drawOnA(true) gave the pair a written depth area over these rows, so reading depthZ closes
    // it; reason 1 is for the colour image.
    loadRows(depthZ, 0);
    EXPECT_EQ(pair.flushReason, 2u);
}

TEST_F(FramebufferLoads, OneCopyPerTileDigestFrameAndWriteId) {
    drawOnA();
    loadRows(colorA, 0);
    loadRows(colorA, 0);  // the same rectangle: the cache answers
    EXPECT_EQ(copies().size(), 1u);
    loadRows(colorA, 8);  // another rectangle
    ASSERT_EQ(copies().size(), 2u);
    EXPECT_NE(copies()[1].tileCopyId, copies()[0].tileCopyId);
    // Ending the frame makes the cached copy stale, though address, rectangle and write id are the
    // same as in the first load.
    manager().endFrame();
    loadRows(colorA, 0);  // a new frame
    EXPECT_EQ(copies().size(), 3u);
    loadRows(colorA, 0);
    EXPECT_EQ(copies().size(), 3u);
    Framebuffer& a = *manager().find(colorA);
    // A new write id marks new drawing into the image, so the copy made from the old contents is
    // not reused.
    a.writeId = manager().nextWriteId();  // drawn again
    loadRows(colorA, 0);
    EXPECT_EQ(copies().size(), 4u);
}

TEST_F(FramebufferLoads, WithoutCopyWithGpuNothingIsCopied) {
    EmulatorConfiguration noCopy;
    noCopy.copyWithGPU = false;
    StateExternal external;
    external.emulatorConfig = &noCopy;
    state->setup(external);
    FramebufferPair& pair = drawOnA();
    loadRows(colorA, 0);
    EXPECT_EQ(pair.flushReason, 1u);
    EXPECT_TRUE(copies().empty());
    EXPECT_TRUE(manager().tmemRegions.empty());
    EXPECT_FALSE(rdp().tileCopyFromFramebuffer(0, 0, 0, 124, 28));
}

TEST_F(FramebufferLoads, ABackgroundAreaInsideTheFramebufferCanBeDrawnFromATileCopy) {
    drawOnA();
    rdp().setTextureImage(0, 2, 64, colorA);
    rdp().setTile(0, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(rdp().tileCopyFromFramebuffer(0, 0, 0, 124, 28));
    EXPECT_FALSE(rdp().tileCopyFromFramebuffer(0, 128, 0, 124, 28));  // uls > lrs
    // Nothing has been drawn at 0x80000, so no framebuffer is found to copy from.
    rdp().setTextureImage(0, 2, 64, 0x80000);
    EXPECT_FALSE(rdp().tileCopyFromFramebuffer(0, 0, 0, 124, 28));
}

TEST_F(TmemLoads, TheLoadTileHashCoversTheBytesThenTheFourFields) {
    // The hashed span runs from the first texel to the end of the last row, so it also takes in
    // the 24 bytes between the two 8-byte pieces.
    rdp().setTextureImage(0, 2, 16, 0x2000);  // 32 bytes a row
    rdp().setTile(0, 0, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0);
    // 4 texels (one word) by 2 rows: 32 + 8 bytes.
    std::vector<std::uint8_t> bytes(rdram.begin() + 0x2000, rdram.begin() + 0x2000 + 40);
    const std::uint8_t a = 2, b = 0;
    const std::uint16_t c = 0x1234, d = 0xBEEF;
    bytes.push_back(a);
    bytes.push_back(b);
    // The fields follow the 40 texel bytes without padding: a at 40, b at 41, c at 42 and d at 44,
    // 46 bytes in all.
    bytes.resize(bytes.size() + 4);
    std::memcpy(bytes.data() + 42, &c, 2);
    std::memcpy(bytes.data() + 44, &d, 2);
    const std::uint64_t expectedHash = XXH3_64bits(bytes.data(), bytes.size());

    std::uint64_t hash = 0;
    // The hash is delivered even when the answer is false; the return value only tells whether a
    // replacement exists.
    EXPECT_FALSE(rdp().computeLoadTileHash(0, 0, 0, 12, 4, a, b, c, d, hash));  // no cache yet
    EXPECT_EQ(hash, expectedHash);
    TextureCache cache(nullptr, nullptr, 1, nullptr);
    StateExternal external;
    external.textureCache = &cache;
    state->setup(external);
    hash = 0;
    EXPECT_FALSE(rdp().computeLoadTileHash(0, 0, 0, 12, 4, a, b, c, d, hash));  // no replacement level holds it
    EXPECT_EQ(hash, expectedHash);
    cache.addReplacementLevel({expectedHash});
    // The second level lacks the hash, yet one level holding it is enough.
    cache.addReplacementLevel({expectedHash + 1});
    hash = 0;
    EXPECT_TRUE(rdp().computeLoadTileHash(0, 0, 0, 12, 4, a, b, c, d, hash));
    EXPECT_EQ(hash, expectedHash);
    // A marker value: a rejected rectangle must leave the caller's hash as it was.
    hash = 7;
    EXPECT_FALSE(rdp().computeLoadTileHash(0, 16, 0, 12, 4, a, b, c, d, hash));  // uls > lrs
    EXPECT_EQ(hash, 7u);
}

}  // namespace
