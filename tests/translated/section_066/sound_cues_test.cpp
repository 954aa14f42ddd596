// Section 66's sound-cue machine: the phased handlers over the phase word
// 0x801F45A4 (one sound per call, each at its event time), the steps that
// reset it and the track gates that play sounds as they pass.
#include <vector>

#include <gtest/gtest.h>

#include "section66_fixture.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace section66 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::GuestRange;

// The reset step, both handlers and the sequence share this one word, so a phase left by one is
// seen by the next. The synthetic image fills the module's data with nonzero words, so a test that
// depends on the phase writes it first.
constexpr uint32_t phase_word = 0x801F45A4;
constexpr uint32_t reset_step = 0x801EA518, handler_a = 0x801EA548, two_sounds = 0x801EA5C4, late_gate = 0x801EA628,
                   handler_b = 0x801EA69C, sequence = 0x801EA7A8;
constexpr uint32_t clock = s60::event_clock_reached_us_address, sound = s285::play_event_sound_address;

class SoundCues : public Section66Test {
protected:
    // Runs a handler with a 24-byte frame and the phase word as the one extra range it is allowed
    // to write.
    HandlerOutcome run(uint32_t address) { return run_handler(address, 24, {{phase_word, 4}}); }
    // The sounds of one call's log, in order.
    static std::vector<uint32_t> sounds(const HandlerOutcome& out) {
        // Clock calls are dropped here, so a test that cares whether the clock was asked compares
        // call_addresses as well.
        std::vector<uint32_t> ids;
        for (const testbench::ServiceCall& c : out.calls)
            if (c.address == sound) ids.push_back(c.a0);
        return ids;
    }
};

TEST_F(SoundCues, ResetStepPlaysItsSoundThenZeroesThePhaseWord) {
    // A nonzero start makes the zero checked below the handler's own write.
    mem.write_u32(phase_word, 7);
    const HandlerOutcome out = run(reset_step);
    EXPECT_EQ(out.v0, 1);
    EXPECT_EQ(sounds(out), std::vector<uint32_t>{343});
    EXPECT_EQ(mem.u32(phase_word), 0u);
}

// In phase 0 the handler asks the clock for 5'500'000 us. Once that is reached it plays 344 and
// stores phase 1, but still returns 1; the next call sees phase 1 and returns 2 without asking the
// clock.
TEST_F(SoundCues, HandlerAPlaysAtFiveAndAHalfSecondsAndLeavesOnTheNextCall) {
    // The first two rows lie one microsecond apart around the limit. The phase 1 row has time 0,
    // which shows that leaving does not depend on the clock, and the last two rows show that other
    // phases stay silent and unchanged.
    const struct {
        uint32_t phase;
        uint64_t time;
        int32_t result;
        std::vector<uint32_t> calls, sounds;
        uint32_t phase_after;
    } cases[] = {
        {0, 5'499'999, 1, {clock}, {}, 0},
        {0, 5'500'000, 1, {clock, sound}, {344}, 1},
        {1, 0, 2, {}, {}, 1},
        {2, 9'000'000, 1, {}, {}, 2},
        {0xFFFFFFFF, 9'000'000, 1, {}, {}, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        mem.write_u32(phase_word, c.phase);
        world->set_clock_us(c.time);
        const HandlerOutcome out = run(handler_a);
        EXPECT_EQ(out.v0, c.result) << c.phase << " at " << c.time;
        EXPECT_EQ(call_addresses(out.calls), c.calls) << c.phase << " at " << c.time;
        EXPECT_EQ(sounds(out), c.sounds);
        EXPECT_EQ(mem.u32(phase_word), c.phase_after);
        // Rows without calls have no first entry to index.
        if (!c.calls.empty()) {
            EXPECT_EQ(out.calls[0].a1, 5'500'000u);
        }
    }
}

TEST_F(SoundCues, HandlerBPlaysItsThreeSoundsAndLeavesOnTheCallAfterTheThird) {
    mem.write_u32(phase_word, 0);
    // At time 0 no later limit is reached, so 102 must come from phase 0 without a wait.
    world->set_clock_us(0);
    HandlerOutcome out = run(handler_b);
    EXPECT_EQ(out.v0, 5);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{sound}) << "102 whatever the time";
    EXPECT_EQ(sounds(out), std::vector<uint32_t>{102});
    // The rows run in order on one phase word: at 699'998 us phase 1 stays, at 699'999 it plays
    // 346 and becomes 2, and at 2'200'000 phase 2 plays 345 and becomes 3. The result stays 5
    // throughout, and the call after the loop finds phase 3 and returns 6.
    const struct {
        uint64_t time;
        uint32_t limit;
        std::vector<uint32_t> sounds;
        uint32_t phase_after;
    } steps[] = {{699'998, 699'999, {}, 1}, {699'999, 699'999, {346}, 2}, {2'199'999, 2'200'000, {}, 2}, {2'200'000, 2'200'000, {345}, 3}};
    for (const auto& s : steps) {
        world->set_clock_us(s.time);
        out = run(handler_b);
        EXPECT_EQ(out.v0, 5) << s.time;
        ASSERT_FALSE(out.calls.empty());
        EXPECT_EQ(out.calls[0].address, clock);
        EXPECT_EQ(out.calls[0].a1, s.limit);
        EXPECT_EQ(sounds(out), s.sounds) << s.time;
        EXPECT_EQ(mem.u32(phase_word), s.phase_after);
    }
    out = run(handler_b);
    EXPECT_EQ(out.v0, 6);
    EXPECT_TRUE(out.calls.empty());
    // Phases outside 0 to 3 neither play nor leave.
    for (uint32_t other : {4u, 0xFFFFFFFFu}) {
        mem.write_u32(phase_word, other);
        out = run(handler_b);
        EXPECT_EQ(out.v0, 5);
        EXPECT_TRUE(out.calls.empty());
    }
}

TEST_F(SoundCues, SequenceEnteredLatePlaysItsOverdueSoundsOnePerCallThenWaitsForThirtySeconds) {
    mem.write_u32(phase_word, 0);
    // 25 seconds is past all four limits below, yet each call handles a single phase: the first
    // asks for 4'000'000, plays 348 and stores 1, and the fourth plays 351 and stores 4.
    world->set_clock_us(25'000'000);
    const uint32_t overdue[] = {348, 349, 350, 351};
    const uint32_t times[] = {4'000'000, 13'000'000, 22'000'000, 24'000'000};
    for (int i = 0; i < 4; ++i) {
        const HandlerOutcome out = run(sequence);
        EXPECT_EQ(out.v0, 9);
        EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{clock, sound}));
        EXPECT_EQ(out.calls[0].a1, times[i]);
        EXPECT_EQ(sounds(out), std::vector<uint32_t>{overdue[i]});
        EXPECT_EQ(mem.u32(phase_word), static_cast<uint32_t>(i + 1));
    }
    for (uint64_t t : {25'000'000ull, 29'999'999ull}) {
        world->set_clock_us(t);
        const HandlerOutcome out = run(sequence);
        EXPECT_EQ(out.v0, 9);
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{clock});
        EXPECT_EQ(out.calls[0].a1, 30'000'000u);
    }
    world->set_clock_us(30'000'000);
    const HandlerOutcome out = run(sequence);
    EXPECT_EQ(out.v0, 10);
    EXPECT_EQ(sounds(out), std::vector<uint32_t>{1708});
    // The last sound and the leaving result 10 come in the same call, and the phase is not
    // advanced past 4.
    EXPECT_EQ(mem.u32(phase_word), 4u);
}

TEST_F(SoundCues, SequenceWithAPhaseOfFiveOrMoreReturnsNineSilently) {
    // 40 seconds is past every limit of the sequence, so the silence below comes from the phase
    // alone.
    world->set_clock_us(40'000'000);
    // The last two values are negative as signed words; a signed "less than 5" test would let them
    // through.
    for (uint32_t w : {5u, 6u, 0x80000000u, 0xFFFFFFFFu}) {
        mem.write_u32(phase_word, w);
        const HandlerOutcome out = run(sequence);
        EXPECT_EQ(out.v0, 9) << w;
        EXPECT_TRUE(out.calls.empty()) << w;
        EXPECT_EQ(mem.u32(phase_word), w);
    }
    world->set_clock_us(3'999'999);
    mem.write_u32(phase_word, 0);
    const HandlerOutcome out = run(sequence);
    EXPECT_EQ(out.v0, 9);
    EXPECT_TRUE(sounds(out).empty());
    EXPECT_EQ(mem.u32(phase_word), 0u);
}

TEST_F(SoundCues, TrackGatesPlayTheirSoundsOnlyOncePassing) {
    // The services a gate calls use stack below its own 24-byte frame, so that area is allowed for
    // writing.
    const std::vector<GuestRange> frames = {{sp() - 24 - testbench::event_handler_call::service_frames,
                                             testbench::event_handler_call::service_frames}};
    // Arms a wait for value 4 on state (2, 1) and satisfies it, which leaves track 7 as the
    // deciding condition in the cases.
    world->arm({{2, 1, 4}});
    world->set_state(2, 1, 4);
    // Each gate is tried one below its threshold and on it: two_sounds holds at 3 with result 2,
    // and at 4 plays 137 and 1681 and returns 3.
    const struct {
        uint32_t address;
        int32_t state, result;
        std::vector<uint32_t> sounds;
    } cases[] = {{two_sounds, 3, 2, {}},          {two_sounds, 4, 3, {137, 1681}}, {late_gate, 90, 3, {}},
                 {late_gate, 91, 4, {1709}},      {0x801EF028, 55, 1, {}},         {0x801EF028, 56, 2, {1708, 10}}};
    for (const auto& c : cases) {
        world->set_state(7, 0, c.state);
        const HandlerOutcome out = run_handler(c.address, 24, frames);
        EXPECT_EQ(out.v0, c.result) << std::hex << c.address << std::dec << " " << c.state;
        EXPECT_EQ(sounds(out), c.sounds);
        EXPECT_EQ(out.calls[0].address, s60::get_event_track_address);
        EXPECT_EQ(out.calls[0].a0, 7u);
    }
    // Track 7 stands at its passing value again, so the unsatisfied wait alone holds the gate
    // back.
    world->set_state(7, 0, 4);
    world->set_state(2, 1, 9);  // waits not satisfied
    const HandlerOutcome out = run_handler(two_sounds, 24, frames);
    EXPECT_EQ(out.v0, 2);
    EXPECT_TRUE(sounds(out).empty());
}

TEST_F(SoundCues, CueOfTheCameraMachinePlaysOnceAndMovesOn) {
    HandlerOutcome out = run(0x801EBCAC);
    EXPECT_EQ(out.v0, 1);
    EXPECT_EQ(sounds(out), std::vector<uint32_t>{353});
    out = run(0x801EEFF4);
    EXPECT_EQ(out.v0, 1);
    EXPECT_EQ(sounds(out), (std::vector<uint32_t>{137, 354}));
    const struct {
        uint32_t address;
        int32_t result;
    } constants[] = {{0x801EBCD8, 2}, {0x801EBCE8, 3}, {0x801EBCF8, 4}, {0x801EBD08, 4}, {0x801EF08C, 3}, {0x801EF09C, 3}};
    // These handlers run with no frame and no range they may write, and just return their
    // constant.
    for (const auto& k : constants) EXPECT_EQ(run_handler(k.address, 0).v0, k.result) << std::hex << k.address;
}

}  // namespace
}  // namespace section66
