// Guest message queues and external messages, delivered on the test's own
// threads (no guest thread runs, so the scheduler only moves waiters).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game_start_thread.h"
#include "testbench/fake_clock.h"
#include "testbench/guest_memory.h"
#include "vantrel/message_queues.h"
#include "vantrel/threads.h"
#include "zephr/env_switch.h"

namespace vantrel_test {
namespace {

namespace mq = vantrel::os_mesg_queue;
namespace os_thread = vantrel::os_thread;

// Queue operations are called directly and their effect is read back from guest memory: the queue
// record, its ring and the word a receive writes. For osSendMesg and osJamMesg the calling thread
// decides the path. On a game thread they work on the ring at once; on another host thread the
// message is posted and reaches the ring only when a drain or a game thread's receive delivers it.
// Tests of the first path therefore call them inside on_game_start_thread, while the external ones
// post from the test body and then trigger the delivery themselves.
constexpr uint32_t queue = 0x80310000;
constexpr uint32_t ring = 0x80310100;
constexpr uint32_t out = 0x80310200;
// Written before an operation, so that a word which should stay unwritten, or a field that was not
// set, can be told from a real 0.
constexpr uint32_t untouched = 0xDEADBEEF;
constexpr uint32_t waiter = 0x80300000;  // an OSThread record

class MessageQueues : public testbench::GuestTest {
protected:
    void SetUp() override { forget_state(); }
    void TearDown() override { forget_state(); }
    // The scheduler, the external messages and the switches live outside the fixture, so they are
    // cleared before and after every test to keep one test's leftovers from the next.
    static void forget_state() {
        vantrel::reset_scheduler_for_tests();
        vantrel::reset_external_messages_for_tests();
        zephr::reset_env_switches_for_tests();
    }

    void create(int32_t capacity) { vantrel::osCreateMesgQueue(rdram(), queue, ring, capacity); }
    int32_t valid() const { return mem.s32(queue + mq::valid_count); }
    int32_t first() const { return mem.s32(queue + mq::first); }
};

// One step of a ring scenario. A result of 0 means success and -1 a non-blocking call that found
// the queue full, or empty for a receive.
struct Op {
    enum Kind { send, jam, recv } kind;
    uint32_t message;  // sent, or expected in `out` after a receive
    int32_t result;
};

struct RingCase {
    const char* name;
    int32_t capacity;
    std::vector<Op> ops;
    int32_t valid_after;
    int32_t first_after;
};

void PrintTo(const RingCase& c, std::ostream* os) { *os << c.name; }

class RingSemantics : public MessageQueues, public ::testing::WithParamInterface<RingCase> {};

TEST_P(RingSemantics, SendJamAndReceiveOnAGameThread) {
    const RingCase& c = GetParam();
    create(c.capacity);
    on_game_start_thread([&] {
        int step = 0;
        for (const Op& op : c.ops) {
            SCOPED_TRACE("step " + std::to_string(step++));
            mem.write_u32(out, untouched);
            switch (op.kind) {
            case Op::send:
                // Flag 0 asks for no blocking, so a full queue gives -1 instead of a wait.
                EXPECT_EQ(vantrel::osSendMesg(rdram(), queue, op.message, 0), op.result);
                break;
            case Op::jam:
                EXPECT_EQ(vantrel::osJamMesg(rdram(), queue, op.message, 0), op.result);
                break;
            case Op::recv:
                EXPECT_EQ(vantrel::osRecvMesg(rdram(), queue, out, 0), op.result);
                // A failed receive must leave the out word alone; the message in its Op is then
                // ignored.
                EXPECT_EQ(mem.u32(out), op.result == 0 ? op.message : untouched);
                break;
            }
        }
    });
    EXPECT_EQ(valid(), c.valid_after);
    EXPECT_EQ(first(), c.first_after);
}

// The final first index shows how far the ring moved. In JamGoesAheadOfQueued the jam steps first
// back from 0 to 2, and three receives take it through 0 and 1 to 2 again. In RingWrapsAtCapacity
// four receives on three slots end at 4 mod 3 = 1.
INSTANTIATE_TEST_SUITE_P(
    Rings, RingSemantics,
    ::testing::Values(
        RingCase{"CapacityOneSecondSendFails", 1,
                 {{Op::send, 'a', 0}, {Op::send, 'b', -1}, {Op::recv, 'a', 0}, {Op::recv, 0, -1}}, 0, 0},
        RingCase{"JamIntoFirstZeroIsReceivedNext", 3, {{Op::send, 'a', 0}, {Op::jam, 'x', 0}, {Op::recv, 'x', 0}},
                 1, 0},
        RingCase{"JamGoesAheadOfQueued", 3,
                 {{Op::send, 'a', 0}, {Op::send, 'b', 0}, {Op::jam, 'c', 0}, {Op::recv, 'c', 0},
                  {Op::recv, 'a', 0}, {Op::recv, 'b', 0}},
                 0, 2},
        RingCase{"RingWrapsAtCapacity", 3,
                 {{Op::send, 'a', 0}, {Op::send, 'b', 0}, {Op::send, 'c', 0}, {Op::send, 'd', -1},
                  {Op::recv, 'a', 0}, {Op::send, 'd', 0}, {Op::recv, 'b', 0}, {Op::recv, 'c', 0},
                  {Op::recv, 'd', 0}},
                 0, 1},
        RingCase{"JamIntoAFullQueueFails", 1, {{Op::send, 'a', 0}, {Op::jam, 'b', -1}, {Op::recv, 'a', 0}}, 0, 0},
        RingCase{"EmptyReceiveFailsAndWritesNothing", 2, {{Op::recv, 0, -1}}, 0, 0}),
    [](const ::testing::TestParamInfo<RingCase>& p) { return std::string(p.param.name); });

TEST_F(MessageQueues, CreateSetsEveryField) {
    // Six words cover the record. They start as garbage so that a field creation leaves out is
    // noticed.
    for (uint32_t offset = 0; offset < 0x18; offset += 4) mem.write_u32(queue + offset, untouched);
    create(5);
    EXPECT_EQ(mem.u32(queue + mq::mtqueue), 0u);
    EXPECT_EQ(mem.u32(queue + mq::fullqueue), 0u);
    EXPECT_EQ(valid(), 0);
    EXPECT_EQ(first(), 0);
    EXPECT_EQ(mem.s32(queue + mq::msg_count), 5);
    EXPECT_EQ(mem.u32(queue + mq::msg), ring);
}

TEST_F(MessageQueues, JamIntoFirstZeroStoresAtTheLastIndex) {
    create(4);
    on_game_start_thread([&] { EXPECT_EQ(vantrel::osJamMesg(rdram(), queue, 0x1234, 0), 0); });
    // Jamming steps first back by one, modulo the capacity: (0 + 4 - 1) mod 4 = 3. Messages are 4
    // bytes each, so that slot lies 12 bytes into the ring.
    EXPECT_EQ(first(), 3);
    EXPECT_EQ(mem.u32(ring + 3 * 4), 0x1234u);
}

TEST_F(MessageQueues, ReceivingIntoAddressZeroConsumesTheMessage) {
    create(2);
    on_game_start_thread([&] {
        vantrel::osSendMesg(rdram(), queue, 'a', 0);
        vantrel::osSendMesg(rdram(), queue, 'b', 0);
        // Address 0 means the caller does not want the message. 'a' is still taken out, so the
        // next receive gets 'b'.
        EXPECT_EQ(vantrel::osRecvMesg(rdram(), queue, 0, 0), 0);
        EXPECT_EQ(vantrel::osRecvMesg(rdram(), queue, out, 0), 0);
    });
    EXPECT_EQ(mem.u32(out), static_cast<uint32_t>('b'));
}

// A send should wake a thread waiting to receive, and a receive one waiting to send. The second
// needs a message in the queue first, hence fill_first.
struct WakeCase {
    const char* name;
    uint32_t list;  // the waiter list the thread waits in
    bool fill_first;
};

void PrintTo(const WakeCase& c, std::ostream* os) { *os << c.name; }

class WaiterWake : public MessageQueues, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(WaiterWake, MovesTheFirstWaiterIntoTheRunQueue) {
    const WakeCase& c = GetParam();
    create(1);
    mem.write_u32(waiter + os_thread::priority, 3);
    // No guest thread runs here: a bare record with only its priority set is linked into the list
    // by hand, and the test looks at where it ends up.
    vantrel::thread_queue_insert(rdram(), queue + c.list, waiter);
    on_game_start_thread([&] {
        if (c.fill_first) {
            ASSERT_EQ(vantrel::mesg_send(rdram(), queue, 'a', false, false), true);
            EXPECT_EQ(vantrel::osRecvMesg(rdram(), queue, out, 0), 0);
        } else {
            EXPECT_EQ(vantrel::osSendMesg(rdram(), queue, 'a', 0), 0);
        }
    });
    EXPECT_EQ(mem.u32(queue + c.list), 0u);
    EXPECT_EQ(vantrel::thread_queue_peek(rdram(), vantrel::run_queue_id), waiter);
    EXPECT_EQ(mem.u16(waiter + os_thread::state), 1);
}

INSTANTIATE_TEST_SUITE_P(Lists, WaiterWake,
                         ::testing::Values(WakeCase{"SendWakesAReceiver", mq::mtqueue, false},
                                           WakeCase{"ReceiveWakesASender", mq::fullqueue, true}),
                         [](const ::testing::TestParamInfo<WakeCase>& p) { return std::string(p.param.name); });

// Four failed sends and one failed jam make a count of 5. Trace lines appear at failures 1, 2 and
// 4; the jam is number 5, not a power of two, so it prints nothing.
TEST_F(MessageQueues, FailedSendsAreCountedAndTracedAtPowersOfTwo) {
    setenv("VQ_TRACE_SEND_FAIL", "1", 1);
    create(1);
    testing::internal::CaptureStderr();
    on_game_start_thread([&] {
        vantrel::osSendMesg(rdram(), queue, 0x11, 0);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(vantrel::osSendMesg(rdram(), queue, 0x22, 0), -1);
        EXPECT_EQ(vantrel::osJamMesg(rdram(), queue, 0x33, 0), -1);
    });
    const std::string printed = testing::internal::GetCapturedStderr();
    unsetenv("VQ_TRACE_SEND_FAIL");
    EXPECT_EQ(vantrel::send_failure_count(), 5u);
    EXPECT_EQ(printed,
              "[mesg] guest osSendMesg FAILED #1: queue 80310000 full (1/1), msg 00000022\n"
              "[mesg] guest osSendMesg FAILED #2: queue 80310000 full (1/1), msg 00000022\n"
              "[mesg] guest osSendMesg FAILED #4: queue 80310000 full (1/1), msg 00000022\n");
}

TEST_F(MessageQueues, FailedSendsPrintNothingWithoutTheSwitch) {
    create(1);
    testing::internal::CaptureStderr();
    on_game_start_thread([&] {
        vantrel::osSendMesg(rdram(), queue, 0x11, 0);
        vantrel::osSendMesg(rdram(), queue, 0x22, 0);
    });
    // The switch governs the printing only; the failure is still counted.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(vantrel::send_failure_count(), 1u);
}

// ---- external messages -----------------------------------------------------

TEST_F(MessageQueues, AHostThreadsSendIsPostedAndReturnsAtOnceEvenBlockingOnAFullQueue) {
    create(1);
    on_game_start_thread([&] { vantrel::osSendMesg(rdram(), queue, 'a', 0); });
    // The precondition for the posted path: the test's own thread is not a game thread.
    EXPECT_FALSE(vantrel::is_game_thread());
    EXPECT_EQ(vantrel::osSendMesg(rdram(), queue, 'b', vantrel::os_mesg_block), 0);
    EXPECT_EQ(vantrel::external_message_backlog(), 1u);
    // Posting has not touched the ring; the message sits in the backlog until the drain.
    EXPECT_EQ(valid(), 1);
    vantrel::drain_external_messages(rdram());  // still full: no requeue, so it is dropped
    EXPECT_EQ(vantrel::external_message_drops(), 1u);
    EXPECT_EQ(vantrel::external_message_backlog(), 0u);
    EXPECT_EQ(mem.u32(ring), static_cast<uint32_t>('a'));
}

TEST_F(MessageQueues, AHostThreadsJamIsDeliveredAtTheHead) {
    create(3);
    on_game_start_thread([&] { vantrel::osSendMesg(rdram(), queue, 'a', 0); });
    // Only posted here. The receive delivers it to the head, in front of 'a', and then takes it.
    vantrel::osJamMesg(rdram(), queue, 'j', 0);
    on_game_start_thread([&] {
        EXPECT_EQ(vantrel::osRecvMesg(rdram(), queue, out, 0), 0);  // delivers first
        EXPECT_EQ(mem.u32(out), static_cast<uint32_t>('j'));
    });
}

// The requeue flag decides what happens to a message that meets a full queue: true keeps it in the
// backlog for a later drain, false drops it and counts the drop.
struct FullCase {
    const char* name;
    bool requeue;
    uint64_t backlog_after;
    uint64_t drops_after;
};

void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }

class ExternalToAFullQueue : public MessageQueues, public ::testing::WithParamInterface<FullCase> {};

TEST_P(ExternalToAFullQueue, IsKeptForLaterOrDropped) {
    const FullCase& c = GetParam();
    create(1);
    vantrel::mesg_send(rdram(), queue, 'a', false, false);
    vantrel::post_external_message(queue, 't', false, c.requeue);
    vantrel::drain_external_messages(rdram());  // tried once, the drain ends
    EXPECT_EQ(vantrel::external_message_backlog(), c.backlog_after);
    EXPECT_EQ(vantrel::external_message_drops(), c.drops_after);
    EXPECT_EQ(valid(), 1);

    // Once the game has received from the queue, a later drain delivers what was kept.
    ASSERT_TRUE(vantrel::mesg_recv(rdram(), queue, out, false));
    vantrel::drain_external_messages(rdram());
    EXPECT_EQ(valid(), c.requeue ? 1 : 0);
    if (c.requeue) {
        EXPECT_EQ(mem.u32(ring), static_cast<uint32_t>('t'));
    }
    EXPECT_EQ(vantrel::external_message_backlog(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Policies, ExternalToAFullQueue,
                         ::testing::Values(FullCase{"TimerMessageRequeues", true, 1, 0},
                                           FullCase{"ViMessageIsDropped", false, 0, 1}),
                         [](const ::testing::TestParamInfo<FullCase>& p) { return std::string(p.param.name); });

TEST_F(MessageQueues, MessagesOfOnePosterArriveInTheOrderPosted) {
    create(8);
    for (uint32_t m = 1; m <= 6; ++m) vantrel::post_external_message(queue, m, false, true);
    vantrel::drain_external_messages(rdram());
    EXPECT_EQ(valid(), 6);
    // All six fit in the 8 slots, so slot i must hold message i + 1.
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(mem.u32(ring + i * 4), i + 1);
}

TEST_F(MessageQueues, DeliveryStatisticsSumLatenciesKeepTheLargestAndReset) {
    testbench::FakeClock clock;
    testbench::ScopedHostClock installed(clock);
    create(4);
    vantrel::post_external_message(queue, 1, false, false);
    clock.advance(6'000);
    vantrel::post_external_message(queue, 2, false, false);
    clock.advance(3'500);
    vantrel::drain_external_messages(rdram());  // latencies 9.5 and 3.5 microseconds
    // Each latency is cut to whole microseconds before it is summed, so 9.5 and 3.5 add up to 12,
    // not 13. The clock advances in nanoseconds: 6,000 and 3,500 give the 9.5.
    const vantrel::DeliveryStats stats = vantrel::take_delivery_stats();
    EXPECT_EQ(stats.count, 2u);
    EXPECT_EQ(stats.total_latency_us, 9u + 3u);
    EXPECT_EQ(stats.max_latency_us, 9u);
    // Taking the statistics resets them, so a second take reads zeros.
    const vantrel::DeliveryStats again = vantrel::take_delivery_stats();
    EXPECT_EQ(again.count, 0u);
    EXPECT_EQ(again.total_latency_us, 0u);
    EXPECT_EQ(again.max_latency_us, 0u);
}

TEST_F(MessageQueues, ARequeuedMessageIsStampedAnewWhenPostedAgain) {
    testbench::FakeClock clock;
    testbench::ScopedHostClock installed(clock);
    create(1);
    vantrel::mesg_send(rdram(), queue, 'a', false, false);
    vantrel::post_external_message(queue, 't', false, true);
    clock.advance(50'000);
    vantrel::drain_external_messages(rdram());  // 50 us, kept
    clock.advance(2'000);
    ASSERT_TRUE(vantrel::mesg_recv(rdram(), queue, out, false));
    vantrel::drain_external_messages(rdram());  // 2 us since the new stamp
    const vantrel::DeliveryStats stats = vantrel::take_delivery_stats();
    // Both attempts count, including the one that met the full queue. Had the first stamp been
    // kept, the second attempt would read 52 instead of 2 and the total would be 102.
    EXPECT_EQ(stats.count, 2u);
    EXPECT_EQ(stats.total_latency_us, 52u);
    EXPECT_EQ(stats.max_latency_us, 50u);
}

TEST_F(MessageQueues, DrainingAnEmptyQueueDeliversNothing) {
    create(1);
    vantrel::drain_external_messages(rdram());
    EXPECT_EQ(vantrel::take_delivery_stats().count, 0u);
    EXPECT_EQ(valid(), 0);
}

}  // namespace
}  // namespace vantrel_test
