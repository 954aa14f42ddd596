// The sparkle, the radial burst and the directed burst on the landed walk:
// turns, phases, sizes and colours of the sparkle, the burst's outward flight
// and spin rates, and the directed throw along the parent's direction with the
// step toward or away from the parent's point. Random draws are scripted.
#include "effect_fixture.h"
#include "velquora/section_011.h"

namespace effect_test {
namespace {

// The two directed set-ups have separate constants but hand over to the same update routine.
constexpr uint32_t sparkle_setup = 0x801D03F4, sparkle_update = 0x801D0594, radial_setup = 0x801D0F54,
                   radial_update = 0x801D1080, directed_a = 0x801D09F8, directed_b = 0x801D1E64,
                   directed_update = 0x801D0C1C;

// The factors are binary fractions or whole numbers, so expected positions can be compared
// exactly. Each effect spends its first frame in the set-up, which places the objects and installs
// the update handler; motion starts on the second frame.
class ParticleEffects : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        s14.f32(0x24430, 0.375f);  // Fs
        s14.f64(0x24450, 8.0);     // Kr
        s14.f32(0x24434, 2.5f);    // Fd, K1, K2 of set-up a
        s14.f64(0x24438, 0.625);
        s14.f64(0x24440, 40.0);
        s14.f64(0x24448, 0.75);    // Kd
        s14.f32(0x24470, 0.5f);    // Fd, K1, K2 of set-up b
        s14.f64(0x24478, 1.25);
        s14.f64(0x24480, 20.0);
        // Every draw in these tests comes from this script, and draws() gives the ranges that were
        // asked for, not the values returned.
        rng = std::make_unique<ScriptedRng>();
    }
    std::vector<uint32_t> draws() const { return rng->draws(); }
    std::unique_ptr<ScriptedRng> rng;
};

TEST_F(ParticleEffects, ALoneSparkleTurnsAQuarterBackEveryFrame) {
    rng->script_returns({}, 50);
    const uint32_t task = effect_of(sparkle_setup, 2, 1, 10);
    fx->frame();
    ASSERT_EQ(handler_of(task), sparkle_update);
    // Angles wrap at 8192, so a quarter turn is 2048 and the fourth update lands on 0.
    std::vector<int16_t> angles;
    for (int f = 0; f < 4; ++f) {
        fx->frame();
        angles.push_back(mem.s16(record_at(task, 0) + 0x14));
    }
    EXPECT_EQ(angles, (std::vector<int16_t>{6144, 4096, 2048, 0}));
}

TEST_F(ParticleEffects, SparklePhasesGiveSizeColoursAndNewPoints) {
    rng->script_returns({}, 50);
    const uint32_t task = effect_of(sparkle_setup, 2, 11, 10, {10, 20, 30, 40}, {210, 220, 230, 240});
    fx->frame();
    // Eleven objects take three draws each.
    EXPECT_EQ(draws().size(), 33u) << "every object placed above the origin by the set-up";
    EXPECT_EQ(mem.f32(record_at(task, 10) + 0x18), 4.0f) << "phase 10: the set-up's full scale z";
    EXPECT_EQ(mem.f32(record_at(task, 0) + 0x18), 0.0f);
    // Forgetting the set-up's draws leaves just those of the one update that follows.
    rng->clear_calls();
    const auto states = fx->run(task, 1, {1});
    testbench::EffectHarness::write_csv("sparkle_eleven_objects", states);
    EXPECT_EQ(draws(), (std::vector<uint32_t>{100, 20, 100})) << "only object 0 is at phase 0";
    const auto& o10 = states.at(10);
    EXPECT_EQ(o10.scale[0], 2.0f) << "full size S at phase 10";
    EXPECT_EQ(o10.colour1[0], 10u);
    EXPECT_EQ(o10.colour2[0], 255u);
    const auto& o0 = states.at(0);
    EXPECT_EQ(o0.scale[0], 0.0f);
    EXPECT_EQ(o0.colour1[0], 210u) << "its end colours";
    EXPECT_EQ(o0.colour2[0], 0u);
    EXPECT_EQ(o0.position[0], 10.0f);
    // The draw of 50 gives 20 + 25 + 18 = 63, and the sink of 0.375 in the same frame leaves
    // 62.625. On x, 50 is the middle of its range of 100, so the object stays at the origin's 10.
    EXPECT_EQ(o0.position[1], 20.0f + 0.5f * 50.0f + 18.0f - 0.375f) << "placed, then sunk";
    // The sum is -22528 + 24576 = 2048, which the mask to one turn leaves unchanged.
    EXPECT_EQ(o0.angles[2], static_cast<int16_t>((0 - 5 - 0.5) * 4096 + 8192 * 3) & 0x1FFF);
}

TEST_F(ParticleEffects, TheRadialBurstFliesOutwardAndObjectEightSpinsLikeZero) {
    // A draw from 200 counts from its middle, 100: 116 gives +16 and 84 gives -16, which Kr turns
    // into +2 on x and -2 on z. The default of 100 leaves the other eight objects at the origin.
    rng->script_returns({116, 100, 84}, 100);
    const uint32_t task = effect_of(radial_setup, 2, 9, 10);
    fx->frame();
    EXPECT_EQ(draws(), std::vector<uint32_t>(27, 200));
    const uint32_t r0 = record_at(task, 0);
    EXPECT_EQ(mem.f32(r0 + 0x04), 12.0f) << "16 / Kr";
    EXPECT_EQ(mem.f32(r0 + 0x0C), 28.0f);
    fx->frame();
    EXPECT_EQ(mem.f32(r0 + 0x04), 14.0f) << "twice the offset after the update at age 0";
    EXPECT_EQ(mem.f32(r0 + 0x08), 20.0f) << "no offset on y: it stays at the origin's";
    EXPECT_EQ(mem.f32(r0 + 0x0C), 26.0f);
    fx->frame();
    // The offset grows by its starting value on each update, not by doubling: x goes 12, 14, 16
    // from an origin of 10.
    EXPECT_EQ(mem.f32(r0 + 0x04), 16.0f) << "three times after age 1";
    // Rates rise by 16 from -56 and start over after eight objects. Two updates have run, so
    // object 0 shows -112, which wraps to 8080.
    const int16_t rates[9] = {-56, -40, -24, -8, 8, 24, 40, 56, -56};
    for (uint32_t i = 0; i < 9; ++i)
        EXPECT_EQ(mem.s16(record_at(task, i) + 0x14), (2 * rates[i]) & 0x1FFF) << "object " << i;
    EXPECT_EQ(handler_of(task), radial_update);
}

TEST_F(ParticleEffects, TheDirectedBurstIsThrownAlongTheUnitDirection) {
    // The direction is (3, 0, 4) with length 5, so its unit vector is (0.6, 0, 0.8). Its third
    // component lies at 0xA0, not next to the other two.
    mem.write_f32(parent + 0x7C, 3.0f);
    mem.write_f32(parent + 0x80, 0.0f);
    mem.write_f32(parent + 0xA0, 4.0f);
    for (uint32_t i = 0; i < 3; ++i) mem.write_f32(parent + 0x6C + 4 * i, 10.0f + 10.0f * static_cast<float>(i));
    // The three draws of 100 are the middle of their range and add no scatter, which leaves the
    // pure throw.
    rng->script_returns({0, 100, 100, 100});
    const uint32_t task = effect_of(directed_a, 2, 1, 10);
    fx->frame();
    EXPECT_EQ(draws(), (std::vector<uint32_t>{100, 200, 200, 200}));
    const uint32_t r = record_at(task, 0);
    EXPECT_EQ(mem.f32(r + 0x04), 10.375f) << "0.6 x K1";
    EXPECT_EQ(mem.f32(r + 0x08), 20.0f);
    EXPECT_EQ(mem.f32(r + 0x0C), 30.5f) << "0.8 x K1";
    EXPECT_EQ(handler_of(task), directed_update);
    fx->frame();
    // The offset is the object's position less the parent's point. On x that is 0.375, and 0.75 x
    // 0.375 = 0.28125 is added to 10.375.
    EXPECT_EQ(mem.f32(r + 0x04), 10.65625f) << "age 0: Kd x the whole offset";
    EXPECT_EQ(mem.f32(r + 0x08), 20.0f) << "on the point's height it stays there";
    EXPECT_EQ(mem.f32(r + 0x0C), 30.875f);
    // The point is read again each frame: 10.65625 - 11.65625 = -1, and age 1 halves Kd, so x
    // changes by -0.375.
    mem.write_f32(parent + 0x6C, 11.65625f);  // the parent moves: the offset is now -1
    fx->frame();
    EXPECT_EQ(mem.f32(r + 0x04), 10.28125f) << "age 1: Kd / 2 of the offset toward the new point";
}

TEST_F(ParticleEffects, ADirectionWithoutLengthIsDividedByTheSecondDivisor) {
    // The scatter is +50 on x, -50 on y and 0 on z. With K2 = 20 and K1 = 1.25, x moves by 50 / 20
    // x 1.25 = 3.125 and y by the same amount downward.
    rng->script_returns({0, 150, 50, 100});
    const uint32_t task = effect_of(directed_b, 2, 1, 10);
    fx->frame();
    const uint32_t r = record_at(task, 0);
    EXPECT_EQ(mem.f32(r + 0x04), 13.125f) << "50 / K2 x K1 of set-up b";
    EXPECT_EQ(mem.f32(r + 0x08), 16.875f);
    EXPECT_EQ(mem.f32(r + 0x0C), 30.0f);
    EXPECT_EQ(handler_of(task), directed_update);
}

}  // namespace
}  // namespace effect_test
