// Float arctangents, float matrices from 13-bit angles, scale and translation,
// value wrapping and whole parts of doubles. The arctangent bit patterns were
// computed by an independent evaluation of the continued fraction over the
// fixture's offsets; matrices of quarter-turn angles are exact.
#include <cmath>
#include <cstdint>
#include <bit>

#include "engine_fixture.h"

namespace engine_test {
namespace {

// Runs the float arctangents, matrix builders, wrapping routines and whole-part routines as guest
// code and compares their answers with values worked out on the host. A shared fixture class lays
// down constants and tables before each test; the test then passes its arguments, in places over a
// matrix filled beforehand, calls the routine and reads back f0, v0 or the 64 bytes of a matrix.
// Many of the calls also assert that memory outside the named ranges stayed as it was. Routines
// that produce fixed-point matrices are checked against their float counterpart sent through
// gu_mtx_f2l, so the arithmetic itself is tested on the float side.
constexpr uint32_t atan_f32 = 0x800146A0;
constexpr uint32_t atan2_f32 = 0x80014798;
constexpr uint32_t view_matrix_f = 0x80014990;
constexpr uint32_t view_matrix = 0x80014B2C;
constexpr uint32_t rotation_matrix_f = 0x80014B88;
constexpr uint32_t rotation_matrix_b_f = 0x80014CCC;
constexpr uint32_t scale_matrix_rows = 0x80014E14;
constexpr uint32_t scale_matrix_columns = 0x80014F10;
constexpr uint32_t srt_matrix_f = 0x8001500C;
constexpr uint32_t srt_matrix = 0x80015088;
constexpr uint32_t model_record_matrix = 0x80015110;
constexpr uint32_t wrap_to_period = 0x8001518C;
constexpr uint32_t wrap_angle_delta = 0x80015214;
constexpr uint32_t modf_f64 = 0x800152C8;
constexpr uint32_t floor_f64 = 0x80015370;
constexpr uint32_t ceil_f64 = 0x800153FC;
constexpr uint32_t gu_mtx_f2l = 0x80029D30;

// A matrix takes 64 bytes, float or fixed-point, and the four buffers start 0x100 apart, so a
// routine that runs past the end of one lands in bytes that call_changing still watches.
constexpr uint32_t matrix = 0x80300000;
constexpr uint32_t second_matrix = 0x80300100;
constexpr uint32_t fixed = 0x80300200;
constexpr uint32_t second_fixed = 0x80300300;


using Rows = float[4][4];

class FloatMatrix : public EngineTest {
protected:
    // The base set-up comes first and writes the limits and float constants. The tables follow:
    // real sines, because the matrix tests compare with true rotations, and a sentinel ratio
    // table, because the float arctangent tests want to see which entry was read.
    void SetUp() override {
        EngineTest::SetUp();
        write_realistic_tables();
        write_sentinel_ratio_table();
    }
    // Element [r][c] lies at 16 * r + 4 * c, so row 3, where the view and scale-rotate-translate
    // matrices keep their translation, starts at +0x30.
    void read(uint32_t at, Rows& m) const {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) m[r][c] = mem.f32(at + 16 * r + 4 * c);
    }
    // A tolerance of 0 asks for exact equality, which suits quarter turns and small whole numbers.
    // Equality takes -0.0f and 0.0f as the same value, so the signed zeros in the expected rows
    // record how a cell comes about and are not told apart here.
    void expect_rows(uint32_t at, const Rows& expected, float tolerance = 0.0f) const {
        Rows m;
        read(at, m);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                if (tolerance == 0.0f) EXPECT_EQ(m[r][c], expected[r][c]) << "m[" << r << "][" << c << "]";
                else EXPECT_NEAR(m[r][c], expected[r][c], tolerance) << "m[" << r << "][" << c << "]";
            }
    }
    // Fills the 16 cells with consecutive numbers. Starting at 1 it makes an input in which each
    // product names its cell; starting at 50 or 70 it leaves old contents that hold no 0 or 1, so
    // a cell the routine forgets to write shows.
    void write_matrix(uint32_t at, float first) {
        for (uint32_t i = 0; i < 16; ++i) mem.write_f32(at + 4 * i, first + static_cast<float>(i));
    }
};

// ---- arctangents ---------------------------------------------------------------------------------

struct AtanCase {
    const char* name;
    float x;
    // The raw bits of the expected float, so the last place counts: 0x3F490FDB is pi / 4 as a
    // float.
    uint32_t result_bits;
};

class AtanF32 : public FloatMatrix, public ::testing::WithParamInterface<AtanCase> {};

// A slope of 1 still gives plain pi / 4, while 2 goes through the reciprocal and the offset in
// memory: 1.6 - atan(0.5) = 1.6 - 0.46365 = 1.13635. The true arctangent of 2 is 1.10715, so a
// routine with its own pi / 2 would fail.
TEST_P(AtanF32, EvaluatesTheContinuedFractionInDouble) {
    const auto r = call_changing(atan_f32, {F32{GetParam().x}}, {});
    EXPECT_EQ(std::bit_cast<uint32_t>(r.f0), GetParam().result_bits) << r.f0;
}

INSTANTIATE_TEST_SUITE_P(Values, AtanF32,
                         ::testing::Values(AtanCase{"one", 1.0f, 0x3F490FDB}, AtanCase{"minus_one", -1.0f, 0xBF490FDB},
                                           AtanCase{"half", 0.5f, 0x3EED6338}, AtanCase{"tenth", 0.1f, 0x3DCC1F14},
                                           // 1.6 - atan(0.5) and -1.55 - atan(-0.5): the fixture's offsets
                                           AtanCase{"two", 2.0f, 0x3F9173FF}, AtanCase{"minus_two", -2.0f, 0xBF8B0D98}),
                         case_name<AtanCase>);

struct Atan2FCase {
    const char* name;
    float s, c;
    float result;  // with ratio_table_f[i] = 1000 + i / 4
};

class Atan2F32 : public FloatMatrix, public ::testing::WithParamInterface<Atan2FCase> {};

TEST_P(Atan2F32, LooksUpTheRatioAndPlacesItWithTheQuadrantOffsets) {
    const auto r = call_changing(atan2_f32, {F32{GetParam().s}, F32{GetParam().c}}, {});
    // Equality is fair here because the constants and table entries used are multiples of 1/8,
    // small enough for their sums to be exact in float.
    EXPECT_EQ(r.f0, GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Quadrants, Atan2F32,
    ::testing::Values(Atan2FCase{"first", 1.0f, 2.0f, 1064.0f}, Atan2FCase{"second", 1.0f, -2.0f, 180.5f - 1064.0f},
                      Atan2FCase{"third", -1.0f, -2.0f, 181.5f + 1064.0f}, Atan2FCase{"fourth", -1.0f, 2.0f, 361.0f - 1064.0f},
                      Atan2FCase{"steep", 2.0f, 1.0f, 90.25f - 1064.0f}, Atan2FCase{"zero_cosine", 5.0f, 0.0f, 90.25f - 1000.0f},
                      Atan2FCase{"both_zero", 0.0f, 0.0f, 45.125f}, Atan2FCase{"diagonal_third", -1.0f, -1.0f, 181.5f + 45.125f},
                      Atan2FCase{"negative_zero_is_not_below", -0.0f, -1.0f, 180.5f - 1000.0f},
                      // index 170 of 512 / 3 in double (1042.5)
                      Atan2FCase{"third_of_a_turn", 1.0f, 3.0f, 1042.5f}),
    case_name<Atan2FCase>);

// ---- matrices ---------------------------------------------------------------------------------------

TEST_F(FloatMatrix, ViewMatrixOfAQuarterTurnAboutXKeepsYUnrotated) {
    write_matrix(matrix, 50.0f);
    call_changing(view_matrix_f, {matrix, F32{2.0f}, F32{3.0f}, F32{5.0f}, 2048, 0, 0}, {{matrix, 64}});
    // Order B with sa = 1, ca = 0: rows (1, 0, 0), (-0, 0, 1), (0, -1, 0). The
    // rotated y would be -5; the game keeps y itself.
    const Rows expected = {{1, 0, 0, 0}, {-0.0f, 0, 1, 0}, {0, -1, 0, 0}, {2, 3, 3, 1}};
    // The translation passed is (2, 3, 5). Its x and z are rotated: m30 = 2 * 1 + 3 * -0 + 5 * 0 =
    // 2 and m32 = 2 * 0 + 3 * 1 + 5 * 0 = 3, while m31 is the 3 as passed.
    expect_rows(matrix, expected);
}

TEST_F(FloatMatrix, ViewMatrixOfAQuarterTurnAboutZKeepsYUnrotated) {
    call(view_matrix_f, {matrix, F32{2.0f}, F32{3.0f}, F32{5.0f}, 0, 0, 2048});
    // sc = 1, cc = 0: rows (0, 1, 0), (-1, 0, 0), (0, 0, 1); m30 = 3 * -1 + 2 * 0, m32 = 5.
    const Rows expected = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {-3, 3, 5, 1}};
    expect_rows(matrix, expected);
}

TEST_F(FloatMatrix, ViewMatrixOfGeneralAnglesIsOrderBWithTheTranslationRotated) {
    const int32_t a = 300, b = -700, c = 1500;  // the angles' low 16 bits count: b is passed as a 32-bit word
    // The upper half of the word is filler. -700 & 0xFFFF is 0xFD44, so the routine is handed
    // 0xABCDFD44 and must still turn by -700 units.
    call(view_matrix_f, {matrix, F32{2.0f}, F32{-3.0f}, F32{5.0f}, a, static_cast<uint32_t>(0xABCD0000u | (b & 0xFFFF)), c});
    // The host takes its sines and cosines in double, while the guest's table holds them rounded
    // to float; that difference is what the tolerance of 2e-6 is for.
    const double sa = std::sin(a / units_per_radian), ca = std::cos(a / units_per_radian);
    const double sb = std::sin(b / units_per_radian), cb = std::cos(b / units_per_radian);
    const double sc = std::sin(c / units_per_radian), cc = std::cos(c / units_per_radian);
    const double r[3][3] = {{cb * cc, sa * sb * cc + ca * sc, sa * sc - ca * sb * cc},
                            {-cb * sc, ca * cc - sa * sb * sc, sa * cc + ca * sb * sc},
                            {sb, -sa * cb, ca * cb}};
    Rows expected = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) expected[i][j] = static_cast<float>(r[i][j]);
    // m30 is the translation times column 0 and m32 the translation times column 2. The y of -3
    // enters both sums even though m31 leaves it unrotated.
    expected[3][0] = static_cast<float>(5.0 * r[2][0] + (-3.0 * r[1][0] + 2.0 * r[0][0]));
    expected[3][1] = -3.0f;
    expected[3][2] = static_cast<float>(5.0 * r[2][2] + (-3.0 * r[1][2] + 2.0 * r[0][2]));
    expected[3][3] = 1.0f;
    expect_rows(matrix, expected, 2e-6f);
    // These cells are copied or set rather than computed, so they are held to exact values on top
    // of the tolerance: +0x34 is m31, and the three offsets are column 3 of the rows above the
    // translation.
    EXPECT_EQ(mem.f32(matrix + 0x34), -3.0f);
    for (uint32_t off : {0x0Cu, 0x1Cu, 0x2Cu}) EXPECT_EQ(mem.f32(matrix + off), 0.0f);
}

TEST_F(FloatMatrix, ViewMatrixConvertsItsOwnFloatMatrix) {
    const std::vector<testbench::GuestArg> rest = {F32{2.0f}, F32{-3.0f}, F32{5.0f}, 300, -700, 1500};
    std::vector<testbench::GuestArg> args{matrix};
    args.insert(args.end(), rest.begin(), rest.end());
    // The float routine and the converter run in turn to leave reference bytes in second_fixed.
    call(view_matrix_f, args);
    call(gu_mtx_f2l, {matrix, second_fixed});
    // Only the destination changes between the two calls. Since the second one may touch no more
    // than its 64 bytes, a float matrix it builds on the way has to live in the stack below sp.
    args[0] = fixed;
    call_changing(view_matrix, args, {{fixed, 64}});
    EXPECT_EQ(mem.bytes(fixed, 64), mem.bytes(second_fixed, 64));
}

struct RotationCase {
    const char* name;
    uint32_t routine;
    int32_t a, b, c;
    Rows expected;
};

class Rotation : public FloatMatrix, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(Rotation, OfQuarterTurnsIsExactWithoutTranslation) {
    const RotationCase& r = GetParam();
    // No translation is passed, yet row 3 and column 3 must come out as 0, 0, 0, 1; starting from
    // 70 to 85 proves that they are written.
    write_matrix(matrix, 70.0f);
    call_changing(r.routine, {matrix, r.a, r.b, r.c}, {{matrix, 64}});
    expect_rows(matrix, r.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, Rotation,
    ::testing::Values(
        // order A, a quarter turn about x: rows (1, 0, -0), (0, 0, 1), (0, -1, 0)
        RotationCase{"a_about_x", rotation_matrix_f, 2048, 0, 0, {{1, 0, -0.0f, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}},
        // order A, b = a quarter turn: m02 = -sb = -1, m10 = sa cc sb - ca sc = 0, m20 = ca cc sb = 1
        RotationCase{"a_about_y", rotation_matrix_f, 0, 2048, 0, {{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}},
        // order A, c: m01 = sc cb = 1, m10 = -ca sc = -1
        RotationCase{"a_about_z", rotation_matrix_f, 0, 0, 2048, {{0, 1, -0.0f, 0}, {-1, 0, 0, 0}, {0, -0.0f, 1, 0}, {0, 0, 0, 1}}},
        // order B, b: m20 = sb = 1, m02 = -ca sb cc = -1
        RotationCase{"b_about_y", rotation_matrix_b_f, 0, 2048, 0, {{0, 0, -1, 0}, {-0.0f, 1, 0, 0}, {1, -0.0f, 0, 0}, {0, 0, 0, 1}}},
        RotationCase{"b_about_x", rotation_matrix_b_f, 2048, 0, 0, {{1, 0, 0, 0}, {-0.0f, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}}),
    case_name<RotationCase>);

TEST_F(FloatMatrix, RotationOrderAOfGeneralAngles) {
    // All three angles have sines and cosines other than zero and differ from each other, so a
    // swapped angle, a wrong sign or a transposed result shows, which the many zeros of a quarter
    // turn could hide.
    const int32_t a = 1000, b = 250, c = -3000;
    call(rotation_matrix_f, {matrix, a, b, c});
    const double sa = std::sin(a / units_per_radian), ca = std::cos(a / units_per_radian);
    const double sb = std::sin(b / units_per_radian), cb = std::cos(b / units_per_radian);
    const double sc = std::sin(c / units_per_radian), cc = std::cos(c / units_per_radian);
    const Rows expected = {{float(cb * cc), float(sc * cb), float(-sb), 0},
                           {float(sa * cc * sb - ca * sc), float(sa * sc * sb + ca * cc), float(sa * cb), 0},
                           {float(ca * cc * sb + sa * sc), float(ca * sc * sb - sa * cc), float(ca * cb), 0},
                           {0, 0, 0, 1}};
    expect_rows(matrix, expected, 2e-6f);
}

TEST_F(FloatMatrix, ScalingByRowsWorksInPlaceAndKeepsRowThree) {
    write_matrix(matrix, 1.0f);
    // Source and destination are the same matrix, so each cell must be read before it is
    // overwritten. Row 1 is 5 to 8 times -3, giving -15 to -24, and row 3 keeps 13 to 16.
    call_changing(scale_matrix_rows, {matrix, matrix, F32{2.0f}, F32{-3.0f}, F32{0.5f}}, {{matrix, 64}});
    const Rows expected = {{2, 4, 6, 8}, {-15, -18, -21, -24}, {4.5f, 5, 5.5f, 6}, {13, 14, 15, 16}};
    expect_rows(matrix, expected);
}

TEST_F(FloatMatrix, ScalingByColumnsIntoAnotherMatrixKeepsColumnThreeAndTheSource) {
    write_matrix(matrix, 1.0f);
    // Each factor runs down a column: column 1 holds 2, 6, 10, 14 and becomes -6, -18, -30, -42.
    // The source lies outside the allowed range, so any change to it fails the call.
    call_changing(scale_matrix_columns, {matrix, second_matrix, F32{2.0f}, F32{-3.0f}, F32{0.5f}}, {{second_matrix, 64}});
    const Rows expected = {{2, -6, 1.5f, 4}, {10, -18, 3.5f, 8}, {18, -30, 5.5f, 12}, {26, -42, 7.5f, 16}};
    expect_rows(second_matrix, expected);
    EXPECT_EQ(mem.f32(matrix), 1.0f);
}

TEST_F(FloatMatrix, SrtIsRotationThenRowScaleThenTranslation) {
    // The arguments go angles, scale, translation. Row 1 of the rotation, (0, 0, 1), times 3 gives
    // (0, 0, 3), and row 2, (0, -1, 0), times 4 gives (0, -4, 0); the translation 7, 8, 9 goes in
    // unscaled.
    call_changing(srt_matrix_f,
                  {matrix, 2048, 0, 0, F32{2.0f}, F32{3.0f}, F32{4.0f}, F32{7.0f}, F32{8.0f}, F32{9.0f}}, {{matrix, 64}});
    const Rows expected = {{2, 0, -0.0f, 0}, {0, 0, 3, 0}, {0, -4, 0, 0}, {7, 8, 9, 1}};
    expect_rows(matrix, expected);
}

TEST_F(FloatMatrix, SrtAndTheModelRecordMatrixConvertTheSameFloatMatrix) {
    const std::vector<testbench::GuestArg> rest = {700, -1200, 3333, F32{1.5f}, F32{0.25f}, F32{-2.0f},
                                                   F32{10.0f}, F32{-20.0f}, F32{30.5f}};
    std::vector<testbench::GuestArg> args{matrix};
    args.insert(args.end(), rest.begin(), rest.end());
    call(srt_matrix_f, args);
    call(gu_mtx_f2l, {matrix, second_fixed});

    args[0] = fixed;
    call_changing(srt_matrix, args, {{fixed, 64}});
    EXPECT_EQ(mem.bytes(fixed, 64), mem.bytes(second_fixed, 64));

    // A ModelRecord: translation +0x4, +0x8, +0xC, angles s16 +0x10.., scale +0x18..
    constexpr uint32_t record = 0x80300400;
    // The record carries the same nine values with the translation first, so the reference bytes
    // already in second_fixed serve for this routine as well.
    mem.write_f32(record + 0x4, 10.0f);
    mem.write_f32(record + 0x8, -20.0f);
    mem.write_f32(record + 0xC, 30.5f);
    mem.write_u16(record + 0x10, 700);
    // -1200 is stored as 64336. As 65536 units are eight whole turns of 8192, both numbers name
    // the same angle.
    mem.write_u16(record + 0x12, static_cast<uint16_t>(-1200));
    mem.write_u16(record + 0x14, 3333);
    mem.write_f32(record + 0x18, 1.5f);
    mem.write_f32(record + 0x1C, 0.25f);
    mem.write_f32(record + 0x20, -2.0f);
    call_changing(model_record_matrix, {second_matrix, record}, {{second_matrix, 64}});
    EXPECT_EQ(mem.bytes(second_matrix, 64), mem.bytes(second_fixed, 64));
}

// ---- wrapping ---------------------------------------------------------------------------------------

struct WrapCase {
    const char* name;
    // A value from 0 up to, but not including, the bound of 100 comes back as it is, so 99.5 stays
    // although it exceeds the period of 96, while 100 becomes 4.
    float x, result;
    bool writes_v0;
    // The count of periods removed: truncated towards zero, with one more taken off for a negative
    // value. 1000 / 96 gives 10; -1 gives 0 - 1 = -1; -96 gives -1 - 1 = -2, hence the result -96
    // + 192 = 96.
    int64_t periods;
};

class WrapToPeriod : public FloatMatrix, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapToPeriod, BringsTheValueIntoThePeriod) {
    const WrapCase& c = GetParam();
    // A marker in v0 tells a routine that leaves the register alone from one that writes a count
    // of 0.
    ctx.r2 = 0x5EB05EB0;
    const auto r = call_changing(wrap_to_period, {F32{c.x}}, {});
    // In the sixteen-bit case the double sum 16777215 + 21846 * 96 = 18874431 lies halfway between
    // two floats and rounds to the even one, 18874432.
    EXPECT_EQ(r.f0, c.result);
    // The whole 64-bit register is compared, so a negative count must arrive sign-extended.
    EXPECT_EQ(r.v0, c.writes_v0 ? static_cast<uint64_t>(c.periods) : 0x5EB05EB0u);
}

// Fixture bound 100, period 96.
INSTANTIATE_TEST_SUITE_P(
    Values, WrapToPeriod,
    ::testing::Values(WrapCase{"inside", 50.0f, 50.0f, false, 0}, WrapCase{"inside_past_the_period", 99.5f, 99.5f, false, 0},
                      WrapCase{"zero", 0.0f, 0.0f, false, 0}, WrapCase{"at_the_bound", 100.0f, 4.0f, true, 1},
                      WrapCase{"far", 1000.0f, 40.0f, true, 10}, WrapCase{"minus_one", -1.0f, 95.0f, true, -1},
                      WrapCase{"minus_the_period_gives_the_period", -96.0f, 96.0f, true, -2},
                      // 174762 periods do not fit 16 bits: -21846 are removed, in double precision
                      WrapCase{"sixteen_bit_count", 16777215.0f, 18874432.0f, true, -21846}),
    case_name<WrapCase>);

struct DeltaCase {
    const char* name;
    float x, result;
};

class WrapAngleDelta : public FloatMatrix, public ::testing::WithParamInterface<DeltaCase> {};

// Values beyond half the period move down by whole periods: 60 - 96 = -36, 200 - 2 * 96 = 8 and 96
// - 96 = 0. 30 lies past the limit of 10 but below 48 and stays, and so does -20.
TEST_P(WrapAngleDelta, UsesItsLimits) {
    const auto r = call_changing(wrap_angle_delta, {F32{GetParam().x}}, {});
    EXPECT_EQ(r.f0, GetParam().result);
}

// Fixture limits -10, 10, 96, 48, 96.
INSTANTIATE_TEST_SUITE_P(Values, WrapAngleDelta,
                         ::testing::Values(DeltaCase{"small", 5.0f, 5.0f}, DeltaCase{"below_the_upper_limit", 30.0f, 30.0f},
                                           DeltaCase{"upper_half", 60.0f, -36.0f}, DeltaCase{"negative", -20.0f, -20.0f},
                                           DeltaCase{"beyond_the_period", 200.0f, 8.0f},
                                           DeltaCase{"the_period", 96.0f, 0.0f}),
                         case_name<DeltaCase>);

// ---- whole parts ------------------------------------------------------------------------------------

struct ModfCase {
    const char* name;
    double x, fraction, whole;
};

class ModfF64 : public FloatMatrix, public ::testing::WithParamInterface<ModfCase> {};

TEST_P(ModfF64, BothPartsCarryTheSignOfX) {
    const ModfCase& c = GetParam();
    constexpr uint32_t whole_at = 0x80300500;
    // The fraction comes back in f0 and the whole part through the pointer, as 8 bytes. 1e9 + 0.25
    // would lose its fraction in a float, whose steps near 1e9 are 64.
    const auto r = call_changing(modf_f64, {F64{c.x}, whole_at}, {{whole_at, 8}});
    EXPECT_EQ(r.f0_double, c.fraction);
    // Equality cannot tell -0.0 from 0.0, so the signs are compared separately. The case -0.25
    // needs it: its whole part is -0.0.
    EXPECT_EQ(std::signbit(r.f0_double), std::signbit(c.fraction));
    EXPECT_EQ(mem.f64(whole_at), c.whole);
    EXPECT_EQ(std::signbit(mem.f64(whole_at)), std::signbit(c.whole));
}

INSTANTIATE_TEST_SUITE_P(Values, ModfF64,
                         ::testing::Values(ModfCase{"minus_two_and_a_half", -2.5, -0.5, -2.0},
                                           ModfCase{"positive", 2.75, 0.75, 2.0},
                                           ModfCase{"small_negative", -0.25, -0.25, -0.0},
                                           ModfCase{"double_precision", 1e9 + 0.25, 0.25, 1e9}),
                         case_name<ModfCase>);

struct WholeCase {
    const char* name;
    uint32_t routine;
    double x, result;
};

class WholePart : public FloatMatrix, public ::testing::WithParamInterface<WholeCase> {};

// Truncation alone would turn -2.5 into -2 for the floor and 2.5 into 2 for the ceiling, so the
// cases need a step of one on the proper side; the whole inputs -2, 3 and 2 must not take that
// step.
TEST_P(WholePart, IsTheTrueFloorOrCeilingForBothSigns) {
    const WholeCase& c = GetParam();
    const auto r = call_changing(c.routine, {F64{c.x}}, {});
    EXPECT_EQ(r.f0_double, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Values, WholePart,
    ::testing::Values(WholeCase{"floor_minus_two", floor_f64, -2.0, -2.0}, WholeCase{"floor_minus_two_and_a_half", floor_f64, -2.5, -3.0},
                      WholeCase{"floor_minus_a_quarter", floor_f64, -0.25, -1.0},
                      // the game's routine answered -2.0 here; the floor is 2.0
                      WholeCase{"floor_two_and_a_half", floor_f64, 2.5, 2.0}, WholeCase{"floor_three", floor_f64, 3.0, 3.0},
                      WholeCase{"floor_zero", floor_f64, 0.0, 0.0}, WholeCase{"ceil_two_and_a_half", ceil_f64, 2.5, 3.0},
                      WholeCase{"ceil_minus_two_and_a_half", ceil_f64, -2.5, -2.0}, WholeCase{"ceil_two", ceil_f64, 2.0, 2.0},
                      WholeCase{"ceil_small", ceil_f64, 0.25, 1.0}),
    case_name<WholeCase>);

// The floor_zero case would accept -0.0 as equal, so the sign bit gets its own check.
TEST_F(FloatMatrix, FloorOfZeroIsPositiveZero) {
    EXPECT_FALSE(std::signbit(call(floor_f64, {F64{0.0}}).f0_double));
}

}  // namespace
}  // namespace engine_test
