// The pad driver's menu sequences: the grid cell and list position of an
// action as tables, the command-menu cursor counting its presses to the
// action's cell, and the list menu's tab, page and position steps.
#include <gtest/gtest.h>

#include "scene23_fixture.h"
#include "velquora/section_020.h"

namespace {

using namespace scene23_test;

using namespace scene23_test::pad23;

// Steps the pad driver's handlers one call at a time and checks which button halfword each call
// leaves at pad+0xC, and on which call. A test puts the action or class and a handler into the
// driver task's memory, then run() calls that handler until the driver moves on to another. Where
// a menu has to react, a callback plays its part: it keeps a cursor of its own or writes the
// selection bytes of the action task, which the driver compares on its next call. The two position
// routines are called directly and write their byte pairs to the scratch address out. Fields of
// the driver task carry over between runs, so a test that reuses the driver resets its counters
// first.
constexpr uint32_t menu_page = 0x802434C0, page2_confirm = 0x80243538;
constexpr uint32_t grid_position = 0x80243588, menu_cursor = 0x802436A4;
constexpr uint32_t list_tab = 0x80243920, list_position = 0x80243A48, list_cursor = 0x80243B4C;
constexpr uint32_t list_wait_tab = 0x80243C3C, list_enter = 0x80243CA4, list_select = 0x80243CF4;
constexpr uint32_t menu_state = 0x80237250;
constexpr uint32_t list_a = 0x8038CD70, list_b = 0x8038CE18, list_c = 0x8038CEC0;
constexpr uint32_t out = 0x80561E00;

// Gives each test a freshly spawned driver in p and a loop that plays the frames. The base SetUp
// must run first, since driver() needs the combatant and the action task it creates.
class Scene23PadMenus : public PadDriverTest {
protected:
    void SetUp() override {
        PadDriverTest::SetUp();
        p = driver();
    }
    // Runs `state` until its handler changes or `limit` calls; the menu presses on the way, with their call numbers.
    std::vector<std::pair<int, uint16_t>> run(uint32_t state, int limit, const std::function<void(uint16_t)>& menu = {}) {
        std::vector<std::pair<int, uint16_t>> presses;
        // The handler is checked before each call, so the call that switches handlers still has
        // its press recorded. Reaching the limit is no failure by itself; tests that expect a
        // switch check handler(p) afterwards.
        for (int n = 1; n <= limit && handler(p) == state; ++n) {
            // Clearing the halfword first makes a nonzero value afterwards a press of this very
            // call and not one left from the call before.
            mem.write_u16(pad + 0xC, 0);
            call_state(state, p);
            if (const uint16_t b = mem.u16(pad + 0xC); b != 0) {
                presses.emplace_back(n, b);
                // The menu reacts after the call, so the driver sees the moved selection on its
                // next call at the earliest.
                if (menu) menu(b);
            }
        }
        return presses;
    }
    // A list: count and (flag, action) entries.
    void write_list(uint32_t list, const std::vector<std::pair<uint8_t, uint32_t>>& entries) {
        // Byte 0 holds the count and entries of 8 bytes start at +4: the flag byte, then at +8 a
        // pointer to the action's 28-byte record. Action 9 gives 0x801842A0 + 252 = 0x8018439C.
        mem.write_u8(list, static_cast<uint8_t>(entries.size()));
        for (uint32_t i = 0; i < entries.size(); ++i) {
            mem.write_u8(list + 4 + 8 * i, entries[i].first);
            mem.write_u32(list + 8 + 8 * i, 0x801842A0 + 28 * entries[i].second);
        }
    }
    uint32_t p = 0;
    // Stands in for the overlay routine during the whole test and records its calls, which the
    // list_open test counts.
    testbench::PatchedEntryFake empty{velquora::section_20::empty_overlay20_routine_address,
                                      velquora::section_20::empty_overlay20_routine};
};

TEST_F(Scene23PadMenus, TheGridCellOfEveryAction) {
    // Actions 20 to 29 fill rows 0 to 2 as far as column 1 of row 2, and 33 and 34 complete that
    // row with columns 2 and 3. Action 0 and everything from 38 up must answer cell 0, 0.
    for (uint32_t a = 0; a < 300; ++a) {
        uint32_t c = 0, r = 0;
        if (a >= 1 && a <= 15) c = (a - 1) % 4, r = (a - 1) / 4;
        else if (a >= 16 && a <= 19) c = a - 16, r = 4;
        else if (a >= 20 && a <= 29) c = (a - 20) % 4, r = (a - 20) / 4;
        else if (a >= 30 && a <= 32) c = a - 30, r = 3;
        else if (a == 33 || a == 34) c = a - 31, r = 2;
        else if (a >= 35 && a <= 37) c = a - 35, r = 4;
        // Fills both result bytes with 0xFF, so a cell of 0 has to be written and cannot be a
        // leftover of the last action.
        mem.write_u16(out, 0xFFFF);
        EXPECT_EQ(call(grid_position, {a, out, out + 1}).v0_u32(), r) << a;
        EXPECT_EQ(mem.u8(out), c) << a;
        EXPECT_EQ(mem.u8(out + 1), r) << a;
    }
}

TEST_F(Scene23PadMenus, TheCommandMenuWaitsForTheMenuThenCountsItsOwnPressesToTheCell) {
    struct Row {
        uint16_t action;
        bool second_page;
    };
    // The cells as column, row are 1, 3 for action 14, 0, 0 for action 0, 1, 3 for action 31 and
    // 1, 4 for action 36. Action 0 covers the walk that needs no press.
    for (const Row row : {Row{14, false}, Row{0, false}, Row{31, true}, Row{36, true}}) {
        SCOPED_TRACE(row.action);
        mem.write_u16(p + 0x3E, row.action);
        // The same driver serves every row, so the column (+0x40), the row (+0x41) and the frame
        // counter (+0x42) left by the previous walk must go back to 0.
        mem.write_u8(p + 0x40, 0);
        mem.write_u8(p + 0x41, 0);
        mem.write_u8(p + 0x42, 0);
        mem.write_u32(p + 0x1C, menu_open);
        // With another handler in the action task the menu counts as closed: 50 calls bring no
        // press. The counter stays at 0, which is why the press below comes exactly 21 calls after
        // the menu opens.
        mem.write_u32(action_task + 0x1C, 0);
        EXPECT_TRUE(run(menu_open, 50).empty());
        EXPECT_EQ(mem.u8(p + 0x42), 0u) << "no counting outside the menu";
        mem.write_u32(action_task + 0x1C, menu_state);
        EXPECT_EQ(run(menu_open, 50), (std::vector<std::pair<int, uint16_t>>{{21, 0x0200}}));
        EXPECT_EQ(handler(p), menu_page);
        // Cleared so that the 0x8000 checked below must have been written by the page states.
        mem.write_u16(pad + 4, 0);
        const auto page = run(menu_page, 50);
        if (row.second_page) {
            EXPECT_EQ(page, (std::vector<std::pair<int, uint16_t>>{{21, 0x0400}}));
            EXPECT_EQ(handler(p), page2_confirm);
            run(page2_confirm, 50);
        }
        EXPECT_EQ(mem.u16(pad + 4), 0x8000u);
        ASSERT_EQ(handler(p), menu_cursor);
        // A menu that moves with every press: the cursor reaches the cell when the driver confirms.
        int col = 0, r = 0;
        // Adding 4 modulo 5 is one step up and adding 3 modulo 4 is one step left, so this cursor
        // wraps at the edges without going negative.
        const auto presses = run(menu_cursor, 500, [&](uint16_t b) {
            if (b == 0x0400) r = (r + 1) % 5;
            if (b == 0x0800) r = (r + 4) % 5;
            if (b == 0x0100) col = (col + 1) % 4;
            if (b == 0x0200) col = (col + 3) % 4;
        });
        // The target comes from the routine itself, so this checks that the walk and the table
        // agree; the table's values have their own test.
        call(grid_position, {static_cast<uint32_t>(row.action), out, out + 1});
        EXPECT_EQ(col, mem.u8(out));
        EXPECT_EQ(r, mem.u8(out + 1));
        EXPECT_EQ(handler(p), press_a_finish);
        const int moves = static_cast<int>(presses.size());
        // The first step comes after 31 frames, each next one 11 frames later; the match needs one more step.
        for (int i = 0; i < moves; ++i) EXPECT_EQ(presses[static_cast<size_t>(i)].first, 31 + 11 * i);
    }
}

TEST_F(Scene23PadMenus, TheCursorsShortestStepsWrapRowsModFiveAndColumnsModFour) {
    // Cell of action 19: column 3, row 4 -> one left press (3 = -1 mod 4), then one up press (4 = -1 mod 5).
    mem.write_u16(p + 0x3E, 19);
    mem.write_u32(p + 0x1C, menu_cursor);
    const auto presses = run(menu_cursor, 500);
    EXPECT_EQ(presses, (std::vector<std::pair<int, uint16_t>>{{31, 0x0200}, {42, 0x0800}}));
    // The driver stores the wrapped cell and not a press count: one left from column 0 gives 3,
    // one up from row 0 gives 4.
    EXPECT_EQ(mem.u8(p + 0x40), 3u);
    EXPECT_EQ(mem.u8(p + 0x41), 4u);
    EXPECT_EQ(handler(p), press_a_finish);
    // Action 9: column 0, row 2 -> two down presses.
    mem.write_u16(p + 0x3E, 9);
    // The first walk left 3 and 4 here. Without the reset the second would start from that cell
    // and press right and up instead of down.
    mem.write_u8(p + 0x40, 0);
    mem.write_u8(p + 0x41, 0);
    mem.write_u8(p + 0x42, 0);
    mem.write_u32(p + 0x1C, menu_cursor);
    EXPECT_EQ(run(menu_cursor, 500), (std::vector<std::pair<int, uint16_t>>{{31, 0x0400}, {42, 0x0400}}));
}

TEST_F(Scene23PadMenus, TheListPositionOfAnAction) {
    // Action 9 stands at entries 1 and 7, and the first match must win: entry 1 is page 1,
    // position 1, while entry 7 would be page 2, position 2.
    write_list(list_b, {{1, 4}, {1, 9}, {1, 2}, {1, 3}, {1, 7}, {1, 11}, {1, 12}, {1, 9}});
    struct Row {
        uint16_t action;
        uint8_t page, position;
    };
    // Pages hold five entries and count from 1, positions from 0: action 11 at entry 5 gives 5 / 5
    // + 1 = 2 and 5 mod 5 = 0. Action 50 is not in the list and falls back to entry 0.
    const Row rows[] = {{4, 1, 0}, {9, 1, 1}, {7, 1, 4}, {11, 2, 0}, {12, 2, 1}, {50, 1, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action);
        call(list_position, {list_b, static_cast<uint32_t>(row.action), out, out + 1});
        EXPECT_EQ(mem.u8(out), row.page);
        EXPECT_EQ(mem.u8(out + 1), row.position);
    }
    // A zero flag in the entry found: the entry count when entry 0's flag is 0 too, else 0.
    write_list(list_b, {{0, 4}, {1, 9}, {1, 2}, {1, 3}, {1, 7}, {0, 11}, {1, 12}});
    call(list_position, {list_b, 11u, out, out + 1});
    EXPECT_EQ(mem.u8(out), 2u);       // 7 / 5 + 1
    EXPECT_EQ(mem.u8(out + 1), 2u);   // 7 mod 5
    call(list_position, {list_b, 50u, out, out + 1});  // none found: entry 0, whose flag is 0
    EXPECT_EQ(mem.u8(out), 2u);
    EXPECT_EQ(mem.u8(out + 1), 2u);
    // With entry 0's flag set, the zero flag of action 11's entry now yields index 0, so page 1,
    // position 0.
    mem.write_u8(list_b + 4, 1);
    call(list_position, {list_b, 11u, out, out + 1});
    EXPECT_EQ(mem.u8(out), 1u);
    EXPECT_EQ(mem.u8(out + 1), 0u);
    // Just the count changes; the entries stay in memory, and entry 0 still has the flag 1 written
    // above.
    mem.write_u8(list_b, 0);  // an empty list: entry 0
    call(list_position, {list_b, 11u, out, out + 1});
    EXPECT_EQ(mem.u8(out), 1u);
    EXPECT_EQ(mem.u8(out + 1), 0u);
}

TEST_F(Scene23PadMenus, TheListMenuOpensAndStepsToTheTabOfTheClass) {
    mem.write_u32(p + 0x1C, list_open);
    run(list_open, 5);
    EXPECT_EQ(empty.calls().size(), 5u) << "called each frame outside the menu";
    mem.write_u32(action_task + 0x1C, menu_state);
    // The five calls before the menu opened do not count towards the 21.
    EXPECT_EQ(run(list_open, 50), (std::vector<std::pair<int, uint16_t>>{{21, 0x0100}}));
    EXPECT_EQ(handler(p), list_tab);
    struct Row {
        uint16_t cls;
        uint32_t list;
        uint8_t tab;
        uint32_t next;
    };
    const Row rows[] = {{0, list_a, 0, list_cursor}, {3, list_a, 0, list_cursor},  {11, list_a, 0, list_cursor},
                        {200, list_a, 0, list_cursor}, {1, list_b, 1, list_cursor}, {2, list_c, 0, list_cursor},
                        {8, list_c, 0, list_cursor}, {4, list_c, 1, list_cursor},  {7, list_c, 1, list_cursor},
                        {9, list_a, 2, list_wait_tab}, {10, list_a, 2, list_wait_tab}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cls);
        mem.write_u16(p + 0x3C, row.cls);
        mem.write_u8(action_task + 0xA5, 0);
        mem.write_u32(p + 0x1C, list_tab);
        // A counter left from the previous class would bring the first press too early.
        mem.write_u8(p + 0x42, 0);
        // The menu's selection follows down (+1) and up (-1).
        const auto presses = run(list_tab, 200, [&](uint16_t b) {
            const uint8_t s = mem.u8(action_task + 0xA5);
            if (b == 0x0400) mem.write_u8(action_task + 0xA5, static_cast<uint8_t>(s + 1));
            if (b == 0x0800) mem.write_u8(action_task + 0xA5, static_cast<uint8_t>(s - 1));
        });
        EXPECT_EQ(mem.u32(p + 0x44), row.list);
        // One down press per tab, 21 calls apart, then a right press that enters the list. Class 9
        // with tab 2 gives down at 21 and 42 and then right, three presses.
        ASSERT_EQ(presses.size(), row.tab + 1u);
        for (uint8_t i = 0; i < row.tab; ++i) EXPECT_EQ(presses[i], (std::pair<int, uint16_t>{21 * (i + 1), 0x0400}));
        EXPECT_EQ(presses.back().second, 0x0100u);
        EXPECT_EQ(handler(p), row.next);
    }
    // Above the tab: up.
    mem.write_u16(p + 0x3C, 1);
    mem.write_u8(action_task + 0xA5, 2);
    mem.write_u32(p + 0x1C, list_tab);
    // Presets the counter to 20, so the single call below is the 21st and presses at once. Class 1
    // wants tab 1 and the selection is 2, hence up.
    mem.write_u8(p + 0x42, 20);
    call_state(list_tab, p);
    EXPECT_EQ(mem.u16(pad + 0xC), 0x0800u);
}

TEST_F(Scene23PadMenus, TheListCursorGoesRightToThePageThenToThePosition) {
    write_list(list_c, {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}});
    // list_tab normally stores this list pointer; starting at list_cursor means the test must
    // supply it.
    mem.write_u32(p + 0x44, list_c);
    mem.write_u16(p + 0x3E, 8);  // entry 7: page 2, position 2
    mem.write_u8(action_task + 0xA1, 1);
    mem.write_u8(action_task + 0xA5, 0);
    mem.write_u32(p + 0x1C, list_cursor);
    // The list steps follow the action task's page (+0xA1) and selection (+0xA5) bytes, so the
    // callback must move them or the presses would not stop at the target. The first down comes 21
    // calls after the page press, the next 11 later.
    const auto presses = run(list_cursor, 200, [&](uint16_t b) {
        if (b == 0x0100) mem.write_u8(action_task + 0xA1, static_cast<uint8_t>(mem.u8(action_task + 0xA1) + 1));
        if (b == 0x0400) mem.write_u8(action_task + 0xA5, static_cast<uint8_t>(mem.u8(action_task + 0xA5) + 1));
    });
    EXPECT_EQ(presses, (std::vector<std::pair<int, uint16_t>>{{21, 0x0100}, {42, 0x0400}, {53, 0x0400}}));
    EXPECT_EQ(handler(p), press_a_finish);
}

TEST_F(Scene23PadMenus, ClassesNineAndTenWaitForTheSubSelectionEnterAndSelect) {
    mem.write_u32(p + 0x1C, list_wait_tab);
    mem.write_u8(action_task + 0xA5, 3);
    // Nothing moves the selection here, so it stays at 3 and the down press repeats every 16
    // calls.
    EXPECT_EQ(run(list_wait_tab, 32), (std::vector<std::pair<int, uint16_t>>{{16, 0x0400}, {32, 0x0400}}));
    // Selection 1 is what the state waits for; the next 16-call step then switches to list_enter
    // without needing another press.
    mem.write_u8(action_task + 0xA5, 1);
    run(list_wait_tab, 16);
    EXPECT_EQ(handler(p), list_enter);
    EXPECT_EQ(run(list_enter, 20), (std::vector<std::pair<int, uint16_t>>{{11, 0x0100}}));
    EXPECT_EQ(handler(p), list_select);
    mem.write_u16(p + 0x3E, 3);
    mem.write_u8(action_task + 0xA5, 5);
    // Selection 5 against action 3 takes two up presses, 5 to 4 to 3, the first at call 21 and the
    // second 11 calls later.
    const auto presses = run(list_select, 200, [&](uint16_t b) {
        if (b == 0x0800) mem.write_u8(action_task + 0xA5, static_cast<uint8_t>(mem.u8(action_task + 0xA5) - 1));
    });
    EXPECT_EQ(presses, (std::vector<std::pair<int, uint16_t>>{{21, 0x0800}, {32, 0x0800}}));
    EXPECT_EQ(handler(p), press_a_finish);
}

}  // namespace
