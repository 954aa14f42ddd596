// The per-frame gauge ticks: the second gauge's step by its period, drain and
// tenths, the first gauge's step with its pause at each full hundred, the
// modifier countdown and the status timer.
#include <memory>
#include <ostream>
#include <tuple>
#include <utility>

#include "fight_rules_fixture.h"
#include "testbench/fakes.h"
#include "velquora/section_020.h"
#include "velquora/section_156.h"

namespace {

using namespace fight_test;
// Entry addresses of the four routines under test. Each is run through call() with the address of
// record e as its argument, so a test prepares the fields of e, and sometimes of o, beforehand and
// reads the results back from memory.
constexpr uint32_t second_tick = 0x8022F99C, first_tick = 0x8022FC38, countdown = 0x8022FFFC, status_timer = 0x802300F0;
constexpr uint32_t e = record_a, o = record_b;

class GaugeTicks : public FightRulesTest {
protected:
    void SetUp() override {
        FightRulesTest::SetUp();
        // The lookup is replaced for the life of each test, so the motion index comes from the
        // script and not from tables in memory. It goes in after the base set-up and is reset
        // before the base tear-down; 255 is the index the first-gauge rows use for an ordinary
        // motion.
        motions = std::make_unique<testbench::PatchedEntryFake>(0x8022559C, velquora::section_20::find_in_motion_tables);
        motions->script_returns({}, 255);
        mem.write_u16(e + 0x4A, 100);  // second-gauge cap
    }
    void TearDown() override {
        motions.reset();
        FightRulesTest::TearDown();
    }
    // The hold starts at bit 29 and slow is bit 31, so hold 1 with slow gives 0xA0000000. The hold
    // must stay within 0 to 3, as 4 would set the slow bit. The whole word is overwritten, so a
    // later call replaces both values.
    void set_hold(uint32_t record, uint32_t hold, bool slow = false) {
        mem.write_u32(record + 0x38, hold << 29 | (slow ? 1u << 31 : 0u));
    }
    // Read as signed because a drain stores -1.
    int16_t second_step() const { return s16(e + 0x60); }
    int16_t first_step() const { return s16(e + 0x5E); }
    std::unique_ptr<testbench::PatchedEntryFake> motions;
};

// The rate is in tenths and the remainder is carried from call to call: 0 + 15 gives a step of 1
// and leaves 5, then 5 + 15 gives a step of 2 and leaves 0. The accumulator is not reset inside
// the loop, so the calls depend on their order.
TEST_F(GaugeTicks, Rate15TenthsAtPeriod1StepsOneTwoOneTwo) {
    mem.write_u8(e + 0xA6, 0x80);
    mem.write_u16(e + 0x64, 15);
    const int16_t steps[] = {1, 2, 1, 2};
    const uint16_t accumulators[] = {5, 0, 5, 0};
    for (uint16_t f = 0; f < 4; ++f) {
        // Frames 7 to 10 hold just one multiple of 8, the ordinary period, so a step on all four
        // shows that flag 0x80 brings the period down to 1.
        set_frame(static_cast<uint16_t>(f + 7));
        const testbench::MemorySnapshot before(rdram());
        call(second_tick, {e});
        EXPECT_EQ(second_step(), steps[f]) << "frame " << f;
        EXPECT_EQ(mem.u16(e + 0x68), accumulators[f]) << "frame " << f;
        // An empty string means that nothing outside the listed {address, length} ranges changed.
        // The snapshot is taken anew for each frame, so a stray write is pinned to one call.
        EXPECT_EQ(changes(before, {{e + 0x60, 2}, {e + 0x68, 2}}), "");
    }
}

// The period of the second gauge, seen at two frames: {flags, own hold, other's hold, slow, slot-1 build-up,
// status word, object type, mode, frame, step}; rate 10, so a step is 1 where the frame is a multiple of the period.
struct SecondCase { uint8_t flags; uint32_t hold, other_hold; bool slow; int16_t buildup; uint32_t status; uint16_t type, mode, frame; int16_t step; };
// The test framework prints a failing row with this; int{} keeps the byte from coming out as a
// character.
std::ostream& operator<<(std::ostream& os, const SecondCase& c) {
    return os << "flags " << int{c.flags} << " hold " << c.hold << "/" << c.other_hold << " slow " << c.slow << " build-up "
              << c.buildup << " status " << c.status << " type " << c.type << " frame " << c.frame;
}
class SecondPeriod : public GaugeTicks, public testing::WithParamInterface<SecondCase> {};
TEST_P(SecondPeriod, ThePeriodFromTheRecordsState) {
    const SecondCase c = GetParam();
    mem.write_u8(e + 0xA6, c.flags);
    set_hold(e, c.hold, c.slow);
    set_hold(o, c.other_hold);
    // -1 is stored as 0xFFFF, and together with status 0x8000 it lengthens the period from 8 to
    // 16.
    mem.write_u16(e + 0x2BA, static_cast<uint16_t>(c.buildup));
    mem.write_u32(e + 0x30, c.status);
    mem.write_u16(task_a + 0x36, c.type);
    set_mode(c.mode);
    set_frame(c.frame);
    mem.write_u16(e + 0x64, 10);
    call(second_tick, {e});
    EXPECT_EQ(second_step(), c.step);
}
// A period is pinned by a frame that must not count beside one that must: 4 and 8 for the ordinary
// 8, 64 and 128 for slow, 8 and 16 for a draining record with build-up -1. A held record steps at
// frame 0xFFFF, the one non-zero 16-bit multiple of its period. The first row sets hold, slow and
// drain along with the fast flag, and frame 3 still steps.
INSTANTIATE_TEST_SUITE_P(Periods, SecondPeriod, testing::Values(
    SecondCase{0x80, 1, 0, true, -1, 0x8000, 0, 0, 3, 1},       // fast: 1, before everything else
    SecondCase{0, 0, 0, false, 0, 0, 0, 0, 4, 0}, SecondCase{0, 0, 0, false, 0, 0, 0, 0, 8, 1},     // 8
    SecondCase{0, 3, 3, false, 0, 0, 0, 0, 8, 1},                // hold 3 holds nothing
    SecondCase{0, 1, 0, false, 0, 0, 0, 0, 8, 0}, SecondCase{0, 0, 2, false, 0, 0, 0, 0, 16, 0},    // held: 0xFFFF
    SecondCase{0, 2, 0, false, 0, 0, 0, 0, 0xFFFF, 1},
    SecondCase{0, 0, 0, true, 0, 0, 0, 0, 64, 0}, SecondCase{0, 0, 0, true, 0, 0, 0, 0, 128, 1},    // slow: 128
    SecondCase{0, 0, 0, false, -1, 0x8000, 0, 0, 8, 0}, SecondCase{0, 0, 0, false, -1, 0x8000, 0, 0, 16, 1},  // 16
    SecondCase{0, 0, 0, false, 0, 0x8000, 245, 0, 8, 1},         // types 245, 246 drain only in mode 10
    SecondCase{0, 0, 0, false, 0, 0x6000, 0, 0, 8, 1}));         // bits 13-15 = 3: not draining

// {drain counter before, step, counter after}
struct DrainTickCase { uint8_t counter; int16_t step; uint8_t after; };
std::ostream& operator<<(std::ostream& os, const DrainTickCase& c) { return os << "counter " << int{c.counter}; }
class SecondDrain : public GaugeTicks, public testing::WithParamInterface<DrainTickCase> {};
// The counter is raised by the call and its new value decides: 9 becomes 10 and 19 becomes 20,
// each with a step of -1, while 0 becomes 1 with no step. 255 wraps to 0, which does not count as
// a tenth call.
TEST_P(SecondDrain, EveryTenthCallTakesOneWhateverTheGauge) {
    const DrainTickCase c = GetParam();
    mem.write_u32(e + 0x30, 0x8000);
    mem.write_u16(task_a + 0x36, 246);
    set_mode(10);
    // Without a drain, a gauge at or over its cap of 100 has a step of 0, so 500 shows that the
    // cap does not hold the drain back.
    mem.write_u16(e + 0x0A, 500);   // over the cap
    mem.write_u8(e + 0x2C, c.counter);
    // The tenths must come through a drain untouched: +0x68 is not among the ranges allowed below,
    // so even clearing it would fail the check.
    mem.write_u16(e + 0x68, 7);
    const testbench::MemorySnapshot before(rdram());
    call(second_tick, {e});
    EXPECT_EQ(second_step(), c.step);
    EXPECT_EQ(mem.u8(e + 0x2C), c.after);
    EXPECT_EQ(changes(before, {{e + 0x60, 2}, {e + 0x2C, 1}}), "");
}
INSTANTIATE_TEST_SUITE_P(Counters, SecondDrain, testing::Values(
    DrainTickCase{9, -1, 10}, DrainTickCase{0, 0, 1}, DrainTickCase{19, -1, 20}, DrainTickCase{255, 0, 0}));

TEST_F(GaugeTicks, AFullSecondGaugeOrAWeakeningStopsTheStepAndTheTenths) {
    // 100 is exactly the cap, 150 is over it, and 10 is well below but comes with a non-zero
    // +0x9E. The first entry spells out the pair type so that the type of the list can be deduced.
    for (const auto& [second, weak] : {std::pair<int16_t, uint16_t>{100, 0}, {150, 0}, {10, 3}}) {
        mem.write_u16(e + 0x0A, static_cast<uint16_t>(second));
        mem.write_u16(e + 0x9E, weak);
        // Non-zero leftovers, so the zeros expected below must have been written by the call.
        // Unlike a drain, this case drops the carried 7.
        mem.write_u16(e + 0x60, 5);
        mem.write_u16(e + 0x68, 7);
        call(second_tick, {e});
        EXPECT_EQ(second_step(), 0);
        EXPECT_EQ(mem.u16(e + 0x68), 0);
    }
}

// The period of the first gauge: {flags, status word, own hold, other's hold, slow, motion index, type, mode,
// second gauge, frame, step}; rate 10 on an empty gauge, so a step is 1 where the frame is a multiple of the period.
struct FirstCase { uint8_t flags; uint32_t status, hold, other_hold; bool slow; int32_t k; uint16_t type, mode; int16_t second; uint16_t frame; int16_t step; };
std::ostream& operator<<(std::ostream& os, const FirstCase& c) {
    return os << "flags " << int{c.flags} << " status " << c.status << " hold " << c.hold << "/" << c.other_hold << " k " << c.k
              << " type " << c.type << " mode " << c.mode << " second " << c.second << " frame " << c.frame;
}
class FirstPeriod : public GaugeTicks, public testing::WithParamInterface<FirstCase> {};
TEST_P(FirstPeriod, ThePeriodFromTheRecordsStateAndMotion) {
    const FirstCase c = GetParam();
    mem.write_u8(e + 0xA6, c.flags);
    mem.write_u32(e + 0x30, c.status);
    set_hold(e, c.hold, c.slow);
    set_hold(o, c.other_hold);
    motions->script_returns({}, c.k);
    // The lookup must receive this word whole as its first argument, which the last check
    // confirms.
    mem.write_u32(fighter_model_a + 0x1C, 0x01230045);
    mem.write_u16(task_a + 0x36, c.type);
    set_mode(c.mode);
    // Each row has to set the second gauge, because it changes the period: at 19 two frames are
    // added, at 50 none.
    mem.write_u16(e + 0x0A, static_cast<uint16_t>(c.second));
    mem.write_u16(e + 0x62, 10);
    mem.write_u16(e + 0x04, 500);
    mem.write_u8(fighter_model_a + 0x74, 1);  // no pause
    set_frame(c.frame);
    call(first_tick, {e});
    EXPECT_EQ(first_step(), c.step);
    // One lookup is expected in every row, also where the fast flag or a stance already fixes the
    // period at 1.
    ASSERT_EQ(motions->calls().size(), 1u);
    EXPECT_EQ(motions->calls()[0].a0, 0x01230045u);
}
// Slow fails at frame 7 and passes at 8. Type 12 fails at 4 and passes at 8, either through status
// 0x8000 or through motions 27 and 28. The record's own hold of 2 steps at 0xFFFD, not at the
// second gauge's 0xFFFF. With a second gauge of 19, 1 + 2 = 3 lets frame 9 step but not 7, and 8 +
// 2 = 10 lets frame 10 step but not 8.
INSTANTIATE_TEST_SUITE_P(Periods, FirstPeriod, testing::Values(
    FirstCase{0, 0, 0, 0, false, 255, 0, 0, 50, 7, 1},              // not draining, ordinary motion: 1
    FirstCase{0x40, 0, 1, 0, true, 22, 0, 0, 50, 7, 1},             // fast
    FirstCase{0, 1u << 19, 1, 0, true, 22, 0, 0, 50, 7, 1},         // a stance: 1
    FirstCase{0, 0, 2, 0, false, 255, 0, 0, 50, 8, 0}, FirstCase{0, 0, 2, 0, false, 255, 0, 0, 50, 0xFFFD, 1},
    FirstCase{0, 0, 0, 2, false, 255, 0, 0, 50, 8, 0}, FirstCase{0, 0, 0, 1, false, 255, 0, 0, 50, 7, 1},  // the other's hold 1 holds nothing
    FirstCase{0, 0, 0, 0, true, 255, 0, 0, 50, 7, 0}, FirstCase{0, 0, 0, 0, true, 255, 0, 0, 50, 8, 1},   // slow: 2
    FirstCase{0, 0x8000, 0, 0, false, 255, 12, 0, 50, 4, 0}, FirstCase{0, 0x8000, 0, 0, false, 255, 12, 0, 50, 8, 1},  // 8
    FirstCase{0, 0, 0, 0, false, 27, 12, 0, 50, 4, 0}, FirstCase{0, 0, 0, 0, false, 28, 12, 0, 50, 8, 1},
    FirstCase{0, 0x8000, 0, 0, false, 255, 327, 0, 50, 7, 1}, FirstCase{0, 0x8000, 0, 0, false, 22, 86, 10, 50, 4, 0},
    FirstCase{0, 0x8000, 0, 0, false, 255, 91, 10, 50, 8, 1},
    FirstCase{0, 0, 0, 0, false, 255, 0, 0, 19, 7, 0}, FirstCase{0, 0, 0, 0, false, 255, 0, 0, 19, 9, 1},  // low second gauge: +2
    FirstCase{0, 0x8000, 0, 0, false, 255, 12, 0, 19, 8, 0}, FirstCase{0, 0x8000, 0, 0, false, 255, 12, 0, 19, 10, 1}));

// {rate, first gauge, accumulator before, step, accumulator after}
struct AccumulatorCase { uint16_t rate; int16_t gauge; uint16_t before; int16_t step; uint16_t after; };
std::ostream& operator<<(std::ostream& os, const AccumulatorCase& c) { return os << "rate " << c.rate << " gauge " << c.gauge; }
class FirstAccumulator : public GaugeTicks, public testing::WithParamInterface<AccumulatorCase> {};
// The tenths added are the rate less the gauge's whole hundreds: 3 - 2 + 9 = 10 at gauge 250 steps
// once and leaves 0, while 3 on an empty gauge is only carried. In the last row the wrapped 65532
// gives a single step, not 6553.
TEST_P(FirstAccumulator, RateLessTheGaugesHundredsInTenths) {
    const AccumulatorCase c = GetParam();
    mem.write_u8(e + 0xA6, 0x40);
    mem.write_u16(e + 0x62, c.rate);
    mem.write_u16(e + 0x06, static_cast<uint16_t>(c.gauge));
    mem.write_u16(e + 0x04, 1000);
    mem.write_u16(e + 0x66, c.before);
    mem.write_u8(fighter_model_a + 0x74, 1);
    const testbench::MemorySnapshot before(rdram());
    call(first_tick, {e});
    EXPECT_EQ(first_step(), c.step);
    EXPECT_EQ(mem.u16(e + 0x66), c.after);
    // The pause counter at +0x398 is outside these ranges, so a pause starting here would fail the
    // row too.
    EXPECT_EQ(changes(before, {{e + 0x5E, 2}, {e + 0x66, 2}}), "");
}
INSTANTIATE_TEST_SUITE_P(Rates, FirstAccumulator, testing::Values(
    AccumulatorCase{10, 0, 5, 1, 5}, AccumulatorCase{3, 0, 0, 0, 3}, AccumulatorCase{3, 250, 9, 1, 0},
    AccumulatorCase{1, 550, 0, 1, 2}));   // 1 - 5 wraps to 65532: a step, and 65532 % 10

// The first call finds 300 and sets the counter to 31. Thirty calls then count it down to 1
// without a step, and the next one takes it to 0 and steps again. The test does not add the step
// to the gauge, so 300 stays throughout, and the call that ends the pause must not start a new
// one.
TEST_F(GaugeTicks, Style1PausesTheFirstGauge31FramesAtEachHundred) {
    mem.write_u8(e + 0xA6, 0x40);
    mem.write_u16(e + 0x62, 10);
    mem.write_u16(e + 0x04, 500);
    mem.write_u16(e + 0x06, 300);
    mem.write_u8(fighter_model_a + 0x75, 1);
    call(first_tick, {e});
    EXPECT_EQ(mem.u8(e + 0x398), 31);
    for (int i = 0; i < 30; ++i) {
        call(first_tick, {e});
        EXPECT_EQ(first_step(), 0) << "call " << i;
    }
    EXPECT_EQ(mem.u8(e + 0x398), 1);
    call(first_tick, {e});
    EXPECT_EQ(first_step(), 1);
    EXPECT_EQ(mem.u8(e + 0x398), 0);
}

// {fighting style, kind, mode, first gauge, maximum, pause started}
struct PauseCase { uint8_t style, kind; uint16_t mode; int16_t gauge, maximum; uint8_t pause; };
std::ostream& operator<<(std::ostream& os, const PauseCase& c) {
    return os << "style " << int{c.style} << " kind " << int{c.kind} << " mode " << c.mode << " gauge " << c.gauge;
}
class PauseStart : public GaugeTicks, public testing::WithParamInterface<PauseCase> {};
TEST_P(PauseStart, ByTheFightingStyleAtAFullHundredBelowTheMaximum) {
    const PauseCase c = GetParam();
    mem.write_u8(e + 0xA6, 0x40);
    mem.write_u16(e + 0x04, static_cast<uint16_t>(c.maximum));
    mem.write_u16(e + 0x06, static_cast<uint16_t>(c.gauge));
    mem.write_u8(fighter_model_a + 0x74, c.kind);
    mem.write_u8(fighter_model_a + 0x75, c.style);
    set_mode(c.mode);
    call(first_tick, {e});
    EXPECT_EQ(mem.u8(e + 0x398), c.pause);
}
// From the fourth row on, each row changes a single value of the first one, so a wrong result
// names the condition at fault: style 2, kind 1, mode 10, an empty gauge, a gauge at its maximum,
// and 250, which is no full hundred.
INSTANTIATE_TEST_SUITE_P(Styles, PauseStart, testing::Values(
    PauseCase{1, 0, 0, 300, 500, 31}, PauseCase{3, 0, 0, 100, 500, 15}, PauseCase{0, 0, 11, 400, 500, 8},
    PauseCase{2, 0, 0, 300, 500, 0}, PauseCase{1, 1, 0, 300, 500, 0}, PauseCase{1, 0, 10, 300, 500, 0},
    PauseCase{1, 0, 0, 0, 500, 0}, PauseCase{1, 0, 0, 500, 500, 0}, PauseCase{1, 0, 0, 250, 500, 0}));

// The count saturates: 7 becomes 8, but 0xFFFF stays instead of wrapping to 0. One point below the
// maximum it is left as it stands and not cleared.
TEST_F(GaugeTicks, FramesAtAFullFirstGaugeCountUpTo0xFFFF) {
    mem.write_u16(e + 0x04, 500);
    mem.write_u16(e + 0x06, 500);
    mem.write_u16(e + 0x30E, 7);
    call(first_tick, {e});
    EXPECT_EQ(mem.u16(e + 0x30E), 8);
    mem.write_u16(e + 0x30E, 0xFFFF);
    call(first_tick, {e});
    EXPECT_EQ(mem.u16(e + 0x30E), 0xFFFF);
    mem.write_u16(e + 0x06, 499);
    call(first_tick, {e});
    EXPECT_EQ(mem.u16(e + 0x30E), 0xFFFF);
}

class Countdown : public GaugeTicks {
protected:
    void SetUp() override {
        GaugeTicks::SetUp();
        hook = std::make_unique<testbench::PatchedEntryFake>(0x803796E4, velquora::section_156::clear_status_a_timer);
        // The replaced routine does not run, so the fake clears the timer at +0x9E itself, in the
        // record whose address arrives in r4.
        hook->on_call([this](uint8_t*, zephr_context* c) { mem.write_u16(static_cast<uint32_t>(c->r4) + 0x9E, 0); });
    }
    void TearDown() override {
        hook.reset();
        GaugeTicks::TearDown();
    }
    std::unique_ptr<testbench::RecordingFake> hook;
};

// The odd frames 1 to 39 make twenty calls, each taking one from the timer, so it runs out on
// frame 39 and the hook must stay silent until then.
TEST_F(Countdown, Countdown20OnOddFramesShowsAt20And10AndEndsWithTheHook) {
    mem.write_u16(e + 0x9E, 20);
    mem.write_u8(e + 0xA4, 75);
    int shown = 0;
    for (uint16_t f = 1; f <= 40; f += 2) {
        // Cleared before each call, so a 7 is counted only for the call that wrote it. 7 is a
        // tenth of the 75 at +0xA4, rounded down.
        mem.write_u16(e + 0x40, 0);
        set_frame(f);
        call(countdown, {e});
        if (mem.u16(e + 0x40) == 7) ++shown;
        if (f < 39) {
            EXPECT_TRUE(hook->calls().empty());
        }
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(mem.u16(e + 0x9E), 0);
    ASSERT_EQ(hook->calls().size(), 1u);
    EXPECT_EQ(hook->calls()[0].a0, e);
}

TEST_F(Countdown, EvenFramesAndBlockedRecordsDoNotCount) {
    mem.write_u16(e + 0x9E, 20);
    // The cases are an even frame, bit 16 in the record's own status word and bit 18 in the
    // other's. A timer of 20 shows its value on a counted frame, so the empty list of allowed
    // changes covers the display as well as the timer.
    for (const auto& [frame, own, other] : {std::tuple<uint16_t, uint32_t, uint32_t>{2, 0, 0}, {3, 1u << 16, 0}, {3, 0, 4u << 16}}) {
        set_frame(frame);
        mem.write_u32(e + 0x30, own);
        mem.write_u32(o + 0x30, other);
        const testbench::MemorySnapshot before(rdram());
        call(countdown, {e});
        EXPECT_EQ(changes(before, {}), "");
    }
}

// {timer before, status byte after}
TEST_F(GaugeTicks, TheStatusTimerClearsBits1To4WhenItRunsOut) {
    // A timer of 1 runs out, and clearing 0x1E from 0xFF leaves 0xE1; 5 only drops to 4. A timer
    // already at 0 stays there instead of wrapping to 255, and leaves the status byte alone.
    const std::pair<uint8_t, uint8_t> cases[] = {{1, 0xE1}, {5, 0xFF}, {0, 0xFF}};
    for (const auto& [t, status] : cases) {
        mem.write_u8(e + 0x396, t);
        mem.write_u8(e + 0x30, 0xFF);
        const testbench::MemorySnapshot before(rdram());
        call(status_timer, {e});
        EXPECT_EQ(mem.u8(e + 0x396), t == 0 ? 0 : t - 1);
        EXPECT_EQ(mem.u8(e + 0x30), status);
        EXPECT_EQ(changes(before, {{e + 0x396, 1}, {e + 0x30, 1}}), "");
    }
}

}  // namespace
