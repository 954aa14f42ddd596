// Sine, cosine, arctangent, arcsine and arccosine on 13-bit angles, over
// sentinel tables (the entry read shows) and realistic ones. Expected values
// of the realistic cases were worked out by hand and by an independent model
// of the lookup steps over the same generated tables.
#include <cmath>
#include <cstdint>

#include "engine_fixture.h"

namespace engine_test {
namespace {

constexpr uint32_t sin_13bit = 0x8001EAD0;
constexpr uint32_t cos_13bit = 0x8001EB64;
constexpr uint32_t asin_13bit = 0x8001EBF8;
constexpr uint32_t acos_13bit = 0x8001ED68;
constexpr uint32_t atan2_13bit = 0x8001EF38;

class Trig13 : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        write_sentinel_sine_table();
        write_sentinel_atan_table();
    }
};

struct AngleCase {
    const char* name;
    int32_t angle;
    float value;  // with sine_table[i] = i
};

class Sine : public Trig13, public ::testing::WithParamInterface<AngleCase> {};
class Cosine : public Trig13, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(Sine, ReadsOneMirroredEntry) {
    const AngleCase& c = GetParam();
    const auto r = call_changing(sin_13bit, {c.angle}, {});
    EXPECT_EQ(r.f0, c.value);
    EXPECT_EQ(std::signbit(r.f0), std::signbit(c.value));
}

TEST_P(Cosine, ReadsOneMirroredEntry) {
    const AngleCase& c = GetParam();
    const auto r = call_changing(cos_13bit, {c.angle}, {});
    EXPECT_EQ(r.f0, c.value);
    EXPECT_EQ(std::signbit(r.f0), std::signbit(c.value));
}

INSTANTIATE_TEST_SUITE_P(
    Quarters, Sine,
    ::testing::Values(AngleCase{"zero", 0, 0.0f}, AngleCase{"first", 100, 100.0f}, AngleCase{"last_of_first", 2047, 2047.0f},
                      AngleCase{"quarter", 2048, 2048.0f}, AngleCase{"second", 3000, 1096.0f},
                      AngleCase{"last_of_second", 4095, 1.0f}, AngleCase{"half_is_negative_zero", 4096, -0.0f},
                      AngleCase{"third", 5000, -904.0f}, AngleCase{"three_quarters", 6144, -2048.0f},
                      AngleCase{"fourth", 7000, -1192.0f}, AngleCase{"last", 8191, -1.0f},
                      AngleCase{"minus_quarter", -2048, -2048.0f}, AngleCase{"past_a_turn", 8192 + 100, 100.0f},
                      AngleCase{"only_13_bits", 0x12340064, 100.0f}),
    case_name<AngleCase>);

INSTANTIATE_TEST_SUITE_P(
    Quarters, Cosine,
    ::testing::Values(AngleCase{"zero", 0, 2048.0f}, AngleCase{"first", 100, 1948.0f},
                      AngleCase{"quarter_is_negative_zero", 2048, -0.0f}, AngleCase{"second", 3000, -952.0f},
                      AngleCase{"half", 4096, -2048.0f}, AngleCase{"third", 5000, -1144.0f},
                      AngleCase{"three_quarters", 6144, 0.0f}, AngleCase{"fourth", 8000, 1856.0f},
                      AngleCase{"minus", -100, 1948.0f}),
    case_name<AngleCase>);

TEST_F(Trig13, SineOfMinusAQuarterEqualsSineOfThreeQuarters) {
    EXPECT_EQ(call(sin_13bit, {-2048}).f0, call(sin_13bit, {6144}).f0);
    EXPECT_EQ(call(sin_13bit, {2048}).f0, call(cos_13bit, {0}).f0);  // both T[2048]
}

struct Atan2Case {
    const char* name;
    float s, c;
    int32_t angle;  // with atan_table[i] = 3 i + 5
};

class Atan2 : public Trig13, public ::testing::WithParamInterface<Atan2Case> {};

TEST_P(Atan2, LooksUpTheRatioAndPlacesItInItsQuadrant) {
    const Atan2Case& c = GetParam();
    const auto r = call_changing(atan2_13bit, {F32{c.s}, F32{c.c}}, {});
    EXPECT_EQ(r.v0, static_cast<uint64_t>(c.angle));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Atan2,
    ::testing::Values(
        Atan2Case{"both_zero", 0.0f, 0.0f, 1024}, Atan2Case{"diagonal_1", 1.0f, 1.0f, 1024},
        Atan2Case{"diagonal_2", 1.0f, -1.0f, 3072}, Atan2Case{"diagonal_3", -1.0f, -1.0f, 5120},
        Atan2Case{"diagonal_4", -1.0f, 1.0f, 7168},
        // index 0: A[0] = 5, never adjusted
        Atan2Case{"zero_sine_positive_cosine", 0.0f, 5.0f, 5}, Atan2Case{"zero_sine_negative_cosine", 0.0f, -5.0f, 4091},
        Atan2Case{"negative_zero_sine_counts_as_not_below", -0.0f, -5.0f, 4091},
        Atan2Case{"zero_cosine_positive_sine", 5.0f, 0.0f, 2043}, Atan2Case{"zero_cosine_negative_sine", -5.0f, 0.0f, 6149},
        // |c| > |s|: index 1024, A = 3077; a negative product takes +1
        Atan2Case{"octant_1", 1.0f, 2.0f, 3077}, Atan2Case{"octant_4", 1.0f, -2.0f, 4096 - 3078},
        Atan2Case{"octant_5", -1.0f, -2.0f, 4096 + 3077}, Atan2Case{"octant_8", -1.0f, 2.0f, 8192 - 3078},
        // |s| > |c|: g = 2048 - 3077, a positive product takes -1; the result keeps 13 bits
        Atan2Case{"octant_2", 2.0f, 1.0f, (2048 - 3077 - 1) & 0x1FFF}, Atan2Case{"octant_3", 2.0f, -1.0f, 4096 - (2048 - 3077)},
        // the product in single precision underflows to -0: no adjustment (index 20, A = 65)
        Atan2Case{"underflowing_product", -1e-25f, 1e-23f, 8192 - 65},
        // an overflowing quotient clamps to entry 2048 (A = 6149)
        Atan2Case{"index_clamped", 3e38f, 3.3e38f, 6149}),
    case_name<Atan2Case>);

TEST_F(Trig13, Atan2IsReachedThroughTheSectionTableWithFloatArguments) {
    // s in f12, c in f14: swapping them moves the angle to the other octant.
    EXPECT_EQ(call(atan2_13bit, {F32{1.0f}, F32{2.0f}}).v0, 3077u);
    EXPECT_EQ(call(atan2_13bit, {F32{2.0f}, F32{1.0f}}).v0, static_cast<uint64_t>((2048 - 3077 - 1) & 0x1FFF));
}

class RealisticTrig : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        write_realistic_tables();
    }
};

TEST_F(RealisticTrig, Atan2OfASineAndCosinePairComesBackWithinAUnit) {
    for (int32_t angle = 0; angle < 8192; angle += 37) {
        const float s = call(sin_13bit, {angle}).f0;
        const float c = call(cos_13bit, {angle}).f0;
        const int32_t back = call(atan2_13bit, {F32{s}, F32{c}}).v0_s32();
        const int32_t diff = ((back - angle + 4096) & 0x1FFF) - 4096;
        ASSERT_LE(std::abs(diff), 1) << "angle " << angle << " came back as " << back;
    }
}

struct InverseCase {
    const char* name;
    float x;
    int32_t angle;
};

class Arcsine : public RealisticTrig, public ::testing::WithParamInterface<InverseCase> {};
class Arccosine : public RealisticTrig, public ::testing::WithParamInterface<InverseCase> {};

TEST_P(Arcsine, GivesTheSignedAngle) {
    const InverseCase& c = GetParam();
    const auto r = call_changing(asin_13bit, {F32{c.x}}, {});
    EXPECT_EQ(r.v0, static_cast<uint64_t>(static_cast<int64_t>(c.angle)));  // sign-extended
}

TEST_P(Arccosine, GivesTheAngle) {
    const InverseCase& c = GetParam();
    const auto r = call_changing(acos_13bit, {F32{c.x}}, {});
    EXPECT_EQ(r.v0, static_cast<uint64_t>(c.angle));
}

INSTANTIATE_TEST_SUITE_P(
    Values, Arcsine,
    ::testing::Values(InverseCase{"one", 1.0f, 2048}, InverseCase{"minus_one", -1.0f, -2048},
                      InverseCase{"half", 0.5f, 683}, InverseCase{"minus_half", -0.5f, -683},
                      InverseCase{"quarter", 0.25f, 330}, InverseCase{"minus_three_quarters", -0.75f, -1105},
                      InverseCase{"near_one", 0.9999f, 2029}, InverseCase{"near_minus_one", -0.9999f, -2029},
                      // 1 - x^2 = 3.6e-7 is above the radicand limit, its root 6.0e-4 below the root limit
                      InverseCase{"root_below_its_limit", 0.99999982f, 2048},
                      // 1 - x^2 = 1.2e-7 is below the radicand limit
                      InverseCase{"radicand_below_its_limit", 0.99999994f, 2048}),
    case_name<InverseCase>);

INSTANTIATE_TEST_SUITE_P(
    Values, Arccosine,
    ::testing::Values(InverseCase{"one", 1.0f, 0}, InverseCase{"minus_one", -1.0f, 4096}, InverseCase{"zero", 0.0f, 2048},
                      InverseCase{"half", 0.5f, 1365}, InverseCase{"minus_half", -0.5f, 2731},
                      InverseCase{"point_three", 0.3f, 1650}, InverseCase{"minus_point_nine", -0.9f, 3507},
                      // |x| below the root limit with a root that is not: a quarter turn at once
                      InverseCase{"x_below_its_limit", 0.0005f, 2048}, InverseCase{"x_above_its_limit", 0.002f, 2044},
                      InverseCase{"minus_x_above_its_limit", -0.002f, 2052},
                      InverseCase{"root_below_its_limit", 0.99999982f, 0}),
    case_name<InverseCase>);

TEST_F(RealisticTrig, TheInverseRoutinesGoThroughTheGamesSquareRootAndArctangent) {
    // A sentinel arctangent table makes the arccosine's atan2 step show: 0.5
    // has index 1182 (A = 3 * 1182 + 5), g = 2048 - A - 1 after the positive product.
    write_sentinel_atan_table();
    EXPECT_EQ(call(acos_13bit, {F32{0.5f}}).v0, static_cast<uint64_t>((2048 - (3 * 1182 + 5) - 1) & 0x1FFF));
}

}  // namespace
}  // namespace engine_test
