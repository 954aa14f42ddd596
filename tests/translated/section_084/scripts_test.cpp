// Section 84's two switch scripts on their state words: actor 1's
// (+0x1187C, six steps, 15 / 16) and actor 17's (+0x118FC, seven steps,
// 24 / 25), step by step on the actors' answers and the keyed timer (4, 0),
// with the words tested unsigned and the module's jump tables unread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "section84_fixture.h"
#include "velquora/event_overlay/families.h"

namespace section84 {
namespace {

namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace ew = testbench::event_world;
using testbench::event_family::bits;

constexpr uint32_t actor1_word = at(0x1187C), actor17_word = at(0x118FC);
constexpr uint32_t motion = s60::post_actor_motion_address, timed = s60::post_actor_timed_motion_address;

struct Post {
    uint32_t service, slot, id, p2;
    float value;
};

struct Step {
    uint32_t word;
    bool busy, ready;                // the actor's answers
    int32_t v0;
    uint32_t word_after;
    std::vector<uint32_t> calls;     // in order
    std::vector<Post> posts;         // the posts among them, in order
};

class Scripts84 : public Section84Test {
protected:
    HandlerOutcome run_step(uint32_t address, uint32_t word, const Step& s) {
        mem.write_u32(word, s.word);
        for (const uint32_t a : {s60::event_actor01_busy_address, s60::event_actor17_busy_address}) world->set_answer(a, s.busy);
        for (const uint32_t a : {s60::event_actor01_is_ready_address, s60::event_actor17_is_ready_address})
            world->set_answer(a, s.ready);
        std::vector<testbench::GuestRange> allowed = below(eo::motion_frame_size);
        allowed.push_back({word, 4});
        allowed.push_back({ew::timer_count, 4});
        allowed.push_back({ew::timer_slots, ew::timer_slot_count * ew::timer_slot_size});
        return run_handler(address, eo::motion_frame_size, allowed, eo::motion_frame_ra);
    }
    void check_steps(uint32_t address, uint32_t word, const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            const HandlerOutcome out = run_step(address, word, s);
            const std::string at_case = "word " + std::to_string(s.word) + (s.busy ? " busy" : "") + (s.ready ? " ready" : "");
            EXPECT_EQ(out.v0, s.v0) << std::hex << address << " " << at_case;
            EXPECT_EQ(mem.u32(word), s.word_after) << std::hex << address << " " << at_case;
            ASSERT_EQ(call_addresses(out.calls), s.calls) << std::hex << address << " " << at_case;
            size_t p = 0;
            for (size_t i = 0; i < out.calls.size() && p < s.posts.size(); ++i) {
                if (out.calls[i].address != motion && out.calls[i].address != timed) continue;
                const Post& e = s.posts[p++];
                EXPECT_EQ(out.calls[i].address, e.service) << at_case;
                EXPECT_EQ((std::vector<uint32_t>{out.calls[i].a0, out.calls[i].a1, out.calls[i].a2, out.calls[i].a3}),
                          (std::vector<uint32_t>{e.slot, e.id, 0, e.p2}))
                    << std::hex << address << " " << at_case;
                EXPECT_EQ(stack_word(i, 0), bits(e.value)) << at_case;
            }
            EXPECT_EQ(p, s.posts.size()) << at_case;
        }
    }
};

const std::vector<Step> actor17_steps = {
    {0, true, false, 24, 1, {timed}, {{timed, 1, 0x03480038, 0, 15.0f}}},
    {1, true, true, 24, 1, {s60::event_actor17_busy_address}, {}},
    {1, false, false, 24, 2, {s60::event_actor17_busy_address, motion}, {{motion, 1, 0x03480038, 0, 3.0f}}},
    {2, false, false, 24, 2, {s60::event_actor17_is_ready_address}, {}},
    {2, true, true, 24, 3, {s60::event_actor17_is_ready_address, motion}, {{motion, 1, 0x03480039, 0, 3.0f}}},
    {3, false, false, 24, 3, {s60::event_actor17_is_ready_address}, {}},
    {3, false, true, 24, 4, {s60::event_actor17_is_ready_address, motion}, {{motion, 1, 0x0348003A, 0, 3.0f}}},
    {4, false, true, 24, 5, {s60::event_actor17_is_ready_address, motion}, {{motion, 1, 0x0348003A, 0, 3.0f}}},
    {5, false, false, 24, 5, {s60::event_actor17_is_ready_address}, {}},
    {5, true, true, 24, 6, {s60::event_actor17_is_ready_address, timed}, {{timed, 1, 0x0348003E, 0, 15.0f}}},
    {6, true, true, 24, 6, {s60::event_actor17_busy_address}, {}},
    {6, false, false, 25, 6, {s60::event_actor17_busy_address, s60::event_actor17_set_target_address, motion},
     {{motion, 1, 0x0348003E, 256, 6.0f}}},
    {7, false, true, 24, 7, {}, {}},
    {0x80000000u, false, true, 24, 0x80000000u, {}, {}},
    {0xFFFFFFFFu, false, true, 24, 0xFFFFFFFFu, {}, {}},
};

// Every step of actor 17's script, its failing conditions and the words
// past its table; step 6 clears the target (0) before its post.
TEST_F(Scripts84, ActorSeventeensScriptStepsOnItsAnswersAndEndsWithTheWordStillSix) {
    check_steps(0x801EC09C, actor17_word, actor17_steps);
    mem.write_u32(actor17_word, 6);
    world->set_answer(s60::event_actor17_busy_address, 0);
    const HandlerOutcome out = run_handler(0x801EC09C, eo::motion_frame_size, {{actor17_word, 4}}, eo::motion_frame_ra);
    ASSERT_EQ(out.calls.size(), 3u);
    EXPECT_EQ(out.calls[1].a0, 0u);
}

// Actor 1's script outside its timer step: the timed motion, the timer's
// start once the actor is not busy, the motion 0x0348003C in the two
// consecutive ready steps, 16 at the last with the word kept; 6 and above
// (0x80000000 among them) give 15 with nothing done.
TEST_F(Scripts84, ActorOnesScriptStepsOnItsAnswersAndPostsItsReadyMotionTwice) {
    const uint32_t busy = s60::event_actor01_busy_address, ready = s60::event_actor01_is_ready_address;
    check_steps(0x801EB154, actor1_word,
                {
                    {0, true, false, 15, 1, {timed}, {{timed, 0, 0x03480034, 0, 15.0f}}},
                    {1, true, true, 15, 1, {busy}, {}},
                    {1, false, false, 15, 2, {busy, s60::start_event_timer_address}, {}},
                    {3, false, false, 15, 3, {ready}, {}},
                    {3, false, true, 15, 4, {ready, motion}, {{motion, 0, 0x0348003C, 0, 3.0f}}},
                    {4, false, false, 15, 4, {ready}, {}},
                    {4, true, true, 15, 5, {ready, motion}, {{motion, 0, 0x0348003C, 0, 3.0f}}},
                    {5, false, false, 15, 5, {ready}, {}},
                    {5, false, true, 16, 5, {ready}, {}},
                    {6, false, true, 15, 6, {}, {}},
                    {0x80000000u, false, true, 15, 0x80000000u, {}, {}},
                });
    ASSERT_NE(world->timer_slot(4, 0), 0u) << "step 1 started the timer (4, 0)";
}

// Step 2 on the live keyed timer: short of 0.8 s nothing but the test; at
// 0.8 s, in one call, the timer stopped, the motion 0x03480035 and sound 409.
TEST_F(Scripts84, ActorOnesTimerStepStopsTheTimerOnlyAtPointEightSecondsWithThePostAndTheSound) {
    const uint32_t reached = s60::event_timer_reached_seconds_address;
    world->set_clock_us(2'000'000);
    check_steps(0x801EB154, actor1_word, {{1, false, false, 15, 2, {s60::event_actor01_busy_address, s60::start_event_timer_address}, {}}});
    world->set_clock_us(2'799'992);
    check_steps(0x801EB154, actor1_word, {{2, false, true, 15, 2, {reached}, {}}});
    EXPECT_NE(world->timer_slot(4, 0), 0u);
    world->set_clock_us(2'800'000);
    const Step at_time{2, false, true, 15, 3, {reached, s60::stop_event_timer_address, motion, s285::play_event_sound_address},
                       {{motion, 0, 0x03480035, 0, 3.0f}}};
    check_steps(0x801EB154, actor1_word, {at_time});
    EXPECT_EQ(world->timer_slot(4, 0), 0u) << "stopped";
    const std::vector<testbench::ServiceCall> sounds = calls_of(s285::play_event_sound_address);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].a0, 409u);
    const std::vector<testbench::ServiceCall> tests = calls_of(reached);
    ASSERT_EQ(tests.size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{tests[0].a0, tests[0].a1, tests[0].a2}), (std::vector<uint32_t>{4, 0, bits(0.8f)}));
}

// The scripts' jump tables (+0x12E4C, six entries; +0x12EA0, seven) filled
// with junk change nothing.
TEST_F(Scripts84, JunkInTheJumpTablesHasNoEffect) {
    for (uint32_t o = 0; o < 6 * 4; o += 4) mem.write_u32(at(0x12E4C + o), 0xDEAD0000u | o);
    for (uint32_t o = 0; o < 7 * 4; o += 4) mem.write_u32(at(0x12EA0 + o), 0xBAD00000u | o);
    check_steps(0x801EC09C, actor17_word, actor17_steps);
    check_steps(0x801EB154, actor1_word,
                {{0, false, false, 15, 1, {timed}, {{timed, 0, 0x03480034, 0, 15.0f}}},
                 {5, false, true, 16, 5, {s60::event_actor01_is_ready_address}, {}},
                 {6, false, true, 15, 6, {}, {}}});
}

}  // namespace
}  // namespace section84
