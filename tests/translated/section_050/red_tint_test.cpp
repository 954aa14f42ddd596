// The red tint sequence: the set-up's object 0 (and the finished look at once
// with flag 417 already set), the red fixture built on flag 417 with the other
// task's first object hidden, the fade of object 1's colour 2 and the tint
// with their wrapping bytes, the bright flash on flag 418 and its fade, the
// 151-frame hold and the finished state whose model follows flag 417.
#include <gtest/gtest.h>

#include "scene50_fixture.h"

namespace {

using namespace scene50_test;

class Scene50RedTint : public Scene50Test {
protected:
    void SetUp() override {
        Scene50Test::SetUp();
        data.floats(0x80257094, {-11.5f, 22.25f, 33.5f, -44.75f, 55.5f, -66.25f, 77.5f, 0.75f});
        for (uint32_t i = 0; i < 4; ++i) mem.write_u8(game_state + 0xF32 + i, static_cast<uint8_t>(0x41 + i));
        other = spawn(0x80000000);
        mem.write_u32(other + 0x1C, 0);
        other_object = call_u32(s6::create_object_wrapper_address, {other, testbench::scene_modules::scenery_descriptor});
        mem.write_u8(other_object + 0x22, 1);
        mem.write_u32(game_state + 0x1044, other);
    }
    uint32_t tint_task() { return placed(s50::scene50_red_tint_setup_address, 100, -5000, 250); }
    uint32_t tint_rgb() const {
        return static_cast<uint32_t>(env(3)) << 16 | static_cast<uint32_t>(env(4)) << 8 | env(5);
    }
    void set_tint(uint8_t r, uint8_t g, uint8_t b) {
        set_env(3, r);
        set_env(4, g);
        set_env(5, b);
    }
    std::vector<uint32_t> slot_entries() const {
        std::vector<uint32_t> out;
        for (const auto& c : more->model_slot.calls()) out.push_back(c.a1 << 16 | c.a2);
        return out;
    }
    void expect_finished_object0(uint32_t k) {
        EXPECT_EQ(mem.u32(k + 0x30), scene_display);
        EXPECT_EQ(mem.u32(k + 0x24), 0x400u);
        EXPECT_EQ(mem.u32(k + 0x4C), 0x41424344u);
        EXPECT_EQ(mem.u32(k + 0x28), entry_word(18));
        for (uint32_t s : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(k + s), 1.0f);
    }
    uint32_t other = 0, other_object = 0;
};

TEST_F(Scene50RedTint, TheSetUpPlacesObject0AndWaitsForFlag417) {
    const uint32_t t = tint_task();
    set_tint(7, 8, 9);
    frame();
    ASSERT_EQ(object_count(t), 3u);
    EXPECT_EQ(handler(t), s50::scene50_red_tint_wait_first_address);
    const uint32_t k = scenery(t, 0);
    expect_finished_object0(k);
    EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000C00u);
    EXPECT_EQ(mem.f32(k + 0x04), 10.0f);
    EXPECT_EQ(mem.f32(k + 0x08), -500.0f);
    EXPECT_EQ(mem.f32(k + 0x0C), 25.0f);
    EXPECT_EQ(slot_entries(), (std::vector<uint32_t>{0x5000000}));
    EXPECT_EQ(tint_rgb(), 0x070809u);
    frames(3);
    EXPECT_EQ(handler(t), s50::scene50_red_tint_wait_first_address);
}

TEST_F(Scene50RedTint, WithFlag417AlreadySetItGoesStraightToTheFinishedLook) {
    set_flag(417);
    const uint32_t t = tint_task();
    frame();
    EXPECT_EQ(handler(t), s50::scene50_red_tint_idle_address);
    EXPECT_EQ(slot_entries(), (std::vector<uint32_t>{0x5000000, 0x5000001}));
    EXPECT_EQ(tint_rgb(), 0x960101u);
    EXPECT_EQ(mem.u8(other_object + 0x22), 1) << "the other task's object is not touched";
    EXPECT_EQ(mem.u32(scenery(t, 1) + 0x28), 0u);
    EXPECT_EQ(mem.u32(scenery(t, 2) + 0x28), 0u);
}

TEST_F(Scene50RedTint, PlaysBothStagesToTheFinishedState) {
    const uint32_t t = tint_task();
    frame();
    set_flag(417);
    more->model_slot.clear_calls();
    frame();  // the red fixture
    ASSERT_EQ(handler(t), s50::scene50_red_tint_fade_in_address);
    EXPECT_EQ(mem.u8(other_object + 0x22), 0);
    const uint32_t k0 = scenery(t, 0), k1 = scenery(t, 1), k2 = scenery(t, 2);
    EXPECT_EQ(mem.u32(k0 + 0x28), entry_word(23)) << "entry 23 of the type's bank";
    EXPECT_EQ(slot_entries(), (std::vector<uint32_t>{0x5000000}));
    EXPECT_EQ(mem.f32(k0 + 0x04), -11.5f);
    EXPECT_EQ(mem.f32(k0 + 0x08), -504.0f);
    EXPECT_EQ(mem.f32(k0 + 0x0C), 22.25f);
    EXPECT_EQ(mem.u16(k0 + 0x12), 1443);
    EXPECT_EQ(mem.u32(object_of(t, 1) + 0x24), 0x80000C00u);
    EXPECT_EQ(mem.u32(k1 + 0x28), entry_word(24));
    EXPECT_EQ(mem.u32(k1 + 0x24) & 0x300, 0x300u);
    EXPECT_EQ(mem.u32(k1 + 0x30), 0x802510A0u | display_bit);
    EXPECT_EQ(mem.u32(k1 + 0x48), 0xFFFFFFFFu);
    EXPECT_EQ(mem.u32(k1 + 0x4C) >> 8, 0x76FFFFu);
    for (uint32_t s : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(k1 + s), 1.0f);
    EXPECT_EQ(mem.f32(k1 + 0x04), 33.5f);
    EXPECT_EQ(mem.f32(k1 + 0x08), -504.0f);
    EXPECT_EQ(mem.f32(k1 + 0x0C), -44.75f);
    EXPECT_EQ(mem.u16(k1 + 0x12), 1443);
    EXPECT_EQ(mem.u32(k2 + 0x30), scene_display);
    EXPECT_EQ(mem.u32(k2 + 0x24), 0x400u);
    EXPECT_EQ(mem.u32(k2 + 0x4C), 0x41424344u);
    EXPECT_EQ(mem.f32(k2 + 0x04), 55.5f);
    EXPECT_EQ(mem.f32(k2 + 0x08), -66.25f);
    EXPECT_EQ(mem.f32(k2 + 0x0C), 77.5f);
    EXPECT_EQ(mem.u16(k2 + 0x12), 0);
    EXPECT_EQ(mem.u32(k2 + 0x28), entry_word(25));
    for (uint32_t s : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(k2 + s), 0.75f);

    // The fade: object 1 red 118 -> 130 in 12 frames, its green and blue 255 -> 1 stored as 2 in 127;
    // the tint red 255 wraps to 0 and rises to 150 in 151 frames, green 0 wraps to 254 and reaches 2 in
    // 127, blue 1 wraps to 255 and is stored as 2 in 128. The fade ends when all six hold: frame 151.
    set_tint(255, 0, 1);
    frames(12);
    EXPECT_EQ(mem.u8(k1 + 0x4C), 130);
    frames(114);
    EXPECT_EQ(mem.u8(k1 + 0x4D), 3);
    frame();  // 127
    EXPECT_EQ(mem.u32(k1 + 0x4C) >> 8, 0x820202u);
    EXPECT_EQ(env(4), 2);
    EXPECT_EQ(env(5), 3);
    frame();  // 128
    EXPECT_EQ(env(5), 2);
    frames(22);  // 150
    EXPECT_EQ(env(3), 149);
    EXPECT_EQ(handler(t), s50::scene50_red_tint_fade_in_address);
    frame();  // 151
    EXPECT_EQ(tint_rgb(), 0x960202u);
    ASSERT_EQ(handler(t), s50::scene50_red_tint_wait_second_address);
    frames(3);
    EXPECT_EQ(handler(t), s50::scene50_red_tint_wait_second_address);
    set_flag(418);
    frame();
    EXPECT_EQ(tint_rgb(), 0x64FFFFu);
    EXPECT_EQ(mem.u8(other_object + 0x22), 1);
    ASSERT_EQ(handler(t), s50::scene50_red_tint_fade_again_address);
    frames(50);
    EXPECT_EQ(env(3), 150);
    frames(76);  // 126: green and blue at 3
    EXPECT_EQ(handler(t), s50::scene50_red_tint_fade_again_address);
    frame();  // 127
    ASSERT_EQ(handler(t), s50::scene50_red_tint_hold_address);
    EXPECT_EQ(mem.u16(t + 0x90), 150);
    frames(150);
    EXPECT_EQ(handler(t), s50::scene50_red_tint_hold_address);
    more->model_slot.clear_calls();
    frame();  // the 151st frame of the hold
    ASSERT_EQ(handler(t), s50::scene50_red_tint_idle_address);
    EXPECT_EQ(mem.u16(t + 0x90), 0xFFFF);
    EXPECT_EQ(mem.u8(object_of(t, 1) + 0x22), 0);
    EXPECT_EQ(mem.u8(object_of(t, 2) + 0x22), 0);
    expect_finished_object0(k0);
    EXPECT_EQ(slot_entries(), (std::vector<uint32_t>{0x5000001}));
    set_flag(417, false);
    frame();
    EXPECT_EQ(slot_entries(), (std::vector<uint32_t>{0x5000001, 0x5000000})) << "the idle model follows the flag";
}

}  // namespace
