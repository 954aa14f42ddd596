// The TMEM regions loaded from framebuffers: the tile a load covers, the
// regions it records and invalidates, the match a draw finds, and tile-copy
// allocation.
#include <xxhash.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumbrix/framebuffer_manager.h"

namespace {

using namespace Lumbrix;

constexpr std::uint32_t colorA = 0x10000;  // 16-bit, 32 wide: 64 bytes a row, 8 rows

struct TileCase {
    const char* name;
    std::uint8_t siz;
    std::int64_t start;  // relative to the framebuffer's start
    std::int64_t end;
    std::uint32_t texelWidth;
    std::uint32_t rows;
    bool succeeds;
    FramebufferTile tile;  // left, top, right, bottom, lineWidth
};

class ComputeTile : public testing::TestWithParam<TileCase> {};

TEST_P(ComputeTile, CoversTheLoadInsideTheFramebuffer) {
    const TileCase& c = GetParam();
    FramebufferManager manager;
    Framebuffer& f = manager.get(colorA, c.siz, 32, 8);
    f.fmt = 3;
    const std::uint32_t counters[4] = {0, 0, 7, 1};
    f.addCounters(counters);
    FramebufferTile tile;
    const bool ok = manager.computeTile(f, static_cast<std::uint32_t>(colorA + c.start),
                                        static_cast<std::uint32_t>(colorA + c.end), c.texelWidth, c.rows, tile);
    ASSERT_EQ(ok, c.succeeds);
    if (!ok) return;
    EXPECT_EQ(tile.address, colorA);
    EXPECT_EQ(tile.siz, c.siz);
    EXPECT_EQ(tile.fmt, 3);
    EXPECT_EQ(tile.left, c.tile.left);
    EXPECT_EQ(tile.top, c.tile.top);
    EXPECT_EQ(tile.right, c.tile.right);
    EXPECT_EQ(tile.bottom, c.tile.bottom);
    EXPECT_EQ(tile.lineWidth, c.tile.lineWidth);
    EXPECT_EQ(tile.ditherPattern, 2u);
}

FramebufferTile rect(std::uint32_t left, std::uint32_t top, std::uint32_t right, std::uint32_t bottom,
                     std::uint32_t lineWidth) {
    FramebufferTile t;
    t.left = left;
    t.top = top;
    t.right = right;
    t.bottom = bottom;
    t.lineWidth = lineWidth;
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComputeTile,
    testing::Values(
        // Starts 3 rows before: moved on by whole rows, 2 rows inside.
        TileCase{"MovedOnByWholeRows", 2, -192, 128, 0, 0, true, rect(0, 0, 32, 2, 32)},
        // Moved on past its own end: no tile.
        TileCase{"MovedPastItsEnd", 2, -192, -100, 0, 0, false, {}},
        // Mid-row start over several rows without a row count.
        TileCase{"MidRowWithoutRows", 2, 72, 272, 0, 0, false, {}},
        // The same with the row count and texel width given.
        TileCase{"MidRowWithRows", 2, 72, 200, 16, 2, true, rect(4, 1, 20, 3, 16)},
        // Mid-row start within one row runs to the row's end.
        TileCase{"MidRowOneRow", 2, 72, 100, 0, 0, true, rect(4, 1, 32, 2, 28)},
        // Clamped to the width and to the rows the load reaches.
        TileCase{"ClampedToWidthAndEnd", 2, 0, 150, 40, 5, true, rect(0, 0, 32, 3, 40)},
        // Not on a pixel boundary.
        TileCase{"OddByte", 2, 1, 64, 0, 0, false, {}},
        // Past the framebuffer's end.
        TileCase{"AfterTheEnd", 2, 512, 600, 0, 0, false, {}},
        // A 4-bit image has no whole bytes a pixel.
        TileCase{"FourBit", 0, 0, 64, 0, 0, false, {}}),
    [](const testing::TestParamInfo<TileCase>& p) { return std::string(p.param.name); });

TEST(TmemRegions, AnRGBA32LoadRecordsTwoRegions256WordsApart) {
    FramebufferManager manager;
    std::vector<TMEMRegion*> added;
    manager.recordRegions(colorA, 300, 16, 255, true, false, &added);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0]->start, 44u);  // 300 masked to the lower half
    EXPECT_EQ(added[0]->end, 60u);
    EXPECT_EQ(added[1]->start, 300u);
    EXPECT_EQ(added[1]->end, 316u);
    EXPECT_EQ(added[0]->tile.address, colorA);
    EXPECT_FALSE(added[0]->tile.hasArea());
    EXPECT_EQ(manager.tmemRegions.size(), 2u);
    EXPECT_EQ(&manager.tmemRegions.front(), added[1]);  // each goes to the front

    // With a tile and copy on both, an RGBA32 draw at the upper one finds
    // the lower half.
    FramebufferTile tile;
    tile.address = colorA;
    tile.siz = 3;
    tile.right = 16;
    tile.bottom = 4;
    tile.lineWidth = 16;
    for (TMEMRegion* r : added) {
        r->tile = tile;
        r->tileCopyId = 9;
    }
    const TileRegionMatch match = manager.findTileRegion(300, 16, 3, 0);
    EXPECT_EQ(match.tileCopyId, 9u);
    EXPECT_EQ(match.width, 16u);
    EXPECT_EQ(match.height, 4u);
    // Without the upper half there is no match.
    manager.tmemRegions.pop_front();
    EXPECT_EQ(manager.findTileRegion(300, 16, 3, 0).width, 0u);
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges(const FramebufferManager& manager) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> result;
    for (const TMEMRegion& r : manager.tmemRegions) result.emplace_back(r.start, r.end);
    return result;
}

TEST(TmemRegions, InvalidationWrapsAtTheMask) {
    FramebufferManager manager;
    // Listed front to back: [480,512), [502,510), [0,16), [4,6), [100,120).
    for (const auto& [start, count] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{
             {100, 20}, {4, 2}, {0, 16}, {502, 8}, {480, 32}}) {
        std::vector<TMEMRegion*> added;
        manager.recordRegions(colorA, start, count, 511, false, true, &added);
        added[0]->tile.right = added[0]->tile.bottom = 1;
    }
    manager.invalidateTMEM(500, 20, 511);  // 500..512 and 0..8
    EXPECT_EQ(ranges(manager), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{480, 500}, {8, 16}, {100, 120}}));
    for (const TMEMRegion& r : manager.tmemRegions) EXPECT_EQ(r.tile.hasArea(), r.start == 100) << r.start;
    // A trimmed region keeps its overlaps-drawn flag.
    EXPECT_EQ(manager.findTileRegion(490, 16, 2, 0).overlapsDrawn, 1);
}

TEST(TmemRegions, InvalidatingTheMiddleSplitsARegion) {
    FramebufferManager manager;
    std::vector<TMEMRegion*> added;
    manager.recordRegions(colorA, 0, 30, 511, false, false, &added);
    added[0]->tileCopyId = 4;
    added[0]->tile.right = added[0]->tile.bottom = 1;
    manager.invalidateTMEM(10, 4, 511);
    EXPECT_EQ(ranges(manager), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 10}, {14, 30}}));
    EXPECT_EQ(manager.tmemRegions.back().tileCopyId, 4u);
    EXPECT_FALSE(manager.tmemRegions.back().tile.hasArea());
}

struct MatchCase {
    const char* name;
    std::uint8_t tileSiz, tileFmt;
    std::uint32_t tileLine;
    std::uint8_t siz, fmt;
    std::uint32_t line;
    std::uint32_t width;  // 0: no match
    std::uint32_t reportedLine;
    std::uint8_t needsReinterpret;
};

class FindTileRegion : public testing::TestWithParam<MatchCase> {};

TEST_P(FindTileRegion, ReinterpretsByPixelSizeFormatAndLine) {
    const MatchCase& c = GetParam();
    FramebufferManager manager;
    std::vector<TMEMRegion*> added;
    manager.recordRegions(colorA, 0, 64, 511, false, true, &added);
    TMEMRegion& r = *added[0];
    r.tileCopyId = 7;
    r.tile.address = colorA;
    r.tile.siz = c.tileSiz;
    r.tile.fmt = c.tileFmt;
    r.tile.left = 8;
    r.tile.right = 24;  // 16 wide
    r.tile.top = 2;
    r.tile.bottom = 6;
    r.tile.lineWidth = c.tileLine;
    const TileRegionMatch m = manager.findTileRegion(10, c.line, c.siz, c.fmt);
    EXPECT_EQ(m.width, c.width);
    EXPECT_EQ(m.overlapsDrawn, 1);
    if (c.width == 0) {
        EXPECT_EQ(m.tileCopyId, 0u);
        return;
    }
    EXPECT_EQ(m.tileCopyId, 7u);
    EXPECT_EQ(m.height, 4u);
    EXPECT_EQ(m.lineWidth, c.reportedLine);
    EXPECT_EQ(m.siz, c.tileSiz);
    EXPECT_EQ(m.fmt, c.tileFmt);
    EXPECT_EQ(m.needsReinterpret, c.needsReinterpret);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FindTileRegion,
    testing::Values(MatchCase{"SameFormat", 2, 0, 32, 2, 0, 32, 16, 32, 0},
                    MatchCase{"DepthAsRGBA16", 2, 5, 32, 2, 0, 32, 16, 32, 0},
                    MatchCase{"RGBA16AsDepth", 2, 0, 32, 2, 5, 32, 16, 32, 0},
                    MatchCase{"RGBA16AsIA16", 2, 0, 32, 2, 3, 32, 16, 32, 1},
                    MatchCase{"EightBitAlways", 1, 4, 32, 1, 4, 32, 16, 32, 1},
                    MatchCase{"ThirtyTwoBitOtherFormat", 3, 0, 32, 3, 3, 32, 16, 32, 1},
                    MatchCase{"SixteenAsEight", 2, 0, 16, 1, 0, 32, 32, 16, 1},
                    MatchCase{"SixteenAsEightWrongLine", 2, 0, 16, 1, 0, 24, 0, 0, 0},
                    MatchCase{"EightAsSixteen", 1, 0, 64, 2, 0, 32, 8, 32, 1},
                    MatchCase{"EightAsSixteenWrongLine", 1, 0, 64, 2, 0, 16, 0, 0, 0},
                    MatchCase{"SameSizeOtherLine", 2, 0, 32, 2, 0, 64, 0, 0, 0},
                    MatchCase{"WiderPixelsLongerLine", 2, 0, 32, 3, 3, 64, 0, 0, 0}),
    [](const testing::TestParamInfo<MatchCase>& p) { return std::string(p.param.name); });

TEST(TmemRegions, ARegionWithoutATileOnlyReportsItsOverlap) {
    FramebufferManager manager;
    std::vector<TMEMRegion*> added;
    manager.recordRegions(colorA, 0, 64, 511, false, false, &added);
    added[0]->tile.right = added[0]->tile.bottom = 4;
    added[0]->tile.lineWidth = 32;
    added[0]->tile.siz = 2;
    added[0]->tileCopyId = 3;
    manager.recordRegions(colorA, 0, 8, 511, false, true, nullptr);  // in front, address only
    const TileRegionMatch m = manager.findTileRegion(2, 32, 2, 0);
    EXPECT_EQ(m.tileCopyId, 3u);  // the walk goes on to the region with a tile
    EXPECT_EQ(m.overlapsDrawn, 1);
    EXPECT_EQ(manager.findTileRegion(100, 32, 2, 0).width, 0u);
}

TEST(TileCopies, AllocationNeverReusesACopyMadeThisFrame) {
    FramebufferManager manager;
    const std::uint64_t first = manager.allocateTileCopy(40, 20);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(manager.tileCopies.at(1).textureWidth, 64u);
    EXPECT_EQ(manager.tileCopies.at(1).textureHeight, 32u);
    EXPECT_EQ(manager.allocateTileCopy(40, 20), 2u);
    manager.endFrame();
    const std::uint64_t reused = manager.allocateTileCopy(64, 30);  // same 64 x 32
    EXPECT_LE(reused, 2u);
    EXPECT_EQ(manager.tileCopies.at(reused).width, 64u);
    EXPECT_EQ(manager.tileCopies.at(reused).height, 30u);
    EXPECT_EQ(manager.tileCopies.at(reused).lastUsedFrame, 1u);
    const std::uint64_t other = manager.allocateTileCopy(50, 10);  // also 64 x 32: the other old one
    EXPECT_NE(other, reused);
    EXPECT_LE(other, 2u);
    // Both were handed out this frame: a new copy.
    EXPECT_EQ(manager.allocateTileCopy(40, 20), 3u);
    EXPECT_EQ(manager.allocateTileCopy(100, 100), 4u);
    EXPECT_EQ(manager.tileCopies.at(4).textureWidth, 128u);
}

TEST(TileCopies, OperationsAndTheTileDigest) {
    FramebufferTile tile;
    tile.address = colorA;
    tile.siz = 2;
    tile.right = 5;
    tile.bottom = 6;
    const FramebufferOperation copy = FramebufferManager::makeTileCopyOperation(8, tile);
    EXPECT_EQ(copy.kind, 2u);
    EXPECT_EQ(copy.address, colorA);
    EXPECT_EQ(copy.tileCopyId, 8u);
    EXPECT_EQ(std::memcmp(&copy.tile, &tile, sizeof(tile)), 0);
    // The digest covers the 32 bytes, reserved bytes included.
    unsigned char bytes[32] = {};
    const std::uint32_t words[8] = {colorA, 2, 0, 0, 5, 6, 0, 0};
    std::memcpy(bytes, words, sizeof(words));
    EXPECT_EQ(FramebufferManager::tileDigest(tile), XXH3_64bits(bytes, 32));

    ReinterpretFields fields{};
    fields.sourceSiz = 2;
    fields.destinationTileCopyId = 11;
    fields.paletteHash = 0x1234;
    const FramebufferOperation reinterpret = FramebufferManager::makeReinterpretOperation(10, fields);
    EXPECT_EQ(reinterpret.kind, 3u);
    EXPECT_EQ(reinterpret.sourceTileCopyId, 10u);
    EXPECT_EQ(reinterpret.reinterpret.destinationTileCopyId, 11u);
    EXPECT_EQ(reinterpret.reinterpret.reinterpreted, 1);
    EXPECT_EQ(reinterpret.reinterpret.paletteHash, 0x1234u);
}

}  // namespace
