// Message start and the message queries: what start_message resets (windows
// 0..6, the 28 slots, the registers and box parameters) and what it leaves,
// the starts that only take an idle system or hand over a variable, the
// polled queries, the box layout rows, and the message task's first state.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "message_fixture.h"
#include "testbench/memory_diff.h"

namespace message_test {
namespace {

// Runs the translated message-start, idle, polling and box-layout routines on emulated memory and
// compares the bytes they leave. The fixture first fills the affected records with 0xEE and only
// then takes a snapshot, so a stray write or a field left alone shows up against the mark. A zero
// read pointer means no message is running, and the guarded starts are tested on both sides of
// that condition. The parameterized suites reuse the same marked memory for the query results and
// for the rows of the layout table.
constexpr uint32_t default_style = 0x80044608, default_entry = 0x80044614;
constexpr uint32_t glyph_attributes = 0x80090E48;
// Entries of the register table are four bytes wide, so entry 29 lies 116 bytes in.
constexpr uint32_t variable_entry = register_table + 4 * 29;

class MessageStart : public MessageTest {
protected:
    void SetUp() override {
        MessageTest::SetUp();
        // Everything start_message may reach, marked.
        mem.write_bytes(params, std::vector<uint8_t>(0x40, 0xEE));
        // The size is a difference of addresses, so the fill ends just before 0x8008EEA0 wherever
        // boxes begins.
        mem.write_bytes(boxes, std::vector<uint8_t>(0x8008EEA0 - boxes, 0xEE));  // boxes, choices, state
        // Ten windows are marked although a start may write only seven; a loop that runs too far
        // then hits marked bytes outside the permitted range.
        mem.write_bytes(windows, std::vector<uint8_t>(10 * window_size, 0xEE));
        // A slot is 282 bytes: 18 bytes up to the first glyph entry, then 33 entries of 8, which
        // is 32 characters and the entry that ends the line.
        mem.write_bytes(slot_at(0), std::vector<uint8_t>(28 * 282, 0xEE));
        mem.write_bytes(game_state + 0x34C, std::vector<uint8_t>(12, 0xEE));
        mem.write_bytes(default_style, {0x0B, 0, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19});
        mem.write_bytes(default_entry, {0xFF, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27});
        mem.write_u32(variable_entry, 0x80371234);
    }
    // Calls and checks that nothing but `allowed` and the stack below sp changed.
    void call_changing(uint32_t address, const std::vector<testbench::GuestArg>& args,
                       std::vector<testbench::GuestRange> allowed) {
        // The snapshot has to come after a test's own writes, otherwise those would be reported as
        // changes made by the call.
        testbench::MemorySnapshot before(rdram());
        // The stack pointer is read before the call, so the stack the routine uses lies below this
        // value.
        const uint32_t sp = static_cast<uint32_t>(ctx.r29);
        call(address, args);
        EXPECT_EQ(before.describe_unexpected(allowed, sp), "");
    }
    // What start_message writes.
    static std::vector<testbench::GuestRange> start_outputs() {
        // These ranges are permissions, not promises: a byte inside them may keep its mark, so the
        // reset values need their own checks. Only 0x32 of the 0x40 marked parameter bytes are
        // listed, which makes a write to the remaining 14 a failure.
        return {{windows, 7 * window_size}, {slot_at(0), 28 * 282}, {state, 12}, {params, 0x32},
                {message_word, 4}, {glyph_attributes, 8}};
    }
};

TEST_F(MessageStart, ResetsWindowsSlotsRegistersAndParametersAndLeavesTheRest) {
    call_changing(start_message, {0x80361000u}, start_outputs());
    EXPECT_EQ(mem.u32(read_pointer), 0x80361000u);
    EXPECT_EQ(mem.u32(return_address), 0u);
    EXPECT_EQ(mem.bytes(current_choice, 4), std::vector<uint8_t>(4, 0));
    for (uint32_t n = 0; n < 10; ++n) EXPECT_EQ(mem.u16(reg(n)), 0u) << "r" << n;
    // Fifteen consecutive half-words starting at frame_x, so k = 0 is frame_x itself with 30 and k
    // = 14 sits 28 bytes further on.
    const std::vector<uint16_t> defaults = {30, 171, 260, 50, 4, 32, 172, 0, 16, 4, 0, 1, 0, 2, 0};
    for (uint32_t k = 0; k < defaults.size(); ++k) EXPECT_EQ(mem.u16(frame_x + 2 * k), defaults[k]) << "parameter " << k;
    // The 0xEEEE marks prove that these two half-words are left out of the reset.
    EXPECT_EQ(mem.u16(indent), 0xEEEEu);
    EXPECT_EQ(mem.u16(buttons_mirror), 0xEEEEu);
    EXPECT_EQ(mem.u16(message_word), 0u);
    EXPECT_EQ(mem.u16(glyph_event), 0u);
    EXPECT_EQ(mem.u32(variable_entry), 0x80371234u) << "register table entry 29 stays";
    EXPECT_EQ(mem.u32(choice_pointer), 0xEEEEEEEEu) << "the pointers and pens stay";
    // Each box window from the reset layout string "px py sx sy wa" with five zeros; the other fields stay.
    for (uint32_t w = 0; w < 7; ++w) {
        // Byte 0 becomes 1, and nine bytes become zero: 2 to 5, 9, and 14 to 17. A change to the
        // layout string or to the window record has to be reflected here.
        EXPECT_EQ(mem.bytes(window_at(w), window_size),
                  (std::vector<uint8_t>{1, 0xEE, 0, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0, 0, 0, 0, 0xEE, 0xEE}))
            << "window " << w;
    }
    // First, middle and last slot stand for the 28. The style block is at +8 for ten bytes and the
    // first glyph entry follows at +18.
    for (uint32_t s : {0u, 13u, 27u}) {
        EXPECT_EQ(mem.bytes(slot_at(s) + 8, 10), mem.bytes(default_style, 10)) << "slot " << s << " printed empty";
        EXPECT_EQ(mem.bytes(slot_at(s) + 18, 8), mem.bytes(default_entry, 8)) << "slot " << s;
    }
}

TEST_F(MessageStart, StartingNothingLeavesTheSystemIdle) {
    call(start_message, {0u});
    EXPECT_EQ(call_u32(message_idle), 1u);
    call(start_message, {0x80361000u});
    EXPECT_EQ(call_u32(message_idle), 0u);
}

// The first call permits no change at all, so the pointer must be tested before anything is
// written. The second permits only the pointer, which separates this entry from a full
// start_message.
TEST_F(MessageStart, TheIdleStartChangesNothingWhileAMessageRuns) {
    mem.write_u32(read_pointer, 0x80361000);
    call_changing(start_if_idle, {0x80362000u}, {});
    EXPECT_EQ(mem.u32(read_pointer), 0x80361000u);
    mem.write_u32(read_pointer, 0);
    call_changing(start_if_idle, {0x80362000u}, {{read_pointer, 4}});
    EXPECT_EQ(mem.u32(read_pointer), 0x80362000u) << "nothing else is reset";
}

// Entry 29 is written whether or not a message runs; only the new read pointer depends on the idle
// test. A caller can therefore change the variable of a running message by a start that is
// otherwise refused.
TEST_F(MessageStart, TheIdleVariableStartStillReplacesEntry29) {
    mem.write_u32(read_pointer, 0x80361000);
    call_changing(start_with_variable_if_idle, {0x80362000u, 0x80375550u}, {{variable_entry, 4}});
    EXPECT_EQ(mem.u32(variable_entry), 0x80375550u);
    EXPECT_EQ(mem.u32(read_pointer), 0x80361000u);
    mem.write_u32(read_pointer, 0);
    call(start_with_variable_if_idle, {0x80362000u, 0x80375560u});
    EXPECT_EQ(mem.u32(read_pointer), 0x80362000u);
    EXPECT_EQ(mem.u32(variable_entry), 0x80375560u);
}

// Covers the unconditional variant: the permitted ranges are those of start_message plus entry 29,
// and frame_x going from 0xEEEE to 30 shows that the full reset took place.
TEST_F(MessageStart, TheVariableStartSetsEntry29AndStartsAtOnce) {
    mem.write_u32(read_pointer, 0x80361000);
    auto allowed = start_outputs();
    allowed.push_back({variable_entry, 4});
    call_changing(start_with_variable, {0x80362000u, 0x80375550u}, allowed);
    EXPECT_EQ(mem.u32(variable_entry), 0x80375550u);
    EXPECT_EQ(mem.u32(read_pointer), 0x80362000u) << "a running message is replaced";
    EXPECT_EQ(mem.u16(frame_x), 30u);
}

// One polled routine with the memory value it should look at; half selects a 16-bit write,
// otherwise only the low byte of value is stored.
struct Query {
    const char* name;
    uint32_t address;
    uint32_t field;  // the byte or half-word written before the call
    bool half;
    uint16_t value;
    uint32_t expected;
};

class Queries : public MessageStart, public ::testing::WithParamInterface<Query> {};

TEST_P(Queries, AnswerTheirField) {
    const Query q = GetParam();
    // The baseline goes in first because a case may overwrite part of it. Goal 0x0102 and position
    // 0x0103 differ, so the end query gives 1 only when its case writes 0x0102 over the position.
    mem.write_u32(read_pointer, 0x80361000);
    mem.write_u16(event_goal, 0x0102);
    mem.write_u16(event_position, 0x0103);
    if (q.half) mem.write_u16(q.field, q.value);
    else mem.write_u8(q.field, static_cast<uint8_t>(q.value));
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(q.address), q.expected);
    // With an empty list of permitted ranges, a query that clears or acknowledges the field it
    // reads would fail.
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

// The idle case rewrites the low half of 0x80361000 with the same 0x1000, so the pointer stays
// non-zero and the answer is 0. The value 7 shows that the byte itself is returned and not reduced
// to 0 or 1.
INSTANTIATE_TEST_SUITE_P(
    Message, Queries,
    ::testing::Values(Query{"IdleWhileRunning", message_idle, read_pointer + 2, true, 0x1000, 0},
                      Query{"PageComplete", get_page_complete, page_complete, false, 1, 1},
                      Query{"PageCompleteSecondEntry", get_page_complete_2, page_complete, false, 7, 7},
                      Query{"PageConfirmed", get_message_state, page_confirmed, false, 1, 1},
                      Query{"NotAtEnd", message_at_end, event_position, true, 0x0203, 0},
                      Query{"AtEnd", message_at_end, event_position, true, 0x0102, 1}),
    engine_test::case_name<Query>);

TEST_F(MessageStart, TheIdleQueryIsOneOnlyForAZeroPointer) {
    // Only the top bit is set, so a test of the low half alone would wrongly answer idle.
    mem.write_u32(read_pointer, 0x80000000);
    EXPECT_EQ(call_u32(message_idle), 0u);
    mem.write_u32(read_pointer, 0);
    EXPECT_EQ(call_u32(message_idle), 1u);
}

class BoxLayout : public MessageStart, public ::testing::WithParamInterface<uint32_t> {};

// The three permitted ranges add up to 10 + 6 + 2 = 18 bytes, exactly one row of nine half-words.
// For row 2 the first value is 0x100 + 18 = 0x112 and the font gets 0x11A.
TEST_P(BoxLayout, ARowGivesTextXAndYBeforeTheLineCount) {
    const uint32_t row = GetParam();
    call_changing(load_box_layout, {row}, {{frame_x, 10}, {text_x, 6}, {font, 2}});
    // The table holds 0x100 + i at half-word i: row r starts at byte 18r.
    const uint16_t v = static_cast<uint16_t>(0x100 + 9 * row);
    EXPECT_EQ(mem.u16(frame_x), v);
    EXPECT_EQ(mem.u16(frame_y), v + 1);
    EXPECT_EQ(mem.u16(width), v + 2);
    EXPECT_EQ(mem.u16(height), v + 3);
    EXPECT_EQ(mem.u16(text_x), v + 4);
    EXPECT_EQ(mem.u16(text_y), v + 5);
    EXPECT_EQ(mem.u16(lines), v + 6);
    EXPECT_EQ(mem.u16(line_gap), v + 7);
    EXPECT_EQ(mem.u16(font), v + 8);
    // The scroll speed is not part of a row and must keep its mark.
    EXPECT_EQ(mem.u16(scroll_speed), 0xEEEEu);
}

INSTANTIATE_TEST_SUITE_P(Rows, BoxLayout, ::testing::Values(0u, 1u, 2u, 3u));

TEST_F(MessageStart, RowTwoIsBytes36To53OfTheTable) {
    // Big-endian pairs with unrelated values pin the row's offset and byte order without relying
    // on the numbering used by the fixture's table.
    mem.write_bytes(layout_table + 36, {0, 11, 0, 12, 0, 13, 0, 14, 0, 15, 0, 16, 0, 3, 0, 2, 0, 1});
    call(load_box_layout, {2u});
    EXPECT_EQ(mem.u16(frame_x), 11u);
    EXPECT_EQ(mem.u16(text_x), 15u);
    EXPECT_EQ(mem.u16(text_y), 16u);
    EXPECT_EQ(mem.u16(lines), 3u);
    EXPECT_EQ(mem.u16(font), 1u);
}

TEST_F(MessageStart, RowsPastTheTableChangeNothing) {
    // Row 4 is the first index after rows 0 to 3, and 0xFFFF is the largest half-word. Both must
    // be refused before a parameter is written.
    call_changing(load_box_layout, {4u}, {});
    call_changing(load_box_layout, {0xFFFFu}, {});
}

TEST_F(MessageStart, TheTaskStartsIdleInTheInterpreter) {
    start_tasks();
    EXPECT_EQ(handler(), run_message);
    EXPECT_EQ(call_u32(message_idle), 1u);
    // The fixture left 0xEEEE here, so 30 can only come from the reset done while the tasks start.
    EXPECT_EQ(mem.u16(frame_x), 30u) << "start_message ran";
    step();
    EXPECT_EQ(handler(), run_message) << "idle frames stay in the interpreter";
}

}  // namespace
}  // namespace message_test
