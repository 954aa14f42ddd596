// The run results screen: the time split, the lines by difficulty, the timed
// leave with the flag clear, the choice and the section-153 visit with the
// flag set, and the exit's cleared record and mode-14 request.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "testbench/section57.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_057.h"
#include "velquora/section_153.h"

namespace {

namespace rr = testbench::section57_fixture::run_results;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s57 = velquora::section_57;

// The tests drive the screen in two ways. The text checks call the handler directly on a bare task
// address, while the flow checks build a real task with screen() and step it frame by frame
// through its leave, visit, menu and exit handlers. The print fake records each line with its
// slot, and the two section-153 fakes stand in for the sub-screen, so a test decides when a visit
// ends.
class RunResults : public testbench::Section57Test {
protected:
    void SetUp() override {
        Section57Test::SetUp();
        boot();
        for (uint32_t a : rr::texts()) image.text(a);
        // Section 153 is loaded before its two fakes are built on entries within it.
        load_section(153);  // its own range: the holder's two routines answer by address
        // Section 153's holder routines are written: recorded on their patched entries.
        start = std::make_unique<testbench::PatchedEntryFake>(rr::start_holder, velquora::section_153::start_pause_screen_holder);
        done = std::make_unique<testbench::PatchedEntryFake>(rr::holder_done, velquora::section_153::pause_screen_holder_done);
    }
    void TearDown() override {
        // The fakes are released before the base class tears down, so neither outlives the set-up
        // it was patched into.
        start.reset();
        done.reset();
        Section57Test::TearDown();
    }
    // Collects the task's display objects in list order. The limit of 16 ends the walk if the
    // links ever form a loop, and the size check in the caller then fails instead of hanging.
    std::vector<uint32_t> banner(uint32_t t) const {
        std::vector<uint32_t> p;
        for (uint32_t o = mem.u32(t + 0x24); o != 0 && p.size() < 16; o = mem.u32(o + 0x10)) p.push_back(o);
        return p;
    }
    // The print calls of slot `slot` since the last clear.
    std::vector<testbench::RecordedCall> prints_of(uint32_t slot) const {
        std::vector<testbench::RecordedCall> c;
        for (const auto& p : print->calls())
            if (p.a0 == slot) c.push_back(p);
        // The calls keep their order, so back() is the newest print of the slot. The result is
        // empty when the slot was not printed.
        return c;
    }
    // The screen on the task walk, past its start frame.
    uint32_t screen() {
        // Stops on the frame that installs the main handler, before that handler has run. A
        // caller's next frame is therefore the screen's first, which the frame counts below rely
        // on.
        const uint32_t t = create_root_task(s57::run_results_start_handler_address);
        for (int i = 0; i < 3 && handler_of(t) != s57::run_results_handler_address; ++i) frame();
        // EXPECT is used because GoogleTest's ASSERT macros need a function returning void.
        EXPECT_EQ(handler_of(t), s57::run_results_handler_address);
        print->clear_calls();
        return t;
    }
    uint32_t children(uint32_t t) const {
        uint32_t n = 0;
        // Children start at the task's +0x08 and are linked through their first word, with the
        // same limit of 16 against a loop.
        for (uint32_t c = mem.u32(t + 0x08); c != 0 && n < 16; c = mem.u32(c)) ++n;
        return n;
    }
    std::unique_ptr<testbench::RecordingFake> start, done;
};

TEST_F(RunResults, TheTimeIsSplitIntoHoursMinutesAndSecondsWithHoursCappedAt99) {
    struct Case {
        uint32_t frames, h, m, s;
    };
    // At 30 frames a second an hour is 108000 frames and a minute 1800. So 107999 is 59 minutes
    // with 1799 frames left, which is 59 seconds with 29 frames dropped.
    for (const Case c : {Case{107999, 0, 59, 59}, Case{108000, 1, 0, 0}, Case{1799, 0, 0, 59}, Case{1800, 0, 1, 0},
                         Case{100 * 108000 + 5 * 1800 + 7 * 30 + 29, 99, 5, 7},
                         Case{255 * 108000 + 59 * 1800 + 59 * 30, 99, 59, 59}}) {
        mem.write_u32(rr::elapsed_frames, c.frames);
        print->clear_calls();
        call(s57::run_results_handler_address, {uint32_t{0x803B0000}, uint32_t{0x8008DA88}});
        const auto time = prints_of(1);
        ASSERT_EQ(time.size(), 1u);
        const auto& p = time[0];
        EXPECT_EQ((std::vector<uint32_t>{p.a1, p.a2, p.a3, p.stack[0], p.stack[1], p.stack[2], p.stack[3], p.stack[4],
                                         p.stack[5], p.stack[6], p.stack[7], p.stack[8]}),
                  (std::vector<uint32_t>{80, 116, 0x801CF9F4, 2, 2, c.h, 0, 2, c.m, 0, 2, c.s}))
            << c.frames;
    }
}

TEST_F(RunResults, TheLinesByDifficultyAndTheCount) {
    // A count above 127 shows that the byte is passed unsigned, since sign extension would give
    // 0xFFFFFFC7.
    mem.write_u8(rr::count, 0xC7);
    struct Case {
        uint8_t difficulty;
        uint32_t format, value;
    };
    for (const Case c : {Case{0, 0x801CF9A0, 2}, Case{1, 0x801CF9BC, 4}, Case{2, 0x801CF9D4, 1},
                         Case{9, 0x801CF9D4, 1}}) {
        mem.write_u8(game_state + 0x1D, c.difficulty);
        print->clear_calls();
        call(s57::run_results_handler_address, {uint32_t{0x803B0000}, uint32_t{0x8008DA88}});
        ASSERT_EQ(print->calls().size(), 4u) << "the flag is clear: no choice line";
        const auto& h = print->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{h.a0, h.a1, h.a2, h.a3, h.stack[0]}),
                  (std::vector<uint32_t>{0, 80, 70, 0x801CF978, 2}));
        const auto d = prints_of(4).at(0);
        EXPECT_EQ((std::vector<uint32_t>{d.a1, d.a2, d.a3, d.stack[0], d.stack[1], d.stack[2]}),
                  (std::vector<uint32_t>{80, 100, c.format, 2, c.value, 0}))
            << int{c.difficulty};
        const auto n = prints_of(2).at(0);
        EXPECT_EQ((std::vector<uint32_t>{n.a1, n.a2, n.a3, n.stack[0], n.stack[1], n.stack[2]}),
                  (std::vector<uint32_t>{80, 132, 0x801CFA28, 2, 2, 0xC7}));
    }
}

TEST_F(RunResults, TheStartBuildsTheBannerInDarkBlue) {
    const uint32_t t = screen();
    const auto p = banner(t);
    ASSERT_EQ(p.size(), 9u);
    for (uint32_t k = 0; k < 9; ++k) {
        const uint32_t r = mem.u32(p[k] + 0x30);
        // The pieces are 32 apart all the way, since 24 + 32 x 8 is also 280.
        EXPECT_EQ(mem.u16(r), k == 8 ? 280u : 24 + 32 * k);
        EXPECT_EQ(mem.u16(p[k] + 0x28), 0x100u);
        // Eight bytes hold the same four-byte colour twice.
        for (uint32_t b = 0; b < 8; ++b) EXPECT_EQ(mem.u8(r + 8 + b), (std::vector<uint32_t>{0, 0, 128, 255})[b % 4]);
    }
    EXPECT_EQ(mem.u8(t + 0x90), 0u);
    EXPECT_EQ(mem.u32(t + 0xAC), 0u);
    EXPECT_EQ(children(t), 1u);
}

TEST_F(RunResults, WithTheFlagClearTheScreenLeavesOnIts302ndFrameOrOnB) {
    for (const uint16_t button : {uint16_t{0}, uint16_t{0x4000}}) {
        // The request of the first round is wiped, so the second round has to make its own.
        clear_request();
        const uint32_t t = screen();
        // A planted byte, so that the zeros checked at the end prove the record was really
        // cleared.
        mem.write_u8(rr::play_record + 3, 0x55);
        pad(0x8000);  // A does nothing
        frame();
        pad(0);
        int left_on = 0;
        // The frame above was the first, so i is the screen's own frame number. The limit of 400
        // leaves left_on at 0 if the screen never leaves.
        for (int i = 2; i <= 400 && left_on == 0; ++i) {
            // B is held for the tenth frame only, and the handler must change in that same frame.
            if (button != 0 && i == 10) pad(button);
            frame();
            pad(0);
            if (handler_of(t) == s57::run_results_leave_handler_address) left_on = i;
        }
        EXPECT_EQ(left_on, button == 0 ? 302 : 10);
        frame();
        EXPECT_EQ(handler_of(t), s57::run_results_exit_handler_address) << "no menu screen";
        frame();
        EXPECT_EQ(request(), (std::vector<uint32_t>{14, 115, 1, 1, 0}));
        for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(mem.u8(rr::play_record + i), 0u) << i;
    }
}

TEST_F(RunResults, TheChoiceMovesThroughA8AndSurvivesTheVisit) {
    mem.write_u8(rr::choice_flag, 1);
    const uint32_t t = screen();
    const auto pieces = banner(t);
    // The choice follows the halfword at game_state +0xA8, so these controller bits must leave it
    // at 0.
    pad(0x0200, 0x0100);  // the controller's d-pad does not move the choice
    frame();
    EXPECT_EQ(mem.u8(t + 0x90), 0u);
    const auto line = prints_of(3).back();
    // The last four arguments form two pairs, one for each choice: the selected one gets 1, 0 and
    // the other 0, 3. With choice 1 selected the pairs swap to 0, 3, 1, 0.
    EXPECT_EQ((std::vector<uint32_t>{line.a1, line.a2, line.a3, line.stack[0], line.stack[1], line.stack[2],
                                     line.stack[3]}),
              (std::vector<uint32_t>{104, 200, 0x801CFA4C, 1, 0, 0, 3}));
    pad(0);
    mem.write_u16(game_state + 0xA8, 0x0100);
    frame();
    EXPECT_EQ(mem.u8(t + 0x90), 1u);
    // Both bits are set while the choice is 1. Ending on 0 shows that 0x0200 wins and that 0x0100
    // does not move it back in the same frame.
    mem.write_u16(game_state + 0xA8, 0x0300);  // 0x0200 first
    frame();
    EXPECT_EQ(mem.u8(t + 0x90), 0u);
    mem.write_u16(game_state + 0xA8, 0x0100);
    frame();
    // Cleared so that the following frames leave the choice at 1.
    mem.write_u16(game_state + 0xA8, 0);
    print->clear_calls();
    frame();
    EXPECT_EQ((std::vector<uint32_t>{prints_of(3).back().stack[0], prints_of(3).back().stack[1],
                                     prints_of(3).back().stack[2], prints_of(3).back().stack[3]}),
              (std::vector<uint32_t>{0, 3, 1, 0}));
    // A with choice 1: the slots blanked, the banner hidden, the section-153 task.
    print->clear_calls();
    pad(0x8000);
    frame();
    pad(0);
    EXPECT_EQ(handler_of(t), s57::run_results_view_wait_handler_address);
    EXPECT_EQ(start->calls().size(), 1u);
    for (uint32_t k = 0; k < 5; ++k) {
        const auto c = prints_of(k);
        ASSERT_FALSE(c.empty());
        // The last print of each slot is checked, because the same frame may have drawn the normal
        // line before blanking it. Each slot has its own blank text, four bytes after the one
        // before.
        EXPECT_EQ((std::vector<uint32_t>{c.back().a1, c.back().a2, c.back().a3}),
                  (std::vector<uint32_t>{0, 0, 0x801CFA6C + 4 * k}));
    }
    for (uint32_t o : pieces) EXPECT_EQ(mem.u8(o + 0x22), 0u);
    // The visit reports unfinished twice and then finished, so two frames wait without printing
    // and the third returns to the screen.
    done->script_returns({0, 0}, 1);
    print->clear_calls();
    frame();
    frame();
    EXPECT_EQ(handler_of(t), s57::run_results_view_wait_handler_address);
    EXPECT_TRUE(print->calls().empty());
    frame();
    EXPECT_EQ(handler_of(t), s57::run_results_handler_address);
    for (uint32_t o : pieces) EXPECT_EQ(mem.u8(o + 0x22), 1u);
    frame();
    EXPECT_EQ(mem.u8(t + 0x90), 1u) << "the choice survives the visit";
    // One print per slot since the clear shows that the returning frame drew none of these lines
    // and the next frame drew all five.
    for (uint32_t slot : {0u, 1u, 2u, 3u, 4u}) EXPECT_EQ(prints_of(slot).size(), 1u) << slot;
}

TEST_F(RunResults, ChoiceZeroLeavesThroughTheMenuScreenToMode14) {
    auto window = patched(s6::set_text_window_address);
    auto open = patched(s11::open_menu_screen_address);
    auto update_menu = patched(s11::update_menu_screen_address);
    mem.write_u8(rr::choice_flag, 1);
    const uint32_t t = screen();
    const auto pieces = banner(t);
    // Goes well past frame 302, where the screen leaves by itself when the flag is clear.
    for (int i = 0; i < 400; ++i) frame();
    EXPECT_EQ(handler_of(t), s57::run_results_handler_address) << "no timed leave with the flag set";
    pad(0x8000);
    frame();
    pad(0);
    EXPECT_EQ(handler_of(t), s57::run_results_leave_handler_address);
    frame();
    EXPECT_EQ(handler_of(t), s57::run_results_menu_open_handler_address);
    EXPECT_EQ(children(t), 2u) << "the start's support task and the menu's";
    frame();
    EXPECT_EQ(open->calls().size(), 1u);
    EXPECT_EQ(mem.u8(game_state), 1u);
    // The eleventh argument is stack[6], because the first four travel in registers.
    EXPECT_EQ((std::vector<uint32_t>{window->calls().back().a0, window->calls().back().a1,
                                     window->calls().back().stack[6]}),
              (std::vector<uint32_t>{8, 0x801CFAAC, 128}));
    // The menu update answers 0 and then 1: the menu handler stays for the first answer, and the
    // second hides the banner and moves on to the exit.
    update_menu->script_returns({0}, 1);
    frame();
    EXPECT_EQ(handler_of(t), s57::run_results_menu_handler_address);
    frame();
    for (uint32_t o : pieces) EXPECT_EQ(mem.u8(o + 0x22), 0u);
    EXPECT_EQ(handler_of(t), s57::run_results_exit_handler_address);
    frame();
    EXPECT_EQ(request(), (std::vector<uint32_t>{14, 115, 1, 1, 0}));
    EXPECT_EQ(mem.u8(rr::choice_flag), 0u);
}

}  // namespace
