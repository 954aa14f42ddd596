// The scaling effects (the plain set-up shape, the late shrink, the growth
// step and the two alpha growths) and the ring and scatter placements of
// standard effects (camera and heading planes, lags and phases, sort keys,
// the scatter draws), on the landed walk.
#include <cmath>
#include <limits>

#include "effect_fixture.h"
#include "velquora/section_011.h"

namespace effect_test {
namespace {

// Tests effects whose objects change size over time and effects whose objects are placed on rings
// or scattered. In the first group a set-up makes the objects and installs an update, which then
// rewrites size and colour by age. In the second group the work lies in the set-up: it draws
// random numbers, turns them into angles or offsets around the spawn point (10, 20, 30) and may
// hand over to the standard update. Since the first frame is the set-up, a test that changes the
// task or the camera does so before that frame.
constexpr uint32_t late_shrink_setup = 0x801D0DE4, late_shrink_update = 0x801D0E2C, pitched_growth_setup = 0x801D12A0,
                   growth_step_update = 0x801D12FC, pitched_alpha_setup = 0x801D13CC, alpha_update_a = 0x801D1428,
                   yawed_alpha_setup = 0x801D18BC, alpha_update_b = 0x801D1918;
constexpr uint32_t camera_ring = 0x801D080C, heading_ring = 0x801D1A88, camera_unit_ring = 0x801D1C44,
                   scatter_xz = 0x801D1598, camera_scatter = 0x801D16BC;
// Angles here count 8192 to the full turn, so a yaw of 2048 is a quarter turn.
constexpr uint32_t camera_yaw = 0x801BBBF0 + 0x232;

class ScalingEffects : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        // Kh multiplies the size in the growth step; Ka and Kb are the size factors of the alpha
        // updates A and B.
        s14.f64(0x24458, 1.5);   // Kh
        s14.f64(0x24460, 0.8);   // Ka
        s14.f64(0x24468, 1.25);  // Kb
    }
};

// Describes what a set-up may write besides making its objects: one halfword, at offset `field` of
// the first object's record. The test checks three neighbouring halfwords, so a write to the wrong
// one fails as well.
struct PlainRow {
    const char* name;
    uint32_t setup, update;
    uint32_t field;  // written in the first object's record (0: none)
    uint16_t value;
};
class PlainSetups : public ScalingEffects, public ::testing::WithParamInterface<PlainRow> {};

TEST_P(PlainSetups, ObjectsThenAtMostOneFirstObjectWriteThenTheUpdate) {
    const auto row = GetParam();
    const uint32_t task = effect_of(row.setup, 2, 2, 10);
    // A direction that only the yawed set-up copies, to 0x12. The pitched ones write the constant
    // 2048, a quarter turn, to 0x10 and ignore it.
    mem.write_u16(task + 0x98, 0x0777);
    fx->frame();
    EXPECT_EQ(handler_of(task), row.update);
    ASSERT_EQ(objects_of(task).size(), 2u);
    for (uint32_t f : {0x10u, 0x12u, 0x14u}) {
        EXPECT_EQ(mem.u16(record_at(task, 0) + f), f == row.field ? row.value : 0u) << std::hex << "field 0x" << f;
        EXPECT_EQ(mem.u16(record_at(task, 1) + f), 0u) << "the other objects are not touched";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PlainSetups,
    ::testing::Values(PlainRow{"LateShrink", late_shrink_setup, late_shrink_update, 0, 0},
                      PlainRow{"PitchedGrowth", pitched_growth_setup, growth_step_update, 0x10, 2048},
                      PlainRow{"PitchedAlphaGrowth", pitched_alpha_setup, alpha_update_a, 0x10, 2048},
                      PlainRow{"YawedAlphaGrowth", yawed_alpha_setup, alpha_update_b, 0x12, 0x0777}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ScalingEffects, TheYawedSetUpWithoutADirectionGivesYawZero) {
    const uint32_t task = effect_of(yawed_alpha_setup, 2, 1, 10);
    fx->frame();
    EXPECT_EQ(mem.s16(record_at(task, 0) + 0x12), 0);
}

// The scale x of the first object after each update, until the effect ends.
std::vector<float> sizes_by_age(testbench::EffectHarness& fx, testbench::GuestMemory& mem, uint32_t task) {
    // Runs the set-up, so that the objects exist before the record's address is read. The address
    // is taken once because the loop also stores a size after the last run, when the task already
    // has the self-destruction installed.
    fx.frame();
    const uint32_t record = mem.u32(mem.u32(task + 0x24) + 0x30);
    std::vector<float> out;
    // The limit of 100 entries ends the loop if an effect never finishes.
    while (mem.u32(task + 0x1C) != hd::effect_self_destroy && out.size() < 100) {
        fx.frame();
        out.push_back(mem.f32(record + 0x18));
    }
    return out;
}

TEST_F(ScalingEffects, TheLateShrinkOfFortyRunsDownFromAgeTwentyOne) {
    const auto sizes = sizes_by_age(*fx, mem, effect_of(late_shrink_setup, 2, 1, 40));
    // Lifetime 40 gives 42 entries, for ages 0 to 41. From age 21 the size is 2 x (40 - age) / 20:
    // 1.9 at 21, 1.0 at 30, 0 at 40 and -0.1 at 41.
    ASSERT_EQ(sizes.size(), 42u);
    for (uint32_t a = 0; a <= 20; ++a) EXPECT_EQ(sizes[a], 2.0f) << "age " << a;
    EXPECT_FLOAT_EQ(sizes[21], 2.0f * 19.0f / 20.0f);
    EXPECT_FLOAT_EQ(sizes[30], 1.0f);
    EXPECT_EQ(sizes[40], 0.0f);
    EXPECT_FLOAT_EQ(sizes[41], -0.1f) << "one step below zero on the last run";
}

TEST_F(ScalingEffects, ShortLateShrinksNeverReachTheShrink) {
    const auto nineteen = sizes_by_age(*fx, mem, effect_of(late_shrink_setup, 2, 1, 19));
    // Lifetime 19 ends with age 20, one run before the shrink would begin. Lifetime 20 has one run
    // at age 21, where the divisor, lifetime minus 20, is 0.
    ASSERT_EQ(nineteen.size(), 21u);
    for (float s : nineteen) EXPECT_EQ(s, 2.0f);
    const auto twenty = sizes_by_age(*fx, mem, effect_of(late_shrink_setup, 2, 1, 20));
    ASSERT_EQ(twenty.size(), 22u);
    for (uint32_t a = 0; a <= 20; ++a) EXPECT_EQ(twenty[a], 2.0f);
    EXPECT_EQ(twenty[21], -std::numeric_limits<float>::infinity()) << "-1 / 0 on the one run, never drawn";
}

TEST_F(ScalingEffects, TheGrowthStepMultipliesTheSizeAndStepsBothColours) {
    const uint32_t task = effect_of(pitched_growth_setup, 2, 1, 3);
    fx->frame();
    fx->frame();
    const uint32_t r = record_at(task, 0);
    EXPECT_EQ(mem.f32(r + 0x18), 6.0f) << "Kh x the scale z of 4";
    fx->frame();
    // The update multiplies the current size and does not recompute it from the age: 4 x 1.5 = 6
    // after the first run, 6 x 1.5 = 9 after the second.
    EXPECT_EQ(mem.f32(r + 0x20), 9.0f);
    EXPECT_EQ(mem.u8(r + 0x48), 100u) << "colour 1 by age at 2 / 4";
    EXPECT_EQ(mem.u8(r + 0x4C), 127u) << "colour 2 by age";
}

struct AlphaRow {
    const char* name;
    uint32_t setup;
    float factor;
};
class AlphaGrowth : public ScalingEffects, public ::testing::WithParamInterface<AlphaRow> {};

TEST_P(AlphaGrowth, TheEndColourWithItsAlphaSteppedAndTheSizeByTheFactor) {
    const auto row = GetParam();
    // The start and end colours share no component, so 70, 80, 90 on the first update shows that
    // red, green and blue come straight from the end colour without blending.
    const uint32_t task = effect_of(row.setup, 2, 2, 9, {1, 2, 3, 0}, {70, 80, 90, 255});
    fx->frame();
    fx->frame();
    // Looks at the second object, so an update that handled only the first would fail.
    const uint32_t r = record_at(task, 1);
    // The alpha grows by a tenth of 255 per update with lifetime 9: 25 at age 0 and the full 255
    // at age 9.
    EXPECT_EQ(mem.bytes(r + 0x48, 4), (std::vector<uint8_t>{70, 80, 90, 25}));
    // Gives 3.2 for A and 5.0 for B. The product is formed in double precision and then rounded to
    // float.
    EXPECT_FLOAT_EQ(mem.f32(r + 0x18), static_cast<float>(4.0 * static_cast<double>(row.factor)));
    EXPECT_EQ(mem.bytes(r + 0x4C, 4), (std::vector<uint8_t>{255, 255, 255, 255})) << "colour 2 is not touched";
    for (int a = 1; a <= 9; ++a) fx->frame();
    EXPECT_EQ(mem.u8(r + 0x4B), 255u) << "age 9";
}

INSTANTIATE_TEST_SUITE_P(Updates, AlphaGrowth,
                         ::testing::Values(AlphaRow{"A", pitched_alpha_setup, 0.8f}, AlphaRow{"B", yawed_alpha_setup, 1.25f}),
                         [](const auto& p) { return std::string(p.param.name); });

// Gives each placement test its own scripted random source, created once the base set-up is done.
// A test scripts the returns before the frame that uses them and reads back the bound of each
// draw.
class RingPlacements : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        rng = std::make_unique<ScriptedRng>();
    }
    std::vector<uint32_t> draws() const { return rng->draws(); }
    // Allows 1e-4 because the expected places come from sines and cosines rounded to single
    // precision.
    void expect_at(uint32_t task, uint32_t i, float x, float y, float z) {
        const uint32_t r = record_at(task, i);
        EXPECT_NEAR(mem.f32(r + 0x04), x, 1e-4) << "object " << i;
        EXPECT_NEAR(mem.f32(r + 0x08), y, 1e-4) << "object " << i;
        EXPECT_NEAR(mem.f32(r + 0x0C), z, 1e-4) << "object " << i;
    }
    std::unique_ptr<ScriptedRng> rng;
};

// The ring stands upright: the cosine of an object's angle moves it along (dx, dz) and the sine
// moves it in height.
struct CameraRow {
    int16_t yaw;
    float dx, dz;  // the ring's horizontal direction
};
class CameraRing : public RingPlacements, public ::testing::WithParamInterface<CameraRow> {};

TEST_P(CameraRing, FourObjectsSpacedAQuarterTurnInTheCamerasPlane) {
    const auto row = GetParam();
    mem.write_u16(camera_yaw, static_cast<uint16_t>(row.yaw));
    rng->script_returns({}, 0);
    const uint32_t task = effect_of(camera_ring, 2, 4, 10, {0, 0, 0, 0}, {200, 100, 40, 255}, 0, bits(2.0f));
    fx->frame();
    EXPECT_EQ(draws(), (std::vector<uint32_t>{1024, 1024, 1024, 1024})) << "lags of up to half the spacing";
    const float cs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};  // cos, sin of 0, 2048, 4096, 6144
    // At yaw 0 with radius 2, object 0 lands at (10, 20, 28) and object 1 at (10, 22, 30). At yaw
    // 2048 the horizontal part moves to x, so object 0 lands at (12, 20, 30).
    for (uint32_t i = 0; i < 4; ++i)
        expect_at(task, i, 10.0f + 2.0f * cs[i][0] * row.dx, 20.0f + 2.0f * cs[i][1], 30.0f + 2.0f * cs[i][0] * row.dz);
    EXPECT_EQ(handler_of(task), hd::effect_update_standard);
}

INSTANTIATE_TEST_SUITE_P(Yaws, CameraRing, ::testing::Values(CameraRow{0, 0.0f, -1.0f}, CameraRow{2048, 1.0f, 0.0f}));

TEST_F(RingPlacements, ThirtyTwoObjectsLagByUpToAHalfOf256) {
    // The largest value a draw below 128 can return. Objects are 8192 / 32 = 256 apart, so even
    // this lag does not carry one to the next object's place.
    rng->script_returns({}, 127);
    const uint32_t task = effect_of(camera_ring, 2, 32, 10, {0, 0, 0, 0}, {200, 100, 40, 255}, 0, bits(1.0f));
    fx->frame();
    EXPECT_EQ(draws(), std::vector<uint32_t>(32, 128));
    // Object 8 at 8 x 256 + 127, yaw 0: z = 30 - cos, y = 20 + sin of 2175.
    const double angle = 2175.0 * 2.0 * 3.14159265358979 / 8192.0;
    expect_at(task, 8, 10.0f, 20.0f + static_cast<float>(std::sin(angle)), 30.0f - static_cast<float>(std::cos(angle)));
}

TEST_F(RingPlacements, TheHeadingRingLiesInThePlaneOfItsAngle) {
    // At phase 2048 the offset is purely vertical, so both planes must give the same places. The
    // phase 0 cases after the loop are the ones that tell the planes apart.
    for (int16_t plane : {int16_t{0}, int16_t{2048}}) {
        rng->script_returns({2048});
        const uint32_t task = effect_of(heading_ring, 2, 2, 10, {0, 0, 0, 0}, {200, 100, 40, 255}, 0, bits(3.0f));
        // Has to be written between the spawn and the first frame, because the set-up reads the
        // plane's angle when it places the objects.
        mem.write_u16(task + 0x98, static_cast<uint16_t>(plane));
        fx->frame();
        // Phase 2048: object 0 straight up, object 1 straight down.
        expect_at(task, 0, 10.0f, 23.0f, 30.0f);
        expect_at(task, 1, 10.0f, 17.0f, 30.0f);
        EXPECT_EQ(draws().back(), 8192u);
        // Forgets the draws of this pass, so the next pass checks only its own.
        rng->clear_calls();
    }
    // Two objects are half a turn apart, so with phase 0 and radius 3 they land at 10 + 3 and 10 -
    // 3 along the ring's horizontal direction.
    rng->script_returns({0});
    const uint32_t flat = effect_of(heading_ring, 2, 2, 10, {0, 0, 0, 0}, {200, 100, 40, 255}, 0, bits(3.0f));
    fx->frame();
    expect_at(flat, 0, 13.0f, 20.0f, 30.0f);  // angle 0: along x, z unchanged
    expect_at(flat, 1, 7.0f, 20.0f, 30.0f);
    rng->script_returns({0});
    const uint32_t side = effect_of(heading_ring, 2, 2, 10, {0, 0, 0, 0}, {200, 100, 40, 255}, 0, bits(3.0f));
    mem.write_u16(side + 0x98, 2048);
    fx->frame();
    expect_at(side, 0, 10.0f, 20.0f, 33.0f);  // angle 2048: along z, x unchanged
}

TEST_F(RingPlacements, TheUnitRingLowersEachSortKeyByOne) {
    // The radius is fixed at 1, with no parameter passed. Phase 0 puts object 0 one unit up in z,
    // at 31, and object 1, half a turn on, at 29.
    rng->script_returns({0});
    const uint32_t task = effect_of(camera_unit_ring, 14, 2, 10);
    fx->frame();
    for (uint32_t o : objects_of(task)) EXPECT_EQ(mem.u32(o + 0x24), hd::template_key - 1);
    expect_at(task, 0, 10.0f, 20.0f, 31.0f);  // yaw 0: c = 2048, direction (0, 1)
    expect_at(task, 1, 10.0f, 20.0f, 29.0f);
    EXPECT_EQ(fx->start_animation().calls().size(), 2u) << "made as animated objects";
    EXPECT_EQ(handler_of(task), hd::effect_update_standard);
}

TEST_F(RingPlacements, TheScattersDrawTheirOffsetsAndSizes) {
    // A draw below 200 becomes (draw - 100) / 10: 0 gives -10, so x is 0, and 199 gives 9.9, so z
    // is 39.9. The height is not scattered.
    rng->script_returns({0, 199});
    const uint32_t flat = effect_of(scatter_xz, 2, 1, 10);
    fx->frame();
    expect_at(flat, 0, 0.0f, 20.0f, 39.9f);
    EXPECT_EQ(draws(), (std::vector<uint32_t>{200, 200}));
    rng->clear_calls();
    mem.write_u16(camera_yaw, 2048);  // c = 0: direction (1, 0)
    // Each object takes five draws: two for the offset along the camera's direction, two for the
    // height and one for the size. For object 0 the pairs give (19 + 19) / 20 = 1.9 and (0 + 19) /
    // 20 = 0.95, and the size factor is 7 + 2 = 9. Object 1 draws zeros, so it stays at the centre
    // with factor 2.
    rng->script_returns({19, 19, 0, 19, 7, 0, 0, 0, 0, 0});
    const uint32_t task = effect_of(camera_scatter, 2, 2, 10);
    fx->frame();
    EXPECT_EQ(draws(), (std::vector<uint32_t>{20, 20, 20, 20, 8, 20, 20, 20, 20, 8}));
    expect_at(task, 0, 11.9f, 20.95f, 30.0f);
    EXPECT_EQ(mem.f32(record_at(task, 0) + 0x18), 36.0f) << "9 x the scale z of 4";
    EXPECT_EQ(mem.f32(record_at(task, 1) + 0x1C), 8.0f) << "2 x";
    expect_at(task, 1, 10.0f, 20.0f, 30.0f);
}

class UnitRingShortPool : public RingPlacements {
protected:
    void SetUp() override {
        // Set ahead of the base set-up so that the value is in place while that runs.
        objects_wanted = 1;
        RingPlacements::SetUp();
    }
};

TEST_F(UnitRingShortPool, AFailedSetUpInstallsTheSelfDestructionItself) {
    // Asks for three objects where only one is to be had. The set-up must give up as a whole,
    // keeping no partial ring, and it does so before the phase draw, so the random source sees no
    // call.
    const uint32_t task = effect_of(camera_unit_ring, 14, 3, 10);
    fx->frame();
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy);
    EXPECT_TRUE(objects_of(task).empty());
    EXPECT_TRUE(rng->calls().empty()) << "no phase drawn";
}

}  // namespace
}  // namespace effect_test
