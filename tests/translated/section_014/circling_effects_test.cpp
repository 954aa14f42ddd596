// The circling effects on the landed walk: the helix's ramp at set-up and on
// its orbit from the first update, its turn and fade; the spinning ring's
// uniform scales, turn and roll flips; the flickering ring's re-placement when
// its animation wraps to frame 0 and its colours by frame.
#include <cmath>

#include "effect_fixture.h"

namespace effect_test {
namespace {

// As with the other effects, the set-up runs on the first frame and installs its update, so the
// tests check the handler after one frame.
constexpr uint32_t helix_setup = 0x801D3FE0, helix_update = 0x801D42BC, spin_setup = 0x801D4618,
                   spin_update = 0x801D47E0, flicker_setup = 0x801D49F0, flicker_update = 0x801D4B68;

class CirclingEffects : public EffectTest {
protected:
    // Kr, Ks and Ka shape the helix when it is set up; Kr2 and Ka2 take over from its first
    // update. The radius and alpha therefore jump between the first two frames.
    void SetUp() override {
        EffectTest::SetUp();
        s14.f64(0x244D8, 0.5);    // Kr
        s14.f64(0x244E0, 2.0);    // Ks
        s14.f64(0x244E8, 200.0);  // Ka
        s14.f64(0x244F0, 0.25);   // Kr2
        s14.f64(0x244F8, 100.0);  // Ka2
    }
    // Angles count 8192 to a full turn, so sin13(2048) is 1 and cos13(4096) is -1.
    double sin13(int a) const { return std::sin(a * 2 * M_PI / 8192); }
    double cos13(int a) const { return std::cos(a * 2 * M_PI / 8192); }
};

TEST_F(CirclingEffects, ALoneHelixObjectSitsMidRampThenOnItsOrbit) {
    // A single object has f = 1 / 2, because f is (i + 1) / (n + 1). This gives the angle 4096 x
    // 0.5 = 2048, a quarter turn, which puts the whole radius on x.
    const uint32_t task = effect_of(helix_setup, 2, 1, 9, {0, 0, 0, 0}, {0, 0, 0, 0});
    fx->frame();
    ASSERT_EQ(handler_of(task), helix_update);
    const uint32_t q = record_at(task, 0);
    EXPECT_EQ(mem.f32(q + 0x08), 29.0f) << "height 18 f with f 0.5";
    EXPECT_FLOAT_EQ(mem.f32(q + 0x04), 11.25f) << "angle 2048, radius 1 + Kr / 2";
    EXPECT_NEAR(mem.f32(q + 0x0C), 30.0f, 1e-5);
    EXPECT_EQ(mem.u16(q + 0x12), 0u);
    EXPECT_FLOAT_EQ(mem.f32(q + 0x18), 5.0f) << "S R Ks";
    EXPECT_EQ(mem.f32(q + 0x1C), 3.0f) << "scale y stays";
    EXPECT_FLOAT_EQ(mem.f32(q + 0x20), 5.0f);
    EXPECT_EQ(mem.u8(q + 0x4B), 100u) << "Ka (1 - f)";
    fx->frame();  // age 0
    // The orbit radius is 1 + Kr2 x |5 f - 2| = 1 + 0.25 x 0.5 = 1.125, added to the centre's x of
    // 10.
    EXPECT_FLOAT_EQ(mem.f32(q + 0x04), 11.125f) << "on the orbit of Kr2 at once";
    EXPECT_EQ(mem.f32(q + 0x08), 29.0f);
    EXPECT_EQ(mem.u16(q + 0x12), 128u) << "256 f";
    // The starting alpha is Ka2 x (1 - f) = 50. The fade counts the first update as one step of
    // ten for a lifetime of 9, so a tenth is already gone.
    EXPECT_EQ(mem.u8(q + 0x4B), 45u) << "lerp(50, 0, 1/10)";
}

TEST_F(CirclingEffects, TheHelixTurnsFortyEightAFrameAndFadesOverItsLife) {
    const uint32_t task = effect_of(helix_setup, 2, 3, 4);
    fx->frame();
    std::vector<uint32_t> yaws;
    for (uint32_t age = 0; age <= 4; ++age) {
        fx->frame();
        for (uint32_t i = 0; i < 3; ++i) {
            const double f = (i + 1) / 4.0;
            // The angle is the object's own share of a half turn plus 48 for each age. With three
            // objects the shares are 1024, 2048 and 3072.
            const int a = static_cast<int>(age * 48 + static_cast<int>(4096 * f));
            const double r = 1.0 + 0.25 * std::fabs(5 * f - 2);
            const uint32_t q = record_at(task, i);
            EXPECT_NEAR(mem.f32(q + 0x04), 10.0 + r * sin13(a), 1e-3) << age << " " << i;
            EXPECT_NEAR(mem.f32(q + 0x0C), 30.0 + r * cos13(a), 1e-3) << age << " " << i;
        }
        yaws.push_back(mem.u16(record_at(task, 2) + 0x12));
    }
    EXPECT_EQ(yaws, (std::vector<uint32_t>{704, 896, 1088, 1280, 1472})) << "512 + 192 a frame";
    // At age 4 the fade has run 5 / 5 steps, so the alpha is 0 before the handler changes on the
    // next frame and nothing vanishes while still visible.
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.u8(record_at(task, i) + 0x4B), 0u) << "faded at age L";
    fx->frame();
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy);
}

TEST_F(CirclingEffects, TheSpinningRingIsUniformTurnsAndFlipsItsRolls) {
    ScriptedRng rng;
    // Two draws for each object, a height and a scale step. 57 of 200 raises it by 5.7, and 1 of 2
    // makes the scale (1 + 1) x 4 = 8.
    rng.script_returns({57, 1, 57, 1, 57, 1, 57, 1});
    const uint32_t task = effect_of(spin_setup, 2, 4, 100);
    fx->frame();
    ASSERT_EQ(handler_of(task), spin_update);
    EXPECT_EQ(rng.draws(), (std::vector<uint32_t>{200, 2, 200, 2, 200, 2, 200, 2}));
    // Four objects stand a quarter turn apart on a circle of radius 5, beginning on +z.
    const double xs[4] = {0, 5, 0, -5}, zs[4] = {5, 0, -5, 0};
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t q = record_at(task, i);
        EXPECT_NEAR(mem.f32(q + 0x04), 10.0 + xs[i], 1e-4);
        EXPECT_NEAR(mem.f32(q + 0x0C), 30.0 + zs[i], 1e-4);
        EXPECT_FLOAT_EQ(mem.f32(q + 0x08), 25.7f);
        for (uint32_t f : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(q + f), 8.0f) << "uniform: (1 + 1) x scale z";
    }
    std::vector<uint32_t> rolls;
    for (int age = 0; age < 2; ++age) {
        fx->frame();
        // The rolls are gathered age by age, so the first four values belong to age 0 and the last
        // four to age 1.
        for (uint32_t i = 0; i < 4; ++i) rolls.push_back(mem.u16(record_at(task, i) + 0x14));
    }
    EXPECT_EQ(rolls, (std::vector<uint32_t>{6144, 2048, 6144, 2048, 4096, 4096, 4096, 4096}));
    // The turn is age x 384. After two frames the age is 1, so object 1 stands at its own 2048
    // plus 384.
    EXPECT_NEAR(mem.f32(record_at(task, 1) + 0x04), 10.0 + 5.0 * sin13(384 + 2048), 1e-4) << "384 a frame";
}

TEST_F(CirclingEffects, TheFlickeringRingReplacesObjectsThatWrapToFrameZero) {
    ScriptedRng rng;
    // Angle, height and starting frame for each object. Object 0 gets frame 5 and object 1 frame
    // 0, which decides which of them the first update may place again.
    rng.script_returns({2048, 30, 5, 0, 10, 0});
    const uint32_t task = effect_of(flicker_setup, 2, 2, 100, {0, 0, 0, 0}, {200, 100, 40, 255});
    fx->frame();
    ASSERT_EQ(handler_of(task), flicker_update);
    EXPECT_EQ(rng.draws(), (std::vector<uint32_t>{8192, 200, 8, 8192, 200, 8}));
    const uint32_t q0 = record_at(task, 0), q1 = record_at(task, 1);
    EXPECT_NEAR(mem.f32(q0 + 0x04), 15.0f, 1e-4);
    EXPECT_FLOAT_EQ(mem.f32(q0 + 0x08), 23.0f);
    EXPECT_EQ(mem.u8(q0 + 0x3B), 5u);
    EXPECT_EQ(mem.u8(q0 + 0x3D), 10u);
    EXPECT_EQ(mem.u16(q0 + 0x3E) & 1u, 1u);
    EXPECT_EQ(mem.u8(q1 + 0x3B), 0u);

    // Object 1 on frame 0 with ticks left is placed again; object 0 keeps its place.
    mem.write_u8(q1 + 0x3C, 2);
    rng.clear_calls();
    rng.script_returns({6144, 100, 0});
    const auto q0_place = mem.bytes(q0 + 0x04, 12);
    fx->frame();
    // A new placement draws its frame from 3, whereas set-up draws from 8. Three draws in all show
    // that only one object was placed.
    EXPECT_EQ(rng.draws(), (std::vector<uint32_t>{8192, 200, 3}));
    EXPECT_NEAR(mem.f32(q1 + 0x04), 5.0f, 1e-4) << "centre + radius 5 along 6144";
    EXPECT_FLOAT_EQ(mem.f32(q1 + 0x08), 30.0f) << "from the centre's y";
    EXPECT_EQ(mem.bytes(q0 + 0x04, 12), q0_place);
    // Each channel is scaled by 5 / 8 and cut down to an integer: 200 gives 125, 100 gives 62 from
    // 62.5, and 255 gives 159 from 159.375.
    EXPECT_EQ(mem.bytes(q0 + 0x48, 4), (std::vector<uint8_t>{125, 62, 25, 159})) << "colours at frame 5 / 8";
    // The new frame is 0 again with ticks left: placed again next update.
    rng.clear_calls();
    rng.script_returns({0, 0, 1});
    fx->frame();
    EXPECT_EQ(rng.draws(), (std::vector<uint32_t>{8192, 200, 3}));
    // The drawn frame 1 is stored as the object's frame, so it has left frame 0, the condition for
    // being placed again.
    EXPECT_EQ(mem.u8(q1 + 0x3B), 1u);
}

}  // namespace
}  // namespace effect_test
