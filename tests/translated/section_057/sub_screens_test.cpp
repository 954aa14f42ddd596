// The title's sub-screens on the title main task: each opens, moves its
// cursor, marks values, goes back, and ends in its game-mode request through
// the real request_game_mode; the pak screens' own routines are recorded
// with scripted results.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "testbench/section57.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_057.h"

namespace {

using testbench::PatchedEntryFake;
namespace f = testbench::section57_fixture;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s57 = velquora::section_57;

// Base that the tests add field offsets to. Offset 0x1D is the level byte, 0x34C the two-valued
// setting, and the halfword at 4 supplies the scene number when a loaded game starts.
constexpr uint32_t game_state = 0x801BBBF0;

// One recorded print call. The defaulted comparison includes `argument`, so a Line written without
// it matches just what lines(false) returns, where the field is -1 as well.
struct Line {
    uint32_t slot, x, y, text;
    int32_t argument = -1;  // -1: none checked
    bool operator==(const Line&) const = default;
};
// Lets a failed comparison show readable values: the text address in hex, the coordinates and the
// argument in decimal. The switches between hex and dec are needed because the base sticks to the
// stream until it is changed.
std::ostream& operator<<(std::ostream& os, const Line& l) {
    return os << std::hex << "{" << l.slot << ", " << std::dec << l.x << ", " << l.y << ", 0x" << std::hex << l.text
              << ", " << std::dec << l.argument << "}";
}

// Drives a title task that starts with handler 0. A test installs a screen's handler and then
// calls it directly, one call per frame, so other tasks, such as a fade, don't advance and their
// state has to be written by hand. The pak menu chain test is the exception: it runs a task of its
// own on the walk with frame().
class SubScreens : public testbench::Section57Test {
protected:
    void SetUp() override {
        Section57Test::SetUp();
        boot();
        title = create_root_task(0);
        // The title's start handler doesn't run in this fixture, so the word naming the main task
        // is filled in here.
        mem.write_u32(f::title_main_task, title);
        mem.write_u16(0x80037754, 1);
        // Starts from an empty request, so that a later request()[0] of 0 means no mode was
        // requested.
        clear_request();
    }
    // One frame of the title task's current handler, with controller 0's buttons.
    void run(uint16_t pressed = 0, uint16_t repeat = 0) {
        // The handler is looked up at the time of the call, so one installed during this run takes
        // effect in the next. The closing pad(0) keeps a press from leaking into a later run or
        // frame.
        pad(pressed, repeat);
        call(handler_of(title), {title, uint32_t{0x8008DA88}});
        pad(0);
    }
    // Installs a screen's setup handler and runs it for one frame without input. The print record
    // is cleared first, so lines() afterwards holds just what the setup printed, with index 0 its
    // first line.
    void open(uint32_t handler) {
        call(s6::set_task_handler_address, {title, handler});
        print->clear_calls();
        run();
    }
    // The printed lines since the last clear; `arguments` says which lines carry a checked argument.
    std::vector<Line> lines(bool with_arguments) const {
        // The text arguments sit in a0 to a3, and the optional fifth one is the first stack word.
        // The record can't tell whether a caller passed that word, so the test has to ask for it.
        // Asking applies to all lines at once, which is why tests index single lines when they
        // check marks.
        std::vector<Line> out;
        for (const auto& c : print->calls())
            out.push_back({c.a0, c.a1, c.a2, c.a3, with_arguments ? static_cast<int32_t>(c.stack[0]) : -1});
        return out;
    }
    // The sub-menus share this one byte, so a screen that doesn't set it in its setup inherits the
    // row left by the screen before.
    uint8_t cursor() const { return mem.u8(f::sub_menu_cursor); }
    uint32_t title = 0;
};

TEST_F(SubScreens, NewGameMenuRowsLevelScreenAndTheNewGameRequest) {
    open(s57::new_game_menu_setup_address);
    // Slot 0 is the highlight, drawn over the selected row: it has the same position as slot 1
    // because the cursor starts on row 0. The rows are 10 units apart, so row r is at y = 138 + 10
    // * r.
    EXPECT_EQ(lines(false), (std::vector<Line>{{0, 2000, 138, 0x801CED10}, {1, 2000, 138, 0x801CED20},
                                               {2, 2000, 148, 0x801CED2C}, {3, 2000, 158, 0x801CED38},
                                               {4, 0, 0, 0x801CED44}, {5, 0, 0, 0x801CED48}, {6, 0, 0, 0x801CED4C}}));
    EXPECT_EQ(handler_of(title), s57::new_game_menu_run_address);
    print->clear_calls();
    run(0, 0x0800);  // up from row 0 wraps to row 2
    EXPECT_EQ(cursor(), 2u);
    // A move reprints slot 0 alone, with row 2 at 138 + 20 = 158.
    EXPECT_EQ(lines(false), (std::vector<Line>{{0, 2000, 158, 0x801CED50}}));
    run(0, 0x0C00);  // up and down in one frame come back
    // Either order of the two moves ends on row 2 (2, 1, 2 or 2, 0, 2), so this pins that they
    // cancel, not which one comes first.
    EXPECT_EQ(cursor(), 2u);
    run(0x8000);  // row 2: back to the main menu
    EXPECT_EQ(handler_of(title), s57::back_to_main_menu_address);

    // The level screen: level 1 is row 1; confirming row 0 stores level 2 and marks it.
    mem.write_u8(game_state + 0x1D, 1);
    open(s57::level_menu_setup_address);
    // The rows run opposite to the levels: row = 2 - level. Level 1 therefore selects row 1, and
    // row 0 stands for level 2.
    EXPECT_EQ(cursor(), 1u);
    // The fifth argument carries the mark: 2 on the row of the stored level, 6 on the other two.
    // With level 1 stored, the middle row gets the 2.
    EXPECT_EQ(lines(true)[0], (Line{1, 2000, 138, 0x801CEF10, 6}));
    EXPECT_EQ(lines(true)[1], (Line{2, 2000, 148, 0x801CEF1C, 2}));
    EXPECT_EQ(lines(true)[2], (Line{3, 2000, 158, 0x801CEF28, 6}));
    EXPECT_EQ(lines(false)[3], (Line{0, 2000, 148, 0x801CEF58}));
    EXPECT_EQ(lines(false)[4], (Line{4, 2000, 168, 0x801CEF64}));
    // Moves the cursor from row 1 to row 0. The record is cleared after it, so the highlight line
    // of this move isn't counted with the lines of the confirm.
    run(0, 0x0800);
    print->clear_calls();
    run(0x8000);
    EXPECT_EQ(mem.u8(game_state + 0x1D), 2u);
    EXPECT_EQ(cursor(), 0u);
    // Confirming a level redraws the marks and stays on this screen; leaving takes the B button.
    EXPECT_EQ(handler_of(title), s57::level_menu_run_address);
    const auto marked = lines(true);
    // Stops the test here if lines are missing, since indexes 1 to 3 are read next. Those are the
    // three level rows, and the 2 has now moved to row 0 for level 2.
    ASSERT_EQ(marked.size(), 4u);
    EXPECT_EQ(marked[1], (Line{1, 2000, 138, 0x801CEF84, 2}));
    EXPECT_EQ(marked[2], (Line{2, 2000, 148, 0x801CEF90, 6}));
    EXPECT_EQ(marked[3], (Line{3, 2000, 158, 0x801CEF9C, 6}));
    // B and a level row in one frame: the level is stored and B's handler stays.
    run(0x4000 | 0x8000, 0x0400);
    // The repeat bit moves the cursor from row 0 to row 1 before the confirm is handled, so 2 - 1
    // = 1 is stored. Had the confirm come first, the level would have stayed 2.
    EXPECT_EQ(mem.u8(game_state + 0x1D), 1u);
    EXPECT_EQ(handler_of(title), s57::new_game_menu_setup_address);
    // A level above 2 prints no level rows and keeps the cursor.
    mem.write_u8(game_state + 0x1D, 7);
    // Preset to a value other than 0, so that a setup that reset the cursor would be noticed.
    mem.write_u8(f::sub_menu_cursor, 1);
    open(s57::level_menu_setup_address);
    EXPECT_EQ(print->calls().size(), 4u);
    // Without the three level rows, the highlight that was at index 3 above is now the first line.
    // Its y of 148 is row 1, the cursor kept from before.
    EXPECT_EQ(lines(false)[0], (Line{0, 2000, 148, 0x801CEF58}));

    // Row 0 of the new-game menu: the resident child task, the message, then mode 21 at scene 260.
    open(s57::new_game_menu_setup_address);
    // The menu's setup puts the cursor back on row 0, though the level screen left it at 1, so
    // this press takes the first row. Button 0x1000 confirms just as 0x8000 does.
    run(0x1000);
    EXPECT_NE(mem.u32(title + 0x08), 0u);
    EXPECT_EQ(handler_of(title), s57::new_game_message_start_address);
    auto done = patched(s11::pak_screen_message_done_address);
    // The first two polls answer 0, still running, and later ones answer 1. This gives two waiting
    // frames and then the step to the start handler.
    done->script_returns({0, 0}, 1);
    auto message = patched(s11::start_pak_screen_message_address);
    // This frame starts the message, once. The two runs after it use up the two 0 answers, and the
    // fourth run gets the 1.
    run();
    EXPECT_EQ(message->calls().size(), 1u);
    run();
    run();
    EXPECT_EQ(handler_of(title), s57::new_game_message_wait_address);
    EXPECT_EQ(request()[0], 0u) << "no request while the message runs";
    run();
    EXPECT_EQ(handler_of(title), s57::new_game_start_address);
    // Nonzero values in the two halfwords, so that the clearing checked below can be told from
    // memory that was 0 all along.
    mem.write_u16(game_state + 0x3A2, 9);
    mem.write_u16(game_state + 0xEF2, 9);
    run();
    // The request is five words, with the mode first and the scene second; here mode 21 and scene
    // 260.
    EXPECT_EQ(request(), (std::vector<uint32_t>{21, 260, 0, 1, 0}));
    EXPECT_EQ(mem.u16(game_state + 2), 1u);
    EXPECT_EQ(mem.u16(game_state + 0x3A2), 0u);
    EXPECT_EQ(mem.u16(game_state + 0xEF2), 0u);
    EXPECT_EQ(handler_of(title), s57::menu_idle_handler_801C3CD0_address);
}

TEST_F(SubScreens, BAndAInOneFrameOnARowThatLeadsOnTakeA) {
    open(s57::new_game_menu_setup_address);
    // The repeat moves to row 1 before the buttons are handled. Here A installs a handler of its
    // own and that one remains, whereas on a level row A just stores a value, so B's handler is
    // what is left.
    run(0x4000 | 0x8000, 0x0400);  // row 1 opens the level screen
    EXPECT_EQ(handler_of(title), s57::level_menu_setup_address);
    open(s57::four_item_menu_setup_address);
    run(0x4000 | 0x2000, 0x0400);  // row 1 opens the mode menu
    EXPECT_EQ(handler_of(title), s57::mode_menu_setup_address);
    open(s57::four_item_menu_setup_address);
    // B alone goes back, which shows that the two cases above depend on the confirm button and not
    // on B being ignored.
    run(0x4000);
    EXPECT_EQ(handler_of(title), s57::back_to_main_menu_address);
}

TEST_F(SubScreens, ContinueScreenLoadsAFadesInTheBannerAndStartsTheLoadedGame) {
    // Two live tasks under the logo and banner words. The setup has to remove both and zero the
    // words, which the checks after open() look for.
    mem.write_u32(f::title_logo_task, create_root_task(0, 0x80340040));
    mem.write_u32(f::title_child_e, create_root_task(0, 0x80340060));
    layer_parent();
    auto open_screen = patched(s11::open_load_screen_address);
    auto update = patched(s11::update_load_screen_address);
    auto value = patched(s11::get_pak1_cursor_entry_byte6_address);
    // Result 0 keeps the load screen running and 1 reports a loaded save: two idle frames, then
    // the step to the banner.
    update->script_returns({0, 0, 1});
    // Any value but 255 would do for the banner path; 255 takes another route, covered by the next
    // test.
    value->script_returns({}, 3);
    mem.write_bytes(0x801CCAD4, {0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0});
    mem.write_bytes(0x801CCAE0, {0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0});
    open(s57::continue_setup_address);
    EXPECT_EQ(mem.u32(f::title_logo_task), 0u);
    EXPECT_EQ(mem.u32(f::title_child_e), 0u);
    EXPECT_NE(mem.u32(f::message_child_task), 0u);
    run();
    EXPECT_EQ(open_screen->calls().size(), 1u);
    run();
    run();
    EXPECT_EQ(handler_of(title), s57::continue_run_pak_screen_address);
    run();  // loaded: a fade to black at 10 a frame
    EXPECT_EQ(handler_of(title), s57::continue_banner_setup_address);
    const uint32_t fade = mem.u32(f::title_fade_task);
    ASSERT_NE(fade, 0u);
    // Byte 0x90 of the fade task holds its step per frame.
    EXPECT_EQ(mem.u8(fade + 0x90), 10u);
    run();
    EXPECT_EQ(handler_of(title), s57::continue_banner_setup_address) << "waits for black";
    // State 2 means the screen is black. It is written by hand because run() calls just the
    // title's handler, so the fade task never gets to reach it.
    mem.write_u8(f::title_fade_state, 2);
    auto spawn = patched(s11::spawn_bank_object_address);
    // A nonzero result is a failed spawn. The handler must then stay in place, so that the next
    // frame tries again instead of fading in a banner that doesn't exist.
    spawn->script_returns({1}, 0);  // the first spawn finds the pools empty
    run();
    EXPECT_EQ(handler_of(title), s57::continue_banner_setup_address) << "a failed banner keeps the handler";
    // Drops the failed attempt, so that index 0 below is the successful retry.
    spawn->clear_calls();
    run();
    ASSERT_EQ(spawn->calls().size(), 1u);
    // A reference into the fake's record, so it must not be used after spawn.reset() below.
    const auto& s = spawn->calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{s.a2, s.a3, s.stack[0], s.stack[1], s.stack[2], s.stack[5], s.stack[6], s.stack[7]}),
              (std::vector<uint32_t>{102, 32, 100, 256, 16, 0, 552, 27}));
    // Puts the real spawner back, since the fade-in needs an actual object to work on and the fake
    // created none.
    spawn.reset();
    // A banner of the module's own: a kind-13 sprite of the title task.
    call(s11::spawn_object_one_color_address, {title, uint32_t{0x803C0000}, uint32_t{32}, uint32_t{100},
                                               uint32_t{256}, uint32_t{16}, uint32_t{0}, uint32_t{0}, uint32_t{0},
                                               uint32_t{0}, uint32_t{0}});
    // Offset 0x24 of a task heads its object list. The object's word at 0x30 points to its draw
    // record, whose alpha is the byte at 0x0B.
    const uint32_t banner = mem.u32(title + 0x24);
    ASSERT_NE(banner, 0u);
    const uint32_t alpha_at = mem.u32(banner + 0x30) + 0x0B;
    print->clear_calls();
    int fade_frames = 0;
    // The limit of 40 ends the loop if the handler never changes; the count check then fails
    // instead of the test hanging. run() calls the handler alone, so the task's objects are
    // collected by hand before it.
    while (handler_of(title) == s57::continue_banner_fade_in_address && fade_frames < 40) {
        call(s6::collect_task_objects_address, {title});
        run();
        ++fade_frames;
        if (fade_frames == 31) {
            // The alpha grows by 8 a frame: 31 * 8 = 248. The next step would give 256, which
            // doesn't fit a byte, so it has to stop at 255 instead of wrapping to 0.
            EXPECT_EQ(mem.u8(alpha_at), 248u);
        }
    }
    EXPECT_EQ(fade_frames, 32);
    EXPECT_EQ(mem.u8(alpha_at), 255u);
    // The banner's text is printed again in each of the 32 fade frames, so the count equals
    // fade_frames.
    ASSERT_EQ(print->calls().size(), 32u);
    EXPECT_EQ((std::vector<uint32_t>{print->calls()[0].a0, print->calls()[0].a1, print->calls()[0].a2,
                                     print->calls()[0].a3, print->calls()[0].stack[0], print->calls()[0].stack[1],
                                     print->calls()[0].stack[2]}),
              (std::vector<uint32_t>{0, 2000, 85, 0x801CED98, 0, 8, 7}));
    // The hold: 81 frames, then the loaded game.
    mem.write_u16(game_state + 4, 333);
    int hold = 0;
    while (handler_of(title) == s57::continue_banner_hold_address && hold < 100) {
        run();
        ++hold;
    }
    // The 81st run is the one that installs the next handler; the request is checked after one
    // further run.
    EXPECT_EQ(hold, 81);
    run();
    // The scene is the 333 written to the halfword at game_state + 4, so it comes from the loaded
    // game and isn't fixed as in the new-game path.
    EXPECT_EQ(request(), (std::vector<uint32_t>{24, 333, 6, 1, 2}));
    EXPECT_EQ(mem.u32(f::message_child_task), 0u);
    EXPECT_EQ(handler_of(title), s57::menu_idle_handler_801C40EC_address);
}

TEST_F(SubScreens, ContinueWithASaveOfValue255OrLeavingTheScreen) {
    auto update = patched(s11::update_load_screen_address);
    auto value = patched(s11::get_pak1_cursor_entry_byte6_address);
    // The value 255 selects the path without a banner: the setup handler itself makes the request
    // and goes idle.
    value->script_returns({}, 255);
    // Black from the start, so the setup handler passes its wait on the first run.
    mem.write_u8(f::title_fade_state, 2);
    call(s6::set_task_handler_address, {title, s57::continue_banner_setup_address});
    run();
    EXPECT_EQ(request(), (std::vector<uint32_t>{21, 269, 6, 1, 0}));
    EXPECT_EQ(handler_of(title), s57::menu_idle_handler_801C40EC_address);
    EXPECT_EQ(mem.u32(title + 0x24), 0u) << "no banner";
    // Otherwise the request of the first half could pass for that of the second.
    clear_request();
    // Result 2 leaves the load screen. No fade or banner follows: mode 23 at scene 115 is
    // requested in the same frame.
    update->script_returns({2});
    call(s6::set_task_handler_address, {title, s57::continue_run_pak_screen_address});
    run();
    EXPECT_EQ(request(), (std::vector<uint32_t>{23, 115, 1, 1, 0}));
    EXPECT_EQ(handler_of(title), s57::menu_idle_handler_801C40EC_address);
}

TEST_F(SubScreens, FourItemMenuModeMenuAndPakScreenB) {
    open(s57::four_item_menu_setup_address);
    EXPECT_EQ(lines(false)[4], (Line{4, 2000, 168, 0x801CEDF4}));
    run(0x8000);  // row 0: mode 20 at scene 190
    EXPECT_EQ(request(), (std::vector<uint32_t>{20, 190, 1, 1, 0}));
    EXPECT_EQ(handler_of(title), s57::menu_idle_handler_801C43B0_address);
    clear_request();

    open(s57::mode_menu_setup_address);
    EXPECT_EQ(lines(true)[0], (Line{0, 2000, 138, 0x801CEE24, 2}));
    print->clear_calls();
    // This menu stops at its ends, unlike the new-game menu, which wraps. The highlight is still
    // printed for a move that changes nothing.
    run(0, 0x0800);  // up on row 0: nothing
    EXPECT_EQ(cursor(), 0u);
    EXPECT_EQ(lines(false), (std::vector<Line>{{1, 2000, 148, 0x801CEE68}}));
    run(0, 0x0400);
    // The first of the two moves goes from row 0 to row 1 and the second has no effect, so the
    // menu has two rows.
    run(0, 0x0400);  // down on row 1: nothing
    EXPECT_EQ(cursor(), 1u);
    // One pass through pak screen B: the row confirmed and the value scripted for the save,
    // followed by the bytes, the halfword and the number of list builds expected from them.
    struct Case {
        uint8_t row;
        int32_t value;
        uint8_t mode_byte, dd93;
        uint16_t dd8c;
        size_t picks;
    };
    auto picks = patched(s11::build_five_entry_list_address);
    auto open_b = patched(s11::open_load_screen_2_address);
    auto update_b = patched(s11::update_load_screen_2_address);
    auto value = patched(s11::get_pak1_cursor_entry_byte6_address);
    auto lookup = patched(s11::lookup_dd8e_value_address);
    // The mode byte is the row plus 1 and is stored on the press itself. The row and the save
    // value change together here: row 0 with 255 gives 41 and builds the list once, row 1 with 2
    // gives 284 and builds none.
    for (const Case c : {Case{0, 255, 1, 1, 41, 1}, Case{1, 2, 2, 0, 284, 0}}) {
        // The fakes live through both cases, so their records are emptied to let the counts below
        // start from 0.
        for (auto* fake : {picks.get(), open_b.get(), update_b.get(), value.get(), lookup.get()}) fake->clear_calls();
        update_b->script_returns({0, 7, 1});
        value->script_returns({}, c.value);
        lookup->script_returns({}, 555);
        clear_request();
        // The cursor is set directly and the run handler installed without its setup, so both
        // cases start from a known row.
        mem.write_u8(f::sub_menu_cursor, c.row);
        call(s6::set_task_handler_address, {title, s57::mode_menu_run_address});
        run(0x8000);
        EXPECT_EQ(mem.u8(0x8017DD92), c.mode_byte);
        run();  // prepare
        EXPECT_NE(mem.u32(f::message_child_task), 0u);
        run();  // open
        EXPECT_EQ(open_b->calls().size(), 1u);
        // Two runs take the results 0 and 7 and must leave the handler alone; the third run, after
        // the check, gets the 1 that ends the screen.
        run();
        run();  // a result other than 0, 1 and 2 stays
        EXPECT_EQ(handler_of(title), s57::pak_screen_b_run_address);
        run();
        // The scene is whatever the lookup returned. The unusual 555 shows that it is passed on
        // unchanged.
        EXPECT_EQ(request(), (std::vector<uint32_t>{32, 555, 1, 1, 0}));
        EXPECT_EQ(mem.u16(0x8017DD8C), c.dd8c);
        EXPECT_EQ(mem.u8(0x8017DD93), c.dd93);
        EXPECT_EQ(picks->calls().size(), c.picks);
        EXPECT_EQ(mem.u32(f::message_child_task), 0u);
        EXPECT_EQ(handler_of(title), s57::menu_idle_handler_801C47C4_address);
    }
}

TEST_F(SubScreens, PakScreenCRunsWithItsCompanionTaskAndReturnsToMode23) {
    auto open_c = patched(s11::open_copy_screen_address);
    auto update_c = patched(s11::update_copy_screen_address);
    // The screen stays for 0 and ends with 3, going back with the same request as leaving the load
    // screen.
    update_c->script_returns({0, 3});
    // The companion gets handler 0, so it has no code to run, and the id 0x5707, by which it is
    // recognised at offset 0x10 of the created task.
    image.descriptor(f::pak_c_descriptor, 0x5707, 0);
    open(s57::four_item_menu_setup_address);
    // Two moves down reach row 2, which leads to this screen.
    run(0, 0x0400);
    run(0, 0x0400);
    run(0x8000);
    EXPECT_EQ(handler_of(title), s57::pak_screen_c_prepare_address);
    run();
    run();
    const uint32_t companion = mem.u32(f::pak_screen_c_task);
    ASSERT_NE(companion, 0u);
    EXPECT_EQ(mem.u32(companion + 0x10), 0x5707u);
    run();
    EXPECT_EQ(handler_of(title), s57::pak_screen_c_run_address);
    run();
    EXPECT_EQ(request(), (std::vector<uint32_t>{23, 115, 1, 1, 0}));
    // Both helper tasks must be gone when the request is made, and their words zeroed with them.
    EXPECT_EQ(mem.u32(f::pak_screen_c_task), 0u);
    EXPECT_EQ(mem.u32(f::message_child_task), 0u);
    EXPECT_EQ(handler_of(title), s57::menu_idle_handler_801C4954_address);
}

TEST_F(SubScreens, TwoValuedSettingMarksAndSounds) {
    auto sound = patched(s6::play_sound_address);
    mem.write_u8(game_state + 0x34C, 1);
    open(s57::toggle_setting_setup_address);
    // The cursor starts on the row equal to the stored setting, and that row carries the mark 2.
    EXPECT_EQ(cursor(), 1u);
    EXPECT_EQ(lines(false)[0], (Line{0, 2000, 148, 0x801CEE74}));
    EXPECT_EQ(lines(true)[1], (Line{1, 2000, 138, 0x801CEE80, 6}));
    EXPECT_EQ(lines(true)[2], (Line{2, 2000, 148, 0x801CEE8C, 2}));
    print->clear_calls();
    // The move is handled before the confirm in the same frame, so row 0 is chosen and 0 is
    // stored.
    run(0x8000, 0x0800);  // row 0
    EXPECT_EQ(mem.u8(game_state + 0x34C), 0u);
    ASSERT_EQ(sound->calls().size(), 1u);
    EXPECT_EQ(sound->calls()[0].a0, 5u);
    EXPECT_EQ(lines(true)[1], (Line{1, 2000, 138, 0x801CEEBC, 2}));
    EXPECT_EQ(lines(true)[2], (Line{2, 2000, 148, 0x801CEEC8, 6}));
    run(0x8000, 0x0400);  // row 1, again and again
    // Confirming the row that is already set still plays its sound, which makes three sounds in
    // all: 5 for row 0, then 6 twice for row 1.
    run(0x8000);
    EXPECT_EQ(mem.u8(game_state + 0x34C), 1u);
    EXPECT_EQ(sound->calls().back().a0, 6u);
    EXPECT_EQ(sound->calls().size(), 3u);
    run(0x4000);
    EXPECT_EQ(handler_of(title), s57::back_to_main_menu_address);
}

TEST_F(SubScreens, DisplayModeRowsByExpansionAndTheApply) {
    // The inputs are the expansion halfword and the option byte; the other fields are what the
    // setup has to derive from them.
    struct Case {
        uint16_t expanded;
        uint8_t option;
        uint8_t cursor;
        uint16_t choice;
        uint32_t first_row_text;
        int32_t first_row_mark;
    };
    // Without expansion the choice is 0 and the cursor starts on row 2. With it, the choice is
    // option + 1 and the cursor is the option itself: option 1 gives choice 2 on row 1. The first
    // row is marked 2 just in the middle case, where it is the current choice.
    for (const Case c : {Case{0, 0, 2, 0, 0x801CEFF8, 6}, Case{1, 0, 0, 1, 0x801CF024, 2}, Case{1, 1, 1, 2, 0x801CF050, 6}}) {
        mem.write_u16(0x80037758, c.expanded);
        mem.write_u8(0x801760B4, c.option);
        open(s57::display_mode_setup_address);
        EXPECT_EQ(cursor(), c.cursor);
        EXPECT_EQ(mem.u16(f::display_mode_choice), c.choice);
        // The highlight follows the cursor: cursor 2 puts it at 138 + 20 = 158.
        EXPECT_EQ(lines(false)[0], (Line{0, 107, 138 + 10u * c.cursor, 0x801CEFF0}));
        EXPECT_EQ(lines(true)[2], (Line{2, 115, 138, c.first_row_text, c.first_row_mark}));
        EXPECT_EQ(lines(false)[5], (Line{5, 115, 168, 0x801CF07C}));
    }
    // Without expansion memory: row 3 at once goes back without a request.
    mem.write_u16(0x80037758, 0);
    mem.write_u8(0x801760B4, 0);
    // Cleared first, so that the 0 found after leaving proves that nothing was requested.
    mem.write_u16(0x80037750, 0);
    open(s57::display_mode_setup_address);
    // The cursor starts on row 2 here, so a single move reaches row 3.
    run(0, 0x0400);
    run(0x8000);
    EXPECT_EQ(handler_of(title), s57::back_to_main_menu_address);
    EXPECT_EQ(mem.u16(0x80037750), 0u);
    // Expanded with option 0: row 1 (choice 2), then row 3: option byte 1 and the request 2.
    mem.write_u16(0x80037758, 1);
    open(s57::display_mode_setup_address);
    // Moves from row 0 to row 1. The confirm then changes just the choice and the marks; the
    // option byte and the request wait for row 3.
    run(0, 0x0400);
    print->clear_calls();
    run(0x8000);
    EXPECT_EQ(mem.u16(f::display_mode_choice), 2u);
    EXPECT_EQ(lines(true)[2], (Line{3, 115, 148, 0x801CF0C8, 2}));
    run(0, 0x0400);
    run(0, 0x0400);
    run(0x8000);
    // The option byte is the choice minus 1, the reverse of what the setup computes, while the
    // request halfword takes the choice 2 as it is.
    EXPECT_EQ(mem.u8(0x801760B4), 1u);
    EXPECT_EQ(mem.u16(0x80037750), 2u);
    EXPECT_EQ(mem.u16(f::display_mode_choice), 1u);
    EXPECT_EQ(handler_of(title), s57::menu_idle_handler_801C56AC_address);
}

TEST_F(SubScreens, PakMenuChainFadesRunsThePakMenuAndRequestsItsResult) {
    layer_parent();
    auto goal = patched(s11::set_camera_goal_address);
    auto open_menu = patched(s11::open_pak_load_menu_address);
    auto run_menu = patched(s11::run_pak_menu_address);
    // The menu goes on for 0 and for 3 and ends with 1, so it has to be called in three frames.
    run_menu->script_returns({0, 3, 1});
    // The chain is a root task with its own handler and runs on the walk, so its fades really
    // progress and no fade state is written by hand.
    const uint32_t chain = create_root_task(s57::pak_menu_chain_start_address, 0x80340080);
    for (int i = 0; i < 20 && handler_of(chain) != s57::pak_menu_wait_fade_address; ++i) {
        frame();
        // While the state is 1 the fade is still under way, and moving the camera then would be
        // visible.
        if (handler_of(chain) == s57::pak_menu_set_camera_address && mem.u8(f::title_fade_state) == 1) {
            EXPECT_TRUE(goal->calls().empty()) << "no camera request while fading";
        }
    }
    ASSERT_EQ(handler_of(chain), s57::pak_menu_wait_fade_address);
    EXPECT_NE(mem.u32(f::message_child_task), 0u);
    ASSERT_EQ(goal->calls().size(), 1u);
    EXPECT_EQ(goal->calls()[0].a0, 0x801CF190u);
    EXPECT_EQ(goal->calls()[0].a1, 2099u);
    EXPECT_EQ(goal->calls()[0].a2, chain);
    // The recorded arguments are raw words, so a float is compared by its bit pattern.
    EXPECT_EQ(goal->calls()[0].stack[3], std::bit_cast<uint32_t>(120.0f));
    EXPECT_EQ(goal->calls()[0].stack[7], std::bit_cast<uint32_t>(42.5f));
    EXPECT_EQ(open_menu->calls().size(), 1u);
    EXPECT_NE(mem.u32(f::title_child_d), 0u);
    int fade_back = 0;
    while (handler_of(chain) == s57::pak_menu_wait_fade_address && fade_back < 30) {
        frame();
        ++fade_back;
    }
    EXPECT_TRUE(run_menu->calls().empty()) << "the pak menu runs from the frame after the fade ended";
    // One frame for each scripted result; the third returns 1 and makes the request.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(run_menu->calls().size(), 3u);
    EXPECT_EQ(request(), (std::vector<uint32_t>{32, 192, 1, 1, 0}));
    EXPECT_EQ(handler_of(chain), s57::menu_idle_handler_801C59F4_address);
}

}  // namespace
