// Section 99's actor-1 and actor-2 machines: actor 1's ready wait with its
// one sound, the motion sequence of state 25 outside its steps, the
// track-state wait of state 24, and actor 2's wait for its object.
#include <gtest/gtest.h>

#include "section99_fixture.h"
#include "testbench/event_setup_checks.h"

namespace section99 {
namespace {

using testbench::EventCast;
using testbench::ServiceCall;

// Fixture for handlers that are run one call at a time against a chain of three actors. A test
// sets the memory words and service answers, runs one handler by its address, then checks the
// returned state, the services it called and the memory it left. A handler that returns its own
// state number is still waiting.
class ActorMachines99 : public Section99Shots {
protected:
    void SetUp() override {
        Section99Shots::SetUp();
        // The chain goes in after the base set-up, so nothing the base prepares can overwrite it.
        // Depths 1, 2 and 3 of the chain stand for actors 1, 2 and 17.
        cast.build_chain(3);
    }
    static std::vector<uint32_t> sounds(const std::vector<ServiceCall>& calls) { return testbench::event_sounds(calls); }
    testbench::EventCast cast{mem};
};

// Never ready: sound 0x677 on the 19th waiting call only; ready: angle 3090 and the motion.
TEST_F(ActorMachines99, Actor1ReadyWaitPlaysItsSoundOnceOnTheNineteenthCall) {
    // Word 0x4F68 is the step and 0x4F6C counts the waiting calls. Both start at 0, so the loop's
    // call number can be compared directly with the count at which the sound plays.
    mem.write_u32(at(0x4F68), 0);
    mem.write_u32(at(0x4F6C), 0);
    world->set_answer(s60::event_actor01_is_ready_address, 0);
    std::vector<int> sound_calls;
    // Thirty calls run eleven past the sound, so a handler that played it on every call from the
    // 19th on would fill sound_calls with more than the single 19.
    for (int call = 1; call <= 30; ++call) {
        // The last argument lists address and size pairs that the call may change. Here that is
        // only the waiting count; the step word is left out because waiting must not move it.
        const HandlerOutcome out = run_with_services(0x801E4A6C, 32, 0x1C, {{at(0x4F6C), 4}});
        EXPECT_EQ(out.v0, 7);
        if (!sounds(out.calls).empty()) {
            EXPECT_EQ(sounds(out.calls), std::vector<uint32_t>{0x677});
            sound_calls.push_back(call);
        }
    }
    EXPECT_EQ(sound_calls, std::vector<int>{19});

    // A set step word keeps the state without asking the actor.
    mem.write_u32(at(0x4F68), 1);
    // The actor answers ready here, so a handler that ignored the step word would return 8 and
    // post. Staying at 7 with no call shows that the step is tested first.
    world->set_answer(s60::event_actor01_is_ready_address, 1);
    HandlerOutcome out = run_with_services(0x801E4A6C, 32, 0x1C);
    EXPECT_EQ(out.v0, 7);
    EXPECT_TRUE(out.calls.empty());

    mem.write_u32(at(0x4F68), 0);
    const uint32_t k = EventCast::kind(1);
    out = run_with_services(0x801E4A6C, 32, 0x1C, {{k + 0x12, 2}});
    EXPECT_EQ(out.v0, 8);
    EXPECT_EQ(mem.u16(k + 0x12), 3090u);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_actor01_is_ready_address, s60::post_actor_motion_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1, out.calls[1].a2, out.calls[1].a3}),
              (std::vector<uint32_t>{0, 0x0348005E, 0, 256}));
    // A post's fifth argument does not fit in a0 to a3 and is read from the stack. Index 1 is the
    // post because call 0 was the readiness question.
    EXPECT_EQ(world->recorded(1).stack[0], bits(6.0f));
}

// Both gates are open, not busy and ready, so the missing calls can only come from the step value.
TEST_F(ActorMachines99, TheSequenceOfState25DoesNothingPastItsSteps) {
    world->set_answer(s60::event_actor01_busy_address, 0);
    world->set_answer(s60::event_actor01_is_ready_address, 1);
    // 5 is the first value past the last step, 4. 0xFFFFFFFF is -1 when read as signed, so a
    // signed test for "below 5" would wrongly let it through.
    for (uint32_t counter : {5u, 6u, 100u, 0xFFFFFFFFu}) {
        mem.write_u32(at(0x4F68), counter);
        const HandlerOutcome out = run_with_services(0x801E4EEC, 32, 0x1C);
        EXPECT_EQ(out.v0, 25) << counter;
        EXPECT_TRUE(out.calls.empty()) << counter;
        EXPECT_EQ(mem.u32(at(0x4F68)), counter);
    }
    // Step 4 exits to 26 and keeps the counter.
    mem.write_u32(at(0x4F68), 4);
    const HandlerOutcome out = run_with_services(0x801E4EEC, 32, 0x1C);
    EXPECT_EQ(out.v0, 26);
    EXPECT_EQ(mem.u32(at(0x4F68)), 4u);
    ASSERT_EQ(out.calls.back().address, s60::post_actor_motion_address);
    EXPECT_EQ((std::vector<uint32_t>{out.calls.back().a1, out.calls.back().a3}), (std::vector<uint32_t>{0x0348005E, 256}));
}

TEST_F(ActorMachines99, State24HoldsWhileTrack0IsBelow23) {
    // The 9 is a marker: the waiting calls must leave it and the passing call must replace it with
    // 0. State 25 reads the same word as its step, and with 9 still there it would do nothing and
    // stay at 25.
    mem.write_u32(at(0x4F68), 9);
    // 22 is the last state that holds and 23, set below, the first that passes, so the pair pins
    // the exact limit.
    for (int32_t state : {0, 22}) {
        world->set_state(0, 0, state);
        const HandlerOutcome out = run_with_services(0x801E4E80, 24, 0x14);
        EXPECT_EQ(out.v0, 24) << state;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address}) << state;
        EXPECT_EQ(mem.u32(at(0x4F68)), 9u);
    }
    world->set_state(0, 0, 23);
    const HandlerOutcome out = run_with_services(0x801E4E80, 24, 0x14, {{at(0x4F68), 4}});
    EXPECT_EQ(out.v0, 25);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::get_event_track_address, s60::post_actor_timed_motion_address}));
    EXPECT_EQ(out.calls[1].a1, 0x03480061u);
    EXPECT_EQ(world->recorded(1).stack[0], bits(3.0f));
    EXPECT_EQ(mem.u32(at(0x4F68)), 0u);
}

// Actors 2 and 17 wait, with no call, while their task has no object; the
// first call that finds it places the object and posts the motion.
TEST_F(ActorMachines99, Actors2And17WaitForTheirObjectThenStandAtTheirPlace) {
    // One row for each handler. The depth finds the actor's task and record in the chain, while
    // slot is the number its post carries, one less than the depth: depth 2 posts to slot 1, depth
    // 3 to slot 2.
    struct Case {
        uint32_t address, depth;
        float x, y, z;
        uint16_t angle;
        uint32_t slot, motion, p2;
        float value;
    };
    const Case cases[] = {{0x801E51CC, 2, -62.0f, 0.0f, 61.0f, 2830, 1, 0x02A80059, 256, 6.0f},
                          {0x801E56EC, 3, -36.0f, -23.0f, 36.0f, 0, 2, 0x03480063, 1, 1.0f}};
    for (const Case& c : cases) {
        const uint32_t task = EventCast::task(c.depth);
        // The object pointer at task + 0x24 is saved before it is zeroed, so the same object can
        // be put back for the second run.
        const uint32_t object = mem.u32(task + 0x24);
        mem.write_u32(task + 0x24, 0);
        HandlerOutcome out = run_with_services(c.address, 32, 0x1C);
        EXPECT_EQ(out.v0, 1) << std::hex << c.address;
        EXPECT_TRUE(out.calls.empty());
        mem.write_u32(task + 0x24, object);
        const uint32_t k = EventCast::kind(c.depth);
        // The 12 bytes from k + 4 are the three floats x, y and z, and the 2 bytes at k + 0x12 are
        // the angle.
        out = run_with_services(c.address, 32, 0x1C, {{k + 4, 12}, {k + 0x12, 2}});
        EXPECT_EQ(out.v0, 2) << std::hex << c.address;
        EXPECT_EQ(mem.f32(k + 4), c.x);
        EXPECT_EQ(mem.f32(k + 8), c.y);
        EXPECT_EQ(mem.f32(k + 0xC), c.z);
        EXPECT_EQ(mem.u16(k + 0x12), c.angle);
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::post_actor_motion_address});
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2, out.calls[0].a3}),
                  (std::vector<uint32_t>{c.slot, c.motion, 0, c.p2}));
        EXPECT_EQ(world->recorded(0).stack[0], bits(c.value));
    }
}

// Step 1 of state 17 with actor 17 not ready keeps the state and leaves the target alone.
TEST_F(ActorMachines99, Actor17SequenceStepOneWaitsForReadinessBeforeTheTargetSwitch) {
    mem.write_u32(at(0x5054), 1);
    // Starting at step 1, a refused readiness must end the call at once: one service asked, no
    // target set and the step still 1.
    world->set_answer(s60::event_actor17_is_ready_address, 0);
    HandlerOutcome out = run_with_services(0x801E5D28, 32, 0x1C);
    EXPECT_EQ(out.v0, 17);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor17_is_ready_address});
    EXPECT_EQ(mem.u32(at(0x5054)), 1u);
    world->set_answer(s60::event_actor17_is_ready_address, 1);
    out = run_with_services(0x801E5D28, 32, 0x1C, {{at(0x5054), 4}});
    // The state remains 17 although the step moves from 1 to 2, so progress shows in the word and
    // not in the returned state.
    EXPECT_EQ(out.v0, 17);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_actor17_is_ready_address, s60::event_actor17_set_target_address,
                                     s60::post_actor_timed_motion_address}));
    EXPECT_EQ(out.calls[1].a0, 0u);
    EXPECT_EQ(out.calls[2].a1, 0x03480079u);
    EXPECT_EQ(mem.u32(at(0x5054)), 2u);
}

// These handlers are run without an actor chain, so the plain base fixture is enough.
class Fades99 : public Section99Shots {};

// Fade state 6: nothing, not even the clock, while a fade runs; on its
// passing call the input block cleared, the black fade of 30 (mode 1), then sound 8.
TEST_F(Fades99, TheSecondFadeClearsTheInputBlockFadesThenPlaysSound8) {
    constexpr uint32_t input_block = 0x80089354, fade_busy = 0x801BBD54;
    // The clock is far past the 9,433,333 the handler waits for, so only the busy flag can hold it
    // here.
    world->set_clock_us(20'000'000);
    mem.write_u16(input_block, 3);
    mem.write_u8(fade_busy, 1);
    HandlerOutcome out = run_with_services(0x801E62D0, 24, 0x14);
    EXPECT_EQ(out.v0, 6);
    EXPECT_TRUE(out.calls.empty());
    mem.write_u8(fade_busy, 0);
    // One microsecond short of the limit: the clock is now asked but holds the state, and the
    // input block must keep its 3.
    world->set_clock_us(9'433'332);
    out = run_with_services(0x801E62D0, 24, 0x14);
    EXPECT_EQ(out.v0, 6);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(mem.u16(input_block), 3u);
    world->set_clock_us(9'433'333);
    uint32_t block_at_fade = 0xFFFF;
    world->stand_in_for(285, s285::start_event_screen_fade_address,
                        [&](uint8_t*, zephr_context*) { block_at_fade = mem.u16(input_block); });
    out = run_with_services(0x801E62D0, 24, 0x14, {{input_block, 2}});
    EXPECT_EQ(out.v0, 7);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::start_event_screen_fade_address,
                                     s285::play_event_sound_address}));
    EXPECT_EQ(block_at_fade, 0u) << "the input block is cleared before the fade starts";
    EXPECT_EQ(mem.u16(input_block), 0u);
    testbench::expect_screen_fade(out.calls[1], world->recorded(1), mem.u32(0x801D8D60), 0, 0, 0, 30, 1);
    EXPECT_EQ(out.calls[2].a0, 8u);
}

// State 7 of the message machine holds while no waits are armed.
TEST_F(Fades99, TheMessageWaitHoldsWhileNothingIsArmed) {
    // The call is repeated to show that waiting builds up nothing that would later let the state
    // pass.
    for (int call = 0; call < 3; ++call) EXPECT_EQ(run_with_services(0x801E6534, 24, 0x14).v0, 7);
}

}  // namespace
}  // namespace section99
