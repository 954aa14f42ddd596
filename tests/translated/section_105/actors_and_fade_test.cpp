// Section 105's actor machines and the white fade with the values of their
// tables: actor 1's sequences (the cut at 13,966,667 us, the one-time cue,
// the wait count and sound 580), its two-phase rise on the timer (4, 0);
// actor 2's parking place and its three height moves on the timer (4, 1);
// the input unblock before the fade and the wait for the fade to run out.
#include <gtest/gtest.h>

#include <vector>

#include "section105_runs.h"
#include "testbench/event_setup_checks.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"

namespace section105 {
namespace {

using testbench::EventCast;
namespace g = velquora::globals;

constexpr uint32_t actor1_step = 0x801E83B4, cue_done = 0x801E83B8, rise_phase = 0x801E83BC, wait_count = 0x801E83C0;
constexpr uint32_t actor2_step = 0x801E8468, actor2_start_y = 0x801E846C;
constexpr uint32_t busy1 = 0x801CE274, ready1 = 0x801CE284, busy2 = 0x801CEDD4;
constexpr uint32_t motion = 0x801CC470, timed = 0x801CC4D8;

class Actors : public Section105Run {
protected:
    void SetUp() override {
        Section105Run::SetUp();
        cast.build_chain(2);
        for (uint32_t a : {motion, timed, busy1, ready1, busy2}) world->record(60, a);
    }
    HandlerOutcome run_actor(uint32_t address, std::vector<GuestRange> allowed = {}) {
        for (uint32_t w : {actor1_step, cue_done, rise_phase, wait_count, actor2_step, actor2_start_y})
            allowed.push_back({w, 4});
        allowed.push_back({testbench::event_world::timer_slots, 32 * 16});
        allowed.push_back({testbench::event_world::timer_count, 4});
        return run_at(address, 32, 0x1C, std::move(allowed));
    }
    // Starts timer (4, b) `elapsed` microseconds before the clock `now`.
    void start_timer(uint32_t b, uint64_t elapsed, uint64_t now) {
        world->set_clock_us(now - elapsed);
        if (world->timer_slot(4, b) != 0) velquora::guest::call_guest(rdram(), &ctx, s60::stop_event_timer, 4u, b);
        velquora::guest::call_guest(rdram(), &ctx, s60::start_event_timer, 4u, b);
        world->set_clock_us(now);
        world->clear_log();
    }
    // The posts of the logged calls: {address, slot, id, p1, p2, value bits}.
    std::vector<std::vector<uint32_t>> posts() const {
        std::vector<std::vector<uint32_t>> out;
        for (size_t i = 0; i < world->calls().size(); ++i) {
            const testbench::ServiceCall& c = world->calls()[i];
            if (c.address == motion || c.address == timed)
                out.push_back({c.address, c.a0, c.a1, c.a2, c.a3, stack_word(i, 0)});
        }
        return out;
    }
    static std::vector<uint32_t> post(uint32_t kind, uint32_t slot, uint32_t id, uint32_t p2, float value) {
        return {kind, slot, id, 0, p2, bits(value)};
    }
};

// State 0 loads both actors' banks and binds slots 0 and 1 to their mailboxes.
TEST_F(Actors, SetUpBindsSlots0And1ToTheActorsMailboxes) {
    for (uint32_t a : {s60::load_bank_resources_address, s60::next_actor_slot_ok_address,
                       s60::bind_actor_motion_mailbox_address, s60::bind_actor_timed_motion_mailbox_address})
        world->record(60, a);
    const HandlerOutcome out = run_actor(0x801E5C3C);
    EXPECT_EQ(out.v0, 1);
    const testbench::ActorSlotBinding slots[2] = {{41, 0x801E0A48, 0x801DAC70, 0x801DAC74},
                                                  {45, 0x801E0A60, 0x801DAD28, 0x801DAD2C}};
    testbench::expect_actor_bindings(out.calls, slots);
}

// State 1 creates actor 1's task under the host task, sets actor 2's two
// options to 0, creates actor 2's task under actor 1's and releases the actors.
TEST_F(Actors, TasksOfBothActorsAreCreatedUnderTheHostChain) {
    for (uint32_t a : {s60::event_actor02_set_option1_address, s60::event_actor02_set_option2_address,
                       s60::release_event_actors_address})
        world->record(60, a);
    world->record(6, velquora::section_6::create_task_address);
    const uint32_t host = mem.u32(g::actor_layer_task);
    const HandlerOutcome out = run_actor(0x801E5CD0);
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{velquora::section_6::create_task_address, s60::event_actor02_set_option1_address,
                                     s60::event_actor02_set_option2_address, velquora::section_6::create_task_address,
                                     s60::release_event_actors_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{host, 0x801DAC5C}));
    EXPECT_EQ(out.calls[1].a0, 0u);
    EXPECT_EQ(out.calls[2].a0, 0u);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[3].a0, out.calls[3].a1}),
              (std::vector<uint32_t>{EventCast::task(1), 0x801DAD14}));
}

// Reaching 13,966,667 us cuts sequence 16 at any step: 17, nothing posted, the step kept.
TEST_F(Actors, Sequence16IsCutAtItsTimeWithoutPosting) {
    world->set_clock_us(13'966'667);
    for (uint32_t k : {0u, 5u, 11u}) {
        mem.write_u32(actor1_step, k);
        const HandlerOutcome out = run_actor(0x801E615C);
        EXPECT_EQ(out.v0, 17) << k;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address}) << k;
        EXPECT_EQ(mem.u32(actor1_step), k);
    }
}

// Before it, one step per call on the idle and ready tests; the twelfth gives 17.
TEST_F(Actors, Sequence16PostsItsElevenMotionsThenLeaves) {
    world->set_clock_us(13'966'666);
    world->set_answer(busy1, 0);
    world->set_answer(ready1, 1);
    mem.write_u32(actor1_step, 0);
    const std::vector<std::vector<uint32_t>> expected = {
        post(motion, 0, 0x410002B, 0, 5.0f), post(timed, 0, 0x410002E, 0, 5.0f), post(motion, 0, 0x410002E, 0, 3.0f),
        post(timed, 0, 0x3480043, 0, 5.0f),  post(motion, 0, 0x3480043, 0, 4.0f), post(timed, 0, 0x3480044, 0, 5.0f),
        post(motion, 0, 0x3480044, 0, 4.0f), post(timed, 0, 0x410002B, 0, 5.0f), post(motion, 0, 0x410002B, 0, 5.0f),
        post(timed, 0, 0x348005F, 0, 5.0f),  post(motion, 0, 0x348005F, 0, 3.0f)};
    for (uint32_t k = 0; k < 11; ++k) {
        EXPECT_EQ(run_actor(0x801E615C).v0, 16) << k;
        ASSERT_EQ(posts().size(), 1u) << k;
        EXPECT_EQ(posts()[0], expected[k]) << k;
        EXPECT_EQ(mem.u32(actor1_step), k + 1);
    }
    EXPECT_EQ(run_actor(0x801E615C).v0, 17);
    EXPECT_TRUE(posts().empty());
    // A failing condition changes nothing.
    mem.write_u32(actor1_step, 0);
    world->set_answer(busy1, 1);
    EXPECT_EQ(run_actor(0x801E615C).v0, 16);
    EXPECT_TRUE(posts().empty());
    EXPECT_EQ(mem.u32(actor1_step), 0u);
}

TEST_F(Actors, Sequence24PostsThreeMotionsAndLeavesTo25) {
    world->set_answer(busy1, 0);
    world->set_answer(ready1, 1);
    mem.write_u32(actor1_step, 0);
    const std::vector<std::vector<uint32_t>> expected = {post(motion, 0, 0x348007B, 0, 3.0f),
                                                         post(timed, 0, 0x3480045, 0, 5.0f),
                                                         post(motion, 0, 0x3480045, 0, 3.0f)};
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(run_actor(0x801E674C).v0, k == 2 ? 25 : 24) << k;
        ASSERT_EQ(posts().size(), 1u);
        EXPECT_EQ(posts()[0], expected[k]) << k;
    }
    EXPECT_EQ(mem.u32(actor1_step), 2u);
}

// State 21: sound 1414 once, on the first call before 14,466,667 us that finds
// actor 1 ready; at the time the placement and the motion.
TEST_F(Actors, State21PlaysItsCueOnceThenPlacesActor1) {
    mem.write_u32(cue_done, 0);
    world->set_clock_us(14'000'000);
    const struct {
        int ready;
        std::vector<uint32_t> sounds;
    } calls[] = {{0, {}}, {1, {1414}}, {1, {}}};
    for (const auto& c : calls) {
        world->set_answer(ready1, c.ready);
        EXPECT_EQ(run_actor(0x801E6580).v0, 21);
        EXPECT_EQ(world->sounds(), c.sounds) << c.ready;
    }
    EXPECT_EQ(mem.u32(cue_done), 1u);
    world->clear_log();
    world->set_clock_us(14'466'667);
    const uint32_t kind = EventCast::kind(1);
    EXPECT_EQ(run_actor(0x801E6580, {{kind + 4, 0xC}, {kind + 0x12, 2}}).v0, 22);
    EXPECT_EQ(mem.f32(kind + 4), -28.0f);
    EXPECT_EQ(mem.f32(kind + 8), 0.0f);
    EXPECT_EQ(mem.f32(kind + 0xC), 31.0f);
    EXPECT_EQ(mem.u16(kind + 0x12), 7168u);
    EXPECT_EQ(posts(), (std::vector<std::vector<uint32_t>>{post(motion, 0, 0x3480066, 1, 1.0f)}));
    EXPECT_TRUE(world->sounds().empty());
    // Entered at its time: placed at once, no sound.
    mem.write_u32(cue_done, 0);
    world->set_answer(ready1, 1);
    world->clear_log();
    EXPECT_EQ(run_actor(0x801E6580, {{kind + 4, 0xC}, {kind + 0x12, 2}}).v0, 22);
    EXPECT_TRUE(world->sounds().empty());
}

// Sub-step 1 of state 39 counts its calls; the 39th (38 not ready, then the
// posting one) plays sound 580.
TEST_F(Actors, WaitCountReaching39PlaysSound580) {
    world->set_clock_us(31'000'000);
    mem.write_u32(rise_phase, 0);
    mem.write_u32(actor1_step, 0);
    world->set_answer(busy1, 0);
    world->set_answer(ready1, 0);
    mem.write_u32(wait_count, 77);
    EXPECT_EQ(run_actor(0x801E6AAC).v0, 39);
    EXPECT_EQ(posts(), (std::vector<std::vector<uint32_t>>{post(motion, 0, 0x3480047, 0, 3.0f)}));
    EXPECT_EQ(mem.u32(wait_count), 0u);
    for (int call = 1; call <= 38; ++call) {
        EXPECT_EQ(run_actor(0x801E6AAC).v0, 39);
        EXPECT_TRUE(world->sounds().empty()) << call;
    }
    EXPECT_EQ(mem.u32(wait_count), 38u);
    world->set_answer(ready1, 1);
    world->clear_log();
    EXPECT_EQ(run_actor(0x801E6AAC).v0, 39);
    EXPECT_EQ(posts(), (std::vector<std::vector<uint32_t>>{post(timed, 0, 0x348006C, 0, 5.0f)}));
    EXPECT_EQ(mem.u32(wait_count), 39u);
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{580});
    EXPECT_EQ(mem.u32(actor1_step), 2u);
}

// The rise: at 32,966,667 us the timer (4, 0) starts; phase 1 h = s / 4 * 122,
// its end restarts the timer without a write; phase 2 h = s / 4 * 121 + 122 and its end gives 40.
TEST_F(Actors, RiseRunsTwoPhasesAndRestartsItsTimerWithoutAWrite) {
    mem.write_u32(actor1_step, 5);  // the sequence has ended
    mem.write_u32(rise_phase, 0);
    const uint32_t h = EventCast::kind(1) + 8;
    world->set_clock_us(32'966'666);
    EXPECT_EQ(run_actor(0x801E6AAC).v0, 39);
    EXPECT_EQ(mem.u32(rise_phase), 0u);
    world->set_clock_us(32'966'667);
    HandlerOutcome out = run_actor(0x801E6AAC);
    EXPECT_EQ(out.v0, 39);
    EXPECT_EQ(mem.u32(rise_phase), 1u);
    EXPECT_NE(world->timer_slot(4, 0), 0u);

    start_timer(0, 2'000'000, 35'000'000);
    EXPECT_EQ(run_actor(0x801E6AAC, {{h, 4}}).v0, 39);
    EXPECT_EQ(mem.f32(h), 2.0f / 4.0f * 122.0f);  // the divisor at +0x6CC8 is 1e6
    start_timer(0, 4'000'008, 37'000'000);
    const uint32_t before = mem.u32(h);
    out = run_actor(0x801E6AAC);
    EXPECT_EQ(out.v0, 39);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_timer_reached_seconds_address,
                                                                s60::stop_event_timer_address,
                                                                s60::start_event_timer_address}));
    EXPECT_EQ(mem.u32(h), before);
    EXPECT_EQ(mem.u32(rise_phase), 2u);

    start_timer(0, 1'000'000, 38'000'000);
    EXPECT_EQ(run_actor(0x801E6AAC, {{h, 4}}).v0, 39);
    EXPECT_EQ(mem.f32(h), 0.5f / 4.0f * 121.0f + 122.0f);  // the divisor at +0x6CD0 is 2e6
    start_timer(0, 4'000'008, 42'000'000);
    out = run_actor(0x801E6AAC);
    EXPECT_EQ(out.v0, 40);
    EXPECT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_timer_reached_seconds_address, s60::stop_event_timer_address}));
    EXPECT_EQ(world->timer_slot(4, 0), 0u);
}

// Actor 2 waits for its object, then is parked at x = 5120 until 20.6 s brings it in.
TEST_F(Actors, Actor2IsParkedFarOutUntilItsEntrance) {
    cast.remove_object(2);
    EXPECT_EQ(run_actor(0x801E6DDC).v0, 1);
    cast.build_chain(2);
    const uint32_t kind = EventCast::kind(2);
    EXPECT_EQ(run_actor(0x801E6DDC, {{kind + 4, 0xC}, {kind + 0x12, 2}}).v0, 2);
    EXPECT_EQ(mem.f32(kind + 4), 5120.0f);
    EXPECT_EQ(mem.f32(kind + 8), 145.0f);
    EXPECT_EQ(mem.f32(kind + 0xC), 42.0f);
    EXPECT_EQ(mem.u16(kind + 0x12), 3185u);
    world->set_clock_us(20'599'999);
    EXPECT_EQ(run_actor(0x801E6E84).v0, 2);
    EXPECT_EQ(mem.f32(kind + 4), 5120.0f);
    world->set_clock_us(20'600'000);
    EXPECT_EQ(run_actor(0x801E6E84, {{kind + 4, 0xC}, {kind + 0x12, 2}}).v0, 3);
    EXPECT_EQ(mem.f32(kind + 4), float_at(0x6CD8));
    EXPECT_EQ(mem.f32(kind + 8), float_at(0x6CDC));
    EXPECT_EQ(mem.f32(kind + 0xC), float_at(0x6CE0));
    EXPECT_EQ(posts(), (std::vector<std::vector<uint32_t>>{post(motion, 1, 0x2A80039, 256, 10.0f)}));
}

// Move 4: three counting calls, the waits for 27,966,667 and 30,966,667 us,
// two more calls and the stop; the height towards 25 while the new step is below 6.
TEST_F(Actors, Actor2DescendsTowards25UntilItsStepsRunOut) {
    const uint32_t h = EventCast::kind(2) + 8;
    mem.write_f32(h, 145.0f);
    world->set_clock_us(21'933'334);
    EXPECT_EQ(run_actor(0x801E6F6C).v0, 4);
    EXPECT_EQ(mem.u32(actor2_step), 0u);
    EXPECT_EQ(mem.f32(actor2_start_y), 145.0f);
    const float length = float_at(0x6D10);
    const auto expect_height = [&](uint64_t elapsed) {
        const float s = static_cast<float>(static_cast<double>(elapsed) / 1.0e6);  // the divisor at +0x6D08
        EXPECT_EQ(mem.f32(h), 145.0f + (25.0f - 145.0f) * (s / length)) << elapsed;
    };
    const struct {
        uint64_t now;
        uint32_t step_after;
        bool writes;
    } calls[] = {{21'950'000, 1, true},  {21'966'670, 2, true}, {21'983'334, 3, true}, {27'966'666, 3, true},
                 {27'966'667, 4, true},  {28'000'000, 5, true}, {30'966'666, 5, true}, {30'966'667, 6, false},
                 {31'000'000, 7, false}};
    for (const auto& c : calls) {
        mem.write_f32(h, -1.0f);
        world->set_clock_us(c.now);
        EXPECT_EQ(run_actor(0x801E6FE4, {{h, 4}}).v0, 4) << c.now;
        EXPECT_EQ(mem.u32(actor2_step), c.step_after) << c.now;
        if (c.writes) expect_height(c.now - 21'933'334);
        else EXPECT_EQ(mem.f32(h), -1.0f) << c.now;
    }
    const HandlerOutcome out = run_actor(0x801E6FE4);
    EXPECT_EQ(out.v0, 5);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::stop_event_timer_address});
}

// Moves 6 and 7: towards 147 and then 268 over 4 s each, the timer restarted
// from the height reached at 36,966,667 us; the end at 40,966,667 us.
TEST_F(Actors, Actor2RisesInTwoMovesOnItsRestartedTimer) {
    const uint32_t h = EventCast::kind(2) + 8;
    mem.write_f32(h, 26.0f);
    world->set_clock_us(32'966'667);
    EXPECT_EQ(run_actor(0x801E7158).v0, 6);
    EXPECT_EQ(posts(), (std::vector<std::vector<uint32_t>>{post(timed, 1, 0x2A80039, 0, 5.0f)}));
    EXPECT_EQ(mem.f32(actor2_start_y), 26.0f);
    EXPECT_EQ(mem.u32(actor2_step), 0u);

    world->set_answer(busy2, 0);
    world->set_clock_us(34'966'667);
    EXPECT_EQ(run_actor(0x801E71F4, {{h, 4}}).v0, 6);
    EXPECT_EQ(posts(), (std::vector<std::vector<uint32_t>>{post(motion, 1, 0x2A80039, 256, 10.0f)}));
    EXPECT_EQ(mem.u32(actor2_step), 1u);
    EXPECT_EQ(mem.f32(h), 26.0f + (147.0f - 26.0f) * (1.0f / 4.0f));  // 2 s over the divisor 2e6
    world->set_clock_us(36'966'667);
    const uint32_t reached = mem.u32(h);
    const HandlerOutcome out = run_actor(0x801E71F4);
    EXPECT_EQ(out.v0, 7);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address,
                                                                s60::stop_event_timer_address,
                                                                s60::start_event_timer_address}));
    EXPECT_EQ(mem.u32(h), reached);
    EXPECT_EQ(mem.u32(actor2_start_y), reached);

    const float h0 = mem.f32(actor2_start_y);
    world->set_clock_us(37'966'667);
    EXPECT_EQ(run_actor(0x801E7338, {{h, 4}}).v0, 7);
    EXPECT_EQ(mem.f32(h), h0 + (268.0f - h0) * (2.0f / 4.0f));  // 1 s over the divisor 0.5e6
    world->set_clock_us(40'966'667);
    EXPECT_EQ(run_actor(0x801E7338).v0, 8);
    EXPECT_EQ(world->timer_slot(4, 1), 0u);
}

// State 3 clears the input block before it starts the white fade of 60
// frames; state 4 waits while the fade is busy, and passes when no fade task was made.
TEST_F(Actors, WhiteFadeAfterTheInputUnblockThenTheWaitForIt) {
    uint32_t block_at_fade = 0xFFFF;
    world->stand_in_for(285, s285::start_event_screen_fade_address,
                        [&](uint8_t*, zephr_context* c) { block_at_fade = mem.u16(g::draw_control); c->r2 = 0; });
    mem.write_u16(g::draw_control, 0x1234);
    mem.write_u32(g::event_task_word, 0x80512340);
    const HandlerOutcome out = run_actor(0x801E7488, {{g::draw_control, 2}});
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(block_at_fade, 0u);
    ASSERT_EQ(out.calls.size(), 1u);
    testbench::expect_screen_fade(out.calls[0], world->recorded(0), 0x80512340, 255, 255, 255, 60, 1);
    mem.write_u8(g::screen_fade_busy_byte, 1);
    EXPECT_EQ(run_actor(0x801E74E0).v0, 4);
    mem.write_u8(g::screen_fade_busy_byte, 0);  // the fade has run out, or none was made
    EXPECT_EQ(run_actor(0x801E74E0).v0, 5);
}

}  // namespace
}  // namespace section105
