// The clock, the count conversions, the time base and the time poll.
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "game_start_thread.h"
#include "testbench/fake_clock.h"
#include "testbench/guest_memory.h"
#include "vantrel/message_queues.h"
#include "vantrel/threads.h"
#include "vantrel/time.h"
#include "zephr/env_switch.h"

namespace vantrel_test {
namespace {

// Checks conversions between host ticks, nanoseconds and console counts, then the count and time
// calls on a fake clock, then a poll that drains external messages at most once per threshold. The
// conversion tests are plain arithmetic and need no fixture. The clock and poll tests work on
// process-wide state in vantrel, which their fixtures reset before and after every test. The poll
// takes its time as an argument, so those tests pick the times directly instead of moving a clock.
struct CounterCase {
    uint64_t counter;
    uint64_t frequency;
    uint64_t ns;
};

class CounterToNs : public ::testing::TestWithParam<CounterCase> {};

// A plain counter * 1'000'000'000 / frequency fails here: a day at 24 MHz is about 2.07e12 ticks,
// and that times 1e9 is far beyond 64 bits.
TEST_P(CounterToNs, IsExactAndDoesNotOverflow) {
    EXPECT_EQ(vantrel::counter_to_ns(GetParam().counter, GetParam().frequency), GetParam().ns);
}

// Fractions are cut, not rounded: one tick at 24 MHz is 41.67 ns and gives 41, while three ticks
// give 123 + 2 = 125 exactly. The odd tick at 3.579545 MHz is worth 279.36 ns and gives 279.
INSTANTIATE_TEST_SUITE_P(
    Rates, CounterToNs,
    ::testing::Values(CounterCase{24'000'000, 24'000'000, 1'000'000'000},  // 24 MHz: c * 41 + 2c / 3
                      CounterCase{1, 24'000'000, 41}, CounterCase{3, 24'000'000, 125},
                      CounterCase{86'400ull * 24'000'000, 24'000'000, 86'400ull * 1'000'000'000},
                      CounterCase{10'000'000, 10'000'000, 1'000'000'000}, CounterCase{7, 10'000'000, 700},
                      CounterCase{123'456'789, 1'000'000'000, 123'456'789},
                      // 3.579545 MHz, a day and a tick: the general path splits off whole seconds.
                      CounterCase{86'400ull * 3'579'545 + 1, 3'579'545, 86'400ull * 1'000'000'000 + 279},
                      CounterCase{1ull << 62, 1'000'000'000, 1ull << 62}));

TEST(CountConversions, FollowTheConsoleRate) {
    EXPECT_EQ(vantrel::ns_to_counts(1'000'000'000), vantrel::counts_per_second);
    EXPECT_EQ(vantrel::ns_to_counts(999), 0u);
    // One microsecond is 46.875 counts, and the fraction is dropped.
    EXPECT_EQ(vantrel::ns_to_counts(1'000), 46u);
    // 21 * 46.875 = 984.375. Converting all 21'999 ns at once would give 1031 instead.
    EXPECT_EQ(vantrel::ns_to_counts(21'999), 984u);  // whole microseconds first: 21 us
    EXPECT_EQ(vantrel::counts_to_us(46'875), 1'000u);
    EXPECT_EQ(vantrel::counts_to_us(46'874), 999u);
}

// A wait that ends at its deadline must not find the count still short. Rounding the deadline up
// to a whole microsecond ensures this, even though ns_to_counts rounds down on the way back.
TEST(CountConversions, AtTheDeadlineOfACountTheClockHasReachedIt) {
    const int64_t start = vantrel::start_time_point();
    EXPECT_EQ(vantrel::counts_to_deadline(46'875) - start, 1'000'000);
    EXPECT_EQ(vantrel::counts_to_deadline(47) - start, 2'000);  // 1.0027 us rounds up
    for (uint64_t counts = 0; counts < 200'000; counts += 7) {
        const uint64_t at_deadline = vantrel::ns_to_counts(static_cast<uint64_t>(vantrel::counts_to_deadline(counts) - start));
        ASSERT_GE(at_deadline, counts) << counts;
        // Rounding up adds less than one microsecond, which is under 46.875 counts. For 7 counts
        // the deadline is 1 us, which reads back as 46.
        ASSERT_LE(at_deadline, counts + 47) << counts;
    }
}

class TimeBase : public ::testing::Test {
protected:
    // The members are built before SetUp and destroyed after TearDown, so both resets happen with
    // the fake clock installed.
    void SetUp() override { vantrel::reset_time_for_tests(); }
    void TearDown() override { vantrel::reset_time_for_tests(); }
    testbench::FakeClock clock;
    // Declared after the clock it refers to, so it is destroyed first.
    testbench::ScopedHostClock installed{clock};
};

TEST_F(TimeBase, CountsRunFromTheStartTimePoint) {
    EXPECT_EQ(vantrel::osGetCount(), 0u);
    clock.advance(2'000'000'000);
    EXPECT_EQ(vantrel::osGetCount(), 2 * vantrel::counts_per_second);
    EXPECT_EQ(vantrel::time_since_start(), 2'000'000'000);
}

// Setting the time shifts what osGetTime reports, while the raw count keeps running from the start
// point.
TEST_F(TimeBase, SetTimeMovesGetTimeButNotGetCount) {
    clock.advance(3'000'000'000);
    vantrel::osSetTime(0);
    EXPECT_EQ(vantrel::osGetTime(), 0u);
    EXPECT_EQ(vantrel::osGetCount(), 3 * vantrel::counts_per_second);
    clock.advance(1'000'000);
    EXPECT_EQ(vantrel::osGetTime(), 46'875u);
    // One past the 32-bit range, so a time cut to its low word would read back as 0.
    vantrel::osSetTime(0x1'0000'0000ull);
    EXPECT_EQ(vantrel::osGetTime(), 0x1'0000'0000ull);
}

TEST_F(TimeBase, GetTimeCallsAreCounted) {
    // The test compares against a starting value and so does not need the counter to begin at
    // zero.
    const uint64_t before = vantrel::osgettime_call_count();
    for (int i = 0; i < 3; ++i) vantrel::osGetTime();
    vantrel::osGetCount();
    EXPECT_EQ(vantrel::osgettime_call_count(), before + 3);
}

// ---- the time poll ---------------------------------------------------------

struct PollCase {
    // Also used as the test name suffix, so it must be alphanumeric and unique within its suite.
    const char* name;
    // nullopt leaves the variable alone, which is a different case from setting it to "0".
    std::optional<const char*> setting;  // VQ_OSGETTIME_YIELD_US
    uint64_t threshold;                  // 0: the poll is off
};

// Found by gtest through argument-dependent lookup; failures then show the case name instead of
// the raw bytes of the struct.
void PrintTo(const PollCase& c, std::ostream* os) { *os << c.name; }

class TimePoll : public testbench::GuestTest, public ::testing::WithParamInterface<PollCase> {
protected:
    static constexpr uint32_t queue = 0x80310000;
    void SetUp() override {
        vantrel::reset_time_for_tests();
        vantrel::reset_external_messages_for_tests();
        zephr::reset_env_switches_for_tests();
        if (GetParam().setting) setenv("VQ_OSGETTIME_YIELD_US", *GetParam().setting, 1);
        // Eight slots are enough for the four messages the longest test posts, so a full queue
        // cannot be what keeps a message in the backlog.
        vantrel::osCreateMesgQueue(rdram(), queue, queue + 0x40, 8);
    }
    void TearDown() override {
        unsetenv("VQ_OSGETTIME_YIELD_US");
        zephr::reset_env_switches_for_tests();
        vantrel::reset_time_for_tests();
        vantrel::reset_external_messages_for_tests();
    }
    // Polls at `now` on a game thread; true when that drained.
    bool poll_drains(uint64_t now) {
        // The posted message is the probe: an empty backlog after the poll means that the poll
        // drained it.
        vantrel::post_external_message(queue, 1, false, false);
        on_game_start_thread([&] { vantrel::throttle_time_poll(rdram(), now); });
        const bool drained = vantrel::external_message_backlog() == 0;
        // Clears a message the poll left behind, so the next call starts from an empty backlog. It
        // has to follow the backlog check, or every poll would seem to drain.
        vantrel::drain_external_messages(rdram());
        return drained;
    }
};

TEST_P(TimePoll, DrainsAtMostOncePerThreshold) {
    const uint64_t threshold = GetParam().threshold;
    if (threshold == 0) {
        EXPECT_FALSE(poll_drains(1ull << 40));
        EXPECT_EQ(vantrel::throttle_count(), 0u);
        return;
    }
    // With a threshold of 46'875 the polls come at 46'874, 46'875, 93'749 and 93'750. The refused
    // poll must not move the last poll time, or the next one, a single count later, would be
    // refused too.
    EXPECT_FALSE(poll_drains(threshold - 1));  // the last poll starts at 0
    EXPECT_TRUE(poll_drains(threshold));
    EXPECT_FALSE(poll_drains(2 * threshold - 1));
    EXPECT_TRUE(poll_drains(2 * threshold));
    EXPECT_EQ(vantrel::throttle_count(), 2u);
}

// 250 us is 11'718.75 counts, cut to 11'718. Zero, negative and unparsable settings turn the poll
// off instead of falling back to the default of 1 ms.
INSTANTIATE_TEST_SUITE_P(Settings, TimePoll,
                         ::testing::Values(PollCase{"Absent", std::nullopt, 46'875},
                                           PollCase{"Microseconds", "250", 11'718},
                                           PollCase{"Zero", "0", 0}, PollCase{"Unparsable", "fast", 0},
                                           PollCase{"Negative", "-5", 0}),
                         [](const ::testing::TestParamInfo<PollCase>& p) { return std::string(p.param.name); });

// A suite of its own, so that its test runs with just the default setting and not with all those
// of TimePoll.
class TimePollOffGameThreads : public TimePoll {};

TEST_P(TimePollOffGameThreads, DoesNothingOnOtherHostThreads) {
    vantrel::post_external_message(queue, 1, false, false);
    // Called straight from the test's thread. The poll is on and the time is far past the
    // threshold, so the calling thread is the one thing that can hold it back.
    vantrel::throttle_time_poll(rdram(), 1ull << 40);
    EXPECT_EQ(vantrel::external_message_backlog(), 1u);
    EXPECT_EQ(vantrel::throttle_count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Default, TimePollOffGameThreads, ::testing::Values(PollCase{"Absent", std::nullopt, 46'875}),
                         [](const ::testing::TestParamInfo<PollCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace vantrel_test
