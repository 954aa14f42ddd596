// The default scene lights and the short effect tasks: the part colour effect
// by owner level and part, the owner's end by its counts, the burst's frames
// under scripted random draws, and the two creators on the real task core.
#include <bit>
#include <memory>

#include "action_fixture.h"
#include "velquora/section_011.h"
#include "testbench/memory_diff.h"
#include "velquora/section_014.h"
#include "velquora/sound/sound_driver_records.h"

namespace field_test {
namespace {

constexpr uint32_t default_lights = 0x801CBD70, part_colour = 0x801CC078, end_owner = 0x801CC660,
                   two_vector = 0x801CCF88, destroy_own = 0x801CD208, burst_at_object = 0x801CD228,
                   burst = 0x801CD288;
// owner_word is the section's pointer to the owner, and the tests aim it at the fixed block at
// owner. The end of the owner is recognised by that pointer becoming zero.
constexpr uint32_t owner_word = 0x801E4080, owner = 0x80320000, effect_task = 0x80321000;
constexpr uint32_t rng_scale = 0x8018D530;

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// Replaces the effect spawner with a recorder for every test, so the tasks are judged by the
// arguments they pass and by what they do with its scripted answer.
class EffectTasks : public FieldTaskTest {
protected:
    void SetUp() override {
        FieldTaskTest::SetUp();
        // The spawner is written: its entry is patched so that every caller reaches the fake.
        spawn_ = std::make_unique<testbench::PatchedEntryFake>(0x801CE330,
                                                               velquora::section_14::spawn_colored_effect_uniform_scale);
        // The three section floats differ from one another, so the scale word of a recorded spawn
        // tells which constant was read: 1.25 for the part colour, 2.5 and 3.5 for the burst's
        // pair.
        mem.write_u32(owner_word, owner);
        s14.f32(0x801E3324 - 0x801BF1A0, 1.25f);
        s14.f32(0x801E3434 - 0x801BF1A0, 2.5f);
        s14.f32(0x801E3438 - 0x801BF1A0, 3.5f);
        // This factor belongs with the search in seed_for, which tries the seeds below the same
        // 4535.
        mem.write_f64(rng_scale, 1.0 / 4535.0);
    }
    testbench::RecordingFake& spawn() { return *spawn_; }
    // A seed from which rng_next(n) draws `wanted` in order (searched through the game's generator).
    void seed_for(int32_t n, const std::vector<int32_t>& wanted) {
        // Tries each seed in turn and lets the game's own generator draw from it. The draws move
        // the seed on in guest memory, so it has to be written anew for each candidate.
        for (uint32_t seed = 0; seed < 4535; ++seed) {
            mem.write_u16(game_state + 0x2A, static_cast<uint16_t>(seed));
            bool all = true;
            // Once a value differs, the && stops further draws; the rest of the sequence cannot
            // rescue this seed.
            for (int32_t w : wanted) all = all && testbench::call_guest(rdram(), &ctx, 0x8012C6B4, {n}).v0_s32() == w;
            if (all) {
                // The trial draws have advanced the seed, so the starting value is restored for
                // the code under test.
                mem.write_u16(game_state + 0x2A, static_cast<uint16_t>(seed));
                return;
            }
        }
        // FAIL only leaves this helper, so the calling test carries on after the failure is
        // recorded.
        FAIL() << "no seed draws that sequence";
    }

private:
    std::unique_ptr<testbench::PatchedEntryFake> spawn_;
};

// Four words travel in registers and five on the stack. The one written 0xFFFFFF81 is -127
// sign-extended to a full word.
TEST_F(EffectTasks, TheDefaultLightsPassTheirNineWords) {
    testbench::PatchedEntryFake lights(0x801CBD00, velquora::section_14::set_scene_lights);
    call(default_lights);
    ASSERT_EQ(lights.calls().size(), 1u);
    const auto& c = lights.calls()[0];
    EXPECT_EQ(c.a0, 128u);
    EXPECT_EQ(c.a1, 128u);
    EXPECT_EQ(c.a2, 128u);
    EXPECT_EQ(c.a3, 0u);
    EXPECT_EQ(c.stack[0], 255u);
    EXPECT_EQ(c.stack[1], 255u);
    EXPECT_EQ(c.stack[2], 0u);
    EXPECT_EQ(c.stack[3], 0xFFFFFF81u);
    EXPECT_EQ(c.stack[4], 0u);
}

struct LevelRow {
    uint8_t level;
    uint32_t r, g, b, size;
};
class PartColour : public EffectTasks, public ::testing::WithParamInterface<LevelRow> {};

TEST_P(PartColour, TheLevelsColourAndSize) {
    const auto row = GetParam();
    testbench::PatchedEntryFake part_position(0x8013A334, velquora::section_11::get_part_world_position);
    // Writes (1, 2, 3) through the first argument, so the position passed on to the spawner can be
    // recognised word by word.
    part_position.on_call([](uint8_t* rdram, zephr_context* c) {
        const uint32_t out = static_cast<uint32_t>(c->r4);
        zephr::store_f32(rdram, out, 1.0f);
        zephr::store_f32(rdram, out + 4, 2.0f);
        zephr::store_f32(rdram, out + 8, 3.0f);
    });
    mem.write_u8(owner + 0x30, row.level);
    // The effect task's word at 0x0C links it to the task whose model is looked up, which is
    // checked in the lookup's third argument.
    mem.write_u32(effect_task + 0x0C, s->task);
    spawn().script_returns({1});
    call(part_colour, {effect_task});
    ASSERT_EQ(spawn().calls().size(), 1u);
    const auto& c = spawn().calls()[0];
    EXPECT_EQ(c.a0, effect_task);
    EXPECT_EQ(c.a1, 0u);
    EXPECT_EQ(c.a2, bits(1.0f));
    EXPECT_EQ(c.a3, bits(2.0f));
    // The x and y of the position are in a2 and a3, and its z opens the stack words. Two groups of
    // four colour words follow, and only the second one and the size depend on the level.
    const uint32_t words[12] = {bits(3.0f), 255, 255, 255, 255, row.r, row.g, row.b, 255, row.size, 30, bits(1.25f)};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(c.stack[i], words[i]) << "word " << i;
    EXPECT_EQ(c.stack[12], 8u);
    EXPECT_EQ(part_position.calls().at(0).a1, 0x8008DA88u);
    EXPECT_EQ(part_position.calls().at(0).a2, s->model);
    EXPECT_EQ(part_position.calls().at(0).a3, 3u) << "part 3 without the side flag";
}

// Levels 9 and 12 take the other colour, with 5 and 13 showing it does not reach beyond them. Size
// 20 appears at 4 and 12, each next to a level of size 5.
INSTANTIATE_TEST_SUITE_P(Levels, PartColour,
                         ::testing::Values(LevelRow{0, 0, 160, 255, 5}, LevelRow{1, 0, 160, 255, 5},
                                           LevelRow{4, 0, 160, 255, 20}, LevelRow{5, 0, 160, 255, 5},
                                           LevelRow{9, 255, 192, 0, 5}, LevelRow{12, 255, 192, 0, 20},
                                           LevelRow{13, 0, 160, 255, 5}));

TEST_F(EffectTasks, PartSixWithTheSideFlagAndTheStatusBothWays) {
    testbench::PatchedEntryFake part_position(0x8013A334, velquora::section_11::get_part_world_position);
    mem.write_u32(effect_task + 0x0C, s->task);
    mem.write_u16(game_state + 0xEF0, 0x100);
    // The first spawn succeeds and the second is refused, which lets one test compare both
    // outcomes.
    spawn().script_returns({1, 0});
    call(part_colour, {effect_task});
    EXPECT_EQ(part_position.calls().at(0).a3, 6u);
    EXPECT_EQ(mem.u16(owner + 0x4C), 1u);
    EXPECT_EQ(mem.u8(velquora::sound::sound_requests::count), 1u);
    EXPECT_EQ(mem.u32(velquora::sound::sound_requests::queue), 268u) << "the sound of a spawned effect";
    EXPECT_EQ(mem.u32(effect_task + 0x1C), 0x801CC260u);

    // The flag 0x100 is still set here, so part 3 shows that this byte takes precedence over it.
    mem.write_u8(game_state + 0x3A0, 1);  // the combatant records' counts: part 3
    // Cleared so that the last check proves the second call wrote the handler and did not just
    // find it there.
    mem.write_u32(effect_task + 0x1C, 0);
    call(part_colour, {effect_task});
    EXPECT_EQ(part_position.calls().at(1).a3, 3u);
    // The owner's halfword goes from 1 to 2 although the spawner answered 0; only the sound
    // depends on its answer.
    EXPECT_EQ(mem.u16(owner + 0x4C), 2u) << "not spawned";
    EXPECT_EQ(mem.u8(velquora::sound::sound_requests::count), 1u) << "no sound";
    EXPECT_EQ(mem.u32(effect_task + 0x1C), 0x801CC260u) << "the next handler also after a failure";
}

// The finished halfword also carries the stop request in its top bit, so 0x8002 means two finished
// with the stop requested.
struct OwnerRow {
    uint16_t finished, spawned;
    bool ends;
};
class OwnerEnd : public EffectTasks, public ::testing::WithParamInterface<OwnerRow> {};

// Files 426..431 in the loaded-file list with two references each, so that
// a release (the game's release_resource_id) shows as one less.
constexpr uint32_t loaded_ids = 0x8008E7C0, loaded_counts = 0x8008E9C0, loaded_count = 0x8008D5AC;
// Two references each keep a released file in the list, so its count can still be read at 1
// afterwards.
void resident_with_two_references(testbench::GuestMemory& mem) {
    for (uint32_t i = 0; i < 6; ++i) {
        mem.write_u16(loaded_ids + 2 * i, static_cast<uint16_t>(426 + i));
        mem.write_u16(loaded_counts + 2 * i, 2);
    }
    mem.write_u16(loaded_count, 6);
}
std::vector<int16_t> references(const testbench::GuestMemory& mem) {
    std::vector<int16_t> counts;
    for (uint32_t i = 0; i < 6; ++i) counts.push_back(static_cast<int16_t>(mem.u16(loaded_counts + 2 * i)));
    return counts;
}

// Runs the routine on the root task of a real task core, so that destroying it shows as one more
// free task. Resources, task and owner pointer must change together or not at all.
TEST_P(OwnerEnd, EndsOnceTheFinishedCountPassesTheSpawnedByTheStopRequest) {
    const auto row = GetParam();
    const uint32_t root = start_task_core();
    const uint32_t before = free_tasks();
    resident_with_two_references(mem);
    mem.write_u16(owner + 0x4C, row.finished);
    mem.write_u16(owner + 0x4E, row.spawned);
    call(end_owner, {root});
    if (row.ends) {
        // One reference of 426, 427, 428, 429 and 431 released, 430 kept.
        EXPECT_EQ(references(mem), (std::vector<int16_t>{1, 1, 1, 1, 2, 1}));
        EXPECT_EQ(free_tasks(), before + 1) << "the task is destroyed";
        EXPECT_EQ(mem.u32(owner_word), 0u);
    } else {
        EXPECT_EQ(references(mem), (std::vector<int16_t>{2, 2, 2, 2, 2, 2}));
        EXPECT_EQ(free_tasks(), before);
        EXPECT_EQ(mem.u32(owner_word), owner);
    }
}

// Both ending rows have a finished word exactly 0x8002 above the spawned count, for example 0x8004
// against 2. With 0x8003 against 2 it is one short, and without the top bit a count of 2 is not
// enough.
INSTANTIATE_TEST_SUITE_P(Counts, OwnerEnd,
                         ::testing::Values(OwnerRow{0x8002, 0, true}, OwnerRow{0x8004, 2, true},
                                           OwnerRow{0x8003, 2, false}, OwnerRow{2, 0, false}));

// The byte 0x3A0 holds back only the release of the files; the owner pointer is still cleared.
TEST_F(EffectTasks, TheOwnersEndKeepsTheResourcesWhenTheCombatantRecordsCount) {
    const uint32_t root = start_task_core();
    resident_with_two_references(mem);
    mem.write_u8(game_state + 0x3A0, 1);
    mem.write_u16(owner + 0x4C, 0x8002);
    call(end_owner, {root});
    EXPECT_EQ(references(mem), (std::vector<int16_t>{2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(mem.u32(owner_word), 0u);
}

class Burst : public EffectTasks, public ::testing::WithParamInterface<std::vector<int32_t>> {};

TEST_P(Burst, TwoEffectsAFrameUntilTheCounterPassesFive) {
    const std::vector<int32_t> draws = GetParam();
    std::vector<int32_t> rng_values;
    // The size drawn is the generator's value plus one, so sizes 1 to 3 stand for raw draws 0 to
    // 2.
    for (int32_t r : draws) rng_values.push_back(r - 1);
    seed_for(3, rng_values);
    mem.write_f32(effect_task + 0x6C, 4.0f);
    mem.write_f32(effect_task + 0x70, 5.0f);
    mem.write_f32(effect_task + 0x74, 6.0f);
    for (size_t frame = 0; frame < draws.size(); ++frame) {
        // Checked before each call, so reaching the end handler a frame too early fails as well as
        // reaching it too late.
        EXPECT_NE(mem.u32(effect_task + 0x1C), 0x801CD1CCu) << frame;
        call(burst, {effect_task});
    }
    EXPECT_EQ(mem.u32(effect_task + 0x1C), 0x801CD1CCu);
    ASSERT_EQ(spawn().calls().size(), 2 * draws.size());
    for (size_t frame = 0; frame < draws.size(); ++frame) {
        // The calls come in pairs. The first uses kind 20, the drawn size and scale 2.5; the
        // second uses kind 21, size 1 and scale 3.5 whatever was drawn.
        for (int which = 0; which < 2; ++which) {
            const auto& c = spawn().calls()[2 * frame + which];
            EXPECT_EQ(c.a1, which == 0 ? 20u : 21u);
            EXPECT_EQ(c.a2, bits(4.0f));
            EXPECT_EQ(c.a3, bits(5.0f));
            const uint32_t words[13] = {bits(6.0f), 255, 255, 255, 255, 64, 64, 64, 0,
                                        which == 0 ? static_cast<uint32_t>(draws[frame]) : 1u, 24,
                                        bits(which == 0 ? 2.5f : 3.5f), 1};
            for (int i = 0; i < 13; ++i) EXPECT_EQ(c.stack[i], words[i]) << frame << " " << which << " word " << i;
        }
    }
}

// Each list adds up to 6, the first total above five: 3 + 3 after two frames, 2 + 2 + 2 after
// three, six ones after six. The frame count therefore depends on the draws.
INSTANTIATE_TEST_SUITE_P(Draws, Burst,
                         ::testing::Values(std::vector<int32_t>{3, 3}, std::vector<int32_t>{1, 1, 1, 1, 1, 1},
                                           std::vector<int32_t>{2, 2, 2}));

TEST_F(EffectTasks, TheCreatorsFillTheirTasksOrWriteNothing) {
    // A pool of three holds the root and the two tasks made below, so it is empty for the refusals
    // at the end.
    const uint32_t root = start_task_core(3);
    s14.words(0x801E0CFC - 0x801BF1A0, {0x600, 0x5, 0, 0, 0});
    // The fourth word names the burst routine as the handler of the created task, while the other
    // creator's record leaves it zero.
    s14.words(0x801E0D10 - 0x801BF1A0, {0x601, 0x5, 0, 0x801CD288, 0});
    const uint32_t t = call(two_vector, {root, 1u, 2u, 3u, 4u, 5u, 6u}).v0_u32();
    ASSERT_NE(t, 0u);
    EXPECT_EQ(mem.u32(t + 0x0C), root);
    EXPECT_EQ(mem.u32(t + 0x10), 0x600u);
    // The six arguments land in two groups of three words, with the word at 0x78 between them left
    // out.
    const uint32_t words[6] = {mem.u32(t + 0x6C), mem.u32(t + 0x70), mem.u32(t + 0x74),
                               mem.u32(t + 0x7C), mem.u32(t + 0x80), mem.u32(t + 0x84)};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(words[i], i + 1);

    const uint32_t slot = 0x80340000;
    // The creator takes the address of a word holding the object, not the object itself, so the
    // position is found through one more step.
    mem.write_u32(slot, s->object);
    place(s->record, 7.0f, 8.0f, 9.0f);
    const uint32_t b = call(burst_at_object, {root, slot}).v0_u32();
    ASSERT_NE(b, 0u);
    EXPECT_EQ(mem.f32(b + 0x6C), 7.0f);
    EXPECT_EQ(mem.f32(b + 0x70), 8.0f);
    EXPECT_EQ(mem.f32(b + 0x74), 9.0f);
    EXPECT_EQ(mem.u8(b + 0x78), 1u);
    EXPECT_EQ(mem.u8(b + 0x7A), 0u);
    EXPECT_EQ(mem.u8(b + 0x7B), 0u);

    // The pool is empty now: both refuse and write nothing.
    ASSERT_EQ(free_tasks(), 0u);
    // Taken after the pool is used up, so a refused creator that touches a task or the pool shows
    // up as an unexpected write.
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(two_vector, {root, 1u, 2u, 3u, 4u, 5u, 6u}).v0, 0u);
    EXPECT_EQ(call(burst_at_object, {root, slot}).v0, 0u);
    EXPECT_EQ(before.describe_unexpected({}, sp() + 0x100), "");

    // Gives back the burst's task, which proves that the routine frees the task it is handed.
    call(destroy_own, {b});
    EXPECT_EQ(free_tasks(), 1u);
}

}  // namespace
}  // namespace field_test
