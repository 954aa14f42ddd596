// The VI thread on an injected clock: every sleep it makes parks on the fake
// clock, so the test knows the thread has finished a tick and moves time on.
#include <thread>

#include <gtest/gtest.h>

#include "events_fixture.h"
#include "testbench/fake_clock.h"

namespace vantrel_test {
namespace {

// The fake clock counts in nanoseconds, so this is one millisecond and 17 * ms is 17,000,000 ticks
// of it.
constexpr int64_t ms = 1'000'000;
constexpr uint32_t retrace_message = 0x1111;
constexpr uint32_t ai_message = 0x6666;

// Atomic because the VI thread adds to it while the test thread reads it, and global because the
// callback captures nothing.
std::atomic<int> g_vi_callbacks{0};

class ViThread : public EventsTest {
protected:
    // The counter outlives each test, so it goes back to zero before the callback that raises it
    // is installed.
    void SetUp() override {
        EventsTest::SetUp();
        g_vi_callbacks.store(0);
        vantrel::EventCallbacks events;
        events.vi_callback = [] { g_vi_callbacks.fetch_add(1); };
        vantrel::preinit_callbacks({}, {}, {}, {}, {}, events, {}, {});
        vantrel::init_vi_states();
    }
    // The exit flag is set before time moves, so the thread finds it when the sleep ends instead
    // of parking again. The join comes before the base TearDown and before vi_ is destroyed, since
    // destroying a joinable std::thread terminates the program. A test that joined the thread
    // itself skips this.
    void TearDown() override {
        if (vi_.joinable()) {
            vantrel::set_exit_flag();
            clock_.advance(1000 * ms);
            vi_.join();
        }
        EventsTest::TearDown();
    }

    // Starts the thread; its first tick is due at once, so this returns after it.
    void start() {
        vi_ = std::thread(vantrel::vi_thread_main, rdram());
        wait_ = clock_.await_parked(1);
        parks_ = 1;
    }
    // Moves time to the end of the thread's sleep and waits until that tick is done.
    void tick() { advance_and_tick(wait_); }
    // The argument of await_parked is a running total, so a park that happens before the call is
    // still counted. The value returned is the length of the new sleep.
    void advance_and_tick(int64_t duration) {
        clock_.advance(duration);
        wait_ = clock_.await_parked(++parks_);
    }
    // Both events go to one queue, so the order of the two messages within a tick shows as well.
    void register_game_queues(uint32_t retrace_count) {
        vantrel::osViSetEvent(event_queue, retrace_message, retrace_count);
        vantrel::osSetEventMesg(vantrel::os_event::ai, event_queue, ai_message);
    }

    // Declared before scoped_clock_, which refers to it and is destroyed first.
    testbench::FakeClock clock_;
    testbench::ScopedHostClock scoped_clock_{clock_};
    std::thread vi_;
    int64_t wait_ = 0;
    uint64_t parks_ = 0;
};

TEST_F(ViThread, SleepsToEachTickOfTheSixtyHertzGridInWholeMilliseconds) {
    start();
    // tick 1 is due at 16.667 ms, tick 2 at 33.333 ms, tick 3 at 50 ms
    EXPECT_EQ(wait_, 17 * ms);
    // Time now stands at 17 ms, and the 16.333 ms left to tick 2 are rounded up to 17, so a wake
    // is not early.
    tick();
    EXPECT_EQ(wait_, 17 * ms);  // 33.333 - 17
    tick();
    EXPECT_EQ(wait_, 16 * ms);  // 50 - 34
    tick();
    EXPECT_EQ(wait_, 17 * ms);  // 66.667 - 50
    // Three calls of tick() plus the tick that start() waited for.
    EXPECT_EQ(g_vi_callbacks.load(), 4);
    EXPECT_EQ(take_screen_updates().size(), 4u);
}

TEST_F(ViThread, BeforeTheGameStartsItAlternatesTheFramebuffersAndSendsNoMessages) {
    // With queues registered, the empty message list below can only come from the game not having
    // started.
    register_game_queues(1);
    start();
    EXPECT_EQ(vantrel::osViGetCurrentFramebuffer(), vantrel::vi_default_framebuffer);
    tick();
    EXPECT_EQ(vantrel::osViGetCurrentFramebuffer(), vantrel::vi_alternate_framebuffer);
    tick();
    EXPECT_EQ(vantrel::osViGetCurrentFramebuffer(), vantrel::vi_default_framebuffer);
    EXPECT_TRUE(take_messages().empty());
    EXPECT_EQ(vantrel::vi_message_count(), 0u);
}

TEST_F(ViThread, EachScreenUpdateCarriesTheRegistersOfThePreviousTick) {
    start();
    tick();
    tick();
    const std::vector<vantrel::ViRegisters> updates = take_screen_updates();
    ASSERT_EQ(updates.size(), 3u);
    // The first update goes out before any tick has filled the registers. The next two show the
    // default and then the alternate framebuffer, each origin 0x280 bytes past the buffer's start.
    EXPECT_EQ(updates[0], vantrel::ViRegisters{});
    EXPECT_EQ(updates[1][vantrel::vi_reg::origin], 0x00700280u);
    EXPECT_EQ(updates[2][vantrel::vi_reg::origin], 0x00725A80u);
}

struct RetraceCase {
    uint32_t retrace_count;
    // Includes the tick made by start(), so the loop in the test starts at 1.
    int ticks;
    std::vector<uint32_t> messages;
};

class ViRetrace : public ViThread, public ::testing::WithParamInterface<RetraceCase> {};

TEST_P(ViRetrace, AfterTheStartRetraceMessagesComeEveryRetraceCountAndTheAiEventEveryTick) {
    const RetraceCase c = GetParam();
    register_game_queues(c.retrace_count);
    g_game_started.store(true);
    start();
    for (int i = 1; i < c.ticks; ++i) tick();
    EXPECT_EQ(take_messages(), c.messages);
}

constexpr uint32_t r = retrace_message, a = ai_message;
// With a count of 2 over four ticks, the retrace message comes on ticks 1 and 3 and the AI message
// on each: r a, a, r a, a.
INSTANTIATE_TEST_SUITE_P(Counts, ViRetrace,
                         ::testing::Values(RetraceCase{1, 3, {r, a, r, a, r, a}},
                                           RetraceCase{2, 4, {r, a, a, r, a, a}},
                                           // a count of 0 sends once, then the countdown runs below zero
                                           RetraceCase{0, 4, {r, a, a, a, a}}));

// osViSetEvent is not called, so the retrace queue stays 0. The final count of 0 shows that AI
// messages are not counted by vi_message_count.
TEST_F(ViThread, ARetraceQueueOfZeroSendsNoRetraceMessageButTheAiEventStill) {
    vantrel::osSetEventMesg(vantrel::os_event::ai, event_queue, ai_message);
    g_game_started.store(true);
    start();
    tick();
    EXPECT_EQ(take_messages(), (std::vector<uint32_t>{a, a}));
    EXPECT_EQ(vantrel::vi_message_count(), 0u);
}

TEST_F(ViThread, AWakeFiftyMillisecondsLateMakesOneTickAndStaysOnTheGrid) {
    register_game_queues(1);
    g_game_started.store(true);
    start();
    take_messages();
    take_screen_updates();
    advance_and_tick(17 * ms + 50 * ms);  // woken at 67 ms: ticks 1 to 4 are past
    EXPECT_EQ(take_messages(), (std::vector<uint32_t>{r, a}));
    EXPECT_EQ(take_screen_updates().size(), 1u);
    EXPECT_EQ(wait_, 17 * ms);  // tick 5 is due at 83.333 ms
    // One from the tick in start() and one from the late tick; emptying the queue does not lower
    // the count.
    EXPECT_EQ(vantrel::vi_message_count(), 2u);
}

TEST_F(ViThread, SwappedFramebuffersBecomeCurrentAtTheNextTick) {
    g_game_started.store(true);
    start();
    vantrel::osViSwapBuffer(0x80400000);
    EXPECT_EQ(vantrel::osViGetNextFramebuffer(), 0x80400000u);
    EXPECT_EQ(vantrel::osViGetCurrentFramebuffer(), vantrel::vi_default_framebuffer);
    tick();
    EXPECT_EQ(vantrel::osViGetCurrentFramebuffer(), 0x80400000u);
}

TEST_F(ViThread, BlackShowsInTheScreenUpdateAfterNext) {
    g_game_started.store(true);
    start();
    take_screen_updates();
    // Set after tick 1. Tick 2 still sends the registers of tick 1 and then takes up the black
    // flag, so the zero h_start goes out with tick 3.
    vantrel::osViBlack(true);
    tick();
    tick();
    const std::vector<vantrel::ViRegisters> updates = take_screen_updates();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0][vantrel::vi_reg::h_start], 0x006C02ECu);
    EXPECT_EQ(updates[1][vantrel::vi_reg::h_start], 0u);
}

TEST_F(ViThread, WhilePausedItDoesNotTickAndTheExitFlagEndsItThere) {
    start();
    vantrel::set_pause_flag(true);
    clock_.advance(wait_);  // the tick under way finishes, then the thread waits on the pause flag
    // A paused thread does not park on the clock, so await_parked would not return here. The test
    // polls the callback counter instead, with a limit in real time so that a failure cannot hang
    // it.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (g_vi_callbacks.load() < 2 && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
    ASSERT_EQ(g_vi_callbacks.load(), 2);
    clock_.advance(500 * ms);
    vantrel::set_exit_flag();
    // Once the thread has ended, both counts below are final. parks_ is still 1, which shows that
    // the thread did not sleep on the clock again after the pause.
    vi_.join();
    EXPECT_EQ(g_vi_callbacks.load(), 2);
    EXPECT_EQ(clock_.parked_count(), parks_);
}

}  // namespace
}  // namespace vantrel_test
