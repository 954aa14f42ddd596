// The message interpreter, scripts run frame by frame by the message task on
// the kernel's task walk: the end of a message, calls and returns, waits,
// conditions repeated by a one-frame wait, jumps, the register arithmetic
// and conditions, and choice lists with their cursor on the stick.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "message_fixture.h"
#include "testbench/memory_diff.h"

namespace message_test {
namespace {

// The areas lie 0x400 bytes apart and run_script writes at the start of the scripts area, so a
// main script longer than 256 words would run into the subroutine. The longest here, the list of
// 28 choices, takes 59 words.
constexpr uint32_t sub_script = scripts + 0x400;
constexpr uint32_t targets = scripts + 0x800;

// Adds running tasks and a ready box to the seeded data. Tests that call a single game function
// directly can do with MessageTest alone.
class Interpreter : public MessageTest {
protected:
    void SetUp() override {
        MessageTest::SetUp();
        // start_tasks runs one frame itself, so box 0 is filled in only afterwards. Its values
        // then stand whatever that frame wrote.
        start_tasks();
        // Box 0 as a box set-up leaves it: four lines from (32, 172).
        mem.write_bytes(box_at(0), std::vector<uint8_t>(box_size, 0));
        mem.write_u16(box_at(0) + 0, 32);
        mem.write_u16(box_at(0) + 2, 172);
        mem.write_u8(box_at(0) + 4, 4);
        // The same position is stored twice, at offsets 0 and 2 and again at 6 and 8. The choice
        // tests rely on both x fields reading 32.
        mem.write_u16(box_at(0) + 6, 32);
        mem.write_u16(box_at(0) + 8, 172);
    }
    // Valid for r0 to r9, 21 and 24 only. The seeded table sends the other registers to
    // variable(n), and reg(10) is already frame_x.
    uint16_t r(uint32_t n) const { return mem.u16(reg(n)); }
    bool idle() { return call_u32(message_idle) == 1; }
};

TEST_F(Interpreter, AnEndWordEndsTheMessageInItsFirstFrame) {
    run_script({op_end});
    // Written after the start, so the zero read below must come from the frame that runs the end
    // word.
    mem.write_u16(message_word, 0x1234);
    EXPECT_FALSE(idle());
    step();
    EXPECT_TRUE(idle());
    EXPECT_EQ(mem.u16(message_word), 0u);
    EXPECT_EQ(handler(), run_message);
}

// The call at word 0 has its operand in word 1, so the return goes to word 2. Call, subroutine,
// return and end all fit in one frame, and the return address is back at zero afterwards.
TEST_F(Interpreter, ACallResumesAfterItsOperand) {
    script({op_register(0, 5, 3), op_end}, sub_script);
    run_script({op_call, sub_script, op_register(0, 4, 7), op_end});
    step();
    EXPECT_EQ(r(5), 3u);
    EXPECT_EQ(r(4), 7u) << "the word after the operand ran";
    EXPECT_TRUE(idle());
    EXPECT_EQ(mem.u32(return_address), 0u);
}

TEST_F(Interpreter, AnyOpcodeFrom9To15EndsOrReturns) {
    for (uint32_t op = 9; op <= 15; ++op) {
        // The upper half of the end word is filled to show that it doesn't matter. Sub-code 1
        // adds, so r4 and r5 must start from zero in each round: a value kept from the round
        // before would make them 2.
        script({op_register(1, 5, 1), 0xABCD0000 | op}, sub_script);
        run_script({op_call, sub_script, op_register(1, 4, 1), 0x12340000 | op});
        step();
        EXPECT_TRUE(idle()) << op;
        EXPECT_EQ(r(5), 1u) << op;
        EXPECT_EQ(r(4), 1u) << op << ": the word after the call ran";
    }
}

// Register 24 is the wait counter itself, so the script sets its own delay. Frame 1 stores 3 and
// stops at the wait, frames 2 to 4 count down to 0, and frame 5 runs the next word.
TEST_F(Interpreter, AWaitOfThreeDelaysTheNextWordThreeFrames) {
    run_script({op_register(0, 24, 3), op_wait(2), op_register(0, 4, 1), op_end});
    step();
    EXPECT_EQ(mem.u16(wait), 3u);
    for (int frame = 2; frame <= 4; ++frame) {
        step();
        EXPECT_EQ(r(4), 0u) << "frame " << frame;
    }
    EXPECT_EQ(mem.u16(wait), 0u);
    step();
    EXPECT_EQ(r(4), 1u);
    EXPECT_TRUE(idle());
}

TEST_F(Interpreter, AConditionBeforeAWaitIsTestedEveryFrameUntilItFails) {
    // While r4 equals 0 the condition holds and the wait ends the frame with the read pointer back
    // on the condition. Once it fails, the wait and the filler word are passed over and r5 is set
    // in that same frame.
    const uint32_t at = run_script({op_condition(0, 4, 0), op_wait(1), 0xF000F000, op_register(0, 5, 9), op_end});
    for (int frame = 1; frame <= 3; ++frame) {
        step();
        EXPECT_EQ(mem.u32(read_pointer), at) << "frame " << frame;
        EXPECT_EQ(r(5), 0u);
    }
    // The script never changes r4, so the loop can only be ended from outside.
    mem.write_u16(reg(4), 1);
    step();
    EXPECT_EQ(r(5), 9u);
    EXPECT_TRUE(idle());
}

// The target runs in the same frame as the jump, and the word after the operand is never reached,
// which leaves r4 at 0.
TEST_F(Interpreter, OutsideAChoiceListOpcode1Jumps) {
    script({op_register(0, 5, 2), op_end}, targets);
    run_script({op_choice, targets, op_register(0, 4, 1), op_end});
    step();
    EXPECT_EQ(r(4), 0u);
    EXPECT_EQ(r(5), 2u);
}

// Unlike the jump by opcode 1, this one only moves the read pointer in the first frame. The
// target's words wait for the next.
TEST_F(Interpreter, AWaitWithSubCode0JumpsAndStopsTheFrame) {
    script({op_register(0, 4, 1), op_end}, targets);
    run_script({op_wait(0), targets});
    step();
    EXPECT_EQ(mem.u32(read_pointer), targets);
    EXPECT_EQ(r(4), 0u);
    step();
    EXPECT_EQ(r(4), 1u);
}

TEST_F(Interpreter, TheWaitKindIsBits8To11) {
    // 0xA5F7 has 0xA5 in its upper byte, whose low four bits are 5. The set bits around them must
    // not leak into the answer.
    EXPECT_EQ(call_u32(wait_kind, {0xFFFFA5F7u}), 5u);
    EXPECT_EQ(call_u32(wait_kind, {0x00000107u}), 1u);
}

// ---- registers -------------------------------------------------------------------------

struct RegisterCase {
    const char* name;
    // h is the register changed. v is a plain number for sub-codes 0 to 2 and a register number
    // for 3 to 5, which is why those cases pass 12.
    uint32_t sub, h, v;
    uint16_t before, other;  // reg[h] and reg[v] (register 12) before
    uint16_t after;
};

class RegisterOps : public MessageTest, public ::testing::WithParamInterface<RegisterCase> {};

TEST_P(RegisterOps, WorkIn16Bits) {
    const RegisterCase c = GetParam();
    mem.write_u16(variable(c.h), c.before);
    mem.write_u16(variable(12), c.other);
    // Taken after both registers are seeded, so the two bytes of register h are the only
    // difference allowed.
    testbench::MemorySnapshot before(rdram());
    call(register_op, {op_register(c.sub, c.h, c.v)});
    EXPECT_EQ(mem.u16(variable(c.h)), c.after);
    EXPECT_EQ(before.describe_unexpected({{variable(c.h), 2}}, static_cast<uint32_t>(ctx.r29)), "");
}

// Results wrap at 16 bits: 5 + 0xFFFE is 0x10003 and leaves 3, and 5 - 6 leaves 0xFFFF. Sub-codes
// 6 and 15 leave the register as it was, and 31 is the last entry of the table.
INSTANTIATE_TEST_SUITE_P(
    Subcodes, RegisterOps,
    ::testing::Values(RegisterCase{"Set", 0, 20, 0xBEEF, 5, 0, 0xBEEF}, RegisterCase{"Add", 1, 20, 3, 5, 0, 8},
                      RegisterCase{"AddWraps", 1, 20, 2, 0xFFFF, 0, 1}, RegisterCase{"SubtractWraps", 2, 20, 1, 0, 0, 0xFFFF},
                      RegisterCase{"Copy", 3, 20, 12, 5, 0x4321, 0x4321}, RegisterCase{"AddRegister", 4, 20, 12, 5, 0xFFFE, 3},
                      RegisterCase{"SubtractRegister", 5, 20, 12, 5, 6, 0xFFFF}, RegisterCase{"Sub6Nothing", 6, 20, 12, 5, 6, 5},
                      RegisterCase{"Sub15Nothing", 15, 20, 12, 5, 6, 5}, RegisterCase{"HighRegister", 0, 31, 7, 1, 0, 7}),
    engine_test::case_name<RegisterCase>);

struct ConditionCase {
    const char* name;
    uint32_t sub;
    uint16_t reg_h, v_or_reg;  // reg[h]; v, or reg[12] for the register forms
    // The expected answer: 0 when the condition holds and the next word is to run, 1 when it is to
    // be skipped.
    uint32_t skip;
};

class Conditions : public MessageTest, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(Conditions, AnswerZeroWhenTheConditionHolds) {
    const ConditionCase c = GetParam();
    mem.write_u16(variable(20), c.reg_h);
    mem.write_u16(variable(12), c.v_or_reg);
    // From sub-code 6 on, the word names register 12 instead of carrying the value, which was
    // stored there above.
    const uint32_t v = c.sub >= 6 ? 12 : c.v_or_reg;
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(condition, {op_condition(c.sub, 20, v)}), c.skip);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

// Sub-codes 6 to 11 repeat the comparisons of 0 to 5 against a register, and 12 to 15 skip
// whatever the values are. The comparisons are unsigned: as signed numbers 0xFFFF would be -1 and
// 0x8000 negative, and both the below and the above case would turn round.
INSTANTIATE_TEST_SUITE_P(
    Subcodes, Conditions,
    ::testing::Values(ConditionCase{"EqualHolds", 0, 5, 5, 0}, ConditionCase{"EqualFails", 0, 5, 6, 1},
                      ConditionCase{"NotEqual", 1, 5, 6, 0}, ConditionCase{"NotEqualFails", 1, 5, 5, 1},
                      ConditionCase{"AtMostEqual", 2, 5, 5, 0}, ConditionCase{"AtMostFails", 2, 6, 5, 1},
                      ConditionCase{"AtLeast", 3, 5, 5, 0}, ConditionCase{"AtLeastFails", 3, 4, 5, 1},
                      ConditionCase{"BelowIsUnsigned", 4, 5, 0xFFFF, 0}, ConditionCase{"BelowFails", 4, 5, 5, 1},
                      ConditionCase{"Above", 5, 0x8000, 5, 0}, ConditionCase{"AboveFails", 5, 5, 5, 1},
                      ConditionCase{"RegisterEqual", 6, 9, 9, 0}, ConditionCase{"RegisterEqualFails", 6, 9, 8, 1},
                      ConditionCase{"RegisterNotEqual", 7, 9, 8, 0}, ConditionCase{"RegisterAtMost", 8, 8, 9, 0},
                      ConditionCase{"RegisterAtMostFails", 8, 10, 9, 1}, ConditionCase{"RegisterAtLeast", 9, 9, 9, 0},
                      ConditionCase{"RegisterBelow", 10, 8, 9, 0}, ConditionCase{"RegisterBelowFails", 10, 9, 9, 1},
                      ConditionCase{"RegisterAbove", 11, 10, 9, 0}, ConditionCase{"RegisterAboveFails", 11, 9, 9, 1},
                      ConditionCase{"Sub12AlwaysSkips", 12, 5, 5, 1}, ConditionCase{"Sub13AlwaysSkips", 13, 0, 0, 1},
                      ConditionCase{"Sub14AlwaysSkips", 14, 0, 0xFFFF, 1}, ConditionCase{"Sub15AlwaysSkips", 15, 9, 9, 1}),
    engine_test::case_name<ConditionCase>);

TEST_F(Interpreter, ARegisterWithoutAVariableReadsZeroAndTakesNoWrite) {
    mem.write_u32(register_table + 4 * 30, 0x00001000);  // outside guest memory
    testbench::MemorySnapshot before(rdram());
    call(register_op, {op_register(0, 29, 5)});
    call(register_op, {op_register(0, 30, 5)});
    // Copying from entry 29, which is zero, stores 0 in register 20. That is the one write allowed
    // among the three operations, as the first two have nowhere to go.
    call(register_op, {op_register(3, 20, 29)});
    EXPECT_EQ(before.describe_unexpected({{variable(20), 2}}, static_cast<uint32_t>(ctx.r29)), "");
    EXPECT_EQ(mem.u16(variable(20)), 0u);
    EXPECT_EQ(call_u32(condition, {op_condition(0, 29, 0)}), 0u) << "entry 29 reads 0";
    EXPECT_EQ(call_u32(condition, {op_condition(0, 30, 0)}), 0u);
}

TEST_F(Interpreter, AVariableStartLetsTheMessageWriteTheCallersVariable) {
    const uint32_t at = script({op_register(1, 29, 2), op_end});
    mem.write_u16(0x80380000, 40);
    // The second argument stands behind register 29 for this message, so adding 2 to that register
    // turns the caller's 40 into 42.
    call(start_with_variable, {at, 0x80380000u});
    step();
    EXPECT_EQ(mem.u16(0x80380000), 42u);
}

// ---- choices ----------------------------------------------------------------------------

class Choices : public Interpreter {
protected:
    // Three choices A, B, C, each `after` its letter (0xFF00 keeps them on one line, a break moves on).
    uint32_t three_choices(bool separate_lines) {
        // Each target stores its own number in r6, 10 for A, 11 for B and 12 for C, so r6 tells
        // which choice was taken.
        for (uint32_t k = 0; k < 3; ++k) script({op_register(0, 6, 10 + k), op_end}, targets + 0x40 * k);
        std::vector<uint32_t> words{op_begin_choices};
        for (uint32_t k = 0; k < 3; ++k) {
            const uint16_t c = letter(static_cast<char>('A' + k));
            if (separate_lines) words.insert(words.end(), {op_text, codes(c, 0xF300), codes(0xFF00, 0xF000)});
            else words.insert(words.end(), {op_text, codes(c, 0xFF00)});
            // The jump word follows the text it belongs to, and its operand is where the message
            // goes on if that choice is taken.
            words.insert(words.end(), {op_choice, targets + 0x40 * k});
        }
        words.push_back(op_end_choices);
        return run_script(words);
    }
    // Bytes 0 and 1 of a choice are the indices of the one before and the one after it. Three
    // choices therefore give 2,1 then 0,2 then 1,0.
    std::vector<uint8_t> ring() const {
        std::vector<uint8_t> out;
        for (uint32_t k = 0; k < 3; ++k) out.insert(out.end(), {mem.u8(choice_at(k)), mem.u8(choice_at(k) + 1)});
        return out;
    }
    // Asking the game for the advance keeps the expected positions in step with its font data.
    int advance(uint16_t code) { return static_cast<int>(call_u32(0x8001BD20, {4u, uint32_t{code}})); }  // glyph_advance
};

TEST_F(Choices, ThreeChoicesFormARing) {
    mem.write_u16(indent, 50);
    three_choices(false);
    step();
    EXPECT_EQ(ring(), (std::vector<uint8_t>{2, 1, 0, 2, 1, 0}));
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(mem.u32(choice_at(k) + 8), targets + 0x40 * k);
        EXPECT_EQ(mem.u8(choice_at(k) + 2), 0u) << "one line";
    }
    // Offsets are counted from the start of the line, so each choice begins where the advances of
    // the letters before it add up to.
    EXPECT_EQ(mem.s16(choice_at(0) + 4), 0);
    EXPECT_EQ(mem.s16(choice_at(1) + 4), advance(letter('A')));
    EXPECT_EQ(mem.s16(choice_at(2) + 4), advance(letter('A')) + advance(letter('B')));
    EXPECT_EQ(mem.s16(slot_at(0) + 2), 50) << "the choice line starts at the indent";
    EXPECT_EQ(mem.u16(box_at(0)), 32u) << "the box's text x comes back after the list";
    EXPECT_EQ(mem.u16(box_at(0) + 6), 32u);
    EXPECT_EQ(handler(), choice_start);
}

TEST_F(Choices, OnOneLineTheStickMovesLeftAndRightAndWraps) {
    three_choices(false);
    step();
    EXPECT_GT(frames_in(choice_start), 0) << "the cursor waits for the text";
    ASSERT_EQ(handler(), choice_select);
    EXPECT_EQ(mem.u8(current_choice), 0u);
    step(0, stick_down);
    EXPECT_EQ(mem.u8(current_choice), 0u) << "down does nothing on a shared line";
    // From choice 0 the cursor goes 1, 2, 0, 2, 1, which crosses the wrap once in each direction
    // and ends on B.
    const std::vector<std::pair<uint16_t, uint8_t>> moves = {{stick_right, 1}, {stick_right, 2}, {stick_right, 0},
                                                             {stick_left, 2}, {stick_left, 1}};
    for (const auto& [d, expected] : moves) {
        step(0, d);
        EXPECT_EQ(mem.u8(current_choice), expected);
    }
    EXPECT_EQ(handler(), choice_select);
    // B takes the current choice as A would and also sets the cancel flag. This frame only moves
    // the read pointer, and the choice's words run in the next.
    step(button_b);
    EXPECT_EQ(mem.u16(cancel), 1u) << "B alone cancels";
    EXPECT_EQ(mem.u32(read_pointer), targets + 0x40);
    EXPECT_EQ(handler(), run_message);
    step();
    EXPECT_EQ(mem.u16(reg(6)), 11u) << "the message went on at the choice's address";
}

TEST_F(Choices, OnSeparateLinesTheStickMovesUpAndDown) {
    three_choices(true);
    step();
    for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(mem.u8(choice_at(k) + 2), k);
    frames_in(choice_start);
    ASSERT_EQ(handler(), choice_select);
    step(0, stick_right);
    EXPECT_EQ(mem.u8(current_choice), 0u);
    step(0, stick_down);
    EXPECT_EQ(mem.u8(current_choice), 1u);
    // The first step up goes from 1 to 0, the second wraps from 0 to 2.
    step(0, stick_up);
    step(0, stick_up);
    EXPECT_EQ(mem.u8(current_choice), 2u) << "up from the first wraps to the last";
    // A nonzero value beforehand shows that taking a choice with A clears the flag, even with B
    // pressed too.
    mem.write_u16(cancel, 7);
    step(button_a | button_b);
    EXPECT_EQ(mem.u16(cancel), 0u);
    EXPECT_EQ(mem.u32(read_pointer), targets + 0x80);
}

TEST_F(Choices, TheCursorIsDrawnAtTheChoiceWithTheCursorGlyph) {
    three_choices(false);
    step();
    frames_in(choice_start);
    // Drops the transfers made while the text was typed, leaving those of the single cursor move.
    cartridge.transfers.clear();
    step(0, stick_right);
    // The blank 0xA1A1 at choice 0 (row 1 position 0: glyph 1), then the cursor 0xA1FC at choice 1 (font 4's glyph 86).
    EXPECT_EQ(fetched_pairs(4), (std::vector<uint32_t>{0, 43}));
}

// With no choice stored, the message task stays in run_message instead of entering choice_start,
// and the word after the list runs one frame later.
TEST_F(Choices, AnEmptyListOffersNoChoice) {
    run_script({op_begin_choices, op_end_choices, op_register(0, 4, 1), op_end});
    step();
    EXPECT_EQ(handler(), run_message);
    EXPECT_EQ(r(4), 0u) << "the end of the list still ends the frame";
    step();
    EXPECT_EQ(r(4), 1u);
    EXPECT_TRUE(idle());
}

TEST_F(Choices, ATwentyEighthChoiceOnlySkipsItsOperand) {
    std::vector<uint32_t> words{op_begin_choices};
    for (uint32_t k = 0; k < 28; ++k) words.insert(words.end(), {op_choice, targets + 4 * k});
    words.insert(words.end(), {op_end_choices, op_end});
    const uint32_t at = run_script(words);
    // Marks the address field of the record after the 27th, to show that the extra choice is not
    // stored. That record ends exactly where the message state begins: 0x8008ED28 + 28 * 12 is
    // 0x8008EE78.
    mem.write_u32(choice_at(27) + 8, 0x5A5A5A5A);
    step();
    // The 59 words end with the end word, so the pointer rests on word 58, just past the end of
    // the list. The operand of the extra choice was still stepped over.
    EXPECT_EQ(mem.u32(read_pointer), at + 4 * (words.size() - 1)) << "the message state keeps its read pointer";
    EXPECT_EQ(handler(), choice_start);
    // The ring closes over the stored choices only: the first points back to 26 and 26 points on
    // to 0.
    EXPECT_EQ(mem.u8(choice_at(0)), 26u) << "27 choices";
    EXPECT_EQ(mem.u8(choice_at(26) + 1), 0u);
    EXPECT_EQ(mem.u32(choice_at(26) + 8), targets + 4 * 26);
    EXPECT_EQ(mem.u32(choice_at(27) + 8), 0x5A5A5A5Au);
    EXPECT_EQ(mem.u32(choice_pointer), choice_at(27));
}

}  // namespace
}  // namespace message_test
