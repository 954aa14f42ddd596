// The callback object's conditions and its call through the table, the
// sound-cue and live-placement routines from the spawn record, the timed
// notice's print, button and timeout, and the press-start prompt.
#include <bit>

#include "placed_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"

namespace state_test {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;

constexpr uint32_t callback_init = 0x80138F60, callback_run = 0x80139034;
constexpr uint32_t sound_cue = 0x801390A0, live_placement = 0x8013910C, typed_placement = 0x801391B0;
constexpr uint32_t cue_at_stage = 0x80139254;
constexpr uint32_t notice_init = 0x801392B0, notice_print = 0x801392D8, notice_wait = 0x80139328;
constexpr uint32_t prompt = 0x80131D00;
constexpr uint32_t spawn = placed_spawn, table = 0x8017ACE0, pressed = 0x80089478;
constexpr uint32_t requested_mode = game_state + 0x17C, stage = game_state + 0x3A6, counter = game_state + 0x22A;

// Gives the raw bits of a float, for comparing an argument that travels in an integer register.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

class OneShots : public PlacedTaskTest {
protected:
    testbench::PatchedEntryFake handler{s6::set_task_handler_address, s6::set_task_handler};
    testbench::PatchedEntryFake destroy{s6::destroy_task_address, s6::destroy_task};
    // Returns the handler address of the latest set-handler call, or 0 if there was none, so a
    // missing call fails the comparison instead of reading an empty list.
    uint32_t last_handler() const { return handler.calls().empty() ? 0 : handler.calls().back().a1; }
};

// Bit 0 of bits refuses modes 9 and 24, and bit 1 requires stage_byte to equal stage_value. index
// selects the table routine and is checked even when no bit is set.
struct ConditionCase {
    const char* name;
    uint8_t bits, index, mode, stage_byte, stage_value;
    bool armed;
};
class CallbackConditions : public OneShots, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(CallbackConditions, ArmOrRemoveTheObject) {
    const ConditionCase& c = GetParam();
    mem.write_u8(spawn + 0x10, c.index);
    mem.write_u8(spawn + 0x11, c.bits);
    mem.write_u8(spawn + 0x13, c.stage_value);
    mem.write_u8(stage, c.stage_byte);
    mem.write_u8(requested_mode, c.mode);
    // A nonzero start shows both outcomes: arming clears the counter, and removal leaves the 7
    // alone.
    mem.write_u16(counter, 7);
    run(callback_init);
    if (c.armed) {
        EXPECT_TRUE(destroy.calls().empty());
        EXPECT_EQ(last_handler(), callback_run);
        EXPECT_EQ(mem.u16(counter), 0u);
    } else {
        ASSERT_EQ(destroy.calls().size(), 1u);
        EXPECT_EQ(destroy.calls()[0].a0, t);
        EXPECT_TRUE(handler.calls().empty());
        EXPECT_EQ(mem.u16(counter), 7u);
    }
}
// NoConditions arms in mode 9 with unequal stage values, because neither bit asks for a test.
// StageMatches also runs in mode 9, which shows that bit 1 does not bring in the mode test. Index
// 4 is just past the last of the table's entries 0 to 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, CallbackConditions,
    ::testing::Values(ConditionCase{"NoConditions", 0, 3, 9, 1, 2, true},
                      ConditionCase{"Mode9", 1, 0, 9, 0, 0, false}, ConditionCase{"Mode24", 1, 0, 24, 0, 0, false},
                      ConditionCase{"OtherMode", 1, 0, 5, 0, 0, true},
                      ConditionCase{"StageMatches", 2, 1, 9, 4, 4, true},
                      ConditionCase{"StageDiffers", 2, 1, 5, 4, 5, false},
                      ConditionCase{"IndexFour", 0, 4, 5, 0, 0, false}),
    [](const ::testing::TestParamInfo<ConditionCase>& p) { return std::string(p.param.name); });

TEST_F(OneShots, TheRunCallsTheTablesRoutineThenEnds) {
    testbench::RecordingFake routine{0x80500040};
    // Four entries with a zero at index 1. Index 2 must reach 0x80500040, the address that the
    // fake listens on.
    mem.write_words(table, {0x80500000, 0, 0x80500040, 0x80500080});
    mem.write_u8(spawn + 0x10, 2);
    run(callback_run);
    ASSERT_EQ(routine.calls().size(), 1u);
    EXPECT_EQ(routine.calls()[0].a0, t);
    ASSERT_EQ(destroy.calls().size(), 1u);
    EXPECT_EQ(mem.u16(counter), 1u);
    mem.write_u8(spawn + 0x10, 1);
    run(callback_run);
    EXPECT_EQ(routine.calls().size(), 1u) << "a zero entry calls nothing";
    EXPECT_EQ(destroy.calls().size(), 2u) << "and still ends the task";
    mem.write_u8(spawn + 0x10, 2);
    // The run counts before it tests. 0xFFFF wraps to 0 in the halfword, and at zero the object
    // neither calls nor ends; the following run counts to 1 and calls the routine.
    mem.write_u16(counter, 0xFFFF);
    run(callback_run);
    EXPECT_EQ(mem.u16(counter), 0u);
    EXPECT_EQ(routine.calls().size(), 1u) << "the wrapped counter waits a frame";
    EXPECT_EQ(destroy.calls().size(), 2u);
    run(callback_run);
    EXPECT_EQ(routine.calls().size(), 2u);
}

// The record used by both cue routines: three halfword arguments from +0x14 and, for the staged
// one, the stage number 6 at +0x13.
class SoundCues : public OneShots {
protected:
    void SetUp() override {
        OneShots::SetUp();
        mem.write_u16(spawn + 0x14, 0x0321);
        mem.write_u16(spawn + 0x16, 4);
        // The top bit is set so that the check on a2 shows a zero-extended argument, 0xFFF0 and
        // not 0xFFFFFFF0.
        mem.write_u16(spawn + 0x18, 0xFFF0);
        mem.write_u8(spawn + 0x13, 6);
    }
    // Makes section 17 present at its link address, as if its overlay had been loaded; the staged
    // cue calls nothing until this is done.
    void map_character_overlay() { zephr::map_rom_range(s17::rom, static_cast<int32_t>(s17::link_address), s17::size); }
};

TEST_F(SoundCues, TheCueComesFromTheRecordUnlessMode4InMode24) {
    map_character_overlay();
    testbench::RecordingFake cue{s17::set_sound_cue_address};
    // The cue is dropped only when both values match. The next two runs change the mode to 23 and
    // then the parameter to 3, and either change alone lets it through.
    mem.write_u8(requested_mode, 24);
    run(sound_cue);
    EXPECT_TRUE(cue.calls().empty());
    mem.write_u8(requested_mode, 23);
    run(sound_cue);
    ASSERT_EQ(cue.calls().size(), 1u);
    EXPECT_EQ(cue.calls()[0].a0, 0x0321u);
    EXPECT_EQ(cue.calls()[0].a1, 4u);
    EXPECT_EQ(cue.calls()[0].a2, 0xFFF0u);
    mem.write_u8(requested_mode, 24);
    mem.write_u16(spawn + 0x16, 3);
    run(sound_cue);
    EXPECT_EQ(cue.calls().size(), 2u);
}

TEST_F(SoundCues, TheStageCueNeedsTheStageAndTheOverlay) {
    testbench::RecordingFake cue{s17::set_sound_cue_address};
    // The stage already equals the record's 6, so the missing overlay is the only thing that can
    // stop the first call.
    mem.write_u8(stage, 6);
    run(cue_at_stage);
    EXPECT_TRUE(cue.calls().empty()) << "the overlay is not loaded";
    map_character_overlay();
    // A second fake is made after the mapping so that it is the last word on the address; from
    // here on the calls are counted on it.
    testbench::RecordingFake loaded_cue{s17::set_sound_cue_address};
    run(cue_at_stage);
    EXPECT_EQ(loaded_cue.calls().size(), 1u);
    mem.write_u8(stage, 7);
    run(cue_at_stage);
    EXPECT_EQ(loaded_cue.calls().size(), 1u);
}

// A spawn routine and the address of the one adder that it must call.
struct PlacementCase {
    uint32_t routine, adder;
};
class LivePlacements : public OneShots, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(LivePlacements, PassThePositionInUnitsTheYawAndTheParameters) {
    testbench::PatchedEntryFake plain{s11::add_live_placement_address, s11::add_live_placement};
    testbench::PatchedEntryFake staged{s11::add_live_staged_placement_address, s11::add_live_staged_placement};
    mem.write_u16(spawn + 0x06, 123);
    mem.write_u16(spawn + 0x08, static_cast<uint16_t>(-45));
    mem.write_u16(spawn + 0x0A, 7);
    mem.write_u16(spawn + 0x0C, static_cast<uint16_t>(-200));
    mem.write_u16(spawn + 0x14, 0x8005);
    mem.write_u16(spawn + 0x16, 12);
    mem.write_u16(spawn + 0x18, 2);
    run(GetParam().routine);
    const auto& calls = GetParam().adder == s11::add_live_placement_address ? plain.calls() : staged.calls();
    // Both adders are watched and the counts are added, so a call to the wrong one, or to both,
    // fails here.
    EXPECT_EQ(plain.calls().size() + staged.calls().size(), 1u);
    ASSERT_EQ(calls.size(), 1u);
    // The halfwords are tenths of a unit: 123 becomes 12.3, -45 becomes -4.5 and 7 becomes 0.7.
    // The expected values are divided as doubles and then narrowed to float, because a division
    // done in float could round differently.
    EXPECT_EQ(calls[0].f12, static_cast<float>(123 / 10.0));
    EXPECT_EQ(calls[0].f14, static_cast<float>(-45 / 10.0));
    // The calling convention passes only the first two floats in f12 and f14, so the third
    // coordinate arrives as raw bits in a2.
    EXPECT_EQ(calls[0].a2, bits(static_cast<float>(7 / 10.0)));
    // The yaw -200 is stored as 0xFF38 and sign-extended, whereas the parameter 0x8005 below keeps
    // its upper half clear.
    EXPECT_EQ(calls[0].a3, 0xFFFFFF38u) << "the yaw as a signed halfword";
    EXPECT_EQ(calls[0].stack[0], 0x8005u);
    EXPECT_EQ(calls[0].stack[1], 12u);
    EXPECT_EQ(calls[0].stack[2], 2u);
}
INSTANTIATE_TEST_SUITE_P(Adders, LivePlacements,
                         ::testing::Values(PlacementCase{live_placement, s11::add_live_placement_address},
                                           PlacementCase{typed_placement, s11::add_live_staged_placement_address}));

class TimedNotice : public OneShots {
protected:
    testbench::PatchedEntryFake print{s6::print_text_address, s6::print_text};
    testbench::PatchedEntryFake request{s11::request_game_mode_address, s11::request_game_mode};
};

// Follows the handler chain: the first state only sets the print state, and the print state draws
// once and then sets the waiting state.
TEST_F(TimedNotice, PrintsItsLineThenWaits) {
    run(notice_init);
    EXPECT_EQ(last_handler(), notice_print);
    run(notice_print);
    ASSERT_EQ(print.calls().size(), 1u);
    EXPECT_EQ(print.calls()[0].a0, 0u);
    EXPECT_EQ(print.calls()[0].a1, 2000u);
    EXPECT_EQ(print.calls()[0].a2, 80u);
    EXPECT_EQ(print.calls()[0].a3, 0x8018DE20u);
    EXPECT_EQ(print.calls()[0].stack[0], 10u);
    EXPECT_EQ(last_handler(), notice_wait);
}

TEST_F(TimedNotice, TheTimeoutComesWhenTheCounterReads2001) {
    // The test uses the count as it was before the increment. The run that reads 2000 only moves
    // it to 2001, and the next run, reading 2001, asks for mode 6.
    mem.write_u16(t + 0x3C, 2000);
    run(notice_wait);
    EXPECT_TRUE(request.calls().empty());
    EXPECT_EQ(mem.u16(game_state + 0x04), 115u);
    EXPECT_EQ(mem.u16(t + 0x3C), 2001u);
    run(notice_wait);
    ASSERT_EQ(request.calls().size(), 1u);
    EXPECT_EQ(request.calls()[0].a0, 6u);
    EXPECT_EQ(request.calls()[0].a1, 114u);
    EXPECT_EQ(request.calls()[0].a2, 1u);
    // The waiting handler wrote area 115 on the earlier run; the timeout replaces it with 114, the
    // same area that it passes in the request.
    EXPECT_EQ(mem.u16(game_state + 0x04), 114u);
    run(notice_wait);
    EXPECT_EQ(request.calls().size(), 2u) << "asked again until the mode changes";
}

class PressStart : public TimedNotice {
protected:
    testbench::PatchedEntryFake replace{s6::replace_task_address, s6::replace_task};
};

TEST_F(PressStart, TheLineBlinksWithBit4OfTheFrameCounter) {
    // 0x0010 has bit 4 set and selects the first string. 0x002F has bits 0 to 3 and 5 set but not
    // bit 4, so it selects the second.
    mem.write_u16(game_state + 0x30, 0x0010);
    run(prompt);
    mem.write_u16(game_state + 0x30, 0x002F);
    run(prompt);
    ASSERT_EQ(print.calls().size(), 2u);
    EXPECT_EQ(print.calls()[0].a0, 0u);
    EXPECT_EQ(print.calls()[0].a1, 140u);
    EXPECT_EQ(print.calls()[0].a2, 80u);
    EXPECT_EQ(print.calls()[0].a3, 0x8018D6E0u);
    EXPECT_EQ(print.calls()[1].a3, 0x8018D6E8u);
}

struct ButtonCase {
    const char* name;
    uint32_t handler, mode, kind;  // kind: the enter and leave types of the request
};
class StartButtons : public PressStart, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(StartButtons, OnlyABZOrStartAskForTheModeWithArea115) {
    const ButtonCase& c = GetParam();
    // 0x0FFF presses everything outside the top four bits and must be ignored; the other values
    // test each of those four bits alone.
    for (uint16_t button : {uint16_t{0x0FFF}, uint16_t{0x8000}, uint16_t{0x4000}, uint16_t{0x2000}, uint16_t{0x1000}}) {
        // Forgetting the earlier requests lets the count below stand for this button only, and
        // zeroing the area shows that this run writes the 115.
        request.clear_calls();
        mem.write_u16(game_state + 0x04, 0);
        mem.write_u16(pressed, button);
        run(c.handler);
        ASSERT_EQ(request.calls().size(), button == 0x0FFF ? 0u : 1u) << button;
        if (button == 0x0FFF) continue;
        EXPECT_EQ(mem.u16(game_state + 0x04), 115u);
        const auto& r = request.calls()[0];
        EXPECT_EQ(r.a0, c.mode);
        EXPECT_EQ(r.a1, 115u);
        EXPECT_EQ(r.a2, c.kind);
        EXPECT_EQ(r.a3, c.kind);
        EXPECT_EQ(r.stack[0], 0u);
    }
    // Five buttons make five runs, and each one counts, whether or not it made a request.
    EXPECT_EQ(mem.u16(t + 0x3C), 5u) << "the counter runs on";
}
// Both handlers go through the same checks; the notice asks for mode 5 with types 1, and the
// prompt asks for mode 2 with types 2.
INSTANTIATE_TEST_SUITE_P(Handlers, StartButtons,
                         ::testing::Values(ButtonCase{"TimedNotice", notice_wait, 5, 1}, ButtonCase{"PressStart", prompt, 2, 2}),
                         [](const ::testing::TestParamInfo<ButtonCase>& p) { return std::string(p.param.name); });

TEST_F(PressStart, TheTaskIsReplacedOnItsRun6002AlsoWithAPress) {
    int runs = 0;
    // The bound of 7000 ends the loop if the replacement never comes, and the check on runs then
    // fails instead of the test hanging.
    while (replace.calls().empty() && runs < 7000) {
        run(prompt);
        ++runs;
        // The prompt prints on every run, so the recorded calls are dropped now and then to keep
        // the list short.
        if (runs % 1000 == 0) print.clear_calls();
    }
    // Runs 1 to 6001 raise the counter from 0 to 6001. Run 6002 reads 6001 and replaces the task
    // without counting.
    EXPECT_EQ(runs, 6002);
    ASSERT_EQ(replace.calls().size(), 1u);
    EXPECT_EQ(replace.calls()[0].a0, t);
    EXPECT_EQ(replace.calls()[0].a1, 0x80162FC0u);
    EXPECT_EQ(mem.u16(t + 0x3C), 6001u) << "not counted on the replacing run";
    mem.write_u16(pressed, 0x1000);
    run(prompt);
    EXPECT_EQ(request.calls().size(), 1u);
    EXPECT_EQ(replace.calls().size(), 2u) << "a press on the replacing frame does both";
}

}  // namespace
}  // namespace state_test
