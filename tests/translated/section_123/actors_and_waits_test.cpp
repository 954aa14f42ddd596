// Section 123's actor set-up with its chain of six tasks, the placement of
// C1 with its sound, the starts of the colour transitions of actors 2 and 15
// with their stack words, the fade on the flag byte and the three-triple
// arm-waits, with the values of the event's own description.
#include <gtest/gtest.h>

#include "section123_fixture.h"
#include "velquora/game_globals.h"

namespace section123 {
namespace {

namespace g = velquora::globals;
using testbench::EventCast;
using testbench::GuestRange;

// Runs single event handlers of section 123 by address against a prepared guest world and compares
// what comes back. A test first sets the inputs a handler reads (track states, the clock, service
// answers, flag words or the chain of tasks), then runs it and checks v0, the order and arguments
// of the service calls, and the guest memory it changed. v0 is the state the event goes to next,
// so a handler that waits gives back its own state and is run again once one input has changed.
// Memory, states and answers carry over between the runs of a test, while the call list starts
// again with each run.
class Actors : public Section123Test {
protected:
    // The start call's a0..a3 and its three stack words.
    std::vector<uint32_t> start_words(size_t index) const {
        // The index counts calls within the latest run, as out.calls does, so these words have to
        // be read before another handler runs. Four arguments sit in registers and the fifth to
        // seventh on the stack.
        const auto& c = world->calls()[index];
        return {c.a0, c.a1, c.a2, c.a3, stack_word(index, 0), stack_word(index, 1), stack_word(index, 2)};
    }
};

TEST_F(Actors, SetUpBelowStateTwoCreatesNothing) {
    // The arguments are track, machine and state. State 1 is one short of the threshold, so the
    // handler asks for the track, gives back 1 and goes no further.
    world->set_state(3, 0, 1);
    // The range is the 0x200 bytes just below the handler's 24-byte frame, from sp - 0x218 up to
    // sp - 0x18. It goes with handlers that call the track service.
    const HandlerOutcome out = run_handler(0x801E57DC, 24, {{sp() - 24 - 0x200, 0x200}});
    EXPECT_EQ(out.v0, 1);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});
}

TEST_F(Actors, SetUpCreatesSixTasksEachUnderThePreviousWithTheOptionsBetween) {
    world->set_state(3, 0, 2);
    const HandlerOutcome out = run_handler(0x801E57DC, 24, {{sp() - 24 - 0x200, 0x200}});
    EXPECT_EQ(out.v0, 2);
    const uint32_t task = create_task_address;
    // The option calls sit between the creations, so the order here is part of the result: actor
    // 2's two options come after the first task, actor 15's after the second, actor 10's after the
    // third. The release and the sound follow the sixth task.
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::get_event_track_address, task, s60::event_actor02_set_option1_address,
                                     s60::event_actor02_set_option2_address, task,
                                     s60::event_actor15_set_option1_address, task,
                                     s60::event_actor10_set_option1_address, s60::event_actor10_set_option2_address,
                                     task, task, task, s60::release_event_actors_address,
                                     s285::play_event_sound_address}));
    // Creation n must name task n as its parent, which is the task that creation n - 1 should have
    // made. The sixth creation therefore hangs under C5.
    const auto creates = calls_of(task);
    const uint32_t descriptors[] = {0x801DAC5C, 0x801DAD14, 0x801DB360, 0x801DB184, 0x801DB300, 0x801DB320};
    for (uint32_t n = 0; n < 6; ++n) {
        EXPECT_EQ(creates[n].a0, EventCast::task(n)) << n;  // the anchor, then C1 .. C5
        EXPECT_EQ(creates[n].a1, descriptors[n]) << n;
    }
    // Indices count all the calls, with the track query at 0 and the first creation at 1. Actor
    // 2's options at 2 and 3 get 1, those of actors 15 and 10 at 5, 7 and 8 get 0, and the last
    // call is sound 8.
    EXPECT_EQ(out.calls[2].a0, 1u);
    EXPECT_EQ(out.calls[3].a0, 1u);
    EXPECT_EQ(out.calls[5].a0, 0u);
    EXPECT_EQ(out.calls[7].a0, 0u);
    EXPECT_EQ(out.calls[8].a0, 0u);
    EXPECT_EQ(out.calls.back().a0, 8u);
}

TEST_F(Actors, SetUpCreatesNoTaskUnderABrokenLink) {
    // The anchor, C1 and C2 can still act as parents, which makes three creations. The fourth
    // would need the missing task 3, so it and the two after it are skipped, yet the actors are
    // still released and the state still moves on to 2.
    cast.build_chain(2);  // no task below C2
    world->set_state(3, 0, 2);
    const HandlerOutcome out = run_handler(0x801E57DC, 24, {{sp() - 24 - 0x200, 0x200}});
    EXPECT_EQ(out.v0, 2);
    const auto creates = calls_of(create_task_address);
    ASSERT_EQ(creates.size(), 3u);
    for (uint32_t n = 0; n < 3; ++n) EXPECT_EQ(creates[n].a0, EventCast::task(n)) << n;
    EXPECT_EQ(calls_of(s60::release_event_actors_address).size(), 1u);
}

TEST_F(Actors, FirstPlacementWaitsForC1sObjectThenPlacesPostsOnceAndPlays507) {
    cast.remove_object(1);
    // These ranges match the fields checked further down: three words from +0x4 to +0xF and the
    // half-word at +0x12.
    const std::vector<GuestRange> kind = {{EventCast::kind(1) + 4, 12}, {EventCast::kind(1) + 0x12, 2}};
    HandlerOutcome out = run_handler(0x801E5908, 32, {}, 0x1C);
    // Without the object the handler gives back 2, its waiting state, and must neither place, post
    // nor play anything, since the same call is made again later.
    EXPECT_EQ(out.v0, 2);
    EXPECT_TRUE(out.calls.empty());
    cast.build_chain(6);
    out = run_handler(0x801E5908, 32, kind, 0x1C);
    EXPECT_EQ(out.v0, 3);
    // Comparing the raw word instead of the float pins positive zero, because -0.0f would compare
    // equal to 0.0f.
    EXPECT_EQ(mem.u32(EventCast::kind(1) + 0x4), 0u);
    EXPECT_EQ(mem.f32(EventCast::kind(1) + 0x8), 0.0f);
    EXPECT_EQ(mem.f32(EventCast::kind(1) + 0xC), -300.0f);
    EXPECT_EQ(mem.u16(EventCast::kind(1) + 0x12), 0u);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::post_actor_motion_address, s285::play_event_sound_address}));
    // The fifth argument, 10.0f, is a stack word and is compared by its bits. The actor argument
    // is 0 although the record placed is kind(1), so the two numberings differ by one here.
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2, out.calls[0].a3, stack_word(0, 0)}),
              (std::vector<uint32_t>{0, 0x03480028, 0, 256, bits(10.0f)}));
    EXPECT_EQ(out.calls[1].a0, 507u);
}

TEST_F(Actors, ActorFifteenIsPlacedOnEveryCallAndStartedOnceIdle) {
    const uint32_t k3 = EventCast::kind(3);
    const std::vector<GuestRange> kind = {{k3 + 4, 12}, {k3 + 0x12, 2}};
    // The placement checks come before the branch on idle and so hold for both answers. With 0 the
    // handler stays in state 8 after asking, with 1 it starts the actor and goes to 9.
    for (int idle : {0, 1}) {
        cast.build_chain(6);
        world->set_answer(s60::event_actor15_is_idle_address, idle);
        const HandlerOutcome out = run_handler(0x801E6590, 32, kind, 0x1C);
        EXPECT_EQ(out.v0, idle ? 9 : 8);
        // float_at reads the expected value from the section's own data, so this checks which
        // constant is used and not a number written in the test.
        EXPECT_EQ(mem.f32(k3 + 0x4), float_at(0x97D8));
        EXPECT_EQ(mem.f32(k3 + 0x8), 10.0f);
        EXPECT_EQ(mem.f32(k3 + 0xC), float_at(0x97DC));
        EXPECT_EQ(mem.u16(k3 + 0x12), 4096u);
        if (!idle) {
            EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor15_is_idle_address});
            continue;
        }
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_actor15_is_idle_address,
                                                               s60::event_actor15_start_address}));
        EXPECT_EQ(start_words(1), (std::vector<uint32_t>{1, 2, bits(0.5f), 254, 255, 1, 0}));
    }
}

TEST_F(Actors, ColourStartsOfActorFifteenPassTheirWordsAndSounds) {
    // Machine 1 is one short of 29 while machine 0 stands at 50. A handler that tested the wrong
    // machine would pass here and be caught by the 7.
    world->set_state(4, 1, 28);
    world->set_state(4, 0, 50);
    const std::vector<GuestRange> service = {{sp() - 32 - 0x200, 0x200}};
    HandlerOutcome out = run_handler(0x801E651C, 32, service, 0x1C);
    EXPECT_EQ(out.v0, 7);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});
    world->set_state(4, 1, 29);
    out = run_handler(0x801E651C, 32, service, 0x1C);
    EXPECT_EQ(out.v0, 8);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::get_event_track_address, s60::event_actor15_start_address,
                                                           s285::play_event_sound_address}));
    EXPECT_EQ(start_words(1), (std::vector<uint32_t>{1, 2, bits(2.0f), 0, 255, 1, 1}));
    EXPECT_EQ(out.calls[2].a0, 517u);

    out = run_handler(0x801E7044, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 44);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_actor15_start_address, s285::play_event_sound_address}));
    // Against the start before it, the fourth and fifth words have changed places, 0 and 255
    // becoming 255 and 0, and 2.0 has become 2.5. This handler asks for no track, so its start is
    // call 0 and not call 1.
    EXPECT_EQ(start_words(0), (std::vector<uint32_t>{1, 2, bits(2.5f), 255, 0, 1, 1}));
    EXPECT_EQ(out.calls[1].a0, 518u);
}

TEST_F(Actors, ActorTwoBusyWaitThenMotionStartCounterVariantAndSound) {
    // While the actor is busy the query must be the sole call. Anything posted before the test
    // would be posted again on each waiting frame.
    world->set_answer(s60::event_actor02_busy_address, 1);
    HandlerOutcome out = run_handler(0x801E60A4, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 18);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor02_busy_address});
    world->set_answer(s60::event_actor02_busy_address, 0);
    out = run_handler(0x801E60A4, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 19);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_actor02_busy_address, s60::post_actor_motion_address,
                                     s60::event_actor02_start_address, s60::start_event_frame_counter_address,
                                     s60::event_actor02_set_prop_variant_address, s285::play_event_sound_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1, out.calls[1].a2, out.calls[1].a3, stack_word(1, 0)}),
              (std::vector<uint32_t>{1, 0x02A80067, 0, 0, bits(2.0f)}));
    // The start is call 2, after the busy query and the motion post. The frame counter, the prop
    // variant and the sound then follow at 3, 4 and 5.
    EXPECT_EQ(start_words(2), (std::vector<uint32_t>{1, 1, bits(2.5f), 255, 0, 1, 1}));
    EXPECT_EQ(out.calls[3].a0, 3u);
    EXPECT_EQ(out.calls[3].a1, 9843u);
    EXPECT_EQ(out.calls[4].a0, 1u);
    EXPECT_EQ(out.calls[5].a0, 516u);
}

TEST_F(Actors, ClockGatedTimedMotionPostsOnItsFirstCall) {
    // Even at clock zero the reached query is made and the motion is posted in the same call. The
    // 18 it gives is the state in which the handler at 0x801E60A4 waits.
    world->set_clock_us(0);
    const HandlerOutcome out = run_handler(0x801E6044, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 18);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address,
                                                           s60::post_actor_timed_motion_address}));
    EXPECT_EQ(stack_word(1, 0), bits(1.0f));
}

TEST_F(Actors, TwoStepFlagTwoAlwaysWaits) {
    for (uint32_t handler : {0x801E6EE0u, 0x801E7350u}) {
        // Each handler has its own flag word and its own waiting state, 40 or 7, so both are
        // picked by address.
        const uint32_t flag = handler == 0x801E6EE0u ? at(0x8DB0) : at(0x8E74);
        const int32_t b = handler == 0x801E6EE0u ? 40 : 7;
        for (int ready : {0, 1})
            for (int busy : {0, 1}) {
                // The flag is written afresh for each of the four ready and busy combinations, so
                // no run depends on what an earlier one left there.
                mem.write_u32(flag, 2);
                // Both actors get the same answers, so the loop need not know which of them a
                // handler asks about.
                world->set_answer(s60::event_actor15_is_ready_address, ready);
                world->set_answer(s60::event_actor10_is_ready_address, ready);
                world->set_answer(s60::event_actor15_busy_address, busy);
                world->set_answer(s60::event_actor10_busy_address, busy);
                const HandlerOutcome out = run_handler(handler, 32, {}, 0x1C);
                EXPECT_EQ(out.v0, b) << std::hex << handler;
                EXPECT_EQ(mem.u32(flag), 2u);
                // Queries are allowed here. What flag value 2 rules out is a motion post of either
                // kind, whatever the actor answers.
                for (const auto& c : out.calls) {
                    EXPECT_NE(c.address, s60::post_actor_motion_address);
                    EXPECT_NE(c.address, s60::post_actor_timed_motion_address);
                }
            }
    }
}

// Built on the action fixture because the fade test uses record_once and run_framed and reads
// stack words back through recorded.
class FlagByteFade : public Section123Actions {};

TEST_F(FlagByteFade, FadeWaitsForTheByteThenForThreePointTwoSeconds) {
    // Both services are registered before the first run, since the fade's stack words are read
    // later through world->recorded.
    record_once(s285::start_event_screen_fade_address);
    record_once(s285::play_event_sound_address);
    mem.write_u32(g::event_task_word, 0x80520000);
    // A non-zero start value makes the later clear visible and shows that the waiting runs leave
    // the word alone.
    mem.write_u16(g::draw_control, 0x77);

    // The clock is already past 3.2 seconds, so the byte is the one thing that can hold the
    // handler back.
    mem.write_u8(g::screen_fade_busy_byte, 1);
    world->set_clock_us(5'000'000);
    HandlerOutcome out = run_framed(0x801E7DD0, 32, 0x1C);
    EXPECT_EQ(out.v0, 10);
    EXPECT_TRUE(out.calls.empty());  // the clock is never asked

    mem.write_u8(g::screen_fade_busy_byte, 0);
    // One microsecond short of the limit with the byte clear, so now the clock alone holds it.
    world->set_clock_us(3'199'999);
    out = run_framed(0x801E7DD0, 32, 0x1C);
    EXPECT_EQ(out.v0, 10);
    EXPECT_EQ(mem.u16(g::draw_control), 0x77u);

    world->set_clock_us(3'200'000);
    // Here the two bytes of draw_control are listed as a range, as this is the run that sets them
    // to 0.
    out = run_framed(0x801E7DD0, 32, 0x1C, {{g::draw_control, 2}});
    EXPECT_EQ(out.v0, 11);
    EXPECT_EQ(mem.u16(g::draw_control), 0u);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address,
                                                                s285::start_event_screen_fade_address,
                                                                s285::play_event_sound_address}));
    const auto& fade = out.calls[1];
    EXPECT_EQ((std::vector<uint32_t>{fade.a0, fade.a1, fade.a2, fade.a3}), (std::vector<uint32_t>{0x80520000, 0, 0, 0}));
    // The fade's fifth to seventh arguments are 15, 0 and 1. Its first is the task read from
    // event_task_word.
    EXPECT_EQ(world->recorded(1).stack[0], 15u);
    EXPECT_EQ(world->recorded(1).stack[1], 0u);
    EXPECT_EQ(world->recorded(1).stack[2], 1u);
    EXPECT_EQ(out.calls[2].a0, 10u);
}

class Waits : public Section123Test {};

TEST_F(Waits, ThreeTripleArmingArmsTheListInOrder) {
    // The triples differ in all three places, so a swapped word or a changed order would show.
    // Three triples of three words make the nine words compared below.
    write_waits(at(0x9110), {{1, 0, 5}, {2, 1, 6}, {3, 2, 7}});
    const HandlerOutcome out =
        run_handler(0x801E9270, 64, {std::begin(testbench::event_handler_call::wait_records),
                                     std::end(testbench::event_handler_call::wait_records)});
    EXPECT_EQ(out.v0, 94);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::arm_event_waits_address});
    EXPECT_EQ(out.calls[0].a0, 3u);
    for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(mem.u32(out.calls[0].a1 + 4 * i), mem.u32(at(0x9110) + 4 * i)) << i;
    // Byte 12 is word 3, the first word of the second triple. The literal 2 ties the copy to a
    // known value, where the loop above shows only that copy and source agree.
    EXPECT_EQ(mem.u32(out.calls[0].a1 + 12), 2u);
}

TEST_F(Waits, WaitAllAfterAClearWaitsOnEveryStep) {
    // One wait is armed first so that the clear handler has something to free. With no waits left,
    // the wait-all handler must keep giving 7 and not take an empty list as fulfilled.
    world->arm({{1, 0, 0}});
    run_handler(0x801E7FA4, 24, {std::begin(testbench::event_handler_call::wait_records),
                                 std::end(testbench::event_handler_call::wait_records)});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(run_handler(0x801E8034, 24, {{sp() - 24 - 0x200, 0x200}}).v0, 7);
}

}  // namespace
}  // namespace section123
