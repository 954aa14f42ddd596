// event_assert's false condition on a real guest thread: the report with the
// caller's return address, then the thread parked for good. A parked thread
// still hands the host's messages on to the threads they wake, so a waiting
// thread above it runs, and the code after the assertion never does.
#include <gtest/gtest.h>

#include <string>

#include "testbench/section60.h"
#include "vantrel/light_semaphore.h"
#include "vantrel/message_queues.h"
#include "vantrel/threads.h"
#include "velquora/section_060.h"
#include "zephr/func.h"
#include "zephr/game_entry.h"
#include "zephr/memory.h"

namespace {

namespace s60 = velquora::section_60;

// The scenario's records, entries and stacks.
constexpr uint32_t asserting_thread = 0x80580000, waiting_thread = 0x80580200, idle_thread = 0x80580400;
constexpr uint32_t queue = 0x80581000, ring = queue + 0x40, received = 0x80581100;
constexpr uint32_t ran_on = 0x80582000;  // set by the asserting thread after the call
constexpr uint32_t asserting_entry = 0x80583000, waiting_entry = 0x80583010, idle_entry = 0x80583020;
constexpr uint32_t asserting_stack = 0x805C0000, waiting_stack = 0x805B0000, idle_stack = 0x805A0000;
constexpr uint32_t caller_ra = 0x801E2468;
constexpr uint32_t block = 1;

vantrel::LightSemaphore g_asserting, g_delivered, g_quiet, g_end;

// Waits on the queue: the first message is the one the parked thread hands
// on; the second has it end the asserting thread, after which it waits for
// good.
void waiting_main(uint8_t* rdram, zephr_context*) {
    vantrel::osRecvMesg(rdram, queue, received, block);
    g_delivered.signal();
    vantrel::osRecvMesg(rdram, queue, 0, block);
    vantrel::osDestroyThread(rdram, asserting_thread);
    vantrel::osRecvMesg(rdram, queue, 0, block);
}

// Runs only once every other thread waits: tells the test so and waits for
// the test to end the scenario.
void idle_main(uint8_t*, zephr_context*) {
    g_quiet.signal();
    while (!g_end.wait()) {
    }
}

// Starts the waiting thread above itself (which runs until it waits) and the
// idle thread below, then asserts a false condition as event code would, from
// its own return address. It tells the test just before the call: a message
// posted earlier could reach the waiting thread through its own receive, which
// also delivers the host's messages, before there is anything to park.
void asserting_main(uint8_t* rdram, zephr_context* ctx) {
    vantrel::osCreateThread(rdram, waiting_thread, 2, waiting_entry, 0, waiting_stack, 20);
    vantrel::osStartThread(rdram, waiting_thread);
    vantrel::osCreateThread(rdram, idle_thread, 3, idle_entry, 0, idle_stack, 0);
    vantrel::osStartThread(rdram, idle_thread);
    ctx->r4 = 0;
    ctx->r5 = 0x11;
    ctx->r6 = 0x22;
    ctx->r31 = static_cast<int32_t>(caller_ra);
    g_asserting.signal();
    zephr::get_function(static_cast<int32_t>(s60::event_assert_address))(rdram, ctx);
    zephr::store_u32(rdram, ran_on, 1);
}

class EventAssert : public testbench::Section60Test {
protected:
    void SetUp() override {
        Section60Test::SetUp();
        zephr::reset_games_for_tests();
        zephr::GameEntry entry;
        entry.game_id = "event-assert-test";
        zephr::register_game(entry);
        zephr::select_game(entry.game_id);
        vantrel::reset_scheduler_for_tests();
        vantrel::reset_external_messages_for_tests();
        vantrel::start_thread_cleaner();
        zephr::map_function(static_cast<int32_t>(asserting_entry), asserting_main);
        zephr::map_function(static_cast<int32_t>(waiting_entry), waiting_main);
        zephr::map_function(static_cast<int32_t>(idle_entry), idle_main);
        vantrel::osCreateMesgQueue(rdram(), queue, ring, 4);
        mem.write_u32(ran_on, 0);
        mem.write_u32(received, 0);
    }
    void TearDown() override {
        vantrel::join_thread_cleaner();
        EXPECT_EQ(vantrel::live_thread_contexts(), 0u);
        vantrel::reset_external_messages_for_tests();
        zephr::reset_games_for_tests();
        Section60Test::TearDown();
    }
};

TEST_F(EventAssert, AFalseConditionIsReportedAndItsThreadParksForGood) {
    testing::internal::CaptureStderr();
    vantrel::osCreateThread(rdram(), asserting_thread, 1, asserting_entry, 0, asserting_stack, 10);
    vantrel::osStartThread(rdram(), asserting_thread);
    // Only the park loop delivers the host's message while the waiting thread
    // waits and the asserting one keeps the processor.
    const bool asserting = g_asserting.wait(10'000'000);
    if (asserting) vantrel::post_external_message(queue, 7, false, false);
    const bool delivered = asserting && g_delivered.wait(10'000'000);
    vantrel::post_external_message(queue, 8, false, false);
    const bool quiet = delivered && g_quiet.wait(10'000'000);
    for (uint32_t thread : {waiting_thread, idle_thread}) vantrel::osDestroyThread(rdram(), thread);
    g_end.signal();
    vantrel::wait_for_live_thread_contexts(0);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(asserting) << "the asserting thread never reached its assertion\n" << err;
    ASSERT_TRUE(delivered) << "the parked thread handed no message on\n" << err;
    ASSERT_TRUE(quiet) << "the asserting thread was not ended\n" << err;
    EXPECT_EQ(mem.u32(received), 7u);
    EXPECT_EQ(mem.u32(ran_on), 0u) << "the code after the assertion ran";
    EXPECT_NE(err.find("event code assertion failed (ra 0x801E2468); the event's thread stops\n"), std::string::npos)
        << err;
}

}  // namespace
