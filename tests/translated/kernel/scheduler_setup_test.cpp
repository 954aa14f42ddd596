// The scheduler's client list, broadcast, task submission and accessors.
#include <string>
#include <vector>

#include "kernel_frame_fixture.h"

namespace kernel_frame_test {
namespace {

constexpr uint32_t clients = 0x80300000;  // SchedulerClient records, 8 apart
constexpr uint32_t client_queues = 0x80310000;  // one queue of 1 message per client, 0x40 apart

uint32_t client(uint32_t n) { return clients + 8 * n; }
uint32_t client_queue(uint32_t n) { return client_queues + 0x40 * n; }

// Builds a client list in guest memory from numbered records: word 0 links to the next record and
// the word at offset 4 holds the client's queue. The tests change the list through the scheduler's
// functions and read the links back.
class SchedulerSetupTest : public KernelFrameTest {
protected:
    void add(uint32_t n) { call(s6::scheduler_add_client_address, {scheduler, client(n), client_queue(n)}); }
    void remove(uint32_t n) { call(s6::scheduler_remove_client_address, {scheduler, client(n)}); }
    std::vector<uint32_t> list() const {
        std::vector<uint32_t> out;
        // Walks the links from the head and turns addresses back into client numbers. The limit of
        // 10 ends the walk if a bad link makes the list circular.
        for (uint32_t at = mem.u32(scheduler + sr::client_list); at != 0 && out.size() < 10; at = mem.u32(at))
            out.push_back((at - clients) / 8);
        return out;
    }
};

TEST_F(SchedulerSetupTest, ClientsJoinAtTheHeadAndLeaveFromAnywhere) {
    for (uint32_t n : {0u, 1u, 2u, 3u}) add(n);
    EXPECT_EQ(list(), (std::vector<uint32_t>{3, 2, 1, 0}));
    EXPECT_EQ(mem.u32(client(2) + 4), client_queue(2));
    remove(2);
    EXPECT_EQ(list(), (std::vector<uint32_t>{3, 1, 0}));
    remove(3);
    EXPECT_EQ(list(), (std::vector<uint32_t>{1, 0}));
    remove(0);
    EXPECT_EQ(list(), (std::vector<uint32_t>{1}));
    remove(5);  // never added
    EXPECT_EQ(list(), (std::vector<uint32_t>{1}));
    remove(1);
    EXPECT_EQ(list(), std::vector<uint32_t>{});
    remove(1);
    EXPECT_EQ(mem.u32(scheduler + sr::client_list), 0u);
    // Four adds and six removes make 10 calls of 2 mask changes each; the two removes that find
    // nothing count as well.
    EXPECT_EQ(console().count("osSetIntMask"), 20u) << "each change raises the mask and puts it back";
}

TEST_F(SchedulerSetupTest, BroadcastReachesEveryClientAndAFullQueueMissesIt) {
    for (uint32_t n : {0u, 1u, 2u}) {
        vantrel::osCreateMesgQueue(rdram(), client_queue(n), client_queue(n) + 0x20, 1);
        add(n);
    }
    vantrel::osCreateMesgQueue(rdram(), client_queue(1), client_queue(1) + 0x20, 1);
    // A count of 1 makes a queue of capacity 1 full without a send. The list runs 2, 1, 0, so
    // client 0 is reached only if the full queue does not hold up the broadcast.
    mem.write_u32(client_queue(1) + vantrel::os_mesg_queue::valid_count, 1);
    mem.write_u32(client_queue(1) + 0x20, 0x1111);

    call(s6::scheduler_broadcast_address, {scheduler, scheduler + sr::retrace_message});

    for (uint32_t n : {0u, 2u}) {
        EXPECT_EQ(mem.s32(client_queue(n) + vantrel::os_mesg_queue::valid_count), 1) << "client " << n;
        EXPECT_EQ(mem.u32(client_queue(n) + 0x20), scheduler) << "client " << n;
    }
    EXPECT_EQ(mem.u32(client_queue(1) + 0x20), 0x1111u) << "the full queue keeps what it had";
}

struct IndexCase {
    const char* name;
    uint16_t two_framebuffers;
    uint32_t flags;
    uint32_t index_before;
    uint32_t index_after;
    uint32_t pending_after;
};

class SendTaskTest : public KernelFrameTest, public ::testing::WithParamInterface<IndexCase> {};

// Bit 0x40 of the flags marks a frame to show: the index goes up by one and returns to 0 at the
// buffer count, and one more frame is pending. Flags 0x3F lack the bit, so neither changes, but
// the task is queued in both cases.
TEST_P(SendTaskTest, AFrameToShowMovesTheFramebufferIndexOnBeforeItIsSent) {
    const IndexCase& c = GetParam();
    constexpr uint32_t task = 0x80300000;
    mem.write_u16(vk::two_framebuffers_flag, c.two_framebuffers);
    mem.write_u32(task + vk::frame_task::flags, c.flags);
    mem.write_u32(scheduler + sr::framebuffer_index, c.index_before);
    mem.write_u32(scheduler + sr::frames_pending, 0);

    call(s6::scheduler_send_task_address, {scheduler, gfx_queue, task});

    EXPECT_EQ(mem.u32(scheduler + sr::framebuffer_index), c.index_after);
    EXPECT_EQ(mem.u32(scheduler + sr::frames_pending), c.pending_after);
    ASSERT_EQ(gfx_queue_count(), 1);
    EXPECT_EQ(gfx_queue_first(), task);
}

// TwoFrom2 starts with an index that two buffers do not have: 2 + 1 = 3 goes to 0, where a
// remainder by 2 would give 1.
INSTANTIATE_TEST_SUITE_P(Indices, SendTaskTest,
                         ::testing::Values(IndexCase{"ThreeFrom0", 0, 0x40, 0, 1, 1},
                                           IndexCase{"ThreeFrom1", 0, 0x40, 1, 2, 1},
                                           IndexCase{"ThreeFrom2", 0, 0x40, 2, 0, 1},
                                           IndexCase{"TwoFrom0", 1, 0x40, 0, 1, 1},
                                           IndexCase{"TwoFrom1", 1, 0x40, 1, 0, 1},
                                           IndexCase{"TwoFrom2", 1, 0x40, 2, 0, 1},
                                           IndexCase{"NotShownKeepsTheIndex", 0, 0x3F, 1, 1, 0}),
                         [](const ::testing::TestParamInfo<IndexCase>& case_info) {
                             return std::string(case_info.param.name);
                         });

TEST_F(SchedulerSetupTest, AccessorsNameTheRecordsWordsAndQueues) {
    mem.write_u32(scheduler + sr::framebuffer_index, 2);
    mem.write_u32(scheduler + sr::frames_pending, 3);
    // The queue getters return addresses, sign-extended to 64 bits as the registers hold them; the
    // two getters after them return the stored words.
    EXPECT_EQ(call(s6::scheduler_get_rsp_task_queue_address, {scheduler}).v0, 0xFFFFFFFF8005C4B8ull);
    EXPECT_EQ(call(s6::scheduler_get_gfx_task_queue_address, {scheduler}).v0, 0xFFFFFFFF8005C4F0ull);
    EXPECT_EQ(call(s6::scheduler_get_framebuffer_index_address, {scheduler}).v0, 2u);
    EXPECT_EQ(call(s6::scheduler_get_pending_frames_address, {scheduler}).v0, 3u);
    call(s6::scheduler_add_two_pending_address, {scheduler});
    EXPECT_EQ(mem.u32(scheduler + sr::frames_pending), 5u);
}

TEST_F(SchedulerSetupTest, TheFaultReportPrintsNothingAndChangesOnlyTheStack) {
    constexpr uint32_t thread = 0x80300000;
    mem.write_u32(thread + vk::os_thread_cause, 0x0000007C);
    mem.write_u32(thread + vk::os_thread_status, 0x20000001);
    mem.write_u32(thread + vk::os_thread_fpcsr, 0x01000000);
    // {mask, value, text} entries up to a mask of 0.
    mem.write_words(vk::fault_cause_table, {0x7C, 0x7C, 0x80301000, 0x7C, 0x08, 0x80301010, 0});
    mem.write_words(vk::fault_status_table, {0x1, 0x1, 0x80301020, 0});
    mem.write_words(vk::fault_fpcsr_table, {0x01000000, 0x01000000, 0x80301030, 0});
    const uint32_t sp = static_cast<uint32_t>(ctx.r29);
    call(s6::report_thread_fault_address, {thread});
    // The stack pointer must be back where it was, yet the memory below it keeps its last
    // contents. The argument word at sp - 0x48 therefore shows which text was passed last.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r29), sp);
    EXPECT_EQ(mem.u32(vk::fault_cause_table), 0x7Cu);
    EXPECT_EQ(mem.u32(sp - 0x20 - 0x28), 0x80301030u) << "the last matching text, in the printer's argument area";
}

TEST_F(SchedulerSetupTest, ExpansionMemoryFlagsAreReadFromTheirWords) {
    // The two flags get opposite values, which are then swapped, so a getter that read the other's
    // word would fail.
    mem.write_u16(vk::boot::high_resolution, 1);
    mem.write_u16(vk::boot::memory_not_4mb, 0);
    EXPECT_EQ(call(s6::has_expansion_memory_address).v0, 1u);
    EXPECT_EQ(call(s6::get_expansion_memory_flag_address).v0, 0u);
    mem.write_u16(vk::boot::high_resolution, 0);
    mem.write_u16(vk::boot::memory_not_4mb, 1);
    EXPECT_EQ(call(s6::has_expansion_memory_address).v0, 0u);
    EXPECT_EQ(call(s6::get_expansion_memory_flag_address).v0, 1u);
    call(s6::idle_game_frame_address);
}

TEST_F(SchedulerSetupTest, BootEntryClearsTheUninitialisedDataAndEntersGameMainOnTheBootStack) {
    // Marks sit on both sides of each border: the words just outside the range must survive, while
    // the first, one further in and the last must be zeroed. That catches a clear that starts late
    // or runs one word too far.
    mem.write_u32(vk::boot::bss_start - 4, 0x11111111);
    mem.write_u32(vk::boot::bss_start, 0x22222222);
    mem.write_u32(vk::boot::bss_start + 0x40000, 0x33333333);
    mem.write_u32(vk::boot::bss_start + vk::boot::bss_size - 4, 0x44444444);
    mem.write_u32(vk::boot::bss_start + vk::boot::bss_size, 0x55555555);
    // Faked so that the boot code comes back to the test, and so that the stack pointer can be
    // caught at the moment of the call.
    testbench::RecordingFake game_main(s6::game_main_address);
    uint32_t sp_at_entry = 0;
    game_main.on_call([&](uint8_t*, zephr_context* c) { sp_at_entry = static_cast<uint32_t>(c->r29); });

    call(velquora::section_3::boot_entry_address);

    EXPECT_EQ(game_main.calls().size(), 1u);
    EXPECT_EQ(sp_at_entry, 0x80057BD0u);
    EXPECT_EQ(mem.u32(vk::boot::bss_start - 4), 0x11111111u);
    EXPECT_EQ(mem.u32(vk::boot::bss_start), 0u);
    EXPECT_EQ(mem.u32(vk::boot::bss_start + 0x40000), 0u);
    EXPECT_EQ(mem.u32(vk::boot::bss_start + vk::boot::bss_size - 4), 0u);
    EXPECT_EQ(mem.u32(vk::boot::bss_start + vk::boot::bss_size), 0x55555555u);
}

}  // namespace
}  // namespace kernel_frame_test
