// The camera sweep as one table of its members (the glide that ends the conversation and the seven sweeps pan tag -> cut tag ->
// next): each issues its pan every frame while the pan moves or is refused,
// and on the frame it completes issues its cut and installs the next member;
// the last one loads the shot block and cuts to it with the counter at 0.
#include <gtest/gtest.h>

#include "scene147_fixture.h"

namespace {

using namespace scene147_test;

class Scene147Sweep : public Scene147Test {};

TEST_F(Scene147Sweep, EachMemberPansUntilCompleteThenCutsAndHandsOver) {
    struct Member {
        uint32_t state, pan, cut, next;
    };
    const Member members[] = {
        {s147::scene147_glide_cut_state_1_address, 1030, 1035, s147::scene147_sweep_and_send_b_address},
        {s147::scene147_sweep_1_address, 1077, 1082, s147::scene147_sweep_2_address},
        {s147::scene147_sweep_2_address, 1095, 1100, s147::scene147_sweep_3_address},
        {s147::scene147_sweep_3_address, 1113, 1118, s147::scene147_sweep_4_address},
        {s147::scene147_sweep_4_address, 1131, 1136, s147::scene147_sweep_5_address},
        {s147::scene147_sweep_5_address, 1149, 1154, s147::scene147_sweep_6_address},
        {s147::scene147_sweep_6_address, 1167, 1172, s147::scene147_sweep_7_address},
        {s147::scene147_sweep_7_address, 1187, 1199, s147::scene147_shake_start_address},
    };
    for (const Member& m : members) {
        SCOPED_TRACE(m.pan);
        const uint32_t t = scene_task(m.state);
        mem.write_u16(t + 0x3C, 9);
        services->camera.clear_calls();
        services->camera.script_returns({1, 2}, 0);  // moving, refused, then complete
        frames(2);
        EXPECT_EQ(handler(t), m.state);
        frame();
        EXPECT_EQ(handler(t), m.next);
        EXPECT_EQ(camera_tags(), (std::vector<uint32_t>{m.pan, m.pan, m.pan, m.cut}));
        const auto pan = testbench::camera_request(services->camera.calls()[0]);
        const auto cut = testbench::camera_request(services->camera.calls()[3]);
        EXPECT_EQ(pan.kind, 2u);
        EXPECT_EQ(pan.target_time, not_given);
        EXPECT_EQ(cut.kind, 1u);
        EXPECT_EQ(cut.eye_time, 0.0f);
        EXPECT_EQ(cut.target_time, 0.0f);
        EXPECT_EQ(pan.owner, t);
        EXPECT_EQ(mem.u16(t + 0x3C), m.pan == 1187 ? 0u : 9u);
        // Only the glide that ends the conversation sends actor A on, to point 4.
        const std::vector<Move> sent = m.pan == 1030 ? std::vector<Move>(1, Move{actor_a, point(4), 0}) : std::vector<Move>();
        EXPECT_EQ(moves(more->walk, false), sent);
        more->walk.clear_calls();
        retire(t);
    }
}

TEST_F(Scene147Sweep, MemberValuesFromThePool) {
    data.floats(0x80248280, {0.75f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f});
    const uint32_t t = scene_task(s147::scene147_sweep_1_address);
    frame();
    const auto pan = testbench::camera_request(services->camera.calls()[0]);
    EXPECT_EQ(pan.eye_time, 0.75f);
    EXPECT_EQ((std::vector<float>{pan.eye[0], pan.eye[1], pan.eye[2]}), (std::vector<float>{1.5f, 13.0f, -3.0f}));
    EXPECT_EQ((std::vector<float>{pan.target[0], pan.target[1], pan.target[2]}), (std::vector<float>{2.5f, 16.0f, 3.5f}));
    const auto cut = testbench::camera_request(services->camera.calls()[1]);
    EXPECT_EQ((std::vector<float>{cut.eye[0], cut.eye[1], cut.eye[2]}), (std::vector<float>{4.5f, 5.5f, 27.5f}));
    EXPECT_EQ((std::vector<float>{cut.target[0], cut.target[1], cut.target[2]}), (std::vector<float>{6.5f, 15.0f, 7.5f}));
    EXPECT_EQ(cut.f2, 35.0f);
    retire(t);
}

TEST_F(Scene147Sweep, TheLastMemberLoadsTheShotBlockAndCutsToIt) {
    data.floats(0x80248390, {-8.25f, 20.5f, 61.0f, 4.75f});
    set_block({1, 2, 3, 4, 5, 6});
    const uint32_t t = scene_task(s147::scene147_sweep_7_address);
    mem.write_u16(t + 0x3C, 33);
    frame();
    EXPECT_EQ((std::vector<float>{block(0), block(1), block(2), block(3), block(4), block(5)}),
              (std::vector<float>{-8.25f, 20.5f, 61.0f, 4.75f, 16.5f, 13.0f}));
    const auto cut = testbench::camera_request(services->camera.calls().at(1));
    EXPECT_EQ(cut.number, 1199u);
    EXPECT_EQ((std::vector<float>{cut.eye[0], cut.eye[1], cut.eye[2], cut.target[0], cut.target[1], cut.target[2]}),
              (std::vector<float>{-8.25f, 20.5f, 61.0f, 4.75f, 16.5f, 13.0f}));
    EXPECT_EQ(mem.u16(t + 0x3C), 0u);
    EXPECT_EQ(handler(t), s147::scene147_shake_start_address);
    retire(t);
}

}  // namespace
