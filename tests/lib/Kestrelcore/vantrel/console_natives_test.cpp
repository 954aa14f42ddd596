// The thread, message-queue and time natives of the game's table, called as
// translated code calls them: through get_function at the console library's
// addresses, with o32 arguments, results read from v0 and v1.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "testbench/booted_game.h"

#include "game_start_thread.h"
#include "testbench/fake_clock.h"
#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "testbench/one_runner.h"
#include "vantrel/console_natives.h"
#include "vantrel/light_semaphore.h"
#include "vantrel/message_queues.h"
#include "vantrel/threads.h"
#include "vantrel/time.h"
#include "velquora/game_code.h"
#include "velquora/section_003.h"
#include "zephr/boot.h"
#include "zephr/game_entry.h"
#include "zephr/sections.h"

namespace vantrel_test {
namespace {

using testbench::call_guest;

constexpr uint32_t osSendMesg_address = 0x80026300;
constexpr uint32_t osStopThread_address = 0x800265F0;
constexpr uint32_t osRecvMesg_address = 0x800266B0;
constexpr uint32_t osDestroyThread_address = 0x80026CE0;
constexpr uint32_t osCreateThread_address = 0x80028260;
constexpr uint32_t osGetCount_address = 0x8002BF90;
constexpr uint32_t osCreateMesgQueue_address = 0x80030610;
constexpr uint32_t osJamMesg_address = 0x80030A10;
constexpr uint32_t osSetThreadPri_address = 0x80030B60;
constexpr uint32_t osGetThreadPri_address = 0x80030C40;
constexpr uint32_t osGetTime_address = 0x80031190;
constexpr uint32_t osSetTimer_address = 0x80034560;
constexpr uint32_t osStartThread_address = 0x80034C90;

constexpr uint32_t queue = 0x80310000;
constexpr uint32_t ring = 0x80310040;
constexpr uint32_t out = 0x80310100;
constexpr uint32_t thread = 0x80300000;
constexpr uint32_t timer = 0x80400000;
// Put in v0 before calling natives that return nothing; finding it unchanged afterwards proves
// that they leave the register alone.
constexpr uint64_t untouched = 0x5A5A5A5A5A5A5A5Aull;

// The scheduler, the external messages and the clock state are process-wide, so they are reset on
// both sides of each test, inside the lifetime of the booted game.
class ConsoleNatives : public testbench::BootedGameTest {
protected:
    void SetUp() override {
        BootedGameTest::SetUp();
        vantrel::reset_scheduler_for_tests();
        vantrel::reset_external_messages_for_tests();
        vantrel::reset_time_for_tests();
        ctx.r2 = untouched;
    }
    void TearDown() override {
        vantrel::reset_scheduler_for_tests();
        vantrel::reset_external_messages_for_tests();
        vantrel::reset_time_for_tests();
        BootedGameTest::TearDown();
    }
};

struct Row {
    uint32_t address;
    zephr_func_t* native;
    const char* name;
};

// Makes a failing row print its function name instead of the raw bytes of the struct.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class TableRow : public ConsoleNatives, public ::testing::WithParamInterface<Row> {};

TEST_P(TableRow, ResolvesToItsNative) {
    // Comparing function pointers checks the table entry itself, without running the native.
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(GetParam().address)), GetParam().native);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TableRow,
    ::testing::Values(Row{osSendMesg_address, osSendMesg_zephr, "osSendMesg"},
                      Row{osStopThread_address, osStopThread_zephr, "osStopThread"},
                      Row{osRecvMesg_address, osRecvMesg_zephr, "osRecvMesg"},
                      Row{osDestroyThread_address, osDestroyThread_zephr, "osDestroyThread"},
                      Row{osCreateThread_address, osCreateThread_zephr, "osCreateThread"},
                      Row{osGetCount_address, osGetCount_zephr, "osGetCount"},
                      Row{osCreateMesgQueue_address, osCreateMesgQueue_zephr, "osCreateMesgQueue"},
                      Row{osJamMesg_address, osJamMesg_zephr, "osJamMesg"},
                      Row{osSetThreadPri_address, osSetThreadPri_zephr, "osSetThreadPri"},
                      Row{osGetThreadPri_address, osGetThreadPri_zephr, "osGetThreadPri"},
                      Row{osGetTime_address, osGetTime_zephr, "osGetTime"},
                      Row{osSetTimer_address, osSetTimer_zephr, "osSetTimer"},
                      Row{osStartThread_address, osStartThread_zephr, "osStartThread"}),
    [](const ::testing::TestParamInfo<Row>& p) { return std::string(p.param.name); });

// The queue holds one message, and the flag 0 asks each call not to block. The first send fills
// it, so the next send and the jam both fail with -1, which must be widened to all 64 bits of v0.
// One receive then succeeds and the second finds the queue empty. The slot still holds 0x11, so
// neither refused message got in and the failed receive wrote nothing.
TEST_F(ConsoleNatives, MessageCallsAnswerInV0SignExtended) {
    call_guest(rdram(), &ctx, osCreateMesgQueue_address, {queue, ring, int32_t{1}});
    EXPECT_EQ(ctx.r2, untouched);
    EXPECT_EQ(mem.s32(queue + vantrel::os_mesg_queue::msg_count), 1);
    on_game_start_thread([&] {
        EXPECT_EQ(call_guest(rdram(), &ctx, osSendMesg_address, {queue, uint32_t{0x11}, int32_t{0}}).v0, 0u);
        EXPECT_EQ(call_guest(rdram(), &ctx, osSendMesg_address, {queue, uint32_t{0x22}, int32_t{0}}).v0,
                  0xFFFFFFFFFFFFFFFFull);
        EXPECT_EQ(call_guest(rdram(), &ctx, osJamMesg_address, {queue, uint32_t{0x33}, int32_t{0}}).v0,
                  0xFFFFFFFFFFFFFFFFull);
        EXPECT_EQ(call_guest(rdram(), &ctx, osRecvMesg_address, {queue, out, int32_t{0}}).v0, 0u);
        EXPECT_EQ(call_guest(rdram(), &ctx, osRecvMesg_address, {queue, out, int32_t{0}}).v0, 0xFFFFFFFFFFFFFFFFull);
    });
    EXPECT_EQ(mem.u32(out), 0x11u);
}

// A priority of 0xFFFFFFFF comes back as -1 across the full register, while the id 0xABCD stays
// positive because it is read as a whole word and not as a signed halfword.
TEST_F(ConsoleNatives, ThreadRecordCalls) {
    mem.write_u32(thread + vantrel::os_thread::priority, 0xFFFFFFFF);
    mem.write_u32(thread + vantrel::os_thread::id, 0x0000ABCD);
    EXPECT_EQ(call_guest(rdram(), &ctx, osGetThreadPri_address, {thread}).v0, 0xFFFFFFFFFFFFFFFFull);
    // This native is called directly, so the argument register has to be loaded by hand, as
    // call_guest does for the others.
    ctx.r4 = zephr::guest_address(thread);
    osGetThreadId_zephr(rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 0xABCDu);

    // The two getters have overwritten v0, so the marker is put back before the calls that must
    // not touch it.
    ctx.r2 = untouched;
    call_guest(rdram(), &ctx, osSetThreadPri_address, {thread, int32_t{7}});
    EXPECT_EQ(mem.s32(thread + vantrel::os_thread::priority), 7);
    call_guest(rdram(), &ctx, osStopThread_address, {thread});  // not the caller: ignored
    EXPECT_EQ(ctx.r2, untouched);
}

TEST_F(ConsoleNatives, GetCountGivesTheLowWordZeroExtended) {
    // The clock is declared before the object that installs it, so on leaving the scope it is
    // uninstalled before it is destroyed.
    testbench::FakeClock clock;
    testbench::ScopedHostClock installed(clock);
    // The time is chosen so that the count has its top bit set, the only case in which zero
    // extension and sign extension give different registers.
    clock.advance(46'000'000'000);  // 46 s: 2156250000 counts, past 0x80000000
    EXPECT_EQ(call_guest(rdram(), &ctx, osGetCount_address).v0, 0x8085C390u);
}

// The 64-bit time comes back with its high word in v0 and its low word in v1. Here the high word
// is 0, yet v1 has its upper half filled with ones, because each word is sign-extended separately.
TEST_F(ConsoleNatives, GetTimeSplitsTheTimeIntoV0AndV1EachSignExtended) {
    testbench::FakeClock clock;
    testbench::ScopedHostClock installed(clock);
    clock.advance(46'000'000'000);
    const auto result = call_guest(rdram(), &ctx, osGetTime_address);
    EXPECT_EQ(result.v0, 0u);
    EXPECT_EQ(result.v1, 0xFFFFFFFF8085C390ull);

    // Sets the time to high word 1 and low word 2. The fake clock stands still, so reading it back
    // must give the same pair, and two different words would expose a swap.
    ctx.r4 = 0x1;
    ctx.r5 = 0x00000002;
    osSetTime_zephr(rdram(), &ctx);
    on_game_start_thread([&] {  // on a game thread the time poll runs after the results are set
        vantrel::post_external_message(queue, 1, false, false);
        const auto later = call_guest(rdram(), &ctx, osGetTime_address);
        EXPECT_EQ(later.v0, 1u);
        EXPECT_EQ(later.v1, 2u);
    });
    // One throttle is counted although osGetTime was called twice: the first call was not made on
    // a game thread.
    EXPECT_EQ(vantrel::throttle_count(), 1u);
}

// Under o32 a 64-bit argument starts at an even register, so after the timer in a0 the countdown
// skips a1 and fills a2 and a3; the interval, queue and message go on the stack. The countdown and
// interval differ in both halves, so a swapped or misplaced word changes the result.
TEST_F(ConsoleNatives, SetTimerReadsTheCountdownPairAndTheStackArguments) {
    testbench::FakeClock clock;
    testbench::ScopedHostClock installed(clock);
    clock.advance(1'000'000);  // count 46875
    const auto result = call_guest(rdram(), &ctx, osSetTimer_address,
                                   {timer, int64_t{0x1'0000'0005}, int64_t{0x2'0000'0007}, queue, uint32_t{0x99}});
    EXPECT_EQ(result.v0, 0u);
    uint64_t value, interval;
    // Copies each field as one 64-bit host value, so the native must store it whole in host order
    // and not as two guest words with the high one first.
    std::memcpy(&value, zephr::guest_ptr(rdram(), zephr::guest_address(timer + vantrel::os_timer::value)), 8);
    std::memcpy(&interval, zephr::guest_ptr(rdram(), zephr::guest_address(timer + vantrel::os_timer::interval)), 8);
    // The timer holds an absolute due time: the current count of 46875 plus the countdown.
    EXPECT_EQ(value, 46'875u + 0x1'0000'0005ull);
    EXPECT_EQ(interval, 0x2'0000'0007ull);
    EXPECT_EQ(mem.u32(timer + vantrel::os_timer::queue), queue);
    EXPECT_EQ(mem.u32(timer + vantrel::os_timer::message), 0x99u);

    ctx.r4 = zephr::guest_address(timer);
    ctx.r2 = untouched;
    osStopTimer_zephr(rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 0u);
}

// ---- creating, starting and destroying a thread through the table ----------

constexpr uint32_t entry_address = 0x80320000;
constexpr uint32_t start_sp = 0x80500000;
// These two semaphores hold the new thread inside its entry function, so that the test can inspect
// and destroy it while it is known to be running.
vantrel::LightSemaphore g_entry_ran;
vantrel::LightSemaphore g_entry_may_end;
// Written by the new thread before it signals g_entry_ran and read by the test after waiting for
// it, so the semaphore orders the accesses.
gpr g_seen_a0 = 0;
gpr g_seen_sp = 0;
testbench::OneRunnerCheck g_runners;

// Records its registers, reports that it ran, then blocks until released. The turn covers the
// whole body, so g_runners would notice another runner during that time.
void entry(uint8_t*, zephr_context* thread_ctx) {
    testbench::RunnerTurn turn(g_runners);
    g_seen_a0 = thread_ctx->r4;
    g_seen_sp = thread_ctx->r29;
    g_entry_ran.signal();
    g_entry_may_end.wait();
}

// Takes one thread through its whole life by way of the guest table. A game is selected, the entry
// address is mapped and the cleaner is started before the thread is created.
TEST_F(ConsoleNatives, CreateStartAndDestroyAThread) {
    zephr::reset_games_for_tests();
    zephr::GameEntry game;
    game.game_id = "vantrel-test";
    zephr::register_game(game);
    zephr::select_game(game.game_id);
    zephr::map_function(static_cast<int32_t>(entry_address), entry);
    vantrel::start_thread_cleaner();

    // Junk in the link field makes the zero checked below proof that osCreateThread clears it.
    mem.write_u32(thread + vantrel::os_thread::next, 0x1234);
    // The first four arguments travel in registers and the last two, the stack pointer and the
    // priority 42, on the guest stack.
    call_guest(rdram(), &ctx, osCreateThread_address,
               {thread, int32_t{9}, entry_address, uint32_t{0x8000AAAA}, start_sp, int32_t{42}});
    EXPECT_EQ(ctx.r2, untouched);
    EXPECT_EQ(mem.u32(thread + vantrel::os_thread::next), 0u);
    EXPECT_EQ(mem.s32(thread + vantrel::os_thread::priority), 42);
    EXPECT_EQ(mem.s32(thread + vantrel::os_thread::id), 9);
    EXPECT_EQ(mem.u16(thread + vantrel::os_thread::state), 0);
    // Creation lowers the given stack top by 16 bytes, the room an o32 callee may use to save its
    // four register arguments: 0x80500000 becomes 0x804FFFF0.
    EXPECT_EQ(mem.u32(thread + vantrel::os_thread::start_sp), start_sp - 16);
    // The host-side context exists from creation on, before the thread is started.
    EXPECT_EQ(vantrel::live_thread_contexts(), 1u);

    call_guest(rdram(), &ctx, osStartThread_address, {thread});
    // Without this wait the recorded registers could be read before the new thread has written
    // them.
    g_entry_ran.wait();
    EXPECT_EQ(g_seen_a0, zephr::guest_address(0x8000AAAA));
    EXPECT_EQ(g_seen_sp, zephr::guest_address(start_sp - 16));
    EXPECT_EQ(mem.u16(thread + vantrel::os_thread::state), 1);

    // The entry function is still blocked here, so the destroy call must return without waiting
    // for it to end; otherwise the signal that releases it would never be reached.
    call_guest(rdram(), &ctx, osDestroyThread_address, {thread});
    EXPECT_EQ(ctx.r2, untouched);
    g_entry_may_end.signal();
    // The order matters: the entry is released, its context goes away, the cleaner is joined, and
    // then the runner check reads a final result.
    vantrel::wait_for_live_thread_contexts(0);
    vantrel::join_thread_cleaner();
    zephr::reset_games_for_tests();
    g_runners.expect_no_overlap();
}

}  // namespace
}  // namespace vantrel_test
