// The event runtime's contract as the handlers rely on it, run through
// get_function at section 60's addresses: on the world's stand-ins now, on the
// written runtime once its functions land (the settable clock aside).
#include <gtest/gtest.h>

#include "section66_fixture.h"
#include "velquora/section_060.h"

namespace section66 {
namespace {

namespace s60 = velquora::section_60;
using Wait = testbench::EventWorld::Wait;

// Checks the event runtime by calling its functions at their guest addresses and reading back
// their results and the words they keep in guest memory. Waits are armed from a list in guest
// memory, judged against machine states set through the world, and then cleared. Tracks are
// fetched through a pointer table and copied into a buffer the caller names. Timers and the event
// clock follow the world's settable clock: a start stamps the current time, so the clock has to be
// set before a timer is started or queried.
class EventRuntimeContract : public Section66Test {
protected:
    int32_t ask(uint32_t address, std::vector<testbench::GuestArg> args = {}) { return call(address, args).v0_s32(); }
};

TEST_F(EventRuntimeContract, WaitsAreSatisfiedOnlyWhenArmedAndEveryMachineIsAtItsTargetOrOnePast) {
    EXPECT_EQ(ask(s60::event_waits_satisfied_address), 0);  // none armed
    const struct {
        // A machine passes at its target or one past it, and both machines must pass. With targets
        // 3 and 8, states (4, 8) give 1, while (5, 8) and (2, 8) give 0.
        int32_t first, second;
        int32_t satisfied;
    } cases[] = {{3, 8, 1}, {4, 8, 1}, {5, 8, 0}, {3, 7, 0}, {2, 8, 0}, {3, 9, 1}, {-1, 8, 0}};
    // Three words per wait: the two numbers that set_state takes to name a machine, then the
    // target state. The first wait is for machine (2, 5) to reach 3, the second for (6, 19) to
    // reach 8.
    mem.write_words(0x80580000, {2, 5, 3, 6, 19, 8});
    EXPECT_EQ(ask(s60::arm_event_waits_address, {uint32_t{2}, uint32_t{0x80580000}}), 1);
    EXPECT_EQ(mem.u32(0x801D8DC0), 2u);
    EXPECT_EQ(mem.u32(0x801DED70 + 12), 0u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        world->set_state(2, 5, cases[i].first);
        world->set_state(6, 19, cases[i].second);
        EXPECT_EQ(ask(s60::event_waits_satisfied_address), cases[i].satisfied) << i;
    }
    EXPECT_EQ(ask(s60::clear_event_waits_address), 1);
    EXPECT_EQ(mem.u32(0x801D8DC0), 0u);
    // Clearing stamps all 32 slots of 16 bytes, not just the two that were armed.
    for (uint32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(mem.u32(0x801DED70 + 16 * i), 0xFFFFFFFFu);
        EXPECT_EQ(mem.u32(0x801DED70 + 16 * i + 4), 0xFFFFFFFFu);
    }
    // With no wait armed the answer is 0 and not a yes by default, so a handler cannot pass on an
    // empty list.
    EXPECT_EQ(ask(s60::event_waits_satisfied_address), 0);
}

TEST_F(EventRuntimeContract, ArmingFewerWaitsKeepsTheSlotsBehindThem) {
    mem.write_words(0x80580000, {1, 1, 1, 2, 2, 2, 3, 3, 3});
    ask(s60::arm_event_waits_address, {uint32_t{3}, uint32_t{0x80580000}});
    mem.write_words(0x80580000, {4, 4, 4});
    ask(s60::arm_event_waits_address, {uint32_t{1}, uint32_t{0x80580000}});
    // Slot 0 alone is rewritten, and slots 1 and 2 keep the earlier waits. The count word, not the
    // contents of the slots, tells how many waits the last arming set.
    EXPECT_EQ(world->armed_waits(), (std::vector<Wait>{{4, 4, 4}, {2, 2, 2}, {3, 3, 3}}));
    EXPECT_EQ(mem.u32(0x801D8DC0), 1u);
}

TEST_F(EventRuntimeContract, TracksAreReachedThroughTheTableAndCopiedWhole) {
    for (uint32_t n = 0; n < 9; ++n) EXPECT_EQ(static_cast<uint32_t>(ask(s60::get_event_track_address, {n})), mem.u32(0x801D8D04 + 4 * n));
    const uint32_t record = mem.u32(0x801D8D04 + 4 * 3);
    for (uint32_t i = 0; i < 0x1F8; i += 4) mem.write_u32(record + i, 0x33000000u | i);
    // The buffer is filled 8 bytes past the 0x1F8 that a track holds, so a copy that runs on would
    // change the guard word checked below.
    for (uint32_t i = 0; i < 0x200; i += 4) mem.write_u32(0x80590000 + i, 0xEEEEEEEE);
    EXPECT_EQ(ask(s60::copy_event_track_address, {uint32_t{3}, uint32_t{0x80590000}}), 1);
    for (uint32_t i = 0; i < 0x1F8; i += 4) ASSERT_EQ(mem.u32(0x80590000 + i), 0x33000000u | i) << i;
    EXPECT_EQ(mem.u32(0x80590000 + 0x1F8), 0xEEEEEEEEu);
    mem.write_u32(0x80590000, 0xEEEEEEEE);
    // Tracks run from 0 to 8. Asking for 9 must answer 0 and leave the buffer as it was.
    EXPECT_EQ(ask(s60::copy_event_track_address, {uint32_t{9}, uint32_t{0x80590000}}), 0);
    EXPECT_EQ(mem.u32(0x80590000), 0xEEEEEEEEu);
}

TEST_F(EventRuntimeContract, KeyedTimersByBothKeysAndAbsentKeysGiveZero) {
    world->set_clock_us(1'000'000);
    ask(s60::start_event_timer_address, {uint32_t{1}, uint32_t{2}});
    EXPECT_EQ(mem.u32(0x801DE830), 1u);
    world->set_clock_us(3'500'000);
    testbench::CallResult elapsed = call(s60::event_timer_elapsed_us_address, {uint32_t{1}, uint32_t{2}});
    EXPECT_EQ(static_cast<uint32_t>(elapsed.v0), 0u);
    EXPECT_EQ(static_cast<uint32_t>(elapsed.v1), 2'500'000u);
    elapsed = call(s60::event_timer_elapsed_us_address, {uint32_t{2}, uint32_t{1}});
    EXPECT_EQ(static_cast<uint32_t>(elapsed.v1), 0u);  // (2, 1) is another key, held by no slot
    // Reaching is inclusive: 2.5 seconds counts as reached at exactly 2,500,000 us. An absent key
    // gives 0 even when asked for 0 seconds.
    EXPECT_EQ(ask(s60::event_timer_reached_seconds_address, {uint32_t{1}, uint32_t{2}, testbench::F32{2.5f}}), 1);
    EXPECT_EQ(ask(s60::event_timer_reached_seconds_address, {uint32_t{1}, uint32_t{2}, testbench::F32{2.6f}}), 0);
    EXPECT_EQ(ask(s60::event_timer_reached_seconds_address, {uint32_t{2}, uint32_t{1}, testbench::F32{0.0f}}), 0);
    ask(s60::start_event_timer_address, {uint32_t{1}, uint32_t{2}});  // a restart restamps within the count
    EXPECT_EQ(mem.u32(0x801DE830), 1u);
    EXPECT_EQ(ask(s60::event_timer_reached_seconds_address, {uint32_t{1}, uint32_t{2}, testbench::F32{0.5f}}), 0);
    ask(s60::stop_event_timer_address, {uint32_t{1}, uint32_t{2}});
    EXPECT_EQ(mem.u32(0x801DE830), 0u);
    EXPECT_EQ(ask(s60::event_timer_reached_seconds_address, {uint32_t{1}, uint32_t{2}, testbench::F32{0.0f}}), 0);
}

// The world's own reading of a keyed timer answers what the runtime's query
// answers: the console ticks since the stamp, times 64 / 3000.
TEST_F(EventRuntimeContract, TheWorldReadsAKeyedTimerAsTheRuntimeReportsIt) {
    // The runtime returns 64 bits as a high word in v0 and a low word in v1. Cutting each to 32
    // bits first keeps the upper part of a wider register out of the sum.
    const auto runtime_us = [&](uint32_t a, uint32_t b) {
        const testbench::CallResult r = call(s60::event_timer_elapsed_us_address, {a, b});
        return static_cast<uint64_t>(static_cast<uint32_t>(r.v0)) << 32 | static_cast<uint32_t>(r.v1);
    };
    world->set_clock_us(1'000'000);
    ask(s60::start_event_timer_address, {uint32_t{1}, uint32_t{2}});
    world->set_clock_us(3'500'000);
    EXPECT_EQ(world->timer_elapsed_us(1, 2), 2'500'000u);
    EXPECT_EQ(runtime_us(1, 2), 2'500'000u);
    // 13 us more is 609 ticks (46.875 a microsecond, the part tick dropped),
    // which the runtime turns into 609 * 64 / 3000 = 12 us.
    world->set_clock_us(3'500'013);
    EXPECT_EQ(world->timer_elapsed_us(1, 2), 2'500'012u);
    EXPECT_EQ(runtime_us(1, 2), 2'500'012u);
    // Stopped and started again on the same frame: no time has passed yet.
    ask(s60::stop_event_timer_address, {uint32_t{1}, uint32_t{2}});
    ask(s60::start_event_timer_address, {uint32_t{1}, uint32_t{2}});
    EXPECT_EQ(world->timer_elapsed_us(1, 2), 0u);
    EXPECT_EQ(runtime_us(1, 2), 0u);
    // A multiple of 8 us is a whole number of ticks, so nothing is lost here: 40,000 us is
    // 1,875,000 ticks and converts back to 40,000, and the 8 us further down is 375 ticks.
    world->advance_clock_us(40'000);
    EXPECT_EQ(world->timer_elapsed_us(1, 2), 40'000u);
    EXPECT_EQ(runtime_us(1, 2), 40'000u);
    // A restart within the count restamps in place.
    ask(s60::start_event_timer_address, {uint32_t{1}, uint32_t{2}});
    world->advance_clock_us(8);
    EXPECT_EQ(world->timer_elapsed_us(1, 2), 8u);
    EXPECT_EQ(runtime_us(1, 2), 8u);
    // A key no slot holds.
    EXPECT_EQ(world->timer_elapsed_us(2, 1), 0u);
}

TEST_F(EventRuntimeContract, EventClockComparesAllSixtyFourBitsUnsigned) {
    world->set_clock_us(0x100000000ull);
    // The time is passed as high word, then low word. Comparing the low words alone would set 0
    // against 0xFFFFFFFF and answer 0.
    EXPECT_EQ(ask(s60::event_clock_reached_us_address, {uint32_t{0}, uint32_t{0xFFFFFFFF}}), 1);
    EXPECT_EQ(ask(s60::event_clock_reached_us_address, {uint32_t{1}, uint32_t{0}}), 1);
    EXPECT_EQ(ask(s60::event_clock_reached_us_address, {uint32_t{1}, uint32_t{1}}), 0);
    world->set_clock_us(0);
    EXPECT_EQ(ask(s60::event_clock_reached_us_address, {uint32_t{0}, uint32_t{0}}), 1);
    EXPECT_EQ(ask(s60::event_clock_reached_us_address, {uint32_t{0}, uint32_t{1}}), 0);
}

}  // namespace
}  // namespace section66
