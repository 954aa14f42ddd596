// The creature's life on the task walk: its start and wake-up on flags 318
// and 320, the watch, attack and swing against the player, the flight from
// the main actor, three stuns it recovers from, the fourth hit past the
// level's limit of 3, the flicker, the vanishing and the end with its
// registry entry removed.
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"

namespace {

using namespace scene41_test;
namespace cr = scene41_test::creature;

class Scene41CreatureScenario : public Scene41Test {
protected:
    // Frames until the creature's handler is `state`; fails after `limit` frames.
    void until(uint32_t task, uint32_t state, int limit, const char* what) {
        for (int f = 0; f < limit && handler(task) != state; ++f) frame();
        ASSERT_EQ(handler(task), state) << what;
    }
    bool registered(uint32_t object) const {
        for (uint32_t s = 0x801BEB50; s < 0x801BEB50 + 3 * 16; s += 16)
            if (mem.u32(s) == object) return true;
        return false;
    }
};

TEST_F(Scene41CreatureScenario, FromWakeUpToRemoval) {
    mem.write_u8(game_state + 0x1D, 0);  // level 0: push 40, hit limit 3
    more->rng.script_returns({}, 17);
    place_player(0.0f, 0.0f, 200.0f);
    const int16_t ahead =
        static_cast<int16_t>(call(s6::atan2_13bit_address, {testbench::F32{0.0f}, testbench::F32{200.0f}}).v0_s32());
    const testbench::SceneActor c = creature(cr::start, 13, 0.0f, 0.0f, ahead);
    frame();
    ASSERT_EQ(services->actor.calls().size(), 1u);
    EXPECT_EQ(var_u32(var::hit_limit), 3u);
    EXPECT_EQ(var_u32(var::creature_task), c.task);
    // The actor preparation hands over to the behaviour.
    mem.write_u8(c.task + 0x63, 1);
    mem.write_u32(c.task + 0x1C, cr::wait_318);

    // Wake-up.
    frames(5);
    EXPECT_EQ(handler(c.task), cr::wait_318);
    set_flag(318);
    until(c.task, cr::wait_touch, 90, "80 frames after flag 318");
    EXPECT_EQ(a3s(more->positional), std::vector<uint32_t>{1640});
    services->animate_model_ended.script_returns({1}, 0);
    until(c.task, cr::wait_320, 170, "a collision, then 160 frames");
    frames(3);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(c.records[0] + 0x12)), 4096);
    set_flag(320);
    until(c.task, cr::watch, 3, "flag 320, the activation");
    EXPECT_TRUE(registered(c.parts[0]));

    // Watch, face, await contact, ready, attack with a hit, cool-down, swing, pause, watch.
    mem.write_u16(c.records[0] + 0x12, static_cast<uint16_t>(ahead));
    place_player(0.0f, 0.0f, 100.0f);
    until(c.task, cr::face_player, 2, "between 54 and 162");
    until(c.task, cr::await_contact, 40, "facing the player");
    services->animate_model_ended.script_returns({1}, 0);
    until(c.task, cr::ready, 2, "a collision");
    EXPECT_EQ(mem.u16(c.task + 0x94), 145);
    place_player(0.0f, 0.0f, 60.0f);
    until(c.task, cr::attack, 2, "the player within 72");
    part_point[0] = 0.0f;
    part_point[1] = 0.0f;
    part_point[2] = 55.0f;
    frame();
    EXPECT_EQ(push->calls().size(), 1u) << "the strike hit";
    mem.write_u8(c.records[6] + 0x6A, 1);
    until(c.task, cr::cool_down, 2, "the end of the strike");
    mem.write_u32(c.task + 0x30, 0x08);
    until(c.task, cr::swing, 2, "hit bit 0x08");
    mem.write_u32(c.task + 0x30, 0);
    until(c.task, cr::pause_then_roam, 2, "the end of the swing");
    mem.write_u8(c.records[6] + 0x6A, 0);
    until(c.task, cr::watch, 70, "the pause");

    // The main actor comes within 60: the flight, back to the watch.
    const uint32_t big = main_actor(0.0f, -50.0f);
    until(c.task, cr::flee_await_landing, 2, "the main actor within 60");
    mem.write_f32(mem.u32(mem.u32(big + 0x24) + 0x2C) + 0x0C, -500.0f);  // the main actor walks off
    services->animate_model_ended.script_returns({1, 1}, 0);
    until(c.task, cr::flee_await_contact, 2, "landed");
    until(c.task, cr::turn_from_actor, 2, "contact");
    until(c.task, cr::rest_then_face_player, 2, "turned away");
    mem.write_u16(c.records[0] + 0x12, static_cast<uint16_t>(ahead));
    until(c.task, cr::watch, 150, "the rest, then facing the player");

    // Four accepted hits: three stuns it recovers from, the fourth past the limit.
    place_player(0.0f, 0.0f, 200.0f);  // between 162 and 234: the watch turns and keeps its state
    for (int hit = 1; hit <= 4; ++hit) {
        SCOPED_TRACE(hit);
        mem.write_u16(c.records[0] + 0x12, static_cast<uint16_t>(ahead));
        for (int f = 0; f < 135 && handler(c.task) != cr::stunned; ++f) {
            mem.write_u8(var::burst, 1);  // a burst reaches the creature every frame; early ones are dropped
            frame();
        }
        ASSERT_EQ(handler(c.task), cr::stunned);
        EXPECT_EQ(var_u8(var::hits), hit);
        frames(3);
        EXPECT_EQ(handler(c.task), cr::stunned) << "until the body settles";
        EXPECT_EQ(var_u8(var::stunned), 1);
        EXPECT_EQ(mem.u8(c.records[1] + 0x49), 180);
        services->animate_model_ended.script_returns({1}, 0);
        if (hit < 4) {
            until(c.task, cr::recover, 2, "recovers while the hits do not pass the limit");
            until(c.task, cr::watch, 2, "facing the player");
            EXPECT_EQ(var_u8(var::stunned), 0);
            EXPECT_EQ(var_u8(var::follow_camera), 1);
        } else {
            until(c.task, cr::flicker, 2, "past the limit");
        }
        EXPECT_EQ(mem.u8(c.records[1] + 0x49), 255);
    }
    std::vector<uint32_t> hit_sounds;
    for (uint32_t s : a0s(more->sound_alt))
        if (s == 1403 || s == 633) hit_sounds.push_back(s);
    EXPECT_EQ(hit_sounds, (std::vector<uint32_t>{1403, 1403, 1403, 1403, 633}));

    // Flicker, vanish, end.
    more->flicker.script_returns({0, 0, 0}, 1);
    until(c.task, cr::vanish, 5, "the flicker's end");
    frame();
    EXPECT_EQ(handler(c.task), cr::end);
    EXPECT_EQ(var_u8(var::gone), 1);
    EXPECT_EQ(var_u32(var::creature_task), 0u);
    EXPECT_FALSE(registered(c.parts[0]));
    frame();
    EXPECT_EQ(handler(c.task), retire_actor);
    retire(c.task);
}

}  // namespace
