// The command menu's branches played frame by frame: the tab window to each
// of its commits, to the child screen and to the cancel close; the left
// branch's child screen and the way back with the dim task; and the right
// tree's lists to the level commit.
#include <memory>
#include <string>
#include <vector>

#include "command_turn_fixture.h"
#include "velquora/section_011.h"
#include "velquora/section_020.h"
#include "velquora/section_023.h"
#include "velquora/section_156.h"

namespace {

using namespace fight_test;
namespace g = velquora::globals;

// The block at win is shared by the tab window and its action lists. Its byte +0x20 is the tab
// number in the window but the page number in a list, so read it together with the current
// handler.
constexpr uint32_t win = 0x80240880, labels_text = 0x80309900, child_descriptor = 0x80181D78;
constexpr uint32_t state5_continuation = 0x801BED10;

// Drives the menu one frame at a time: a test sets the pad, runs the installed handler and looks
// at which handler is installed next. Calls into other sections go to recording fakes with
// scripted results, so the path depends only on the input and the memory set here.
class CommandBranches : public CommandTurnTest {
protected:
    void SetUp() override {
        CommandTurnTest::SetUp();
        load_section(23);
        // Clears the whole window block, so object pointers and choices left at 0 can be told from
        // ones the handlers wrote.
        for (uint32_t i = 0; i < 0x6C; i += 4) mem.write_u32(win + i, 0);
        mem.write_u32(g::overlay20_main_task, command_task);
        // Both task pointers start empty; the child screen tests later take a non-zero dim_task as
        // proof that the dim task was created.
        mem.write_u32(g::notice_task, 0);
        mem.write_u32(g::dim_task, 0);
        // A tab switch fades from this value in steps of 24, so 240 gives the ten frames that
        // pick() expects.
        mem.write_u16(g::tab_label_brightness, 240);
        // The screen tasks (dim, notice) go under a root of their own.
        screen_root = call(velquora::section_6::create_root_task_address, {hud_descriptors}).v0_u32();
        mem.write_u32(gs + 0x3C, screen_root);
        mem.write_u32(gs + 0x44, screen_root);
        mem.write_words(g::dim_task_descriptor, {0x0301, 0x20, 0, 0x802377CC, 0});
        // The first word, 0x0303, is what the child task must carry at +0x10 once it has been
        // created from this descriptor.
        mem.write_words(child_descriptor, {0x0303, 0x10, 0, 0, 0});
        // Every tab label is a one-letter string.
        mem.write_bytes(labels_text, {'L', 0, 0, 0});
        // The table holds pointers, so all twenty entries can share one string. The labels in the
        // next loop are the characters themselves and are written in place.
        for (uint32_t i = 0; i < 20; ++i) mem.write_u32(g::tab_label_table + 4 * i, labels_text);
        for (uint32_t datum : {g::tab0_label_2_low, g::tab0_label_2_high, g::tab4_fifth_label, g::tab0_stance_label_0,
                               g::tab0_stance_label_1, g::tab0_stance_label_2})
            mem.write_bytes(datum, {'M', 0});
        mem.write_u16(record_a + 0x310, 0xFFFF);
        mem.write_u16(record_b + 0x310, 0xFFFF);
        slot = patched(0x802333FC, velquora::section_20::status_slot_not_triggered);
        // The list gives results for the first calls in order and the second argument is the
        // result after that. An empty list therefore means 1 on each call.
        slot->script_returns({}, 1);
        levels = patched(velquora::section_11::setup_action_sequence_address, velquora::section_11::setup_action_sequence);
        usable = patched(velquora::section_11::action_sequence_usable_address, velquora::section_11::action_sequence_usable);
        usable->script_returns({}, 1);
        loads = patched(velquora::section_11::request_resource_load_checked_address,
                        velquora::section_11::request_resource_load_checked);
        loads->script_returns({}, 1);
    }
    // The fakes go in the reverse order of their creation and before the base class is torn down,
    // while the fixture they patch still exists.
    void TearDown() override {
        loads.reset();
        usable.reset();
        levels.reset();
        slot.reset();
        CommandTurnTest::TearDown();
    }
    uint8_t w8(uint32_t field) const { return mem.u8(win + field); }
    // Frames until the handler leaves `state` (at most `limit`); the count.
    int frames_in(uint32_t state, int limit = 40) {
        // The limit keeps a handler that never moves on from hanging the test; a result equal to
        // the limit means the state was not left.
        int n = 0;
        while (handler() == state && n < limit) {
            run();
            ++n;
        }
        return n;
    }
    // The pad is cleared after the frame without running another one, so the next run() sees no
    // button.
    void press(uint16_t pressed, uint16_t held = 0) {
        pad(pressed, 0, 0, 0, held);
        run();
        pad(0);
    }
    // One tab switch: the C press, then the fade to its end.
    void pick(uint16_t c_button) {
        // The press frame only installs the switch handler, and the fade frames are counted after
        // it. An ASSERT that fails here returns from this helper but not from the calling test.
        press(c_button);
        ASSERT_EQ(handler(), addr::tab_switch);
        EXPECT_EQ(frames_in(addr::tab_switch), 10) << "240, 216, ..., 24";
    }
    std::unique_ptr<testbench::PatchedEntryFake> slot, levels, usable, loads;
    uint32_t screen_root = 0;
};

// Walks tabs 0 to 3 with one choice on each, then follows the composed technique into the
// combatant record. Both the number and the pointer to its action entry must be stored.
TEST_F(CommandBranches, TabWindowComposesATechnique) {
    run(addr::tab_entry);
    ASSERT_EQ(handler(), addr::tab_browse);
    EXPECT_EQ(w8(0x20), 0);
    EXPECT_NE(mem.u32(win + 0x00), 0u) << "the cursor object";
    EXPECT_EQ(task_objects().size(), 5u) << "the cursor and four arrows";
    EXPECT_EQ(task_u8(0xA8), 1);
    pick(button::c_up);  // choice 0 on tab 0 -> tab 1
    EXPECT_EQ(w8(0x20), 1);
    pick(button::c_right);  // choice 1 on tab 1 -> tab 2 (affordable)
    EXPECT_EQ(w8(0x20), 2);
    pick(button::c_down);  // -> tab 3
    EXPECT_EQ(w8(0x20), 3);
    // One choice is kept per tab: C-up is 0, C-right 1 and C-down 2. C-left, pressed on tab 3, is
    // the 3 seen in the compose arguments below.
    EXPECT_EQ((std::vector<int>{w8(0x1B), w8(0x1C), w8(0x1D)}), (std::vector<int>{0, 1, 2}));
    // The four choices name technique 9, which the own record has ready.
    auto compose = patched(0x80243E50, velquora::section_23::scene23_action_index);
    // The scripted 9 fixes which technique results, so the commit is tested apart from the rule
    // that combines the choices.
    compose->script_returns({}, 9);
    const uint32_t n = 9;
    // Byte 0 of a six-byte move entry is its enabled flag. Entry 9 starts at +0xA8 + 54, which is
    // +0xDE.
    mem.write_u8(record_a + 0xA8 + 6 * n, 1);
    press(button::c_left);
    EXPECT_EQ(frames_in(addr::tab_switch), 10);
    ASSERT_EQ(handler(), addr::commit_composed);
    // Patched just before the commit frame, so the single call counted below belongs to the
    // commit.
    auto classify = patched(0x80376BE4, velquora::section_156::classify_combatant_action);
    run();
    EXPECT_EQ(mem.u32(record_a + 0x2D4), action_entry(n));
    EXPECT_EQ(mem.u8(record_a + 0x2D9), n);
    EXPECT_EQ(classify->calls().size(), 1u);
    EXPECT_EQ(handler(), addr::mark_ready);
    ASSERT_FALSE(compose->calls().empty());
    // The last call is the one checked, since the index may be asked for more than once on the
    // way.
    const auto& k = compose->calls().back();
    EXPECT_EQ((std::vector<uint32_t>{k.a0, k.a1, k.a2, k.a3}), (std::vector<uint32_t>{0u, 0u, 2u, 3u}))
        << "tab 0, (tab 1 - 1) / 2, tab 2, tab 3";
}

TEST_F(CommandBranches, TabWindowRefusalsGoBackToTab0WithTheNotice) {
    // The fake returns a non-zero task address, so the caller sees the notice as created, and the
    // test can count requests without a real task.
    auto notice = patched(velquora::section_11::create_task_from_descriptor_address,
                          velquora::section_11::create_task_from_descriptor);
    notice->script_returns({}, 0x80301800);
    run(addr::tab_entry);
    pick(button::c_up);
    ASSERT_EQ(w8(0x20), 1);
    pick(button::c_up);  // choice 0 on tab 1 is never affordable
    EXPECT_EQ(w8(0x20), 0);
    EXPECT_EQ(notice->calls().size(), 1u);
    // B and a valid C press in one frame: the C press wins.
    press(button::b | button::c_up);
    // B alone on tab 0 would have gone to the closing fade, as the cancel test shows.
    EXPECT_EQ(handler(), addr::tab_switch);
    // Byte +0x21 holds the pending choice counted from 1 for C-up, so it is already set while byte
    // +0x20 still names the old tab.
    EXPECT_EQ(w8(0x21), 1);
}

// Covers two commits that need no composed technique: a level from tab 4, then an action picked by
// typing its two-digit code.
TEST_F(CommandBranches, TabWindowLevelAndCodeCommits) {
    run(addr::tab_entry);
    pick(button::c_down);  // tab 0, k = 3 -> tab 4
    ASSERT_EQ(w8(0x20), 4);
    press(button::c_right);  // choice 1 -> commit
    EXPECT_EQ(frames_in(addr::tab_switch), 10);
    ASSERT_EQ(handler(), addr::commit_tab4);
    run();
    EXPECT_EQ(mem.u8(record_a + 0x2D8), 10);
    ASSERT_EQ(levels->calls().size(), 1u);
    EXPECT_EQ(levels->calls()[0].a1, 3u) << "(1 + 2) mod 5";
    // With the other side's stance, C-down opens the second list; a typed code commits.
    clear_objects();
    // This bit in the other record's status word turns C-down on tab 0 from the way to tab 4 into
    // the way to the second action list.
    mem.write_u32(record_b + 0x30, 0x00080000);
    mem.write_u8(0x8038CEC0, 2);
    // Each item is eight bytes: an enabled flag in the first byte, then a pointer to the action
    // entry. Memory is big-endian, so 0x01000000 puts the 1 in that first byte.
    mem.write_words(0x8038CEC4, {0x01000000, action_entry(41), 0x01000000, action_entry(53)});
    // Byte 10 of an action entry holds its own number, which the commit must store at record
    // +0x2D9.
    mem.write_u8(action_entry(41) + 10, 41);
    mem.write_u8(action_entry(53) + 10, 53);
    run(addr::tab_entry);
    press(button::c_down);
    ASSERT_EQ(handler(), addr::action_list);
    EXPECT_EQ(w8(0x23), 2);
    EXPECT_EQ(w8(0x52), 40) << "action 53's code";
    // C-up types 0, and holding Z adds 4 to it. The first digit alone matches no code, so the list
    // waits; the second makes 4 x 10 + 0 = 40.
    press(button::c_up, button::z);  // 4
    EXPECT_EQ(handler(), addr::action_list);
    press(button::c_up);  // 40 -> entry 1
    ASSERT_EQ(handler(), addr::commit_coded);
    auto classify = patched(0x80376BE4, velquora::section_156::classify_combatant_action);
    run();
    EXPECT_EQ(mem.u8(record_a + 0x2D9), 53);
    EXPECT_EQ(mem.u32(record_a + 0x2D4), action_entry(53));
    EXPECT_EQ(handler(), addr::mark_ready);
}

TEST_F(CommandBranches, TabWindowChildScreenAndCancel) {
    run(addr::tab_entry);
    // The fake only records the request: a1 is the handler to continue in afterwards. The task
    // does not get there by itself, so the test stops at this point.
    auto state5 = patched(velquora::section_11::start_task_state5_address, velquora::section_11::start_task_state5);
    press(button::c_left);  // tab 0, k = 4: the child screen
    ASSERT_EQ(state5->calls().size(), 1u);
    EXPECT_EQ(state5->calls()[0].a1, addr::left_spawn);
    EXPECT_EQ(state5->calls()[0].a2, 6u);
    EXPECT_NE(mem.u32(g::dim_task), 0u);
    EXPECT_EQ(mem.u8(g::overlay20_flag_23264), 0);
    // Byte +0x22 of an object is its visible flag; the window is hidden under the child screen but
    // its objects are kept.
    for (uint32_t o : task_objects()) EXPECT_EQ(mem.u8(o + 0x22), 0);
    state5.reset();
    // The cancel: B on tab 0 fades the window out from 255 by 25 a frame.
    clear_objects();
    run(addr::tab_entry);
    // The alpha sits at +0x0B of the block that the object points to from +0x30. A known start of
    // 255 makes the number of fade frames exact.
    for (uint32_t o : task_objects()) mem.write_u8(mem.u32(o + 0x30) + 0x0B, 255);
    press(button::b);
    ASSERT_EQ(handler(), addr::tab_close_fade);
    EXPECT_EQ(frames_in(addr::tab_close_fade), 11) << "ten steps of 25, then the frame that finds 5";
    // The cancel from the tab window leaves 20 here, while the cancel from an action list leaves
    // 10.
    EXPECT_EQ(mem.u16(record_a + 0x44), 20);
    ASSERT_EQ(handler(), addr::close_phase5);
    auto destroy = patched(velquora::section_6::destroy_task_address, velquora::section_6::destroy_task);
    run();
    EXPECT_EQ(mem.u8(gs + 0x1031), 5);
    EXPECT_EQ(destroy->calls().size(), 1u);
}

// Follows one task through request, spawn, wait and return, then enters the wait again with a
// command chosen. The steps build on each other, so their order matters.
TEST_F(CommandBranches, LeftBranchChildAndBack) {
    run(addr::open_main);
    set_task_u8(0xA9, 3);
    // Directions are sent in the pad's second argument, the repeated buttons, while A and B go in
    // the first.
    pad(0, button::left);
    run();
    pad(0);
    EXPECT_EQ(frames_in(addr::main_choice), 9);
    ASSERT_EQ(handler(), addr::left_list);
    EXPECT_EQ(task_u8(0xA5), 0);
    auto state5 = patched(velquora::section_11::start_task_state5_address, velquora::section_11::start_task_state5);
    press(button::a);
    EXPECT_EQ(task_u8(0xA2), 1);
    EXPECT_EQ(task_u8(0xAA), 0);
    // The A press only starts the change; the request for the child screen comes one frame later.
    run();
    ASSERT_EQ(state5->calls().size(), 1u);
    EXPECT_EQ(state5->calls()[0].a1, addr::left_spawn);
    const uint32_t dim = mem.u32(g::dim_task);
    EXPECT_NE(dim, 0u) << "the dim task";
    for (uint32_t o : task_objects()) EXPECT_EQ(mem.u8(o + 0x22), 0) << "the panel is hidden";
    state5.reset();
    // The shared state-5 handler continues in command_left_spawn_child.
    install(addr::left_spawn);
    {
        // While this object lives, creating a task returns 0. The inner scope ends it, so the next
        // frame can create the child for real.
        auto none = record_task_creation(0);
        run();
        EXPECT_EQ(handler(), addr::left_spawn) << "no free task: tried again next frame";
    }
    run();
    ASSERT_EQ(handler(), addr::left_wait);
    const uint32_t child = mem.u32(command_task + 0x08);
    ASSERT_NE(child, 0u);
    EXPECT_EQ(mem.u32(child + 0x10), 0x0303u) << "from the child descriptor";
    EXPECT_EQ(mem.u8(child + 0x91), 0);
    // The child receives both combatants, the acting one at +0x98 and the other at +0x9C.
    EXPECT_EQ(mem.u32(child + 0x98), record_a);
    EXPECT_EQ(mem.u32(child + 0x9C), record_b);
    run();
    EXPECT_EQ(handler(), addr::left_wait);
    EXPECT_TRUE(loads->calls().empty()) << "nothing loads while the child runs";
    call(velquora::section_6::destroy_task_address, {child});
    // The first query answers 0 and later ones 1, which keeps the task waiting for exactly one
    // more frame after the child is gone.
    loads->script_returns({0}, 1);
    run();
    EXPECT_EQ(handler(), addr::left_wait) << "a load still pending";
    EXPECT_EQ(mem.u8(g::overlay20_flag_23264), 0);
    run();
    EXPECT_EQ(handler(), addr::left_list);
    EXPECT_EQ(mem.u8(g::overlay20_flag_23264), 1);
    // The list handler is back already, but the panel's objects are shown only when it runs for a
    // frame.
    run();
    const auto shown = task_objects();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(mem.u8(shown[0] + 0x22), 0) << "the left arrow stays hidden in this list";
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(mem.u8(shown[i] + 0x22), 1) << "shown again: " << i;
    // A command chosen in the child: committed once the loads are back.
    set_task_u8(0xAB, 1);
    mem.write_u8(record_a + 0x2D9, 24);
    mem.write_u8(record_a + 0x31, 0x07);
    install(addr::left_wait);
    run();
    EXPECT_EQ(mem.u8(record_a + 0x2D8), 12) << "action 24";
    // The 0x07 written above is gone and 0x80 stands in its place, which is bit 23 of the status
    // word at +0x30.
    EXPECT_EQ(mem.u8(record_a + 0x31), 0x80);
    EXPECT_EQ(mem.u32(command_task + 0xB0), 0x8038CD70u);
    ASSERT_EQ(handler(), addr::left_finish);
    // The finish handler must not close the task while this byte is set; clearing it together with
    // the load step lets the next frame go on.
    mem.write_u8(0x80181D58, 1);
    run();
    EXPECT_EQ(handler(), addr::left_finish) << "the child's resources are still loaded";
    mem.write_u8(0x80181D58, 0);
    mem.write_u8(g::resource_load_step, 0);
    run();
    EXPECT_EQ(handler(), addr::close_task);
}

}  // namespace

namespace {

using namespace fight_test;
namespace g = velquora::globals;

// Starts each test at the opened main choice with three full technique tables, so a test only
// needs pad steps. Moves between lists are slides that must end before the next input is checked.
class CommandRightTree : public CommandTurnTest {
protected:
    void SetUp() override {
        CommandTurnTest::SetUp();
        mem.write_bytes(g::panel_bar_variants, {1, 2});
        mem.write_bytes(g::main_choice_tags, {1, 2});
        mem.write_bytes(g::right_choice_tags, {3, 2, 1, 0, 1});
        mem.write_bytes(g::third_panel_tags, {0, 3});
        mem.write_u8(g::menu_branch_byte, 0);
        mem.write_u8(g::menu_fourth_flag, 0);
        mem.write_u16(record_a + 0x06, 250);  // a gauge of 200 or more: three rows on the right
        // Seven techniques in each table, all enabled.
        uint32_t text = 0x80309400;
        for (uint32_t table : {0x8038CD70u, 0x8038CE18u, 0x8038CEC0u}) {
            mem.write_u8(table, 7);
            for (uint32_t k = 0; k < 7; ++k) {
                const uint32_t item = table + 4 + 8 * k;
                mem.write_u8(item, 1);
                mem.write_u32(item + 4, text);
                // A name is reached through two pointers: the item points to text, that word to
                // text + 4, and that one to the string at text + 8. With its terminator a name
                // needs twelve bytes, so steps of 0x10 keep them apart.
                mem.write_u32(text, text + 4);
                mem.write_u32(text + 4, text + 8);
                mem.write_bytes(text + 8, {'T', static_cast<uint8_t>('0' + k), 0, 0});
                text += 0x10;
            }
        }
        usable = patched(velquora::section_11::action_sequence_usable_address, velquora::section_11::action_sequence_usable);
        usable->script_returns({}, 1);
        levels = patched(velquora::section_11::setup_action_sequence_address, velquora::section_11::setup_action_sequence);
        // The record rows ask section 156 for the chain count, recorded on its entry.
        chain = std::make_unique<testbench::PatchedEntryFake>(0x8037F58C, velquora::section_156::set_chain_count_from_gauge);
        run(addr::open_main);
        set_task_u8(0xA9, 3);
    }
    // Takes the patches out before the base fixture goes, in the reverse order of SetUp.
    void TearDown() override {
        chain.reset();
        levels.reset();
        usable.reset();
        CommandTurnTest::TearDown();
    }
    // The arguments are pressed and repeated: lists move on repeated directions and confirm or go
    // back on pressed buttons.
    void step(uint16_t pressed, uint16_t repeated = 0) {
        pad(pressed, repeated);
        run();
        pad(0);
    }
    // Frames of a slide until +0xA2 reads 0.
    int slide() {
        // The slide byte counts frames in either direction, so it is tested against 0 rather than
        // for being positive. The limit of 30 ends the loop if a slide never finishes.
        int n = 0;
        while (static_cast<int8_t>(task_u8(0xA2)) != 0 && n < 30) {
            run();
            ++n;
        }
        return n;
    }
    std::unique_ptr<testbench::PatchedEntryFake> usable, levels;
    std::unique_ptr<testbench::RecordingFake> chain;
};

// Takes the longest way through the right branch, by way of the paged technique list and back, and
// ends with a level commit.
TEST_F(CommandRightTree, RightPageThirdAndRecordListsToTheLevelCommit) {
    step(0, button::right);
    EXPECT_EQ(slide(), 9);
    ASSERT_EQ(handler(), addr::right_list);
    EXPECT_EQ(task_u8(0xA4), 3);
    EXPECT_EQ(task_u8(0xA5), 1) << "the middle of three rows";
    step(0, button::up);
    ASSERT_EQ(task_u8(0xA5), 0);
    // Row 0: technique table a, two pages of 5 and 2.
    step(0, button::right);
    // Seven techniques at five to a page give two pages. Pages are counted from 1 here, unlike the
    // tab window's lists, which count from 0.
    EXPECT_EQ(task_u8(0xA0), 2);
    EXPECT_EQ(task_u8(0xA1), 1);
    EXPECT_EQ(mem.u8(g::menu_branch_byte), 0);
    slide();
    ASSERT_EQ(handler(), addr::page_list);
    EXPECT_EQ(task_u8(0xA6), 0);
    EXPECT_EQ(task_u8(0xA5), 2) << "the middle of five";
    step(0, button::right);
    slide();
    EXPECT_EQ(task_u8(0xA1), 2);
    EXPECT_EQ(task_u8(0xA5), 1) << "the middle of two";
    // Earlier steps have made sounds, so the record is emptied to prove that the refused step is
    // silent.
    sound->clear_calls();
    step(0, button::right);
    EXPECT_EQ(task_u8(0xA1), 2) << "right on the last page does nothing";
    EXPECT_TRUE(sounds().empty());
    step(0, button::left);
    slide();
    EXPECT_EQ(task_u8(0xA1), 1);
    step(button::b);
    slide();
    ASSERT_EQ(handler(), addr::right_list);
    EXPECT_EQ(task_u8(0xA5), 0) << "back on the row saved in +0xA6";
    // Row 2: the third list.
    step(0, button::down);
    step(0, button::down);
    ASSERT_EQ(task_u8(0xA5), 2);
    step(button::a);
    EXPECT_EQ(mem.u8(g::menu_branch_byte), 1);
    slide();
    ASSERT_EQ(handler(), addr::third_list);
    EXPECT_EQ(task_u8(0xA6), 2);
    EXPECT_EQ(task_u8(0xA5), 0);
    step(0, button::down);
    step(0, button::right);
    slide();
    ASSERT_EQ(handler(), addr::record_list);
    EXPECT_EQ(task_u8(0xA5), 2) << "the record list opens on row 2";
    EXPECT_EQ(task_u8(0xA0), 1) << "one page";
    EXPECT_EQ(task_u8(0xA4), 5);
    sound->clear_calls();
    print->clear_calls();
    step(button::a);
    ASSERT_EQ(handler(), addr::commit_level);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{260});
    bool confirmed = false;
    // Several texts are printed in this frame, so the calls are searched for the one with the
    // confirming format, layer argument and stack values instead of relying on its position.
    for (const auto& k : print->calls()) confirmed = confirmed || (k.a3 == g::record_confirm_format && k.a0 == 2 && k.stack[0] == 8 && k.stack[1] == 4);
    EXPECT_TRUE(confirmed) << "the chosen row printed once more";
    // Each pass runs the frame counter and then the commit handler, as one game frame. After 31
    // passes the commit still waits; the 32nd lets it finish.
    for (int f = 0; f < 31; ++f) {
        run(addr::count_frame);
        run();
    }
    EXPECT_EQ(handler(), addr::commit_level) << "31 frames";
    run(addr::count_frame);
    run();
    ASSERT_EQ(handler(), addr::mark_ready);
    EXPECT_EQ(mem.u8(record_a + 0x2D8), 10);
    ASSERT_EQ(levels->calls().size(), 1u);
    // The level passed on equals the chosen row, which is the row 2 on which the record list
    // opened.
    EXPECT_EQ(levels->calls()[0].a1, 2u);
    EXPECT_EQ(levels->calls()[0].a2, 0u);
}

// Checks that each way back returns to the list that led there, with the cursor on the row that
// was left.
TEST_F(CommandRightTree, BackFromTheRecordAndThirdListsAndThroughTheFourthList) {
    step(0, button::right);
    slide();
    step(0, button::down);  // row 2
    step(button::a);
    slide();
    ASSERT_EQ(handler(), addr::third_list);
    step(0, button::down);
    step(button::a);
    slide();
    ASSERT_EQ(handler(), addr::record_list);
    step(0, button::left);
    EXPECT_EQ(slide(), 9);
    ASSERT_EQ(handler(), addr::third_list);
    EXPECT_EQ(task_u8(0xA5), 1) << "back on the record row";
    // The fourth list's row 0 opens table a; page 1's left goes back to the fourth list.
    step(0, button::up);
    step(0, button::right);
    EXPECT_EQ(mem.u8(g::menu_fourth_flag), 1);
    EXPECT_EQ(mem.u8(g::menu_fourth_count_byte), 0);
    slide();
    ASSERT_EQ(handler(), addr::fourth_list);
    // With the count byte at 0 the fourth list has two rows; the test with a count of 2 finds
    // three.
    EXPECT_EQ(task_u8(0xA4), 2);
    step(0, button::down);
    step(button::a);  // row 1: table b
    EXPECT_EQ(mem.u32(command_task + 0xB0), 0x8038CE18u);
    slide();
    ASSERT_EQ(handler(), addr::page_list);
    // The opening row is saved here, which is how the cursor finds row 1 again after B.
    EXPECT_EQ(task_u8(0xA6), 1);
    step(button::b);
    slide();
    ASSERT_EQ(handler(), addr::fourth_list) << "the list that opened the page";
    EXPECT_EQ(task_u8(0xA5), 1);
    step(button::b);
    slide();
    ASSERT_EQ(handler(), addr::third_list);
    step(0, button::left);
    slide();
    ASSERT_EQ(handler(), addr::right_list);
    EXPECT_EQ(task_u8(0xA5), 2);
    // Leaving the third list clears the branch byte that opening it had set to 1.
    EXPECT_EQ(mem.u8(g::menu_branch_byte), 0);
}

// The other side's stance leaves two rows, and a negative own state word leaves one. In both cases
// the last row opens the table at 0x8038CEC0.
TEST_F(CommandRightTree, OtherStanceHasNoThirdRowAndNegativeOpensTableC) {
    struct Case { uint32_t other_status, own_state; int rows; int cursor; uint32_t table; };
    const std::vector<Case> cases = {{0x00080000, 0, 2, 1, 0x8038CEC0}, {0, 0x80000000, 1, 0, 0x8038CEC0}};
    for (const Case& c : cases) {
        clear_objects();
        // Both words are written in each case, so the stance of the first case does not carry over
        // into the second.
        mem.write_u32(record_b + 0x30, c.other_status);
        mem.write_u32(record_a + 0x38, c.own_state);
        run(addr::open_main);
        set_task_u8(0xA9, 3);
        // Any slide left from the previous case is stopped and the main choice installed directly,
        // so that the next step is taken at once.
        set_task_u8(0xA2, 0);
        install(addr::main_choice);
        step(0, button::right);
        slide();
        ASSERT_EQ(handler(), addr::right_list);
        EXPECT_EQ(task_u8(0xA4), c.rows);
        // The cursor is set directly, so the result does not depend on which row the list opens
        // on.
        set_task_u8(0xA5, c.cursor);
        step(button::a);
        EXPECT_EQ(mem.u32(command_task + 0xB0), c.table) << "row " << c.cursor << " opens table c";
    }
}

}  // namespace

namespace {

using namespace fight_test;
namespace g = velquora::globals;

// Checks paging at both ends and with left and right together, then the return to the tab window
// without losing the cursor object.
TEST_F(CommandBranches, ActionListPagesAndGoesBackToTab0) {
    // Six entries: two pages.
    mem.write_u8(0x8038CEC0, 6);
    for (uint32_t i = 0; i < 6; ++i) {
        mem.write_u8(0x8038CEC4 + 8 * i, 1);
        mem.write_u32(0x8038CEC8 + 8 * i, action_entry(37 + i));
        mem.write_u8(action_entry(37 + i) + 10, static_cast<uint8_t>(37 + i));
    }
    mem.write_u32(record_b + 0x30, 0x00080000);
    run(addr::tab_entry);
    press(button::c_down);
    ASSERT_EQ(handler(), addr::action_list);
    // Byte +0x22 is the number of the last page, not the page count, so two pages give 1.
    EXPECT_EQ(w8(0x22), 1);
    struct Case { int page; uint16_t repeated; int page_after; bool sound; };
    // Both bits: from page 0 the left step does nothing and the right one advances;
    // from page 1 the page goes down and up again, with the sound and a new draw.
    const std::vector<Case> cases = {{0, button::left | button::right, 1, true}, {1, button::left | button::right, 1, true},
                                     {1, button::right, 1, false}, {0, button::left, 0, false}, {1, button::left, 0, true}};
    for (const Case& c : cases) {
        mem.write_u8(win + 0x20, static_cast<uint8_t>(c.page));
        sound->clear_calls();
        // A redraw makes new icon objects, so it can be recognised by a changed address in this
        // field.
        const uint32_t icons_before = mem.u32(win + 0x08);
        pad(0, c.repeated);
        run();
        pad(0);
        EXPECT_EQ(w8(0x20), c.page_after) << c.page << "/" << c.repeated;
        // Even when both steps are taken in one frame, the sound is expected once.
        EXPECT_EQ(sounds(), c.sound ? std::vector<uint32_t>{768} : std::vector<uint32_t>{});
        EXPECT_EQ(mem.u32(win + 0x08) != icons_before, c.sound) << "the code icons made anew";
    }
    // B with a state word that is not negative: back to tab 0, the cursor object kept.
    const uint32_t cursor = mem.u32(win + 0x00);
    press(button::b);
    ASSERT_EQ(handler(), addr::tab_browse);
    EXPECT_EQ(w8(0x20), 0);
    const auto objects = task_objects();
    ASSERT_EQ(objects.size(), 5u) << "the cursor and four new arrows";
    EXPECT_EQ(objects[0], cursor);
    // The same field now holds the first of the new arrows: the tab window and the list share it
    // for their own objects.
    EXPECT_EQ(mem.u32(win + 0x08), objects[1]);
}

TEST_F(CommandBranches, ActionListCancelFadesToPhase5) {
    // The sign bit of this word changes both ends of the list: tab_entry goes straight to it, and
    // B closes the menu instead of returning to tab 0.
    mem.write_u32(record_a + 0x38, 0x80000000);  // the list opens at once and B cancels
    mem.write_u8(0x8038CEC0, 1);
    mem.write_u8(0x8038CEC4, 1);
    mem.write_u32(0x8038CEC8, action_entry(37));
    run(addr::tab_entry);
    ASSERT_EQ(handler(), addr::action_list);
    for (uint32_t o : task_objects()) mem.write_u8(mem.u32(o + 0x30) + 0x0B, 100);
    // One object starts at 40, below the first fade value of 75, to show that the fade lowers
    // alphas to a common level instead of subtracting 25 from each.
    mem.write_u8(mem.u32(task_objects().back() + 0x30) + 0x0B, 40);
    press(button::b);
    ASSERT_EQ(handler(), addr::list_close_fade);
    run();
    EXPECT_EQ(mem.u8(mem.u32(task_objects()[0] + 0x30) + 0x0B), 75);
    EXPECT_EQ(mem.u8(mem.u32(task_objects().back() + 0x30) + 0x0B), 40) << "only alphas above a - 25 are lowered";
    EXPECT_EQ(frames_in(addr::list_close_fade), 3) << "75, 50, 25 and the end";
    EXPECT_EQ(mem.u16(record_a + 0x44), 10);
    EXPECT_EQ(handler(), addr::close_phase5);
}

// One step of 24 takes the brightness from 24 to 0, so a single frame ends the fade, changes the
// tab and restores 240.
TEST_F(CommandBranches, TabSwitchFromLowBrightnessIsImmediate) {
    run(addr::tab_entry);
    mem.write_u16(g::tab_label_brightness, 24);
    press(button::c_up);
    ASSERT_EQ(handler(), addr::tab_switch);
    run();
    EXPECT_EQ(handler(), addr::tab_browse);
    EXPECT_EQ(w8(0x20), 1);
    EXPECT_EQ(mem.u16(g::tab_label_brightness), 240);
}

// A count byte of 2 makes fourth_entry choose branch 2, where B is refused and a third row
// appears. On that row right is ignored and only A commits.
TEST_F(CommandBranches, FourthListLockedOnBranch2AndTheRestoreRow) {
    mem.write_u8(g::menu_fourth_count_byte, 2);
    mem.write_bytes(g::fourth_row_tags, {1, 2, 3, 0});
    run(addr::fourth_entry);
    ASSERT_EQ(handler(), addr::fourth_list);
    ASSERT_EQ(mem.u8(g::menu_branch_byte), 2);
    ASSERT_EQ(mem.u32(command_task + 0x94), gs + 0x9C);
    // This must follow fourth_entry, which stores its own pad pointer here. Without the change,
    // press() would write to a pad that the handler does not read.
    mem.write_u32(command_task + 0x94, command_pad);  // the test's pad in place of controller 1's
    sound->clear_calls();
    press(button::b);
    EXPECT_EQ(task_u8(0xA2), 0) << "branch 2 cannot go back";
    EXPECT_TRUE(sounds().empty());
    const auto objects = task_objects();
    EXPECT_EQ(mem.u8(objects[0] + 0x22), 0) << "only the right icon";
    EXPECT_EQ(mem.u8(objects[1] + 0x22), 1);
    ASSERT_EQ(task_u8(0xA4), 3);
    ASSERT_EQ(task_u8(0xA5), 1) << "three rows open on row 1";
    pad(0, button::down);
    run();
    pad(0);
    ASSERT_EQ(task_u8(0xA5), 2);
    pad(0, button::right);
    run();
    pad(0);
    EXPECT_EQ(handler(), addr::fourth_list) << "right on row 2 does nothing";
    press(button::a);
    EXPECT_EQ(handler(), addr::commit_restore);
}

}  // namespace

namespace {

using namespace fight_test;
namespace g = velquora::globals;

// Without a cursor object, window clean-up must still keep the objects that the task had before.
// The two made here have to survive opening a list and going back.
TEST_F(CommandBranches, WithoutACursorObjectTheListLeavesTheObjectsBeforeIt) {
    // The mode of game_state+0x1A: no cursor object; the task already shows two objects.
    mem.write_u8(gs + 0x1A, 1);
    for (int i = 0; i < 2; ++i)
        call(0x802345B0, {command_task, task_object_array, uint32_t{1}, uint32_t{0}, uint32_t{0}, uint32_t{1}});
    // Kept as addresses, so the final check proves that they are the same objects in the same
    // order, not new ones in equal number.
    const auto before = task_objects();
    mem.write_u32(record_b + 0x30, 0x00080000);
    // One enabled entry in the first list's table is enough for C-right on tab 0 to open that list
    // instead of moving to another tab.
    mem.write_u8(0x8038CE18, 1);
    mem.write_u8(0x8038CE1C, 1);
    mem.write_u32(0x8038CE20, action_entry(37));
    auto pulse = patched(velquora::section_11::blend_object_colors_address, velquora::section_11::blend_object_colors);
    run(addr::tab_entry);
    EXPECT_EQ(mem.u32(win + 0x00), 0u);
    EXPECT_EQ(mem.u16(win + 0x14), 200) << "the anchor of the 1a mode";
    press(button::c_right);  // k = 2: the first list
    ASSERT_EQ(handler(), addr::action_list);
    EXPECT_EQ(mem.u32(win + 0x0C), 0x8038CE18u);
    // More than four objects beyond the old ones must be present, so the list has drawn something
    // besides its predecessors.
    EXPECT_GT(task_objects().size(), before.size() + 4);
    for (const auto& k : pulse->calls()) EXPECT_NE(k.a1, 256u) << "the cursor pulse stays idle without its object";
    press(button::b);
    ASSERT_EQ(handler(), addr::tab_browse);
    const auto after = task_objects();
    ASSERT_EQ(after.size(), before.size() + 4) << "the old objects and the new arrows";
    EXPECT_EQ((std::vector<uint32_t>{after[0], after[1]}), before);
}

// Calls the two arrow routines directly, without the menu's handlers. The last page is 2, so pages
// 0 to 2 cover the first, a middle and the last page.
TEST_F(CommandBranches, PageArrowsByPage) {
    mem.write_u8(win + 0x22, 2);
    call(0x8023AB94, {command_task});
    const auto objects = task_objects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(mem.u32(win + 0x04), objects[0]);
    EXPECT_EQ(geometry(objects[0])[1], 112);
    struct Case { int page; int left, right; };
    for (const Case c : {Case{0, 0, 1}, Case{1, 1, 1}, Case{2, 1, 0}}) {
        mem.write_u8(win + 0x20, static_cast<uint8_t>(c.page));
        // This routine takes no arguments and reads the page and the arrow objects from the window
        // block, so the arrows must have been made first.
        call(0x8023AC94, {});
        EXPECT_EQ(mem.u8(objects[0] + 0x22), c.left) << c.page;
        EXPECT_EQ(mem.u8(objects[1] + 0x22), c.right) << c.page;
    }
}

}  // namespace
