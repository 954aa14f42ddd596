// Section 99's actor handlers pinned to the module's numbers: the set-up of
// the three actors and their tasks, actor 1's placement, and actor 17's two
// phased handlers on the phase word, opened by the clock-gated cue.
#include <gtest/gtest.h>

#include "section99_fixture.h"
#include "velquora/event_overlay/section_099_rows.h"
#include "velquora/section_006.h"

namespace section99 {
namespace {

namespace s6 = velquora::section_6;
using testbench::EventCast;
using testbench::ServiceCall;

// Offset of the step word, turned into an address by at(). The clock-gated cue resets it and both
// of actor 17's phased handlers read it, so a test must set it or run the cue before it runs
// either handler.
constexpr uint32_t phase_word = 0x5054;

// One expected service call. Only the words listed are compared, so an empty list checks the
// address alone and leaves the argument registers open.
struct Call {
    uint32_t address;
    std::vector<uint32_t> words;  // a0.. as far as given
};

// Fixture that compares a handler's whole call log, in order, with a written list. It builds the
// three-actor chain before each test, because the placement test looks up its task and object
// there.
class Actors99 : public Section99Shots {
protected:
    void SetUp() override {
        Section99Shots::SetUp();
        cast.build_chain(3);
    }
    // Compares the log with the expected list call by call. The handler address serves only to
    // label failures, since one test may run the same handler many times.
    void expect_calls(const HandlerOutcome& out, const std::vector<Call>& calls, uint32_t handler) {
        // The sizes must match before the loop indexes both lists. A failed ASSERT leaves only
        // this helper, and the calling test goes on to its next line.
        ASSERT_EQ(out.calls.size(), calls.size()) << std::hex << handler;
        for (size_t i = 0; i < calls.size(); ++i) {
            const ServiceCall& c = out.calls[i];
            EXPECT_EQ(c.address, calls[i].address) << std::hex << handler << " call " << i;
            // Only the four register arguments can be compared here; a fifth one lies on the stack
            // and is read through value().
            const uint32_t words[4] = {c.a0, c.a1, c.a2, c.a3};
            for (size_t w = 0; w < calls[i].words.size() && w < 4; ++w)
                EXPECT_EQ(words[w], calls[i].words[w]) << std::hex << handler << " call " << i << " word " << w;
        }
    }
    // The value at sp+0x10 of logged call i, a post's value.
    float value(size_t i) const { return std::bit_cast<float>(world->recorded(i).stack[0]); }
    testbench::EventCast cast{mem};
};

TEST_F(Actors99, TheSetUpBindsActors1_2And17ToSlots0_1And2) {
    const HandlerOutcome out = run_with_services(0x801E46C8, 32, 0x1C);
    EXPECT_EQ(out.v0, 1);
    std::vector<Call> calls;
    // Each row holds the two load arguments, then the motion mailbox and the timed motion mailbox,
    // which lies 4 bytes after it.
    const uint32_t slots[3][4] = {{41, 0x801E0A48, 0x801DAC70, 0x801DAC74},
                                  {45, 0x801E0A60, 0x801DAD28, 0x801DAD2C},
                                  {283, 0x801E0A78, 0x801DB660, 0x801DB664}};
    // Each actor needs four calls, twelve in all, and is bound completely before the next one is
    // loaded. The loop index is also the slot number expected in both bind calls.
    for (uint32_t i = 0; i < 3; ++i) {
        calls.push_back({s60::load_bank_resources_address, {slots[i][0], slots[i][1]}});
        calls.push_back({s60::next_actor_slot_ok_address, {}});
        calls.push_back({s60::bind_actor_motion_mailbox_address, {i, slots[i][2]}});
        calls.push_back({s60::bind_actor_timed_motion_mailbox_address, {i, slots[i][3]}});
    }
    expect_calls(out, calls, 0x801E46C8);
}

TEST_F(Actors99, TheActorTasksHangEachBelowThePreviousOne) {
    const HandlerOutcome out = run_with_services(0x801E4794, 32, 0x1C);
    EXPECT_EQ(out.v0, 2);
    // Each create call takes the task one depth higher as its first argument. The options of
    // actors 2 and 17 are cleared just before their own tasks are created, and the release comes
    // after the last task. The second create argument lies 0x14 bytes before that actor's motion
    // mailbox: 0x801DAC5C + 0x14 = 0x801DAC70.
    expect_calls(out,
                 {{s6::create_task_address, {EventCast::task(0), 0x801DAC5C}},
                  {s60::event_actor02_set_option1_address, {0}},
                  {s60::event_actor02_set_option2_address, {0}},
                  {s6::create_task_address, {EventCast::task(1), 0x801DAD14}},
                  {s60::event_actor17_set_option1_address, {0}},
                  {s60::event_actor17_set_option2_address, {0}},
                  {s6::create_task_address, {EventCast::task(2), 0x801DB64C}},
                  {s60::release_event_actors_address, {}}},
                 0x801E4794);
}

TEST_F(Actors99, Actor1sPlacementWaitsForItsObjectThenPlacesAndPostsInOneCall) {
    // With no object at depth 1 the handler must return its own state 2 and call nothing; building
    // the chain again brings the object back for the second run.
    cast.remove_object(1);
    HandlerOutcome out = run_with_services(0x801E4828, 32, 0x1C);
    EXPECT_EQ(out.v0, 2);
    EXPECT_TRUE(out.calls.empty());
    cast.build_chain(3);
    const uint32_t k = EventCast::kind(1);
    out = run_with_services(0x801E4828, 32, 0x1C, {{k + 4, 12}, {k + 0x12, 2}});
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(mem.f32(k + 4), -51.0f);
    EXPECT_EQ(mem.f32(k + 8), 0.0f);
    EXPECT_EQ(mem.f32(k + 0xC), 46.0f);
    EXPECT_EQ(mem.u16(k + 0x12), 7186u);
    // The post goes to slot 0, one less than actor 1's depth in the chain.
    expect_calls(out, {{s60::post_actor_motion_address, {0, 0x0348007B, 0, 0}}}, 0x801E4828);
    EXPECT_EQ(value(0), 10.0f);
}

TEST_F(Actors99, Actor17sFirstPhasedHandlerEndsInTheCallAfterItsSecondPost) {
    // The clock-gated cue opens the sequence at phase 0 whatever the word held.
    mem.write_u32(at(phase_word), 2);
    world->set_clock_us(7'400'000);
    HandlerOutcome out = run_with_services(0x801E57E8, 32, 0x1C, {{at(phase_word), 4}});
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(mem.u32(at(phase_word)), 0u);

    // This range is passed to every later run, also to those that leave the word alone. It permits
    // a change without demanding one, so the word is checked separately each time.
    const std::vector<testbench::GuestRange> word = {{at(phase_word), 4}};
    world->set_answer(s60::event_actor17_is_ready_address, 0);
    out = run_with_services(0x801E5854, 32, 0x1C, word);
    EXPECT_EQ(out.v0, 4);
    expect_calls(out, {{s60::event_actor17_is_ready_address, {}}}, 0x801E5854);
    EXPECT_EQ(mem.u32(at(phase_word)), 0u);

    // Phase 0 passes once the actor is ready: sound, timed motion, then word 1. The state stays 4
    // because two more phases follow.
    world->set_answer(s60::event_actor17_is_ready_address, 1);
    out = run_with_services(0x801E5854, 32, 0x1C, word);
    EXPECT_EQ(out.v0, 4);
    expect_calls(out,
                 {{s60::event_actor17_is_ready_address, {}},
                  {s285::play_event_sound_address, {574}},
                  {s60::post_actor_timed_motion_address, {2, 0x02A80034, 0, 0}}},
                 0x801E5854);
    EXPECT_EQ(value(2), 3.0f);
    EXPECT_EQ(mem.u32(at(phase_word)), 1u);

    // Phase 1 asks whether the actor is busy, not whether it is ready. While it is, the word stays
    // 1 and nothing is posted.
    world->set_answer(s60::event_actor17_busy_address, 1);
    out = run_with_services(0x801E5854, 32, 0x1C, word);
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(mem.u32(at(phase_word)), 1u);
    world->set_answer(s60::event_actor17_busy_address, 0);
    out = run_with_services(0x801E5854, 32, 0x1C, word);
    EXPECT_EQ(out.v0, 4);
    expect_calls(out,
                 {{s60::event_actor17_busy_address, {}}, {s60::post_actor_motion_address, {2, 0x02A80034, 0, 0x100}}},
                 0x801E5854);
    EXPECT_EQ(value(1), 10.0f);
    EXPECT_EQ(mem.u32(at(phase_word)), 2u);

    // The second post only moved the word to 2, so leaving for state 5 takes one further call.
    out = run_with_services(0x801E5854, 32, 0x1C, word);
    EXPECT_EQ(out.v0, 5);
    EXPECT_TRUE(out.calls.empty()) << "phase 2 tests nothing";

    // 3 is past the last phase. Both gates are still open from the steps above, so the idle result
    // comes from the word alone.
    mem.write_u32(at(phase_word), 3);
    out = run_with_services(0x801E5854, 32, 0x1C, word);
    EXPECT_EQ(out.v0, 4);
    EXPECT_TRUE(out.calls.empty());
}

TEST_F(Actors99, Actor17sSecondPhasedHandlerLeavesItsWordAt1WhenItEnds) {
    const std::vector<testbench::GuestRange> word = {{at(phase_word), 4}};
    mem.write_u32(at(phase_word), 0);
    world->set_answer(s60::event_actor17_is_ready_address, 1);
    HandlerOutcome out = run_with_services(0x801E5FA0, 32, 0x1C, word);
    EXPECT_EQ(out.v0, 23);
    expect_calls(out,
                 {{s60::event_actor17_is_ready_address, {}},
                  {s60::event_actor17_set_target_address, {0}},
                  {s60::post_actor_timed_motion_address, {2, 0x0348007C, 0, 0}}},
                 0x801E5FA0);
    EXPECT_EQ(value(2), 3.0f);
    EXPECT_EQ(mem.u32(at(phase_word)), 1u);

    // Unlike the first phased handler, this one posts and leaves for state 24 in the same call
    // without moving the word on. Only the changed state stops the post from being repeated; a
    // second run at word 1 does it all again.
    for (int round = 0; round < 2; ++round) {  // run again, it posts again
        out = run_with_services(0x801E5FA0, 32, 0x1C, word);
        EXPECT_EQ(out.v0, 24);
        expect_calls(out,
                     {{s60::event_actor17_busy_address, {}},
                      {s60::post_actor_motion_address, {2, 0x0348007C, 0, 0x100}}},
                     0x801E5FA0);
        EXPECT_EQ(value(1), 10.0f);
        EXPECT_EQ(mem.u32(at(phase_word)), 1u);
    }

    // A word outside phases 0 and 1 keeps state 23 and calls nothing.
    mem.write_u32(at(phase_word), 3);
    out = run_with_services(0x801E5FA0, 32, 0x1C, word);
    EXPECT_EQ(out.v0, 23);
    EXPECT_TRUE(out.calls.empty());
}

TEST_F(Actors99, TheFadeWaitLetsTheControllersThroughOnlyOnceTheFadeHasEnded) {
    // The 2 makes the later clear visible: it must survive while the fade flag is set and become 0
    // on the passing call.
    mem.write_u16(0x80089354, 2);
    mem.write_u8(0x801BBD54, 1);
    EXPECT_EQ(run_handler(0x801E6260, 0).v0, 1);
    EXPECT_EQ(mem.u16(0x80089354), 2u);
    EXPECT_EQ(run_handler(0x801E6360, 0).v0, 7);
    mem.write_u8(0x801BBD54, 0);
    EXPECT_EQ(run_handler(0x801E6260, 0, {{0x80089354, 2}}).v0, 2);
    EXPECT_EQ(mem.u16(0x80089354), 0u);
    // The second handler gets no range, as it tests the same flag but is not expected to write
    // memory.
    EXPECT_EQ(run_handler(0x801E6360, 0).v0, 8);
}

}  // namespace
}  // namespace section99
