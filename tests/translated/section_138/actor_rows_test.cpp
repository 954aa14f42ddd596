// Section 138's actor handlers that are rows without a generic check, with
// the values of the event's handlers: the clock handler at time 0, the clock
// clear and the delayed timed motion, actor 23's busy-gated post, actor 15's
// attach and the fade that tests the flag byte before the clock.
#include <gtest/gtest.h>

#include "section138_fixture.h"
#include "velquora/event_overlay/section_138_rows.h"

namespace section138 {
namespace {

namespace rows = velquora::event_overlay::section_138;

// The word at 0x801E73AC counts calls for the delayed motion: the handler at 0x801E5004 clears it
// and the one at 0x801E504C counts it up, so both tests of it must name the same address.
constexpr uint32_t delay_word = 0x801E1BE0 + 0x57CC;
constexpr uint32_t actor23_busy = 0x801D7530, actor15_attach = 0x801D3750;

class ActorRows : public Section138Test {
protected:
    // Recording these three puts them into the call log beside the services the section's fixture
    // records, and lets set_answer decide what the busy query returns.
    void SetUp() override {
        Section138Test::SetUp();
        world->record(60, actor23_busy);
        world->record(60, actor15_attach);
        world->record(285, s285::start_event_screen_fade_address);
    }
    // The index picks both the logged call and its stack words, so the two must line up. The third
    // argument is expected to be 0, and the float is the fifth argument, which lies on the stack
    // and is compared by its bits.
    void expect_post(size_t index, uint32_t service, uint32_t slot, uint32_t motion, uint32_t p2, float f) {
        const testbench::ServiceCall& c = world->calls().at(index);
        EXPECT_EQ(c.address, service);
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{slot, motion, 0, p2}));
        EXPECT_EQ(stack_word(index, 0), bits(f));
    }
};

// Pins each table at one row, so that a row added to any of them fails here even when no test
// below runs its handler.
TEST_F(ActorRows, RowCounts) {
    EXPECT_EQ(std::size(rows::clock_gate), 1u);
    EXPECT_EQ(std::size(rows::clock_gate_clears), 1u);
    EXPECT_EQ(std::size(rows::counted_actions), 1u);
    EXPECT_EQ(std::size(rows::fade_cue), 1u);
}

TEST_F(ActorRows, ClockHandlerAtTimeZeroGoesOnOnceTheClockAnswers) {
    HandlerOutcome out = run_handler(0x801E5C60, 24);
    EXPECT_EQ(out.v0, 10);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{0, 0}));
    world->stand_in_for(60, s60::event_clock_reached_us_address, [](uint8_t*, zephr_context* c) { c->r2 = 0; });
    out = run_handler(0x801E5C60, 24);
    EXPECT_EQ(out.v0, 9);
}

TEST_F(ActorRows, DelayedTimedMotionPostsOnTheSeventhCallAfterTheClockClear) {
    // The 9 is a marker: one microsecond before 7400000 the handler must leave it alone, and at
    // 7400000 it must turn into 0. Starting from 0 would hide a clear that comes too early.
    mem.write_u32(delay_word, 9);
    world->set_clock_us(7399999);
    HandlerOutcome out = run_handler(0x801E5004, 24, {{delay_word, 4}});
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(mem.u32(delay_word), 9u);
    EXPECT_EQ(out.calls.at(0).a1, 7400000u);
    world->set_clock_us(7400000);
    out = run_handler(0x801E5004, 24, {{delay_word, 4}});
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(mem.u32(delay_word), 0u);
    // The handler tests the count before it raises it. Calls 1 to 6 take the word from 0 to 6 and
    // stay in state 4 without a service call; the seventh finds 6, posts and leaves the word at 6.
    for (int call = 1; call <= 6; ++call) {
        out = run_handler(0x801E504C, 32, {{delay_word, 4}}, 0x1C);
        ASSERT_EQ(out.v0, 4) << call;
        ASSERT_TRUE(out.calls.empty());
    }
    EXPECT_EQ(mem.u32(delay_word), 6u);
    out = run_handler(0x801E504C, 32, {{delay_word, 4}}, 0x1C);
    EXPECT_EQ(out.v0, 5);
    EXPECT_EQ(mem.u32(delay_word), 6u);
    ASSERT_EQ(out.calls.size(), 1u);
    expect_post(0, s60::post_actor_timed_motion_address, 1, 0x04100034, 0, 5.0f);
}

TEST_F(ActorRows, ActorTwentyThreePostsWithP2Of0x1100AndStartsCounterFourThree) {
    // While the query answers 1 the handler stays in state 14 and the query is its sole call, so
    // neither the post nor the counter start may come ahead of it.
    world->set_answer(actor23_busy, 1);
    HandlerOutcome out = run_handler(0x801E6180, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 14);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{actor23_busy});
    world->set_answer(actor23_busy, 0);
    out = run_handler(0x801E6180, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 15);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{actor23_busy, s60::post_actor_motion_address,
                                                                s60::start_event_frame_counter_address}));
    // Index 1, since the busy query is call 0 of this run.
    expect_post(1, s60::post_actor_motion_address, 3, 0x01B80047, 0x1100, 6.0f);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{4, 3}));
}

TEST_F(ActorRows, ActorFifteenIsAttachedAtStateEightOfTrackZero) {
    // State 7 is one short of the threshold: the track is read, but nothing is attached and the
    // handler stays in state 3. With 8 the attach follows the read and gets 1 in a0.
    world->set_state(0, 0, 7);
    HandlerOutcome out = run_handler(0x801E5BA8, 24);
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});
    world->set_state(0, 0, 8);
    out = run_handler(0x801E5BA8, 24);
    EXPECT_EQ(out.v0, 4);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::get_event_track_address, actor15_attach}));
    EXPECT_EQ(out.calls[1].a0, 1u);
}

TEST_F(ActorRows, FadeTestsTheFlagByteBeforeTheClock) {
    constexpr uint32_t fade_byte = 0x801BBD54, input_block = 0x80089354;
    // The fade must pass this word on as its first argument, so a recognisable value is put there.
    mem.write_u32(0x801D8D60, 0x80512340);
    // Both bytes are nonzero so that the clear to 0 at the end shows. The two waiting runs do not
    // list this halfword among their writes; the run that starts the fade does.
    mem.write_u16(input_block, 0x0101);
    mem.write_u8(fade_byte, 1);
    // The clock is far past the fade's 100000, so the set byte alone holds the handler in state 0.
    world->set_clock_us(5000000);
    HandlerOutcome out = run_handler(0x801E678C, 40, {}, 0x24);
    EXPECT_EQ(out.v0, 0);
    EXPECT_TRUE(out.calls.empty()) << "the clock is not read while the byte is set";
    mem.write_u8(fade_byte, 0);
    world->set_clock_us(99999);
    out = run_handler(0x801E678C, 40, {}, 0x24);
    EXPECT_EQ(out.v0, 0);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    world->set_clock_us(100000);
    out = run_handler(0x801E678C, 40, {{input_block, 2}}, 0x24);
    EXPECT_EQ(out.v0, 1);
    EXPECT_EQ(mem.u16(input_block), 0u);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::start_event_screen_fade_address}));
    const testbench::ServiceCall& c = out.calls[1];
    EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{0x80512340, 0, 0, 0}));
    // The fifth to seventh arguments of the fade, which travel on the stack.
    EXPECT_EQ((std::vector<uint32_t>{stack_word(1, 0), stack_word(1, 1), stack_word(1, 2)}),
              (std::vector<uint32_t>{9, 0, 2}));
}

}  // namespace
}  // namespace section138
