// Section 47 on the task walk: the entry task with three hazard clusters
// (one of them dormant) while the camera moves, and the whole opponent
// encounter from its set-up to the fight.
#include <vector>

#include <gtest/gtest.h>

#include "scene47_fixture.h"

namespace {

using namespace scene47_test;

class Scene47Scenario : public Scene47Test {};

TEST_F(Scene47Scenario, EachFrameTheNearestActiveClusterSteersTheSound) {
    data.f32(0x80246A30, 9000.0f);
    data.f32(0x80246A34, 9000.0f);
    spawn(s47::scene47_init_sound_distance_address, 20);  // runs before the clusters
    const uint32_t a = placed(0x80241FE0, 1000, 0, 0, 0);   // at (100, 0, 0)
    const uint32_t b = placed(0x80241FE0, -1000, 0, 0, 1);  // at (-100, 0, 0)
    const uint32_t dormant = placed(0x80241FE0, 0, 0, 0, 2);
    camera_eye(0.0f, 0.0f, 0.0f);
    frames(2);  // the set-ups, then the first updates
    for (uint32_t t : {a, b, dormant}) ASSERT_EQ(handler(t), 0x80242BE0u);
    struct Step {
        float eye_x;
        float nearest;   // the variable after the frame
        float steer_x;   // the point of the frame's last volume update
    };
    const Step steps[] = {{90.0f, 10.0f, 100.0f}, {-60.0f, 40.0f, -100.0f}, {0.0f, 100.0f, 100.0f}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.eye_x);
        camera_eye(s.eye_x, 0.0f, 0.0f);
        more->level.clear_calls();
        frame();
        EXPECT_EQ(mem.f32(nearest), s.nearest) << "the dormant cluster at the eye's side never counts";
        ASSERT_FALSE(more->level.calls().empty());
        EXPECT_EQ(more->level.calls().back().f12, s.steer_x);
        EXPECT_LE(more->level.calls().size(), 2u);
    }
    EXPECT_EQ(a0s(services->sound), (std::vector<uint32_t>{416, 416})) << "each active cluster starts it once";
}

TEST_F(Scene47Scenario, TheOpponentEncounterFromItsSetupToTheFight) {
    testbench::SceneActor rival = actor(s47::scene47_barrier_idle_address, 1);
    mem.write_u16(rival.task + 0x28, static_cast<uint16_t>(mem.u16(rival.task + 0x28) | 2));
    more->mover.script_returns({}, static_cast<int32_t>(rival.task));
    more->fight.script_returns({0}, 1);
    data.point(0x80244430, 1.0f, 0.0f, 1.0f);
    data.point(0x8024443C, 2.0f, 0.0f, 2.0f);
    data.point(0x80244448, 3.0f, 0.0f, 3.0f);
    data.f32(0x80246BE8, 480.0f);
    more->camera_move.script_returns({1, 1}, 0);
    place_player(-200.0f, 480.0f);
    const uint32_t t = spawn(0x802435B8);
    auto arrived = [&] { mem.write_u8(rival.task + 0x91, 0); };
    int f = 0;
    auto until = [&](uint32_t state, int limit) {
        for (int i = 0; i < limit && handler(t) != state; ++i, ++f) frame();
        return handler(t) == state;
    };
    ASSERT_TRUE(until(s47::scene47_opponent_turn_camera_address, 5));
    ASSERT_TRUE(until(s47::scene47_opponent_start_talk_address, 10)) << "count 2, then two moving frames";
    const int talk_start = f;
    ASSERT_TRUE(until(s47::scene47_opponent_talk_address, 100));
    EXPECT_EQ(f - talk_start, 61) << "counts 0..60";
    EXPECT_EQ(current_message(), 0x802444D0u);
    // The opponent stands still at A: it is sent on to B once, then counts its frames there.
    arrived();
    frame();
    EXPECT_EQ(mem.f32(rival.task + 0x98), 2.0f);
    EXPECT_EQ(mem.u16(t + 0x3C), 1);
    arrived();
    frames(3);
    EXPECT_EQ(mem.u16(t + 0x3C), 4);
    // A new message state sends it back to A and restarts the count.
    mem.write_u8(0x8008EE83, 1);
    frame();
    EXPECT_EQ(mem.f32(rival.task + 0x98), 1.0f);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    mem.write_u8(0x8008EE83, 0);
    end_message();
    frame();
    EXPECT_EQ(handler(t), s47::scene47_opponent_prepare_address);
    EXPECT_EQ(mem.f32(rival.task + 0x98), 3.0f);
    ASSERT_TRUE(until(s47::scene47_opponent_start_fight_address, 300));
    frames(2);  // refused once, then taken
    EXPECT_EQ(handler(t), s47::scene47_opponent_idle_address);
    EXPECT_EQ(mem.u16(gs + 0x3A4), 368);
    EXPECT_EQ(mem.u8(gs + 0xBA2), 0);
    EXPECT_EQ(mem.f32(player_record + 4), -240.0f);
    EXPECT_EQ(more->fight.calls().size(), 2u);
}

}  // namespace
