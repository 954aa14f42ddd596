// The timeline's cues and end cue, and the tracks: commands, dispatch,
// machine stepping in both modes, suspend and resume, and the track queries.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/memory_diff.h"
#include "testbench/section60.h"
#include "velquora/section_060.h"

namespace {

using testbench::MemorySnapshot;
using testbench::section60_fixture::Cue;
using testbench::section60_fixture::handler;
namespace fx = testbench::section60_fixture;
namespace s60 = velquora::section_60;

// Runs the event timeline and the track routines against small cue lists, descriptors and handler
// tables built in guest memory, with the clock set by hand. The timeline posts commands to tracks
// as cue times are reached; dispatching a track then carries out its command, which may run table
// handlers, step state machines, or suspend and resume one. The track tests build on the timeline
// fixture, so both start with reset tracks, event 5 and mode 1. Results are read from the track
// commands, the machine states and the log of handler calls.
constexpr uint32_t event_number = 0x801D8CE4;
constexpr uint32_t phase = 0x801D8CE8;
constexpr uint32_t cue_index = 0x801D8CF0;
constexpr uint32_t exit_mask = 0x801D8CF4;
constexpr uint32_t finished = 0x801D8CF8;
constexpr uint32_t mode = 0x801DE828;
constexpr uint32_t buffer = 0x80420000;

class Timeline : public testbench::Section60Test {
protected:
    void SetUp() override {
        Section60Test::SetUp();
        image.tracks();
        call(s60::reset_all_event_tracks_address);
        mem.write_u32(event_number, 5);
        mem.write_u32(mode, 1);
    }
    uint32_t run() { return call_u32(s60::run_event_timeline_address); }
};

// An end cue is held back on a run that has fired other cues, even if its own time has passed. The
// first run at 1000 moves the cue index from 0 to 2, and only the next run, with the clock
// unchanged, ends the phase.
TEST_F(Timeline, EqualTimeCuesFireTogetherAndTheEndCueNeverInTheSameFrame) {
    // The top bit forces the post and is not stored: 0x80010000 arrives on the track as 0x10000.
    // Without it an idle track, at 0x40000, would refuse the lower op.
    const uint32_t step = 0x80010000;
    image.cue_phases(5, {image.cues({Cue{1000, 0x001, step, 0x00030000, 7}, Cue{1000, 0x104, step},
                                     Cue{0, 0x1FF, 0, 0, 0, true}})});
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(mem.u32(cue_index), 0u);
    set_clock_us(1000);
    EXPECT_EQ(run(), 1u);  // both cues, and not the end cue though its time 0 is reached
    EXPECT_EQ(mem.u32(cue_index), 2u);
    EXPECT_EQ(command(0), (std::vector<uint32_t>{0x10000, 0x00030000, 7}));
    // Mask 0x104 has bits 2 and 8 set, so the second cue goes to tracks 2 and 8, while track 1
    // stays idle.
    EXPECT_EQ(command(2)[0], 0x10000u);
    EXPECT_EQ(command(8)[0], 0x10000u);
    EXPECT_EQ(command(1)[0], 0x40000u);
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(mem.u32(exit_mask), 0x1FFu);
    EXPECT_EQ(mem.u32(phase), 1u);
    EXPECT_EQ(mem.u32(cue_index), 0u);
    EXPECT_EQ(mem.u32(finished), 1u);
    EXPECT_EQ(command(0)[0], 0x40000u);  // the phase end reset the tracks
}

TEST_F(Timeline, TheEndCueUsesOnlyItsLowWordAndASecondPhaseKeepsTheEventGoing) {
    // Despite its name this list belongs to phase 1; it is passed second in the line below.
    const uint32_t first = image.cues({Cue{0, 0, 0, 0, 0, true}});
    image.cue_phases(5, {image.cues({Cue{0, 0, 0x80010000}, Cue{2000, 0x3, 0, 0, 0, true}}), first});
    // Follows the event table to event 5's array of phases and from there to the list of phase 0.
    const uint32_t list = mem.u32(mem.u32(0x801D8C00 + 4 * 5));
    mem.write_u32(list + 24, 0xDEADBEEF);  // the end cue's time_high is not read
    EXPECT_EQ(run(), 1u);  // the mask-0 cue is consumed, posting nothing
    EXPECT_EQ(mem.u32(cue_index), 1u);
    // Still 8 short of the end time, so the phase goes on; at exactly 2000 it ends.
    set_clock_us(1992);
    EXPECT_EQ(run(), 1u);
    set_clock_us(2000);
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(mem.u32(exit_mask), 3u);
    EXPECT_EQ(mem.u32(finished), 0u);
    EXPECT_EQ(run(), 0u);  // phase 1's end cue at time 0
    EXPECT_EQ(mem.u32(phase), 2u);
    EXPECT_EQ(mem.u32(finished), 1u);
}

// Without a list the run answers 1, as on any continuing frame, and must leave memory unchanged.
TEST_F(Timeline, APhaseWithoutAListNeverEnds) {
    image.cue_phases(5, {});
    mem.write_u32(phase, 0);
    const MemorySnapshot before(rdram());
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

class Tracks : public Timeline {
protected:
    // The extra argument is the handler table used by table ops, and 0 where none is needed. The
    // shared buffer receives a copy of the command.
    uint32_t dispatch(uint32_t extra, uint32_t track) {
        return call_u32(s60::dispatch_track_command_address, {extra, track, buffer});
    }
};

// A post answers 1 if it was stored. Idle 0x40000 refuses 0x10000, the forced post gets through, a
// second 0x10000 is refused because equal is not higher, and 0x20000 is then accepted.
TEST_F(Tracks, UnforcedPostsOnlyRaiseTheOp) {
    EXPECT_EQ(call_u32(s60::post_track_command_address, {uint32_t{2}, uint32_t{0x10000}, uint32_t{0}, uint32_t{0}}), 0u);
    EXPECT_EQ(command(2)[0], 0x40000u);
    EXPECT_EQ(call_u32(s60::post_track_command_address, {uint32_t{2}, uint32_t{0x80010000}, uint32_t{0x00050000}, uint32_t{9}}), 1u);
    EXPECT_EQ(command(2), (std::vector<uint32_t>{0x10000, 0x00050000, 9}));
    EXPECT_EQ(call_u32(s60::post_track_command_address, {uint32_t{2}, uint32_t{0x10000}, uint32_t{0}, uint32_t{0}}), 0u);
    EXPECT_EQ(call_u32(s60::post_track_command_address, {uint32_t{2}, uint32_t{0x20000}, uint32_t{0}, uint32_t{0}}), 1u);
}

TEST_F(Tracks, OtherOpsRunNothingAndTableOpsPickTheirEntry) {
    const uint32_t extra = image.words({handler(7), handler(8)});
    // Op 0x10001 shows that the step op must match as a whole word.
    for (uint32_t op : {0x10001u, 0u}) {
        set_command(3, op);
        EXPECT_EQ(dispatch(extra, 3), 0u) << op;
    }
    EXPECT_TRUE(handler_calls().empty());
    // Table ops go by their upper half: 0x5FFFF still picks entry 0, and 0x60000 picks entry 1.
    // The first argument is the upper half of the second command word, so 0x00120000 gives 0x12
    // and 0xFFFF0000 gives 0xFFFF without sign extension.
    set_command(3, 0x5FFFF, 0x00120000, 0x345);
    EXPECT_EQ(dispatch(extra, 3), 1u);
    set_command(3, 0x60000, 0xFFFF0000, 6);
    EXPECT_EQ(dispatch(extra, 3), 1u);
    ASSERT_EQ(handler_calls().size(), 2u);
    EXPECT_EQ(handler_calls()[0].handler, 7u);
    EXPECT_EQ(handler_calls()[0].a0, 0x12u);
    EXPECT_EQ(handler_calls()[0].a1, 0x345u);
    EXPECT_EQ(handler_calls()[1].handler, 8u);
    EXPECT_EQ(handler_calls()[1].a0, 0xFFFFu);
    EXPECT_EQ(mem.u32(buffer), 0x60000u);  // the command was copied to the buffer
}

// A machine's state is the index into its handler table, and the handler's answer becomes the new
// state. The test handlers answer their own number, so machine 1 in state 2 runs the third entry,
// handler 6, and ends in state 6.
TEST_F(Tracks, StepRunsEachMachinesHandlerForItsStateInTimelineMode) {
    image.descriptors(5, {{{}, {image.handler_table({handler(1), handler(1)}),
                                 image.handler_table({handler(4), handler(5), handler(6)})}}});
    set_command(1, 0x10000, 0x00020000, 0x77);
    set_state(1, 1, 2);
    EXPECT_EQ(dispatch(0, 1), 1u);
    EXPECT_EQ(state(1, 0), 1u);
    EXPECT_EQ(state(1, 1), 6u);
    ASSERT_EQ(handler_calls().size(), 2u);
    EXPECT_EQ(handler_calls()[1].handler, 6u);
    EXPECT_EQ(handler_calls()[0].a0, 2u);
    EXPECT_EQ(handler_calls()[0].a1, 0x77u);
    // A track without a list steps nothing and answers 0; an empty list answers 1.
    EXPECT_EQ(call_u32(s60::step_track_machines_address, {uint32_t{0}, buffer}), 0u);
    image.descriptors(6, {{{}, {}, {0u}}});
    mem.write_u32(event_number, 6);
    EXPECT_EQ(call_u32(s60::step_track_machines_address, {uint32_t{2}, buffer}), 1u);
    EXPECT_EQ(handler_calls().size(), 2u);
}

// In mode 0 a machine whose handler answers its gate state is registered as gated and keeps its
// old state. The gates are 3 for machine 0 and 2 for machine 1; machine 2 has none and simply
// stores its answer.
TEST_F(Tracks, ConditionModeHoldsAMachineAtItsGateState) {
    mem.write_u32(mode, 0);
    // Machine 2 needs four entries because the first dispatch leaves it in state 3, which the
    // second dispatch uses as its index.
    image.descriptors(5, {{{image.handler_table({handler(3)}), image.handler_table({handler(2)}),
                            image.handler_table({handler(3), handler(3), handler(3), handler(3)})}}});
    image.condition_phases(5, {image.conditions({{{{3, 2}}, 1, 2, 0, 1}})});
    call(0x801C1520);  // empty gate registry
    set_state(0, 2, 1);
    set_command(0, 0x10000);
    EXPECT_EQ(dispatch(0, 0), 1u);
    EXPECT_EQ(state(0, 0), 0u);  // held: returned its gate state 3
    EXPECT_EQ(state(0, 1), 0u);  // held at 2
    EXPECT_EQ(state(0, 2), 3u);  // no gate entry: stored
    EXPECT_EQ(call_u32(s60::gated_machine_count_address), 2u);
    EXPECT_EQ(dispatch(0, 0), 1u);  // already registered: not again
    EXPECT_EQ(call_u32(s60::gated_machine_count_address), 2u);
    // While the current record ends the phase, new states are dropped.
    image.condition_phases(5, {image.conditions({{{}, -1, 0}})});
    // Back to 0, so that a stored answer of 3 would show.
    set_state(0, 2, 0);
    EXPECT_EQ(dispatch(0, 0), 1u);
    EXPECT_EQ(state(0, 2), 0u);
}

// The upper half of the second word selects machine 3. Suspending copies its state to offset 8 of
// the machine and idles the track; resuming copies it back and leaves the track with the step op.
TEST_F(Tracks, SuspendKeepsTheStateAndResumeRestoresIt) {
    set_state(4, 3, 5);
    set_command(4, 0x20000, 0x00030000);
    EXPECT_EQ(dispatch(0, 4), 1u);
    EXPECT_EQ(mem.u32(fx::machine(4, 3) + 8), 5u);
    EXPECT_EQ(command(4)[0], 0x40000u);
    // Overwrites the live state so that the 5 found after resuming can only come from the saved
    // copy.
    set_state(4, 3, 9);
    set_command(4, 0x30000, 0x00030000);
    EXPECT_EQ(dispatch(0, 4), 1u);
    EXPECT_EQ(state(4, 3), 5u);
    EXPECT_EQ(command(4)[0], 0x10000u);
    set_command(4, 0x40000);
    const MemorySnapshot before(rdram());
    EXPECT_EQ(dispatch(0, 4), 1u);  // idle
    // Even an idle dispatch copies the three command words, 12 bytes, to the buffer.
    EXPECT_EQ(before.describe_unexpected({{buffer, 12}}, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(Tracks, LookupAndTrackBit) {
    const uint32_t word = 0x80420100;
    mem.write_u32(word, 0x1234);
    EXPECT_EQ(call_u32(s60::lookup_event_track_address, {uint32_t{8}, word}), 1u);
    EXPECT_EQ(mem.u32(word), fx::track(8));
    mem.write_u32(word, 0x1234);
    // Tracks run from 0 to 8; a failed lookup leaves the output word as it was.
    for (int32_t t : {9, -1}) EXPECT_EQ(call_u32(s60::lookup_event_track_address, {t, word}), 0u) << t;
    EXPECT_EQ(mem.u32(word), 0x1234u);
    // A negative track has no bit, while 33 wraps as a 32-bit shift count: 33 modulo 32 is 1,
    // giving bit value 2.
    const std::pair<int32_t, uint32_t> bits[] = {{-1, 0}, {0, 1}, {8, 0x100}, {33, 2}};
    for (const auto& [t, bit] : bits) EXPECT_EQ(call_u32(s60::track_bit_address, {t}), bit) << t;
    EXPECT_EQ(call_u32(s60::idle_track_command_address, {uint32_t{1}, buffer}), 1u);
}

}  // namespace
