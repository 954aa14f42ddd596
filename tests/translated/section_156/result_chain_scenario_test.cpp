// The result screens one after another on the walk, each created from its
// descriptor in guest memory under the screens' owner: the tally (no steps),
// the stat gains (row 0 rose), the action list (one action) and, in game
// mode 5, the reward task waiting for its resource; A newly pressed on
// controller 0 ends the long waits.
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

constexpr uint32_t tally_descriptor = 0x80389B14, stat_descriptor = 0x80389B50, list_descriptor = 0x80389B78;
constexpr uint32_t reward_descriptor = 0x80389B8C, pulse_descriptor = 0x80389B64, owner_descriptor = 0x80387FE0;
constexpr uint32_t tally_start = 0x80382DA0, stat_start = 0x803840A4, list_start = 0x80384718, reward_wait = 0x80384BB8;
constexpr uint32_t reward_display = 0x80384BF8, pulse = 0x803845BC, owner_state = 0x8037F3D4;
constexpr uint32_t tally = 0x80240730, pad_one = 0x80089474;

class ResultChain : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        print = std::make_unique<testbench::PatchedEntryFake>(s6::print_text_address, s6::print_text);
        box = std::make_unique<testbench::PatchedEntryFake>(s11::spawn_object_two_colors_address, s11::spawn_object_two_colors);
        labels = std::make_unique<testbench::PatchedEntryFake>(s156::spawn_label_image_address, s156::spawn_label_image);
        gains = std::make_unique<testbench::PatchedEntryFake>(s156::award_fight_experience_address, s156::award_fight_experience);
        gains->script_returns({}, 0x01);
        grant = std::make_unique<testbench::PatchedEntryFake>(velquora::section_20::grant_random_item_reward_address, velquora::section_20::grant_random_item_reward);
        grant->script_returns({}, 12);
        request = std::make_unique<testbench::PatchedEntryFake>(s11::request_resource_load_checked_address, s11::request_resource_load_checked);
        // The first three asks return 0 and later ones 1, which holds the reward task in
        // reward_wait until its fourth ask.
        request->script_returns({0, 0, 0}, 1);
        // In each descriptor the first word is the id that the created task carries at +0x10, and
        // the fourth is its first handler. The ids share their upper 24 bits, which screen_of
        // relies on.
        mem.write_words(tally_descriptor, {0x00157D01, 0x40, 0, tally_start, 0});
        mem.write_words(stat_descriptor, {0x00157D02, 0x40, 0, stat_start, 0});
        mem.write_words(list_descriptor, {0x00157D03, 0x40, 0, list_start, 0});
        mem.write_words(reward_descriptor, {0x00157D04, 0x40, 0, reward_wait, 0});
        mem.write_words(pulse_descriptor, {0x00157D05, 0x30, 0, pulse, 0});
        mem.write_words(owner_descriptor, {0x00157D06, 0x40, 0, owner_state, 0});
        // This is entry 5 of a table with 28-byte entries: 0x801842A0 + 140 = 0x8018432C gets a
        // pointer to 0x80310000, whose first word 0x80320005 is what the list row must print. The
        // 5 has to agree with the action byte written to the tally below.
        mem.write_u32(0x801842A0 + 28 * 5, 0x80310000);
        mem.write_u32(0x80310000, 0x80320005);
        mem.write_bytes(tally, {5});
        mem.write_u8(tally + 0x20, 1);
        mem.write_u16(gs + 0x2C, 5);
    }
    // The fakes go in the reverse order of their creation and before the base fixture's teardown;
    // left to the member destructors they would go only after it.
    void TearDown() override {
        request.reset();
        grant.reset();
        gains.reset();
        labels.reset();
        box.reset();
        print.reset();
        Section156Test::TearDown();
    }
    // The screen of the owner that runs now: its descriptor id, 0 when none.
    uint32_t screen_of(uint32_t owner) const {
        // The mask drops the low byte, so any id from this fixture's descriptors matches; the
        // pulse is then left out because it is not a screen. The first match wins.
        for (uint32_t c : children_of(owner))
            if ((mem.u32(c + 0x10) & 0xFFFFFF00) == 0x00157D00 && mem.u32(c + 0x10) != 0x00157D05) return mem.u32(c + 0x10);
        return 0;
    }
    std::unique_ptr<testbench::PatchedEntryFake> print, box, labels, gains, grant, request;
};

TEST_F(ResultChain, FromTheTallyToTheRewardWindow) {
    const uint32_t owner = new_task(task_a, owner_descriptor);
    testbench::call_guest(rdram(), &ctx, s6::create_task_address, {owner, tally_descriptor});
    std::vector<std::pair<uint32_t, int>> screens;  // (descriptor id, first frame)
    uint32_t reward = 0;
    for (int f = 1; f <= 600 && reward == 0; ++f) {
        const uint32_t s = screen_of(owner);
        // The screen is sampled before the frame runs, so the number kept is that of the first
        // frame the screen begins. A spell without a screen would be recorded as id 0 and shift
        // the order expected below.
        if (screens.empty() || screens.back().first != s) screens.emplace_back(s, f);
        // A newly pressed in the frames where a long wait runs.
        mem.write_u16(pad_one + 4, f % 40 == 0 ? 0x8000 : 0);
        frame();
        // Looking after the frame catches the display handler as soon as it is set, and a nonzero
        // reward ends the loop before another frame can change that task.
        for (uint32_t c : children_of(owner))
            if (mem.u32(c + 0x10) == 0x00157D04 && handler_of(c) == reward_display) reward = c;
    }
    mem.write_u16(pad_one + 4, 0);
    ASSERT_NE(reward, 0u) << "the reward window's display is reached";
    ASSERT_GE(screens.size(), 4u);
    EXPECT_EQ(screens[0].first, 0x00157D01u);
    EXPECT_EQ(screens[1].first, 0x00157D02u);
    EXPECT_EQ(screens[2].first, 0x00157D03u);
    EXPECT_EQ(screens[3].first, 0x00157D04u);
    // The tally is listed at frame 1 and the stat screen at frame 3, so frames 1 and 2 belong to
    // the tally.
    EXPECT_EQ(screens[1].second - screens[0].second, 2) << "no tally steps: its wait closes in its first frame";
    EXPECT_LT(screens[2].second - screens[1].second, 200) << "A cut the stat panel's 200-frame wait";
    EXPECT_EQ(mem.u8(reward + 0xA1), 12);
    EXPECT_EQ(mem.u8(owner + 0xB3), 0) << "the reward window will tell the owner";
    EXPECT_EQ(request->calls().size(), 4u) << "the resource was ready on the fourth ask";
    bool row_printed = false;
    // a3 is the row's format string and stack[1] its argument, reached from action 5 through the
    // table entry set in SetUp. One match among the prints is enough.
    for (const testbench::RecordedCall& c : print->calls()) row_printed = row_printed || (c.a3 == 0x8038CB14 && c.stack[1] == 0x80320005u);
    EXPECT_TRUE(row_printed) << "the learned action's row";
    EXPECT_EQ(gains->calls().size(), 1u);
}

}  // namespace
