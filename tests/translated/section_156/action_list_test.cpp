// The action list after a fight: the heading, one row per learned action
// (five a page, the fifth waiting 50 frames), the end after 200 frames or A
// or Z, the reward of game mode 5 or the parent's signal (also when no reward
// task can be made); the reward's wait for its resource; the choice window's
// close.
#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_020.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

constexpr uint32_t list_start = 0x80384718, row_delay = 0x803847DC, row = 0x8038481C, row_wait = 0x80384948, list_end = 0x80384AB4;
constexpr uint32_t reward_wait = 0x80384BB8, reward_display = 0x80384BF8, choice_close = 0x8038540C;
constexpr uint32_t tally = 0x80240730, reward_descriptor = 0x80389B8C, descriptor = 0x80387FE0, pad_one = 0x80089474;
constexpr uint32_t task_free_list = 0x8008935C;
constexpr uint32_t row_format = 0x8038CB14, page_clear = 0x8038CB1C, list_clear = 0x8038CB20;
constexpr uint32_t objects = 0x8030D000, kinds = 0x8030D800;

uint32_t text_of(uint32_t action) { return 0x80320000u + action; }

// The handlers run as guest code, while task ending, text, labels and the reward grant are fakes.
// Whether a task has ended is therefore read from the recorded destroy calls, and its fields can
// still be checked afterwards.
class ActionList : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        destroy = std::make_unique<testbench::PatchedEntryFake>(s6::destroy_task_address, s6::destroy_task);
        destroy_object = std::make_unique<testbench::PatchedEntryFake>(s6::destroy_object_address, s6::destroy_object);
        print = std::make_unique<testbench::PatchedEntryFake>(s6::print_text_address, s6::print_text);
        labels = std::make_unique<testbench::PatchedEntryFake>(s156::spawn_label_image_address, s156::spawn_label_image);
        // The fake makes no sprite itself, so this hook adds one to the task passed in r4. Each
        // call takes the next 0x40-byte slot in both areas; objects has room for 32 before it
        // would run into kinds.
        labels->on_call([this](uint8_t*, zephr_context* c) {
            add_sprite_object(static_cast<uint32_t>(c->r4), objects + 0x40 * made, kinds + 0x40 * made);
            ++made;
        });
        grant = std::make_unique<testbench::PatchedEntryFake>(velquora::section_20::grant_random_item_reward_address, velquora::section_20::grant_random_item_reward);
        for (uint32_t a = 0; a < 78; ++a) {
            // As in the menu, an action's entry points at a word that points at its text: action 3
            // goes through 0x80310030 to text_of(3), 0x80320003.
            mem.write_u32(0x801842A0 + 28 * a, 0x80310000 + 16 * a);
            mem.write_u32(0x80310000 + 16 * a, text_of(a));
        }
        mem.write_words(reward_descriptor, {0x00157801, 0x40, 0, reward_wait, 0});
        mem.write_words(descriptor, {0x00157802, 0x40, 0, list_start, 0});
        // Any mode but 5 would do as the default here: the list then ends by signalling its
        // parent, without asking for a reward.
        mem.write_u16(gs + 0x2C, 3);
    }
    void TearDown() override {
        grant.reset();
        labels.reset();
        print.reset();
        destroy_object.reset();
        destroy.reset();
        Section156Test::TearDown();
    }
    uint32_t task() {
        // Restarting the count reuses the sprite slots for each new list task.
        made = 0;
        return new_task(task_a, descriptor);
    }
    // The action numbers lie one per byte from the start of the tally, and their count is the byte
    // at +0x20, so at most 32 numbers fit before they would overwrite the count.
    void learned(const std::vector<uint8_t>& actions) {
        mem.write_bytes(tally, actions);
        mem.write_u8(tally + 0x20, static_cast<uint8_t>(actions.size()));
    }
    // The children of task a in the reward's first state (a bounded walk of the sibling links).
    std::vector<uint32_t> reward_tasks() const {
        std::vector<uint32_t> found;
        uint32_t c = mem.u32(task_a + 0x08);
        // The parent's word at +0x08 is the first child and a node's first word is its next
        // sibling. The limit of 64 keeps a chain that loops from hanging the test.
        for (int n = 0; c != 0 && n < 64; ++n, c = mem.u32(c)) {
            if (handler_of(c) == reward_wait && mem.u32(c + 0x0C) == task_a) found.push_back(c);
        }
        return found;
    }
    bool destroyed(uint32_t t) const { return ended(*destroy, t); }
    std::unique_ptr<testbench::PatchedEntryFake> destroy, destroy_object, print, labels, grant;
    uint32_t made = 0;
};

TEST_F(ActionList, SevenActionsMakeTwoPages) {
    learned({3, 4, 5, 6, 7, 8, 9});
    const uint32_t t = task();
    // The first step draws both heading labels, sets a wait of 10 frames and moves on to
    // row_delay.
    step_task(t);
    ASSERT_EQ(labels->calls().size(), 2u);
    const testbench::RecordedCall &h1 = labels->calls()[0], &h2 = labels->calls()[1];
    EXPECT_EQ((std::vector<uint32_t>{h1.a1, h1.a2, h1.a3, h1.stack[0], h1.stack[1], h1.stack[2]}), (std::vector<uint32_t>{0, 72, 160, 160, 160, 23}));
    EXPECT_EQ((std::vector<uint32_t>{h2.a1, h2.a2, h2.a3, h2.stack[0], h2.stack[1], h2.stack[2]}), (std::vector<uint32_t>{46, 72, 255, 255, 255, 25}));
    EXPECT_EQ(mem.u16(t + 0xB0), 10);
    EXPECT_EQ(handler_of(t), row_delay);
    std::vector<std::pair<uint32_t, uint32_t>> rows;  // (slot, text)
    std::vector<int16_t> waits;
    int clears = 0, frames = 0;
    // The limit turns a list that never reaches list_end into a failed check instead of an endless
    // loop.
    while (handler_of(t) != list_end && frames < 400) {
        // The state is noted before the step because the step may change it. A row's wait can then
        // be read right after it is set, before the waiting state counts it down.
        const bool row_frame = handler_of(t) == row;
        const size_t before = print->calls().size();
        step_task(t);
        ++frames;
        // Only the calls added by this step are looked at, so no row or clear is counted twice.
        for (size_t i = before; i < print->calls().size(); ++i) {
            const testbench::RecordedCall& p = print->calls()[i];
            if (p.a3 == row_format) {
                // The first argument is the slot on the page and the second stack word is the
                // action's text. Slot 4 is drawn at 93 + 80 = 173.
                rows.emplace_back(p.a0, p.stack[1]);
                EXPECT_EQ((std::vector<uint32_t>{p.a1, p.a2, p.stack[0]}), (std::vector<uint32_t>{92, 93 + 20 * p.a0, 4}));
            }
            if (p.a3 == page_clear) ++clears;
        }
        if (row_frame) {
            waits.push_back(static_cast<int16_t>(mem.u16(t + 0xB0)));
            const testbench::RecordedCall& bar = labels->calls().back();
            // The bar belongs to the row just printed and sits 3 above its text: 170 against 173
            // for slot 4.
            EXPECT_EQ((std::vector<uint32_t>{bar.a1, bar.a2, bar.a3, bar.stack[2]}), (std::vector<uint32_t>{40, 90 + 20 * rows.back().first, 160, 23}));
        }
    }
    // The sixth action, 8, starts again at slot 0, on the second page.
    const std::vector<std::pair<uint32_t, uint32_t>> want{{0, text_of(3)}, {1, text_of(4)}, {2, text_of(5)}, {3, text_of(6)},
                                                          {4, text_of(7)}, {0, text_of(8)}, {1, text_of(9)}};
    EXPECT_EQ(rows, want);
    // The seventh row is the last one but still waits 10, so the long wait depends on the slot and
    // not on the end of the list.
    EXPECT_EQ(waits, (std::vector<int16_t>{10, 10, 10, 10, 50, 10, 10})) << "the fifth row of a page waits 50 frames";
    EXPECT_EQ(clears, 5) << "the first page cleared once";
    EXPECT_EQ(mem.u16(t + 0xB0), 200);
    print->clear_calls();
    // The wait ends on the step that finds the counter at 0. From 200, two hundred steps bring it
    // down to 0 and the next one ends the task.
    for (int i = 0; i < 200; ++i) step_task(t);
    EXPECT_FALSE(destroyed(t));
    step_task(t);
    ASSERT_EQ(print->calls().size(), 5u);
    // All five slots are cleared, although the second page filled only two of them.
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ((std::vector<uint32_t>{print->calls()[i].a0, print->calls()[i].a3}), (std::vector<uint32_t>{i, list_clear}));
    EXPECT_EQ(mem.u8(task_a + 0xB3), 1);
    EXPECT_TRUE(destroyed(t));
    EXPECT_TRUE(grant->calls().empty()) << "not mode 5";
}

TEST_F(ActionList, AnEmptyListEndsInItsFirstFrame) {
    learned({});
    const uint32_t t = task();
    // A leftover wait of 9 shows that the first state itself sets the counter to 0 for an empty
    // list. That is why the next step, already in list_end, destroys the task without a pause.
    mem.write_u16(t + 0xB0, 9);
    step_task(t);
    EXPECT_TRUE(labels->calls().empty());
    EXPECT_EQ(mem.u16(t + 0xB0), 0);
    EXPECT_EQ(handler_of(t), list_end);
    step_task(t);
    EXPECT_TRUE(destroyed(t));
    EXPECT_EQ(mem.u8(task_a + 0xB3), 1);
}

TEST_F(ActionList, AOrZNewlyPressedEndsTheWait) {
    // 0x4000 is the counter-example: a button other than A or Z must leave the task waiting.
    for (uint16_t button : {uint16_t{0x8000}, uint16_t{0x2000}, uint16_t{0x4000}}) {
        mem.write_u8(task_a + 0xB3, 0);
        const uint32_t t = task();
        mem.write_u16(t + 0xB0, 200);
        mem.write_u16(pad_one + 4, button);
        call_handler(list_end, t);
        EXPECT_EQ(destroyed(t), button != 0x4000) << std::hex << button;
        // The counter goes down in the same frame whether or not a button ends the wait.
        EXPECT_EQ(mem.u16(t + 0xB0), 199);
        mem.write_u16(pad_one + 4, 0);
    }
}

TEST_F(ActionList, ModeFiveGrantsARewardOrSignalsTheParent) {
    // {granted item, pool empty, reward task made, parent signalled}
    const std::tuple<int32_t, bool, bool, bool> rows[] = {{9, true, false, true}, {0, false, false, true}, {9, false, true, false}};
    for (const auto& [item, empty, made_reward, signalled] : rows) {
        grant->clear_calls();
        grant->script_returns({}, item);
        mem.write_u8(task_a + 0xB3, 0);
        const uint32_t t = task();
        ASSERT_NE(t, 0u) << item << " free list " << std::hex << mem.u32(task_free_list);
        // A counter of 0 makes the single handler call below end the wait at once, with no button
        // needed.
        mem.write_u16(t + 0xB0, 0);
        const size_t rewards_before = reward_tasks().size();
        const uint32_t free_list = mem.u32(task_free_list);
        // The pool is emptied only after task() has taken its own node, and the saved head is put
        // back after the call so that the next row can make its task.
        if (empty) mem.write_u32(task_free_list, 0);
        mem.write_u16(gs + 0x2C, 5);
        call_handler(list_end, t);
        mem.write_u16(gs + 0x2C, 3);
        mem.write_u32(task_free_list, free_list);
        ASSERT_EQ(grant->calls().size(), 1u);
        const testbench::RecordedCall& g = grant->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{g.a2, g.a3, g.stack[0]}), (std::vector<uint32_t>{0, 0, 0}));
        EXPECT_EQ(g.f12, 0.0f);
        EXPECT_EQ(g.f14, 0.0f);
        const std::vector<uint32_t> rewards = reward_tasks();
        EXPECT_EQ(rewards.size(), rewards_before + (made_reward ? 1 : 0)) << item;
        if (made_reward && !rewards.empty()) {
            // The granted item number is handed to the reward task in its byte at +0xA1.
            EXPECT_EQ(mem.u8(rewards.back() + 0xA1), 9);
        }
        EXPECT_EQ(mem.u8(task_a + 0xB3), signalled ? 1 : 0) << item << (empty ? " empty pool" : "");
        EXPECT_TRUE(destroyed(t));
    }
}

TEST_F(ActionList, TheRewardWaitsForItsResource) {
    testbench::PatchedEntryFake request(s11::request_resource_load_checked_address, s11::request_resource_load_checked);
    // The first two requests return 0 and the later ones 1, so the state must ask again on each
    // frame and move on only at the third.
    request.script_returns({0, 0}, 1);
    const uint32_t t = task();
    mem.write_u32(t + 0x1C, reward_wait);
    step_task(t);
    step_task(t);
    EXPECT_EQ(handler_of(t), reward_wait);
    step_task(t);
    EXPECT_EQ(handler_of(t), reward_display);
    ASSERT_EQ(request.calls().size(), 3u);
    EXPECT_EQ((std::vector<uint32_t>{request.calls()[0].a0, request.calls()[0].a1, request.calls()[0].a2}), (std::vector<uint32_t>{t, 0xC1, 0}));
}

TEST_F(ActionList, TheChoiceWindowClosesOnThe22ndFrame) {
    testbench::PatchedEntryFake release(s11::release_resource_id_address, s11::release_resource_id);
    testbench::PatchedEntryFake repeat(s6::clear_button_repeat_all_address, s6::clear_button_repeat_all);
    // Unlike the list's end, this state still waits when it finds 0 and ends when it finds -1.
    // From 20 that takes 21 quiet steps and closes on the 22nd; from -1 it closes on the first.
    for (int16_t start : {int16_t{20}, int16_t{-1}}) {
        print->clear_calls();
        release.clear_calls();
        // A bit that is already set shows that closing adds 0x80 to the parent's flags and keeps
        // the rest: 0x0002 becomes 0x0082.
        mem.write_u16(task_a + 0xA4, 0x0002);
        const uint32_t t = task();
        mem.write_u16(t + 0xB0, static_cast<uint16_t>(start));
        mem.write_u32(t + 0x1C, choice_close);
        const int quiet = start + 1;
        for (int i = 0; i < quiet; ++i) step_task(t);
        EXPECT_FALSE(destroyed(t)) << start;
        EXPECT_EQ(mem.u16(task_a + 0xA4), 0x0002);
        step_task(t);
        EXPECT_TRUE(destroyed(t)) << start;
        EXPECT_EQ(mem.u16(task_a + 0xA4), 0x0082);
        ASSERT_EQ(print->calls().size(), 4u);
        const uint32_t formats[4] = {0x8038CB8C, 0x8038CB90, 0x8038CB94, 0x8038CB98};
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ((std::vector<uint32_t>{print->calls()[i].a0, print->calls()[i].a3}), (std::vector<uint32_t>{10 + i, formats[i]}));
        ASSERT_EQ(release.calls().size(), 1u);
        EXPECT_EQ(release.calls()[0].a0, 0x12Fu);
    }
    // These calls are not cleared between rounds, so 2 means one for each close.
    EXPECT_EQ(repeat.calls().size(), 2u);
}

}  // namespace
