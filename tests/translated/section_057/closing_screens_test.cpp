// The button-sequence listener (exact masks, independent sequences, refusal
// and acceptance by the save kinds) and the closing message screen (its lines
// by difficulty and save kinds, and the mode-23 request).
#include <gtest/gtest.h>

#include <vector>

#include "testbench/memory_diff.h"
#include "testbench/section57.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_057.h"

namespace {

namespace f = testbench::section57_fixture;
namespace cl = testbench::section57_fixture::closing;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s57 = velquora::section_57;
using testbench::MemorySnapshot;

// Fixture that calls the step and the listener handler directly, without booting the task system.
// The sequence table is loaded before each test, and a sequence's progress is a byte that counts
// the masks matched so far, so 5 means complete.
class ButtonSequences : public testbench::Section57Test {
protected:
    void SetUp() override {
        Section57Test::SetUp();
        // Sequences 0 and 1 share their first two masks, so 0x8000 then 0x4000 advances both, and
        // the third press separates them. Sequence 2 repeats masks, so it also needs the same
        // button on two successive presses.
        image.button_sequences({{0x8000, 0x4000, 0x2000, 0x1000, 0x0800},
                                {0x8000, 0x4000, 0x0001, 0x0002, 0x0004},
                                {0x0010, 0x0010, 0x0020, 0x0020, 0x0200}});
    }
    // Returns 1 once sequence i is complete and 0 before that. The pad keeps this press
    // afterwards, so a check for an idle frame has to set the pad to 0 itself.
    uint32_t step(uint32_t i, uint16_t pressed) {
        pad(pressed);
        return call_u32(s57::button_sequence_step_address, {i});
    }
    std::vector<uint32_t> counts() const {
        return {mem.u8(cl::progress), mem.u8(cl::progress + 1), mem.u8(cl::progress + 2)};
    }
    // A fixed address stands for the task, and no task is created there. A test in which a
    // sequence is accepted must therefore patch the destroy routine, because the listener would
    // otherwise destroy a task that does not exist.
    static constexpr uint32_t t = 0x803B0000;
    void listen(uint16_t pressed) {
        pad(pressed);
        call(s57::button_sequence_listener_handler_address, {t, uint32_t{0x8008DA88}});
    }
};

TEST_F(ButtonSequences, TheExactMaskAdvancesAnyOtherPressRestartsAndNoPressKeeps) {
    EXPECT_EQ(step(0, 0x8000), 0u);
    EXPECT_EQ(step(0, 0x4000), 0u);
    pad(0);
    // The snapshot is taken after pad(0), so the pad write itself is not counted among the changes
    // made by the step.
    const MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(s57::button_sequence_step_address, {uint32_t{0}}), 0u);
    EXPECT_EQ(before.describe_unexpected({}, sp()), "") << "no press changes nothing";
    EXPECT_EQ(mem.u8(cl::progress), 2u);
    // Progress is 2 and the mask wanted is 0x2000. The press 0x2010 contains that bit but is not
    // equal to it, so the count falls to 0 instead of rising to 3.
    EXPECT_EQ(step(0, 0x2000 | 0x0010), 0u) << "an extra button in the same frame";
    EXPECT_EQ(mem.u8(cl::progress), 0u);
    // Four correct presses bring the count to 4 and must leave the +0xF7 byte alone; the fifth one
    // writes it.
    for (uint16_t p : {0x8000, 0x4000, 0x2000, 0x1000}) EXPECT_EQ(step(0, p), 0u);
    EXPECT_EQ(mem.u8(game_state + 0xF7), 0u);
    EXPECT_EQ(step(0, 0x0800), 1u);
    EXPECT_EQ(mem.u8(cl::progress), 5u);
    EXPECT_EQ(mem.u8(game_state + 0xF7), 1u);
    // Clearing the byte by hand shows that a complete sequence writes it again on every step, even
    // with nothing pressed.
    mem.write_u8(game_state + 0xF7, 0);
    EXPECT_EQ(step(0, 0), 1u) << "a complete count stays complete without a press";
    EXPECT_EQ(mem.u8(game_state + 0xF7), 1u);
    // Starting from 4 leaves one press to go. Sequence 2 then stores 3, since the byte holds the
    // sequence index plus one.
    mem.write_u8(cl::progress + 2, 4);
    EXPECT_EQ(step(2, 0x0200), 1u);
    EXPECT_EQ(mem.u8(game_state + 0xF7), 3u);
}

TEST_F(ButtonSequences, TheSequencesAdvanceIndependentlyOnTheSamePresses) {
    mem.write_u8(cl::first_accepted, 1);
    mem.write_u8(cl::others_accepted, 1);
    listen(0x8000);
    listen(0x4000);
    EXPECT_EQ(counts(), (std::vector<uint32_t>{2, 2, 0}));
    listen(0);
    EXPECT_EQ(counts(), (std::vector<uint32_t>{2, 2, 0}));
    // Sequence 0 wants 0x2000 and goes from 2 to 3. Sequence 1 wants 0x0001 at that point and
    // drops to 0, while sequence 2 still waits for its first 0x0010.
    listen(0x2000);
    EXPECT_EQ(counts(), (std::vector<uint32_t>{3, 0, 0}));
    listen(0x0010);
    EXPECT_EQ(counts(), (std::vector<uint32_t>{0, 0, 1}));
}

TEST_F(ButtonSequences, ARefusedSequenceStartsOverAndTheOthersKeepTheirProgress) {
    auto sound = patched(s6::play_sound_address);
    auto destroy = patched(s6::destroy_task_address);
    mem.write_u8(cl::first_accepted, 1);
    // With this flag 0, sequences 1 and 2 are refused when they complete; sequence 0 has its own
    // flag.
    mem.write_u8(cl::others_accepted, 0);
    mem.write_u8(cl::progress, 3);
    // The first 0x0010 already resets sequence 0, which stood at 3 and wanted 0x1000. The four
    // presses take sequence 2 to 4, one short of complete.
    for (uint16_t p : {0x0010, 0x0010, 0x0020, 0x0020}) listen(p);
    EXPECT_EQ(counts(), (std::vector<uint32_t>{0, 0, 4}));
    mem.write_u8(cl::progress + 1, 2);
    // This press completes sequence 2, which is refused and returns to 0. The +0xF7 byte must read
    // 0 afterwards, so no trace of the completed step remains, and neither sound, notice nor task
    // end may follow.
    listen(0x0200);
    EXPECT_EQ(counts(), (std::vector<uint32_t>{0, 0, 0}));
    EXPECT_EQ(mem.u8(game_state + 0xF7), 0u);
    EXPECT_TRUE(sound->calls().empty());
    EXPECT_TRUE(destroy->calls().empty());
    EXPECT_TRUE(print->calls().empty());
}

TEST_F(ButtonSequences, AnAcceptedSequencePlaysItsSoundPrintsTheNoticeAndEndsTheTask) {
    struct Case {
        uint32_t sequence, sound;
    };
    for (const Case c : {Case{0, 1286}, Case{1, 1289}, Case{2, 832}}) {
        // These two patches are made anew for each case and start with no calls, whereas print
        // belongs to the fixture and has to be cleared by hand.
        auto sound = patched(s6::play_sound_address);
        auto destroy = patched(s6::destroy_task_address);
        print->clear_calls();
        for (uint32_t i = 0; i < 3; ++i) mem.write_u8(cl::progress + i, 0);
        mem.write_u8(cl::first_accepted, 1);
        mem.write_u8(cl::others_accepted, 1);
        // A count of 5 with no button pressed is enough, because the step reports a complete
        // sequence without a press. The other two counts are 0, so only the chosen sequence can be
        // accepted.
        mem.write_u8(cl::progress + c.sequence, 5);
        listen(0);
        ASSERT_EQ(sound->calls().size(), 1u) << c.sequence;
        EXPECT_EQ(sound->calls()[0].a0, c.sound);
        ASSERT_EQ(print->calls().size(), 1u);
        const auto& p = print->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2, p.a3, p.stack[0], p.stack[1], p.stack[2]}),
                  (std::vector<uint32_t>{15, 239, 98, cl::notice, 0, c.sequence, 0}));
        ASSERT_EQ(destroy->calls().size(), 1u);
        EXPECT_EQ(destroy->calls()[0].a0, t);
        EXPECT_EQ(mem.u8(game_state + 0xF7), c.sequence + 1);
    }
}

TEST_F(ButtonSequences, TheStartListensOnlyWhenASequenceCanBeAccepted) {
    // Tasks run by frame() need the booted system, which the direct calls in the tests above do
    // without.
    boot();
    auto kinds = patched(s11::get_pak1_save_kinds_address);
    auto steps = patched(s57::button_sequence_step_address);
    struct Case {
        int32_t kinds;
        bool listens;
        uint32_t first, others;
    };
    // The value 2 allows sequence 0 and the value 4 allows the other two, so 6 allows all three.
    // With 0, 1 or 8 neither flag would be set and the listener is not started.
    for (const Case c : {Case{0, false, 0, 0}, Case{1, false, 0, 0}, Case{8, false, 0, 0}, Case{2, true, 1, 0},
                         Case{4, true, 0, 1}, Case{6, true, 1, 1}}) {
        kinds->script_returns({c.kinds});
        // Stale progress and a stale +0xF7 value are planted so that the start can be seen to
        // clear them, including in the cases where it does not go on to listen.
        mem.write_u8(cl::progress + 1, 3);
        mem.write_u8(game_state + 0xF7, 2);
        const uint32_t listener = create_root_task(s57::button_sequence_listener_start_address);
        frame();
        frame();
        EXPECT_EQ(counts(), (std::vector<uint32_t>{0, 0, 0})) << c.kinds;
        EXPECT_EQ(mem.u8(game_state + 0xF7), 0u);
        EXPECT_EQ(steps->calls().empty(), !c.listens) << c.kinds;
        if (c.listens) {
            EXPECT_EQ(handler_of(listener), s57::button_sequence_listener_handler_address);
            EXPECT_EQ(mem.u8(cl::first_accepted), c.first);
            EXPECT_EQ(mem.u8(cl::others_accepted), c.others);
            // The listener would otherwise stay alive and call the step during the next case's
            // frames, which would spoil the check for cases that must not listen.
            call(s6::destroy_task_address, {listener});
        }
        steps->clear_calls();
    }
}

// ---- closing message ----------------------------------------------------------------------

class ClosingMessage : public ButtonSequences {
protected:
    void SetUp() override {
        ButtonSequences::SetUp();
        boot();
    }
};

TEST_F(ClosingMessage, TheChainPrintsTheLinesOfTheDifficultyOnceAndRequestsMode23) {
    auto window = patched(s6::set_text_window_address);
    auto kinds = patched(s11::get_pak1_save_kinds_address);
    struct Line {
        uint32_t slot, y, format;
    };
    struct Case {
        uint8_t difficulty;
        int32_t kinds;
        std::vector<Line> lines;
    };
    // Only the low four bits of the save kinds count: 0x12 reduces to 2, which lacks the 4 bit and
    // so selects the other set of lines. Difficulties 3 and 200 have no lines of their own and
    // print the heading alone.
    const Case cases[] = {
        {0, 0xF, {{1, 130, 0x801CF7C4}, {2, 150, 0x801CF7E0}}},
        {1, 0x12, {{1, 110, 0x801CF7F8}, {2, 130, 0x801CF810}, {3, 150, 0x801CF824}, {4, 170, 0x801CF840}}},
        {1, 0x4, {{1, 130, 0x801CF85C}, {2, 150, 0x801CF878}}},
        {2, 0x4, {{1, 120, 0x801CF894}, {2, 150, 0x801CF8B4}, {3, 170, 0x801CF8D0}}},
        {2, 0x12, {{1, 130, 0x801CF8F4}, {2, 150, 0x801CF910}}},  // bit 4 is outside the low four
        {3, 0xF, {}},
        {200, 0xF, {}},
    };
    for (const auto& c : cases) {
        // The script is empty, so every call returns the second argument, however often the screen
        // asks during the frames below.
        kinds->script_returns({}, c.kinds);
        clear_request();
        mem.write_u8(game_state + 0x1D, c.difficulty);
        // While this byte is 1 the screen stays in its first handler, as the six frames show.
        // Clearing it later lets the next frame print the message and move on to the wait handler.
        mem.write_u8(game_state + 0x164, 1);
        mem.write_u8(game_state + 0x17E, 8);
        const uint32_t screen = create_root_task(s57::closing_message_start_handler_address);
        for (int i = 0; i < 6; ++i) frame();
        EXPECT_EQ(handler_of(screen), s57::closing_message_handler_address);
        EXPECT_EQ(mem.u16(mem.u32(mem.u32(screen + 0x24) + 0x30)), 24u) << "the banner's first piece";
        print->clear_calls();
        mem.write_u8(game_state + 0x164, 0);
        frame();
        EXPECT_EQ(handler_of(screen), s57::closing_message_wait_handler_address);
        // The heading takes slot 0 and the lines follow from slot 1, hence one call more than
        // there are lines.
        ASSERT_EQ(print->calls().size(), 1 + c.lines.size()) << int{c.difficulty};
        const auto& h = print->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{h.a0, h.a1, h.a2, h.a3, h.stack[0]}),
                  (std::vector<uint32_t>{0, 2000, 80, 0x801CF788, 4}));
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const auto& p = print->calls()[1 + i];
            EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2, p.a3, p.stack[0]}),
                      (std::vector<uint32_t>{c.lines[i].slot, 2000, c.lines[i].y, c.lines[i].format, 4}))
                << int{c.difficulty} << " " << i;
        }
        EXPECT_EQ(window->calls().back().a1, 0x801CF79Cu);
        EXPECT_EQ(window->calls().back().stack[6], 128u);
        print->clear_calls();
        frame();
        EXPECT_TRUE(print->calls().empty()) << "printed once";
        EXPECT_EQ(request(), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
        pad(0x2000);  // Z
        frame();
        // The button is released before the next case, whose screen would otherwise begin with Z
        // still pressed.
        pad(0);
        EXPECT_EQ(request(), (std::vector<uint32_t>{23, 115, 1, 1, 0}));
        // A screen left in the wait handler would keep running beside the one created for the next
        // case.
        call(s6::destroy_task_address, {screen});
    }
}

TEST_F(ClosingMessage, ARefusedRequestLeavesTheScreenWaitingForTheNextPress) {
    // Starting in the wait handler skips the banner and the printing, which play no part in the
    // request.
    const uint32_t screen = create_root_task(s57::closing_message_wait_handler_address);
    mem.write_u8(game_state + 0x17D, 1);  // a request already pending: mode 9
    mem.write_u8(game_state + 0x17C, 9);
    pad(0x4000);  // B does not confirm
    frame();
    // A does confirm, but the pending request wins: mode 9 stays in place and the handler does not
    // change, so the press has no lasting effect.
    pad(0x8000);
    frame();
    EXPECT_EQ(request()[0], 9u);
    EXPECT_EQ(handler_of(screen), s57::closing_message_wait_handler_address);
    clear_request();
    pad(0);
    // An idle frame after the pending request is gone leaves the mode at 0, so the refused press
    // is not remembered and a new one is needed.
    frame();
    EXPECT_EQ(request()[0], 0u);
    pad(0x1000);  // the next press asks again
    frame();
    EXPECT_EQ(request(), (std::vector<uint32_t>{23, 115, 1, 1, 0}));
}

}  // namespace
