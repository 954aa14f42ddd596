// Section 108's two actor machines with the values of their tables: the
// eight motion sequences step by step (each condition failing and holding,
// then passing with its motions and exit), counters naming no step, and
// the set-up, placement and sequence-start states.
#include <gtest/gtest.h>

#include <vector>

#include "section108_fixture.h"
#include "velquora/event_overlay/motion_sequence_exit_states.h"

namespace section108 {
namespace {

namespace eo = velquora::event_overlay;
using testbench::GuestRange;

// Runs each actor sequence handler from chosen values of its counter word and compares the
// returned state, the stored counter and the service calls with hand-written step tables. SetUp
// has the motion services and the busy and ready tests recorded, condition decides what those
// tests answer, and check_sequence drives a handler through the Step list a test gives it. The
// sequences of actor 2 share one counter word, yet need no order among themselves, because the
// word is written before each run.
constexpr uint32_t actor1_step = 0x801E81C8, actor2_step = 0x801E8220;
constexpr uint32_t busy1 = 0x801CE274, ready1 = 0x801CE284, busy2 = 0x801CEDD4, ready2 = 0x801CEDE4;
constexpr uint32_t set_target2 = 0x801CED5C;

enum class Cond { none, idle, ready, clock };
// One expected motion call. timed picks which of the two services must be called; both are checked
// with the same five words: slot, id, 0, p2 and the bits of value.
struct Post {
    bool timed;
    uint32_t id, p2;
    float value;
};
struct Step {
    Cond cond;
    uint32_t clock_us;             // for Cond::clock
    std::vector<Post> posts;
    // 0 is a real argument here, so only a negative value can stand for no call.
    int target;                    // event_actor02_set_target's argument after the posts, -1 for none
    bool exits;
    // With exits set this is the handler's return value and the counter keeps its step; otherwise
    // it is stored in the counter and the handler returns its own state.
    int32_t then;                  // the next counter, or the exit state
};

class Actors108 : public Section108Test {
protected:
    void SetUp() override {
        Section108Test::SetUp();
        for (uint32_t a : {busy1, ready1, busy2, ready2, s60::post_actor_motion_address,
                           s60::post_actor_timed_motion_address, set_target2})
            world->record(60, a);
    }
    // The allowed ranges are the counter word and the 0x400 bytes that end at the lower edge of
    // the handler's own frame, where the stack of anything it calls would lie.
    HandlerOutcome run_sequence(uint32_t address, uint32_t word) {
        return run_handler(address, eo::motion_sequence_exit_states_frame_size,
                           {{word, 4}, {sp() - eo::motion_sequence_exit_states_frame_size - 0x400, 0x400}},
                           eo::motion_sequence_exit_states_frame_ra);
    }
    // Makes step `s`'s condition hold or fail.
    void condition(const Step& s, uint32_t busy, uint32_t ready, bool holds) {
        // The two tests have opposite senses: idle passes when busy answers 0, ready passes when
        // it answers 1. Both are set for every kind of step, so no answer is left over from the
        // run before.
        world->set_answer(busy, holds ? 0 : 1);
        world->set_answer(ready, holds ? 1 : 0);
        // The limit is inclusive: a step at 8'500'000 must wait at 8'499'999 and pass at
        // 8'500'000. A clock step needs a clock_us of at least 1, or the subtraction wraps.
        if (s.cond == Cond::clock) world->set_clock_us(holds ? s.clock_us : s.clock_us - 1);
    }
    uint32_t test_of(const Step& s, uint32_t busy, uint32_t ready) const {
        switch (s.cond) {
        case Cond::idle: return busy;
        case Cond::ready: return ready;
        case Cond::clock: return s60::event_clock_reached_us_address;
        case Cond::none: break;
        }
        // Reached for Cond::none only; check_sequence leaves the test out of the expected calls of
        // such a step, so the 0 is not compared with anything.
        return 0;
    }
    // Every step from its counter value: a failing condition holds with the
    // counter kept, a holding one posts the step's motions on `slot` and
    // stores the next counter or exits; counters naming no step do nothing.
    void check_sequence(uint32_t address, uint32_t word, uint32_t slot, uint32_t busy, uint32_t ready, int32_t own,
                        const std::vector<Step>& steps) {
        for (uint32_t k = 0; k < steps.size(); ++k) {
            const Step& s = steps[k];
            const uint32_t test = test_of(s, busy, ready);
            // A step without a condition cannot fail, so it gets the passing run alone.
            if (s.cond != Cond::none) {
                mem.write_u32(word, k);
                condition(s, busy, ready, false);
                const HandlerOutcome out = run_sequence(address, word);
                EXPECT_EQ(out.v0, own) << std::hex << address << " step " << k;
                EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{test}) << std::hex << address << " step " << k;
                EXPECT_EQ(mem.u32(word), k);
            }
            // Setting the counter directly reaches steps that no earlier step leads to, such as
            // step 3 of actor 1.
            mem.write_u32(word, k);
            condition(s, busy, ready, true);
            const HandlerOutcome out = run_sequence(address, word);
            EXPECT_EQ(out.v0, s.exits ? s.then : own) << std::hex << address << " step " << k;
            // Actor 1's step 0 returns 9 and stores 1, while its step 2 returns 11 and leaves the
            // counter at 2.
            EXPECT_EQ(mem.u32(word), s.exits ? k : static_cast<uint32_t>(s.then)) << std::hex << address << " step " << k;
            std::vector<uint32_t> expected;
            if (s.cond != Cond::none) expected.push_back(test);
            for (const Post& p : s.posts)
                expected.push_back(p.timed ? s60::post_actor_timed_motion_address : s60::post_actor_motion_address);
            if (s.target >= 0) expected.push_back(set_target2);
            // Asserted rather than expected, because the checks below index the calls by position
            // and need the full list.
            ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << address << " step " << k;
            // The condition's test takes call 0 when there is one, which moves the posts up by
            // one.
            const size_t first = s.cond != Cond::none ? 1 : 0;
            for (size_t i = 0; i < s.posts.size(); ++i) {
                const testbench::ServiceCall& c = out.calls[first + i];
                EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3, stack_word(first + i, 0)}),
                          (std::vector<uint32_t>{slot, s.posts[i].id, 0, s.posts[i].p2, bits(s.posts[i].value)}))
                    << std::hex << address << " step " << k << " post " << i;
            }
            if (s.target >= 0) {
                EXPECT_EQ(out.calls.back().a0, static_cast<uint32_t>(s.target));
            }
        }
        // With the clock late and both tests set to pass, only the counter value can keep the
        // handler from calling anything.
        world->set_clock_us(30'000'000);
        // The first value is one past the last step. 0xFFFFFFFF is -1 when read as signed, so it
        // would slip under a signed upper limit.
        for (const uint32_t past : {static_cast<uint32_t>(steps.size()), 12u, 0xFFFFFFFFu}) {
            world->set_answer(busy, 0);
            world->set_answer(ready, 1);
            mem.write_u32(word, past);
            const HandlerOutcome out = run_sequence(address, word);
            EXPECT_EQ(out.v0, own) << std::hex << address << " counter " << past;
            EXPECT_TRUE(out.calls.empty()) << std::hex << address << " counter " << past;
            EXPECT_EQ(mem.u32(word), past);
        }
    }
};

Post motion(uint32_t id, uint32_t p2, float v) { return {false, id, p2, v}; }
// A timed post has no p2 of its own; the 0 means that a3 is expected to be 0.
Post timed(uint32_t id, float v) { return {true, id, 0, v}; }

// Actor 1's sequence: step 2 leaves to state 11, steps 3 and 4 only from counter 3.
TEST_F(Actors108, ActorOneSequenceLeavesToElevenAfterStepTwo) {
    // Slot 0, own state 9. Step 3 is the one clock step: from counter 3 it posts at 8'500'000 and
    // stores 4, and step 4 then exits to 10.
    check_sequence(0x801E5B8C, actor1_step, 0, busy1, ready1, 9,
                   {{Cond::idle, 0, {motion(0x3480049, 0, 4.0f)}, -1, false, 1},
                    {Cond::ready, 0, {timed(0x348004A, 5.0f)}, -1, false, 2},
                    {Cond::idle, 0, {motion(0x348004A, 256, 4.0f)}, -1, true, 11},
                    {Cond::clock, 8'500'000, {timed(0x3480048, 5.0f)}, -1, false, 4},
                    {Cond::idle, 0, {motion(0x3480048, 256, 7.0f)}, -1, true, 10}});
}

TEST_F(Actors108, ActorTwoSequencesStepAndExit) {
    // Slot 1, own state 5. The last step makes three calls in order: the busy test, the motion
    // post and set_target with 0, and returns 6.
    check_sequence(0x801E60D4, actor2_step, 1, busy2, ready2, 5,
                   {{Cond::idle, 0, {motion(0x2A8003B, 0, 4.0f)}, -1, false, 1},
                    {Cond::ready, 0, {timed(0x2A8003B, 5.0f)}, -1, false, 2},
                    {Cond::idle, 0, {motion(0x2A8003B, 0, 4.0f)}, -1, false, 3},
                    {Cond::ready, 0, {timed(0x2A8003A, 5.0f)}, -1, false, 4},
                    {Cond::idle, 0, {motion(0x2A8003A, 256, 10.0f)}, 0, true, 6}});
    // These three handlers have the same four steps and differ only in values. m1 is posted twice,
    // first timed with tv and then untimed with mv.
    const struct {
        uint32_t address;
        int32_t own;
        uint32_t m0, m1;
        float tv, mv;
        int32_t exit;
    } four_steps[] = {{0x801E6370, 10, 0x2A8003C, 0x2A8003D, 5.0f, 10.0f, 11},
                      {0x801E6870, 20, 0x2A8003C, 0x2A8003A, 30.0f, 10.0f, 21},
                      {0x801E6AB4, 25, 0x2A8003B, 0x2A8003A, 5.0f, 1.0f, 26}};
    for (const auto& q : four_steps)
        check_sequence(q.address, actor2_step, 1, busy2, ready2, q.own,
                       {{Cond::idle, 0, {motion(q.m0, 0, 4.0f)}, -1, false, 1},
                        {Cond::ready, 0, {timed(q.m1, q.tv)}, -1, false, 2},
                        {Cond::idle, 0, {motion(q.m1, 0, q.mv)}, -1, false, 3},
                        {Cond::ready, 0, {}, 0, true, q.exit}});
    // The same pattern with one more motion pair. Step 5 posts nothing: it waits for ready, calls
    // set_target with 0 and returns 16.
    check_sequence(0x801E65B4, actor2_step, 1, busy2, ready2, 15,
                   {{Cond::idle, 0, {motion(0x2A8003C, 0, 4.0f)}, -1, false, 1},
                    {Cond::ready, 0, {timed(0x2A8003E, 5.0f)}, -1, false, 2},
                    {Cond::idle, 0, {motion(0x2A8003E, 0, 5.0f)}, -1, false, 3},
                    {Cond::ready, 0, {timed(0x2A8003D, 5.0f)}, -1, false, 4},
                    {Cond::idle, 0, {motion(0x2A8003D, 0, 10.0f)}, -1, false, 5},
                    {Cond::ready, 0, {}, 0, true, 16}});
    // F leaves to 37, past the states of 10 and 13 seconds.
    check_sequence(0x801E6CD4, actor2_step, 1, busy2, ready2, 31,
                   {{Cond::idle, 0, {motion(0x2A8003F, 0, 4.0f)}, -1, false, 1},
                    {Cond::ready, 0, {timed(0x2A80040, 5.0f)}, -1, false, 2},
                    {Cond::idle, 0, {motion(0x2A80040, 256, 4.0f)}, -1, true, 37}});
    // Step 1 has no condition, so from counter 1 the handler must return 34 at once with an empty
    // call list.
    check_sequence(0x801E6E44, actor2_step, 1, busy2, ready2, 33,
                   {{Cond::idle, 0, {motion(0x2A8003D, 0, 10.0f)}, -1, false, 1}, {Cond::none, 0, {}, -1, true, 34}});
}

}  // namespace
}  // namespace section108
