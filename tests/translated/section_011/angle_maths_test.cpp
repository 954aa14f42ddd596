// The segment's maths library: lengths, the ratio-to-angle lookup, integer
// arctangents, sines and cosines of 16-bit angles through the maths library
// and of 10-bit angles through the quarter-wave table, tangents, the
// arcsine, the two rotations and the normalisation.
#include <bit>
#include <cmath>
#include <memory>
#include <numbers>

#include "../sdk/trig_tables.h"
#include "state_fixture.h"

namespace state_test {
namespace {

// The byte table has an entry for every t from 0 to 8192 inclusive, 8193 in all, and the
// breakpoints are 32 halfwords. An angle is the number of breakpoints passed as the high byte,
// plus the table's low byte.
constexpr uint32_t low_bytes = 0x80176BA8, breakpoints = 0x80178BAC;
// The threshold and the two factors are doubles, while the arcsine's value is a single float, so
// each must be written at its own width.
constexpr uint32_t atan2_threshold = 0x8018D680, sin_factor = 0x8018D688, cos_factor = 0x8018D690,
                   asin_of_one = 0x8018D698, quarter_wave = 0x801763A0;
constexpr uint32_t sine_table_13bit = 0x80044930, atan2_f32 = 0x80014798;
constexpr uint32_t vector = 0x80390000;

// Fills the tables and constants that the guest's maths functions read, then calls those functions
// by address. The list given last to call() names the byte ranges a function may write, so an
// empty list also checks that memory stays untouched.
class Maths : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        // Low bytes t & 0xFF and breakpoints 256 (k + 1): the lookup gives t back,
        // except where the backward search finds nothing.
        for (uint32_t t = 0; t <= 8192; ++t) mem.write_u8(low_bytes + t, static_cast<uint8_t>(t));
        // With these tables t = 300 passes one breakpoint and has low byte 44, so the lookup
        // answers 0x100 + 44 = 300. Expected angles can then be worked out by hand.
        for (uint32_t k = 0; k < 32; ++k) mem.write_u16(breakpoints + 2 * k, static_cast<uint16_t>(256 * (k + 1)));
        mem.write_f64(atan2_threshold, 1.0e30);  // no normalisation unless a test lowers it
        sdk_tests::write_trig_tables(mem);  // the maths library's constants
        // The 13-bit sine's quarter-wave table as the cartridge holds it: exact at quarter turns.
        for (uint32_t i = 0; i <= 2048; ++i)
            mem.write_f32(sine_table_13bit + 4 * i, static_cast<float>(std::sin(i * 2.0 * std::numbers::pi / 8192.0)));
    }
    // The vertical component comes first, as in atan2(y, x).
    uint32_t angle_of(float y, float x) { return call(0x801303D8, {testbench::F32{y}, testbench::F32{x}}, {}).v0_u32(); }
    void write_vector(float x, float y, float z) {
        mem.write_f32(vector, x);
        mem.write_f32(vector + 4, y);
        mem.write_f32(vector + 8, z);
    }
};

TEST_F(Maths, LengthsAndDistancesTakeTheirArgumentsFromRegistersAndStack) {
    // The first two floats go in as floats and the rest as raw bits in integer slots. The points
    // (1, 2, 3) and (4, 6, 15) differ by (3, 4, 12), whose length is 13.
    auto r = call(0x8012FFDC, {testbench::F32{1.0f}, testbench::F32{2.0f}, std::bit_cast<uint32_t>(3.0f),
                               std::bit_cast<uint32_t>(4.0f), std::bit_cast<uint32_t>(6.0f), std::bit_cast<uint32_t>(15.0f)},
                  {});
    EXPECT_EQ(r.f0, 13.0f);
    r = call(0x8012FFDC, {testbench::F32{-7.5f}, testbench::F32{2.0f}, std::bit_cast<uint32_t>(3.0f),
                          std::bit_cast<uint32_t>(-7.5f), std::bit_cast<uint32_t>(2.0f), std::bit_cast<uint32_t>(3.0f)},
             {});
    EXPECT_EQ(r.f0, 0.0f);
    r = call(0x80130038, {testbench::F32{3.0f}, testbench::F32{-4.0f}, std::bit_cast<uint32_t>(12.0f)}, {});
    EXPECT_EQ(r.f0, 13.0f);
}

struct RatioCase {
    uint32_t t, angle;
};

TEST_F(Maths, TheRatioLookupCountsTheBreakpointsAtOrBelowT) {
    // Both ends of the table get a byte that differs from t & 0xFF, which shows that the answer is
    // really read from the table there.
    mem.write_u8(low_bytes + 0, 0x11);
    mem.write_u8(low_bytes + 8192, 0x22);
    // 3393 is 0xD41 and passes 13 breakpoints, hence 0xD00 + 0x41. 3394 is only one larger but is
    // searched from the other end, where the count stops at 16, so its high byte jumps to 0x10.
    for (const RatioCase& c : {RatioCase{0, 0x11}, RatioCase{255, 255}, RatioCase{256, 0x100},  // a breakpoint: the higher byte
                               RatioCase{3393, 0xD00 + 0x41}, RatioCase{3394, 0x1000 + 0x42},  // forward; the backward search starts at 16
                               RatioCase{4000, 0x1000 + 0xA0},  // neither search finds it: high byte 16
                               RatioCase{4352, 0x1100}, RatioCase{8191, 0x1FFF}, RatioCase{8192, 0x2000 + 0x22}}) {
        EXPECT_EQ(call(0x80130310, {c.t}, {}).v0_u32(), c.angle) << c.t;
    }
}

struct AtanCase {
    float y, x;
    uint32_t angle;
};

TEST_F(Maths, TheArctangentGrowsFromXTowardYAndTheOriginIsAnEighthTurn) {
    // A full turn is 0x10000. The smaller component over the larger, times 8192, gives t: 1:4
    // gives 2048, and the other octants mirror or offset that. For (-2, -2), t is 8192, so the
    // angle is 0x8000 + 0x2000. The tables are linear here, so these are not true arctangents.
    for (const AtanCase& c : {AtanCase{0, 0, 0x2000}, AtanCase{1, 0, 0x4000}, AtanCase{0, -1, 0x8000},
                              AtanCase{-1, 0, 0xC000}, AtanCase{0, 1, 0}, AtanCase{1, 4, 2048}, AtanCase{4, 1, 0x4000 - 2048},
                              AtanCase{1, -4, 0x8000 - 2048}, AtanCase{-1, -4, 0x8000 + 2048}, AtanCase{-1, 4, 0x10000 - 2048},
                              AtanCase{-2, -2, 0xA000}})
        EXPECT_EQ(angle_of(c.y, c.x), c.angle) << c.y << " " << c.x;
}

TEST_F(Maths, ThePairIsNormalisedAboveTheThreshold) {
    // 3:4 gives 6144 either way, but the normalised pair needs the square root first.
    mem.write_f64(atan2_threshold, 1.0e-6);
    // Written with the same float steps as the normalised path, 0.6 over 0.8 times 8192, so that
    // any rounding matches.
    EXPECT_EQ(angle_of(3.0f, 4.0f), static_cast<uint32_t>(std::trunc(8192.0f * (3.0f / 5.0f) / (4.0f / 5.0f))));
    mem.write_u8(low_bytes + 6144, 0x77);  // the lookup's answer is taken as it is
    EXPECT_EQ(angle_of(3.0f, 4.0f), 0x1800u + 0x77);
}

TEST_F(Maths, TheTenBitArctangentRoundsAndWraps) {
    // Ten-bit angles are the 16-bit ones divided by 64, so the origin's 0x2000 becomes 128.
    EXPECT_EQ(call(0x801309EC, {testbench::F32{0.0f}, testbench::F32{0.0f}}, {}).v0, 128u);
    EXPECT_EQ(angle_of(-1.0f, 256.0f), 0xFFE0u);
    // Rounding adds half a step: 0xFFE0 + 0x20 is 0x10000, which is 1024 after the division and
    // must come back as 0 to stay in range.
    EXPECT_EQ(call(0x801309EC, {testbench::F32{-1.0f}, testbench::F32{256.0f}}, {}).v0, 0u) << "0xFFE0 wraps to 0";
    EXPECT_EQ(call(0x801309EC, {testbench::F32{1.0f}, testbench::F32{4.0f}}, {}).v0, 32u);
}

TEST_F(Maths, SixteenBitSinesUseTheFactorsOfTheSegmentsData) {
    // The angle is scaled as angle / 0x8000 times the factor, so 0x4000 with pi is a quarter turn
    // and its sine is 1.
    mem.write_f64(sin_factor, std::numbers::pi);
    mem.write_f64(cos_factor, std::numbers::pi / 2);  // a different factor shows each is read
    EXPECT_NEAR(call(0x80130610, {0x4000u}, {}).f0, 1.0f, 1e-5);
    EXPECT_NEAR(call(0x80130610, {0x14000u}, {}).f0, 1.0f, 1e-5) << "only the low 16 bits count";
    // With the halved factor 0x8000 is only pi / 2, so the cosine is 0; with pi it would be -1.
    EXPECT_NEAR(call(0x80130670, {0x8000u}, {}).f0, 0.0f, 1e-5);
    EXPECT_NEAR(call(0x80130670, {0x4000u}, {}).f0, std::sqrt(0.5f), 1e-5);
    // One call answers the sine in f0 and stores the cosine through the pointer, so four bytes may
    // change.
    auto r = call(0x801306D0, {0x2000u, vector}, {{vector, 4}});
    EXPECT_NEAR(r.f0, std::sqrt(0.5f), 1e-5);
    EXPECT_NEAR(mem.f32(vector), std::cos(std::numbers::pi / 8), 1e-5);
    // The tangent is the quotient of the two, about 0.7071 / 0.9239, and so depends on both
    // factors.
    EXPECT_NEAR(call(0x80130708, {0x2000u}, {}).f0, std::sqrt(0.5) / std::cos(std::numbers::pi / 8), 1e-5);
}

TEST_F(Maths, TenBitSinesReadTheQuarterWaveTableByQuadrant) {
    // Sine and cosine are interleaved, eight bytes per entry, and entry 256 closes the quarter.
    // The values encode their own index, so a result names the entry it came from.
    for (uint32_t k = 0; k <= 256; ++k) {
        mem.write_f32(quarter_wave + 8 * k, static_cast<float>(k) + 0.25f);
        mem.write_f32(quarter_wave + 8 * k + 4, 1000.0f + static_cast<float>(k));
    }
    struct TableCase {
        uint32_t angle;
        float sine, cosine;
    };
    // 300 mirrors to entry 512 - 300 = 212 with a negative cosine, 600 uses entry 88 with both
    // signs negative, and 900 uses entry 124 with a negative sine. The exact quarter turns 256 and
    // 768 both read entry 256, and 1034 wraps to 10.
    for (const TableCase& c : {TableCase{10, 10.25f, 1010.0f}, TableCase{300, 212.25f, -1212.0f},
                               TableCase{600, -88.25f, -1088.0f}, TableCase{900, -124.25f, 1124.0f},
                               TableCase{1024 + 10, 10.25f, 1010.0f}, TableCase{256, 256.25f, -1256.0f},
                               TableCase{768, -256.25f, 1256.0f}}) {
        EXPECT_EQ(call(0x80130754, {c.angle}, {}).f0, c.sine) << c.angle;
        EXPECT_EQ(call(0x801307E4, {c.angle}, {}).f0, c.cosine) << c.angle;
        auto r = call(0x80130874, {c.angle, vector}, {{vector, 4}});
        EXPECT_EQ(r.f0, c.sine);
        EXPECT_EQ(mem.f32(vector), c.cosine);
        EXPECT_EQ(call(0x8013099C, {c.angle}, {}).f0, c.sine / c.cosine) << c.angle;
    }
    // A quarter-turn cosine stored as 0: the tangent is 0, not infinite.
    mem.write_f32(quarter_wave + 8 * 256, 1.0f);
    mem.write_f32(quarter_wave + 8 * 256 + 4, 0.0f);
    EXPECT_EQ(call(0x8013099C, {256u}, {}).f0, 0.0f);
    EXPECT_EQ(call(0x8013099C, {768u}, {}).f0, 0.0f);
    // Compared as bits because -0.0 == 0.0 holds for floats and would hide the sign.
    EXPECT_EQ(std::bit_cast<uint32_t>(call(0x801307E4, {256u}, {}).f0), 0x80000000u) << "the negation flips the sign bit";
}

TEST_F(Maths, TheArcsineOfPlusOneIsTheStoredValueAndOtherwiseAnArctangent) {
    for (uint32_t i = 0; i <= 512; ++i) mem.write_f32(0x80043860 + 4 * i, 1000.0f + static_cast<float>(i));  // atan2_f32's table
    mem.write_f32(asin_of_one, 1.25f);
    EXPECT_EQ(call(0x80130A18, {testbench::F32{1.0f}}, {}).f0, 1.25f);
    EXPECT_EQ(call(0x80130A18, {testbench::F32{-1.0f}}, {}).f0, 0.0f);
    const float c = std::sqrt(1.0f - 0.6f * 0.6f);
    // The expected value comes from the guest's own arctangent, so this checks that it is called
    // with x and sqrt(1 - x * x), not how accurate it is.
    const float expected = testbench::call_guest(rdram(), &ctx, atan2_f32, {testbench::F32{0.6f}, testbench::F32{c}}).f0;
    EXPECT_EQ(call(0x80130A18, {testbench::F32{0.6f}}, {}).f0, expected);
    // Guards against both calls answering 0 and agreeing by accident.
    EXPECT_NE(expected, 0.0f);
}

TEST_F(Maths, TheEulerRotationIsRzRyRxOfTheOldValues) {
    const uint32_t py = vector + 0x20, pz = vector + 0x40;
    struct EulerCase {
        uint32_t a, b, c;
        float x, y, z;
    };
    // 8192 units make a turn, so 2048 is 90 degrees. The first three cases turn about one axis
    // each; the first has junk in its high half and the third is -2048, which shows that only the
    // low 16 bits count, as a signed value. The last mixes all three.
    for (const EulerCase& e : {EulerCase{0x12340800, 0, 0, 0, 1, 0}, EulerCase{0, 2048, 0, 1, 0, 0},
                               EulerCase{0, 0, 0xFFFFF800, 1, 0, 0}, EulerCase{1000, 300, 7000, 0.5f, -2.0f, 3.0f}}) {
        mem.write_f32(vector, e.x);
        mem.write_f32(py, e.y);
        mem.write_f32(pz, e.z);
        call(0x80130AA0, {e.a, e.b, e.c, vector, py, pz}, {{vector, 4}, {py, 4}, {pz, 4}});
        // The same rotation as three matrices applied in turn: Rx(A), then Ry(B), then Rz(C).
        const double A = static_cast<int16_t>(e.a) * 2 * std::numbers::pi / 8192,
                     B = static_cast<int16_t>(e.b) * 2 * std::numbers::pi / 8192,
                     C = static_cast<int16_t>(e.c) * 2 * std::numbers::pi / 8192;
        double x = e.x, y = e.y, z = e.z;
        // t holds the new y until z has been computed, because both lines need the old pair.
        double t = std::cos(A) * y - std::sin(A) * z;
        z = std::sin(A) * y + std::cos(A) * z;
        y = t;
        t = std::cos(B) * x + std::sin(B) * z;
        z = -std::sin(B) * x + std::cos(B) * z;
        x = t;
        t = std::cos(C) * x - std::sin(C) * y;
        y = std::sin(C) * x + std::cos(C) * y;
        x = t;
        EXPECT_NEAR(mem.f32(vector), x, 1e-5) << e.a << " " << e.b << " " << e.c;
        EXPECT_NEAR(mem.f32(py), y, 1e-5);
        EXPECT_NEAR(mem.f32(pz), z, 1e-5);
    }
}

TEST_F(Maths, AQuarterTurnInTheXzPlaneTakesXOntoZ) {
    write_vector(1.0f, 0.0f, 0.0f);
    // Only x and z are passed. The comparisons can be exact because the sine table is exact at
    // quarter turns.
    call(0x80130C40, {0x00010800u, vector, vector + 8}, {{vector, 4}, {vector + 8, 4}});
    EXPECT_EQ(mem.f32(vector), 0.0f);
    EXPECT_EQ(mem.f32(vector + 8), 1.0f);
    write_vector(2.0f, 9.0f, 3.0f);
    // The sine is -1 here, so x takes the old z, 3, and z takes the negated old x, -2.
    call(0x80130C40, {0xFFFFF800u, vector, vector + 8}, {{vector, 4}, {vector + 8, 4}});  // a quarter turn back
    EXPECT_EQ(mem.f32(vector), 3.0f);
    EXPECT_EQ(mem.f32(vector + 8), -2.0f);
    EXPECT_EQ(mem.f32(vector + 4), 9.0f);
}

TEST_F(Maths, NormalisingLeavesZeroAndUnitVectorsAlone) {
    write_vector(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(call(0x80130F74, {vector}, {}).v0, 0u);
    write_vector(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(call(0x80130F74, {vector}, {}).v0, 1u);  // no byte written
    write_vector(3.0f, 0.0f, 4.0f);
    EXPECT_EQ(call(0x80130F74, {vector}, {{vector, 12}}).v0, 1u);
    // The function multiplies by the reciprocal of the length, so the expected value does too; 3 /
    // 5 directly could round differently.
    EXPECT_EQ(mem.f32(vector), 3.0f * (1.0f / 5.0f));
    EXPECT_EQ(mem.f32(vector + 4), 0.0f);
    EXPECT_EQ(mem.f32(vector + 8), 4.0f * (1.0f / 5.0f));
    // 1e60 is beyond the float range, so the length is infinite. The result is 0 as for a zero
    // vector, but here writes to the vector are allowed.
    write_vector(1e30f, 1e30f, 0.0f);  // the square overflows: 1 / inf is 0
    EXPECT_EQ(call(0x80130F74, {vector}, {{vector, 12}}).v0, 0u);
}

// ---- projection to the screen -------------------------------------------------

constexpr uint32_t camera = 0x803A0000, out_u = 0x803B0000, out_v = 0x803B0004;
constexpr uint32_t vertical_threshold = 0x8018D6B0, expansion_halfword = 0x80037758;

// Adds a camera to the maths tables. With a 90 degree view and the eye 10 units away, half the
// view is 10 units wide at the origin, so a point's offset divided by 10 is its screen fraction.
class Projection : public Maths {
protected:
    void SetUp() override {
        Maths::SetUp();
        mem.write_f64(vertical_threshold, 1.0e-4);
        // Eye at z = 10 looking at the origin, 90 degrees of view, a 320 x 240 viewport in quarter pixels.
        for (uint32_t i = 0; i < 3; ++i) mem.write_f32(camera + 0x30 + 4 * i, i == 2 ? 10.0f : 0.0f);
        for (uint32_t i = 0; i < 3; ++i) mem.write_f32(camera + 0x3C + 4 * i, 0.0f);
        mem.write_f32(camera + 0x1C, 90.0f);
        mem.write_u16(camera + 0x08, 640);
        mem.write_u16(camera + 0x0A, 480);
        mem.write_u16(camera + 0x10, 640);
        mem.write_u16(camera + 0x12, 480);
        // Known values in the outputs, so a projection that writes nothing can be told from one
        // that writes 0.
        mem.write_f32(out_u, 123.0f);
        mem.write_f32(out_v, 456.0f);
    }
    // The coordinates travel as raw bits in integer slots. The eight writable bytes cover out_u
    // and out_v, which are adjacent.
    testbench::CallResult project(uint32_t function, float x, float y, float z) {
        return call(function, {camera, std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y), std::bit_cast<uint32_t>(z), out_u, out_v},
                    {{out_u, 8}});
    }
};

TEST_F(Projection, TheBasisChangeUsesTheViewDirectionOrTheVerticalBranch) {
    const uint32_t v = 0x803C0000, out = 0x803C0010, d = 0x803C0020;
    mem.write_words(v, {std::bit_cast<uint32_t>(1.0f), std::bit_cast<uint32_t>(2.0f), std::bit_cast<uint32_t>(3.0f)});
    mem.write_words(d, {std::bit_cast<uint32_t>(0.6f), 0, std::bit_cast<uint32_t>(0.8f)});
    EXPECT_EQ(call(0x80131074, {v, out, d}, {{out, 12}}).v0, 1u);
    // For v = (1, 2, 3) and direction (0.6, 0, 0.8) the result is (-1, 2, 3): sideways, up and
    // depth along the view. The answer 1 marks the ordinary branch.
    EXPECT_FLOAT_EQ(mem.f32(out), 0.8f * 1.0f - 0.6f * 3.0f);
    EXPECT_FLOAT_EQ(mem.f32(out + 4), 2.0f);
    EXPECT_FLOAT_EQ(mem.f32(out + 8), 0.6f + 2.4f);

    // With no horizontal part the direction gives no heading, so a fixed basis is used and the
    // answer is 0. The signs of y and z flip between looking down and looking up.
    mem.write_words(d, {0, std::bit_cast<uint32_t>(1.0f), 0});  // looking straight down
    EXPECT_EQ(call(0x80131074, {v, out, d}, {{out, 12}}).v0, 0u);
    EXPECT_EQ(mem.f32(out), 1.0f);
    EXPECT_EQ(mem.f32(out + 4), -3.0f);
    EXPECT_EQ(mem.f32(out + 8), 2.0f);
    mem.write_words(d, {0, std::bit_cast<uint32_t>(-1.0f), 0});  // straight up
    EXPECT_EQ(call(0x80131074, {v, out, d}, {{out, 12}}).v0, 0u);
    EXPECT_EQ(mem.f32(out + 4), 3.0f);
    EXPECT_EQ(mem.f32(out + 8), -2.0f);
}

TEST_F(Projection, ThePointAheadIsTheViewportCentreHalvedWithTheExpansion) {
    auto r = project(0x80130CBC, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(r.f0, 10.0f);
    EXPECT_EQ(mem.f32(out_u), 0.0f);
    EXPECT_EQ(mem.f32(out_v), 0.0f);
    r = project(0x80130E34, 0.0f, 0.0f, 0.0f);
    // The centre is stored in quarter pixels: 640 / 4 is 160 and 480 / 4 is 120.
    EXPECT_EQ(mem.f32(out_u), 160.0f);
    EXPECT_EQ(mem.f32(out_v), 120.0f);
    mem.write_u16(expansion_halfword, 1);
    project(0x80130E34, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(mem.f32(out_u), 80.0f);
    EXPECT_EQ(mem.f32(out_v), 60.0f);
}

TEST_F(Projection, AnOffsetPointLandsRightAndUp) {
    project(0x80130CBC, 5.0f, 2.5f, 0.0f);
    EXPECT_FLOAT_EQ(mem.f32(out_u), 0.5f);
    EXPECT_FLOAT_EQ(mem.f32(out_v), 0.25f);
    project(0x80130E34, 5.0f, 2.5f, 0.0f);
    // The fraction 0.5 is scaled by 0.75, which equals 480 / 640, giving (240 + 640) / 4 = 220.
    // Vertically the sign is reversed because screen rows grow downward: (480 - 120) / 4 = 90,
    // above the centre at 120.
    EXPECT_FLOAT_EQ(mem.f32(out_u), (640 * 0.5f * 0.75f + 640) * 0.25f);
    EXPECT_FLOAT_EQ(mem.f32(out_v), (480 * -0.25f + 480) * 0.25f);
}

TEST_F(Projection, BehindTheEyeNothingIsWrittenAndInItsPlaneTheDivisionIsByZero) {
    for (uint32_t function : {0x80130CBCu, 0x80130E34u}) {
        // z = 20 lies 10 units behind the eye, so the returned depth is negative, and the empty
        // range list demands that both outputs stay as they were.
        auto r = call(function, {camera, 0u, 0u, std::bit_cast<uint32_t>(20.0f), out_u, out_v}, {});
        EXPECT_LT(r.f0, 0.0f);
        EXPECT_EQ(mem.f32(out_u), 123.0f);
        EXPECT_EQ(mem.f32(out_v), 456.0f);
    }
    // At the eye's own depth the divisor is 0: 3 / 0 is infinite and 0 / 0 is not a number. Unlike
    // a point behind the eye, this one is written.
    project(0x80130CBC, 3.0f, 0.0f, 10.0f);
    EXPECT_TRUE(std::isinf(mem.f32(out_u)));
    EXPECT_TRUE(std::isnan(mem.f32(out_v)));
}

}  // namespace
}  // namespace state_test
