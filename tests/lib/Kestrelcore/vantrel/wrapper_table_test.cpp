// Every row of the game's table of console-library natives, called as
// translated code calls it: the guest address resolved through get_function,
// o32 arguments in a0..a3, f12 and the stack words from sp + 0x10, and the
// result read from v0 (sign-extended, zero-extended where the row says so),
// v0:v1 for 64-bit results, f0 for conversions, or v0 left as it was.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game_start_thread.h"
#include "pak_save_fixture.h"
#include "testbench/fake_clock.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "vantrel/audio_interface.h"
#include "vantrel/controllers.h"
#include "vantrel/events.h"
#include "vantrel/gfx_thread.h"
#include "vantrel/light_semaphore.h"
#include "vantrel/message_queues.h"
#include "vantrel/pak_emulation.h"
#include "vantrel/pi_natives.h"
#include "vantrel/sp_task.h"
#include "vantrel/threads.h"
#include "vantrel/time.h"
#include "velquora/section_006.h"
#include "zephr/rom_image.h"

namespace pak_test {
namespace {

using testbench::F32;
using testbench::GuestArg;

// Preloaded into the result registers, so that one a native leaves alone can be told from one it
// writes. Both 32-bit halves are equal, which lets the f0_float case compare the high half with
// the truncated constant.
constexpr uint64_t sentinel = 0x5A5A5A5A5A5A5A5Aull;
constexpr uint32_t queue = 0x80310000;
constexpr uint32_t ring = 0x80310040;
constexpr uint32_t out = 0x80310100;
constexpr uint32_t record = 0x80310200;
constexpr uint32_t thread = 0x80300000;
constexpr uint32_t timer = 0x80400000;
// SetUp maps thread_entry here, so a guest thread created with this entry runs host code of the
// test.
constexpr uint32_t entry_address = 0x80320000;
constexpr uint32_t start_sp = 0x80500000;
constexpr uint32_t mode = 0x80330000;
constexpr uint32_t task = 0x80360000;
// Odd, so the DMA rows copy to an unaligned address, and destination - 1 is free to hold a guard
// byte.
constexpr uint32_t destination = 0x80340001;

// Picks what the test compares after the call. Only no_op covers the whole context and guest
// memory; the other cases look at the result registers they name, and anything else a row cares
// about belongs in its check.
enum class Result {
    untouched,  // v0 as it was
    no_op,      // every register and guest memory as they were
    v0,         // the whole 64-bit v0
    v0_v1,      // v0 and v1
    f0_double,  // all 64 bits of f0
    f0_float,   // the low 32 bits of f0, the high half as it was
};

struct Row {
    const char* name;
    uint32_t address;
    zephr_func_t* native;
    // The C++ type of each argument matters as much as its value, because o32 places by type: an
    // int64_t takes an aligned register pair or an aligned pair of stack words, and an F32 in
    // first place goes to f12.
    std::vector<GuestArg> args;
    Result result;
    // Also holds the expected bits of f0 for the two f0 results; f0_float uses just the low 32
    // bits of it.
    uint64_t v0 = 0;
    uint64_t v1 = 0;
    bool on_game_thread = false;  // message calls run where a game thread would
    // Runs before the arguments are placed and the memory snapshot is taken, so what it writes
    // does not count as a change made by the native.
    std::function<void(testbench::GuestMemory&)> arrange = nullptr;
    // Runs after the result registers are compared, on the test's own thread even when the call
    // ran on a game thread.
    std::function<void(testbench::GuestMemory&)> check = nullptr;
};

// GoogleTest finds this by argument lookup and prints the row's name in failures instead of the
// bytes of the struct.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// ---- a guest thread entry that waits until its test lets it end --------------
vantrel::LightSemaphore g_entry_ran;
// Holds the entry inside its guest thread until TearDown signals it, so that a check can look at
// the thread while it still exists.
vantrel::LightSemaphore g_entry_may_end;
gpr g_entry_a0 = 0;
// Tells TearDown whether an entry is there to be released. A signal with no entry waiting would
// stay in the semaphore and let a later test's entry end too early.
std::atomic<bool> g_entry_started{false};
// The flag and a0 are written before g_entry_ran is signalled, so a test that has waited on that
// semaphore reads both after they were set.
void thread_entry(uint8_t*, zephr_context* thread_ctx) {
    g_entry_started = true;
    g_entry_a0 = thread_ctx->r4;
    g_entry_ran.signal();
    g_entry_may_end.wait();
}

// Creates the thread without starting it, so the osDestroyThread row can end one that has not run.
// The argument 0x8000AAAA is what the osStartThread row looks for in a0.
void create_test_thread(testbench::GuestMemory& mem) {
    vantrel::osCreateThread(mem.rdram(), thread, 3, entry_address, 0x8000AAAA, start_sp, 10);
}

// ---- the scripted host of the controller and audio calls ---------------------
std::vector<std::string> g_host_calls;
// The answer of the scripted audio host to how many frames are still queued; the osAiGetLength row
// sets it in its arrange step.
size_t g_frames_remaining = 0;

// The callbacks are given by position. Controller 0 is the one that is present: it has two button
// bits set and the stick at both extremes, while other indexes report no input and a 0 from the
// last callback.
vantrel::ControllerHost scripted_controllers() {
    return vantrel::ControllerHost{
        [] { g_host_calls.push_back("poll"); },
        [](int i, uint16_t* buttons, float* x, float* y) {
            // A false return leaves the outputs unwritten, as for a controller that is not plugged
            // in.
            if (i != 0) return false;
            *buttons = 0x8001;
            *x = 1.0f;
            *y = -1.0f;
            return true;
        },
        [](int channel, bool on) { g_host_calls.push_back("rumble " + std::to_string(channel) + (on ? " on" : " off")); },
        [](int i) -> uint64_t { return i == 0 ? 0x0000000100000001ull : 0; }};
}

// Logs the count and the rate it is handed, not the samples. A buffer of 8 bytes shows up as
// "samples 4", since each sample is an int16_t.
vantrel::AudioHost scripted_audio() {
    return vantrel::AudioHost{
        [](const int16_t*, size_t count) { g_host_calls.push_back("samples " + std::to_string(count)); },
        [] { return g_frames_remaining; },
        [](uint32_t rate) { g_host_calls.push_back("rate " + std::to_string(rate)); }};
}

// The pattern byte goes to a host variable and is dropped, because the osContGetReadData row that
// uses this as its arrange step looks at the pad data alone.
void init_controllers(testbench::GuestMemory& mem) {
    uint8_t pattern = 0;
    vantrel::osContInit(mem.rdram(), queue, &pattern, out);
}

// Compares the whole log, so an extra call, a missing one or a different order fails the row.
void expect_host_calls(const std::vector<std::string>& expected) { EXPECT_EQ(g_host_calls, expected); }

// Copies the bits with memcpy, which is defined behaviour where a pointer cast would not be. For
// __ull_to_d_max the input 2^64 - 1 has no exact double and rounds up to 2^64, whose bits this
// gives.
uint64_t double_bits(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return bits;
}

class WrapperTable : public PakSaveTest, public ::testing::WithParamInterface<Row> {
protected:
    // The schedulers, queues, hosts and video state are process-wide, so they are reset before as
    // well as after each row. That way a row does not depend on which tests ran before it in the
    // same process.
    void SetUp() override {
        PakSaveTest::SetUp();
        vantrel::reset_scheduler_for_tests();
        vantrel::reset_external_messages_for_tests();
        vantrel::reset_time_for_tests();
        // The cast to int32_t gives the sign-extended form of the guest address, the same form the
        // test passes to get_function.
        zephr::map_function(static_cast<int32_t>(entry_address), thread_entry);
        vantrel::reset_controllers_for_tests();
        vantrel::set_controller_host(scripted_controllers());
        // Logged in the same list as the host calls, so the osContStartReadData row can require
        // the poll to come before the SI event.
        vantrel::set_si_event_sender([] { g_host_calls.push_back("si event"); });
        vantrel::reset_audio_interface_for_tests();
        vantrel::set_audio_host(scripted_audio());
        g_frames_remaining = 0;
        reset_video_and_rom();
        vantrel::start_thread_cleaner();
    }
    void TearDown() override {
        // The osCreateThread and osStartThread rows leave a guest thread behind, which must be
        // gone before the scheduler is reset. Rows without a live context skip this block.
        if (vantrel::live_thread_contexts() != 0) {
            vantrel::osDestroyThread(rdram(), thread);
            // exchange reads and clears the flag in one step. An entry that started is blocked on
            // g_entry_may_end and has to be let go before its context can end; one that did not
            // start needs no signal.
            if (g_entry_started.exchange(false)) g_entry_may_end.signal();
            // Waits while the thread cleaner is still running; joining the cleaner comes after the
            // count has reached zero.
            vantrel::wait_for_live_thread_contexts(0);
        }
        vantrel::join_thread_cleaner();
        vantrel::reset_controllers_for_tests();
        vantrel::reset_audio_interface_for_tests();
        // expect_host_calls compares the complete log, so entries left over would make the next
        // row fail.
        g_host_calls.clear();
        vantrel::reset_scheduler_for_tests();
        vantrel::reset_external_messages_for_tests();
        vantrel::reset_time_for_tests();
        reset_video_and_rom();
        PakSaveTest::TearDown();
    }
    // Shared by SetUp and TearDown. The empty image drops the 16 KiB that a DMA row installed.
    static void reset_video_and_rom() {
        vantrel::reset_events_for_tests();
        vantrel::reset_sp_task_for_tests();
        vantrel::reset_gfx_thread_for_tests();
        zephr::set_rom_contents({});
    }

    // Members are built before SetUp runs, so the time reset there already sees the fake clock.
    // The clock is declared first because installed refers to it and has to be destroyed before
    // it.
    testbench::FakeClock clock;
    testbench::ScopedHostClock installed{clock};
};

TEST_P(WrapperTable, ReadsItsArgumentsAndAnswersAsTheRowSays) {
    const Row& row = GetParam();
    // An assertion and not an expectation, so that an address mapped to another function ends the
    // test before anything is called.
    ASSERT_EQ(zephr::get_function(static_cast<int32_t>(row.address)), row.native) << "registered at its address";
    if (row.arrange) row.arrange(mem);
    // 46 s at 46.875 MHz are 2,156,250,000 counts, or 0x8085C390. Bit 31 is set, so the osGetCount
    // row can show a zero-extended v0 and the osGetTime row a sign-extended low half in v1.
    if (std::string(row.name) == "osGetCount" || std::string(row.name) == "osGetTime") clock.advance(46'000'000'000);  // past 0x80000000 counts
    // Comes after arrange and before the snapshot: stack arguments are written to guest memory and
    // would otherwise show up as changes in the no_op rows.
    testbench::set_o32_args(rdram(), &ctx, row.args);
    ctx.r2 = sentinel;
    ctx.r3 = sentinel;
    ctx.f0.u64 = sentinel;
    // Copied after the arguments and sentinels are in place, so the no_op comparison covers
    // argument registers and result registers alike.
    const zephr_context before = ctx;
    testbench::MemorySnapshot memory_before(rdram());
    // Looks the function up again by its address, as a translated caller would, and works on the
    // fixture's own context through the reference capture.
    auto run = [&] { zephr::get_function(static_cast<int32_t>(row.address))(rdram(), &ctx); };
    if (row.on_game_thread)
        vantrel_test::on_game_start_thread(run);
    else
        run();
    switch (row.result) {
        case Result::untouched: EXPECT_EQ(ctx.r2, sentinel); break;
        case Result::no_op:
            // Compares the context byte for byte, so a native that rewrites even one argument
            // register fails.
            EXPECT_EQ(std::memcmp(&before, &ctx, sizeof ctx), 0) << "a register changed";
            // The empty list allows no range to change, so a single altered byte of guest memory
            // gives a non-empty description.
            EXPECT_EQ(memory_before.describe_unexpected({}), "");
            break;
        // All 64 bits count: 0x80400000 from osViGetNextFramebuffer must arrive as
        // 0xFFFFFFFF80400000, while osAiGetLength must leave the upper half zero.
        case Result::v0: EXPECT_EQ(ctx.r2, row.v0); break;
        case Result::v0_v1:
            // The high word is in v0 and the low word in v1, each sign-extended by itself.
            // 0x1'0000'0000 / 2 is 0x80000000, so __ull_div answers v0 = 0 and v1 =
            // 0xFFFFFFFF80000000.
            EXPECT_EQ(ctx.r2, row.v0);
            EXPECT_EQ(ctx.r3, row.v1);
            break;
        case Result::f0_double: EXPECT_EQ(ctx.f0.u64, row.v0); break;
        case Result::f0_float:
            // For __ull_to_f_small, 16777217 lies halfway between two floats and goes to the even
            // one, 16777216.0f, whose bits are 0x4B800000.
            EXPECT_EQ(ctx.f0.u32l, static_cast<uint32_t>(row.v0));
            // A single-precision result must not disturb the other half of the register, so the
            // sentinel has to be there still.
            EXPECT_EQ(ctx.f0.u32h, static_cast<uint32_t>(sentinel));
            break;
    }
    if (row.check) row.check(mem);
}

// The answer -1 of a 32-bit function, sign-extended to the full register.
constexpr uint64_t minus_one = 0xFFFFFFFFFFFFFFFFull;

// Every row that needs a queue puts it at the same address with its slots at ring, so checks can
// look at ring for slot 0 and ring + 4 for slot 1.
void queue_of(testbench::GuestMemory& mem, int32_t count) { vantrel::osCreateMesgQueue(mem.rdram(), queue, ring, count); }

// ---- video state, RSP tasks and the cartridge ----------------------------------
void init_video(testbench::GuestMemory&) { vantrel::init_vi_states(); }

// Needs the VI states initialised first, since osViSetMode changes the next record.
void set_test_mode(testbench::GuestMemory& mem) {
    vantrel::init_vi_states();
    // The second word becomes the control value. The osViSetSpecialFeatures row starts from this
    // 0x311E and expects 0x13016: bits 0x108 cleared and bit 0x10000 set.
    mem.write_words(mode, {0x02000000, 0x311E});
    vantrel::osViSetMode(mem.rdram(), mode);
}

// Mixes both low bytes of the offset, so that data from the wrong 256-byte page differs as well.
// Offset 0x1000 gives 0x00 ^ 0x10 ^ 0x5C = 0x4C, while offset 0 gives 0x5C.
uint8_t rom_byte(uint32_t offset) { return static_cast<uint8_t>(offset ^ (offset >> 8) ^ 0x5C); }

// A ROM image, a queue of four with a marked first slot, and marked bytes
// around the destination, so that the copy's extent and the message show.
void arrange_dma(testbench::GuestMemory& mem) {
    // Large enough for the furthest read of the rows, 0x13 bytes from 0x1000.
    std::vector<uint8_t> image(0x4000);
    for (uint32_t i = 0; i < image.size(); ++i) image[i] = rom_byte(i);
    zephr::set_rom_contents(std::move(image));
    queue_of(mem, 4);
    // The completion message is 0, which could not be told from an unwritten slot without this
    // mark.
    mem.write_u32(ring, 0x5A5A5A5A);
    // Covers destination - 1 to destination + 0x2E, so the guard byte after the longest copy, at
    // destination + 0x21, is marked too.
    for (uint32_t i = 0; i < 0x30; ++i) mem.write_u8(destination - 1 + i, 0xEE);
}

// Checks the data, both guard bytes and then the completion message. The osPiStartDma rows give
// the cartridge address once as 0xB0001000 and once as the bare offset 0x123, and the offsets
// expected are 0x1000 and 0x123.
void expect_dma(testbench::GuestMemory& mem, uint32_t rom_offset, uint32_t size) {
    std::vector<uint8_t> expected(size);
    for (uint32_t i = 0; i < size; ++i) expected[i] = rom_byte(rom_offset + i);
    EXPECT_EQ(mem.bytes(destination, size), expected);
    EXPECT_EQ(mem.u8(destination - 1), 0xEEu);
    EXPECT_EQ(mem.u8(destination + size), 0xEEu) << "no byte past the size";
    EXPECT_EQ(mem.s32(queue + vantrel::os_mesg_queue::valid_count), 0) << "the completion waits for delivery";
    // Completions wait in the external message list until this moves them into the guest queue, so
    // the count goes from 0 to 1 across this line.
    vantrel::drain_external_messages(mem.rdram());
    EXPECT_EQ(mem.s32(queue + vantrel::os_mesg_queue::valid_count), 1);
    EXPECT_EQ(mem.u32(ring), 0u);
}

// Fields left out at the end of a row default to zero, false or no function. Two names carry
// meaning beyond the label: the test moves the clock for "osGetCount" and "osGetTime", so renaming
// those rows changes what they test.
const Row rows[] = {
    // ---- messages --------------------------------------------------------------
    {"osCreateMesgQueue", 0x80030610, osCreateMesgQueue_zephr, {queue, ring, int32_t{2}}, Result::untouched, 0, 0,
     false, nullptr,
     [](auto& mem) {
         EXPECT_EQ(mem.s32(queue + vantrel::os_mesg_queue::msg_count), 2);
         EXPECT_EQ(mem.s32(queue + vantrel::os_mesg_queue::valid_count), 0);
         EXPECT_EQ(mem.u32(queue + vantrel::os_mesg_queue::msg), ring);
     }},
    {"osSendMesg", 0x80026300, osSendMesg_zephr, {queue, uint32_t{0x11}, int32_t{0}}, Result::v0, 0, 0, true,
     [](auto& mem) { queue_of(mem, 1); }, [](auto& mem) { EXPECT_EQ(mem.u32(ring), 0x11u); }},
    {"osSendMesg_full", 0x80026300, osSendMesg_zephr, {queue, uint32_t{0x22}, int32_t{0}}, Result::v0, minus_one, 0,
     true,
     [](auto& mem) {
         queue_of(mem, 1);
         // A valid count equal to the capacity of 1 makes the queue full. With the last argument 0
         // the send does not block but returns -1.
         mem.write_u32(queue + vantrel::os_mesg_queue::valid_count, 1);
     }},
    {"osJamMesg", 0x80030A10, osJamMesg_zephr, {queue, uint32_t{0x33}, int32_t{0}}, Result::v0, 0, 0, true,
     [](auto& mem) { queue_of(mem, 2); },
     [](auto& mem) {
         // A jammed message goes in front of the oldest one, so first steps back from 0 and wraps
         // to 1 in a queue of two. That is why the message lies in the second slot.
         EXPECT_EQ(mem.s32(queue + vantrel::os_mesg_queue::first), 1);
         EXPECT_EQ(mem.u32(ring + 4), 0x33u);
     }},
    {"osRecvMesg", 0x800266B0, osRecvMesg_zephr, {queue, out, int32_t{0}}, Result::v0, 0, 0, true,
     [](auto& mem) {
         queue_of(mem, 2);
         // The message and the count are written by hand, so this row does not rely on osSendMesg
         // working.
         mem.write_u32(ring, 0x44);
         mem.write_u32(queue + vantrel::os_mesg_queue::valid_count, 1);
     },
     [](auto& mem) { EXPECT_EQ(mem.u32(out), 0x44u); }},
    {"osRecvMesg_empty", 0x800266B0, osRecvMesg_zephr, {queue, out, int32_t{0}}, Result::v0, minus_one, 0, true,
     [](auto& mem) { queue_of(mem, 2); }},
    // ---- threads ---------------------------------------------------------------
    {"osCreateThread", 0x80028260, osCreateThread_zephr,
     {thread, int32_t{9}, entry_address, uint32_t{0x8000AAAA}, start_sp, int32_t{42}}, Result::untouched, 0, 0, false,
     nullptr,
     [](auto& mem) {
         EXPECT_EQ(mem.s32(thread + vantrel::os_thread::id), 9);
         // Fifth and sixth arguments come from the stack: start_sp from sp + 0x10 and the priority
         // 42 from sp + 0x14.
         EXPECT_EQ(mem.s32(thread + vantrel::os_thread::priority), 42);
         // Sixteen bytes are taken off the given stack top, so 0x80500000 is stored as 0x804FFFF0.
         EXPECT_EQ(mem.u32(thread + vantrel::os_thread::start_sp), start_sp - 16);
         // The context exists from creation, before any start. TearDown destroys it.
         EXPECT_EQ(vantrel::live_thread_contexts(), 1u);
     }},
    {"osStartThread", 0x80034C90, osStartThread_zephr, {thread}, Result::untouched, 0, 0, false, create_test_thread,
     [](auto& mem) {
         // Without this wait the check could read g_entry_a0 before the new thread has written it.
         g_entry_ran.wait();
         EXPECT_EQ(g_entry_a0, zephr::guest_address(0x8000AAAA));
         // The entry is still held on g_entry_may_end, so the state is read from a thread that has
         // not ended.
         EXPECT_EQ(mem.u16(thread + vantrel::os_thread::state), 1);
     }},
    {"osDestroyThread", 0x80026CE0, osDestroyThread_zephr, {thread}, Result::untouched, 0, 0, false,
     create_test_thread,
     [](auto&) {
         vantrel::wait_for_live_thread_contexts(0);  // the victim ends without ever running
     }},
    {"osStopThread_another_thread", 0x800265F0, osStopThread_zephr, {thread}, Result::untouched, 0, 0, false,
     [](auto& mem) { mem.write_u32(thread + vantrel::os_thread::priority, 5); },
     [](auto& mem) { EXPECT_EQ(mem.s32(thread + vantrel::os_thread::priority), 5); }},
    {"osSetThreadPri", 0x80030B60, osSetThreadPri_zephr, {thread, int32_t{7}}, Result::untouched, 0, 0, false,
     nullptr, [](auto& mem) { EXPECT_EQ(mem.s32(thread + vantrel::os_thread::priority), 7); }},
    {"osGetThreadPri", 0x80030C40, osGetThreadPri_zephr, {thread}, Result::v0, minus_one, 0, false,
     [](auto& mem) { mem.write_u32(thread + vantrel::os_thread::priority, 0xFFFFFFFF); }},
    // ---- time ------------------------------------------------------------------
    {"osGetCount", 0x8002BF90, osGetCount_zephr, {}, Result::v0, 0x8085C390u},
    {"osGetTime", 0x80031190, osGetTime_zephr, {}, Result::v0_v1, 0, 0xFFFFFFFF8085C390ull},
    {"osSetTimer", 0x80034560, osSetTimer_zephr,
     {timer, int64_t{0x1'0000'0005}, int64_t{0x2'0000'0007}, queue, uint32_t{0x99}}, Result::v0, 0, 0, false, nullptr,
     [](auto& mem) {
         // The first 64-bit value skips a1 and takes a2 and a3, the second fills sp + 0x10 and
         // 0x14, and so the queue is read from sp + 0x18 and the message from sp + 0x1C. A wrong
         // slot would show in these two fields.
         EXPECT_EQ(mem.u32(timer + vantrel::os_timer::queue), queue);
         EXPECT_EQ(mem.u32(timer + vantrel::os_timer::message), 0x99u);
     }},
    // ---- the controller pak ------------------------------------------------------
    {"osPfsInitPak", 0x80032FB0, osPfsInitPak_zephr, {queue, record, int32_t{1}}, Result::v0, 0, 0, false, nullptr,
     [](auto& mem) {
         // The record is filled from the arguments: the queue from a0 and the channel from a2.
         EXPECT_EQ(mem.s32(record + vantrel::os_pfs::status), 1);
         EXPECT_EQ(mem.u32(record + vantrel::os_pfs::queue), queue);
         EXPECT_EQ(mem.s32(record + vantrel::os_pfs::channel), 1);
     }},
    {"osPfsFreeBlocks", 0x80026450, osPfsFreeBlocks_zephr, {record, out}, Result::v0, 0, 0, false, nullptr,
     [](auto& mem) { EXPECT_EQ(mem.u32(out), 0x6B00u); }},
    {"osPfsReadWriteFile", 0x80029784, osPfsReadWriteFile_zephr,
     {record, int32_t{0}, uint32_t{0x301}, int32_t{0x20}, int32_t{4}, out}, Result::v0, 0, 0, false,
     [](auto& mem) { mem.write_u32(out, 0xCAFEF00D); },
     [](auto& mem) {
         // Reads the four bytes back from save offset 0x20 into another place than the source
         // buffer, so the comparison cannot pass on the words that arrange wrote.
         zephr::save_read(mem.rdram(), zephr::guest_address(out + 0x10), 0x20, 4);
         EXPECT_EQ(mem.u32(out + 0x10), 0xCAFEF00Du) << "low byte 1 of the flag writes";
     }},
    {"osPfsReadWriteFile_file_1", 0x80029784, osPfsReadWriteFile_zephr,
     {record, int32_t{1}, uint32_t{0}, int32_t{0}, int32_t{4}, out}, Result::v0, 5},
    {"osPfsAllocateFile", 0x8002A350, osPfsAllocateFile_zephr,
     {record, 0x4134u, 0x4E584B45u, 0u, 0u, int32_t{0x200}, out}, Result::v0, 0, 0, false,
     [](auto& mem) { mem.write_u32(out, 0x5A5A5A5A); }, [](auto& mem) { EXPECT_EQ(mem.s32(out), 0); }},
    {"osPfsFindFile", 0x8002EE40, osPfsFindFile_zephr, {record, 0x4134u, 0x4E584B45u, 0u, 0u, out}, Result::v0, 0, 0,
     false, [](auto& mem) { mem.write_u32(out, 0x5A5A5A5A); }, [](auto& mem) { EXPECT_EQ(mem.s32(out), 0); }},
    {"osPfsDeleteFile", 0x80031BC0, osPfsDeleteFile_zephr, {record, 0x4134u, 0x4E584B45u, 0u, 0u}, Result::v0},
    {"osPfsFileState", 0x80032DD0, osPfsFileState_zephr, {record, int32_t{0}, out}, Result::v0, 0, 0, false, nullptr,
     [](auto& mem) { EXPECT_EQ(mem.u32(out + vantrel::os_pfs_state::file_size), 0x1000u); }},
    {"osPfsFileState_file_3", 0x80032DD0, osPfsFileState_zephr, {record, int32_t{3}, out}, Result::v0, 5},
    // ---- 64-bit helpers ----------------------------------------------------------
    {"__ull_div", 0x80026E58, __ull_div_zephr, {int64_t{0x1'0000'0000}, int64_t{2}}, Result::v0_v1, 0,
     0xFFFFFFFF80000000ull},
    {"__ull_div_32_bit", 0x80026E58, __ull_div_zephr, {int64_t{0xFFFFFFFF}, int64_t{16}}, Result::v0_v1, 0,
     0x0FFFFFFF},
    {"__ull_div_top_bit", 0x80026E58, __ull_div_zephr, {int64_t{-2}, int64_t{2}}, Result::v0_v1, 0x7FFFFFFF,
     minus_one},
    {"__ll_div", 0x80026EFC, __ll_div_zephr, {int64_t{-10}, int64_t{3}}, Result::v0_v1, minus_one,
     0xFFFFFFFFFFFFFFFDull},
    {"__ll_div_32_bit", 0x80026EFC, __ll_div_zephr, {int64_t{0xFFFFFFFF}, int64_t{3}}, Result::v0_v1, 0, 0x55555555},
    {"__ll_div_by_zero", 0x80026EFC, __ll_div_zephr, {int64_t{7}, int64_t{0}}, Result::v0_v1, 0, 0},
    {"__ull_rem", 0x80026E1C, __ull_rem_zephr, {int64_t{0x5'0000'0007}, int64_t{0x1'0000'0000}}, Result::v0_v1, 0,
     7},
    {"__ull_rem_32_bit", 0x80026E1C, __ull_rem_zephr, {int64_t{0xFFFFFFFF}, int64_t{10}}, Result::v0_v1, 0, 5},
    {"__ull_rem_by_zero", 0x80026E1C, __ull_rem_zephr, {int64_t{0x1'8000'0000}, int64_t{0}}, Result::v0_v1, 1,
     0xFFFFFFFF80000000ull},
    {"__ll_mul", 0x80026F58, __ll_mul_zephr, {int64_t{0x1'0000'0002}, int64_t{0x3'0000'0004}}, Result::v0_v1, 0xA,
     8},
    {"__ll_mul_negative", 0x80026F58, __ll_mul_zephr, {int64_t{-1}, int64_t{5}}, Result::v0_v1, minus_one,
     0xFFFFFFFFFFFFFFFBull},
    {"__ull_to_d_max", 0x80034C24, __ull_to_d_zephr, {int64_t{-1}}, Result::f0_double, double_bits(18446744073709551616.0)},
    {"__ull_to_d_ties_to_even", 0x80034C24, __ull_to_d_zephr, {int64_t{0x20'0000'0000'0001}}, Result::f0_double,
     double_bits(9007199254740992.0)},
    {"__ull_to_d_top_bit_rounds_up", 0x80034C24, __ull_to_d_zephr, {int64_t(0x8000000000000401ull)},
     Result::f0_double, 0x43E0000000000001ull},
    {"__ull_to_f_max", 0x80034C58, __ull_to_f_zephr, {int64_t{-1}}, Result::f0_float, 0x5F800000},
    {"__ull_to_f_small", 0x80034C58, __ull_to_f_zephr, {int64_t{16777217}}, Result::f0_float, 0x4B800000},
    {"__ull_to_f_top_bit_keeps_the_sticky_bit", 0x80034C58, __ull_to_f_zephr, {int64_t(0x8000008000000001ull)},
     Result::f0_float, 0x5F000001},
    {"__ull_to_f_top_bit_tie_to_even", 0x80034C58, __ull_to_f_zephr, {int64_t(0x8000008000000000ull)},
     Result::f0_float, 0x5F000000},
    // ---- controllers and motors ------------------------------------------------
    {"osContInit", 0x80027F20, osContInit_zephr, {queue, record, out}, Result::v0, 0, 0, false,
     [](auto& mem) { mem.write_u8(record, 0xEE); },
     [](auto& mem) {
         // The earlier 0xEE is replaced as a whole by a mask with bit 0 set, for controller 0.
         EXPECT_EQ(mem.u8(record), 0x01u) << "the pattern byte";
         EXPECT_EQ(mem.u16(out + vantrel::os_cont_status::type), 0x0005u);
         EXPECT_EQ(mem.u8(out + vantrel::os_cont_status::status), 1u);
         EXPECT_EQ(mem.u8(out + vantrel::os_cont_status::errno_), 0u);
         // Status entries are 4 bytes each, so this is controller 1, which the scripted host
         // reports as absent.
         EXPECT_EQ(mem.u8(out + 4 + vantrel::os_cont_status::errno_), 8u);
     }},
    {"osContStartReadData", 0x800283B0, osContStartReadData_zephr, {queue}, Result::v0, 0, 0, false, nullptr,
     [](auto&) { expect_host_calls({"poll", "si event"}); }},
    {"osContGetReadData", 0x80028434, osContGetReadData_zephr, {out}, Result::untouched, 0, 0, false,
     init_controllers,
     [](auto& mem) {
         EXPECT_EQ(mem.u16(out + vantrel::os_cont_pad::button), 0x8001u);
         // The host's stick range of -1.0 to 1.0 maps to -127 to 127, so full deflection is the
         // same size in both directions. The cast is needed because u8 reads the byte unsigned.
         EXPECT_EQ(static_cast<int8_t>(mem.u8(out + vantrel::os_cont_pad::stick_x)), 127);
         EXPECT_EQ(static_cast<int8_t>(mem.u8(out + vantrel::os_cont_pad::stick_y)), -127);
     }},
    {"__osMotorAccess", 0x80027A90, __osMotorAccess_zephr, {record, int32_t{2}}, Result::v0, 0, 0, false,
     [](auto& mem) { mem.write_u32(record + vantrel::os_pfs_channel, 3); },
     [](auto&) { expect_host_calls({"rumble 3 on"}); }},
    {"osMotorInit", 0x80031FF0, osMotorInit_zephr, {queue, record, int32_t{2}}, Result::v0, 0, 0, false, nullptr,
     [](auto& mem) { EXPECT_EQ(mem.u32(record + vantrel::os_pfs_channel), 2u); }},
    // ---- the audio interface -------------------------------------------------------
    {"osAiSetFrequency", 0x80031670, osAiSetFrequency_zephr, {uint32_t{22050}}, Result::v0, 22047, 0, false,
     nullptr, [](auto&) { expect_host_calls({"rate 22047"}); }},
    {"osAiSetNextBuffer", 0x80034F70, osAiSetNextBuffer_zephr, {ring, uint32_t{8}}, Result::v0, 0, 0, false,
     nullptr, [](auto&) { expect_host_calls({"samples 4"}); }},
    {"osAiGetLength_zero_extended", 0x80033C60, osAiGetLength_zephr, {}, Result::v0, 0x80004000u - 800, 0, false,
     [](auto&) {
         vantrel::osAiSetFrequency(48000);
         // 0x20001000 frames of 4 bytes are 0x80004000 bytes, and the expected length is 800 less.
         // Bit 31 is set, so a sign-extended answer would differ in the upper half.
         g_frames_remaining = 0x20001000;
     }},
    // ---- video, events and RSP tasks -------------------------------------------------
    {"osViSetMode", 0x80029FA0, osViSetMode_zephr, {mode}, Result::untouched, 0, 0, false,
     [](auto& mem) {
         // Puts both records in the built-in mode, so the check can see that the next one has left
         // it and the current one has not.
         vantrel::init_vi_states();
         mem.write_words(mode, {0x02000000, 0x311E});
     },
     [](auto&) {
         const vantrel::VIState next = vantrel::next_vi_state();
         EXPECT_FALSE(next.builtin_mode);
         EXPECT_EQ(next.mode, mode);
         EXPECT_EQ(next.control, 0x311Eu);
         EXPECT_TRUE(vantrel::current_vi_state().builtin_mode) << "only the next record changes";
     }},
    {"osViSetSpecialFeatures", 0x80032890, osViSetSpecialFeatures_zephr, {uint32_t{0x42}}, Result::untouched, 0, 0,
     false, set_test_mode, [](auto&) { EXPECT_EQ(vantrel::next_vi_state().control, 0x13016u); }},
    {"osViSwapBuffer", 0x80030DC0, osViSwapBuffer_zephr, {uint32_t{0x80400000}}, Result::untouched, 0, 0, false,
     init_video,
     [](auto&) {
         // The swap is stored in the next record alone. The current record would take it over at a
         // tick, and no VI thread runs in this row.
         EXPECT_EQ(vantrel::next_vi_state().framebuffer, 0x80400000u);
         EXPECT_EQ(vantrel::current_vi_state().framebuffer, vantrel::vi_default_framebuffer);
     }},
    {"osViBlack", 0x800295D0, osViBlack_zephr, {uint32_t{0x101}}, Result::untouched, 0, 0, false, init_video,
     [](auto&) { EXPECT_EQ(vantrel::next_vi_state().flags, vantrel::vi_flag_black); }},
    {"osViBlack_low_byte_zero", 0x800295D0, osViBlack_zephr, {uint32_t{0x100}}, Result::untouched, 0, 0, false,
     [](auto&) {
         vantrel::init_vi_states();
         // Black is switched on first, so that the row shows it being cleared. Only the low byte
         // of the argument counts: 0x100 means off here, while 0x101 in the row above means on.
         vantrel::osViBlack(true);
     },
     [](auto&) { EXPECT_EQ(vantrel::next_vi_state().flags, 0u); }},
    {"osViSetEvent", 0x800329F0, osViSetEvent_zephr, {queue, uint32_t{0x1111}, uint32_t{2}}, Result::untouched, 0, 0,
     false, init_video,
     [](auto&) {
         const vantrel::VIState next = vantrel::next_vi_state();
         // The three arguments land in the next record, where the retrace count of 2 must not be
         // mixed up with the message.
         EXPECT_EQ(next.retrace_queue, queue);
         EXPECT_EQ(next.retrace_message, 0x1111u);
         EXPECT_EQ(next.retrace_count, 2u);
     }},
    {"osViGetNextFramebuffer", 0x80028F20, osViGetNextFramebuffer_zephr, {}, Result::v0, 0xFFFFFFFF80400000ull, 0,
     false,
     [](auto&) {
         vantrel::init_vi_states();
         // The same arrangement serves the row below, which expects the default framebuffer
         // 0x80700000 because no tick has made the swap current.
         vantrel::osViSwapBuffer(0x80400000);
     }},
    {"osViGetCurrentFramebuffer", 0x80035050, osViGetCurrentFramebuffer_zephr, {}, Result::v0,
     0xFFFFFFFF80700000ull, 0, false,
     [](auto&) {
         vantrel::init_vi_states();
         vantrel::osViSwapBuffer(0x80400000);
     }},
    {"osSetEventMesg", 0x8002FB60, osSetEventMesg_zephr, {vantrel::os_event::sp, queue, uint32_t{0x44}},
     Result::untouched, 0, 0, false, [](auto& mem) { queue_of(mem, 2); },
     [](auto& mem) {
         // Registering an event sends nothing by itself, so the row raises the SP event and drains
         // the external messages to see where it arrives.
         vantrel::send_sp_event();
         vantrel::drain_external_messages(mem.rdram());
         EXPECT_EQ(mem.s32(queue + vantrel::os_mesg_queue::valid_count), 1);
         EXPECT_EQ(mem.u32(ring), 0x44u);
     }},
    {"osSpTaskStartGo", 0x80026C9C, osSpTaskStartGo_zephr, {task}, Result::untouched, 0, 0, false,
     [](auto& mem) {
         // The type decides the route: a graphics task is expected in the graphics action queue.
         mem.write_u32(task + vantrel::os_task::type, vantrel::os_task_graphics);
         mem.write_u32(task + vantrel::os_task::data_ptr, 0x80123450);
     },
     [](auto&) {
         vantrel::GraphicsAction action;
         // try_pop does not block, so a task that was not queued fails the row instead of hanging
         // it.
         ASSERT_TRUE(vantrel::graphics_action_queue().try_pop(action));
         // std::get below would throw if the action held another alternative.
         ASSERT_TRUE(std::holds_alternative<vantrel::SpTaskAction>(action));
         // The action carries the task as an array of 32-bit words, so the byte offsets of the
         // guest struct are divided by 4.
         const auto& words = std::get<vantrel::SpTaskAction>(action).task;
         EXPECT_EQ(words[vantrel::os_task::type / 4], vantrel::os_task_graphics);
         EXPECT_EQ(words[vantrel::os_task::data_ptr / 4], 0x80123450u);
     }},
    {"osSpTaskYield", 0x80029690, osSpTaskYield_zephr, {}, Result::untouched, 0, 0, false, nullptr,
     [](auto&) { EXPECT_EQ(vantrel::yield_request_count(), 1u); }},
    // ---- cartridge DMA -------------------------------------------------------------
    {"osPiStartDma", 0x8002BFA0, osPiStartDma_zephr,
     {uint32_t{0x80310300}, int32_t{0}, int32_t{0}, uint32_t{0xB0001000}, destination, uint32_t{0x13}, queue},
     Result::v0, 0, 0, false, arrange_dma, [](auto& mem) { expect_dma(mem, 0x1000, 0x13); }},
    {"osPiStartDma_bare_offset", 0x8002BFA0, osPiStartDma_zephr,
     {uint32_t{0x80310300}, int32_t{0}, int32_t{0}, uint32_t{0x00000123}, destination, uint32_t{0x21}, queue},
     Result::v0, 0, 0, false, arrange_dma, [](auto& mem) { expect_dma(mem, 0x123, 0x21); }},
    {"osEPiStartDma", 0x800304F0, osEPiStartDma_zephr, {vantrel::cart_handle::address, record, int32_t{0}},
     Result::v0, 0, 0, false,
     [](auto& mem) {
         arrange_dma(mem);
         // osCartRomInit does not run in this row, so the base address in the handle is written by
         // hand.
         mem.write_u32(vantrel::cart_handle::address + vantrel::cart_handle::base_address,
                       vantrel::cart_handle::rom_base);
         // The request block holds, in order, a zero word, the queue for the completion, the
         // destination, the cartridge offset 0x456 and the size 0x21.
         mem.write_words(record, {0, queue, destination, 0x00000456, 0x21});
     },
     [](auto& mem) { expect_dma(mem, 0x456, 0x21); }},
    // ---- fixed answers -------------------------------------------------------------
    {"osGetMemSize", 0x8002C0B0, osGetMemSize_zephr, {}, Result::v0, 0x800000},
    {"osSpTaskYielded", 0x80030FF0, osSpTaskYielded_zephr, {}, Result::v0, 0},
    {"return_zero_stub", 0x80032DC0, return_zero_stub_zephr, {}, Result::v0, 0},
    // ---- nothing to do -------------------------------------------------------------
    {"osSetIntMask", 0x800267F0, osSetIntMask_zephr, {uint32_t{1}}, Result::no_op},
    {"osSpTaskLoad", 0x80026B0C, osSpTaskLoad_zephr, {record, queue}, Result::no_op},
    {"osInitialize", 0x80028B10, osInitialize_zephr, {}, Result::no_op},
    {"osCreatePiManager", 0x8002AC60, osCreatePiManager_zephr, {int32_t{150}, queue, ring, int32_t{8}},
     Result::no_op},
    {"__osDisableInt", 0x80032660, __osDisableInt_zephr, {}, Result::no_op},
    {"__osRestoreInt", 0x800326D0, __osRestoreInt_zephr, {uint32_t{0x3FF01}}, Result::no_op},
    {"osCreateViManager", 0x800346C0, osCreateViManager_zephr, {int32_t{254}}, Result::no_op},
    {"osViSetYScale", 0x80034DE0, osViSetYScale_zephr, {F32{2.0f}}, Result::no_op},
    {"osWritebackDCache", 0x80028A90, osWritebackDCache_zephr, {record, uint32_t{0x40}}, Result::no_op},
    {"osInvalICache", 0x80030640, osInvalICache_zephr, {record, uint32_t{0x40}}, Result::no_op},
    {"osInvalDCache", 0x800306C0, osInvalDCache_zephr, {record, uint32_t{0x40}}, Result::no_op},
    {"osWritebackDCacheAll", 0x800349E0, osWritebackDCacheAll_zephr, {}, Result::no_op},
    // ---- address translation and the cartridge handle --------------------------------
    {"osVirtualToPhysical", 0x80028A10, osVirtualToPhysical_zephr, {uint32_t{0xA0700000}}, Result::v0, 0x700000},
    {"osCartRomInit", 0x80032BE0, osCartRomInit_zephr, {}, Result::v0, 0xFFFFFFFF80800000ull, 0, false, nullptr,
     [](auto& mem) { EXPECT_EQ(mem.u32(0x8080000C), 0xB0000000u); }},
    {"__osSpSetPc", 0x80035090, __osSpSetPc_zephr, {uint32_t{0}}, Result::no_op},
};

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, so a second row for the same native must have a suffix such as _full or _empty.
INSTANTIATE_TEST_SUITE_P(Rows, WrapperTable, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pak_test
