// Thread queues and the thread calls that need no running guest thread.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/guest_memory.h"
#include "vantrel/threads.h"

namespace {

using vantrel::run_queue_id;
namespace os_thread = vantrel::os_thread;

// Up to index 127 the records stay below waiter_head. The highest index used here is 20, at
// 0x80302800.
constexpr uint32_t records = 0x80300000;  // OSThread records, 0x200 apart
constexpr uint32_t waiter_head = 0x80310000;  // a message queue's receive list

uint32_t record(int n) { return records + static_cast<uint32_t>(n) * 0x200; }

class ThreadQueues : public testbench::GuestTest {
protected:
    void SetUp() override { vantrel::reset_scheduler_for_tests(); }
    void TearDown() override { vantrel::reset_scheduler_for_tests(); }

    // Prepares a record with a priority and state 1, the state that add_to_run_queue gives a
    // started thread. It does not queue the thread; the caller does that with the address
    // returned.
    uint32_t thread(int n, int32_t priority) {
        mem.write_u32(record(n) + os_thread::priority, static_cast<uint32_t>(priority));
        mem.write_u16(record(n) + os_thread::state, 1);
        return record(n);
    }

    std::vector<uint32_t> order(uint32_t queue) {
        std::vector<uint32_t> out;
        // Follows the next links from the head until 0. The limit of 16 ends the walk if the links
        // form a loop, so a damaged list fails the comparison instead of hanging the test.
        for (uint32_t at = vantrel::thread_queue_peek(rdram(), queue); at != 0 && out.size() < 16;
             at = mem.u32(at + os_thread::next))
            out.push_back(at);
        return out;
    }
};

struct InsertCase {
    const char* name;
    std::vector<int32_t> queued;  // priorities, inserted in this order
    int32_t inserted;
    std::vector<int> expected;    // indices into `queued`; -1 is the inserted thread
};

class ThreadQueueInsert : public ThreadQueues, public ::testing::WithParamInterface<InsertCase> {};

// Lets the test framework print a case by its name instead of dumping the bytes of the struct.
void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.name; }

TEST_P(ThreadQueueInsert, KeepsPriorityOrderAndGoesAheadOfEqualPriorities) {
    const InsertCase& c = GetParam();
    // The same rules must hold for both kinds of queue: the run queue, known by its id, and a list
    // whose head is a word in guest memory.
    for (uint32_t queue : {run_queue_id, waiter_head}) {
        vantrel::reset_scheduler_for_tests();
        // The head of this list lives in guest memory, so it is cleared by hand before the second
        // round reuses the records.
        mem.write_u32(waiter_head, 0);
        for (size_t i = 0; i < c.queued.size(); ++i)
            vantrel::thread_queue_insert(rdram(), queue, thread(static_cast<int>(i), c.queued[i]));
        // Index 20 lies beyond the indices of the queued threads, so the inserted thread never
        // shares a record with one of them.
        const uint32_t inserted = thread(20, c.inserted);
        vantrel::thread_queue_insert(rdram(), queue, inserted);

        std::vector<uint32_t> expected;
        for (int index : c.expected) expected.push_back(index < 0 ? inserted : record(index));
        EXPECT_EQ(order(queue), expected) << "queue " << std::hex << queue;
        // Every queued thread records which queue holds it: the id for the run queue, the address
        // of the head word for a list.
        for (uint32_t t : expected) EXPECT_EQ(mem.u32(t + os_thread::queue), queue);
    }
}

// A thread goes in front of the first one whose priority is not higher than its own. With 10 and 5
// queued, 7 passes the 10 and stops at the 5. Priorities compare as signed numbers: unsigned, -1
// would be 0xFFFFFFFF and stand ahead of 5.
INSTANTIATE_TEST_SUITE_P(
    Orders, ThreadQueueInsert,
    ::testing::Values(InsertCase{"IntoEmpty", {}, 5, {-1}},
                      InsertCase{"Between", {10, 5}, 7, {0, -1, 1}},
                      InsertCase{"AheadOfOneEqual", {10, 5}, 5, {0, -1, 1}},
                      InsertCase{"AheadOfAllEquals", {10, 10}, 10, {-1, 1, 0}},
                      InsertCase{"AtTheEnd", {10, 5}, 1, {0, 1, -1}},
                      InsertCase{"AtTheHead", {10}, 20, {-1, 0}},
                      InsertCase{"SignedBelow", {5}, -1, {0, -1}},
                      InsertCase{"SignedAbove", {-1}, 5, {-1, 0}},
                      InsertCase{"LaterEqualsStandFirst", {7, 7}, 3, {1, 0, -1}}),
    [](const ::testing::TestParamInfo<InsertCase>& p) { return std::string(p.param.name); });

TEST_F(ThreadQueues, PopUnlinksTheHeadAndClearsItsQueueField) {
    const uint32_t a = thread(0, 9), b = thread(1, 3);
    vantrel::thread_queue_insert(rdram(), waiter_head, a);
    vantrel::thread_queue_insert(rdram(), waiter_head, b);
    EXPECT_EQ(vantrel::thread_queue_pop(rdram(), waiter_head), a);
    // The field must go back to 0, the value for a thread in no queue, or the popped thread would
    // still seem to be waiting.
    EXPECT_EQ(mem.u32(a + os_thread::queue), 0u);
    EXPECT_EQ(mem.u32(waiter_head), b);
    EXPECT_EQ(vantrel::thread_queue_pop(rdram(), waiter_head), b);
    EXPECT_TRUE(vantrel::thread_queue_empty(rdram(), waiter_head));
    // Popping an empty queue gives 0 and is no error.
    EXPECT_EQ(vantrel::thread_queue_pop(rdram(), waiter_head), 0u);
}

TEST_F(ThreadQueues, RemoveUnlinksWhereverTheThreadStandsAndIgnoresQueueZero) {
    const uint32_t a = thread(0, 9), b = thread(1, 6), c = thread(2, 3);
    for (uint32_t t : {a, b, c}) vantrel::thread_queue_insert(rdram(), run_queue_id, t);
    // Queue 0 is what the queue field of an unqueued thread holds, so removing with it has to be
    // harmless, even for a thread that stands in some other queue.
    vantrel::thread_queue_remove(rdram(), 0, b);
    EXPECT_EQ(order(run_queue_id), (std::vector<uint32_t>{a, b, c}));
    vantrel::thread_queue_remove(rdram(), run_queue_id, b);
    EXPECT_EQ(order(run_queue_id), (std::vector<uint32_t>{a, c}));
    vantrel::thread_queue_remove(rdram(), run_queue_id, a);
    EXPECT_EQ(order(run_queue_id), (std::vector<uint32_t>{c}));
    vantrel::thread_queue_remove(rdram(), run_queue_id, thread(3, 1));  // not queued: nothing
    EXPECT_EQ(order(run_queue_id), (std::vector<uint32_t>{c}));
}

struct PriorityCase {
    const char* name;
    int moved;  // index of the thread in the list 30, 20, 10
    int32_t priority;
    std::vector<int> expected;
};

class SetThreadPriInAWaiterList : public ThreadQueues, public ::testing::WithParamInterface<PriorityCase> {};

void PrintTo(const PriorityCase& c, std::ostream* os) { *os << c.name; }

TEST_P(SetThreadPriInAWaiterList, ReSortsTheThreadInsideItsList) {
    const PriorityCase& c = GetParam();
    const int32_t priorities[] = {30, 20, 10};
    // Inserted in falling priority, so the list starts in index order 0, 1, 2.
    for (int i = 0; i < 3; ++i) vantrel::thread_queue_insert(rdram(), waiter_head, thread(i, priorities[i]));
    vantrel::osSetThreadPri(rdram(), record(c.moved), c.priority);
    std::vector<uint32_t> expected;
    for (int index : c.expected) expected.push_back(record(index));
    EXPECT_EQ(order(waiter_head), expected);
    EXPECT_EQ(vantrel::osGetThreadPri(rdram(), record(c.moved)), c.priority);
    // Changing the priority of a waiting thread moves it within its own list; it must not make the
    // thread runnable.
    EXPECT_TRUE(vantrel::thread_queue_empty(rdram(), run_queue_id));
}

// The moved thread is placed by the insertion rule, ahead of its equals. Raised to 30, thread 1
// passes thread 0; lowered to 10, it still stands ahead of thread 2, so the order stays the same.
INSTANTIATE_TEST_SUITE_P(
    Moves, SetThreadPriInAWaiterList,
    ::testing::Values(PriorityCase{"LastToHead", 2, 40, {2, 0, 1}},
                      PriorityCase{"HeadToEnd", 0, 5, {1, 2, 0}},
                      PriorityCase{"MiddleAheadOfEqual", 1, 30, {1, 0, 2}},
                      PriorityCase{"MiddleBelowEqual", 1, 10, {0, 1, 2}},
                      PriorityCase{"Unchanged", 1, 20, {0, 1, 2}}),
    [](const ::testing::TestParamInfo<PriorityCase>& p) { return std::string(p.param.name); });

TEST_F(ThreadQueues, SetThreadPriOnAStoppedThreadChangesOnlyItsPriority) {
    const uint32_t stopped = thread(0, 10);  // started once, now in no queue
    vantrel::osSetThreadPri(rdram(), stopped, 50);
    EXPECT_EQ(mem.s32(stopped + os_thread::priority), 50);
    // Still in no queue: a new priority alone must not queue a stopped thread.
    EXPECT_EQ(mem.u32(stopped + os_thread::queue), 0u);
    EXPECT_TRUE(vantrel::thread_queue_empty(rdram(), run_queue_id));
}

// A null thread means the calling one, and this host thread has no guest thread. The getters then
// answer 0 and the setter does nothing.
TEST_F(ThreadQueues, ANullThreadOnAHostThreadWithoutAGuestThreadNamesNoRecord) {
    EXPECT_EQ(vantrel::current_guest_thread(), 0u);
    EXPECT_EQ(vantrel::osGetThreadPri(rdram(), 0), 0);
    EXPECT_EQ(vantrel::osGetThreadId(rdram(), 0), 0);
    vantrel::osSetThreadPri(rdram(), 0, 7);  // nothing to change, no fault
    vantrel::osStopThread(rdram(), 0);       // no turn to give up: returns
    // Destroying the calling thread ends it by throwing, and that happens even when there is no
    // guest record to clean up.
    EXPECT_THROW(vantrel::osDestroyThread(rdram(), 0), vantrel::thread_terminated);
}

TEST_F(ThreadQueues, GetThreadPriAndIdReadTheRecord) {
    // All bits set must come back as -1, since priorities are signed.
    mem.write_u32(record(0) + os_thread::priority, 0xFFFFFFFF);
    mem.write_u32(record(0) + os_thread::id, 19);
    EXPECT_EQ(vantrel::osGetThreadPri(rdram(), record(0)), -1);
    EXPECT_EQ(vantrel::osGetThreadId(rdram(), record(0)), 19);
}

TEST_F(ThreadQueues, AHandOverWithAnEmptyRunQueueIsARuntimeError) {
    try {
        vantrel::run_next_thread(rdram());
        // Reached only if the call returns; FAIL then leaves the test at once.
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "No threads left to run!\n");
    }
}

TEST_F(ThreadQueues, AddToRunQueueMarksTheThreadStarted) {
    const uint32_t t = thread(0, 4);
    // thread() has set state 1 already, so it is put back to 0 to prove that add_to_run_queue
    // makes the change itself.
    mem.write_u16(t + os_thread::state, 0);
    vantrel::add_to_run_queue(rdram(), t);
    EXPECT_EQ(mem.u16(t + os_thread::state), 1);
    EXPECT_EQ(vantrel::thread_queue_peek(rdram(), run_queue_id), t);
    EXPECT_EQ(mem.u32(t + os_thread::queue), run_queue_id);
}

TEST(HostThreadPriority, AcceptsClassesZeroToFourOnly) {
    for (int priority_class = 0; priority_class <= 4; ++priority_class)
        EXPECT_NO_THROW(vantrel::set_host_thread_priority(priority_class));
    // Covers the first value above the range, one further out, and a negative one.
    for (int priority_class : {5, 9, -1}) {
        try {
            vantrel::set_host_thread_priority(priority_class);
            // Unlike FAIL, this records the failure and goes on, so the remaining classes are
            // still tried.
            ADD_FAILURE() << "class " << priority_class << " accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Invalid thread priority!");
        }
    }
}

}  // namespace
