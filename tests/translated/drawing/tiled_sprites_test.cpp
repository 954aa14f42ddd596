// Tiled sprites: the sprite vertex pools, the vertex initialiser, and a sheet
// drawn tile by tile (palette, texture load by format, four vertices in this
// frame's pool, two triangles), with the sprite's and the tiles' mirrors, the
// z step between tiles and the pool's end.
#include "model_fixture.h"

namespace drawing_test {
namespace {

constexpr uint32_t alloc_sprite_vertex_pools = 0x8000BBF4, init_sprite_vertex = 0x8000BC5C;
constexpr uint32_t draw_tiled_sprite = 0x8000BC78;
// Four words start at pools: start and end of pool 0, then start and end of pool 1. The running
// vertex pointer is the word directly behind them, at +0x4290.
constexpr uint32_t pools = 0x800892B0 + 0x4280, vertex_pointer = 0x800892B0 + 0x4290;
constexpr uint32_t sheet_offset = 0x800, sheet = model_resource + sheet_offset;
constexpr uint32_t texture = 0x03001000;

// The palette comes from segment 4, offset 0. The load command's 0x3FC000 holds the count less one
// from bit 14 up: 0xFF, so 256 colours. Later tests index a tile's commands from 6 because these
// six come first.
const std::vector<DisplayCommand> palette_load = {{0xFD100000, 0x04000000}, {0xE8000000, 0}, {0xF5000100, 0x07000000},
                                                  {0xE6000000, 0},          {0xF0000000, 0x073FC000}, {0xE7000000, 0}};
// Vertex indices are stored doubled: 00 02 06 is the triangle 0, 1, 3 and 06 04 00 is 3, 2, 0. The
// two share the diagonal between vertices 0 and 3.
constexpr DisplayCommand two_triangles{0x06000206, 0x00060400};

// The sheet's y grows downwards while the drawn y grows upwards, so a quad spans -y - height to
// -y. The defaults give x from -8 to 8 and y from 0 to 16.
struct Tile {
    uint8_t flips = 0, width = 16, height = 16, palette = 5;
    int16_t x = -8, y = -16;
};
// Position and texture coordinates only. The halfword at +6 and the colour word at +12 are left
// out, so a test that cares about them must read them itself.
struct Vertex {
    int16_t x, y, z, s, t;
    bool operator==(const Vertex&) const = default;
};
// GoogleTest finds this overload by argument lookup and uses it to print vertices when a
// comparison fails.
void PrintTo(const Vertex& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << " | " << v.s << ", " << v.t << ")"; }

class TiledSprites : public ModelTest {
protected:
    // Room for eight quads, 512 bytes a pool, so a test runs into a pool's end only when it moves
    // the pointer or the end itself.
    void SetUp() override {
        ModelTest::SetUp();
        call(alloc_sprite_vertex_pools, {uint32_t{8}});
        mem.write_u32(vertex_pointer, mem.u32(pools));  // the main loop's choice for frame slot 0
    }
    // Lays out a 12-byte header, with the tile count at +2 and the format at +4, followed by
    // 12-byte tiles. Each tile gets its own texture address so that loads can be told apart: tile
    // 1 sits at sheet + 0x18 and points to 0x03001100.
    void write_sheet(uint8_t format, const std::vector<Tile>& tiles) {
        mem.write_u16(sheet + 0x02, static_cast<uint16_t>(tiles.size()));
        mem.write_u8(sheet + 0x04, format);
        for (uint32_t i = 0; i < tiles.size(); ++i) {
            const uint32_t t = sheet + 0x0C + 12 * i;
            mem.write_u32(t + 0x00, texture + 0x100 * i);
            mem.write_bytes(t + 0x04, {tiles[i].flips, tiles[i].width, tiles[i].height, tiles[i].palette});
            mem.write_u16(t + 0x08, static_cast<uint16_t>(tiles[i].x));
            mem.write_u16(t + 0x0A, static_cast<uint16_t>(tiles[i].y));
        }
    }
    // The display_list field carries the sheet's offset within the model resource, not a command
    // list. Flags passed in are added to the top bit, which is set in every sprite made here.
    uint32_t sprite(uint32_t flags = 0, uint16_t kind = 6) {
        const uint32_t o = model(ModelData{.flags = 0x80000000u | flags, .display_list = sheet_offset}, kind);
        return o;
    }
    std::vector<DisplayCommand> draw_sprite(uint32_t o) { return draw_alone(draw_tiled_sprite, o); }
    // Reads x, y and z from +0, then skips the halfword at +6 to take s and t from +8.
    Vertex vertex(uint32_t at) const {
        return {mem.s16(at), mem.s16(at + 2), mem.s16(at + 4), mem.s16(at + 8), mem.s16(at + 10)};
    }
    std::vector<Vertex> quad(uint32_t at) const { return {vertex(at), vertex(at + 16), vertex(at + 32), vertex(at + 48)}; }
};

TEST_F(TiledSprites, ThePoolsAreTwoHeapBlocksOfFourVerticesAQuad) {
    // The count becomes 3 quads, and 3 * 4 vertices * 16 bytes gives the 192 checked below. The
    // set bit 16 would make the pools over 4 MB if it were counted.
    call(alloc_sprite_vertex_pools, {uint32_t{0x10003}});  // only the low 16 bits count
    const uint32_t start0 = mem.u32(pools), start1 = mem.u32(pools + 8);
    EXPECT_EQ(mem.u32(pools + 4), start0 + 192);
    EXPECT_EQ(mem.u32(pools + 12), start1 + 192);
    EXPECT_GE(start1, start0 + 192);
    EXPECT_GE(start0, 0x80200000u);
}

TEST_F(TiledSprites, AVertexStartsWithFlagZeroAndOpaqueWhite) {
    const uint32_t v = 0x80318000;
    // Distinct filler in each half shows exactly what is overwritten: 0x33334444 must become
    // 0x33330000, so z at +4 survives while the flag at +6 is cleared.
    mem.write_words(v, {0x11112222, 0x33334444, 0x55556666, 0x77778888});
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(init_sprite_vertex, {v}), 255u);
    EXPECT_EQ(mem.u32(v + 4), 0x33330000u);
    EXPECT_EQ(mem.u32(v + 12), 0xFFFFFFFFu);
    EXPECT_EQ(mem.u32(v + 8), 0x55556666u);
    // Beyond the spot checks above, the snapshot names the two ranges that may change: two bytes
    // at +6 and four at +12. Position and texture coordinates are left to the caller.
    EXPECT_EQ(before.describe_unexpected({{v + 6, 2}, {v + 12, 4}}, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(TiledSprites, AnEmptySheetLoadsOnlyThePalette) {
    write_sheet(0, {});
    EXPECT_EQ(draw_sprite(sprite()), palette_load);
}

TEST_F(TiledSprites, AFourBitTileLoadsItsTextureAndDrawsAQuad) {
    write_sheet(0, {Tile{}});
    const uint32_t p = mem.u32(vertex_pointer);
    auto expected = palette_load;
    // A 16 x 16 tile at four bits is 128 bytes, loaded as 64 halfwords, hence the last index 0x3F.
    // A row is one 8-byte word, which gives the step 0x800. The tile size holds (16 - 1) * 4 =
    // 0x3C both ways, and the 5 in 0x005DC370 is the tile's palette.
    expected.insert(expected.end(), {{0xFD500000, texture},
                                     {0xF5500000, 0x070DC370},
                                     {0xE6000000, 0},
                                     {0xF3000000, 0x0703F800},
                                     {0xE7000000, 0},
                                     {0xF5400200, 0x005DC370},
                                     {0xF2000000, 0x0003C03C},
                                     {0x01004008, p},
                                     two_triangles});
    EXPECT_EQ(draw_sprite(sprite()), expected);
    // The texture's top row belongs to the upper edge, so t is 0 at y = 16 and 1024 at y = 0.
    // Texture coordinates run 64 units a texel: 16 * 64 = 1024.
    EXPECT_EQ(quad(p), (std::vector<Vertex>{{-8, 0, 0, 0, 1024}, {-8, 16, 0, 0, 0}, {8, 0, 0, 1024, 1024}, {8, 16, 0, 1024, 0}}));
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(mem.u16(p + 16 * i + 6), 0);
        EXPECT_EQ(mem.u32(p + 16 * i + 12), 0xFFFFFFFFu);
    }
    EXPECT_EQ(mem.u32(vertex_pointer), p + 64);
}

TEST_F(TiledSprites, AnEightBitTileLoadsByItsOwnLineAndStep) {
    // 24 x 10 bytes is 240, or 120 halfwords, so the last index is 119. Unequal sides also show a
    // swap of width and height: the size command must hold 23 * 4 = 0x5C and 9 * 4 = 0x24.
    write_sheet(1, {Tile{.width = 24, .height = 10, .x = 0, .y = 0}});
    const auto list = draw_sprite(sprite());
    ASSERT_EQ(list.size(), 6u + 9u);
    EXPECT_EQ(list[6 + 3], (DisplayCommand{0xF3000000, 0x070772AB})) << "lrs 119, dxt 0x7FF + 3 over 3";
    EXPECT_EQ(list[6 + 5], (DisplayCommand{0xF5480600, 0x000DC370})) << "a line of 3 words, no palette";
    EXPECT_EQ(list[6 + 6], (DisplayCommand{0xF2000000, 0x0005C024}));
}

TEST_F(TiledSprites, OtherFormatsLoadNoTexture) {
    write_sheet(2, {Tile{}});
    const uint32_t p = mem.u32(vertex_pointer);
    auto expected = palette_load;
    // The vertices and triangles are still issued for format 2; only the seven texture commands
    // drop out.
    expected.insert(expected.end(), {{0x01004008, p}, two_triangles});
    EXPECT_EQ(draw_sprite(sprite()), expected);
}

struct MirrorCase {
    const char* name;
    uint8_t tile_flips;
    uint32_t flags;
    std::vector<Vertex> vertices;
};
class SpriteMirrors : public TiledSprites, public ::testing::WithParamInterface<MirrorCase> {};

// Tile flips 1 and 2 mirror the texture in x and y and leave the corners in place. The sprite's
// flags mirror both the placement and the texture.
TEST_P(SpriteMirrors, PlaceAndTextureTogether) {
    // A tile of 16 x 8 at (2, -3): asymmetric, so a mirrored placement shows.
    write_sheet(0, {Tile{.flips = GetParam().tile_flips, .width = 16, .height = 8, .x = 2, .y = -3}});
    // The pointer has to be read before the draw, which moves it past the quad.
    const uint32_t p = mem.u32(vertex_pointer);
    draw_sprite(sprite(GetParam().flags));
    EXPECT_EQ(quad(p), GetParam().vertices);
}

// Mirroring the sprite in x turns the span 2..18 into -18..-2 and reverses s; a tile flip on top
// restores s but not the placement. In y the span -5..3 becomes -3..5 and t is reversed.
INSTANTIATE_TEST_SUITE_P(
    Flips, SpriteMirrors,
    ::testing::Values(
        MirrorCase{"None", 0, 0, {{2, -5, 0, 0, 512}, {2, 3, 0, 0, 0}, {18, -5, 0, 1024, 512}, {18, 3, 0, 1024, 0}}},
        MirrorCase{"SpriteX", 0, 0x40000000,
                   {{-18, -5, 0, 1024, 512}, {-18, 3, 0, 1024, 0}, {-2, -5, 0, 0, 512}, {-2, 3, 0, 0, 0}}},
        MirrorCase{"TileXAndSpriteXCancel", 1, 0x40000000,
                   {{-18, -5, 0, 0, 512}, {-18, 3, 0, 0, 0}, {-2, -5, 0, 1024, 512}, {-2, 3, 0, 1024, 0}}},
        MirrorCase{"TileY", 2, 0, {{2, -5, 0, 0, 0}, {2, 3, 0, 0, 512}, {18, -5, 0, 1024, 0}, {18, 3, 0, 1024, 512}}},
        MirrorCase{"SpriteY", 0, 0x20000000,
                   {{2, -3, 0, 0, 0}, {2, 5, 0, 0, 512}, {18, -3, 0, 1024, 0}, {18, 5, 0, 1024, 512}}}),
    case_name<MirrorCase>);

TEST_F(TiledSprites, LaterTilesStepAlongZAndThePointerAdvances) {
    write_sheet(0, {Tile{}, Tile{}, Tile{}});
    const uint32_t p = mem.u32(vertex_pointer);
    const auto list = draw_sprite(sprite(0, 12));  // a kind 12 sprite reads its small record
    EXPECT_EQ(testbench::commands_with_opcode(list, 0x01),
              (std::vector<DisplayCommand>{{0x01004008, p}, {0x01004008, p + 64}, {0x01004008, p + 128}}));
    // Offset 48 is the quad's fourth vertex, so the step is checked there: z is 0, 1 and 2 for the
    // three tiles.
    for (int16_t i = 0; i < 3; ++i) EXPECT_EQ(vertex(p + 64 * static_cast<uint32_t>(i) + 48).z, i);
    EXPECT_EQ(mem.u32(vertex_pointer), p + 192);
}

TEST_F(TiledSprites, ATileThatWouldPassThePoolsEndIsLeftOut) {
    write_sheet(0, {Tile{}, Tile{}});
    const uint32_t end = mem.u32(pools + 4);
    // The first quad finishes exactly at the end and is still drawn, so the limit is inclusive.
    // The second would reach end + 64.
    mem.write_u32(vertex_pointer, end - 64);  // room for one quad
    const auto list = draw_sprite(sprite());
    EXPECT_EQ(list.size(), 6u + 9u) << "the second tile: no load, no vertices, no triangles";
    EXPECT_EQ(mem.u32(vertex_pointer), end);
}

TEST_F(TiledSprites, APoolNeverAllocatedDrawsNoTile) {
    write_sheet(0, {Tile{}});
    // SetUp has already allocated the pools, so the unallocated state must be put back by hand.
    // With pointer and end both zero, even one quad would pass the end.
    mem.write_words(pools, {0, 0, 0, 0});
    mem.write_u32(vertex_pointer, 0);
    EXPECT_EQ(draw_sprite(sprite()), palette_load);
}

TEST_F(TiledSprites, TheFrameSlotChoosesThePoolWhoseEndCounts) {
    write_sheet(0, {Tile{}});
    // This halfword is the frame slot. The main loop does not run here, so the pointer must be
    // moved to pool 1 to match it.
    mem.write_u16(0x800892B0 + 0x9C, 1);
    mem.write_u32(vertex_pointer, mem.u32(pools + 8));
    // If the draw compared against pool 0's end, the tile would be left out and no vertex command
    // would appear.
    mem.write_u32(pools + 4, mem.u32(pools));  // pool 0 is full, pool 1 is in use
    const auto list = draw_alone(draw_tiled_sprite, sprite());
    EXPECT_EQ(testbench::commands_with_opcode(list, 0x01).size(), 1u);
}

TEST_F(TiledSprites, AModelWithTheSpriteBitIsDrawnAsItsSheet) {
    write_sheet(0, {Tile{}});
    const uint32_t o = sprite(0x00060000);
    mem.write_u16(record_of(o) + 0x58, third_tag);
    const auto list = draw(o);
    // Five commands come before the sheet's own 6 + 9. Going through draw instead of draw_alone is
    // what adds them.
    ASSERT_GE(list.size(), 5u + 15u);
    EXPECT_EQ(list[0], (DisplayCommand{0xDB060010, 0x003B0000})) << "segment 4 holds the palette";
    // Adding 0x80000000 wraps in 32 bits and so takes the segment base off the matrix pointer at
    // +0x1C, leaving a physical address.
    EXPECT_EQ(list[4], (DisplayCommand{0xDA380003, mem.u32(o + 0x1C) + 0x80000000}));
    EXPECT_EQ(std::vector<DisplayCommand>(list.begin() + 5, list.begin() + 11), palette_load);
    EXPECT_TRUE(testbench::commands_with_opcode(list, 0xDE).empty()) << "no model list is called";
}

}  // namespace
}  // namespace drawing_test
