// The pause information panel: its lines by the phase code (22 for code 1
// with record A's word +0x38 negative, nothing for a code past the table),
// the close on the button's frame after that frame's lines, and the close
// state's clearing, hand-back, resume and end.
#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "velquora/section_006.h"
#include "velquora/section_020.h"

namespace {

using namespace section156_rig;

constexpr uint32_t show = 0x80381D48, close_panel = 0x80381E78, table = 0x803899C4;
constexpr uint32_t frame_update = 0x8021BF74, exchange_decision = 0x8021C198;
constexpr uint32_t descriptor = 0x80388010;

// Fixture for the panel task. It fakes the three guest routines the panel calls (text printing,
// the phase query and the resume of tasks), so the tests read its output from recorded calls
// instead of a screen.
class PausePanel : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        print = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::print_text_address, velquora::section_6::print_text);
        phase = std::make_unique<testbench::PatchedEntryFake>(velquora::section_20::get_overlay20_main_task_phase_address,
                                                              velquora::section_20::get_overlay20_main_task_phase);
        resume = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::resume_tasks_address, velquora::section_6::resume_tasks);
        // Each table entry is 12 bytes, three words, and every word gets a value that names its
        // place: entry p, line i holds 0x80600000 + 0x100 * p + i, so entry 22's second word is
        // 0x80601601. Filling stops at 22, which makes 23 the first code past the table.
        for (uint32_t p = 0; p <= 22; ++p)
            for (uint32_t i = 0; i < 3; ++i) mem.write_u32(table + 12 * p + 4 * i, 0x80600000 + 0x100 * p + i);
        // The fourth word is the handler a new task starts with, so a panel made from this
        // descriptor begins in the show state.
        mem.write_words(descriptor, {0x00157501, 0x40, 0, show, 0});
        mem.write_u16(gs + 0xA0, 0);
    }
    void TearDown() override {
        // The fakes must go here, before the base teardown; left to the members' own destruction
        // they would outlive it. They are released in the reverse order of their making.
        resume.reset();
        phase.reset();
        print.reset();
        Section156Test::TearDown();
    }
    uint32_t panel() { return testbench::call_guest(rdram(), &ctx, velquora::section_6::create_task_address, {task_a, descriptor}).v0_u32(); }
    // Flattens each print call to its four register arguments and first two stack words. A whole
    // frame's output then compares as one list, order included.
    std::vector<std::vector<uint32_t>> prints() const {
        std::vector<std::vector<uint32_t>> out;
        for (const testbench::RecordedCall& c : print->calls()) out.push_back({c.a0, c.a1, c.a2, c.a3, c.stack[0], c.stack[1]});
        return out;
    }
    std::unique_ptr<testbench::PatchedEntryFake> print, phase, resume;
};

// One task serves all rows, because show keeps itself as the handler while no button is pressed.
TEST_F(PausePanel, TheLinesFollowThePhaseCode) {
    const uint32_t t = panel();
    // {phase code, record A's word +0x38, entry shown (-1: none)}
    const std::tuple<int32_t, uint32_t, int32_t> rows[] = {{1, 0, 1}, {1, 0x80000000u, 22}, {3, 0x80000000u, 3}, {0, 0, 0}, {22, 0, 22}, {23, 0, -1}};
    for (const auto& [code, word, entry] : rows) {
        print->clear_calls();
        // The empty script leaves the second argument as the answer to the phase query.
        phase->script_returns({}, code);
        mem.write_u32(record_a + 0x38, word);
        call_handler(show, t);
        if (entry < 0) {
            EXPECT_TRUE(print->calls().empty()) << code;
            continue;
        }
        const auto e = static_cast<uint32_t>(entry);
        EXPECT_EQ(prints(), (std::vector<std::vector<uint32_t>>{{16, 28, 158, 0x8038C9B0, 4, 0x80600000 + 0x100 * e},
                                                                {17, 28, 172, 0x8038C9B8, 4, 0x80600001 + 0x100 * e},
                                                                {18, 28, 186, 0x8038C9C0, 4, 0x80600002 + 0x100 * e},
                                                                {19, 170, 200, 0x8038C9C8, 2, 0}}))
            << code;
        EXPECT_EQ(handler_of(t), show);
    }
}

// Two frames per round: in the first, show prints its lines and moves to the close state; in the
// second, that state prints over them, gives task_b a handler again, resumes the tasks and removes
// the panel.
TEST_F(PausePanel, TheButtonClosesAfterThatFramesLinesAndHandsTheTaskBack) {
    for (uint8_t decision : {0, 1}) {
        print->clear_calls();
        resume->clear_calls();
        const uint32_t t = panel();
        mem.write_u32(t + 0xA4, task_b);
        // This byte picks the handler task_b gets back: 1 gives exchange_decision, 0 gives
        // frame_update.
        mem.write_u8(t + 0x94, decision);
        mem.write_u32(task_b + 0x1C, 0);  // the walk leaves it until the panel hands it back
        mem.write_u16(gs + 0xA0, 0x4000);
        frame();
        EXPECT_EQ(print->calls().size(), 4u) << "the lines of the closing frame";
        EXPECT_EQ(handler_of(t), close_panel);
        print->clear_calls();
        frame();
        EXPECT_EQ(prints(), (std::vector<std::vector<uint32_t>>{{16, 28, 158, 0x8038C9DC, 0, 0}, {17, 28, 172, 0x8038C9E0, 0, 0},
                                                                {18, 28, 172, 0x8038C9E4, 0, 0}, {19, 28, 172, 0x8038C9E8, 0, 0}}));
        EXPECT_EQ(handler_of(task_b), decision != 0 ? exchange_decision : frame_update);
        EXPECT_EQ(resume->calls().size(), 1u);
        EXPECT_TRUE(children_of(task_a).empty());
        mem.write_u32(task_b + 0x1C, 0);
        mem.write_u16(gs + 0xA0, 0);
    }
}

}  // namespace
