// Section 90's actor machines, fades and screen picture with the module's
// own numbers: the five-slot set-up, the task chain, the track-gated
// targets, the two-step cue of actor 1, actor 5's one-shot cue, the phase
// word stores, a placement, the fade at the start and the screen picture
// task's start and wait.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "section90_fixture.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"

namespace section90 {
namespace {

namespace eo = velquora::event_overlay;
namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::GuestRange;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }
std::vector<uint32_t> words(const testbench::ServiceCall& c) { return {c.a0, c.a1, c.a2, c.a3}; }

class Actors90 : public Section90Test {
protected:
    std::vector<GuestRange> below(uint32_t frame) const { return with_service_frames_below({}, frame); }
    HandlerOutcome run_gated(uint32_t address, std::vector<GuestRange> allowed = {}) {
        allowed.push_back({sp() - 32 - testbench::event_handler_call::service_frames, testbench::event_handler_call::service_frames});
        return run_handler(address, eo::gated_actions_frame_size, allowed, eo::gated_actions_frame_ra);
    }
    // The track-4 task at 0x80680000 and the chain of `count` tasks below it
    // (task n at 0x80680000 + 0x100n), each without objects.
    void build_chain(uint32_t count) {
        mem.write_u32(g::actor_layer_task, 0x80680000);
        for (uint32_t n = 0; n <= count; ++n) {
            mem.write_u32(0x80680000 + 0x100 * n + 8, n < count ? 0x80680000 + 0x100 * (n + 1) : 0);
            mem.write_u32(0x80680000 + 0x100 * n + 0x24, 0);
        }
    }
};

// Slots 0, 1, 2 and 4 load their bank (41, 54, 45, 87), count the slot and
// bind both mailboxes; slot 3 (actor 19) is bound between slots 2 and 4
// without a bank and without a count: four counts for five slots. 1.
TEST_F(Actors90, TheSetUpCountsFourSlotsAndBindsSlotThreeUncounted) {
    const HandlerOutcome out = run_gated(0x801E56F4);
    EXPECT_EQ(out.v0, 1);
    const struct {
        uint32_t slot;
        int bank;
        uint32_t record, motion, timed;
    } slots[] = {{0, 41, 0x801E0A48, 0x801DAC70, 0x801DAC74}, {1, 54, 0x801E0A60, 0x801DB89C, 0x801DB8A0},
                 {2, 45, 0x801E0A78, 0x801DAD28, 0x801DAD2C}, {3, -1, 0, 0x801DB7F8, 0x801DB7FC},
                 {4, 87, 0x801E0A90, 0x801DAF18, 0x801DAF1C}};
    size_t i = 0;
    for (const auto& s : slots) {
        if (s.bank >= 0) {
            ASSERT_LT(i + 1, out.calls.size());
            EXPECT_EQ(out.calls[i].address, s60::load_bank_resources_address) << s.slot;
            EXPECT_EQ((std::vector<uint32_t>{out.calls[i].a0, out.calls[i].a1}),
                      (std::vector<uint32_t>{static_cast<uint32_t>(s.bank), s.record}));
            EXPECT_EQ(out.calls[i + 1].address, s60::next_actor_slot_ok_address) << s.slot;
            i += 2;
        }
        ASSERT_LT(i + 1, out.calls.size());
        EXPECT_EQ(out.calls[i].address, s60::bind_actor_motion_mailbox_address) << s.slot;
        EXPECT_EQ((std::vector<uint32_t>{out.calls[i].a0, out.calls[i].a1}), (std::vector<uint32_t>{s.slot, s.motion}));
        EXPECT_EQ(out.calls[i + 1].address, s60::bind_actor_timed_motion_mailbox_address) << s.slot;
        EXPECT_EQ((std::vector<uint32_t>{out.calls[i + 1].a0, out.calls[i + 1].a1}), (std::vector<uint32_t>{s.slot, s.timed}));
        i += 2;
    }
    EXPECT_EQ(i, out.calls.size());
    EXPECT_EQ(calls_of(s60::next_actor_slot_ok_address).size(), 4u);
}

// The chain: actor 1's task under the track-4 task, each further actor's
// under the one before (actors 20, 2, 19, 5), actor 2's options cleared
// before its task, actor 5's option 3 set and options 1 and 2 cleared before
// its task; then the actors released. 2.
TEST_F(Actors90, TheTaskBuilderChainsTheFiveActorsAndReleasesThem) {
    build_chain(4);
    const HandlerOutcome out = run_gated(0x801E5818);
    EXPECT_EQ(out.v0, 2);
    const struct {
        uint32_t address, a0, a1;
    } expected[] = {{s6::create_task_address, 0x80680000, 0x801DAC5C},
                    {s6::create_task_address, 0x80680100, 0x801DB888},
                    {s60::event_actor02_set_option1_address, 0, 0},
                    {s60::event_actor02_set_option2_address, 0, 0},
                    {s6::create_task_address, 0x80680200, 0x801DAD14},
                    {s6::create_task_address, 0x80680300, 0x801DB7E4},
                    {s60::event_actor05_set_option3_address, 1, 0},
                    {s60::event_actor05_set_option1_address, 0, 0},
                    {s60::event_actor05_set_option2_address, 0, 0},
                    {s6::create_task_address, 0x80680400, 0x801DAF04},
                    {s60::release_event_actors_address, 0, 0}};
    ASSERT_EQ(out.calls.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(out.calls[i].address, expected[i].address) << i;
        if (expected[i].address == s60::release_event_actors_address) continue;  // no argument
        EXPECT_EQ(out.calls[i].a0, expected[i].a0) << i;
        if (expected[i].address == s6::create_task_address) {
            EXPECT_EQ(out.calls[i].a1, expected[i].a1) << i;
        }
    }
}

// Track 0's first machine below S: the target 0 only when the actor is
// ready, B either way; at S: the motion and the target 1 without asking, A.
TEST_F(Actors90, TrackGatedTargetsAskReadinessBelowTheirStateAndPostAtIt) {
    const struct {
        uint32_t address, ready, target;
        int32_t state, ready_answer, v0;
        bool posts;
        uint32_t slot, motion;
        float value;
    } cases[] = {
        {0x801E5A7C, s60::event_actor01_is_ready_address, s60::event_actor01_set_target_address, 6, 1, 6, false, 0, 0, 0},
        {0x801E5A7C, s60::event_actor01_is_ready_address, s60::event_actor01_set_target_address, 6, 0, 6, false, 0, 0, 0},
        {0x801E5A7C, s60::event_actor01_is_ready_address, s60::event_actor01_set_target_address, 7, 0, 9, true, 0, 0x03480055, 4.0f},
        {0x801E5A7C, s60::event_actor01_is_ready_address, s60::event_actor01_set_target_address, -8, 0, 6, false, 0, 0, 0},
        {0x801E6678, s60::event_actor20_is_ready_address, s60::event_actor20_set_target_address, 5, 1, 7, false, 0, 0, 0},
        {0x801E6678, s60::event_actor20_is_ready_address, s60::event_actor20_set_target_address, 6, 1, 17, true, 1, 0x03480083, 3.0f},
        {0x801E678C, s60::event_actor20_is_ready_address, s60::event_actor20_set_target_address, 9, 1, 17, false, 0, 0, 0},
        {0x801E678C, s60::event_actor20_is_ready_address, s60::event_actor20_set_target_address, 9, 0, 17, false, 0, 0, 0},
        {0x801E678C, s60::event_actor20_is_ready_address, s60::event_actor20_set_target_address, 10, 1, 21, true, 1, 0x03480087, 5.0f},
        {0x801E6840, s60::event_actor20_is_ready_address, s60::event_actor20_set_target_address, 12, 1, 21, false, 0, 0, 0},
        {0x801E6840, s60::event_actor20_is_ready_address, s60::event_actor20_set_target_address, 13, 0, 23, true, 1, 0x03480083, 2.0f},
    };
    for (const auto& c : cases) {
        world->set_state(0, 0, c.state);
        world->set_answer(c.ready, c.ready_answer);
        const HandlerOutcome out = run_motion_frame(c.address, below(32));
        EXPECT_EQ(out.v0, c.v0) << std::hex << c.address << std::dec << " state " << c.state;
        std::vector<uint32_t> expected{s60::get_event_track_address};
        if (c.posts) {
            expected.insert(expected.end(), {s60::post_actor_motion_address, c.target});
        } else {
            expected.push_back(c.ready);
            if (c.ready_answer != 0) expected.push_back(c.target);
        }
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << c.address << std::dec << " state " << c.state;
        if (c.posts) {
            EXPECT_EQ(words(out.calls[1]), (std::vector<uint32_t>{c.slot, c.motion, 0, 0}));
            EXPECT_EQ(stack_word(1, 0), bits(c.value));
            EXPECT_EQ(out.calls[2].a0, 1u);
        } else if (c.ready_answer != 0) {
            EXPECT_EQ(out.calls[2].a0, 0u);
        }
    }
}

// Actor 1's two-step cue on [+0x6A14]: phase 0 waits for readiness, then the
// target 0, the timed motion (0, 0x03480053, 0, 0, 5.0) and phase 1, still
// 10; phase 1 waits until the actor is free, then the motion (0, 0x03480053,
// 0, 0x100, 9.0) and 11; another phase 10 and nothing.
TEST_F(Actors90, TheTwoStepCueReturnsTenAsItMovesToItsSecondPhase) {
    const struct {
        uint32_t phase;
        uint32_t answer_address;
        int32_t answer;
        int32_t v0;
        uint32_t phase_after;
        std::vector<uint32_t> calls;
    } cases[] = {
        {0, s60::event_actor01_is_ready_address, 0, 10, 0, {s60::event_actor01_is_ready_address}},
        {0, s60::event_actor01_is_ready_address, 1, 10, 1,
         {s60::event_actor01_is_ready_address, s60::event_actor01_set_target_address, s60::post_actor_timed_motion_address}},
        {1, s60::event_actor01_busy_address, 1, 10, 1, {s60::event_actor01_busy_address}},
        {1, s60::event_actor01_busy_address, 0, 11, 1, {s60::event_actor01_busy_address, s60::post_actor_motion_address}},
        {2, s60::event_actor01_busy_address, 0, 10, 2, {}},
    };
    for (const auto& c : cases) {
        mem.write_u32(at(0x6A14), c.phase);
        world->set_answer(c.answer_address, c.answer);
        const HandlerOutcome out = run_handler(0x801E5B94, 32, with_service_frames_below({{at(0x6A14), 4}}, 32), 0x1C);
        EXPECT_EQ(out.v0, c.v0) << c.phase << " " << c.answer;
        EXPECT_EQ(mem.u32(at(0x6A14)), c.phase_after) << c.phase << " " << c.answer;
        ASSERT_EQ(call_addresses(out.calls), c.calls) << c.phase << " " << c.answer;
        if (c.calls.size() == 3) {
            EXPECT_EQ(out.calls[1].a0, 0u);
            EXPECT_EQ(words(out.calls[2]), (std::vector<uint32_t>{0, 0x03480053, 0, 0}));
            EXPECT_EQ(stack_word(2, 0), bits(5.0f));
        }
        if (c.v0 == 11) {
            EXPECT_EQ(words(out.calls[1]), (std::vector<uint32_t>{0, 0x03480053, 0, 0x100}));
            EXPECT_EQ(stack_word(1, 0), bits(9.0f));
        }
    }
}

// State 28's two steps on [+0x6A14]: step 0 posts the timed motion (0,
// 0x0348005C, 0, 0, 5.0) once actor 1 is ready and stores 1, keeping 28;
// step 1 posts (0, 0x0348005C, 0, 0x100, 10.0) once it is idle and gives
// 29, so the two motions are at least a frame apart; any other step value
// does nothing and keeps 28.
TEST_F(Actors90, StateTwentyEightPostsItsTwoMotionsOnSeparateCalls) {
    const uint32_t ready = s60::event_actor01_is_ready_address, busy = s60::event_actor01_busy_address;
    const struct {
        uint32_t step;
        uint32_t answer_address;
        int32_t answer;
        int32_t v0;
        uint32_t step_after;
        std::vector<uint32_t> calls;
    } cases[] = {
        {0, ready, 0, 28, 0, {ready}},
        {0, ready, 1, 28, 1, {ready, s60::post_actor_timed_motion_address}},
        {1, busy, 1, 28, 1, {busy}},
        {1, busy, 0, 29, 1, {busy, s60::post_actor_motion_address}},
        {2, busy, 0, 28, 2, {}},
        {7, ready, 1, 28, 7, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        mem.write_u32(at(0x6A14), c.step);
        world->set_answer(c.answer_address, c.answer);
        const HandlerOutcome out = run_handler(0x801E61C4, 32, with_service_frames_below({{at(0x6A14), 4}}, 32), 0x1C);
        EXPECT_EQ(out.v0, c.v0) << c.answer;
        EXPECT_EQ(mem.u32(at(0x6A14)), c.step_after) << c.answer;
        ASSERT_EQ(call_addresses(out.calls), c.calls) << c.answer;
        if (c.calls.size() == 2) {
            const bool timed = c.step == 0;
            EXPECT_EQ(words(out.calls[1]), (std::vector<uint32_t>{0, 0x0348005C, 0, timed ? 0u : 0x100u}));
            EXPECT_EQ(stack_word(1, 0), bits(timed ? 5.0f : 10.0f));
        }
    }
}

// State 15 waits on track 0's first machine: at 11 it keeps 15 with no
// call but the track's; at 12 it posts (0, 0x03480056, 0, 0, 5.0), sets
// actor 1's target 1 and goes straight to 17.
TEST_F(Actors90, StateFifteenJumpsToSeventeenAtTrackStateTwelve) {
    for (const int32_t track_state : {11, 12}) {
        world->set_state(0, 0, track_state);
        const HandlerOutcome out = run_gated(0x801E5D80);
        std::vector<testbench::ServiceCall> calls;
        for (const auto& c : out.calls)
            if (c.address != s60::get_event_track_address) calls.push_back(c);
        if (track_state == 11) {
            EXPECT_EQ(out.v0, 15);
            EXPECT_TRUE(calls.empty());
            continue;
        }
        EXPECT_EQ(out.v0, 17);
        ASSERT_EQ(call_addresses(calls),
                  (std::vector<uint32_t>{s60::post_actor_motion_address, s60::event_actor01_set_target_address}));
        EXPECT_EQ(words(calls[0]), (std::vector<uint32_t>{0, 0x03480056, 0, 0}));
        EXPECT_EQ(calls[1].a0, 1u);
    }
}

// State 2: while actor 1's task has no object, 2 and no writes; with its
// object, on one call the placement (5120, [+0x7150], [+0x7154]; yaw 0),
// the motion (0, 0x03480054, 0, 1, 1.0), option 1 and target set to 1; 3.
TEST_F(Actors90, StateTwoPlacesActorOneOnceItsObjectExists) {
    build_chain(1);
    HandlerOutcome out = run_handler(0x801E58F8, 32, with_service_frames_below({}, 32), 0x1C);
    EXPECT_EQ(out.v0, 2);
    EXPECT_TRUE(out.calls.empty());
    constexpr uint32_t object = 0x80690000, record = 0x80690100;
    mem.write_u32(0x80680100 + 0x24, object);
    mem.write_u32(object + 0x2C, record);
    out = run_handler(0x801E58F8, 32, with_service_frames_below({{record + 4, 12}, {record + 0x12, 2}}, 32), 0x1C);
    EXPECT_EQ(out.v0, 3);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::post_actor_motion_address, s60::event_actor01_set_option1_address,
                                     s60::event_actor01_set_target_address}));
    EXPECT_EQ((std::vector<float>{mem.f32(record + 4), mem.f32(record + 8), mem.f32(record + 0xC)}),
              (std::vector<float>{5120.0f, float_at(0x7150), float_at(0x7154)}));
    EXPECT_EQ(mem.u16(record + 0x12), 0u);
    EXPECT_EQ(words(out.calls[0]), (std::vector<uint32_t>{0, 0x03480054, 0, 1}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[2].a0}), (std::vector<uint32_t>{1, 1}));
}

// Actor 2's sequence of state 9 on [+0x6B38]: step 0 from 49.133331 s the
// motion (2, 0x02A80061, 0, 0, 3.0), step 1; step 1 once ready the motion
// (2, 0x02A80062, 0, 0, 3.0) and option 3 set to 1 through its guest
// address, step 2; step 2 once ready (2, 0x02A80063, 0, 0x100, 3.0), step 3;
// step 3 and above nothing. Always 9.
TEST_F(Actors90, ActorTwosSequenceAdvancesOneStepPerCallAndStaysInNine) {
    const uint32_t ready = s60::event_actor02_is_ready_address, option3 = s60::event_actor02_set_option3_address;
    world->record(60, option3);
    const struct {
        uint32_t step;
        uint64_t clock;
        int32_t ready_answer;
        uint32_t step_after;
        std::vector<uint32_t> calls;
        uint32_t motion, p2;
    } cases[] = {
        {0, 49'133'330, 1, 0, {s60::event_clock_reached_us_address}, 0, 0},
        {0, 49'133'331, 1, 1, {s60::event_clock_reached_us_address, s60::post_actor_motion_address}, 0x02A80061, 0},
        {1, 60'000'000, 0, 1, {ready}, 0, 0},
        {1, 60'000'000, 1, 2, {ready, s60::post_actor_motion_address, option3}, 0x02A80062, 0},
        {2, 60'000'000, 1, 3, {ready, s60::post_actor_motion_address}, 0x02A80063, 0x100},
        {3, 60'000'000, 1, 3, {}, 0, 0},
        {9, 60'000'000, 1, 9, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        mem.write_u32(at(0x6B38), c.step);
        world->set_clock_us(c.clock);
        world->set_answer(ready, c.ready_answer);
        const HandlerOutcome out = run_handler(0x801E7004, 32, with_service_frames_below({{at(0x6B38), 4}}, 32), 0x1C);
        EXPECT_EQ(out.v0, 9);
        EXPECT_EQ(mem.u32(at(0x6B38)), c.step_after);
        ASSERT_EQ(call_addresses(out.calls), c.calls);
        if (c.motion != 0) {
            const size_t post = 1;
            EXPECT_EQ(words(out.calls[post]), (std::vector<uint32_t>{2, c.motion, 0, c.p2}));
            EXPECT_EQ(stack_word(post, 0), bits(3.0f));
        }
        if (c.calls.size() == 3) {
            EXPECT_EQ(out.calls[2].a0, 1u);
        }
    }
}

// Actor 2's placements on its chain (depth 3): state 3 from 39.599998 s at
// ([+0x7160], 0, [+0x7164]) yaw 6144 with the timed motion (2, 0x03480042,
// 0, 0, 5.0), staying in 3; then once idle (2, 0x02A80060, 0, 0, 1.5) and 4.
// State 5 from 44.033332 s at (0, 0, [+0x7168]) yaw 6144 without a post,
// and from 46.533332 s the timed motion, 6; it never asks the actor.
TEST_F(Actors90, ActorTwosPlacementsRunInTwoSteps) {
    build_chain(3);
    constexpr uint32_t object = 0x80690000, record = 0x80690100;
    mem.write_u32(0x80680300 + 0x24, object);
    mem.write_u32(object + 0x2C, record);
    const std::vector<GuestRange> writes =
        with_service_frames_below({{at(0x6B38), 4}, {record + 4, 12}, {record + 0x12, 2}}, 32);
    const auto run = [&](uint32_t address) { return run_handler(address, 32, writes, 0x1C); };
    const auto position = [&] {
        return std::vector<float>{mem.f32(record + 4), mem.f32(record + 8), mem.f32(record + 0xC)};
    };
    mem.write_u32(at(0x6B38), 0);
    world->set_clock_us(39'599'997);
    EXPECT_EQ(run(0x801E6BCC).v0, 3);
    EXPECT_EQ(mem.u32(at(0x6B38)), 0u);
    world->set_clock_us(39'599'998);
    HandlerOutcome out = run(0x801E6BCC);
    EXPECT_EQ(out.v0, 3);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::post_actor_timed_motion_address}));
    EXPECT_EQ(words(out.calls[1]), (std::vector<uint32_t>{2, 0x03480042, 0, 0}));
    EXPECT_EQ(position(), (std::vector<float>{float_at(0x7160), 0.0f, float_at(0x7164)}));
    EXPECT_EQ(mem.u16(record + 0x12), 6144u);
    world->set_answer(s60::event_actor02_busy_address, 1);
    EXPECT_EQ(run(0x801E6BCC).v0, 3);
    world->set_answer(s60::event_actor02_busy_address, 0);
    out = run(0x801E6BCC);
    EXPECT_EQ(out.v0, 4);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_actor02_busy_address, s60::post_actor_motion_address}));
    EXPECT_EQ(words(out.calls[1]), (std::vector<uint32_t>{2, 0x02A80060, 0, 0}));
    EXPECT_EQ(stack_word(1, 0), bits(1.5f));

    mem.write_u32(at(0x6B38), 0);
    world->set_clock_us(44'033'332);
    out = run(0x801E6D5C);
    EXPECT_EQ(out.v0, 5);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(position(), (std::vector<float>{0.0f, 0.0f, float_at(0x7168)}));
    world->set_clock_us(46'533'331);
    EXPECT_EQ(run(0x801E6D5C).v0, 5);
    world->set_clock_us(46'533'332);
    out = run(0x801E6D5C);
    EXPECT_EQ(out.v0, 6);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::post_actor_timed_motion_address}));
    EXPECT_EQ(out.calls[0].a1, 46'533'332u);
}

// Actor 5's cue: 4 before, at and after 49.133331 s; the motion (4,
// 0x03480090, 0, 0x100, 3.0) exactly once, at the first call from that time,
// which sets the latch; with the latch set the clock is not asked.
TEST_F(Actors90, ActorFivesCueIsPostedOnceAndNeverLeavesItsState) {
    mem.write_u32(at(0x6BD0), 0);
    const std::vector<GuestRange> allowed = with_service_frames_below({{at(0x6BD0), 4}}, 32);
    const struct {
        uint64_t clock;
        std::vector<uint32_t> calls;
        uint32_t latch;
    } steps[] = {{49'133'330, {s60::event_clock_reached_us_address}, 0},
                 {49'133'331, {s60::event_clock_reached_us_address, s60::post_actor_motion_address}, 1},
                 {49'133'331, {}, 1},
                 {60'000'000, {}, 1}};
    size_t posts = 0;
    for (const auto& s : steps) {
        world->set_clock_us(s.clock);
        const HandlerOutcome out = run_motion_frame(0x801E7780, allowed);
        EXPECT_EQ(out.v0, 4) << s.clock;
        ASSERT_EQ(call_addresses(out.calls), s.calls) << s.clock;
        EXPECT_EQ(mem.u32(at(0x6BD0)), s.latch) << s.clock;
        if (s.calls.size() == 2) {
            ++posts;
            EXPECT_EQ(out.calls[0].a1, 49'133'331u);
            EXPECT_EQ(words(out.calls[1]), (std::vector<uint32_t>{4, 0x03480090, 0, 0x100}));
            EXPECT_EQ(stack_word(1, 0), bits(3.0f));
        }
    }
    EXPECT_EQ(posts, 1u);
}

// The phase-word stores: 0x801E6BB4 stores 0 into [+0x6B38] and returns 3;
// 0x801E6D20 does it only when actor 2 is ready (5), else 4 and the word kept.
TEST_F(Actors90, ThePhaseWordOfTheActorTwoMachineIsClearedByTheStoreAndByReadiness) {
    const struct {
        uint32_t address;
        int32_t ready, v0;
        bool clears;
    } cases[] = {{0x801E6BB4, 0, 3, true}, {0x801E6D20, 0, 4, false}, {0x801E6D20, 1, 5, true}};
    for (const auto& c : cases) {
        mem.write_u32(at(0x6B38), 0x99);
        world->set_answer(s60::event_actor02_is_ready_address, c.ready);
        const bool framed = c.address == 0x801E6D20;
        const std::vector<GuestRange> allowed{{at(0x6B38), 4}};
        const HandlerOutcome out = framed ? run_gated(c.address, allowed) : run_handler(c.address, 0, allowed);
        EXPECT_EQ(out.v0, c.v0) << std::hex << c.address;
        EXPECT_EQ(mem.u32(at(0x6B38)), c.clears ? 0u : 0x99u) << std::hex << c.address;
    }
}

// Actor 2's placement 0x801E6ACC: chain position 3 gets (5120.0, 0.0,
// -39.0) and yaw 3185, then the motion (2, 0x02A80060, 0, 0, 1.0), 2; with no
// first object 1 and nothing posted.
TEST_F(Actors90, ActorTwosGuardedPlacementPlacesThenPostsOrWaitsForItsObject) {
    build_chain(3);
    constexpr uint32_t object = 0x80690000, record = 0x80690100;
    HandlerOutcome out = run_motion_frame(0x801E6ACC, below(32));
    EXPECT_EQ(out.v0, 1);
    EXPECT_EQ(calls_of(s60::post_actor_motion_address).size(), 0u);
    mem.write_u32(0x80680300 + 0x24, object);
    mem.write_u32(object + 0x2C, record);
    out = run_motion_frame(0x801E6ACC, with_service_frames_below({{record + 4, 12}, {record + 0x12, 2}}, 32));
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ((std::vector<float>{mem.f32(record + 4), mem.f32(record + 8), mem.f32(record + 0xC)}),
              (std::vector<float>{5120.0f, 0.0f, -39.0f}));
    EXPECT_EQ(mem.u16(record + 0x12), 3185u);
    const auto posts = calls_of(s60::post_actor_motion_address);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(words(posts[0]), (std::vector<uint32_t>{2, 0x02A80060, 0, 0}));
}

// The fade at the start: 0 while a fade runs (the clock not asked) and
// before 0.5 s; at 0.5 s with no fade the input block released and a black
// fade of 30 frames in mode 2 under the event task, 1. Its wait: 1 while the
// fade runs, then the input block released again and 2.
TEST_F(Actors90, TheStartFadeWaitsForHalfASecondWithNoFadeRunning) {
    constexpr uint32_t event_task = 0x806A0000;
    mem.write_u32(g::event_task_word, event_task);
    const struct {
        uint32_t address;
        uint8_t fade;
        uint64_t clock;
        int32_t v0;
        std::vector<uint32_t> calls;
        bool unblocks;
        uint32_t duration = 30, mode = 2;
    } cases[] = {
        {0x801E7828, 1, 1'000'000, 0, {}, false},
        {0x801E7828, 0, 499'999, 0, {s60::event_clock_reached_us_address}, false},
        {0x801E7828, 0, 500'000, 1, {s60::event_clock_reached_us_address, s285::start_event_screen_fade_address}, true},
        {0x801E78B0, 1, 0, 1, {}, false},
        {0x801E78B0, 0, 0, 2, {}, true},
        // The late fade: a running fade holds it past 65.366668 s, the clock unasked.
        {0x801E7A18, 1, 70'000'000, 8, {}, false},
        {0x801E7A18, 0, 65'366'667, 8, {s60::event_clock_reached_us_address}, false},
        {0x801E7A18, 0, 65'366'668, 9, {s60::event_clock_reached_us_address, s285::start_event_screen_fade_address}, true, 60, 1},
        {0x801E7AA0, 1, 0, 9, {}, false},
        {0x801E7AA0, 0, 0, 10, {}, false},
    };
    for (const auto& c : cases) {
        mem.write_u8(g::screen_fade_busy_byte, c.fade);
        mem.write_u16(g::input_block_half, 2);
        world->set_clock_us(c.clock);
        const bool framed = c.address == 0x801E7828 || c.address == 0x801E7A18;
        const std::vector<GuestRange> allowed = with_service_frames_below({{g::input_block_half, 2}}, 40);
        const HandlerOutcome out = run_handler(c.address, framed ? eo::fade_frame_size : 0, allowed, eo::fade_frame_ra);
        EXPECT_EQ(out.v0, c.v0) << std::hex << c.address << std::dec << " at " << c.clock;
        ASSERT_EQ(call_addresses(out.calls), c.calls) << std::hex << c.address << std::dec << " at " << c.clock;
        EXPECT_EQ(mem.u16(g::input_block_half), c.unblocks ? 0u : 2u) << std::hex << c.address;
        if (c.calls.size() == 2) {
            EXPECT_EQ(words(out.calls[1]), (std::vector<uint32_t>{event_task, 0, 0, 0}));
            EXPECT_EQ((std::vector<uint32_t>{stack_word(1, 0), stack_word(1, 1), stack_word(1, 2)}),
                      (std::vector<uint32_t>{c.duration, 0, c.mode}));
            EXPECT_EQ(out.calls[0].a1, c.address == 0x801E7A18 ? 65'366'668u : 500'000u);
        }
    }
}

// The screen picture task's start and wait on the event runtime's own
// routines: the starts return B (3, 6) while the capture block 0x8005CD48 is
// non-zero, creating nothing; the waits return A (5, 8) once no picture task
// runs (flag 0x801DA514 zero), B (4, 7) while one does.
class ScreenTask90 : public Actors90 {
protected:
    std::vector<uint32_t> live_services() const override {
        return {s60::start_screen_capture_fade_address, s60::screen_capture_idle_address};
    }
};

TEST_F(ScreenTask90, StartsWaitWhileCaptureIsBlockedAndWaitsEndWithThePictureTask) {
    constexpr uint32_t capture_flag = 0x801DA514;
    mem.write_u32(g::graphics_capture_block, 1);
    mem.write_u16(g::input_block_half, 0);
    for (const auto& [address, b] : {std::pair{0x801E791Cu, 3}, std::pair{0x801E79B8u, 6}}) {
        const HandlerOutcome out = run_handler(address, 24, below(24));
        EXPECT_EQ(out.v0, b) << std::hex << address;
        EXPECT_EQ(calls_of(s6::create_task_address).size(), 0u);
        EXPECT_EQ(mem.u16(g::input_block_half), 0u);
    }
    const struct {
        uint32_t address, flag;
        int32_t v0;
    } waits[] = {{0x801E794C, 1, 4}, {0x801E794C, 0, 5}, {0x801E79E8, 1, 7}, {0x801E79E8, 0, 8}};
    for (const auto& w : waits) {
        mem.write_u32(capture_flag, w.flag);
        const HandlerOutcome out = run_handler(w.address, 24, below(24));
        EXPECT_EQ(out.v0, w.v0) << std::hex << w.address << " flag " << w.flag;
    }
}

}  // namespace
}  // namespace section90
