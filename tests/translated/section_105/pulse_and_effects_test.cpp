// Section 105's grey pulse of object 6, the effect machine's schedules and
// clock waits, and the set of sixteen numbered effects, with the values of
// their tables; schedule 3 also on the runtime's own spawner.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "section105_runs.h"
#include "testbench/memory_diff.h"
#include "testbench/section60_effects.h"

namespace section105 {
namespace {

using testbench::EventCast;

// Drives the pulse step and the effect handlers one call at a time and compares the spawn
// arguments, the returned state and the sub-step word that the schedules share. A schedule handler
// uses that word to pick its row, makes at most one effect per call and returns the following
// state once its last row is done. Waits between schedules may set the word back to 0, so the next
// one begins at its first row. The spawners are normally recorded with a fixed answer; one derived
// fixture lets the real one run, to see the tasks and flags it leaves.
constexpr uint32_t fade_step = 0x801E82DC, fade_phase = 0x801E82E0;
constexpr uint32_t effect_phase = 0x801E82F4;
// The two blocks lie 0x80 bytes, or 32 words, apart. The schedules tested here use the first eight
// words of b_numbers, and the set uses sixteen of set_numbers.
constexpr uint32_t b_numbers = 0x801E8910, set_numbers = 0x801E8990;
constexpr uint32_t spawn_b = 0x801C7F74, spawn_c = 0x801C4028, spawn_numbered = 0x801C7DE8;
constexpr uint32_t clear_flags_b = 0x801C8098, reset_b = 0x801C7F40;

class PulseAndEffects : public Section105Run {
protected:
    void SetUp() override {
        Section105Run::SetUp();
        // These are recorded in both modes with the answer 1; only spawn_b is ever left to run its
        // own code.
        for (uint32_t a : {spawn_c, spawn_numbered, clear_flags_b, reset_b}) world->record(60, a, 1);
        if (spawner_runs) {
            // The runtime's spawner itself, its tasks from the kernel's pool
            // under the effect parent, registering each with section 285's
            // push_effect_entry.
            effects = std::make_unique<testbench::EffectWorld>(mem, ctx);
            effects->start();
            // log_calls_of notes the call and lets the routine run, whereas record answers in its
            // place.
            world->log_calls_of(60, spawn_b);
            world->log_calls_of(285, s285::push_effect_entry_address);
        } else {
            world->record(60, spawn_b, 1);
        }
    }
    // SetUp reads this flag, so it has to be set before SetUp runs; changing it in a test body
    // would be too late.
    bool spawner_runs = false;
    // Stays null unless spawner_runs is set, so only tests on the derived fixture may use it.
    std::unique_ptr<testbench::EffectWorld> effects;
    // For handlers that make coloured effects; run_numbered is its counterpart for numbered ones.
    // Both add the sub-step word to the memory that may change, so callers list only what goes
    // beyond it.
    HandlerOutcome run_effect(uint32_t address, std::vector<GuestRange> allowed = {}) {
        allowed.push_back({effect_phase, 4});
        return run_at(address, 72, 0x44, std::move(allowed));
    }
    HandlerOutcome run_numbered(uint32_t address, std::vector<GuestRange> allowed = {}) {
        allowed.push_back({effect_phase, 4});
        return run_at(address, 48, 0x2C, std::move(allowed));
    }
};

// A coloured effect's sixteen words: kind 1, position, rotation, scale twice,
// the colours (255, 255, 112) and (216, 32, 0), the length.
std::vector<uint32_t> coloured(float x, float y, float z, uint32_t rx, uint32_t ry, uint32_t rz, float scale,
                               uint32_t frames) {
    // Position and scale are passed as float bits, but the rotation as plain integers: 337 stays
    // 337. The sixteen words are four in registers and twelve on the stack, which is why callers
    // read them with arguments(i, 12).
    return {1, bits(x), bits(y), bits(z), rx, ry, rz, bits(scale), bits(scale), 255, 255, 112, 216, 32, 0, frames};
}
// A numbered effect of the second family: number word, position, p1..p5, the stack word +0x24 (0).
std::vector<uint32_t> numbered_b(uint32_t word, float x, float y, float z, std::vector<float> p) {
    // The first word is the address where the spawner stores the effect's number, not a number
    // itself. With five parameters the list has ten words, four in registers and six on the stack.
    std::vector<uint32_t> out{word, bits(x), bits(y), bits(z)};
    for (float v : p) out.push_back(bits(v));
    out.push_back(0);
    return out;
}

TEST_F(PulseAndEffects, PulseLevelOfObject6FollowsTheStepAndPhase) {
    // The levels fit 127 + 128 * step / 30 rounded down: step 1 gives 131.27, so 131, and step 15
    // gives 191. Phase 1 runs the same distance downwards from 255. Step 30 still shows its end
    // level and only then sets the step to 0 and flips the phase, so the end level appears on two
    // calls in a row.
    const struct {
        uint32_t step, phase;
        uint8_t level;
        uint32_t step_after, phase_after;
    } cases[] = {{0, 0, 127, 1, 0}, {1, 0, 131, 2, 0}, {15, 0, 191, 16, 0}, {30, 0, 255, 0, 1}, {0, 1, 255, 1, 1},
                 {30, 1, 127, 0, 0}};
    const uint32_t grey = EventCast::record(6) + 0x48;
    // Kept for comparison, because the fourth byte beside the three grey ones must survive the
    // pulse.
    const uint32_t alpha_before = mem.u8(grey + 3);
    for (const auto& c : cases) {
        mem.write_u32(fade_step, c.step);
        mem.write_u32(fade_phase, c.phase);
        const testbench::MemorySnapshot before(rdram());
        // Called directly as a routine, since r2 returns the grey level here and not a next state.
        zephr::get_function(static_cast<int32_t>(0x801E3F3Cu))(rdram(), &ctx);
        // Three bytes of the colour and the eight that cover step and phase are the only memory
        // that may change.
        EXPECT_EQ(before.describe_unexpected({{grey, 3}, {fade_step, 8}}, sp(), 0), "");
        EXPECT_EQ(static_cast<uint32_t>(ctx.r2), c.level) << c.step << " " << c.phase;
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.u8(grey + i), c.level) << c.step << " " << c.phase;
        EXPECT_EQ(mem.u8(grey + 3), alpha_before);
        EXPECT_EQ(mem.u32(fade_step), c.step_after);
        EXPECT_EQ(mem.u32(fade_phase), c.phase_after);
    }
}

// State 2 makes the set in one call: number words 0x801E8990 + 4i, script 0,
// variant 0 below i = 10 and 1 from 10; the seventeenth word is not written.
TEST_F(PulseAndEffects, EffectSetMakesSixteenNumberedEffectsInOneCall) {
    const struct {
        float x, y, z, rx, ry, rz, sx, sy;
        uint32_t variant;
    } set[16] = {
        {-62, 72, -45, 90, 26, 90, 4, 2, 0},          {-37, 50, -62, 0, 0, 63, 2, 2, 0},
        {55, 50, -62, 0, 0, 90, 4, 2, 0},             {64, 112, -20, float_at(0x6C74), 37, 270, 4, 2, 0},
        {64, 25, -27, 270, 39, 270, 4, 2, 0},         {62, 112, 43, float_at(0x6C78), 37, 270, 4, 2, 0},
        {-62, 72, -45, 90, 26, 90, 4, 2, 0},          {16, 135, 66, 0, 0, 26, 4, 2, 0},
        {-67, 72, 45, 90, 27, 90, 4, 2, 0},           {-67, 17, 8, 90, 27, 90, 4, 2, 0},
        {-33, 99, -62, 0, 34, 0, 2, 2, 1},            {23, 107, -62, 0, 0, 0, 2, 4, 1},
        {23, 70, -62, 0, 0, 34, 2, 2, 1},             {69, 28, 9, 0, 270, 0, 2, 4, 1},
        {62, 205, 44, 90, 90, 270, 4, 4, 1},          {29, 45, 67, 0, 0, 153, 2, 4, 1},
    };
    // Read before the run, because what the word holds beforehand is not assumed.
    const uint32_t seventeenth = mem.u32(set_numbers + 64);
    const HandlerOutcome out = run_numbered(0x801E56D0);
    EXPECT_EQ(out.v0, 3);
    // This must stop the test on a mismatch, as the loop below indexes sixteen logged calls.
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>(16, spawn_numbered));
    for (uint32_t i = 0; i < 16; ++i) {
        const auto& e = set[i];
        // The number word moves on by 4 bytes per effect: effect 12 gets 0x801E8990 + 48 =
        // 0x801E89C0. Four register words and seven stack words give the eleven compared here;
        // unlike the coloured effects, the rotation is passed as float bits.
        EXPECT_EQ(arguments(i, 7), (std::vector<uint32_t>{set_numbers + 4 * i, bits(e.x), bits(e.y), bits(e.z),
                                                         bits(e.rx), bits(e.ry), bits(e.rz), bits(e.sx), bits(e.sy), 0,
                                                         e.variant}))
            << i;
    }
    EXPECT_EQ(mem.u32(set_numbers + 64), seventeenth);
}

// Entered after 6,366,666 us, state 3 makes its four effects on four calls
// and gives 4 on the fourth.
TEST_F(PulseAndEffects, LateEntryIntoSchedule3MakesOneEffectPerCall) {
    // Later than the last row's time, so the clock never holds a row back, and yet a late start is
    // not caught up in a single call.
    world->set_clock_us(6'400'000);
    mem.write_u32(effect_phase, 0);
    const std::vector<std::vector<uint32_t>> expected = {
        numbered_b(b_numbers, 1, 90, -55, {19, 12, 4, 5, 5}),
        numbered_b(b_numbers + 4, 29, 73, -55, {0, 13, 0, 5, 5}),
        numbered_b(b_numbers + 8, -43, 32, -55, {0, 13, 0, 5, 5}),
        numbered_b(b_numbers + 12, -54, 45, -57, {0, 13, 0, 5, 5}),
    };
    const uint32_t times[4] = {5'966'666, 6'066'666, 6'266'666, 6'366'666};
    for (uint32_t k = 0; k < 4; ++k) {
        const HandlerOutcome out = run_numbered(0x801E43C8);
        EXPECT_EQ(out.v0, k == 3 ? 4 : 3) << k;
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, spawn_b})) << k;
        EXPECT_EQ(out.calls[0].a1, times[k]);
        EXPECT_EQ(arguments(1, 6), expected[k]) << k;
        // The word counts 1, 2, 3 and then stays at 3, because the fourth call leaves the schedule
        // instead of counting on.
        EXPECT_EQ(mem.u32(effect_phase), k == 3 ? 3u : k + 1);
    }
    // Short of its time a row does nothing.
    world->set_clock_us(6'000'000);
    // Sub-step 1 waits for 6,066,666 us. At 6,000,000 us row 0 would already pass, so holding here
    // shows that the row is chosen by the sub-step.
    mem.write_u32(effect_phase, 1);
    const HandlerOutcome out = run_numbered(0x801E43C8);
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
}

class PulseAndEffectsOnTheSpawner : public PulseAndEffects {
protected:
    // The constructor runs before SetUp, which is early enough for the flag to select the real
    // spawner.
    PulseAndEffectsOnTheSpawner() { spawner_runs = true; }
};

// Schedule 3's four numbered effects on the runtime's spawner of the second
// numbered family: each call makes one effect task (the descriptor
// 0x801DA69C) holding x, y, z at +0x90 and p1 to p5 at +0x9C, the family's
// counter as its number in the byte +0xB0 and 0 in +0xB3; the number's live
// flag (0x801E05D0 + 4n) is 1, the number is stored into the handler's word,
// the counter (0x801DA698) grows by one, and push_effect_entry(2, 0)
// registers the effect.
TEST_F(PulseAndEffectsOnTheSpawner, Schedule3MakesItsFourNumberedEffects) {
    namespace fx = testbench::section60_effects;
    constexpr uint32_t live_flags = 0x801E05D0, counter = 0x801DA698;
    constexpr uint32_t effect_b_descriptor_id = 0x7113;  // the world's id of the descriptor 0x801DA69C
    constexpr uint32_t entry_count = 0x8038D8F0, entries = 0x8038E070, entry_value = 0x8038DB48;
    const struct {
        float x, y, z, p[5];
    } expected[4] = {{1, 90, -55, {19, 12, 4, 5, 5}},
                     {29, 73, -55, {0, 13, 0, 5, 5}},
                     {-43, 32, -55, {0, 13, 0, 5, 5}},
                     {-54, 45, -57, {0, 13, 0, 5, 5}}};
    for (uint32_t i = 0; i < 32; ++i) mem.write_u32(live_flags + 4 * i, 0);
    // Starting from 0 gives the four effects the numbers 0 to 3, so k serves below as the expected
    // number.
    mem.write_u32(counter, 0);
    mem.write_u32(entry_count, 0);
    // Markers that no effect number equals; with zeros in these words, a missing store of number 0
    // would look like success.
    for (uint32_t k = 0; k < 4; ++k) mem.write_u32(b_numbers + 4 * k, 0xAAAA0000u + k);
    world->set_clock_us(6'400'000);
    mem.write_u32(effect_phase, 0);
    // The sizes allow exactly four effects: four flags and four number words of 4 bytes, and four
    // entries of 16 bytes. Another flag or entry written would lie outside these ranges.
    const std::vector<GuestRange> changed = {{fx::heap, fx::heap_size}, {0x80089200, 0x400}, {live_flags, 16},
                                             {counter, 4}, {b_numbers, 16}, {entry_count, 4}, {entries, 16 * 4},
                                             {entry_value, 4}};
    std::vector<uint32_t> made;
    for (uint32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const HandlerOutcome out = run_numbered(0x801E43C8, changed);
        EXPECT_EQ(out.v0, k == 3 ? 4 : 3);
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::event_clock_reached_us_address, spawn_b, s285::push_effect_entry_address}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{2, 0}));
        std::vector<uint32_t> fresh;
        // A new task is one not seen after earlier calls. As made starts empty, the world must
        // hold no effect task before the first call, or the count of one below fails.
        for (const uint32_t t : effects->tasks())
            if (std::find(made.begin(), made.end(), t) == made.end()) fresh.push_back(t);
        ASSERT_EQ(fresh.size(), 1u);
        const uint32_t t = fresh[0];
        made.push_back(t);
        const auto& e = expected[k];
        EXPECT_EQ(mem.u32(t + 0x10), effect_b_descriptor_id);
        EXPECT_EQ((std::vector<float>{mem.f32(t + 0x90), mem.f32(t + 0x94), mem.f32(t + 0x98)}),
                  (std::vector<float>{e.x, e.y, e.z}));
        for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(mem.f32(t + 0x9C + 4 * i), e.p[i]) << "p" << i + 1;
        EXPECT_EQ(mem.u8(t + 0xB0), k);
        EXPECT_EQ(mem.u8(t + 0xB3), 0u);
        EXPECT_EQ(mem.u32(live_flags + 4 * k), 1u);
        // The marker has been replaced by the counter's value from before this call, the same
        // number that the task keeps in its byte at +0xB0.
        EXPECT_EQ(mem.u32(b_numbers + 4 * k), k);
        EXPECT_EQ(mem.u32(counter), k + 1);
        EXPECT_EQ(mem.u32(entry_count), k + 1);
        EXPECT_EQ((std::vector<uint32_t>{mem.u32(entries + 16 * k), mem.u32(entries + 16 * k + 4)}),
                  (std::vector<uint32_t>{2, 0}));
    }
    // Flag 4 was cleared above and belongs to no effect made here, so it must still be 0.
    EXPECT_EQ(mem.u32(live_flags + 16), 0u);
}

// States 6 and 8 take exactly three and two calls, one coloured effect each.
TEST_F(PulseAndEffects, Schedules6And8TakeThreeAndTwoCalls) {
    const struct {
        uint32_t address;
        int32_t own;
        std::vector<std::vector<uint32_t>> effects;
    } cases[] = {
        {0x801E4790,
         6,
         {coloured(0, -23, 0, 34, 48, 65500, 5, 40), coloured(29, 73, -55, 0, 337, 0, 5, 40),
          coloured(29, 78, -36, 0, 337, 0, 5, 40)}},
        {0x801E4A5C, 8, {coloured(-47, 34, 38, 0, 113, 0, 3, 40), coloured(-35, 41, 43, 0, 116, 0, 3, 40)}},
    };
    for (const auto& c : cases) {
        mem.write_u32(effect_phase, 0);
        for (size_t k = 0; k < c.effects.size(); ++k) {
            const HandlerOutcome out = run_effect(c.address);
            // The last effect's own call already returns the next state: schedule 6 gives 6, 6, 7
            // and schedule 8 gives 8, 9.
            const bool last = k + 1 == c.effects.size();
            EXPECT_EQ(out.v0, last ? c.own + 1 : c.own) << std::hex << c.address << " " << k;
            // The log holds the spawn alone, so these two schedules do not ask the clock and run
            // on successive calls.
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{spawn_c});
            EXPECT_EQ(arguments(0, 12), c.effects[k]) << std::hex << c.address << " " << k;
        }
        // As in schedule 3, the last call does not count on, which leaves 2 after three effects
        // and 1 after two.
        EXPECT_EQ(mem.u32(effect_phase), static_cast<uint32_t>(c.effects.size() - 1));
    }
}

// A sub-step outside a schedule's rows keeps the state and does nothing;
// 13 and 14 compare unsigned, so 0xFFFFFFFF counts as too large.
TEST_F(PulseAndEffects, SubStepsOutsideTheRowsHold) {
    // Later than the times of all rows, so a handler that holds does so because of its sub-step
    // and not because of the clock.
    world->set_clock_us(45'000'000);
    // The small values are one past the last valid sub-step. State 13 accepts 4 because that is
    // its closing wait, so its first invalid one is 5. A signed comparison would read 0xFFFFFFFF
    // as -1 and let it through as a row.
    const struct {
        uint32_t address, k;
        int32_t own;
        bool numbered;
    } cases[] = {{0x801E43C8, 4, 3, true},   {0x801E4790, 3, 6, false},         {0x801E4A5C, 2, 8, false},
                 {0x801E4E38, 5, 13, true},  {0x801E4E38, 0xFFFFFFFF, 13, true}, {0x801E5028, 10, 14, false},
                 {0x801E5028, 0xFFFFFFFF, 14, false}};
    for (const auto& c : cases) {
        mem.write_u32(effect_phase, c.k);
        const HandlerOutcome out = c.numbered ? run_numbered(c.address) : run_effect(c.address);
        EXPECT_EQ(out.v0, c.own) << std::hex << c.address << " " << c.k;
        // Not even the clock test is called, so the range check comes first.
        EXPECT_TRUE(out.calls.empty()) << std::hex << c.address << " " << c.k;
        EXPECT_EQ(mem.u32(effect_phase), c.k);
    }
}

// State 13: four numbered effects on four calls, then the wait for 36,966,667 us, which sets k to 0.
TEST_F(PulseAndEffects, Schedule13MakesFourEffectsThenWaits) {
    // Short of the closing wait's time, yet the four effects are made, since their rows do not ask
    // the clock.
    world->set_clock_us(36'500'000);
    mem.write_u32(effect_phase, 0);
    const float p[] = {33, 169, 15, 6, 6};
    const float positions[4][3] = {{-26, 44, 41}, {-53, 57, 41}, {-22, 54, 43}, {-53, 63, 41}};
    for (uint32_t k = 0; k < 4; ++k) {
        const HandlerOutcome out = run_numbered(0x801E4E38);
        EXPECT_EQ(out.v0, 13);
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{spawn_b});
        // Number words 4 to 7 are used here, because state 12 has stored its own four numbers in
        // words 0 to 3.
        EXPECT_EQ(arguments(0, 6), numbered_b(b_numbers + 16 + 4 * k, positions[k][0], positions[k][1], positions[k][2],
                                              {p[0], p[1], p[2], p[3], p[4]}));
    }
    // Unlike schedule 3, the fourth effect does count on, as sub-step 4 is the wait that follows
    // it.
    EXPECT_EQ(mem.u32(effect_phase), 4u);
    world->set_clock_us(36'966'666);
    EXPECT_EQ(run_numbered(0x801E4E38).v0, 13);
    EXPECT_EQ(mem.u32(effect_phase), 4u);
    world->set_clock_us(36'966'667);
    EXPECT_EQ(run_numbered(0x801E4E38).v0, 14);
    // Schedule 14 uses the same word and has to begin at its row 0; left at 4 it would skip four
    // effects.
    EXPECT_EQ(mem.u32(effect_phase), 0u);
}

// Entered after 40,466,667 us, state 14 makes its ten effects on ten calls,
// 15 on the tenth with k left at 9.
TEST_F(PulseAndEffects, LateEntryIntoSchedule14MakesTenEffectsOnTenCalls) {
    // After the last row's 40,466,667 us, so ten calls are enough at one effect per call.
    world->set_clock_us(41'000'000);
    mem.write_u32(effect_phase, 0);
    // Row 0 waits for 36,966,667 us, the time at which state 13 ends, so on a normal entry its
    // effect is already due.
    const struct {
        uint32_t us;
        float x, y, z, scale;
    } rows[10] = {{36'966'667, 1, 15, -4, 10},    {37'566'665, 19, 31, 15, 10},  {37'966'667, 19, 44, 15, 10},
                  {38'066'665, -12, 64, -4, 10},  {38'266'666, -36, 76, -34, 5}, {38'766'666, -12, 125, -4, 10},
                  {38'966'667, -12, 129, 16, 10}, {39'366'668, 17, 140, 16, 8},  {39'966'667, -12, 153, -10, 10},
                  {40'466'667, -12, 199, 16, 10}};
    for (uint32_t k = 0; k < 10; ++k) {
        const HandlerOutcome out = run_effect(0x801E5028);
        EXPECT_EQ(out.v0, k == 9 ? 15 : 14) << k;
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, spawn_c}));
        EXPECT_EQ(out.calls[0].a1, rows[k].us);
        // Only position and scale differ between the rows; the rotation (270, 0, 0) and the length
        // of 20 are common to the ten.
        EXPECT_EQ(arguments(1, 12), coloured(rows[k].x, rows[k].y, rows[k].z, 270, 0, 0, rows[k].scale, 20)) << k;
    }
    EXPECT_EQ(mem.u32(effect_phase), 9u);
}

// The clock waits with more than one action: each action in its order at the time.
TEST_F(PulseAndEffects, ClockWaitsActInTheirOrder) {
    const float p[] = {33, 169, 15, 6, 6};
    const std::vector<float> pv(std::begin(p), std::end(p));
    const struct {
        uint32_t address, us;
        int32_t own;
        bool numbered;
        std::vector<uint32_t> calls;
        std::vector<std::vector<uint32_t>> spawns;  // the spawns' words in call order
        std::vector<uint32_t> sounds;
        bool resets_phase;
    } cases[] = {
        {0x801E42A8, 5'300'000, 2, false, {spawn_c, spawn_c, reset_b},
         {coloured(-55, 85, 1, 0, 84, 0, 3, 20), coloured(-53, 68, -3, 0, 84, 0, 4, 20)}, {}, true},
        {0x801E4664, 13'966'667, 5, false, {s285::play_event_sound_address, clear_flags_b, spawn_c, spawn_c},
         {coloured(21, 27, -48, 0, 350, 0, 5, 40), coloured(58, 27, -33, 0, 314, 0, 5, 40)}, {577}, true},
        {0x801E4944, 18'466'667, 7, false, {spawn_c, spawn_c},
         {coloured(-51, 15, 27, 0, 125, 0, 3, 40), coloured(-34, 15, 46, 0, 115, 0, 3, 40)}, {}, true},
        {0x801E4BFC, 27'966'667, 11, false, {spawn_c, reset_b}, {coloured(-47, 59, 10, 270, 0, 0, 3, 20)}, {}, false},
        {0x801E4CAC, 36'466'667, 12, true, {s285::play_event_sound_address, spawn_b, spawn_b, spawn_b, spawn_b},
         {numbered_b(b_numbers, 1, 15, 27, pv), numbered_b(b_numbers + 4, -13, 24, 29, pv),
          numbered_b(b_numbers + 8, -40, 24, 24, pv), numbered_b(b_numbers + 12, -54, 24, 20, pv)},
         {582}, true},
    };
    for (const auto& c : cases) {
        // A value other than 0, so that a reset can be told from a word left alone; the wait of
        // state 11 must keep the 7.
        mem.write_u32(effect_phase, 7);
        world->set_clock_us(c.us - 1);
        HandlerOutcome out = c.numbered ? run_numbered(c.address) : run_effect(c.address);
        EXPECT_EQ(out.v0, c.own) << std::hex << c.address;
        // One microsecond early the clock test is the only call, so none of the actions has been
        // started.
        EXPECT_EQ(out.calls.size(), 1u);
        world->set_clock_us(c.us);
        out = c.numbered ? run_numbered(c.address) : run_effect(c.address);
        EXPECT_EQ(out.v0, c.own + 1) << std::hex << c.address;
        std::vector<uint32_t> expected{s60::event_clock_reached_us_address};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << c.address;
        // Counts spawns only, since sounds and flag calls lie between them in the log. For state 5
        // the log is clock, sound, clear, spawn, spawn, so calls 3 and 4 are compared with spawns
        // 0 and 1.
        size_t spawn = 0;
        for (size_t i = 0; i < out.calls.size(); ++i) {
            if (out.calls[i].address != spawn_b && out.calls[i].address != spawn_c) continue;
            EXPECT_EQ(arguments(i, out.calls[i].address == spawn_c ? 12 : 6), c.spawns[spawn++]) << std::hex << c.address;
        }
        // Covers the latest run alone: state 12 expects just 582, although 577 was played for
        // state 5.
        EXPECT_EQ(world->sounds(), c.sounds);
        EXPECT_EQ(mem.u32(effect_phase), c.resets_phase ? 0u : 7u) << std::hex << c.address;
    }
}

// State 15 clears the second family's live flags on every call and stays.
TEST_F(PulseAndEffects, State15ClearsTheSecondFamilysFlagsEveryFrame) {
    for (int frame = 0; frame < 3; ++frame) {
        // Run without the sub-step word among the allowed ranges, because this state has no reason
        // to change it.
        const HandlerOutcome out = run_at(0x801E55E4, 32, 0x1C);
        EXPECT_EQ(out.v0, 15);
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{clear_flags_b});
    }
}

}  // namespace
}  // namespace section105
