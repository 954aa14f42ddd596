// Section 114's event actor 2 (its sequenced states), the screen-fade machine
// and the message machine with its barriers, pinned to the scene's numbers:
// the sequenced handlers call by call, the fade starts by byte and clock, the
// message machine stepped from 0 to its park, and the track-7 gates of the
// camera and actors 1 and 2 against every barrier's triples.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>
#include <memory>

#include "section114_fixture.h"
#include "section114_machines.h"
#include "testbench/fakes.h"
#include "velquora/event_overlay/section_114_rows.h"
#include "zephr/func.h"

namespace section114 {
namespace {

namespace rows = velquora::event_overlay::section_114;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace g = velquora::globals;
using testbench::event_family::bits;

// Offset within the module, unlike the two full addresses below. The word there is shared by actor
// 2's sequenced states as their step counter, so a state has to find 0 in it to begin at its first
// step.
constexpr uint32_t sub_state = 0x7C20;
constexpr uint32_t input_block = 0x80089354;
// Nonzero stands for a fade in progress. The fade call is replaced by a fake in these tests, so
// the tests raise and lower this byte themselves.
constexpr uint32_t fade_byte = 0x801BBD54;

// ---- event actor 2's sequenced states ---------------------------------------------------

// One call made to actor 2: T (timed motion), M (motion) or C (target cleared).
struct Post {
    // The timed-motion test below adds a fourth letter, S, for a call that sets the target (first
    // argument 1), where C is the same call with 0.
    char kind;
    uint32_t motion = 0, p2 = 0;
    // The fifth argument of the post, passed on the stack as raw float bits. The rates are small
    // whole numbers, so the exact comparison of the defaulted operator== holds.
    float rate = 0.0f;
    bool operator==(const Post&) const = default;
};
// Lets a failed comparison print its posts readably. The motion goes out in hex and the stream
// returns to decimal before p2, so the other fields are not misread.
std::ostream& operator<<(std::ostream& os, const Post& p) {
    return os << p.kind << " 0x" << std::hex << p.motion << std::dec << " " << p.p2 << " " << p.rate;
}
const Post clear{'C'};

// One row is one call of a handler, independent of its neighbours: the test writes the word, the
// two answers and the clock afresh, so rows that look like a running sequence each start from
// their own state.
struct SequenceCase {
    uint32_t address;
    uint32_t word;
    bool ready, busy;
    uint64_t clock_us;
    std::vector<Post> posts;
    uint32_t word_after;
    // The state the handler returns: its own number to be called again, one more to move on. For
    // 0x801E54C0 that is 6 while any step remains and 7 after the last.
    int32_t v0;
};

// Ready and busy are set against each other to show which query a step obeys. At word 1 of
// 0x801E54C0, ready with busy posts the timed motion and neither holds, so readiness decides; at
// word 2, ready with busy holds and neither posts the motion, so the busy answer decides.
const SequenceCase sequence_cases[] = {
    // State 6: at 9.1 s, then ready, then free, then 7 with no call.
    {0x801E54C0, 0, true, false, 9'099'999, {}, 0, 6},
    {0x801E54C0, 0, false, true, 9'100'000, {{'M', 0x03480066, 0, 4.0f}}, 1, 6},
    {0x801E54C0, 1, false, false, 0, {}, 1, 6},
    {0x801E54C0, 1, true, true, 0, {{'T', 0x02A80029, 0, 20.0f}}, 2, 6},
    {0x801E54C0, 2, true, true, 0, {}, 2, 6},
    {0x801E54C0, 2, false, false, 0, {{'M', 0x02A80029, 256, 6.0f}}, 3, 6},
    {0x801E54C0, 3, false, true, 0, {}, 3, 7},
    // Return pairs: the target cleared before the motion (state 11) or before the timed one (16).
    {0x801E56B4, 0, true, false, 0, {{'T', 0x02A80029, 0, 5.0f}}, 1, 11},
    {0x801E56B4, 1, true, true, 0, {}, 1, 11},
    {0x801E56B4, 1, false, false, 0, {clear, {'M', 0x02A80029, 256, 6.0f}}, 1, 12},
    {0x801E58D4, 0, false, false, 0, {}, 0, 16},
    {0x801E58D4, 0, true, false, 0, {clear, {'T', 0x02A80029, 0, 5.0f}}, 1, 16},
    {0x801E58D4, 1, false, false, 0, {{'M', 0x02A80029, 256, 6.0f}}, 1, 17},
    {0x801E66AC, 1, false, false, 0, {{'M', 0x02A80029, 256, 10.0f}}, 1, 47},
    {0x801E6B70, 0, true, false, 0, {clear, {'T', 0x02A80029, 0, 5.0f}}, 1, 56},
    // Second motion then return (state 21).
    {0x801E5AF4, 0, true, false, 0, {{'T', 0x02A80042, 0, 5.0f}}, 1, 21},
    {0x801E5AF4, 1, false, false, 0, {{'M', 0x02A80042, 0, 4.0f}}, 2, 21},
    {0x801E5AF4, 2, false, false, 0, {}, 2, 21},
    {0x801E5AF4, 2, true, false, 0, {clear, {'T', 0x02A80029, 0, 5.0f}}, 3, 21},
    {0x801E5AF4, 3, false, true, 0, {}, 3, 21},
    {0x801E5AF4, 3, false, false, 0, {{'M', 0x02A80029, 256, 6.0f}}, 3, 22},
    {0x801E6404, 1, false, false, 0, {{'M', 0x02A8002B, 0, 5.0f}}, 2, 41},
    {0x801E68C0, 0, true, false, 0, {{'T', 0x02A8002A, 0, 5.0f}}, 1, 51},
    // State 61: see ready, advance with no test, clear the target and go on.
    {0x801E6D90, 0, false, false, 0, {}, 0, 61},
    {0x801E6D90, 0, true, false, 0, {}, 1, 61},
    {0x801E6D90, 1, false, true, 0, {}, 2, 61},
    {0x801E6D90, 2, false, true, 0, {clear}, 2, 62},
    // State 66: the motion of step 1 is posted while the actor is busy.
    {0x801E6F74, 0, true, true, 0, {}, 1, 66},
    {0x801E6F74, 1, false, true, 0, {{'M', 0x02A80045, 0, 10.0f}}, 2, 66},
    {0x801E6F74, 2, false, false, 0, {}, 2, 66},
    {0x801E6F74, 2, true, false, 0, {clear}, 2, 67},
    // State 71.
    {0x801E7188, 0, true, false, 0, {{'T', 0x02A8004A, 0, 5.0f}}, 1, 71},
    {0x801E7188, 1, false, false, 0, {{'M', 0x02A8004A, 0, 10.0f}}, 2, 71},
    {0x801E7188, 2, true, false, 0, {clear}, 2, 72},
    // A word that names no step holds the state for good.
    {0x801E56B4, 5, true, false, 20'000'000, {}, 5, 11},
    {0x801E54C0, 5, true, false, 20'000'000, {}, 5, 6},
    {0x801E6D90, 3, true, false, 0, {}, 3, 61},
};

class Actor2 : public Section114Test {
protected:
    void SetUp() override {
        Section114Test::SetUp();
        record_actor2(true);
    }
    // The calls to actor 2 of the last run, as posts (slot 1 and p1 0 checked).
    std::vector<Post> posts(const HandlerOutcome& out) {
        // Keeps the posts in call order, which is what tells a target cleared before a motion from
        // one cleared after it. Calls to other services, such as the ready and busy queries, are
        // skipped.
        std::vector<Post> got;
        // The index has to walk the full call list, since the same i picks the matching entry of
        // world->recorded() for the stack argument. Filtering the calls first would pair a post
        // with another call's rate.
        for (size_t i = 0; i < out.calls.size(); ++i) {
            const testbench::ServiceCall& c = out.calls[i];
            if (c.address == s60::event_actor02_set_target_address) {
                // Zero is the clearing form of the target call. A sequenced state that set the
                // target instead would fail here, not pass as a clear.
                EXPECT_EQ(c.a0, 0u);
                got.push_back(clear);
            } else if (c.address == s60::post_actor_motion_address || c.address == s60::post_actor_timed_motion_address) {
                EXPECT_EQ(c.a0, 1u);
                EXPECT_EQ(c.a2, 0u);
                got.push_back({c.address == s60::post_actor_motion_address ? 'M' : 'T', c.a1, c.a3,
                               std::bit_cast<float>(world->recorded(i).stack[0])});
            }
        }
        return got;
    }
};

TEST_F(Actor2, SequencedStatesTakeOneStepPerCallAndKeepTheWordAfterTheLast) {
    for (const SequenceCase& c : sequence_cases) {
        // Written for each row because the previous handler may have left another step in it;
        // without this, a row would test whatever word the row before ended with.
        mem.write_u32(at(sub_state), c.word);
        world->set_answer(s60::event_actor02_is_ready_address, c.ready ? 1 : 0);
        world->set_answer(s60::event_actor02_busy_address, c.busy ? 1 : 0);
        world->set_clock_us(c.clock_us);
        const HandlerOutcome out = run_framed(c.address, 32, 0x1C, {{at(sub_state), 4}});
        EXPECT_EQ(out.v0, c.v0) << std::hex << c.address << " word " << c.word;
        EXPECT_EQ(posts(out), c.posts) << std::hex << c.address << " word " << c.word;
        // The last step returns the next state but leaves its word behind: 0x801E54C0 ends with 3
        // and 0x801E5AF4 also with 3. Resetting it is the work of a later state, as the next test
        // shows.
        EXPECT_EQ(mem.u32(at(sub_state)), c.word_after) << std::hex << c.address << " word " << c.word;
    }
}

// These states lead into sequenced ones: state 10 returns 11, whose handler 0x801E56B4 takes its
// first step at word 0. Three of the four therefore zero the word as they post. Without that, the
// next state would start from a leftover word, and a word that names no step holds its state for
// good.
TEST_F(Actor2, MotionStepsWaitWhileBusyAndTheLastWritesNoSubState) {
    struct {
        uint32_t address;
        uint32_t motion;
        float rate;
        int32_t own;
        bool clears;
    } const cases[] = {{0x801E5654, 0x02A8002A, 5.0f, 10, true}, {0x801E5A94, 0x02A80041, 4.0f, 20, true},
                       {0x801E6F14, 0x02A80046, 3.0f, 65, true}, {0x801E7348, 0x02A8004B, 6.0f, 76, false}};
    for (const auto& c : cases) {
        // A nonzero start makes the clear visible: 2 becomes 0 where the handler resets the word,
        // and stays 2 for 0x801E7348.
        mem.write_u32(at(sub_state), 2);
        world->set_answer(s60::event_actor02_busy_address, 1);
        // The busy run returns the state's own number and posts nothing; the second run differs
        // just in the busy answer, so the change of result comes from that alone.
        HandlerOutcome out = run_framed(c.address, 32, 0x1C);
        EXPECT_EQ(out.v0, c.own) << std::hex << c.address;
        EXPECT_TRUE(posts(out).empty());
        world->set_answer(s60::event_actor02_busy_address, 0);
        out = run_framed(c.address, 32, 0x1C, {{at(sub_state), 4}});
        EXPECT_EQ(out.v0, c.own + 1) << std::hex << c.address;
        EXPECT_EQ(posts(out), (std::vector<Post>{{'M', c.motion, 0, c.rate}})) << std::hex << c.address;
        EXPECT_EQ(mem.u32(at(sub_state)), c.clears ? 0u : 2u) << std::hex << c.address;
    }
}

// The order of S and T is part of what is pinned: 0x801E5604 sets the target before posting its
// motion, while 0x801E5A44 and 0x801E70D8 set it after. The result is the number of the following
// state, so 0x801E5604 returns 10, the state that 0x801E5654 handles in the test above.
TEST_F(Actor2, TimedMotionStepsSetTheTargetBeforeOrAfterTheirPost) {
    struct {
        uint32_t address;
        std::vector<Post> posts;
        int32_t v0;
    } const cases[] = {
        {0x801E5604, {{'S'}, {'T', 0x02A8002A, 0, 5.0f}}, 10}, {0x801E5A44, {{'T', 0x02A80041, 0, 5.0f}, {'S'}}, 20},
        {0x801E6604, {{'T', 0x02A80048, 0, 5.0f}}, 45},         {0x801E70D8, {{'T', 0x02A80049, 0, 30.0f}, {'S'}}, 70},
        {0x801E72E8, {{'T', 0x02A8004B, 0, 5.0f}}, 76},  // the clock at time 0: passes at its first call
    };
    for (const auto& c : cases) {
        world->set_clock_us(0);
        const HandlerOutcome out = run_framed(c.address, 32, 0x1C);
        EXPECT_EQ(out.v0, c.v0) << std::hex << c.address;
        // Collected here and not through posts(), which expects the target call's argument to be 0
        // and would record a set as a clear.
        std::vector<Post> got;
        for (size_t i = 0; i < out.calls.size(); ++i) {
            const testbench::ServiceCall& call = out.calls[i];
            if (call.address == s60::event_actor02_set_target_address) {
                EXPECT_EQ(call.a0, 1u);
                got.push_back({'S'});
            } else if (call.address == s60::post_actor_timed_motion_address) {
                got.push_back({'T', call.a1, call.a3, std::bit_cast<float>(world->recorded(i).stack[0])});
            }
        }
        EXPECT_EQ(got, c.posts) << std::hex << c.address;
    }
}

// ---- the screen-fade machine ----------------------------------------------------------------

class Fades : public Section114Test {
protected:
    // A snapshot taken inside the fade call: its seven arguments, plus the input block and the
    // number of sounds at that moment. The last two prove order, which the state after the handler
    // returns could not show.
    struct Started {
        uint32_t parent, r, g, b, duration, zero, mode;
        uint16_t input_block_then;
        size_t sounds_before;
    };
    void SetUp() override {
        Section114Test::SetUp();
        fade = std::make_unique<testbench::PatchedEntryFake>(
            s285::start_event_screen_fade_address, zephr::find_mapped_function(static_cast<int32_t>(s285::start_event_screen_fade_address)));
        // The first four arguments arrive in registers r4 to r7 and the rest on the caller's stack
        // from sp + 0x10, so they must be read during the call, before the frame is released and
        // reused.
        fade->on_call([this](uint8_t*, zephr_context* c) {
            const uint32_t sp = static_cast<uint32_t>(c->r29);
            started.push_back({static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5), static_cast<uint32_t>(c->r6),
                               static_cast<uint32_t>(c->r7), mem.u32(sp + 0x10), mem.u32(sp + 0x14), mem.u32(sp + 0x18),
                               mem.u16(input_block), world->sounds().size()});
        });
        // A recognisable task pointer; the start test expects the handler to pass this very value
        // as the fade's parent.
        mem.write_u32(g::event_task_word, 0x80523400);
    }
    void TearDown() override {
        // The fake is removed before the base tear-down because its callback reaches into the
        // fixture's memory and world.
        fade.reset();
        Section114Test::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> fade;
    std::vector<Started> started;
};

TEST_F(Fades, EachStartWaitsForItsTimeAndAllButTheThirdForTheRunningFadeToEnd) {
    // Each start is tried in four combinations of fade byte and clock. For 0x801E7548, which
    // ignores the byte, 9,099,999 us returns 4 and 9,100,000 us returns 5 even while fading;
    // 0x801E73E0 at its time still returns 0 until the byte is clear.
    struct {
        uint32_t address;
        uint64_t time_us;
        bool byte_wait;
        uint32_t r, g, b, duration, mode;
        int32_t own;
        uint32_t sound;
    } const starts[] = {
        {0x801E73E0, 1'000'000, true, 255, 255, 255, 30, 2, 0, 0},
        {0x801E7498, 8'100'000, true, 255, 255, 255, 15, 1, 2, 0},
        {0x801E7548, 9'100'000, false, 255, 255, 255, 15, 2, 4, 0},
        {0x801E762C, 12'833'333, true, 0, 0, 0, 30, 1, 10, 10},
    };
    for (const auto& s : starts) {
        for (const bool fading : {true, false}) {
            for (const bool time_reached : {false, true}) {
                started.clear();
                const size_t sounds = world->sounds().size();
                mem.write_u8(fade_byte, fading ? 1 : 0);
                // A nonzero pattern, so that a start which clears the halfword can be told from a
                // wait that leaves it alone.
                mem.write_u16(input_block, 0x0101);
                world->set_clock_us(time_reached ? s.time_us : s.time_us - 1);
                const bool starts_now = time_reached && (!fading || !s.byte_wait);
                const HandlerOutcome out = run_framed(s.address, 32, 0x1C, {{input_block, 2}});
                EXPECT_EQ(out.v0, starts_now ? s.own + 1 : s.own)
                    << std::hex << s.address << std::dec << " fading " << fading << " time " << time_reached;
                EXPECT_EQ(mem.u16(input_block), starts_now ? 0u : 0x0101u) << std::hex << s.address;
                // An assertion that stops the test, since started[0] is read below and must exist.
                ASSERT_EQ(started.size(), starts_now ? 1u : 0u) << std::hex << s.address;
                if (!starts_now) {
                    EXPECT_EQ(world->sounds().size(), sounds);
                    continue;
                }
                const Started& f = started[0];
                EXPECT_EQ((std::vector<uint32_t>{f.parent, f.r, f.g, f.b, f.duration, f.zero, f.mode}),
                          (std::vector<uint32_t>{0x80523400, s.r, s.g, s.b, s.duration, 0, s.mode}))
                    << std::hex << s.address;
                EXPECT_EQ(f.input_block_then, 0u) << "the input block is cleared before the fade";
                EXPECT_EQ(f.sounds_before, sounds);
                if (s.sound != 0) {
                    // Comparing the whole list works because the one start with a sound begins in
                    // just one of its four combinations, and the starts before it play none.
                    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{s.sound}) << "the sound comes after the fade";
                } else {
                    EXPECT_EQ(world->sounds().size(), sounds);
                }
            }
        }
    }
}

// The fade machine stepped at 60 steps a second with each fade running 20
// steps after its start: four fades at their times, the machine at 12.
TEST_F(Fades, TheMachineRunsItsFourFadesInOrderAndParksAtTwelve) {
    // At 16,667 us a step, the 1200 steps cover about 20 s, well beyond the last fade at 12.83 s,
    // so the machine also has time to show that it stays at 12.
    testbench::MachineStepper stepper(*world, rdram(), &ctx, 16'667);
    stepper.add({6, 0, fade_machine});
    std::vector<uint64_t> start_times;
    int fading_steps = 0;
    world->set_clock_us(0);
    for (int step = 0; step < 1200; ++step) {
        const size_t before = started.size();
        const int32_t state = world->state(6, 0);
        ASSERT_TRUE(stepper.frame());
        const int32_t after = world->state(6, 0);
        EXPECT_TRUE(after == state || after == state + 1) << "step " << step;
        if (started.size() != before) {
            // The stepper has already moved the clock on when frame() returns, so one step is
            // taken off to get the time the handler saw. The first fade starts at step 60, at
            // 1,000,020 us.
            start_times.push_back(world->clock_us() - 16'667);
            // Plays the part of the running fade: the byte goes up right after the start and comes
            // down 20 steps later, about a third of a second. That ends well before the next start
            // time, so the byte delays none of the four.
            mem.write_u8(fade_byte, 1);
            fading_steps = 20;
        } else if (fading_steps > 0 && --fading_steps == 0) {
            mem.write_u8(fade_byte, 0);
        }
    }
    EXPECT_EQ(world->state(6, 0), 12);
    ASSERT_EQ(start_times.size(), 4u);
    // The first step at or past each time.
    const uint64_t times[] = {1'000'000, 8'100'000, 9'100'000, 12'833'333};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_GE(start_times[i], times[i]) << i;
        // Together with the line above, this allows one step of lateness and no more, so a fade
        // held back by the byte or by a skipped state would show.
        EXPECT_LT(start_times[i], times[i] + 16'667) << i;
    }
    EXPECT_EQ((std::vector<uint32_t>{started[0].mode, started[1].mode, started[2].mode, started[3].mode}),
              (std::vector<uint32_t>{2, 1, 2, 1}));
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{10});
}

// ---- the message machine ---------------------------------------------------------------------

// The barriers: the arming state's result (the wait state w), the triples' offset and count.
struct Barrier {
    // The arming state is w - 1 and the clearing state w + 1, or w + 3 when a message is held
    // between them. The next barrier's wait is therefore 3 or 5 states on: 4 leads to 7, and the
    // held 7 leads to 12.
    int32_t w;
    // Each triple is three words, 12 bytes, and the lists touch: two triples at 0x7DA8 end where
    // the next list begins, at 0x7DC0.
    uint32_t offset, count;
    bool held;  // a message is shown while its waits stay armed
};
const Barrier barriers[] = {
    {4, 0x7DA8, 2, false},  {7, 0x7DC0, 2, true},   {12, 0x7DD8, 2, false}, {15, 0x7DF0, 3, true},
    {20, 0x7E14, 3, false}, {23, 0x7E38, 3, true},  {28, 0x7E5C, 3, false}, {31, 0x7E80, 2, true},
    {36, 0x7E98, 2, false}, {39, 0x7EB0, 3, true},  {44, 0x7ED4, 3, false}, {47, 0x7EF8, 3, true},
    {52, 0x7F1C, 3, false}, {55, 0x7F40, 3, false}, {58, 0x7F64, 3, false}, {61, 0x7F88, 2, true},
    {66, 0x7FA0, 2, false}, {69, 0x7FB8, 2, true},  {74, 0x7FD0, 2, false}, {77, 0x7FE8, 2, true},
    {82, 0x8000, 2, false}, {85, 0x8018, 2, true},  {90, 0x8030, 2, false}, {93, 0x8048, 3, true},
    {98, 0x806C, 3, false},
};
// Module offsets in the order shown. There are twelve for eleven held barriers, because the first
// message comes before the barrier at 4.
const uint32_t messages[] = {0x7290, 0x72E0, 0x7358, 0x7388, 0x7414, 0x74C0,
                             0x7570, 0x7668, 0x7794, 0x77F8, 0x7858, 0x78F4};

// Triple j of barrier b names machine j of track 8 at target 10 * (b + 1) + j.
uint32_t target(size_t b, uint32_t j) { return static_cast<uint32_t>(10 * (b + 1)) + j; }

class MessageMachine : public Section114Test {
protected:
    // The base image goes in first; the triples then overwrite their part of it, and the other
    // order would lose them.
    void write_image() override {
        Section114Test::write_image();
        for (size_t b = 0; b < std::size(barriers); ++b)
            for (uint32_t j = 0; j < barriers[b].count; ++j)
                mem.write_words(at(barriers[b].offset + 12 * j), {8, j, target(b, j)});
    }
    // The triples' machines of barrier b: each at target + `offset[j]`.
    void place_triples(size_t b, std::vector<int32_t> offsets) {
        // The barriers share machines 0 to 2 of track 8, so placing one barrier moves the machines
        // away from the one placed before. Callers may pass three offsets for a barrier of two;
        // the extra one is not read.
        for (uint32_t j = 0; j < barriers[b].count; ++j)
            world->set_state(8, j, static_cast<int32_t>(target(b, j)) + offsets[j]);
    }
};

TEST_F(MessageMachine, TheTablesArmEachBarrierFromItsOwnTriplesBackToBack) {
    uint32_t offset = 0x7DA8;
    for (const Barrier& b : barriers) {
        EXPECT_EQ(b.offset, offset) << b.w;
        offset += 12 * b.count;
    }
    // The span from 0x7DA8 holds 744 bytes, which is 62 triples, the sum of the counts in the
    // table.
    EXPECT_EQ(offset, 0x8090u) << "the last triple ends at +0x808F";
    ASSERT_EQ(std::size(rows::arm_waits), std::size(barriers));
    for (size_t i = 0; i < std::size(barriers); ++i) {
        EXPECT_EQ(rows::arm_waits[i].list, at(barriers[i].offset)) << barriers[i].w;
        EXPECT_EQ(rows::arm_waits[i].count, barriers[i].count) << barriers[i].w;
        EXPECT_EQ(rows::arm_waits[i].n, barriers[i].w);
    }
    EXPECT_EQ(message_machine().size(), 102u);
}

TEST_F(MessageMachine, RunsFromZeroToItsParkThroughEveryBarrierAndMessage) {
    const std::vector<uint32_t> machine = message_machine();
    testbench::MachineStepper stepper(*world, rdram(), &ctx, 16'667);
    stepper.add({7, 0, machine});
    constexpr int message_steps = 3;
    world->set_message_length(message_steps);
    // Since the machines are shared, the last barrier's placement is the one that remains: 249,
    // 250 and 251. No barrier is reached there, so the machine must wait at 4 until the loop
    // places its triples.
    for (size_t b = 0; b < std::size(barriers); ++b) place_triples(b, std::vector<int32_t>(3, -1));

    std::vector<int32_t> states{0};
    // One snapshot is added per step, so the size of an entry is also the number of steps spent in
    // that state.
    std::map<int32_t, std::vector<std::vector<testbench::EventWorld::Wait>>> armed_at;  // the waits armed while in each state
    size_t next_barrier = 0;
    for (int step = 0; step < 2000 && world->state(7, 0) != 101; ++step) {
        const int32_t s = world->state(7, 0);
        // Taken before the step, so it shows what the state's handler finds and not what it
        // leaves. This is why an arming state shows no waits and a clearing state still shows
        // them.
        armed_at[s].push_back(world->armed_waits());
        // A barrier's triples are reached only after the machine has waited at it for five steps.
        if (next_barrier < std::size(barriers) && s == barriers[next_barrier].w && armed_at[s].size() == 5)
            place_triples(next_barrier++, {0, 1, 0});
        // When the fifth snapshot at a barrier has just been taken, its triples were placed above,
        // so this step is the one that leaves the wait. The offsets 0, 1, 0 also show that one
        // past the target still counts as reached.
        ASSERT_TRUE(stepper.frame());
        const int32_t after = world->state(7, 0);
        ASSERT_TRUE(after == s || after == s + 1) << "state " << s << " to " << after;
        if (after != s) states.push_back(after);
    }
    ASSERT_EQ(world->state(7, 0), 101);
    // Each change was checked to be exactly one up, so 102 entries ending at 101 can only be the
    // full run without a repeat or a gap.
    EXPECT_EQ(states.size(), 102u) << "every state from 0 to 101 once";
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(7, 0), 101) << "parked";

    // The twelve messages in order, each started with no delay.
    std::vector<uint32_t> expected_messages;
    for (uint32_t m : messages) expected_messages.push_back(at(m));
    EXPECT_EQ(world->messages(), expected_messages);
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{123});

    for (size_t b = 0; b < std::size(barriers); ++b) {
        const Barrier& bar = barriers[b];
        std::vector<testbench::EventWorld::Wait> triples;
        for (uint32_t j = 0; j < bar.count; ++j) triples.push_back({8, j, target(b, j)});
        // Waiting at w with exactly the barrier's triples armed, and not one step less than five.
        EXPECT_EQ(armed_at[bar.w].size(), 5u) << bar.w;
        // The front snapshot is enough to show that the arming state armed this barrier's list, in
        // table order and with nothing left over from the barrier before.
        EXPECT_EQ(armed_at[bar.w].front(), triples) << bar.w;
        EXPECT_TRUE(armed_at[bar.w - 1].front().empty()) << "nothing armed before the arming state " << bar.w;
        if (bar.held) {
            // The message's start and run states keep the waits; the run lasts its steps.
            EXPECT_EQ(armed_at[bar.w + 1].front(), triples) << bar.w;
            EXPECT_EQ(armed_at[bar.w + 2].front(), triples) << bar.w;
            EXPECT_EQ(armed_at[bar.w + 2].size(), static_cast<size_t>(message_steps)) << bar.w;
            EXPECT_EQ(armed_at[bar.w + 3].front(), triples) << bar.w;
            EXPECT_TRUE(armed_at[bar.w + 4].front().empty()) << "cleared after the message " << bar.w;
        } else {
            EXPECT_EQ(armed_at[bar.w + 1].front(), triples) << bar.w;
            EXPECT_TRUE(armed_at[bar.w + 2].front().empty()) << "cleared " << bar.w;
        }
    }
    // States 51 to 59: three cleared barriers back to back, no message among them.
    for (int32_t s = 51; s <= 59; ++s) EXPECT_EQ(armed_at[s].size(), s == 52 || s == 55 || s == 58 ? 5u : 1u) << s;
}

TEST_F(MessageMachine, AHeldBarrierWhoseTriplesAreNeverReachedHoldsTheMachine) {
    testbench::MachineStepper stepper(*world, rdram(), &ctx, 16'667);
    stepper.add({7, 0, message_machine()});
    world->set_message_length(1);
    // Barrier 0 is put at its targets before the run starts, so the machine passes state 4 unaided
    // and the first wait that can hold it is the one at 7.
    place_triples(0, {0, 0, 0});
    for (int step = 0; step < 600 && world->state(7, 0) != 7; ++step) ASSERT_TRUE(stepper.frame());
    ASSERT_EQ(world->state(7, 0), 7);
    // Machine 0 stands at 22 for a target of 20; 20 and 21 would pass. A reached triple is thus a
    // window of two states and not a lower bound, and a machine that runs beyond it holds the
    // barrier.
    place_triples(1, {2, 0, 0});  // triple 0 of the barrier at 7 is past its target and the one after
    for (int step = 0; step < 600; ++step) ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(7, 0), 7);
    // The one message is the opening one, shown before the barrier at 4.
    EXPECT_EQ(world->messages().size(), 1u) << "the barrier's message is not shown";
}

// ---- the barriers against the track-7 gates --------------------------------------------------

TEST_F(MessageMachine, GatesOpenOnlyAtTheirBarrierWithEveryArmedTripleReached) {
    // Finds a barrier by its wait state, because a gate row names its threshold and not the
    // barrier's index.
    std::map<int32_t, size_t> barrier_of;
    for (size_t b = 0; b < std::size(barriers); ++b) barrier_of[barriers[b].w] = b;
    size_t gates = 0;
    for (const eo::TrackWaitsGateRow& gate : rows::track_waits_gate) {
        ASSERT_EQ(gate.track, 7u);
        ASSERT_TRUE(barrier_of.count(gate.threshold)) << "threshold " << gate.threshold << " is a wait state";
        const size_t b = barrier_of[gate.threshold];
        const Barrier& bar = barriers[b];
        ++gates;
        // The message machine arms the barrier by its own handler.
        call(rows::clear_waits[b].address, {0u, 0u});
        // The message machine is left in the arming state, one below the threshold, while the
        // triples are armed and reached. The gate must still hold, which shows that it tests the
        // track-7 state as well as the waits.
        world->set_state(7, 0, bar.w - 1);
        // The arming and clearing rows are both indexed by barrier; the table test above checks
        // that order for the arming rows.
        ASSERT_EQ(call(rows::arm_waits[b].address, {0u, 0u}).v0_s32(), bar.w);
        // (The gates' frames and memory are the family harness's; here only their results.)
        const auto run_gate = [&] { return call(gate.address, {0u, 0u}).v0_s32(); };
        place_triples(b, {0, 0, 0});
        EXPECT_EQ(run_gate(), gate.n) << std::hex << gate.address << " before the machine waits at the barrier";
        // The gate has to stay usable after the wait state itself, so states beyond the threshold
        // are tried with the waits still armed: the threshold is a minimum, not an exact match.
        for (int32_t s : {bar.w, bar.w + 1, bar.w + 3}) {
            world->set_state(7, 0, s);
            for (uint32_t j = 0; j < bar.count; ++j) {
                for (const auto& [offset, reached] : {std::pair{0, true}, {1, true}, {2, false}, {-1, false}}) {
                    // The other triples stay at their targets, so the one being varied decides the
                    // result alone. For the barrier at 4, moving triple 1 to offset 2 puts machine
                    // 1 at 13 for a target of 11, and the gate returns its own state.
                    std::vector<int32_t> offsets(3, 0);
                    offsets[j] = offset;
                    place_triples(b, offsets);
                    EXPECT_EQ(run_gate(), reached ? gate.n + 1 : gate.n)
                        << std::hex << gate.address << std::dec << " at " << s << " triple " << j << " at target + "
                        << offset;
                }
            }
        }
        // Cleared: nothing armed, the gate waits for ever.
        call(rows::clear_waits[b].address, {0u, 0u});
        place_triples(b, {0, 0, 0});
        // The state is past the threshold and the machines are at their targets, so the empty wait
        // list is the sole reason left for the gate to hold. An actor that has not passed by the
        // time the waits are cleared stays where it is.
        world->set_state(7, 0, bar.w + 2);
        EXPECT_EQ(run_gate(), gate.n) << std::hex << gate.address << " with the waits cleared";
    }
    // Fixes the number of rows, so a gate dropped from the table fails the test and does not
    // simply go unchecked.
    EXPECT_EQ(gates, 61u);
}

}  // namespace
}  // namespace section114
