// One variant-1 actor on the walk from its spawner through the distance cue
// and the camera release into the fight (watch, strike, contact hold, turn
// away, rest), then the guard-post override; and the freeze override on a
// variant-8 actor.
#include <algorithm>

#include <gtest/gtest.h>

#include "scene29_fixture.h"

namespace {

using namespace scene29_test::actor_states;

class Scene29Scenario : public scene29_test::Scene29Test {
protected:
    void SetUp() override {
        Scene29Test::SetUp();
        // The actor creation as its contract says for flags 2; the behaviour
        // handler stands in for section 11's actor handler, which installs it.
        services->actor.on_call([this](uint8_t*, zephr_context* c) {
            const uint32_t task = static_cast<uint32_t>(c->r4);
            mem.write_u32(task + 0x64, mem.u32(static_cast<uint32_t>(c->r29) + 0x10));
            mem.write_u32(task + 0x1C, mem.u32(task + 0x64));
        });
        services->actor.script_returns({}, 1);
        contacts({}, {}, 1, 1);  // every armed contact test meets, every model collision reports
        data.f64(0x8024AAC8, 100.0);
    }
    testbench::SceneActor spawned(uint8_t variant) {
        auto a = actor_at(spawner, 0.0f, 0.0f, 0.0f);
        const uint32_t spawn = 0x80566000 + 0x20 * variant;
        mem.write_u32(spawn + 0x10, static_cast<uint32_t>(variant) << 24);
        mem.write_u32(a.task + 0x38, spawn);
        return a;
    }
    // Runs the walk until the actor leaves `state` (at most `limit` frames).
    void run_while(uint32_t task, uint32_t state, int limit) {
        for (int i = 0; i < limit && handler(task) == state; ++i) frame();
    }
    std::vector<uint32_t> states(uint32_t task) {
        std::vector<uint32_t> s;
        for (uint32_t h : trace(task))
            if (s.empty() || s.back() != h) s.push_back(h);
        return s;
    }
};

TEST_F(Scene29Scenario, AVariant1ActorFromSpawnThroughItsCueIntoTheFightAndTheGuardPost) {
    place_player(300.0f, 0.0f, 0.0f);
    auto a = spawned(1);
    frame();
    EXPECT_EQ(handler(a.task), wait_distance);
    EXPECT_EQ(mem.u16(a.task + 0xA2), 128u);
    EXPECT_EQ(mem.u16(a.task + 0xA4), 60u);
    run_while(a.task, wait_distance, 200);
    for (uint32_t s : {camera_in, camera_ready, camera_hold}) run_while(a.task, s, 100);
    run_while(a.task, intro_wait_contact, 10);
    place_player(200.0f, 0.0f, 0.0f);  // in the band that keeps the actor turning
    run_while(a.task, camera_release, 10);
    run_while(a.task, enter_combat, 2);
    frames(3);
    EXPECT_EQ(handler(a.task), choose_approach);
    place_player(100.0f, 0.0f, 0.0f);
    run_while(a.task, choose_approach, 5);
    run_while(a.task, face_player, 200);
    run_while(a.task, ready_attack, 5);
    ASSERT_EQ(handler(a.task), watch_state);
    place_player(0.0f, 0.0f, 60.0f);  // within 72, away from the front point
    run_while(a.task, watch_state, 700);
    ASSERT_EQ(handler(a.task), strike);
    set_events(a, 0x10);
    frame();
    set_events(a, 0);
    run_while(a.task, contact_hold, 5);
    run_while(a.task, turn_away, 200);
    run_while(a.task, rest_state, 600);
    EXPECT_EQ(handler(a.task), choose_approach);
    set_flag(104);
    frames(3);

    const std::vector<uint32_t> expected{spawner,     wait_distance, camera_in,   camera_ready, camera_hold,
                                         intro_wait_contact, camera_release, enter_combat, choose_approach, face_player,
                                         ready_attack, watch_state, strike,      contact_hold, turn_away,
                                         rest_state,  choose_approach, take_post, guard_post};
    std::vector<uint32_t> seen = states(a.task);
    seen.insert(seen.begin(), spawner);
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(flag(104));
    EXPECT_EQ(mem.u16(game_state + 0x194), 2u);
    EXPECT_EQ(mem.u8(game_state + 0x434), 4u);
    EXPECT_EQ(mem.u8(0x8021B0E4), 1u) << "the fight set the ring flag again";
}

TEST_F(Scene29Scenario, TheFreezeOverrideTakesAVariant8ActorOutOfItsFight) {
    place_player(100.0f, 0.0f, 0.0f);
    auto b = spawned(8);
    frame();
    EXPECT_EQ(handler(b.task), 0x80246828u);
    frame();
    EXPECT_EQ(handler(b.task), pan_to_actor);
    for (int i = 0; i < 400 && handler(b.task) != enter_combat; ++i) frame();
    frame();
    EXPECT_EQ(handler(b.task), choose_approach);
    mem.write_u8(game_state + 0x435, 1);
    frames(3);
    EXPECT_EQ(handler(b.task), frozen);
    const auto s = states(b.task);
    EXPECT_NE(std::find(s.begin(), s.end(), freeze), s.end());
}

}  // namespace
