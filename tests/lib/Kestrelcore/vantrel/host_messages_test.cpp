// External messages from host threads reaching guest threads, the Game Start
// Thread's blocking receive, and the block trace.
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "guest_threads_fixture.h"
#include "testbench/fake_clock.h"

namespace vantrel_test {
namespace {

using testbench::RunnerTurn;

// Messages sent from ordinary host threads reach a guest queue only when a game-side thread
// delivers them. In the first two tests a low thread starts a higher receiver, lets the host
// threads post once that receiver is blocked, and keeps pausing itself so that deliveries happen;
// the log then shows what arrived and in what order. The other tests cover a blocking receive made
// outside any guest thread and the text printed when a receive blocks and wakes.
void log(uint32_t value) { GuestThreadsTest::current().log(value); }
testbench::OneRunnerCheck& runners() { return GuestThreadsTest::current().runners; }

constexpr uint32_t out_word = 0x80210000;
// Released by the parking thread once the receiver waits, so host threads post
// only then and every message goes through a delivery point.
vantrel::LightSemaphore g_receiver_waits;

constexpr uint32_t big_ring = 0x80340000;  // room for every message of a test, so none is ever kept back

// A receiver above the thread that parks: each delivery wakes it.
template <int Messages>
void receiver(uint8_t* rdram, zephr_context*) {
    RunnerTurn turn(runners());
    for (int i = 0; i < Messages; ++i) {
        turn.os_call([&] { vantrel::osRecvMesg(rdram, queue_record(1), out_word, vantrel::os_mesg_block); });
        log(zephr::load_u32(rdram, out_word));
    }
    turn.os_call([&] { vantrel::osStopThread(rdram, 0); });
}

template <int Messages>
void parks_until_received(uint8_t* rdram, zephr_context*) {
    GuestThreadsTest& test = GuestThreadsTest::current();
    RunnerTurn turn(runners());
    vantrel::osCreateMesgQueue(rdram, queue_record(1), big_ring, Messages + 8);
    vantrel::osStartThread(rdram, test.create_idle());
    // Priority 20 is above this thread's 10, so the receiver runs first and blocks on the empty
    // queue before the call returns. The signal below must therefore come after this call.
    turn.os_call([&] { vantrel::osStartThread(rdram, test.create(2, receiver<Messages>, 20)); });
    // Counts towards the loop's limit of Messages + 1 log entries: with one message the loop ends
    // at 2, 0xA1 and the received value.
    log(0xA1);
    g_receiver_waits.signal();
    while (test.logged().size() < static_cast<size_t>(Messages) + 1) turn.os_call([&] { vantrel::pause_self_once(rdram); });
    log(0xA2);
    turn.os_call([&] { vantrel::osStopThread(rdram, 0); });
}

TEST_F(GuestThreadsTest, AHostThreadsSendIsDeliveredByAParkedThreadAndWakesTheReceiver) {
    vantrel::osStartThread(rdram(), create(1, parks_until_received<1>, 10));
    std::thread host([&] {
        g_receiver_waits.wait();
        EXPECT_EQ(vantrel::osSendMesg(rdram(), queue_record(1), 0x77, vantrel::os_mesg_block), 0); });
    host.join();
    finish();
    EXPECT_EQ(logged(), (std::vector<uint32_t>{0xA1, 0x77, 0xA2}));
}

TEST_F(GuestThreadsTest, PostsOfSeveralHostThreadsAllArriveEachInItsPostersOrder) {
    constexpr int posters = 4, per_poster = 50;
    vantrel::osStartThread(rdram(), create(1, parks_until_received<posters * per_poster>, 10));
    g_receiver_waits.wait();
    std::vector<std::thread> hosts;
    for (uint32_t p = 0; p < posters; ++p)
        hosts.emplace_back([p] {
            // The poster's number goes in the upper half and its running count in the lower, so
            // poster 2's sixth message is 0x20005.
            for (uint32_t i = 0; i < per_poster; ++i) vantrel::post_external_message(queue_record(1), p << 16 | i, false, true);
        });
    for (auto& host : hosts) host.join();
    finish();

    const std::vector<uint32_t> seen = logged();
    // 200 messages plus the parking thread's 0xA1 and 0xA2 make 202 entries.
    ASSERT_EQ(seen.size(), static_cast<size_t>(posters * per_poster) + 2);
    std::map<uint32_t, uint32_t> next;
    for (size_t i = 1; i + 1 < seen.size(); ++i) {
        const uint32_t poster = seen[i] >> 16;
        // A missing map entry starts at 0, so each poster's counts must run 0, 1, 2 and so on. How
        // the posters interleave is left open.
        EXPECT_EQ(seen[i] & 0xFFFF, next[poster]++) << "poster " << poster;
    }
    for (uint32_t p = 0; p < posters; ++p) EXPECT_EQ(next[p], static_cast<uint32_t>(per_poster));
}

TEST_F(GuestThreadsTest, TheGameStartThreadsBlockingReceiveWaitsOutsideEveryWaiterList) {
    testbench::FakeClock clock;
    testbench::ScopedHostClock installed(clock);
    vantrel::osCreateMesgQueue(rdram(), queue_record(1), queue_ring(1), 2);
    // Read before the thread starts, so that one more parked waiter can only be the receive below.
    const uint64_t parked = clock.parked_count();
    std::thread game_start([&] {
        vantrel::mark_game_thread();
        EXPECT_EQ(vantrel::osRecvMesg(rdram(), queue_record(1), out_word, vantrel::os_mesg_block), 0);
    });
    clock.await_parked(parked + 1);  // it waits for an external message
    // A guest waiter would be linked here; 0 shows that the blocked thread has no place in the
    // list.
    EXPECT_EQ(mem.u32(queue_record(1) + vantrel::os_mesg_queue::mtqueue), 0u);
    vantrel::post_external_message(queue_record(1), 0x42, false, false);
    game_start.join();
    EXPECT_EQ(mem.u32(out_word), 0x42u);
    EXPECT_EQ(mem.u32(queue_record(1) + vantrel::os_mesg_queue::mtqueue), 0u);
    EXPECT_TRUE(vantrel::thread_queue_empty(rdram(), vantrel::run_queue_id));
}

void traced_receiver(uint8_t* rdram, zephr_context*) {
    RunnerTurn turn(runners());
    turn.os_call([&] { vantrel::osRecvMesg(rdram, queue_record(1), out_word, vantrel::os_mesg_block); });
    turn.os_call([&] { vantrel::osStopThread(rdram, 0); });
}

void traced_sender(uint8_t* rdram, zephr_context*) {
    GuestThreadsTest& test = GuestThreadsTest::current();
    RunnerTurn turn(runners());
    vantrel::osCreateMesgQueue(rdram, queue_record(1), queue_ring(1), 1);
    vantrel::osStartThread(rdram, test.create_idle());
    turn.os_call([&] { vantrel::osStartThread(rdram, test.create(2, traced_receiver, 20)); });
    // The receiver already waits and outranks the sender, so it takes 0x77 and stops before this
    // returns; the one slot is then free for 0x78.
    turn.os_call([&] { vantrel::osSendMesg(rdram, queue_record(1), 0x77, vantrel::os_mesg_block); });
    turn.os_call([&] { vantrel::osSendMesg(rdram, queue_record(1), 0x78, vantrel::os_mesg_block); });  // fits
    turn.os_call([&] { vantrel::osStopThread(rdram, 0); });
}

TEST_F(GuestThreadsTest, TheBlockTraceNamesTheThreadAndTheQueue) {
    setenv("VQ_TRACE_MESG_BLOCK", "1", 1);
    testing::internal::CaptureStderr();
    vantrel::osStartThread(rdram(), create(1, traced_sender, 10));
    finish();
    const std::string printed = testing::internal::GetCapturedStderr();
    unsetenv("VQ_TRACE_MESG_BLOCK");
    // The pattern must match the whole output, so a line for either send would fail the test.
    // Thread 102 is the receiver, and 80310100 is the address of queue 1.
    EXPECT_THAT(printed, ::testing::MatchesRegex("\\[mq\\] t= *[0-9]+\\.[0-9]{4} thr 102 blocks RECV on 80310100\n"
                                                 "\\[mq\\] t= *[0-9]+\\.[0-9]{4} thr 102 wakes  RECV on 80310100 msg 00000077\n"));
}

}  // namespace
}  // namespace vantrel_test
