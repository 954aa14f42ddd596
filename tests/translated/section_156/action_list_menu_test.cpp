// The action-list menu: the chain count from the gauge, the menu task under
// the current combatant, and its first state's panels, title and lines of
// record A's actions, button repeat and the cursor handler.
#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace {

using namespace section156_rig;

constexpr uint32_t chain_count = 0x8037F58C, start_menu = 0x8037F410, build_menu = 0x8037F5F0, cursor_state = 0x8037F8C4;
constexpr uint32_t menu_descriptor = 0x80389780, title_format = 0x8038BC90, line_format = 0x8038BCB4;
constexpr uint32_t actions = 0x801842A0, names = 0x8030B000;
constexpr uint32_t heap = 0x80400000, heap_size = 0x80000, task_free_list = 0x8008935C;

// The text, panel and button-repeat routines are replaced by fakes for each test, so what the menu
// draws is read from their recorded calls, while its state is read from guest memory.
class ActionListMenu : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        print = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::print_text_address, velquora::section_6::print_text);
        panels = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::spawn_object_two_colors_address,
                                                               velquora::section_11::spawn_object_two_colors);
        repeat = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::set_button_repeat_address, velquora::section_6::set_button_repeat);
        // The fourth word is the handler a new menu task starts with, which the task test checks
        // through handler_of.
        mem.write_words(menu_descriptor, {0x00157001, 0x40, 0, build_menu, 0});
        // Action e's entry points at a word that points at its name.
        for (uint32_t e = 0; e < 80; ++e) {
            // Two reads lead to a text: for action 40 the word at actions + 1120 gives names +
            // 320, and the word there gives 0x80500028. Each action has its own value, so a wrong
            // index shows in the drawn line.
            mem.write_u32(actions + 28 * e, names + 8 * e);
            mem.write_u32(names + 8 * e, 0x80500000 + e);
        }
    }
    void TearDown() override {
        repeat.reset();
        panels.reset();
        print.reset();
        Section156Test::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> print, panels, repeat;
};

TEST_F(ActionListMenu, TheChainCountFromTheGauge) {
    // Exactly 500 gives 4, but 501 gives only 3. Below that each hundred is a lower bound: 400
    // gives 3, 399 gives 2, 199 gives 0. The gauge is signed: -5 is stored as 0xFFFB and must give
    // 0, not count as a large value.
    const std::pair<int16_t, uint8_t> rows[] = {{500, 4}, {499, 3}, {501, 3}, {400, 3}, {399, 2}, {300, 2}, {299, 1},
                                                {200, 1}, {199, 0}, {0, 0}, {-5, 0}};
    for (const auto& [gauge, t] : rows) {
        mem.write_u16(record_b + 0x06, static_cast<uint16_t>(gauge));
        // 9 is no valid result, so the rows that expect 0 pass only if the routine writes the
        // byte.
        mem.write_u8(record_b + 0x375, 9);
        testbench::MemorySnapshot before(rdram());
        testbench::call_guest(rdram(), &ctx, chain_count, {record_b});
        EXPECT_EQ(mem.u8(record_b + 0x375), t) << gauge;
        EXPECT_EQ(unexpected_changes(before, {{record_b + 0x375, 1}}), "");
    }
}

TEST_F(ActionListMenu, TheMenuTaskLivesUnderTheCurrentCombatant) {
    // The argument is only kept at +0x94. The parent does not come from it: the new task must
    // appear under task_a.
    const uint32_t menu = testbench::call_guest(rdram(), &ctx, start_menu, {uint32_t{0x80301234}}).v0_u32();
    ASSERT_NE(menu, 0u);
    EXPECT_EQ(children_of(task_a), (std::vector<uint32_t>{menu}));
    EXPECT_EQ(mem.u32(menu + 0x94), 0x80301234u);
    EXPECT_EQ(handler_of(menu), build_menu);
    // With the head of the free list at 0 no task can be made; the routine must then return 0 and
    // leave memory as it was.
    mem.write_u32(task_free_list, 0);
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, start_menu, {uint32_t{0x80301234}}).v0_u32(), 0u);
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

TEST_F(ActionListMenu, TheMenuDrawsCountPlusOneLinesAndItsPanels) {
    // 0 and 4 are the lowest and highest chain counts that the gauge test expects.
    for (uint8_t t : {0, 4}) {
        print->clear_calls();
        panels->clear_calls();
        repeat->clear_calls();
        mem.write_u8(record_a + 0x375, t);
        for (uint32_t m = 0; m < 5; ++m) mem.write_u8(record_a + 0x378 + m, static_cast<uint8_t>(40 + 3 * m));
        const uint32_t menu = testbench::call_guest(rdram(), &ctx, start_menu, {task_b}).v0_u32();
        ASSERT_NE(menu, 0u);
        // A nonzero value, so that the 0 expected after the frame must have been written by the
        // menu's first state.
        mem.write_u8(menu + 0x91, 7);
        frame();
        // One title and t + 1 action lines: 2 calls for a count of 0, 6 for a count of 4.
        ASSERT_EQ(print->calls().size(), t + 2u) << int{t};
        const testbench::RecordedCall& title = print->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{title.a0, title.a1, title.a2, title.a3, title.stack[0], title.stack[1], title.stack[2]}),
                  (std::vector<uint32_t>{1, 66, 87, title_format, 4, 0, t + 1u}));
        for (uint32_t m = 0; m <= t; ++m) {
            const testbench::RecordedCall& line = print->calls()[1 + m];
            EXPECT_EQ((std::vector<uint32_t>{line.a0, line.a1, line.a2, line.a3, line.stack[0], line.stack[1], line.stack[2], line.stack[3]}),
                      (std::vector<uint32_t>{m + 3, 76, 104 + 12 * m, line_format, 4, 0, m + 1, 0x80500000 + 40 + 3 * m}))
                << "line " << m;
        }
        ASSERT_EQ(panels->calls().size(), 3u);
        // Only the last value of the third panel depends on the count. It grows by 12 a line, the
        // same step as the lines' positions: 16 for one line, 64 for five.
        const uint32_t places[3][4] = {{60, 84, 206, 16}, {186, 180, 80, 16}, {70, 102, 192, 12u * t + 16}};
        for (uint32_t k = 0; k < 3; ++k) {
            const testbench::RecordedCall& p = panels->calls()[k];
            EXPECT_EQ(p.a0, menu);
            EXPECT_EQ((std::vector<uint32_t>{p.a2, p.a3, p.stack[0], p.stack[1]}),
                      (std::vector<uint32_t>{places[k][0], places[k][1], places[k][2], places[k][3]})) << "panel " << k;
            EXPECT_EQ(std::vector<uint32_t>(p.stack + 2, p.stack + 12), (std::vector<uint32_t>{11, 32, 32, 32, 128, 2, 32, 32, 32, 64}));
        }
        EXPECT_EQ(panels->calls()[0].a1, panels->calls()[2].a1) << "one counter";
        ASSERT_EQ(repeat->calls().size(), 1u);
        const testbench::RecordedCall& r = repeat->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{r.a0, r.a1, r.a2, r.a3}), (std::vector<uint32_t>{0x03000000, 10, 3, 0}));
        EXPECT_EQ(mem.u8(menu + 0x91), 0);
        EXPECT_EQ(handler_of(menu), cursor_state);
        // The menu is ended here so that it is not still under task_a when the second round starts
        // its own.
        testbench::call_guest(rdram(), &ctx, velquora::section_6::destroy_task_address, {menu});
    }
}

}  // namespace
