// Section 102's effect-burst and glow machines with the values of their
// tables: the four bursts on their times with sound 598 first, the set of
// sixteen numbered effects in one call numbered from 0 after the clearing of
// state 6, and the two glows with sound 599 and every argument of the
// coloured effect.
#include <gtest/gtest.h>

#include <vector>

#include "section102_fixture.h"
#include "velquora/section_006.h"

namespace section102 {
namespace {

namespace s6 = velquora::section_6;
using testbench::GuestRange;

// Each schedule keeps its place in a word of its own, so the tests can start at any step by
// writing it.
constexpr uint32_t burst_step = 0x801EA65C, glow_step = 0x801EA694;
// First of the sixteen words that take the effects' numbers. The timed bursts use the first three
// of them as well, at +0, +4 and +8.
constexpr uint32_t numbers = 0x801EB3D0;
// As with the other frames here, the return address is in the last word: 48 - 4 = 0x2C.
constexpr uint32_t spawn_frame = 48, spawn_ra = 0x2C;

class BurstsAndGlows : public Section102Test {
protected:
    void SetUp() override {
        Section102Test::SetUp();
        // Both spawn services are recorded with the answer 1, so these tests look at the arguments
        // alone. EffectNumbers does not derive from this class and therefore keeps the runtime's
        // own spawning.
        world->record(60, s60::spawn_scripted_event_effect_address, 1);
        world->record(60, s60::spawn_event_effect_c_address, 1);
    }
    HandlerOutcome run_at(uint32_t address, uint32_t frame, uint32_t ra, std::vector<GuestRange> allowed = {}) {
        // Adds 0x400 bytes of stack below the handler's frame to what may change. For the 48-byte
        // frame that is sp - 0x430 up to sp - 0x30.
        allowed.push_back({sp() - frame - 0x400, 0x400});
        return run_handler(address, frame, std::move(allowed), ra);
    }
    // The eleven argument words of logged call `index`: a0..a3 and sp+0x10..+0x28.
    std::vector<uint32_t> numbered_arguments(size_t index) const {
        const testbench::ServiceCall& c = world->calls()[index];
        std::vector<uint32_t> out = {c.a0, c.a1, c.a2, c.a3};
        for (int i = 0; i < 7; ++i) out.push_back(stack_word(index, i));
        return out;
    }
};

// Number word, position, rotation, scale, script, variant as the call's words.
std::vector<uint32_t> numbered(uint32_t word, float x, float y, float z, float rx, float ry, float rz, float sx, float sy,
                               uint32_t script, uint32_t variant) {
    // Eleven words in call order: the number word's address in a0, the position in a1 to a3, then
    // seven stack words. Floats are given by their bits because the log holds raw words.
    return {word, bits(x), bits(y), bits(z), bits(rx), bits(ry), bits(rz), bits(sx), bits(sy), script, variant};
}

// The clock stands past all four times from the start, so only the step word holds the bursts back
// to one per call. The last burst returns 6 and leaves the step at 3. It also reuses the first
// burst's number word and position, with another rotation and scale.
TEST_F(BurstsAndGlows, LateBurstScheduleSpawnsOneBurstPerCallSoundFirst) {
    world->set_clock_us(11'600'000);
    mem.write_u32(burst_step, 0);
    const std::vector<std::vector<uint32_t>> expected = {
        numbered(0x801EB3D0, -64, 12, 62, 0, 163, float_at(0x978C), float_at(0x9788), float_at(0x9788), 2, 0),
        numbered(0x801EB3D4, -64, 13, 64, 6, 171, 274, float_at(0x9790), float_at(0x9790), 2, 0),
        numbered(0x801EB3D8, -65, 14, 65, 0, 175, float_at(0x9798), float_at(0x9794), float_at(0x9794), 2, 1),
        numbered(0x801EB3D0, -64, 12, 62, 0, 163, float_at(0x97A0), float_at(0x979C), float_at(0x979C), 2, 0),
    };
    const uint32_t times[4] = {10'100'000, 10'500'000, 11'000'000, 11'500'000};
    for (uint32_t k = 0; k < 4; ++k) {
        const HandlerOutcome out = run_at(0x801E561C, spawn_frame, spawn_ra, {{burst_step, 4}});
        EXPECT_EQ(out.v0, k < 3 ? 5 : 6) << k;
        std::vector<uint32_t> calls = {s60::event_clock_reached_us_address};
        if (k == 0) calls.push_back(s285::play_event_sound_address);
        calls.push_back(s60::spawn_scripted_event_effect_address);
        ASSERT_EQ(call_addresses(out.calls), calls) << k;
        EXPECT_EQ(out.calls[0].a1, times[k]);
        if (k == 0) {
            EXPECT_EQ(out.calls[1].a0, 598u);
        }
        // The spawn is the last call, at index 2 in the first round because of the sound and at
        // index 1 afterwards.
        EXPECT_EQ(numbered_arguments(calls.size() - 1), expected[k]) << k;
        EXPECT_EQ(mem.u32(burst_step), k < 3 ? k + 1 : 3u) << k;
    }
}

TEST_F(BurstsAndGlows, BurstWaitsForItsTimeAndAStepPastTheScheduleDoesNothing) {
    const struct {
        uint32_t step, clock;
    } waiting[] = {{0, 10'099'999}, {1, 10'499'999}, {2, 10'999'999}, {3, 11'499'999}};
    // Each clock value is one microsecond before its burst, so clock + 1 is the time the handler
    // must ask for: 10,099,999 for 10,100,000.
    for (const auto& w : waiting) {
        mem.write_u32(burst_step, w.step);
        world->set_clock_us(w.clock);
        const HandlerOutcome out = run_at(0x801E561C, spawn_frame, spawn_ra);
        EXPECT_EQ(out.v0, 5);
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address}) << w.step;
        EXPECT_EQ(out.calls[0].a1, w.clock + 1);
    }
    // At 20 s every burst time has passed, so the clock cannot be what stops these steps. The
    // handler does not even ask it, and stays in state 5.
    world->set_clock_us(20'000'000);
    for (const uint32_t step : {4u, 5u, 0xFFFFFFFFu}) {
        mem.write_u32(burst_step, step);
        const HandlerOutcome out = run_at(0x801E561C, spawn_frame, spawn_ra);
        EXPECT_EQ(out.v0, 5);
        EXPECT_TRUE(out.calls.empty()) << step;
    }
}

TEST_F(BurstsAndGlows, SetSpawnsItsSixteenEffectsInOneCall) {
    const HandlerOutcome out = run_at(0x801E58B4, spawn_frame, spawn_ra);
    EXPECT_EQ(out.v0, 8);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>(16, s60::spawn_scripted_event_effect_address));
    const struct {
        float x, y, z, rx, ry, rz, sx, sy;
        uint32_t variant;
    } set[16] = {
        {-62, 72, -468, 90, 26, 90, 4, 2, 0},
        {-37, 50, -485, 0, 0, 63, 2, 2, 0},
        {55, 50, -485, 0, 0, 90, 4, 2, 0},
        {64, 112, -443, float_at(0x97A4), 37, 270, 4, 2, 0},
        {64, 25, -450, 270, 39, 270, 4, 2, 0},
        {62, 112, -380, float_at(0x97A8), 37, 270, 4, 2, 0},
        {-62, 72, -468, 90, 26, 90, 4, 2, 0},
        {16, 135, -357, 0, 0, 26, 4, 2, 0},
        {-67, 72, -378, 90, 27, 90, 4, 2, 0},
        {-67, 17, -415, 90, 27, 90, 4, 2, 0},
        {-33, 99, -485, 0, 34, 0, 2, 2, 1},
        {23, 107, -485, 0, 0, 0, 2, 4, 1},
        {23, 70, -485, 0, 0, 34, 2, 2, 1},
        {69, 28, -414, 0, 270, 0, 2, 4, 1},
        {62, 205, -379, 90, 90, 270, 4, 4, 1},
        {29, 45, -356, 0, 0, 153, 2, 4, 1},
    };
    // Effect i must be given word i of the numbers, so the last one gets 0x801EB3D0 + 60 =
    // 0x801EB40C. The order of the rows counts, and the first and seventh are alike on purpose of
    // the table: two effects with separate number words.
    for (uint32_t i = 0; i < 16; ++i) {
        const auto& e = set[i];
        EXPECT_EQ(numbered_arguments(i), numbered(numbers + 4 * i, e.x, e.y, e.z, e.rx, e.ry, e.rz, e.sx, e.sy, 0, e.variant))
            << i;
    }
}

// With the runtime's own numbering: state 6 clears the burst numbers at
// 15,699,999 us (after a last frame short of it), and the set is numbered 0
// to 15 into its sixteen words; the seventeenth word is not written.
class EffectNumbers : public Section102Test {};

TEST_F(EffectNumbers, SetIsNumberedFromZeroAfterTheClearing) {
    world->record(6, s6::create_task_address, static_cast<int32_t>(0x80540000u));
    mem.write_u32(velquora::globals::track3_task_word, 0x80530000);
    // A count other than 0 makes the clearing visible: it must still read 4 after the early call
    // and 0 after the one on time.
    mem.write_u32(velquora::globals::event_effect_slot_count, 4);
    world->set_clock_us(15'699'998);
    EXPECT_EQ(call(0x801E5858, {0u, 0u}).v0_s32(), 6);
    EXPECT_EQ(mem.u32(velquora::globals::event_effect_slot_count), 4u);
    world->set_clock_us(15'699'999);
    EXPECT_EQ(call(0x801E5858, {0u, 0u}).v0_s32(), 7);
    // The list covers both calls, so a single 602 also shows that the early call played nothing.
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{602});
    EXPECT_EQ(mem.u32(velquora::globals::event_effect_slot_count), 0u);
    // Taken before the spawning and compared afterwards, this word at +64 catches a write past the
    // sixteenth number.
    const uint32_t seventeenth = mem.u32(numbers + 64);
    EXPECT_EQ(call(0x801E58B4, {0u, 0u}).v0_s32(), 8);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(mem.u32(numbers + 4 * i), i) << i;
    EXPECT_EQ(mem.u32(numbers + 64), seventeenth);
    EXPECT_EQ(mem.u32(velquora::globals::event_effect_slot_count), 16u);
}

// The coloured effect's sixteen words: kind, position, three u16 values, two
// factors, the two colours and the final u16.
std::vector<uint32_t> glow(float x, float factor) {
    // Only the x coordinate and the factor differ between the two glows; the factor fills two
    // words. The total is 1 + 3 + 3 + 2 + 6 + 1 = 16.
    return {1, bits(x), bits(9.0f), bits(62.0f), 0, 105, 0, bits(factor), bits(factor), 255, 255, 112, 216, 32, 0, 20};
}

// Each glow is tried one microsecond early and exactly on time. The first raises the step to 1 and
// stays in state 4; the second returns 5 and leaves the step at 1.
TEST_F(BurstsAndGlows, GlowsWaitForTheirTimesTheFirstWithSound599) {
    const struct {
        uint32_t step, clock;
        int32_t v0;
        bool spawns;
        std::vector<uint32_t> words;
        uint32_t step_after;
    } cases[] = {
        {0, 11'866'665, 4, false, {}, 0},
        {0, 11'866'666, 4, true, glow(-61.0f, 0.5f), 1},
        {1, 11'999'999, 4, false, {}, 1},
        {1, 12'000'000, 5, true, glow(-60.0f, float_at(0x97AC)), 1},
    };
    for (const auto& c : cases) {
        mem.write_u32(glow_step, c.step);
        world->set_clock_us(c.clock);
        const HandlerOutcome out = run_at(0x801E5E1C, 72, 0x44, {{glow_step, 4}});
        EXPECT_EQ(out.v0, c.v0) << c.clock;
        std::vector<uint32_t> calls = {s60::event_clock_reached_us_address};
        if (c.spawns && c.step == 0) calls.push_back(s285::play_event_sound_address);
        if (c.spawns) calls.push_back(s60::spawn_event_effect_c_address);
        ASSERT_EQ(call_addresses(out.calls), calls) << c.clock;
        EXPECT_EQ(out.calls[0].a1, c.step == 0 ? 11'866'666u : 12'000'000u);
        if (c.spawns && c.step == 0) {
            EXPECT_EQ(out.calls[1].a0, 599u);
        }
        if (c.spawns) {
            const size_t i = calls.size() - 1;
            const testbench::ServiceCall& s = out.calls[i];
            std::vector<uint32_t> words = {s.a0, s.a1, s.a2, s.a3};
            // Four registers and twelve stack words make up the sixteen words of glow().
            for (int w = 0; w < 12; ++w) words.push_back(stack_word(i, w));
            EXPECT_EQ(words, c.words) << c.clock;
        }
        EXPECT_EQ(mem.u32(glow_step), c.step_after) << c.clock;
    }
    // Step 2 is past the last glow: even at 30 s the handler makes no call, not so much as a clock
    // query.
    world->set_clock_us(30'000'000);
    mem.write_u32(glow_step, 2);
    EXPECT_TRUE(run_at(0x801E5E1C, 72, 0x44).calls.empty());
}

TEST_F(BurstsAndGlows, StepWordsAreResetBeforeTheSchedules) {
    // Stale values in both words, so that the zeros read back can only come from the two reset
    // handlers.
    mem.write_u32(burst_step, 9);
    mem.write_u32(glow_step, 9);
    world->record(60, s60::reset_event_effect_table_address);
    HandlerOutcome out = run_at(0x801E55EC, 32, 0x1C, {{burst_step, 4}});
    EXPECT_EQ(out.v0, 5);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::reset_event_effect_table_address});
    EXPECT_EQ(mem.u32(burst_step), 0u);
    // The glow reset is run with a frame of 0 and makes no calls, so it goes to run_handler
    // directly, without the extra stack range that run_at allows.
    out = run_handler(0x801E5E04, 0, {{glow_step, 4}});
    EXPECT_EQ(out.v0, 4);
    EXPECT_TRUE(out.calls.empty());
    EXPECT_EQ(mem.u32(glow_step), 0u);
}

}  // namespace
}  // namespace section102
