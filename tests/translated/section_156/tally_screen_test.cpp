// The result tally: no panel without steps; the panel's pieces in order, the
// icons' side selector, the dimming of objects 7..30; the group-1 steps every
// 32 frames taking the counts entry by entry (6 when none is left); the
// highlight's 33 frames for either group.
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

// The states are named by guest code address. A test compares handler_of against one of these, or
// writes one to a task's +0x1C to begin in the middle of the sequence.
constexpr uint32_t tally_start = 0x80382DA0, group0_step = 0x80383210, group1_step = 0x803832F4, closing = 0x803833A8;
constexpr uint32_t flash0 = 0x80383414, flash1 = 0x80383A60;
// The tally is read at three places here: per-entry counts from +0x1A for group 1, the group-0
// step count at +0x21 and the group-1 step count at +0x22.
constexpr uint32_t tally = 0x80240730, group1_descriptor = 0x80389B3C, descriptor = 0x80387FE0;
constexpr uint32_t objects = 0x8030D000, kinds = 0x8030E000;

uint32_t kind(uint32_t i) { return kinds + 0x40 * i; }

class TallyScreen : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        destroy = std::make_unique<testbench::PatchedEntryFake>(s6::destroy_task_address, s6::destroy_task);
        box = std::make_unique<testbench::PatchedEntryFake>(s11::spawn_object_two_colors_address, s11::spawn_object_two_colors);
        count_label = std::make_unique<testbench::PatchedEntryFake>(s156::spawn_count_sprite_address, s156::spawn_count_sprite);
        icon = std::make_unique<testbench::PatchedEntryFake>(s156::spawn_row_sprite_address, s156::spawn_row_sprite);
        label = std::make_unique<testbench::PatchedEntryFake>(s156::spawn_label_image_address, s156::spawn_label_image);
        // The builder later dims objects by their index, so the fakes must attach an object to the
        // calling task (r4, the first argument) as well as record the call. The selector has to be
        // sampled inside the icon call, because the builder changes it between the two sides and
        // only its last value survives.
        for (testbench::PatchedEntryFake* f : {box.get(), count_label.get(), icon.get(), label.get()})
            f->on_call([this, f](uint8_t*, zephr_context* c) {
                order.push_back(f);
                if (f == icon.get()) selectors.push_back(mem.u8(gs + 0x1030));
                add(static_cast<uint32_t>(c->r4));
            });
        // The fourth word is the handler a new task starts with: a child made from
        // group1_descriptor starts in flash1, a panel task in tally_start.
        mem.write_words(group1_descriptor, {0x00157A01, 0x40, 0, flash1, 0});
        mem.write_words(descriptor, {0x00157A02, 0x40, 0, tally_start, 0});
    }
    void TearDown() override {
        label.reset();
        icon.reset();
        count_label.reset();
        box.reset();
        destroy.reset();
        Section156Test::TearDown();
    }
    // Object i and its kind record share one index, so creation order is the object number used
    // throughout. The starting colour is 200, 100, 40, which divides by four without remainder.
    void add(uint32_t task) {
        add_sprite_object(task, objects + 0x40 * made, kind(made));
        mem.write_u32(kind(made) + 8, 0xC86428FF);
        ++made;
    }
    // Restarting the index at 0 makes a new panel reuse the same guest records and keeps its
    // object numbers independent of earlier rounds.
    uint32_t task() {
        made = 0;
        return new_task(task_a, descriptor);
    }
    bool destroyed(uint32_t t) const { return ended(*destroy, t); }
    std::vector<uint32_t> rgb(uint32_t i) const { return {mem.u8(kind(i) + 8), mem.u8(kind(i) + 9), mem.u8(kind(i) + 10)}; }
    std::unique_ptr<testbench::PatchedEntryFake> destroy, box, count_label, icon, label;
    std::vector<const testbench::RecordingFake*> order;
    std::vector<uint32_t> selectors;
    uint32_t made = 0;
};

TEST_F(TallyScreen, NoStepsDrawNothingAndCloseAtOnce) {
    const uint32_t t = task();
    // A nonzero start value makes the state's reset of the counter visible.
    mem.write_u16(t + 0xB0, 9);
    step_task(t);
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(mem.u16(t + 0xB0), 0);
    EXPECT_EQ(handler_of(t), closing);
}

TEST_F(TallyScreen, ThePanelIsBuiltAndDimmed) {
    // Group 1 has three steps in both rounds, so the group-0 count alone decides which step state
    // follows: 2 leads to group0_step, 0 skips straight to group1_step.
    for (uint8_t group0 : {uint8_t{2}, uint8_t{0}}) {
        order.clear();
        selectors.clear();
        mem.write_u8(tally + 0x21, group0);
        mem.write_u8(tally + 0x22, 3);
        const uint32_t t = task();
        step_task(t);
        // 1 box + 6 counts + 24 icons + 2 labels + 2 counts = 35. The icons are therefore objects
        // 7 to 30, exactly the range that is dimmed below.
        ASSERT_EQ(made, 35u);
        std::vector<const testbench::RecordingFake*> want{box.get()};
        for (int i = 0; i < 6; ++i) want.push_back(count_label.get());
        for (int i = 0; i < 24; ++i) want.push_back(icon.get());
        want.insert(want.end(), {label.get(), label.get(), count_label.get(), count_label.get()});
        EXPECT_EQ(order, want);
        for (size_t i = 0; i < 24; ++i) EXPECT_EQ(selectors[i], i < 12 ? 0u : 1u) << i;
        EXPECT_EQ(mem.u8(gs + 0x1030), 1);
        // The icon pairs: frame (kind 6) then icon, per entry.
        for (uint32_t i = 0; i < 6; ++i) {
            // Calls 0 to 11 belong to group 0 and 12 to 23 to group 1, two per entry. Entry 3 of
            // group 0 has its frame in call 6 at x = 40 + 68 = 108 and y = 72 + 24 = 96: two rows,
            // filled column by column.
            const testbench::RecordedCall &f0 = icon->calls()[2 * i], &i0 = icon->calls()[2 * i + 1], &f1 = icon->calls()[12 + 2 * i];
            EXPECT_EQ((std::vector<uint32_t>{f0.a1, f0.a2, f0.a3, f0.stack[0]}), (std::vector<uint32_t>{40 + 68 * (i / 2), 72 + 24 * (i % 2), 32, 6}));
            EXPECT_EQ(i0.stack[0], i);
            EXPECT_EQ(f1.a2, 144 + 24 * (i % 2));
        }
        EXPECT_EQ((std::vector<uint32_t>{label->calls()[0].a1, label->calls()[0].a2, label->calls()[0].a3, label->calls()[0].stack[0],
                                         label->calls()[0].stack[1], label->calls()[0].stack[2]}),
                  (std::vector<uint32_t>{40, 60, 255, 128, 0, 8}));
        EXPECT_EQ((std::vector<uint32_t>{label->calls()[1].a2, label->calls()[1].a3, label->calls()[1].stack[1], label->calls()[1].stack[2]}),
                  (std::vector<uint32_t>{132, 0, 255, 9}));
        const testbench::RecordedCall& b = box->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{b.a2, b.a3, b.stack[0], b.stack[1]}), (std::vector<uint32_t>{36, 56, 240, 140}));
        EXPECT_EQ(mem.u8(t + 0xAB), 35);
        // Dimming leaves a quarter of the starting colour: 200, 100, 40 becomes 50, 25, 10.
        for (uint32_t i = 0; i < 35; ++i)
            EXPECT_EQ(rgb(i), i >= 7 && i <= 30 ? (std::vector<uint32_t>{50, 25, 10}) : (std::vector<uint32_t>{200, 100, 40})) << i;
        EXPECT_EQ(mem.u16(t + 0xB0), 10);
        EXPECT_EQ(handler_of(t), group0 == 0 ? group1_step : group0_step);
        // The next round indexes these recordings from 0 again, so the calls of this round must
        // go.
        icon->clear_calls();
        label->clear_calls();
        box->clear_calls();
    }
}

TEST_F(TallyScreen, GroupOneStepsEvery32FramesUntilTheStepCount) {
    // Entry 1 has count 3 and entry 4 has count 1, four in total. With five steps asked for, the
    // fifth finds nothing left and must report 6, one past the last entry.
    mem.write_bytes(tally + 0x1A, {0, 3, 0, 0, 1, 0});
    mem.write_u8(tally + 0x22, 5);
    const uint32_t t = task();
    // Entering the step state directly skips the panel; the counter gets the 10 that the builder
    // leaves behind.
    mem.write_u32(t + 0x1C, group1_step);
    mem.write_u16(t + 0xB0, 10);
    std::vector<int> step_frames;
    std::vector<uint32_t> entries;
    for (int f = 1; f <= 200 && handler_of(t) == group1_step; ++f) {
        // A step shows itself only as a new child task, so the children are compared before and
        // after the frame.
        const std::vector<uint32_t> before = children_of(t);
        step_task(t);
        for (uint32_t c : children_of(t))
            if (std::find(before.begin(), before.end(), c) == before.end()) {
                step_frames.push_back(f);
                entries.push_back(mem.u8(c + 0xA9));
                EXPECT_EQ(mem.u16(c + 0xB0), 0);
                EXPECT_EQ(handler_of(c), flash1);
            }
    }
    // Ten frames pass before the first step on frame 11; the rest follow 32 apart, 11 + 4 * 32 =
    // 139.
    EXPECT_EQ(step_frames, (std::vector<int>{11, 43, 75, 107, 139}));
    EXPECT_EQ(entries, (std::vector<uint32_t>{1, 1, 1, 4, 6})) << "an entry with count 3 three times; then none left";
    // The loop stops at the handover, so 200 is the counter value with which the closing state
    // begins.
    EXPECT_EQ(mem.u16(t + 0xB0), 200);
    EXPECT_EQ(handler_of(t), closing);
}

// Entry 2 maps to count label 1 + 2 = 3 for either group, and to the frame at first + 2 * 2 with
// its icon right after: objects 11 and 12 for group 0, 23 and 24 for group 1.
TEST_F(TallyScreen, AHighlightFlashesItsEntryFor33Frames) {
    struct Want {
        uint32_t handler, first;  // first: the frame object of entry 0
        std::vector<uint32_t> label_16, frame_16;
    };
    const Want cases[] = {{flash0, 7, {255, 127, 0}, {254, 128, 40}}, {flash1, 19, {0, 175, 255}, {200, 160, 254}}};
    for (const Want& w : cases) {
        const uint32_t t = task();
        // The highlight finds its targets by index in the parent's objects, so a full set of 35
        // stands in for the built panel.
        for (int i = 0; i < 35; ++i) add(t);
        const uint32_t h = new_task(t, descriptor);
        mem.write_u8(h + 0xA9, 2);
        mem.write_u16(h + 0xB0, 0);
        for (int f = 0; f <= 32; ++f) {
            call_handler(w.handler, h);
            if (f == 16) {
                EXPECT_EQ(rgb(3), w.label_16);
                EXPECT_EQ(rgb(w.first + 4), w.frame_16);
                EXPECT_EQ(rgb(w.first + 5), (std::vector<uint32_t>{254, 254, 254}));
            }
            ASSERT_EQ(destroyed(h), f == 32) << f;
        }
        // The label ends white and does not return to its colour from before the flash, 200, 100,
        // 40.
        EXPECT_EQ(rgb(3), (std::vector<uint32_t>{255, 255, 255})) << "white again";
        EXPECT_EQ(rgb(w.first + 4), w.frame_16) << "the frame keeps frame 16's colour";
        EXPECT_EQ(rgb(2), (std::vector<uint32_t>{200, 100, 40})) << "other entries untouched";
        made = 0;
    }
}

// Entry 6 means none was left. Used as an index it would reach object 7 and, for group 0, object
// 19, which belong to other pieces, so the handler must end before it colours anything.
TEST_F(TallyScreen, AHighlightWithNothingLeftEndsAtOnce) {
    const uint32_t t = task();
    for (int i = 0; i < 35; ++i) add(t);
    const uint32_t h = new_task(t, descriptor);
    mem.write_u8(h + 0xA9, 6);
    call_handler(flash0, h);
    EXPECT_TRUE(destroyed(h));
    for (uint32_t i = 0; i < 35; ++i) EXPECT_EQ(rgb(i), (std::vector<uint32_t>{200, 100, 40}));
}

}  // namespace
