// The shaking-camera, falling-object and reveal states: member 1's walk,
// sound and early shake at frame 6 and its fixed view at 36; member 2's drift
// for 60 frames, its eye-x shake until the message ends and its exit with
// sound 411; the counter guards (4096 -> 4081, 4095 -> 3840, 4096 -> 3841);
// member 5 leaving without a fixed view; the falls (y0, y0 - p, y0 - 3p), the
// drop's environment values, the burst's twelve effects and A's new mark; the
// reveal's fifteen or ten effects, objects 3 and 4 and B's action; member 3's
// drift, shake and fixed view; the cuts (tag text, tag, float +0x38) of
// members 4 to 6 and member 6's drift for 30 frames.
#include <gtest/gtest.h>

#include "scene147_fixture.h"

namespace {

using namespace scene147_test;

class Scene147Shaking : public Scene147Test {
protected:
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> out;
        for (const auto& c : services->sound.calls()) out.push_back(c.a0);
        return out;
    }
    void busy() { mem.write_u32(testbench::scene_modules::current_message, 0x80246000); }
    uint8_t env(uint32_t offset) const { return mem.u8(game_state + 0xF20 + offset); }
    void set_env(uint32_t offset, uint8_t v) { mem.write_u8(game_state + 0xF20 + offset, v); }
};

TEST_F(Scene147Shaking, MemberOneWalksBAndShakesBeforeTheCutFromFrame6) {
    set_block({0, 10, 0, 0, 0, 0});
    data.floats(0x802483D0, {7.5f, 8.5f});
    const uint32_t t = scene_task(s147::scene147_shake_start_address);
    frames(6);  // d = 0..5: cut and drift only (the drifts are 0.0)
    EXPECT_EQ(block(1), 10.0f);
    EXPECT_TRUE(more->walk.calls().empty());
    services->camera.clear_calls();
    frame();  // d = 6
    EXPECT_EQ(moves(more->walk, false), (std::vector<Move>{{actor_b, point(31), 0}}));
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{410}));
    EXPECT_EQ(testbench::camera_request(services->camera.calls()[0]).eye[1], 10.5f);  // raised before the cut
    frame();  // d = 7
    EXPECT_EQ(block(1), 10.0f);
    frames(28);  // d = 8..35
    EXPECT_EQ(handler(t), s147::scene147_shake_start_address);
    services->camera.clear_calls();
    frame();  // d = 36
    EXPECT_EQ(camera_tags(), (std::vector<uint32_t>{1225, 1245}));
    EXPECT_EQ((std::vector<float>{block(0), block(1), block(2), block(3), block(4), block(5)}),
              (std::vector<float>{-14.0f, 8.0f, -15.0f, 7.5f, 8.5f, -32.5f}));
    EXPECT_EQ(handler(t), s147::scene147_shake_drift_address);
    EXPECT_EQ(sounds().size(), 1u);
    retire(t);
}

TEST_F(Scene147Shaking, MemberTwoDrifts60FramesShakesEyeXAndLeavesWhenTheMessageEnds) {
    data.f64(0x80248420, 1.0);
    data.f64(0x80248450, 0.25);
    data.f64(0x80248458, -0.25);
    set_block({0, 0, 0, 0, 0, 0});
    busy();
    const uint32_t t = scene_task(s147::scene147_shake_drift_state_2_address);
    mem.write_f32(t + 0x94, 3.0f);
    frames(100);
    EXPECT_EQ(block(0), 60.0f);  // 60 drifts; the shakes cancel in pairs
    EXPECT_EQ(handler(t), s147::scene147_shake_drift_state_2_address);
    end_message();
    frame();  // d = 100, even: + 0.25
    EXPECT_EQ(block(0), 60.25f);
    EXPECT_EQ(handler(t), s147::scene147_drop_object5_state_address);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{411}));
    EXPECT_EQ(mem.f32(t + 0x94), 0.0f);
    EXPECT_EQ(mem.u16(t + 0x3C), 0u);
    EXPECT_EQ(testbench::camera_request(services->camera.calls()[0]).f2, 58.5f);
    retire(t);
}

TEST_F(Scene147Shaking, TheCounterGuards) {
    struct Case {
        uint32_t state;
        uint16_t count, stored;
    };
    busy();
    for (const Case& c : {Case{s147::scene147_shake_drift_state_2_address, 4096, 4081},
                          Case{s147::scene147_shake_drift_state_2_address, 4095, 4096},
                          Case{s147::scene147_shake_drift_state_4_address, 4095, 3840},
                          Case{s147::scene147_shake_drift_state_4_address, 4094, 4095},
                          Case{s147::scene147_reveal_burst_state_address, 4096, 3841},
                          Case{s147::scene147_reveal_burst_state_address, 4095, 4096}}) {
        SCOPED_TRACE(c.count);
        const uint32_t t = scene_task(c.state);
        mem.write_u16(t + 0x3C, c.count);
        frame();
        EXPECT_EQ(mem.u16(t + 0x3C), c.stored);
        retire(t);
    }
}

TEST_F(Scene147Shaking, TheMessageStatesLeaveOnTheirConditions) {
    struct Case {
        uint32_t state, next, message, walk_point;
        bool needs_flag;  // else B must stand (asked only once the message is idle)
        float first_eye;  // the block's eye x after the exit (NaN-free marker: 0 when no fixed view)
        uint32_t tag_text, tag;  // every frame's cut, with float +0x38 25.5
    };
    data.floats(0x80248704, {1, 2, 3, 4, 5});
    data.floats(0x80248738, {6, 7, 8, 9, 10, 11});
    const Case cases[] = {
        {s147::scene147_shake_message_state_1_address, s147::scene147_talk_send_b_address, 0x80247244, 0, true, 11.5f,
         0x80247F64, 1916},
        {s147::scene147_shake_message_state_2_address, s147::scene147_shake_drift_state_4_address, 0x8024737C, 29, false,
         -3.0f, 0x80247FDC, 1975},
        {s147::scene147_shake_drift_state_4_address, s147::scene147_drift_start_spin_address, 0, 0, false, 6.0f,
         0x80248018, 2002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        set_block({-3.0f, 0, 0, 0, 0, 0});
        data.f64(0x80248728, 0.0);
        data.f64(0x80248730, 0.0);
        more->moving.script_returns({}, 1);  // B walks
        more->moving.clear_calls();
        services->message.clear_calls();
        more->walk.clear_calls();
        services->camera.clear_calls();
        busy();
        const uint32_t t = scene_task(c.state);
        frames(3);
        ASSERT_EQ(services->camera.calls().size(), 3u);
        for (const auto& call : services->camera.calls()) {
            const testbench::SeenCameraRequest cut = testbench::camera_request(call);
            EXPECT_EQ((std::vector<uint32_t>{cut.tag, cut.number, cut.owner}), (std::vector<uint32_t>{c.tag_text, c.tag, t}));
            EXPECT_EQ(cut.f2, 25.5f);
        }
        EXPECT_TRUE(more->moving.calls().empty() || c.needs_flag);  // B is asked only once the message is idle
        end_message();
        frames(2);
        EXPECT_EQ(handler(t), c.state);  // B never stood
        more->moving.script_returns({}, 0);
        frame();
        EXPECT_EQ(handler(t), c.next);
        EXPECT_EQ(block(0), c.first_eye);
        const std::vector<uint32_t> said = c.message ? std::vector<uint32_t>(1, c.message) : std::vector<uint32_t>();
        EXPECT_EQ(messages(), said);
        if (c.walk_point) {
            EXPECT_EQ(moves(more->walk, false), (std::vector<Move>{{actor_b, point(c.walk_point), 0}}));
        }
        if (c.needs_flag) {
            EXPECT_EQ(moves(more->turn, true), (std::vector<Move>{{actor_b, point(15), 20}}));
        }
        retire(t);
    }
}

// Member 3 on its own doubles: every frame a cut (0x80247DFC, 1586, 35.0)
// of the block, then eye x, eye y, target x, y, z += 0.25, 0.5, -0.25,
// 0.125, -0.5 (eye z unchanged) and eye y += 1.0 on even and -0.75 on odd
// frames. After 30 frames (d = 0..29) the block has moved by 30 drifts and
// 15 shakes of each parity; on d = 30 the fixed view of the six floats at
// 0x802485C0, the counter and the falling speed at 0, the burst state next.
TEST_F(Scene147Shaking, MemberThreeDriftsAndShakesThirtyFramesThenSetsItsFixedView) {
    data.f64(0x80248588, 0.25);
    data.f64(0x80248590, 0.5);
    data.f64(0x80248598, -0.25);
    data.f64(0x802485A0, 0.125);
    data.f64(0x802485A8, -0.5);
    data.f64(0x802485B0, 1.0);
    data.f64(0x802485B8, -0.75);
    data.floats(0x802485C0, {21.0f, 22.0f, 23.0f, 24.0f, 25.0f, 26.0f});
    set_block({1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f});
    const uint32_t t = scene_task(s147::scene147_shake_drift_state_3_address);
    mem.write_f32(t + 0x94, 3.0f);
    frames(30);
    EXPECT_EQ(handler(t), s147::scene147_shake_drift_state_3_address);
    EXPECT_EQ((std::vector<float>{block(0), block(1), block(2), block(3), block(4), block(5)}),
              (std::vector<float>{8.5f, 20.75f, 3.0f, -3.5f, 8.75f, -9.0f}));
    ASSERT_EQ(services->camera.calls().size(), 30u);
    const testbench::SeenCameraRequest first = testbench::camera_request(services->camera.calls()[0]);
    EXPECT_EQ((std::vector<uint32_t>{first.tag, first.number, first.owner}), (std::vector<uint32_t>{0x80247DFC, 1586, t}));
    EXPECT_EQ(first.f2, 35.0f);
    EXPECT_EQ((std::vector<float>{first.eye[0], first.eye[1], first.eye[2]}), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(testbench::camera_request(services->camera.calls()[29]).number, 1586u);
    frame();  // d = 30
    EXPECT_EQ(handler(t), s147::scene147_effect_burst_state_address);
    EXPECT_EQ((std::vector<float>{block(0), block(1), block(2), block(3), block(4), block(5)}),
              (std::vector<float>{21.0f, 22.0f, 23.0f, 24.0f, 25.0f, 26.0f}));
    EXPECT_EQ(mem.u16(t + 0x3C), 0u);
    EXPECT_EQ(mem.f32(t + 0x94), 0.0f);
    retire(t);
}

// Member 6 while its message runs: eye x += 0.25 and eye y += -0.125 on
// d = 0..29 only, and eye y's shake of +0.5 / -0.5 on every frame: after 35
// frames (18 even, 17 odd) eye x is 1 + 7.5, eye y 2 - 3.75 + 0.5; the other
// four floats stay.
TEST_F(Scene147Shaking, MemberSixDriftsEyeXAndYForThirtyFramesAndShakesOn) {
    data.f64(0x80248728, 0.25);
    data.f64(0x80248730, -0.125);
    set_block({1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f});
    busy();
    const uint32_t t = scene_task(s147::scene147_shake_drift_state_4_address);
    frames(30);
    EXPECT_EQ((std::vector<float>{block(0), block(1)}), (std::vector<float>{8.5f, -1.75f}));
    frames(5);
    EXPECT_EQ((std::vector<float>{block(0), block(1), block(2), block(3), block(4), block(5)}),
              (std::vector<float>{8.5f, -1.25f, 3.0f, 4.0f, 5.0f, 6.0f}));
    EXPECT_EQ(handler(t), s147::scene147_shake_drift_state_4_address);
    retire(t);
}

TEST_F(Scene147Shaking, TheDropFallsSetsTheEnvironmentAndLeavesAt45) {
    data.f64(0x80248460, 2.0);
    data.f32(0x80248488, 6.5f);
    const uint32_t t = scene_task(s147::scene147_drop_object5_state_address);
    const uint32_t r5 = scenery(t, 5);
    mem.write_f32(r5 + 0x08, 50.0f);
    std::vector<float> ys;
    for (int i = 0; i < 3; ++i) {
        frame();
        ys.push_back(mem.f32(r5 + 0x08));
    }
    EXPECT_EQ(ys, (std::vector<float>{50.0f, 48.0f, 44.0f}));  // y0, y0 - p, y0 - 3p
    frames(41);  // d = 3..43
    EXPECT_EQ(handler(t), s147::scene147_drop_object5_state_address);
    frame();  // d = 44
    EXPECT_EQ(handler(t), s147::scene147_drop_object5_state_address);
    set_env(0x0F, 0x5A);
    frame();  // d = 45
    EXPECT_EQ(handler(t), s147::scene147_move5_and_spawn_address);
    const uint8_t expected[] = {57, 2, 3, 253, 97, 14, 1, 1, 127, 254, 138, 15, 33, 0xA6, 0xF4};
    for (uint32_t i = 0; i < 15; ++i) EXPECT_EQ(env(i), expected[i]) << i;
    EXPECT_EQ(env(0x0F), 0x5Au);
    EXPECT_EQ((std::vector<int>{env(0x12), env(0x13), env(0x14), env(0x15)}), (std::vector<int>{0, 0, 0, 160}));
    EXPECT_EQ(mem.f32(game_state + 0x29C), 5.0f);
    EXPECT_EQ(mem.f32(game_state + 0x2A0), 700.0f);
    EXPECT_EQ((std::vector<float>{block(0), block(1)}), (std::vector<float>{8.5f, 2.0f}));
    EXPECT_EQ(mem.f32(t + 0xA0), 6.5f);
    retire(t);
}

TEST_F(Scene147Shaking, TheBurstSpawnsTwelveEffectsAndPutsAOnANewMark) {
    data.f64(0x802485D8, 1.0);
    const uint32_t t = scene_task(s147::scene147_effect_burst_state_address);
    const uint32_t r6 = scenery(t, 6);
    frames(3);
    EXPECT_EQ(mem.f32(r6 + 0x08), -3.0f);  // 0, -1, -3
    frames(42);  // d = 3..44
    EXPECT_EQ(handler(t), s147::scene147_effect_burst_state_address);
    frame();  // d = 45
    EXPECT_EQ(handler(t), s147::scene147_pan_and_spawn_b_address);
    EXPECT_EQ(more->effect_a.calls().size(), 12u);
    EXPECT_EQ(more->place.calls().at(0).a0, actor_a);
    EXPECT_EQ(float_of(more->place.calls()[0].a1), 8.0f);
    EXPECT_EQ(float_of(more->place.calls()[0].a3), -138.0f);
    EXPECT_EQ(more->yaw.calls().at(0).a1, 3913u);
    EXPECT_EQ(moves(more->walk, false), (std::vector<Move>{{actor_a, point(10), 0}}));
    EXPECT_EQ(mem.u8(object_of(t, 6) + 0x22), 1u);  // the frame-64 hide never comes
    retire(t);
}

TEST_F(Scene147Shaking, TheRevealRequestsFifteenOrTenEffectsAndShowsObjects3And4) {
    for (int32_t expanded : {0, 1}) {
        SCOPED_TRACE(expanded);
        PatchedEntryFake memory{s11::is_memory_expanded_address, s11::is_memory_expanded};
        memory.script_returns({}, expanded);
        more->effect_b.clear_calls();
        more->gesture.clear_calls();
        const uint32_t t = scene_task(s147::scene147_reveal_burst_state_address);
        more->moving.script_returns({}, 1);
        frames(2);  // the message is idle but A never stood: the flag is clear
        EXPECT_EQ(handler(t), s147::scene147_reveal_burst_state_address);
        more->moving.script_returns({}, 0);
        frame();
        EXPECT_EQ(handler(t), s147::scene147_shake_talk_a_address);
        EXPECT_EQ(more->effect_b.calls().size(), expanded ? 10u : 15u);
        EXPECT_EQ(more->effect_b.calls().back().f12, 7.0f);
        EXPECT_EQ(mem.u8(object_of(t, 3) + 0x22), 1u);
        EXPECT_EQ(mem.f32(scenery(t, 3) + 0x0C), 75.0f);
        EXPECT_EQ(mem.u16(scenery(t, 3) + 0x14), 7395u);
        EXPECT_EQ(mem.f32(scenery(t, 4) + 0x04), 99.0f);
        EXPECT_EQ(mem.u16(scenery(t, 4) + 0x14), 386u);
        ASSERT_EQ(more->gesture.calls().size(), 1u);
        EXPECT_EQ(more->gesture.calls()[0].a0, actor_b);
        EXPECT_EQ(more->gesture.calls()[0].a2, 0u);
        EXPECT_EQ(block(0), 4.0f);
        retire(t);
    }
}

}  // namespace
