// A fixture for the game kernel's threads on real guest threads: the game's
// section tables with the console fakes over them, the fake renderer on a
// host thread of its own, and an ending for scenarios whose threads never
// return.
//
// The ending is a terminator thread of the highest priority that waits on a
// stop queue of its own. The test posts the stop message; the terminator
// wakes at the next delivery point (every other guest thread is then waiting
// or handing over), destroys every thread of the scenario, tells the test,
// and waits to be destroyed itself from the test's thread, which then waits
// until the cleaner has freed every context.
#pragma once

#include <cstdint>
#include <thread>
#include <vector>

#include "../kernel/console_fakes.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "vantrel/light_semaphore.h"
#include "vantrel/message_queues.h"
#include "vantrel/threads.h"
#include "vantrel/time.h"
#include "velquora/game_code.h"
#include "velquora/kernel/scheduler_records.h"
#include "velquora/section_003.h"
#include "velquora/section_006.h"
#include "zephr/env_switch.h"
#include "zephr/game_entry.h"
#include "zephr/sections.h"

namespace kernel_threads_test {

namespace vk = velquora::kernel;
namespace s6 = velquora::section_6;
namespace sr = velquora::kernel::scheduler_record;
using kernel_fakes::FakeConsole;

inline constexpr uint32_t scheduler = sr::address;

// The scenario's own guest records.
inline constexpr uint32_t terminator_thread = 0x80790400;
inline constexpr uint32_t terminator_stack_top = 0x807C0000;
inline constexpr uint32_t terminator_entry = 0x80170100;
inline constexpr uint32_t stop_queue = 0x80791000;

inline uint32_t ring_of(uint32_t queue) { return queue + 0x20; }

class KernelThreadsTest : public testbench::GuestTest {
public:
    static KernelThreadsTest& current() { return *current_; }
    static FakeConsole& console() { return FakeConsole::get(); }

    // Creates and starts the terminator; called on a guest thread.
    void start_terminator(uint8_t* rdram_base) {
        vantrel::osCreateThread(rdram_base, terminator_thread, 99, terminator_entry, 0, terminator_stack_top, 250);
        vantrel::osStartThread(rdram_base, terminator_thread);
    }

    // Stops the renderer, ends every thread of the scenario and waits until
    // their contexts are gone.
    void finish() {
        console().stop_gpu();
        vantrel::post_external_message(stop_queue, 1, false, true);
        ASSERT_TRUE(terminated_.wait(10'000'000)) << "the terminator did not run within 10 seconds";
        vantrel::osDestroyThread(rdram(), terminator_thread);
        end_.signal();
        vantrel::wait_for_live_thread_contexts(0);
        finished_ = true;
    }

protected:
    KernelThreadsTest() {
        kernel_fakes::register_game_tables();
    }

    void SetUp() override {
        current_ = this;
        zephr::reset_games_for_tests();
        zephr::GameEntry entry;
        entry.game_id = "kernel-threads-test";
        zephr::register_game(entry);
        zephr::select_game(entry.game_id);
        console().reset();
        console().install();
        zephr::map_function(static_cast<int32_t>(terminator_entry), terminator_main);
        vantrel::reset_scheduler_for_tests();
        vantrel::reset_external_messages_for_tests();
        vantrel::reset_time_for_tests();
        zephr::reset_env_switches_for_tests();
        vantrel::start_thread_cleaner();
        vantrel::osCreateMesgQueue(rdram(), stop_queue, ring_of(stop_queue), 4);
        mem.write_u32(vk::boot::tv_type, 1);
    }

    void TearDown() override {
        if (!finished_) finish();
        vantrel::join_thread_cleaner();
        EXPECT_EQ(vantrel::live_thread_contexts(), 0u);
        console().reset();
        vantrel::reset_external_messages_for_tests();
        zephr::reset_section_registry_for_tests();
        zephr::reset_games_for_tests();
        current_ = nullptr;
    }

    // The threads the terminator destroys.
    std::vector<uint32_t> scenario_threads;

private:
    static void terminator_main(uint8_t* rdram_base, zephr_context*) {
        KernelThreadsTest& test = current();
        vantrel::osRecvMesg(rdram_base, stop_queue, 0, vantrel::os_mesg_block);
        for (uint32_t thread : test.scenario_threads) vantrel::osDestroyThread(rdram_base, thread);
        test.terminated_.signal();
        while (!test.end_.wait()) {
        }
    }

    static inline KernelThreadsTest* current_ = nullptr;
    vantrel::LightSemaphore terminated_;
    vantrel::LightSemaphore end_;
    bool finished_ = false;
};

}  // namespace kernel_threads_test
