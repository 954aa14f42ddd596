// The module's three tasks on the real walk: the module task, the two-object
// task and the three-object task hand game flags 1 to 4 on in their order,
// and the barrier follows flag 4; with flag 3 set on entry nothing starts.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "scene26_fixture.h"

namespace {

using namespace scene26_test;

constexpr uint32_t entry = 0x802408F0;
constexpr uint32_t idle = 0x80240F00;
constexpr uint32_t pair_setup = 0x80240FE8;
constexpr uint32_t pair_wait_end = 0x802415D8;
constexpr uint32_t trio_setup = 0x8024160C;
constexpr uint32_t colour_cycle = 0x802425F4;
constexpr uint32_t barrier_setup = 0x80242780;
constexpr uint16_t module_type = 7;

class Scene26Scenario : public Scene26Test {
protected:
    void SetUp() override {
        Scene26Test::SetUp();
        write_bank(module_type, 0x0707, 0x1707);
        data.object_descriptor(0x80164F30, 0x0526, 0x20, 0x0003, 1);
        make_scene_parents();
        data.task_descriptor(0x80245D7C, 0x61, 6, pair_setup);
        data.task_descriptor(0x80245D68, 0x60, 5, trio_setup);
        data.task_descriptor(0x80245DA4, 0x62, 7, barrier_setup);
        data.f64(0x80249A98, 0.25);
        data.f64(0x80249AA0, 0.125);
        data.f32(0x80249AE0, 660.0f);  // the shot point (660, 332)
        data.f64(0x80249AF0, 0.5);
        data.f64(0x80249AF8, 0.015625);
        data.f64(0x80249B00, 0.03125);
        data.f64(0x80249B08, 1.0);
        data.f64(0x80249B20, 0.0625);
        wrap.on_call([](uint8_t*, zephr_context* c) { c->f0.fl = c->f12.fl; });
        place_player(660.0f, 332.0f);
    }
    uint32_t start_module() {
        const uint32_t t = spawn(entry, 10, module_type);
        spawn_record(t, 0x80561F00, 0, 6600, 0, 3320);
        return t;
    }
    // The game-flag changes of flags 1 to 4 since the last look, as "+n" / "-n".
    void note_flags(std::vector<std::string>& events) {
        for (uint32_t n = 1; n <= 4; ++n) {
            if (flag(n) != seen[n]) events.push_back((flag(n) ? "+" : "-") + std::to_string(n));
            seen[n] = flag(n);
        }
    }
    PatchedEntryFake wrap{s6::wrap_to_period_address, s6::wrap_to_period};
    bool seen[5] = {};
};

TEST_F(Scene26Scenario, TheThreeTasksSetFlags1To4InOrderAndTheBarrierFollowsFlag4) {
    const uint32_t module = start_module();
    services->camera.script_returns({}, 0);
    std::vector<std::string> events;
    int f = 0;
    for (; f < 3000 && !(flag(4) && flag(3)); ++f) {
        end_message();
        frame();
        note_flags(events);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"+4", "-4", "+1", "+2", "+3", "+4"}));
    EXPECT_EQ(handler(module), idle);
    const uint32_t barrier = mem.u32(parent_50 + 0x08);
    ASSERT_NE(barrier, 0u);
    frame();
    EXPECT_EQ(mem.u32(barrier + 0x2C), 0x800u);
    // The two scene tasks under game_state +0x44: the pair waits for the end bit, the trio cycles the colours.
    std::vector<uint32_t> handlers;
    for (uint32_t c = mem.u32(parent_44 + 0x08); c != 0; c = mem.u32(c)) handlers.push_back(mem.u32(c + 0x1C));
    EXPECT_EQ(handlers.size(), 2u);
    EXPECT_NE(std::find(handlers.begin(), handlers.end(), pair_wait_end), handlers.end());
    EXPECT_NE(std::find(handlers.begin(), handlers.end(), colour_cycle), handlers.end());
    // The end bit ends the pair task and the barrier.
    mem.write_u8(game_state + 0x435, 1);
    frames(2);
    handlers.clear();
    for (uint32_t c = mem.u32(parent_44 + 0x08); c != 0; c = mem.u32(c)) handlers.push_back(mem.u32(c + 0x1C));
    EXPECT_EQ(handlers, std::vector<uint32_t>{colour_cycle});
    EXPECT_EQ(mem.u32(parent_50 + 0x08), 0u);
}

TEST_F(Scene26Scenario, WithFlag3SetOnEntryNoSceneTaskStarts) {
    set_flag(3);
    start_module();
    frames(5);
    EXPECT_EQ(mem.u32(parent_44 + 0x08), 0u);
    EXPECT_EQ(mem.u32(parent_50 + 0x08), 0u);
    EXPECT_FALSE(flag(4));
    EXPECT_FALSE(flag(1));
}

}  // namespace
