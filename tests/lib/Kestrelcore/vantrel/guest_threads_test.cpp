// Guest threads on their own host threads: hand-overs, blocking queues,
// ending and destroying, and the cleaner.
#include <string>

#include "guest_threads_fixture.h"
#include "platform/thread.h"

namespace vantrel_test {
namespace {

using testbench::RunnerTurn;

// Guest thread bodies write marker values into the fixture's shared log as they run, and a test
// compares the whole log with the order in which the scheduler should let them run. The test
// starts the first thread from its own host thread and calls finish() before it reads the log. A
// thread body takes a RunnerTurn first and makes the guest calls that may switch threads through
// os_call. The value 0xBAD marks a point that must not be reached, so a wrong switch shows up as
// an extra entry.
uint8_t* rdram_of() { return GuestThreadsTest::current().guest(); }
void log(uint32_t value) { GuestThreadsTest::current().log(value); }
testbench::OneRunnerCheck& runners() { return GuestThreadsTest::current().runners; }

constexpr uint32_t out_word = 0x80210000;  // received messages land here

// The word at out_word is shared by the threads that receive, so it is read straight after the
// call returns, before this thread makes another call that could let a different thread overwrite
// it.
uint32_t recv_blocking(RunnerTurn& turn, uint32_t queue) {
    turn.os_call([&] { vantrel::osRecvMesg(rdram_of(), queue, out_word, vantrel::os_mesg_block); });
    return zephr::load_u32(rdram_of(), out_word);
}

// ---- three threads on two blocking queues of one message -------------------
//
// A (10) starts B (20), which blocks on Q1; A starts C (30), which blocks on
// Q2; A's send wakes B, B's send wakes C, C fills Q1 and blocks sending
// again, B's receive lets C through, C ends, B destroys itself, A takes the
// last message and stops.

void scenario_c(uint8_t*, zephr_context*) {
    RunnerTurn turn(runners());
    log(0xC1);
    log(0xC2);
    log(recv_blocking(turn, queue_record(2)));
    // B has already taken 'x', so Q1 is empty and 'z' goes in without blocking; the next send
    // finds the single slot full and waits.
    turn.os_call([&] { vantrel::osSendMesg(rdram_of(), queue_record(1), 'z', vantrel::os_mesg_block); });
    turn.os_call([&] { vantrel::osSendMesg(rdram_of(), queue_record(1), 'w', vantrel::os_mesg_block); });
    log(0xC3);
}

void scenario_b(uint8_t*, zephr_context*) {
    RunnerTurn turn(runners());
    log(0xB1);
    log(0xB2);
    log(recv_blocking(turn, queue_record(1)));
    turn.os_call([&] { vantrel::osSendMesg(rdram_of(), queue_record(2), 'y', vantrel::os_mesg_block); });
    log(0xB3);
    log(0xB4);
    // Taking 'z' frees the slot and wakes C, which outranks B and runs to its end before this call
    // returns. That is why the expected log has 0xC3 before 'z'.
    log(recv_blocking(turn, queue_record(1)));
    // Thread address 0 means the caller. B does not come back from this call, and A, still inside
    // its send of 'x', is next to run.
    turn.os_call([&] { vantrel::osDestroyThread(rdram_of(), 0); });
    log(0xBAD);
}

void scenario_a(uint8_t* rdram, zephr_context*) {
    GuestThreadsTest& test = GuestThreadsTest::current();
    RunnerTurn turn(runners());
    log(0xA1);
    vantrel::osCreateMesgQueue(rdram, queue_record(1), queue_ring(1), 1);
    vantrel::osCreateMesgQueue(rdram, queue_record(2), queue_ring(2), 1);
    // The idle thread has to be started before the others end: when A stops at the bottom, some
    // thread must be left in the run queue, or the hand-over is fatal.
    vantrel::osStartThread(rdram, test.create_idle());
    const uint32_t b = test.create(2, scenario_b, 20);
    const uint32_t c = test.create(3, scenario_c, 30);
    turn.os_call([&] { vantrel::osStartThread(rdram, b); });
    log(0xA2);
    turn.os_call([&] { vantrel::osStartThread(rdram, c); });
    log(0xA3);
    turn.os_call([&] { vantrel::osSendMesg(rdram, queue_record(1), 'x', vantrel::os_mesg_block); });
    log(0xA4);
    log(0xA5);
    log(recv_blocking(turn, queue_record(1)));
    turn.os_call([&] { vantrel::osStopThread(rdram, 0); });
    log(0xBAD);
}

TEST_F(GuestThreadsTest, ThreeThreadsOnBlockingQueuesRunInPriorityOrder) {
    const uint32_t a = create(1, scenario_a, 10);
    vantrel::osStartThread(rdram(), a);
    finish();
    EXPECT_EQ(logged(), (std::vector<uint32_t>{0xA1, 0xB1, 0xB2, 0xA2, 0xC1, 0xC2, 0xA3, 'x', 'y', 0xB3, 0xB4,
                                               0xC3, 'z', 0xA4, 0xA5, 'w'}));
}

// ---- ending and destroying -------------------------------------------------

void never_runs(uint8_t*, zephr_context*) {
    RunnerTurn turn(runners());
    log(0xBAD);
}

void destroys_a_thread_it_never_started(uint8_t* rdram, zephr_context*) {
    GuestThreadsTest& test = GuestThreadsTest::current();
    RunnerTurn turn(runners());
    vantrel::osStartThread(rdram, test.create_idle());
    const uint32_t victim = test.create(2, never_runs, 50);
    log(static_cast<uint32_t>(vantrel::live_thread_contexts()));
    vantrel::osDestroyThread(rdram, victim);
    // The context field spans two 32-bit words; their OR is 0 only when both were cleared.
    log(zephr::load_u32(rdram, victim + vantrel::os_thread::context) |
        zephr::load_u32(rdram, victim + vantrel::os_thread::context + 4));
    log(0xA1);
    turn.os_call([&] { vantrel::osStopThread(rdram, 0); });
}

TEST_F(GuestThreadsTest, DestroyingANeverStartedThreadEndsItsHostThreadAndFreesItsContext) {
    vantrel::osStartThread(rdram(), create(1, destroys_a_thread_it_never_started, 10));
    finish();
    // Three contexts lived (A, idle, the victim); the victim's field was cleared
    // at once and the caller kept running; the victim never ran game code.
    EXPECT_EQ(logged(), (std::vector<uint32_t>{3, 0, 0xA1}));
}

// Priority and id are read through address 0, the caller itself. The fixture gives thread number 2
// the id 102, so a run started with priority 5 logs 0xB1, 5, 102.
void lower_thread(uint8_t*, zephr_context*) {
    RunnerTurn turn(runners());
    log(0xB1);
    log(static_cast<uint32_t>(vantrel::osGetThreadPri(rdram_of(), 0)));
    log(static_cast<uint32_t>(vantrel::osGetThreadId(rdram_of(), 0)));
    turn.os_call([&] { vantrel::osStopThread(rdram_of(), 0); });
}

// Falling off the end of the entry function is the ending under test here. The lower thread at 5
// cannot displace the caller at 10, so 0xA1 comes first and 0xB1 shows the hand-over.
void returns_from_its_entry(uint8_t* rdram, zephr_context*) {
    GuestThreadsTest& test = GuestThreadsTest::current();
    RunnerTurn turn(runners());
    vantrel::osStartThread(rdram, test.create_idle());
    turn.os_call([&] { vantrel::osStartThread(rdram, test.create(2, lower_thread, 5)); });
    log(0xA1);  // the lower thread waits in the run queue
}

void destroys_itself(uint8_t* rdram, zephr_context*) {
    GuestThreadsTest& test = GuestThreadsTest::current();
    RunnerTurn turn(runners());
    vantrel::osStartThread(rdram, test.create_idle());
    turn.os_call([&] { vantrel::osStartThread(rdram, test.create(2, lower_thread, 5)); });
    log(0xA1);
    turn.os_call([&] { vantrel::osDestroyThread(rdram, 0); });
    log(0xBAD);
}

struct EndCase {
    const char* name;
    zephr_func_t* first;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class ThreadEnd : public GuestThreadsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ThreadEnd, HandsTheProcessorToTheHeadOfTheRunQueue) {
    const uint32_t a = create(1, GetParam().first, 10);
    vantrel::osStartThread(rdram(), a);
    finish();
    EXPECT_EQ(logged(), (std::vector<uint32_t>{0xA1, 0xB1, 5, 102}));
    EXPECT_EQ(zephr::load_u32(rdram(), a + vantrel::os_thread::context), 0u);
}

INSTANTIATE_TEST_SUITE_P(Endings, ThreadEnd,
                         ::testing::Values(EndCase{"EntryReturns", returns_from_its_entry},
                                           EndCase{"DestroysItself", destroys_itself}),
                         [](const ::testing::TestParamInfo<EndCase>& end) { return std::string(end.param.name); });

// ---- priorities ------------------------------------------------------------

void raised_thread(uint8_t*, zephr_context*) {
    RunnerTurn turn(runners());
    log(0xB1);
    turn.os_call([&] { vantrel::osStopThread(rdram_of(), 0); });
}

// Two threads at priority 10 test when a switch happens. B stays queued through its start, the
// stop and the caller setting its own priority to 10 again; only raising B to 11 puts it above the
// caller, so 0xB1 falls between 0xA3 and 0xA4.
void changes_priorities(uint8_t* rdram, zephr_context*) {
    GuestThreadsTest& test = GuestThreadsTest::current();
    RunnerTurn turn(runners());
    vantrel::osStartThread(rdram, test.create_idle());
    const uint32_t b = test.create(2, raised_thread, 10);
    turn.os_call([&] { vantrel::osStartThread(rdram, b); });
    log(0xA1);  // equal priority: no switch
    turn.os_call([&] { vantrel::osStopThread(rdram, b); });
    log(0xA2);  // stopping another thread does nothing
    turn.os_call([&] { vantrel::osSetThreadPri(rdram, 0, 10); });
    log(0xA3);  // the same priority does not reschedule
    turn.os_call([&] { vantrel::osSetThreadPri(rdram, b, 11); });
    log(0xA4);  // back after B stopped
    turn.os_call([&] { vantrel::osStopThread(rdram, 0); });
}

TEST_F(GuestThreadsTest, RaisingAQueuedThreadAboveTheCallerSwitchesEqualPrioritiesDoNot) {
    vantrel::osStartThread(rdram(), create(1, changes_priorities, 10));
    finish();
    EXPECT_EQ(logged(), (std::vector<uint32_t>{0xA1, 0xA2, 0xA3, 0xB1, 0xA4}));
}

void low_first_thread(uint8_t* rdram, zephr_context*) {
    RunnerTurn turn(runners());
    log(0x11);
    // The idle thread outranks this one: starting it hands over at once.
    turn.os_call([&] { vantrel::osStartThread(rdram, thread_record(GuestThreadsTest::idle_thread)); });
    log(0xBAD);
}

// The start comes from the test's host thread, where no guest thread is running to compare
// priorities with, so even -5 runs.
TEST_F(GuestThreadsTest, AThreadStartedOutsideAGuestThreadRunsAtOnceWhateverItsPriority) {
    // Created but not started, so it must not run in spite of its priority 50, and its state stays
    // 0.
    const uint32_t high = create(2, never_runs, 50);
    create_idle();
    vantrel::osStartThread(rdram(), create(1, low_first_thread, -5));
    finish();
    EXPECT_EQ(logged(), (std::vector<uint32_t>{0x11}));
    EXPECT_EQ(zephr::load_u16(rdram(), high + vantrel::os_thread::state), 0);
}

// ---- names -----------------------------------------------------------------

void logs_its_name(uint8_t*, zephr_context*) {
    RunnerTurn turn(runners());
    const std::string name = platform::current_thread_name();
    // Each character becomes one log entry, so the test can compare the name as a list of words.
    // The cast to an unsigned byte keeps a negative char from widening to a huge value.
    for (char c : name) log(static_cast<uint8_t>(c));
    turn.os_call([&] { vantrel::osStartThread(rdram_of(), thread_record(GuestThreadsTest::idle_thread)); });
    turn.os_call([&] { vantrel::osStopThread(rdram_of(), 0); });
}

std::vector<uint32_t> as_words(const std::string& text) {
    return std::vector<uint32_t>(text.begin(), text.end());
}

std::string bracketed_name(uint8_t* rdram, uint32_t thread) {
    return "[Game] " + std::to_string(zephr::load_s32(rdram, thread + vantrel::os_thread::id));
}

TEST_F(GuestThreadsTest, AGuestThreadNamesItsHostThreadByIdOrByTheRegisteredCallback) {
    create_idle();
    vantrel::osStartThread(rdram(), create(7, logs_its_name, 10));
    finish();
    EXPECT_EQ(logged(), as_words("Game Thread 107"));
}

TEST_F(GuestThreadsTest, ARegisteredNameCallbackNamesTheHostThread) {
    vantrel::set_game_thread_name_callback(bracketed_name);
    create_idle();
    vantrel::osStartThread(rdram(), create(7, logs_its_name, 10));
    finish();
    // The callback outlives the fixture, so it is taken out again to leave the default name for
    // later tests.
    vantrel::set_game_thread_name_callback(nullptr);
    EXPECT_EQ(logged(), as_words("[Game] 107"));
}

}  // namespace
}  // namespace vantrel_test
