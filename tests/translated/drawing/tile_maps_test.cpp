// Kind 7 tile maps: the set-up, the opening commands (set-up list by alpha,
// segments, palette), each tile's placement by origin, scale and flips, the
// palette choice, the culling by the view rectangle, the texture load by
// format, the texture rectangle with its left-edge clip, and the frame
// script's steps, loops, jumps and end.
#include "model_fixture.h"

namespace drawing_test {
namespace {

constexpr uint32_t kind7_setup = 0x8000D100, kind7_draw = 0x8000D1CC, draw_map_tile = 0x8000D638;
constexpr uint32_t step_tile_map_script = 0x8000DC58;
constexpr uint32_t view_rect = 0x800892B0 + 0x1B4;
// The object stores map_offset relative to the resource, while write_map needs the full address in
// maps.
constexpr uint32_t map_offset = 0x400, maps = model_resource + map_offset;
// The top bytes name the segments: the palette is read through segment 4 and the tile textures
// through segment 3.
constexpr uint32_t palette = 0x04000200, texture = 0x03002000;

// With the default origin of (100, 50) from tile_map, the default tile lands at (110, 70).
struct MapTile {
    uint8_t flips = 0, width = 16, height = 16, palette = 3;
    int16_t x = 10, y = 20;
};

// The callers pass last_word and dxt as plain numbers, so that the expected values are not
// computed the way the tested code might. The size command uses width for both directions, so this
// describes square tiles only.
std::vector<DisplayCommand> four_bit_load(uint32_t tex, uint32_t width, uint32_t palette_number, uint32_t last_word,
                                          uint32_t dxt) {
    // A row of 4-bit texels takes width / 2 bytes, rounded up to whole 8-byte words: 32 texels
    // give 16 bytes and 2 words, while 8 texels give 4 bytes and still 1 word.
    const uint32_t line = (((width >> 1) + 7) >> 3) & 0x1FF;
    return {{0xFD500000, tex},
            {0xF5500000, 0x0705C170},
            {0xE6000000, 0},
            {0xF3000000, 0x07000000 | last_word << 12 | dxt},
            {0xE7000000, 0},
            {0xF5400000 | line << 9, palette_number << 20 | 0x0005C170},
            {0xF2000000, ((width - 1) * 4) << 12 | ((width - 1) * 4)}};
}

class TileMaps : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        set_view(0, 0, 320, 240);
    }
    // Stores four signed halfwords in the order left, top, right, bottom. The set-up opens the
    // view to the whole screen, and a test that needs a smaller one calls this again before it
    // draws.
    void set_view(int16_t left, int16_t top, int16_t right, int16_t bottom) {
        for (auto [i, v] : {std::pair{0u, left}, std::pair{1u, top}, std::pair{2u, right}, std::pair{3u, bottom}})
            mem.write_u16(view_rect + 2 * i, static_cast<uint16_t>(v));
    }
    // A map is a tile count, a format byte at offset 4, and 12-byte tile records from offset 0x0C.
    // Format 0 is 4-bit, 1 is 8-bit, and 2 draws without a texture load. Tile i gets its own
    // texture address, 0x200 bytes after the one before, so a mix-up between tiles would show.
    void write_map(uint8_t format, const std::vector<MapTile>& tiles, uint32_t at = maps) {
        mem.write_u32(at + 0x0, static_cast<uint32_t>(tiles.size()));
        mem.write_u8(at + 0x4, format);
        for (uint32_t i = 0; i < tiles.size(); ++i) {
            const uint32_t t = at + 0x0C + 12 * i;
            mem.write_u32(t, texture + 0x200 * i);
            mem.write_bytes(t + 4, {tiles[i].flips, tiles[i].width, tiles[i].height, tiles[i].palette});
            mem.write_u16(t + 8, static_cast<uint16_t>(tiles[i].x));
            mem.write_u16(t + 10, static_cast<uint16_t>(tiles[i].y));
        }
    }
    // The map may be written before or after the object is made, since the object holds only the
    // offset. A test can therefore replace the map and draw the same object again.
    uint32_t tile_map(float x = 100.0f, float y = 50.0f, uint16_t segment_4_tag = third_tag) {
        const uint32_t d = take_data(0x20);
        mem.write_f32(d + 0x0, x);
        mem.write_f32(d + 0x4, y);
        mem.write_u16(d + 0x8, segment_4_tag);
        mem.write_u16(d + 0xA, model_tag);
        mem.write_u32(d + 0xC, palette);
        mem.write_u32(d + 0x10, map_offset);
        return frames.create_object(task, {.key = 0x10, .pass_mask = 0x8000, .kind = 7, .kind_data = d});
    }
    // The commands after the ten of the opening (segment 4 or the primitive colour among them).
    std::vector<DisplayCommand> tiles_of(uint32_t object, size_t opening = 10) {
        const auto list = draw_alone(kind7_draw, object);
        EXPECT_GE(list.size(), opening);
        // A failed EXPECT does not stop the test, so the start is limited to the list's size and a
        // short list gives an empty result.
        return {list.begin() + static_cast<std::ptrdiff_t>(std::min(opening, list.size())), list.end()};
    }
    // The G_TEXRECT commands of a list, as (left, top, right, bottom) in pixels.
    static std::vector<std::array<int, 4>> rectangles(const std::vector<DisplayCommand>& list) {
        std::vector<std::array<int, 4>> out;
        for (const auto& c : testbench::commands_with_opcode(list, 0xE4))
            out.push_back({static_cast<int>((c.w1 >> 12) & 0xFFF) / 4, static_cast<int>(c.w1 & 0xFFF) / 4,
                           static_cast<int>((c.w0 >> 12) & 0xFFF) / 4, static_cast<int>(c.w0 & 0xFFF) / 4});
        // The second word holds the upper left corner and the first the lower right, hence w1
        // before w0. Dividing the quarter pixels by 4 drops any fraction.
        return out;
    }
};

TEST_F(TileMaps, TheSetUpFillsTheRecordAndShowsTheObject) {
    const uint32_t o = tile_map(12.5f, -3.0f);
    const uint32_t r = record_of(o);
    EXPECT_EQ(mem.u8(o + 0x22), 1);
    EXPECT_EQ(mem.f32(r + 0x00), 12.5f);
    EXPECT_EQ(mem.f32(r + 0x04), -3.0f);
    EXPECT_EQ(mem.f32(r + 0x08), 1.0f);
    EXPECT_EQ(mem.f32(r + 0x0C), 1.0f);
    EXPECT_EQ(mem.u32(r + 0x10), 0xFFFFFFFFu);
    // With 0x8000 here each tile uses its own palette number; a value such as 0x0007 replaces it
    // for the whole map.
    EXPECT_EQ(mem.u16(r + 0x14), 0x8000);
    EXPECT_EQ(mem.u16(r + 0x16), 0);
    EXPECT_EQ(mem.bytes(r + 0x18, 3), (std::vector<uint8_t>{0, 0, 0}));
    // This word is the script being played and the next one at 0x20 the script asked for; both
    // start at zero, so no script runs.
    EXPECT_EQ(mem.u32(r + 0x1C), 0u);
    EXPECT_EQ(mem.u32(r + 0x20), 0u);
    EXPECT_EQ(mem.u16(r + 0x24), third_tag);
    EXPECT_EQ(mem.u16(r + 0x26), model_tag);
    EXPECT_EQ(mem.u32(r + 0x28), palette);
    EXPECT_EQ(mem.u32(r + 0x2C), map_offset);
    // Without set-up data the object is shown and its record kept.
    const uint32_t bare = plain_object(0x10, 0x8000, 7);
    // Cleared first, so that the 1 checked below must come from the set-up call.
    mem.write_u8(bare + 0x22, 0);
    call(kind7_setup, {bare, 0u});
    EXPECT_EQ(mem.u8(bare + 0x22), 1);
}

TEST_F(TileMaps, FullAlphaCallsTheOpaqueSetUpAndLessTheTranslucentOneWithItsColour) {
    // With no tiles the list ends after the opening, so the whole of it can be compared.
    write_map(0, {});
    const uint32_t o = tile_map();
    const std::vector<DisplayCommand> palette_load = {{0xFD100000, palette}, {0xE8000000, 0}, {0xF5000100, 0x07000000},
                                                      {0xE6000000, 0},       {0xF0000000, 0x073FC000}, {0xE7000000, 0}};
    std::vector<DisplayCommand> expected = {
        {0xE7000000, 0}, {0xDB060010, 0x003B0000}, {0xDB06000C, 0x00390000}, {0xDE000000, 0x80043760}};
    expected.insert(expected.end(), palette_load.begin(), palette_load.end());
    EXPECT_EQ(draw_alone(kind7_draw, o), expected);

    // Alpha 254 is the highest value that still selects the translucent list. The colour command
    // it adds makes up for the dropped segment 4, so the opening stays at ten commands.
    mem.write_bytes(record_of(o) + 0x10, {0x10, 0x20, 0x30, 254});
    mem.write_u16(record_of(o) + 0x24, 0);  // no segment 4
    expected = {{0xE7000000, 0}, {0xDB06000C, 0x00390000}, {0xDE000000, 0x80043778}, {0xFA000000, 0x102030FE}};
    expected.insert(expected.end(), palette_load.begin(), palette_load.end());
    EXPECT_EQ(draw_alone(kind7_draw, o), expected);
}

TEST_F(TileMaps, ATileIsLoadedAndDrawnAsATextureRectangle) {
    write_map(0, {MapTile{}});
    // 16 x 16 texels at 4 bits are 128 bytes, or 64 halfwords, so the last one is 63. Rows of one
    // 8-byte word give 2048 / 1 = 0x800 as the line step.
    auto expected = four_bit_load(texture, 16, 3, 63, 0x800);
    // The tile spans (110, 70) to (126, 86). In quarter pixels 126 * 4 = 0x1F8 and 86 * 4 = 0x158
    // go in the first word, 110 * 4 = 0x1B8 and 70 * 4 = 0x118 in the second.
    expected.insert(expected.end(), {{0xE41F8158, 0x001B8118}, {0xE1000000, 0}, {0xF1000000, 0x04000400}});
    EXPECT_EQ(tiles_of(tile_map()), expected);
}

struct PlacementCase {
    const char* name;
    uint16_t record_flips;
    float scale_x, scale_y;
    std::array<int, 4> rectangle;
};
class TilePlacement : public TileMaps, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(TilePlacement, OriginScaleAndFlipsPlaceTheTile) {
    // Width and height differ, so that swapping the two axes would give a wrong rectangle.
    write_map(2, {MapTile{.width = 16, .height = 8, .x = 10, .y = 20}});
    const uint32_t o = tile_map(100.0f, 50.0f);
    mem.write_u16(record_of(o) + 0x16, GetParam().record_flips);
    mem.write_f32(record_of(o) + 0x08, GetParam().scale_x);
    mem.write_f32(record_of(o) + 0x0C, GetParam().scale_y);
    EXPECT_EQ(rectangles(tiles_of(o)), (std::vector<std::array<int, 4>>{GetParam().rectangle}));
}

// Offset and size are both scaled about the origin: at scale 2 the left edge is 100 + 10 * 2 = 120
// and the right 120 + 32 = 152. A flip mirrors the tile about the origin: across, the right edge
// is 100 - 10 = 90 and the left 90 - 16 = 74. At 1.7 the right edge is 100 + 26 * 1.7 = 144.2,
// drawn at 144.
INSTANTIATE_TEST_SUITE_P(
    Placements, TilePlacement,
    ::testing::Values(PlacementCase{"Plain", 0, 1, 1, {110, 70, 126, 78}}, PlacementCase{"Scaled", 0, 2, 0.5f, {120, 60, 152, 64}},
                      PlacementCase{"FlippedAcross", 1, 1, 1, {74, 70, 90, 78}},
                      PlacementCase{"FlippedDown", 2, 1, 1, {110, 22, 126, 30}},
                      PlacementCase{"TruncatedTowardZero", 0, 1.7f, 1, {117, 70, 144, 78}}),
    case_name<PlacementCase>);

TEST_F(TileMaps, ThePaletteIsTheTilesOwnOrTheRecordsAndTheFlipsCombine) {
    // Only the low four bits of 0x39 reach the descriptor, giving palette 9. Flip bit 1 starts s
    // at texel 15, which is 15 * 32 = 0x1E0.
    write_map(0, {MapTile{.flips = 1, .palette = 0x39}});
    const uint32_t o = tile_map();
    auto list = tiles_of(o);
    EXPECT_EQ(list.at(5).w1, 0x0095C170u) << "the tile's own palette, low 4 bits";
    EXPECT_EQ(list.at(8), (DisplayCommand{0xE1000000, 0x01E00000})) << "mirrored across: s starts at the last texel";
    EXPECT_EQ(list.at(9), (DisplayCommand{0xF1000000, 0xFC000400}));
    mem.write_u16(record_of(o) + 0x14, 0x0007);
    mem.write_u16(record_of(o) + 0x16, 0x0001);  // cancels the tile's flip for the texture, mirrors the placement
    list = tiles_of(o);
    EXPECT_EQ(list.at(5).w1, 0x0075C170u);
    EXPECT_EQ(list.at(8), (DisplayCommand{0xE1000000, 0}));
    EXPECT_EQ(list.at(9), (DisplayCommand{0xF1000000, 0x04000400}));
    EXPECT_EQ(rectangles(list), (std::vector<std::array<int, 4>>{{74, 70, 90, 86}}));
}

// The comparison is inclusive: a tile starting at 320 or ending at 0 is kept, one starting at 321
// or ending at -1 is dropped.
TEST_F(TileMaps, TilesOutsideTheViewAreCulledAndEdgesCount) {
    // Each tile 16 x 16 at origin (0, 0).
    write_map(2, {MapTile{.x = 321, .y = 0}, MapTile{.x = 320, .y = 0}, MapTile{.x = -17, .y = 0}, MapTile{.x = -16, .y = 0},
                  MapTile{.x = 0, .y = 241}, MapTile{.x = 0, .y = -16}});
    const uint32_t o = tile_map(0.0f, 0.0f);
    EXPECT_EQ(rectangles(tiles_of(o)),
              (std::vector<std::array<int, 4>>{{320, 0, 336, 16}, {0, 0, 0, 16}, {0, 0, 16, 0}}))
        << "corners below 0 are drawn at 0";
    set_view(100, 100, 200, 200);
    write_map(2, {MapTile{.x = 0, .y = 0}, MapTile{.x = 90, .y = 90}});
    // The kept tile starts at 90, left of the view's edge at 100, and is still drawn whole: the
    // view only selects tiles, and corners are held back at 0 alone.
    EXPECT_EQ(rectangles(tiles_of(o)), (std::vector<std::array<int, 4>>{{90, 90, 106, 106}}));
}

TEST_F(TileMaps, ATileCutAtTheLeftEdgeStartsItsTextureFurtherOn) {
    write_map(2, {MapTile{.x = -8, .y = -4}});
    const auto list = tiles_of(tile_map(0.0f, 0.0f));
    ASSERT_EQ(list.size(), 3u);
    // The tile reaches from (-8, -4) to (8, 12), so its lower right corner is 32 and 48 in quarter
    // pixels. Format 2 has no load, so these three commands are the whole list.
    EXPECT_EQ(list[0], (DisplayCommand{0xE4020030, 0x00000000}));
    EXPECT_EQ(list[1], (DisplayCommand{0xE1000000, 0x01000080})) << "8 texels across, 4 down, in 10.5";
}

// Expected values for square tiles: 8 x 8 at 4 bits is 32 bytes, or 16 halfwords, so last_word is
// 15. The step dxt is 2048 divided by the row's 8-byte words: one word up to width 16, two at
// width 32.
struct WidthCase {
    const char* name;
    uint8_t width;
    uint32_t last_word, dxt;
};
class TileWidths : public TileMaps, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(TileWidths, FourBitLinesAndSteps) {
    const WidthCase& c = GetParam();
    write_map(0, {MapTile{.width = c.width, .height = c.width}});
    const auto list = tiles_of(tile_map());
    const auto load = four_bit_load(texture, c.width, 3, c.last_word, c.dxt);
    EXPECT_EQ(std::vector<DisplayCommand>(list.begin(), list.begin() + 7), load);
}

INSTANTIATE_TEST_SUITE_P(Widths, TileWidths,
                         ::testing::Values(WidthCase{"Eight", 8, 15, 0x800}, WidthCase{"Sixteen", 16, 63, 0x800},
                                           WidthCase{"ThirtyTwo", 32, 255, 0x400}),
                         case_name<WidthCase>);

TEST_F(TileMaps, EightBitTilesLoadWithoutAPaletteNumber) {
    write_map(1, {MapTile{.width = 24, .height = 10}});
    const auto list = tiles_of(tile_map());
    // 24 x 10 bytes are 120 halfwords, so the last is 119 = 0x77. A row is 3 words and 2048 / 3 is
    // rounded up to 683 = 0x2AB.
    EXPECT_EQ(list.at(3), (DisplayCommand{0xF3000000, 0x070772AB}));
    // The line length is 3 words, 3 << 9 = 0x600. The tile's palette number 3 is left out, as
    // 8-bit texels index the whole palette.
    EXPECT_EQ(list.at(5), (DisplayCommand{0xF5480600, 0x0005C170}));
    EXPECT_EQ(list.at(6), (DisplayCommand{0xF2000000, 0x0005C024}));
}

TEST_F(TileMaps, ATileOfNoScreenWidthOrHeightIsSkipped) {
    write_map(0, {MapTile{}, MapTile{.x = 40}});
    const uint32_t o = tile_map();
    // A vertical scale of 0 puts top and bottom on the same line, although the tiles lie inside
    // the view. The direct call below covers the other case, with equal left and right edges.
    mem.write_f32(record_of(o) + 0x0C, 0.0f);  // every tile zero pixels high
    EXPECT_TRUE(tiles_of(o).empty());
    // Called directly too: nothing is emitted for it.
    call(s6::begin_frame_block_address);
    const uint32_t start = mem.u32(gfx_write_pointer);
    testbench::call_guest(rdram(), &ctx, draw_map_tile, {5u, 5u, 5u, 9u, 16u, 16u, 0u, 0u, texture, 0u});
    EXPECT_EQ(mem.u32(gfx_write_pointer), start);
}

// ---- the frame script --------------------------------------------------------------------

constexpr uint32_t script_a = 0x80318000, script_b = 0x80318100, script_c = 0x80318200;

class TileScript : public TileMaps {
protected:
    // A script is a row of word pairs: a value, then a control word whose top byte says what to
    // do. Small numbers show the value as the map offset for that many steps, 0xFE loops with the
    // value as its count, 0xFD jumps to the script at that address, and 0xFF ends.
    void SetUp() override {
        TileMaps::SetUp();
        object = tile_map();
        r = record_of(object);
        mem.write_words(script_a, {0x100, 0x02000000, 0x200, 0x01000000, 2, 0xFE000000});
        mem.write_words(script_b, {0x300, 0x01000000, script_c, 0xFD000000});
        mem.write_words(script_c, {0x400, 0x01000000, 0, 0xFF000000});
    }
    // Plays one step for the object. A script starts once its address is in the record at 0x20, so
    // the tests write that first.
    uint32_t step() { return call_u32(step_tile_map_script, {object}); }
    uint32_t object = 0, r = 0;
};

TEST_F(TileScript, ALoopOfTwoPlaysBackOnceThenHoldsItsLastFrame) {
    mem.write_u32(r + 0x20, script_a);
    std::vector<uint32_t> results, frames_shown;
    for (int i = 0; i < 8; ++i) {
        results.push_back(step());
        frames_shown.push_back(mem.u32(r + 0x2C));
    }
    // The first pass takes three steps and returns 1 with its last frame. The second reaches the
    // count of 2 and returns 0x82, after which each further step repeats that result and keeps
    // frame 0x200.
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 1, 0, 0, 0x82, 0x82, 0x82}));
    EXPECT_EQ(frames_shown, (std::vector<uint32_t>{0x100, 0x100, 0x200, 0x100, 0x100, 0x200, 0x200, 0x200}));
    EXPECT_EQ(mem.u8(r + 0x1A), 1) << "the count goes back down after each spent loop";
}

TEST_F(TileScript, ALoopOfZeroLoopsForEver) {
    // Replaces the fifth word of script_a, the loop's count, so it must be written before the
    // first step.
    mem.write_u32(script_a + 16, 0);
    mem.write_u32(r + 0x20, script_a);
    std::vector<uint32_t> results;
    for (int i = 0; i < 9; ++i) results.push_back(step());
    // The result counts the finished passes and never gets the 0x80 bit, so the script does not
    // come to a hold.
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 1, 0, 0, 2, 0, 0, 3}));
}

TEST_F(TileScript, AJumpPlaysTheOtherScriptAndAnEndHolds) {
    mem.write_u32(r + 0x20, script_b);
    // Frame 0x300 lasts a single step, so the jump is taken in the same call and reported as 0xFF.
    // Both script words then name script_c, and the next step goes on with it.
    EXPECT_EQ(step(), 0xFFu);
    EXPECT_EQ(mem.u32(r + 0x1C), script_c);
    EXPECT_EQ(mem.u32(r + 0x20), script_c);
    EXPECT_EQ(mem.u32(r + 0x2C), 0x300u);
    EXPECT_EQ(step(), 0x81u);
    EXPECT_EQ(mem.u32(r + 0x2C), 0x400u);
    EXPECT_EQ(step(), 0x81u);
    EXPECT_EQ(mem.u8(r + 0x19), 0) << "the step stays at the end";
}

TEST_F(TileScript, ANewRequestRestartsAtItsFirstStep) {
    mem.write_u32(r + 0x20, script_a);
    step();
    step();
    step();
    // By now one pass of script_a is finished, so the request arrives with the playback state in
    // use. Being different from the script in play, it must reset the state rather than carry on
    // from there.
    mem.write_u32(r + 0x20, script_c);
    EXPECT_EQ(step(), 0x81u);
    EXPECT_EQ(mem.u32(r + 0x2C), 0x400u);
    EXPECT_EQ(mem.u8(r + 0x18), 0);
    EXPECT_EQ(mem.u8(r + 0x1A), 0);
    // Clearing the request stops playback but leaves the last map offset in the record, so the
    // object keeps showing that frame.
    mem.write_u32(r + 0x20, 0);
    EXPECT_EQ(step(), 0u) << "no script: nothing played";
    EXPECT_EQ(mem.u32(r + 0x2C), 0x400u);
}

}  // namespace
}  // namespace drawing_test
