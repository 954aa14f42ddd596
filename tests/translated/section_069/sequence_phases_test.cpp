// Section 69's phased motion-sequence handlers on the runtime's own
// run_motion_sequence and reset_motion_sequence: slot 1's, which waits for
// actor 13 before it rewinds and runs its sequence, and slot 2's, which runs
// its three sequences back to back. The actor tests answer as each case sets.
#include <gtest/gtest.h>

#include <bit>

#include "section69_fixture.h"

namespace section69 {
namespace {

namespace s60 = velquora::section_60;
using testbench::GuestRange;
using testbench::ServiceCall;

constexpr uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }
// Phase words of run_motion_sequence, one per slot.
constexpr uint32_t sequence_phase(uint32_t slot) { return 0x801DAACC + 4 * slot; }

struct Motion {
    uint32_t id, p1, p2;
    float speed;
};
struct Sequence {
    Motion a, b;
};

class SequencePhases69 : public Section69Test {
protected:
    std::vector<uint32_t> live_services() const override {
        return {s60::run_motion_sequence_address, s60::reset_motion_sequence_address};
    }
    void SetUp() override {
        Section69Test::SetUp();
        for (uint32_t a : {s60::event_actor13_is_ready_address, s60::event_actor13_busy_address,
                           s60::event_actor14_is_ready_address, s60::event_actor14_busy_address})
            world->record(60, a);
    }
    HandlerOutcome step(uint32_t handler, uint32_t word, uint32_t slot) {
        return run_handler(handler, 56, with({{word, 4}, {sequence_phase(slot), 4}}), 0x34);
    }
    std::vector<GuestRange> with(std::vector<GuestRange> more) const {
        std::vector<GuestRange> allowed = below(56);
        allowed.insert(allowed.end(), more.begin(), more.end());
        return allowed;
    }
    void expect_sequence(uint32_t handler, uint32_t word, uint32_t slot, const Sequence& s, int32_t own, int32_t ending,
                         const std::vector<uint32_t>& ending_calls);
};

// Plays one sequence of `slot` through `handler` with the ready test
// answering 1 and the busy test 0: A posted, B posted, then the ending
// call; `own` on the first two calls, `ending` on the third.
void SequencePhases69::expect_sequence(uint32_t handler, uint32_t word, uint32_t slot, const Sequence& s, int32_t own,
                                       int32_t ending, const std::vector<uint32_t>& ending_calls) {
    HandlerOutcome out = step(handler, word, slot);
    EXPECT_EQ(out.v0, own);
    ASSERT_EQ(out.calls.size(), 1u);
    EXPECT_EQ(out.calls[0].address, s60::post_actor_motion_address);
    EXPECT_EQ(args(out.calls[0]), (std::vector<uint32_t>{slot, s.a.id, s.a.p1, s.a.p2}));
    EXPECT_EQ(stack_word(0, 0), bits(s.a.speed));
    out = step(handler, word, slot);
    EXPECT_EQ(out.v0, own);
    ASSERT_EQ(out.calls.size(), 2u);
    EXPECT_EQ(out.calls[1].address, s60::post_actor_timed_motion_address);
    EXPECT_EQ(args(out.calls[1]), (std::vector<uint32_t>{slot, s.b.id, s.b.p1, s.b.p2}));
    EXPECT_EQ(stack_word(1, 0), bits(s.b.speed));
    out = step(handler, word, slot);
    EXPECT_EQ(out.v0, ending);
    EXPECT_EQ(call_addresses(out.calls), ending_calls);
}

TEST_F(SequencePhases69, SlotOneWaitsForItsActorThenRunsItsSequenceAndPassesOnceOnItsEnd) {
    constexpr uint32_t handler = 0x801ECBD8, word = 0x80208E28;
    const auto run = [&] { return step(handler, word, 1); };
    mem.write_u32(word, 0);
    mem.write_u32(sequence_phase(1), 0xFFFFFFFFu);  // the sequence before has ended
    world->set_answer(s60::event_actor13_is_ready_address, 0);
    HandlerOutcome out = run();
    EXPECT_EQ(out.v0, 19);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor13_is_ready_address});
    EXPECT_EQ(mem.u32(word), 0u);
    EXPECT_EQ(mem.u32(sequence_phase(1)), 0xFFFFFFFFu);

    world->set_answer(s60::event_actor13_is_ready_address, 1);
    out = run();
    EXPECT_EQ(out.v0, 19);
    // The runtime's reset of slot 1 (only its word may change) rewinds the sequence.
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor13_is_ready_address});
    EXPECT_EQ(mem.u32(word), 1u);
    EXPECT_EQ(mem.u32(sequence_phase(1)), 0u);

    world->set_answer(s60::event_actor13_busy_address, 0);
    expect_sequence(handler, word, 1, {{0x0320001E, 0, 0, 3.0f}, {0x0320001A, 0, 1, 15.0f}}, 19, 20,
                    {s60::event_actor13_busy_address});
    // The sequence has ended: 19 from now on, until a reset.
    out = run();
    EXPECT_EQ(out.v0, 19);
    EXPECT_TRUE(out.calls.empty());
    EXPECT_EQ(mem.u32(word), 1u);
    // Any other phase: 19, no call.
    mem.write_u32(word, 2);
    out = run();
    EXPECT_EQ(out.v0, 19);
    EXPECT_TRUE(out.calls.empty());
}

TEST_F(SequencePhases69, SlotTwoRunsItsThreeSequencesBackToBackAndPassesOnTheCallTheThirdEnds) {
    constexpr uint32_t handler = 0x801ED5F0, word = 0x80206368;
    const auto run = [&] { return step(handler, word, 2); };
    mem.write_u32(word, 0);
    mem.write_u32(sequence_phase(2), 0);  // as the reset in the state before leaves it
    world->set_answer(s60::event_actor14_is_ready_address, 1);
    world->set_answer(s60::event_actor14_busy_address, 0);
    const struct {
        Sequence s;
        int32_t ending;
        std::vector<uint32_t> ending_calls;
        uint32_t phase_after;
    } sequences[] = {
        {{{0x0320001A, 0, 0, 1.0f}, {0x0320002A, 0, 1, 6.0f}}, 18, {s60::event_actor14_busy_address}, 1},
        {{{0x0320002A, 0, 0, 10.0f}, {0x0320002A, 0, 1, 1.0f}}, 18, {s60::event_actor14_busy_address}, 2},
        {{{0x0320002A, 0, 0, 10.0f}, {0x0320001A, 0, 1, 6.0f}}, 19, {s60::event_actor14_busy_address}, 2},
    };
    for (const auto& q : sequences) {
        SCOPED_TRACE(testing::Message() << "phase " << mem.u32(word));
        expect_sequence(handler, word, 2, q.s, 18, q.ending, q.ending_calls);
        EXPECT_EQ(mem.u32(word), q.phase_after);
        // The runtime's reset (only slot 2's word may change) rewinds the
        // sequence on the ending call of the first two, so the next starts on the next call.
        EXPECT_EQ(mem.u32(sequence_phase(2)), q.phase_after == 2 && q.ending == 19 ? 0xFFFFFFFFu : 0u);
    }
    // Passed: the word stays 2 and the ended sequence holds the state.
    HandlerOutcome out = run();
    EXPECT_EQ(out.v0, 18);
    EXPECT_TRUE(out.calls.empty());
    mem.write_u32(word, 3);
    out = run();
    EXPECT_EQ(out.v0, 18);
    EXPECT_TRUE(out.calls.empty());
}

}  // namespace
}  // namespace section69
