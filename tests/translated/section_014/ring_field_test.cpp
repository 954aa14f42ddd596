// The ring field on the landed walk: the slot count of a radius (with its
// guards), the rings laid from the outer one inward with their scales, the
// animated kind's frames and kind 47's colouring, and the last-ten fade.
#include <cmath>
#include <limits>

#include "effect_fixture.h"
#include "testbench/guest_call.h"

namespace effect_test {
namespace {

// Tests an effect that lays its objects in concentric rings. Slots are counted from the radius,
// the set-up makes that many objects and places them ring by ring, and the update fades them near
// the end of their life. The tests supply the numeric constants in section memory before the first
// frame, and a scripted random source makes the angles and scales exact. The first frame runs the
// set-up; later frames run the update.
constexpr uint32_t count_slots = 0x801D58B8, place_in_rings = 0x801D59A8, setup = 0x801D5CA8, update = 0x801D5ED0;

class RingField : public EffectTest {
protected:
    // Kb is the step between rings when slots are counted and Ke the step when objects are placed.
    // Tests with several rings give both the same value, so that the objects made match the places
    // laid out. Kd is a factor of the object scale.
    void constants(double ka, double kb, double kc = 1.0, double kd = 0.25, double ke = 2.0, double kf = 100.0) {
        s14.f64(0x24508, ka);
        s14.f64(0x24510, kb);
        s14.f64(0x24518, kc);
        s14.f64(0x24520, kd);
        s14.f64(0x24528, ke);
        s14.f64(0x24530, kf);
    }
    uint32_t slots(float r) { return call(count_slots, {testbench::F32{r}}).v0_u32(); }
    // A ring field of `kind` in `group` with outer radius r at (10, 20, 30), scale z 4, colour-1 alpha 200.
    uint32_t field(float r, uint16_t lifetime = 100, uint8_t kind = 1, uint8_t group = 2) {
        fx->kinds({{kind, group, setup}});
        testbench::EffectSpawn s;
        s.kind = kind;
        s.count = 1;
        s.lifetime = lifetime;
        s.position[0] = 10.0f, s.position[1] = 20.0f, s.position[2] = 30.0f;
        s.scale[0] = 2.0f, s.scale[1] = 3.0f, s.scale[2] = 4.0f;
        // The outer radius travels as the raw bits of a float in the spawn parameter.
        s.parameter = bits(r);
        for (uint32_t k = 0; k < 16; ++k) s.colours[k] = 100;
        s.colours[3] = 200;
        return fx->spawn(s);
    }
};

struct SlotCase {
    float r;
    double ka, kb;
    uint32_t slots;
};
class RingSlots : public RingField, public ::testing::WithParamInterface<SlotCase> {};
TEST_P(RingSlots, CountsEachRingsSlots) {
    constants(GetParam().ka, GetParam().kb);
    EXPECT_EQ(slots(GetParam().r), GetParam().slots);
}
// With Ka 1.0 a ring has as many slots as its radius, so radius 5 with step 2 gives 5 + 3 + 1 = 9,
// and 0.5 is too small for a single slot. The result is a byte: -1 reads as 255, and 256 wraps to
// 0.
INSTANTIATE_TEST_SUITE_P(
    Radii, RingSlots,
    ::testing::Values(SlotCase{5.0f, 1.0, 2.0, 9},   // rings 5, 3, 1
                      SlotCase{0.0f, 1.0, 2.0, 0}, SlotCase{0.5f, 1.0, 2.0, 0},
                      SlotCase{-3.0f, 1.0, 2.0, 255},  // a negative count is -1
                      SlotCase{std::numeric_limits<float>::quiet_NaN(), 1.0, 2.0, 0},
                      SlotCase{std::numeric_limits<float>::infinity(), 1.0, 2.0, 0},
                      SlotCase{1.0f, 1.0, 0.0, 0}));  // a ring step of 0 stops after 256 rings: 256 & 0xFF

// With no slots there is nothing to place, so the set-up leaves no objects and installs the
// self-destruction on the very first frame.
TEST_F(RingField, ARadiusWithoutSlotsEndsAtOnce) {
    constants(1.0, 2.0);
    const uint32_t task = field(0.0f);
    fx->frame();
    EXPECT_EQ(mem.u8(task + 0x94), 0u);
    EXPECT_TRUE(objects_of(task).empty());
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy);
}

TEST_F(RingField, LaysTheRingsFromTheOutsideInAndScalesInnerRingsMore) {
    constants(1.0, 2.0);  // 4 + 2 slots
    ScriptedRng rng;
    const uint32_t task = field(4.0f);
    fx->frame();
    ASSERT_EQ(handler_of(task), update);
    ASSERT_EQ(objects_of(task).size(), 6u);
    // Each object draws twice, for its angle and then for its scale. Four slots are 8192 / 4 =
    // 2048 apart and draw below half of that, 1024; two slots are 4096 apart and draw below 2048.
    // The scale bound is 0 on the outer ring and 4 on the inner one.
    EXPECT_EQ(rng.draws(), (std::vector<uint32_t>{1024, 0, 1024, 0, 1024, 0, 1024, 0, 2048, 4, 2048, 4}));
    const float ring1[4][2] = {{0, 4}, {4, 0}, {0, -4}, {-4, 0}};
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t q = record_at(task, i);
        EXPECT_NEAR(mem.f32(q + 0x04), 10.0f + ring1[i][0], 1e-4) << i;
        EXPECT_EQ(mem.f32(q + 0x08), 20.0f);
        EXPECT_NEAR(mem.f32(q + 0x0C), 30.0f + ring1[i][1], 1e-4) << i;
        for (uint32_t f : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(q + f), static_cast<float>(50 * 0.25 * 4.0)) << "50 Kd";
    }
    EXPECT_NEAR(mem.f32(record_at(task, 4) + 0x0C), 32.0f, 1e-4) << "the inner ring has radius 4 - Ke";
    EXPECT_NEAR(mem.f32(record_at(task, 5) + 0x0C), 28.0f, 1e-4);
    // An inner object gets 58 x 0.25 x 4 = 58 where an outer one gets 50 x 0.25 x 4 = 50.
    EXPECT_EQ(mem.f32(record_at(task, 4) + 0x20), static_cast<float>(10.0 * (0.25 * 58) / 10.0 * 4.0)) << "2s + 50 with s 4";
}

TEST_F(RingField, TheDrawsSpreadTheSlotsAndScaleTheObjects) {
    // Steps of 100 exceed the radius, which leaves a single ring.
    constants(1.0, 100.0, 1.0, 0.25, 100.0);
    ScriptedRng rng;
    rng.script_returns({100, 5});  // the first slot moves 100 on and draws 5 for its scale
    const uint32_t task = field(2.0f);
    fx->frame();
    const uint32_t q = record_at(task, 0);
    EXPECT_NEAR(mem.f32(q + 0x04), 10.0 + 2.0 * std::sin(100 * 2 * M_PI / 8192), 1e-4);
    // The scale draw is added to 10 and divided by 10: a draw of 5 gives a factor of 1.5, so 1.5 x
    // 12.5 x 4 = 75.
    EXPECT_EQ(mem.f32(q + 0x20), static_cast<float>(15.0 * (0.25 * 50) / 10.0 * 4.0));
}

TEST_F(RingField, PlacingStopsAtTheLastObject) {
    constants(1.0, 2.0);
    const uint32_t task = field(4.0f);
    fx->frame();
    ScriptedRng rng;
    // Lowers the object count to 5 while six objects exist. Placement must obey the count even
    // though the inner ring still has a slot: 5 objects x 2 draws = 10. The new centre is the
    // origin, so a placed object has height 0 and the skipped one keeps 20.
    mem.write_u8(task + 0x94, 5);
    collect(task);
    call(place_in_rings, {task, hd::object_array, 0u, bits(4.0f), bits(0.0f), bits(0.0f), bits(0.0f)});
    EXPECT_EQ(rng.draws().size(), 10u) << "four objects of the outer ring and one of the inner";
    EXPECT_EQ(mem.f32(record_at(task, 4) + 0x08), 0.0f);
    EXPECT_EQ(mem.f32(record_at(task, 5) + 0x08), 20.0f) << "object 5 is not placed again";
}

struct ColourCase {
    uint8_t kind, group;
    double kf;
    std::vector<uint32_t> recoloured;
};
class RingColours : public RingField, public ::testing::WithParamInterface<ColourCase> {};
TEST_P(RingColours, RecoloursEveryFourthObjectFromB) {
    constants(1.0, 100.0, 1.0, 0.25, 100.0, GetParam().kf);  // one ring of 12
    ScriptedRng rng;
    // Every draw returns 3, which makes the random frame 3 for each object of group 16.
    rng.script_returns({}, 3);
    const uint32_t task = field(12.0f, 100, GetParam().kind, GetParam().group);
    fx->frame();
    ASSERT_EQ(objects_of(task).size(), 12u);
    std::vector<uint32_t> recoloured;
    for (uint32_t i = 0; i < 12; ++i) {
        const uint32_t q = record_at(task, i);
        // The red, green and blue of both colours are replaced, while the alphas 200 and 100 from
        // the spawn stay.
        if (mem.bytes(q + 0x48, 8) == std::vector<uint8_t>{255, 255, 255, 200, 255, 165, 64, 100}) recoloured.push_back(i);
        EXPECT_EQ(mem.u8(q + 0x3B), GetParam().group == 16 ? 3u : 0u) << "a random frame for the animated group";
    }
    EXPECT_EQ(recoloured, GetParam().recoloured);
    const auto draws = rng.draws();
    EXPECT_EQ(std::count(draws.begin(), draws.end(), 8u), GetParam().group == 16 ? 12 : 0);
}
// Recolouring needs kind 47 and group 16 together. Objects whose index is a multiple of four and
// not below B are chosen, so B 6 leaves only 8 out of twelve.
INSTANTIATE_TEST_SUITE_P(Kinds, RingColours,
                         ::testing::Values(ColourCase{47, 16, 100.0, {0, 4, 8}},  // B 0
                                           ColourCase{47, 16, 2.0, {8}},          // B 6
                                           ColourCase{46, 16, 100.0, {}}, ColourCase{47, 2, 100.0, {}}));

TEST_F(RingField, FadesOverTheLastTenFrames) {
    constants(1.0, 2.0);
    const uint32_t task = field(1.0f, 20);
    fx->frame();
    const uint32_t q = record_at(task, 0);
    std::vector<uint32_t> alphas;
    // The set-up has already run, so the first pass is age 0 and the list holds ages 0 to 20. With
    // lifetime 20 the fade starts after age 10 and takes away about 20 a frame.
    for (int age = 0; age <= 20; ++age) {
        fx->frame();
        alphas.push_back(mem.u8(q + 0x4B));
    }
    // lerp_u8(200, 0, t) in single precision: at t = 0.6f the sum is just under 80.
    EXPECT_EQ(alphas, (std::vector<uint32_t>{200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 180, 160, 140, 120,
                                             100, 79, 60, 40, 20, 0}));
    EXPECT_EQ(handler_of(task), update);
    fx->frame();
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy) << "the update at age L + 1 is the last";
    EXPECT_TRUE(objects_of(task).empty());
}

TEST_F(RingField, AShortLifeFadesFromTheFirstUpdate) {
    constants(1.0, 2.0);
    // A life shorter than ten frames begins partway through the fade: five frames remain out of
    // ten, so alpha 200 is already halved to 100.
    const uint32_t task = field(1.0f, 5);
    fx->frame();
    fx->frame();
    EXPECT_EQ(mem.u8(record_at(task, 0) + 0x4B), 100u) << "t 0.5 at age 0";
}

}  // namespace
}  // namespace effect_test
