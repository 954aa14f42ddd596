// After a fight: the counted slots and the children made from the level tally
// 32 frames apart, the wait and hand-over, the paged list's delay and advance
// (time-out, holding, pressing, page clear every five lines, the end), the
// framed item window's timeline, and the choice menu's delay, opening and
// cursor.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;

constexpr uint32_t take_slot = 0x803831B8, spawn_children = 0x80383210, wait_hand_over = 0x803833A8, group_step = 0x803832F4;
constexpr uint32_t list_delay = 0x803847DC, list_advance = 0x80384948, row_state = 0x8038481C, list_end = 0x80384AB4;
constexpr uint32_t open_window = 0x80384BF8, close_window = 0x80384E4C, finish_window = 0x80384ED0;
constexpr uint32_t menu_delay = 0x80385018, open_menu = 0x80385060, run_menu = 0x80385208, menu_confirmed = 0x8038540C;
constexpr uint32_t tally = 0x80240730, pad_one = 0x80089474;
constexpr uint32_t child_descriptor = 0x80389B28, follow_up = 0x80389B50, own_descriptor = 0x80388030;
// With 0x40 bytes to a record, 16 objects fit before the kinds begin; the largest test here uses
// seven.
constexpr uint32_t objects = 0x80310000, kinds = 0x80310400;

uint32_t object(uint32_t i) { return objects + 0x40 * i; }
uint32_t kind(uint32_t i) { return kinds + 0x40 * i; }

// Tests in this fixture put a task straight into the state they want to look at, instead of
// playing through the states before it. Printing and object destruction are faked, so their
// recorded arguments are what the tests check.
class ResultLists : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        print = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::print_text_address, velquora::section_6::print_text);
        destroy_object = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::destroy_object_address, velquora::section_6::destroy_object);
        sound = &neighbours->sound;
        // The 36 bytes cover the fields the tests use: the six slot counts at +0x14, the list
        // length at +0x20, the number of children at +0x21 and the hand-over flag at +0x22. A test
        // sets just the ones it needs.
        for (uint32_t i = 0; i < 0x24; ++i) mem.write_u8(tally + i, 0);
        // The handler word is 0 in these three descriptors, so a child or follow-up made from them
        // has no state of its own to run, and its id at +0x10 shows which descriptor it came from.
        mem.write_words(child_descriptor, {0x00157701, 0x40, 0, 0, 0});
        mem.write_words(follow_up, {0x00157702, 0x40, 0, 0, 0});
        mem.write_words(own_descriptor, {0x00157703, 0x40, 0, 0, 0});
        // These two words take in the held buttons at +2 and the newly pressed ones at +4, so no
        // wait is cut short unless a test writes a button.
        mem.write_u32(pad_one, 0);
        mem.write_u32(pad_one + 4, 0);
    }
    void TearDown() override {
        destroy_object.reset();
        print.reset();
        Section156Test::TearDown();
    }
    uint32_t task_in(uint32_t state, uint32_t n_objects = 0) {
        const uint32_t t = testbench::call_guest(rdram(), &ctx, velquora::section_6::create_task_address, {task_a, own_descriptor}).v0_u32();
        // The state at +0x1C replaces the descriptor's empty handler, so the next frame runs it.
        // Counters such as +0xB0 and +0xA9 are left for the caller to set.
        mem.write_u32(t + 0x1C, state);
        for (uint32_t i = 0; i < n_objects; ++i) add_sprite_object(t, object(i), kind(i));
        return t;
    }
    void drop(uint32_t t) {
        // The object field is emptied before the task is destroyed, and the destroy is skipped
        // when task_a has no child left, as after a task that has ended itself. The check does not
        // compare the child with t, so t should be the sole child.
        mem.write_u32(t + 0x24, 0);
        if (!children_of(task_a).empty()) testbench::call_guest(rdram(), &ctx, velquora::section_6::destroy_task_address, {t});
    }
    std::vector<uint32_t> destroyed_objects() const {
        std::vector<uint32_t> v;
        for (const testbench::RecordedCall& c : destroy_object->calls()) v.push_back(c.a0);
        return v;
    }
    std::unique_ptr<testbench::PatchedEntryFake> print, destroy_object;
    testbench::PatchedEntryFake* sound = nullptr;
};

TEST_F(ResultLists, TheCountedSlotsInStatOrder) {
    const uint32_t t = task_in(0);
    const uint8_t counts[6] = {2, 0, 1, 0, 0, 0};
    for (uint32_t k = 0; k < 6; ++k) mem.write_u8(tally + 0x14 + k, counts[k]);
    std::vector<uint32_t> got;
    for (int i = 0; i < 4; ++i)
        got.push_back(testbench::call_guest(rdram(), &ctx, take_slot, {t, tally + 0x14 + mem.u8(t + 0x9C)}).v0_u32());
    // With counts 2, 0, 1 the first slot is given twice, slot 1 is passed over, slot 2 is given
    // once, and 6, one past the last slot, says that nothing is left.
    EXPECT_EQ(got, (std::vector<uint32_t>{0, 0, 2, 6}));
    EXPECT_EQ(mem.u8(t + 0x9C), 6);
}

TEST_F(ResultLists, AChildEvery32FramesThenTheWaitOrTheHandOver) {
    for (uint8_t hand_over : {0, 1}) {
        const uint8_t counts[6] = {2, 0, 1, 0, 0, 0};
        // The counts are written again in each round, so the second one does not depend on what
        // the first left in the tally. The 3 at +0x21 is their sum, 2 + 1.
        for (uint32_t k = 0; k < 6; ++k) mem.write_u8(tally + 0x14 + k, counts[k]);
        mem.write_u8(tally + 0x21, 3);
        mem.write_u8(tally + 0x22, hand_over);
        const uint32_t t = task_in(spawn_children);
        std::vector<int> frames_of_children;
        for (int f = 1; f <= 70 && handler_of(t) == spawn_children; ++f) {
            const size_t before = children_of(t).size();
            frame();
            if (children_of(t).size() != before) frames_of_children.push_back(f);
        }
        // The first child comes at once and the others 32 frames apart: 1, 1 + 32 = 33 and 33 + 32
        // = 65. The limit of 70 frames leaves a little room after the last one.
        EXPECT_EQ(frames_of_children, (std::vector<int>{1, 33, 65}));
        std::vector<uint32_t> stats;
        for (uint32_t c : children_of(t)) stats.push_back(mem.u8(c + 0xA9));
        // Sorting keeps the check independent of the order in which children_of lists the
        // children; what counts is that stat 0 appears twice and stat 2 once.
        std::sort(stats.begin(), stats.end());
        EXPECT_EQ(stats, (std::vector<uint32_t>{0, 0, 2}));
        // The flag at +0x22 picks the next state: nonzero goes to group_step, zero to the plain
        // wait. In both cases the counter starts at 31 and the two indices are back at 0.
        EXPECT_EQ(handler_of(t), hand_over != 0 ? group_step : wait_hand_over);
        EXPECT_EQ(mem.u8(t + 0xA9), 0);
        EXPECT_EQ(mem.u8(t + 0x9C), 0);
        EXPECT_EQ(mem.u16(t + 0xB0), 31);
        // The handler is cleared and the task destroyed, so that the second round starts with a
        // new task under task_a.
        mem.write_u32(t + 0x1C, 0);
        testbench::call_guest(rdram(), &ctx, velquora::section_6::destroy_task_address, {t});
    }
}

TEST_F(ResultLists, TheWaitEndsWhenItsCounterRunsOutOrOnAOrZ) {
    const uint32_t t = task_in(wait_hand_over);
    mem.write_u16(t + 0xB0, 31);
    int n = 0;
    while (n < 40 && children_of(task_a).size() == 1 && children_of(task_a)[0] == t) frame(), ++n;
    // The frame that finds the counter at 0 ends the wait, so a start of 31 takes 32 frames. The
    // loop stops when t is no longer the sole child of task_a.
    EXPECT_EQ(n, 32);
    ASSERT_EQ(children_of(task_a).size(), 1u);
    EXPECT_EQ(mem.u32(children_of(task_a)[0] + 0x10), 0x00157702u) << "the follow-up under the parent";
    // The follow-up is removed so that the second wait is again the first child of task_a, the one
    // read at the end.
    testbench::call_guest(rdram(), &ctx, velquora::section_6::destroy_task_address, {children_of(task_a)[0]});
    const uint32_t u = task_in(wait_hand_over);
    mem.write_u16(u + 0xB0, 31);
    // One frame passes without a button first, so the change in the next frame can come only from
    // the press, with the counter still far from 0.
    frame();
    mem.write_u16(pad_one + 4, 0x8000);
    frame();
    EXPECT_EQ(mem.u32(children_of(task_a)[0] + 0x10), 0x00157702u) << "A ends the wait";
}

TEST_F(ResultLists, TheListDelayAndAdvance) {
    const uint32_t t = task_in(list_delay);
    mem.write_u16(t + 0xB0, 2);
    // A counter of 2 holds the state for two frames, and the third frame, which finds it at 0,
    // moves on.
    frames(2);
    EXPECT_EQ(handler_of(t), list_delay);
    frame();
    EXPECT_EQ(handler_of(t), row_state);
    drop(t);
    // Twelve entries keep the end of the list out of reach, since the highest row starts at 8 and
    // advances to 9.
    mem.write_u8(tally + 0x20, 12);
    // {shown before, counter, held, pressed, advances}
    const std::tuple<uint8_t, int16_t, uint16_t, uint16_t, bool> rows[] = {
        {1, 5, 0x8000, 0, true}, {1, 5, 0x2000, 0, true}, {4, 5, 0x8000, 0, false}, {4, 5, 0, 0x2000, true}, {8, 5, 0x8000, 0x8000, true},
        {2, 5, 0, 0, false}, {4, 0, 0, 0, true}, {1, 5, 0x0010, 0, false}};
    for (const auto& [before, counter, held, pressed, advances] : rows) {
        const uint32_t u = task_in(list_advance);
        mem.write_u8(u + 0xA9, before);
        mem.write_u16(u + 0xB0, static_cast<uint16_t>(counter));
        mem.write_u16(pad_one + 2, held);
        mem.write_u16(pad_one + 4, pressed);
        // The handler is called directly, not through a frame, so each row sees exactly one step
        // of it.
        call_handler(list_advance, u);
        EXPECT_EQ(mem.u8(u + 0xA9), advances ? before + 1 : before) << int{before} << " " << counter << " " << held << " " << pressed;
        EXPECT_EQ(handler_of(u), advances ? row_state : list_advance);
        // The counter goes down by one whether or not the list advances, and from 0 it goes to -1,
        // which reads back as 0xFFFF.
        EXPECT_EQ(mem.u16(u + 0xB0), static_cast<uint16_t>(counter == 0 ? -1 : counter - 1));
        drop(u);
    }
}

TEST_F(ResultLists, EveryFifthLineClearsThePageAndTheLastEndsTheList) {
    mem.write_u8(tally + 0x20, 7);
    const uint32_t t = task_in(list_advance, 7);
    // Index 4 is the fifth line, and the zero counter forces the advance to 5 by time-out, with no
    // button involved.
    mem.write_u8(t + 0xA9, 4);
    mem.write_u16(t + 0xB0, 0);
    call_handler(list_advance, t);
    std::vector<std::vector<uint32_t>> clears;
    for (const testbench::RecordedCall& c : print->calls()) clears.push_back({c.a0, c.a1, c.a2, c.a3});
    EXPECT_EQ(clears, (std::vector<std::vector<uint32_t>>{{4, 0, 0, 0x8038CB1C}, {3, 0, 0, 0x8038CB1C}, {2, 0, 0, 0x8038CB1C},
                                                          {1, 0, 0, 0x8038CB1C}, {0, 0, 0, 0x8038CB1C}}));
    // Five of the seven objects go, from the last one down to object 2; objects 0 and 1, which
    // come before the page's rows, stay.
    EXPECT_EQ(destroyed_objects(), (std::vector<uint32_t>{object(6), object(5), object(4), object(3), object(2)}));
    EXPECT_EQ(handler_of(t), row_state);
    // From index 6 the advance reaches 7, the length of the list, so the list ends instead of
    // showing another row and its end state gets a counter of 200.
    mem.write_u8(t + 0xA9, 6);
    mem.write_u16(t + 0xB0, 0);
    call_handler(list_advance, t);
    EXPECT_EQ(handler_of(t), list_end);
    EXPECT_EQ(mem.u16(t + 0xB0), 200);
    drop(t);
    mem.write_u8(tally + 0x20, 1);
    const uint32_t u = task_in(list_advance);
    mem.write_u16(u + 0xB0, 0);
    call_handler(list_advance, u);
    EXPECT_EQ(handler_of(u), list_end) << "a list of one entry ends at its first advance";
}

TEST_F(ResultLists, TheItemWindowsTimeline) {
    testbench::PatchedEntryFake item(velquora::section_11::get_item_data_word_address, velquora::section_11::get_item_data_word);
    item.script_returns({}, static_cast<int32_t>(0x80780011u));
    testbench::PatchedEntryFake release(velquora::section_11::release_resource_id_address, velquora::section_11::release_resource_id);
    testbench::PatchedEntryFake pieces(velquora::section_17::spawn_bank_object_overlay17_address, velquora::section_17::spawn_bank_object_overlay17);
    std::vector<std::string> events;
    uint32_t t = 0;
    pieces.on_call([&](uint8_t*, zephr_context*) {
        // The call has already been recorded when the callback runs, so the size less one is the
        // index of the current piece.
        const uint32_t i = static_cast<uint32_t>(pieces.calls().size()) - 1;
        add_sprite_object(t, object(i), kind(i));
        // The fill comes after add_sprite_object and covers the whole record, so any byte that
        // still reads 0x55 later was not touched by the window code.
        for (uint32_t k = 0; k < 0x40; k += 4) mem.write_u32(kind(i) + k, 0x55555555);
    });
    destroy_object->on_call([&](uint8_t*, zephr_context*) { events.push_back("object"); });
    release.on_call([&](uint8_t*, zephr_context*) { events.push_back("release"); });
    t = task_in(open_window);
    // The item number at +0xA1 must come back as the argument of the item lookup, and the word
    // which that lookup returns must end up as the print's last checked argument.
    mem.write_u8(t + 0xA1, 17);
    mem.write_u8(task_a + 0xB3, 0);
    frame();
    ASSERT_EQ(print->calls().size(), 1u);
    const testbench::RecordedCall& p = print->calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2, p.a3, p.stack[0], p.stack[1], p.stack[2]}),
              (std::vector<uint32_t>{0, 1158, 176, 0x8038CB24, 4, 0, 0x80780011}));
    EXPECT_EQ(item.calls()[0].a0, 17u);
    ASSERT_EQ(pieces.calls().size(), 3u);
    // Ten values are compared for each piece: a2, a3 and eight stack words, so the last two
    // columns stay unused. The pieces join up: 80 + 16 = 96 and 96 + 128 = 224. The tenth value is
    // the piece's index.
    const uint32_t want[3][12] = {{102, 80, 166, 16, 32, 0, 0, 255, 203, 0}, {118, 96, 166, 128, 32, 0, 0, 255, 203, 1},
                                  {102, 224, 166, 16, 32, 0, 0, 255, 203, 2}};
    for (uint32_t i = 0; i < 3; ++i) {
        const testbench::RecordedCall& c = pieces.calls()[i];
        std::vector<uint32_t> got{c.a2, c.a3};
        got.insert(got.end(), c.stack, c.stack + 8);
        EXPECT_EQ(got, std::vector<uint32_t>(want[i], want[i] + 10)) << "piece " << i;
        EXPECT_EQ(c.a0, t);
        // Both colours are set to grey levels, 192 for the first and 0 for the second, while the
        // alpha bytes at +11 and +15 keep the fill value.
        EXPECT_EQ((std::vector<uint32_t>{mem.u8(kind(i) + 8), mem.u8(kind(i) + 9), mem.u8(kind(i) + 10), mem.u8(kind(i) + 11),
                                         mem.u8(kind(i) + 12), mem.u8(kind(i) + 13), mem.u8(kind(i) + 14), mem.u8(kind(i) + 15)}),
                  (std::vector<uint32_t>{192, 192, 192, 0x55, 0, 0, 0, 0x55}));
    }
    EXPECT_EQ(handler_of(t), close_window);
    int shown = 0;
    while (handler_of(t) == close_window && shown < 100) frame(), ++shown;
    EXPECT_EQ(shown, 62) << "61 frames shown, closed on the next";
    EXPECT_EQ(print->calls().back().a3, 0x8038CB2C);
    EXPECT_EQ(destroyed_objects(), (std::vector<uint32_t>{object(2), object(1), object(0)}));
    // The faked destroy leaves the task's object field as it was, so the test empties it by hand;
    // the event list below allows just three object destructions.
    mem.write_u32(t + 0x24, 0);
    int closed = 0;
    while (!children_of(task_a).empty() && closed < 20) {
        // The flag is checked before each frame, so telling the parent too early fails here, not
        // just at the end.
        EXPECT_EQ(mem.u8(task_a + 0xB3), 0);
        frame(), ++closed;
    }
    EXPECT_EQ(closed, 7) << "the parent is told seven frames after the text is cleared";
    EXPECT_EQ(mem.u8(task_a + 0xB3), 1);
    ASSERT_EQ(release.calls().size(), 1u);
    EXPECT_EQ(release.calls()[0].a0, 193u);
    // The resource must be released after the last object is gone, and the shared event list is
    // what shows this order across the two fakes.
    EXPECT_EQ(events, (std::vector<std::string>{"object", "object", "object", "release"}));
}

// The menu reads its buttons from gs instead of the pad words: +0xA0 and +0xA8 for the first
// controller, +0xC0 and +0xC8, 0x20 bytes further on, for the second. SetUp clears all four so
// that the cursor does not move on its own.
class ChoiceMenu : public ResultLists {
protected:
    void SetUp() override {
        ResultLists::SetUp();
        load = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::request_resource_load_checked_address,
                                                             velquora::section_11::request_resource_load_checked);
        bar = std::make_unique<testbench::PatchedEntryFake>(0x80384F24, s156::spawn_frame_tile_image);
        repeat = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::set_button_repeat_address, velquora::section_6::set_button_repeat);
        for (uint32_t at : {0xA0u, 0xA8u, 0xC0u, 0xC8u}) mem.write_u16(gs + at, 0);
    }
    void TearDown() override {
        repeat.reset();
        bar.reset();
        load.reset();
        ResultLists::TearDown();
    }
    size_t move_sounds() const {
        // Only sound 768, the one for a cursor move, is counted, so other sounds do not disturb
        // the totals.
        size_t n = 0;
        for (uint32_t id : neighbours->sounds()) n += id == 768 ? 1 : 0;
        return n;
    }
    std::unique_ptr<testbench::PatchedEntryFake> load, repeat;
    std::unique_ptr<testbench::RecordingFake> bar;
};

TEST_F(ChoiceMenu, TheDelayTheLoadAndTheDrawing) {
    const uint32_t t = task_in(menu_delay);
    int n = 0;
    while (handler_of(t) == menu_delay && n < 200) frame(), ++n;
    EXPECT_EQ(n, 101);
    EXPECT_EQ(mem.u16(t + 0xB0), 0);
    // Two refusals and then success: nothing may be drawn in the first two frames, and the third
    // draws the whole menu and hands over to run_menu.
    load->script_returns({0, 0}, 1);
    frames(2);
    EXPECT_TRUE(bar->calls().empty()) << "the resource is asked for again";
    EXPECT_EQ(load->calls()[0].a0, t);
    EXPECT_EQ(load->calls()[0].a1, 303u);
    EXPECT_EQ(load->calls()[0].a2, 0u);
    frame();
    std::vector<std::vector<uint32_t>> pieces;
    for (const testbench::RecordedCall& c : bar->calls()) pieces.push_back({c.a1, c.a2, c.a3});
    // The frame is a row of tiles 16 apart, from 100 to 180: tile 0 opens it, four of tile 1 fill
    // it and tile 2 closes it.
    EXPECT_EQ(pieces, (std::vector<std::vector<uint32_t>>{{100, 124, 0}, {116, 124, 1}, {132, 124, 1}, {148, 124, 1}, {164, 124, 1}, {180, 124, 2}}));
    std::vector<std::vector<uint32_t>> prints;
    for (const testbench::RecordedCall& c : print->calls()) prints.push_back({c.a0, c.a1, c.a2, c.a3, c.stack[0]});
    // The three choices are 12 apart, at 128, 140 and 152. The fourth print is the cursor mark at
    // 106, beside the first choice.
    EXPECT_EQ(prints, (std::vector<std::vector<uint32_t>>{{10, 118, 128, 0x8038CB30, 1}, {11, 118, 140, 0x8038CB40, 1},
                                                          {12, 118, 152, 0x8038CB50, 1}, {13, 106, 128, 0x8038CB5C, 1}}));
    EXPECT_EQ(print->calls()[3].stack[2], 8u);
    ASSERT_EQ(repeat->calls().size(), 2u);
    // The upper half of the mask, 0x0C00, joins 0x0800 and 0x0400, the two bits that move the
    // cursor, and the last argument selects controller 0 or 1.
    EXPECT_EQ((std::vector<uint32_t>{repeat->calls()[0].a0, repeat->calls()[0].a1, repeat->calls()[0].a2, repeat->calls()[0].a3,
                                     repeat->calls()[1].a3}),
              (std::vector<uint32_t>{0x0C000000, 10, 3, 0, 1}));
    EXPECT_EQ(handler_of(t), run_menu);
}

TEST_F(ChoiceMenu, TheCursorWrapsAndEitherControllerMovesAndConfirms) {
    const uint32_t t = task_in(run_menu);
    // {cursor, +0xA8, +0xC8, cursor after, sounds, last mark's y and format}
    const std::tuple<int16_t, uint16_t, uint16_t, int16_t, size_t, uint32_t, uint32_t> rows[] = {
        {0, 0x800, 0, 2, 1, 152, 0x8038CB68}, {2, 0, 0x400, 0, 1, 128, 0x8038CB74}, {1, 0x400, 0, 2, 1, 152, 0x8038CB74},
        {1, 0x800, 0x400, 1, 2, 140, 0x8038CB74}, {0, 0xC00, 0, 0, 2, 128, 0x8038CB74}};
    for (const auto& [before, first, second, after, sounds, y, format] : rows) {
        neighbours->sound.clear_calls();
        print->clear_calls();
        // The cursor is kept in the parent at +0xA4, not in the menu's own task.
        mem.write_u16(task_a + 0xA4, static_cast<uint16_t>(before));
        mem.write_u16(gs + 0xA8, first);
        mem.write_u16(gs + 0xC8, second);
        call_handler(run_menu, t);
        EXPECT_EQ(mem.u16(task_a + 0xA4), static_cast<uint16_t>(after)) << before << " " << first << " " << second;
        EXPECT_EQ(move_sounds(), sounds);
        ASSERT_FALSE(print->calls().empty());
        // A frame with two moves can print more than one mark, so the last print is the one that
        // has to match the final cursor.
        const testbench::RecordedCall& m = print->calls().back();
        EXPECT_EQ((std::vector<uint32_t>{m.a0, m.a1, m.a2, m.a3, m.stack[0], m.stack[1], m.stack[2]}), (std::vector<uint32_t>{13, 106, y, format, 1, 1, 8}));
        EXPECT_EQ(handler_of(t), run_menu);
    }
    // A confirmation on the second controller in the frame of a move confirms the moved cursor.
    neighbours->sound.clear_calls();
    mem.write_u16(task_a + 0xA4, 0);
    // The move takes the cursor from 0 to 1, so the confirmed mark is expected at 128 + 12 = 140,
    // in another format and with 4 where the plain mark has 8. The move's sound 768 comes before
    // the confirmation's 260.
    mem.write_u16(gs + 0xA8, 0x400);
    mem.write_u16(gs + 0xC8, 0);
    mem.write_u16(gs + 0xC0, 0x8000);
    call_handler(run_menu, t);
    const testbench::RecordedCall& m = print->calls().back();
    EXPECT_EQ((std::vector<uint32_t>{m.a2, m.a3, m.stack[2]}), (std::vector<uint32_t>{140, 0x8038CB80, 4}));
    EXPECT_EQ(neighbours->sounds(), (std::vector<uint32_t>{768, 260}));
    EXPECT_EQ(mem.u16(t + 0xB0), 20);
    EXPECT_EQ(handler_of(t), menu_confirmed);
}

}  // namespace
