// Section 87's actor machines with the module's own numbers: the actor
// set-up and tasks, actor 1's placements, cues and walks, actor 1's nudge and
// step sounds, actor 3's placement, region walk, sounds, turns and set-ups,
// and actor 5's moves on frame counter (4, 2).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "section87_fixture.h"
#include "testbench/event_form_harness.h"
#include "velquora/section_006.h"
#include "velquora/section_285.h"

namespace section87 {
namespace {

namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::EventCast;
using testbench::event_family::bits;

// SetUp gives this address as the recorded answer of the actor 1 position service, and the nudge
// test writes x at +0 and z at +8 from it. Both sides must use the same constant, or the handler
// reads words the test never set.
constexpr uint32_t actor1_point = 0x80691000;  // where the stand-in's saved point lies

// Fixture for the tests that look at the calls a handler makes and at the actor records it
// changes. SetUp registers the actor services and builds the task chain; a test then sets the
// world's answers, runs one handler, and compares its return value, its call list and the record
// fields. The handler's return value is the state to go on with: its own number to stay, another
// to move on.
class ActorMachines87 : public Section87Test {
protected:
    // The position service needs an answer that points somewhere, so it is recorded apart from the
    // loop. Four links are enough for index 0, the anchor, and indices 1 to 3, the tasks of slots
    // 0 to 2. Tests that cut a link build the chain again themselves.
    void SetUp() override {
        Section87Test::SetUp();
        for (uint32_t a : {s60::event_actor03_busy_address, s60::event_actor01_busy_address,
                           s60::event_actor05_set_option1_address, s60::event_actor05_set_option2_address,
                           s60::event_actor05_set_option3_address, s60::next_actor_slot_ok_address,
                           s60::bind_actor_motion_mailbox_address, s60::bind_actor_timed_motion_mailbox_address})
            world->record(60, a);
        world->record(60, s60::event_actor01_position_address, static_cast<int32_t>(actor1_point));
        cast.build_chain(4);
    }
    // Actor slot s's kind record: s + 1 links down the chain.
    static uint32_t kind(uint32_t slot) { return EventCast::kind(slot + 1); }
    // Runs a handler with 32 bytes of stack and adds that stack range to the caller's list. The
    // list is taken by value, so a caller can pass a temporary such as {{r + 4, 0xC}}, which
    // covers twelve bytes: x, y and z at +4, +8 and +0xC. A call with no list expects no stores
    // outside the stack.
    HandlerOutcome run32(uint32_t address, std::vector<testbench::GuestRange> allowed = {}) {
        allowed.push_back(below(32)[0]);
        return run_handler(address, 32, std::move(allowed), 0x1C);
    }
    // Sets a yes or no answer for a predicate service. It serves the busy predicates too, and
    // there the sense is reversed: true means the handler has to keep waiting.
    void ready(uint32_t address, bool is) { world->set_answer(address, is ? 1 : 0); }
    // Collects the five words of a motion post. The first four arrive in a0 to a3 and the fifth, a
    // float, is the first stack argument, which is kept in the world's own record and not in the
    // call. The index i must therefore mean the same call in out.calls and in world->recorded.
    std::vector<uint32_t> post_words(size_t i, const HandlerOutcome& out) {
        const testbench::ServiceCall& c = out.calls[i];
        return {c.a0, c.a1, c.a2, c.a3, world->recorded(i).stack[0]};
    }
    // Builds the expected words in the order post_words reads them. The float goes in as its bit
    // pattern, so 1.0f is compared as 0x3F800000 and the whole post can be checked as one vector
    // of integers.
    static std::vector<uint32_t> post(uint32_t slot, uint32_t motion, uint32_t p1, uint32_t p2, float value) {
        return {slot, motion, p1, p2, bits(value)};
    }
};

// ---- set-up and tasks ------------------------------------------------------------------------

// Slots 0, 1 and 2 bound to actors 1, 3 and 5 with their banks, bank records
// and mailboxes, in order; 1.
TEST_F(ActorMachines87, TheActorSetUpBindsTheThreeSlots) {
    // Only the stack is allowed here, so the set-up has to do all its work through service calls
    // and may not write section data directly.
    const HandlerOutcome out = run_handler(0x801E43C8, 32, below(32), 0x1C);
    EXPECT_EQ(out.v0, 1);
    // One row per slot: the two arguments of the bank load, then the motion mailbox and the timed
    // motion mailbox. The two mailboxes of a slot lie four bytes apart, for example 0x801DAC70 and
    // 0x801DAC74.
    const uint32_t slots[3][4] = {{41, 0x801E0A48, 0x801DAC70, 0x801DAC74},
                                  {48, 0x801E0A60, 0x801DADFC, 0x801DAE00},
                                  {87, 0x801E0A78, 0x801DAF18, 0x801DAF1C}};
    // Three slots with four calls each. This has to be an ASSERT, because the loop below indexes
    // up to call 11 without another check.
    ASSERT_EQ(out.calls.size(), 12u);
    // The loop index is also the slot number expected in a0 of both bind calls, so the rows must
    // stay in slot order.
    for (uint32_t i = 0; i < 3; ++i) {
        const auto* c = &out.calls[4 * i];
        EXPECT_EQ((std::vector<uint32_t>{c[0].address, c[1].address, c[2].address, c[3].address}),
                  (std::vector<uint32_t>{s60::load_bank_resources_address, s60::next_actor_slot_ok_address,
                                         s60::bind_actor_motion_mailbox_address,
                                         s60::bind_actor_timed_motion_mailbox_address}))
            << i;
        // The arguments of c[1], the slot check, are left out; just the load and the two binds are
        // compared here.
        EXPECT_EQ((std::vector<uint32_t>{c[0].a0, c[0].a1, c[2].a0, c[2].a1, c[3].a0, c[3].a1}),
                  (std::vector<uint32_t>{slots[i][0], slots[i][1], i, slots[i][2], i, slots[i][3]}))
            << i;
    }
}

// The three tasks as a chain of first children, the parent read through the
// links at each call; actor 5's options 3, 1, 2 cleared; the actors released; 2.
TEST_F(ActorMachines87, TheActorTasksHangAsAChainBelowTheAnchor) {
    const HandlerOutcome out = run_handler(0x801E4494, 32, below(32), 0x1C);
    EXPECT_EQ(out.v0, 2);
    // The third task is created only after the three option calls, which is why its arguments are
    // found at index 5 below and not at index 2.
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s6::create_task_address, s6::create_task_address, s60::event_actor05_set_option3_address,
                                     s60::event_actor05_set_option1_address, s60::event_actor05_set_option2_address,
                                     s6::create_task_address, s60::release_event_actors_address}));
    // Each parent is one link further down than the last: task(0), then task(1), then task(2). If
    // the handler had read the parent once and kept it, the second and third tasks would hang
    // beside the first instead of below it.
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{EventCast::task(0), 0x801DAC5C}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{EventCast::task(1), 0x801DADE8}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[5].a0, out.calls[5].a1}), (std::vector<uint32_t>{EventCast::task(2), 0x801DAF04}));
    // Calls 2 to 4 are the option setters, and a first argument of 0 is what clears an option.
    for (size_t i : {2u, 3u, 4u}) EXPECT_EQ(out.calls[i].a0, 0u);
}

// ---- placements ------------------------------------------------------------------------------

// The first placements of actors 1, 3 and 5 wait (own state, nothing stored
// or posted) while the actor's task has no object; then store x, y, z and the
// yaw and post the opening motion.
TEST_F(ActorMachines87, TheFirstPlacementsWaitForTheObjectThenPlaceAndPost) {
    // An x_off of 0 means that x is the constant in the row; otherwise x is read from section data
    // at that offset. The own value is what the handler returns while it waits, and own + 1 is the
    // result once it has placed the actor, so the first row goes from 2 to 3.
    const struct {
        uint32_t address, slot;
        float x;
        uint32_t x_off, z_off;
        uint32_t yaw;
        std::vector<uint32_t> motion;
        int32_t own;
    } placements[] = {
        {0x801E4520, 0, -40.5f, 0, 0x7A24, 0x160F, post(0, 0x02A80028, 0, 1, 1.0f), 2},
        {0x801E5678, 1, 0.0f, 0x7A88, 0x7A8C, 0x0412, post(1, 0x01B80013, 0, 0x100, 10.0f), 1},
        {0x801E6800, 2, 0.0f, 0x7B04, 0x7B08, 0x160F, post(2, 0x02A8000C, 0, 1, 1.0f), 1},
    };
    for (const auto& p : placements) {
        // The chain is rebuilt before the object is removed, so each row starts from complete
        // links whatever the previous row did to them.
        cast.build_chain(4);
        // The word at +0x24 of a task links to its object. The slot's own task is one link below
        // the anchor, hence slot + 1: for slot 0 the word cleared is in task(1).
        mem.write_u32(EventCast::task(p.slot + 1) + 0x24, 0);
        HandlerOutcome out = run32(p.address);
        EXPECT_EQ(out.v0, p.own) << std::hex << p.address;
        EXPECT_TRUE(out.calls.empty()) << std::hex << p.address;
        // Building the chain again brings back the object link cleared above, so the second run
        // takes the placing path.
        cast.build_chain(4);
        const uint32_t r = kind(p.slot);
        // Two ranges: twelve bytes for x, y and z, and two bytes for the yaw at +0x12. The
        // halfword at +0x10 between them is not allowed, so a word-sized yaw store would not fit.
        out = run32(p.address, {{r + 4, 0xC}, {r + 0x12, 2}});
        EXPECT_EQ(out.v0, p.own + 1) << std::hex << p.address;
        const float x = p.x_off ? float_at(p.x_off) : p.x;
        // Floats are compared by bits so that a value that is merely close does not pass. The y of
        // -470.0 is shared by all three placements, while x, z and yaw differ by row.
        EXPECT_EQ((std::vector<uint32_t>{bits(mem.f32(r + 4)), bits(mem.f32(r + 8)), bits(mem.f32(r + 0xC)), mem.u16(r + 0x12)}),
                  (std::vector<uint32_t>{bits(x), bits(-470.0f), bits(float_at(p.z_off)), p.yaw}))
            << std::hex << p.address;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::post_actor_motion_address});
        EXPECT_EQ(post_words(0, out), p.motion) << std::hex << p.address;
    }
}

// The clock cues of actor 1 with further actions: at exactly T they act and
// return A; a microsecond earlier, B and nothing else.
TEST_F(ActorMachines87, ActorOnesClockCuesActExactlyAtTheirTimes) {
    const uint32_t r = kind(0);
    // The results link up with the walks further down: the first cue returns 19, the state in
    // which the walk at 0x801E4900 runs, and that walk ends with 20, the state of the second cue.
    // In the same way the third cue returns 23 for the walk at 0x801E4C90, which ends with 24, the
    // state of the fourth cue.
    const struct {
        uint32_t address, time;
        bool places;
        std::vector<uint32_t> motion;
        int32_t own;
    } cues[] = {
        {0x801E481C, 1'500'000, true, post(0, 0x02A80023, 0, 0x1000, 5.0f), 18},
        {0x801E4A58, 3'000'000, false, post(0, 0x02A80023, 0, 0x1000, 5.0f), 20},
        {0x801E4C20, 6'000'000, false, post(0, 0x02A80023, 0, 0x1000, 5.0f), 22},
        {0x801E4DE8, 8'000'000, false, post(0, 0x02A80023, 0, 0x1100, 5.0f), 24},
    };
    for (const auto& c : cues) {
        // One microsecond short of the time. The single call in the list shows that the clock is
        // asked first and that nothing is posted or started until it answers yes.
        world->set_clock_us(c.time - 1);
        HandlerOutcome out = run32(c.address);
        EXPECT_EQ(out.v0, c.own) << std::hex << c.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        world->set_clock_us(c.time);
        // A y of 3.0 differs from the -470.0 expected below, so the check on the first cue passes
        // only if that cue has stored y itself.
        mem.write_f32(r + 8, 3.0f);
        out = run32(c.address, {{r + 4, 0xC}, {r + 0x12, 2}});
        EXPECT_EQ(out.v0, c.own + 1) << std::hex << c.address;
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::post_actor_motion_address,
                                         s60::start_event_frame_counter_address}))
            << std::hex << c.address;
        EXPECT_EQ(post_words(1, out), c.motion) << std::hex << c.address;
        // The counter is started with (4, 0), the same pair that actor 1's walks ask about. A
        // different pair here would leave those walks reading a counter that this cue did not
        // start.
        EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{4, 0}));
        // Only the first cue sets a position and yaw. For the other three rows the record is not
        // compared, although run32 allows the same ranges for every row.
        if (c.places) {
            EXPECT_EQ((std::vector<uint32_t>{bits(mem.f32(r + 4)), bits(mem.f32(r + 8)), bits(mem.f32(r + 0xC)),
                                             mem.u16(r + 0x12)}),
                      (std::vector<uint32_t>{bits(-51.5f), bits(-470.0f), bits(float_at(0x7A28)), 0x1C61}));
        }
    }
}

// ---- walks on frame counters -----------------------------------------------------------------

struct Walk {
    // The counter is named by the pair (4, key), with key 0 for actor 1 and 2 for actor 5. The
    // ready field holds the address of the predicate that is asked at the end of the walk.
    uint32_t address, slot, key, ready;
    uint32_t x_base;  // 0: -51.5 with the factor [+0x7A2C]; else the base, with its rate
    float x_rate;     // the constant rate (0: the factor at x_rate_off)
    // The z base is always read from section data. The z rate is read from there too unless its
    // offset is 0, in which case z_rate_constant is used.
    uint32_t x_rate_off, z_base, z_rate;
    float z_rate_constant;
    // The walk returns own while it is moving or waiting for the actor, and next from the call
    // that stops the counter.
    int32_t own, next;
};
// Each row describes base + rate * t for x and z. In the second row x starts at [+0x7A4C] and its
// rate is the constant -2.25, so at t = 1.0 it has dropped by 2.25. In the third row the z rate
// offset is 0, so z rises by the constant 1.5 over the walk.
const Walk walks[] = {
    {0x801E4900, 0, 0, s60::event_actor01_is_ready_address, 0, 0.0f, 0x7A2C, 0x7A34, 0x7A30, 0.0f, 19, 20},
    {0x801E4C90, 0, 0, s60::event_actor01_is_ready_address, 0x7A4C, -2.25f, 0, 0x7A54, 0x7A50, 0.0f, 23, 24},
    {0x801E6CF8, 2, 2, s60::event_actor05_is_ready_address, 0x7B24, 0.0f, 0x7B20, 0x7B28, 0, 1.5f, 18, 19},
};

// n = 0 stores x = the base (-51.5 for the first walk) and z = the z base;
// n = 55 with the actor not ready moves with t = 1.0; with it ready, the
// counter stops and the walk ends without a move. Readiness is asked only
// once the counter has reached 55.
TEST_F(ActorMachines87, TheWalksMoveFromTheirBasesAndEndAtFiftyFiveFramesOnceReady) {
    for (const Walk& w : walks) {
        const uint32_t r = kind(w.slot);
        const float x0 = w.x_base ? float_at(w.x_base) : -51.5f;
        const float rx = w.x_rate_off ? float_at(w.x_rate_off) : w.x_rate;
        const float rz = w.z_rate ? float_at(w.z_rate) : w.z_rate_constant;
        // In the first two cases the actor is ready but the counter has not reached 55. They show
        // that readiness alone does not end the walk, while the third case shows that the frame
        // count alone does not either.
        const struct {
            uint32_t n;
            bool reached, is_ready;
        } cases[] = {{0, false, true}, {54, false, true}, {55, true, false}, {55, true, true}};
        for (const auto& c : cases) {
            frames = c.n;
            counter_reached = c.reached;
            ready(w.ready, c.is_ready);
            // No step the walks test for has this number, so no sound is played and the call list
            // depends only on the counter and the ready answer.
            footfall_frame = 0xFFFF;
            // Both coordinates are reset so that a result from the previous case cannot pass for a
            // new one. The value also marks a record that was left alone, which the ending case
            // checks on x.
            mem.write_f32(r + 4, -1.0f);
            mem.write_f32(r + 0xC, -1.0f);
            const HandlerOutcome out = run32(w.address, {{r + 4, 4}, {r + 0xC, 4}});
            const std::string at_n = std::to_string(c.n) + (c.is_ready ? " ready" : "");
            EXPECT_EQ(call_addresses(out.calls)[0], s60::event_frame_counter_reached_address);
            EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}),
                      (std::vector<uint32_t>{4, w.key, 55}));
            // The second call tells the two paths apart: a ready question means the counter had
            // reached its limit, anything else means the walk went straight on to its move.
            const bool asked = out.calls.size() > 1 && out.calls[1].address == w.ready;
            EXPECT_EQ(asked, c.reached) << std::hex << w.address << " " << at_n;
            if (c.reached && c.is_ready) {
                EXPECT_EQ(out.v0, w.next) << std::hex << w.address;
                EXPECT_EQ(out.calls.back().address, s60::stop_event_frame_counter_address);
                EXPECT_EQ(mem.f32(r + 4), -1.0f) << "no move as the walk ends";
                continue;
            }
            EXPECT_EQ(out.v0, w.own) << std::hex << w.address << " " << at_n;
            // The fraction is worked out in single precision and the results below are compared by
            // bits, so the handler has to round in the same way. For n = 54 it is 54/55, about
            // 0.98; for n = 55 it is exactly 1.0.
            const float t = static_cast<float>(c.n) / 55.0f;
            if (c.n == 55) {
                ASSERT_EQ(t, 1.0f);
            }
            EXPECT_EQ(bits(mem.f32(r + 4)), bits(x0 + rx * t)) << std::hex << w.address << " " << at_n;
            EXPECT_EQ(bits(mem.f32(r + 0xC)), bits(float_at(w.z_base) + rz * t)) << std::hex << w.address << " " << at_n;
            // At t = 0 the product adds nothing, so the coordinates must equal their bases
            // exactly. This states the base directly instead of through the formula above.
            if (c.n == 0) {
                EXPECT_EQ(mem.f32(r + 4), x0);
                EXPECT_EQ(mem.f32(r + 0xC), float_at(w.z_base));
            }
        }
    }
}

// Actor 1's walks play one step sound a call at most: on step 30 the second
// step is not asked; on step 50 both are asked and one sound plays.
TEST_F(ActorMachines87, ActorOnesWalksPlayAtMostOneStepSoundACall) {
    // Only the first two walks belong to actor 1. The third one moves actor 5 and asks a different
    // ready service.
    for (const Walk& w : {walks[0], walks[1]}) {
        for (uint32_t step : {30u, 50u}) {
            // Frame 11 of 55 with the counter not reached keeps the handler in its moving part, so
            // the ready service does not appear in the expected calls.
            frames = 11;
            counter_reached = false;
            footfall_frame = step;
            const uint32_t r = kind(0);
            const HandlerOutcome out = run32(w.address, {{r + 4, 4}, {r + 0xC, 4}});
            EXPECT_EQ(out.v0, w.own);
            std::vector<uint32_t> expected = {s60::event_frame_counter_reached_address, s60::event_frames_since_address,
                                              s60::event_actor01_motion_is_address};
            // Step 30 is asked about first. When the current step is 50 that question fails and
            // the second one is needed, which gives two motion questions before the sound.
            if (step == 50) expected.push_back(s60::event_actor01_motion_is_address);
            expected.push_back(s285::play_positional_sound_address);
            ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << w.address << " " << std::dec << step;
            EXPECT_EQ(out.calls.back().a3, 1637u);
            // Each walk has its own word in section data for the first stack argument of the
            // sound: +0x7A38 for the walk at 0x801E4900 and +0x7A58 for the other.
            EXPECT_EQ(stack_word(out.calls.size() - 1, 0), mem.u32(at(w.address == 0x801E4900 ? 0x7A38 : 0x7A58)));
            EXPECT_EQ(stack_word(out.calls.size() - 1, 1), bits(1.0f));
        }
    }
}

// Actor 5's move over 138 frames: n = 0 stores x = -56.0 and z = [+0x7B40];
// at 12.6 s the counter (4, 2) stops and the phase word takes 0, 23.
TEST_F(ActorMachines87, ActorFivesSecondMoveRunsOnFramesAndEndsAtTwelvePointSixSeconds) {
    const uint32_t r = kind(2);
    // The count of 200 lies beyond the 138 frames on purpose. It gives t of about 1.45, and the
    // expected position goes on past the end point: the fraction is not clamped, and it is the
    // clock that ends the move. A count of 69 gives exactly 0.5.
    for (uint32_t n : {0u, 69u, 200u}) {
        frames = n;
        world->set_clock_us(12'599'999);
        // This handler is checked against 24 bytes of stack, so run_handler is called directly
        // instead of run32, which would allow 32.
        const HandlerOutcome out = run_handler(0x801E6FD8, 24, {below(24)[0], {r + 4, 4}, {r + 0xC, 4}});
        EXPECT_EQ(out.v0, 22);
        const float t = static_cast<float>(n) / 138.0f;
        EXPECT_EQ(bits(mem.f32(r + 4)), bits(float_at(0x7B38) * t + -56.0f)) << n;
        EXPECT_EQ(bits(mem.f32(r + 0xC)), bits(float_at(0x7B40) + float_at(0x7B3C) * t)) << n;
        if (n == 0) {
            EXPECT_EQ(mem.f32(r + 4), -56.0f);
        }
    }
    // A phase word of 1 and an x of 5.0 make the end visible: the word has to change to 0, while x
    // has to stay, since the ending call does not move the actor.
    mem.write_u32(at(0x72B8), 1);
    mem.write_f32(r + 4, 5.0f);
    world->set_clock_us(12'600'000);
    // The position ranges are no longer in the list, so this call may write only the phase word
    // and its stack.
    const HandlerOutcome out = run_handler(0x801E6FD8, 24, {below(24)[0], {at(0x72B8), 4}});
    EXPECT_EQ(out.v0, 23);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::stop_event_frame_counter_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{4, 2}));
    EXPECT_EQ(mem.u32(at(0x72B8)), 0u);
    EXPECT_EQ(mem.f32(r + 4), 5.0f);
}

// ---- actor 1's nudge and step sounds ---------------------------------------------------------

// The saved point's x and z are each added only while below 1.0 in
// magnitude: exactly +-1.0 is not added; x = 0.5 with z = 3.0 adds x only.
// 34 whether or not the sound on step 9 played; 35 and nothing else once ready.
TEST_F(ActorMachines87, TheNudgeAddsOnlySmallOffsetsAndPlaysOnStepNine) {
    const uint32_t r = kind(0);
    // The NaN row pins down the form of the test: a NaN is not below 1.0 in any comparison, so it
    // must not be added. Code that skipped the addition only when the magnitude is 1.0 or more
    // would let it through and turn x into NaN.
    const struct {
        float px, pz;
        bool x_added, z_added;
        uint32_t step;
    } cases[] = {{1.0f, -1.0f, false, false, 9}, {-1.0f, 1.0f, false, false, 8}, {0.5f, 3.0f, true, false, 9},
                 {-0.75f, 0.25f, true, true, 8}, {std::nanf(""), -0.5f, false, true, 9}};
    for (const auto& c : cases) {
        ready(s60::event_actor01_is_ready_address, false);
        mem.write_f32(actor1_point, c.px);
        mem.write_f32(actor1_point + 8, c.pz);
        // Round starting values make the sums easy to follow: an offset of -0.75 gives x = 99.25
        // and 0.25 gives z = 200.25. The y of 2.0 is not in the allowed ranges and appears again
        // as the height of the sound.
        mem.write_f32(r + 4, 100.0f);
        mem.write_f32(r + 8, 2.0f);
        mem.write_f32(r + 0xC, 200.0f);
        footfall_frame = c.step;
        const HandlerOutcome out = run32(0x801E530C, {{r + 4, 4}, {r + 0xC, 4}});
        EXPECT_EQ(out.v0, 34) << c.px;
        EXPECT_EQ(mem.f32(r + 4), c.x_added ? 100.0f + c.px : 100.0f) << c.px;
        EXPECT_EQ(mem.f32(r + 0xC), c.z_added ? 200.0f + c.pz : 200.0f) << c.px;
        // Ready is asked first, then the saved point, then the step. The position is read whether
        // or not either offset turns out small enough to be added.
        std::vector<uint32_t> expected = {s60::event_actor01_is_ready_address, s60::event_actor01_position_address,
                                          s60::event_actor01_motion_is_address};
        if (c.step == 9) expected.push_back(s285::play_positional_sound_address);
        ASSERT_EQ(call_addresses(out.calls), expected) << c.px;
        EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{0x01900035, 9}));
        if (c.step != 9) continue;
        const testbench::ServiceCall& s = out.calls.back();
        // The sound's x and z are compared with the record as it stands after the run, so the
        // nudge has to be stored before the sound is played. With an offset of 0.5 the sound is at
        // x = 100.5, not 100.0. The first two floats travel in f12 and f14, the third in a2.
        EXPECT_EQ((std::vector<uint32_t>{bits(s.f12), bits(s.f14), s.a2, s.a3}),
                  (std::vector<uint32_t>{bits(mem.f32(r + 4)), bits(2.0f), bits(mem.f32(r + 0xC)), 0x680}));
        EXPECT_EQ(stack_word(3, 0), mem.u32(at(0x7A7C)));
        EXPECT_EQ(stack_word(3, 1), bits(1.0f));
    }
    ready(s60::event_actor01_is_ready_address, true);
    // No record range is allowed in this run, so a ready actor must not be nudged once more on the
    // way out.
    const HandlerOutcome out = run32(0x801E530C);
    EXPECT_EQ(out.v0, 35);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor01_is_ready_address});
}

// The step sounds: on the first step tested, one sound and the second step
// not asked; on the second, one sound; on neither, none. Once ready: the
// first posts motion 0x01900027 and gives 37, the second gives 38.
TEST_F(ActorMachines87, TheStepSoundsPlayOncePerCallWhileActorOneIsNotReady) {
    // The two handlers follow each other: the first returns 37, the own state of the second, and
    // posts motion 0x01900027, the one whose steps the second then asks about. Changing either
    // number alone would break that link.
    const struct {
        uint32_t address, motion, first, second, loudness;
        int32_t own, next;
        bool posts;
    } handlers[] = {{0x801E54A8, 0x0190002B, 5, 9, 0x7A80, 36, 37, true},
                    {0x801E5568, 0x01900027, 4, 9, 0x7A84, 37, 38, false}};
    for (const auto& h : handlers) {
        // Step 7 is neither step of either handler, so it stands for a call in which both
        // questions are asked and no sound follows.
        for (uint32_t step : {h.first, h.second, 7u}) {
            ready(s60::event_actor01_is_ready_address, false);
            footfall_frame = step;
            const HandlerOutcome out = run32(h.address);
            EXPECT_EQ(out.v0, h.own);
            std::vector<uint32_t> expected = {s60::event_actor01_is_ready_address, s60::event_actor01_motion_is_address};
            // The second question appears only when the first has failed. That is how a call is
            // kept to one sound.
            if (step != h.first) expected.push_back(s60::event_actor01_motion_is_address);
            if (step != 7) expected.push_back(s285::play_positional_sound_address);
            ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << h.address << std::dec << " step " << step;
            EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{h.motion, h.first}));
            if (step == 7) continue;
            EXPECT_EQ(out.calls.back().a3, 0x680u);
            EXPECT_EQ(stack_word(out.calls.size() - 1, 0), mem.u32(at(h.loudness)));
        }
        ready(s60::event_actor01_is_ready_address, true);
        const HandlerOutcome out = run32(h.address);
        EXPECT_EQ(out.v0, h.next);
        if (h.posts) {
            ASSERT_EQ(call_addresses(out.calls),
                      (std::vector<uint32_t>{s60::event_actor01_is_ready_address, s60::post_actor_motion_address}));
            EXPECT_EQ(post_words(1, out), post(0, 0x01900027, 0, 0, 1.0f));
        } else {
            EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor01_is_ready_address});
        }
    }
}

// ---- actor 3 ---------------------------------------------------------------------------------

// Inside the region (x at least [+0x7A90] and z at most [+0x7A94], both
// boundaries included) the step sound on steps 12 or 30, 4; outside, the
// timed motion 0x0410000F, 5.
TEST_F(ActorMachines87, ActorThreesRegionIncludesItsBoundaries) {
    const uint32_t r = kind(1);
    // The region is open on two sides: lo is the smallest x inside it and hi is the largest z.
    const float lo = float_at(0x7A90), hi = float_at(0x7A94);
    // nextafter gives the closest float beyond each boundary, so the third and fourth cases are
    // outside by the smallest possible step, in x alone and then in z alone. Together with the
    // first case they separate an inclusive comparison from a strict one.
    const struct {
        float x, z;
        bool inside;
    } cases[] = {{lo, hi, true}, {lo + 5.0f, hi - 5.0f, true}, {std::nextafter(lo, -1e9f), hi, false},
                 {lo, std::nextafter(hi, 1e9f), false}, {lo - 100.0f, hi + 100.0f, false}};
    for (const auto& c : cases) {
        mem.write_f32(r + 4, c.x);
        mem.write_f32(r + 0xC, c.z);
        // Step 30 is the second step asked about, so the inside cases go through both questions
        // before the sound.
        footfall_frame = 30;
        const HandlerOutcome out = run32(0x801E57E8);
        EXPECT_EQ(out.v0, c.inside ? 4 : 5) << c.x << " " << c.z;
        if (!c.inside) {
            // Outside the region no step is asked about. The result 5 is the state in which the
            // handler at 0x801E58F0 waits for this timed motion to finish.
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::post_actor_timed_motion_address});
            EXPECT_EQ(post_words(0, out), post(1, 0x0410000F, 0, 0x1000, 6.0f));
            continue;
        }
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::event_actor03_motion_is_address, s60::event_actor03_motion_is_address,
                                         s285::play_positional_sound_address}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[1].a1}),
                  (std::vector<uint32_t>{0x01B8001B, 12, 30}));
        EXPECT_EQ((std::vector<uint32_t>{bits(out.calls[2].f12), out.calls[2].a2, out.calls[2].a3}),
                  (std::vector<uint32_t>{bits(c.x), bits(c.z), 0x676}));
        EXPECT_EQ(stack_word(2, 0), mem.u32(at(0x7A98)));
    }
}

// While actor 3's timed motion runs, 5 and no sound; then the sound 0x676 at
// actor 3 with [+0x7A9C], 6.
TEST_F(ActorMachines87, TheTimedMotionsEndSoundWaitsForActorThree) {
    // Here ready sets the busy answer, so true keeps the handler in state 5 and false lets it play
    // the sound and go on to 6.
    ready(s60::event_actor03_busy_address, true);
    HandlerOutcome out = run32(0x801E58F0);
    EXPECT_EQ(out.v0, 5);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor03_busy_address});
    ready(s60::event_actor03_busy_address, false);
    out = run32(0x801E58F0);
    EXPECT_EQ(out.v0, 6);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_actor03_busy_address, s285::play_positional_sound_address}));
    EXPECT_EQ(out.calls[1].a3, 0x676u);
    EXPECT_EQ(stack_word(1, 0), mem.u32(at(0x7A9C)));
    EXPECT_EQ(stack_word(1, 1), bits(1.0f));
}

// The placement from a common factor: x = [+0x7AD4] + [+0x7AD0] * [+0x7ACC],
// z = [+0x7ADC] + [+0x7AD8] * [+0x7ACC]; target 1, motion 0x04100016, the
// turn phase 0; 27.
TEST_F(ActorMachines87, TheComputedPlacementOfActorThree) {
    const uint32_t r = kind(1);
    // The phase starts at 3 so that the 0 expected at the end must have been stored by the
    // handler. The y of 9.0 lies outside the allowed ranges and has to survive the placement.
    mem.write_u32(at(0x7218), 3);
    mem.write_f32(r + 8, 9.0f);
    const HandlerOutcome out = run32(0x801E6270, {{r + 4, 4}, {r + 0xC, 4}, {at(0x7218), 4}});
    EXPECT_EQ(out.v0, 27);
    // One factor scales both coordinates, so a change to [+0x7ACC] moves x and z together, each by
    // its own rate.
    const float c = float_at(0x7ACC);
    EXPECT_EQ(bits(mem.f32(r + 4)), bits(float_at(0x7AD4) + float_at(0x7AD0) * c));
    EXPECT_EQ(bits(mem.f32(r + 0xC)), bits(float_at(0x7ADC) + float_at(0x7AD8) * c));
    EXPECT_EQ(mem.f32(r + 8), 9.0f);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_actor03_set_target_address, s60::post_actor_motion_address}));
    EXPECT_EQ(out.calls[0].a0, 1u);
    EXPECT_EQ(post_words(1, out), post(1, 0x04100016, 0, 0x100, 1.0f));
    EXPECT_EQ(mem.u32(at(0x7218)), 0u);
}

// The turn set-ups: their calls in order, the slot-1 yaw and position where
// given, the turn phase 0.
TEST_F(ActorMachines87, TheTurnSetUpsRunTheirActionsInOrder) {
    const uint32_t r = kind(1);
    // The second set-up starts no timer. It returns 23, the state of the turn at 0x801E6078, and
    // that turn starts the timer itself in its phase 0. The first set-up returns 11 for the turn
    // at 0x801E5A6C, which reads the timer at once and so needs it running already.
    const struct {
        uint32_t address;
        std::vector<uint32_t> calls;
        bool yaw, places;
        int32_t n;
    } setups[] = {
        {0x801E59EC,
         {s60::event_actor03_set_target_address, s60::post_actor_motion_address, s60::start_event_timer_address},
         true, false, 11},
        {0x801E6024, {s60::event_actor03_set_target_address, s60::post_actor_motion_address}, false, false, 23},
        {0x801E651C,
         {s60::event_actor03_set_target_address, s60::post_actor_motion_address, s60::start_event_timer_address},
         false, true, 31},
    };
    for (const auto& s : setups) {
        cast.build_chain(4);
        mem.write_u32(at(0x7218), 2);
        // The yaw and x are kept from before the run because two of the set-ups must leave each of
        // them as it was.
        const uint16_t yaw_before = mem.u16(r + 0x12);
        const float x_before = mem.f32(r + 4);
        // The range of 0x10 bytes from r + 4 runs up to r + 0x13, so it takes in x, y, z and the
        // yaw at +0x12 for all three set-ups.
        const HandlerOutcome out =
            run_handler(s.address, 32, {below(32)[0], {r + 4, 0x10}, {at(0x7218), 4}}, 0x1C);
        EXPECT_EQ(out.v0, s.n) << std::hex << s.address;
        ASSERT_EQ(call_addresses(out.calls), s.calls) << std::hex << s.address;
        EXPECT_EQ(out.calls[0].a0, 1u);
        EXPECT_EQ(post_words(1, out), post(1, 0x0410000F, 0, 0x1000, 5.0f)) << std::hex << s.address;
        if (s.calls.size() == 3) {
            EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{4, 1}));
        }
        EXPECT_EQ(mem.u16(r + 0x12), s.yaw ? 0x1CF8u : yaw_before) << std::hex << s.address;
        EXPECT_EQ(mem.f32(r + 4), s.places ? float_at(0x7AEC) : x_before) << std::hex << s.address;
        if (s.places) {
            EXPECT_EQ(mem.f32(r + 0xC), float_at(0x7AF0));
        }
        // The phase was 2 before the run. A finished turn leaves its last phase in this word, so
        // without the reset the next turn would begin in the middle.
        EXPECT_EQ(mem.u32(at(0x7218)), 0u) << std::hex << s.address;
    }
}

// A turn step: yaw = trunc(a * 2048 / 90) low 16 bits with a = R * u + A0,
// u = (elapsed / D) / 2 (-0.5 degrees gives 0xFFF5); the call that finds the
// 2 s reached stops timer (4, 1) and leaves the yaw.
TEST_F(ActorMachines87, TheTurnsSetTheYawFromTheTimerAndLeaveItInTheEndingCall) {
    const uint32_t r = kind(1);
    // The turning phase differs by handler: 0, 2 and 1. When the time is up, each one moves to the
    // phase after it. A rate offset of 0 selects the constant, which is -90 degrees for the third
    // turn.
    const struct {
        uint32_t address, phase, divisor, rate, start;
        float rate_constant;
        uint32_t phase_after_end;
        int32_t n;
    } turns[] = {{0x801E5A6C, 0, 0x7AA0, 0x7AA8, 0x7AAC, 0.0f, 1, 11},
                 {0x801E5C9C, 2, 0x7AB0, 0x7AB8, 0x7ABC, 0.0f, 3, 15},
                 {0x801E6078, 1, 0x7AC0, 0, 0x7AC8, -90.0f, 2, 23}};
    for (const auto& t : turns) {
        const float rate = t.rate ? float_at(t.rate) : t.rate_constant;
        // -0.5 degrees at u = 0.
        mem.write_f32(at(t.start), -0.5f);
        for (const uint64_t e : {uint64_t{0}, uint64_t{333'333}, uint64_t{1'999'999}}) {
            elapsed_us = e;
            mem.write_u32(at(0x7218), t.phase);
            world->set_answer(s60::event_timer_reached_seconds_address, 0);
            const HandlerOutcome out = run32(t.address, {{r + 0x12, 2}});
            EXPECT_EQ(out.v0, t.n);
            ASSERT_EQ(call_addresses(out.calls),
                      (std::vector<uint32_t>{s60::event_timer_reached_seconds_address, s60::event_timer_elapsed_us_address}))
                << std::hex << t.address;
            EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}),
                      (std::vector<uint32_t>{4, 1, bits(2.0f)}));
            // Both divisions are done in double and the result is rounded to float only once.
            // Dividing in float could shift the last bit of u and, near a whole number, the yaw.
            const float u = static_cast<float>(static_cast<double>(e) / mem.f64(at(t.divisor)) / 2.0);
            const float a = rate * u + -0.5f;
            // The value goes through int32_t because converting a negative float straight to an
            // unsigned type is undefined in C++. From there the cast to 16 bits simply keeps the
            // low half.
            const uint16_t yaw = static_cast<uint16_t>(static_cast<int32_t>(std::trunc(a * 2048.0f / 90.0f)));
            EXPECT_EQ(mem.u16(r + 0x12), yaw) << std::hex << t.address << std::dec << " at " << e;
            if (e == 0) {
                EXPECT_EQ(mem.u16(r + 0x12), 0xFFF5u);
            }
            EXPECT_EQ(mem.u32(at(0x7218)), t.phase);
        }
        // A yaw that is easy to recognise, and no yaw range in the run below: the call that finds
        // the time reached must not set a final angle. The actor keeps the yaw of the last call
        // before it.
        mem.write_u16(r + 0x12, 0x1234);
        mem.write_u32(at(0x7218), t.phase);
        world->set_answer(s60::event_timer_reached_seconds_address, 1);
        const HandlerOutcome out = run32(t.address, {{at(0x7218), 4}});
        EXPECT_EQ(out.v0, t.n);
        std::vector<uint32_t> expected = {s60::event_timer_reached_seconds_address, s60::stop_event_timer_address};
        // Only the third turn also sets the target as it ends. The other two do so in a later
        // phase, which the next test covers.
        if (t.address == 0x801E6078) expected.push_back(s60::event_actor03_set_target_address);
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << t.address;
        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{4, 1}));
        EXPECT_EQ(mem.u16(r + 0x12), 0x1234u) << "the ending call leaves the yaw";
        EXPECT_EQ(mem.u32(at(0x7218)), t.phase_after_end);
    }
}

// The turns' other phases, by the phase word.
TEST_F(ActorMachines87, TheTurnsOtherPhasesWaitForActorThreeAndAdvance) {
    const uint32_t ready3 = s60::event_actor03_is_ready_address, busy3 = s60::event_actor03_busy_address;
    // Read by handler, the rows give each turn's sequence. At 0x801E5C9C phase 0 posts a timed
    // motion, phase 1 waits until actor 3 is no longer busy and starts the timer, phase 2 is the
    // turn itself, and phase 3 waits for ready and returns 16. A phase with no branch, such as 3
    // at 0x801E5A6C or 0xFFFFFFFF, makes no calls and returns the same state again.
    const struct {
        uint32_t address, phase;
        bool ready, busy;
        int32_t result;
        uint32_t phase_after;
        std::vector<uint32_t> calls;
    } cases[] = {
        {0x801E5A6C, 1, false, false, 11, 1, {ready3}},
        {0x801E5A6C, 1, true, false, 11, 2, {ready3, s60::post_actor_motion_address}},
        {0x801E5A6C, 2, false, false, 11, 2, {ready3}},
        {0x801E5A6C, 2, true, false, 12, 2, {ready3, s60::event_actor03_set_target_address}},
        {0x801E5A6C, 3, true, false, 11, 3, {}},
        {0x801E5C9C, 0, false, true, 15, 1,
         {s60::event_actor03_set_target_address, s60::post_actor_timed_motion_address}},
        {0x801E5C9C, 1, false, true, 15, 1, {busy3}},
        {0x801E5C9C, 1, false, false, 15, 2, {busy3, s60::post_actor_motion_address, s60::start_event_timer_address}},
        {0x801E5C9C, 3, false, false, 15, 3, {ready3}},
        {0x801E5C9C, 3, true, false, 16, 3, {ready3, s60::event_actor03_set_target_address}},
        {0x801E5C9C, 4, true, false, 15, 4, {}},
        {0x801E6078, 0, false, false, 23, 1, {s60::start_event_timer_address}},
        {0x801E6078, 2, false, false, 23, 2, {ready3}},
        {0x801E6078, 2, true, false, 24, 2, {ready3}},
        {0x801E6078, 0xFFFFFFFF, true, false, 23, 0xFFFFFFFF, {}},
    };
    for (const auto& c : cases) {
        mem.write_u32(at(0x7218), c.phase);
        ready(ready3, c.ready);
        ready(busy3, c.busy);
        const HandlerOutcome out = run_handler(c.address, 32, {below(32)[0], {at(0x7218), 4},
                                                               {testbench::event_world::timer_slots, 32 * 16},
                                                               {testbench::event_world::timer_count, 4}},
                                               0x1C);
        // The phase is made into a string first because the stream is switched to hex for the
        // address and would print the number in hex as well.
        const std::string at_case = std::to_string(c.phase);
        EXPECT_EQ(out.v0, c.result) << std::hex << c.address << " phase " << at_case;
        EXPECT_EQ(mem.u32(at(0x7218)), c.phase_after) << std::hex << c.address << " phase " << at_case;
        ASSERT_EQ(call_addresses(out.calls), c.calls) << std::hex << c.address << " phase " << at_case;
        // The rows list only the addresses of the calls; their arguments are checked here by the
        // kind of service, wherever it stands in the list.
        for (size_t i = 0; i < out.calls.size(); ++i) {
            const testbench::ServiceCall& k = out.calls[i];
            if (k.address == s60::post_actor_motion_address) {
                EXPECT_EQ(post_words(i, out), post(1, c.address == 0x801E5A6C ? 0x04100003 : 0x0410000F, 0, 0x1000, 5.0f));
            }
            if (k.address == s60::post_actor_timed_motion_address) {
                EXPECT_EQ(post_words(i, out), post(1, 0x0410000F, 0, 0x1000, 6.0f));
            }
            if (k.address == s60::event_actor03_set_target_address) {
                // The target is 1 when a turn begins and 0 when it is left. Result 15 means that
                // 0x801E5C9C is staying in its state, so it is the starting call; results 12 and
                // 16 are the leaving calls.
                EXPECT_EQ(k.a0, c.result == 15 ? 1u : 0u) << std::hex << c.address;
            }
            if (k.address == s60::start_event_timer_address) {
                EXPECT_EQ((std::vector<uint32_t>{k.a0, k.a1}), (std::vector<uint32_t>{4, 1}));
            }
        }
    }
}

// Without the actors' chain (the anchor task has no first child) the
// hand-written handlers store nothing into a record and play no sound at an
// actor; their states go on as with the actor in place.
TEST_F(ActorMachines87, WithoutTheActorChainTheHandlersSkipTheirStoresAndKeepTheirStates) {
    const uint32_t ready1 = s60::event_actor01_is_ready_address, motion1 = s60::event_actor01_motion_is_address;
    // The footfall is chosen so that the step handlers find a matching step: 9, 5, 4 and 12 are
    // the steps they ask about first. The sound is missing from their call lists only because
    // there is no actor to play it at, and the second step is still not asked.
    const struct {
        uint32_t address;
        uint32_t footfall;
        int32_t result;
        std::vector<uint32_t> calls;
    } cases[] = {
        {0x801E530C, 9, 34, {ready1, s60::event_actor01_position_address, motion1}},
        {0x801E54A8, 5, 36, {ready1, motion1}},
        {0x801E5568, 4, 37, {ready1, motion1}},
        {0x801E57E8, 12, 4, {s60::event_actor03_motion_is_address}},
        {0x801E58F0, 0, 6, {s60::event_actor03_busy_address}},
        {0x801E5A6C, 0, 11, {s60::event_timer_reached_seconds_address, s60::event_timer_elapsed_us_address}},
        {0x801E6270, 0, 27, {s60::event_actor03_set_target_address, s60::post_actor_motion_address}},
        {0x801E6FD8, 0, 22, {s60::event_clock_reached_us_address, s60::event_frames_since_address}},
    };
    for (const auto& c : cases) {
        cast.build_chain(4);
        // The word at +8 of a task links to its first child. Clearing it in the anchor cuts off
        // all three actors at once, and the chain is built again for every row before the cut.
        mem.write_u32(EventCast::task(0) + 8, 0);
        ready(ready1, false);
        ready(s60::event_actor03_busy_address, false);
        // With the timer not reached and the clock at 0, the turn and actor 5's move both take the
        // path that would normally store into a record. That path is the one that needs the
        // missing actor.
        world->set_answer(s60::event_timer_reached_seconds_address, 0);
        world->set_clock_us(0);
        mem.write_u32(at(0x7218), 0);
        frames = 3;
        footfall_frame = c.footfall;
        // The phase word is the only range allowed besides the stack. This is what checks that
        // nothing is stored through a missing record, since the test compares no memory
        // afterwards.
        const HandlerOutcome out = run32(c.address, {{at(0x7218), 4}});
        EXPECT_EQ(out.v0, c.result) << std::hex << c.address;
        EXPECT_EQ(call_addresses(out.calls), c.calls) << std::hex << c.address;
    }
}

// 0x801E6078 in phase 0 stores phase 1 before it starts the timer, so the
// next call already turns.
class TurnStart87 : public testbench::EventFormHarness {
protected:
    // This harness stands apart from ActorMachines87 and does not build an actor chain. The test
    // below needs only the phase word and a timer start it can watch from inside.
    TurnStart87() : EventFormHarness(section) {}
    void SetUp() override {
        EventFormHarness::SetUp();
        load_section(11);
        record_form_services();
    }
    // The namespace has to be written out: inside the class the plain name would find this member
    // first and hide the function that fills the image.
    void write_image() override { section87::write_image(mem); }
};

// The order is invisible from the result, since the phase is 1 after the run either way. The test
// therefore replaces the timer start with a function that notes the phase at the moment it is
// called.
TEST_F(TurnStart87, ThePhaseIsStoredBeforeTheTimerStarts) {
    std::vector<uint32_t> phase_at_start;
    // The lambda holds the vector by reference and reads guest memory while the handler is still
    // running. One entry of 1 shows that the timer was started once and after the store; the
    // opposite order would leave a 0 in the vector.
    world->stand_in_for(60, s60::start_event_timer_address,
                        [&](uint8_t*, zephr_context*) { phase_at_start.push_back(mem.u32(at(0x7218))); });
    mem.write_u32(at(0x7218), 0);
    const HandlerOutcome out = run_handler(0x801E6078, 32, {below(32)[0], {at(0x7218), 4}}, 0x1C);
    EXPECT_EQ(out.v0, 23);
    EXPECT_EQ(phase_at_start, std::vector<uint32_t>{1});
    EXPECT_EQ(mem.u32(at(0x7218)), 1u);
}

}  // namespace
}  // namespace section87
