// The full sync against a call log of the recording fakes: the order of its
// steps, rendering to RAM in batches (one per pair without GPU copies, cut
// at pairs that need a sync with them), the early present, the next slot,
// and the texture-load replay with its tile reinterpretations.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <xxhash.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "lumbrix/framebuffer_renderer.h"
#include "lumbrix/raster_shader_cache.h"
#include "lumbrix/state.h"
#include "lumbrix/tmem_hash.h"
#include "lumbrix/texture_cache.h"
#include "lumbrix/texture_dumper.h"
#include "testbench/lumbrix_fakes.h"

namespace {

using namespace Lumbrix;
namespace fakes = testbench::lumbrix_fakes;

// The color images lie 0x40000 bytes apart. One 320x240 image of 16-bit pixels takes 153600
// (0x25800) bytes, so they don't overlap each other, and depthZ plus the same size still ends
// below the 4 MiB of rdram.
constexpr std::uint32_t colorA = 0x00100000;
constexpr std::uint32_t colorB = 0x00140000;
constexpr std::uint32_t colorC = 0x00180000;
constexpr std::uint32_t depthZ = 0x00300000;

// State takes the interrupt check as a plain function pointer, which can't carry a fixture, so the
// counter is global and SetUp has to zero it before each test.
int interruptChecks = 0;
void countInterruptCheck() { interruptChecks++; }

// Writes the tool calls into the same log as the rendering fakes, so a test can check where they
// fall between the rendering steps.
class LoggingTools : public RendererTools {
public:
    void runGameEditor(State&) override { fakes::record("runGameEditor"); }
    void findDrawCallPresets(const Workload&, const DrawCall&, std::vector<std::uint32_t>&) override {
        fakes::record("findDrawCallPresets");
    }
};

class FullSync : public testing::Test {
protected:
    // Builds the state anew for each test. The configurations, shader cache, tools and texture
    // cache are members of the fixture, and the state is handed raw pointers to them, so they must
    // outlive it.
    void SetUp() override {
        fakes::log().clear();
        interruptChecks = 0;
        rdram.assign(4 << 20, 0);
        state = std::make_unique<State>(rdram.data(), &miInterrupt, &countInterruptCheck);
        StateExternal& e = state->external;
        e.userConfig = &user;
        e.emulatorConfig = &emulator;
        e.enhancementConfig = &enhancement;
        e.rasterShaderCache = &shaderCache;
        e.tools = &tools;
        state->framebufferRenderer = std::make_unique<FramebufferRenderer>(nullptr, nullptr);
        state->drawDescriptorSets = std::make_unique<DrawDescriptorSets>(nullptr);
        e.textureCache = textureCache.get();
        // Building the objects above may have recorded calls of its own. Dropping them lets a
        // test's log start with the work it does itself.
        fakes::log().calls.clear();
    }
    void TearDown() override {
        // The state goes first, while what it points to is still alive, and whatever its
        // destruction records is then dropped with the log.
        state.reset();
        fakes::log().clear();
    }

    // Looks up the current slot on each call. A full sync moves on to the next slot, so a
    // reference taken before it means the workload that was handed over, not the new one.
    Workload& workload() { return state->currentWorkload(); }

    // A closed pair on `color` (16-bit, 320 wide) with one drawn call.
    FramebufferPair& drawPair(std::uint32_t color, std::uint32_t otherModeL = 0) {
        // More pairs than closed pairs means that one is still open, and it must be closed before
        // the next is added. The pair made below is left open in turn, until the next drawPair, an
        // explicit close or the full sync.
        if (workload().pairCount > workload().closedPairCount) state->closeFramebufferPair(FlushReason::ColorImageChanged);
        workload().addFramebufferPair(color, 0, 2, 320, depthZ);
        FramebufferPair& pair = workload().currentFramebufferPair();
        pair.addProjection(0, Projection::Perspective);
        // Rectangle edges are in quarter pixels: 320 * 4 = 1280 stands for pixel 320. This is
        // where the "320 240" of the expected addFramebuffer calls comes from.
        pair.drawColorRect = FixedRect(0, 0, 320 * 4, 240 * 4);
        pair.drawnRect = pair.drawColorRect;
        state->drawCall.otherModeL = otherModeL;
        state->drawCall.triangleCount = 1;
        state->flush();
        return pair;
    }

    // Finds the first call at or after `from` that equals the whole string. A missing call gives
    // npos, the largest size_t, which compares greater than any real position, so a test of the
    // order also has to make sure that the calls exist.
    std::size_t indexOf(const std::string& call, std::size_t from = 0) const {
        const auto& calls = fakes::log().calls;
        for (std::size_t i = from; i < calls.size(); i++)
            if (calls[i] == call) return i;
        return std::string::npos;
    }
    int count(const std::string& prefix) const {
        int n = 0;
        // rfind with position 0 can match at the start of the call alone, which makes this a
        // prefix test. The trailing space in a prefix such as "begin " keeps out longer names that
        // start the same way.
        for (const std::string& call : fakes::log().calls) n += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    // The state works on this buffer through the pointer it got in SetUp, so tests may write bytes
    // into it later but must not resize it.
    std::vector<std::uint8_t> rdram;
    std::uint32_t miInterrupt = 0;
    UserConfiguration user;
    EmulatorConfiguration emulator;
    EnhancementConfiguration enhancement;
    RasterShaderCache shaderCache{1, 1};
    LoggingTools tools;
    // Eviction age 2 is small enough for a test to reach with two full syncs.
    std::unique_ptr<TextureCache> textureCache =
        std::make_unique<TextureCache>(nullptr, nullptr, 1, nullptr, /*evictionAge=*/2);
    // Declared last and so destroyed first, ahead of the members it points to.
    std::unique_ptr<State> state;
};

TEST_F(FullSync, TheStepsInOrderThenTheInterrupt) {
    user.developerMode = true;
    drawPair(colorA);
    fakes::log().calls.clear();
    // A value other than zero, so that the zero expected after the sync shows that the sync handed
    // the sets back.
    state->framebufferManager->reinterpretSetsUsed = 3;
    state->fullSync();
    state->raiseDPInterrupt();
    // 9: render to RAM starts with the reinterpretation sets handed back.
    EXPECT_EQ(state->framebufferManager->reinterpretSetsUsed, 0u);

    // Each step's first call, in the order of the full sync.
    const std::vector<std::string> steps = {
        "submit 0x00000000 0x00000000 0x00000000 0x00000000 0x08000000",  // 4: render flags
        "bindDrawDescriptorSets 0.0 1.0",           // 7
        "waitForPipelineCreation",                // 8
        "begin 0",                        // 9: render to RAM
        // The new framebuffer needs a sync: the pairs before it (none) are
        // flushed first, and that batch takes the draw data's waits.
        "recordSetup 0 sets",
        "waitForUploads",
        "begin 0",
        "prepareOperations 0",
        "updateTextureTable",
        "addFramebuffer 0 320 240",
        "upload",
        "recordSetup 0 none",
        "executeOperations 0 0",
        "clearColorTarget 0x00100000",
        "copyFromScratchTexture 0x00100000 0 240",
        "recordRenderPass 0",
        "download 0x00100000 320 0 240 0 0",
        "waitForUploads",
        "copyDownloadToRDRAM 0x00100000 0 240 320",
        "writeBackFramebuffers",                  // 11
        "nextFrame",
        "runGameEditor",                          // 13
        "findDrawCallPresets",                    // 14
    };
    // Each search starts behind the previous match. Other calls may lie between two steps, but a
    // step listed twice, such as "begin 0" or "waitForUploads", needs two separate calls in the
    // log.
    std::size_t at = 0;
    for (const std::string& step : steps) {
        const std::size_t found = indexOf(step, at);
        // Has to end the test on a miss: npos + 1 wraps to 0, and the following steps would be
        // searched from the start of the log again.
        ASSERT_NE(found, std::string::npos) << step << " after position " << at << " in\n" << testing::PrintToString(fakes::log().calls);
        at = found + 1;
    }
    // 1: the last pair closed into the handed-over workload.
    EXPECT_EQ(state->workloadQueue().workloads[0].closedPairCount, 1u);
    // 19: the manager's frame ended and the next one begins with clear
    // per-frame counts.
    EXPECT_EQ(state->framebufferManager->currentFrame(), 1u);
    // The lines below dereference what find returns, so a null must stop the test here.
    ASSERT_NE(state->framebufferManager->find(colorA), nullptr);
    EXPECT_EQ(state->framebufferManager->find(colorA)->frameHeight, 0u);
    EXPECT_EQ(state->framebufferManager->find(colorA)->counters[0], 0u);
    // The per-workload state is back to its defaults.
    EXPECT_EQ(state->rdp->extendedFlags, 0u);
    // 0xFF stands for no override, while 0 turns rendering to RAM off for one workload.
    EXPECT_EQ(state->renderToRAMOverride, 0xFF);
    // The word started at zero, so exactly this one bit was raised, and the count below shows that
    // the check callback ran once for it.
    EXPECT_EQ(miInterrupt, 0x20u);
    EXPECT_EQ(interruptChecks, 1);

    // 15, 18: handed over and the next slot current and reset.
    EXPECT_EQ(state->workloadQueue().writeCursor, 1u);
    EXPECT_EQ(state->workloadQueue().workloads[0].workloadId, 1u);
    EXPECT_EQ(state->workloadQueue().workloads[0].materials.size(), 1u);
    EXPECT_EQ(state->workloadCounter, 1u);
    // The index names the slot just handed over, 0, while the write cursor has already moved on to
    // slot 1.
    EXPECT_EQ(state->lastWorkloadIndex, 0u);
    EXPECT_EQ(state->rdramCheckPending, 1);
    EXPECT_EQ(state->workloadQueue().workloads[1].pairCount, 0u);
}

TEST_F(FullSync, TheNextSlotIsResetWithTheWorkloadCounter) {
    // Leftover content in the slot that comes next. If the sync moved on without resetting it,
    // these three entries would still be there.
    state->workloadQueue().workloads[1].rdpParams.resize(3);
    state->fullSync();
    // The slot gets the counter's value from before its increment: the first sync resets slot 1
    // with 0 and leaves the counter at 1, the second resets slot 2 with 1 and leaves it at 2.
    EXPECT_EQ(state->workloadQueue().workloads[1].id, 0u);
    EXPECT_TRUE(state->workloadQueue().workloads[1].rdpParams.empty());
    state->workloadQueue().barrierCursor = 0;
    state->fullSync();
    EXPECT_EQ(state->workloadQueue().workloads[2].id, 1u);
    EXPECT_EQ(state->workloadCounter, 2u);
}

TEST_F(FullSync, WithTheOverrideOffNothingIsRendered) {
    // The configuration asks for rendering to RAM, so the override alone must be what keeps it
    // from happening.
    emulator.renderToRAM = true;
    drawPair(colorA);
    state->setRenderToRAMOverride(0);
    // Cleared here because a sync that renders sets it to 1, as the first test shows. Still being
    // 0 afterwards proves that this one left it alone.
    state->rdramCheckPending = 0;
    fakes::log().calls.clear();
    state->fullSync();
    EXPECT_EQ(count("begin "), 0);
    EXPECT_EQ(count("addFramebuffer"), 0);
    EXPECT_EQ(count("copyDownloadToRDRAM"), 0);  // no pair's write back
    EXPECT_EQ(count("writeBackFramebuffers"), 0);  // nor the manager's
    EXPECT_EQ(count("bindDrawDescriptorSets"), 0);
    EXPECT_EQ(state->rdramCheckPending, 0);
    // The override lasts one workload.
    EXPECT_EQ(state->renderToRAMOverride, 0xFF);
}

TEST_F(FullSync, WithoutGPUCopiesEachPairIsABatchWithItsWriteBack) {
    emulator.copyWithGPU = false;
    drawPair(colorA);
    drawPair(colorB);
    drawPair(colorC);
    fakes::log().calls.clear();
    state->fullSync();
    EXPECT_EQ(count("begin "), 3);
    EXPECT_EQ(count("waitForUploads"), 3);
    const std::size_t q0 = indexOf("addFramebuffer 0 320 240");
    const std::size_t w0 = indexOf("copyDownloadToRDRAM 0x00100000 0 240 320");
    const std::size_t q1 = indexOf("addFramebuffer 1 320 240");
    const std::size_t w1 = indexOf("copyDownloadToRDRAM 0x00140000 0 240 320");
    const std::size_t q2 = indexOf("addFramebuffer 2 320 240");
    const std::size_t w2 = indexOf("copyDownloadToRDRAM 0x00180000 0 240 320");
    // This one check covers all six positions. The comparisons below form a strictly rising chain
    // that ends in w2, so once w2 is a real position, none of the earlier ones can be npos.
    ASSERT_NE(w2, std::string::npos);
    EXPECT_LT(q0, w0);
    EXPECT_LT(w0, q1);
    EXPECT_LT(q1, w1);
    EXPECT_LT(w1, q2);
    EXPECT_LT(q2, w2);
    // Only the first batch waits for the draw data and binds the sets.
    EXPECT_EQ(count("recordSetup 0 sets"), 1);
    EXPECT_EQ(count("recordSetup 0 none"), 2);
}

TEST_F(FullSync, WithGPUCopiesBatchesSplitOnlyAtSyncRequired) {
    emulator.copyWithGPU = true;
    drawPair(colorA);
    drawPair(colorB);
    drawPair(colorC);
    // Closing the third pair by hand means that the full sync finds no open pair to close, and the
    // flags set below come after the last close.
    state->closeFramebufferPair(FlushReason::ColorImageChanged);
    workload().framebufferPairs[0].syncRequired = 1;  // nothing before it to flush
    workload().framebufferPairs[1].syncRequired = 0;
    workload().framebufferPairs[2].syncRequired = 1;
    fakes::log().calls.clear();
    state->fullSync();
    EXPECT_EQ(count("begin "), 3);  // an empty first batch, [0, 1], [2]
    // Three pairs in three batches, although the first batch is empty: pair 0 asks for a sync,
    // which flushes the nothing before it, pair 1 joins pair 0, and pair 2 cuts again.
    EXPECT_EQ(count("addFramebuffer"), 3);
    const std::size_t w1 = indexOf("copyDownloadToRDRAM 0x00140000 0 240 320");
    // Pair 1 is added before pair 0 is written back, the reverse of the order without GPU copies.
    // This shows that the two share a batch.
    EXPECT_LT(indexOf("addFramebuffer 1 320 240"), indexOf("copyDownloadToRDRAM 0x00100000 0 240 320"));
    EXPECT_LT(w1, indexOf("addFramebuffer 2 320 240"));

    // No sync anywhere: one batch.
    workload().reset(0);
    state->workloadQueue().barrierCursor = 0;
    drawPair(colorA);
    drawPair(colorB);
    state->closeFramebufferPair(FlushReason::ColorImageChanged);
    workload().framebufferPairs[0].syncRequired = 0;
    workload().framebufferPairs[1].syncRequired = 0;
    fakes::log().calls.clear();
    state->fullSync();
    // With pair 0 not asking for a sync either, the empty first batch disappears too.
    EXPECT_EQ(count("begin "), 1);
    EXPECT_EQ(count("copyDownloadToRDRAM 0x"), 2);
}

TEST_F(FullSync, PresentEarlyShowsTheLastPairThatMatchesAVI) {
    enhancement.presentationMode = EnhancementConfiguration::PresentEarly;
    // Describes a screen that shows the image at `address`. The horizontal span is 748 - 108 = 640
    // output pixels, and a step of 0x200 / 0x400 = 0.5 source pixels makes that 320, the width
    // given to pushVI below.
    auto screen = [](std::uint32_t address) {
        VI vi;
        vi.status = 2;
        vi.width = 320;
        // The origin lies one row into the image: 320 pixels of 2 bytes are 640 bytes. Matching a
        // pair to a VI therefore can't be a plain comparison of the two addresses.
        vi.origin = address + 640;
        vi.hStart = (108u << 16) | 748u;
        vi.vStart = (37u << 16) | 511u;
        vi.xScale = 0x200;
        vi.yScale = 0x400;
        return vi;
    };
    state->viHistory.pushVI(screen(colorA), 320);
    // The newest VI shows an image that no pair draws, so the match has to come from the older
    // entry in the history.
    state->viHistory.pushVI(screen(colorC), 320);
    drawPair(colorA);
    drawPair(colorB);  // last, but no VI shows it
    drawPair(colorA);  // seen already when walking back
    state->fullSync();
    // One present, although two pairs draw the image that matches.
    EXPECT_EQ(state->presentId, 1u);
    const Present& present = state->presentQueue().presents[0];
    // The present carries the VI from the history with its row offset, not one made from the
    // pair's color address.
    EXPECT_EQ(present.vi.origin, colorA + 640);
    EXPECT_EQ(present.workloadId, 1u);

    // Presenting from guest memory: no early present.
    state->presentQueue().presentFromRAM = true;
    drawPair(colorA);
    state->fullSync();
    EXPECT_EQ(state->presentId, 1u);
}

TEST_F(FullSync, NoDrawMakesNoPairUnlessOperationsWerePending) {
    state->fullSync();
    EXPECT_EQ(state->workloadQueue().workloads[0].pairCount, 0u);

    // With no draw call to open a pair, the sync must take the images for it from the RDP state.
    // The fields are address, format, texel size and width.
    state->rdp->colorImage = {colorB, 0, 2, 320};
    state->rdp->depthImageAddress = depthZ;
    // The last value, 9, is the scratch texture id that must turn up in the start operations of
    // the new pair.
    state->pendingFramebufferOperations.push_back({1, colorB, 9});
    state->fullSync();
    const Workload& second = state->workloadQueue().workloads[1];
    // The checks below index the first pair and its first operation, so both counts are asserted
    // before they are used.
    ASSERT_EQ(second.pairCount, 1u);
    EXPECT_EQ(second.framebufferPairs[0].colorAddress, colorB);
    EXPECT_EQ(second.framebufferPairs[0].depthAddress, depthZ);
    ASSERT_EQ(second.framebufferPairs[0].startOperations.size(), 1u);
    EXPECT_EQ(second.framebufferPairs[0].startOperations[0].scratchTextureId, 9u);
    EXPECT_FALSE(state->hasPendingFramebufferOperations());
}

TEST_F(FullSync, EvictedTexturesAreForgotten) {
    textureCache->queueUpload(0xAB, 0, nullptr);
    state->textureDumper->makeKnown(0xAB);
    // The texture was queued at workload 0. With the counter at 1 the first sync sees an age of 1,
    // below the eviction age of 2, and the second sees 2 and evicts it.
    state->workloadCounter = 1;
    state->fullSync();
    EXPECT_TRUE(state->textureDumper->knows(0xAB));  // 1 workload old
    state->workloadQueue().barrierCursor = 0;
    state->fullSync();
    EXPECT_FALSE(state->textureDumper->knows(0xAB));  // 2 workloads old
    // The hash is listed once, and the dumper has dropped it as well, so the two stay in step.
    EXPECT_EQ(state->evictedTextures, (std::vector<std::uint64_t>{0xAB}));
}

// ---- Texture-load replay ----

class ReplayTextureLoads : public FullSync {
protected:
    // A pair with one call over one framebuffer tile to reinterpret.
    DrawCallTile& framebufferTile(std::int16_t dsdx, std::uint8_t siz, std::uint8_t copySiz, std::uint16_t uls) {
        workload().addFramebufferPair(colorA, 0, 2, 320, depthZ);
        FramebufferPair& pair = workload().currentFramebufferPair();
        pair.addProjection(0, Projection::Rectangle);
        DrawCall call;
        call.rectDsdx = dsdx;
        // Taken before the tile is appended, so the index is that of the tile pushed at the end
        // and the call covers exactly that one.
        call.tileIndex = static_cast<std::uint32_t>(workload().drawCallTiles.size());
        call.tileCount = 1;
        pair.addDrawCall(call);
        DrawCallTile tile;
        tile.valid = 1;
        tile.fromFramebuffer = 1;
        tile.reinterpretation = 1;
        // The id of the tile copy to read from. The replay must replace it with the id of the
        // reinterpreted copy.
        tile.texture = 55;
        tile.siz = siz;
        tile.fmt = 2;
        tile.copySiz = copySiz;
        tile.copyFmt = 0;
        tile.uls = uls;
        tile.copyWidth = 64;
        tile.copyHeight = 32;
        workload().drawCallTiles.push_back(tile);
        // Callers change the tile through this reference right away, because adding another tile
        // may move the list's elements.
        return workload().drawCallTiles.back();
    }
    // Replays the current pair alone, with both counters from zero, and expects one new operation.
    // The description must therefore be new to the manager: a cached one adds no operation, and
    // back() would have nothing to return.
    const FramebufferOperation& replay() {
        std::uint32_t loads = 0;
        std::uint32_t tiles = 0;
        FramebufferPair& pair = workload().currentFramebufferPair();
        state->replayTextureLoads(workload(), pair, loads, tiles);
        EXPECT_EQ(tiles, 1u);
        EXPECT_EQ(pair.startOperations.size(), 1u);
        return pair.startOperations.back();
    }
    // Whether the manager holds a reinterpreted copy under the digest of
    // `description`.
    bool cached(const TileReinterpretation& description) {
        // The hash runs over the raw bytes of the struct, so two descriptions are the same key
        // only if every byte agrees, fields left at their defaults included.
        return state->framebufferManager->reinterpretCache.count(XXH3_64bits(&description, sizeof(description))) != 0;
    }
};

// One tile and the reinterpretation expected for it. `dsdx` has 10 fraction bits, so 0x0800 is
// 2.0, and `uls` is in quarter texels, so 12 is texel 3. Mask, shift, ulScale and fix are the
// expected results; the fields before them are input.
struct ReinterpretRow {
    const char* name;
    std::int16_t dsdx;
    std::uint8_t siz, copySiz;
    std::uint16_t uls;
    bool fixULS;
    std::uint32_t mask, shift;
    float ulScale;
    // 1 when the corner is kept and 0 when it is fixed. The limit is 2^(copySiz - siz): for siz 0
    // over 2 it is 4, so texel 6 keeps its corner and texel 3 loses it. In that 4-bit case the
    // shift also grows from 2 to 3.
    std::uint32_t fix;
};

class Reinterpretation : public ReplayTextureLoads, public testing::WithParamInterface<ReinterpretRow> {};

TEST_P(Reinterpretation, FollowsTheRow) {
    const ReinterpretRow& row = GetParam();
    enhancement.reinterpretationFixULS = row.fixULS;
    framebufferTile(row.dsdx, row.siz, row.copySiz, row.uls);
    const FramebufferOperation& operation = replay();
    EXPECT_EQ(operation.kind, 3u);
    EXPECT_EQ(operation.sourceTileCopyId, 55u);
    const ReinterpretFields& f = operation.reinterpret;
    EXPECT_EQ(f.sourceSiz, row.copySiz);
    EXPECT_EQ(f.sourceFmt, 0);
    EXPECT_EQ(f.destinationTileCopyId, 1u);  // the manager's first tile copy
    EXPECT_EQ(f.destinationSiz, row.siz);
    EXPECT_EQ(f.destinationFmt, 2);
    // The operation carries just a flag for the corner scale, while the description used as the
    // key holds the scale itself.
    EXPECT_EQ(f.scaleFlagX, row.ulScale != 0.0f ? 1 : 0);
    EXPECT_EQ(f.reinterpreted, 1);
    EXPECT_EQ(f.texelMask[0], row.mask);
    EXPECT_EQ(f.texelShift[0], row.shift);
    // The mask and shift apply to S alone. All ones and a shift of 0 leave T unchanged.
    EXPECT_EQ(f.texelMask[1], 0xFFFFFFFFu);
    EXPECT_EQ(f.texelShift[1], 0u);
    EXPECT_EQ(f.paletteHash, 0u);
    EXPECT_EQ(f.paletteType, 0u);
    // The tile now points at the reinterpreted copy instead of the source, 55, so the draw samples
    // the result.
    EXPECT_EQ(workload().drawCallTiles[0].texture, 1u);  // the new tile copy
    const TileCopy& copy = state->framebufferManager->tileCopies.at(1);
    EXPECT_EQ(copy.width, 64u);
    EXPECT_EQ(copy.height, 32u);

    // The whole description, the fix flag and the UL scales included, is the
    // key of the manager's map.
    TileReinterpretation expected;
    // Fields not set here, such as the source format and the palette, must match by their
    // defaults.
    expected.source = 55;
    expected.sourceSiz = row.copySiz;
    expected.siz = row.siz;
    expected.fmt = 2;
    expected.texelMaskS = row.mask;
    expected.texelShiftS = row.shift;
    expected.ulScaleS = row.ulScale;
    expected.fix = row.fix;
    EXPECT_TRUE(cached(expected));
}

// A mask is the negated step: 2 gives 0xFFFFFFFE, 4 gives 0xFFFFFFFC. The last five rows each
// break one condition and must get the neutral mask and shift: a step of 3.0, of 1.0, of 0x0A00 /
// 0x400 = 2.5, a corner at 13 / 4 = 3.25 texels, and equal texel sizes.
INSTANTIATE_TEST_SUITE_P(
    Tiles, Reinterpretation,
    testing::Values(
        // rectDsdx 2.0, 8-bit over 16-bit, corner at texel 3: mask -2, shift 1;
        // 2^(2-1) = 2 < 3 keeps the corner.
        ReinterpretRow{"Step2Texel3", 0x0800, 1, 2, 12, true, 0xFFFFFFFEu, 1, 1.0f, 1},
        ReinterpretRow{"Step2Texel1FixesTheCorner", 0x0800, 1, 2, 4, true, 0xFFFFFFFEu, 1, 0.0f, 0},
        ReinterpretRow{"Step2Texel1WithoutTheFix", 0x0800, 1, 2, 4, false, 0xFFFFFFFEu, 1, 1.0f, 1},
        ReinterpretRow{"Step4Texel6", 0x1000, 0, 2, 24, true, 0xFFFFFFFCu, 2, 1.0f, 1},
        ReinterpretRow{"Step4Texel3FourBitFix", 0x1000, 0, 2, 12, true, 0xFFFFFFFCu, 3, 0.0f, 0},
        ReinterpretRow{"Step3IsNoPowerOfTwo", 0x0C00, 1, 2, 12, true, 0xFFFFFFFFu, 0, 1.0f, 1},
        ReinterpretRow{"Step1IsTooSmall", 0x0400, 1, 2, 12, true, 0xFFFFFFFFu, 0, 1.0f, 1},
        ReinterpretRow{"StepNotWhole", 0x0A00, 1, 2, 12, true, 0xFFFFFFFFu, 0, 1.0f, 1},
        ReinterpretRow{"CornerNotAWholeTexel", 0x0800, 1, 2, 13, true, 0xFFFFFFFFu, 0, 1.0f, 1},
        ReinterpretRow{"SameTexelSize", 0x0800, 2, 2, 12, true, 0xFFFFFFFFu, 0, 1.0f, 1}),
    [](const testing::TestParamInfo<ReinterpretRow>& row) { return std::string(row.param.name); });

TEST_F(ReplayTextureLoads, TLUTHashesCoverThePaletteOrTheWholeTable) {
    for (std::size_t i = 0; i < 4096; i++) state->rdp->tmem[i] = static_cast<std::uint8_t>(i * 13 + 1);
    DrawCallTile& fourBit = framebufferTile(0x0400, 0, 2, 0);
    fourBit.tlut = 0x8000;
    fourBit.palette = 3;
    const FramebufferOperation& fromPalette = replay();
    // The palettes start at byte 0x800, the upper half of TMEM. Each has 16 entries, and an entry
    // takes 8 bytes because it is stored four times, so palette 3 starts 3 * 128 = 384 bytes in.
    EXPECT_EQ(fromPalette.reinterpret.paletteHash, XXH3_64bits(state->rdp->tmem + 0x800 + 3 * 128, 256));
    EXPECT_EQ(fromPalette.reinterpret.paletteType, 0x8000u);

    workload().reset(0);
    DrawCallTile& eightBit = framebufferTile(0x0400, 1, 2, 0);
    eightBit.tlut = 0x8000;
    eightBit.palette = 3;
    // An 8-bit texel can index all 256 entries, 256 * 8 = 2048 bytes, so the palette number 3 must
    // have no influence here.
    EXPECT_EQ(replay().reinterpret.paletteHash, XXH3_64bits(state->rdp->tmem + 0x800, 2048));
}

TEST_F(ReplayTextureLoads, AnEqualDescriptionReusesTheTileCopy) {
    framebufferTile(0x0800, 1, 2, 12);
    DrawCallTile& second = framebufferTile(0x0800, 1, 2, 12);
    (void)second;
    // The counters run on from pair to pair and must not be zeroed between the calls.
    std::uint32_t loads = 0;
    std::uint32_t tiles = 0;
    for (std::uint32_t p = 0; p < workload().pairCount; p++)
        state->replayTextureLoads(workload(), workload().framebufferPairs[p], loads, tiles);
    EXPECT_EQ(state->framebufferManager->tileCopies.size(), 1u);
    EXPECT_EQ(workload().drawCallTiles[0].texture, 1u);
    EXPECT_EQ(workload().drawCallTiles[1].texture, 1u);
    EXPECT_EQ(workload().framebufferPairs[0].startOperations.size(), 1u);
    // Pair 0 already makes the copy, so pair 1 just points its tile at it and needs no operation
    // of its own.
    EXPECT_TRUE(workload().framebufferPairs[1].startOperations.empty());
}

TEST_F(ReplayTextureLoads, LoadsAreReplayedAndTMEMTilesHashed) {
    // Fills TMEM with a pattern that is not zero at bytes 128 to 135, so the zeros expected there
    // later can come from the block loads alone.
    for (std::size_t i = 0; i < 4096; i++) state->rdp->tmem[i] = static_cast<std::uint8_t>(i * 5 + 3);
    workload().addFramebufferPair(colorA, 0, 2, 320, depthZ);
    FramebufferPair& pair = workload().currentFramebufferPair();
    pair.addProjection(0, Projection::Perspective);
    // Two block loads of one zero word into TMEM word 16, then a TLUT load
    // of two entries from guest 0x2000 into word 64, the tiles' region.
    rdram[0x2000 ^ 3] = 0xAB;
    rdram[0x2001 ^ 3] = 0xCD;
    rdram[0x2002 ^ 3] = 0x12;
    rdram[0x2003 ^ 3] = 0x34;
    LoadOperation load;
    load.kind = 1;
    load.tileIndex = 7;
    load.tile.tmem = 16;
    // Three copies of the block load; the last is turned into the TLUT load below.
    workload().loadOperations.assign(3, load);
    LoadOperation& tlut = workload().loadOperations[2];
    tlut.kind = 2;
    tlut.tile.tmem = 64;
    tlut.tile.lrs = 4;  // entries 0 and 1
    tlut.textureImage = {0x2000, 0, 2, 16};
    DrawCall call;
    call.loadOperationIndex = 0;
    call.loadOperationCount = 3;
    call.tileCount = 3;
    pair.addDrawCall(call);
    // This tile already has a texture hash, which the replay must report to the dumper as known.
    DrawCallTile known;
    known.valid = 1;
    known.texture = 0x77;
    DrawCallTile region;
    region.valid = 1;
    region.tmem = 64;  // byte 512
    region.line = 4;   // 32 bytes a row
    region.sampleWidth = 16;
    region.sampleHeight = 8;
    // A copy of `region` in which the flag alone differs, so any difference between the two hashes
    // comes from it.
    DrawCallTile overflow = region;
    overflow.tmemOverflow = 1;
    workload().drawCallTiles = {known, region, overflow};

    std::uint32_t loads = 0;
    std::uint32_t tiles = 0;
    state->replayTextureLoads(workload(), pair, loads, tiles);
    EXPECT_EQ(loads, 3u);
    // Each replayed record is kept under its tile's TMEM word, and TMEM holds
    // what the loads wrote: zeros at word 16, each TLUT entry four times.
    EXPECT_EQ(state->rdp->tmemLoadHistory[16].kind, 1u);
    EXPECT_EQ(state->rdp->tmemLoadHistory[64].kind, 2u);
    EXPECT_EQ(state->rdp->tmemLoadHistory[64].tile.lrs, 4);
    for (std::uint32_t i = 128; i < 136; i++) EXPECT_EQ(state->rdp->tmem[i], 0) << i;
    // Entry 0 fills the 8 bytes from 512 and entry 1 those from 520, each as four copies with the
    // high byte first.
    for (std::uint32_t j = 0; j < 4; j++) {
        EXPECT_EQ(state->rdp->tmem[512 + 2 * j], 0xAB);
        EXPECT_EQ(state->rdp->tmem[513 + 2 * j], 0xCD);
        EXPECT_EQ(state->rdp->tmem[520 + 2 * j], 0x12);
        EXPECT_EQ(state->rdp->tmem[521 + 2 * j], 0x34);
    }
    EXPECT_TRUE(state->textureDumper->knows(0x77));
    // The tile hash of its TMEM description: byte 512, 32 bytes a row,
    // 16 x 8 texels of 4 bits; all of TMEM when it overflows.
    TMEMTile described;
    described.address = 512;
    described.stride = 32;
    described.width = 16;
    described.height = 8;
    // The tile covers 8 rows of 32 bytes from byte 512, which include the TLUT bytes just loaded.
    // The hash matches only if the replay performs the loads before it hashes the tiles.
    EXPECT_EQ(workload().drawCallTiles[1].texture, hashTMEMTile(state->rdp->tmem, described, false));
    EXPECT_EQ(workload().drawCallTiles[2].texture, hashTMEMTile(state->rdp->tmem, described, true));
    EXPECT_NE(workload().drawCallTiles[1].texture, workload().drawCallTiles[2].texture);
}

TEST_F(ReplayTextureLoads, ADumpedTextureIsDescribedByItsTileAndTheImageItsTMEMCameFrom) {
    DrawCallTile tile;
    tile.fmt = 2;
    tile.siz = 1;
    tile.line = 4;
    tile.tmem = 64;
    tile.palette = 3;
    tile.cms = 1;
    tile.cmt = 2;
    tile.masks = 5;
    tile.maskt = 6;
    tile.shifts = 7;
    tile.shiftt = 8;
    tile.uls = 4;
    tile.ult = 8;
    tile.lrs = 124;
    tile.lrt = 60;
    // The tile has no image address of its own. The description finds it in the load history under
    // the tile's TMEM word, so the index here must equal tile.tmem.
    state->rdp->tmemLoadHistory[64].textureImage = {0x80123400, 2, 1, 32};
    const nlohmann::json description = nlohmann::json::parse(state->dumpDescription(tile));
    // Parsed objects are compared, so the order of keys and the spacing don't matter, but a
    // missing or additional field in the tile fails the test.
    const nlohmann::json expectedTile = {{"fmt", 2},   {"siz", 1},   {"line", 4},    {"tmem", 64},
                                         {"palette", 3}, {"cms", 1},   {"cmt", 2},     {"masks", 5},
                                         {"maskt", 6}, {"shifts", 7}, {"shiftt", 8},  {"uls", 4},
                                         {"ult", 8},   {"lrs", 124}, {"lrt", 60}};
    EXPECT_EQ(description["tile"], expectedTile);
    const nlohmann::json expectedImage = {{"address", 0x80123400u}, {"fmt", 2}, {"siz", 1}, {"width", 32}};
    EXPECT_EQ(description["image"], expectedImage);
}

}  // namespace
