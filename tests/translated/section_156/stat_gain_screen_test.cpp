// The stat gain screen: the old values kept, nothing shown without a raised
// stat, a row every 11 frames (each A or Z newly pressed skipping one wait),
// raised rows brighter with their old value and a pulse task on their label,
// the end after 200 frames or A or Z creating the action list; the pulse.
#include <cmath>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

constexpr uint32_t stat_start = 0x803840A4, stat_delay = 0x80384228, stat_row = 0x80384268, stat_row_wait = 0x80384484;
constexpr uint32_t stat_end = 0x80384514, pulse = 0x803845BC, value_row = 0x80382140;
constexpr uint32_t pulse_descriptor = 0x80389B64, list_descriptor = 0x80389B78, descriptor = 0x80387FE0, pad_one = 0x80089474;
constexpr uint32_t plain_format = 0x8038CB00, raised_format = 0x8038CAE0, clear_format = 0x8038CB10;
constexpr uint32_t stat_values = 0x8017DC40;
constexpr uint32_t objects = 0x8030D000, kinds = 0x8030D800;

class StatGainScreen : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        destroy = std::make_unique<testbench::PatchedEntryFake>(s6::destroy_task_address, s6::destroy_task);
        print = std::make_unique<testbench::PatchedEntryFake>(s6::print_text_address, s6::print_text);
        gains = std::make_unique<testbench::PatchedEntryFake>(s156::award_fight_experience_address, s156::award_fight_experience);
        level = std::make_unique<testbench::PatchedEntryFake>(s156::stat_level_number_address, s156::stat_level_number);
        // r4 carries the first guest argument and r2 the result. The answers 10 + k and 200 + k
        // differ for each row, so a value printed on the wrong line, or a level in place of a
        // value, would be noticed.
        level->on_call([](uint8_t*, zephr_context* c) { c->r2 = 10 + c->r4; });
        value = std::make_unique<testbench::PatchedEntryFake>(s156::stat_current_value_address, s156::stat_current_value);
        value->on_call([](uint8_t*, zephr_context* c) { c->r2 = 200 + c->r4; });
        box = std::make_unique<testbench::PatchedEntryFake>(s11::spawn_object_two_colors_address, s11::spawn_object_two_colors);
        labels = std::make_unique<testbench::PatchedEntryFake>(s156::spawn_label_image_address, s156::spawn_label_image);
        // The box and the labels share one counter, so their objects are numbered in the order
        // they are spawned: the box is 0, the two labels of the first frame are 1 and 2, and the
        // label of row k is 3 + k. Each one hangs under the task passed as first argument and
        // starts with the colour word 0x11223344.
        for (testbench::PatchedEntryFake* f : {box.get(), labels.get()})
            f->on_call([this](uint8_t*, zephr_context* c) {
                add_sprite_object(static_cast<uint32_t>(c->r4), objects + 0x40 * made, kinds + 0x40 * made);
                mem.write_u32(kinds + 0x40 * made + 8, 0x11223344);
                ++made;
            });
        // Rows 4 and 5 are stored in swapped order, at 0x46 and 0x44. Writing 300 + k by row makes
        // the kept values read 300 to 305 in row order.
        const uint32_t offsets[6] = {0x00, 0x08, 0x40, 0x42, 0x46, 0x44};
        for (uint32_t k = 0; k < 6; ++k) mem.write_u16(stat_values + offsets[k], static_cast<uint16_t>(300 + k));
        // The fourth word is the handler a new task starts in. The first is a marker that can be
        // read back at task +0x10, which is how a test recognizes the action list.
        mem.write_words(pulse_descriptor, {0x00157901, 0x40, 0, pulse, 0});
        mem.write_words(list_descriptor, {0x00157902, 0x40, 0, 0x80300FF0, 0});
        mem.write_words(descriptor, {0x00157903, 0x40, 0, stat_start, 0});
    }
    void TearDown() override {
        labels.reset();
        box.reset();
        value.reset();
        level.reset();
        gains.reset();
        print.reset();
        destroy.reset();
        Section156Test::TearDown();
    }
    uint32_t task() {
        // The counter restarts with the task, so object numbers count from 0 for it.
        made = 0;
        return new_task(task_a, descriptor);
    }
    bool destroyed(uint32_t t) const { return ended(*destroy, t); }
    std::vector<uint32_t> pulse_tasks(uint32_t t) const {
        std::vector<uint32_t> found;
        for (uint32_t c : children_of(t))
            if (handler_of(c) == pulse) found.push_back(c);
        return found;
    }
    std::unique_ptr<testbench::PatchedEntryFake> destroy, print, gains, level, value, box, labels;
    uint32_t made = 0;
};

TEST_F(StatGainScreen, OnlyRowFiveRose) {
    // Bit k of the mask stands for row k, so 0x20 raises row 5 alone.
    gains->script_returns({}, 0x20);
    const uint32_t t = task();
    step_task(t);
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(mem.u16(t + 0x90 + 2 * k), 300 + k) << "the value before the gains";
    EXPECT_EQ(mem.u8(t + 0xA0), 0x20);
    ASSERT_EQ(box->calls().size(), 1u);
    const testbench::RecordedCall& b = box->calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{b.a2, b.a3, b.stack[0], b.stack[1], b.stack[2], b.stack[3], b.stack[6], b.stack[7], b.stack[8], b.stack[11]}),
              (std::vector<uint32_t>{36, 86, 240, 100, 11, 32, 128, 2, 32, 64}));
    ASSERT_EQ(labels->calls().size(), 2u);
    EXPECT_EQ((std::vector<uint32_t>{labels->calls()[0].a1, labels->calls()[0].a2, labels->calls()[0].a3, labels->calls()[0].stack[2]}),
              (std::vector<uint32_t>{166, 88, 255, 24}));
    EXPECT_EQ((std::vector<uint32_t>{labels->calls()[1].a1, labels->calls()[1].a2, labels->calls()[1].a3, labels->calls()[1].stack[2]}),
              (std::vector<uint32_t>{115, 88, 192, 12}));
    EXPECT_EQ(handler_of(t), stat_delay);
    std::vector<int> row_frames;
    // The delay uses frames 1 to 11, so the first row is printed in frame 12. One row frame and 11
    // frames of wait then repeat every 12 frames, up to row 5 in frame 72. The bound of 100 stops
    // the loop if the end handler is not reached.
    for (int f = 1; f <= 100 && handler_of(t) != stat_end; ++f) {
        if (handler_of(t) == stat_row) row_frames.push_back(f);
        step_task(t);
    }
    EXPECT_EQ(row_frames, (std::vector<int>{12, 24, 36, 48, 60, 72})) << "after the 11 frames of the delay, then each row and its 11 frames of wait";
    ASSERT_EQ(print->calls().size(), 6u);
    // Rows that did not rise print one level and one value in the plain format, 14 units below
    // each other. Their labels get 96 where the raised row gets 192.
    for (uint32_t k = 0; k < 5; ++k) {
        const testbench::RecordedCall& p = print->calls()[k];
        EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2, p.a3, p.stack[0], p.stack[1], p.stack[2], p.stack[3], p.stack[4]}),
                  (std::vector<uint32_t>{k, 117, 100 + 14 * k, plain_format, 1, 0, 10 + k, 0, 200 + k}));
        const testbench::RecordedCall& l = labels->calls()[2 + k];
        EXPECT_EQ((std::vector<uint32_t>{l.a1, l.a2, l.a3, l.stack[0], l.stack[2]}), (std::vector<uint32_t>{46, 100 + 14 * k, 96, 96, k + 6}));
    }
    // The raised row shows the kept value 305 next to the current 205. These come from different
    // sources, the copy made before the gains and the faked accessor, so mixing them up would
    // show. Its line is at 100 + 14 x 5 = 170.
    const testbench::RecordedCall& p5 = print->calls()[5];
    EXPECT_EQ((std::vector<uint32_t>{p5.a0, p5.a2, p5.a3, p5.stack[0], p5.stack[1], p5.stack[2], p5.stack[3], p5.stack[4], p5.stack[5], p5.stack[6],
                                     p5.stack[7], p5.stack[8]}),
              (std::vector<uint32_t>{5, 170, raised_format, 1, 2, 15, 0, 0, 305, 1, 2, 205}));
    EXPECT_EQ(labels->calls()[7].a3, 192u);
    const std::vector<uint32_t> pulses = pulse_tasks(t);
    ASSERT_EQ(pulses.size(), 1u);
    // 8 is the number of row 5's label among the task's objects: the box, two labels and five rows
    // come before it.
    EXPECT_EQ(mem.u8(pulses[0] + 0xA9), 8);
    EXPECT_EQ(mem.u16(pulses[0] + 0xB0), 2);
    EXPECT_EQ(mem.u16(t + 0xB0), 200);
    print->clear_calls();
    // The count of 200 needs 200 frames to reach 0, and the frame that finds it at 0 ends the
    // screen. That is why the task must survive this loop and go in the next step.
    for (int i = 0; i < 200; ++i) step_task(t);
    EXPECT_FALSE(destroyed(t));
    step_task(t);
    EXPECT_TRUE(destroyed(t));
    ASSERT_EQ(print->calls().size(), 6u);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ((std::vector<uint32_t>{print->calls()[i].a0, print->calls()[i].a3}), (std::vector<uint32_t>{i, clear_format}));
    bool list_made = false;
    for (uint32_t c : children_of(task_a)) list_made = list_made || mem.u32(c + 0x10) == 0x00157902;
    EXPECT_TRUE(list_made) << "the action list under the stat task's parent";
}

TEST_F(StatGainScreen, EachNewPressSkipsOneRowsWait) {
    // With all six bits set the first row is already a raised one, so its pulse task exists after
    // that row.
    gains->script_returns({}, 0x3F);
    const uint32_t t = task();
    step_task(t);
    for (int i = 0; i < 11; ++i) step_task(t);
    ASSERT_EQ(handler_of(t), stat_row);
    step_task(t);
    // Offset +4 of the pad holds the newly pressed buttons and +2 the held ones. Only the former
    // cuts a wait short.
    mem.write_u16(pad_one + 4, 0x2000);
    step_task(t);
    EXPECT_EQ(handler_of(t), stat_row) << "Z newly pressed ends the wait";
    EXPECT_EQ(mem.u8(t + 0xA9), 1);
    EXPECT_EQ(pulse_tasks(t).size(), 1u);
    mem.write_u16(pad_one + 4, 0);
    mem.write_u16(pad_one + 2, 0xA000);  // held, not newly pressed
    step_task(t);
    step_task(t);
    EXPECT_EQ(handler_of(t), stat_row_wait);
    // The wait is loaded with 10 and one frame has passed. Counting to 0 takes ten frames and the
    // one that finds 0 moves on, which makes the 11 seen in the other test.
    EXPECT_EQ(mem.u16(t + 0xB0), 9);
}

TEST_F(StatGainScreen, NoRaisedStatHandsOverInTheFirstFrame) {
    gains->script_returns({}, 0);
    const uint32_t t = task();
    step_task(t);
    EXPECT_TRUE(box->calls().empty());
    // The end count stays 0 instead of 200, so the very next frame ends the screen.
    EXPECT_EQ(mem.u16(t + 0xB0), 0);
    EXPECT_EQ(handler_of(t), stat_end);
    step_task(t);
    EXPECT_TRUE(destroyed(t));
    EXPECT_EQ(print->calls().size(), 6u) << "the slots 0..5 still cleared";
}

TEST_F(StatGainScreen, ThePulseFollowsTheClock) {
    const uint32_t t = task();
    // Nine objects are needed for number 8, the one the pulse task is told to recolour, to exist
    // under its parent.
    for (int i = 0; i < 9; ++i) {
        add_sprite_object(t, objects + 0x40 * made, kinds + 0x40 * made);
        mem.write_u32(kinds + 0x40 * made + 8, 0x11223344);
        ++made;
    }
    const uint32_t p = new_task(t, pulse_descriptor);
    mem.write_u8(p + 0xA9, 8);
    // {clock, c = trunc(192 |sin(clock x 128)|)}
    for (const auto& [clock, c] : std::vector<std::pair<uint16_t, uint32_t>>{{16, 192}, {8, 135}, {0, 0}, {48, 192}}) {
        mem.write_u16(gs + 0x30, clock);
        call_handler(pulse, p);
        // The outer bytes 0x11 and 0x44 are kept and both middle bytes become c. A full turn of
        // the sine is 8192, so clock 8 gives 1024, an eighth of a turn: 192 x 0.7071 = 135.8, cut
        // to 135. Clock 48 is three quarters of a turn, where the sine is -1 and the absolute
        // value brings back 192.
        EXPECT_EQ(mem.u32(kinds + 0x40 * 8 + 8), 0x11000044u | c << 16 | c << 8) << clock;
        EXPECT_EQ(mem.u32(object_array), objects) << "the parent's objects collected";
    }
}

TEST_F(StatGainScreen, TheValueRowPrintsOneLine) {
    testbench::call_guest(rdram(), &ctx, value_row, {uint32_t{0x1F7}, uint32_t{2}, uint32_t{0x103}});
    ASSERT_EQ(print->calls().size(), 1u);
    const testbench::RecordedCall& p = print->calls()[0];
    // Row 2 lands at 100 + 14 x 2 = 128, and the value 0x1F7 is cut to its low byte 0xF7 before
    // printing.
    EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2, p.a3, p.stack[0], p.stack[1], p.stack[2]}), (std::vector<uint32_t>{3, 117, 128, 0x8038CA30, 1, 3, 0xF7}));
}

}  // namespace
