// The riser trio (its three hidden copies sized by the spawn record, shown on
// flag 421, rising v/10, v/15 and v/20 a frame with the drift of object 0's
// height, ended at -400; destroyed at once with the flag already set) and the
// sinking surface (its colour byte stepping in every state, the sink with its
// braking below -20 until the speed is no longer above the module's double,
// the rest at -32).
#include <cmath>

#include <gtest/gtest.h>

#include "scene50_fixture.h"
#include "velquora/kernel/task_records.h"

namespace {

using namespace scene50_test;

class Scene50Riser : public Scene50Test {
protected:
    void SetUp() override {
        Scene50Test::SetUp();
        data.f64(0x802570D8, 3.0);
        data.f64(0x802570E0, 1.1);  // 0.25 / 1.1 rounds apart in single precision
        data.f64(0x802570E8, 1.5);
        data.f64(0x802570F0, 0.1);
    }
    uint32_t trio(uint8_t speed, uint8_t size, int16_t y_tenths = -4300) {
        const uint32_t t = placed(s50::scene50_riser_trio_setup_address, 100, y_tenths, 200);
        mem.write_u8(mem.u32(t + 0x38) + 0x10, speed);
        mem.write_u8(mem.u32(t + 0x38) + 0x11, size);
        return t;
    }
    bool destroyed(uint32_t t) const { return mem.u32(velquora::kernel::task_globals::task_free_list) == t; }
    float sin_of(float height) { return call(s6::sin_13bit_address, {static_cast<uint32_t>(static_cast<int16_t>(std::trunc(height)))}).f0; }
    float cos_of(float height) { return call(s6::cos_13bit_address, {static_cast<uint32_t>(static_cast<int16_t>(std::trunc(height)))}).f0; }
};

TEST_F(Scene50Riser, TheSetUpBuildsThreeHiddenCopies) {
    const uint32_t t = trio(30, 50);
    services->bank.script_returns({0}, 1);
    frame();
    EXPECT_EQ(object_count(t), 0u);
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 1);
    more->model_slot.clear_calls();
    frame();
    ASSERT_EQ(object_count(t), 3u);
    EXPECT_EQ(handler(t), s50::scene50_riser_trio_wait_address);
    const float base[3] = {10.0f, -430.0f, 20.0f};
    const float offsets[3][3] = {{0, 0, 0}, {3.0f, -3.0f, 3.0f}, {-3.0f, -6.0f, -3.0f}};
    const double divisors[3] = {3.0, 1.1, 1.5};
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const uint32_t k = scenery(t, i);
        EXPECT_EQ(mem.u32(k + 0x24) & 0x60300, 0x60300u);
        EXPECT_EQ(mem.u32(k + 0x30), 0x80250F40u | display_bit);
        EXPECT_EQ(mem.u32(k + 0x48), 0xFFFFFF55u);
        EXPECT_EQ(mem.u32(k + 0x4C) >> 8, 0xFFFFFFu);
        EXPECT_EQ(mem.u32(object_of(t, i) + 0x24), 0x80000500u);
        EXPECT_EQ(mem.u32(k + 0x28), entry_word(4));
        const auto& m = more->model_slot.calls().at(i);
        EXPECT_EQ((std::vector<uint32_t>{m.a0, m.a1, m.a2, m.a3, m.stack[0]}), (std::vector<uint32_t>{t, 0x502, 6, i, 0}));
        EXPECT_EQ(mem.f32(k + 0x18), 0.25f);
        EXPECT_EQ(mem.f32(k + 0x1C), static_cast<float>(50 / 200.0 / divisors[i]));
        EXPECT_EQ(mem.f32(k + 0x20), 0.25f);
        for (uint32_t a = 0; a < 3; ++a) EXPECT_EQ(mem.f32(k + 0x04 + 4 * a), base[a] + offsets[i][a]);
        EXPECT_EQ(mem.u8(object_of(t, i) + 0x22), 0);
    }
    retire(t);
}

TEST_F(Scene50Riser, RisesOnFlag421WithTheDriftAndEndsAtMinus400) {
    const uint32_t t = trio(30, 0);
    frame();
    EXPECT_EQ(mem.f32(scenery(t, 0) + 0x18), 0.0f) << "size 0: scale 0";
    frames(2);
    EXPECT_EQ(handler(t), s50::scene50_riser_trio_wait_address);
    set_flag(421);
    frame();
    ASSERT_EQ(handler(t), s50::scene50_riser_trio_rise_address);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.u8(object_of(t, i) + 0x22), 1);
    float p[3][3];
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t a = 0; a < 3; ++a) p[i][a] = mem.f32(scenery(t, i) + 0x04 + 4 * a);
    int f = 0;
    while (true) {
        ++f;
        ASSERT_LT(f, 100);
        for (uint32_t i = 0; i < 3; ++i) {
            p[i][1] = static_cast<float>(static_cast<double>(p[i][1]) + 30.0 / (i == 0 ? 10.0 : i == 1 ? 15.0 : 20.0));
            p[i][0] = static_cast<float>(static_cast<double>(p[i][0]) + static_cast<double>(sin_of(p[0][1])) * 0.1);
            p[i][2] = static_cast<float>(static_cast<double>(p[i][2]) + static_cast<double>(cos_of(p[0][1])) * 0.1);
        }
        frame();
        for (uint32_t i = 0; i < 3; ++i)
            for (uint32_t a = 0; a < 3; ++a) ASSERT_EQ(mem.f32(scenery(t, i) + 0x04 + 4 * a), p[i][a]) << f << " " << i;
        if (p[0][1] >= -400.0f) break;
        ASSERT_EQ(handler(t), s50::scene50_riser_trio_rise_address);
    }
    EXPECT_EQ(f, 10) << "-430 + 3.0 a frame";
    EXPECT_EQ(handler(t), s50::scene50_riser_trio_end_address);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.u8(object_of(t, i) + 0x22), 0);
    frame();
    EXPECT_TRUE(destroyed(t));
}

TEST_F(Scene50Riser, WithFlag421AlreadySetTheTaskEndsUnseen) {
    set_flag(421);
    const uint32_t t = trio(30, 10);
    frame();
    EXPECT_EQ(handler(t), s50::scene50_riser_trio_end_address);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.u8(object_of(t, i) + 0x22), 0);
    frame();
    EXPECT_TRUE(destroyed(t));
}

TEST_F(Scene50Riser, WithoutASpeedTheCopiesOnlyDrift) {
    const uint32_t t = trio(0, 10, -5000);
    frame();
    call_state(s50::scene50_riser_trio_rise_address, t);
    EXPECT_EQ(mem.f32(scenery(t, 0) + 0x08), -500.0f);
    EXPECT_EQ(mem.f32(scenery(t, 0) + 0x04), static_cast<float>(10.0 + static_cast<double>(sin_of(-500.0f)) * 0.1));
    EXPECT_EQ(handler(t), s50::scene50_riser_trio_rise_address);
}

class Scene50Surface : public Scene50Test {
protected:
    void SetUp() override {
        Scene50Test::SetUp();
        data.f32(0x802570F8, 1.3f);
        data.f64(0x80257100, 0.55);
        data.f64(0x80257108, 0.08);  // its steps round apart in single precision
    }
};

TEST_F(Scene50Surface, TheSetUpBuildsTheSurfaceAndTheFlagPicksItsState) {
    for (bool set : {false, true}) {
        SCOPED_TRACE(set);
        set_flag(422, set);
        const uint32_t t = placed(s50::scene50_sinking_surface_setup_address);
        services->bank.script_returns({0}, 1);
        frame();
        EXPECT_EQ(mem.u16(t + 0x28) & 1, 0) << "pausable only once the bank is ready";
        more->model_slot.clear_calls();
        frame();
        ASSERT_EQ(object_count(t), 1u);
        EXPECT_EQ(mem.u16(t + 0x28) & 1, 1);
        EXPECT_EQ(handler(t), set ? s50::scene50_sinking_surface_rest_address : s50::scene50_sinking_surface_wait_address);
        const uint32_t k = scenery(t, 0);
        EXPECT_EQ(mem.u32(k + 0x28), entry_word(2));
        const auto& m = more->model_slot.calls().at(0);
        EXPECT_EQ((std::vector<uint32_t>{m.a1, m.a2, m.a3, m.stack[0]}), (std::vector<uint32_t>{0x500, 4, 0, 0}));
        EXPECT_EQ(mem.u32(k + 0x24) & 0x4100, 0x4100u);
        EXPECT_EQ(mem.u32(k + 0x30), 0x80250FA0u | display_bit);
        EXPECT_EQ(mem.u8(k + 0x4B), 128);
        EXPECT_EQ(mem.u32(k + 0x4C), 0x0000FFFFu);
        EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000600u) << "the descriptor copy's sort key";
        EXPECT_EQ(mem.f32(t + 0x9C), 1.3f);
        if (set) {
            mem.write_f32(k + 0x08, 5.0f);
            frame();
            EXPECT_EQ(mem.f32(k + 0x08), -32.0f);
            EXPECT_EQ(mem.u8(k + 0x4D), 1);
        }
        retire(t);
    }
}

TEST_F(Scene50Surface, SinksBrakingBelowMinus20ToMinus32WhileTheColourCycles) {
    const uint32_t t = placed(s50::scene50_sinking_surface_setup_address);
    frame();
    const uint32_t k = scenery(t, 0);
    mem.write_f32(k + 0x08, -10.0f);
    mem.write_u8(k + 0x4D, 254);
    frames(3);
    EXPECT_EQ(mem.u8(k + 0x4D), 1) << "255, 0, 1";
    EXPECT_EQ(handler(t), s50::scene50_sinking_surface_wait_address);
    set_flag(422);
    frame();
    ASSERT_EQ(handler(t), s50::scene50_sinking_surface_sink_address);
    float y = -10.0f, speed = 1.3f;
    uint8_t green = 2;
    int f = 0;
    bool braked = false, coasting = false;
    while (true) {
        ++f;
        ASSERT_LT(f, 200);
        y -= speed;
        if (static_cast<double>(speed) > 0.55 && y < -20.0f) {
            speed = static_cast<float>(static_cast<double>(speed) - 0.08);
            braked = true;
        } else if (y < -20.0f) {
            coasting = true;
        }
        ++green;
        frame();
        ASSERT_EQ(mem.f32(k + 0x08), y) << f;
        ASSERT_EQ(mem.f32(t + 0x9C), speed) << f;
        ASSERT_EQ(mem.u8(k + 0x4D), green) << f;
        if (y <= -32.0f) break;
    }
    EXPECT_TRUE(braked);
    EXPECT_TRUE(coasting) << "the speed stops changing once it is no longer above the double";
    EXPECT_EQ(handler(t), s50::scene50_sinking_surface_rest_address);
    EXPECT_LE(mem.f32(k + 0x08), -32.0f) << "the step below -32 stands until the rest";
    frame();
    EXPECT_EQ(mem.f32(k + 0x08), -32.0f);
    EXPECT_EQ(mem.u8(k + 0x4D), static_cast<uint8_t>(green + 1));
}

}  // namespace
