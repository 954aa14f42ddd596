// The impact feedback of paired and engage actions: the impact sound by
// ground and strength, the part impacts, and the repeat counter.
#include <bit>

#include <gtest/gtest.h>

#include "combat_moves_rig.h"
#include "velquora/section_014.h"
#include "velquora/section_156.h"
#include "zephr/memory.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;

// Guest entry points under test. The sound table holds half-words and the impact count is a single
// byte.
constexpr uint32_t impact_with_sound = 0x80368284, impact = 0x803682FC, impact_sound = 0x803697AC;
constexpr uint32_t hold_counter = 0x8036B158;
constexpr uint32_t sound_table = 0x80387274, impact_count = 0x8038CC62;

// Adds fakes for ground, effect and opponent sound to the combat rig, whose own neighbours already
// record sounds and rumble.
class ImpactFeedback : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        // Values that show their index: a played sound of 2004 means that entry 4 was chosen.
        for (uint32_t i = 0; i < 6; ++i) mem.write_u16(sound_table + 2 * i, static_cast<uint16_t>(2000 + i));
        stand_ins = std::make_unique<StandIns>();
        // Fills the shared object array for task_a, because the functions under test take that
        // array as an argument.
        testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_a});
    }
    void TearDown() override {
        stand_ins.reset();
        CombatMovesTest::TearDown();
    }
    // The fakes are installed when this struct is built and removed when it is destroyed. Holding
    // it by pointer lets SetUp build it after the base fixture is ready.
    struct StandIns {
        testbench::PatchedEntryFake surface{velquora::section_14::task_over_marked_surface_2_address,
                                            velquora::section_14::task_over_marked_surface_2};
        testbench::PatchedEntryFake fixed_effect{s156::spawn_combatant_fixed_effect_address, s156::spawn_combatant_fixed_effect};
        testbench::PatchedEntryFake opponent_sound{0x802266CC, velquora::section_20::play_opponent_sound_mapped};
    };
    std::unique_ptr<StandIns> stand_ins;
};

// The low byte of the strength modulo 3 picks the step: 0x105 gives 5 and so 2, with sound 2002,
// rumble 25 and 5 frames. Surface 1 moves the sound three entries on, so strength 1 plays 2004,
// but surface 2 does not. Types 244 and 245 add sound 558.
TEST_F(ImpactFeedback, TheImpactSoundByGroundAndStrength) {
    const struct {
        uint32_t strength;
        int32_t surface;
        uint16_t type;
        std::vector<uint32_t> sounds;
        uint32_t rumble, frames;
    } cases[] = {
        {0, 0, 80, {2000}, 5, 1},          {1, 0, 80, {2001}, 15, 3},         {2, 0, 80, {2002}, 25, 5},
        {3, 0, 80, {2000}, 5, 1},          {4, 0, 80, {2001}, 15, 3},         {0x105, 0, 80, {2002}, 25, 5},
        {1, 1, 80, {2004}, 15, 3},         {2, 2, 80, {2002}, 25, 5},         {0, 0, 245, {2000, 558}, 5, 1},
        {1, 1, 244, {2004, 558}, 15, 3},   {0, 0, 247, {2000}, 5, 1},
    };
    for (const auto& c : cases) {
        mem.write_u16(task_a + 0x36, c.type);
        stand_ins->surface.script_returns({c.surface});
        neighbours->sound.clear_calls();
        neighbours->rumble->clear_calls();
        const testbench::MemorySnapshot before(rdram());
        testbench::call_guest(rdram(), &ctx, impact_sound, {task_a, object_array, c.strength});
        EXPECT_EQ(neighbours->sounds(), c.sounds) << c.strength << " " << c.surface << " " << c.type;
        ASSERT_EQ(neighbours->rumble->calls().size(), 1u);
        EXPECT_EQ(neighbours->rumble->calls()[0].a0, task_a);
        EXPECT_EQ(neighbours->rumble->calls()[0].a1, c.rumble);
        EXPECT_EQ(neighbours->rumble->calls()[0].a2, c.frames);
        // The function acts only through its calls and must leave guest memory as it was.
        EXPECT_EQ(unexpected_changes(before, {}), "");
    }
}

// The plain impact plays 955 whatever sound it is given, while the other entry plays the one
// passed in. The bit 0x10000 set in the part, and in one of the sounds, checks that only the low
// 16 bits count.
TEST_F(ImpactFeedback, APartImpactMarksTheRecordAndPutsAnEffectAtThePart) {
    const struct {
        uint32_t address;
        uint32_t part, sound, expected_sound, rumble, frames;
    } cases[] = {{impact, 6, 0, 955, 15, 6}, {impact_with_sound, 27, 0x10000 | 956, 956, 20, 4}, {impact_with_sound, 32, 635, 635, 20, 4}};
    place(kind_b, 100.0f, 0.0f, 0.0f, 0);
    for (const auto& c : cases) {
        mem.write_u8(record_b + 0x2FA, 0);
        stand_ins->fixed_effect.clear_calls();
        stand_ins->opponent_sound.clear_calls();
        neighbours->rumble->clear_calls();
        // SetUp collected task_a's objects, so the array has to be filled again for task_b.
        testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_b});
        const testbench::MemorySnapshot before(rdram());
        testbench::call_guest(rdram(), &ctx, c.address, {task_b, object_array, model_b, record_b, c.part | 0x10000, c.sound});
        EXPECT_EQ(mem.u8(record_b + 0x2FA), 1);
        ASSERT_EQ(stand_ins->fixed_effect.calls().size(), 1u);
        const testbench::RecordedCall& e = stand_ins->fixed_effect.calls()[0];
        EXPECT_EQ(e.a0, task_b);
        // The position arrives as raw float bits in integer registers. Part 6 of the model placed
        // at x 100 is expected at (106, 12, -6).
        EXPECT_EQ(std::bit_cast<float>(e.a1), 100.0f + static_cast<float>(c.part)) << "the part of task b's model";
        EXPECT_EQ(std::bit_cast<float>(e.a2), 2.0f * static_cast<float>(c.part));
        EXPECT_EQ(std::bit_cast<float>(e.a3), -static_cast<float>(c.part));
        ASSERT_EQ(stand_ins->opponent_sound.calls().size(), 1u);
        EXPECT_EQ(stand_ins->opponent_sound.calls()[0].a0, task_b);
        EXPECT_EQ(stand_ins->opponent_sound.calls()[0].a1 & 0xFFFF, c.expected_sound);
        ASSERT_EQ(neighbours->rumble->calls().size(), 1u);
        EXPECT_EQ(neighbours->rumble->calls()[0].a1, c.rumble);
        EXPECT_EQ(neighbours->rumble->calls()[0].a2, c.frames);
        // Besides the mark, the call's fifth and sixth arguments are written to the stack at
        // +0x10, 8 bytes in all, so those are allowed too.
        EXPECT_EQ(unexpected_changes(before, {{record_b + 0x2FA, 1}, {static_cast<uint32_t>(ctx.r29) + 0x10, 8}}), "");
    }
}

// The count is read from the opponent's record. With 2 repeats, impacts 0 and 1 loop and leave 1
// and then 0; the third ends both motions, and the count stays at 0 instead of wrapping.
TEST_F(ImpactFeedback, TheRepeatCountLoopsBothMotionsUntilItRunsOut) {
    for (const auto& [repeats, loops] : {std::pair{0, 0}, {2, 2}}) {
        mem.write_u8(record_b + 0x374, static_cast<uint8_t>(repeats));
        mem.write_u8(impact_count, 250);
        for (int impact_n = 0; impact_n <= loops; ++impact_n) {
            // Both motions start each round with 0x0200. A loop turns it into 0x0100 and the last
            // impact into 0, so the two models must always change together.
            mem.write_u16(model_a + 0x22, 0x0200);
            mem.write_u16(model_b + 0x22, 0x0200);
            testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_a});
            testbench::call_guest(rdram(), &ctx, hold_counter, {task_a, object_array});
            const bool loop = impact_n < loops;
            EXPECT_EQ(mem.u16(model_a + 0x22), loop ? 0x0100 : 0) << repeats << " impact " << impact_n;
            EXPECT_EQ(mem.u16(model_b + 0x22), loop ? 0x0100 : 0) << repeats << " impact " << impact_n;
            EXPECT_EQ(mem.u8(record_b + 0x374), loop ? repeats - impact_n - 1 : 0);
            EXPECT_EQ(mem.u32(object_array), object_a) << "the array refilled for the task";
        }
        // The counter goes up on looping and ending impacts alike: from 250 to 251 without
        // repeats, and to 253 with two.
        EXPECT_EQ(mem.u8(impact_count), static_cast<uint8_t>(250 + loops + 1));
        EXPECT_EQ(mem.u8(record_a + 0x374), 0) << "the other side's count only";
    }
}

}  // namespace
