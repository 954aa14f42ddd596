// Tile layers (kind 11) on one resource of the real resource table that holds
// the chunk map and the chunk table: the set-up, the opening commands, the
// scroll offsets and the wrap of tile columns and rows, the grid read through
// the chunks, one load per distinct tile with every cell of it drawn after
// the load, the viewport test, flips and clip corrections, both tile formats,
// and the division trap of a zero map dimension.
#include <unistd.h>

#include <functional>

#include "drawing_fixture.h"

namespace drawing_test {
namespace {

// The routines are named by their addresses in the emulated memory and are reached only through
// call or draw_alone, never as host functions.
constexpr uint32_t setup_layer = 0x80013730;
constexpr uint32_t draw_layer = 0x80013828;
constexpr uint32_t clear_resource_table = 0x80016DF0;
constexpr uint32_t add_resource = 0x80016EAC;
constexpr uint16_t layer_tag = 0x0777;
constexpr uint32_t layer_resource = 0x80390000;
// Both offsets count from layer_resource, so the chunk map starts at 0x80390100 and the chunk
// table at 0x80390400. The map takes one byte per chunk position and must fit in the 0x300 bytes
// between them.
constexpr uint32_t map_offset = 0x100, chunk_offset = 0x400;
// Segmented addresses: the top byte 3 picks the segment that the opening commands point at the
// resource, so the tile images start 0x4000 bytes into it.
constexpr uint32_t tile_image = 0x03004000, palette = 0x03000020;
// Four signed halfwords in the order left, top, right, bottom.
constexpr uint32_t viewport = 0x800892B0 + 0x1B4;

// The upper left corner in a rectangle command is held at 0 when the cell starts off screen, so
// the true position is worked out from the lower right corner, which keeps it.
struct Cell {
    int32_t x, y;                // the cell's top left, from the rectangle's lower right corner
    DisplayCommand rect, half1, half2;
};
struct Load {
    std::vector<DisplayCommand> commands;  // the seven of the load (none for formats 0 and 3)
    std::vector<Cell> cells;
};

// The tests fill this by position, as in Layer{1, 1, 2, 1, 1}, so the order of the fields matters.
// The defaults give 4 x 4 = 16 tile columns and 3 x 4 = 12 tile rows.
struct Layer {
    uint8_t map_width = 4, map_height = 3, chunk_width = 4, chunk_height = 4;
    uint16_t format = 1;
};

class TileLayers : public DrawingTest {
protected:
    // The table is cleared before the resource is added, so that layer_tag can only lead to
    // layer_resource. The full screen viewport is the default that most of the cell counts rely
    // on.
    void SetUp() override {
        DrawingTest::SetUp();
        call(clear_resource_table);
        ASSERT_EQ(call(add_resource, {uint32_t{layer_tag}, layer_resource}).v0, 0u);
        set_viewport(0, 0, 320, 240);
    }
    void set_viewport(int16_t left, int16_t top, int16_t right, int16_t bottom) {
        mem.write_u16(viewport + 0, static_cast<uint16_t>(left));
        mem.write_u16(viewport + 2, static_cast<uint16_t>(top));
        mem.write_u16(viewport + 4, static_cast<uint16_t>(right));
        mem.write_u16(viewport + 6, static_cast<uint16_t>(bottom));
    }

    // The map of `l` with tile entry entry(tx, ty) at every tile position. The
    // chunks are numbered backwards through the map, so a map read that
    // skipped the chunk map would show.
    void write_map(const Layer& l, const std::function<uint16_t(int, int)>& entry) {
        const int chunks = l.map_width * l.map_height;
        for (int cy = 0; cy < l.map_height; ++cy) {
            for (int cx = 0; cx < l.map_width; ++cx) {
                // With 4 x 3 chunks, the position at the top left holds chunk 11 and the one at
                // the bottom right chunk 0. The number is stored in one byte, so a map may have at
                // most 256 chunks.
                const int k = chunks - 1 - (cy * l.map_width + cx);
                mem.write_u8(layer_resource + map_offset + static_cast<uint32_t>(cy * l.map_width + cx),
                             static_cast<uint8_t>(k));
                // Tile entries are halfwords, row by row within a chunk, and whole chunks follow
                // each other. Chunk 11 of 4 x 4 tiles starts at entry 11 * 16 = 176, which is 352
                // bytes into the chunk table.
                for (int j = 0; j < l.chunk_height; ++j)
                    for (int i = 0; i < l.chunk_width; ++i)
                        mem.write_u16(layer_resource + chunk_offset +
                                          static_cast<uint32_t>(2 * (k * l.chunk_width * l.chunk_height + j * l.chunk_width + i)),
                                      entry(cx * l.chunk_width + i, cy * l.chunk_height + j));
            }
        }
    }
    // Builds the set-up data in the layout that TheSetUpFillsTheRecordFromTheData checks, then
    // creates the object from it. Changes to the record must come after this call, because the
    // set-up fills the same fields.
    uint32_t layer_object(const Layer& l, int16_t scroll_x = 0, int16_t scroll_y = 0) {
        const uint32_t d = take_data(0x20);
        mem.write_u16(d + 0x00, static_cast<uint16_t>(scroll_x));
        mem.write_u16(d + 0x02, static_cast<uint16_t>(scroll_y));
        mem.write_bytes(d + 0x04, {l.map_width, l.map_height, l.chunk_width, l.chunk_height});
        mem.write_u16(d + 0x08, l.format);
        mem.write_u16(d + 0x0A, layer_tag);
        mem.write_words(d + 0x0C, {map_offset, chunk_offset, tile_image, palette});
        return frames.create_object(task, {.key = 0x10, .pass_mask = 0x8000, .kind = 11, .kind_data = d});
    }
    // Writes the record's floats directly, since the set-up data holds whole numbers only and
    // could not express a scroll such as 37.9.
    void set_scroll(uint32_t object, float x, float y) {
        mem.write_f32(record_of(object) + 0x00, x);
        mem.write_f32(record_of(object) + 0x04, y);
    }

    // The list after its opening commands, as loads each followed by the
    // cells drawn with it (a layer without tile loads gives one group of cells).
    static std::vector<Load> loads_of(const std::vector<DisplayCommand>& list, size_t opening, int pixels = 4) {
        std::vector<Load> loads;
        for (size_t i = opening; i < list.size();) {
            Load load;
            // A tile load starts with 0xFD500000, whereas the palette load starts with 0xFD100000
            // and is not mistaken for one. The size check keeps the copy of seven commands inside
            // the list.
            if (list[i].w0 == 0xFD500000 && i + 7 <= list.size()) {
                load.commands.assign(list.begin() + static_cast<std::ptrdiff_t>(i),
                                     list.begin() + static_cast<std::ptrdiff_t>(i + 7));
                i += 7;
            }
            // One drawn cell is three commands, 0xE4, 0xE1 and 0xF1, so the loop needs two more
            // commands after the one it looks at.
            while (i + 2 < list.size() && list[i].opcode() == 0xE4) {
                // The first word holds the lower right corner in quarter pixels, x in the upper
                // twelve bits and y in the lower. With x = 108, 108 / 4 - 32 gives a left edge of
                // -5. Expanded drawing doubles the screen size, so its caller passes 8 to get the
                // same unexpanded positions.
                const int32_t x = static_cast<int32_t>((list[i].w0 >> 12) & 0xFFF) / pixels - 32;
                const int32_t y = static_cast<int32_t>(list[i].w0 & 0xFFF) / pixels - 32;
                load.cells.push_back({x, y, list[i], list[i + 1], list[i + 2]});
                i += 3;
            }
            // Neither a load nor a cell was read, so i has not moved; without the break the outer
            // loop would never end.
            if (load.commands.empty() && load.cells.empty()) {
                ADD_FAILURE() << "unexpected command at " << i << ": " << testbench::describe(list[i]);
                break;
            }
            loads.push_back(load);
        }
        return loads;
    }
};

// The load of a 4-bit tile with its palette bank.
std::vector<DisplayCommand> four_bit_load(uint32_t tile) {
    // The low ten bits of the entry pick the image and bits 12 to 15 the palette bank; the flip
    // bits 10 and 11 have no part in the load. A tile of 32 x 32 at 4 bits takes 512 bytes, so
    // entry 0x1C05 loads from tile_image + 0xA00 with bank 1.
    return {{0xFD500000, tile_image + (tile & 0x3FF) * 512},
            {0xF5500000, 0x0705C170},
            {0xE6000000, 0},
            {0xF3000000, 0x070FF400},
            {0xE7000000, 0},
            {0xF5400400, 0x0005C170 | ((tile >> 12) & 0xF) << 20},
            {0xF2000000, 0x0007C07C}};
}

// True at full alpha only: below it a colour command comes before the palette load and moves it
// from index 3 to index 4.
constexpr size_t opening_size = 9;  // pipe sync, segment, list, palette load of six

// The byte at 0x22 is zeroed first, so that a 1 can only come from the set-up. The snapshot then
// shows that nothing else, the record included, was changed by the call.
TEST_F(TileLayers, WithoutSetUpDataTheObjectIsShownAndTheRecordKept) {
    const uint32_t o = plain_object(0x10, 0x8000, 11);
    mem.write_u8(o + 0x22, 0);
    testbench::MemorySnapshot before(rdram());
    call(setup_layer, {o, 0u});
    EXPECT_EQ(mem.u8(o + 0x22), 1);
    EXPECT_EQ(before.describe_unexpected({{o + 0x22, 1}}, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(TileLayers, TheSetUpFillsTheRecordFromTheData) {
    const uint32_t o = plain_object(0x10, 0x8000, 11);
    const uint32_t r = record_of(o);
    // The pattern makes sure that the fields expected to be zero are really written and were not
    // zero by chance.
    for (uint32_t i = 0; i < 0x30; i += 4) mem.write_u32(r + i, 0xA5A5A5A5);
    const uint32_t d = take_data(0x20);
    // Each word packs its smaller fields from the top down: 0xFFFD0011 is the scroll pair -3 and
    // 17, which the record keeps as floats, and 0x12340777 is the format 0x1234 followed by the
    // tag.
    mem.write_words(d, {0xFFFD0011, 0x05060708, 0x12340777, map_offset, chunk_offset, tile_image, palette});
    call(setup_layer, {o, d});
    EXPECT_EQ(mem.u8(o + 0x22), 1);
    EXPECT_EQ(mem.f32(r + 0x00), -3.0f);
    EXPECT_EQ(mem.f32(r + 0x04), 17.0f);
    EXPECT_EQ(mem.u32(r + 0x08), 0u);
    EXPECT_EQ(mem.u32(r + 0x0C), 0u);
    EXPECT_EQ(mem.u32(r + 0x10), 0u);
    EXPECT_EQ(mem.u32(r + 0x14), 0x05060708u);
    EXPECT_EQ(mem.u32(r + 0x18), 0xFFFFFFFFu);
    EXPECT_EQ(mem.u16(r + 0x1C), 0x1234);
    EXPECT_EQ(mem.u16(r + 0x1E), layer_tag);
    EXPECT_EQ(mem.u32(r + 0x20), map_offset);
    EXPECT_EQ(mem.u32(r + 0x24), chunk_offset);
    EXPECT_EQ(mem.u32(r + 0x28), tile_image);
    EXPECT_EQ(mem.u32(r + 0x2C), palette);
}

TEST_F(TileLayers, AtFullAlphaTheLayerOpensWithItsSegmentListAndPalette) {
    const Layer l;
    write_map(l, [](int tx, int ty) { return static_cast<uint16_t>(ty * 16 + tx); });
    const auto list = draw_alone(draw_layer, layer_object(l));
    ASSERT_GT(list.size(), opening_size);
    // The second command sets segment 3 (0x0C / 4) to the resource's physical address, which must
    // happen before the palette is fetched through that segment. The palette load covers 256
    // colours: 0x3FC000 >> 14 is 255, the last index.
    EXPECT_EQ(std::vector<DisplayCommand>(list.begin(), list.begin() + opening_size),
              (std::vector<DisplayCommand>{{0xE7000000, 0},
                                           {0xDB06000C, 0x00390000},
                                           {0xDE000000, 0x80043830},
                                           {0xFD100000, palette},
                                           {0xE8000000, 0},
                                           {0xF5000100, 0x07000000},
                                           {0xE6000000, 0},
                                           {0xF0000000, 0x073FC000},
                                           {0xE7000000, 0}}));
}

TEST_F(TileLayers, BelowFullAlphaTheTintedListAndTheColourComeFirst) {
    const Layer l;
    write_map(l, [](int tx, int ty) { return static_cast<uint16_t>(ty * 16 + tx); });
    const uint32_t o = layer_object(l);
    // The low byte is the alpha, here 0x80. The whole word reappears as the operand of the 0xFA
    // command.
    mem.write_u32(record_of(o) + 0x18, 0x10203080);
    const auto list = draw_alone(draw_layer, o);
    ASSERT_GT(list.size(), 5u);
    EXPECT_EQ(list[2], (DisplayCommand{0xDE000000, 0x80043848}));
    EXPECT_EQ(list[3], (DisplayCommand{0xFA000000, 0x10203080}));
    EXPECT_EQ(list[4], (DisplayCommand{0xFD100000, palette}));
}

// The offsets are the screen position of the grid's first cell, zero or negative, while
// first_column and first_row are the map position shown there.
struct ScrollCase {
    const char* name;
    float scroll_x, scroll_y;
    int32_t x_offset, y_offset;
    int first_column, first_row;
    int rows_drawn;  // rows whose top is inside the viewport
};
class Scrolls : public TileLayers, public ::testing::WithParamInterface<ScrollCase> {};

// Every tile of the map is its own: each visible cell is one load and one
// rectangle, in grid order, and the tile shows the map position it came from.
TEST_P(Scrolls, PickTheFirstTileAndTheCellOffsets) {
    const ScrollCase& c = GetParam();
    const Layer l;  // 4 x 3 chunks of 4 x 4 tiles: 16 x 12 tiles, 512 x 384 pixels
    write_map(l, [](int tx, int ty) { return static_cast<uint16_t>(ty * 16 + tx); });
    const uint32_t o = layer_object(l);
    set_scroll(o, c.scroll_x, c.scroll_y);
    const auto loads = loads_of(draw_alone(draw_layer, o), opening_size);
    // The grid is 11 columns across. With an x offset of 0 the last column starts at 320, exactly
    // on the viewport's right edge, and still counts as visible.
    ASSERT_EQ(loads.size(), static_cast<size_t>(c.rows_drawn * 11));
    for (int r = 0; r < c.rows_drawn; ++r) {
        for (int col = 0; col < 11; ++col) {
            const Load& load = loads[static_cast<size_t>(r * 11 + col)];
            // Map positions wrap at 16 columns and 12 rows. When the first column is 15, the next
            // cell shows column 0. The largest entry is 11 * 16 + 15 = 191, so no flip or bank bit
            // is ever set.
            const uint32_t tile = static_cast<uint32_t>(((c.first_row + r) % 12) * 16 + (c.first_column + col) % 16);
            EXPECT_EQ(load.commands, four_bit_load(tile)) << "row " << r << " column " << col;
            ASSERT_EQ(load.cells.size(), 1u);
            EXPECT_EQ(load.cells[0].x, col * 32 + c.x_offset);
            EXPECT_EQ(load.cells[0].y, r * 32 + c.y_offset);
        }
    }
}

// The scroll is cut to a whole number and wrapped by the map's size in pixels. 37 is one tile and
// 5 pixels, giving column 1 at -5. -5 becomes 507 = 15 * 32 + 27, giving column 15 at -27. 372 =
// 11 * 32 + 20 gives row 11 at -20, where a ninth row starts at 236 and is still visible. 576
// wraps to 64, column 2, and -256 to 128, row 4.
INSTANTIATE_TEST_SUITE_P(Positions, Scrolls,
                         ::testing::Values(ScrollCase{"ThirtySevenPointNine", 37.9f, 0.0f, -5, 0, 1, 0, 8},
                                           ScrollCase{"MinusFiveWrapsToColumnFifteen", -5.0f, 0.0f, -27, 0, 15, 0, 8},
                                           ScrollCase{"DownToTheLastRowAndAround", 0.0f, 372.0f, 0, -20, 0, 11, 9},
                                           ScrollCase{"PastTheMapsEndAndBeforeItsStart", 512.0f + 64.0f, -256.0f, 0, 0, 2, 4, 8}),
                         case_name<ScrollCase>);

TEST_F(TileLayers, TheFirstCellIsClippedAtTheLeftWithTheTextureMovedOn) {
    const Layer l;
    write_map(l, [](int tx, int ty) { return static_cast<uint16_t>(ty * 16 + tx); });
    const uint32_t o = layer_object(l);
    set_scroll(o, 37.9f, 0.0f);
    const auto loads = loads_of(draw_alone(draw_layer, o), opening_size);
    ASSERT_FALSE(loads.empty());
    const Cell& first = loads[0].cells.at(0);
    // The cell spans -5 to 27 across, so its right edge is 27 * 4 = 108 while its left edge is
    // held at 0. The texture then has to start 5 texels in, which is 5 * 32 = 160 = 0xA0.
    EXPECT_EQ(first.rect, (DisplayCommand{0xE4000000 | 108 << 12 | 128, 0x00000000}));
    EXPECT_EQ(first.half1, (DisplayCommand{0xE1000000, 0x00A00000})) << "(-20 x 0x400) >> 7 = -160";
    EXPECT_EQ(first.half2, (DisplayCommand{0xF1000000, 0x04000400}));
}

// Entries in loaded go through four_bit_load, which looks at the image and bank bits only, so
// either flip variant of a tile would describe the same load.
struct SharingCase {
    const char* name;
    uint16_t even, odd;  // the entries of the even and odd tile columns
    std::vector<uint32_t> loaded;  // tiles loaded, in order
    std::vector<size_t> cells;     // cells drawn after each load
};
class Sharing : public TileLayers, public ::testing::WithParamInterface<SharingCase> {};

TEST_P(Sharing, OneLoadPerDistinctTileWhateverItsFlips) {
    const SharingCase& c = GetParam();
    // The map is one chunk of two tiles, so the parity of the grid column decides the entry.
    const Layer l{1, 1, 2, 1, 1};  // two tiles across, repeated over the whole grid
    write_map(l, [&](int tx, int) { return tx == 0 ? c.even : c.odd; });
    const auto loads = loads_of(draw_alone(draw_layer, layer_object(l)), opening_size);
    ASSERT_EQ(loads.size(), c.loaded.size());
    for (size_t i = 0; i < loads.size(); ++i) {
        EXPECT_EQ(loads[i].commands, four_bit_load(c.loaded[i])) << i;
        EXPECT_EQ(loads[i].cells.size(), c.cells[i]) << i;
    }
}

// The grid is 11 columns by 9 rows, 99 cells in all. 0x1005 and 0x1C05 differ only in the flip
// bits and share one load. 0x1005 and 0x2005 name the same image with banks 1 and 2, so each is
// loaded: 6 even columns x 9 rows = 54 cells, and 5 odd columns x 9 = 45.
INSTANTIATE_TEST_SUITE_P(Entries, Sharing,
                         ::testing::Values(SharingCase{"FlipsShareTheLoad", 0x1005, 0x1C05, {0x1005}, {99}},
                                           SharingCase{"PaletteBanksDoNot", 0x1005, 0x2005, {0x1005, 0x2005}, {54, 45}}),
                         case_name<SharingCase>);

// Entry 0x0C05 has both flip bits set but shares image 5 with 0x0005, so the plain and the flipped
// cell stand side by side after one load.
TEST_F(TileLayers, FlippedCellsRunTheTextureBackwards) {
    const Layer l{1, 1, 2, 1, 1};
    write_map(l, [](int tx, int) { return static_cast<uint16_t>(tx == 0 ? 0x0005 : 0x0C05); });
    const auto loads = loads_of(draw_alone(draw_layer, layer_object(l)), opening_size);
    ASSERT_EQ(loads.size(), 1u);
    ASSERT_GE(loads[0].cells.size(), 2u);
    EXPECT_EQ(loads[0].cells[0].half1, (DisplayCommand{0xE1000000, 0x00000000}));
    EXPECT_EQ(loads[0].cells[0].half2, (DisplayCommand{0xF1000000, 0x04000400}));
    // A flipped cell starts at the last texel, 31 * 32 = 0x3E0, in both directions and steps by
    // -0x400, which is 0xFC00 as a halfword.
    EXPECT_EQ(loads[0].cells[1].half1, (DisplayCommand{0xE1000000, 0x03E003E0}));
    EXPECT_EQ(loads[0].cells[1].half2, (DisplayCommand{0xF1000000, 0xFC00FC00}));
}

// Entry 0x0803 sets bit 11 alone, the flip across: s starts from the far end while t stays at 0.
TEST_F(TileLayers, AHorizontalFlipClippedAtTheLeftMovesTheOtherWay) {
    const Layer l{1, 1, 1, 1, 1};
    write_map(l, [](int, int) { return static_cast<uint16_t>(0x0803); });
    const uint32_t o = layer_object(l);
    set_scroll(o, 5.0f, 0.0f);
    const auto loads = loads_of(draw_alone(draw_layer, o), opening_size);
    ASSERT_EQ(loads.size(), 1u);
    // (-20 x -0x400) >> 7 = 160, kept as it is positive: s = 0x3E0 - 160.
    EXPECT_EQ(loads[0].cells.at(0).half1, (DisplayCommand{0xE1000000, 0x03400000}));
}

TEST_F(TileLayers, ExpandedTilesCoverSixtyFourPixelsWithHalfSteps) {
    set_expanded(true);
    const Layer l{1, 1, 1, 1, 1};
    write_map(l, [](int, int) { return static_cast<uint16_t>(0x0803); });
    // Passing 8 brings the doubled coordinates back to 32 pixel cells. The first rectangle ends at
    // 0x100 = 256 quarter pixels, that is 64 pixels, and 256 / 8 - 32 is 0.
    const auto loads = loads_of(draw_alone(draw_layer, layer_object(l)), opening_size, 8);
    ASSERT_EQ(loads.size(), 1u);
    ASSERT_EQ(loads[0].cells.size(), 99u);
    EXPECT_EQ(loads[0].cells[0].rect, (DisplayCommand{0xE4100100, 0x00000000}));
    EXPECT_EQ(loads[0].cells[0].half1, (DisplayCommand{0xE1000000, 0x03E00000}));
    // The same 32 texels are spread over 64 pixels, so the step is half of 0x400. Across it is
    // -0x200, or 0xFE00, because the entry is flipped that way.
    EXPECT_EQ(loads[0].cells[0].half2, (DisplayCommand{0xF1000000, 0xFE000200}));
    EXPECT_EQ(loads[0].cells[12].rect, (DisplayCommand{0xE4000000 | 512 << 12 | 512, 256 << 12 | 256}))
        << "row 1, column 1 at (256, 256)";
}

// A load is triggered only by a visible cell. Column 3 is odd, so the even columns' tile 0x0001 is
// never loaded, and none of its cells is drawn.
TEST_F(TileLayers, OutsideTheViewportOnlyTheScanOfAVisibleTileDraws) {
    set_viewport(100, 0, 120, 240);  // only grid column 3 (x 96 to 128) meets it
    const Layer l{1, 1, 2, 1, 1};
    write_map(l, [](int tx, int) { return static_cast<uint16_t>(tx == 0 ? 0x0001 : 0x0002); });
    const auto loads = loads_of(draw_alone(draw_layer, layer_object(l)), opening_size);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].commands, four_bit_load(0x0002));
    // Once tile 0x0002 is loaded, its cells are drawn from there to the end of the grid without
    // regard to the viewport: columns 3, 5, 7 and 9 of row 0, then 5 odd columns in each of 8
    // rows, 4 + 40 = 44. Column 1 of row 0 lies before the visible cell and is passed over.
    ASSERT_EQ(loads[0].cells.size(), 44u) << "row 0 from column 3 on, then the odd columns of rows 1 to 8";
    EXPECT_EQ(loads[0].cells[0].x, 96);
    EXPECT_EQ(loads[0].cells[3].x, 288);
    EXPECT_EQ(loads[0].cells[4].x, 32);
    EXPECT_EQ(loads[0].cells[4].y, 32);
}

TEST_F(TileLayers, EightBitTilesLoadTheirOwnWay) {
    Layer l{1, 1, 1, 1, 2};
    write_map(l, [](int, int) { return static_cast<uint16_t>(0x3007); });
    const auto loads = loads_of(draw_alone(draw_layer, layer_object(l)), opening_size);
    ASSERT_EQ(loads.size(), 1u);
    // A 32 x 32 tile at 8 bits takes 1024 bytes, so image 7 lies 7 * 1024 bytes in. The entry's
    // bank bits, 3 in 0x3007, do not show up in the tile descriptor, since 8-bit texels index the
    // whole palette.
    EXPECT_EQ(loads[0].commands, (std::vector<DisplayCommand>{{0xFD500000, tile_image + 7 * 1024},
                                                               {0xF5500000, 0x0705C170},
                                                               {0xE6000000, 0},
                                                               {0xF3000000, 0x071FF200},
                                                               {0xE7000000, 0},
                                                               {0xF5480800, 0x0005C170},
                                                               {0xF2000000, 0x0007C07C}}));
    EXPECT_EQ(loads[0].cells.size(), 99u);
}

class NoTileFormat : public TileLayers, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(NoTileFormat, LoadsNothingButStillDrawsEveryVisibleCell) {
    Layer l;
    l.format = GetParam();
    write_map(l, [](int tx, int ty) { return static_cast<uint16_t>(ty * 16 + tx); });
    const auto list = draw_alone(draw_layer, layer_object(l));
    EXPECT_TRUE(testbench::commands_with_opcode(list, 0xFD).size() == 1) << "only the palette's image";
    // The entries are all different, so each cell is drawn on its own visibility: 11 columns x 8
    // rows = 88. The ninth row starts at 256, below the viewport.
    EXPECT_EQ(testbench::commands_with_opcode(list, 0xE4).size(), 88u);
}

INSTANTIATE_TEST_SUITE_P(Formats, NoTileFormat, ::testing::Values(uint16_t{0}, uint16_t{3}, uint16_t{0xFFFC}));

// The view is given 0x8000, the same bit as the pass_mask that layer_object sets. All 99 cells
// appear because a single tile fills the grid.
TEST_F(TileLayers, TheFrameDriverDrawsTheLayerInItsPass) {
    screen_view(0xFFFFFFFF, 0x8000);
    const Layer l{1, 1, 1, 1, 1};
    write_map(l, [](int, int) { return static_cast<uint16_t>(0x0001); });
    layer_object(l);
    frames.step();
    const auto list = frames.frame_list();
    EXPECT_EQ(testbench::commands_with_opcode(list, 0xE4).size(), 99u);
    EXPECT_EQ(list.back().opcode(), 0xF1) << "the last tile's step ends the layer: no closing sync";
}

struct ZeroCase {
    const char* name;
    Layer layer;
};
class ZeroDimension : public TileLayers, public ::testing::WithParamInterface<ZeroCase> {};

// Needs no map, because the draw is expected to stop at the division. The frame block is begun by
// hand, as draw_layer is called here without draw_alone.
TEST_P(ZeroDimension, StopsAtTheDivisionTrap) {
    const uint32_t o = layer_object(GetParam().layer);
    call(s6::begin_frame_block_address);
    // A death test compares stderr only, so the child process points its stdout there before
    // drawing. The parent's own output is left alone.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            call(draw_layer, {o});
        },
        ::testing::ExitedWithCode(1), "Encountered break at original vram 0x80013828\n");
}

// Each case zeroes one dimension and keeps the other three above zero, so a missing trap can be
// traced to its divisor.
INSTANTIATE_TEST_SUITE_P(Dimensions, ZeroDimension,
                         ::testing::Values(ZeroCase{"MapWidth", {0, 2, 4, 4, 1}}, ZeroCase{"MapHeight", {4, 0, 4, 4, 1}},
                                           ZeroCase{"ChunkWidth", {4, 2, 0, 4, 1}},
                                           ZeroCase{"ChunkHeight", {4, 2, 4, 0, 1}}),
                         case_name<ZeroCase>);

}  // namespace
}  // namespace drawing_test
