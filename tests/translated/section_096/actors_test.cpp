// Section 96's actor handlers: the walks of actors 1 and 2 with their
// footstep tests, actor 1's rise with its step word and footstep count,
// actor 2's sequence over every step value with its rise, and the phased
// handler of actor 1 and the set-up rows pinned to the module's numbers.
#include <gtest/gtest.h>

#include "section96_fixture.h"
#include "velquora/event_overlay/section_096_rows.h"

namespace section96 {
namespace {

namespace rows = velquora::event_overlay::section_96;
using testbench::EventCast;
using testbench::ServiceCall;

// One recorded motion post: slot, motion, p1 and p2 are the call's a0 to a3 and value is the first
// word the caller left on its stack. The defaulted comparison checks the float exactly, so the
// expected values have to be ones the handler passes bit for bit (zero signs aside).
struct Post {
    uint32_t service, slot, motion, p1, p2;
    float value;
    bool operator==(const Post&) const = default;
};
// Lets gtest print a mismatching post field by field, with the addresses and motion numbers in hex
// as they stand in the tables.
std::ostream& operator<<(std::ostream& os, const Post& p) {
    return os << std::hex << "{" << p.service << " " << p.slot << " " << p.motion << " " << p.p1 << " " << p.p2 << " "
              << p.value << "}";
}
// Fixes a2 and a3 at zero, so comparing against a timed post also checks that the handler passed
// zeros there.
Post timed(uint32_t slot, uint32_t motion, float value) {
    return {s60::post_actor_timed_motion_address, slot, motion, 0, 0, value};
}
// p1 stays zero in this form too; p2 is left to the caller because the handlers pass either 0 or
// 0x100 in it.
Post motion(uint32_t slot, uint32_t motion, uint32_t p2, float value) {
    return {s60::post_actor_motion_address, slot, motion, 0, p2, value};
}

// Drives one handler call at a time over a chain of two actors: a test seeds the step word, the
// timer and the service answers, calls run, then reads the posts, the sounds and guest memory.
// Slot 0 in a post is actor 1 (chain entry 1) and slot 1 is actor 2.
class Actors96 : public Section96Shots {
protected:
    void SetUp() override {
        Section96Shots::SetUp();
        cast.build_chain(2);
    }
    // The actor handlers open a 32-byte frame with ra at +0x1C.
    HandlerOutcome run(uint32_t address, std::vector<testbench::GuestRange> allowed = {}) {
        return run_with_services(address, 32, 0x1C, std::move(allowed));
    }
    // The posts of a call log, with their values from the stack.
    std::vector<Post> posts(const std::vector<ServiceCall>& calls) const {
        // The index into the log doubles as the index into the world's recordings, which hold the
        // stack words. The log must therefore be passed whole and in order; a filtered copy would
        // pair a post with another call's value.
        std::vector<Post> out;
        for (size_t i = 0; i < calls.size(); ++i) {
            const ServiceCall& c = calls[i];
            if (c.address != s60::post_actor_motion_address && c.address != s60::post_actor_timed_motion_address) continue;
            out.push_back({c.address, c.a0, c.a1, c.a2, c.a3, std::bit_cast<float>(world->recorded(i).stack[0])});
        }
        return out;
    }
    static std::vector<uint32_t> sounds(const std::vector<ServiceCall>& calls) {
        std::vector<uint32_t> out;
        for (const ServiceCall& c : calls)
            if (c.address == s285::play_event_sound_address) out.push_back(c.a0);
        return out;
    }
    // Sets the clock before starting timer (4, key_b), because elapsed time is counted from the
    // clock at the start. The clock is left at at_us, so a test that wants time to have passed
    // moves it on afterwards.
    void start_timer(uint32_t key_b, uint64_t at_us) {
        world->set_clock_us(at_us);
        call(s60::start_event_timer_address, {4u, key_b});
    }
    // The motion test answers 1 for the frames in `frames`.
    void answer_motion_frames(uint32_t service, std::vector<uint32_t> frames) {
        world->stand_in_for(60, service, [frames](uint8_t*, zephr_context* c) {
            const uint32_t frame = static_cast<uint32_t>(c->r5) & 0xFFFF;
            c->r2 = std::find(frames.begin(), frames.end(), frame) != frames.end() ? 1 : 0;
        });
    }
    testbench::EventCast cast{mem};
};

// ---- the walks ---------------------------------------------------------------------

TEST_F(Actors96, WalksMoveAlongZAndAskTheSecondFootfallOnlyWhenTheFirstFails) {
    struct Walk {
        uint32_t address, key_b, motion_is, motion, first, second;
        uint32_t chain;
        float z_at_one_second;  // (t * 0.5) * speed + start, t = 1e6 us / D
        int32_t own;
    };
    // One second gives t = 0.5 for actor 1 and 0.25 for actor 2, so z is 0.25 * 58 - 60 = -45.5
    // and 0.125 * 79 - 49 = -39.125. Both are exact in single precision, which lets the test
    // compare without a tolerance.
    const Walk walks[] = {
        {0x801E4744, 0, s60::event_actor01_motion_is_address, 0x01680040, 9, 18, 1,
         (0.5f * 0.5f) * 58.0f + -60.0f, 3},
        {0x801E52D4, 1, s60::event_actor02_motion_is_address, 0x04100000, 27, 54, 2,
         (0.25f * 0.5f) * 79.0f + -49.0f, 2},
    };
    struct Frames {
        std::vector<uint32_t> answering;
        size_t asked;
        bool footstep;
    };
    for (const Walk& w : walks) {
        // The last case has both frames answering yet expects one question, which tells a
        // short-circuit from a handler that asks both and combines the answers.
        for (const Frames& f : {Frames{{w.first}, 1, true}, Frames{{w.second}, 2, true}, Frames{{}, 2, false},
                                Frames{{w.first, w.second}, 1, true}}) {
            answer_motion_frames(w.motion_is, f.answering);
            start_timer(w.key_b, 5'000'000);
            world->set_clock_us(6'000'000);
            const HandlerOutcome out = run(w.address, {{EventCast::kind(w.chain) + 0xC, 4}});
            EXPECT_EQ(out.v0, w.own) << std::hex << w.address;
            EXPECT_EQ(mem.f32(EventCast::kind(w.chain) + 0xC), w.z_at_one_second) << std::hex << w.address;
            std::vector<uint32_t> asked;
            for (const ServiceCall& c : out.calls)
                if (c.address == w.motion_is) {
                    EXPECT_EQ(c.a0, w.motion);
                    asked.push_back(c.a1 & 0xFFFF);
                }
            // Stops here on a wrong count, since the next lines index into asked.
            ASSERT_EQ(asked.size(), f.asked) << std::hex << w.address;
            EXPECT_EQ(asked[0], w.first);
            if (f.asked == 2) {
                EXPECT_EQ(asked[1], w.second);
            }
            EXPECT_EQ(sounds(out.calls), f.footstep ? std::vector<uint32_t>{1655} : std::vector<uint32_t>{});
            // A walk still under way posts no motion; the post belongs to the call that ends it.
            EXPECT_TRUE(posts(out.calls).empty());
        }
    }
}

TEST_F(Actors96, WalksEndAfterTwoSecondsOfTheirTimer) {
    struct Case {
        uint32_t address, key_b;
        int32_t done;
        std::vector<Post> posts;
    };
    // Only actor 1's walk posts a motion as it ends; actor 2's just moves to its next state.
    for (const Case& c : {Case{0x801E4744, 0, 4, {timed(0, 0x0348005E, 8.0f)}}, Case{0x801E52D4, 1, 3, {}}}) {
        start_timer(c.key_b, 1'000'000);
        // Elapsed time is exactly 2,000,000 us, so the end of the walk is inclusive.
        world->set_clock_us(3'000'000);
        // Key 0 belongs to actor 1 and key 1 to actor 2, hence the + 1. The raw word is kept so
        // that a last position written on the ending call would show as a change.
        const uint32_t z = mem.u32(EventCast::kind(c.key_b + 1) + 0xC);
        const HandlerOutcome out = run(c.address);
        EXPECT_EQ(out.v0, c.done) << std::hex << c.address;
        EXPECT_EQ(posts(out.calls), c.posts) << std::hex << c.address;
        EXPECT_EQ(world->timer_slot(4, c.key_b), 0u) << "the timer is stopped";
        EXPECT_EQ(mem.u32(EventCast::kind(c.key_b + 1) + 0xC), z) << "z is not written";
    }
}

// ---- actor 1's rise ----------------------------------------------------------------

TEST_F(Actors96, Actor1PlaysTheFootstepOnTheNineteenthStepZeroCallOnly) {
    mem.write_u32(at(0x4E78), 0);
    mem.write_u32(at(0x4E7C), 0);
    start_timer(0, 0);
    // A not-ready answer holds the handler in step 0, the one step that counts calls, so all 25
    // calls reach the counter.
    world->set_answer(s60::event_actor01_is_ready_address, 0);
    std::vector<int> played_on;
    for (int i = 1; i <= 25; ++i) {
        const HandlerOutcome out = run(0x801E5008, {{at(0x4E7C), 4}, {EventCast::kind(1) + 8, 4}});
        EXPECT_EQ(out.v0, 18);
        if (!sounds(out.calls).empty()) played_on.push_back(i);
    }
    // The sound goes with the call that finds 18 in the counter. Starting from 0 that is call 19,
    // and the counter running on to 25 does not repeat it.
    EXPECT_EQ(played_on, std::vector<int>{19});
    EXPECT_EQ(mem.u32(at(0x4E7C)), 25u);
    EXPECT_EQ(mem.u32(at(0x4E78)), 0u);
}

TEST_F(Actors96, Actor1sStepsPostInOrderAndStep2EndsAtItsTimeWithoutTheRise) {
    mem.write_u32(at(0x4E78), 0);
    // A start of 3 keeps the count well short of the footstep's 18, so the single increment can be
    // seen by itself.
    mem.write_u32(at(0x4E7C), 3);
    start_timer(0, 20'000'000);
    world->set_clock_us(20'500'000);  // t = 5e5 / 5e5 = 1
    world->set_answer(s60::event_actor01_is_ready_address, 1);
    const float base = float_at(0x4E80);
    // Keep this order of operations. Subtracting base again after adding 121 rounds in single
    // precision, so a shortened base + 12.1 could differ from the handler's result in the last
    // bits.
    const float risen = (1.0f / 10.0f) * ((base + 121.0f) - base) + base;
    const std::vector<testbench::GuestRange> writes = {{at(0x4E78), 4}, {at(0x4E7C), 4}, {EventCast::kind(1) + 8, 4}};
    HandlerOutcome out = run(0x801E5008, writes);
    EXPECT_EQ(out.v0, 18);
    EXPECT_EQ(posts(out.calls), std::vector<Post>{timed(0, 0x0348005E, 5.0f)});
    EXPECT_EQ(mem.u32(at(0x4E78)), 1u);
    EXPECT_EQ(mem.u32(at(0x4E7C)), 4u);
    // The call that posts and moves the step word from 0 to 1 also writes the height, so stepping
    // and rising are not alternatives.
    EXPECT_EQ(mem.f32(EventCast::kind(1) + 8), risen);

    // Step 1 waits for the actor to stop being busy; until then it posts nothing and the step word
    // stays at 1.
    world->set_answer(s60::event_actor01_busy_address, 1);
    out = run(0x801E5008, writes);
    EXPECT_TRUE(posts(out.calls).empty());
    EXPECT_EQ(mem.u32(at(0x4E78)), 1u);
    world->set_answer(s60::event_actor01_busy_address, 0);
    out = run(0x801E5008, writes);
    EXPECT_EQ(posts(out.calls), std::vector<Post>{motion(0, 0x0348005E, 0x100, 6.0f)});
    EXPECT_EQ(mem.u32(at(0x4E78)), 2u);
    EXPECT_EQ(mem.u32(at(0x4E7C)), 4u) << "the count runs in step 0 only";

    // The wait is still closed at 28,800,000 us and opens one microsecond later. The height is set
    // to -1 before each call as a marker: replaced means the rise ran, untouched means the step
    // ended without it.
    world->set_clock_us(28'800'000);
    mem.write_f32(EventCast::kind(1) + 8, -1.0f);
    out = run(0x801E5008, writes);
    EXPECT_EQ(out.v0, 18);
    EXPECT_NE(mem.f32(EventCast::kind(1) + 8), -1.0f) << "short of its time step 2 rises";
    world->set_clock_us(28'800'001);
    mem.write_f32(EventCast::kind(1) + 8, -1.0f);
    out = run(0x801E5008, writes);
    EXPECT_EQ(out.v0, 19);
    EXPECT_EQ(mem.f32(EventCast::kind(1) + 8), -1.0f);
    EXPECT_EQ(world->timer_slot(4, 0), 0u);
}

// ---- actor 2's sequence ------------------------------------------------------------

struct Step {
    // One row of actor 2's sequence: the step word going in, and what a single call must post,
    // play, store and return.
    int32_t s;
    std::vector<Post> posts;  // with every wait met
    std::vector<uint32_t> sounds;
    int32_t next;
    int32_t result;
    bool rises;
    bool waits;  // the step has a wait that can fail
};

// Steps 11 and 15 leave the word as it is, so the handler does not move itself on from them. The
// -1 row neither acts nor rises, while 15, which has no action either, does rise: the test for
// rising treats the word as signed, and an unsigned one would lift the actor at -1.
const Step actor2_steps[] = {
    {0, {timed(1, 0x02A80004, 10.0f)}, {}, 1, 8, false, true},
    {1, {motion(1, 0x02A80004, 0x100, 1.5f)}, {1508}, 2, 8, false, true},
    {2, {}, {}, 3, 8, false, false},
    // Step 3 rises from the height it has just stored, on the timer it has just started: y stays.
    {3, {timed(1, 0x0348008C, 3.0f)}, {}, 4, 8, false, true},
    {4, {motion(1, 0x0348008C, 0, 5.0f)}, {}, 5, 8, true, true},
    {5, {timed(1, 0x0348008D, 3.0f)}, {}, 6, 8, true, true},
    {6, {motion(1, 0x0348008D, 0, 5.0f)}, {}, 7, 8, true, true},
    {7, {timed(1, 0x02A80005, 3.0f)}, {}, 8, 8, true, true},
    {8, {motion(1, 0x02A80005, 0x100, 1.5f)}, {}, 9, 8, true, true},
    {9, {}, {}, 10, 8, true, false},
    {10, {timed(1, 0x02A80059, 15.0f)}, {}, 11, 8, true, true},
    {11, {}, {}, 11, 8, true, false},
    {12, {motion(1, 0x02A80059, 0x100, 1.0f)}, {}, 13, 8, true, true},
    {13, {}, {}, 14, 8, true, false},
    {14, {}, {}, 14, 9, false, true},  // stops timer (4, 1) instead of rising
    {15, {}, {}, 15, 8, true, false},
    {-1, {}, {}, -1, 8, false, false},
};

class Actor2Sequence : public Actors96 {
protected:
    // Runs one call from step s with its waits all open or all closed. Opening them takes a late
    // clock, ready = 1 and busy = 0 together, since steps differ in which they wait on. With met
    // false no time has passed on the timer either.
    HandlerOutcome step(int32_t s, bool met) {
        mem.write_u32(at(0x4ED8), static_cast<uint32_t>(s));
        mem.write_f32(EventCast::kind(2) + 8, -1.0f);
        start_timer(1, 1'000'000);
        world->set_clock_us(met ? 28'800'001 : 1'000'000);
        world->set_answer(s60::event_actor02_is_ready_address, met ? 1 : 0);
        world->set_answer(s60::event_actor02_busy_address, met ? 0 : 1);
        return run(0x801E565C, {{at(0x4ED8), 4}, {at(0x4EDC), 4}, {EventCast::kind(2) + 8, 4}});
    }
};

TEST_F(Actor2Sequence, EveryStepValueWithItsWaitsMet) {
    // Row 3 stores the -1 marker as the start height, and the later rows rise from it. They still
    // end away from -1 because 27.8 s have run: t = 27.8e6 / 250000 = 111.2, which adds about
    // 11.12 * 121.
    for (const Step& st : actor2_steps) {
        const HandlerOutcome out = step(st.s, true);
        EXPECT_EQ(out.v0, st.result) << st.s;
        EXPECT_EQ(posts(out.calls), st.posts) << st.s;
        EXPECT_EQ(sounds(out.calls), st.sounds) << st.s;
        EXPECT_EQ(static_cast<int32_t>(mem.u32(at(0x4ED8))), st.next) << st.s;
        EXPECT_EQ(mem.f32(EventCast::kind(2) + 8) != -1.0f, st.rises) << st.s;
        if (st.s == 14) {
            EXPECT_EQ(world->timer_slot(4, 1), 0u);
        }
    }
}

TEST_F(Actor2Sequence, AWaitThatFailsKeepsTheStepAndPostsNothing) {
    for (const Step& st : actor2_steps) {
        if (!st.waits) continue;
        const HandlerOutcome out = step(st.s, false);
        EXPECT_EQ(out.v0, 8) << st.s;
        EXPECT_TRUE(posts(out.calls).empty()) << st.s;
        EXPECT_TRUE(sounds(out.calls).empty()) << st.s;
        EXPECT_EQ(static_cast<int32_t>(mem.u32(at(0x4ED8))), st.s) << st.s;
        // From step 4 on the height is written even while the step's wait is closed. That includes
        // step 14, which gives up the rise only on the call that ends it.
        EXPECT_EQ(mem.f32(EventCast::kind(2) + 8) != -1.0f, st.s >= 4) << st.s;
    }
}

TEST_F(Actor2Sequence, Step3StoresTheStartHeightStartsTheTimerAndRisesInTheSameCall) {
    mem.write_u32(at(0x4ED8), 3);
    mem.write_f32(EventCast::kind(2) + 8, 40.0f);
    // One microsecond past 18.8 s, which opens step 3's wait on the event clock.
    world->set_clock_us(18'800'001);
    const HandlerOutcome out = run(0x801E565C, {{at(0x4ED8), 4}, {at(0x4EDC), 4}, {EventCast::kind(2) + 8, 4}});
    EXPECT_EQ(out.v0, 8);
    EXPECT_EQ(mem.f32(at(0x4EDC)), 40.0f);
    EXPECT_NE(world->timer_slot(4, 1), 0u);
    EXPECT_EQ(mem.u32(at(0x4ED8)), 4u);
    EXPECT_EQ(mem.f32(EventCast::kind(2) + 8), 40.0f) << "the timer has not run yet";
}

TEST_F(Actor2Sequence, TheRiseIsInSinglePrecisionInTheStatedOrder) {
    // With base 1e9 the sum base + 121 rounds to base + 128: the rise adds 10 x 128.
    mem.write_u32(at(0x4ED8), 11);
    // Floats near 1e9 are 64 apart, so 121 becomes 128, and with t / 10 = 10 the rise is 1280.
    // Adding 1210 directly would round to 1216.
    mem.write_f32(at(0x4EDC), 1.0e9f);
    start_timer(1, 0);
    world->set_clock_us(25'000'000);  // t = 25e6 / 250000 = 100
    run(0x801E565C, {{EventCast::kind(2) + 8, 4}});
    EXPECT_EQ(mem.f32(EventCast::kind(2) + 8), 1000001280.0f);
    // Confirms that the chosen numbers can tell the two orders of calculation apart.
    EXPECT_NE(1000001280.0f, 1.0e9f + 1210.0f);
}

// ---- the phased handler and the rows -----------------------------------------------

TEST_F(Actors96, Actor1sPhasedHandlerRunsItsFourPhasesAndKeepsTheWordAt3) {
    // The cases below describe a single script row; a second row would need cases of its own.
    ASSERT_EQ(std::size(rows::step_word_script), 1u);
    struct Case {
        uint32_t w;
        bool ready, busy;
        std::vector<Post> posts;
        uint32_t next_w;
        int32_t result;
    };
    // Phase 0 posts without asking, phases 1 and 3 wait for not busy, and phase 2 waits for ready.
    // Phase 3 reports its end through the result 7 and leaves the word at 3, so calling again in
    // that state would post again. Words outside 0 to 3 do nothing and return 6.
    const Case cases[] = {
        {0, false, true, {timed(0, 0x0410002B, 8.0f)}, 1, 6},
        {1, false, true, {}, 1, 6},
        {1, false, false, {motion(0, 0x0410002B, 0, 5.0f)}, 2, 6},
        {2, false, false, {}, 2, 6},
        {2, true, false, {timed(0, 0x0410002E, 8.0f)}, 3, 6},
        {3, true, true, {}, 3, 6},
        {3, false, false, {motion(0, 0x0410002E, 0, 4.0f)}, 3, 7},
        {4, true, false, {}, 4, 6},
        {0xFFFFFFFF, true, false, {}, 0xFFFFFFFF, 6},
    };
    for (const Case& c : cases) {
        mem.write_u32(at(0x4E78), c.w);
        world->set_answer(s60::event_actor01_is_ready_address, c.ready);
        world->set_answer(s60::event_actor01_busy_address, c.busy);
        const HandlerOutcome out = run(0x801E48F0, {{at(0x4E78), 4}});
        EXPECT_EQ(out.v0, c.result) << c.w;
        EXPECT_EQ(posts(out.calls), c.posts) << c.w;
        EXPECT_EQ(mem.u32(at(0x4E78)), c.next_w) << c.w;
    }
}

TEST_F(Actors96, TheActorSetUpBindsActors1And2ToSlots0And1) {
    // The allowed range is the 0x80 bytes directly below the handler's own 32-byte frame.
    const HandlerOutcome out = run_handler(0x801E4578, 32, {{sp() - 32 - 0x80, 0x80}}, 0x1C);
    EXPECT_EQ(out.v0, 1);
    const std::vector<uint32_t> per_slot = {s60::load_bank_resources_address, s60::next_actor_slot_ok_address,
                                            s60::bind_actor_motion_mailbox_address,
                                            s60::bind_actor_timed_motion_mailbox_address};
    std::vector<uint32_t> expected = per_slot;
    expected.insert(expected.end(), per_slot.begin(), per_slot.end());
    ASSERT_EQ(call_addresses(out.calls), expected);
    // Four calls for each slot, in the order of per_slot. The {0, 0} pairs only hold the place of
    // the slot check, whose arguments the loop skips.
    const uint32_t args[8][2] = {{41, 0x801E0A48}, {0, 0}, {0, 0x801DAC70}, {0, 0x801DAC74},
                                 {45, 0x801E0A60}, {0, 0}, {1, 0x801DAD28}, {1, 0x801DAD2C}};
    for (size_t i = 0; i < 8; ++i) {
        if (i % 4 == 1) continue;
        EXPECT_EQ(out.calls[i].a0, args[i][0]) << i;
        EXPECT_EQ(out.calls[i].a1, args[i][1]) << i;
    }
}

}  // namespace
}  // namespace section96

namespace section96 {
namespace {

// Without the actor's object the movement handlers skip their stores and keep
// their state sequence.
TEST_F(Actors96, AMissingActorObjectSkipsTheStoresAndKeepsTheStates) {
    cast.remove_object(1);
    cast.remove_object(2);
    start_timer(0, 0);
    start_timer(1, 0);
    mem.write_u32(at(0x4E78), 3);  // a step of actor 1 with only the rise
    mem.write_u32(at(0x4ED8), 11);  // actor 2's held step, with the rise
    struct Case {
        uint32_t address;
        int32_t result;
    };
    // These are the results the same handlers give with the actor present. No actor range is
    // allowed here, only the step word.
    for (const Case& c : {Case{0x801E4744, 3}, Case{0x801E52D4, 2}, Case{0x801E5008, 18}, Case{0x801E565C, 8}}) {
        world->set_clock_us(1'000'000);
        const HandlerOutcome out = run(c.address, {{at(0x4ED8), 4}});
        EXPECT_EQ(out.v0, c.result) << std::hex << c.address;
    }
    // Step 3 of actor 2's sequence at its time: the post and the timer, no start height.
    mem.write_u32(at(0x4ED8), 3);
    world->set_clock_us(18'800'001);
    // Without an object there is no height to take, so the stored start height must keep its old
    // bits while the step word still advances to 4.
    const uint32_t base = mem.u32(at(0x4EDC));
    const HandlerOutcome out = run(0x801E565C, {{at(0x4ED8), 4}});
    EXPECT_EQ(out.v0, 8);
    EXPECT_EQ(mem.u32(at(0x4ED8)), 4u);
    EXPECT_EQ(mem.u32(at(0x4EDC)), base);
}

}  // namespace
}  // namespace section96
