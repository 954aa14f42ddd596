// The scene selection screen of section 282 and the slot it shares with the
// shared event module (section 285) at 0x8038B7E0.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testbench/fakes.h"
#include "testbench/overlay_sections.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_282.h"
#include "zephr/func.h"

namespace {

using testbench::PatchedEntryFake;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

constexpr uint32_t handler = 0x8038B7E0;
constexpr uint32_t task_node = 0x80500000;
constexpr uint32_t pressed = 0x80089478, repeat = 0x80089480;  // controller 0, halfwords +4 and +0xC
// The screen's state is four halfwords: two numbers, and for each the column of the digit being
// edited. Column 0 is the lowest digit in both.
constexpr uint32_t value = 0x801BBBF2, scene = 0x801BBBF4, hex_column = 0x801BBC24, decimal_column = 0x801BBC26;
constexpr uint32_t names = 0x8038BD30;

constexpr uint16_t A = 0x8000, B = 0x4000, up = 0x0800, down = 0x0400, left = 0x0200, right = 0x0100;
constexpr uint16_t c_up = 0x0008, c_down = 0x0004, c_left = 0x0002, c_right = 0x0001;

// The tests set the numbers and columns, run the screen's handler for one frame with chosen
// buttons, and read the same halfwords back. The four patched routines are recorded, so text,
// clearing of the repeat and the hand-over are checked as calls.
class SceneSelect : public testbench::OverlaySectionsTest {
protected:
    void SetUp() override {
        OverlaySectionsTest::SetUp();
        map_second_segment();
        // The section is loaded before the name table is filled, since the table lies inside the
        // section's own memory and loading afterwards would replace it.
        load_section(282);
        print = std::make_unique<PatchedEntryFake>(s6::print_text_address, s6::print_text);
        clear_repeat = std::make_unique<PatchedEntryFake>(s6::clear_button_repeat_address, s6::clear_button_repeat);
        nothing = std::make_unique<PatchedEntryFake>(s11::do_nothing_address, s11::do_nothing);
        install = std::make_unique<PatchedEntryFake>(s6::set_task_handler_address, s6::set_task_handler);
        // Entry n gets the recognisable pointer 0x8038C200 + n, so the argument of the name line
        // tells which entry was read. The 300 words end at 0x8038C1E0, below the first of these
        // pointers.
        for (uint32_t n = 0; n < 300; ++n) mem.write_u32(names + 4 * n, 0x8038C200 + n);
    }
    void TearDown() override {
        print.reset();
        clear_repeat.reset();
        nothing.reset();
        install.reset();
        OverlaySectionsTest::TearDown();
    }
    // Both button words are rewritten on every call, so nothing stays held from the previous
    // frame. Only the print record is cleared; the other fakes keep counting over several frames.
    void frame(uint16_t p, uint16_t r = 0) {
        mem.write_u16(pressed, p);
        mem.write_u16(repeat, r);
        print->clear_calls();
        call(handler, {task_node, uint32_t{0x8008DA88}});
    }
    std::unique_ptr<PatchedEntryFake> print, clear_repeat, nothing, install;
};

TEST_F(SceneSelect, DecimalDigitsStayWithin0To299) {
    struct Case {
        uint16_t column, start, p, r, expected;
    };
    // Down adds and up subtracts 1, 10 or 100 according to the column, on a press or on a repeat.
    // A step that would leave 0 to 299 is dropped whole and not clamped: 295 + 10 = 305 leaves
    // 295, and 99 - 100 leaves 99. Up and down together cancel out.
    for (const Case& c : {Case{0, 0, up, 0, 0}, Case{0, 299, down, 0, 299}, Case{0, 5, down, 0, 6}, Case{0, 5, 0, up, 4},
                          Case{0, 5, up | down, 0, 5}, Case{1, 295, down, 0, 295}, Case{1, 5, up, 0, 5},
                          Case{1, 15, up, 0, 5}, Case{1, 289, 0, down, 299}, Case{2, 199, down, 0, 299},
                          Case{2, 200, down, 0, 200}, Case{2, 150, up, 0, 50}, Case{2, 99, up, 0, 99}}) {
        SCOPED_TRACE(std::to_string(c.column) + "/" + std::to_string(c.start));
        mem.write_u16(decimal_column, c.column);
        mem.write_u16(scene, c.start);
        frame(c.p, c.r);
        EXPECT_EQ(mem.u16(scene), c.expected);
        // Changing a digit must not move the column.
        EXPECT_EQ(mem.u16(decimal_column), c.column);
    }
}

TEST_F(SceneSelect, ColumnsMoveWithinTheirRanges) {
    struct Case {
        uint32_t column_word;
        uint16_t start, p, r, expected;
    };
    // The two numbers run in opposite directions: left raises the decimal column, up to 2, while
    // C-right raises the hexadecimal one, up to 3. At either end the column stays and does not
    // wrap. The decimal column also follows the repeat word; the hexadecimal one does not, as the
    // last row shows.
    for (const Case& c : {Case{decimal_column, 2, left, 0, 2}, Case{decimal_column, 0, right, 0, 0},
                          Case{decimal_column, 0, 0, left, 1}, Case{decimal_column, 2, right, 0, 1},
                          Case{hex_column, 3, c_right, 0, 3}, Case{hex_column, 0, c_left, 0, 0},
                          Case{hex_column, 0, c_right, 0, 1}, Case{hex_column, 0, 0, c_right, 0}}) {
        SCOPED_TRACE(c.start);
        // Both columns are zeroed before the tested one gets its start value, so the other never
        // keeps a value from the row before.
        mem.write_u16(decimal_column, 0);
        mem.write_u16(hex_column, 0);
        mem.write_u16(c.column_word, c.start);
        mem.write_u16(scene, 100);
        frame(c.p, c.r);
        EXPECT_EQ(mem.u16(c.column_word), c.expected);
    }
}

TEST_F(SceneSelect, HexadecimalDigitsStayWithin16Bits) {
    struct Case {
        uint16_t column, start, p, r, expected;
    };
    // Column n steps by 16 to the power n, and a result outside 16 bits is refused, not wrapped:
    // 0xFFF0 + 0x10 would be 0x10000 and stays 0xFFF0, while 0xFFEF + 0x10 just reaches 0xFFFF. A
    // borrow past 0 is refused too, so 15 in column 1 stays 15. Only a fresh press counts here,
    // not a repeat.
    for (const Case& c : {Case{0, 0xFFFF, c_down, 0, 0xFFFF}, Case{0, 0, c_up, 0, 0}, Case{0, 7, c_down, 0, 8},
                          Case{1, 0xFFEF, c_down, 0, 0xFFFF}, Case{1, 0xFFF0, c_down, 0, 0xFFF0},
                          Case{1, 15, c_up, 0, 15}, Case{2, 0x0100, c_up, 0, 0}, Case{3, 0xF000, c_down, 0, 0xF000},
                          Case{3, 0x1234, c_down, 0, 0x2234}, Case{0, 7, 0, c_down, 7}}) {
        SCOPED_TRACE(c.start);
        mem.write_u16(hex_column, c.column);
        mem.write_u16(value, c.start);
        frame(c.p, c.r);
        EXPECT_EQ(mem.u16(value), c.expected);
    }
}

TEST_F(SceneSelect, PrintsTheFiveLines) {
    mem.write_u16(decimal_column, 1);
    mem.write_u16(hex_column, 2);
    mem.write_u16(scene, 7);
    mem.write_u16(value, 0xABCD);
    frame(0);
    ASSERT_EQ(print->calls().size(), 5u);
    struct Line {
        uint32_t slot, x, y, format, argument;
        bool has_argument;
    };
    // Scene 7 must select the name pointer 0x8038C207. The fifth argument is the first to go on
    // the stack, so stack[0] holds the value to print; for the two plain lines that word means
    // nothing and is not compared.
    const Line lines[] = {{0, 100, 80, 0x8038D2C4, 0, false}, {1, 80, 100, 0x8038D2E8, 0x8038C207, true},
                          {2, 140, 120, 0x8038D2EC, 7, true}, {3, 100, 40, 0x8038D310, 0, false},
                          {4, 140, 50, 0x8038D338, 0xABCD, true}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const auto& c = print->calls()[i];
        EXPECT_EQ(c.a0, lines[i].slot);
        EXPECT_EQ(c.a1, lines[i].x);
        EXPECT_EQ(c.a2, lines[i].y);
        EXPECT_EQ(c.a3, lines[i].format);
        if (lines[i].has_argument) {
            EXPECT_EQ(c.stack[0], lines[i].argument);
        }
    }
}

TEST_F(SceneSelect, ASceneBeyondTheNameTablePrintsNoNameLine) {
    // 300 is one past the last entry. The handler's own steps stop at 299, so the test has to
    // write it directly.
    mem.write_u16(scene, 300);
    frame(0);
    ASSERT_EQ(print->calls().size(), 4u);
    for (const auto& c : print->calls()) EXPECT_NE(c.a3, 0x8038D2E8u);
}

// Each button makes its own hand-over, so a frame with both runs the whole sequence twice with the
// same next handler.
TEST_F(SceneSelect, BAndATogetherHandOverTwice) {
    mem.write_u16(scene, 12);
    frame(B | A);
    EXPECT_EQ(clear_repeat->calls().size(), 2u);
    EXPECT_EQ(nothing->calls().size(), 2u);
    ASSERT_EQ(install->calls().size(), 2u);
    for (const auto& c : install->calls()) {
        EXPECT_EQ(c.a0, task_node);
        EXPECT_EQ(c.a1, 0x80123934u);
    }
    EXPECT_EQ(clear_repeat->calls()[0].a0, 0u);
    frame(0);
    // The count is still the 2 from the first frame, because frame() does not clear this record.
    EXPECT_EQ(install->calls().size(), 2u) << "no button, no hand-over";
}

// Section 282 and section 285 load at the same address: each one's functions
// answer only while it is loaded.
class SlotSharing : public testbench::OverlaySectionsTest {};

TEST_F(SlotSharing, TheSceneSelectionReplacesTheEventModule) {
    load_section(285);
    EXPECT_EQ(section_at(handler), 285);
    load_section(282);
    EXPECT_EQ(section_at(handler), 282);
    // The lookup takes a signed address, in which guest addresses from 0x80000000 up are negative.
    EXPECT_EQ(zephr::find_mapped_function(static_cast<int32_t>(handler)), &func_8038B7E0_84EA40);
}

using SlotSharingDeathTest = SlotSharing;
TEST_F(SlotSharingDeathTest, TheEventModulesRoutinesAreGoneWithIt) {
    load_section(285);
    load_section(282);
    // The failed lookup ends the process, so the call runs in a child process and the test itself
    // goes on. With section 285 loaded this address is a camera setter taking three floats; under
    // section 282 it falls within the name table.
    EXPECT_EXIT(call(0x8038BD88, {testbench::F32{1.0f}, testbench::F32{2.0f}, testbench::F32{3.0f}}),
                testing::ExitedWithCode(1), "Failed to find function at 0x8038BD88");
}

}  // namespace
