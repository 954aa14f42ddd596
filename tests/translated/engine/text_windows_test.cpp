// Text windows: set_text_window's letter codes and values (from a2, a3 and
// the caller's stack), and the text-window task made from its descriptor on
// the kernel's task walk: its eleven box objects, the copy of changed
// windows with the centring, and the panel by the display option.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "message_fixture.h"
#include "testbench/memory_diff.h"

namespace message_test {
namespace {

// Guest address that holds the layout string; a new write replaces the previous layout, so write
// it just before the call that reads it.
constexpr uint32_t layout_at = 0x80365000;
// The flag is written as 16 bits and the option as one byte. The Panel cases show the option
// moving the panel only when the flag is set.
constexpr uint32_t expansion_flag = 0x80037758, display_option = 0x801760B4;

class TextWindows : public MessageTest {
protected:
    void SetUp() override {
        MessageTest::SetUp();
        // Filling all ten records with 0xEE makes a field that the routine skips distinguishable
        // from one it sets to zero.
        mem.write_bytes(windows, std::vector<uint8_t>(10 * window_size, 0xEE));
    }
    // set_text_window(window, layout, values...) through get_function; the values past two go on the stack.
    void set_window(uint32_t window, const std::string& layout, const std::vector<uint32_t>& values) {
        // The string is written before the snapshot, so it does not count as a change made by the
        // routine.
        mem.write_string(layout_at, layout.c_str());
        std::vector<testbench::GuestArg> args{window, layout_at};
        for (uint32_t v : values) args.push_back(v);
        testbench::MemorySnapshot before(rdram());
        call(set_text_window, args);
        const uint32_t sp = static_cast<uint32_t>(ctx.r29);
        // Only the addressed record and the stack argument area may change. The first four
        // arguments travel in registers, so values start on the stack at sp + 0x10; thirteen
        // values put eleven words there, 0x2C bytes, within the 0x40 allowed.
        EXPECT_EQ(before.describe_unexpected({{window_at(window & 0xFF), window_size}, {sp + 0x10, 0x40}}, sp), "");
    }
    std::vector<uint8_t> window_bytes(uint32_t w) const { return mem.bytes(window_at(w), window_size); }
};

struct LayoutCase {
    const char* name;
    std::string layout;
    std::vector<uint32_t> values;
    // Multi-byte fields are big-endian: changed flag at 0, px at 2, py at 4, wr wg wb wa at 6 to
    // 9, fr fg fb fa at 10 to 13, sx at 14, sy at 16 and sf at 18. Byte 1 has no code in these
    // cases.
    std::vector<uint8_t> record;  // window 2 afterwards (0xEE: untouched)
};

class Layouts : public TextWindows, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layouts, SetOneFieldPerCodeInOrder) {
    const LayoutCase c = GetParam();
    set_window(2, c.layout, c.values);
    EXPECT_EQ(window_bytes(2), c.record);
    EXPECT_EQ(window_bytes(1), std::vector<uint8_t>(window_size, 0xEE));
    EXPECT_EQ(window_bytes(3), std::vector<uint8_t>(window_size, 0xEE));
}

constexpr uint8_t E = 0xEE;
// Letters pair up without needing spaces, and a letter that ends one code can begin the next:
// "sfr" gives 5 to sf and 7 to fr. A pair that matches no code consumes no value, so in "pq wz fb"
// the single value 0x44 still reaches fb.
INSTANTIATE_TEST_SUITE_P(
    Codes, Layouts,
    ::testing::Values(
        LayoutCase{"PositionCentred", "px py", {2000, 40}, {1, E, 0x07, 0xD0, 0, 40, E, E, E, E, E, E, E, E, E, E, E, E, E, E}},
        LayoutCase{"FrameThicknessThenFrameRed", "sfr", {5, 7}, {1, E, E, E, E, E, E, E, E, E, 7, E, E, E, E, E, E, E, 0, 5}},
        LayoutCase{"AlphaTruncatedToTheByte", "wa", {0x1FF}, {1, E, E, E, E, E, E, E, E, 0xFF, E, E, E, E, E, E, E, E, E, E}},
        LayoutCase{"EmptyLayoutOnlyTheChangedFlag", "", {}, {1, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E}},
        LayoutCase{"LonePrefixAtTheEnd", "py p", {9}, {1, E, E, E, 0, 9, E, E, E, E, E, E, E, E, E, E, E, E, E, E}},
        LayoutCase{"NegativeAndWideValues", "pxsysx", {static_cast<uint32_t>(-3), 0x12345, 70},
                 {1, E, 0xFF, 0xFD, E, E, E, E, E, E, E, E, E, E, 0, 70, 0x23, 0x45, E, E}},
        LayoutCase{"UnknownSecondLettersTakeNoValue", "pq wz fb", {0x44}, {1, E, E, E, E, E, E, E, E, E, E, E, 0x44, E, E, E, E, E, E, E}},
        LayoutCase{"ThirteenValuesTheLaterFromTheStack", "px py sx sy sf wr wg wb fr fg fb wa fa",
                 {10, 20, 300, 40, 2, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68},
                 {1, E, 0, 10, 0, 20, 0x61, 0x62, 0x63, 0x67, 0x64, 0x65, 0x66, 0x68, 0x01, 0x2C, 0, 40, 0, 2}}),
    engine_test::case_name<LayoutCase>);

TEST_F(TextWindows, OnlyTheLowByteNamesTheWindow) {
    // 0x103 & 0xFF is 3, so the red value lands at +6 of record 3.
    set_window(0x103, "wr", {0x33});
    EXPECT_EQ(mem.u8(window_at(3) + 6), 0x33u);
    EXPECT_EQ(mem.u8(window_at(3)), 1u);
}

TEST_F(TextWindows, WindowsPastTheTenRecordsChangeNothing) {
    mem.write_string(layout_at, "px");
    testbench::MemorySnapshot before(rdram());
    // Called directly because set_window would tolerate a write at the place where record 10 would
    // lie. With one value nothing goes on the stack either, so no change at all is allowed.
    call(set_text_window, {10u, layout_at, 5u});
    call(set_text_window, {0xFFu, layout_at, 5u});
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

// The task on the kernel's walk.
class WindowTask : public TextWindows {
protected:
    void SetUp() override {
        TextWindows::SetUp();
        start_tasks();
        // The list can only be read once the tasks have started, since the window task makes its
        // objects there.
        objects = task_objects(window_task);
    }
    std::vector<uint32_t> task_objects(uint32_t t) const {
        std::vector<uint32_t> out;
        // The task's +0x24 heads the object list, +0x10 links to the next object and zero ends it.
        for (uint32_t o = mem.u32(t + 0x24); o != 0; o = mem.u32(o + 0x10)) out.push_back(o);
        return out;
    }
    // The object's +0x2C points to its 18-byte box record; at() throws if the task made fewer
    // objects than expected.
    uint32_t record(uint32_t i) const { return mem.u32(objects.at(i) + 0x2C); }
    std::vector<uint8_t> box(uint32_t i) const { return mem.bytes(record(i), 18); }
    std::vector<uint32_t> objects;
};

TEST_F(WindowTask, MakesElevenBoxesTheLastFromWindow3sDescriptor) {
    ASSERT_EQ(objects.size(), 11u);
    for (uint32_t w = 0; w < 10; ++w) EXPECT_EQ(mem.u16(objects[w] + 0x20), 0x800 + w);
    EXPECT_EQ(mem.u16(objects[10] + 0x20), 0x803u);
    EXPECT_EQ(mem.u32(window_task + 0x1C), window_task_update);
    // Every field but +1 cleared; start_message then marked the box windows changed.
    for (uint32_t w = 7; w < 10; ++w) {
        // Byte 1 keeps the 0xEE from SetUp, which ran before the task cleared the other fields.
        std::vector<uint8_t> cleared(window_size, 0);
        cleared[1] = 0xEE;
        EXPECT_EQ(window_bytes(w), cleared) << "window " << w;
    }
}

TEST_F(WindowTask, ACentredWindowMovesItsObjectAndKeeps2000) {
    // The comma expression stores the layout string before the call and then yields its address.
    // An x of 2000 asks for centring: width 100 gives (320 - 100) / 2 = 110 in the box, while the
    // window record keeps 2000, so a later change of width alone centres it again.
    call(set_text_window, {2u, (mem.write_string(layout_at, "px py sx sy wa fa sf"), layout_at), 2000u, 40u, 100u, 30u,
                           0x80u, 0x90u, 3u});
    step();
    EXPECT_EQ(mem.u8(window_at(2)), 0u) << "the changed flag is cleared";
    EXPECT_EQ(mem.s16(window_at(2) + 2), 2000);
    EXPECT_EQ(mem.s16(record(2)), 110);
    EXPECT_EQ(mem.s16(record(2) + 2), 40);
    EXPECT_EQ(mem.u8(record(2) + 7), 0x80u);
    EXPECT_EQ(mem.u8(record(2) + 11), 0x90u);
    EXPECT_EQ(mem.u16(record(2) + 12), 100u);
    EXPECT_EQ(mem.u16(record(2) + 14), 30u);
    EXPECT_EQ(mem.u16(record(2) + 16), 3u);
    // A width of 7 gives (320 - 7) / 2 = 156, truncated.
    call(set_text_window, {2u, (mem.write_string(layout_at, "sx"), layout_at), 7u});
    step();
    EXPECT_EQ(mem.s16(record(2)), 156);
}

TEST_F(WindowTask, OnlyChangedWindowsAreCopied) {
    call(set_text_window, {4u, (mem.write_string(layout_at, "px py"), layout_at), 50u, 60u});
    step();
    const auto before = box(5);
    mem.write_u16(window_at(5) + 2, 77);  // a field changed without the flag
    // This value stays pending in the record: the next step must leave the box at 50, and the flag
    // set later by the empty layout lets 88 through.
    mem.write_u16(window_at(4) + 2, 88);
    step();
    EXPECT_EQ(box(5), before);
    EXPECT_EQ(mem.s16(record(4)), 50) << "no flag, no copy";
    call(set_text_window, {4u, (mem.write_string(layout_at, ""), layout_at)});
    step();
    EXPECT_EQ(mem.s16(record(4)), 88) << "an empty layout refreshes the object with the record as it is";
}

TEST_F(WindowTask, TheHiddenPanelOnlyLosesItsFillAlpha) {
    // A step with the panel shown first gives a complete box to compare with. Hiding it may then
    // clear only the fill alpha at +7, and panel_byte must survive, whereas a shown panel resets
    // it to zero.
    mem.write_u8(panel_shown, 1);
    step();
    const auto shown = box(10);
    mem.write_u8(panel_shown, 0);
    mem.write_u8(panel_byte, 0x5A);
    step();
    auto expected = shown;
    expected[7] = 0;
    EXPECT_EQ(box(10), expected);
    EXPECT_EQ(mem.u8(panel_byte), 0x5Au);
}

struct PanelCase {
    const char* name;
    uint16_t expanded;
    uint8_t option;
    std::vector<uint8_t> record;
};
class Panel : public WindowTask, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(Panel, ShowsAtItsPlaceForTheOption) {
    const PanelCase c = GetParam();
    mem.write_u16(expansion_flag, c.expanded);
    mem.write_u8(display_option, c.option);
    mem.write_u8(panel_shown, 1);
    mem.write_u8(panel_byte, 0x5A);
    // The 0x77 filler proves that a shown panel rewrites all 18 bytes, including those that end up
    // zero.
    mem.write_bytes(record(10), std::vector<uint8_t>(18, 0x77));
    step();
    EXPECT_EQ(box(10), c.record);
    EXPECT_EQ(mem.u8(panel_byte), 0u);
}

// Each record reads x, y, colours with the fill alpha 0x60 at +7, then width and height. Without
// the expansion flag, option 1 still gives the 80 by 80 panel at (197, 143); with it, option 1
// gives 60 by 60 at (241, 136).
INSTANTIATE_TEST_SUITE_P(
    Options, Panel,
    ::testing::Values(PanelCase{"FourMegabytes", 0, 1, {0, 197, 0, 143, 0, 0, 0, 0x60, 0, 0, 0, 0, 0, 80, 0, 80, 0, 0}},
                      PanelCase{"ExpandedOption0", 1, 0, {0, 197, 0, 143, 0, 0, 0, 0x60, 0, 0, 0, 0, 0, 80, 0, 80, 0, 0}},
                      PanelCase{"ExpandedOption1", 1, 1, {0, 241, 0, 136, 0, 0, 0, 0x60, 0, 0, 0, 0, 0, 60, 0, 60, 0, 0}}),
    engine_test::case_name<PanelCase>);

TEST_F(WindowTask, AWindowObjectIsDrawnAsAScreenBox) {
    call(set_text_window, {1u, (mem.write_string(layout_at, "px py sx sy wr wg wb wa"), layout_at), 10u, 20u, 100u, 50u,
                           1u, 2u, 3u, 200u});
    step();
    // The kind 8 builder fills the box in its colour (1, 2, 3, 200) as the primitive colour.
    const auto fills = testbench::commands_with_opcode(frames.frame_list(), 0xFA);
    // One match is enough, since other boxes may set their own colours in the same list. The word
    // packs red, green, blue and alpha a byte each, and 200 is 0xC8, hence 0x010203C8.
    bool found = false;
    for (const auto& c : fills) found |= c.w1 == 0x010203C8u;
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace message_test
