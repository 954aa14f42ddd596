// The combat hand-over: the opponent's spawn and the switch to the combat overlay.
#include <gtest/gtest.h>

#include "scene32_fixture.h"
#include "velquora/section_011.h"

namespace {

using scene32_test::object_array;
namespace s11 = velquora::section_11;

// Holds the opponent's task as returned by the spawn. The entry state stores it, the switch state
// passes it on as its first argument, and zero means there is no opponent.
constexpr uint32_t partner_word = 0x8025A290;

class Scene32CombatHandover : public scene32_test::Scene32Test {
protected:
    testbench::PatchedEntryFake spawn_opponent{s11::spawn_task_from_table_83300_address, s11::spawn_task_from_table_83300};
    testbench::PatchedEntryFake switch_to_combat{s11::switch_to_overlay20_handler_address, s11::switch_to_overlay20_handler};
    testbench::PatchedEntryFake sound_ids{s11::save_playing_sound_ids_address, s11::save_playing_sound_ids};
};

TEST_F(Scene32CombatHandover, TheEntryWaitsForTheBankThenSpawnsTheOpponentAndSetsTheFightBytes) {
    // The first bank query answers 0 and later ones 1, so the first call has to wait and the
    // second goes on to the spawn.
    services->bank.script_returns({0}, 1);
    spawn_opponent.script_returns({static_cast<int32_t>(0x80412340)});
    const uint32_t t = spawn(0x80244930);
    testbench::MemorySnapshot before(rdram());
    call(0x80244930, {t, object_array});
    EXPECT_EQ(unexpected_changes(before, {}), "");
    call(0x80244930, {t, object_array});
    ASSERT_EQ(spawn_opponent.calls().size(), 1u);
    EXPECT_EQ(spawn_opponent.calls()[0].a0 & 0xFFFF, 87u);
    EXPECT_EQ(mem.u32(partner_word), 0x80412340u);
    EXPECT_EQ(mem.u8(game_state + 0xBA2), 1);
    EXPECT_EQ(mem.u8(game_state + 0xBA4), 1);
    EXPECT_EQ(handler(t), 0x80244998u);

    spawn_opponent.script_returns({0});  // too few free task slots
    // The earlier call moved the handler on to 0x80244998, so the entry state is put back. The
    // partner word still holds 0x80412340 here, so reading 0 afterwards shows that a failed
    // spawn's result is stored too.
    mem.write_u32(t + 0x1C, 0x80244930);
    call(0x80244930, {t, object_array});
    EXPECT_EQ(mem.u32(partner_word), 0u);
}

TEST_F(Scene32CombatHandover, TheSwitchPlacesThePlayerOnlyOnTheFrameTheHandOverSucceeds) {
    data.f32(0x80258778, 321.5f);
    mem.write_u32(partner_word, 0x80412340);
    // Non-zero seeds here and in the task's +0x3C make the two clears on success visible.
    mem.write_u16(game_state + 0x3A4, 9);
    // The switch refuses on the first call and succeeds on the second; the refused call must leave
    // memory and the player's place untouched.
    switch_to_combat.script_returns({0, 1});
    const uint32_t t = spawn(0x80244A04);
    mem.write_u16(t + 0x3C, 5);
    place(player_record, 1.0f, 2.0f, 3.0f, 4);
    testbench::MemorySnapshot before(rdram());
    call(0x80244A04, {t, object_array});
    EXPECT_EQ(unexpected_changes(before, {}), "");
    EXPECT_TRUE(sound_ids.calls().empty());
    call(0x80244A04, {t, object_array});
    EXPECT_EQ(switch_to_combat.calls().at(1).a0, 0x80412340u);
    EXPECT_EQ(handler(t), 0x80244AC0u);
    EXPECT_EQ(mem.u16(game_state + 0x3A4), 0);
    EXPECT_EQ(mem.f32(player_record + 0x04), -95.0f);
    EXPECT_EQ(mem.f32(player_record + 0x08), -470.0f);
    // This coordinate comes from the float seeded at 0x80258778.
    EXPECT_EQ(mem.f32(player_record + 0x0C), 321.5f);
    EXPECT_EQ(mem.u16(player_record + 0x12), 5120);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    EXPECT_EQ(sound_ids.calls().size(), 1u);
    EXPECT_EQ(mem.u16(game_state + 0x3A2), mem.u16(game_state + 0x2)) << "set_game_state_word_3a2(0)";
}

TEST_F(Scene32CombatHandover, WithoutAnOpponentTheHandOverIsSkippedAndTheSequenceGoesOn) {
    // With a zero partner word a single call must reach the next state without asking for the
    // switch, yet still place the player.
    mem.write_u32(partner_word, 0);
    const uint32_t t = spawn(0x80244A04);
    call(0x80244A04, {t, object_array});
    EXPECT_TRUE(switch_to_combat.calls().empty());
    EXPECT_EQ(handler(t), 0x80244AC0u);
    EXPECT_EQ(mem.f32(player_record + 0x08), -470.0f);
}

}  // namespace
