// The shared waits, the event flags and the gate registry, the event prompt
// and the quadratic timer.
#include <gtest/gtest.h>

#include "testbench/memory_diff.h"
#include "testbench/section60.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"

namespace {

using testbench::MemorySnapshot;
using testbench::PatchedEntryFake;
namespace fx = testbench::section60_fixture;
namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;

// Each wait takes 16 bytes here: its triple in the first three words, the target last, then a flag
// word at +12. Slot 31, the last, starts at +496.
constexpr uint32_t wait_slots = 0x801DED70;
constexpr uint32_t armed_count = 0x801D8DC0;
constexpr uint32_t flags = 0x801DEBC0;
constexpr uint32_t gate_slots = 0x801DEBF0;
constexpr uint32_t triples = 0x80420000;

class Waits : public testbench::Section60Test {
protected:
    void SetUp() override {
        Section60Test::SetUp();
        image.tracks();
        call(s60::reset_all_event_tracks_address);
        call(s60::reset_event_waits_address);
    }
    uint32_t satisfied() { return call_u32(s60::event_waits_satisfied_address); }
    // Arming reports 1 for 0 and 40 waits as well, so the result does not tell how many slots were
    // filled.
    void arm(int32_t n) { EXPECT_EQ(call_u32(s60::arm_event_waits_address, {n, triples}), 1u); }
};

// A wait holds at its target or exactly one more, not at any later state: (2, 5) with target 3
// holds at 3 and 4 and fails at 5. The wait on (6, 0) is met first and stays met, so the later
// answers depend on (2, 5) alone.
TEST_F(Waits, AWaitIsReachedAtItsTargetAndOnePast) {
    mem.write_words(triples, {2, 5, 3, 6, 0, 1});
    arm(2);
    set_state(6, 0, 1);
    EXPECT_EQ(satisfied(), 0u);
    set_state(2, 5, 3);
    EXPECT_EQ(satisfied(), 1u);
    set_state(2, 5, 4);
    EXPECT_EQ(satisfied(), 1u);
    set_state(2, 5, 5);
    EXPECT_EQ(satisfied(), 0u);
    EXPECT_EQ(call_u32(s60::event_wait_count_address), 2u);
    EXPECT_EQ(call_u32(s60::event_waits_armed_address), 1u);
    EXPECT_EQ(call_u32(s60::clear_event_waits_address), 1u);
    EXPECT_EQ(satisfied(), 0u);  // not armed, though nothing is left to wait for
    EXPECT_EQ(call_u32(s60::event_waits_armed_address), 0u);
}

// The second arm rewrites slot 0 and the count, but the check still looks at slot 1 while the
// count reads 1. The count is therefore not the number of waits that decide the answer.
TEST_F(Waits, ASecondShorterArmLeavesTheOlderSlotInUse) {
    mem.write_words(triples, {1, 0, 7, 1, 1, 7});
    arm(2);
    mem.write_words(triples, {1, 0, 0});
    arm(1);
    EXPECT_EQ(call_u32(s60::event_wait_count_address), 1u);
    EXPECT_EQ(satisfied(), 0u);  // slot 1 still waits for (1, 1) at 7
    set_state(1, 1, 7);
    EXPECT_EQ(satisfied(), 1u);
    // An empty list does not count as met, although arming it reports 1.
    arm(0);
    EXPECT_EQ(satisfied(), 0u);
}

TEST_F(Waits, MoreThanThirtyTwoWaitsArmThirtyTwo) {
    // Triples lie 12 bytes apart. Entry 31 gets 31 % 20 = 11 as its second word, the value looked
    // for in slot 31 below.
    for (uint32_t k = 0; k < 40; ++k) mem.write_words(triples + 12 * k, {0, k % 20, 0});
    const MemorySnapshot before(rdram());
    arm(40);
    EXPECT_EQ(mem.u32(armed_count), 32u);
    // Only the 32 slots and the count may change, so entries 32 to 39 must not spill past the
    // table.
    EXPECT_EQ(before.describe_unexpected({{wait_slots, 32 * 16}, {armed_count, 4}}, static_cast<uint32_t>(ctx.r29)), "");
    EXPECT_EQ(mem.u32(wait_slots + 16 * 31 + 4), 11u);
}

TEST_F(Waits, TargetsFlagsAndQueries) {
    mem.write_words(triples, {0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0});
    arm(5);
    // Five targets: three in a1..a3, two from the caller's stack.
    call(s60::set_event_wait_targets_address, {uint32_t{5}, uint32_t{10}, uint32_t{11}, uint32_t{12}, uint32_t{13}, uint32_t{14}});
    for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(mem.u32(wait_slots + 16 * k + 8), 10 + k) << k;
    EXPECT_EQ(mem.u32(wait_slots + 16 * 0), 0u);
    // Slot 2 was armed with (0, 3). The flag is cleared by naming that pair, not the slot number.
    mem.write_u32(wait_slots + 16 * 2 + 12, 1);
    call(s60::clear_event_wait_flag_address, {uint32_t{0}, uint32_t{3}});
    EXPECT_EQ(mem.u32(wait_slots + 16 * 2 + 12), 0u);
    EXPECT_EQ(call_u32(s60::event_wait_exists_address, {uint32_t{0}, uint32_t{4}}), 1u);
    EXPECT_EQ(call_u32(s60::event_wait_exists_address, {uint32_t{4}, uint32_t{0}}), 0u);
}

class Flags : public testbench::Section60Test {
protected:
    void SetUp() override {
        Section60Test::SetUp();
        call(s60::reset_event_flags_address);
        call(0x801C1520);
    }
};

TEST_F(Flags, TakeAFlagOnce) {
    EXPECT_EQ(call_u32(s60::take_event_flag_address, {uint32_t{4}}), 0u);
    // Each flag is one word, which puts flag 4 at +16 and flag 8, the last, at +32.
    mem.write_u32(flags + 16, 1);
    EXPECT_EQ(call_u32(s60::take_event_flag_address, {uint32_t{4}}), 1u);
    EXPECT_EQ(call_u32(s60::take_event_flag_address, {uint32_t{4}}), 0u);
    mem.write_u32(flags + 32, 1);
    call(s60::clear_event_flag_address, {uint32_t{8}});
    EXPECT_EQ(mem.u32(flags + 32), 0u);
}

// Bit k of the mask asks for flag k, so 0x5 means flags 0 and 2, the words at +0 and +8. A partial
// match takes nothing, which is why flag 0 survives the first call. A zero mask asks for nothing
// and succeeds.
TEST_F(Flags, TakeFlagsByMaskClearsThemOnlyWhenAllAreSet) {
    mem.write_u32(flags + 0, 1);
    EXPECT_EQ(call_u32(s60::take_event_flags_address, {uint32_t{0x5}}), 0u);
    EXPECT_EQ(mem.u32(flags + 0), 1u);
    mem.write_u32(flags + 8, 1);
    EXPECT_EQ(call_u32(s60::take_event_flags_address, {uint32_t{0x5}}), 1u);
    EXPECT_EQ(mem.u32(flags + 0), 0u);
    EXPECT_EQ(mem.u32(flags + 8), 0u);
    EXPECT_EQ(call_u32(s60::take_event_flags_address, {uint32_t{0}}), 1u);
    // Only the nine flags exist.
    const MemorySnapshot before(rdram());
    call(s60::clear_event_flag_address, {uint32_t{9}});
    EXPECT_EQ(call_u32(s60::take_event_flag_address, {uint32_t{9}}), 0u);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

// A repeated pair is not merged; both calls take a slot of 12 bytes, with the flag at +8. An empty
// registry counts as all flagged, while a single unset flag makes the answer 0.
TEST_F(Flags, GateRegistryTakesASlotPerRegistrationUpToThirtyTwo) {
    EXPECT_EQ(call_u32(s60::gated_machines_all_flagged_address), 1u);
    call(s60::register_gated_machine_address, {uint32_t{3}, uint32_t{4}});
    call(s60::register_gated_machine_address, {uint32_t{3}, uint32_t{4}});
    EXPECT_EQ(call_u32(s60::gated_machine_count_address), 2u);
    EXPECT_EQ(mem.u32(gate_slots + 12), 3u);
    EXPECT_EQ(call_u32(s60::gated_machines_all_flagged_address), 0u);
    mem.write_u32(gate_slots + 8, 1);
    mem.write_u32(gate_slots + 20, 1);
    EXPECT_EQ(call_u32(s60::gated_machines_all_flagged_address), 1u);
    // Thirty more registrations bring the count from 2 to 32, so the next one meets a full table
    // and must leave memory alone.
    for (uint32_t i = 2; i < 32; ++i) call(s60::register_gated_machine_address, {uint32_t{0}, i});
    const MemorySnapshot before(rdram());
    call(s60::register_gated_machine_address, {uint32_t{1}, uint32_t{1}});
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
    EXPECT_EQ(call_u32(s60::gated_machine_count_address), 32u);
}

class Prompt : public testbench::Section60Test {
protected:
    // The released value still has 0x0020 set, so a step that tested the halfword for nonzero
    // instead of bit 0x1000 would count a press here.
    void hold_start(bool held) { mem.write_u16(0x80089476, held ? 0x1000 : 0x0020); }
    uint32_t step() { return call_u32(s60::step_event_prompt_address); }
};

// A press counts on the step that first sees it, and holding adds nothing until a release has been
// seen. The count test is "at least": with two presses, 2 and 0 are reached and 3 is not.
TEST_F(Prompt, AStartHeldAtTheStartCountsOnceAndAgainAfterARelease) {
    PatchedEntryFake print(s6::print_text_address, s6::print_text);
    call(0x801C1D60);
    EXPECT_EQ(step(), 0u);  // not active
    hold_start(true);
    call(s60::start_event_prompt_address);
    EXPECT_EQ(call_u32(s60::event_prompt_active_address), 1u);
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(step(), 0u);
    hold_start(false);
    EXPECT_EQ(step(), 0u);
    hold_start(true);
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(call_u32(s60::event_prompt_count_address), 2u);
    EXPECT_EQ(call_u32(s60::event_prompt_count_reached_address, {uint32_t{2}}), 1u);
    EXPECT_EQ(call_u32(s60::event_prompt_count_reached_address, {uint32_t{3}}), 0u);
    EXPECT_EQ(call_u32(s60::event_prompt_count_reached_address, {uint32_t{0}}), 1u);
    // Four of the five steps ran while the prompt was active, and each printed once. The third,
    // with Start released, passes a different text address from the first.
    ASSERT_EQ(print.calls().size(), 4u);
    EXPECT_EQ(print.calls()[0].a0, 7u);
    EXPECT_EQ(print.calls()[0].a1, 20u);
    EXPECT_EQ(print.calls()[0].a2, 40u);
    EXPECT_EQ(print.calls()[0].a3, 0x801DCF20u);
    EXPECT_EQ(print.calls()[2].a3, 0x801DCF3Cu);
    call(s60::stop_event_prompt_address);
    EXPECT_EQ(call_u32(s60::event_prompt_active_address), 0u);
    EXPECT_EQ(step(), 0u);
}

// The time limit gives the same result as a press: the step returns 1 and the count rises to 1. It
// does not end the prompt, which stays active until it is stopped.
TEST_F(Prompt, TimesOutAfterTwoHundredSecondsOfEventTime) {
    PatchedEntryFake print(s6::print_text_address, s6::print_text);
    hold_start(false);
    call(s60::start_event_prompt_address);
    set_clock_us(199'999'992);
    EXPECT_EQ(step(), 0u);
    set_clock_us(200'000'000);
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(call_u32(s60::event_prompt_count_address), 1u);
    EXPECT_EQ(call_u32(s60::event_prompt_active_address), 1u);
}

// The set-up writes the constants the timer reads: 1,000,000 to turn microseconds into seconds,
// and the factor 0.2. At 2.5 s the result is 0.2 * 6.25 = 1.25.
class QuadraticTimer : public testbench::Section60Test {
protected:
    void SetUp() override {
        Section60Test::SetUp();
        call(0x801C0C7C);
        mem.write_f64(0x801DCED8, 1'000'000.0);
        mem.write_f64(0x801DD218, 1'000'000.0);
        mem.write_f32(0x801DD220, 0.2f);
    }
};

TEST_F(QuadraticTimer, GrowsAsCTimesTSquaredAndEndsAtFiveUnits) {
    EXPECT_EQ(call_u32(s60::quadratic_timer_running_address), 0u);
    call(s60::start_quadratic_timer_address);
    EXPECT_EQ(mem.u32(0x801DA288), 64644u);
    EXPECT_EQ(call_u32(s60::quadratic_timer_running_address), 1u);
    const uint32_t result = 0x80420000;
    set_clock_us(2'500'000);
    EXPECT_EQ(call_u32(s60::quadratic_timer_progress_address, {result}), 0u);
    EXPECT_FLOAT_EQ(mem.f32(0x801DA284), 2.5f);
    EXPECT_FLOAT_EQ(mem.f32(result), 1.25f);
    set_clock_us(5'000'000);
    EXPECT_EQ(call_u32(s60::quadratic_timer_progress_address, {result}), 1u);
    // Exact equality works because 0.2f * 25 rounds to 5.0f. The end is reached at 5 itself, and
    // the value is not clamped after it: 6 s gives about 7.2.
    EXPECT_EQ(mem.f32(result), 5.0f);
    set_clock_us(6'000'000);
    EXPECT_EQ(call_u32(s60::quadratic_timer_progress_address, {result}), 1u);
    EXPECT_GT(mem.f32(result), 5.0f);
    call(s60::stop_quadratic_timer_address);
    EXPECT_EQ(call_u32(s60::quadratic_timer_running_address), 0u);
    EXPECT_EQ(mem.u32(0x801DE830), 0u);
}

}  // namespace
