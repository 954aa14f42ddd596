// Overlays loaded by the port's file loader on a real guest thread: the ROM
// transfers wait for their completion messages through the guest message
// queue, and the overlays' functions are then called through LOOKUP_FUNC.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "testbench/synthetic_rom.h"
#include "vantrel/light_semaphore.h"
#include "vantrel/message_queues.h"
#include "vantrel/threads.h"
#include "velquora/kernel/cart_records.h"
#include "velquora/kernel/file_records.h"
#include "velquora/patch2.h"
#include "velquora/section_006.h"
#include "zephr/env_switch.h"
#include "zephr/func.h"
#include "zephr/game_entry.h"
#include "zephr/overlays.h"
#include "zephr/rom_image.h"
#include "zephr/sections.h"

namespace {

namespace ft = velquora::kernel::file_tables;
namespace pr = velquora::kernel::pi_records;
namespace s6 = velquora::section_6;

// Leaves its own number in r2, so a caller can tell which function an address resolved to. The
// noipa attribute keeps the compiler from merging the instantiations or reasoning across the
// calls.
template <int N>
__attribute__((noipa)) void marker(uint8_t*, zephr_context* ctx) {
    ctx->r2 = N;
}

// Both files go to this one address, so each load lands on top of the other.
constexpr uint32_t slot = 0x80400000;
constexpr uint32_t a_rom = 0x200000, a_size = 0x100;  // file 10
constexpr uint32_t b_rom = 0x200100, b_size = 0x80;   // file 11
constexpr uint32_t thread = 0x80300000;
constexpr uint32_t entry_address = 0x80320000;

// B's 0x80 bytes cover A's first two functions exactly and end where the third starts, so a load
// of B should drop 10 and 11 but leave 12.
SectionFunction a_funcs[] = {{marker<10>, 0x0, 0x40}, {marker<11>, 0x40, 0x40}, {marker<12>, 0x80, 0x80}};
SectionFunction b_funcs[] = {{marker<20>, 0x0, 0x20}, {marker<21>, 0x20, 0x60}};

// Filled in by the guest thread and read by the test only after the done signal. Each step is one
// row from slot_functions.
struct Observed {
    std::vector<std::vector<int>> steps;
    uint32_t replies_left = 0;
    bool a_in_memory = false;
};
// A guest entry point receives only rdram and the context, so the fixture's objects reach it
// through these pointers, which SetUp fills before the thread exists.
Observed* g_observed = nullptr;
std::vector<uint8_t>* g_a_bytes = nullptr;
vantrel::LightSemaphore* g_done = nullptr;
vantrel::LightSemaphore* g_release = nullptr;

// Returns the marker's number, or 0 where nothing is mapped. No marker is numbered 0, so the two
// cases can't be confused.
int through_lookup(uint8_t* rdram, zephr_context* ctx, uint32_t address) {
    if (!zephr::find_mapped_function(static_cast<int32_t>(address))) return 0;
    LOOKUP_FUNC(address)(rdram, ctx);
    return static_cast<int>(ctx->r2);
}

// Probes every function start of both files: 0 is shared, 0x20 belongs to B alone, 0x40 and 0x80
// to A alone. The braces fix the order of evaluation, which matters because all four calls share
// the context's r2.
std::vector<int> slot_functions(uint8_t* rdram, zephr_context* ctx) {
    return {through_lookup(rdram, ctx, slot), through_lookup(rdram, ctx, slot + 0x20),
            through_lookup(rdram, ctx, slot + 0x40), through_lookup(rdram, ctx, slot + 0x80)};
}

// The guest thread: the game's start of its thread, then the loads.
void loader_thread(uint8_t* rdram, zephr_context* ctx) {
    Observed& seen = *g_observed;
    testbench::call_guest(rdram, ctx, s6::init_pi_handles_address);
    // Covers a first load, a repeat of the same file, B over A, and A over B.
    for (uint32_t id : {10u, 10u, 11u, 10u}) {
        testbench::call_guest(rdram, ctx, 0x8000469C, {id, slot});
        seen.steps.push_back(slot_functions(rdram, ctx));
    }
    // Has to be checked here, because the reads of B below overwrite the start of the slot.
    seen.a_in_memory = zephr::load_u8(rdram, slot) == (*g_a_bytes)[0] &&
                       zephr::load_u8(rdram, slot + a_size - 1) == (*g_a_bytes)[a_size - 1];
    // The game reading B by itself, in two chunks: claimed at the second.
    testbench::call_guest(rdram, ctx, s6::dma_read_rom_address, {b_rom, slot, uint32_t{0x40}});
    // The slot's first 0x40 bytes are now B's, yet A's functions are still expected to resolve.
    seen.steps.push_back(slot_functions(rdram, ctx));
    // This chunk ends at 0x40 + 0x40 = 0x80, B's full size, which completes the section.
    testbench::call_guest(rdram, ctx, s6::dma_read_rom_address, {b_rom + 0x40, slot + 0x40, uint32_t{0x40}});
    seen.steps.push_back(slot_functions(rdram, ctx));
    // A count above zero would mean that a transfer's completion message was left unread.
    seen.replies_left = zephr::load_u32(rdram, pr::reply_queue + vantrel::os_mesg_queue::valid_count);
    // Signalled last, so every field of the results is written before the test looks at them.
    g_done->signal();
    // Keeps the thread alive until the test has called osDestroyThread on it. A wait that returns
    // false is simply repeated.
    while (!g_release->wait()) {
    }
}

// Sets up two overlapping files three ways at once: as ROM bytes, as entries in the game's file
// tables, and as code sections whose functions are the markers.
class OverlayLoadThread : public testbench::GuestTest {
protected:
    void SetUp() override {
        g_observed = &observed;
        g_a_bytes = &a_bytes;
        g_done = &done;
        g_release = &release;
        // This state is shared by the whole process, so leftovers from another test would change
        // which functions resolve.
        zephr::reset_section_registry_for_tests();
        zephr::reset_overlays_for_tests();
        zephr::reset_env_switches_for_tests();
        zephr::reset_games_for_tests();
        vantrel::reset_scheduler_for_tests();
        vantrel::reset_external_messages_for_tests();
        zephr::GameEntry entry;
        entry.game_id = "overlay-thread-test";
        zephr::register_game(entry);
        zephr::select_game(entry.game_id);

        std::vector<uint8_t> cart(0x210000, 0);
        a_bytes = testbench::noise(a_size, 1);
        const auto b_bytes = testbench::noise(b_size, 2);
        std::copy(a_bytes.begin(), a_bytes.end(), cart.begin() + a_rom);
        std::copy(b_bytes.begin(), b_bytes.end(), cart.begin() + b_rom);
        zephr::set_rom_contents(std::move(cart));
        // One word per file, starting at file 10. B's start doubles as A's end (0x200000 + 0x100 =
        // 0x200100), and the third word closes B.
        mem.write_words(ft::rom_table + 4 * 10, {a_rom, b_rom, b_rom + b_size});
        // A start and end pair per file, hence 8 bytes each. These addresses differ from the slot,
        // which the loader is handed as an argument instead.
        mem.write_words(ft::ram_table + 8 * 10, {0x81000000, 0x81000000 + a_size, 0x81001000, 0x81001000 + b_size});

        table_[0] = CodeSection{a_rom, slot, a_size, a_funcs, 3, nullptr, 0, 40};
        table_[1] = CodeSection{b_rom, slot, b_size, b_funcs, 2, nullptr, 0, 41};
        zephr::register_section_tables(table_, 2, 64);
        zephr::init_section_registry();
        // The console library's data (the PI handle list) is reached through
        // the resident segment's address slot.
        zephr::game_section_addresses()[6] = velquora::section_6::link_address;
        // Guest code is reached by address, so the loader, the ROM read, the handle setup and the
        // thread's entry each need a mapping before the thread starts.
        zephr::map_function(static_cast<int32_t>(0x8000469C), velquora::patch2::load_file);
        zephr::map_function(static_cast<int32_t>(s6::dma_read_rom_address), s6::dma_read_rom);
        zephr::map_function(static_cast<int32_t>(s6::init_pi_handles_address), s6::init_pi_handles);
        zephr::map_function(static_cast<int32_t>(entry_address), loader_thread);
        for (uint32_t address : {0x80028A90u, 0x800306C0u, 0x80030640u})
            fakes_.push_back(std::make_unique<testbench::RecordingFake>(address));
        // The reply queue holds a single message and must exist before the first transfer.
        vantrel::osCreateMesgQueue(rdram(), pr::reply_queue, 0x807F0000, 1);
        vantrel::start_thread_cleaner();
    }
    void TearDown() override {
        vantrel::join_thread_cleaner();
        fakes_.clear();
        zephr::set_rom_contents({});
        vantrel::reset_external_messages_for_tests();
        zephr::reset_overlays_for_tests();
        zephr::reset_section_registry_for_tests();
        zephr::reset_games_for_tests();
    }

    // The guest thread uses these members through the globals, so they must outlive it.
    Observed observed;
    std::vector<uint8_t> a_bytes;
    vantrel::LightSemaphore done, release;
    CodeSection table_[2];
    std::vector<std::unique_ptr<testbench::RecordingFake>> fakes_;
};

TEST_F(OverlayLoadThread, LoadsOnAGuestThreadLeaveExactlyTheRightFunctionsResolvable) {
    vantrel::osCreateThread(rdram(), thread, 1, entry_address, 0, 0x80600000, 10);
    vantrel::osStartThread(rdram(), thread);
    ASSERT_TRUE(done.wait(10'000'000)) << "the guest thread did not finish its loads within 10 seconds";
    // Destroyed while it is still parked on the release semaphore; the signal then lets it run on
    // to its end. Waiting for zero live contexts makes sure that nothing still uses the fixture
    // when the test ends.
    vantrel::osDestroyThread(rdram(), thread);
    release.signal();
    vantrel::wait_for_live_thread_contexts(0);

    // Columns are the slot's offsets 0, 0x20, 0x40 and 0x80. The last stays 12 throughout, since B
    // ends just short of 0x80.
    EXPECT_EQ(observed.steps, (std::vector<std::vector<int>>{
                                  {10, 0, 11, 12},  // A loaded
                                  {10, 0, 11, 12},  // A again
                                  {20, 21, 0, 12},  // B over A's first half
                                  {10, 0, 11, 12},  // A over B
                                  {10, 0, 11, 12},  // B's first chunk read by the game: nothing yet
                                  {20, 21, 0, 12},  // its last chunk: B claimed, A clipped
                              }));
    EXPECT_TRUE(observed.a_in_memory);
    EXPECT_EQ(observed.replies_left, 0u);
}

}  // namespace
