// The command task's openings, choice menu, direction screens and last
// states, one behaviour a test, on the real pool.
#include <string>
#include <vector>

#include "command_turn_fixture.h"
#include "velquora/section_011.h"

namespace {

using namespace fight_test;
namespace g = velquora::globals;

constexpr uint32_t marker_descriptor = 0x80162650;

// States are run one at a time through run(), without the walk and its frame counting, so a test
// that needs a time limit writes the counter at +0xAC itself.
class CommandTurnScreens : public CommandTurnTest {
protected:
    void SetUp() override {
        CommandTurnTest::SetUp();
        // Filled before any state runs, since the screens that show markers make them from this
        // descriptor.
        mem.write_u32(marker_descriptor + 0x00, 0x78);
        mem.write_u32(marker_descriptor + 0x04, 0x1000);
        mem.write_u16(marker_descriptor + 0x08, 0x0002);
        mem.write_u16(marker_descriptor + 0x0A, 13);
    }
    int16_t top(uint32_t object) const { return geometry(object)[1]; }
};

// Counts 0 and 1 give two rows with the cursor on the first; 2 and 7 give three with the cursor on
// the middle one. Three bars lie 18 apart, so their tops are 122 - 18 = 104, then 122 and 140.
TEST_F(CommandTurnScreens, FourthListEntryRowsByTheCount) {
    struct Case { uint8_t count; uint32_t parent; std::vector<int16_t> bar_tops; int cursor; };
    // Bars are 16 high with their top at 122 + y: y -9, 9 or -18, 0, 18.
    const std::vector<Case> cases = {{0, task_a, {113, 131}, 0}, {1, task_b, {113, 131}, 0}, {2, task_a, {104, 122, 140}, 1},
                                     {7, task_b, {104, 122, 140}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.count));
        // Objects of the previous case would be collected along with the new ones and upset the
        // counts and indices below.
        clear_objects();
        // The entry works out its side from the parent task. With task_a the first record is its
        // own and the second the other's; with task_b the two are swapped, and the model and pad
        // follow.
        mem.write_u32(command_task + 0x0C, c.parent);
        mem.write_u8(g::menu_fourth_count_byte, c.count);
        // Cleared first so that the 2 checked below must have been written by this run.
        mem.write_u8(g::menu_branch_byte, 0);
        run(addr::fourth_entry);
        const bool a = c.parent == task_a;
        EXPECT_EQ(mem.u32(command_task + 0x98), a ? record_a : record_b);
        EXPECT_EQ(mem.u32(command_task + 0x9C), a ? record_b : record_a);
        EXPECT_EQ(mem.u32(command_task + 0x94), gs + (a ? 0x9Cu : 0xBCu));
        EXPECT_EQ(mem.u32(command_task + 0x90), a ? fighter_model_a : fighter_model_b);
        EXPECT_EQ(mem.u8(g::menu_branch_byte), 2);
        const auto objects = task_objects();
        const size_t rows = c.bar_tops.size();
        // Two icons come first, then the bars, then the tags, so two rows make 6 objects and three
        // make 8.
        ASSERT_EQ(objects.size(), 2 + 2 * rows);
        EXPECT_EQ(mem.u8(objects[0] + 0x22), 0) << "the left icon is hidden";
        EXPECT_EQ(mem.u8(objects[1] + 0x22), 1);
        for (size_t i = 0; i < rows; ++i) EXPECT_EQ(top(objects[2 + i]), c.bar_tops[i]) << "row " << i;
        EXPECT_EQ(task_u8(0xA4), rows);
        EXPECT_EQ(task_u8(0xA5), c.cursor);
        // Both globals point into the collected pointer array, not at objects. The bars start past
        // the two icons at +8, and the tags follow them, at +20 for three rows.
        EXPECT_EQ(mem.u32(g::shown_panel_bars), task_object_array + 8);
        EXPECT_EQ(mem.u32(g::shown_panel_tags), task_object_array + 8 + 4 * static_cast<uint32_t>(rows));
        EXPECT_EQ(handler(), addr::fourth_list);
    }
}

// Facing leads to the menu with +0xA8 at 1. Without it the menu is still reached, with the flag at
// 0, when the other record's word is negative or the own record has a stance bit; otherwise the
// turn goes straight to the ring. The same byte later decides whether B may leave the ring.
TEST_F(CommandTurnScreens, BannerIsSpawnedOnceAndLeadsToTheMenuOrTheRing) {
    struct Case { const char* name; bool had_objects; uint16_t facing_arc; uint32_t other_state; uint32_t own_status; uint32_t next; int flag; size_t objects_after; };
    const std::vector<Case> cases = {
        {"facing", false, 0xFFFF, 0, 0, addr::choice_menu, 1, 0},
        {"not facing, other negative", false, 0, 0x80000000, 0, addr::choice_menu, 0, 0},
        {"not facing, own stance", false, 0, 0, 0x00100000, addr::choice_menu, 0, 0},
        {"not facing: the ring keeps the banner", false, 0, 0, 0, addr::ring, 0, 1},
        {"an object already there: no second banner", true, 0, 0, 0, addr::ring, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_objects();
        // Gives the task an object before the banner's first frame. The count of 1 after the run
        // shows that the banner then adds none of its own.
        if (c.had_objects) call(0x802345B0, {command_task, task_object_array, uint32_t{1}, uint32_t{0}, uint32_t{0}, uint32_t{1}});
        mem.write_u16(record_a + 0x310, c.facing_arc);
        mem.write_u16(record_b + 0x310, c.facing_arc);
        mem.write_u32(record_b + 0x38, c.other_state);
        mem.write_u32(record_a + 0x30, c.own_status);
        // The limit is strict: 16 stays and 17 moves on. Staying for one frame also lets the
        // banner run twice, which is what shows that it is not spawned again.
        mem.write_u16(command_task + 0xAC, 16);
        install(addr::banner);
        sound->clear_calls();
        run();
        EXPECT_EQ(task_objects().size(), 1u);
        EXPECT_EQ(handler(), addr::banner) << "at 16 the banner stays";
        EXPECT_EQ(sounds(), std::vector<uint32_t>{});
        mem.write_u16(command_task + 0xAC, 17);
        run();
        EXPECT_EQ(sounds(), std::vector<uint32_t>{630});
        EXPECT_EQ(handler(), c.next);
        EXPECT_EQ(task_u8(0xA8), c.flag);
        EXPECT_EQ(task_objects().size(), c.objects_after);
    }
}

// Cursor 3 with placed 0 is the menu as built, before the stick has chosen an item.
struct StickCase {
    const char* name;
    bool three;
    std::vector<uint8_t> flags;  // items 0..2
    int cursor, placed;          // before
    int16_t x, y;
    int cursor_after, placed_after;
    bool sound;
};

// Directions are tried in the order up, sides, down, and a push counts past 40, so 41 moves and 40
// does not. Up needs three items and a clear flag 2, or else the sides are tried: x -60, y 60 with
// flag 2 set lands on 0. A blocked left goes on to down, while a blocked right ends the stick. The
// sound plays when the cursor changes, so choosing the same item again is silent.
TEST_F(CommandTurnScreens, ChoiceMenuStick) {
    const std::vector<StickCase> cases = {
        {"up places 2", true, {0, 0, 0}, 3, 0, 0, 41, 2, 1, true},
        {"40 is not past the threshold", true, {0, 0, 0}, 3, 0, 40, 40, 3, 0, false},
        {"-40 neither", true, {0, 0, 0}, 3, 0, -40, -40, 3, 0, false},
        {"up with two items does nothing", false, {0, 0, 0}, 3, 0, 0, 60, 3, 0, false},
        {"up blocked by flag 2 falls to the sides", true, {0, 0, 1}, 3, 0, -60, 60, 0, 1, true},
        {"left places 0", true, {0, 0, 0}, 2, 1, -41, 0, 0, 1, true},
        {"left blocked: down is tried", true, {1, 0, 0}, 3, 0, -60, -60, 1, 1, true},
        {"right blocked keeps the cursor and ends the stick", true, {0, 1, 0}, 0, 1, 60, -60, 0, 1, false},
        {"down from 1 stays 1", true, {0, 0, 0}, 1, 1, 0, -60, 1, 1, false},
        {"down from 2 does nothing", true, {0, 0, 0}, 2, 1, 0, -60, 2, 1, false},
        {"down before any move places 1", false, {0, 0, 0}, 3, 0, 0, -41, 1, 1, true},
        {"the same item again: no sound", true, {0, 0, 0}, 1, 1, 60, 0, 1, 1, false},
    };
    for (const StickCase& c : cases) {
        SCOPED_TRACE(c.name);
        clear_objects();
        // A stance bit makes the build give two items and no bit gives three, so the item count is
        // chosen here, before the build runs.
        mem.write_u32(record_a + 0x30, c.three ? 0 : 0x00080000);
        run(addr::choice_menu);
        ASSERT_EQ(task_u8(0xA4), c.three ? 3 : 2);
        set_task_u8(0xA5, c.cursor);
        set_task_u8(0xA2, c.placed);
        // Written after the build, which sets these flags itself and would wipe the row's values.
        // The same holds for the cursor and placed bytes above.
        mem.write_bytes(g::hud_row_flags, c.flags);
        install(addr::choice_input);
        sound->clear_calls();
        pad(0, 0, c.x, c.y);
        run();
        EXPECT_EQ(task_u8(0xA5), c.cursor_after);
        EXPECT_EQ(task_u8(0xA2), c.placed_after);
        EXPECT_EQ(sounds(), c.sound ? std::vector<uint32_t>{768} : std::vector<uint32_t>{});
        EXPECT_EQ(handler(), addr::choice_input);
    }
}

// Cursor 0 opens the pair with a stance bit, even when the word at +0x38 is negative, and
// otherwise commits. Cursor 2 opens the ring unless that word is negative, and cursor 1 commits.
// Until the stick has placed the cursor, A does nothing.
TEST_F(CommandTurnScreens, ChoiceMenuCommitByCursor) {
    struct Case { int cursor, placed; bool stance, negative; uint32_t next; };
    const std::vector<Case> cases = {
        {1, 0, false, false, addr::choice_input},  // A before any stick move is ignored
        {0, 1, true, false, addr::pair},          {0, 1, false, false, addr::commit_blinked},
        {0, 1, true, true, addr::pair},           {2, 1, false, false, addr::ring},
        {2, 1, false, true, addr::commit_blinked}, {1, 1, true, false, addr::commit_blinked},
    };
    mem.write_bytes(g::hud_row_flags, {0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        clear_objects();
        // The menu is built without a stance bit and the row's bits are written afterwards. The
        // screen therefore has three items in each case, and the result shows that the input state
        // reads the record when A is pressed.
        mem.write_u32(record_a + 0x30, 0);
        run(addr::choice_menu);
        set_task_u8(0xA5, c.cursor);
        set_task_u8(0xA2, c.placed);
        mem.write_u32(record_a + 0x30, c.stance ? 0x00080000 : 0);
        mem.write_u32(record_a + 0x38, c.negative ? 0x80000000 : 0);
        // A nonzero mark: a taken A must reset the counter, since the commit state that follows
        // times itself by it, and an ignored A must leave the 9 alone.
        mem.write_u16(command_task + 0xAC, 9);
        install(addr::choice_input);
        sound->clear_calls();
        pad(button::a);
        run();
        EXPECT_EQ(handler(), c.next);
        const bool committed = c.next != addr::choice_input;
        EXPECT_EQ(sounds(), committed ? std::vector<uint32_t>{260} : std::vector<uint32_t>{});
        EXPECT_EQ(mem.u16(command_task + 0xAC), committed ? 0 : 9);
    }
}

// A stance bit drops the third item and puts both markers at 126; with three items the first two
// move down to 144 and the third takes 126.
TEST_F(CommandTurnScreens, ChoiceMenuBuildByStance) {
    struct Case { bool stance; uint8_t side_flag; int items; std::vector<int16_t> marker_tops; };
    const std::vector<Case> cases = {{true, 1, 2, {126, 126}}, {false, 0, 3, {144, 144, 126}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        clear_objects();
        mem.write_u32(record_a + 0x30, c.stance ? 0x00100000 : 0);
        mem.write_u8(g::fight_side_flags, c.side_flag);
        // The 9 is not a value the build writes in these cases, so a flag still at 9 was left
        // untouched. With two items that is flag 2.
        mem.write_bytes(g::hud_row_flags, {9, 9, 9});
        run(addr::choice_menu);
        const auto objects = task_objects();
        const auto n = static_cast<size_t>(c.items);
        ASSERT_EQ(objects.size(), 3 * n);
        for (size_t i = 0; i < n; ++i) EXPECT_EQ(top(objects[i]), c.marker_tops[i]) << "marker " << i;
        EXPECT_EQ(task_u8(0xA4), c.items);
        EXPECT_EQ(task_u8(0xA5), 3);
        EXPECT_EQ(task_u8(0xA2), 0);
        EXPECT_EQ(mem.u8(g::hud_row_flags + 0), 0);
        EXPECT_EQ(mem.u8(g::hud_row_flags + 1), c.side_flag);
        EXPECT_EQ(mem.u8(g::hud_row_flags + 2), c.items == 3 ? 0 : 9) << "flag 2 only with three items";
        // Markers, bars and tags follow one another, n of each. With three items the bars start at
        // +12 and the tags at +24 of the pointer array.
        EXPECT_EQ(mem.u32(g::shown_panel_bars), task_object_array + 4 * static_cast<uint32_t>(n));
        EXPECT_EQ(mem.u32(g::shown_panel_tags), task_object_array + 8 * static_cast<uint32_t>(n));
        EXPECT_EQ(handler(), addr::choice_input);
    }
}

// Right counts down on the ring and up in the pair, and both wrap. When right and left come
// together, right wins: 3 becomes 2. B leaves the ring when +0xA8 is set, while the pair needs no
// flag. With B and A in one frame the ring ends in the commit, so A has the last word.
TEST_F(CommandTurnScreens, DirectionScreensStepWrapGoBackAndCommit) {
    struct Case {
        const char* name;
        uint32_t build, input;
        int cursor;
        uint16_t repeated, pressed;
        uint8_t back_flag;
        int cursor_after;
        uint32_t next;
    };
    const std::vector<Case> cases = {
        {"ring 0 right gives 7", addr::ring, addr::ring_input, 0, button::right, 0, 0, 7, addr::ring_input},
        {"ring 7 left gives 0", addr::ring, addr::ring_input, 7, button::left, 0, 0, 0, addr::ring_input},
        {"ring right wins over left", addr::ring, addr::ring_input, 3, button::right | button::left, 0, 0, 2, addr::ring_input},
        {"ring B without the flag", addr::ring, addr::ring_input, 2, 0, button::b, 0, 2, addr::ring_input},
        {"ring B with the flag", addr::ring, addr::ring_input, 2, 0, button::b, 1, 2, addr::choice_menu},
        {"ring B and A end in the commit", addr::ring, addr::ring_input, 2, 0, button::b | button::a, 1, 2, addr::commit_direction},
        {"pair 0 right gives 1", addr::pair, addr::pair_input, 0, button::right, 0, 0, 1, addr::pair_input},
        {"pair 1 left gives 0", addr::pair, addr::pair_input, 1, button::left, 0, 0, 0, addr::pair_input},
        {"pair B always", addr::pair, addr::pair_input, 1, 0, button::b, 0, 1, addr::choice_menu},
    };
    mem.write_u8(gs + 0x1030, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case so that its log starts empty and the build's single call can be
        // counted.
        auto repeat = patched(velquora::section_6::set_button_repeat_address, velquora::section_6::set_button_repeat);
        clear_objects();
        run(c.build);
        ASSERT_EQ(repeat->calls().size(), 1u);
        EXPECT_EQ(repeat->calls()[0].a3, 0u) << "the side byte XOR 1";
        EXPECT_EQ(handler(), c.input);
        EXPECT_EQ(task_u8(0xA3), c.build == addr::ring ? 8 : 2);
        // The row's cursor, back flag and pad are written after the build and before the input
        // state's frame, so the build cannot replace them.
        set_task_u8(0xA5, c.cursor);
        set_task_u8(0xA8, c.back_flag);
        pad(c.pressed, c.repeated);
        run();
        pad(0);
        EXPECT_EQ(task_u8(0xA5), c.cursor_after);
        EXPECT_EQ(handler(), c.next);
    }
    // The commit copies the task's word at +0xB0 as the technique and the cursor as the action,
    // under class 14. The 6 differs from the cursors the cases above end on.
    mem.write_u32(command_task + 0xB0, 0x8038CD70);
    set_task_u8(0xA5, 6);
    run(addr::commit_direction);
    EXPECT_EQ(mem.u32(record_a + 0x2D4), 0x8038CD70u);
    EXPECT_EQ(mem.u8(record_a + 0x2D8), 14);
    EXPECT_EQ(mem.u8(record_a + 0x2D9), 6);
    EXPECT_EQ(handler(), addr::mark_ready);
}

// For cursors 0 to 2 the class depends on the record: cursor 0 gives 18 when negative, 14 with a
// stance bit and 13 with neither. Cursors 3 and 4 keep the class already there and look up a
// technique from the action byte. Cursor 5 falls to 13.
TEST_F(CommandTurnScreens, BlinkedCommitClassByCursor) {
    struct Case { int cursor; bool negative, stance; uint8_t cls; uint32_t technique; };
    // Record action byte 5 leads to technique 5 for cursors 3 and 4.
    const std::vector<Case> cases = {{0, true, false, 18, 0}, {0, false, true, 14, 0},  {0, false, false, 13, 0},
                                     {1, true, false, 16, 0}, {1, false, false, 15, 0}, {2, true, false, 17, 0},
                                     {2, false, false, 14, 0}, {3, false, false, 99, action_entry(5)},
                                     {4, true, true, 99, action_entry(5)}, {5, false, false, 13, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        mem.write_u32(record_a + 0x2D4, 0);
        // The 99 is none of the classes this state writes here, so finding it afterwards proves
        // the class byte was left alone.
        mem.write_u8(record_a + 0x2D8, 99);
        mem.write_u8(record_a + 0x2D9, 5);
        mem.write_u32(record_a + 0x38, c.negative ? 0x80000000 : 0);
        mem.write_u32(record_a + 0x30, c.stance ? 0x00080000 : 0);
        set_task_u8(0xA5, c.cursor);
        // The state goes on blinking through 31, so 32 makes it commit on its first frame.
        mem.write_u16(command_task + 0xAC, 32);
        install(addr::commit_blinked);
        run();
        EXPECT_EQ(mem.u8(record_a + 0x2D8), c.cls);
        EXPECT_EQ(mem.u8(record_a + 0x2D9), 5);
        EXPECT_EQ(mem.u32(record_a + 0x2D4), c.technique);
        EXPECT_EQ(handler(), addr::mark_ready);
    }
}

// An even step of 16 fits the count: 255 - 15 * 16 = 15. What is left is smaller than a step, so
// the fade ends there and not at 0, and the icons are hidden instead.
TEST_F(CommandTurnScreens, FadeFrom255Takes15FramesThenPhase5) {
    run(addr::open_main);
    // The faded byte lies in the kind record behind the object's +0x30 pointer. It is set to 255
    // by hand so that the frame count does not depend on what the opening wrote.
    for (uint32_t o : task_objects()) mem.write_u8(mem.u32(o + 0x30) + 0x0B, 255);
    install(addr::fade_rows);
    int frames = 0;
    // The limit of 30 is twice the expected count and stops the loop if the state does not
    // advance.
    while (handler() == addr::fade_rows && frames < 30) {
        run();
        ++frames;
    }
    EXPECT_EQ(frames, 15);
    const auto objects = task_objects();
    EXPECT_EQ(mem.u8(objects[1] + 0x22), 0);
    EXPECT_EQ(mem.u8(objects[0] + 0x22), 0) << "the first icon follows the second";
    for (size_t i = 2; i < 6; ++i) EXPECT_EQ(mem.u8(mem.u32(objects[i] + 0x30) + 0x0B), 15) << "object " << i;
    EXPECT_EQ(handler(), addr::close_phase5);
}

// Kinds 0, 1 and 2 release the menu: button repeat, latch and main task pointer are cleared. Kinds
// 3 and 4 leave these alone. The rest goes by state: close_task clears the auxiliary task pointer
// for kind 3 too, while close_phase5 keeps it, writes phase 5 and drops the low status bits, 0x85
// to 0x80.
TEST_F(CommandTurnScreens, ClosesReleaseTheMenuOnlyForPlayerKinds) {
    struct Case { uint32_t state; uint8_t kind; bool released; uint8_t phase; uint8_t status_after; uint32_t aux_after; };
    const std::vector<Case> cases = {
        {addr::close_task, 0, true, 0, 0x85, 0},    {addr::close_task, 2, true, 0, 0x85, 0},
        {addr::close_task, 3, false, 0, 0x85, 0},   {addr::close_phase5, 1, true, 5, 0x80, 0x80301234},
        {addr::close_phase5, 4, false, 5, 0x80, 0x80301234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // A child task made for each case is closed instead of the fixture's own task, which the
        // later cases still need as parent.
        const uint32_t t = call(velquora::section_6::create_task_address, {command_task, hud_descriptors}).v0_u32();
        ASSERT_NE(t, 0u);
        mem.write_u32(t + 0x90, fighter_model_a);
        mem.write_u32(t + 0x98, record_a);
        mem.write_u8(fighter_model_a + 0x74, c.kind);
        mem.write_u8(record_a + 0x31, 0x85);
        mem.write_u8(gs + 0x1031, 0);
        mem.write_u8(g::menu_once_latch, 1);
        mem.write_u32(g::overlay20_main_task, t);
        mem.write_u32(g::overlay20_aux_task, 0x80301234);
        auto clear_repeat = patched(velquora::section_6::clear_button_repeat_all_address, velquora::section_6::clear_button_repeat_all);
        // With the destroy call recorded and not carried out, the test can check which task was
        // passed to it and that it was called once.
        auto destroy = patched(velquora::section_6::destroy_task_address, velquora::section_6::destroy_task);
        call(c.state, {t, task_object_array});
        EXPECT_EQ(clear_repeat->calls().size(), c.released ? 1u : 0u);
        EXPECT_EQ(mem.u8(g::menu_once_latch), c.released ? 0 : 1);
        EXPECT_EQ(mem.u32(g::overlay20_main_task), c.released ? 0u : t);
        EXPECT_EQ(mem.u32(g::overlay20_aux_task), c.aux_after);
        EXPECT_EQ(mem.u8(gs + 0x1031), c.phase);
        EXPECT_EQ(mem.u8(record_a + 0x31), c.status_after);
        ASSERT_EQ(destroy->calls().size(), 1u);
        EXPECT_EQ(destroy->calls()[0].a0, t);
        // The fake has to go first; after that the call reaches the real routine, and the child is
        // given back before the next case makes another.
        destroy.reset();
        call(velquora::section_6::destroy_task_address, {t});
    }
}

}  // namespace

namespace {

using namespace fight_test;
namespace g = velquora::globals;

// Both neighbours are replaced by recording fakes, so the tests check which commits call them and
// with what arguments, not what they do to a record.
class CommandTurnCommits : public CommandTurnTest {
protected:
    void SetUp() override {
        CommandTurnTest::SetUp();
        levels = patched(velquora::section_11::setup_action_sequence_address, velquora::section_11::setup_action_sequence);
        classify = patched(0x80376BE4, velquora::section_156::classify_combatant_action);
        // The task's table: entry e's technique is action record 30 + e.
        mem.write_u32(command_task + 0xB0, 0x8038CE18);
        for (uint32_t e = 0; e < 12; ++e) {
            // Entries are 8 bytes long and start 4 bytes into the table, with the technique in
            // their second word, so entry 1 has its technique at +0x10.
            mem.write_u32(0x8038CE18 + 4 + 8 * e + 4, action_entry(30 + e));
            // Byte 10 of an action record is what a commit writes as the action, so entry 1 shows
            // up as technique record 31 with action 61.
            mem.write_u8(action_entry(30 + e) + 10, static_cast<uint8_t>(60 + e));
        }
    }
    void TearDown() override {
        // Both fakes are removed before the base TearDown, in the reverse order of their making.
        classify.reset();
        levels.reset();
        CommandTurnTest::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> levels, classify;
};

// A commit waits through counter 31 and acts from 32 on. The list takes its entry from cursor and
// page, five to a page: cursor 2 on page 2 is 2 + 5 = 7, technique record 37. Class 9 uses the
// cursor alone and sets up a level just on branch 1. The level choice passes the cursor as the
// level and leaves technique and action untouched.
TEST_F(CommandTurnCommits, TimedCommitsWriteTheRecordOfTheKind) {
    struct Case {
        const char* name;
        uint32_t state;
        uint8_t kind;
        int cursor, page;
        uint8_t branch;
        uint16_t counter;
        bool waits;
        uint32_t technique;  // +0x2D4 after, 0 untouched
        int cls, action;     // -1 untouched
        std::vector<uint32_t> level_calls;  // a1, a2 pairs
        size_t classified;
    };
    const std::vector<Case> cases = {
        {"list entry waits at 31", addr::commit_list, 0, 1, 1, 0, 31, true, 0, -1, -1, {}, 0},
        {"list entry 1 of page 1", addr::commit_list, 0, 1, 1, 0, 32, false, action_entry(31), -1, 61, {}, 1},
        {"list entry 7 of page 2 for kind 1", addr::commit_list, 1, 2, 2, 0, 40, false, action_entry(37), -1, 67, {}, 1},
        {"class 9 on branch 1", addr::commit_class9, 2, 0, 1, 1, 32, false, action_entry(30), 9, 60, {0, 1}, 0},
        {"class 9 on branch 2", addr::commit_class9, 0, 4, 1, 2, 32, false, action_entry(34), 9, 64, {}, 0},
        {"level choice", addr::commit_level, 0, 3, 1, 0, 32, false, 0, 10, -1, {3, 0}, 0},
        {"level choice waits", addr::commit_level, 0, 3, 1, 0, 5, true, 0, -1, -1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears both records first, so the 0 expected for an untouched technique is not left over
        // from the previous case.
        clear_records();
        levels->clear_calls();
        classify->clear_calls();
        // The 0xEE marks class and action in both records; where a row has -1, the mark must still
        // be there after the run.
        mem.write_u8(record_a + 0x2D8, 0xEE);
        mem.write_u8(record_b + 0x2D8, 0xEE);
        mem.write_u8(record_a + 0x2D9, 0xEE);
        mem.write_u8(record_b + 0x2D9, 0xEE);
        mem.write_u8(fighter_model_a + 0x74, c.kind);
        set_task_u8(0xA5, c.cursor);
        set_task_u8(0xA1, c.page);
        mem.write_u8(g::menu_branch_byte, c.branch);
        // Starts at 1 so that the step to 2 made by the class 9 commit can be seen below.
        mem.write_u8(g::menu_fourth_count_byte, 1);
        mem.write_u16(command_task + 0xAC, c.counter);
        install(c.state);
        run();
        // Kinds 0 and 2 commit into the first record, the others into the second.
        const uint32_t target = (c.kind & ~2) != 0 ? record_b : record_a, untouched = target == record_a ? record_b : record_a;
        EXPECT_EQ(handler(), c.waits ? c.state : addr::mark_ready);
        EXPECT_EQ(mem.u32(target + 0x2D4), c.technique);
        EXPECT_EQ(mem.u8(target + 0x2D8), c.cls < 0 ? 0xEE : c.cls);
        EXPECT_EQ(mem.u8(target + 0x2D9), c.action < 0 ? 0xEE : c.action);
        EXPECT_EQ(mem.u32(untouched + 0x2D4), 0u);
        // The level and second argument of each call go into one flat list, so a row's {3, 0}
        // means a single call with a1 3 and a2 0, and an empty list means no call.
        std::vector<uint32_t> level_args;
        for (const auto& k : levels->calls()) {
            EXPECT_EQ(k.a0, target);
            level_args.push_back(k.a1);
            level_args.push_back(k.a2);
        }
        EXPECT_EQ(level_args, c.level_calls);
        EXPECT_EQ(classify->calls().size(), c.classified);
        // Both class 9 rows leave the branch at 2, whether they began on 1 or 2.
        if (c.state == addr::commit_class9) {
            EXPECT_EQ(mem.u8(g::menu_branch_byte), 2);
            EXPECT_EQ(mem.u8(g::menu_fourth_count_byte), 2);
        }
    }
}

// The restore copies byte +0x375 over +0x376, so 1 becomes 4. The finish then goes by the
// committed class: 10 sets up a level from the action byte, 5 looks up the technique of action 7,
// and 11 and 12 close the task. In the class 11 row the own record also becomes ready, its status
// going from 0x05 to 0x80, and +0x1035 is set.
TEST_F(CommandTurnCommits, RestoreAndFinishByClass) {
    mem.write_u8(record_a + 0x375, 4);
    mem.write_u8(record_a + 0x376, 1);
    run(addr::commit_restore);
    EXPECT_EQ(mem.u8(record_a + 0x376), 4);
    EXPECT_EQ(handler(), addr::mark_ready);
    struct Case { uint8_t kind, cls, own_class; uint32_t next; uint32_t technique; uint8_t flag_1035, own_status; size_t levels; };
    const std::vector<Case> cases = {
        {0, 10, 10, addr::mark_ready, 0, 0, 0x05, 1},
        {3, 11, 12, addr::close_task, 0, 1, 0x80, 0},
        {3, 12, 3, addr::close_task, 0, 0, 0x05, 0},
        {1, 5, 0, addr::mark_ready, action_entry(7), 0, 0x05, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.cls));
        clear_records();
        levels->clear_calls();
        mem.write_u8(gs + 0x1035, 0);
        mem.write_u8(fighter_model_a + 0x74, c.kind);
        // This repeats the rule of the timed commits: kinds 1 and 3 have their class and action
        // read from the second record.
        const uint32_t target = (c.kind & ~2) != 0 ? record_b : record_a;
        mem.write_u8(target + 0x2D8, c.cls);
        mem.write_u8(target + 0x2D9, 7);
        // Skipped when the target is the first record itself, where it would overwrite the class
        // under test.
        if (target != record_a) mem.write_u8(record_a + 0x2D8, c.own_class);
        // Two of the low bits are set and the ready bit is clear, so a finish that marks the side
        // ready changes both parts of the byte.
        mem.write_u8(record_a + 0x31, 0x05);
        install(addr::finish_by_class);
        run();
        EXPECT_EQ(handler(), c.next);
        EXPECT_EQ(mem.u32(target + 0x2D4), c.technique);
        EXPECT_EQ(mem.u8(gs + 0x1035), c.flag_1035);
        EXPECT_EQ(mem.u8(record_a + 0x31), c.own_status);
        ASSERT_EQ(levels->calls().size(), c.levels);
        if (c.levels != 0) {
            EXPECT_EQ(levels->calls()[0].a1, 7u) << "the record's action byte";
        }
    }
}

}  // namespace
