// Track commands and queries, the exit hooks, the condition runner and the
// arrival table, the clock's base and the pause prompt, the frame counters'
// stop and query, and the wait-slot marks.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "testbench/memory_diff.h"
#include "testbench/section60.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"
#include "zephr/memory.h"

namespace {

using testbench::GuestRange;
using testbench::MemorySnapshot;
using testbench::RecordingFake;
using testbench::section60_fixture::ConditionRecord;
namespace fx = testbench::section60_fixture;
namespace s60 = velquora::section_60;

constexpr uint32_t event_number = 0x801D8CE4;
// Index of the current phase within the event. It moves on when an end record is met.
constexpr uint32_t phase_word = 0x801D8CE8;
// Bit t set means that track t's exit hook is to run.
constexpr uint32_t exit_mask = 0x801D8CF4;
constexpr uint32_t finished = 0x801D8CF8;
// One function address per track, with zero for a track without a hook.
constexpr uint32_t exit_hooks = 0x801D8D28;
// Console time in ticks at the last clock reset. Elapsed event time is measured from here, less
// the base below.
constexpr uint32_t clock_mark = 0x801D8D80;
// Ticks taken off the console time. A pause grows this value, so event time stands still.
constexpr uint32_t clock_base = 0x801D8D88;
constexpr uint32_t pause_word = 0x801D8D90;
constexpr uint32_t frame_number = 0x801D8DA8;
constexpr uint32_t arrival_count = 0x801D8DB0;
// Each of the 32 arrivals is 12 bytes: track, machine and a flag word at +8. An all-ones track
// marks a free entry.
constexpr uint32_t arrivals = 0x801DEBF0;
constexpr uint32_t counter_count = 0x801DEA38;
constexpr uint32_t counters = 0x801DEA40;
// One word per track, for tracks 0 to 8.
constexpr uint32_t signals = 0x801DEBC0;
// Each wait slot is 16 bytes: track and machine words first, and the reached mark at +12. An
// all-ones track marks an unused slot.
constexpr uint32_t wait_slots = 0x801DED70;
// Index of the condition record being waited for in the current phase's list.
constexpr uint32_t cursor = 0x801DEF70;
constexpr uint32_t held_buttons = 0x80089476;  // controller 0
constexpr uint64_t ticks_per_ms = 46875;       // 1000 µs × 3000 / 64

class Runtime : public testbench::Section60Test {
protected:
    void SetUp() override {
        Section60Test::SetUp();
        // The track tables have to be in guest memory before the track reset, which writes into
        // their machines. The other resets give every test empty tables with known counts.
        image.tracks();
        call(s60::reset_all_event_tracks_address);
        call(s60::reset_arrivals_address);
        call(s60::reset_event_waits_address);
        call(s60::reset_event_frame_counters_address);
    }
    // Posts a command through the guest code and returns its answer, 1 for stored and 0 for
    // refused. Bit 31 of op forces the post.
    uint32_t post(uint32_t t, uint32_t op, uint32_t word = 0, uint32_t value = 0) {
        return call_u32(s60::post_track_command_address, {t, op, word, value});
    }
};

// ---- tracks ----

TEST_F(Runtime, AForcedPostDropsBitThirtyOneAndTheLowHalfOfTheOp) {
    // A forced post keeps only bits 16 to 30 of its op, so 0x80050003 is stored as 0x50000. The
    // two argument words are stored unchanged.
    EXPECT_EQ(post(2, 0x80050003, 0x00070001, 99), 1u);
    EXPECT_EQ(command(2), (std::vector<uint32_t>{0x50000, 0x00070001, 99}));
    EXPECT_EQ(post(2, 0x50000), 0u);  // equal, unforced: refused
    EXPECT_EQ(post(2, 0x80050000, 1, 2), 1u);
    EXPECT_EQ(command(2), (std::vector<uint32_t>{0x50000, 1, 2}));
    // 0x50001 is greater than the stored 0x50000, so it is accepted without force, and its low
    // half survives.
    EXPECT_EQ(post(2, 0x50001, 3, 4), 1u);  // unforced, greater: stored whole
    EXPECT_EQ(command(2), (std::vector<uint32_t>{0x50001, 3, 4}));
}

TEST_F(Runtime, IdleRefusesStepSuspendAndResumeUnlessForced) {
    // A reset track holds 0x40000, and none of these four ops is greater, so all are refused. Bit
    // 31 gets even the smaller 0x30000 through.
    for (uint32_t op : {0x10000u, 0x20000u, 0x30000u, 0x40000u}) EXPECT_EQ(post(1, op), 0u) << op;
    EXPECT_EQ(command(1)[0], 0x40000u);
    EXPECT_EQ(post(1, 0x80030000), 1u);
    EXPECT_EQ(command(1)[0], 0x30000u);
}

TEST_F(Runtime, CopyEventTrackAboveEightCopiesNothing) {
    const MemorySnapshot before(rdram());
    // Track numbers run from 0 to 8. Number 9 is answered with 0 and the destination stays
    // untouched.
    EXPECT_EQ(call_u32(s60::copy_event_track_address, {9u, 0x80600000u}), 0u);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
    set_state(4, 19, 7);
    EXPECT_EQ(call_u32(s60::copy_event_track_address, {4u, 0x80600000u}), 1u);
    for (uint32_t i = 0; i < 0x1F8; i += 4) ASSERT_EQ(mem.u32(0x80600000 + i), mem.u32(fx::track(4) + i)) << i;
    // A track is 0x1F8 bytes long, and the copy must not write the word after it.
    EXPECT_EQ(mem.u32(0x80600000 + 0x1F8), 0u);
    EXPECT_EQ(call_u32(s60::get_event_track_address, {4u}), fx::track(4));
}

TEST_F(Runtime, AResetClearsOnlyTheCommandsArgumentHalf) {
    mem.write_u32(fx::track(3) + 0x1EC, 0x12345678);
    mem.write_u32(fx::track(3) + 4, 0xAA);
    set_state(3, 5, 9);
    mem.write_u32(fx::machine(3, 5) + 8, 9);
    const MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(s60::reset_event_track_address, {3u}), 1u);
    // Guest memory is big-endian, so the two bytes cleared at +0x1EC are the upper half:
    // 0x12345678 becomes 0x5678.
    EXPECT_EQ(mem.u32(fx::track(3) + 0x1EC), 0x5678u);
    EXPECT_EQ(state(3, 5), 0u);
    EXPECT_EQ(mem.u32(fx::machine(3, 5) + 8), 0u);
    // Besides that halfword, the reset writes only the machine's state at +4 and the word after
    // it. The 0xAA at the track's +4 must survive.
    EXPECT_EQ(before.describe_unexpected({{fx::track(3) + 0x1EC, 2}, {fx::machine(3, 5) + 4, 8}},
                                         static_cast<uint32_t>(ctx.r29)),
              "");
}

TEST_F(Runtime, CopyTrackCommandGivesTheThreeWords) {
    post(6, 0x80070000, 5, 6);
    EXPECT_EQ(call_u32(s60::copy_track_command_address, {6u, 0x80600000u}), 1u);
    // The copy shows the op as it was stored, with the force bit already removed.
    EXPECT_EQ(mem.u32(0x80600000), 0x70000u);
    EXPECT_EQ(mem.u32(0x80600004), 5u);
    EXPECT_EQ(mem.u32(0x80600008), 6u);
}

TEST_F(Runtime, MachineStateQueries) {
    set_state(2, 3, 5);
    // With state 5, targets 4 and 5 count as reached but 3 and 6 do not. This is no plain
    // greater-or-equal test: the state may be at the target or one past it.
    for (uint32_t target : {4u, 5u}) EXPECT_EQ(call_u32(s60::machine_state_reached_address, {2u, 3u, target}), 1u);
    for (uint32_t target : {3u, 6u}) EXPECT_EQ(call_u32(s60::machine_state_reached_address, {2u, 3u, target}), 0u);
    EXPECT_EQ(call_u32(s60::machine_state_at_most_address, {2u, 3u, 5u}), 1u);
    EXPECT_EQ(call_u32(s60::machine_state_at_most_address, {2u, 3u, 4u}), 0u);
    // Read as unsigned, this state would be the largest value and fail the check against 0.
    set_state(2, 3, 0xFFFFFFFF);  // -1: at most 0, signed
    EXPECT_EQ(call_u32(s60::machine_state_at_most_address, {2u, 3u, 0u}), 1u);
    // A track number above 8 is answered with 0, even for target 0.
    EXPECT_EQ(call_u32(s60::machine_state_reached_address, {9u, 3u, 0u}), 0u);
    EXPECT_EQ(call_u32(s60::ignore_track_command_address, {1u, 0u}), 1u);
}

TEST_F(Runtime, ExitHooksRunByMaskInTrackOrder) {
    std::vector<uint32_t> order;
    std::vector<std::unique_ptr<RecordingFake>> hooks;
    for (uint32_t t = 0; t < 9; ++t) {
        const uint32_t hook = 0x80610000 + 0x10 * t;
        // Track 4 is in the mask but has a zero hook word, so the runner must step over it and
        // still reach track 8.
        mem.write_u32(exit_hooks + 4 * t, t == 4 ? 0 : hook);
        hooks.push_back(std::make_unique<RecordingFake>(hook));
        // The track number is captured by value because each fake outlives its loop pass. The
        // shared list is captured by reference and collects the order of the calls.
        hooks.back()->on_call([&order, t](uint8_t*, zephr_context*) { order.push_back(t); });
    }
    mem.write_u32(exit_mask, 0b1'0001'0101);  // tracks 0, 2, 4 (no hook), 8
    EXPECT_EQ(call_u32(s60::run_event_exit_hooks_address), 1u);
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 2, 8}));
}

// ---- arrivals and the condition runner ----

TEST_F(Runtime, AThirtyThirdArrivalIsDroppedAndAbsentRemovalsChangeNothing) {
    // k % 9 keeps the track within 0 to 8, and k makes each pair different. The 33rd pair, (5,
    // 32), finds no room.
    for (uint32_t k = 0; k < 33; ++k) call(s60::register_gated_machine_address, {k % 9, k});
    EXPECT_EQ(mem.u32(arrival_count), 32u);
    EXPECT_EQ(call_u32(s60::arrival_registered_address, {32u % 9, 32u}), 0u);
    EXPECT_EQ(call_u32(s60::arrival_registered_address, {31u % 9, 31u}), 1u);
    const MemorySnapshot before(rdram());
    // Track 1 was registered with machine 1 and not with 0, so this pair is absent and neither the
    // count nor an entry may change.
    call(s60::remove_arrival_address, {1u, 0u});
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
    call(s60::remove_arrival_address, {1u, 1u});
    EXPECT_EQ(mem.u32(arrival_count), 31u);
    // Removal leaves a hole in entry 1 instead of moving later arrivals up, while the count drops
    // to 31.
    EXPECT_EQ(mem.u32(arrivals + 12), 0xFFFFFFFFu);
    EXPECT_EQ(call_u32(s60::arrival_registered_address, {1u, 1u}), 0u);
}

TEST_F(Runtime, ArrivalFlagsAndPending) {
    const auto pending = call(s60::arrivals_pending_address);
    EXPECT_EQ(pending.v0_u32(), 0u);
    call(s60::register_gated_machine_address, {2u, 3u});
    EXPECT_EQ(call_u32(s60::arrivals_pending_address), 1u);
    EXPECT_EQ(static_cast<uint32_t>(call(s60::arrivals_pending_address).v1), 0u);
    call(s60::set_arrival_flag_address, {2u, 3u});
    EXPECT_EQ(mem.u32(arrivals + 8), 1u);
    call(s60::clear_arrival_flag_address, {2u, 3u});
    EXPECT_EQ(mem.u32(arrivals + 8), 0u);
    const MemorySnapshot before(rdram());
    // The same numbers in the other order are a different pair, so no flag is set.
    call(s60::set_arrival_flag_address, {3u, 2u});
    call(s60::arrival_table_noop_address);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

class ConditionRunner : public Runtime {
protected:
    void SetUp() override {
        Runtime::SetUp();
        // The condition lists below are all built for event 2. The clock reset gives their time
        // limits a fresh starting point.
        mem.write_u32(event_number, 2);
        call(s60::reset_event_clock_address);
    }
    uint32_t run() { return call_u32(s60::run_event_conditions_address); }
};

TEST_F(ConditionRunner, ATimedRecordThatRunsOutKeepsItsArrivalsAndAppliesNothing) {
    // A record holds the target states per track, a value, the number of targets, a time limit in
    // microseconds and a track mask. Here track 1's machines 0 and 1 should go to 5 and 6, and
    // value -1 ends the list.
    image.condition_phases(2, {image.conditions({{{{}, {5, 6}}, 0, 2, 1000, 0b10}, {{}, -1, 0, 0, 0}})});
    call(s60::register_gated_machine_address, {1u, 0u});
    EXPECT_EQ(run(), 1u);  // not arrived, not run out: the waiting command
    EXPECT_EQ(mem.u32(cursor), 0u);
    // Only one of the two machines has arrived when the 1000 µs are up. The cursor moves on all
    // the same, the arrival stays in the table and machine 0 keeps state 0 instead of taking 5.
    set_clock_us(1000);
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(mem.u32(cursor), 1u);
    EXPECT_EQ(call_u32(s60::arrival_registered_address, {1u, 0u}), 1u);
    EXPECT_EQ(state(1, 0), 0u);
}

TEST_F(ConditionRunner, AValueZeroRecordWithoutATimeNeverRunsOut) {
    image.condition_phases(2, {image.conditions({{{{}, {5}}, 0, 1, 0, 0b10}, {{}, -1, 0, 0, 0}})});
    // A hundred seconds pass with a limit of 0, which means no limit, so the cursor stays on
    // record 0.
    set_clock_us(100'000'000);
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(mem.u32(cursor), 0u);
}

TEST_F(ConditionRunner, MetConditionsApplyAllTargetsAndResetTheClockOnlyForAValueZeroRecord) {
    // Record 0 is met, record 1 (value 7) follows: no clock reset. Record 1
    // met, record 2 (value 0) follows: the clock and frame number restart.
    image.condition_phases(2, {image.conditions({{{{3}, {5, 6}}, 1, 3, 0, 0b11},
                                                 {{{}, {8}}, 7, 1, 0, 0b10},
                                                 {{{}, {9}}, 0, 1, 0, 0b10},
                                                 {{}, -1, 0, 0, 0}})});
    // The arrivals are registered in another order than the record lists them. What matters is
    // that all three are present.
    for (auto [t, k] : {std::pair{1u, 1u}, {0u, 0u}, {1u, 0u}}) call(s60::register_gated_machine_address, {t, k});
    set_clock_us(2000);
    mem.write_u32(frame_number, 40);
    const uint64_t mark = zephr::load_u64(rdram(), clock_mark);
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(state(0, 0), 3u);
    EXPECT_EQ(state(1, 0), 5u);
    EXPECT_EQ(state(1, 1), 6u);
    EXPECT_EQ(mem.u32(cursor), 1u);
    // Applying a record uses up its arrivals, so the next record waits for new ones.
    EXPECT_EQ(mem.u32(arrival_count), 0u);
    EXPECT_EQ(zephr::load_u64(rdram(), clock_mark), mark);
    EXPECT_EQ(mem.u32(frame_number), 40u);
    call(s60::register_gated_machine_address, {1u, 0u});
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(state(1, 0), 8u);
    // The clock stood at 2000 µs, so the new mark is 2 * 46875 = 93750 ticks.
    EXPECT_EQ(zephr::load_u64(rdram(), clock_mark), 2 * ticks_per_ms);
    EXPECT_EQ(mem.u32(frame_number), 0u);
}

TEST_F(ConditionRunner, TheEndRecordEndsThePhaseWithItsMaskAndFinishesWithoutANextList) {
    const uint32_t list = image.conditions({{{}, -1, 0, 0, 0x105}});
    // Two phases share one list that holds just the end record, so each run ends one phase. The
    // first still has a successor and the second has none.
    image.condition_phases(2, {list, list});
    call(s60::register_gated_machine_address, {1u, 0u});
    EXPECT_EQ(run(), 0u);
    // The end record's mask is copied out for the exit hooks. The pending arrival is dropped, so
    // it cannot count for the next phase.
    EXPECT_EQ(mem.u32(exit_mask), 0x105u);
    EXPECT_EQ(mem.u32(phase_word), 1u);
    EXPECT_EQ(mem.u32(finished), 0u);
    EXPECT_EQ(mem.u32(arrival_count), 0u);
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(mem.u32(phase_word), 2u);
    EXPECT_EQ(mem.u32(finished), 1u);
}

TEST_F(ConditionRunner, AccessorsOfTheCurrentRecord) {
    image.condition_phases(2, {image.conditions({{{{4, 6}}, 1, 2, 0x123456789, 0x3}, {{}, 55, 0, 0, 0}})});
    // The limit is 64 bits wide and comes back high word first: 0x1 in v0 and 0x23456789 in v1.
    auto limit = call(s60::condition_time_limit_address, {2u, 0u});
    EXPECT_EQ(limit.v0_u32(), 0x1u);
    EXPECT_EQ(static_cast<uint32_t>(limit.v1), 0x23456789u);
    EXPECT_EQ(call_u32(s60::condition_track_mask_address, {2u, 0u}), 0x3u);
    EXPECT_EQ(call_u32(s60::phase_has_conditions_address, {2u, 0u}), 1u);
    EXPECT_EQ(call_u32(s60::phase_has_conditions_address, {2u, 1u}), 0u);
    const uint32_t out = 0x80600000;
    // The arguments after the output address are event, phase, track, machine and target. Machine
    // 1 of track 0 has target 6, so this matches and the output word becomes 1.
    EXPECT_EQ(call_u32(s60::condition_target_matches_address, {out, 2u, 0u, 0u, 1u, 6u}), 1u);
    EXPECT_EQ(mem.u32(out), 1u);
    EXPECT_EQ(call_u32(s60::condition_target_matches_address, {out, 2u, 0u, 0u, 1u, 4u}), 0u);
    // Machine 2 lies past the two targets listed. It must not match, not even for an all-ones
    // target.
    EXPECT_EQ(call_u32(s60::condition_target_matches_address, {out, 2u, 0u, 0u, 2u, 0xFFFFFFFFu}), 0u);
    EXPECT_EQ(call_u32(s60::condition_target_matches_address, {out, 2u, 0u, 1u, 0u, 4u}), 0u);
    EXPECT_EQ(call_u32(s60::next_condition_record_address), 1u);
    EXPECT_EQ(call_u32(s60::get_condition_index_address), 1u);
    // The query follows the cursor, which is now on record 1. Target 4 for machine 0 would have
    // matched record 0.
    EXPECT_EQ(call_u32(s60::condition_target_matches_address, {out, 2u, 0u, 0u, 0u, 4u}), 0u);  // no targets
}

// ---- the clock and the pause prompt ----

TEST_F(Runtime, TheClockIsTheConsoleTimeLessTheBase) {
    set_clock_us(3000);
    zephr::store_u64(rdram(), clock_base, 100);
    const auto now = call(s60::event_clock_now_address);
    // 3000 µs are 140625 ticks, and less the base of 100 the clock reads 140525.
    EXPECT_EQ((now.v0 << 32 | static_cast<uint32_t>(now.v1)), 3 * ticks_per_ms - 100);
    call(s60::reset_event_clock_address);
    // A reset zeroes the base and marks the raw console time, so the 2000 µs that follow read as
    // 93750 ticks.
    EXPECT_EQ(zephr::load_u64(rdram(), clock_base), 0u);
    EXPECT_EQ(zephr::load_u64(rdram(), clock_mark), 3 * ticks_per_ms);
    set_clock_us(5000);
    const auto since = call(s60::event_clock_since_mark_address);
    EXPECT_EQ((since.v0 << 32 | static_cast<uint32_t>(since.v1)), 2 * ticks_per_ms);
}

TEST_F(Runtime, APauseHoldsEventTimeAndAnUnpausedSkipLeavesTheBase) {
    call(s60::reset_event_clock_address);
    set_clock_us(1000);
    // The skip does its work only during a pause. Here it must leave the base at 0, or running
    // time would be lost.
    call(s60::skip_event_clock_pause_address);
    EXPECT_EQ(zephr::load_u64(rdram(), clock_base), 0u);
    call(s60::begin_event_pause_address);
    for (uint64_t us : {5000u, 90'000u}) {
        set_clock_us(us);
        call(s60::skip_event_clock_pause_address);
        EXPECT_EQ(call(s60::event_clock_since_mark_us_address).v1, 1000u) << us;
    }
    call(s60::end_event_pause_address);
    // Once the pause has ended, a further skip no longer absorbs time. From 90'000 to 90'504 µs
    // the clock gains 504, so event time goes from 1000 to 1504.
    call(s60::skip_event_clock_pause_address);
    set_clock_us(90'504);
    EXPECT_EQ(call(s60::event_clock_since_mark_us_address).v1, 1504u);
    EXPECT_EQ(call_u32(s60::event_pause_active_address), 0u);
}

TEST_F(Runtime, ThePausePromptCountsEachPressOnceAndPrintsItsLine) {
    RecordingFake print(velquora::section_6::print_text_address);
    // The button is down before the pause starts, but the poll returns 0 and prints nothing until
    // a pause is active.
    mem.write_u16(held_buttons, 0x1000);
    EXPECT_EQ(call_u32(s60::poll_pause_prompt_address), 0u);  // not paused
    EXPECT_TRUE(print.calls().empty());
    call(s60::begin_event_pause_address);
    EXPECT_EQ(call_u32(s60::event_pause_active_address), 1u);
    // A press counts when the button goes from up to down. The third poll still holds 0x1000, with
    // another bit added, and so counts nothing. After the release in the fourth, the fifth counts
    // again.
    const uint16_t held[] = {0, 0x1000, 0x1010, 0, 0x1000};
    const uint32_t pressed[] = {0, 1, 0, 0, 1};
    for (size_t i = 0; i < 5; ++i) {
        mem.write_u16(held_buttons, held[i]);
        EXPECT_EQ(call_u32(s60::poll_pause_prompt_address), pressed[i]) << i;
        const auto& p = print.calls().back();
        // The line is printed on every poll, whether or not a press counts, and its text depends
        // on whether the button is down.
        EXPECT_EQ(std::vector<uint32_t>({p.a0, p.a1, p.a2, p.a3}),
                  std::vector<uint32_t>({7, 20, 40, held[i] != 0 ? 0x801DCE70u : 0x801DCE90u}))
            << i;
    }
    // These two words carry the button's state from one poll to the next, which is how a held
    // button is told from a new press.
    EXPECT_EQ(mem.u32(pause_word + 4), 0u);  // previous
    EXPECT_EQ(mem.u32(pause_word + 8), 1u);  // last
}

TEST_F(Runtime, StoppingAnAbsentFrameCounterOnlyDropsTheCountNeverBelowZero) {
    mem.write_u32(frame_number, 7);
    call(s60::start_event_frame_counter_address, {1u, 2u});
    EXPECT_EQ(call_u32(s60::event_frames_since_address, {1u, 2u}), 0u);
    mem.write_u32(frame_number, 12);
    // The counter was started at frame 7, so frame 12 gives 5. Keys in the other order have no
    // slot and give 0.
    EXPECT_EQ(call_u32(s60::event_frames_since_address, {1u, 2u}), 5u);
    EXPECT_EQ(call_u32(s60::event_frames_since_address, {2u, 1u}), 0u);  // no slot
    EXPECT_EQ(mem.u32(counter_count), 1u);
    const MemorySnapshot before(rdram());
    call(s60::stop_event_frame_counter_address, {2u, 1u});
    EXPECT_EQ(mem.u32(counter_count), 0u);
    EXPECT_EQ(before.describe_unexpected({{counter_count, 4}}, static_cast<uint32_t>(ctx.r29)), "");
    // The count is already 0, so it stays there, but the matching slot is still found and cleared.
    call(s60::stop_event_frame_counter_address, {1u, 2u});
    EXPECT_EQ(mem.u32(counter_count), 0u);
    EXPECT_EQ(mem.u32(counters), 0xFFFFFFFFu);
    EXPECT_EQ(mem.u32(counters + 8), 0u);
}

TEST_F(Runtime, TheTimerAndLongPromptResetsClearTheirWords) {
    // The words dirty the count and slot 0: keys 1 and 2, and a start time made of the words 3 and
    // 4.
    mem.write_words(0x801DE830, {4, 0, 1, 2, 3, 4});
    mem.write_words(0x801D8DD0, {1, 1, 1, 1, 1, 1});
    call(s60::reset_event_timers_address);
    call(s60::reset_long_prompt_address);
    EXPECT_EQ(mem.u32(0x801DE830), 0u);
    for (uint32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(mem.u32(0x801DE838 + 16 * i), 0xFFFFFFFFu);
        EXPECT_EQ(mem.u32(0x801DE83C + 16 * i), 0xFFFFFFFFu);
        EXPECT_EQ(zephr::load_u64(rdram(), 0x801DE840 + 16 * i), 0u);
    }
    // The long prompt's state is six words, all of which must go back to 0.
    for (uint32_t i = 0; i < 0x18; i += 4) EXPECT_EQ(mem.u32(0x801D8DD0 + i), 0u);
}

// ---- signals and wait marks ----

TEST_F(Runtime, AFreshWaitTableIsAllMarkedAndMarksGoToTheFirstMatch) {
    const auto marked = patched(s60::wait_table_noop_address);
    // Unused slots are ignored, so an empty table counts as fully marked and a wait with no
    // entries is over at once.
    EXPECT_EQ(call_u32(s60::all_wait_slots_marked_address), 1u);
    EXPECT_EQ(marked->calls().size(), 1u);
    // Slot 0 and 2 hold (3, 1); slot 1 has only its machine word used.
    mem.write_words(wait_slots, {3, 1, 5, 0, 0xFFFFFFFF, 4, 5, 0, 3, 1, 5, 0});
    call(s60::mark_wait_slot_reached_address, {3u, 1u});
    // Slots 0 and 2 hold the same pair, and one mark goes only to slot 0. Slot 2's mark at +44
    // stays 0, which keeps the whole wait open.
    EXPECT_EQ(mem.u32(wait_slots + 12), 1u);
    EXPECT_EQ(mem.u32(wait_slots + 44), 0u);
    EXPECT_EQ(call_u32(s60::all_wait_slots_marked_address), 0u);
    mem.write_u32(wait_slots + 44, 1);
    EXPECT_EQ(call_u32(s60::all_wait_slots_marked_address), 1u);  // slot 1 is ignored
}

TEST_F(Runtime, RaisingATrackSignal) {
    const MemorySnapshot before(rdram());
    // Track 8 is the last valid one and sets its word at offset 32. Track 9 is out of range and
    // must not write the word beyond the table.
    call(s60::raise_track_signal_address, {8u});
    call(s60::raise_track_signal_address, {9u});
    EXPECT_EQ(mem.u32(signals + 32), 1u);
    EXPECT_EQ(before.describe_unexpected({{signals + 32, 4}}, static_cast<uint32_t>(ctx.r29)), "");
}

}  // namespace
