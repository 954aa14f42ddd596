// The scene's entry: eight set pieces from the scenery descriptor keyed
// 0x80000C00, objects 0-6 given bank 1240's entries 0, 1, 2, 4, 4, 3, 3 with
// the module display, the scene colour and their places (3 and 4 hidden),
// object 7 left as created; actors A (type 41) and B (type 283) in the module's
// words, the third task from its descriptor, then the placing state. The next
// scene: 75 with bytes +0x3A6/+0x3A7 = 15/2 when +0x34E is 0, else 194.
#include <gtest/gtest.h>

#include "scene147_fixture.h"

namespace {

using namespace scene147_test;

class Scene147Entry : public Scene147Test {};

TEST_F(Scene147Entry, BuildsTheSetPiecesTheActorsAndTheThirdTask) {
    data.f32(0x80248108, -21.5f);
    data.task_descriptor(0x802467D4, 0x77, 9, s147::scene147_effect_loop_frames_address);
    for (uint32_t i = 0; i < 4; ++i) mem.write_u8(game_state + 0xF32 + i, static_cast<uint8_t>(0xC1 + i));
    more->spawn_actor.script_returns({static_cast<int32_t>(0x80310000u), static_cast<int32_t>(0x80320000u)});
    const uint32_t t = spawn(s147::scene147_start_scene_address);
    frame();
    ASSERT_EQ(object_count(t), 8u);
    struct Piece {
        uint32_t entry;
        bool placed;
        float x, y, z;
        uint8_t visible;
    };
    const Piece pieces[7] = {{0, false, 0, 0, 0, 1},       {1, true, 0, 0, -177.0f, 1}, {2, true, 0, 0, -177.0f, 1},
                             {4, true, 47.0f, 5.0f, 75.0f, 0}, {4, true, -21.5f, 31.0f, 41.0f, 0},
                             {3, true, 0, 82.0f, 0, 1},    {3, true, 0, 82.0f, -50.0f, 1}};
    ASSERT_EQ(more->bank_entry.calls().size(), 7u);
    for (uint32_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const auto& b = more->bank_entry.calls()[i];
        EXPECT_EQ((std::vector<uint32_t>{b.a0, b.a1, b.a2, b.a3}), (std::vector<uint32_t>{t, i, 1240, pieces[i].entry}));
        const uint32_t o = object_of(t, i);
        const uint32_t r = scenery(t, i);
        EXPECT_EQ(mem.u32(o + 0x24), 0x80000C00u);
        EXPECT_EQ(mem.u32(r + 0x24) & 0x400u, 0x400u);
        EXPECT_EQ(mem.u32(r + 0x30), 0x8017AF38u | 0x40000000u);
        EXPECT_EQ(mem.u32(r + 0x4C), 0xC1C2C3C4u);
        if (pieces[i].placed) {
            EXPECT_EQ(mem.f32(r + 0x04), pieces[i].x);
            EXPECT_EQ(mem.f32(r + 0x08), pieces[i].y);
            EXPECT_EQ(mem.f32(r + 0x0C), pieces[i].z);
        }
        EXPECT_EQ(mem.u8(o + 0x22), pieces[i].visible);
    }
    const uint32_t last = scenery(t, 7);  // object 7: no model, no set-up
    EXPECT_EQ(mem.u32(last + 0x30), 0u);
    EXPECT_EQ(mem.u32(last + 0x4C), 0u);
    ASSERT_EQ(more->spawn_actor.calls().size(), 2u);
    EXPECT_EQ(more->spawn_actor.calls()[0].a0, 41u);
    EXPECT_EQ(more->spawn_actor.calls()[1].a0, 283u);
    EXPECT_EQ(mem.u32(actor_a_word), 0x80310000u);
    EXPECT_EQ(mem.u32(actor_b_word), 0x80320000u);
    const uint32_t third = mem.u32(0x80248808);
    ASSERT_NE(third, 0u);
    EXPECT_EQ(mem.u32(third + 0x0C), t);  // a child of the scene task
    EXPECT_EQ(mem.u32(third + 0x1C), s147::scene147_effect_loop_frames_address);
    EXPECT_EQ(handler(t), s147::scene147_place_actors_state_address);
}

TEST_F(Scene147Entry, TheNextSceneFollowsByte34E) {
    mem.write_u8(game_state + 0x34E, 0);
    call(s147::scene147_request_next_scene_address);
    EXPECT_EQ(mem.u8(game_state + 0x3A6), 15u);
    EXPECT_EQ(mem.u8(game_state + 0x3A7), 2u);
    EXPECT_EQ(mem.u16(game_state + 0x04), 75u);
    mem.write_u8(game_state + 0x3A6, 0);
    mem.write_u8(game_state + 0x3A7, 0);
    mem.write_u8(game_state + 0x34E, 1);
    call(s147::scene147_request_next_scene_address);
    EXPECT_EQ(mem.u8(game_state + 0x3A6), 0u);
    EXPECT_EQ(mem.u8(game_state + 0x3A7), 0u);
    EXPECT_EQ(mem.u16(game_state + 0x04), 194u);
    ASSERT_EQ(more->mode.calls().size(), 2u);
    const auto req = [&](size_t i) {
        const auto& c = more->mode.calls()[i];
        return std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3, c.stack[0]};
    };
    EXPECT_EQ(req(0), (std::vector<uint32_t>{15, 75, 1, 6, 2}));
    EXPECT_EQ(req(1), (std::vector<uint32_t>{15, 194, 1, 6, 0}));
}

}  // namespace
