// Section 108's effect spawns, three-model effect and sprite bursts: every
// spawn row through spawn_event_effect_a with its eight floats and count, the
// late machine spawning one effect per call in table order, a refused effect
// lost; the three pose sets into both pose blocks, the blends' arguments;
// the three sprite bursts with their play-once flags, times and step word.
#include <gtest/gtest.h>

#include <vector>

#include "section108_fixture.h"
#include "velquora/event_overlay/clock_effects.h"
#include "velquora/event_overlay/section_108_rows.h"

namespace section108 {
namespace {

namespace eo = velquora::event_overlay;
namespace rows = velquora::event_overlay::section_108;
using testbench::GuestRange;

// Runs the effect, pose, blend and sprite handlers at chosen clock times and compares their
// results, service calls and memory writes with table rows or literal values. Effects108 holds the
// shared runner and the effect argument reader; ThreeModel108 and Sprites108 derive from it and
// add the services and memory of their own handlers. Timed handlers are mostly run one microsecond
// early and then exactly on time, so both sides of the limit are covered. The pose handlers fill
// two memory blocks that the blend handlers pass on, and the bursts keep their progress in one
// shared step word.
constexpr uint32_t pose_from = 0x801E8960, pose_to = 0x801E89D0;
constexpr uint32_t burst_step = 0x801E8178;

class Effects108 : public Section108Test {
protected:
    void SetUp() override {
        Section108Test::SetUp();
        // The spawn answers 1 by default; the test of refused effects changes this to 0.
        world->record(60, s60::spawn_event_effect_a_address, 1);
    }
    // Adds the 0x400 bytes under the handler's frame to the allowed ranges, so callers name only
    // the data words that the handler may write.
    HandlerOutcome run_at(uint32_t address, uint32_t frame, uint32_t ra, std::vector<GuestRange> allowed = {}) {
        allowed.push_back({sp() - frame - 0x400, 0x400});
        return run_handler(address, frame, std::move(allowed), ra);
    }
    HandlerOutcome run_spawn(uint32_t address) { return run_at(address, eo::effect_a_frame_size, eo::effect_a_frame_ra); }
    // The nine argument words of logged call `index`: f12, f14, a2, a3 and sp+0x10..+0x20.
    std::vector<uint32_t> effect_arguments(size_t index) const {
        // index counts within the last run, not over the whole test. The first two floats arrive
        // in f12 and f14, the next two as raw words in a2 and a3, the other four on the stack,
        // followed by the count.
        const testbench::ServiceCall& c = world->calls()[index];
        std::vector<uint32_t> out = {bits(c.f12), bits(c.f14), c.a2, c.a3};
        for (int i = 0; i < 5; ++i) out.push_back(stack_word(index, i));
        return out;
    }
    // A module_word of 0 marks a constant; any other value is an address whose float is read from
    // guest memory now, so the expected value follows what memory holds.
    float source(const velquora::event_overlay::FloatSource& s) const {
        return s.module_word != 0 ? mem.f32(s.module_word) : s.constant;
    }
};

// Builds the expected words in the order effect_arguments returns them. They are compared as bits,
// so 0.0 and -0.0 would differ; the final 20 is the count.
std::vector<uint32_t> effect(float p1, float p2, float p3, float p4, float p5, float p6, float p7, float p8) {
    return {bits(p1), bits(p2), bits(p3), bits(p4), bits(p5), bits(p6), bits(p7), bits(p8), 20};
}

// Every row: short of its time only the clock is asked; at it each effect is
// spawned with its floats and count 20, and the state advances.
TEST_F(Effects108, EverySpawnRowPassesItsEightFloatsAndCount) {
    // The loop below would pass over a missing row without notice, so the table's size is fixed
    // first.
    ASSERT_EQ(std::size(rows::clock_effect_a), 22u);
    for (const eo::ClockEffectARow& row : rows::clock_effect_a) {
        // An untimed row does not ask the clock, so it has no early run and its first call is
        // already a spawn.
        if (row.timed) {
            world->set_clock_us(row.microseconds - 1);
            const HandlerOutcome early = run_spawn(row.address);
            EXPECT_EQ(early.v0, row.own) << std::hex << row.address;
            ASSERT_EQ(call_addresses(early.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
            // The handler must hand the row's own time to the clock test, not merely get the right
            // answer from it.
            EXPECT_EQ(early.calls[0].a1, row.microseconds);
            world->set_clock_us(row.microseconds);
        }
        const HandlerOutcome out = run_spawn(row.address);
        EXPECT_EQ(out.v0, row.own + 1) << std::hex << row.address;
        std::vector<uint32_t> expected;
        if (row.timed) expected.push_back(s60::event_clock_reached_us_address);
        // A row's effects are all spawned in a single call of the handler, one spawn call for
        // each.
        expected.insert(expected.end(), row.effect_count, s60::spawn_event_effect_a_address);
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.address;
        for (uint32_t e = 0; e < row.effect_count; ++e) {
            std::vector<uint32_t> words;
            // The expected floats come from the same row the handler is described by, so this
            // checks the passing of arguments; literal values are checked in
            // SpawnValuesOfTheTable.
            for (const auto& f : row.effects[e].floats) words.push_back(bits(source(f)));
            words.push_back(20);
            // In a timed row, call 0 is the clock test and effect e is call 1 + e.
            EXPECT_EQ(effect_arguments((row.timed ? 1 : 0) + e), words) << std::hex << row.address << " " << e;
        }
    }
}

// The values of the machine table at a few states, the module words read at the call.
TEST_F(Effects108, SpawnValuesOfTheTable) {
    // Late enough for each of the chosen states to spawn on its first call.
    world->set_clock_us(30'000'000);
    const struct {
        uint32_t address;
        int32_t next;
        std::vector<std::vector<uint32_t>> effects;
    } cases[] = {
        {0x801E3CE8, 5, {effect(-46, -23, 35, 338, 122, 22, 3, 3)}},
        {0x801E3F18, 9, {effect(-48, -28, 12, 338, 122, 0, 4, 4)}},
        {0x801E4240, 15, {effect(61, 0, 21, 0, 270, 0, 5, 5)}},
        {0x801E45FC, 23,
         {effect(float_at(0x6C94), float_at(0x6C98), 544, 0, 158, 0, 3, 3),
          effect(float_at(0x6C9C), 804, 544, 0, 158, 0, 3, 3)}},
        {0x801E4870, 27, {effect(float_at(0x6CB0), float_at(0x6CB4), 547, 0, 158, 0, 3, 3)}},
    };
    for (const auto& c : cases) {
        const HandlerOutcome out = run_spawn(c.address);
        EXPECT_EQ(out.v0, c.next) << std::hex << c.address;
        // Counts the calls ahead of the spawns, so timed and untimed rows need no separate
        // handling: a clock test and two spawns give 3 - 2 = 1, a lone spawn gives 0.
        const size_t skip = out.calls.size() - c.effects.size();
        for (size_t e = 0; e < c.effects.size(); ++e)
            EXPECT_EQ(effect_arguments(skip + e), c.effects[e]) << std::hex << c.address << " " << e;
    }
}

// Reached late (at 13 s, all times passed) the machine spawns one effect per
// call in table order, and a refused effect is not tried again.
TEST_F(Effects108, LateMachineSpawnsOnePerCallAndARefusedSpawnIsLost) {
    // From here each spawn reports a refusal. The state must advance all the same, which is why a
    // refused effect is not tried again.
    world->set_answer(s60::spawn_event_effect_a_address, 0);
    world->set_clock_us(13'000'000);
    // The first float and, below, the fourth of the effects spawned by states 4 to 20. Together
    // they tell most neighbouring rows apart, so a swapped order shows.
    const float first_p1[17] = {-46, -11, -48, -48, -48, -43, -46, -11, -48, -48, 61, 12, 59, 25, 57, -18, 12};
    const float first_p4[17] = {338, 338, 318, 267, 338, 320, 338, 338, 267, 320, 0, 0, 0, 0, 0, 0, 0};
    int32_t state = 4;
    for (int call = 0; call < 17; ++call) {
        const uint32_t address = rows::clock_effect_a[call].address;
        const HandlerOutcome out = run_spawn(address);
        EXPECT_EQ(out.v0, state + 1) << call;
        EXPECT_EQ(world->calls().back().address, s60::spawn_event_effect_a_address);
        // State 8 is the one untimed state in this stretch, so it makes the spawn call alone; the
        // others ask the clock first.
        EXPECT_EQ(out.calls.size(), state == 8 ? 1u : 2u) << call;
        EXPECT_EQ(world->calls().back().f12, first_p1[call]) << call;
        EXPECT_EQ(world->calls().back().a3, bits(first_p4[call])) << call;
        ++state;
    }
    EXPECT_EQ(state, 21);
}

// ---- the three-model effect -------------------------------------------------------------

std::vector<float> pose_block(const float (&rows_of)[3][9]) {
    // Flattens three rows of nine into 27 floats, row after row, which is the order in memory.
    // Taking the array by reference lets the compiler reject a table of another shape.
    std::vector<float> out;
    for (const auto& r : rows_of) out.insert(out.end(), std::begin(r), std::end(r));
    return out;
}

class ThreeModel108 : public Effects108 {
protected:
    void SetUp() override {
        Effects108::SetUp();
        for (uint32_t a : {s60::spawn_three_part_model_address, s60::start_transform_blend_timer_address,
                           s60::step_transform_blend_address})
            world->record(60, a);
        // The blocks start 0x70 bytes apart, 28 words, so one spare word follows the 27 floats of
        // the first. These 58 words cover both blocks, that spare word and three words after the
        // second block.
        for (uint32_t i = 0; i < 2 * 27 + 4; ++i) mem.write_u32(pose_from + 4 * i, 0xDEADBEEF);
    }
    std::vector<float> block(uint32_t address) const {
        std::vector<float> out;
        // Read as a float, the filler is about -6.3e18, which no pose contains, so a float the
        // first pose set missed cannot pass for a written one.
        for (uint32_t i = 0; i < 27; ++i) out.push_back(mem.f32(address + 4 * i));
        return out;
    }
};

TEST_F(ThreeModel108, PoseSetsWriteAllFiftyFourFloats) {
    // Taken from module memory rather than written as literals, because each pose set uses one
    // such value in several places.
    const float r1 = float_at(0x6CB8), r2 = float_at(0x6CBC), r3 = float_at(0x6CC0);
    const struct {
        uint32_t address, microseconds;
        // Only the first pose set spawns the model; the other two write new poses and restart the
        // blend timer.
        bool starts;
        int32_t own;
        float from[3][9], to[3][9];
    } cases[] = {
        {0x801E4990, 0, true, 5,
         {{20, 18, 20, 0, r1, 0, 0, -117, 0}, {22, 19, 22, r1, r1, r1, 0, -175, 0}, {11, 11, 11, 0, 0, 0, 0, -114, 0}},
         {{20, 18, 20, 0, 0, 0, 0, -117, 0}, {22, 19, 22, 180, 180, 180, 0, -96, 0}, {11, 11, 11, r1, r1, r1, 0, -91, 0}}},
        {0x801E4B90, 7'000'000, false, 7,
         {{20, 18, 20, 0, r2, 0, 0, -151, 0}, {22, 19, 22, r2, r2, r2, 0, -175, 0}, {11, 11, 11, 0, 0, 0, 0, -114, 0}},
         {{20, 18, 20, 0, 0, 0, 0, -117, 0}, {22, 19, 22, 180, 180, 180, 0, -96, 0}, {11, 11, 11, r2, r2, r2, 0, -91, 0}}},
        {0x801E4D8C, 10'000'000, false, 9,
         {{20, 18, 20, 0, r3, 0, 0, -80, 0}, {22, 19, 22, 0, r3, 0, 0, -91, 0}, {12, 12, 12, r3, r3, r3, 0, -56, 0}},
         {{20, 18, 20, 0, 0, 0, 0, -85, 0}, {22, 19, 22, 0, 180, 0, 0, -82, 0}, {12, 12, 12, 0, 0, 0, 0, -61, 0}}},
    };
    // Exactly 27 floats are allowed in each block, which leaves out the spare word between them.
    const std::vector<GuestRange> blocks = {{pose_from, 27 * 4}, {pose_to, 27 * 4}};
    for (const auto& c : cases) {
        // A time of 0 has no earlier moment, and subtracting 1 from it would wrap to the largest
        // unsigned value. The early run is given no blocks, so it may not write a pose.
        if (c.microseconds != 0) {
            world->set_clock_us(c.microseconds - 1);
            const HandlerOutcome early = run_at(c.address, 24, 0x14);
            EXPECT_EQ(early.v0, c.own);
            EXPECT_EQ(call_addresses(early.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        }
        world->set_clock_us(c.microseconds);
        const HandlerOutcome out = run_at(c.address, 24, 0x14, blocks);
        EXPECT_EQ(out.v0, c.own + 1) << std::hex << c.address;
        // The order counts: the clock is asked first, then the model is spawned if this set does
        // so, and the blend timer is started last.
        std::vector<uint32_t> expected = {s60::event_clock_reached_us_address};
        if (c.starts) expected.push_back(s60::spawn_three_part_model_address);
        expected.push_back(s60::start_transform_blend_timer_address);
        EXPECT_EQ(call_addresses(out.calls), expected) << std::hex << c.address;
        EXPECT_EQ(block(pose_from), pose_block(c.from)) << std::hex << c.address;
        EXPECT_EQ(block(pose_to), pose_block(c.to)) << std::hex << c.address;
        EXPECT_EQ(mem.u32(pose_to + 27 * 4), 0xDEADBEEFu);  // nothing past the blocks
    }
}

// Each blend passes 0.0 and 3.0 seconds with both blocks, and advances only when the blend reports its end.
TEST_F(ThreeModel108, BlendsPassTheirTimesAndBlocksAndAdvanceAtTheEnd) {
    // The blends sit between the pose states: state 5 writes poses and returns 6, state 6 blends
    // and returns 7 at its end, state 7 writes the next poses, and so on to 11.
    for (const auto& [address, own] : {std::pair{0x801E4B44u, 6}, {0x801E4D40u, 8}, {0x801E4F34u, 10}}) {
        for (const int32_t answer : {0, 1}) {
            // 0 means the blend is still running, so the handler returns its own state and will be
            // called again; 1 lets it move on.
            world->set_answer(s60::step_transform_blend_address, answer);
            const HandlerOutcome out = run_at(address, 24, 0x14);
            EXPECT_EQ(out.v0, answer == 1 ? own + 1 : own) << std::hex << address;
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::step_transform_blend_address});
            EXPECT_EQ(out.calls[0].f12, 0.0f);
            EXPECT_EQ(out.calls[0].f14, 3.0f);
            EXPECT_EQ(out.calls[0].a2, pose_from);
            EXPECT_EQ(out.calls[0].a3, pose_to);
        }
    }
}

// ---- the sprite bursts -------------------------------------------------------------------

struct Sprite {
    // play_once is passed as it stands in a0, and scale is expected twice, as the fifth and sixth
    // arguments.
    uint32_t microseconds, play_once;
    float x, y, z, scale;
};

class Sprites108 : public Effects108 {
protected:
    void SetUp() override {
        Effects108::SetUp();
        world->record(60, s60::spawn_event_cycling_sprite_address, 1);
    }
    // The seven argument words of logged call `index`: a0..a3 and sp+0x10..+0x18.
    std::vector<uint32_t> sprite_arguments(size_t index) const {
        const testbench::ServiceCall& c = world->calls()[index];
        // Because the first argument is an integer, the floats that follow travel as raw bits in
        // a1 to a3 instead of in f12 and f14.
        return {c.a0, c.a1, c.a2, c.a3, stack_word(index, 0), stack_word(index, 1), stack_word(index, 2)};
    }
    // One burst from step 0: each spawn waits for its time, then one per call.
    void play_burst(uint32_t address, int32_t own, const std::vector<Sprite>& spawns, uint32_t step_after) {
        // The bursts share this word and each starts from step 0, whatever the run before left in
        // it.
        mem.write_u32(burst_step, 0);
        for (size_t k = 0; k < spawns.size(); ++k) {
            const Sprite& s = spawns[k];
            if (s.microseconds != 0) {
                // In the first burst, step 1 must ask the clock and keep the word at 1 when the
                // time is 899'998, then spawn at 899'999 and store 2.
                world->set_clock_us(s.microseconds - 1);
                const HandlerOutcome early = run_at(address, 32, 0x1C);
                EXPECT_EQ(early.v0, own);
                EXPECT_EQ(call_addresses(early.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
                EXPECT_EQ(mem.u32(burst_step), k);
            }
            world->set_clock_us(s.microseconds);
            // The step word is allowed only in this run; the early one may not write it at all.
            const HandlerOutcome out = run_at(address, 32, 0x1C, {{burst_step, 4}});
            const bool last = k + 1 == spawns.size();
            // The handler stays in its own state until the last sprite has been spawned, and
            // advances in that same call.
            EXPECT_EQ(out.v0, last ? own + 1 : own) << std::hex << address << " " << k;
            ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address,
                                                                        s60::spawn_event_cycling_sprite_address}));
            EXPECT_EQ(out.calls[0].a1, s.microseconds);
            // The spawn is the last call of the run. The closing 40 is the same for every sprite
            // in the three bursts.
            EXPECT_EQ(sprite_arguments(world->calls().size() - 1),
                      (std::vector<uint32_t>{s.play_once, bits(s.x), bits(s.y), bits(s.z), bits(s.scale), bits(s.scale), 40}))
                << std::hex << address << " " << k;
            // Differs from k + 1 only after the last spawn, where the burst either clears the word
            // or leaves it at its last step.
            EXPECT_EQ(mem.u32(burst_step), last ? step_after : k + 1);
        }
    }
};

TEST_F(Sprites108, ThreeBurstsSpawnTheirSpritesInOrder) {
    // State 5. The last spawn sets the word back to 0, so the next burst, state 6, finds its first
    // step.
    play_burst(0x801E5108, 5,
               {{0, 1, 0, -9, 0, 13}, {899'999, 0, 0, -60, 0, 13}, {1'399'999, 0, 0, -40, 0, 13},
                {1'799'999, 0, 0, -20, 0, 13}, {2'200'000, 0, 0, -16, 0, 13}, {2'599'999, 0, 0, -15, 0, 13}},
               0);
    // State 6 has seven sprites and also ends by clearing the word, ready for state 7.
    play_burst(0x801E5370, 6,
               {{7'000'000, 1, 0, -9, 0, 13}, {7'599'999, 0, 0, -50, 0, 13}, {8'000'000, 0, 0, -33, 0, 13},
                {8'500'000, 0, 0, -26, 0, 13}, {8'899'999, 0, 0, -19, 0, 13}, {9'300'000, 0, 0, -15, 0, 13},
                {9'699'999, 0, 0, -10, 0, 13}},
               0);
    // State 7 does not clear the word: its seventh spawn, at step 6, leaves 6 there.
    play_burst(0x801E5610, 7,
               {{10'000'000, 1, -28, -26, 27, 8}, {10'399'999, 0, -33, -24, 34, 7}, {10'500'000, 0, -30, -17, 32, 7},
                {10'600'000, 0, -29, -12, 29, 7}, {11'000'000, 0, -31, -18, 19, 7}, {11'500'000, 0, -32, -23, 34, 8},
                {12'300'000, 0, -31, -17, 33, 7}},
               6);
}

// A step word past the burst does nothing and asks nothing; after a long
// pause the burst still spawns one sprite per call.
TEST_F(Sprites108, AStepPastTheBurstHoldsAndALateBurstSpawnsOnePerCall) {
    world->set_clock_us(30'000'000);
    // past is the number of sprites in the burst, the first step value that names none: 6 for the
    // first burst, 7 for the other two.
    for (const auto& [address, own, past] : {std::tuple{0x801E5108u, 5, 6u}, {0x801E5370u, 6, 7u}, {0x801E5610u, 7, 7u}}) {
        // 0xFFFFFFFF would be -1 in a signed comparison and so count as lying below the end of the
        // burst.
        for (const uint32_t step : {past, past + 1, 0xFFFFFFFFu}) {
            mem.write_u32(burst_step, step);
            const HandlerOutcome out = run_at(address, 32, 0x1C);
            EXPECT_EQ(out.v0, own) << std::hex << address << " " << step;
            EXPECT_TRUE(out.calls.empty()) << std::hex << address << " " << step;
            EXPECT_EQ(mem.u32(burst_step), step);
        }
    }
    mem.write_u32(burst_step, 0);
    // All six times have passed, yet each call makes one clock test and one spawn. Calls 0 to 4
    // return 5, and the sixth returns 6.
    for (uint32_t k = 0; k < 6; ++k) {
        const HandlerOutcome out = run_at(0x801E5108, 32, 0x1C, {{burst_step, 4}});
        EXPECT_EQ(out.v0, k < 5 ? 5 : 6);
        EXPECT_EQ(out.calls.size(), 2u);
    }
}

// State 4 clears the step word and the sprite end word; state 8 sets the end
// word once track 6's first machine is at 7 or above, signed.
TEST_F(Sprites108, SpriteEndWordFollowsTrack6Signed) {
    world->record(60, s60::stop_event_cycling_sprites_address);
    // Starts from 6, the value the third burst leaves behind, so the 0 checked below must have
    // been written by this handler.
    mem.write_u32(burst_step, 6);
    HandlerOutcome out = run_at(0x801E50D4, eo::gated_actions_frame_size, eo::gated_actions_frame_ra, {{burst_step, 4}});
    EXPECT_EQ(out.v0, 5);
    EXPECT_EQ(mem.u32(burst_step), 0u);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::stop_event_cycling_sprites_address});
    // The same service is called with 0 here and with 1 once state 8 passes.
    EXPECT_EQ(out.calls[0].a0, 0u);
    // -1 and INT32_MIN would be huge if read as unsigned and would pass the limit of 7; 6 and 7
    // are its two sides.
    for (const auto& [state, passes] : {std::pair{-1, false}, {6, false}, {7, true}, {30, true}, {INT32_MIN, false}}) {
        world->set_state(6, 0, state);
        out = run_at(0x801E58B4, 24, 0x14);
        EXPECT_EQ(out.v0, passes ? 9 : 8) << state;
        // Compares the last call with the expected outcome in both directions, so a waiting state
        // must not end by calling the stop service.
        EXPECT_EQ(call_addresses(out.calls).back() == s60::stop_event_cycling_sprites_address, passes) << state;
        if (passes) {
            EXPECT_EQ(out.calls.back().a0, 1u);
        }
    }
}

}  // namespace
}  // namespace section108
