// The timed alpha fade of the actors' fade steps and the colour transition's
// load state.
#include <bit>

#include "actor_harness.h"

namespace actor_test {
namespace {

// Guest address of the double that turns seconds into the timer's microseconds. SetUp stores
// 1000000.0 there because the fade's fraction depends on it: 1000000 µs over 2.0 s gives 0.5.
constexpr uint32_t unit = 0x801DD228;

class TimedFade : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        mem.write_f64(unit, 1000000.0);
        // The fade's parameters from task + 0x90 on: second timer key, duration in seconds, first
        // alpha, last alpha and, at +0xA0, the flag that zeroes part 2.
        mem.write_words(task + 0x90, {7, std::bit_cast<uint32_t>(2.0f), std::bit_cast<uint32_t>(255.0f),
                                      std::bit_cast<uint32_t>(0.0f), 0});
        reached = patched(s60::event_timer_reached_seconds_address);
        stop = patched(s60::stop_event_timer_address);
        elapsed = patched(s60::event_timer_elapsed_us_address);
        // The 64-bit result goes out as r2 (high word) and r3 (low word), each sign-extended from
        // 32 bits. The lambda reads elapsed_us when called, so a test can change the time between
        // two calls.
        elapsed->on_call([this](uint8_t*, zephr_context* c) {
            c->r2 = static_cast<int32_t>(elapsed_us >> 32);
            c->r3 = static_cast<int32_t>(static_cast<uint32_t>(elapsed_us));
        });
        // 0x11 is a value that no expected fade result equals (0, 128, 191), so an untouched alpha
        // byte can be told from a written one.
        for (uint32_t i = 0; i < part_count; ++i) mem.write_u8(kind(i) + 0x4B, 0x11);
    }
    void TearDown() override {
        reached.reset();
        stop.reset();
        elapsed.reset();
        ActorTest::TearDown();
    }
    std::unique_ptr<PatchedEntryFake> reached, stop, elapsed;
    uint64_t elapsed_us = 0;
};

TEST_F(TimedFade, HalfWayFrom255To0EveryDrawnPartTakes128) {
    elapsed_us = 1000000;  // 1 s of 2 s: 127.5, ties to even
    // All ones in entry 3 marks a part without an object. The fade has to skip it and still go on
    // to the parts after it.
    mem.write_u32(part_list + 4 * 3, 0xFFFFFFFF);
    const MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(s60::fade_task_alpha_by_timer_address, {task}), 0u);
    ASSERT_EQ(reached->calls().size(), 1u);
    EXPECT_EQ(reached->calls()[0].a0, 4u);
    EXPECT_EQ(reached->calls()[0].a1, 7u);
    EXPECT_EQ(reached->calls()[0].a2, std::bit_cast<uint32_t>(2.0f));
    EXPECT_EQ(mem.u8(kind(0) + 0x4B), 0x11u);  // part 0 is not faded
    EXPECT_EQ(mem.u8(kind(3) + 0x4B), 0x11u);  // nor a part without an object
    std::vector<GuestRange> allowed;
    for (uint32_t i = 1; i < part_count; ++i) {
        if (i == 3) continue;
        EXPECT_EQ(mem.u8(kind(i) + 0x4B), 128u) << i;
        allowed.push_back({kind(i) + 0x4B, 1});
    }
    EXPECT_EQ(unexpected(before, allowed), "");
    // A quarter of the way, 255 - 63.75 = 191.25. The alpha rises from 128 to 191, which shows
    // that each call computes from the task's endpoints and not from the byte already stored.
    elapsed_us = 500000;  // 191.25
    call(s60::fade_task_alpha_by_timer_address, {task});
    EXPECT_EQ(mem.u8(kind(1) + 0x4B), 191u);
}

TEST_F(TimedFade, TheCallThatReachesTheDurationStopsTheTimerAndWritesNothing) {
    // The timer check answers 1, so the step stops the same timer, keys 4 and 7, and returns 1
    // without asking for the elapsed time.
    reached->script_returns({1});
    const MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(s60::fade_task_alpha_by_timer_address, {task}), 1u);
    ASSERT_EQ(stop->calls().size(), 1u);
    EXPECT_EQ(stop->calls()[0].a0, 4u);
    EXPECT_EQ(stop->calls()[0].a1, 7u);
    EXPECT_TRUE(elapsed->calls().empty());
    EXPECT_EQ(unexpected(before, {}), "");
}

TEST_F(TimedFade, AOnePartModelIsNeverChangedAndHideThirdZeroesPartTwo) {
    make_model(1);
    elapsed_us = 1000000;
    const MemorySnapshot before(rdram());
    call(s60::fade_task_alpha_by_timer_address, {task});
    EXPECT_EQ(unexpected(before, {}), "");
    make_model(part_count);
    // With the flag set, part 2 gets 0 while part 1 still follows the fade.
    mem.write_u32(task + 0xA0, 1);
    call(s60::fade_task_alpha_by_timer_address, {task});
    EXPECT_EQ(mem.u8(kind(1) + 0x4B), 128u);
    EXPECT_EQ(mem.u8(kind(2) + 0x4B), 0u);
}

using ActorColorTransition = ActorTest;

TEST_F(ActorColorTransition, TheLoadStateCopiesTheParametersAndHandsOnToTheRunningState) {
    mem.write_words(0x801DF790, {0x10203040, 0x50607080});
    mem.write_u16(0x801DF798, 0x1234);
    mem.write_u16(0x801DF79A, 90);
    const MemorySnapshot before(rdram());
    call(s60::color_transition_load_state_address, {task});
    EXPECT_EQ(mem.u32(task + 0x90), 0x10203040u);
    EXPECT_EQ(mem.u32(task + 0x94), 0x50607080u);
    EXPECT_EQ(mem.u16(task + 0x98), 0x1234u);
    // The second halfword lands at +0x9C, not next to the first at +0x98. The allowed ranges
    // therefore leave a gap at +0x9A, which must stay unwritten.
    EXPECT_EQ(mem.u16(task + 0x9C), 90u);
    ASSERT_EQ(handler.calls().size(), 1u);
    EXPECT_EQ(handler.calls()[0].a1, 0x801C39E0u);
    EXPECT_EQ(unexpected(before, {{task + 0x90, 10}, {task + 0x9C, 2}}), "");
}

}  // namespace
}  // namespace actor_test
