// The timer thread on an injected clock: every wait it makes parks on the
// fake clock, so the test knows what it waits for and moves time past it.
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/fake_clock.h"
#include "testbench/guest_memory.h"
#include "vantrel/message_queues.h"
#include "vantrel/time.h"

namespace vantrel_test {
namespace {

namespace os_timer = vantrel::os_timer;

constexpr uint32_t queue = 0x80310000;
constexpr uint32_t ring = 0x80310040;
constexpr uint32_t timer_low = 0x80400000;
constexpr uint32_t timer_high = 0x80400100;
constexpr uint32_t timer_other = 0x80400200;
constexpr int64_t ms = 1'000'000;
constexpr uint64_t counts_per_ms = 46'875;

class Timers : public testbench::GuestTest {
protected:
    void SetUp() override {
        vantrel::reset_time_for_tests();
        vantrel::reset_external_messages_for_tests();
        vantrel::osCreateMesgQueue(rdram(), queue, ring, 16);
        timer_thread_ = std::thread(vantrel::run_timer_thread, rdram());
    }
    void TearDown() override {
        vantrel::request_timer_thread_stop();
        timer_thread_.join();
        vantrel::reset_time_for_tests();
        vantrel::reset_external_messages_for_tests();
    }

    void set_timer(uint32_t timer, uint64_t countdown, uint64_t interval, uint32_t message) {
        EXPECT_EQ(vantrel::osSetTimer(rdram(), timer, countdown, interval, queue, message), 0);
    }
    // Sets a timer and returns the wait the timer thread then parks with.
    int64_t set_timer_and_await_wait(uint32_t timer, uint64_t countdown, uint64_t interval, uint32_t message) {
        const uint64_t parked = clock.parked_count();
        set_timer(timer, countdown, interval, message);
        return clock.await_parked(parked + 1);
    }
    // Moves time on and returns the wait the timer thread parks with next.
    int64_t advance_and_await_wait(int64_t duration) {
        const uint64_t parked = clock.parked_count();
        clock.advance(duration);
        return clock.await_parked(parked + 1);
    }
    // Waits (at most 10 real seconds) until `count` external messages are queued.
    void await_posts(uint64_t count) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (vantrel::external_message_backlog() < count) {
            ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "expected " << count << " posts";
            std::this_thread::yield();
        }
    }
    // Delivers what is queued and returns the guest queue's messages.
    std::vector<uint32_t> delivered() {
        vantrel::drain_external_messages(rdram());
        std::vector<uint32_t> out;
        const int32_t first = mem.s32(queue + vantrel::os_mesg_queue::first);
        for (int32_t i = 0; i < mem.s32(queue + vantrel::os_mesg_queue::valid_count); ++i)
            out.push_back(mem.u32(ring + static_cast<uint32_t>((first + i) % 16) * 4));
        return out;
    }
    uint64_t native_u64(uint32_t address) {
        uint64_t value;
        std::memcpy(&value, zephr::guest_ptr(rdram(), zephr::guest_address(address)), 8);
        return value;
    }

    testbench::FakeClock clock;
    testbench::ScopedHostClock installed{clock};

private:
    std::thread timer_thread_;
};

TEST_F(Timers, AOneShotTimerFiresOnceAtItsDeadline) {
    EXPECT_EQ(set_timer_and_await_wait(timer_low, counts_per_ms, 0, 0x51), 1 * ms);
    EXPECT_EQ(native_u64(timer_low + os_timer::value), counts_per_ms);
    EXPECT_EQ(native_u64(timer_low + os_timer::interval), 0u);
    EXPECT_EQ(mem.u32(timer_low + os_timer::queue), queue);
    EXPECT_EQ(mem.u32(timer_low + os_timer::message), 0x51u);

    clock.advance(1 * ms);
    await_posts(1);
    clock.advance(10 * ms);
    // Only the other timer is pending now: the thread waits for it alone.
    EXPECT_EQ(set_timer_and_await_wait(timer_other, counts_per_ms, 0, 0x99), 1 * ms);
    EXPECT_EQ(delivered(), (std::vector<uint32_t>{0x51}));
}

TEST_F(Timers, APeriodicTimerFiresEveryIntervalCountedFromEachFiring) {
    EXPECT_EQ(set_timer_and_await_wait(timer_low, 0, 2 * counts_per_ms, 0x52), 2 * ms);
    // Fired half a millisecond late: the next deadline is two milliseconds after the firing.
    EXPECT_EQ(advance_and_await_wait(2 * ms + ms / 2), 2 * ms);
    EXPECT_EQ(native_u64(timer_low + os_timer::value), vantrel::ns_to_counts(2 * ms + ms / 2) + 2 * counts_per_ms);
    EXPECT_EQ(advance_and_await_wait(2 * ms), 2 * ms);
    EXPECT_EQ(delivered(), (std::vector<uint32_t>{0x52, 0x52}));
}

TEST_F(Timers, EqualDeadlinesFireInTheOrderOfTheirGuestAddresses) {
    set_timer_and_await_wait(timer_high, counts_per_ms, 0, 0x0B);
    // The lower address comes first although it was set second.
    set_timer_and_await_wait(timer_low, counts_per_ms, 0, 0x0A);
    EXPECT_EQ(native_u64(timer_low + os_timer::value), native_u64(timer_high + os_timer::value));
    clock.advance(1 * ms);
    await_posts(2);
    EXPECT_EQ(delivered(), (std::vector<uint32_t>{0x0A, 0x0B}));
}

TEST_F(Timers, ARemainingTimeBelowTwoMillisecondsIsWaitedInFullAndNeverFiresEarly) {
    const uint64_t countdown = 89'063;  // 1.9 ms
    EXPECT_EQ(set_timer_and_await_wait(timer_low, countdown, 0, 0x53), 1'901'000);

    // Waits that end before the deadline (as a system wait may) fire nothing.
    uint64_t parked = clock.parked_count();
    clock.end_parked_waits_early();
    EXPECT_EQ(clock.await_parked(parked + 1), 1'901'000);
    parked = clock.parked_count();
    clock.advance(1 * ms);
    clock.end_parked_waits_early();
    EXPECT_EQ(clock.await_parked(parked + 1), 901'000);
    EXPECT_EQ(vantrel::external_message_backlog(), 0u);

    clock.advance(901'000);
    await_posts(1);
    EXPECT_GE(vantrel::osGetCount(), countdown);
    EXPECT_EQ(delivered(), (std::vector<uint32_t>{0x53}));
}

TEST_F(Timers, AStoppedTimerIsNoLongerPending) {
    set_timer_and_await_wait(timer_low, 0, counts_per_ms, 0x54);
    EXPECT_EQ(vantrel::osStopTimer(timer_low), 0);
    // Were the stopped timer still pending, the thread would wait for it (1 ms) first.
    EXPECT_EQ(set_timer_and_await_wait(timer_other, 5 * counts_per_ms, 0, 0x99), 5 * ms);
    clock.advance(5 * ms);
    await_posts(1);
    EXPECT_EQ(delivered(), (std::vector<uint32_t>{0x99}));
    EXPECT_EQ(vantrel::osStopTimer(timer_low), 0);  // not pending: nothing changes
}

TEST_F(Timers, SettingAPendingTimerAgainKeepsOneEntryUnderTheLatestDeadline) {
    EXPECT_EQ(set_timer_and_await_wait(timer_low, counts_per_ms, 0, 0x55), 1 * ms);
    EXPECT_EQ(set_timer_and_await_wait(timer_low, 3 * counts_per_ms, 0, 0x56), 3 * ms);
    clock.advance(3 * ms);
    await_posts(1);
    EXPECT_EQ(set_timer_and_await_wait(timer_other, counts_per_ms, 0, 0x99), 1 * ms);
    EXPECT_EQ(delivered(), (std::vector<uint32_t>{0x56}));
}

TEST_F(Timers, APeriodicTimerToAFullQueueKeepsFiringAndItsMessagesAreRetried) {
    vantrel::osCreateMesgQueue(rdram(), queue, ring, 1);
    set_timer_and_await_wait(timer_low, 0, counts_per_ms, 0x57);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(advance_and_await_wait(1 * ms), 1 * ms);
    EXPECT_EQ(vantrel::external_message_backlog(), 3u);
    vantrel::drain_external_messages(rdram());
    EXPECT_EQ(vantrel::external_message_backlog(), 2u);  // kept, not dropped
    EXPECT_EQ(vantrel::external_message_drops(), 0u);
    ASSERT_TRUE(vantrel::mesg_recv(rdram(), queue, 0, false));
    vantrel::drain_external_messages(rdram());
    EXPECT_EQ(vantrel::external_message_backlog(), 1u);
    EXPECT_EQ(mem.s32(queue + vantrel::os_mesg_queue::valid_count), 1);
}

TEST_F(Timers, TheOrderIsTheDeadlineTakenAtTheCallNotTheGuestWordRewrittenLater) {
    set_timer_and_await_wait(timer_low, 5 * counts_per_ms, 0, 0x0A);
    EXPECT_EQ(set_timer_and_await_wait(timer_high, 3 * counts_per_ms, 0, 0x0B), 3 * ms);
    // The game scribbles over the pending timer's deadline word.
    std::memset(zephr::guest_ptr(rdram(), zephr::guest_address(timer_low + os_timer::value)), 0, 8);
    EXPECT_EQ(advance_and_await_wait(3 * ms), 2 * ms);  // the earlier timer still waits for its own deadline
    EXPECT_EQ(delivered(), (std::vector<uint32_t>{0x0B}));
    clock.advance(2 * ms);
    await_posts(1);
    EXPECT_EQ(delivered(), (std::vector<uint32_t>{0x0B, 0x0A}));
}

TEST_F(Timers, SleepUntilTakesWholeMillisecondsRoundedUp) {
    const uint64_t parked = clock.parked_count();
    std::thread sleeper([&] {
        vantrel::sleep_until(clock.now_ns() - 5);  // already past: no sleep
        vantrel::sleep_until(clock.now_ns() + 1'900'000);
    });
    EXPECT_EQ(clock.await_parked(parked + 1), 2 * ms);
    clock.advance(2 * ms);
    sleeper.join();
    EXPECT_EQ(clock.parked_count(), parked + 1);
}

// The name as the system lists it, from /proc, for a thread other than the caller.
bool some_thread_is_named(const std::string& name) {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name) return true;
    }
    return false;
}

TEST(TimerThread, StartsDetachedUnderItsName) {
    testbench::GuestMemory mem;
    vantrel::reset_time_for_tests();
    vantrel::start_timer_thread(mem.rdram());
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!some_thread_is_named("Timer Thread")) {
        ASSERT_LT(std::chrono::steady_clock::now(), give_up);
        std::this_thread::yield();
    }
    vantrel::request_timer_thread_stop();
    while (some_thread_is_named("Timer Thread")) {
        ASSERT_LT(std::chrono::steady_clock::now(), give_up);
        std::this_thread::yield();
    }
}

}  // namespace
}  // namespace vantrel_test
