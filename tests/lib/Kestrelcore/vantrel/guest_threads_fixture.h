// A fixture for tests that run real guest threads.
//
// The test's thread plays the Game Start Thread's part before the game's
// first thread exists: it creates a thread and starts it directly. Guest
// functions are plain functions registered at guest addresses; they reach the
// running test through `GuestThreadsTest::current()`, hold a RunnerTurn while
// they run and log into a guest array, so the one-runner check and the race
// detector both see every step.
//
// A scenario ends with its idle thread (priority 0): it runs only once every
// other thread waits, tells the test so and waits itself; the test then
// destroys every thread it created and checks that the cleaner freed every
// context.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/fakes.h"
#include "testbench/guest_memory.h"
#include "testbench/one_runner.h"
#include "vantrel/light_semaphore.h"
#include "vantrel/message_queues.h"
#include "vantrel/threads.h"
#include "vantrel/time.h"
#include "zephr/env_switch.h"
#include "zephr/game_entry.h"
#include "zephr/sections.h"

namespace vantrel_test {

// Guest memory of the scenarios.
constexpr uint32_t log_address = 0x80200000;  // u32 count, then the entries
constexpr uint32_t threads_base = 0x80300000;  // OSThread records, 0x200 apart
constexpr uint32_t queues_base = 0x80310000;   // OSMesgQueue records, 0x100 apart, rings behind each
constexpr uint32_t entries_base = 0x80320000;  // guest addresses of the test's entry functions
constexpr uint32_t stacks_top = 0x80600000;    // stacks of 0x4000 bytes, downwards

inline uint32_t thread_record(int n) { return threads_base + static_cast<uint32_t>(n) * 0x200; }
inline uint32_t queue_record(int n) { return queues_base + static_cast<uint32_t>(n) * 0x100; }
inline uint32_t queue_ring(int n) { return queue_record(n) + 0x40; }
inline uint32_t stack_top(int n) { return stacks_top - static_cast<uint32_t>(n) * 0x4000; }

class GuestThreadsTest : public testbench::GuestTest {
public:
    static GuestThreadsTest& current() { return *current_; }

    testbench::OneRunnerCheck runners;

    uint8_t* guest() const { return rdram(); }

    // Appends one word to the guest log (on the running guest thread).
    void log(uint32_t value) {
        const uint32_t count = mem.u32(log_address);
        mem.write_u32(log_address + 4 + count * 4, value);
        mem.write_u32(log_address, count + 1);
    }
    std::vector<uint32_t> logged() const {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < mem.u32(log_address); ++i) out.push_back(mem.u32(log_address + 4 + i * 4));
        return out;
    }

    // Registers `entry` at a fresh guest address and creates the thread `n`
    // with it (on the calling thread, as the boot code or a guest thread would).
    uint32_t create(int n, zephr_func_t* entry, int32_t priority, uint32_t argument = 0) {
        const uint32_t address = entries_base + static_cast<uint32_t>(n) * 0x10;
        zephr::map_function(static_cast<int32_t>(address), entry);
        vantrel::osCreateThread(rdram(), thread_record(n), 100 + n, address, argument, stack_top(n), priority);
        created_.push_back(thread_record(n));
        return thread_record(n);
    }

    // The idle thread of a scenario: tells the test that every other thread
    // waits, then waits for the test to end the scenario.
    static void idle_entry(uint8_t*, zephr_context*) {
        GuestThreadsTest& test = current();
        testbench::RunnerTurn turn(test.runners);
        test.quiet_.signal();
        while (!test.end_idle_.wait()) {
        }
    }
    static constexpr int idle_thread = 31;
    uint32_t create_idle() { return create(idle_thread, idle_entry, 0); }

    // Waits until the idle thread runs, destroys every thread created and
    // waits until the cleaner has freed every context.
    void finish() {
        ASSERT_TRUE(quiet_.wait(10'000'000)) << "the scenario did not come to rest within 10 seconds";
        for (uint32_t thread : created_) vantrel::osDestroyThread(rdram(), thread);
        end_idle_.signal();
        vantrel::wait_for_live_thread_contexts(0);
    }

protected:
    void SetUp() override {
        current_ = this;
        zephr::reset_section_registry_for_tests();
        zephr::reset_games_for_tests();
        zephr::GameEntry entry;
        entry.game_id = "vantrel-test";
        zephr::register_game(entry);
        zephr::select_game(entry.game_id);
        vantrel::reset_scheduler_for_tests();
        vantrel::reset_external_messages_for_tests();
        vantrel::reset_time_for_tests();
        zephr::reset_env_switches_for_tests();
        vantrel::start_thread_cleaner();
    }

    void TearDown() override {
        vantrel::join_thread_cleaner();
        EXPECT_EQ(vantrel::live_thread_contexts(), 0u);
        runners.expect_no_overlap();
        zephr::reset_section_registry_for_tests();
        zephr::reset_games_for_tests();
        current_ = nullptr;
    }

private:
    static inline GuestThreadsTest* current_ = nullptr;
    std::vector<uint32_t> created_;
    vantrel::LightSemaphore quiet_;
    vantrel::LightSemaphore end_idle_;
};

}  // namespace vantrel_test
