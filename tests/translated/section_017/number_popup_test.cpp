// The number pop-up: the delay, the digits without leading zeros and their
// places on both sides, the values kept to 0..9999, each digit's init block
// and colour variant, and the 20 still and 20 moving frames with the arc,
// the fade 255 - 12t and the shrink, then the end.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cut_in_fixture.h"

namespace {

using cut_in_fixture::CutInTest;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

constexpr uint32_t spawn_digit = 0x801FEAE0;
constexpr uint32_t spawn_digits = 0x801FEC58;
constexpr uint32_t start = 0x801FEE94;
constexpr uint32_t run = 0x801FEF20;
constexpr uint32_t digit_template = 0x80181A84;
// Start of a pointer chain that SetUp fills in: this word points to image_record, whose word at +4
// points to image_table. The record's first halfword and the table's first entry must turn up in a
// digit's init block.
constexpr uint32_t image_record_word = 0x80172570;
constexpr uint32_t image_record = 0x80548200;
constexpr uint32_t image_table = 0x80548210;
constexpr uint32_t arc_other = 0x80219340;
constexpr uint32_t arc_variant3 = 0x80219348;
constexpr uint32_t shrink = 0x80219350;
constexpr uint32_t array = 0x80548400;

// One recorded spawn: a copy of the init block as it stood at the call, and the address of the
// counter passed along with it.
struct Block {
    std::vector<uint8_t> bytes;
    uint32_t counter;
};

// Puts a fake in place of the counted spawn routine, so the digits a routine asks for can be read
// from blocks in the order they were spawned.
class NumberPopup : public CutInTest {
protected:
    void SetUp() override {
        pool_small_records = 8;
        CutInTest::SetUp();
        counted = std::make_unique<testbench::PatchedEntryFake>(0x80146088, s11::spawn_object_counted);
        // The block is found through the pointer at +0xC of the digit template and copied during
        // the call, so that what is written there for a later digit cannot alter an earlier
        // record.
        counted->on_call([this](uint8_t* rdram, zephr_context* c) {
            const uint32_t block = zephr::load_u32(rdram, digit_template + 0xC);
            Block b{{}, static_cast<uint32_t>(c->r6)};
            for (uint32_t i = 0; i < 0x34; ++i) b.bytes.push_back(zephr::load_u8(rdram, block + i));
            blocks.push_back(b);
            // The fake has to do the counting itself, as the tests expect the byte at task + 0x90
            // to equal the number of digits.
            zephr::store_u8(rdram, b.counter, static_cast<uint8_t>(zephr::load_u8(rdram, b.counter) + 1));
        });
        mem.write_u32(image_record_word, image_record);
        mem.write_u16(image_record, 0x0123);
        mem.write_u32(image_record + 4, image_table);
        mem.write_u32(image_table, 0x80550000);
        mem.write_f64(arc_other, 0.5);
        mem.write_f64(arc_variant3, 1.0);
        mem.write_f64(shrink, 0.025);
        mem.write_u32(task + 0x1C, start);
    }
    void TearDown() override {
        // Dropped by hand because a member would otherwise outlive the base TearDown, and the
        // patch with it.
        counted.reset();
        CutInTest::TearDown();
    }
    // Joins two bytes with the high one first: 0x01, 0x23 gives 0x0123.
    static uint32_t u16_at(const Block& b, uint32_t at) { return (uint32_t{b.bytes[at]} << 8) | b.bytes[at + 1]; }
    static int32_t s16_at(const Block& b, uint32_t at) { return static_cast<int16_t>(u16_at(b, at)); }
    // Writes the inputs that the start state reads from the task, so it has to come before the
    // call.
    void popup(int16_t value, uint8_t side, uint8_t variant, uint8_t delay) {
        mem.write_u16(task + 0x94, static_cast<uint16_t>(value));
        mem.write_u8(task + 0x96, side);
        mem.write_u8(task + 0x97, variant);
        mem.write_u8(task + 0x98, delay);
    }

    std::unique_ptr<testbench::PatchedEntryFake> counted;
    std::vector<Block> blocks;
};

// digits and xs run from the leftmost digit to the units and are matched by index, so both need
// the same length.
struct ValueCase {
    int16_t value;
    uint8_t side;
    std::vector<uint32_t> digits;
    std::vector<int32_t> xs;
};

class PopupValues : public NumberPopup, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(PopupValues, DigitsWithoutLeadingZerosTheUnitsAtTheSidesX) {
    const ValueCase& r = GetParam();
    popup(r.value, r.side, 0, 0);
    call(start, {task});
    ASSERT_EQ(blocks.size(), r.digits.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        // The digit selects an offset in steps of its 12-unit width: 7 gives 84.
        EXPECT_EQ(u16_at(blocks[i], 0x2E), r.digits[i] * 12) << "digit " << i;
        EXPECT_EQ(s16_at(blocks[i], 0x00), r.xs[i]) << "digit " << i;
        EXPECT_EQ(s16_at(blocks[i], 0x02), 100);
        EXPECT_EQ(blocks[i].counter, blocks[0].counter) << "one counter";
    }
    EXPECT_EQ(mem.u8(task + 0x90), r.digits.size());
    EXPECT_EQ(static_cast<int16_t>(mem.u16(task + 0xA4)), r.side ? 200 : 120);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(task + 0xA6)), 100);
    // Minus the number of still frames; PopupMotion seeds the same value before it calls the run
    // state.
    EXPECT_EQ(static_cast<int16_t>(mem.u16(task + 0xB0)), -20);
    // A delay of 0 ends as 255, the byte having gone one below zero on the call that spawns the
    // digits.
    EXPECT_EQ(mem.u8(task + 0x98), 255);
    EXPECT_EQ(mem.u8(task + 0xAB), 1) << "the task's own object; the stand-in makes none";
    EXPECT_EQ(state(), run);
}

// The units stay at 120 or 200 and each higher digit sits 12 further left, so 1005 on side 1
// starts at 200 - 36 = 164. 12345 is held to 9999 and -5 to 0, and zero still draws one digit.
INSTANTIATE_TEST_SUITE_P(Values, PopupValues,
                         ::testing::Values(ValueCase{7, 0, {7}, {120}},
                                           ValueCase{1005, 1, {1, 0, 0, 5}, {164, 176, 188, 200}},
                                           ValueCase{0, 0, {0}, {120}},
                                           ValueCase{9999, 0, {9, 9, 9, 9}, {84, 96, 108, 120}},
                                           ValueCase{40, 1, {4, 0}, {188, 200}},
                                           ValueCase{12345, 0, {9, 9, 9, 9}, {84, 96, 108, 120}},
                                           ValueCase{-5, 0, {0}, {120}}));

// A delay of 3 takes three calls that just count down 2, 1, 0; the fourth spawns the digits and
// changes the state.
TEST_F(NumberPopup, TheDelayRunsOutFirst) {
    popup(12, 0, 0, 3);
    for (int i = 0; i < 3; ++i) {
        call(start, {task});
        EXPECT_EQ(mem.u8(task + 0x98), 2 - i);
        EXPECT_TRUE(blocks.empty());
    }
    call(start, {task});
    EXPECT_EQ(blocks.size(), 2u);
    EXPECT_EQ(state(), run);
}

TEST_F(NumberPopup, EachDigitsInitBlockAndColourVariant) {
    struct Row {
        uint32_t variant;
        uint8_t r, g, b;
    };
    // Variants 0 and 3 share a colour and 1 has its own; 2 and 9 show the colour given to other
    // values.
    for (const Row& row : {Row{0, 255, 48, 0}, Row{1, 0, 255, 48}, Row{3, 255, 48, 0}, Row{2, 255, 144, 0},
                           Row{9, 255, 144, 0}}) {
        blocks.clear();
        call(spawn_digit, {task, uint32_t{6}, static_cast<uint32_t>(-3), uint32_t{77}, uint32_t{0x100}, uint32_t{0x80547F00},
                           row.variant});
        ASSERT_EQ(blocks.size(), 1u);
        const Block& b = blocks[0];
        EXPECT_EQ(blocks[0].counter, 0x80547F00u);
        EXPECT_EQ(s16_at(b, 0x00), -3);
        EXPECT_EQ(s16_at(b, 0x02), 77);
        EXPECT_EQ(u16_at(b, 0x04), 12u);
        EXPECT_EQ(u16_at(b, 0x06), 16u);
        // Two four-byte colours: the variant's, with 255 as its fourth byte at +0x0B, then 0, 0,
        // 0, 255.
        EXPECT_EQ((std::vector<uint8_t>(b.bytes.begin() + 8, b.bytes.begin() + 0x10)),
                  (std::vector<uint8_t>{row.r, row.g, row.b, 255, 0, 0, 0, 255}))
            << "variant " << row.variant;
        EXPECT_EQ(u16_at(b, 0x10), 0x146u);
        EXPECT_EQ(u16_at(b, 0x12), 0u);
        EXPECT_EQ(u16_at(b, 0x18), 0x0123u);
        EXPECT_EQ((u16_at(b, 0x1C) << 16) | u16_at(b, 0x1E), 0x80550000u);
        // Halfwords from +0x28 to +0x32. The fourth, at +0x2E, is 6 * 12 = 72 for the digit passed
        // in, and the last two repeat the 12 by 16 size from +0x04.
        const uint32_t tail[6] = {128, 16, 0, 72, 12, 16};
        for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(u16_at(b, 0x28 + 2 * i), tail[i]) << "+0x" << std::hex << 0x28 + 2 * i;
    }
}

TEST_F(NumberPopup, TheDigitRoutineCountsItsSprites) {
    call(spawn_digits, {task, uint32_t{305}, uint32_t{50}, uint32_t{60}, uint32_t{1}});
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(u16_at(blocks[1], 0x2E), 0u) << "an inner zero is drawn";
    // Three digits ending at x 50 stand at 26, 38 and 50.
    EXPECT_EQ(s16_at(blocks[0], 0x00), 26);
    EXPECT_EQ(blocks[0].bytes[9], 255) << "variant 1";
    EXPECT_EQ(mem.u8(task + 0x90), 3);
}

// arc and u are the expected curve: arc is the acceleration per frame squared, and u the starting
// vertical speed per frame.
struct MotionCase {
    uint8_t side;
    uint8_t variant;
    float arc;
    int32_t u;
};

class PopupMotion : public NumberPopup, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(PopupMotion, StillThenAlongTheArcFadingAndShrinkingThenGone) {
    const MotionCase& m = GetParam();
    constexpr uint32_t n = 3;
    std::vector<uint32_t> kinds;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t o = make_screen_sprite(task);
        mem.write_u32(array + 4 * i, o);
        kinds.push_back(mem.u32(o + 0x30));
        // Marker positions that differ from the computed ones, so a still frame that moved the
        // digit would show.
        mem.write_u16(kinds[i] + 0x00, 1);
        mem.write_u16(kinds[i] + 0x02, 2);
        mem.write_u8(kinds[i] + 0x0B, 255);
    }
    popup(123, m.side, m.variant, 0);
    // From here to the state word the task is given what the start state would have left, so the
    // run state is tested by itself.
    mem.write_u8(task + 0x90, n);
    const int32_t x0 = m.side ? 200 : 120, y0 = 100;
    mem.write_u16(task + 0xA4, static_cast<uint16_t>(x0));
    mem.write_u16(task + 0xA6, static_cast<uint16_t>(y0));
    mem.write_u16(task + 0xB0, static_cast<uint16_t>(-20));
    mem.write_u32(task + 0x1C, run);
    for (int f = 0; f < 20; ++f) {
        call(run, {task, array});
        EXPECT_EQ(mem.u16(kinds[0] + 0x00), 1) << "still frame " << f;
        EXPECT_EQ(mem.u8(kinds[0] + 0x0B), 255);
    }
    const uint32_t free_before = call_u32(s6::count_free_tasks_address);
    for (int32_t t = 0; t < 20; ++t) {
        call(run, {task, array});
        ASSERT_EQ(call_u32(s6::count_free_tasks_address), free_before) << "moving frame " << t;
        // Side 0 drifts towards lower x and side 1 towards higher x, 6 per frame.
        const int32_t dx = m.side ? 6 * t : -6 * t;
        // Half of arc times t squared, with the sum cut towards zero below. For arc 1 and u 10 at
        // t = 19 it is 180.5: side 1 gets 100 - 190 + 180.5 = 90.5, stored as 90, and side 0 the
        // mirrored 109.5, stored as 109.
        const double fall = static_cast<double>(m.arc * static_cast<float>(t * t)) / 2.0;
        const int32_t y = m.side ? static_cast<int32_t>(std::trunc((y0 - m.u * t) + fall))
                                 : static_cast<int32_t>(std::trunc((y0 + m.u * t) - fall));
        for (uint32_t i = 0; i < n; ++i) {
            // With n = 3 the digits start at x0 - 24, x0 - 12 and x0, the units last.
            EXPECT_EQ(static_cast<int16_t>(mem.u16(kinds[i] + 0x00)), x0 - 12 * static_cast<int32_t>(n - i) + 12 + dx)
                << "t " << t << " digit " << i;
            EXPECT_EQ(static_cast<int16_t>(mem.u16(kinds[i] + 0x02)), y) << "t " << t;
            // The last moving frame, t = 19, leaves 255 - 228 = 27, so the byte does not run below
            // zero.
            EXPECT_EQ(mem.u8(kinds[i] + 0x0B), 255 - 12 * t);
            EXPECT_FLOAT_EQ(mem.f32(kinds[i] + 0x34), static_cast<float>(1.0 - t * 0.025));
            EXPECT_FLOAT_EQ(mem.f32(kinds[i] + 0x38), static_cast<float>(1.0 - t * 0.025));
        }
    }
    // The 41st call, after 20 still and 20 moving frames, is the one that gives the task back to
    // the pool.
    call(run, {task, array});
    EXPECT_EQ(call_u32(s6::count_free_tasks_address), free_before + 1) << "gone after 20 moving frames";
}

INSTANTIATE_TEST_SUITE_P(Sides, PopupMotion,
                         ::testing::Values(MotionCase{0, 0, 0.5f, 0}, MotionCase{1, 0, 0.5f, 0},
                                           MotionCase{0, 3, 1.0f, 10}, MotionCase{1, 3, 1.0f, 10},
                                           MotionCase{1, 1, 0.5f, 0}));

}  // namespace
