// The script actor: the spawner's flag-8 end and its hand-over, the event
// script's start in slot 0, the published position in thousandths, music 99
// after 30 frames, and the script's three callbacks.
#include <bit>

#include <gtest/gtest.h>

#include "scene26_fixture.h"

namespace {

using namespace scene26_test;
using testbench::SceneActor;

// Calls the script actor's states and callbacks directly on guest memory, with neighbouring
// routines faked, and checks both the recorded calls and the bytes that changed. The spawner
// passes script_start on as the new actor's behaviour, and that state in turn installs script_run
// as the handler at task +0x1C. The spawner also leaves 30 in +0xA8, which the run state counts
// down to the start of the music. The stop-effect and flicker callbacks take no arguments and find
// their task through effect_task_word, so a test must fill that word first.
constexpr uint32_t script_spawn = 0x80242DB4;
constexpr uint32_t script_start = 0x80242E44;
constexpr uint32_t script_run = 0x80242E90;
constexpr uint32_t cb_stop_effect = 0x80242D00;
constexpr uint32_t cb_flicker = 0x80242D50;
constexpr uint32_t cb_place_player = 0x80242D7C;
constexpr uint32_t effect_task_word = 0x8008D5D4;

class Scene26Script : public Scene26Test {};

// The flag is set before the snapshot, so its own write is not counted against the spawner. The
// empty bank record shows that the flag is tested before the bank is asked for, so an ended
// spawner leaves no load behind.
TEST_F(Scene26Script, WithFlag8TheSpawnerEndsBeforeSavingAnySoundOrPlayingSound7) {
    PatchedEntryFake destroy(s6::destroy_task_address, s6::destroy_task);
    const uint32_t t = spawn(script_spawn);
    set_flag(8);
    testbench::MemorySnapshot before(rdram());
    call(script_spawn, {t, object_array});
    EXPECT_EQ(unexpected_changes(before, {}), "");
    ASSERT_EQ(destroy.calls().size(), 1u);
    EXPECT_EQ(destroy.calls()[0].a0, t);
    EXPECT_TRUE(services->sound.calls().empty());
    EXPECT_TRUE(services->bank.calls().empty());
}

TEST_F(Scene26Script, WithItsBankTheSpawnerSavesTheSoundsPlaysSound7AndBecomesTheType88Actor) {
    PatchedEntryFake save(s11::save_playing_sound_ids_address, s11::save_playing_sound_ids);
    const uint32_t t = spawn(script_spawn);
    // The bank answers 0 once and 1 from then on: the first call must wait without writing a byte,
    // and the second goes through. The single save counted after both calls shows that waiting
    // does not save the sounds early.
    services->bank.script_returns({0}, 1);
    testbench::MemorySnapshot waiting(rdram());
    call(script_spawn, {t, object_array});
    EXPECT_EQ(unexpected_changes(waiting, {}), "");
    EXPECT_TRUE(save.calls().empty());
    testbench::MemorySnapshot before(rdram());
    call(script_spawn, {t, object_array});
    EXPECT_EQ(unexpected_changes(before, {{t + 0xA8, 2}}), "");
    EXPECT_EQ(save.calls().size(), 1u);
    EXPECT_EQ(ids(services->sound), std::vector<uint32_t>{7});
    EXPECT_EQ(mem.u16(t + 0xA8), 30);
    EXPECT_EQ(services->bank.calls()[1].a1, 0x80127014u);
    ASSERT_EQ(services->actor.calls().size(), 1u);
    expect_becomes_actor(services->actor.calls()[0], t, 88, 4, script_start);
}

TEST_F(Scene26Script, TheStartRegistersTheActorInEventSlot0AndInstallsTheRunState) {
    PatchedEntryFake init(s17::init_event_script_address, s17::init_event_script);
    PatchedEntryFake ready(s17::event_slots_ready_address, s17::event_slots_ready);
    const SceneActor a = actor(script_start);
    testbench::MemorySnapshot before(rdram());
    step(script_start, a.task);
    // The start may write two words: the handler, and the task's own address at game_state
    // +0x1088. A further write to the task or the game state fails here.
    EXPECT_EQ(unexpected_changes(before, {{a.task + 0x1C, 4}, {game_state + 0x1088, 4}}), "");
    ASSERT_EQ(init.calls().size(), 1u);
    EXPECT_EQ(init.calls()[0].a0, a.task);
    EXPECT_EQ(init.calls()[0].a1, 0x80245E78u);
    EXPECT_EQ(ready.calls().size(), 1u);
    EXPECT_EQ(mem.u32(game_state + 0x1088), a.task);
    EXPECT_EQ(handler(a.task), script_run);
}

TEST_F(Scene26Script, TheRunStatePublishesThePositionInTruncatedThousandthsAndRunsTheScript) {
    PatchedEntryFake music(s6::play_music_address, s6::play_music);
    const SceneActor a = actor(script_run);
    struct Row {
        float value;
        int32_t published;
    };
    // The rows tell truncation toward zero from the other roundings: -0.0005 becomes -0.5 and then
    // 0, where rounding down would give -1, and 1.9999 becomes 1999.9 and then 1999, not 2000. The
    // last row, 655125, needs more than 16 bits.
    for (const Row& r : {Row{-0.0005f, 0}, Row{1.9999f, 1999}, Row{-2.5f, -2500}, Row{655.125f, 655125}}) {
        SCOPED_TRACE(r.value);
        mem.write_f32(a.records[0] + 0x04, r.value);
        mem.write_f32(a.records[0] + 0x08, r.value);
        mem.write_f32(a.records[0] + 0x0C, r.value);
        testbench::MemorySnapshot before(rdram());
        step(script_run, a.task);
        // The counter at +0xA8 is not among the allowed ranges, so without a countdown running it
        // has to keep its value instead of wrapping below zero.
        EXPECT_EQ(unexpected_changes(before, {{a.task + 0x1C, 4}, {game_state + 0x1058, 12}}), "");
        for (uint32_t f : {0x1058u, 0x105Cu, 0x1060u}) EXPECT_EQ(static_cast<int32_t>(mem.u32(game_state + f)), r.published);
    }
    ASSERT_EQ(more->script.calls().size(), 4u);
    EXPECT_EQ(more->script.calls()[0].a0, a.task);
    EXPECT_EQ(more->script.calls()[0].a1, object_array);
    EXPECT_TRUE(music.calls().empty());
}

TEST_F(Scene26Script, Music99StartsOnTheThirtiethRunFrameAndOnlyOnce) {
    PatchedEntryFake music(s6::play_music_address, s6::play_music);
    const SceneActor a = actor(script_run);
    mem.write_u16(a.task + 0xA8, 30);
    // Counting down from 30 reaches 0 on frame 30, where the music starts. The ten frames after
    // that show that a counter resting at 0 does not start it again, while the script still runs
    // on each of the 40 frames.
    for (int f = 1; f <= 40; ++f) {
        frame();
        EXPECT_EQ(music.calls().size(), f >= 30 ? 1u : 0u) << f;
    }
    EXPECT_EQ(music.calls()[0].a0, 99u);
    EXPECT_EQ(mem.u16(a.task + 0xA8), 0);
    EXPECT_EQ(more->script.calls().size(), 40u);
}

TEST_F(Scene26Script, TheStopEffectCallbackDestroysTheChildTaskOnlyWhenThereIsOne) {
    PatchedEntryFake burst(s11::spawn_burst_at_next_part_address, s11::spawn_burst_at_next_part);
    const uint32_t owner = spawn(0x80240F00);
    mem.write_u32(effect_task_word, owner);
    mem.write_u32(owner + 0x64, 0);
    testbench::MemorySnapshot alone(rdram());
    call(cb_stop_effect);
    EXPECT_EQ(unexpected_changes(alone, {}), "");
    ASSERT_EQ(burst.calls().size(), 1u);
    EXPECT_EQ(burst.calls()[0].a0, owner);
    EXPECT_EQ(burst.calls()[0].a1, std::bit_cast<uint32_t>(0.0f));

    PatchedEntryFake destroy(s6::destroy_task_address, s6::destroy_task);
    // The child's address is a bare marker with no task built there, so destroy_task has to be
    // faked before the callback runs. The word must be cleared as well, or a second call would
    // destroy the same child again.
    mem.write_u32(owner + 0x64, 0x80410000);
    testbench::MemorySnapshot before(rdram());
    call(cb_stop_effect);
    EXPECT_EQ(unexpected_changes(before, {{owner + 0x64, 4}}), "");
    ASSERT_EQ(destroy.calls().size(), 1u);
    EXPECT_EQ(destroy.calls()[0].a0, 0x80410000u);
    EXPECT_EQ(mem.u32(owner + 0x64), 0u);
}

TEST_F(Scene26Script, TheFlickerAndPlacePlayerCallbacks) {
    PatchedEntryFake flicker(s11::run_color_flicker_sequence_address, s11::run_color_flicker_sequence);
    mem.write_u32(effect_task_word, 0x80412340);
    testbench::MemorySnapshot quiet(rdram());
    call(cb_flicker);
    EXPECT_EQ(unexpected_changes(quiet, {}), "");
    ASSERT_EQ(flicker.calls().size(), 1u);
    EXPECT_EQ(flicker.calls()[0].a0, 0x80412340u);
    EXPECT_EQ(flicker.calls()[0].a1, 255u);
    EXPECT_EQ(flicker.calls()[0].a2, 64u);

    data.f32(0x80249B30, 633.75f);
    mem.write_u16(game_state + 0xB9A, 3);
    // The height gets a value of its own and is missing from the allowed ranges below, so the
    // callback must move the player in x and z and leave y at 7.0.
    mem.write_f32(player_record + 0x08, 7.0f);
    testbench::MemorySnapshot before(rdram());
    const auto r = call(cb_place_player);
    EXPECT_EQ(unexpected_changes(before, {{player_record + 0x04, 4}, {player_record + 0x0C, 4}, {game_state + 0xB9A, 2}}),
              "");
    EXPECT_EQ(mem.f32(player_record + 0x04), 633.75f);
    EXPECT_EQ(mem.f32(player_record + 0x0C), -328.0f);
    EXPECT_EQ(mem.u16(game_state + 0xB9A), 0);
    EXPECT_EQ(r.v0_u32(), 0x801BBBF0u);
}

}  // namespace
