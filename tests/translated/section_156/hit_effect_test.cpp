// The hit effect: its spawner, the delay and variant choice, the end state,
// every variant handler through one table of frame rules, and the fields of
// the effects variants 0 to 2 emit.
#include <array>
#include <bit>
#include <optional>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"

namespace {

using namespace section156_rig;

constexpr uint32_t begin = 0x8035B0E0, wait_end = 0x8035B234;
// A kind 2 effect enters at burst and goes on through repeat2 and linger; a landing during repeat2
// sends it back to burst. Kinds 0 and 1 stay in one handler until the shared end.
constexpr uint32_t kind0 = 0x8035B864, kind1 = 0x8035B270, burst = 0x8035B438, repeat2 = 0x8035B650, linger = 0x8035B820;
// Kinds 3 and 4 each pair an emitting state with a waiting one, and a landing during the wait
// returns the task to the emitting state.
constexpr uint32_t kind3 = 0x8035B9AC, repeat3 = 0x8035BCCC, kind4 = 0x8035BD6C, repeat4 = 0x8035BF98;
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

class HitEffect : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        // Entries 0 and 3 bound x, and entries 2 and 5 bound z: 10 and -6 give centre 2 and
        // half-extent 8, 4 and -2 give centre 1 and half-extent 3. The 99s sit in the height
        // entries, where using them by mistake would upset the result.
        const float bounds[6] = {10.0f, 99.0f, 4.0f, -6.0f, 99.0f, -2.0f};
        for (uint32_t i = 0; i < 6; ++i) mem.write_f32(model_b + 0xB0 + 4 * i, bounds[i]);
        place(kind_b, 1.0f, 2.0f, 3.0f, 0);
        // The spawner copies these two bytes of the attacker's record to +0x30 and +0x7C of the
        // new task.
        mem.write_u8(record_a + 0x2D9, 21);
        mem.write_u8(record_a + 0x2DA, 1);
        // A non-zero half-word lets the tests tell a spawn that cleared it from one that failed
        // and left it.
        mem.write_u16(task_a + 0x44, 0x1234);
    }
    // The caller is the attacker, task_a, but the task that comes back hangs under the struck
    // task_b. The result is 0 when no task could be made.
    uint32_t spawn(uint8_t kind) {
        return testbench::call_guest(rdram(), &ctx, 0x8035AFEC, {task_a, uint32_t{kind}}).v0_u32();
    }
    // Keeps the order of emission, so a handler that emits the right kinds in another order fails.
    std::vector<uint32_t> spawned_kinds() const {
        std::vector<uint32_t> kinds;
        for (const auto& s : effects->spawns) kinds.push_back(s.second);
        return kinds;
    }
};

TEST_F(HitEffect, TheSpawnerFillsTheTaskUnderTheStruckCombatant) {
    const uint32_t hit = spawn(3);
    ASSERT_NE(hit, 0u);
    EXPECT_EQ(mem.u32(current_hit_effect_task), hit);
    // The parent at +0x0C is the struck task. The two words at +0x8C and +0x90 keep struck and
    // attacker apart for the later states.
    EXPECT_EQ(mem.u32(hit + 0x0C), task_b);
    EXPECT_EQ(mem.u32(hit + 0x1C), begin);
    EXPECT_EQ(mem.u8(hit + 0x30), 21);
    EXPECT_EQ(mem.u8(hit + 0x40), 3);
    EXPECT_EQ(mem.u8(hit + 0x7C), 1);
    EXPECT_EQ(mem.u32(hit + 0x8C), task_b);
    EXPECT_EQ(mem.u32(hit + 0x90), task_a);
    EXPECT_EQ(mem.u16(task_a + 0x44), 0) << "the attacker's own task half-word";
}

TEST_F(HitEffect, WithoutAFreeNodeOnlyTheWordIsCleared) {
    testbench::PatchedEntryFake create(velquora::section_6::create_task_address, velquora::section_6::create_task);
    create.script_returns({}, 0);
    // A stale task address is planted so that the clearing of the word can be seen even though
    // creation fails.
    mem.write_u32(current_hit_effect_task, 0x80309990);
    EXPECT_EQ(spawn(3), 0u);
    EXPECT_EQ(mem.u32(current_hit_effect_task), 0u);
    EXPECT_EQ(mem.u16(task_a + 0x44), 0x1234);
}

struct BeginCase {
    uint8_t kind;
    uint32_t sound, variant;
};
class HitBegin : public HitEffect, public testing::WithParamInterface<BeginCase> {};
TEST_P(HitBegin, WaitsForAHitLevelAndTenFramesThenPicksTheVariant) {
    const BeginCase c = GetParam();
    const uint32_t hit = spawn(c.kind);
    // Seven is planted because only kind 4 resets this half-word on leaving the delay; the other
    // kinds must carry it through.
    mem.write_u16(hit + 0x3C, 7);
    call_handler(begin, hit);
    EXPECT_EQ(mem.u16(hit + 0x46), 0) << "no hit level, no count";
    // The level is read from the struck combatant's record, and the count at +0x46 starts only
    // once it is set.
    mem.write_u8(record_b + 0x2F8, 2);
    // These are counted frames one to nine, which must neither change the state nor play a sound.
    // The tenth does both.
    for (int i = 1; i < 10; ++i) call_handler(begin, hit);
    EXPECT_EQ(handler_of(hit), begin);
    EXPECT_TRUE(neighbours->sounds().empty());
    call_handler(begin, hit);
    EXPECT_EQ(handler_of(hit), c.variant);
    EXPECT_EQ(neighbours->sounds(), (std::vector<uint32_t>{c.sound}));
    EXPECT_EQ(mem.u16(hit + 0x3C), c.kind == 4 ? 0 : 7);
}
// Kinds past 4 fall back to kind 0 with its sound, as 5 and 255 show. Kind 2 has no handler of its
// own name and begins in burst.
INSTANTIATE_TEST_SUITE_P(Kinds, HitBegin, testing::Values(BeginCase{0, 263, kind0}, BeginCase{1, 261, kind1},
                                                          BeginCase{2, 262, burst}, BeginCase{3, 264, kind3},
                                                          BeginCase{4, 265, kind4}, BeginCase{5, 263, kind0},
                                                          BeginCase{255, 263, kind0}));

TEST_F(HitEffect, HitLevel6HoldsTheTaskWhileItsCounterRises) {
    const uint32_t hit = spawn(1);
    mem.write_u8(record_b + 0x2F8, 6);
    // Twelve calls go past the usual ten. The counter still rises under level 6, but the variant
    // is not chosen.
    for (int i = 0; i < 12; ++i) call_handler(begin, hit);
    EXPECT_EQ(handler_of(hit), begin);
    EXPECT_EQ(mem.u16(hit + 0x46), 12);
}

TEST_F(HitEffect, TheEndWaitsForTheStopBitAndEveryEffect) {
    const uint32_t hit = spawn(1);
    mem.write_u16(hit + 0x4E, 3);
    // Three spawned and three ended are not enough without bit 0x8000 in the ended word.
    mem.write_u16(hit + 0x4C, 3);
    call_handler(wait_end, hit);
    EXPECT_EQ(children_of(task_b).size(), 1u) << "no stop bit";
    // With the stop bit set, the low bits still have to reach the spawned count: 0x8002 means two
    // of three. This end masks the bit off, unlike the wait of the other hit tasks, which compares
    // the whole word.
    mem.write_u16(hit + 0x4C, 0x8002);
    call_handler(wait_end, hit);
    EXPECT_EQ(children_of(task_b).size(), 1u);
    mem.write_u16(hit + 0x4C, 0x8003);
    call_handler(wait_end, hit);
    EXPECT_TRUE(children_of(task_b).empty());
    // The global word has to be cleared along with the task, or it would go on naming a node that
    // has been given back.
    EXPECT_EQ(mem.u32(current_hit_effect_task), 0u);
}

// ---- the variants: one frame of every handler ------------------------------------------------------

struct FrameRule {
    const char* name;
    uint32_t handler;
    // The value of +0x3E before the frame; counter_after is the same half-word once the frame has
    // run.
    uint16_t counter;
    bool lands;  // the current hit effect's byte +0x31 is 1
    std::optional<uint32_t> sound;
    uint16_t counter_after;
    std::vector<uint32_t> kinds;
    std::optional<std::pair<uint32_t, uint32_t>> rumble;
    uint32_t next;
    // How far +0x4C and +0x3C rise above the values planted by the test. Most rows leave them out
    // and so expect no change.
    uint16_t ended_raise = 0, variant_raise = 0;
};

class Variants : public HitEffect, public testing::WithParamInterface<FrameRule> {};
TEST_P(Variants, RunTheirFrameRule) {
    const FrameRule& r = GetParam();
    const uint32_t hit = spawn(4);
    // The delay state is skipped by writing the handler directly, so the kind passed to the
    // spawner has no bearing on which handler runs.
    mem.write_u32(hit + 0x1C, r.handler);
    mem.write_u16(hit + 0x3E, r.counter);
    // Non-zero starting values tell a field that is raised from one that is set: a variant_raise
    // of 1 must read 6, not 1.
    mem.write_u16(hit + 0x3C, 5);
    mem.write_u16(hit + 0x4C, 2);
    mem.write_u8(hit + 0x31, r.lands ? 1 : 0);
    mem.write_u16(gs + 0x2A, 100);
    testbench::MemorySnapshot before(rdram());
    call_handler(r.handler, hit);
    // The range at +0x3C covers both the variant half-word and the frame counter, and the one at
    // +0x6C covers the position, three floats.
    EXPECT_EQ(unexpected_changes(before, {{hit + 0x1C, 4}, {hit + 0x31, 1}, {hit + 0x3C, 4}, {hit + 0x4C, 4}, {hit + 0x6C, 12},
                                          {gs + 0x2A, 2}}),
              "");
    EXPECT_EQ(mem.u16(hit + 0x3E), r.counter_after);
    EXPECT_EQ(spawned_kinds(), r.kinds);
    EXPECT_EQ(neighbours->sounds(), r.sound ? std::vector<uint32_t>{*r.sound} : std::vector<uint32_t>{});
    if (r.rumble) {
        ASSERT_EQ(neighbours->rumble->calls().size(), 1u);
        EXPECT_EQ(neighbours->rumble->calls()[0].a0, hit);
        EXPECT_EQ(neighbours->rumble->calls()[0].a1, r.rumble->first);
        EXPECT_EQ(neighbours->rumble->calls()[0].a2, r.rumble->second);
    } else {
        EXPECT_TRUE(neighbours->rumble->calls().empty());
    }
    EXPECT_EQ(handler_of(hit), r.next);
    // The sound doubles as the sign that the landing was taken. Handlers that ignore landings play
    // none and must leave the byte at 1.
    EXPECT_EQ(mem.u8(hit + 0x31), r.sound ? 2 : (r.lands ? 1 : 0)) << "a landing is answered with 2";
    EXPECT_EQ(mem.u16(hit + 0x4C), 2 + r.ended_raise);
    EXPECT_EQ(mem.u16(hit + 0x3C), 5 + r.variant_raise);
    EXPECT_EQ(mem.u16(hit + 0x4E), r.kinds.size());
    // The two draws of kind 4's repeat state advance the seed on every frame: 100 -> 4645 % 4535 = 110 -> 4875 % 4535 = 340.
    EXPECT_EQ(mem.u16(gs + 0x2A), r.handler == repeat4 ? 340 : 100);
}
using R = std::pair<uint32_t, uint32_t>;
// Limits are tested before the counter rises: kind0 stays at 50 and leaves at 51, with 52 stored.
// Some moves store 0 instead, as from burst to repeat2. A landing in kind0 or kind1 sets the
// counter to 1, and the same frame makes it 2, so the emission at 0 is not repeated. It also wins
// over the end, as kind0_landing_late shows.
INSTANTIATE_TEST_SUITE_P(Handlers, Variants, testing::Values(
    FrameRule{"kind0_emits_at_0", kind0, 0, false, {}, 1, {35}, {}, kind0},
    FrameRule{"kind0_landing_restarts_at_1", kind0, 0, true, 263, 2, {}, R{50, 0}, kind0},
    FrameRule{"kind0_runs_at_50", kind0, 50, false, {}, 51, {}, {}, kind0},
    FrameRule{"kind0_ends_past_50", kind0, 51, false, {}, 52, {}, {}, wait_end},
    FrameRule{"kind0_landing_late", kind0, 51, true, 263, 2, {}, R{50, 0}, kind0},
    FrameRule{"kind1_emits_at_0", kind1, 0, false, {}, 1, {33, 34}, {}, kind1},
    FrameRule{"kind1_landing_restarts_at_1", kind1, 30, true, 261, 2, {}, R{50, 2}, kind1},
    FrameRule{"kind1_ends_past_50", kind1, 51, false, {}, 52, {}, {}, wait_end},
    FrameRule{"burst_waits_at_0", burst, 0, false, {}, 1, {}, {}, burst},
    FrameRule{"burst_emits_at_1", burst, 1, false, {}, 2, {35}, {}, burst},
    FrameRule{"burst_ignores_landings", burst, 1, true, {}, 2, {35}, {}, burst},
    FrameRule{"burst_runs_at_4", burst, 4, false, {}, 5, {}, {}, burst},
    FrameRule{"burst_rings_past_4", burst, 5, false, {}, 0, {45, 36}, {}, repeat2},
    FrameRule{"repeat2_counts", repeat2, 0, false, {}, 1, {}, {}, repeat2},
    FrameRule{"repeat2_runs_at_20", repeat2, 20, false, {}, 21, {}, {}, repeat2},
    FrameRule{"repeat2_lingers_past_20", repeat2, 21, false, {}, 0, {12, 38}, {}, linger},
    FrameRule{"repeat2_landing_bursts_again", repeat2, 7, true, 262, 0, {}, R{5, 7}, burst},
    FrameRule{"linger_runs_at_30", linger, 30, false, {}, 31, {}, {}, linger},
    FrameRule{"linger_ends_past_30", linger, 31, false, {}, 0, {}, {}, wait_end},
    FrameRule{"linger_ignores_landings", linger, 3, true, {}, 4, {}, {}, linger},
    FrameRule{"kind3_emits_once", kind3, 7, false, {}, 0, {40, 42, 41}, R{60, 4}, repeat3},
    FrameRule{"repeat3_runs_at_40", repeat3, 40, false, {}, 41, {}, {}, repeat3},
    FrameRule{"repeat3_ends_past_40", repeat3, 41, false, {}, 42, {}, {}, wait_end, 1},
    FrameRule{"repeat3_landing_emits_again", repeat3, 3, true, 264, 0, {}, {}, kind3},
    FrameRule{"kind4_emits_at_0", kind4, 0, false, {}, 1, {43}, R{25, 7}, kind4, 0, 1},
    FrameRule{"kind4_ignores_landings", kind4, 0, true, {}, 1, {43}, R{25, 7}, kind4, 0, 1},
    FrameRule{"kind4_emits_at_15", kind4, 15, false, {}, 16, {44, 45}, {}, kind4},
    FrameRule{"kind4_runs_at_20", kind4, 20, false, {}, 21, {}, {}, kind4},
    FrameRule{"kind4_repeats_past_20", kind4, 21, false, {}, 0, {}, {}, repeat4},
    FrameRule{"repeat4_runs_at_30", repeat4, 30, false, {}, 31, {}, {}, repeat4},
    FrameRule{"repeat4_ends_past_30", repeat4, 31, false, {}, 32, {}, {}, wait_end},
    FrameRule{"repeat4_landing_restarts", repeat4, 5, true, 265, 0, {}, {}, kind4}),
    [](const testing::TestParamInfo<FrameRule>& rule) { return std::string(rule.param.name); });

// ---- the effects of variants 0 to 2, field by field -------------------------------------------------

// One effect as the alpha-fade spawner is handed it: kind, colour A's red,
// green, blue, start and end alpha, colour B's the same, count, duration,
// the scale constant's address and byte +0x96; all at P = (1, 2, 3).
struct Emitted {
    uint32_t kind;
    // Entries 0 to 4 are colour A and 5 to 9 colour B, each as red, green, blue, start alpha and
    // end alpha.
    std::array<uint32_t, 10> colours;
    uint32_t count, duration, scale_address, byte96;
};
struct EmissionCase {
    const char* name;
    uint32_t handler;
    uint16_t counter;
    std::vector<Emitted> effects;
};
// Differs from white_to_steel only in colour A's start alpha, 128 against 255.
constexpr std::array<uint32_t, 10> white_to_steel_half{255, 255, 255, 128, 0, 128, 160, 192, 255, 0};
constexpr std::array<uint32_t, 10> white_to_steel{255, 255, 255, 255, 0, 128, 160, 192, 255, 0};
constexpr std::array<uint32_t, 10> yellow_to_red{255, 255, 64, 192, 0, 255, 32, 0, 255, 0};

class VariantEffects : public HitEffect, public testing::WithParamInterface<EmissionCase> {};
TEST_P(VariantEffects, CarryTheirKindColoursCountDurationScaleAndByte96) {
    const EmissionCase& c = GetParam();
    const uint32_t hit = spawn(4);
    mem.write_u32(hit + 0x1C, c.handler);
    mem.write_u16(hit + 0x3E, c.counter);
    // The landing byte is cleared so that the handler takes its emitting path and does not
    // restart.
    mem.write_u8(hit + 0x31, 0);
    call_handler(c.handler, hit);
    // The count is asserted first because the loop indexes the recorded calls by the expected
    // list.
    ASSERT_EQ(effects->full.calls().size(), c.effects.size());
    for (std::size_t i = 0; i < c.effects.size(); ++i) {
        SCOPED_TRACE(i);
        const testbench::RecordedCall& s = effects->full.calls()[i];
        const Emitted& e = c.effects[i];
        EXPECT_EQ((std::vector<uint32_t>{s.a0, s.a1, s.a2, s.a3, s.stack[0]}),
                  (std::vector<uint32_t>{hit, e.kind, bits(1.0f), bits(2.0f), bits(3.0f)}));
        // The ten colour words follow z on the stack, which puts them in stack[1] to stack[10].
        EXPECT_EQ((std::vector<uint32_t>(s.stack + 1, s.stack + 11)),
                  (std::vector<uint32_t>(e.colours.begin(), e.colours.end())));
        EXPECT_EQ(s.stack[11], e.count);
        // The duration is a half-word argument, so the upper half of its stack word is left out of
        // the comparison.
        EXPECT_EQ(s.stack[12] & 0xFFFF, e.duration);
        EXPECT_EQ(s.stack[13], bits(scale_at(e.scale_address)));
        EXPECT_EQ(s.stack[14], e.byte96);
    }
}
// The counters are those at which the frame rules emit: 0 for kind0 and kind1, 1 and 5 for burst,
// 21 for repeat2.
INSTANTIATE_TEST_SUITE_P(Variants0To2, VariantEffects, testing::Values(
    EmissionCase{"kind0", kind0, 0, {{35, {160, 64, 255, 255, 128, 128, 160, 192, 255, 32}, 24, 50, 0x8038A080, 1}}},
    EmissionCase{"kind1", kind1, 0, {{33, yellow_to_red, 32, 50, 0x8038A064, 2}, {34, yellow_to_red, 10, 50, 0x8038A068, 1}}},
    EmissionCase{"burst_first", burst, 1, {{35, white_to_steel_half, 10, 50, 0x8038A06C, 1}}},
    EmissionCase{"burst_ring", burst, 5, {{45, white_to_steel_half, 1, 30, 0x8038A070, 4},
                                          {36, white_to_steel, 1, 40, 0x8038A074, 4}}},
    EmissionCase{"repeat2_linger", repeat2, 21, {{12, white_to_steel, 8, 28, 0x8038A078, 1},
                                                 {38, white_to_steel, 10, 30, 0x8038A07C, 4}}}),
    [](const testing::TestParamInfo<EmissionCase>& c) { return std::string(c.param.name); });

TEST_F(HitEffect, Kind3StandsAtTheTurnedBoundsCentreSizedByTheLargerHalfExtent) {
    const uint32_t hit = spawn(3);
    call_handler(kind3, hit);
    // Centre (2, 1) at yaw 0, half-extents 8 and 3: S = 0.75 x 8.
    EXPECT_EQ(mem.f32(hit + 0x6C), 3.0f);
    EXPECT_EQ(mem.f32(hit + 0x70), 2.0f);
    EXPECT_EQ(mem.f32(hit + 0x74), 4.0f);
    // The handler emits three kinds, but only two of them go through the direct spawner.
    ASSERT_EQ(effects->direct.calls().size(), 2u);
    const testbench::RecordedCall& column = effects->direct.calls()[0];
    EXPECT_EQ(column.a2, bits(3.0f));
    EXPECT_EQ(column.stack[0], bits(4.0f));
    // The larger half-extent is 8, so the scale is 0.75 x 8 = 6. It fills the first and third
    // scale words, while the second is a constant.
    EXPECT_EQ(column.stack[19], bits(6.0f));
    EXPECT_EQ(column.stack[20], bits(scale_at(0x8038A09C)));
    EXPECT_EQ(column.stack[21], bits(6.0f));
    EXPECT_EQ(column.stack[22], 0u);
    EXPECT_EQ(column.stack[23], 4u);
    const testbench::RecordedCall& star = effects->direct.calls()[1];
    EXPECT_EQ((std::vector<uint32_t>{star.stack[5], star.stack[6], star.stack[7], star.stack[8]}), (std::vector<uint32_t>{255, 255, 0, 0}));
    EXPECT_EQ(star.stack[19], bits(scale_at(0x8038A0A4)));
    // A small combatant takes the floor scale.
    for (uint32_t i = 0; i < 6; ++i) mem.write_f32(model_b + 0xB0 + 4 * i, 0.1f);
    call_handler(kind3, hit);
    // Index 2 is the column of the second run, since the first run made two direct calls.
    EXPECT_EQ(effects->direct.calls()[2].stack[19], bits(scale_at(0x8038A098)));
}

TEST_F(HitEffect, Kind4RaisesItsFlareAndKeepsItsColours) {
    const uint32_t hit = spawn(4);
    // Frame 15 is the one on which kind4 emits its pair, kinds 44 and 45.
    mem.write_u16(hit + 0x3E, 15);
    call_handler(kind4, hit);
    ASSERT_EQ(effects->full.calls().size(), 2u);
    const testbench::RecordedCall& flare = effects->full.calls()[0];
    // The flare is lifted from the combatant's height of 2 to 12; the second effect of the pair
    // stays at 2.
    EXPECT_EQ(flare.a3, bits(12.0f)) << "y + 10.0";
    EXPECT_EQ((std::vector<uint32_t>{flare.stack[1], flare.stack[2], flare.stack[3], flare.stack[4], flare.stack[5]}),
              (std::vector<uint32_t>{255, 255, 0, 255, 0}));
    EXPECT_EQ((std::vector<uint32_t>{flare.stack[6], flare.stack[7], flare.stack[8], flare.stack[9], flare.stack[10]}),
              (std::vector<uint32_t>{255, 0, 0, 255, 0}));
    EXPECT_EQ(flare.stack[13], bits(scale_at(0x8038A0AC)));
    EXPECT_EQ(effects->full.calls()[1].a3, bits(2.0f));
    // The word at stack[4] is colour A's start alpha: 128 here, where the flare has 255.
    EXPECT_EQ(effects->full.calls()[1].stack[4], 128u);
}

}  // namespace
