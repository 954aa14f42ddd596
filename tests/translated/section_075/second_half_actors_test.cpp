// Section 75's actors in its second half: the twelve step scripts as one
// table (inputs: step word and guard answers; outputs: posts, word, result),
// actor 1's footstep waits, motion sequence, one-second hold and sound wait,
// the set-ups of the three actors and their placements, and the track-2 and
// track-3 object set-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "second_half_fixture.h"
#include "testbench/event_cast.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/section_075_rows.h"
#include "velquora/event_overlay/step_word_script.h"
#include "velquora/section_006.h"
#include "velquora/section_285.h"
#include "zephr/sections.h"

namespace section75 {
namespace {

namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::EventCast;
using testbench::event_family::bits;

constexpr uint32_t motion = 0x801CC470, timed = 0x801CC4D8;  // post_actor_motion, post_actor_timed_motion
// A busy test answers non-zero while the actor is still occupied, a ready test answers non-zero
// once it can go on. Scripts wait for 0 from the first kind and for 1 from the second.
constexpr uint32_t a1_busy = 0x801CE274, a1_ready = 0x801CE284, a2_busy = 0x801CEDD4;
constexpr uint32_t a12_busy = 0x801D2C00, a12_ready = 0x801D2C10;

// One motion post as the service receives it: slot in a0, id in a1, a fixed 0 in a2, p2 in a3, and
// the rate as raw float bits in the first stack word.
struct Post {
    uint32_t service, slot, id, p2;
    float rate;
};
// The condition a step waits on. ready holds when its test answers non-zero, idle when its test
// answers 0, clock when event time has reached the value, and none holds at once without a call.
struct Guard {
    enum Kind { none, clock, ready, idle } kind = none;
    uint32_t value = 0;  // the test's address, or the clock's microseconds
};
// One value of the step word and what a call does on finding it: ask the guard, then play the
// sound if there is one, then make the posts, then finish as end says. If the guard fails, nothing
// after it happens and the word stays.
struct Step {
    Guard guard;
    // A sound of 0 means the step has none. The loudness is kept as an offset so that the test
    // reads the number from the module's data and does not repeat it.
    uint32_t sound = 0, loudness = 0;  // a positional sound at actor 1, its loudness's module offset
    std::vector<Post> posts;
    // store writes the next step number and returns self. fall writes it too but asks the
    // following step's guard in the same call. next returns the following state and leaves the
    // word as it is.
    enum End { store, fall, next } end = store;
};
// One handler's script. word is the module offset of its step word, self the result while steps
// remain, next the result once the last step's guard holds. Several scripts share one word, so the
// word must be 0 when a script's state is entered.
struct Script {
    uint32_t address, word;
    int32_t self, next;
    std::vector<Step> steps;
};

Guard ready(uint32_t test) { return {Guard::ready, test}; }
Guard idle(uint32_t test) { return {Guard::idle, test}; }
Guard clock(uint32_t us) { return {Guard::clock, us}; }

// The scripts as the module's three ranges give them.
const std::vector<Script>& scripts() {
    // Built on first use and kept for the run. A step's position in its list is the step word
    // value that selects it, so inserting a step renumbers those after it.
    static const std::vector<Script> all = {
        {0x801E580C, 0x9D44, 7, 8,
         {{idle(a1_busy), 1658, 0xAB3C, {{motion, 0, 0x03480019, 0, 2.0f}}},
          {ready(a1_ready), 0, 0, {{timed, 0, 0x04100026, 0, 15.0f}}},
          {idle(a1_busy), 0, 0, {{motion, 0, 0x04100026, 0, 3.0f}}},
          {ready(a1_ready), 0, 0, {}, Step::next}}},
        {0x801E59A0, 0x9D44, 10, 11,
         {{{}, 0, 0, {{timed, 0, 0x03480029, 0, 15.0f}}},
          {idle(a1_busy), 0, 0, {{motion, 0, 0x03480029, 0, 4.0f}}},
          {ready(a1_ready), 0, 0, {}, Step::next}}},
        {0x801E5B20, 0x9D44, 13, 14,
         {{{}, 0, 0, {{timed, 0, 0x0348002A, 0, 15.0f}}},
          {idle(a1_busy), 0, 0, {{motion, 0, 0x0348002A, 0, 3.0f}}},
          {ready(a1_ready), 0, 0, {}, Step::next}}},
        {0x801E6100, 0x9DC4, 10, 11,
         {{clock(6'500'000), 0, 0, {{timed, 1, 0x02A8005A, 0, 30.0f}}},
          {idle(a2_busy), 0, 0, {{motion, 1, 0x02A8005A, 1, 1.0f}}, Step::next}}},
        {0x801E63B8, 0x9E1C, 4, 5,
         {{{}, 0, 0, {{motion, 2, 0x03200033, 0, 3.0f}}},
          {ready(a12_ready), 0, 0, {{motion, 2, 0x03200034, 0, 3.0f}}},
          {ready(a12_ready), 0, 0, {}, Step::next}}},
        {0x801E6670, 0x9E1C, 12, 13,
         {{{}, 0, 0, {{motion, 2, 0x03200036, 0, 3.0f}}},
          {ready(a12_ready), 0, 0, {{motion, 2, 0x03200033, 0, 3.0f}}},
          {ready(a12_ready), 0, 0, {}, Step::next}}},
        {0x801E6808, 0x9E1C, 16, 17,
         {{{}, 0, 0, {{motion, 2, 0x03200037, 0, 4.0f}}},
          {ready(a12_ready), 0, 0, {{motion, 2, 0x03200033, 0, 3.0f}}},
          {ready(a12_ready), 0, 0, {}, Step::next}}},
        {0x801E697C, 0x9E1C, 22, 23,
         {{{}, 0, 0, {{motion, 2, 0x03200037, 0, 4.0f}}},
          {ready(a12_ready), 0, 0, {{motion, 2, 0x03200032, 256, 3.0f}}, Step::next}}},
        {0x801E6A44, 0x9E1C, 24, 25,
         {{clock(6'500'000), 0, 0, {{motion, 2, 0x03200037, 0, 4.0f}}},
          {ready(a12_ready), 0, 0, {{motion, 2, 0x03200032, 256, 3.0f}}, Step::next}}},
        {0x801E6B30, 0x9E1C, 27, 28,
         {{{}, 0, 0, {{motion, 2, 0x03200034, 0, 4.0f}}, Step::fall},
          {ready(a12_ready), 0, 0, {{motion, 2, 0x03200035, 0, 4.0f}}},
          {ready(a12_ready), 0, 0, {}, Step::next}}},
        {0x801E874C, 0xA1A8, 5, 6,
         {{{}, 0, 0, {{motion, 2, 0x0320001C, 0, 10.0f}}},
          {ready(a12_ready), 0, 0, {{timed, 2, 0x0320001F, 0, 30.0f}}},
          {idle(a12_busy), 0, 0, {}, Step::next}}},
        {0x801E8A04, 0xA1A8, 13, 14,
         {{{}, 0, 0, {{timed, 2, 0x0320001D, 0, 30.0f}}},
          {idle(a12_busy), 0, 0, {{motion, 2, 0x0320001D, 0, 3.0f}}},
          {ready(a12_ready), 0, 0, {{motion, 2, 0x0320001E, 0, 3.0f}}},
          {ready(a12_ready), 0, 0, {}, Step::next}}},
    };
    return all;
}

// Adds a way to put the chain, the clock and the actor tests into a known state and to make a
// guard hold or fail; the script tests and the hand-written handlers' tests both use it.
class SecondHalfActors75 : public Section75SecondHalfTest {
protected:
    void SetUp() override {
        // The base set-up comes first because reset() already uses cast and world.
        Section75SecondHalfTest::SetUp();
        reset();
    }
    // The chain to actor 12, event time 0, every actor test answering 0.
    void reset() {
        cast.build_chain(4);
        world->set_clock_us(0);
        // An answer of 0 fails a ready guard but satisfies an idle one, so a test that needs an
        // idle guard to fail has to set the answer to 1 itself.
        for (const uint32_t t : {a1_busy, a1_ready, a2_busy, a12_busy, a12_ready}) world->set_answer(t, 0);
    }
    // Sets the guard's test to pass or fail.
    void answer(const Guard& g, bool passes) {
        switch (g.kind) {
        case Guard::none:
            break;
        case Guard::clock:
            // Holding means exactly at the limit and failing one microsecond before it: for
            // 6'500'000 the clock is set to 6'500'000 or 6'499'999, which pins the comparison as
            // reached-or-past.
            world->set_clock_us(passes ? g.value : g.value - 1);
            break;
        case Guard::ready:
            world->set_answer(g.value, passes ? 1 : 0);
            break;
        case Guard::idle:
            world->set_answer(g.value, passes ? 0 : 1);
            break;
        }
    }
    // Clock guards go through one shared service, so the value is a time and not an address; for
    // ready and idle the value is itself the address expected in the call list. Not meant for a
    // guard of kind none, whose value is 0.
    static uint32_t guard_call(const Guard& g) { return g.kind == Guard::clock ? s60::event_clock_reached_us_address : g.value; }
};

// Every step of every script, its guard failing and holding, with the later
// steps' tests failing; then the words that name no step.
TEST_F(SecondHalfActors75, EveryStepOfEveryScriptPostsStoresAndReturnsAsItsTableSays) {
    // Ties this table to the module's by length, so a script added on one side alone fails here
    // before the details are compared.
    ASSERT_EQ(std::size(velquora::event_overlay::section_75::step_word_script), scripts().size());
    // The step word as each post and each test finds it.
    std::vector<uint32_t> seen_at_post;
    uint32_t word = 0;
    for (const uint32_t service : {motion, timed})
        world->stand_in_for(60, service, [&](uint8_t*, zephr_context*) { seen_at_post.push_back(mem.u32(word)); });
    for (const Script& s : scripts()) {
        word = at(s.word);
        const int32_t count = static_cast<int32_t>(s.steps.size());
        for (int32_t k = 0; k < count; ++k) {
            const Step& step = s.steps[k];
            for (const bool passes : {false, true}) {
                // A step without a guard cannot be held back, so it has no failing case.
                if (step.guard.kind == Guard::none && !passes) continue;
                // Order matters: reset() puts the clock and all answers back, so the guard under
                // test has to be set after it, and the word after the chain is rebuilt.
                reset();
                answer(step.guard, passes);
                mem.write_u32(word, static_cast<uint32_t>(k));
                seen_at_post.clear();
                const std::string at_case = std::to_string(s.self) + " at step " + std::to_string(k) + (passes ? " passing" : " failing");
                // The step word is the one range allowed, so a script that wrote any actor or
                // object field would be caught.
                const HandlerOutcome out = run_handler(s.address, eo::step_word_script_frame_size, {{word, 4}},
                                                       eo::step_word_script_frame_ra);
                // What the table says: the guard's call, then the sound and posts, then the end.
                std::vector<uint32_t> expected;
                // The guard is asked whether or not it holds, so its call is expected in both
                // cases; for a failing guard it is the whole list.
                if (step.guard.kind != Guard::none) expected.push_back(guard_call(step.guard));
                int32_t v0 = s.self;
                uint32_t word_after = static_cast<uint32_t>(k);
                std::vector<uint32_t> words_at_posts;
                if (passes) {
                    if (step.sound) expected.push_back(s285::play_positional_sound_address);
                    for (const Post& p : step.posts) {
                        expected.push_back(p.service);
                        // The value before the store: at step 1 a post must still find 1, not 2.
                        // Storing first would give the same final word and the same calls, and
                        // only this record shows the difference.
                        words_at_posts.push_back(static_cast<uint32_t>(k));
                    }
                    // The last step returns the next state without moving the word, so a script of
                    // three steps leaves it at 2.
                    if (step.end == Step::next) v0 = s.next;
                    else word_after = static_cast<uint32_t>(k + 1);
                    // The following guard is asked at once, and since reset() left its ready test
                    // answering 0 the call ends there with self. If it held, the next step's posts
                    // would follow in the same call.
                    if (step.end == Step::fall) expected.push_back(guard_call(s.steps[k + 1].guard));
                }
                EXPECT_EQ(out.v0, v0) << at_case;
                EXPECT_EQ(mem.u32(word), word_after) << at_case;
                // An ASSERT because the argument checks below index out.calls by the positions
                // this list lays down.
                ASSERT_EQ(call_addresses(out.calls), expected) << at_case;
                EXPECT_EQ(seen_at_post, words_at_posts) << at_case << ": each store follows its post";
                if (!passes) continue;
                // Walks the recorded calls in order, starting past the guard's call where there is
                // one.
                size_t i = step.guard.kind != Guard::none ? 1 : 0;
                if (step.sound) {
                    const uint32_t kind = EventCast::kind(1);
                    const testbench::ServiceCall& c = out.calls[i];
                    // The position goes in as the calling convention places three leading floats:
                    // the first two in f12 and f14, the third as raw bits in a2. That is why the
                    // last is read with u32 and not f32.
                    EXPECT_EQ(c.f12, mem.f32(kind + 4)) << at_case;
                    EXPECT_EQ(c.f14, mem.f32(kind + 8)) << at_case;
                    EXPECT_EQ(c.a2, mem.u32(kind + 0xC)) << at_case;
                    EXPECT_EQ(c.a3, step.sound) << at_case;
                    EXPECT_EQ(stack_word(i, 0), bits(float_at(step.loudness))) << at_case;
                    EXPECT_EQ(stack_word(i, 1), bits(1.0f)) << at_case;
                    ++i;
                }
                for (const Post& p : step.posts) {
                    const testbench::ServiceCall& c = out.calls[i];
                    EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{p.slot, p.id, 0, p.p2})) << at_case;
                    EXPECT_EQ(stack_word(i, 0), bits(p.rate)) << at_case;
                    ++i;
                }
            }
        }
        // Words naming no step: SELF, nothing asked, the word kept, every guard passing.
        for (const int32_t w : {count, count + 1, 100, -1, INT_MIN}) {
            // count is the first number past the table, -1 and INT_MIN are below it. A range check
            // that looked at the upper end alone with a signed compare would take the negative
            // words for steps.
            reset();
            // All guards are made to hold so that the missing calls can be put down to the word,
            // not to a condition that happened to fail.
            for (const Step& step : s.steps) answer(step.guard, true);
            mem.write_u32(word, static_cast<uint32_t>(w));
            // No range is allowed at all, so writing even the same value back to the word counts
            // as a failure.
            const HandlerOutcome out = run_handler(s.address, eo::step_word_script_frame_size, {}, eo::step_word_script_frame_ra);
            EXPECT_EQ(out.v0, s.self) << std::hex << s.address << " at word " << std::dec << w;
            EXPECT_TRUE(out.calls.empty()) << std::hex << s.address << " at word " << std::dec << w;
            EXPECT_EQ(mem.u32(word), static_cast<uint32_t>(w));
        }
    }
}

// 0x801E63B8 call after call: 0x03200033 and 4; not ready: 4 and nothing;
// ready: 0x03200034 and 4; ready again: 5.
TEST_F(SecondHalfActors75, ActorTwelvesFirstScriptCallByCall) {
    const uint32_t word = at(0x9E1C);
    // The word is set once and then left to the handler, so the four runs below depend on what the
    // earlier ones stored.
    mem.write_u32(word, 0);
    const auto run = [&]() {
        return run_handler(0x801E63B8, eo::step_word_script_frame_size, {{word, 4}}, eo::step_word_script_frame_ra);
    };
    HandlerOutcome out = run();
    EXPECT_EQ(out.v0, 4);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{motion});
    EXPECT_EQ(out.calls[0].a1, 0x03200033u);
    // The word is now 1 and the ready test still answers 0: the guard is the single call, and the
    // first motion is not posted again.
    out = run();
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{a12_ready});
    world->set_answer(a12_ready, 1);
    out = run();
    EXPECT_EQ(out.v0, 4);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{a12_ready, motion}));
    EXPECT_EQ(out.calls[1].a1, 0x03200034u);
    out = run();
    EXPECT_EQ(out.v0, 5);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{a12_ready});
    // The final step leaves its own number behind, so calling again with the actor still ready
    // would give 5 once more.
    EXPECT_EQ(mem.u32(word), 2u);
}

// 0x801E6B30 at word 0: the post, the store of 1, then the ready test in the
// same call, which already finds 1 in the word.
TEST_F(SecondHalfActors75, TheFallingScriptTestsReadinessAfterItsStore) {
    const uint32_t word = at(0x9E1C);
    mem.write_u32(word, 0);
    std::vector<uint32_t> word_at_test;
    // Takes the place of the ready test to look at the word at the moment of asking. The answer 0
    // in r2 keeps the script at its second step, so one motion is posted and the result is 27.
    world->stand_in_for(60, a12_ready, [&](uint8_t*, zephr_context* c) {
        word_at_test.push_back(mem.u32(word));
        c->r2 = 0;
    });
    const HandlerOutcome out = run_handler(0x801E6B30, eo::step_word_script_frame_size, {{word, 4}}, eo::step_word_script_frame_ra);
    EXPECT_EQ(out.v0, 27);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{motion, a12_ready}));
    EXPECT_EQ(word_at_test, std::vector<uint32_t>{1});
    EXPECT_EQ(mem.u32(word), 1u);
}

// ---- actor 1's handlers written by hand ------------------------------------------------

class ActorOne75 : public SecondHalfActors75 {
protected:
    // motion_is answers 1 for the frames listed, 0 otherwise.
    void motion_frames(std::vector<uint32_t> answered) {
        // The list is captured by value because the parameter is gone by the time a handler calls
        // this. The frame is matched from r5, the second argument; the motion id in r4 is not
        // looked at, so the tests check it from the recorded calls.
        world->stand_in_for(60, s60::event_actor01_motion_is_address, [answered](uint8_t*, zephr_context* c) {
            c->r2 = std::find(answered.begin(), answered.end(), static_cast<uint32_t>(c->r5)) != answered.end() ? 1 : 0;
        });
    }
    // Checks that call i is a positional sound at actor 1's present position with the given id and
    // loudness offset.
    void expect_sound(const HandlerOutcome& out, size_t i, uint32_t id, uint32_t loudness) {
        const uint32_t kind = EventCast::kind(1);
        // Guards the indexing below. A failed ASSERT leaves this helper alone, and the calling
        // test goes on.
        ASSERT_LT(i, out.calls.size());
        EXPECT_EQ(out.calls[i].address, s285::play_positional_sound_address);
        EXPECT_EQ(out.calls[i].f12, mem.f32(kind + 4));
        EXPECT_EQ(out.calls[i].f14, mem.f32(kind + 8));
        EXPECT_EQ(out.calls[i].a2, mem.u32(kind + 0xC));
        EXPECT_EQ(out.calls[i].a3, id);
        EXPECT_EQ(stack_word(i, 0), bits(float_at(loudness)));
        EXPECT_EQ(stack_word(i, 1), bits(1.0f));
    }
};

// 0x801E5538: ready: the timed motion 0x01B8000B at 15.0 and 4; else the
// footstep 1659 (loudness +0xAB30) on frame 10 or else 22 of the walk, 3.
TEST_F(ActorOne75, TheWalkWaitPlaysItsFootstepsUntilActorOneIsReady) {
    const uint32_t mi = s60::event_actor01_motion_is_address, sound = s285::play_positional_sound_address;
    // The calls show the order of the tests. With both frames answering, the sound follows the
    // first question and frame 22 is never asked about, so one call plays at most one footstep;
    // with neither, both are asked and nothing plays.
    const struct {
        std::vector<uint32_t> frames;
        std::vector<uint32_t> calls;
    } cases[] = {{{}, {a1_ready, mi, mi}}, {{10}, {a1_ready, mi, sound}}, {{22}, {a1_ready, mi, mi, sound}},
                 {{10, 22}, {a1_ready, mi, sound}}};
    for (const auto& c : cases) {
        motion_frames(c.frames);
        const HandlerOutcome out = run_motion_frame(0x801E5538);
        EXPECT_EQ(out.v0, 3);
        ASSERT_EQ(call_addresses(out.calls), c.calls);
        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{0x0168003F, 10}));
        if (c.calls.back() == sound) expect_sound(out, c.calls.size() - 1, 1659, 0xAB30);
    }
    // Readiness is asked first, and once it holds the footstep frames are not looked at, so the
    // call list has no motion_is.
    world->set_answer(a1_ready, 1);
    const HandlerOutcome out = run_motion_frame(0x801E5538);
    EXPECT_EQ(out.v0, 4);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{a1_ready, timed}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1, out.calls[1].a2, out.calls[1].a3}),
              (std::vector<uint32_t>{0, 0x01B8000B, 0, 0}));
    EXPECT_EQ(stack_word(1, 0), bits(15.0f));
}

// 0x801E55F8: busy: 4; idle: the footstep 1658 (loudness +0xAB34), the
// motion sequence of slot 0 reset, 5.
TEST_F(ActorOne75, TheBusyWaitEndsWithTheLastFootstepAndASequenceReset) {
    world->set_answer(a1_busy, 1);
    HandlerOutcome out = run_motion_frame(0x801E55F8);
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{a1_busy});
    // The reset must be seen after the sound: the sequence that state 5 runs next on slot 0 then
    // starts from its beginning.
    world->set_answer(a1_busy, 0);
    out = run_motion_frame(0x801E55F8);
    EXPECT_EQ(out.v0, 5);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{a1_busy, s285::play_positional_sound_address, s60::reset_motion_sequence_address}));
    expect_sound(out, 1, 1658, 0xAB34);
    EXPECT_EQ(out.calls[2].a0, 0u);
}

// 0x801E5674: run_motion_sequence's eleven words; 0 keeps 5, non-zero posts
// the walk with p2 256, starts timer (4, 0) and gives 6. The tests'
// addresses follow section 14's entry.
TEST_F(ActorOne75, TheMotionSequenceTakesElevenWordsAndStartsTimerFour) {
    const uint32_t run = s60::run_motion_sequence_address;
    // 0 is tried first because it starts nothing; the answer 1 starts timer (4, 0), which has to
    // be stopped again before the part below.
    for (const int32_t answer : {0, 1}) {
        world->set_answer(run, answer);
        const HandlerOutcome out = run_handler(0x801E5674, eo::motion_sequence_frame_size, with_timers({}), eo::motion_sequence_frame_ra);
        EXPECT_EQ(out.v0, answer ? 6 : 5);
        ASSERT_GE(out.calls.size(), 1u);
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].address, out.calls[0].a0, out.calls[0].a1, out.calls[0].a2, out.calls[0].a3}),
                  (std::vector<uint32_t>{run, 0, 0x801CE284, 0x01B8000B, 0}));
        // These seven stack words and the four registers make up the eleven arguments. Floats
        // travel as raw bits, and the busy test is passed by address just as the ready test is in
        // a1, so the service can ask them itself.
        const uint32_t stack[7] = {0, bits(3.0f), 0x801CE274, 0x0168003F, 0, 0, bits(15.0f)};
        for (int w = 0; w < 7; ++w) EXPECT_EQ(stack_word(0, w), stack[w]) << w;
        if (!answer) {
            EXPECT_EQ(out.calls.size(), 1u);
            continue;
        }
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{run, motion, s60::start_event_timer_address}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1, out.calls[1].a2, out.calls[1].a3}),
                  (std::vector<uint32_t>{0, 0x0168003F, 0, 256}));
        EXPECT_EQ(stack_word(1, 0), bits(1.0f));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{4, 0}));
        // Stops the timer the non-zero answer has just started, so the run after the loop does not
        // begin with it still going.
        velquora::guest::call_guest(rdram(), &ctx, velquora::section_60::stop_event_timer, 4u, 0u);
    }
    uint32_t* entries = zephr::game_section_addresses();
    const uint32_t saved = entries[14];
    // Moves the section that holds both actor tests. The handler must form their addresses from
    // this entry: 0x801CE284 has to become 0x801DE284, which a fixed address would not.
    entries[14] = saved + 0x10000;
    world->set_answer(run, 0);
    const HandlerOutcome out = run_handler(0x801E5674, eo::motion_sequence_frame_size, {}, eo::motion_sequence_frame_ra);
    // Restored before the checks, so a failure there cannot leave later tests with the moved
    // section.
    entries[14] = saved;
    EXPECT_EQ(out.calls[0].a1, 0x801CE284u + 0x10000u);
    EXPECT_EQ(stack_word(0, 2), 0x801CE274u + 0x10000u);
}

// 0x801E572C on timer (4, 0): short of 1.0 s the walk's footsteps (loudness
// +0xAB38) and 6; at 1.0 s the timer stopped, the timed turn, the phase word
// 0 and 7.
TEST_F(ActorOne75, TheOneSecondHoldStopsItsTimerAndClearsThePhaseWord) {
    const uint32_t phase = at(0x9D44);
    const uint32_t reached = s60::event_timer_reached_seconds_address, mi = s60::event_actor01_motion_is_address;
    // Started at 3.0 s, the timer reads one second when the clock is at 4.0 s; the two runs stand
    // one microsecond either side of that change.
    start_timer_at(4, 0, 3'000'000);
    // A non-zero word shows both halves of the rule: the waiting call leaves 5 alone and the
    // ending call clears it.
    mem.write_u32(phase, 5);
    // Answering on frame 22 alone makes the handler ask about frame 10 first, so both questions
    // appear before the sound.
    motion_frames({22});
    world->set_clock_us(3'999'999);
    HandlerOutcome out = run_handler(0x801E572C, eo::motion_frame_size, with_timers({}), eo::motion_frame_ra);
    EXPECT_EQ(out.v0, 6);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{reached, mi, mi, s285::play_positional_sound_address}));
    // The limit is passed in seconds, as the bits of 1.0f in a2, unlike the clock guards, which
    // take whole microseconds.
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}), (std::vector<uint32_t>{4, 0, bits(1.0f)}));
    expect_sound(out, 3, 1659, 0xAB38);
    EXPECT_EQ(mem.u32(phase), 5u);
    world->set_clock_us(4'000'000);
    out = run_handler(0x801E572C, eo::motion_frame_size, with_timers({{phase, 4}}), eo::motion_frame_ra);
    EXPECT_EQ(out.v0, 7);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{reached, s60::stop_event_timer_address, timed}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{4, 0}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1, out.calls[2].a2, out.calls[2].a3}),
              (std::vector<uint32_t>{0, 0x03480019, 0, 0}));
    EXPECT_EQ(stack_word(2, 0), bits(15.0f));
    // State 7 is the script at 0x801E580C, which uses this same word and has steps 0 to 3. If the
    // 5 stayed, the word would name no step and the script would return 7 for good.
    EXPECT_EQ(mem.u32(phase), 0u);
}

// 0x801E5D78: ready gives 20; otherwise 19, with sound 592 on frame 66 of
// 0x03480024 and without it.
TEST_F(ActorOne75, TheReadyWaitGivesNineteenWhetherOrNotItsSoundPlayed) {
    const uint32_t mi = s60::event_actor01_motion_is_address;
    // The result is the same on both passes, so the sound is a side effect and does not move the
    // actor on; readiness alone does, as the last run shows.
    for (const bool frame66 : {false, true}) {
        motion_frames(frame66 ? std::vector<uint32_t>{66} : std::vector<uint32_t>{});
        const HandlerOutcome out = run_handler(0x801E5D78, 24);
        EXPECT_EQ(out.v0, 19);
        std::vector<uint32_t> expected = {a1_ready, mi};
        if (frame66) expected.push_back(s285::play_event_sound_address);
        ASSERT_EQ(call_addresses(out.calls), expected);
        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{0x03480024, 66}));
        EXPECT_EQ(world->sounds(), frame66 ? std::vector<uint32_t>{592} : std::vector<uint32_t>{});
    }
    // When the actor is ready the frame is not asked about, so a sound due on that same call is
    // left out.
    world->set_answer(a1_ready, 1);
    const HandlerOutcome out = run_handler(0x801E5D78, 24);
    EXPECT_EQ(out.v0, 20);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{a1_ready});
}

// The clock-gated placements of actor 1: (-38, 0, 57) at 6052 by 2.2 s and
// (-3.5, 0, m+0xAB40) at 4096 by 2.0 s, each with its motion.
TEST_F(ActorOne75, TheClockGatedPlacementsOfActorOne) {
    const uint32_t kind = EventCast::kind(1);
    const struct {
        uint32_t address, time;
        float x, z;
        uint32_t angle, id;
        int32_t self;
    } cases[] = {{0x801E5CA4, 2'200'000, -38.0f, 57.0f, 6052, 0x03480024, 18},
                 {0x801E5E3C, 2'000'000, -3.5f, float_at(0xAB40), 4096, 0x01B8000B, 27}};
    for (const auto& c : cases) {
        // Rebuilt for each row, so the fields written by the first placement cannot stand in for
        // those expected of the second.
        cast.build_chain(4);
        world->set_clock_us(c.time - 1);
        // With no range allowed, a call before the time must leave the actor where it is and post
        // no motion.
        HandlerOutcome out = run_handler(c.address, eo::gated_actions_frame_size, {}, eo::gated_actions_frame_ra);
        EXPECT_EQ(out.v0, c.self);
        world->set_clock_us(c.time);
        // The ranges cover the placed fields of actor 1, and the single call that passes does both
        // the placement and the motion, then gives the next state.
        out = run_handler(c.address, eo::gated_actions_frame_size, placed_fields(kind), eo::gated_actions_frame_ra);
        EXPECT_EQ(out.v0, c.self + 1);
        EXPECT_EQ((std::vector<float>{mem.f32(kind + 4), mem.f32(kind + 8), mem.f32(kind + 0xC)}), (std::vector<float>{c.x, 0.0f, c.z}));
        EXPECT_EQ(mem.u16(kind + 0x12), c.angle);
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, motion}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1, out.calls[1].a2, out.calls[1].a3}),
                  (std::vector<uint32_t>{0, c.id, 0, 0}));
        EXPECT_EQ(stack_word(1, 0), bits(3.0f));
    }
}

// ---- placements and set-ups ----------------------------------------------------------------

// The six placements by depth: an absent object, or a missing task on the
// way, gives SELF with no writes; then the placement's fields and motion.
TEST_F(SecondHalfActors75, ThePlacementsKeepTheirStateWithoutAnObjectOrATask) {
    // depth counts the links followed from the first task to reach the actor, and is one more than
    // the motion slot in all six rows.
    const struct {
        uint32_t address, depth;
        float x, y, z;
        uint32_t angle, slot, id, p2;
        float rate;
        int32_t self;
    } cases[] = {{0x801E5470, 1, -2.0f, 0.0f, 89.0f, 4096, 0, 0x0168003F, 0, 1.0f, 2},
                 {0x801E5FA4, 2, 0.0f, 19.0f, -42.0f, 0, 1, 0x02A8005A, 256, 3.0f, 1},
                 {0x801E62A8, 3, 33.0f, 0.0f, -9.5f, 5006, 2, 0x03200033, 1, 1.0f, 1},
                 {0x801E8360, 1, -19.0f, 0.0f, -14.0f, 2616, 0, 0x0348001E, 272, 5.0f, 2},
                 {0x801E849C, 2, -16.0f, 0.0f, -9.0f, 6712, 1, 0x02A8005B, 256, 5.0f, 1},
                 {0x801E85E8, 3, -30.0f, 0.0f, -7.0f, 2457, 2, 0x0320001C, 1, 1.0f, 1}};
    for (const auto& c : cases) {
        // Cuts the chain at each place in turn. For depth 3 that is the links out of tasks 0, 1
        // and 2, then the object itself: four ways, each of which must give SELF without a call or
        // a write.
        for (uint32_t broken = 0; broken <= c.depth; ++broken) {
            cast.build_chain(4);
            if (broken < c.depth) mem.write_u32(EventCast::task(broken) + 8, 0);  // the link to the next task
            else cast.remove_object(c.depth);
            const HandlerOutcome out = run_motion_frame(c.address);
            EXPECT_EQ(out.v0, c.self) << std::hex << c.address << " broken at " << broken;
            EXPECT_TRUE(out.calls.empty());
        }
        // The last pass above removed the object, so the whole chain is built again before the
        // placement that should succeed.
        cast.build_chain(4);
        const uint32_t kind = EventCast::kind(c.depth);
        const HandlerOutcome out = run_motion_frame(c.address, placed_fields(kind));
        EXPECT_EQ(out.v0, c.self + 1) << std::hex << c.address;
        EXPECT_EQ((std::vector<float>{mem.f32(kind + 4), mem.f32(kind + 8), mem.f32(kind + 0xC)}), (std::vector<float>{c.x, c.y, c.z}));
        EXPECT_EQ(mem.u16(kind + 0x12), c.angle);
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{motion});
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2, out.calls[0].a3}),
                  (std::vector<uint32_t>{c.slot, c.id, 0, c.p2}));
        // The rate is the one argument outside the registers, so the vector comparison above would
        // miss a wrong one.
        EXPECT_EQ(stack_word(0, 0), bits(c.rate));
    }
}

// Both binding handlers: banks 41, 45, 47 and their mailboxes in slots 0 to
// 2, whatever next_actor_slot_ok answers; result 1.
TEST_F(SecondHalfActors75, BothBindingsBindThreeActorsWhateverTheSlotTestAnswers) {
    // The answer that says no. The full list of twelve calls then shows that the handlers ask the
    // question but do not act on the result.
    world->set_answer(s60::next_actor_slot_ok_address, 0);
    const struct {
        uint32_t bank, record, mailbox, timed_mailbox;
    } slots[] = {{41, 0x801E0A48, 0x801DAC70, 0x801DAC74}, {45, 0x801E0A60, 0x801DAD28, 0x801DAD2C}, {47, 0x801E0A78, 0x801DB314, 0x801DB318}};
    for (const uint32_t address : {0x801E5320u, 0x801E8210u}) {
        const HandlerOutcome out = run_handler(address, eo::gated_actions_frame_size, {}, eo::gated_actions_frame_ra);
        EXPECT_EQ(out.v0, 1);
        // Four calls for each of three actors: load, slot test, motion mailbox, timed mailbox. The
        // count is asserted because the loop below takes pointers into the list at 4 * k.
        ASSERT_EQ(out.calls.size(), 12u);
        for (uint32_t k = 0; k < 3; ++k) {
            const testbench::ServiceCall* c = &out.calls[4 * k];
            EXPECT_EQ((std::vector<uint32_t>{c[0].address, c[0].a0, c[0].a1}),
                      (std::vector<uint32_t>{s60::load_bank_resources_address, slots[k].bank, slots[k].record}));
            // Only the address is checked for this call, as its result has no effect on what
            // follows.
            EXPECT_EQ(c[1].address, s60::next_actor_slot_ok_address);
            EXPECT_EQ((std::vector<uint32_t>{c[2].address, c[2].a0, c[2].a1}),
                      (std::vector<uint32_t>{s60::bind_actor_motion_mailbox_address, k, slots[k].mailbox}));
            EXPECT_EQ((std::vector<uint32_t>{c[3].address, c[3].a0, c[3].a1}),
                      (std::vector<uint32_t>{s60::bind_actor_timed_motion_mailbox_address, k, slots[k].timed_mailbox}));
        }
    }
}

// Both task set-ups: three tasks chained under the tasks just created, actor
// 2's options before the second, the release after the third; result 2.
TEST_F(SecondHalfActors75, BothTaskSetUpsChainThreeTasksThenReleaseTheActors) {
    const uint32_t root = testbench::event_family::track4_task;
    for (const uint32_t address : {0x801E53ECu, 0x801E82DCu}) {
        // The handler finds the root task through this word, so it is written again for each of
        // the two handlers, and the root's link is emptied so the first run's chain does not
        // remain.
        mem.write_u32(0x801DAB14, root);
        mem.write_u32(root + 8, 0);
        std::vector<uint32_t> parents;
        // Behaves like a create as far as the handler can see: it gives the new task an empty
        // link, hangs it under its parent at +8 and returns it in r2. The parents are recorded to
        // show the chain.
        world->stand_in_for(6, s6::create_task_address, [&](uint8_t* memory, zephr_context* c) {
            const uint32_t parent = static_cast<uint32_t>(c->r4);
            parents.push_back(parent);
            // parents has already grown by one, so the children come out at 0x80720100, 0x80720200
            // and 0x80720300.
            const uint32_t child = 0x80720000 + 0x100 * static_cast<uint32_t>(parents.size());
            zephr::store_u32(memory, child + 8, 0);
            zephr::store_u32(memory, parent + 8, child);
            c->r2 = child;
        });
        const HandlerOutcome out = run_handler(address, eo::gated_actions_frame_size, {{0x80720100, 0x300}, {root + 8, 4}},
                                               eo::gated_actions_frame_ra);
        EXPECT_EQ(out.v0, 2);
        EXPECT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s6::create_task_address, s60::event_actor02_set_option1_address,
                                         s60::event_actor02_set_option2_address, s6::create_task_address,
                                         s6::create_task_address, s60::release_event_actors_address}));
        // Each task is created under the one before it and not under the root, which is what makes
        // the later placements' depths 1, 2 and 3 reachable.
        EXPECT_EQ(parents, (std::vector<uint32_t>{root, 0x80720100, 0x80720200}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a1, out.calls[3].a1, out.calls[4].a1}),
                  (std::vector<uint32_t>{0x801DAC5C, 0x801DAD14, 0x801DB300}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[2].a0}), (std::vector<uint32_t>{0, 0}));
    }
}

// The track-3 banks: 1162 into 0x8038DD90, then 722 into 0x8038DDA8, each
// followed by the load check; 1.
TEST_F(SecondHalfActors75, TheTrackThreeBanksLoadInOrder) {
    // The bank load and its check alternate, so the second bank is not requested until the check
    // for the first has been called.
    const HandlerOutcome out = run_handler(0x801E7F94, 24);
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::load_bank_resources_address, s285::count_bank_record_address,
                                                                 s60::load_bank_resources_address, s285::count_bank_record_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[2].a0, out.calls[2].a1}),
              (std::vector<uint32_t>{1162, 0x8038DD90, 722, 0x8038DDA8}));
}

// The two track-3 objects: exactly two creates though the task owns three
// objects already, then elements 0 and 1 dressed and placed; element 2 untouched.
TEST_F(SecondHalfActors75, TheTwoTrackThreeObjectsAreCreatedEvenWhenTheTaskOwnsObjects) {
    constexpr uint32_t owner_task = 0x80650000;
    // Three records although the handler creates two: a handler that created objects only up to a
    // wanted total would make none here.
    cast.build_objects(3);
    mem.write_u32(0x8038D8CC, owner_task);
    std::vector<testbench::GuestRange> allowed = below(24);
    // Ranges are given for elements 0 and 1 alone, so a loop running over all the task's objects
    // would be caught writing element 2. The fields +0x24, +0x30 and +0x48 are not granted either,
    // unlike in the six-object set-up.
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t r = EventCast::record(k);
        for (const testbench::GuestRange g : {testbench::GuestRange{r + 4, 12}, {r + 0x12, 2}, {r + 0x18, 12}}) allowed.push_back(g);
    }
    const HandlerOutcome out = run_handler(0x801E7FE8, 24, allowed);
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s6::create_object_address, s6::create_object_address, s6::collect_task_objects_address,
                                     s11::set_indexed_object_bank_entry_address, s11::set_indexed_object_bank_entry_address}));
    for (int i = 0; i < 2; ++i) EXPECT_EQ((std::vector<uint32_t>{out.calls[i].a0, out.calls[i].a1}), (std::vector<uint32_t>{owner_task, 0x8038D88C}));
    EXPECT_EQ(out.calls[2].a0, owner_task);
    // The second and third arguments are the object's index and the bank, so the two objects take
    // entry 0 of different banks, 1162 and 722.
    EXPECT_EQ((std::vector<uint32_t>{out.calls[3].a0, out.calls[3].a1, out.calls[3].a2, out.calls[3].a3}),
              (std::vector<uint32_t>{owner_task, 0, 1162, 0}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[4].a0, out.calls[4].a1, out.calls[4].a2, out.calls[4].a3}),
              (std::vector<uint32_t>{owner_task, 1, 722, 0}));
    // Both stand at x 0 and z -42 and differ in height alone.
    const float heights[2] = {0.0f, 8.0f};
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t r = EventCast::record(k);
        EXPECT_EQ((std::vector<float>{mem.f32(r + 4), mem.f32(r + 8), mem.f32(r + 0xC)}), (std::vector<float>{0.0f, heights[k], -42.0f}));
        EXPECT_EQ(mem.u16(r + 0x12), 0u);
        EXPECT_EQ((std::vector<float>{mem.f32(r + 0x18), mem.f32(r + 0x1C), mem.f32(r + 0x20)}), (std::vector<float>{1.0f, 1.0f, 1.0f}));
    }
    // A missing array takes no stores.
    mem.write_u32(0x8038D8D0, 0);
    EXPECT_EQ(run_handler(0x801E7FE8, 24).v0, 2);
}

// The track-2 object: bank 1161's entry 0 for object 0 and its record reset.
TEST_F(SecondHalfActors75, TheTrackTwoObjectIsTheOneObjectSpawnOfBank1161) {
    const auto& table = velquora::event_overlay::section_75::spawn_bank_object;
    // Found by handler address and not by position, so the table can be reordered without breaking
    // this test.
    const auto row = std::find_if(std::begin(table), std::end(table), [](const auto& r) { return r.address == 0x801E7E7C; });
    // Must stop the test on failure, since the row is dereferenced next.
    ASSERT_NE(row, std::end(table));
    check_spawn_bank_object(*row);
    // The shared check is handed the row itself, so the row's numbers are stated again here;
    // otherwise a changed bank or entry in the table would have nothing fixed to be compared with.
    EXPECT_EQ((std::vector<uint32_t>{row->bank, row->object, row->entry, row->render, static_cast<uint32_t>(row->n)}),
              (std::vector<uint32_t>{1161, 0, 0, 0x8017AE98u, 2}));
}

}  // namespace
}  // namespace section75
