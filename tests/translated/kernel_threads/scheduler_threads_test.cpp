// The scheduler's threads on real guest threads, with the fake VI and the
// fake renderer: graphics tasks wait while their framebuffer is on screen or
// next, an RSP task that arrives during a graphics task yields it, finished
// frames are shown one swap per retrace.
#include <atomic>
#include <string>
#include <vector>

#include "kernel_threads_fixture.h"

namespace kernel_threads_test {
namespace {

// The guest thread records lie 0x200 apart and their stack tops 0x10000 apart. The gaps at
// 0x80790400 and 0x807C0000 are taken by the fixture's terminator, so a further thread needs a
// record and a stack clear of those too.
constexpr uint32_t driver_thread = 0x80790000;
constexpr uint32_t driver_stack_top = 0x807A0000;
constexpr uint32_t driver_entry = 0x80170200;
constexpr uint32_t sender_thread = 0x80790200;
constexpr uint32_t sender_stack_top = 0x807B0000;
constexpr uint32_t sender_entry = 0x80170300;
constexpr uint32_t watcher_thread = 0x80790600;
constexpr uint32_t watcher_stack_top = 0x807D0000;
constexpr uint32_t watcher_entry = 0x80170500;
constexpr uint32_t client_watcher_thread = 0x80790800;
constexpr uint32_t client_watcher_stack_top = 0x807E0000;
constexpr uint32_t client_watcher_entry = 0x80170600;
constexpr uint32_t client_record = 0x80792000;
// The ring starts 0x20 after its queue, so 32 messages of four bytes fill 0x80791420 up to
// 0x807914A0.
constexpr uint32_t client_queue = 0x80791400;  // 32 messages
constexpr uint32_t command_queue = 0x80791100;  // task records for the sender to submit
constexpr uint32_t reply_queue = 0x80791200;

constexpr uint32_t task_records = 0x80300000;  // FrameTaskRecords, 0x60 apart
constexpr uint32_t display_lists = 0x80310000;  // 0x100 apart
// These addresses serve as tokens: task n replies with reply_messages + n, and the watcher notes
// that word without reading through it.
constexpr uint32_t reply_messages = 0x80783000;

// Record 5, for example, is at 0x803001E0. The records must end below the display lists at
// 0x80310000.
uint32_t record(uint32_t n) { return task_records + 0x60 * n; }
uint32_t framebuffer(uint32_t n) { return 0x80400000 + 0x100000 * n; }

// The test body runs on the host thread and reaches the guest by posting messages. The driver sets
// the scheduler up, the sender turns posted record addresses into calls of the scheduler's send
// routine, and two watchers copy replies and client messages into the console's log. The tests
// wait on that log and compare it, so the order of its entries is what they check.
class SchedulerThreadsTest : public KernelThreadsTest {
protected:
    void SetUp() override {
        KernelThreadsTest::SetUp();
        // The base set-up resets the scheduler and the external messages, so the queues are made
        // after it. They exist before the driver starts, because its threads block on them.
        vantrel::osCreateMesgQueue(rdram(), command_queue, ring_of(command_queue), 8);
        vantrel::osCreateMesgQueue(rdram(), reply_queue, ring_of(reply_queue), 16);
        vantrel::osCreateMesgQueue(rdram(), client_queue, ring_of(client_queue), 32);
        zephr::map_function(static_cast<int32_t>(client_watcher_entry), client_watcher_main);
        zephr::map_function(static_cast<int32_t>(driver_entry), driver_main);
        zephr::map_function(static_cast<int32_t>(sender_entry), sender_main);
        zephr::map_function(static_cast<int32_t>(watcher_entry), watcher_main);
        // The scheduler's own four threads are listed with the test's, since their records lie
        // inside the scheduler record. finish() waits until no thread context is live, so a thread
        // left out here would keep it waiting.
        scenario_threads = {driver_thread,
                            sender_thread,
                            watcher_thread,
                            client_watcher_thread,
                            scheduler + sr::event_thread,
                            scheduler + sr::rsp_task_thread,
                            scheduler + sr::gfx_thread,
                            scheduler + sr::swap_thread};
    }

    // A graphics task `n` drawing into `fb` (record n), or an RSP task of another type.
    void write_task(uint32_t n, uint32_t fb, bool graphics = true) {
        // The first word of the display list carries n, and the fake renderer notes it, so a test
        // can tell which task was rendered: task 2 shows up as 0x01000002. The data size of 16 is
        // the four words of the list.
        const uint32_t r = record(n);
        const uint32_t list = display_lists + 0x100 * n;
        mem.write_words(list, {0x01000000 | n, 0, 0xDF000000, 0});
        mem.write_u32(r + vk::frame_task::flags, graphics ? 0x40 : 0);
        mem.write_u32(r + vk::frame_task::framebuffer, fb);
        mem.write_u32(r + vk::frame_task::task + vk::os_task::type, graphics ? 1 : 2);
        mem.write_u32(r + vk::frame_task::task + vk::os_task::data_ptr, list);
        mem.write_u32(r + vk::frame_task::task + vk::os_task::data_size, 16);
        mem.write_u32(r + vk::frame_task::reply_queue, reply_queue);
        // Each record number gives a different reply word, which lets replies() show the order in
        // which tasks ended.
        mem.write_u32(r + vk::frame_task::reply_message, reply_messages + n);
    }

    // Starts the driver, which sets the scheduler up and then idles.
    void start() {
        // The renderer runs before the driver, so it is there for the first task. "driver ready"
        // comes after the scheduler, the client and the terminator are set up, which makes it the
        // earliest point at which a test may send tasks or call finish().
        console().start_gpu();
        vantrel::osCreateThread(rdram(), driver_thread, 1, driver_entry, 0, driver_stack_top, 10);
        vantrel::osStartThread(rdram(), driver_thread);
        ASSERT_TRUE(console().await("driver ready", 1));
    }
    // The scheduler's send routine is guest code and must run on a guest thread, so the host only
    // posts the record's address and the sender makes the call.
    void send_graphics(uint32_t n) { vantrel::post_external_message(command_queue, record(n), false, true); }
    // An RSP task skips the sender: its record goes straight into the scheduler's own queue.
    void send_rsp(uint32_t n) { vantrel::post_external_message(scheduler + sr::rsp_task_queue, record(n), false, true); }

    std::vector<uint32_t> swaps() {
        std::vector<uint32_t> out;
        for (const kernel_fakes::Call& call : console().calls("osViSwapBuffer")) out.push_back(call.a);
        return out;
    }
    // The value noted is the address of the task inside the record, so record 0 appears as
    // record(0) + 0x10.
    std::vector<uint32_t> started() {
        std::vector<uint32_t> out;
        for (const kernel_fakes::Call& call : console().calls("osSpTaskStartGo")) out.push_back(call.a);
        return out;
    }
    // The task replies in the order the watcher received them.
    std::vector<uint32_t> replies() {
        std::vector<uint32_t> out;
        for (const kernel_fakes::Call& call : console().calls("reply")) out.push_back(call.a);
        return out;
    }

private:
    static void driver_main(uint8_t* rdram_base, zephr_context* ctx) {
        // The 9 selects the video mode: the first test expects the mode at vi_mode_table + 9 * 80,
        // which is 720 bytes into the table.
        testbench::call_guest(rdram_base, ctx, s6::scheduler_init_address, {scheduler, 9u, 1u});
        // The last argument is the priority. The driver has 10, so neither the sender with 10 nor
        // the watchers with 5 and 4 preempt it here; they get their turn once it lowers itself
        // below. Their low priorities also keep them behind the scheduler's threads, which have
        // 100 to 130.
        vantrel::osCreateThread(rdram_base, sender_thread, 2, sender_entry, 0, sender_stack_top, 10);
        vantrel::osStartThread(rdram_base, sender_thread);
        vantrel::osCreateThread(rdram_base, watcher_thread, 3, watcher_entry, 0, watcher_stack_top, 5);
        vantrel::osStartThread(rdram_base, watcher_thread);
        testbench::call_guest(rdram_base, ctx, s6::scheduler_add_client_address, {scheduler, client_record, client_queue});
        vantrel::osCreateThread(rdram_base, client_watcher_thread, 4, client_watcher_entry, 0, client_watcher_stack_top, 4);
        vantrel::osStartThread(rdram_base, client_watcher_thread);
        current().start_terminator(rdram_base);
        console().note("driver ready");
        // Thread 0 means the caller, as in libultra. At priority 0 the driver becomes the idle
        // thread, and it must stay alive as such rather than return.
        vantrel::osSetThreadPri(rdram_base, 0, 0);
        vantrel::pause_self(rdram_base);
    }
    // Notes every task reply as it arrives.
    static void watcher_main(uint8_t* rdram_base, zephr_context* ctx) {
        // The message is received into guest memory just below the thread's stack pointer, because
        // osRecvMesg takes a guest address and not a host one.
        const uint32_t slot = static_cast<uint32_t>(ctx->r29) - 0x10;
        for (;;) {
            vantrel::osRecvMesg(rdram_base, reply_queue, slot, vantrel::os_mesg_block);
            console().note("reply", zephr::load_u32(rdram_base, slot));
        }
    }
    // Notes the type of every message the scheduler sends its client.
    static void client_watcher_main(uint8_t* rdram_base, zephr_context* ctx) {
        const uint32_t slot = static_cast<uint32_t>(ctx->r29) - 0x10;
        for (;;) {
            vantrel::osRecvMesg(rdram_base, client_queue, slot, vantrel::os_mesg_block);
            // The client gets the address of a message, so there are two loads: the word in the
            // slot, then the 16-bit type it points to. The tests see 1 for a retrace, 3 for a
            // pre-NMI and 4 for a fault.
            console().note("client", zephr::load_u16(rdram_base, zephr::load_u32(rdram_base, slot)));
        }
    }
    static void sender_main(uint8_t* rdram_base, zephr_context* ctx) {
        const uint32_t slot = static_cast<uint32_t>(ctx->r29) - 0x10;
        for (;;) {
            vantrel::osRecvMesg(rdram_base, command_queue, slot, vantrel::os_mesg_block);
            // The record's address is loaded from the slot as an argument, before the guest
            // routine runs, so whatever that routine does with the stack below the pointer cannot
            // change it.
            testbench::call_guest(rdram_base, ctx, s6::scheduler_send_task_address,
                                  {scheduler, scheduler + sr::gfx_task_queue, zephr::load_u32(rdram_base, slot)});
        }
    }
};

TEST_F(SchedulerThreadsTest, SetUpRegistersTheEventsAndCreatesTheFourThreads) {
    start();
    // The scenario ends before memory is read, so no guest thread can change the scheduler record
    // meanwhile. The thread records can still be read after their threads are destroyed.
    finish();
    EXPECT_EQ(console().calls("osViSetMode")[0].a, vk::vi_mode_table + 9 * 80);
    const kernel_fakes::Call event = console().calls("osViSetEvent")[0];
    EXPECT_EQ(event.a, scheduler + sr::event_queue);
    EXPECT_EQ(event.b, 666u);
    EXPECT_EQ(event.c, 1u);
    std::vector<std::vector<uint32_t>> registrations;
    for (const kernel_fakes::Call& call : console().calls("osSetEventMesg")) registrations.push_back({call.a, call.b, call.c});
    // The whole list is compared, so an additional registration or another order fails as well.
    // Messages 669 and 670 are the ones the pre-NMI and fault tests below post by hand.
    EXPECT_EQ(registrations, (std::vector<std::vector<uint32_t>>{{4, scheduler + 0xE8, 667},
                                                                {9, scheduler + 0x120, 668},
                                                                {14, scheduler + 0xB0, 669},
                                                                {12, scheduler + 0xB0, 670}}));
    EXPECT_EQ(console().calls("osViBlack")[0].a, 1u);

    struct Expected {
        uint32_t offset;
        int32_t id;
        int32_t priority;
        uint32_t stack_top;
    };
    // The four stacks are 0x2000 apart. The table holds the stack top given to osCreateThread,
    // which stores a start pointer 16 bytes lower.
    for (const Expected& e : {Expected{sr::event_thread, 19, 130, 0x8004FBD0}, Expected{sr::rsp_task_thread, 18, 120, 0x80051BD0},
                              Expected{sr::gfx_thread, 17, 100, 0x80053BD0}, Expected{sr::swap_thread, 16, 110, 0x80055BD0}}) {
        const uint32_t thread = scheduler + e.offset;
        EXPECT_EQ(mem.s32(thread + vantrel::os_thread::id), e.id);
        EXPECT_EQ(mem.s32(thread + vantrel::os_thread::priority), e.priority) << "thread " << e.id;
        EXPECT_EQ(mem.u32(thread + vantrel::os_thread::start_sp), e.stack_top - 16) << "thread " << e.id;
    }
    EXPECT_EQ(mem.u16(scheduler + sr::retrace_message), 1);
    EXPECT_EQ(mem.u16(scheduler + sr::pre_nmi_message), 3);
    EXPECT_EQ(mem.u16(scheduler + sr::fault_message), 4);
    // No task has been sent, so both one-time flags are still set: the first graphics task has yet
    // to unblank the screen, and the first swap has yet to go through without waiting.
    EXPECT_EQ(mem.u32(scheduler + sr::unblank_pending), 1u);
    EXPECT_EQ(mem.u32(scheduler + sr::first_swap_pending), 1u);
    EXPECT_EQ(mem.s32(scheduler + sr::swap_queue + vantrel::os_mesg_queue::msg_count), 8);
    EXPECT_EQ(mem.u32(scheduler + sr::swap_queue + vantrel::os_mesg_queue::msg), scheduler + 0x90);
}

TEST_F(SchedulerThreadsTest, ATaskWhoseFramebufferIsOnScreenOrNextWaitsForRetraces) {
    write_task(0, framebuffer(0));
    write_task(1, framebuffer(1));
    write_task(2, framebuffer(2));
    // The arguments are the framebuffer on screen and the next one. With 0 in both places, a
    // retrace changes nothing.
    console().set_framebuffers(framebuffer(0), framebuffer(0));
    start();

    send_graphics(0);  // its framebuffer is on screen
    ASSERT_TRUE(console().await("osViGetCurrentFramebuffer", 1));
    console().retrace();  // still on screen after the retrace
    // The second check proves that the graphics thread woke and looked again. Without this wait,
    // an empty start list could merely mean that it had not run yet.
    ASSERT_TRUE(console().await("osViGetCurrentFramebuffer", 2));
    EXPECT_TRUE(started().empty());
    // Now 0 is on screen and 2 is next, so the retrace brings 2 up and frees 0. The third check
    // passes and task 0 starts; its swap is the first one and makes no check.
    console().set_framebuffers(framebuffer(0), framebuffer(2));
    console().retrace();  // framebuffer 2 goes on screen
    ASSERT_TRUE(console().await("render", 1));
    EXPECT_EQ(started(), (std::vector<uint32_t>{record(0) + 0x10}));

    // Each wait below counts the framebuffer checks: one per test of the
    // graphics thread (the next framebuffer is only asked when the current one
    // differs) and one per test of the swap thread.
    send_graphics(1);  // neither on screen nor next: starts at once
    ASSERT_TRUE(console().await("render", 2));
    // Check 4 is the graphics thread's for task 1, and check 5 the swap thread's, which finds 2
    // still on screen while 0 is next.
    ASSERT_TRUE(console().await("osViGetCurrentFramebuffer", 5)) << "its swap waits for framebuffer 0 to show";

    send_graphics(2);  // framebuffer 2 is on screen
    ASSERT_TRUE(console().await("osViGetCurrentFramebuffer", 6));
    EXPECT_EQ(started().size(), 2u);
    console().retrace();  // framebuffer 0 shows: task 1's swap, then task 2 starts
    ASSERT_TRUE(console().await("render", 3));
    console().retrace();  // framebuffer 1 shows: task 2's swap
    ASSERT_TRUE(console().await("osViSwapBuffer", 3));
    ASSERT_TRUE(console().await("reply", 3));
    finish();

    EXPECT_EQ(swaps(), (std::vector<uint32_t>{framebuffer(0), framebuffer(1), framebuffer(2)}));
    std::vector<uint32_t> rendered;
    for (const kernel_fakes::Call& call : console().calls("render")) rendered.push_back(call.b);
    EXPECT_EQ(rendered, (std::vector<uint32_t>{0x01000000, 0x01000001, 0x01000002}));
    // One call blanks the screen at set-up and one unblanks it for task 0; tasks 1 and 2 add none.
    EXPECT_EQ(console().sequence({"osViBlack"}).size(), 2u);
    EXPECT_EQ(console().calls("osViBlack")[1].a, 0u) << "the first graphics task unblanks the screen";
    EXPECT_EQ(replies(), (std::vector<uint32_t>{reply_messages, reply_messages + 1, reply_messages + 2}));
    EXPECT_EQ(mem.u32(scheduler + sr::frames_pending), 0u);
}

TEST_F(SchedulerThreadsTest, AnRspTaskDuringAGraphicsTaskYieldsItAndGivesItsSpEventBack) {
    write_task(0, framebuffer(0));
    write_task(5, 0, false);
    // Set before the renderer starts, so that task 0 is sure to be still running when the RSP task
    // arrives.
    console().hold_graphics = true;
    start();

    send_graphics(0);
    ASSERT_TRUE(console().await("osSpTaskStartGo", 1));
    send_rsp(5);
    ASSERT_TRUE(console().await("osSpTaskYield", 1));
    EXPECT_EQ(started().size(), 1u) << "the RSP task waits for the graphics task's SP event";
    console().release_graphics();
    ASSERT_TRUE(console().await("reply", 2));
    finish();

    EXPECT_EQ(started(), (std::vector<uint32_t>{record(0) + 0x10, record(5) + 0x10}))
        << "a finished graphics task is not started again";
    EXPECT_EQ(console().count("render"), 1u);
    EXPECT_EQ(swaps(), (std::vector<uint32_t>{framebuffer(0)}));
    // The RSP task was sent second but replies first.
    EXPECT_EQ(replies(), (std::vector<uint32_t>{reply_messages + 5, reply_messages}));
    EXPECT_EQ(mem.u32(scheduler + sr::gfx_task_running), 0u);
    EXPECT_EQ(mem.u32(scheduler + sr::rsp_task_running), 0u);
}

TEST_F(SchedulerThreadsTest, TheFirstSwapIsAtOnceAndEachLaterOneWaitsForTheRetraceOfThePrevious) {
    write_task(0, framebuffer(0));
    write_task(1, framebuffer(1));
    write_task(2, framebuffer(0));
    start();

    send_graphics(0);
    ASSERT_TRUE(console().await("osViSwapBuffer", 1));
    send_graphics(1);
    ASSERT_TRUE(console().await("render", 2));
    // The swap thread waits: framebuffer 0 is still to be shown (the third
    // framebuffer check, after one of the graphics thread per task).
    ASSERT_TRUE(console().await("osViGetCurrentFramebuffer", 3));
    EXPECT_EQ(swaps().size(), 1u);
    console().retrace();
    ASSERT_TRUE(console().await("osViSwapBuffer", 2));

    send_graphics(2);  // framebuffer 0 is on screen now
    // Check 4 is the swap thread's after the retrace, which let framebuffer 1 be swapped in. Check
    // 5 is the graphics thread's for task 2, which must wait because 0 is on screen.
    ASSERT_TRUE(console().await("osViGetCurrentFramebuffer", 5));
    EXPECT_EQ(started().size(), 2u);
    console().retrace();
    ASSERT_TRUE(console().await("osViSwapBuffer", 3));
    finish();

    EXPECT_EQ(swaps(), (std::vector<uint32_t>{framebuffer(0), framebuffer(1), framebuffer(0)}));
}

std::vector<uint32_t> client_types() {
    std::vector<uint32_t> out;
    for (const kernel_fakes::Call& call : KernelThreadsTest::console().calls("client")) out.push_back(call.a);
    return out;
}

TEST_F(SchedulerThreadsTest, APreNmiEventStopsThreeThreadsAndPreparesTheResetOverTheFollowingRetraces) {
    write_task(0, framebuffer(0));
    start();

    vantrel::post_external_message(scheduler + sr::event_queue, 669, false, true);
    ASSERT_TRUE(console().await("client", 1));
    // The pre-NMI message is the client's first, so retrace r brings message 1 + r. Waiting after
    // each retrace makes sure it was handled before the next is raised.
    for (size_t retrace = 1; retrace <= 22; ++retrace) {
        console().retrace();
        ASSERT_TRUE(console().await("client", 1 + retrace)) << "retrace " << retrace;
    }
    send_graphics(0);  // no graphics thread takes it any more
    console().retrace();
    ASSERT_TRUE(console().await("client", 24));
    finish();

    std::vector<uint32_t> expected(24, 1);
    // The 24 messages are one of type 3 and then 23 of type 1: 22 retraces from the loop and one
    // after the graphics task was sent.
    expected[0] = 3;
    EXPECT_EQ(client_types(), expected) << "one pre-NMI message, then every retrace";
    EXPECT_EQ(console().sequence({"osViBlack"}), (std::vector<std::string>{"osViBlack", "osViBlack"}));
    EXPECT_EQ(console().calls("osViBlack")[1].a, 1u);
    // osAfterPreNMI answers with the count it is handed, never 0: the reset stays requested.
    EXPECT_EQ(mem.u32(vk::pre_nmi_state), 1u);
    EXPECT_EQ(mem.u32(vk::pre_nmi_retraces), 23u);
    EXPECT_TRUE(started().empty());
}

// The console library keeps the faulted thread in this word.
constexpr uint32_t faulted_thread_word = 0x80049944;

// The parameter is the word left as the faulted thread: 0 for none, or an address that merely has
// to differ from 0.
class FaultEventTest : public SchedulerThreadsTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(FaultEventTest, IsReportedToClientsOnlyWithAFaultedThread) {
    const uint32_t faulted = GetParam();
    mem.write_u32(faulted_thread_word, faulted);
    mem.write_words(vk::fault_cause_table, {0});
    mem.write_words(vk::fault_status_table, {0});
    mem.write_words(vk::fault_fpcsr_table, {0});
    start();

    vantrel::post_external_message(scheduler + sr::event_queue, 670, false, true);
    vantrel::post_external_message(scheduler + sr::event_queue, 12345, false, true);  // not an event: ignored
    // The retrace goes into the same event queue behind the two posted messages. Once the client
    // has its type 1, both have been dealt with, and a message sent for either would stand before
    // it.
    console().retrace();
    ASSERT_TRUE(console().await("client", faulted != 0 ? 2 : 1));
    finish();

    const std::vector<uint32_t> expected = faulted != 0 ? std::vector<uint32_t>{4, 1} : std::vector<uint32_t>{1};
    EXPECT_EQ(client_types(), expected);
}

INSTANTIATE_TEST_SUITE_P(FaultedThreads, FaultEventTest, ::testing::Values(0u, 0x80794000u));

}  // namespace
}  // namespace kernel_threads_test
