// Screen rectangles (kind 13): the set-up's copy, the scaled size and the
// dropping of rectangles off the right and bottom edges, the opaque and
// translucent fills clipped at the left and top edges, the border strips,
// the closing sync; and the textured mode: render mode and combiner by
// flags, the seven texture loads, the clipped texture rectangle and its
// texture steps.
#include "drawing_fixture.h"

namespace drawing_test {
namespace {

// Guest entry addresses; the two resource routines let the set-up of the tests register textures
// by tag.
constexpr uint32_t setup_rect = 0x80011900;
constexpr uint32_t draw_rect = 0x80011958;
constexpr uint32_t clear_resource_table = 0x80016DF0;
constexpr uint32_t add_resource = 0x80016EAC;
// Tags stand in the rectangle's data in place of addresses, and the draw looks them up in the
// resource table.
constexpr uint16_t texture_tag = 0x0123, second_tag = 0x0456;
constexpr uint32_t texture_resource = 0x80390000, second_resource = 0x803A0000;

const DisplayCommand pipe_sync{0xE7000000, 0};
const DisplayCommand combine_primitive{0xFCFFFFFF, 0xFFFDF6FB};

// G_FILLRECT of (x0, y0)-(x1, y1), coordinates below 0 taken as 0.
DisplayCommand fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // Negative values are clamped before the mask, so -20 becomes 0. Masking alone would wrap it
    // to 1004.
    const auto f = [](int32_t v) { return static_cast<uint32_t>(v < 0 ? 0 : v) & 0x3FF; };
    return {0xF6000000 | f(x1) << 14 | f(y1) << 2, f(x0) << 14 | f(y0) << 2};
}
// State for a fill without blending, in the order the draw emits it: combiner, render mode,
// colour, rectangle.
std::vector<DisplayCommand> opaque(uint32_t colour, const DisplayCommand& rect) {
    return {combine_primitive, {0xE200001C, 0x0F0A4000}, {0xFA000000, colour}, rect};
}
// Flattens the parts in order, so an expected list can be built from named pieces.
std::vector<DisplayCommand> joined(std::initializer_list<std::vector<DisplayCommand>> parts) {
    std::vector<DisplayCommand> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The set-up data of a rectangle (the record's first 60 bytes).
struct Rect {
    // The default covers x 10 to 50 and y 20 to 44, the numbers most expected fills are built
    // from.
    int16_t x = 10, y = 20, w = 40, h = 24;
    uint32_t colour = 0x11223344, second = 0x55667788;
    // Bits as the cases use them: 0x0001 border, 0x0002 translucent, 0x0004 textured, 0x0008
    // translucent border, 0x0010 repeat, 0x0020 IA format, 0x0040 tint, 0x0080 mirror, 0x1000
    // coverage-saving render mode, 0x2000 two textures. Some count only together with others, such
    // as tint, which needs one translucent texture.
    uint16_t flags = 0, border = 0;
    uint32_t border_colour = 0x99AABBCC;
    // A zero width makes the draw ignore the texture flag and fill with the plain colour.
    uint16_t texture_width = 0, texture_height = 0;
    // Texture start in whole texels; t comes before s in the data, at +0x2C and +0x2E.
    uint16_t t_start = 2, s_start = 3;
};

class ScreenRectangles : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        // The table must be cleared before the two textures are added, or they would be lost. A
        // zero result means the entry was accepted, and without both entries no textured case
        // would mean anything.
        call(clear_resource_table);
        ASSERT_EQ(call(add_resource, {uint32_t{texture_tag}, texture_resource}).v0, 0u);
        ASSERT_EQ(call(add_resource, {uint32_t{second_tag}, second_resource}).v0, 0u);
    }
    // Writes the fields at the offsets the guest reads. Texture tags and offsets are fixed here,
    // so cases vary just the sizes, flags, colours and starts.
    uint32_t rect_data(const Rect& r) {
        const uint32_t d = take_data(0x40);
        mem.write_u16(d + 0x00, static_cast<uint16_t>(r.x));
        mem.write_u16(d + 0x02, static_cast<uint16_t>(r.y));
        mem.write_u16(d + 0x04, static_cast<uint16_t>(r.w));
        mem.write_u16(d + 0x06, static_cast<uint16_t>(r.h));
        mem.write_u32(d + 0x08, r.colour);
        mem.write_u32(d + 0x0C, r.second);
        mem.write_u16(d + 0x10, r.flags);
        mem.write_u16(d + 0x12, r.border);
        mem.write_u32(d + 0x14, r.border_colour);
        mem.write_u16(d + 0x18, texture_tag);
        mem.write_u32(d + 0x1C, 0x01000040);  // the offset's top byte is not part of it
        mem.write_u16(d + 0x20, second_tag);
        // The second texture lies 0x80 into its resource, a different offset from the first, so a
        // mix-up of the two shows in the load addresses.
        mem.write_u32(d + 0x24, 0x00000080);
        mem.write_u16(d + 0x28, r.texture_width);
        mem.write_u16(d + 0x2A, r.texture_height);
        mem.write_u16(d + 0x2C, r.t_start);
        mem.write_u16(d + 0x2E, r.s_start);
        return d;
    }
    // Creation runs the set-up on the data, which also puts both scales at 1.
    uint32_t rect_object(const Rect& r, uint16_t mask = 0x8000) {
        return frames.create_object(task, {.key = 0x10, .pass_mask = mask, .kind = 13, .kind_data = rect_data(r)});
    }
    // Writes straight into the record. It has to follow creation, because the set-up resets both
    // scales.
    void set_scales(uint32_t object, float x, float y) {
        mem.write_f32(small_record_of(object) + 0x34, x);
        mem.write_f32(small_record_of(object) + 0x38, y);
    }
    // Keeps the order the code needs: screen size, object, scales, then the draw on its own.
    std::vector<DisplayCommand> draw(const Rect& r, bool expanded = false, float scale_x = 1.0f, float scale_y = 1.0f) {
        set_expanded(expanded);
        const uint32_t o = rect_object(r);
        set_scales(o, scale_x, scale_y);
        return draw_alone(draw_rect, o);
    }
};

// ---- set-up -----------------------------------------------------------------------

TEST_F(ScreenRectangles, TheSetUpCopiesSixtyBytesThenSetsBothScalesToOne) {
    const uint32_t o = plain_object(0x10, 0x8000, 13);
    const uint32_t record = small_record_of(o);
    const uint32_t d = take_data(0x40);
    // Each word carries its own offset, so a shifted copy is caught.
    for (uint32_t i = 0; i < 0x40; i += 4) mem.write_u32(d + i, 0xA0000000 + i);
    // The first word past the 60 copied bytes, marked to show where the copy stops.
    mem.write_u32(record + 0x3C, 0x5EB05EB0);
    mem.write_u8(o + 0x22, 0);
    call(setup_rect, {o, d});
    EXPECT_EQ(mem.u8(o + 0x22), 1);
    // Stops at +0x34 because the next two words are copied too but then replaced by the scales.
    for (uint32_t i = 0; i < 0x34; i += 4) EXPECT_EQ(mem.u32(record + i), 0xA0000000 + i) << i;
    // The data held 0xA0000034 here, so reading 1.0 shows that the scales are set after the copy.
    EXPECT_EQ(mem.f32(record + 0x34), 1.0f);
    EXPECT_EQ(mem.f32(record + 0x38), 1.0f);
    EXPECT_EQ(mem.u32(record + 0x3C), 0x5EB05EB0u) << "only 60 bytes are copied";
}

TEST_F(ScreenRectangles, WithoutSetUpDataOnlyTheScalesAreSet) {
    const uint32_t o = plain_object(0x10, 0x8000, 13);
    const uint32_t record = small_record_of(o);
    testbench::MemorySnapshot before(rdram());
    call(setup_rect, {o, 0u});
    // Permits changes to the shown flag and to the eight bytes of the two scales, and to no other
    // part of the record.
    EXPECT_EQ(before.describe_unexpected({{o + 0x22, 1}, {record + 0x34, 8}}, static_cast<uint32_t>(ctx.r29)), "");
    EXPECT_EQ(mem.f32(record + 0x34), 1.0f);
}

// ---- untextured -------------------------------------------------------------------

struct PlainCase {
    const char* name;
    Rect rect;
    bool expanded;
    // Just the horizontal scale varies here; the vertical one stays at 1.
    float scale_x;
    // A dropped rectangle gives an empty list, without even the closing sync. One that is kept but
    // too faint to fill still gives the sync.
    std::vector<DisplayCommand> expected;
};
class PlainRectangles : public ScreenRectangles, public ::testing::WithParamInterface<PlainCase> {};

TEST_P(PlainRectangles, DrawTheFillBorderAndClosingSync) {
    const PlainCase& c = GetParam();
    // Compares the whole list, so an extra or missing command fails as well as a wrong one.
    EXPECT_EQ(draw(c.rect, c.expanded, c.scale_x), c.expected);
}

// Takes the rectangle by value and returns the changed copy, so a case can name just the fields
// that differ from the default.
Rect with(Rect r, auto change) {
    change(r);
    return r;
}

// For the border the render mode comes before the combiner, the reverse of the order in opaque().
const std::vector<DisplayCommand> border_state_opaque = {{0xE200001C, 0x0F0A4000}, combine_primitive,
                                                         {0xFA000000, 0x99AABBCC}};

// Sizes are scaled and rounded before the empty test: 3 x 0.5 = 1.5 becomes 2 and is drawn, 1 x
// 0.4 becomes 0 and is dropped. The edge test uses undoubled coordinates, so x 320 and y 240 are
// dropped at both screen sizes. A translucent fill needs alpha 8 or more. The border lies inside
// the rectangle: width 2 on x 10 to 50 gives strips 10 to 12 and 48 to 50. Strips wider than the
// rectangle stop at its edges, and expanding doubles the rectangle but not the border.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainRectangles,
    ::testing::Values(
        PlainCase{"OpaqueFill", Rect{}, false, 1.0f, joined({opaque(0x11223344, {0xF60C80B0, 0x00028050}), {pipe_sync}})},
        PlainCase{"HeightZeroDrawsNothing", with(Rect{}, [](Rect& r) { r.h = 0; r.w = 10; }), false, 1.0f, {}},
        PlainCase{"WidthThreeAtHalfScaleRoundsToTwo", with(Rect{}, [](Rect& r) { r.w = 3; r.h = 5; }), false, 0.5f,
                  joined({opaque(0x11223344, fill(10, 20, 12, 25)), {pipe_sync}})},
        PlainCase{"WidthOneAtScaleZeroPointFourIsDropped", with(Rect{}, [](Rect& r) { r.w = 1; }), false, 0.4f, {}},
        PlainCase{"XThreeHundredTwentyIsDropped", with(Rect{}, [](Rect& r) { r.x = 320; }), false, 1.0f, {}},
        PlainCase{"XThreeHundredNineteenIsDrawn", with(Rect{}, [](Rect& r) { r.x = 319; }), false, 1.0f,
                  joined({opaque(0x11223344, fill(319, 20, 359, 44)), {pipe_sync}})},
        PlainCase{"XThreeHundredTwentyExpandedIsDropped", with(Rect{}, [](Rect& r) { r.x = 320; }), true, 1.0f, {}},
        PlainCase{"XThreeHundredNineteenExpandedIsDrawn", with(Rect{}, [](Rect& r) { r.x = 319; }), true, 1.0f,
                  joined({opaque(0x11223344, fill(638, 40, 718, 88)), {pipe_sync}})},
        PlainCase{"YTwoHundredFortyIsDropped", with(Rect{}, [](Rect& r) { r.y = 240; }), false, 1.0f, {}},
        PlainCase{"YTwoHundredFortyExpandedIsDropped", with(Rect{}, [](Rect& r) { r.y = 240; }), true, 1.0f, {}},
        PlainCase{"YTwoHundredThirtyNineIsDrawn", with(Rect{}, [](Rect& r) { r.y = 239; }), false, 1.0f,
                  joined({opaque(0x11223344, fill(10, 239, 50, 263)), {pipe_sync}})},
        PlainCase{"ANegativeXIsClippedToZero", with(Rect{}, [](Rect& r) { r.x = -20; r.w = 50; }), false, 1.0f,
                  joined({opaque(0x11223344, {0xF6000000 | 30 << 14 | 44 << 2, 0x00000050}), {pipe_sync}})},
        PlainCase{"TranslucentFill", with(Rect{}, [](Rect& r) { r.flags = 0x0002; r.colour = 0x11223308; }), false, 1.0f,
                  {combine_primitive, {0xE200001C, 0x00504240}, {0xFA000000, 0x11223308}, fill(10, 20, 50, 44), pipe_sync}},
        PlainCase{"CoverageSavingFill", with(Rect{}, [](Rect& r) { r.flags = 0x1002; r.colour = 0x112233FF; }), false,
                  1.0f,
                  {combine_primitive, {0xE200001C, 0x00504340}, {0xFA000000, 0x112233FF}, fill(10, 20, 50, 44), pipe_sync}},
        PlainCase{"AlphaBelowEightLeavesOnlyTheSync", with(Rect{}, [](Rect& r) { r.flags = 0x1002; r.colour = 0x11223300; }),
                  false, 1.0f, {pipe_sync}},
        PlainCase{"AlphaSevenWithABorderDrawsOnlyTheBorder",
                  with(Rect{}, [](Rect& r) { r.flags = 0x0003; r.colour = 0x11223307; r.border = 2; }), false, 1.0f,
                  joined({border_state_opaque,
                          {fill(10, 20, 12, 44), fill(48, 20, 50, 44), fill(12, 20, 48, 22), fill(12, 42, 48, 44), pipe_sync}})},
        PlainCase{"ATranslucentBorder", with(Rect{}, [](Rect& r) { r.flags = 0x0009; r.border = 1; }), false, 1.0f,
                  joined({opaque(0x11223344, fill(10, 20, 50, 44)),
                          {{0xE200001C, 0x00504240}, combine_primitive, {0xFA000000, 0x99AABBCC}},
                          {fill(10, 20, 11, 44), fill(49, 20, 50, 44), fill(11, 20, 49, 21), fill(11, 43, 49, 44), pipe_sync}})},
        PlainCase{"ABorderWithoutWidthIsNotDrawn", with(Rect{}, [](Rect& r) { r.flags = 0x0001; }), false, 1.0f,
                  joined({opaque(0x11223344, fill(10, 20, 50, 44)), {pipe_sync}})},
        PlainCase{"ABorderWiderThanTheRectangle", with(Rect{}, [](Rect& r) { r.flags = 0x0001; r.w = 4; r.h = 30; r.border = 5; }),
                  false, 1.0f,
                  joined({opaque(0x11223344, fill(10, 20, 14, 50)), border_state_opaque,
                          {fill(10, 20, 14, 50), fill(10, 20, 14, 50), fill(14, 20, 10, 25), fill(14, 45, 10, 50), pipe_sync}})},
        PlainCase{"TheBorderIsNotDoubledAtSixFortyByFourEighty",
                  with(Rect{}, [](Rect& r) { r.flags = 0x0001; r.w = 30; r.h = 40; r.border = 2; }), true, 1.0f,
                  joined({opaque(0x11223344, fill(20, 40, 80, 120)), border_state_opaque,
                          {fill(20, 40, 22, 120), fill(78, 40, 80, 120), fill(22, 40, 78, 42), fill(22, 118, 78, 120), pipe_sync}})},
        PlainCase{"ATextureFlagWithoutTextureSizeFills",
                  with(Rect{}, [](Rect& r) { r.flags = 0x0004; r.texture_width = 0; r.texture_height = 16; }), false, 1.0f,
                  joined({opaque(0x11223344, fill(10, 20, 50, 44)), {pipe_sync}})}),
    case_name<PlainCase>);

TEST_F(ScreenRectangles, TheRecordIsNeverWritten) {
    Rect r;
    // Border, translucent, textured and two textures together, so one draw passes through many of
    // the branches that read the record.
    r.flags = 0x2007;
    r.border = 3;
    r.texture_width = 32;
    r.texture_height = 16;
    const uint32_t o = rect_object(r);
    call(s6::begin_frame_block_address);
    const uint32_t list = mem.u32(gfx_write_pointer);
    // Taken after the frame block has begun, so that its writes are not blamed on the draw.
    testbench::MemorySnapshot before(rdram());
    call(draw_rect, {o});
    // Shows that the draw really emitted commands; an untouched record would prove nothing if it
    // had returned early.
    EXPECT_GT(mem.u32(gfx_write_pointer), list);
    // The allowed changes are the display list and its write pointer, so any write to the record
    // is reported.
    EXPECT_EQ(before.describe_unexpected({{list, 0x1000}, {gfx_write_pointer, 4}}, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(ScreenRectangles, TheFrameDriverDrawsTheRectangleInItsPass) {
    // The view and the rectangle use the same pass bit, 0x0004 this time.
    screen_view(0xFFFFFFFF, 0x0004);
    rect_object(Rect{}, 0x0004);
    frames.step();
    const auto list = frames.frame_list();
    const auto expected = joined({opaque(0x11223344, fill(10, 20, 50, 44)), {pipe_sync}});
    // The tail is taken by stepping back from the end, which needs a list at least this long.
    ASSERT_GE(list.size(), expected.size());
    EXPECT_EQ(std::vector<DisplayCommand>(list.end() - static_cast<std::ptrdiff_t>(expected.size()), list.end()), expected);
}

// ---- textured ---------------------------------------------------------------------

constexpr uint32_t texture_a = texture_resource + 0x40, texture_b = second_resource + 0x80;

// Adds the texture flag itself, so callers pass just the other bits. Position, size, colours and
// texture start stay at the defaults.
Rect textured(uint16_t flags, uint16_t w, uint16_t h) {
    Rect r;
    r.flags = static_cast<uint16_t>(flags | 0x0004);
    r.texture_width = w;
    r.texture_height = h;
    return r;
}

// The texture rectangle of the default Rect (10, 20) 40 x 24, s 3, t 2, at scale 1.0, 4 MB.
const std::vector<DisplayCommand> default_texture_rectangle = {
    {0xE40C80B0, 0x00028050}, {0xE1000000, 0x00600040}, {0xF1000000, 0x04000400}};

// 32 x 16 texels of 16 bits make a block of 512 texels, loaded as 0 to 511 (0x1FF). A row is 64
// bytes or 8 texture memory words, which gives the row step 2048 / 8 = 0x100 and the line field 8
// << 9 = 0x1000. The tile size is 31 and 15 with two fraction bits, 0x7C and 0x3C.
TEST_F(ScreenRectangles, AnRgbaTextureOfThirtyTwoBySixteenAsAWholeList) {
    EXPECT_EQ(draw(textured(0, 32, 16)),
              joined({{{0xDE000000, 0x80043790},
                       {0xFA000000, 0x11223344},
                       {0xFB000000, 0x55667788},
                       {0xE200001C, 0x0F0A7008},
                       {0xFCFFFFFF, 0xFFFCF279},
                       {0xFD100000, texture_a},
                       {0xF5100000, 0x07080200},
                       {0xE6000000, 0},
                       {0xF3000000, 0x071FF100},
                       pipe_sync,
                       {0xF5101000, 0x00080200},
                       {0xF2000000, 0x0007C03C}},
                      default_texture_rectangle,
                      {pipe_sync}}));
}

struct BlockCase {
    const char* name;
    // The flags choose format and wrapping; the sizes decide the texel count, row step and masks.
    uint16_t flags, w, h;
    std::vector<DisplayCommand> load;  // the seven commands of the load
};
class BlockLoads : public ScreenRectangles, public ::testing::WithParamInterface<BlockCase> {};

// The load is commands 5 to 11, after five state commands and before the three of the texture
// rectangle and the sync. The length is asserted first so that the slice stays inside the list.
TEST_P(BlockLoads, LoadTheTextureByTheFlags) {
    const BlockCase& c = GetParam();
    const auto list = draw(textured(c.flags, c.w, c.h));
    ASSERT_EQ(list.size(), 5u + 7u + 3u + 1u);
    EXPECT_EQ(std::vector<DisplayCommand>(list.begin() + 5, list.begin() + 12), c.load);
}

// IA textures have 8-bit texels but load as 16-bit ones, so 24 x 32 loads 384 units, last index
// 0x17F. The last index is capped at 0x7FF, which 128 x 64 would exceed. The row step is rounded
// up: 24 RGBA texels take 6 words, and 2048 / 6 = 341.3 becomes 342 (0x156). A wrap mask counts
// how often 2 divides the size: 3 for 24, 5 for 32, 0 for 5. Mirroring needs the IA flag and gives
// way to repeat; with neither, the texture clamps.
INSTANTIATE_TEST_SUITE_P(
    TableB, BlockLoads,
    ::testing::Values(
        BlockCase{"IaSixtyFourSquare", 0x0020, 64, 64,
                  {{0xFD700000, texture_a}, {0xF5700000, 0x07080200}, {0xE6000000, 0}, {0xF3000000, 0x077FF100}, pipe_sync,
                   {0xF5681000, 0x00080200}, {0xF2000000, 0x000FC0FC}}},
        BlockCase{"IaOneTwentyEightBySixtyFourIsLimited", 0x0020, 128, 64,
                  {{0xFD700000, texture_a}, {0xF5700000, 0x07080200}, {0xE6000000, 0}, {0xF3000000, 0x077FF080}, pipe_sync,
                   {0xF5682000, 0x00080200}, {0xF2000000, 0x001FC0FC}}},
        BlockCase{"RgbaRepeatsWithMasks", 0x0010, 24, 32,
                  {{0xFD100000, texture_a}, {0xF5100000, 0x07014030}, {0xE6000000, 0}, {0xF3000000, 0x072FF156}, pipe_sync,
                   {0xF5100C00, 0x00014030}, {0xF2000000, 0x0005C07C}}},
        BlockCase{"IaRepeatsWithMasks", 0x0030, 24, 32,
                  {{0xFD700000, texture_a}, {0xF5700000, 0x07014030}, {0xE6000000, 0}, {0xF3000000, 0x0717F2AB}, pipe_sync,
                   {0xF5680600, 0x00014030}, {0xF2000000, 0x0005C07C}}},
        BlockCase{"IaMirrors", 0x00A0, 24, 32,
                  {{0xFD700000, texture_a}, {0xF5700000, 0x07054130}, {0xE6000000, 0}, {0xF3000000, 0x0717F2AB}, pipe_sync,
                   {0xF5680600, 0x00054130}, {0xF2000000, 0x0005C07C}}},
        BlockCase{"IaRepeatWinsOverMirror", 0x00B0, 24, 32,
                  {{0xFD700000, texture_a}, {0xF5700000, 0x07014030}, {0xE6000000, 0}, {0xF3000000, 0x0717F2AB}, pipe_sync,
                   {0xF5680600, 0x00014030}, {0xF2000000, 0x0005C07C}}},
        BlockCase{"MirrorWithoutIaClamps", 0x0080, 24, 32,
                  {{0xFD100000, texture_a}, {0xF5100000, 0x07080200}, {0xE6000000, 0}, {0xF3000000, 0x072FF156}, pipe_sync,
                   {0xF5100C00, 0x00080200}, {0xF2000000, 0x0005C07C}}},
        BlockCase{"OddWidthHasNoMaskBits", 0x0010, 5, 8,
                  {{0xFD100000, texture_a}, {0xF5100000, 0x0700C000}, {0xE6000000, 0}, {0xF3000000, 0x07027800}, pipe_sync,
                   {0xF5100400, 0x0000C000}, {0xF2000000, 0x0001001C}}}),
    case_name<BlockCase>);

// Both textures of a blend, into tiles 0 and 1 at texture memory 0 and 0x100.
std::vector<DisplayCommand> tile_loads(uint32_t image, uint32_t tile) {
    // Loads through tile 7, then describes the same memory again as tile 0 for drawing. The sync
    // between them keeps the tile change from overtaking the load.
    const std::vector<DisplayCommand> one = {{image, texture_a}, {tile, 0x07000000}, {0xE6000000, 0},
                                             {0xF4000000, 0x0707C03C}, pipe_sync, {tile, 0},
                                             {0xF2000000, 0x0007C03C}};
    // The same seven steps at texture memory word 0x100, the start of the upper half, with tile 1
    // as the drawing tile.
    const std::vector<DisplayCommand> two = {{image, texture_b}, {tile | 0x100, 0x07000000}, {0xE6000000, 0},
                                             {0xF4000000, 0x0707C03C}, pipe_sync, {tile | 0x100, 0x01000000},
                                             {0xF2000000, 0x0107C03C}};
    // The order is fixed: the first texture is loaded in full before the second.
    return joined({one, two});
}

// With two textures the draw calls another state list, uses a combiner for both tiles and loads by
// tile instead of by block. The image command carries the width less one, 31 = 0x1F.
TEST_F(ScreenRectangles, TwoRgbaTexturesLoadByTileIntoBothHalves) {
    EXPECT_EQ(draw(textured(0x2000, 32, 16)),
              joined({{{0xDE000000, 0x800437E0},
                       {0xFA000000, 0x11223344},
                       {0xFB000000, 0x55667788},
                       {0xE200001C, 0x0F0A7008},
                       {0xFC2527FF, 0x1FFC9238}},
                      tile_loads(0xFD10001F, 0xF5101000),
                      default_texture_rectangle,
                      {pipe_sync}}));
}

// An 8-bit row of 32 texels is 32 bytes or 4 words, so the line field is 4 << 9 = 0x800, half that
// of the RGBA case.
TEST_F(ScreenRectangles, TwoIaTexturesLoadByTile) {
    const auto list = draw(textured(0x2020, 32, 16));
    // Five state commands, seven for each of the two loads, three for the rectangle and the
    // closing sync.
    ASSERT_EQ(list.size(), 5u + 14u + 3u + 1u);
    EXPECT_EQ(std::vector<DisplayCommand>(list.begin() + 5, list.begin() + 19), tile_loads(0xFD68001F, 0xF5680800));
}

struct CombinerCase {
    const char* name;
    uint16_t flags;
    // The display list called first, the render mode, and the two words of the combiner command.
    uint32_t list, render_mode, w0, w1;
};
class Combiners : public ScreenRectangles, public ::testing::WithParamInterface<CombinerCase> {};

// Commands 1 and 2 set the two colours and are left to the whole-list tests; 0, 3 and 4 are the
// ones the flags choose.
TEST_P(Combiners, FollowTableA) {
    const CombinerCase& c = GetParam();
    const auto list = draw(textured(c.flags, 32, 16));
    ASSERT_GE(list.size(), 5u);
    EXPECT_EQ(list[0], (DisplayCommand{0xDE000000, c.list}));
    EXPECT_EQ(list[3], (DisplayCommand{0xE200001C, c.render_mode}));
    EXPECT_EQ(list[4], (DisplayCommand{c.w0, c.w1}));
}

// The number of textures picks the called list. Two textures share one combiner, and translucency
// changes just their render mode. With one texture translucency changes the combiner too, and the
// tint bit 0x0040 matters there alone: it changes the second combiner word.
INSTANTIATE_TEST_SUITE_P(
    TableA, Combiners,
    ::testing::Values(CombinerCase{"TwoOpaque", 0x2000, 0x800437E0, 0x0F0A7008, 0xFC2527FF, 0x1FFC9238},
                      CombinerCase{"TwoTranslucent", 0x2002, 0x800437E0, 0x00504240, 0xFC2527FF, 0x1FFC9238},
                      CombinerCase{"TwoTranslucentTintIgnored", 0x2042, 0x800437E0, 0x00504240, 0xFC2527FF, 0x1FFC9238},
                      CombinerCase{"OneOpaque", 0x0000, 0x80043790, 0x0F0A7008, 0xFCFFFFFF, 0xFFFCF279},
                      CombinerCase{"OneOpaqueTintIgnored", 0x0040, 0x80043790, 0x0F0A7008, 0xFCFFFFFF, 0xFFFCF279},
                      CombinerCase{"OneTranslucent", 0x0002, 0x80043790, 0x00504240, 0xFC30B261, 0xFF67FFFF},
                      CombinerCase{"OneTranslucentTinted", 0x0042, 0x80043790, 0x00504240, 0xFC30B261, 0x5566FF7F}),
    case_name<CombinerCase>);

struct RectangleCase {
    const char* name;
    Rect rect;
    bool expanded;
    // Signed, because a negative scale runs the texture backwards.
    float scale_x, scale_y;
    std::vector<DisplayCommand> expected;  // the texture rectangle's three commands
};
class TextureRectangles : public ScreenRectangles, public ::testing::WithParamInterface<RectangleCase> {};

TEST_P(TextureRectangles, ClipAndStepTheTexture) {
    const RectangleCase& c = GetParam();
    const auto list = draw(c.rect, c.expanded, c.scale_x, c.scale_y);
    // Five state commands, seven for the block load, three for the rectangle and one sync, so the
    // rectangle is commands 12 to 14.
    ASSERT_EQ(list.size(), 16u);
    EXPECT_EQ(std::vector<DisplayCommand>(list.begin() + 12, list.begin() + 15), c.expected);
}

// Texture starts have 5 fraction bits and steps have 10: s 3 is 0x60 and a step of one texel is
// 0x400. Clipping moves the start by the hidden pixels times the step: x -10 gives 3 + 10 = 13, or
// 0x1A0. Expanding or doubling the scale halves the step to 0x200, since a texel then covers two
// pixels. At scale -2 the step is -0.5 (0xFE00), and ten clipped pixels give 3 - 5 = -2, or
// 0xFFC0.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, TextureRectangles,
    ::testing::Values(
        RectangleCase{"AtScaleOne", textured(0, 32, 16), false, 1.0f, 1.0f, default_texture_rectangle},
        RectangleCase{"LeftClipMovesSOnTenTexels", with(textured(0, 32, 16), [](Rect& r) { r.x = -10; }), false, 1.0f,
                      1.0f, {{0xE40780B0, 0x00000050}, {0xE1000000, 0x01A00040}, {0xF1000000, 0x04000400}}},
        RectangleCase{"TopClipMovesT", with(textured(0, 32, 16), [](Rect& r) { r.y = -5; r.t_start = 0; }), false, 1.0f,
                      1.0f, {{0xE40C804C, 0x00028000}, {0xE1000000, 0x006000A0}, {0xF1000000, 0x04000400}}},
        RectangleCase{"ExpandedHalvesTheStep", textured(0, 32, 16), true, 1.0f, 1.0f,
                      {{0xE4190160, 0x000500A0}, {0xE1000000, 0x00600040}, {0xF1000000, 0x02000200}}},
        RectangleCase{"ScaleTwoHalvesTheStep", textured(0, 32, 16), false, 2.0f, 2.0f,
                      {{0xE4168110, 0x00028050}, {0xE1000000, 0x00600040}, {0xF1000000, 0x02000200}}},
        RectangleCase{"ANegativeScaleStepsBackwards", with(textured(0, 32, 16), [](Rect& r) { r.x = -10; }), false,
                      -2.0f, 1.0f, {{0xE40000B0, 0x00000050}, {0xE1000000, 0xFFC00040}, {0xF1000000, 0xFE000400}}}),
    case_name<RectangleCase>);

TEST_F(ScreenRectangles, ATexturedRectangleKeepsItsBorder) {
    Rect r = textured(0, 32, 16);
    // Added to the flags rather than assigned, since the texture bit must stay set.
    r.flags |= 0x0001;
    r.border = 2;
    const auto list = draw(r);
    // Twelve commands of state and load, three for the rectangle, seven for the border (three of
    // state and four strips) and one sync.
    ASSERT_EQ(list.size(), 12u + 3u + 7u + 1u);
    // The border follows the texture rectangle, so it is drawn over it, and it sets its own render
    // mode and combiner because the textured ones are still in force.
    EXPECT_EQ(std::vector<DisplayCommand>(list.begin() + 15, list.end()),
              joined({border_state_opaque,
                      {fill(10, 20, 12, 44), fill(48, 20, 50, 44), fill(12, 20, 48, 22), fill(12, 42, 48, 44), pipe_sync}}));
}

}  // namespace
}  // namespace drawing_test
