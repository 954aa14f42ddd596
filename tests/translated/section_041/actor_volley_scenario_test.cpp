// The large actor's volley on the task walk, with the creature gone: the
// director picks the volley by its rings, the marker point and the volley
// bit; the aim, the wind-up and the four throws; the four arcing projectiles
// launched from part 6, rising, marking the player's place at their apex and
// diving onto it; their impact bursts pushing the player who stands there;
// each slot going 1, 2, 0; and the actor's touch, rest and return to the
// director with the marker shown.
#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"

namespace {

using namespace scene41_test;

constexpr uint32_t director = 0x8024564C, volley_aim = 0x80247FEC, windup = 0x80248280, fire = 0x80248484,
                   await_touch = 0x80248738, rest = 0x802487AC, volley_end = 0x80248860;
constexpr uint32_t rise = 0x8024AF84, dive = 0x8024B2FC;
constexpr uint32_t parked = 0x80240C38;

class Scene41VolleyScenario : public Scene41Test {
protected:
    void SetUp() override {
        Scene41Test::SetUp();
        widen_pools();
        descriptors_make_tasks();
        write_bank(3, 0x0003, 0x1003, 8);
        write_bank(976, 0x03D0, 0x13D0, 12);
        data.task_descriptor(0x80258EB8, 0x4102, 3, 0x8024AAEC);
        data.f32(0x8025C594, 2500.0f);  // the marker test with the creature gone: within 50
        data.f32(0x8025C63C, 0.5f);
        data.f32(0x8025C640, 12.0f);
        data.f32(0x8025C644, 0.75f);
        data.f64(0x8025C648, 0.5);
        data.f64(0x8025C650, 0.05);
        for (uint32_t a : {0x8025C658u, 0x8025C660u, 0x8025C668u, 0x8025C670u}) data.f64(a, 0.1);
        data.f32(0x8025C678, 1.0f);
        data.f64(0x8025C680, 1.0);
        data.f64(0x8025C688, 0.05);
        data.f32(0x8025C690, 2.0f);
        more->rng.script_returns({}, 5);
    }
    // What moves a flying projectile (its motion handler in the game): object 0 by the velocity; rising, the
    // vertical speed falls by 1.0 a frame.
    void move_projectiles() {
        for (uint32_t t : made_tasks) {
            const uint32_t h = handler(t);
            if (h != rise && h != dive) continue;
            const uint32_t o0 = scenery(t, 0);
            for (uint32_t i = 0; i < 3; ++i) mem.write_f32(o0 + 4 + 4 * i, mem.f32(o0 + 4 + 4 * i) + mem.f32(t + 0x40 + 4 * i));
            if (h == rise) mem.write_f32(t + 0x44, mem.f32(t + 0x44) - 1.0f);
        }
    }
    uint8_t slot_state(uint32_t n) const { return mem.u8(var::projectile_slots + 20 * n); }
};

TEST_F(Scene41VolleyScenario, FromTheDirectorThroughFourProjectilesAndTheirBurstsToTheDirector) {
    mem.write_u8(var::gone, 1);
    mem.write_u16(game_state + 0x30, 1);  // the volley bit
    place_player(0.0f, 200.0f, 250.0f);
    data.floats(0x8025C70C, {0.0f, 200.0f, 240.0f, 0.0f});  // the marker point, 10 from the player
    for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera_record + 0x30 + 4 * i, 500.0f);
    part_point[0] = 0.0f;
    part_point[1] = 230.0f;
    part_point[2] = 20.0f;
    const int16_t ahead =
        static_cast<int16_t>(call(s6::atan2_13bit_address, {testbench::F32{0.0f}, testbench::F32{240.0f}}).v0_s32());
    const testbench::SceneActor a = creature(director, 8, 0.0f, 0.0f, ahead);
    mem.write_u32(var::actor_task, a.task);

    std::vector<uint32_t> actor_states{handler(a.task)};
    std::map<uint32_t, std::vector<uint8_t>> slot_history;  // each slot's states as they change
    bool touched = false;
    int frames_run = 0;
    for (; frames_run < 600; ++frames_run) {
        move_projectiles();
        frame();
        const uint32_t h = handler(a.task);
        if (h != actor_states.back()) actor_states.push_back(h);
        if (h == await_touch && !touched) {
            services->animate_model_ended.script_returns({1}, 0);  // the body comes to rest
            touched = true;
        }
        if (h == director && actor_states.size() > 1) mem.write_u32(a.task + 0x1C, parked);  // held from here on
        for (uint32_t n = 0; n < 4; ++n) {
            std::vector<uint8_t>& seen = slot_history[n];
            if (seen.empty() || seen.back() != slot_state(n)) seen.push_back(slot_state(n));
        }
        if (made_tasks.size() == 4 && std::all_of(made_tasks.begin(), made_tasks.end(), [&](uint32_t t) {
                return mem.u32(t + 0x24) == 0;
            }))
            break;
    }
    ASSERT_LT(frames_run, 600) << "the bursts ended";
    EXPECT_EQ(actor_states, (std::vector<uint32_t>{director, volley_aim, windup, fire, await_touch, rest, volley_end,
                                                   director, parked}));
    EXPECT_EQ(var_u32(var::marker), 1u) << "the marker shown again";
    EXPECT_EQ(var_u8(var::follow_camera), 1) << "the follow camera given back";
    ASSERT_EQ(made_tasks.size(), 4u);
    for (uint32_t n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(slot_history[n], (std::vector<uint8_t>{0, 1, 2, 0}));
        EXPECT_EQ(mem.u16(made_tasks[n] + 0x90), n);
        EXPECT_EQ(mem.u16(made_tasks[n] + 0x9A), n);
        EXPECT_EQ(static_cast<int32_t>(mem.u32(var::projectile_slots + 20 * n + 12)), 250) << "the player's z";
    }
    // Each projectile's flight sound at its apex and its impact sound on landing, by the variants 0..3.
    std::vector<uint32_t> sounds = a0s(more->sound_alt);
    std::vector<uint32_t> flights, impacts;
    for (uint32_t id : sounds) {
        if (id >= 1738 && id <= 1741) flights.push_back(id);
        if (id >= 1399 && id <= 1402) impacts.push_back(id);
    }
    EXPECT_EQ(flights, (std::vector<uint32_t>{1738, 1739, 1740, 1741}));
    EXPECT_EQ(impacts, (std::vector<uint32_t>{1399, 1400, 1401, 1402}));
    EXPECT_EQ(sounds.size(), 8u);
    EXPECT_FALSE(push->calls().empty()) << "the player at the landing point is pushed by the bursts";
    // The first projectile publishes its position before each dive step: the last one within a step of the point.
    EXPECT_GT(mem.f32(var::volley + 8), 250.0f - 12.0f);
    EXPECT_LT(mem.f32(var::volley + 8), 250.0f);
}

}  // namespace
