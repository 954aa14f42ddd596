// Section 81's actor machines: the family rows through their checks, the
// four-actor binding and chain, actor 1's walk with its footsteps, actor
// 12's motion scripts on the phase word, and the placements of actor 7.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "section81_fixture.h"
#include "testbench/event_cast.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/section_081_rows.h"
#include "velquora/event_overlay/step_word_script.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "velquora/section_285.h"

namespace section81 {
namespace {

namespace rows = velquora::event_overlay::section_81;
namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::EventCast;
using testbench::event_family::bits;

// Fixture for the handlers that run against a built actor chain. The base set-up runs first, then
// the positional sound service is recorded, so that a footstep shows up in the call lists the
// tests compare.
class Actors81 : public Section81Test {
protected:
    void SetUp() override {
        Section81Test::SetUp();
        world->record(285, s285::play_positional_sound_address);
    }
};

// Each table holds rows of one handler shape, so one check per family covers its handlers. The
// module_flag rows have no shared check here and are tested inline.
TEST_F(Actors81, ActorGatesStepsClockMotionsPlacementsAndWordClears) {
    for (const auto& row : rows::actor_gate) check_actor_gate(row);
    for (const auto& row : rows::actor_step) check_actor_step(row);
    for (const auto& row : rows::clock_motion_gate) check_clock_motion_gate(row);
    for (const auto& row : rows::placement) check_placement(row);
    for (const auto& row : rows::module_flag) {
        // The word starts at 3, not 0, so that a handler which stores nothing fails the
        // cleared-word check below.
        mem.write_u32(row.word, 3);
        const HandlerOutcome out = run_handler(row.address, 0, {{row.word, 4}});
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(mem.u32(row.word), 0u) << std::hex << row.address;
        // This checks the row itself, not the handler: a row naming another word could pass the
        // run above and still leave the motion scripts' phase uncleared.
        EXPECT_EQ(row.word, at(0x91CC)) << "every clear is of the script phase word";
        EXPECT_TRUE(out.calls.empty());
    }
}

// Actor 1's walk in state 3, by phase word, z, and the actor's answers.
TEST_F(Actors81, ActorOnesWalkPostsTheStopBelowMinus28AndLeavesWithTheLastFootstep) {
    // The walk keeps its phase in its own word at 0x90A0. The motion scripts further down use the
    // one at 0x91CC.
    const uint32_t phase = at(0x90A0);
    // The actor's record: the tests read its position as floats at +4, +8 and +0xC, and a halfword
    // at +0x12.
    const uint32_t kind = EventCast::kind(1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One run of the walk handler: the phase, z and service answers going in, then the returned
    // state, the phase left behind and the exact order of service calls.
    struct Case {
        uint32_t phase;
        float z;
        uint32_t step_frame;  // the walk frame the motion test answers 1 for (0: none)
        int32_t busy;
        int32_t result;
        uint32_t phase_after;
        std::vector<uint32_t> calls;
        uint32_t loudness;    // module offset of the footstep's loudness (0: no footstep)
    };
    const uint32_t is = s60::event_actor01_motion_is_address, timed = s60::post_actor_timed_motion_address,
                   step = s285::play_positional_sound_address, busy = s60::event_actor01_busy_address;
    // In phase 0, z must be strictly below -28 to post the stop: -28.0 and NaN post nothing, while
    // -28.5 posts it and sets phase 1. The footstep test follows in the same call either way.
    // Frame 12 is asked first, and 30 only if 12 answers 0. Phase 1 asks busy alone; once idle it
    // plays the last footstep with the loudness at 0x9DCC and returns 4. Phase 2 calls nothing and
    // stays in state 3.
    const Case cases[] = {
        {0, -28.0f, 0, 0, 3, 0, {is, is}, 0},
        {0, -28.0f, 12, 0, 3, 0, {is, step}, 0x9DC8},
        {0, -28.0f, 30, 0, 3, 0, {is, is, step}, 0x9DC8},
        {0, nan, 0, 0, 3, 0, {is, is}, 0},
        {0, -28.5f, 0, 0, 3, 1, {timed, is, is}, 0},
        {0, -28.5f, 12, 0, 3, 1, {timed, is, step}, 0x9DC8},
        {1, -40.0f, 12, 1, 3, 1, {busy}, 0},
        {1, -40.0f, 12, 0, 4, 1, {busy, step}, 0x9DCC},
        {2, -40.0f, 12, 0, 3, 2, {}, 0},
    };
    uint32_t step_frame = 0;
    world->stand_in_for(60, is, [&step_frame](uint8_t*, zephr_context* call) {
        // The second argument is the frame asked about. With step_frame 12 the first question
        // answers 1; with 0 neither 12 nor 30 matches, so both answer 0.
        call->r2 = static_cast<uint32_t>(call->r5) == step_frame ? 1 : 0;
    });
    for (const Case& c : cases) {
        cast.build_chain(4);
        mem.write_u32(phase, c.phase);
        mem.write_f32(kind + 0xC, c.z);
        world->set_answer(busy, c.busy);
        step_frame = c.step_frame;
        const std::string at_case = "phase " + std::to_string(c.phase) + " z " + std::to_string(c.z) + " frame " +
                                    std::to_string(c.step_frame) + " busy " + std::to_string(c.busy);
        const HandlerOutcome out = run_handler(0x801E3E2C, eo::motion_frame_size, {{phase, 4}}, eo::motion_frame_ra);
        EXPECT_EQ(out.v0, c.result) << at_case;
        EXPECT_EQ(mem.u32(phase), c.phase_after) << at_case;
        // This must stop the test on a mismatch, since the loop below chooses its checks by call
        // address and position.
        ASSERT_EQ(call_addresses(out.calls), c.calls) << at_case;
        for (size_t i = 0; i < out.calls.size(); ++i) {
            const testbench::ServiceCall& call = out.calls[i];
            if (call.address == timed) {
                EXPECT_EQ((std::vector<uint32_t>{call.a0, call.a1, call.a2, call.a3}), (std::vector<uint32_t>{0, 0x01B8003C, 0, 0}));
                // The fifth argument goes on the stack, after the four register arguments. It is
                // compared as raw bits, so the match is exact.
                EXPECT_EQ(stack_word(i, 0), bits(10.0f));
            } else if (call.address == is) {
                EXPECT_EQ(call.a0, 0x01B8001Bu) << at_case;
                // A question that directly follows another is the one for frame 30; otherwise it
                // is for frame 12. In {timed, is, is}, call 1 follows the post and expects 12, and
                // call 2 expects 30.
                EXPECT_EQ(call.a1, i == 0 || out.calls[i - 1].address != is ? 12u : 30u) << at_case;
            } else if (call.address == step) {
                // The sound is placed at the actor's position. The first two floats travel in f12
                // and f14, but the third goes in a2 as raw bits, so z is compared as an integer
                // word.
                EXPECT_EQ(call.f12, mem.f32(kind + 4));
                EXPECT_EQ(call.f14, mem.f32(kind + 8));
                EXPECT_EQ(call.a2, mem.u32(kind + 0xC));
                EXPECT_EQ(call.a3, 0x678u);
                EXPECT_EQ(stack_word(i, 0), bits(float_at(c.loudness))) << at_case;
                EXPECT_EQ(stack_word(i, 1), bits(1.0f));
            }
        }
    }
}

// Actor 12's motion scripts: the module's ten (SELF, M, X), each by phase word
// and the actor's busy and ready answers.
TEST_F(Actors81, ActorTwelvesMotionScriptsStepThroughTheirFourPhases) {
    // SELF is the state a script returns while it runs, M its own motion and X the rate of its
    // second post. These are literals, so a wrong cell in a row fails here.
    const struct {
        uint32_t address;
        int32_t self;
        uint32_t motion;
        float rate;
    } scripts[] = {{0x801E52B0, 6, 0x0320001C, 10.0f},  {0x801E54C0, 11, 0x0320001C, 10.0f},
                   {0x801E56C0, 15, 0x03200020, 10.0f}, {0x801E58C0, 19, 0x03200027, 6.0f},
                   {0x801E5B00, 27, 0x03200020, 10.0f}, {0x801E5D00, 31, 0x0320001C, 10.0f},
                   {0x801E5F00, 35, 0x03200021, 10.0f}, {0x801E6100, 39, 0x0320001F, 10.0f},
                   {0x801E6300, 43, 0x03200020, 10.0f}, {0x801E6500, 47, 0x0320001C, 10.0f}};
    // A script added to or dropped from the table fails here, so no row goes without its literals.
    ASSERT_EQ(std::size(rows::step_word_script), std::size(scripts));
    const uint32_t phase = at(0x91CC);
    const uint32_t busy = s60::event_actor12_busy_address, ready = s60::event_actor12_is_ready_address;
    const uint32_t motion = s60::post_actor_motion_address, timed = s60::post_actor_timed_motion_address;
    // One expected post. The first argument is 2 and the third 0 in all of them, p2 is the fourth,
    // and the rate is passed on the stack.
    struct Post {
        uint32_t service;
        bool own_motion;  // M, else 0x0320001A
        uint32_t p2;
        int rate;         // 0: 30.0, 1: X, 2: 10.0
    };
    const Post timed_m{timed, true, 0, 0}, motion_m{motion, true, 0, 1}, timed_end{timed, false, 0, 0},
        motion_end{motion, false, 256, 2};
    // Phase 0 posts without asking anything, even when busy. Phase 1 waits for not busy, phase 2
    // for ready, phase 3 for not busy again, and only the service in question is asked. The last
    // post leaves the phase at 3 and returns SELF + 1, so the word must be cleared before another
    // script can start from 0. Values outside 0 to 3, here 4 and -1, ask nothing, post nothing and
    // keep the state.
    const struct {
        int32_t p;
        bool busy, ready;
        bool next;
        int32_t p_after;
        std::vector<uint32_t> asked;
        const Post* post;
    } cases[] = {
        {0, true, false, false, 1, {}, &timed_m},
        {1, true, true, false, 1, {busy}, nullptr},
        {1, false, false, false, 2, {busy}, &motion_m},
        {2, false, false, false, 2, {ready}, nullptr},
        {2, true, true, false, 3, {ready}, &timed_end},
        {3, true, true, false, 3, {busy}, nullptr},
        {3, false, false, true, 3, {busy}, &motion_end},
        {4, false, true, false, 4, {}, nullptr},
        {-1, false, true, false, -1, {}, nullptr},
    };
    // The phase word as each post finds it: the store follows the post.
    std::vector<int32_t> seen;
    // Both post services read the phase word at the moment they are called, which shows the order
    // of post and store; the final value alone could not.
    for (const uint32_t service : {motion, timed})
        world->stand_in_for(60, service, [&](uint8_t*, zephr_context*) { seen.push_back(static_cast<int32_t>(mem.u32(phase))); });
    for (const auto& s : scripts) {
        for (const auto& c : cases) {
            // The phase is signed: -1 is stored as 0xFFFFFFFF and must read back as -1 below.
            mem.write_u32(phase, static_cast<uint32_t>(c.p));
            world->set_answer(busy, c.busy ? 1 : 0);
            world->set_answer(ready, c.ready ? 1 : 0);
            seen.clear();
            const HandlerOutcome out = run_handler(s.address, eo::step_word_script_frame_size, {{phase, 4}},
                                                   eo::step_word_script_frame_ra);
            const std::string at_case = std::to_string(s.self) + " at p " + std::to_string(c.p) + (c.busy ? " busy" : " idle") +
                                        (c.ready ? " ready" : "");
            // For the script at 0x801E52B0, SELF is 6: the handler returns 6 in each case but the
            // idle phase 3 one, which returns 7.
            EXPECT_EQ(out.v0, c.next ? s.self + 1 : s.self) << at_case;
            EXPECT_EQ(static_cast<int32_t>(mem.u32(phase)), c.p_after) << at_case;
            std::vector<uint32_t> expected = c.asked;
            if (c.post) expected.push_back(c.post->service);
            ASSERT_EQ(call_addresses(out.calls), expected) << at_case;
            // Cases without a post can have an empty call list, where back() would be undefined.
            // The comparison above has already shown that nothing was posted.
            if (!c.post) continue;
            const testbench::ServiceCall& p = out.calls.back();
            EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2, p.a3}),
                      (std::vector<uint32_t>{2, c.post->own_motion ? s.motion : 0x0320001Au, 0, c.post->p2}))
                << at_case;
            const float rates[3] = {30.0f, s.rate, 10.0f};
            EXPECT_EQ(stack_word(out.calls.size() - 1, 0), bits(rates[c.post->rate])) << at_case;
            // One entry equal to the starting phase proves a single post, made before the store.
            // From phase 1 the post sees 1, though the word ends at 2.
            EXPECT_EQ(seen, std::vector<int32_t>{c.p}) << at_case;
        }
    }
}

// The depth-4 placement and the second placement of actor 7 on the clock at 0.
TEST_F(Actors81, ActorSevenIsPlacedAtDepthFourAndAgainAtEventTimeZero) {
    // The placements reach the actor through the task links, so the chain must be four deep for
    // the record at depth 4 to be found.
    cast.build_chain(4);
    const uint32_t kind = EventCast::kind(4);
    // The address and size pairs name what the handler writes: 12 bytes at +4 for the three
    // position floats, and 2 bytes for the halfword at +0x12.
    HandlerOutcome out = run_handler(0x801E66F8, eo::motion_frame_size, {{kind + 4, 12}, {kind + 0x12, 2}}, eo::motion_frame_ra);
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ((std::vector<float>{mem.f32(kind + 4), mem.f32(kind + 8), mem.f32(kind + 0xC)}),
              (std::vector<float>{5120.0f, 0.0f, -39.0f}));
    EXPECT_EQ(mem.u16(kind + 0x12), 3185u);
    world->set_clock_us(0);
    // This runs on the same chain, so the values checked next must replace the first placement's:
    // x, for one, was 5120.0 until now.
    out = run_handler(0x801E6850, eo::gated_actions_frame_size, {{kind + 4, 12}, {kind + 0x12, 2}}, eo::gated_actions_frame_ra);
    EXPECT_EQ(out.v0, 7);
    EXPECT_EQ((std::vector<float>{mem.f32(kind + 4), mem.f32(kind + 8), mem.f32(kind + 0xC)}),
              (std::vector<float>{float_at(0x9DD0), 0.0f, float_at(0x9DD4)}));
    EXPECT_EQ(mem.u16(kind + 0x12), 6144u);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::post_actor_motion_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1, out.calls[1].a2, out.calls[1].a3}),
              (std::vector<uint32_t>{3, 0x02A80002, 0, 1}));
    EXPECT_EQ(stack_word(1, 0), bits(1.0f));
    // A missing link on the way keeps state 6 and writes nothing.
    cast.build_chain(4);
    // The word at +8 links a task to the next one down. Clearing it on task 2 cuts off depth 4, so
    // the walk meets a null link. The clock is still at 0, so the gate is open and only the broken
    // chain can hold the state.
    mem.write_u32(EventCast::task(2) + 8, 0);
    out = run_handler(0x801E6850, eo::gated_actions_frame_size, {}, eo::gated_actions_frame_ra);
    EXPECT_EQ(out.v0, 6);
    // The clock was asked but no motion was posted, so a broken chain holds back the post along
    // with the placement.
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
}

class ActorSetUp81 : public Section81ActionTest {};

// Four actors bound to slots 0 to 3, whatever next_actor_slot_ok answers.
TEST_F(ActorSetUp81, FourActorsAreBoundEvenWhenTheSlotTestAnswersZero) {
    record_services(rows::gated_actions);
    // With the slot test answering 0, a handler that heeded the answer would skip bindings and
    // fall short of the 16 calls expected below.
    world->set_answer(s60::next_actor_slot_ok_address, 0);
    const HandlerOutcome out = run_framed(0x801E3BA4, eo::gated_actions_frame_size, eo::gated_actions_frame_ra);
    EXPECT_EQ(out.v0, 1);
    // One entry per slot, in binding order. In each, the timed mailbox is the word right after the
    // plain one, as with 0x801DAC70 and 0x801DAC74.
    const struct {
        uint32_t bank, record, mailbox, timed;
    } slots[] = {{41, 0x801E0A48, 0x801DAC70, 0x801DAC74},
                 {45, 0x801E0A60, 0x801DAD28, 0x801DAD2C},
                 {47, 0x801E0A78, 0x801DB314, 0x801DB318},
                 {321, 0x801E0A90, 0x801DB084, 0x801DB088}};
    // Four calls for each of four slots. The loop indexes up to call 15, so a shorter list must
    // stop the test here.
    ASSERT_EQ(out.calls.size(), 16u);
    for (uint32_t k = 0; k < 4; ++k) {
        const testbench::ServiceCall* c = &out.calls[4 * k];
        EXPECT_EQ((std::vector<uint32_t>{c[0].address, c[0].a0, c[0].a1}),
                  (std::vector<uint32_t>{s60::load_bank_resources_address, slots[k].bank, slots[k].record}));
        EXPECT_EQ(c[1].address, s60::next_actor_slot_ok_address);
        EXPECT_EQ((std::vector<uint32_t>{c[2].address, c[2].a0, c[2].a1}),
                  (std::vector<uint32_t>{s60::bind_actor_motion_mailbox_address, k, slots[k].mailbox}));
        EXPECT_EQ((std::vector<uint32_t>{c[3].address, c[3].a0, c[3].a1}),
                  (std::vector<uint32_t>{s60::bind_actor_timed_motion_mailbox_address, k, slots[k].timed}));
    }
}

// Four tasks chained under the tasks just created, actor 2's options before
// the second and actor 7's before the fourth, then the release.
TEST_F(ActorSetUp81, TheFourActorTasksChainWithTheirOptionsBeforeThem) {
    // The option and release services are recorded so that their place among the task creations
    // can be compared.
    for (uint32_t a : {s60::event_actor02_set_option1_address, s60::event_actor02_set_option2_address,
                       s60::event_actor07_set_option1_address, s60::event_actor07_set_option2_address,
                       s60::release_event_actors_address})
        world->record(60, a);
    const uint32_t root = testbench::event_family::track4_task;
    mem.write_u32(velquora::globals::actor_layer_task, root);
    mem.write_u32(root + 8, 0);
    std::vector<uint32_t> parents;
    // Stands in for task creation: it gives the child an empty link, hooks it under its parent at
    // +8 and returns it in r2. The parent is counted first, so the children lie at 0x80720100,
    // 0x80720200 and so on.
    world->stand_in_for(6, s6::create_task_address, [&](uint8_t* memory, zephr_context* c) {
        const uint32_t parent = static_cast<uint32_t>(c->r4);
        parents.push_back(parent);
        const uint32_t child = 0x80720000 + 0x100 * static_cast<uint32_t>(parents.size());
        zephr::store_u32(memory, child + 8, 0);
        zephr::store_u32(memory, parent + 8, child);
        c->r2 = child;
    });
    const HandlerOutcome out = run_framed(0x801E3CA8, eo::gated_actions_frame_size, eo::gated_actions_frame_ra,
                                          {{0x80720100, 0x400}, {root + 8, 4}});
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s6::create_task_address, s60::event_actor02_set_option1_address,
                                     s60::event_actor02_set_option2_address, s6::create_task_address,
                                     s6::create_task_address, s60::event_actor07_set_option1_address,
                                     s60::event_actor07_set_option2_address, s6::create_task_address,
                                     s60::release_event_actors_address}));
    // Each task hangs under the one made just before it, not under the root; the fourth child,
    // 0x80720400, is parent to none.
    EXPECT_EQ(parents, (std::vector<uint32_t>{root, 0x80720100, 0x80720200, 0x80720300}));
    // The creations are calls 0, 3, 4 and 7 of the list above, with the option calls between them.
    // Their second arguments must keep this order, since it decides the depth at which each actor
    // is later found.
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a1, out.calls[3].a1, out.calls[4].a1, out.calls[7].a1}),
              (std::vector<uint32_t>{0x801DAC5C, 0x801DAD14, 0x801DB300, 0x801DB070}));
    for (const size_t option : {1u, 2u, 5u, 6u}) EXPECT_EQ(out.calls[option].a0, 0u) << option;
}

}  // namespace
}  // namespace section81
