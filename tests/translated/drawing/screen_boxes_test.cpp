// Screen boxes (kind 8): the set-up's copy of the box, and the draw's state
// commands, fill and four frame bars for both screen sizes, with the ten-bit
// wrap of coordinates off the screen.
#include "drawing_fixture.h"

namespace drawing_test {
namespace {

// Guest entry addresses of the kind's two routines: set-up copies data into the record, and draw
// reads that record.
constexpr uint32_t setup_box = 0x8000A780;
constexpr uint32_t draw_box = 0x8000A828;

// G_FILLRECT of (x0, y0)-(x1, y1) in whole pixels, each field ten bits.
DisplayCommand fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // Masking keeps the low ten bits of a negative coordinate, so -5 becomes 1019. The shifts by
    // 14 and 2 leave two zero fraction bits below the whole pixels, and the lower right corner
    // goes in the first word.
    const auto f = [](int32_t v) { return static_cast<uint32_t>(v) & 0x3FF; };
    return {0xF6000000 | f(x1) << 14 | f(y1) << 2, f(x0) << 14 | f(y0) << 2};
}

// State that starts the draw of a box even when neither fill nor frame follows.
const std::vector<DisplayCommand> opening = {
    {0xE7000000, 0}, {0xE3000A01, 0}, {0xD9D0F9FA, 0}, {0xFCFFFFFF, 0xFFFDF6FB}, {0xE200001C, 0x00504240}};

struct Box {
    int16_t x, y;
    uint32_t fill_colour, frame_colour;
    // Width, height and frame thickness, in pixels of the smaller screen size.
    uint16_t w, h, t;
};

struct BoxCase {
    const char* name;
    Box box;
    bool expanded;
    // What must follow the common opening; empty when nothing is visible.
    std::vector<DisplayCommand> after_opening;
};

class ScreenBoxes : public DrawingTest {
protected:
    // Lays the box out as the guest reads it: 0x12 bytes, with the thickness last at +0x10.
    uint32_t box_data(const Box& b) {
        const uint32_t d = take_data(0x20);
        mem.write_u16(d + 0x00, static_cast<uint16_t>(b.x));
        mem.write_u16(d + 0x02, static_cast<uint16_t>(b.y));
        mem.write_u32(d + 0x04, b.fill_colour);
        mem.write_u32(d + 0x08, b.frame_colour);
        mem.write_u16(d + 0x0C, b.w);
        mem.write_u16(d + 0x0E, b.h);
        mem.write_u16(d + 0x10, b.t);
        return d;
    }
    // Creating the object with data also runs the set-up, so the record is filled on return.
    uint32_t box_object(const Box& b, uint16_t mask = 0x8000) {
        return frames.create_object(task, {.key = 0x10, .pass_mask = mask, .kind = 8, .kind_data = box_data(b)});
    }
};

class ScreenBoxDraws : public ScreenBoxes, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(ScreenBoxDraws, AppendTheStateThenTheFillThenTheFourBars) {
    const BoxCase& c = GetParam();
    // The screen size is chosen before the draw, which doubles coordinates and thickness when
    // expanded.
    set_expanded(c.expanded);
    const uint32_t o = box_object(c.box);
    std::vector<DisplayCommand> expected = opening;
    expected.insert(expected.end(), c.after_opening.begin(), c.after_opening.end());
    EXPECT_EQ(draw_alone(draw_box, o), expected);
}

// The fill needs a non-zero alpha; the frame needs both alpha and thickness. At (10, 20), 100 x
// 50, the fill ends at (110, 70). The frame lies outside it: with thickness 2 the side bars run
// from y 18 to 72, and the top and bottom bars fit between them from x 10 to 110, so no corner is
// drawn twice. Expanded, thickness 2 becomes 4 and the left bar spans 16 to 20.
INSTANTIATE_TEST_SUITE_P(
    Boxes, ScreenBoxDraws,
    ::testing::Values(
        BoxCase{"FillOnlyAtFourMegabytes", {10, 20, 0x11223380, 0x44556600, 100, 50, 0}, false,
                {{0xE7000000, 0}, {0xFA000000, 0x11223380}, {0xF61B8118, 0x00028050}}},
        BoxCase{"FillOnlyExpanded", {10, 20, 0x11223380, 0x44556600, 100, 50, 0}, true,
                {{0xE7000000, 0}, {0xFA000000, 0x11223380}, {0xF6370230, 0x000500A0}}},
        BoxCase{"FrameOnlyWhenTheFillAlphaIsZero", {10, 20, 0x11223300, 0x445566FF, 100, 50, 2}, false,
                {{0xE7000000, 0},
                 {0xFA000000, 0x445566FF},
                 fill(8, 18, 10, 72),
                 fill(110, 18, 112, 72),
                 fill(10, 18, 110, 20),
                 fill(10, 70, 110, 72)}},
        BoxCase{"FillThenFrameDoubled", {10, 20, 0x11223380, 0x445566FF, 100, 50, 2}, true,
                {{0xE7000000, 0},
                 {0xFA000000, 0x11223380},
                 {0xF6370230, 0x000500A0},
                 {0xE7000000, 0},
                 {0xFA000000, 0x445566FF},
                 fill(16, 36, 20, 144),
                 fill(220, 36, 224, 144),
                 fill(20, 36, 220, 40),
                 fill(20, 140, 220, 144)}},
        BoxCase{"NoBarsWhenTheFrameAlphaIsZero", {10, 20, 0x11223380, 0x44556600, 100, 50, 3}, false,
                {{0xE7000000, 0}, {0xFA000000, 0x11223380}, {0xF61B8118, 0x00028050}}},
        BoxCase{"NoBarsWithoutThickness", {10, 20, 0x11223300, 0x445566FF, 100, 50, 0}, false, {}},
        BoxCase{"ANegativeXWrapsToTenBits", {-5, 20, 0x11223380, 0, 100, 50, 0}, false,
                {{0xE7000000, 0}, {0xFA000000, 0x11223380}, {0xF6000000 | 95 << 14 | 70 << 2, 1019u << 14 | 20 << 2}}}),
    case_name<BoxCase>);

TEST_F(ScreenBoxes, TheSetUpShowsTheObjectAndCopiesTheBoxFieldByField) {
    // Each field has its own value, and x is negative, so a swapped or badly signed copy shows.
    const uint32_t o = box_object({-7, 300, 0x01020304, 0x05060708, 0x1234, 0x5678, 0x9ABC});
    const uint32_t r = record_of(o);
    EXPECT_EQ(mem.u8(o + 0x22), 1);
    EXPECT_EQ(mem.s16(r + 0x00), -7);
    EXPECT_EQ(mem.s16(r + 0x02), 300);
    EXPECT_EQ(mem.u32(r + 0x04), 0x01020304u);
    EXPECT_EQ(mem.u32(r + 0x08), 0x05060708u);
    EXPECT_EQ(mem.u16(r + 0x0C), 0x1234);
    EXPECT_EQ(mem.u16(r + 0x0E), 0x5678);
    EXPECT_EQ(mem.u16(r + 0x10), 0x9ABC);
}

TEST_F(ScreenBoxes, TheSetUpCopiesNoMoreThanTheBox) {
    // Created without box data, so that the set-up can be called by hand on a known record.
    const uint32_t o = plain_object(0x10, 0x8000, 8);
    const uint32_t r = record_of(o);
    const uint32_t d = box_data({1, 2, 3, 4, 5, 6, 7});
    // The box ends in the middle of this word: its upper half is the thickness and its lower half
    // lies past the end.
    mem.write_u32(d + 0x10, 0x0007EEEE);  // thickness 7, then a byte past the box
    mem.write_u32(r + 0x10, 0x11112222);
    // Taken after the test's own writes, so any difference comes from the set-up.
    testbench::MemorySnapshot before(rdram());
    call(setup_box, {o, d});
    EXPECT_EQ(before.describe_unexpected({{o + 0x22, 1}, {r, 0x12}}, static_cast<uint32_t>(ctx.r29)), "");
    // The upper half is the copied 7 and the lower half is the record's old 2222, which a
    // whole-word copy would have lost.
    EXPECT_EQ(mem.u32(r + 0x10), 0x00072222u);
}

TEST_F(ScreenBoxes, WithoutSetUpDataTheObjectIsShownAndTheRecordKept) {
    const uint32_t o = plain_object(0x10, 0x8000, 8);
    // Cleared first, so the 1 read later must come from the set-up.
    mem.write_u8(o + 0x22, 0);
    testbench::MemorySnapshot before(rdram());
    call(setup_box, {o, 0u});
    EXPECT_EQ(mem.u8(o + 0x22), 1);
    EXPECT_EQ(before.describe_unexpected({{o + 0x22, 1}}, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(ScreenBoxes, TheFrameDriverDrawsTheBoxInItsPass) {
    // The view and the box share pass mask 0x8000; the pass draws the box for that reason.
    screen_view(0xFFFFFFFF, 0x8000);
    box_object({10, 20, 0x11223380, 0, 100, 50, 0}, 0x8000);
    frames.step();
    const auto list = frames.frame_list();
    std::vector<DisplayCommand> expected = opening;
    expected.insert(expected.end(), {{0xE7000000, 0}, {0xFA000000, 0x11223380}, {0xF61B8118, 0x00028050}});
    // Guards the iterator arithmetic below, which would step before the start of a shorter list.
    // Only the tail is compared, since other commands of the frame come first.
    ASSERT_GE(list.size(), expected.size());
    EXPECT_EQ(std::vector<DisplayCommand>(list.end() - static_cast<std::ptrdiff_t>(expected.size()), list.end()), expected)
        << "the box is the pass's last object";
}

}  // namespace
}  // namespace drawing_test
