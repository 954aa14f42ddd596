// A hand-over with no thread left to take it ends the program.
#include <gtest/gtest.h>

#include "testbench/guest_memory.h"
#include "vantrel/light_semaphore.h"
#include "vantrel/threads.h"
#include "zephr/game_entry.h"
#include "zephr/sections.h"

namespace {

// A child process creates and starts one guest thread whose entry returns at once, then waits on a
// semaphore that nothing here signals. With no idle thread to take over, the library must end the
// process with the expected message; the wait only keeps the child alive until then.
constexpr uint32_t thread = 0x80300000;
constexpr uint32_t entry_address = 0x80320000;

void returns_at_once(uint8_t*, zephr_context*) {}

TEST(LastGuestThreadDeathTest, EndingWithAnEmptyRunQueueIsAFatalRuntimeError) {
    // The threadsafe style re-executes the test program for the child, which suits code that
    // starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            testbench::GuestMemory mem;
            zephr::GameEntry game;
            game.game_id = "vantrel-test";
            zephr::register_game(game);
            zephr::select_game(game.game_id);
            zephr::map_function(static_cast<int32_t>(entry_address), returns_at_once);
            vantrel::osCreateThread(mem.rdram(), thread, 1, entry_address, 0, 0x80500000, 10);
            vantrel::osStartThread(mem.rdram(), thread);
            vantrel::LightSemaphore never;
            never.wait();
        },
        "No threads left to run!");
}

}  // namespace
