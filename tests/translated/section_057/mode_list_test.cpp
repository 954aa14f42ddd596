// The scrolling mode list: an item's line inside and outside the band, the
// cursor and the smooth scroll, the highlight argument, and the chain on the
// task walk to the chosen item's request.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/memory_diff.h"
#include "testbench/section57.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_057.h"

namespace {

namespace f = testbench::section57_fixture;
namespace ml = testbench::section57_fixture::mode_list;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s57 = velquora::section_57;
using testbench::MemorySnapshot;

// Runs the translated list routines in emulated memory, by direct call or on the real task walk,
// and checks the state and calls they leave. The fixture gives the list image the addresses of the
// draw and action routines, so a test can replace either with a recording fake and watch the
// handler use it. The handler's state is three bytes, cursor, row and top, and a signed scroll
// halfword. In the positions expected here the cursor equals top plus row, and at rest the scroll
// is -13 times top. Input moves the position first; the scroll then catches up over later frames.
class ModeList : public testbench::Section57Test {
protected:
    void SetUp() override {
        Section57Test::SetUp();
        image.mode_list(s57::mode_list_item_draw_address, s57::mode_list_item_action_address);
    }
    static constexpr uint32_t t = 0x803B0000;
    void run() { call(s57::mode_list_handler_address, {t, uint32_t{0x8008DA88}}); }
    // The halfword is signed: the list scrolls by negative amounts, so a raw 0xFFF3 has to read as
    // -13.
    int32_t scroll() const { return static_cast<int16_t>(mem.u16(ml::scroll)); }
    std::vector<uint32_t> position() const {
        return {mem.u8(ml::cursor), mem.u8(ml::row), mem.u8(ml::top)};
    }
};

TEST_F(ModeList, AnItemsLineIsPrintedInsideTheBandWithItsClipAndBlankedOutside) {
    auto at = patched(s6::set_text_position_address);
    const uint32_t r = ml::items;  // y field -13: screen y 107 + scroll
    // The sweep runs 12 lines above the band 107..185 and 10 below it, so both edges and both clip
    // ramps are crossed one pixel at a time.
    for (int y = 95; y <= 195; ++y) {
        print->clear_calls();
        at->clear_calls();
        const MemorySnapshot before(rdram());
        // For y below 107 the scroll argument is negative and wraps to a large unsigned word, as a
        // sign-extended register would hold it. The highlight is passed as 0x1206 and must reach
        // the print call as 6, so only its low byte may count.
        call(s57::mode_list_item_draw_address, {r, static_cast<uint32_t>(y - 107), uint32_t{0x1206}});
        EXPECT_EQ(before.describe_unexpected({}, sp()), "") << y;
        ASSERT_EQ(print->calls().size(), 1u) << y;
        const auto& p = print->calls()[0];
        if (y < 107 || y > 185) {
            EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2, p.a3}), (std::vector<uint32_t>{10, 0, 0, ml::blank_format}))
                << y;
            // A blanked line must not set a text position either.
            EXPECT_TRUE(at->calls().empty()) << y;
            continue;
        }
        EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2, p.a3, p.stack[0], p.stack[1]}),
                  (std::vector<uint32_t>{10, 40, static_cast<uint32_t>(y), r + 8, 0, 6}))
            << y;
        // The clip stays 0 for y from 120 to 172, where the line is wholly inside. At the top edge
        // y 110 gives 243 + 3 = 246; at the bottom edge y 185 gives 1 + 12 = 13.
        uint32_t clip = 0;
        if (y <= 119) clip = 243 + static_cast<uint32_t>(y - 107);  // 243..255
        if (y >= 173) clip = 1 + static_cast<uint32_t>(y - 173);    // 1..13
        ASSERT_EQ(at->calls().size(), 1u) << y;
        EXPECT_EQ((std::vector<uint32_t>{at->calls()[0].a0, at->calls()[0].a1, at->calls()[0].a2, at->calls()[0].a3}),
                  (std::vector<uint32_t>{10, 40, static_cast<uint32_t>(y), clip}))
            << y;
    }
}

TEST_F(ModeList, TheSelectedItemIsDrawnWithArgument2AndTheOthersWith6) {
    auto draw = patched(s57::mode_list_item_draw_address);
    // Cursor and row are set together because top is 0, which keeps the cursor equal to top plus
    // row.
    mem.write_u8(ml::cursor, 3);
    mem.write_u8(ml::row, 3);
    run();
    ASSERT_EQ(draw->calls().size(), 11u);
    for (uint32_t i = 0; i < 11; ++i) {
        EXPECT_EQ(draw->calls()[i].a0, ml::items + 48 * i);
        EXPECT_EQ(draw->calls()[i].a1, 0u);
        EXPECT_EQ(draw->calls()[i].a2, i == 3 ? 2u : 6u) << i;
    }
}

TEST_F(ModeList, TheCursorStaysInTheListAndAThirteenPixelScrollTakesSevenFrames) {
    auto draw = patched(s57::mode_list_item_draw_address);
    pad(0, 0x0800);  // up on item 0
    run();
    EXPECT_EQ(position(), (std::vector<uint32_t>{0, 0, 0}));
    pad(0, 0x0400);
    // Four downs fit without scrolling, since the row may grow to 4 while top stays 0.
    for (int i = 0; i < 4; ++i) run();
    EXPECT_EQ(position(), (std::vector<uint32_t>{4, 4, 0}));
    EXPECT_EQ(scroll(), 0);
    run();  // the row stays at 4: the top item moves and the scroll starts
    EXPECT_EQ(position(), (std::vector<uint32_t>{5, 4, 1}));
    pad(0x8000, 0x0400);  // input while scrolling is ignored
    std::vector<int32_t> steps;
    for (int i = 0; i < 7; ++i) {
        run();
        steps.push_back(scroll());
    }
    // The scroll moves 2 pixels a frame towards -13 and the last step is cut to 1, so it lands
    // exactly on the target: six frames reach -12 and the seventh -13.
    EXPECT_EQ(steps, (std::vector<int32_t>{-2, -4, -6, -8, -10, -12, -13}));
    EXPECT_EQ(position(), (std::vector<uint32_t>{5, 4, 1}));
    EXPECT_EQ(draw->calls().back().a1, 0xFFFFFFF3u) << "drawn at the new scroll";
    // The 0x8000 press was held through all seven frames, and this button confirms when the list
    // is at rest, so an untouched handler word shows that the press was dropped.
    EXPECT_EQ(handler_of(t), 0u);
    // At rest: down moves on, then the press confirms.
    pad(0, 0x0400);
    // Waiting for the scroll as well as the position matters: while the list still scrolls, down
    // is ignored anyway, and the extra run below would prove nothing about the last item. Five
    // more moves of seven scroll frames each fit well within the 200 frame limit.
    for (int i = 0; i < 200 && (position() != std::vector<uint32_t>{10, 4, 6} || scroll() != -13 * 6); ++i) run();
    run();
    EXPECT_EQ(position(), (std::vector<uint32_t>{10, 4, 6})) << "down on item 10 does nothing";
    draw->clear_calls();
    pad(0x1000, 0);
    run();
    EXPECT_EQ(handler_of(t), s57::mode_list_confirm_handler_address);
    EXPECT_TRUE(draw->calls().empty()) << "no item is drawn on the confirming frame";
}

TEST_F(ModeList, UpFromTheBandsFirstRowMovesTheTopItemBack) {
    mem.write_u8(ml::cursor, 6);
    mem.write_u8(ml::row, 0);
    mem.write_u8(ml::top, 6);
    // -78 is -13 * 6, the resting scroll for top 6; any other value would count as a scroll in
    // progress and the input would be ignored.
    mem.write_u16(ml::scroll, static_cast<uint16_t>(-78));
    pad(0, 0x0C00);  // up, then down in the same frame
    run();
    // Up takes cursor and top from 6 to 5 with the row at 0. Down then finds room in the band, so
    // it raises the cursor to 6 and the row to 1 and leaves top at 5.
    EXPECT_EQ(position(), (std::vector<uint32_t>{6, 1, 5}));
}

TEST_F(ModeList, TheChainRunsOnTheTaskWalkToTheItemsRequest) {
    boot();
    auto window = patched(s6::set_text_window_address);
    auto repeat = patched(s6::set_button_repeat_address);
    auto clear_repeat = patched(s6::clear_button_repeat_address);
    mem.write_u8(game_state + 0x34D, 7);
    // This 9, like the 7 above, is a leftover value: the start must reset the cursor, and the
    // confirm must overwrite the other byte.
    mem.write_u8(ml::cursor, 9);
    const uint32_t list = create_root_task(s57::mode_list_start_handler_address);
    for (int i = 0; i < 4 && handler_of(list) != s57::mode_list_wait_handler_address; ++i) frame();
    ASSERT_EQ(handler_of(list), s57::mode_list_wait_handler_address);
    EXPECT_EQ(position(), (std::vector<uint32_t>{0, 0, 0}));
    ASSERT_EQ(repeat->calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{repeat->calls()[0].a0, repeat->calls()[0].a1, repeat->calls()[0].a2,
                                     repeat->calls()[0].a3}),
              (std::vector<uint32_t>{0x0C000C0C, 10, 2, 0}));
    ASSERT_EQ(window->calls().size(), 2u);
    EXPECT_EQ(window->calls()[0].a1, 0x801CF624u);
    EXPECT_EQ(window->calls()[1].a1, 0x801CF64Cu);
    EXPECT_EQ(window->calls()[1].stack[2], 8u);
    EXPECT_EQ(window->calls()[1].stack[6], 255u);
    // The banner: nine pieces at y 86 in the draw pass.
    std::vector<uint32_t> xs;
    // The pieces hang off the task at +0x24 and are linked through +0x10. The limit of 16 ends the
    // walk even if the links form a loop.
    for (uint32_t o = mem.u32(list + 0x24); o != 0 && xs.size() < 16; o = mem.u32(o + 0x10)) {
        xs.push_back(mem.u16(mem.u32(o + 0x30)));
        EXPECT_EQ(mem.u16(mem.u32(o + 0x30) + 2), 86u);
        EXPECT_EQ(mem.u16(o + 0x28), 0x100u);
    }
    EXPECT_EQ(xs, (std::vector<uint32_t>{24, 56, 88, 120, 152, 184, 216, 248, 280}));
    // Waits for game_state +0x164 = 0 and +0x17E = 8.
    mem.write_u8(game_state + 0x164, 0);
    // One condition holds and the other misses by one, so the handler must stay in the waiting
    // state.
    mem.write_u8(game_state + 0x17E, 7);
    frame();
    EXPECT_EQ(handler_of(list), s57::mode_list_wait_handler_address);
    mem.write_u8(game_state + 0x17E, 8);
    frame();
    EXPECT_EQ(handler_of(list), s57::mode_list_handler_address);
    pad(0, 0x0400);
    frame();
    pad(0, 0x0400);
    frame();
    // The press only installs the confirm handler. The request is made when that handler runs,
    // which takes the further frame below.
    pad(0x8000, 0);
    frame();
    pad(0, 0);
    frame();
    // Item 2 names entry 8.
    EXPECT_EQ(request(), (std::vector<uint32_t>{48, 308, 1, 2, 3}));
    EXPECT_EQ(mem.u8(game_state + 0x34D), 1u);
    EXPECT_EQ(clear_repeat->calls().size(), 1u);
    EXPECT_EQ(handler_of(list), s57::mode_list_idle_handler_address);
}

TEST_F(ModeList, ConfirmingTheFirstItemClearsTheEndingChoice) {
    auto action = patched(s57::mode_list_item_action_address);
    mem.write_u8(game_state + 0x34D, 1);
    call(s57::mode_list_confirm_handler_address, {t, uint32_t{0x8008DA88}});
    EXPECT_EQ(mem.u8(game_state + 0x34D), 0u);
    ASSERT_EQ(action->calls().size(), 1u);
    EXPECT_EQ(action->calls()[0].a0, ml::items);
}

TEST_F(ModeList, TheActionRequestsItsEntryAndAnIndexPastTheTableRequestsNothing) {
    image.mode_list_item(4, {0, 0, "X", 1, 0, 0, 6});
    call(s57::mode_list_item_action_address, {ml::items + 48 * 4});
    EXPECT_EQ(request(), (std::vector<uint32_t>{46, 306, 1, 2, 3}));
    // The first request has to be wiped, or its values would still be there when the second call
    // is expected to leave none.
    clear_request();
    image.mode_list_item(4, {0, 0, "X", 1, 0, 0, 11});
    call(s57::mode_list_item_action_address, {ml::items + 48 * 4});
    EXPECT_EQ(request(), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
}

}  // namespace
