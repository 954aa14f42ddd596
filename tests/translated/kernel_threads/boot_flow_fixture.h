// The game booted on real guest threads: boot_entry on a Game Start Thread
// creates the game's threads and sets itself up, loading its start-up files
// from a test cartridge through the port's file loader, and each retrace of
// the fake VI then runs one game frame, which the scheduler hands to the fake
// renderer and shows. A watcher thread just above the parked idle thread
// tells the test when every other thread waits again, so the test reads guest
// memory between frames.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "kernel_threads_fixture.h"
#include "testbench/test_cartridge.h"
#include "velquora/kernel/controller_records.h"
#include "velquora/section_011.h"

namespace kernel_threads_test {

using kernel_fakes::frame_interval_word;

inline constexpr uint32_t task_handler = 0x80170400;

inline constexpr uint32_t motor_access_address = 0x80027A90;
// A thread just above the parked idle thread: it runs when the idle thread
// has dropped to priority 0 and every other thread waits (once at first, and
// once more after each message to its queue).
inline constexpr uint32_t watcher_thread = 0x80790600;
inline constexpr uint32_t watcher_stack_top = 0x807D0000;
inline constexpr uint32_t watcher_entry = 0x80170500;
inline constexpr uint32_t watcher_queue = 0x80791300;
// Stands in for the idle thread when the game thread is started directly.
inline constexpr uint32_t test_idle_thread = 0x80790A00;
inline constexpr uint32_t test_idle_stack_top = 0x807F0000;
inline constexpr uint32_t test_idle_entry = 0x80170700;
inline bool g_direct_start = false;
inline bool g_scenario_started = false;

// The start-up files before the second segment: 0x100 bytes each, the id in
// the first word. They lie in the cartridge just below file 8, which holds
// the second segment at its own ROM offset.
inline constexpr uint32_t start_file_size = 0x100;
inline constexpr uint32_t start_files_before_segment[] = {2, 4, 5, 7};
inline constexpr uint32_t cartridge_size = 0x800000;

class BootFlowTest : public KernelThreadsTest {
protected:
    void SetUp() override {
        KernelThreadsTest::SetUp();
        scenario_threads = {vk::boot::idle_thread,         vk::boot::game_thread,
                            scheduler + sr::event_thread,  scheduler + sr::rsp_task_thread,
                            scheduler + sr::gfx_thread,    scheduler + sr::swap_thread,
                            watcher_thread};
        vantrel::osCreateMesgQueue(rdram(), watcher_queue, ring_of(watcher_queue), 1);
        // Each message to its queue lets it run once more, when every other thread waits again.
        zephr::map_function(static_cast<int32_t>(watcher_entry), [](uint8_t* rdram_base, zephr_context*) {
            for (;;) {
                console().note("idle parked");
                vantrel::osRecvMesg(rdram_base, watcher_queue, 0, vantrel::os_mesg_block);
            }
        });
        // The root task's descriptor: a task whose state handler marks each frame.
        mem.write_words(vk::boot::root_task_descriptor, {1, 5, 0, task_handler, 0});
        // Resource slots from before the boot: the boot clears the table.
        for (uint32_t i = 0; i < 256; ++i) mem.write_words(0x8008DFC0 + 8 * i, {0x0123ABCD, 0x80456789});
        zephr::map_function(static_cast<int32_t>(task_handler),
                            [](uint8_t*, zephr_context*) { console().note("task handler"); });
        mem.write_f64(vk::frame::tick_length_us, 1000.0);
        mem.write_f64(vk::frame::pacing_unit_us, 1000.0);
        mem.write_u32(frame_interval_word, 0x7777);  // a value the set-up replaces
        // A rumble pak on port 1 that is stopping: every retrace message reaches
        // rumble_update, which then talks to the pak.
        mem.write_u32(vk::rumble_present, 1);
        mem.write_u32(vk::rumble_stop_counts, 100000);
        testbench::register_named_fake("osPfsInit_zephr", [](uint8_t*, zephr_context* c) {
            console().note("rumble_update");
            c->r2 = 0;
        });
        testbench::register_fake(motor_access_address, [](uint8_t*, zephr_context* c) { c->r2 = 0; });
        // The terminator comes to life on the game thread, at the scheduler's
        // set-up of the video mode (after the game's own init_frame_state).
        g_scenario_started = false;
        testbench::register_fake(kernel_fakes::osViSetMode_address, [](uint8_t* rdram_base, zephr_context* c) {
            console().note("osViSetMode", static_cast<uint32_t>(c->r4));
            if (g_scenario_started) return;
            g_scenario_started = true;
            current().start_terminator(rdram_base);
            vantrel::osCreateThread(rdram_base, watcher_thread, 98, watcher_entry, 0, watcher_stack_top, 1);
            vantrel::osStartThread(rdram_base, watcher_thread);
            if (g_direct_start) {
                vantrel::osCreateThread(rdram_base, test_idle_thread, 97, test_idle_entry, 0, test_idle_stack_top, 0);
                vantrel::osStartThread(rdram_base, test_idle_thread);
            }
        });
        zephr::map_function(static_cast<int32_t>(test_idle_entry), [](uint8_t* rdram_base, zephr_context*) {
            console().note("idle parked");
            vantrel::pause_self(rdram_base);
        });
        g_direct_start = false;
        // Each file the loader reads is noted in the console's log, with the
        // frame-interval word as it stands then (it shows the order of the
        // set-up's steps).
        cartridge.on_transfer = [this](const testbench::CartTransfer&) {
            if (cartridge.file_loads.size() == noted_loads_) return;
            const testbench::FileLoad& load = cartridge.file_loads[noted_loads_++];
            console().note("load_file", load.id, load.destination, mem.u32(frame_interval_word));
        };
        console().start_gpu();
    }

    // Files the cartridge holds after file 8 (ids above 8, in id order), with their RAM sizes.
    struct LaterFile {
        uint32_t id;
        std::vector<uint8_t> bytes;
        uint32_t ram_size;
    };
    std::vector<LaterFile> later_files;

    // Puts the files on the cartridge just before the boot reads them. File 8
    // is the second segment: the segment data that the test wrote at its
    // addresses are its image.
    void put_files_on_cartridge() {
        namespace s11 = velquora::section_11;
        for (uint32_t id : start_files_before_segment) {
            std::vector<uint8_t> bytes(start_file_size, 0);
            bytes[3] = static_cast<uint8_t>(id);
            cartridge.add_file(id, bytes, start_file_size);
        }
        ASSERT_EQ(cartridge.next_rom, s11::rom);
        cartridge.add_file(8, mem.bytes(s11::link_address, s11::size), s11::size);
        for (const LaterFile& file : later_files) cartridge.add_file(file.id, file.bytes, file.ram_size);
    }

    // The game thread alone, as the idle thread would start it, for memory
    // sizes that the system's osGetMemSize never reports.
    void start_game_thread(uint16_t flags) {
        put_files_on_cartridge();
        g_direct_start = true;
        scenario_threads[0] = test_idle_thread;
        mem.write_u16(vk::boot::memory_not_4mb, flags);
        mem.write_u16(vk::boot::high_resolution, flags);
        vantrel::osCreateThread(rdram(), vk::boot::game_thread, 5, s6::game_thread_main_address, 0,
                                vk::boot::game_stack_top, 10);
        vantrel::osStartThread(rdram(), vk::boot::game_thread);
        ASSERT_TRUE(console().await("idle parked", 1)) << "the game thread did not finish its set-up";
    }

    void boot() {
        put_files_on_cartridge();
        std::thread game_start([this] {
            vantrel::mark_game_thread();
            zephr_context boot_context{};
            zephr::reset_context(&boot_context);
            testbench::call_guest(rdram(), &boot_context, velquora::section_3::boot_entry_address);
        });
        game_start.join();
        // Every thread waits once the game thread has set itself up and waits for its first message.
        ASSERT_TRUE(console().await("idle parked", 1)) << "the game thread did not finish its set-up";
        EXPECT_EQ(mem.s32(frame_interval_word), 2) << "the set-up's last step";
    }

    void run_frames(size_t count) {
        for (size_t frame = 1; frame <= count; ++frame) {
            console().retrace();
            ASSERT_TRUE(console().await("osViSwapBuffer", frame)) << "frame " << frame;
            // The watcher runs again only once the game thread has finished the
            // frame (its pacing wait the last step) and waits for the next retrace.
            vantrel::post_external_message(watcher_queue, 0, false, false);
            ASSERT_TRUE(console().await("idle parked", frame + 1)) << "frame " << frame;
        }
    }

    testbench::TestCartridge cartridge{mem, cartridge_size,
                                       velquora::section_11::rom - 4 * start_file_size};

private:
    size_t noted_loads_ = 0;
};

}  // namespace kernel_threads_test
