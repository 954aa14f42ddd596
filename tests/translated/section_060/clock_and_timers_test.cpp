// Event time, the pause, the run-frame count, the keyed timers and frame
// counters, on the scripted console clock.
#include <gtest/gtest.h>

#include <bit>

#include "testbench/memory_diff.h"
#include "testbench/section60.h"
#include "velquora/section_060.h"

namespace {

using testbench::F32;
using testbench::MemorySnapshot;
using testbench::RecordingFake;
namespace s60 = velquora::section_60;

constexpr uint32_t frame_number = 0x801D8DA8;
// The pause block is 0x18 bytes: the paused word comes first, and a 64-bit start time sits at
// +0x10.
constexpr uint32_t pause_block = 0x801D8D90;
constexpr uint32_t timer_count = 0x801DE830;
// Each of the 32 timer slots is 16 bytes: two key words and a 64-bit start time at +8. An all-ones
// key marks a free slot.
constexpr uint32_t timer_slots = 0x801DE838;
constexpr uint32_t counter_count = 0x801DEA38;
// Each of the 32 counter slots is 12 bytes: two key words and the frame number at the start.
constexpr uint32_t counter_slots = 0x801DEA40;

class EventClock : public testbench::Section60Test {
protected:
    // A 64-bit argument is passed as two words, high word first.
    uint32_t reached(uint64_t us) {
        return call_u32(s60::event_clock_reached_us_address,
                        {static_cast<uint32_t>(us >> 32), static_cast<uint32_t>(us)});
    }
    uint64_t since_mark() {
        const auto r = call(s60::event_clock_since_mark_us_address);
        // Both halves are narrowed to 32 bits before they are joined. Otherwise a low word with
        // bit 31 set would be sign-extended and fill the high half with ones.
        return static_cast<uint64_t>(static_cast<uint32_t>(r.v0)) << 32 | static_cast<uint32_t>(r.v1);
    }
    // The per-frame step that holds event time still during a pause. Tests call it after moving
    // the console clock, as its effect depends on the new time.
    void compensate() { call(0x801C0A68); }
};

TEST_F(EventClock, ReachedRightAfterAResetOnlyForZero) {
    // The times in these tests are mostly multiples of 8 µs. That is exactly 375 clock ticks
    // (46.875 per µs), so converting to ticks and back loses nothing.
    set_clock_us(5000);
    call(0x801C0A30);
    EXPECT_EQ(reached(0), 1u);
    EXPECT_EQ(reached(1), 0u);
    advance_clock_us(8);
    EXPECT_EQ(reached(8), 1u);
    EXPECT_EQ(reached(9), 0u);
    EXPECT_EQ(since_mark(), 8u);
}

TEST_F(EventClock, TimesPastTheLowWordCompareThroughTheHighWord) {
    call(0x801C0A30);
    set_clock_us((uint64_t{1} << 32) + 16);
    EXPECT_EQ(reached((uint64_t{1} << 32) + 16), 1u);
    EXPECT_EQ(reached((uint64_t{1} << 32) + 17), 0u);
    // The target's low word, 0xFFFFFFFF, is greater than the clock's low word, 16. Only the high
    // words, 1 against 0, make this time reached.
    EXPECT_EQ(reached(0xFFFFFFFF), 1u);
    EXPECT_EQ(since_mark(), (uint64_t{1} << 32) + 16);
}

TEST_F(EventClock, APauseFreezesEventTimeAndItContinuesWithoutAJump) {
    call(0x801C0A30);
    set_clock_us(1000);
    call(s60::begin_event_pause_address);
    EXPECT_EQ(mem.u32(pause_block), 1u);
    // Five frames add 80000 µs of console time while event time stays at 1000. After the pause, 8
    // µs more gives 1008 and not 81008.
    for (int frame = 0; frame < 5; ++frame) {
        advance_clock_us(16000);
        compensate();
        EXPECT_EQ(since_mark(), 1000u);
        EXPECT_EQ(call_u32(s60::event_pause_timed_out_address), 0u);  // compensated: never times out
    }
    call(s60::end_event_pause_address);
    EXPECT_EQ(mem.u32(pause_block), 0u);
    EXPECT_EQ(zephr::load_u64(rdram(), pause_block + 0x10), 0u);
    advance_clock_us(8);
    compensate();
    EXPECT_EQ(since_mark(), 1008u);
}

TEST_F(EventClock, WithoutCompensationThePauseTimesOutAfterTenSeconds) {
    call(s60::begin_event_pause_address);
    // This is 8 µs short of ten seconds. The limit itself counts as timed out, as the next check
    // shows.
    set_clock_us(9'999'992);
    EXPECT_EQ(call_u32(s60::event_pause_timed_out_address), 0u);
    set_clock_us(10'000'000);
    EXPECT_EQ(call_u32(s60::event_pause_timed_out_address), 1u);
}

TEST_F(EventClock, PromptDoneAsksThePromptStepThenTheTimeout) {
    const auto poll = patched(s60::poll_pause_prompt_address);
    // While no pause is active the query answers 0 and does not poll the prompt at all.
    EXPECT_EQ(call_u32(s60::event_pause_prompt_done_address), 0u);
    EXPECT_TRUE(poll->calls().empty());
    call(s60::begin_event_pause_address);
    // The prompt answers 1 once and then 0 twice, so the final 1 at ten seconds can only come from
    // the timeout.
    poll->script_returns({1, 0, 0});
    EXPECT_EQ(call_u32(s60::event_pause_prompt_done_address), 1u);
    EXPECT_EQ(call_u32(s60::event_pause_prompt_done_address), 0u);
    set_clock_us(10'000'000);
    EXPECT_EQ(call_u32(s60::event_pause_prompt_done_address), 1u);
}

TEST_F(EventClock, PauseWordsAndFrameNumber) {
    mem.write_words(pause_block, {1, 1, 1, 0, 5, 6});
    const MemorySnapshot before(rdram());
    call(s60::reset_event_pause_address);
    EXPECT_EQ(before.describe_unexpected({{pause_block, 0x18}}, static_cast<uint32_t>(ctx.r29)), "");
    // Offset 0xC is left out because it already held 0 before the reset and could not show whether
    // it was written.
    for (uint32_t off : {0u, 4u, 8u, 0x10u, 0x14u}) EXPECT_EQ(mem.u32(pause_block + off), 0u) << off;
    mem.write_u32(frame_number, 59);
    call(s60::advance_event_frame_address);
    EXPECT_EQ(mem.u32(frame_number), 60u);
}

class KeyedTimers : public EventClock {
protected:
    void SetUp() override {
        EventClock::SetUp();
        // Both tables must be empty before a test starts, because the tests assert exact counts
        // and slot positions. The double is the microseconds per second that the seconds query
        // multiplies by.
        call(0x801C0C7C);
        call(s60::reset_event_frame_counters_address);
        mem.write_f64(0x801DCED8, 1'000'000.0);
    }
    void start(uint32_t a, uint32_t b) { call(s60::start_event_timer_address, {a, b}); }
    uint64_t elapsed(uint32_t a, uint32_t b) {
        const auto r = call(s60::event_timer_elapsed_us_address, {a, b});
        return static_cast<uint64_t>(static_cast<uint32_t>(r.v0)) << 32 | static_cast<uint32_t>(r.v1);
    }
};

TEST_F(KeyedTimers, KeysInEitherOrderAreTwoTimers) {
    start(1, 2);
    set_clock_us(800);
    // The key pair is ordered, so (2, 1) gets a slot and a start time of its own: 2000 - 800 =
    // 1200 µs.
    start(2, 1);
    set_clock_us(2000);
    EXPECT_EQ(elapsed(1, 2), 2000u);
    EXPECT_EQ(elapsed(2, 1), 1200u);
    EXPECT_EQ(mem.u32(timer_count), 2u);
}

TEST_F(KeyedTimers, RestartWithinTheCountRestampsAndAStopFreesTheSlot) {
    start(1, 2);
    start(3, 8000);
    set_clock_us(4000);
    // Starting a key that is already running restamps its slot instead of taking another, so the
    // count stays at 2 and its elapsed time drops to 0.
    start(1, 2);
    EXPECT_EQ(mem.u32(timer_count), 2u);
    EXPECT_EQ(elapsed(1, 2), 0u);
    EXPECT_EQ(elapsed(3, 8000), 4000u);
    call(s60::stop_event_timer_address, {uint32_t{3}, uint32_t{8000}});
    EXPECT_EQ(mem.u32(timer_count), 1u);
    // Keys (3, 8000) sat in slot 1. Stopping them writes the free mark and a zero time there
    // without moving other slots.
    EXPECT_EQ(mem.u32(timer_slots + 16), 0xFFFFFFFFu);
    EXPECT_EQ(zephr::load_u64(rdram(), timer_slots + 16 + 8), 0u);
    // Stopping an absent key leaves the count; its queries give 0.
    call(s60::stop_event_timer_address, {uint32_t{3}, uint32_t{8000}});
    EXPECT_EQ(mem.u32(timer_count), 1u);
    EXPECT_EQ(elapsed(3, 8000), 0u);
    // An absent timer has not reached even zero seconds, so a caller cannot take a missing timer
    // for one that has run out.
    EXPECT_EQ(call_u32(s60::event_timer_reached_seconds_address, {uint32_t{3}, uint32_t{8000}, F32{0.0f}}), 0u);
    // The hole is taken by the next new key.
    start(9, 9);
    EXPECT_EQ(mem.u32(timer_slots + 16), 9u);
}

TEST_F(KeyedTimers, ReachedSecondsThroughTheUnitConstant) {
    start(5, 6);
    // 5.0 s times 1'000'000.0 gives 5'000'000 µs. Eight µs less is not enough, and the exact value
    // is.
    set_clock_us(4'999'992);
    EXPECT_EQ(call_u32(s60::event_timer_reached_seconds_address, {uint32_t{5}, uint32_t{6}, F32{5.0f}}), 0u);
    set_clock_us(5'000'000);
    EXPECT_EQ(call_u32(s60::event_timer_reached_seconds_address, {uint32_t{5}, uint32_t{6}, F32{5.0f}}), 1u);
}

TEST_F(KeyedTimers, AFullTableTakesNoMoreTimersOrCounters) {
    for (uint32_t i = 0; i < 32; ++i) {
        start(100 + i, 0);
        call(s60::start_event_frame_counter_address, {100 + i, uint32_t{0}});
    }
    EXPECT_EQ(mem.u32(timer_count), 32u);
    const MemorySnapshot before(rdram());
    start(7, 7);
    mem.write_u32(frame_number, 3);
    // The full counter table stores nothing, but the call still returns the current frame number.
    // That word is in the allowed ranges because the test itself writes it.
    EXPECT_EQ(call_u32(s60::start_event_frame_counter_address, {uint32_t{7}, uint32_t{7}}), 3u);
    EXPECT_EQ(before.describe_unexpected({{frame_number, 4}}, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(KeyedTimers, FrameCountersCountRunFramesFromTheFirstSlotOfTheirKeys) {
    mem.write_u32(frame_number, 10);
    EXPECT_EQ(call_u32(s60::start_event_frame_counter_address, {uint32_t{4}, uint32_t{4}}), 10u);
    EXPECT_EQ(call_u32(s60::event_frame_counter_reached_address, {uint32_t{4}, uint32_t{4}, uint32_t{0}}), 1u);
    mem.write_u32(frame_number, 15);
    // Unlike a timer, a counter started again takes a second slot and leaves the first alone.
    // Queries use the first slot, stamped 10, so at frame 15 five frames are reached and six are
    // not.
    call(s60::start_event_frame_counter_address, {uint32_t{4}, uint32_t{4}});
    EXPECT_EQ(mem.u32(counter_count), 2u);
    EXPECT_EQ(mem.u32(counter_slots + 12 + 8), 15u);
    EXPECT_EQ(call_u32(s60::event_frame_counter_reached_address, {uint32_t{4}, uint32_t{4}, uint32_t{5}}), 1u);
    EXPECT_EQ(call_u32(s60::event_frame_counter_reached_address, {uint32_t{4}, uint32_t{4}, uint32_t{6}}), 0u);
    EXPECT_EQ(call_u32(s60::event_frame_counter_reached_address, {uint32_t{8}, uint32_t{8}, uint32_t{0}}), 0u);
    call(s60::reset_event_frame_counters_address);
    EXPECT_EQ(mem.u32(counter_count), 0u);
    // The reset covers all 32 slots, not only the two in use.
    for (uint32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(mem.u32(counter_slots + 12 * i), 0xFFFFFFFFu);
        EXPECT_EQ(mem.u32(counter_slots + 12 * i + 8), 0u);
    }
}

}  // namespace
