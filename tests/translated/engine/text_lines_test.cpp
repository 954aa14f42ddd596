// The 40 text lines: print_text_ex filling a line's codes, and the text-line
// task made from a task descriptor, run by the kernel's own task walk, that
// binds one kind 10 object to each line and copies the lines into them.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/display_list_probe.h"
#include "testbench/frame_stepper.h"
#include "testbench/memory_diff.h"
#include "testbench/resident_sections.h"
#include "velquora/section_006.h"

namespace {

namespace s6 = velquora::section_6;
using testbench::GuestArg;

// Addresses as the game defines them, written out here.
constexpr uint32_t lines = 0x80090E50;
// A visibility byte at 0, x at 2, y at 4, then 40 two-byte codes from 6: 6 + 80 = 86.
constexpr uint32_t line_size = 86;
constexpr uint32_t ascii_map = 0x8004481C;
constexpr uint32_t line_descriptor = 0x8004480C;
constexpr uint32_t line_switch = 0x80037744;
constexpr uint32_t heap_descriptor = 0x80091BC0;
constexpr uint32_t init_text_lines = 0x8001DE38;
constexpr uint32_t update_text_lines = 0x8001DF40;
constexpr uint32_t print_text_ex = 0x8001DFFC;
constexpr uint32_t strings = 0x80310000;

uint32_t line_at(uint32_t n) { return lines + line_size * n; }
// The code the seeded map gives for an ASCII byte.
uint16_t mapped(char c) { return static_cast<uint16_t>(0x1100 + (c - 0x20)); }

// Seeds the character map and the line table, and keeps a small store of guest strings for the
// formats and their arguments.
class TextLines : public testbench::ResidentSectionsTest {
protected:
    void SetUp() override {
        ResidentSectionsTest::SetUp();
        // Entry i belongs to character 0x20 + i, as mapped() computes it, so a wrong index shows
        // in the code.
        for (uint32_t i = 0; i < 96; ++i) mem.write_u16(ascii_map + 2 * i, static_cast<uint16_t>(0x1100 + i));
        // print_text's own map, which these lines must not use.
        for (uint32_t i = 0; i < 96; ++i) mem.write_u16(0x80044548 + 2 * i, 0x7777);
        // With each byte at 0xEE, a field the code leaves alone can be told from one it sets to 0,
        // and an end code can only have been written by the call.
        for (uint32_t n = 0; n < 40; ++n)
            for (uint32_t b = 0; b < line_size; ++b) mem.write_u8(line_at(n) + b, 0xEE);
    }
    // Places a zero-terminated string and moves on to the next multiple of 16. Adding 16 before
    // rounding down leaves room for the terminator: 15 characters take 16 bytes, 16 take 32. Since
    // this writes guest memory, call it before taking a snapshot.
    uint32_t text(const std::string& s) {
        const uint32_t at = next_string_;
        mem.write_bytes(at, std::vector<uint8_t>(s.begin(), s.end()));
        mem.write_u8(at + static_cast<uint32_t>(s.size()), 0);
        next_string_ += (static_cast<uint32_t>(s.size()) + 16) & ~15u;
        return at;
    }
    // Includes the end code in the result. At most 40 codes are read, so a line without an end
    // code gives 40 entries and does not run into the next line.
    std::vector<uint16_t> codes(uint32_t n) const {
        std::vector<uint16_t> out;
        for (uint32_t k = 0; k < 40; ++k) {
            out.push_back(mem.u16(line_at(n) + 6 + 2 * k));
            if (out.back() == 0xFFFF) break;
        }
        return out;
    }
    uint32_t next_string_ = strings;
};

// The format asks for zeros but the padding comes out as spaces: 42 in four places is two spaces,
// then 4 and 2.
TEST_F(TextLines, ZeroPaddedDecimalGivesSpacesThroughTheLineMapAndKeepsX) {
    call(print_text_ex, {3u, 2000u, 0x12345u, text("%04d"), 42u});
    EXPECT_EQ(codes(3), (std::vector<uint16_t>{mapped(' '), mapped(' '), mapped('4'), mapped('2'), 0xFFFF}));
    EXPECT_EQ(mem.u8(line_at(3)), 1u);
    EXPECT_EQ(mem.s16(line_at(3) + 2), 2000) << "no centring";
    EXPECT_EQ(mem.u16(line_at(3) + 4), 0x2345u) << "the low 16 bits of y";
}

TEST_F(TextLines, ConversionsStringsAndTwoByteCodes) {
    const uint32_t name = text("a\xA4\xA2");
    call(print_text_ex, {0x100u, 5u, 6u, text("%s|%x|%02x|%o%%\xA5\xA1"), name, 0x1Fu, 0xABu});
    EXPECT_EQ(codes(0), (std::vector<uint16_t>{mapped('a'), 0xA4A2, mapped('|'), mapped('1'), mapped('F'), mapped('|'),
                                               mapped('A'), mapped('B'), mapped('|'), 0xA5A1, 0xFFFF}))
        << "only the low byte of the line counts; 'o' and '%%' give nothing";
}

TEST_F(TextLines, AnEmptyFormatHidesTheLineAndLeavesOneEndCode) {
    const uint32_t empty = text("");
    testbench::MemorySnapshot before(rdram());
    call(print_text_ex, {7u, 10u, 20u, empty});
    EXPECT_EQ(mem.u8(line_at(7)), 0u);
    EXPECT_EQ(mem.u16(line_at(7) + 6), 0xFFFFu);
    // Only the visibility byte and the first code may change, so x and y keep their old values.
    EXPECT_EQ(before.describe_unexpected({{line_at(7), 1}, {line_at(7) + 6, 2}}, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(TextLines, ALongTextStopsAtThirtyNineCodesSoTheEndCodeFits) {
    const uint32_t format = text(std::string(45, 'z'));
    testbench::MemorySnapshot before(rdram());
    call(print_text_ex, {39u, 1u, 2u, format});
    const auto got = codes(39);
    ASSERT_EQ(got.size(), 40u);
    EXPECT_EQ(got[38], mapped('z'));
    EXPECT_EQ(got[39], 0xFFFFu);
    EXPECT_EQ(before.describe_unexpected({{line_at(39), line_size}}, static_cast<uint32_t>(ctx.r29)), "")
        << "nothing past the table (the heap descriptor at " << std::hex << heap_descriptor << ")";
}

TEST_F(TextLines, LinesPastTheTableDoNothing) {
    const uint32_t format = text("abc");
    testbench::MemorySnapshot before(rdram());
    for (uint32_t line : {40u, 0xFFu}) call(print_text_ex, {line, 1u, 2u, format});
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

// ---- the task ----------------------------------------------------------------

class TextLineTask : public TextLines {
protected:
    // The kernel must be booted before a task is created, and both descriptors must be in memory
    // before the frame that reads them. A failed creation stops here, so no test follows a null
    // task.
    void SetUp() override {
        TextLines::SetUp();
        frames.boot();
        // The line objects: kind 10, drawn in pass 0x8000.
        mem.write_words(line_descriptor, {0x0A00, 0x20, 0x8000000A, 0});
        mem.write_words(task_descriptor, {0x0A01, 3, 0, init_text_lines, 0});
        task = call_u32(s6::create_root_task_address, {task_descriptor});
        ASSERT_NE(task, 0u);
    }
    // Walks the task's object list from its head at 0x24 through the links at 0x10 until a null
    // link. The tests rely on the order: object n belongs to line n.
    std::vector<uint32_t> task_objects() const {
        std::vector<uint32_t> out;
        for (uint32_t o = mem.u32(task + 0x24); o != 0; o = mem.u32(o + 0x10)) out.push_back(o);
        return out;
    }
    static constexpr uint32_t task_descriptor = 0x80320000;
    testbench::FrameStepper frames{mem, ctx};
    uint32_t task = 0;
};

TEST_F(TextLineTask, TheFirstFrameMakesAndBindsFortyHiddenObjectsThenTheUpdateRuns) {
    // Set to visible first, so the zeros found after the frame show that the set-up cleared them.
    for (uint32_t n = 0; n < 40; ++n) mem.write_u8(line_at(n), 1);
    frames.step();
    const auto objects = task_objects();
    ASSERT_EQ(objects.size(), 40u);
    for (uint32_t n = 0; n < 40; ++n) {
        EXPECT_EQ(mem.u8(line_at(n)), 0u) << "line " << n << " hidden";
        EXPECT_EQ(mem.u16(objects[n] + 0x2A), 10u) << "made from the line descriptor";
        EXPECT_EQ(mem.u8(objects[n] + 0x22), 0u) << "the kind 10 set-up hides it";
        // The object points at the line's own codes, so later text appears without being copied;
        // the update only has to pass on position and visibility.
        EXPECT_EQ(mem.u32(mem.u32(objects[n] + 0x2C) + 4), line_at(n) + 6) << "object " << n << " shows line " << n;
    }
    // The set-up replaces the task's routine with the update, which takes over from the next
    // frame.
    EXPECT_EQ(mem.u32(task + 0x1C), update_text_lines);
}

TEST_F(TextLineTask, TheUpdateCopiesPositionAndVisibilityWhileTheSwitchIsSet) {
    // The objects exist only after this first frame.
    frames.step();
    const auto objects = task_objects();
    ASSERT_EQ(objects.size(), 40u);
    mem.write_u8(line_switch, 1);
    call(print_text_ex, {4u, static_cast<uint32_t>(-7), 30u, text("hi")});
    call(print_text_ex, {5u, 8u, 9u, text("")});
    // Needed because an empty format stores no position; x would otherwise still hold the 0xEEEE
    // fill.
    mem.write_u16(line_at(5) + 2, 8);
    frames.step();
    EXPECT_EQ(mem.u8(objects[4] + 0x22), 1u);
    EXPECT_EQ(mem.s16(mem.u32(objects[4] + 0x2C)), -7);
    EXPECT_EQ(mem.s16(mem.u32(objects[4] + 0x2C) + 2), 30);
    EXPECT_EQ(mem.u8(objects[5] + 0x22), 0u);
    EXPECT_EQ(mem.s16(mem.u32(objects[5] + 0x2C)), 8) << "hidden lines still move";

    // All lines ask to be shown, so only the cleared switch can account for hidden objects.
    for (uint32_t n = 0; n < 40; ++n) mem.write_u8(line_at(n), 1);
    mem.write_u8(line_switch, 0);
    frames.step();
    for (uint32_t n = 0; n < 40; ++n) EXPECT_EQ(mem.u8(objects[n] + 0x22), 0u) << "switch clear hides line " << n;
}

TEST_F(TextLineTask, ALineIsDrawnThroughTheFrameOverTwoFrames) {
    // A screen view leading pass 0x8000.
    mem.write_u32(0x80330000, 7);
    frames.create_object(frames.create_task(), {.key = 0xFFFFFFFF, .pass_mask = 0x8000, .kind = 5, .kind_data = 0x80330000});
    mem.write_u16(0x800435BE + 2 * (0xA5 - 0xA1), 0x11);  // 0xA1A5 -> glyph 0x11: column 1, row 1
    mem.write_u8(line_switch, 1);
    // This frame makes the objects, still hidden, so the text is printed after it and drawn by the
    // next one.
    frames.step();
    EXPECT_TRUE(testbench::commands_with_opcode(frames.frame_list(), 0xE4).empty()) << "nothing shown in frame 1";
    call(print_text_ex, {0u, 300u, 100u, text("\xA1\xA5")});
    frames.step();
    const auto rects = testbench::commands_with_opcode(frames.frame_list(), 0xE4);
    ASSERT_EQ(rects.size(), 1u);
    // Corners are in quarter pixels: 0x4B0 / 4 = 300 and 0x190 / 4 = 100 for the upper left, 0x4CC
    // / 4 = 307 and 0x1AC / 4 = 107 for the lower right.
    EXPECT_EQ(rects[0], (testbench::DisplayCommand{0xE44CC1AC, 0x004B0190}));
    const auto coords = testbench::commands_with_opcode(frames.frame_list(), 0xE1);
    ASSERT_EQ(coords.size(), 1u);
    // Texture coordinates are in 1/32 texel: 256 / 32 = 8, the start of column 1 and row 1 in
    // cells of 8 texels.
    EXPECT_EQ(coords[0].w1, 256u << 16 | 256u);
}

}  // namespace
