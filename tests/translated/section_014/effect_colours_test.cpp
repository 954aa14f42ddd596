// The effects' colour, light and placement routines: the byte interpolation's
// rounding and conversion rule, the colours by an explicit factor and by age,
// the ambient tint of the scene light record, and the random placement with
// each of its three draws.
#include <limits>

#include "effect_fixture.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"

namespace effect_test {
namespace {

// Calls the routines by their entry addresses, with floats passed as raw bits, and reads the
// results back from guest memory. The interpolation is tested alone, then through the forms that
// write colour 1 at 0x48 and colour 2 at 0x4C of a record, and last with the factor taken from the
// task's age. EffectColours runs a spawned effect through its set-up frame first, because the
// object forms need real objects and a filled object array. RandomPlacement instead writes an
// origin into a bare task and scripts the three draws.
constexpr uint32_t lerp_u8 = 0x801CD500, color1 = 0x801CD5E0, objects_color1 = 0x801CD668, color2 = 0x801CD728,
                   objects_color2 = 0x801CD7B0, by_age = 0x801CD878, toward = 0x801CD924, toward_u8 = 0x801CD994,
                   near_task = 0x801CE618, above_task = 0x801CE6F8;
constexpr uint32_t record = 0x80610000;

// The ends are whole words, so that a row can carry bits above the low byte and show that they are
// dropped.
struct LerpRow {
    uint32_t from, to;
    float t;
    uint32_t expected;
};
class LerpU8 : public testbench::Section14Test, public ::testing::WithParamInterface<LerpRow> {};

TEST_P(LerpU8, InterpolatesAndConvertsAsTheConsole) {
    const auto row = GetParam();
    EXPECT_EQ(call_u32(lerp_u8, {row.from, row.to, bits(row.t)}), row.expected);
}

// The sum from + (to - from) * t is truncated: 20 to 10 at 0.25 is 17.5 and gives 17. Out of
// range, the two sides differ: 100 to 200 at 3.0 is 400 and keeps its low byte, 400 - 256 = 144,
// while 200 to 100 at 3.0 is -100 and gives 255, not the wrapped 156.
INSTANTIATE_TEST_SUITE_P(
    Values, LerpU8,
    ::testing::Values(LerpRow{10, 20, 0.0f, 10}, LerpRow{10, 20, 1.0f, 20}, LerpRow{20, 10, 0.25f, 17},
                      LerpRow{0, 255, 0.5f, 127}, LerpRow{100, 200, 1.5f, 250}, LerpRow{100, 200, 3.0f, 144},
                      LerpRow{200, 100, 3.0f, 255}, LerpRow{100, 200, -0.5f, 50},
                      LerpRow{0x1FF, 0x100, 0.0f, 255},  // the arguments are bytes
                      LerpRow{10, 20, std::numeric_limits<float>::quiet_NaN(), 255},
                      LerpRow{10, 20, std::numeric_limits<float>::infinity(), 255}));

class EffectColours : public EffectTest {
protected:
    // An effect of two objects, lifetime 3: colour 1 from 0 to (200, 100, 40, 255),
    // colour 2 from (255, 255, 255, 255) to (55, 155, 5, 0).
    uint32_t effect() {
        // The order matters: the kind is registered before the spawn names it, the frame runs the
        // set-up that makes the objects, and collect then fills hd::object_array, which the tests
        // pass on.
        fx->kinds({{1, 2, hd::effect_setup_fan}});
        testbench::EffectSpawn s;
        s.kind = 1;
        s.count = 2;
        s.lifetime = 3;
        const uint8_t colours[16] = {0, 0, 0, 0, 200, 100, 40, 255, 255, 255, 255, 255, 55, 155, 5, 0};
        std::copy(std::begin(colours), std::end(colours), s.colours);
        const uint32_t task = fx->spawn(s);
        fx->frame();
        collect(task);
        return task;
    }
    std::vector<uint8_t> colour(uint32_t object, uint32_t field) const { return mem.bytes(record_of(object) + field, 4); }
};

TEST_F(EffectColours, TheAgeFactorRunsFromAQuarterToOneOverALifetimeOfThree) {
    const uint32_t task = effect();
    // The factor is (age + 1) / (lifetime + 1), so age 0 gives 1/4. Colour 1's last byte is then
    // 255 / 4 = 63.75, cut to 63, and colour 2's third is 255 - 250 / 4 = 192.5, cut to 192.
    const std::vector<std::vector<uint8_t>> c1 = {
        {50, 25, 10, 63}, {100, 50, 20, 127}, {150, 75, 30, 191}, {200, 100, 40, 255}};
    const std::vector<std::vector<uint8_t>> c2 = {
        {205, 230, 192, 191}, {155, 205, 130, 127}, {105, 180, 67, 63}, {55, 155, 5, 0}};
    for (uint16_t age = 0; age <= 3; ++age) {
        mem.write_u16(task + 0x92, age);
        call(by_age, {task, hd::object_array});
        for (uint32_t o : objects_of(task)) {
            EXPECT_EQ(colour(o, 0x48), c1[age]) << "age " << age;
            EXPECT_EQ(colour(o, 0x4C), c2[age]) << "age " << age;
        }
    }
}

TEST_F(EffectColours, TheObjectFormComputesEachByteOnce) {
    const uint32_t task = effect();
    // Installed after effect(), so that the script and the call list begin with the first call
    // below.
    testbench::PatchedEntryFake lerp(lerp_u8, velquora::section_14::lerp_u8);
    lerp.script_returns({1, 2, 3, 4, 5, 6, 7, 8});
    call(objects_color1, {task, hd::object_array, bits(0.5f)});
    call(objects_color2, {task, hd::object_array, bits(0.5f)});
    // Two objects with eight bytes each would need sixteen calls if the bytes were computed per
    // object; eight shows that one result is stored into both.
    ASSERT_EQ(lerp.calls().size(), 8u);
    EXPECT_EQ(lerp.calls()[0].a0, 0u);
    EXPECT_EQ(lerp.calls()[0].a1, 200u);
    EXPECT_EQ(lerp.calls()[0].a2, bits(0.5f));
    EXPECT_EQ(lerp.calls()[7].a0, 255u);
    EXPECT_EQ(lerp.calls()[7].a1, 0u);
    for (uint32_t o : objects_of(task)) {
        EXPECT_EQ(colour(o, 0x48), (std::vector<uint8_t>{1, 2, 3, 4}));
        EXPECT_EQ(colour(o, 0x4C), (std::vector<uint8_t>{5, 6, 7, 8}));
    }
}

TEST_F(EffectColours, TheRecordFormWritesOneRecord) {
    const uint32_t task = effect();
    // The fill covers the record up to the end of colour 2, so a write just below the colours
    // would show at 0x40 or 0x44.
    for (uint32_t i = 0; i < 0x50; i += 4) mem.write_u32(record + i, 0x5A5A5A5A);
    call(color1, {task, record, bits(0.5f)});
    call(color2, {task, record, bits(1.0f)});
    EXPECT_EQ(mem.bytes(record + 0x48, 4), (std::vector<uint8_t>{100, 50, 20, 127}));
    EXPECT_EQ(mem.bytes(record + 0x4C, 4), (std::vector<uint8_t>{55, 155, 5, 0}));
    EXPECT_EQ(mem.u32(record + 0x44), 0x5A5A5A5Au);
    EXPECT_EQ(mem.u32(record + 0x40), 0x5A5A5A5Au);
}

struct AmbientRow {
    uint32_t r, g, b, level;
    uint8_t expected[3];
};
class AmbientTint : public testbench::Section14Test, public ::testing::WithParamInterface<AmbientRow> {};

TEST_P(AmbientTint, TheAmbientMovesFromGreyTowardTheColourByLevel) {
    const auto row = GetParam();
    // Each word is distinct, so a byte the setter leaves alone can be told from one it writes. The
    // record holds the ambient twice, at 0 and at 4.
    s14.words(0x21B00, {0x11111111, 0x22222222, 0x33333333, 0x44444444, 0x55555555, 0x66666666});
    call(toward_u8, {row.r, row.g, row.b, row.level});
    const uint32_t lights = 0x801BF1A0 + 0x21B00;
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(mem.u8(lights + k), row.expected[k]) << "byte " << k;
        EXPECT_EQ(mem.u8(lights + 4 + k), row.expected[k]) << "copy " << k;
    }
    EXPECT_EQ(mem.u8(lights + 3), 0x11u) << "the pads are not the setter's";
    EXPECT_EQ(mem.u32(lights + 8), 0x33333333u);
}

// Each byte is 128 + (colour - 128) * level / 256, truncated. Level 255 therefore stops just short
// of the colour: 128 + 127 * 255 / 256 = 254.5 gives 254. In the last row only the low bytes
// count, so 0x1FF and 0x180 act as 255 and 128.
INSTANTIATE_TEST_SUITE_P(Levels, AmbientTint,
                         ::testing::Values(AmbientRow{255, 0, 0, 128, {191, 64, 64}},
                                           AmbientRow{255, 0, 0, 0, {128, 128, 128}},
                                           AmbientRow{0, 255, 64, 255, {0, 254, 64}},
                                           AmbientRow{0x1FF, 0, 0, 0x180, {191, 64, 64}}));

// Run with TEST_F, this case has no row, so it must not call GetParam.
TEST_F(AmbientTint, TheReadBackWordIsInGuestByteOrder) {
    s14.u32(0x21B00, 0);
    call(toward, {255u, 0u, 0u, bits(0.5f)});
    EXPECT_EQ(mem.u32(0x801BF1A0 + 0x21B00), 0xBF404000u);
}

class RandomPlacement : public EffectColours {
protected:
    void SetUp() override {
        EffectColours::SetUp();
        rng = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::rng_next_address,
                                                            velquora::section_11::rng_next);
        task = 0x80620000;
        mem.write_f32(task + 0x6C, 1.0f);
        mem.write_f32(task + 0x70, 2.0f);
        mem.write_f32(task + 0x74, 3.0f);
        // The outer draws are centred on 50 and scaled by 0.1: x = 1 + (70 - 50) * 0.1 = 3 and z =
        // 3 + (20 - 50) * 0.1 = 0. The middle draw only raises the point.
        rng->script_returns({70, 7, 20});
    }
    std::unique_ptr<testbench::PatchedEntryFake> rng;
    uint32_t task = 0;
};

TEST_F(RandomPlacement, ThreeDrawsPlaceThePointNearTheOrigin) {
    call(near_task, {task, record});
    ASSERT_EQ(rng->calls().size(), 3u);
    EXPECT_EQ(rng->calls()[0].a0, 100u);
    EXPECT_EQ(rng->calls()[1].a0, 20u);
    EXPECT_EQ(rng->calls()[2].a0, 100u);
    EXPECT_EQ(mem.f32(record + 0x04), 3.0f);
    EXPECT_EQ(mem.f32(record + 0x08), 5.5f) << "0.5 x 7 above the origin";
    EXPECT_EQ(mem.f32(record + 0x0C), 0.0f);
}

TEST_F(RandomPlacement, AboveIsTheSamePointEighteenHigher) {
    call(above_task, {task, record});
    EXPECT_EQ(rng->calls().size(), 3u);
    EXPECT_EQ(mem.f32(record + 0x04), 3.0f);
    EXPECT_EQ(mem.f32(record + 0x08), 23.5f);
    EXPECT_EQ(mem.f32(record + 0x0C), 0.0f);
}

}  // namespace
}  // namespace effect_test
