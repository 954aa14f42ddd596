// The event scenes' other states: the slot waits of the main, combat, flag-499
// and trigger-B scenes; the combat scene's script start and its hand-over
// (sound 7, +0x3A4 = 499 once the fight layer took the task); the flag-499
// start; both proximity triggers at 30 units inclusive, never while the player
// is not ready, trigger A hiding the listed task; trigger A's script state and
// request; the three fades; the entry's signal to the panel task.
#include <gtest/gtest.h>

#include "scene53_fixture.h"

namespace {

using namespace scene53_test;

class Scene53EventScenes : public Scene53Test {
protected:
    // Collects the eight arguments of the i-th fade, four from registers and four from the stack.
    // at() throws when fewer fades were made, so a missing call fails the test.
    std::vector<uint32_t> fade(size_t i) const {
        const auto& f = more->fade.calls().at(i);
        return {f.a0, f.a1, f.a2, f.a3, f.stack[0], f.stack[1], f.stack[2], f.stack[3]};
    }
};

TEST_F(Scene53EventScenes, SlotWaitsMoveOnWhenTheSlotsAreReady) {
    struct Case {
        uint32_t state, next;
    };
    // The combat scene goes on in the duel actor's script state, which in turn leads to the combat
    // start state once its script has ended.
    const Case cases[] = {
        {s53::scene53_main_actor_wait_slots_address, s53::scene53_main_actor_run_script_address},
        {s53::scene53_combat_event_wait_slots_address, s53::scene53_duel_actor_run_script_address},
        {s53::scene53_flag499_event_wait_slots_address, s53::scene53_flag499_event_run_script_address},
        {s53::scene53_proximity_event_b_wait_slots_address, s53::scene53_trigger_b_run_script_address},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const uint32_t t = spawn(c.state);
        // The first answer is 0 and every later one is 1, so the state must stay for one frame and
        // move on in the next.
        scripts->ready.script_returns({0}, 1);
        frame();
        EXPECT_EQ(handler(t), c.state);
        frame();
        EXPECT_EQ(handler(t), c.next);
        // Retired so that the next case's frames do not run this task as well.
        retire(t);
    }
}

TEST_F(Scene53EventScenes, TheCombatSceneStartsItsScriptAndHandsOverToTheFightLayer) {
    const uint32_t partner = parked();
    mem.write_u32(game_state + 0x40, partner);
    // A recognisable old value, so the check below proves that the init replaced it with its own
    // task.
    mem.write_u32(game_state + 0x1088, 0x12345678);
    const uint32_t t = spawn(s53::scene53_combat_event_init_address);
    // Runs the state once by itself, without walking the other tasks.
    call_state(s53::scene53_combat_event_init_address, t);
    ASSERT_EQ(scripts->init.calls().size(), 1u);
    EXPECT_EQ(scripts->init.calls()[0].a1, 0x8024BCD8u);
    EXPECT_EQ(mem.u32(game_state + 0x1088), t);
    EXPECT_EQ(mem.u32(game_state + 0x10A0), partner);
    EXPECT_EQ(mem.u32(game_state + 0x1104), t);
    EXPECT_EQ(mem.u16(t + 0x28) & 1u, 1u);  // pausable
    EXPECT_EQ(handler(t), s53::scene53_combat_event_wait_slots_address);
    // The hand-over: nothing while the switch is refused, then sound 7 and +0x3A4.
    more->battle.script_returns({0}, 1);
    call_state(s53::scene53_combat_event_start_combat_address, t);
    EXPECT_TRUE(more->sound_alt.calls().empty());
    EXPECT_EQ(mem.u16(game_state + 0x3A4), 0u);
    call_state(s53::scene53_combat_event_start_combat_address, t);
    // The refused first try did not end the state: its next run asks for the switch again, and
    // this is that second request.
    EXPECT_EQ(more->battle.calls().at(1).a0, t);
    ASSERT_EQ(more->sound_alt.calls().size(), 1u);
    EXPECT_EQ(more->sound_alt.calls()[0].a0, 7u);
    EXPECT_EQ(mem.u16(game_state + 0x3A4), 499u);
    retire(t);
}

TEST_F(Scene53EventScenes, TheFlag499SceneStartsOnItsFlag) {
    const uint32_t partner = parked();
    mem.write_u32(game_state + 0x40, partner);
    const uint32_t t = spawn(s53::scene53_flag499_event_init_address);
    // With the flag clear the init starts no script, however often it runs. The frame after
    // set_flag both starts the script and moves on to the slot wait.
    frames(2);
    EXPECT_TRUE(scripts->init.calls().empty());
    set_flag(499);
    frame();
    ASSERT_EQ(scripts->init.calls().size(), 1u);
    EXPECT_EQ(scripts->init.calls()[0].a1, 0x8024E67Cu);
    EXPECT_EQ(mem.u32(game_state + 0x10A0), partner);
    EXPECT_EQ(handler(t), s53::scene53_flag499_event_wait_slots_address);
    retire(t);
}

TEST_F(Scene53EventScenes, TheFlag578ScriptStateIdlesAtTheScriptsEnd) {
    const uint32_t t = spawn(s53::scene53_flag578_event_run_address);
    // The first frame's 0 means the script is still running. The 1 ends it, and the handler
    // changes in that same frame.
    scripts->run.script_returns({0}, 1);
    frame();
    EXPECT_EQ(handler(t), s53::scene53_flag578_event_run_address);
    frame();
    EXPECT_EQ(handler(t), s53::scene53_flag578_event_idle_address);
    retire(t);
}

TEST_F(Scene53EventScenes, ProximityTriggersFireWithin30UnitsInclusive) {
    // Trigger A's height and trigger B's height and depth are read from the module, so these
    // values must agree with the points in the cases below. The other coordinates are not seeded.
    data.f32(0x80252568, -600.0f);
    data.f32(0x8025256C, -700.0f);
    data.f32(0x80252570, 40.0f);
    struct Case {
        uint32_t state, next, script;
        float x, y, z;  // the trigger point
    };
    const Case cases[] = {
        {s53::scene53_proximity_event_a_init_address, s53::scene53_trigger_a_wait_slots_address, 0x8024FDC0, 193.0f,
         -600.0f, -25.0f},
        {s53::scene53_proximity_event_b_init_address, s53::scene53_proximity_event_b_wait_slots_address, 0x80250054,
         -52.0f, -700.0f, 40.0f},
    };
    testbench::PatchedEntryFake request{s11::request_state_18e_address, s11::request_state_18e};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const uint32_t partner = parked();
        mem.write_u32(game_state + 0x40, partner);
        scripts->init.clear_calls();
        request.clear_calls();
        const uint32_t t = spawn(c.state);
        // The squared distance is 18 * 18 + 24 * 24 = 900 plus 0.01 * 0.01 = 0.0001. Floats near
        // 900 are about 0.00006 apart, so the small excess survives rounding and keeps the player
        // outside.
        place_player(c.x + 18.0f, c.y + 24.0f, c.z + 0.01f);  // just beyond 30
        player_ready();
        frame();
        // The frame before failed on distance alone and this one fails on readiness alone, so each
        // condition is tested by itself. The checks after it cover both frames.
        place_player(c.x, c.y, c.z);  // at the point, but the player not ready
        player_ready(false);
        frame();
        EXPECT_EQ(handler(t), c.state);
        EXPECT_TRUE(scripts->init.calls().empty());
        player_ready();
        place_player(c.x + 18.0f, c.y + 24.0f, c.z);  // exactly 30: d = 900
        frame();
        EXPECT_EQ(handler(t), c.next);
        // One request in all, made by the frame that fired; the two frames that did not fire must
        // have made none.
        EXPECT_EQ(request.calls().size(), 1u);
        ASSERT_EQ(scripts->init.calls().size(), 1u);
        EXPECT_EQ(scripts->init.calls()[0].a1, c.script);
        // The event puts itself in +0x1100, the slot from which the fade with sound takes its
        // task.
        EXPECT_EQ(mem.u32(game_state + 0x1100), t);
        EXPECT_EQ(mem.u32(game_state + 0x10A0), partner);
        retire(t);
    }
}

TEST_F(Scene53EventScenes, TriggerAHidesTheListedTaskWhenThereIsOne) {
    // Puts the trigger's height at 0, so the player placed below stands exactly on the point.
    data.f32(0x80252568, 0.0f);
    testbench::PatchedEntryFake request{s11::request_state_18e_address, s11::request_state_18e};
    testbench::PatchedEntryFake list{s11::get_game_state_list_entry_address, s11::get_game_state_list_entry};
    player_ready();
    place_player(193.0f, 0.0f, -25.0f);
    const testbench::SceneActor listed = actor(0x80000000, 1);
    mem.write_u32(listed.task + 0x1C, 0);
    // This byte and the word at +0x74 start out nonzero, so that their clearing can be seen.
    mem.write_u8(listed.parts[0] + 0x22, 1);
    mem.write_u32(listed.task + 0x74, 0xABCD);
    // The first pass finds the listed task and the second finds no entry. Both must reach the slot
    // wait.
    list.script_returns({static_cast<int32_t>(listed.task), 0});
    for (int k = 0; k < 2; ++k) {
        const uint32_t t = spawn(s53::scene53_proximity_event_a_init_address);
        call_state(s53::scene53_proximity_event_a_init_address, t);
        EXPECT_EQ(list.calls().at(static_cast<size_t>(k)).a0, 0u);
        EXPECT_EQ(handler(t), s53::scene53_trigger_a_wait_slots_address);  // with or without an entry
        retire(t);
    }
    EXPECT_EQ(mem.u8(listed.parts[0] + 0x22), 0u);
    EXPECT_EQ(mem.u32(listed.task + 0x74), 0u);
}

TEST_F(Scene53EventScenes, TriggerAsScriptStateMirrorsAndAsksForScene96EveryFrameAfterTheEnd) {
    // The mirror holds thousandths cut off towards zero: -6.0009 becomes -6000, where rounding
    // would give -6001.
    camera_at(1.25f, -2.5f, 3.0f, 4.0f, 5.0f, -6.0009f);
    const uint32_t t = spawn(s53::scene53_proximity_event_a_run_address);
    scripts->run.script_returns({0}, 1);
    frame();
    EXPECT_EQ(mirror(5), -6000);
    EXPECT_TRUE(more->mode.calls().empty());
    // The state never leaves itself, so each of the two frames after the script's end makes its
    // own request.
    frames(2);
    ASSERT_EQ(more->mode.calls().size(), 2u);
    for (const auto& m : more->mode.calls())
        EXPECT_EQ((std::vector<uint32_t>{m.a0, m.a1, m.a2, m.a3, m.stack[0]}), (std::vector<uint32_t>{16, 96, 1, 6, 2}));
    // Trigger B's script state makes the same request with scene 97 but leaves this halfword at 0.
    EXPECT_EQ(mem.u16(game_state + 0x02), 2u);
    EXPECT_EQ(handler(t), s53::scene53_proximity_event_a_run_address);
    retire(t);
}

TEST_F(Scene53EventScenes, TheThreeFades) {
    // Three different tasks, one in each slot, so the first argument of each recorded fade shows
    // which slot it was read from.
    const uint32_t main_task = parked(), slot1 = parked(), side = parked();
    mem.write_u32(game_state + 0x1104, main_task);
    mem.write_u32(game_state + 0x10A0, slot1);
    mem.write_u32(game_state + 0x1100, side);
    // This byte and the one at +0x164 are set beforehand because the first fade has to clear both.
    mem.write_u8(game_state + 0x15D, 0x80);
    mem.write_u8(game_state + 0x164, 3);
    // Distinct results show that each function hands back the value of its own fade call.
    more->fade.script_returns({0x51, 0x52, 0x53});
    EXPECT_EQ(call(s53::scene53_screen_fade_block_input_address).v0_u32(), 0x51u);
    EXPECT_EQ(mem.u16(0x80089354), 2u);
    EXPECT_EQ(mem.u8(game_state + 0x15D), 0u);
    EXPECT_EQ(mem.u8(game_state + 0x164), 0u);
    EXPECT_EQ(call(s53::scene53_screen_fade_slot1_task_address).v0_u32(), 0x52u);
    // Checked before the third call, which proves that the first two fades play no sound.
    EXPECT_TRUE(more->sound_alt.calls().empty());
    EXPECT_EQ(call(s53::scene53_screen_fade_with_sound_address).v0_u32(), 0x53u);
    EXPECT_EQ(more->sound_alt.calls().at(0).a0, 7u);
    // The three calls differ only in the task and in the seventh argument, which is 2 for the
    // first two and 1 for the fade with sound.
    EXPECT_EQ(fade(0), (std::vector<uint32_t>{main_task, 0, 0, 0, 15, 0, 2, 0}));
    EXPECT_EQ(fade(1), (std::vector<uint32_t>{slot1, 0, 0, 0, 15, 0, 2, 0}));
    EXPECT_EQ(fade(2), (std::vector<uint32_t>{side, 0, 0, 0, 15, 0, 1, 0}));
}

TEST_F(Scene53EventScenes, TheEntrySignalsThePanelTaskOnly) {
    const uint32_t panel = parked();
    mem.write_u32(game_state + 0x1100, panel);
    const uint32_t caller = spawn(0x80000000);
    // Comparing all of memory shows that the halfword at the panel's +0x92 is the only change, so
    // the caller and the object array stay untouched.
    testbench::MemorySnapshot before(rdram());
    call(s53::scene53_entry_signal_panel_address, {caller, object_array});
    EXPECT_EQ(unexpected_changes(before, {{panel + 0x92, 2}}), "");
    EXPECT_EQ(mem.u16(panel + 0x92), 1u);
    mem.write_u32(game_state + 0x1100, 0);
    // Taken after the slot is emptied, so the test's own write is not counted. With 0 in the slot
    // the entry must write nothing, not even at an offset from address 0.
    testbench::MemorySnapshot none(rdram());
    call(s53::scene53_entry_signal_panel_address, {caller, object_array});
    EXPECT_EQ(unexpected_changes(none, {}), "");
    mem.write_u32(caller + 0x1C, 0);
}

}  // namespace
