// Section 66's waiting and messaging handlers and its track-following
// machines: one hand-written test per family shape with the handlers' own
// constants, the cases the harness's rows do not reach (hand rows through the
// family routines), and the hand-written gate 0x801EE264.
#include <gtest/gtest.h>

#include "section66_fixture.h"
#include "velquora/event_overlay/families.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"
#include "zephr/sections.h"

namespace section66 {
namespace {

namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using Wait = testbench::EventWorld::Wait;

// Each test drives the handlers one call at a time against one simulated world. Armed waits,
// clock, track states and message progress carry over from call to call, so the order of the steps
// is part of each case. Expectations on the call log therefore count from the last clear_log, or
// from the start of the test.
class MessageMachines : public Section66Test {
protected:
    // Passes zero for both arguments and reads v0 as signed. In these tests a gate that holds
    // returns its own number N and one that passes returns N + 1.
    int32_t step(uint32_t handler) { return call(handler, {uint32_t{0}, uint32_t{0}}).v0_s32(); }
};

TEST_F(MessageMachines, ConstantHandlerReturnsItsStateWhateverTheWaitsOrMessages) {
    EXPECT_EQ(step(0x801E9E78), 104);
    // A wait and a running message are what other handlers react to. Setting both up shows that
    // the result 104 depends on neither.
    world->arm({{2, 0, 0}});
    world->start_message_running();
    EXPECT_EQ(step(0x801E9E78), 104);
    // Arming and starting through the world object leave no entry in the log, so an empty log
    // means the handler itself called no logged service.
    EXPECT_TRUE(world->calls().empty());
    for (uint32_t a : {0x801EEFD4u, 0x801EEFE4u}) EXPECT_EQ(step(a), 62);
    for (uint32_t a : {0x801F1E68u, 0x801F1E78u}) EXPECT_EQ(step(a), 19);
    EXPECT_EQ(step(0x801F1E88), 20);
}

TEST_F(MessageMachines, MessageClockGateOpensAtFiveAndAHalfSeconds) {
    // One microsecond below the limit holds and the exact limit passes, so the comparison is
    // inclusive.
    world->set_clock_us(5'499'999);
    EXPECT_EQ(step(0x801E8774), 0);
    world->set_clock_us(5'500'000);
    EXPECT_EQ(step(0x801E8774), 1);
}

TEST_F(MessageMachines, WaitsGateHoldsWithNoWaitsAndPassesWhenTheyAreReached) {
    // With nothing armed the gate holds; an empty list does not count as reached.
    EXPECT_EQ(step(0x801EA0B8), 116);
    // A wait is a triple of track, machine slot and wanted state. Here slot 2 of track 4 must
    // reach 5, so state 4 still gives 116.
    world->arm({{4, 2, 5}});
    world->set_state(4, 2, 4);
    EXPECT_EQ(step(0x801EA0B8), 116);
    world->set_state(4, 2, 5);
    EXPECT_EQ(step(0x801EA0B8), 117);
}

TEST_F(MessageMachines, ArmWaitsStepsUseTheFrameOfTheirCount) {
    // The handler takes its triples from the module's data, so they must be in memory before the
    // step runs.
    write_waits(0x801F4230, {{1, 2, 3}});
    const uint32_t entry_sp = sp();
    EXPECT_EQ(step(0x801E958C), 65);
    ASSERT_EQ(world->calls().size(), 1u);
    EXPECT_EQ(world->calls()[0].a0, 1u);
    // The service receives a pointer to a copy on the handler's stack, not the module address. One
    // triple is 12 bytes, and 0x1C + 12 = 40 ends exactly at the top of the 40-byte frame.
    EXPECT_EQ(world->calls()[0].a1, entry_sp - 40 + 0x1C);
    EXPECT_EQ(world->armed_waits(), (std::vector<Wait>{{1, 2, 3}}));

    world->clear_log();
    write_waits(0x801F42C0, {{3, 4, 5}, {6, 7, 8}});
    EXPECT_EQ(step(0x801E9BA0), 91);
    // Two triples take 24 bytes, and 0x18 + 24 = 48 again fills the frame to its top.
    EXPECT_EQ(world->calls().at(0).a1, entry_sp - 48 + 0x18);
    EXPECT_EQ(world->armed_waits(), (std::vector<Wait>{{3, 4, 5}, {6, 7, 8}}));
}

TEST_F(MessageMachines, ThreeTripleStepPassesCountThreeAndItsTriplesInOrder) {
    write_waits(0x801F4A44, {{5, 1, 10}, {6, 2, 11}, {7, 3, 12}});
    const uint32_t entry_sp = sp();
    EXPECT_EQ(step(0x801EEE58), 56);
    ASSERT_EQ(world->calls().size(), 1u);
    EXPECT_EQ(world->calls()[0].a0, 3u);
    // Three triples take 36 bytes: 0x1C + 36 = 64.
    EXPECT_EQ(world->calls()[0].a1, entry_sp - 64 + 0x1C);
    EXPECT_EQ(world->armed_waits(), (std::vector<Wait>{{5, 1, 10}, {6, 2, 11}, {7, 3, 12}}));
}

TEST_F(MessageMachines, ClearingArmStepLeavesExactlyItsOwnThreeWaits) {
    write_waits(0x801F4134, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
    write_waits(0x801F4158, {{4, 4, 4}, {5, 5, 5}, {6, 6, 6}});
    // Four waits are armed, one more than the step's own three, so that an entry left over from
    // before can be seen.
    world->arm({{8, 8, 8}, {8, 9, 9}, {8, 10, 10}, {8, 11, 11}});
    EXPECT_EQ(step(0x801E8814), 4);
    // Arming overwrites entries from the front and does not shorten the list, so the old fourth
    // wait survives this step.
    EXPECT_EQ(world->armed_waits(), (std::vector<Wait>{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {8, 11, 11}}));
    world->clear_log();
    EXPECT_EQ(step(0x801E88A8), 6);
    // The second handler clears before it arms. Without that, or in the opposite order, the list
    // would not end up as exactly its own three waits.
    EXPECT_EQ(world->call_addresses(),
              (std::vector<uint32_t>{s60::clear_event_waits_address, s60::arm_event_waits_address}));
    EXPECT_EQ(world->armed_waits(), (std::vector<Wait>{{4, 4, 4}, {5, 5, 5}, {6, 6, 6}}));
    EXPECT_EQ(world->armed_word(), 3u);
}

TEST_F(MessageMachines, ClearingMessageStartClearsThenStartsItsRecord) {
    world->arm({{1, 1, 1}});
    EXPECT_EQ(step(0x801E8A28), 12);
    ASSERT_EQ(world->call_addresses(),
              (std::vector<uint32_t>{s60::clear_event_waits_address, s285::start_timed_message_address}));
    // The second argument is the address of the message record, passed on as a pointer into the
    // module's data.
    EXPECT_EQ(world->calls()[1].a1, 0x801F20D0u);
    EXPECT_EQ(world->calls()[1].f12, 0.0f);
    EXPECT_EQ(world->armed_word(), 0u);
    world->clear_log();
    // This handler starts its message without clearing first, so the log holds a single call.
    EXPECT_EQ(step(0x801E97B0), 74);
    EXPECT_EQ(world->call_addresses(), std::vector<uint32_t>{s285::start_timed_message_address});
    EXPECT_EQ(world->calls()[0].a1, 0x801F2A88u);
}

TEST_F(MessageMachines, TimedMessageGateHoldsUntilTheMessageHasFinished) {
    // The length counts runs of the message: the start step gives 19, the first two gate calls
    // still find it running, and the third finishes it and gives 20.
    world->set_message_length(3);
    EXPECT_EQ(step(0x801E8BB8), 19);
    EXPECT_EQ(step(0x801E8BF0), 19);
    EXPECT_EQ(step(0x801E8BF0), 19);
    EXPECT_EQ(step(0x801E8BF0), 20);
}

TEST_F(MessageMachines, ClearWaitsStepReturnsItsState) {
    world->arm({{1, 1, 1}});
    EXPECT_EQ(step(0x801EEA34), 37);
    EXPECT_EQ(world->armed_word(), 0u);
    EXPECT_TRUE(world->armed_waits().empty());
}

TEST_F(MessageMachines, OpeningClockGateStartsTheFirstMessageOnlyWhenItPasses) {
    world->set_clock_us(1'999'999);
    EXPECT_EQ(step(0x801EE214), 0);
    EXPECT_TRUE(world->messages().empty());
    world->set_clock_us(2'000'000);
    EXPECT_EQ(step(0x801EE214), 1);
    // The log covers both calls: one clock query from the call that held, then a query and the
    // message start from the call that passed. The start is therefore entry 2.
    ASSERT_EQ(world->call_addresses(),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::event_clock_reached_us_address,
                                     s285::start_timed_message_address}));
    EXPECT_EQ(world->calls()[2].a1, 0x801F33A0u);
    EXPECT_EQ(world->calls()[2].f12, 0.0f);
}

TEST_F(MessageMachines, MessageAndMachineSlotGateWaitsForTheMessageThenTrackFoursFourthMachine) {
    world->set_message_length(2);
    world->start_message_running();
    world->set_state(4, 3, 4);
    const uint32_t entry_sp = sp();
    EXPECT_EQ(step(0x801EE264), 1);  // the message still runs
    // The message is tested first; while it runs the track is not looked up, even though slot 3
    // already holds the passing state 4.
    EXPECT_EQ(world->call_addresses(), std::vector<uint32_t>{s285::run_timed_message_address});
    // The handler saves its return address at 0x14 of its 24-byte frame, and the word can still be
    // read there after the return.
    EXPECT_EQ(mem.u32(entry_sp - 24 + 0x14), static_cast<uint32_t>(ctx.r31));

    world->set_state(4, 3, 3);
    world->clear_log();
    EXPECT_EQ(step(0x801EE264), 1);  // finished, but slot 3 is below 4
    EXPECT_EQ(step(0x801EE264), 1);
    EXPECT_EQ(world->call_addresses(),
              (std::vector<uint32_t>{s285::run_timed_message_address, s60::get_event_track_address,
                                     s285::run_timed_message_address, s60::get_event_track_address}));
    EXPECT_EQ(world->calls()[1].a0, 4u);
    // A negative state must hold. Compared as unsigned, -5 would be far above 4 and the gate would
    // pass.
    world->set_state(4, 3, -5);
    EXPECT_EQ(step(0x801EE264), 1);
    world->set_state(4, 3, 4);
    EXPECT_EQ(step(0x801EE264), 2);
    world->set_state(4, 3, 9);
    EXPECT_EQ(step(0x801EE264), 2);
}

TEST_F(MessageMachines, RunAWaitsGateHoldsUntilTheWaitOfTheLastArmStepIsReached) {
    write_waits(0x801F4A2C, {{2, 5, 9}});
    // The arm step has to run first, because the gate tests whatever waits are armed at that
    // moment. Both return 48, and the gate moves on to 49 once slot 5 of track 2 reaches 9.
    EXPECT_EQ(step(0x801EECA4), 48);
    EXPECT_EQ(step(0x801EECF4), 48);
    world->set_state(2, 5, 9);
    EXPECT_EQ(step(0x801EECF4), 49);
}

TEST_F(MessageMachines, RunBWaitsGateAfterAClearHolds) {
    write_waits(0x801F4DEC, {{1, 0, 0}, {1, 1, 0}});
    EXPECT_EQ(step(0x801F1AB8), 3);
    EXPECT_EQ(step(0x801F1B20), 4);
    EXPECT_EQ(step(0x801F1B50), 5);
    EXPECT_EQ(step(0x801F1BC8), 6);
}

TEST_F(MessageMachines, TrackCopyGatesFollowTrackThreesFirstMachine) {
    const struct {
        int32_t state;
        // The gates pass from state 2 upwards in a signed comparison: -1 and 1 give 0, while 2 and
        // 7 give 1.
        int32_t result;
    } cases[] = {{-1, 0}, {1, 0}, {2, 1}, {7, 1}};
    for (uint32_t gate : {0x801EB684u, 0x801EB708u, 0x801EC748u, 0x801EC9A0u, 0x801EFE58u, 0x801F00B0u}) {
        for (const auto& c : cases) {
            world->set_state(3, 0, c.state);
            EXPECT_EQ(step(gate), c.result) << std::hex << gate << std::dec << " at state " << c.state;
        }
    }
    // Each call copies the record anew and sees the state of that moment.
    world->set_state(3, 0, 2);
    EXPECT_EQ(step(0x801EB684), 1);
    world->set_state(3, 0, 1);
    EXPECT_EQ(step(0x801EB684), 0);
}

TEST_F(MessageMachines, ClockSoundCuesPlayOnlyInTheCallThatPasses) {
    EXPECT_EQ(step(0x801F1E98), 1);
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{355});
    EXPECT_EQ(step(0x801F1EC4), 2);
    EXPECT_EQ(step(0x801F1ED4), 3);
    const struct {
        uint32_t gate;
        uint64_t time;
        int32_t n;
        uint32_t sound;
        uint32_t last;  // the constant handler after it, which holds N + 1
    } cues[] = {{0x801F1EE4, 10'500'000, 3, 10, 0x801F1F30}, {0x801F0104, 13'500'000, 2, 289, 0x801F0150}};
    for (const auto& cue : cues) {
        // Emptying the log also empties the list of sounds, so each cue is checked against its own
        // sound alone.
        world->clear_log();
        world->set_clock_us(cue.time - 1);
        EXPECT_EQ(step(cue.gate), cue.n) << std::hex << cue.gate;
        // The holding call must stay silent, or the sound would repeat for as long as the gate
        // waits.
        EXPECT_TRUE(world->sounds().empty()) << std::hex << cue.gate;
        world->set_clock_us(cue.time);
        EXPECT_EQ(step(cue.gate), cue.n + 1) << std::hex << cue.gate;
        EXPECT_EQ(world->sounds(), std::vector<uint32_t>{cue.sound}) << std::hex << cue.gate;
        EXPECT_EQ(step(cue.last), cue.n + 1) << std::hex << cue.last;
    }
}

// Hand rows: cases of the family routines that no member of section 66 has.
TEST_F(MessageMachines, HandRowsClockAtZeroPassesAtOnceAndNegativeStatesHold) {
    // The row's limit is 0 and its N is 5, so a clock still at 0 already meets the limit and gives
    // 6.
    const eo::ClockGateRow at_zero{0x801E8774, 66, 0, 5, {}};
    world->set_clock_us(0);
    eo::clock_gate(rdram(), &ctx, at_zero);
    EXPECT_EQ(static_cast<int32_t>(ctx.r2), 6);

    // The row watches the first machine of track 4 with limit 0 and N 9, and its action clears a
    // word. State -1 is below the limit and gives 9; state 0 meets it and gives 10.
    const eo::TrackCopyGateRow negative_threshold_row{0x801EB684, 66, 4, 0, 9, {eo::GateAction::Kind::clear_word, 0.0f, 0x801F3E38}};
    world->set_state(4, 0, -1);
    eo::track_copy_gate(rdram(), &ctx, negative_threshold_row);
    EXPECT_EQ(static_cast<int32_t>(ctx.r2), 9);
    // The word still holds the fixture's fill value for its address, which shows that the holding
    // call did not run the action.
    EXPECT_EQ(mem.u32(0x801F3E38), sentinel(0x801F3E38));
    world->set_state(4, 0, 0);
    eo::track_copy_gate(rdram(), &ctx, negative_threshold_row);
    EXPECT_EQ(static_cast<int32_t>(ctx.r2), 10);
    EXPECT_EQ(mem.u32(0x801F3E38), 0u);  // the action runs in the passing call
}

TEST_F(MessageMachines, ModuleDataIsReadWhereTheSectionIsLoaded) {
    EXPECT_EQ(eo::module_address(66, 0x801F4134), 0x801F4134u);
    // Loaded elsewhere, the members read their lists and pass their records there.
    uint32_t& loaded_at = zephr::game_section_addresses()[66];
    // The load address is changed through a reference into the shared table, so the old value is
    // kept and put back before the reads at unshifted addresses below.
    const uint32_t link = loaded_at;
    loaded_at = link + 0x20000;
    // The list is written only at the shifted address, so a handler reading the link address would
    // not arm 7, 8, 9. The handlers themselves are still called by their link addresses.
    mem.write_words(0x801F4230 + 0x20000, {7, 8, 9});
    EXPECT_EQ(step(0x801E958C), 65);
    EXPECT_EQ(step(0x801E97B0), 74);
    loaded_at = link;
    EXPECT_EQ(world->armed_waits(), (std::vector<Wait>{{7, 8, 9}}));
    EXPECT_EQ(world->calls().back().a1, 0x801F2A88u + 0x20000);
    // The float takes the first word and the double the next two. The double starts at 0x801F594C,
    // which is a multiple of 4 but not of 8, so its two words have to be read at word alignment.
    mem.write_words(0x801F5948, {0x40490FDB, 0x400921FB, 0x54442D18});
    EXPECT_EQ(eo::module_f32(rdram(), 66, 0x801F5948), 3.14159274f);
    EXPECT_EQ(eo::module_f64(rdram(), 66, 0x801F594C), 3.141592653589793);  // high word first
}

}  // namespace
}  // namespace section66
