// The pulsing lamps and the tint switch: the lamp's set-up by variant (a
// variant past 3 leaves the model unset) at its spawn position in tenths; its
// alpha 0, 8, ..., 248 and back over the 62-frame period while one lamp pushes
// +0xF20..+0xF22 toward (205, 51, 2) and back to (40, 40, 40), several lamps
// faster, a lamp at x 0.5 or at the module's x of the half only setting the
// end values; the variant-3 drift on flag 429; the tint switch's triples on
// flag 425 and its ramp of +0xF2A to 247.
#include <gtest/gtest.h>

#include "scene50_fixture.h"

namespace {

using namespace scene50_test;

class Scene50Lamps : public Scene50Test {
protected:
    void SetUp() override {
        Scene50Test::SetUp();
        data.f64(0x80257138, 12.3);  // spawn x 123 / 10.0 in double precision; not in single
        data.f64(0x80257140, -7.5);
        for (uint32_t i = 0; i < 3; ++i) set_env(i, 40);
    }
    uint32_t lamp(uint8_t variant, int16_t x_tenths) {
        const uint32_t t = placed(s50::scene50_pulse_lamp_setup_address, x_tenths, -4321, 987);
        mem.write_u8(mem.u32(t + 0x38) + 0x10, variant);
        return t;
    }
    std::vector<uint8_t> bytes() const { return {env(0), env(1), env(2)}; }
};

TEST_F(Scene50Lamps, TheSetUpBuildsTheLampOfItsVariant) {
    struct Case {
        uint8_t variant;
        uint16_t bank;
        uint32_t entry_word;
    };
    // Variant 5 first: the kind records of the object pool are still fresh.
    for (const Case& c : std::vector<Case>{{5, 0, 0}, {0, 0x507, entry_word(3)}, {1, 0x507, entry_word(4)},
                                           {2, 0x508, entry_word(2)}, {3, 0x508, entry_word(6)}}) {
        SCOPED_TRACE(c.variant);
        const uint32_t t = lamp(c.variant, 123);
        frame();
        ASSERT_EQ(object_count(t), 1u);
        EXPECT_EQ(handler(t), s50::scene50_pulse_lamp_brighten_address);
        EXPECT_EQ(mem.u16(t + 0x28) & 1, 1);
        EXPECT_EQ(mem.u16(t + 0x90), 30);
        const uint32_t k = scenery(t, 0);
        EXPECT_EQ(mem.u32(k + 0x28), c.entry_word);
        EXPECT_EQ(mem.u16(k + 0x2C) & 0x0FFF, c.bank) << "a resource id of the bank";
        EXPECT_EQ(mem.u32(k + 0x24) & 0x300, 0x300u);
        EXPECT_EQ(mem.u32(k + 0x30), 0x80250F40u | display_bit);
        EXPECT_EQ(mem.u32(k + 0x48), 0xFFFFFF00u);
        EXPECT_EQ(mem.u32(k + 0x4C) >> 8, 0xFF0000u);
        EXPECT_EQ(mem.f32(k + 0x04), static_cast<float>(123 / 10.0));
        EXPECT_EQ(mem.f32(k + 0x08), static_cast<float>(-4321 / 10.0));
        EXPECT_EQ(mem.f32(k + 0x0C), static_cast<float>(987 / 10.0));
        for (uint32_t s : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(k + s), 1.0f);
        EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000500u);
        retire(t);
    }
}

TEST_F(Scene50Lamps, OneLampPulsesOverA62FramePeriod) {
    const uint32_t t = lamp(0, 70);
    frame();
    const uint32_t k = scenery(t, 0);
    for (int f = 1; f <= 31; ++f) {
        frame();
        ASSERT_EQ(mem.u8(k + 0x4B), 8 * f) << f;
        if (f == 10) {
            EXPECT_EQ(env(1), 50);
        } else if (f == 11) {
            EXPECT_EQ(env(1), 51);
        } else if (f == 18) {
            EXPECT_EQ(env(2), 4);
        } else if (f == 19) {
            EXPECT_EQ(env(2), 2);
        } else if (f == 30) {
            EXPECT_EQ(bytes(), (std::vector<uint8_t>{190, 51, 2}));
        }
        if (f < 31) {
            ASSERT_EQ(handler(t), s50::scene50_pulse_lamp_brighten_address) << f;
        }
    }
    EXPECT_EQ(bytes(), (std::vector<uint8_t>{205, 51, 2})) << "the end values of the brightening half";
    ASSERT_EQ(handler(t), s50::scene50_pulse_lamp_dim_address);
    EXPECT_EQ(mem.u16(t + 0x90), 30);
    for (int f = 1; f <= 31; ++f) {
        frame();
        ASSERT_EQ(mem.u8(k + 0x4B), 248 - 8 * f) << f;
        if (f == 30) {
            EXPECT_EQ(env(0), 55);
        }
    }
    EXPECT_EQ(bytes(), (std::vector<uint8_t>{40, 40, 40}));
    EXPECT_EQ(handler(t), s50::scene50_pulse_lamp_brighten_address);
}

TEST_F(Scene50Lamps, QuietLampsOnlySetTheEndValuesAndSeveralLampsAddUp) {
    struct Case {
        const char* name;
        std::vector<int16_t> xs;
        std::vector<uint8_t> after_three;  // brightening from (40, 40, 40)
    };
    for (const Case& c : std::vector<Case>{{"one lamp", {70}, {55, 43, 34}},
                                           {"two lamps", {70, -30}, {70, 46, 28}},
                                           {"at x 0.5", {5}, {40, 40, 40}},
                                           {"at the brightening half's x", {123}, {40, 40, 40}}}) {
        SCOPED_TRACE(c.name);
        for (uint32_t i = 0; i < 3; ++i) set_env(i, 40);
        std::vector<uint32_t> lamps;
        for (int16_t x : c.xs) lamps.push_back(lamp(1, x));
        frame();
        frames(3);
        EXPECT_EQ(bytes(), c.after_three);
        frames(28);
        EXPECT_EQ(bytes(), (std::vector<uint8_t>{205, 51, 2})) << "every lamp sets the end values";
        for (uint32_t t : lamps) retire(t);
    }
    // The dimming half has its own x: a lamp at the brightening half's x steps while dimming.
    for (uint32_t i = 0; i < 3; ++i) set_env(i, 100);
    const uint32_t t = lamp(2, 123);
    frame();
    call_state(s50::scene50_pulse_lamp_dim_address, t);
    EXPECT_EQ(bytes(), (std::vector<uint8_t>{95, 99, 40}));
    retire(t);
    const uint32_t quiet = lamp(2, -75);
    frame();
    call_state(s50::scene50_pulse_lamp_dim_address, quiet);
    EXPECT_EQ(bytes(), (std::vector<uint8_t>{95, 99, 40})) << "at the dimming half's x";
}

TEST_F(Scene50Lamps, AVariant3LampDriftsOnFlag429WhileItPulses) {
    const uint32_t t = lamp(3, 70);
    frame();
    more->move.script_returns({1, 0}, 0);
    frame();
    EXPECT_TRUE(more->move.calls().empty());
    set_flag(429);
    frames(2);
    ASSERT_EQ(more->move.calls().size(), 2u);
    const auto& m = more->move.calls()[0];
    expect_drift_goal(m, t);
    EXPECT_EQ(mem.u16(scenery(t, 0) + 0x10), 5);
    EXPECT_EQ(mem.u8(scenery(t, 0) + 0x4B), 24) << "it keeps pulsing";
    EXPECT_EQ(env(0), 55);
    const uint32_t other = lamp(1, 70);
    frames(2);
    EXPECT_EQ(more->move.calls().size(), 4u) << "only variant 3 drifts";
    retire(other);
}

TEST_F(Scene50Lamps, TheTintSwitchSwapsItsTriplesWhileFlag425IsSet) {
    for (uint32_t i = 9; i <= 14; ++i) set_env(i, 0x33);
    const uint32_t t = spawn(s50::scene50_tint_switch_wait_address);
    frames(2);
    EXPECT_EQ(handler(t), s50::scene50_tint_switch_wait_address);
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 1);
    set_flag(425);
    frame();
    ASSERT_EQ(handler(t), s50::scene50_tint_switch_update_address);
    const auto triple = [&](uint32_t first) { return std::vector<uint8_t>{env(first), env(first + 1), env(first + 2)}; };
    EXPECT_EQ(triple(9), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(triple(12), (std::vector<uint8_t>{224, 192, 0}));
    for (int f = 1; f <= 30; ++f) {
        frame();
        ASSERT_EQ(env(10), 8 * f);
    }
    frames(3);
    EXPECT_EQ(env(10), 247);
    set_flag(425, false);
    frame();
    EXPECT_EQ(triple(9), (std::vector<uint8_t>{80, 70, 90}));
    EXPECT_EQ(triple(12), (std::vector<uint8_t>{224, 192, 0}));
    EXPECT_EQ(handler(t), s50::scene50_tint_switch_idle_address);
    set_flag(425);
    frames(2);
    EXPECT_EQ(triple(9), (std::vector<uint8_t>{80, 70, 90})) << "a second setting has no effect";
}

}  // namespace
