// The flag-driven scenery on the walk: the rising block's whole cycle (flag
// 494 on every frame above 210.0, the top from the module, the wait for 493 to
// clear, the lowering to 210.0 for good), the zoom object (built on flag 498,
// faded in to 129, scaled by C-left and C-right), and the storm (scene 90 or
// flag 500, its colours, a pause of rng_next(50) = 0 starting the flash on the
// next frame, a whole cycle of 8 flash frames and the pause).
#include <vector>

#include <gtest/gtest.h>

#include "scene53_fixture.h"

namespace {

using namespace scene53_test;

constexpr uint32_t held_buttons = 0x80089476;

class Scene53FlagScenery : public Scene53Test {
protected:
    float y(uint32_t t) const { return mem.f32(scenery(t, 0) + 0x08); }
};

TEST_F(Scene53FlagScenery, TheRisingBlocksWholeCycle) {
    data.f32(0x80252574, 213.0f);
    const uint32_t t = spawn(s53::scene53_rising_block_setup_address);
    spawn_record(t);
    frame();
    mem.write_f32(scenery(t, 0) + 0x08, 208.0f);
    set_flag(493);
    frame();  // the wait sees the flag
    EXPECT_EQ(handler(t), s53::scene53_rising_block_rise_address);
    frames(2);  // 209, 210: not above
    EXPECT_EQ(y(t), 210.0f);
    EXPECT_FALSE(flag(494));
    set_flag(493, false);  // cleared while rising: it still goes to its top
    frame();               // 211
    EXPECT_TRUE(flag(494));
    set_flag(494, false);
    frame();  // 212: set again on every frame above
    EXPECT_TRUE(flag(494));
    frame();  // 213: the top
    EXPECT_EQ(handler(t), s53::scene53_rising_block_wait_clear_address);
    frame();
    EXPECT_EQ(handler(t), s53::scene53_rising_block_lower_address);
    frames(4);  // 212, 211, 210, then 209 -> 210 and idle
    EXPECT_EQ(y(t), 210.0f);
    EXPECT_EQ(handler(t), s53::scene53_rising_block_idle_address);
    set_flag(493);
    frames(3);
    EXPECT_EQ(y(t), 210.0f);
    EXPECT_EQ(handler(t), s53::scene53_rising_block_idle_address);
}

TEST_F(Scene53FlagScenery, TheSinkingBlocksFinalStateOnlyStoresItsArguments) {
    expect_rests(s53::scene53_sinking_block_idle_address);
}

TEST_F(Scene53FlagScenery, TheZoomObjectAppearsOnFlag498FadesInAndFollowsTheCButtons) {
    testbench::PatchedEntryFake animation{s11::start_task_animation_address, s11::start_task_animation};
    write_bank(9, 9, 0x1009, 8);
    const uint32_t t = spawn(s53::scene53_zoom_object_build_address);
    frames(3);
    EXPECT_EQ(object_count(t), 0u);
    set_flag(498);
    frame();
    ASSERT_EQ(object_count(t), 1u);
    const uint32_t r = scenery(t, 0);
    EXPECT_EQ(mem.u32(r + 0x24) & 0x300u, 0x300u);
    EXPECT_EQ(mem.u32(r + 0x30), 0x80250310u | 0x40000000u);
    EXPECT_EQ(mem.u32(r + 0x48), 0xFF000000u);
    EXPECT_EQ(mem.f32(r + 0x08), -1000.0f);
    EXPECT_EQ(mem.u32(r + 0x28), 0x310u);  // bank 9 entry 3
    EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000500u);
    ASSERT_EQ(animation.calls().size(), 1u);
    const auto& a = animation.calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{a.a0, a.a1, a.a2, a.a3, a.stack[0], a.stack[1]}),
              (std::vector<uint32_t>{t, 9, 0, bits_of(1.0f), 1, 0}));
    EXPECT_EQ(handler(t), s53::scene53_zoom_object_fade_in_address);
    frames(128);
    EXPECT_EQ(handler(t), s53::scene53_zoom_object_fade_in_address);
    frame();
    EXPECT_EQ(mem.u8(r + 0x4B), 129u);
    EXPECT_EQ(handler(t), s53::scene53_zoom_object_c_buttons_address);
    struct Press {
        uint16_t held;
        float scale;
    };
    for (const Press& p : {Press{0x0002, 2.0f}, Press{0x0002, 3.0f}, Press{0x0001, 2.0f}, Press{0x0003, 2.0f},
                           Press{0x0000, 2.0f}, Press{0x0001, 1.0f}, Press{0x0001, 0.0f}, Press{0x0001, -1.0f}}) {
        mem.write_u16(held_buttons, p.held);
        frame();
        EXPECT_EQ(mem.f32(r + 0x18), p.scale) << p.held;
        EXPECT_EQ(mem.f32(r + 0x1C), p.scale);
        EXPECT_EQ(mem.f32(r + 0x20), p.scale);
    }
}

TEST_F(Scene53FlagScenery, TheStormStartsInScene90OrWithFlag500) {
    struct Case {
        uint16_t scene;
        bool flag500;
        bool starts;
    };
    for (const Case& c : {Case{90, false, true}, Case{91, true, true}, Case{91, false, false}}) {
        SCOPED_TRACE(c.scene);
        mem.write_u16(game_state + 0x04, c.scene);
        set_flag(500, c.flag500);
        for (uint32_t i = 0; i < 0x16; ++i) set_env(i, 0xEE);
        more->rng.script_returns({}, 17);
        const uint32_t t = spawn(s53::scene53_lightning_setup_address);
        frame();
        if (!c.starts) {
            EXPECT_EQ(handler(t), s53::scene53_lightning_setup_address);
            EXPECT_EQ(env(0), 0xEEu);
            retire(t);
            continue;
        }
        const uint8_t expected[15] = {0, 0, 10, 255, 200, 180, 31, 60, 72, 150, 90, 50, 225, 131, 125};
        for (uint32_t i = 0; i < 15; ++i) EXPECT_EQ(env(i), expected[i]) << i;
        EXPECT_EQ(env(0x15), 196u);
        EXPECT_EQ(env(0x0F), 0xEEu);
        EXPECT_EQ(mem.f32(game_state + 0x2A0), 1800.0f);
        EXPECT_EQ(mem.u16(t + 0x90), 17u);
        EXPECT_EQ(more->rng.calls().back().a0, 50u);
        EXPECT_EQ(handler(t), s53::scene53_lightning_wait_address);
        retire(t);
    }
}

TEST_F(Scene53FlagScenery, APauseOf0StartsTheFlashOnTheNextFrameAndACycleIsEightFramesAndThePause) {
    mem.write_u16(game_state + 0x04, 90);
    more->rng.script_returns({0, 2}, 0);
    const uint32_t t = spawn(s53::scene53_lightning_setup_address);
    std::vector<uint32_t> states;
    std::vector<int> bytes;
    for (int f = 0; f < 16; ++f) {
        frame();
        states.push_back(handler(t));
        bytes.push_back(env(0));
    }
    const uint32_t W = s53::scene53_lightning_wait_address, U = s53::scene53_lightning_brighten_address,
                   D = s53::scene53_lightning_darken_address;
    // setup; the pause of 0 ends at once; 4 up, 4 down; a pause of 2 lasts 3 frames; the next flash.
    EXPECT_EQ(states, (std::vector<uint32_t>{W, U, U, U, U, D, D, D, D, W, W, W, U, U, U, U}));
    EXPECT_EQ(bytes, (std::vector<int>{0, 0, 75, 150, 225, 44, 225, 150, 75, 0, 0, 0, 0, 75, 150, 225}));
    retire(t);
}

}  // namespace
