// Section 69's 71-state effect timeline (0x801FCD78 to 0x801FFA24): every
// effect-at row at one microsecond short of its time and at it, the
// timeline played from a late start one state per call with the spawns its
// tables list, state 61's once-word and flares, and state 62's flares at
// 23 799 999 µs.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "screen_and_light_handlers.h"
#include "section69_fixture.h"
#include "velquora/event_overlay/clock_effects.h"
#include "velquora/event_overlay/section_069_rows.h"

namespace section69 {
namespace {

namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace rows = velquora::event_overlay::section_69;

// Checks the timeline's handlers against two sources: the generated effect-at rows and a
// hand-written table of the same spawns. Single handlers go through `run_handler`, which gives
// back the returned next state and the logged calls; the late-start test instead lets a stepper
// drive the whole handler table one frame at a time. Both ways depend on the clock set beforehand
// and on a call log whose index also finds a call's stack words. Floats are compared as their
// bits, because most of them arrive in integer registers or stack words.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// Adds to the section's fixture a clock at 0, a recorded flare spawner and the two helpers that
// turn a row and a logged call into comparable words.
class Timeline69 : public Section69Test {
protected:
    void SetUp() override {
        Section69Test::SetUp();
        // The flare spawner has to be in the call log, since the tests count its calls and read
        // its arguments from there.
        world->record(60, s60::spawn_event_flare_address);
        world->set_clock_us(0);
    }
    // A non-zero `module_word` is a guest address whose float is read from memory now; 0 means the
    // row carries the value itself in `constant`.
    float value(const eo::FloatSource& s) const { return s.module_word != 0 ? mem.f32(s.module_word) : s.constant; }
    // The sixteen argument words of the effect spawn at `call`.
    std::vector<uint32_t> arguments(const HandlerOutcome& out, size_t call) const {
        // The index is not checked here, so a caller asserts the number of calls first.
        const auto& c = out.calls[call];
        std::vector<uint32_t> words = {c.a0, c.a1, c.a2, c.a3};
        // Four register words and twelve stack words make the sixteen. `stack_word` gets only the
        // call's index, not `out`, so `out` must be the latest run.
        for (int w = 0; w < 12; ++w) words.push_back(stack_word(call, w));
        return words;
    }
};

// Every effect-at row of the section: one microsecond short of its time it
// keeps its state and spawns nothing; at its time it spawns its effects in
// order with all sixteen words (a module scale arriving as its sentinel)
// and moves on, also when a spawn fails.
TEST_F(Timeline69, EveryEffectRowSpawnsAtItsTimeWithItsSixteenWords) {
    for (const eo::ClockEffectCRow& row : rows::clock_effect_c) {
        SCOPED_TRACE(::testing::Message() << std::hex << row.address);
        // This needs a row time above 0, as there is no microsecond before 0.
        world->set_clock_us(row.microseconds - 1);
        // The handler's frame is 72 bytes with the return address in its last word, 0x44 = 68 = 72
        // - 4. `below(72)` is the only range it may write.
        HandlerOutcome out = run_handler(row.address, 72, below(72), 0x44);
        EXPECT_EQ(out.v0, row.n);
        // The clock check being the sole call is what proves that nothing was spawned early.
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        // The spawner answers 1, then 0, and the expectations are the same for both, so the
        // handler must not let the answer change its path.
        for (const int32_t spawned : {1, 0}) {
            world->set_answer(s60::spawn_event_effect_c_address, spawned);
            world->set_clock_us(row.microseconds);
            out = run_handler(row.address, 72, below(72), 0x44);
            EXPECT_EQ(out.v0, row.n + 1);
            // One clock check comes before the effects, so effect `e` is call 1 + e. This must be
            // an assertion, because the loop below indexes that far.
            ASSERT_EQ(out.calls.size(), 1 + row.effect_count);
            EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{0, row.microseconds}));
            for (uint32_t e = 0; e < row.effect_count; ++e) {
                const eo::EffectC& f = row.effects[e];
                EXPECT_EQ(out.calls[1 + e].address, s60::spawn_event_effect_c_address);
                // The order is the call's own: variant and position fill a0 to a3, then the stack
                // takes three rotations, two scales, six colour words and the duration, 4 + 3 + 2
                // + 6 + 1 = 16. Rotations are plain integers, so they are not passed through
                // `bits`.
                std::vector<uint32_t> expected = {f.variant, bits(value(f.position[0])), bits(value(f.position[1])),
                                                  bits(value(f.position[2])), f.rotation[0], f.rotation[1], f.rotation[2],
                                                  bits(value(f.scale[0])), bits(value(f.scale[1]))};
                for (uint32_t c : f.color) expected.push_back(c);
                expected.push_back(f.duration);
                EXPECT_EQ(arguments(out, 1 + e), expected) << "effect " << e;
            }
        }
    }
    // The module scales of states 22, 33, 35, 36, 40, 45 and 58 are read where
    // the section's data stands.
    size_t module_scales = 0;
    for (const eo::ClockEffectCRow& row : rows::clock_effect_c)
        for (uint32_t e = 0; e < row.effect_count; ++e)
            if (row.effects[e].scale[0].module_word != 0) {
                ++module_scales;
                // Both scales of such an effect come from one module float, so the hand-written
                // table can hold a single scale per spawn.
                EXPECT_EQ(row.effects[e].scale[0].module_word, row.effects[e].scale[1].module_word);
                // The range from 0x80208DC0 to 0x80208DD8 holds seven 4-byte floats: 0x18 / 4 + 1
                // = 7.
                EXPECT_GE(row.effects[e].scale[0].module_word, 0x80208DC0u);
                EXPECT_LE(row.effects[e].scale[0].module_word, 0x80208DD8u);
            }
    // The count guards the loop itself: a row whose scale had become a constant would be skipped
    // above without any failure.
    EXPECT_EQ(module_scales, 7u);
}

// The effect-at rows of the timeline pinned to their tables: the positions,
// the rotations, the scales and the colour bytes of each spawn in call order.
struct Spawn {
    float x, y, z;
    uint32_t r1, r2, r3;
    float scale;  // 0: the module float of the row
    bool brown;   // the colours 200, 104, 24, 11, 5, 5
};
// State by state from 0 to 63: the spawns each makes, and how many flares.
struct StateSpawns {
    // Kept in call order, which matters for the states with two spawns, 5 and 55.
    std::vector<Spawn> effects;
    size_t flares;
};
std::vector<StateSpawns> timeline_table() {
    // Every entry starts with no effects and 0 flares, so a state not named below, such as 0, 4,
    // 9, 25 or 41, is expected to spawn nothing.
    std::vector<StateSpawns> t(64);
    const auto one = [&](int s, Spawn sp) { t[static_cast<size_t>(s)].effects.push_back(sp); };
    one(1, {5, 2, -4, 270, 0, 0, 2.0f, false});
    one(2, {-4, 3, 2, 270, 333, 0, 2.0f, false});
    // The brown colours belong to three spawns only: this one and both of state 5.
    one(3, {7, 6, 8, 270, 0, 0, 2.0f, true});
    one(5, {5, 14, 3, 270, 315, 0, 2.0f, true});
    one(5, {2, 19, -1, 270, 127, 0, 2.0f, true});
    one(6, {24, 11, -14, 0, 0, 82, 1.5f, false});
    one(7, {-9, 6, -15, 0, 0, 46, 1.5f, false});
    one(8, {24, 16, -16, 0, 0, 98, 2.0f, false});
    one(10, {11, 0, -11, 0, 0, 133, 1.5f, false});
    one(11, {5, 5, -12, 0, 0, 102, 1.5f, false});
    one(12, {-7, 9, -13, 0, 0, 127, 1.0f, false});
    one(13, {14, 14, -14, 0, 0, 175, 1.5f, false});
    one(14, {-18, 10, -17, 0, 0, 0, 2.0f, false});
    one(15, {11, 14, -18, 0, 0, 334, 2.0f, false});
    one(16, {7, 8, -19, 0, 0, 0, 1.5f, false});
    one(17, {23, 31, -15, 0, 0, 47, 1.5f, false});
    one(18, {7, 13, -16, 0, 0, 85, 1.5f, false});
    one(19, {-19, 8, -17, 0, 0, 64, 1.5f, false});
    one(20, {6, 8, -17, 0, 0, 297, 1.0f, false});
    one(21, {3, 8, -18, 0, 0, 335, 1.5f, false});
    // A scale of 0.0f marks a module float here and in states 33, 35, 36, 40, 45 and 58. The
    // late-start test then checks only that the two scale words agree; the row test compares them
    // with memory.
    one(22, {30, 33, -19, 0, 0, 7, 0.0f, false});
    one(23, {-2, 10, -20, 0, 0, 344, 1.5f, false});
    one(24, {-1, 4, -21, 0, 0, 20, 2.0f, false});
    one(26, {0, 12, -16, 0, 0, 356, 1.5f, false});
    one(27, {-2, 14, -17, 0, 0, 34, 2.0f, false});
    one(28, {1, 9, -17, 0, 23, 0, 1.5f, false});
    one(29, {-2, 14, -18, 0, 23, 340, 1.5f, false});
    one(30, {-6, 16, -20, 0, 23, 322, 2.0f, false});
    one(31, {-5, 25, -12, 0, 0, 52, 1.0f, false});
    one(32, {-3, 24, -13, 0, 0, 23, 1.5f, false});
    one(33, {-8, 24, -14, 0, 0, 60, 0.0f, false});
    one(34, {-18, 9, -14, 47, 22, 70, 1.0f, false});
    one(35, {-20, 12, -16, 3, 36, 0, 0.0f, false});
    one(36, {-7, 9, -12, 34, 11, 72, 0.0f, false});
    one(37, {-9, 3, -16, 6, 9, 12, 1.5f, false});
    one(38, {-11, 7, -19, 6, 9, 346, 1.0f, false});
    one(39, {-8, 6, -18, 0, 23, 0, 1.0f, false});
    one(40, {-13, 8, -16, 353, 20, 334, 0.0f, false});
    one(42, {-7, 7, -4, 0, 53, 0, 1.0f, false});
    one(43, {-31, 9, -5, 15, 43, 26, 1.0f, false});
    one(44, {-12, 10, -6, 342, 49, 335, 1.0f, false});
    one(45, {-13, 9, -10, 15, 43, 26, 0.0f, false});
    one(46, {-6, 6, 4, 293, 37, 283, 1.5f, false});
    one(47, {-27, 11, -1, 358, 57, 3, 1.5f, false});
    one(48, {-24, 13, -1, 307, 46, 297, 1.0f, false});
    one(49, {-6, 13, 4, 0, 58, 0, 1.0f, false});
    one(50, {-10, 8, 0, 310, 23, 278, 1.0f, false});
    one(51, {-8, 9, -1, 0, 65, 0, 1.0f, false});
    one(52, {-7, 9, 4, 0, 65, 0, 1.0f, false});
    one(53, {-14, 12, 9, 63, 34, 70, 1.0f, false});
    one(54, {-13, 10, 1, 312, 30, 288, 1.0f, false});
    one(55, {-16, 12, 6, 22, 70, 19, 1.5f, false});
    one(55, {-9, 8, -13, 323, 347, 256, 1.0f, false});
    one(56, {-15, 18, 0, 312, 30, 288, 1.0f, false});
    one(57, {-15, 14, 15, 306, 68, 308, 1.5f, false});
    one(58, {-19, 20, 12, 278, 31, 285, 0.0f, false});
    one(59, {-21, 11, 8, 276, 4, 273, 1.0f, false});
    one(60, {-7, 5, -4, 298, 3, 275, 1.0f, false});
    t[61].flares = 7;
    t[62].flares = 3;
    return t;
}

// A late start at 30 s: the machine moves one state per call from 0 to 63,
// each call making exactly the spawns its state's table row lists, and
// stays in 63.
TEST_F(Timeline69, ALateStartMovesOneStatePerCallWithOnlyThatStatesSpawns) {
    const std::vector<uint32_t> table(std::begin(timeline_share_handlers), std::end(timeline_share_handlers));
    // From state 0 the machine settles in 63, so the handlers of states 64 to 70 are in the table
    // but are not reached by this test.
    ASSERT_EQ(table.size(), 71u);
    const std::vector<StateSpawns> expected = timeline_table();
    // The once-word must be 0: with 1 in it, state 61 would stay where it is and the loop would
    // fail there.
    mem.write_u32(0x80207A4C, 0);
    // 30 s lies past every time the timeline waits for on the way to 63, the last being state 62's
    // 23.799999 s. What limits the machine to one state is therefore the single handler run per
    // frame, not the clock.
    world->set_clock_us(30'000'000);
    testbench::MachineStepper stepper(*world, rdram(), &ctx, 1);
    stepper.add({8, 0, table});
    world->set_state(8, 0, 0);
    for (int32_t state = 0; state < 63; ++state) {
        SCOPED_TRACE(state);
        // Clearing before each frame leaves only this state's calls in the log and makes the
        // indices gathered below start at 0 again.
        world->clear_log();
        ASSERT_TRUE(stepper.frame());
        EXPECT_EQ(world->state(8, 0), state + 1);
        const StateSpawns& want = expected[static_cast<size_t>(state)];
        std::vector<size_t> effects, flares;
        const auto calls = world->calls();
        for (size_t i = 0; i < calls.size(); ++i) {
            // Positions in the whole log are kept, not the calls alone, because `stack_word`
            // counts the clock checks too.
            if (calls[i].address == s60::spawn_event_effect_c_address) effects.push_back(i);
            if (calls[i].address == s60::spawn_event_flare_address) flares.push_back(i);
        }
        ASSERT_EQ(effects.size(), want.effects.size());
        EXPECT_EQ(flares.size(), want.flares);
        for (size_t e = 0; e < effects.size(); ++e) {
            const Spawn& s = want.effects[e];
            const auto& c = calls[effects[e]];
            EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{0, bits(s.x), bits(s.y), bits(s.z)}))
                << e;
            // Layout of the twelve words: 0 to 2 rotation, 3 and 4 scale, 5 to 10 colour, 11
            // duration.
            std::vector<uint32_t> stack;
            for (int w = 0; w < 12; ++w) stack.push_back(stack_word(effects[e], w));
            EXPECT_EQ((std::vector<uint32_t>(stack.begin(), stack.begin() + 3)), (std::vector<uint32_t>{s.r1, s.r2, s.r3})) << e;
            EXPECT_EQ(stack[3], stack[4]) << e;
            if (s.scale != 0.0f) {
                EXPECT_EQ(stack[3], bits(s.scale)) << e;
            }
            const std::vector<uint32_t> colours = s.brown ? std::vector<uint32_t>{200, 104, 24, 11, 5, 5}
                                                          : std::vector<uint32_t>{255, 255, 112, 216, 32, 0};
            EXPECT_EQ((std::vector<uint32_t>(stack.begin() + 5, stack.begin() + 11)), colours) << e;
            EXPECT_EQ(stack[11], 20u) << e;
        }
    }
    // State 63 is checked over several frames: it must neither advance nor call anything, though
    // the clock is far past every wait.
    for (int i = 0; i < 3; ++i) {
        world->clear_log();
        ASSERT_TRUE(stepper.frame());
        EXPECT_EQ(world->state(8, 0), 63);
        EXPECT_TRUE(world->calls().empty());
    }
}

// State 61: with the once-word 1 it stays and never reads the clock; with 0
// it waits for 10.8 s, then spawns flare 1, stores 1, and spawns flares 2 to
// 7 (the spawner finds the word 0 at the first and 1 at the later ones).
TEST_F(Timeline69, StateSixtyOneSpawnsItsSevenFlaresOnceBehindItsOnceWord) {
    constexpr uint32_t handler = 0x801FF4DC, once = 0x80207A4C;
    std::vector<uint32_t> seen;
    world->stand_in_for(60, s60::spawn_event_flare_address, [&](uint8_t*, zephr_context* c) {
        seen.push_back(mem.u32(once));
        c->r2 = 0;
    });
    mem.write_u32(once, 1);
    // 20 s is well past the 10.8 s wait, so only the once-word can be holding the state.
    world->set_clock_us(20'000'000);
    HandlerOutcome out = run_handler(handler, 72, below(72), 0x44);
    EXPECT_EQ(out.v0, 61);
    EXPECT_TRUE(out.calls.empty()) << "the clock is not read";

    mem.write_u32(once, 0);
    world->set_clock_us(10'799'999);
    out = run_handler(handler, 72, below(72), 0x44);
    EXPECT_EQ(out.v0, 61);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(mem.u32(once), 0u);

    world->set_clock_us(10'800'000);
    // This run alone may also write the four bytes of the once-word, because it is the one that
    // stores 1.
    out = run_handler(handler, 72, {below(72)[0], {once, 4}}, 0x44);
    EXPECT_EQ(out.v0, 62);
    ASSERT_EQ(out.calls.size(), 8u);
    EXPECT_EQ(seen, (std::vector<uint32_t>{0, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(mem.u32(once), 1u);
    // The seventh flare takes both scales from this module float, the word right after the last
    // effect scale at 0x80208DD8.
    const float last = mem.f32(0x80208DDC);
    const struct {
        // The fields are named for where each argument travels: f12, f14 and a2, then stack
        // offsets 0x10 to 0x1C, which are `stack_word` 0 to 3.
        float f12, f14, a2;
        uint32_t s10, s14;
        float s18, s1c;
    } flares[] = {{0, 6, -17, 0, 0, 0.5f, 1.0f},  {25, 7, -16, 0, 0, 1.0f, 0.5f}, {-3, 3, -16, 0, 0, 1.0f, 1.0f},
                  {16, 0, -16, 0, 0, 1.0f, 1.0f}, {16, 5, -17, 0, 0, 0.5f, 0.5f}, {7, 3, -15, 0, 0, 0.5f, 0.5f},
                  {9, 5, -16, 0, 0, last, last}};
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const auto& c = out.calls[1 + i];
        EXPECT_EQ(c.address, s60::spawn_event_flare_address);
        // The calling convention puts two leading floats in f12 and f14 and a third in a2 as raw
        // bits, unlike the effect spawner, whose integer first argument sends its floats to a1 to
        // a3.
        EXPECT_EQ((std::vector<uint32_t>{bits(c.f12), bits(c.f14), c.a2, c.a3}),
                  (std::vector<uint32_t>{bits(flares[i].f12), bits(flares[i].f14), bits(flares[i].a2), 0}));
        std::vector<uint32_t> stack;
        for (int w = 0; w < 12; ++w) stack.push_back(stack_word(1 + i, w));
        EXPECT_EQ(stack, (std::vector<uint32_t>{flares[i].s10, flares[i].s14, bits(flares[i].s18), bits(flares[i].s1c), 255, 255,
                                                120, 244, 0, 0, 0x801D8FA0, 2}));
    }
    // Run again without a reload, the machine stays in 61.
    out = run_handler(handler, 72, below(72), 0x44);
    // The clock still stands at 10.8 s, so it is the 1 left by the previous run that stops a
    // second set of flares.
    EXPECT_EQ(out.v0, 61);
    EXPECT_TRUE(out.calls.empty());
}

// State 62 at 23 799 999 µs, not a microsecond before: its three flares.
TEST_F(Timeline69, StateSixtyTwoSpawnsItsThreeFlaresAtTwentyThreePointSevenNineNineNineNineNineSeconds) {
    constexpr uint32_t handler = 0x801FF80C;
    world->set_clock_us(23'799'998);
    HandlerOutcome out = run_handler(handler, 72, below(72), 0x44);
    EXPECT_EQ(out.v0, 62);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    // The handler passes 23 799 999 itself as the threshold, and the check succeeds on equality,
    // as the next run shows.
    EXPECT_EQ(out.calls[0].a1, 23'799'999u);
    world->set_clock_us(23'799'999);
    // Unlike state 61's spawning run, this one gets no extra writable range: state 62 has no
    // once-word and moves to 63 straight away.
    out = run_handler(handler, 72, below(72), 0x44);
    EXPECT_EQ(out.v0, 63);
    ASSERT_EQ(out.calls.size(), 4u);
    const float places[3][3] = {{20, 6, -12}, {21, 7, 9}, {18, 2, 5}};
    // The second stack word of each flare, the only stack word that differs between the three.
    const uint32_t turns[3] = {343, 354, 351};
    for (size_t i = 0; i < 3; ++i) {
        const auto& c = out.calls[1 + i];
        EXPECT_EQ((std::vector<uint32_t>{bits(c.f12), bits(c.f14), c.a2, c.a3}),
                  (std::vector<uint32_t>{bits(places[i][0]), bits(places[i][1]), bits(places[i][2]), 0}));
        std::vector<uint32_t> stack;
        for (int w = 0; w < 12; ++w) stack.push_back(stack_word(1 + i, w));
        EXPECT_EQ(stack, (std::vector<uint32_t>{270, turns[i], bits(1.0f), bits(1.0f), 255, 255, 120, 244, 0, 0, 0x801D8FA0, 2}));
    }
}

}  // namespace
}  // namespace section69
