// The scripted events: the duel actor's set-up marks game_state +0xBA2 from
// its first frame and becomes an actor (mode 2, byte 3) once the player and
// its bank are ready, its script state hands over to the battle start; the
// flag-499 event mirrors the camera while its script runs and then asks for
// mode 16 / scene 240 every frame; the flag-578 event starts only while the
// flag is clear and sets it first; the trigger states wait for the slots and
// trigger B asks for scene 97 every frame once its script has ended.
#include <gtest/gtest.h>

#include "scene53_fixture.h"

namespace {

using namespace scene53_test;

class Scene53Events : public Scene53Test {
protected:
    std::vector<uint32_t> request(size_t i) const {
        const auto& c = more->mode.calls().at(i);
        return {c.a0, c.a1, c.a2, c.a3, c.stack[0]};
    }
};

TEST_F(Scene53Events, DuelActorMarksEveryFrameAndBecomesAnActorWhenThePlayerAndBankAreReady) {
    const uint32_t t = spawn(s53::scene53_duel_actor_setup_address);
    mem.write_u16(spawn_record(t) + 0x02, 0x1A2);
    player_ready(false);
    frame();
    EXPECT_EQ(mem.u8(game_state + 0xBA2), 1u);
    EXPECT_TRUE(services->bank.calls().empty());
    player_ready();
    services->bank.script_returns({0}, 1);
    mem.write_u8(game_state + 0xBA2, 0);
    frame();
    EXPECT_EQ(mem.u8(game_state + 0xBA2), 1u);
    EXPECT_TRUE(services->actor.calls().empty());
    frame();
    ASSERT_EQ(services->actor.calls().size(), 1u);
    const auto& a = services->actor.calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{a.a0, a.a1, a.a2, a.a3, a.stack[0]}),
              (std::vector<uint32_t>{t, 0x1A2, 2, 3, s53::scene53_combat_event_init_address}));
    EXPECT_EQ(services->bank.calls().back().a1, retire_actor);
    EXPECT_EQ(mem.u32(t + 0x18), actor_handler_a);
    EXPECT_EQ(mem.u32(t + 0x20), actor_handler_c);
}

TEST_F(Scene53Events, DuelActorRunsItsScriptThenStartsTheBattle) {
    const uint32_t t = spawn(s53::scene53_duel_actor_run_script_address);
    scripts->run.script_returns({0, 1}, 0);
    frame();
    EXPECT_EQ(handler(t), s53::scene53_duel_actor_run_script_address);
    frame();
    EXPECT_EQ(handler(t), s53::scene53_combat_event_start_combat_address);
    EXPECT_EQ(scripts->run.calls().at(0).a0, t);
}

TEST_F(Scene53Events, Flag499EventMirrorsTheCameraThenAsksForScene240EveryFrame) {
    camera_at(1.5f, -2.0009f, 3.25f, -40.1234f, 0.0004f, 612.5f);
    const uint32_t t = spawn(s53::scene53_flag499_event_run_script_address);
    scripts->run.script_returns({0, 1}, 0);
    frame();
    const int32_t expected[6] = {1500, -2000, 3250, -40123, 0, 612500};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(mirror(i), expected[i]) << i;
    frame();
    EXPECT_EQ(handler(t), s53::scene53_flag499_event_leave_address);
    EXPECT_TRUE(more->mode.calls().empty());
    frames(3);
    ASSERT_EQ(more->mode.calls().size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(request(i), (std::vector<uint32_t>{16, 240, 0, 1, 0}));
    EXPECT_EQ(handler(t), s53::scene53_flag499_event_leave_address);
}

TEST_F(Scene53Events, Flag578EventStartsOnlyWhileTheFlagIsClearAndSetsItFirst) {
    const uint32_t partner = parked();
    mem.write_u32(game_state + 0x40, partner);
    const uint32_t t = spawn(s53::scene53_flag578_event_setup_address);
    player_ready(false);
    frame();
    EXPECT_TRUE(scripts->init.calls().empty());
    EXPECT_FALSE(flag(578));
    player_ready();
    frame();
    EXPECT_TRUE(flag(578));
    ASSERT_EQ(scripts->init.calls().size(), 1u);
    EXPECT_EQ(scripts->init.calls()[0].a0, t);
    EXPECT_EQ(scripts->init.calls()[0].a1, 0x8024F414u);
    EXPECT_EQ(mem.u32(game_state + 0x10A0), partner);
    EXPECT_EQ(handler(t), s53::scene53_flag578_event_wait_slots_address);
    retire(t);
    // A second event task finds the flag set and stays in its set-up for good.
    const uint32_t again = spawn(s53::scene53_flag578_event_setup_address);
    frames(3);
    EXPECT_EQ(handler(again), s53::scene53_flag578_event_setup_address);
    EXPECT_EQ(scripts->init.calls().size(), 1u);
}

TEST_F(Scene53Events, WaitStatesMoveOnOnceTheSlotsAreReady) {
    struct Case {
        uint32_t state, next;
    };
    const Case cases[] = {
        {s53::scene53_flag578_event_wait_slots_address, s53::scene53_flag578_event_run_address},
        {s53::scene53_trigger_a_wait_slots_address, s53::scene53_proximity_event_a_run_address},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const uint32_t t = spawn(c.state);
        scripts->ready.script_returns({0, 0}, 1);
        frames(2);
        EXPECT_EQ(handler(t), c.state);
        frame();
        EXPECT_EQ(handler(t), c.next);
        retire(t);
    }
}

TEST_F(Scene53Events, TriggerBAsksForScene97EveryFrameAfterItsScriptAndKeepsMirroring) {
    const uint32_t t = spawn(s53::scene53_trigger_b_run_script_address);
    scripts->run.script_returns({0}, 1);
    camera_at(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f);
    frame();
    EXPECT_TRUE(more->mode.calls().empty());
    EXPECT_EQ(mirror(5), 6000);
    frame();
    camera_at(-1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 7.5f);
    frame();
    ASSERT_EQ(more->mode.calls().size(), 2u);
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(request(i), (std::vector<uint32_t>{16, 97, 1, 6, 2}));
    EXPECT_EQ(mirror(0), -1000);
    EXPECT_EQ(mirror(5), 7500);
    EXPECT_EQ(scripts->run.calls().size(), 3u);
    EXPECT_EQ(handler(t), s53::scene53_trigger_b_run_script_address);
    EXPECT_EQ(mem.u16(game_state + 0x02), 0u);
}

TEST_F(Scene53Events, TheFlag578IdleChangesNothing) { expect_does_nothing(s53::scene53_flag578_event_idle_address); }

}  // namespace
