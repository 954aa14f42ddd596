// The ring burst, the drifting debris, the alpha pulse and the two single-object
// set-ups on the landed walk: the draws' order and use, the outward steps and
// scales, the debris's tumble, drift and re-placement, the pulse's triangle.
#include <cmath>

#include "effect_fixture.h"

namespace effect_test {
namespace {

// Each set-up places the objects and installs its update as the task's handler, so the first frame
// after spawning runs the set-up and later frames run the update.
constexpr uint32_t burst_setup = 0x801D2914, burst_update = 0x801D2AA4, pulse_setup = 0x801D3950,
                   pulse_update = 0x801D3998, placement = 0x801D3B78, debris_setup = 0x801D3CC8,
                   debris_update = 0x801D3D5C;

class BurstAndDebris : public EffectTest {
protected:
    // The constants are written into the data section before any effect is spawned, because set-up
    // already reads some of them. The expected numbers in the tests below are worked out from
    // these values.
    void SetUp() override {
        EffectTest::SetUp();
        s14.f64(0x24498, 1.5);   // Kg
        s14.f64(0x244A0, 0.5);   // Ko
        s14.f64(0x244B8, 50.0);  // Px
        s14.f64(0x244C0, 40.0);  // Pz
        s14.f32(0x244C8, 1.0f);  // Dmin
        s14.f64(0x244D0, 2.0);   // Kd
    }
};

TEST_F(BurstAndDebris, TheRingBurstDrawsRadiusAngleHeightAndFliesOutward) {
    ScriptedRng rng;
    // The draws are radius, angle and height. An angle of 2048 out of 8192 is a quarter turn, so
    // the whole radius falls on z, and a height draw of 90 adds 9.0 to the centre's y of 20.
    rng.script_returns({10, 2048, 90});
    const uint32_t task = effect_of(burst_setup, 2, 1, 100);
    fx->frame();
    ASSERT_EQ(handler_of(task), burst_update);
    EXPECT_EQ(rng.draws(), (std::vector<uint32_t>{20, 8192, 180}));
    const uint32_t q = record_at(task, 0);
    EXPECT_NEAR(mem.f32(q + 0x04), 10.0f, 1e-5) << "cos 2048 = 0 for x";
    EXPECT_FLOAT_EQ(mem.f32(q + 0x0C), 34.5f) << "radius 4.5 along sin for z";
    EXPECT_EQ(mem.f32(q + 0x08), 29.0f);
    fx->frame();
    // The offset from the centre grows by Ko of itself: 34.5 - 30 = 4.5, half of it is 2.25, and
    // 34.5 + 2.25 = 36.75.
    EXPECT_FLOAT_EQ(mem.f32(q + 0x0C), 36.75f) << "Ko of the offset";
    for (uint32_t f : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(q + f), 6.0f) << "Kg x scale z, uniform";
}

TEST_F(BurstAndDebris, ThePlacementDrawsInItsOrder) {
    const uint32_t task = effect_of(debris_setup, 2, 1, 100);
    fx->frame();
    // The script is created only after the set-up frame, because set-up places the object too and
    // would use up the first seven values.
    ScriptedRng rng;
    rng.script_returns({57, 70, 20, 1, 2, 3, 49});
    const uint32_t q = record_at(task, 0);
    call(placement, {task, q});
    EXPECT_EQ(rng.draws(), (std::vector<uint32_t>{200, 100, 100, 8192, 8192, 8192, 50}));
    // The first draw is the height in tenths: 20 + 57 / 10 = 25.7. Below, x is 10 + (70 - 50) / 10
    // and z is 30 + (20 - 40) / 10.
    EXPECT_FLOAT_EQ(mem.f32(q + 0x08), 25.7f);
    EXPECT_FLOAT_EQ(mem.f32(q + 0x04), 12.0f) << "(70 - Px) / 10";
    EXPECT_FLOAT_EQ(mem.f32(q + 0x0C), 28.0f) << "(20 - Pz) / 10";
    EXPECT_EQ(mem.bytes(q + 0x10, 6), (std::vector<uint8_t>{0, 1, 0, 2, 0, 3}));
    // The last draw gives 49 + 50 = 99, times Kd 2 over 100, so 1.98. The product is taken in
    // float and the division in double, because another order could round to a different last bit.
    for (uint32_t f : {0x18u, 0x1Cu, 0x20u}) EXPECT_FLOAT_EQ(mem.f32(q + f), static_cast<float>(static_cast<double>(99.0f * 2.0f) / 100.0));
}

TEST_F(BurstAndDebris, DebrisDriftsUpToFiftyAndIsPlacedAnewBeyond) {
    ScriptedRng rng;
    const uint32_t task = effect_of(debris_setup, 2, 1, 100);
    fx->frame();
    const uint32_t q = record_at(task, 0);
    mem.write_u16(q + 0x10, 100), mem.write_u16(q + 0x12, 200), mem.write_u16(q + 0x14, 300);
    // Offsets of 30 and 40 from the centre make a distance of exactly 50, the last one at which
    // the object may still drift.
    mem.write_f32(q + 0x04, 10.0f + 30.0f);
    mem.write_f32(q + 0x0C, 30.0f + 40.0f);  // exactly 50 away
    // Drops the draws made while set-up placed the object, so that an empty list means this frame
    // did not place it.
    rng.clear_calls();
    fx->frame();
    EXPECT_TRUE(rng.draws().empty()) << "50.0 still drifts";
    // Each offset grows by 4 percent: 30 becomes 31.2 and 40 becomes 41.6. The distance is then
    // 52, which is why the next frame draws seven values and places the object again.
    EXPECT_FLOAT_EQ(mem.f32(q + 0x04), 41.2f);
    EXPECT_FLOAT_EQ(mem.f32(q + 0x0C), 71.6f);
    EXPECT_EQ(mem.bytes(q + 0x10, 6), (std::vector<uint8_t>{0, 100, 0, 200, 0x01, 0x2C})) << "one object does not tumble";
    fx->frame();
    EXPECT_EQ(rng.draws().size(), 7u) << "beyond 50 it is placed anew";
}

TEST_F(BurstAndDebris, DebrisTumblesByIndex) {
    const uint32_t task = effect_of(debris_setup, 2, 4, 100);
    fx->frame();
    std::vector<std::vector<uint8_t>> before;
    for (uint32_t i = 0; i < 4; ++i) before.push_back(mem.bytes(record_at(task, i) + 0x10, 6));
    fx->frame();
    // n 4: rates (i - 1) x 16, (i - 2) x 16, (i - 1) x 16.
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t q = record_at(task, i);
        // Joins two bytes into the halfword in big-endian order, as the guest stores it.
        const auto was = [&](uint32_t k) { return static_cast<int>(before[i][2 * k] << 8 | before[i][2 * k + 1]); };
        const int rates[3] = {(static_cast<int>(i) - 1) * 16, (static_cast<int>(i) - 2) * 16, (static_cast<int>(i) - 1) * 16};
        // Angles wrap at 13 bits. Object 0 turns by -16, -32 and -16, so a first angle of 0
        // becomes 0x1FF0 and not a negative number.
        for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(mem.u16(q + 0x10 + 2 * k), (was(k) + rates[k]) & 0x1FFF) << i << " " << k;
    }
}

TEST_F(BurstAndDebris, TheAlphaPulseRisesToTheStartAlphaAtMidLife) {
    const uint32_t task = effect_of(pulse_setup, 2, 5, 10, {0, 0, 0, 200}, {0, 0, 0, 200});
    fx->frame();
    ASSERT_EQ(objects_of(task).size(), 1u) << "one object whatever was spawned";
    std::vector<uint32_t> alphas;
    // Eleven frames cover ages 0 to 10 inclusive. With h = 2 x age / 10 the alpha is 200 x (1 - |h
    // - 1|), so age 5 gives the full 200 and both ends give 0.
    for (int age = 0; age <= 10; ++age) {
        fx->frame();
        alphas.push_back(mem.u8(record_at(task, 0) + 0x4B));
    }
    // 1 - |h - 1| in double: 0.2 and 0.4 come out just below, and truncation takes them down.
    EXPECT_EQ(alphas, (std::vector<uint32_t>{0, 39, 80, 120, 160, 200, 160, 120, 79, 39, 0}));
}

TEST_F(BurstAndDebris, TheAlphaPulseOfLifetimeZeroStores255Twice) {
    // With lifetime 0 the division by the lifetime gives NaN at age 0 and infinity at age 1. Both
    // must end as 255 in the alpha byte, and the second update hands the task on to be destroyed.
    const uint32_t task = effect_of(pulse_setup, 2, 1, 0, {0, 0, 0, 200}, {0, 0, 0, 200});
    fx->frame();
    const uint32_t q = record_at(task, 0);
    fx->frame();
    EXPECT_EQ(mem.u8(q + 0x4B), 255u) << "0 / 0";
    fx->frame();
    EXPECT_EQ(mem.u8(q + 0x4B), 255u) << "2 / 0";
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy);
}

// Pairs a set-up entry with the update it must leave as the task's handler.
struct SingleCase {
    uint32_t setup, installs;
};
class SingleSetups : public BurstAndDebris, public ::testing::WithParamInterface<SingleCase> {};
TEST_P(SingleSetups, MakeOneObjectAndInstallTheirUpdate) {
    // Six objects are asked for, so a count of one afterwards shows that the set-up overrides the
    // request. It is called directly instead of through a frame, so no update can run before the
    // checks.
    const uint32_t task = effect_of(GetParam().setup, 2, 6, 10);
    collect(task);
    call(GetParam().setup, {task, hd::object_array});
    EXPECT_EQ(mem.u8(task + 0x94), 1u);
    EXPECT_EQ(objects_of(task).size(), 1u);
    EXPECT_EQ(handler_of(task), GetParam().installs);
}
INSTANTIATE_TEST_SUITE_P(Updates, SingleSetups,
                         ::testing::Values(SingleCase{0x801D2FD0, 0x801CF758}, SingleCase{0x801D3018, 0x801D12FC},
                                           SingleCase{pulse_setup, pulse_update}));

}  // namespace
}  // namespace effect_test
