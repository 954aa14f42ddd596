// The matrix builders: float matrices element by element, the fixed-point
// `Mtx` word layout, and the wrappers that build in their own frame.
//
// Expected float bit patterns were computed offline by an independent
// evaluation of each step, single precision except where a step is double,
// over the fixture's constants (the degrees-to-radians factor is deliberately
// not exactly pi / 180, so a routine that carried its own would fail).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "testbench/resident_sections.h"
#include "trig_tables.h"
#include "velquora/section_006.h"

namespace {

using testbench::F32;
using testbench::GuestArg;
namespace s6 = velquora::section_6;

// Scratch addresses in guest memory, 0x100 apart. The largest object placed here is a 64-byte
// matrix, so no output can run into the next one.
constexpr uint32_t mf_a = 0x80200000;
constexpr uint32_t mf_b = 0x80200100;
constexpr uint32_t mtx_a = 0x80200200;
constexpr uint32_t mtx_b = 0x80200300;
constexpr uint32_t persp_norm = 0x80200400;
constexpr uint32_t lookat_record = 0x80200500;
constexpr uint32_t hilite_record = 0x80200600;

// Compares by bit pattern, which tells -0.0 from 0.0 where the == of floats does not.
uint32_t bits_of(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

class Matrix : public testbench::ResidentSectionsTest {
protected:
    // The base set-up comes first, then the tables and constants the routines read from guest
    // memory. The expected bit patterns below hold for exactly these values, so changing one means
    // computing them again.
    void SetUp() override {
        ResidentSectionsTest::SetUp();
        sdk_tests::write_trig_tables(mem);
        mem.write_f64(0x8004D2F0, 0.0174533);
        mem.write_f64(0x8004D470, 0.1);
        mem.write_f64(0x8004D478, 0.1);
    }
    // Element [r][c] lies at mf + 16r + 4c. The list must hold at least 16 values.
    void write_matrix(uint32_t mf, const std::vector<float>& values) {
        for (uint32_t i = 0; i < 16; ++i) mem.write_f32(mf + 4 * i, values[i]);
    }
    // Returns raw words, so that a negative zero or a last-bit difference shows up in the
    // comparison.
    std::vector<uint32_t> matrix_bits(uint32_t mf) const {
        std::vector<uint32_t> v;
        for (uint32_t i = 0; i < 16; ++i) v.push_back(mem.u32(mf + 4 * i));
        return v;
    }
    std::vector<uint32_t> words(uint32_t address, uint32_t count) const {
        std::vector<uint32_t> v;
        for (uint32_t i = 0; i < count; ++i) v.push_back(mem.u32(address + 4 * i));
        return v;
    }
    // The source comes first here and the fixed matrix second. guMtxL2F also takes the float
    // matrix first, but there it is the destination.
    void f2l(uint32_t mf, uint32_t m) { testbench::call_guest(rdram(), &ctx, s6::guMtxF2L_address, {mf, m}); }
};

// ---- guMtxF2L and guMtxL2F --------------------------------------------------------

TEST_F(Matrix, F2LSplitsEachRowPairIntoIntegerAndFractionWords) {
    // Element [r][c] = 4r + c + 1.5: integer half 4r + c + 1, fraction half 0x8000.
    std::vector<float> values;
    for (int i = 0; i < 16; ++i) values.push_back(static_cast<float>(i + 1) + 0.5f);
    write_matrix(mf_a, values);
    f2l(mf_a, mtx_a);
    // Word k carries elements 2k and 2k + 1, the integer halves in the first 32 bytes and the
    // fraction halves in the last 32. For k = 3 the elements are 7.5 and 8.5, so the words are
    // 0x00070008 and 0x80008000.
    for (uint32_t k = 0; k < 8; ++k) {
        EXPECT_EQ(mem.u32(mtx_a + 4 * k), ((2 * k + 1) << 16) | (2 * k + 2)) << "integer word " << k;
        EXPECT_EQ(mem.u32(mtx_a + 32 + 4 * k), 0x80008000u) << "fraction word " << k;
    }
}

// A float and the two 16-bit halves its fixed value is split into. For -0.5 the value times 65536
// is -32768, or 0xFFFF8000, hence 0xFFFF and 0x8000.
struct FixedCase {
    float value;
    uint16_t integer_half;
    uint16_t fraction_half;
};

class F2LElements : public Matrix, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(F2LElements, ConvertsTruncatingTowardZero) {
    // The value goes to [1][3]: word 3, second element (low halves); [1][2] stays 0.
    std::vector<float> values(16, 0.0f);
    // Index 7 is [1][3]. Its integer half is in the word at byte 12, its fraction half in the one
    // 32 bytes further on, at 44.
    values[7] = GetParam().value;
    write_matrix(mf_a, values);
    f2l(mf_a, mtx_a);
    // Compares the whole word, so a sign that spilled into the neighbour's upper half would fail
    // here; -0.5 must give 0x0000FFFF.
    EXPECT_EQ(mem.u32(mtx_a + 12), static_cast<uint32_t>(GetParam().integer_half));
    EXPECT_EQ(mem.u32(mtx_a + 44), static_cast<uint32_t>(GetParam().fraction_half));
}

// The product with 65536 has to fit a signed 32-bit word: 40000 * 65536 = 2621440000 is above
// 2147483647. In the other direction -1/131072 becomes -0.5, which truncates to 0 and not to -1.
INSTANTIATE_TEST_SUITE_P(Table, F2LElements,
                         ::testing::Values(FixedCase{1.0f, 0x0001, 0x0000}, FixedCase{-0.5f, 0xFFFF, 0x8000},
                                           FixedCase{1.0f / 65536.0f, 0x0000, 0x0001},
                                           FixedCase{-1.0f / 131072.0f, 0x0000, 0x0000},
                                           FixedCase{-1.0f, 0xFFFF, 0x0000},
                                           FixedCase{12345.5f, 0x3039, 0x8000},
                                           // out of range and NaN give 0x80000000 through the shared helper
                                           FixedCase{40000.0f, 0x8000, 0x0000},
                                           FixedCase{-40000.0f, 0x8000, 0x0000},
                                           FixedCase{NAN, 0x8000, 0x0000}));

// The table above puts its value in the low halves; this one goes to [0][0], whose halves are the
// upper ones. The lower halves belong to [0][1] and must stay 0.
TEST_F(Matrix, AnElementOf40000IsSplitAs8000And0000InTheHighHalves) {
    std::vector<float> values(16, 0.0f);
    values[0] = 40000.0f;
    write_matrix(mf_a, values);
    f2l(mf_a, mtx_a);
    EXPECT_EQ(mem.u32(mtx_a), 0x80000000u);
    EXPECT_EQ(mem.u32(mtx_a + 32), 0x00000000u);
}

TEST_F(Matrix, L2FReadsTheHalvesBackAsSigned16Dot16) {
    // word 0: 1.5 and -0.5; word 5: -32768.0 and 1/65536.
    std::vector<uint32_t> m(16, 0);
    // Words 0 and 8 together hold elements 0 and 1: integer 1 with fraction 0x8000 is 1.5, and
    // integer 0xFFFF, read as -1, with 0x8000 is -0.5.
    m[0] = 0x0001FFFF;
    m[8] = 0x80008000;
    // Words 5 and 13 hold elements 10 and 11, at bytes 40 and 44 of the float matrix. Integer
    // 0x8000 with fraction 0 is the lowest value the format has, -32768.
    m[5] = 0x80000000;
    m[13] = 0x00000001;
    mem.write_words(mtx_a, m);
    testbench::call_guest(rdram(), &ctx, s6::guMtxL2F_address, {mf_a, mtx_a});
    EXPECT_EQ(mem.f32(mf_a + 0), 1.5f);
    EXPECT_EQ(mem.f32(mf_a + 4), -0.5f);
    EXPECT_EQ(mem.f32(mf_a + 40), -32768.0f);  // [2][2]
    EXPECT_EQ(mem.f32(mf_a + 44), 1.0f / 65536.0f);
    EXPECT_EQ(mem.f32(mf_a + 8), 0.0f);
}

struct RoundTripCase {
    float value;
    float result;
};

class RoundTrip : public Matrix, public ::testing::WithParamInterface<RoundTripCase> {};

// Converts to fixed point and back into a second matrix, so the result cannot be the untouched
// input. Index 9 is [2][1], at byte 36.
TEST_P(RoundTrip, LosesWhatTheFixedAndSingleFormsCannotHold) {
    std::vector<float> values(16, 0.0f);
    values[9] = GetParam().value;
    write_matrix(mf_a, values);
    f2l(mf_a, mtx_a);
    testbench::call_guest(rdram(), &ctx, s6::guMtxL2F_address, {mf_b, mtx_a});
    // The bit comparison matters for -1/131072: it truncates to the fixed value 0 and must come
    // back as +0.0, without its sign.
    EXPECT_EQ(bits_of(mem.f32(mf_b + 36)), bits_of(GetParam().result));
}

// Worked values: 0.3 * 65536 = 19660.8 is cut to 19660, and -0.3 to -19660. The single nearest
// 300.1 is 9833677/32768, the same as 19667354/65536, so it comes back unchanged.
INSTANTIATE_TEST_SUITE_P(Table, RoundTrip,
                         ::testing::Values(RoundTripCase{1.5f, 1.5f},
                                           // below 256: truncated toward zero to a multiple of 1/65536
                                           RoundTripCase{-0.3f, -19660.0f / 65536.0f},
                                           RoundTripCase{0.3f, 19660.0f / 65536.0f},
                                           // above 256 the fixed value has more bits than a single holds
                                           RoundTripCase{300.1f, 19667354.0f / 65536.0f},
                                           RoundTripCase{-1.0f / 131072.0f, 0.0f}));

// The ones sit at elements 0, 5, 10 and 15. Even elements use the upper half of a word and odd
// ones the lower, which gives 0x00010000 in words 0 and 5 and 0x00000001 in words 2 and 7.
TEST_F(Matrix, IdentInFixedPointBuildsInItsOwnFrame) {
    testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, s6::guMtxIdent_address, {mtx_a});
    EXPECT_EQ(words(mtx_a, 16), (std::vector<uint32_t>{0x00010000, 0, 0x00000001, 0, 0, 0x00010000, 0, 0x00000001, 0,
                                                       0, 0, 0, 0, 0, 0, 0}));
    // Passing the stack pointer excuses the wrapper's own frame, where it builds the float matrix.
    // Any other write outside the 64 output bytes is reported.
    EXPECT_EQ(before.describe_unexpected({{mtx_a, 64}}, testbench::GuestTest::initial_sp), "");
    // r29 is the stack pointer; the routine must give back the frame it took.
    EXPECT_EQ(ctx.r29, zephr::guest_address(testbench::GuestTest::initial_sp));
}

TEST_F(Matrix, IdentFWritesOnesOnTheDiagonal) {
    // Filled with 7.0 first, so every zero has to be written by the routine.
    write_matrix(mf_a, std::vector<float>(16, 7.0f));
    testbench::call_guest(rdram(), &ctx, s6::guMtxIdentF_address, {mf_a});
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c) EXPECT_EQ(mem.f32(mf_a + r * 16 + c * 4), r == c ? 1.0f : 0.0f);
}

// ---- guPerspectiveF -----------------------------------------------------------------

TEST_F(Matrix, PerspectiveMatrix) {
    // The arguments after the two pointers are field of view in degrees, aspect, near, far and
    // scale. The scale multiplies every entry: [2][3] is -1 * 1.5, and [2][2] is 1010 / -990 *
    // 1.5, about -1.53.
    testbench::call_guest(rdram(), &ctx, s6::guPerspectiveF_address,
                          {mf_a, persp_norm, F32{60.0f}, F32{4.0f / 3.0f}, F32{10.0f}, F32{1000.0f}, F32{1.5f}});
    EXPECT_EQ(matrix_bits(mf_a),
              (std::vector<uint32_t>{0x3FF96A48, 0, 0, 0, 0, 0x402646DB, 0, 0, 0, 0, 0xBFC3E0F8, 0xBFC00000, 0, 0,
                                     0xC1F26C9C, 0}));
    // 131072 / (10 + 1000) is 129.8, cut to 129.
    EXPECT_EQ(mem.u16(persp_norm), 129);
}

struct NormCase {
    float z_near;
    float z_far;
    uint16_t norm;
};

class PerspNorm : public Matrix, public ::testing::WithParamInterface<NormCase> {};

TEST_P(PerspNorm, StoresTheNormalisingFactor) {
    // A value that no case expects, so a missing store cannot pass.
    mem.write_u16(persp_norm, 0x5555);
    testbench::call_guest(rdram(), &ctx, s6::guPerspectiveF_address,
                          {mf_a, persp_norm, F32{45.0f}, F32{1.0f}, F32{GetParam().z_near}, F32{GetParam().z_far},
                           F32{1.0f}});
    EXPECT_EQ(mem.u16(persp_norm), GetParam().norm);
}

// The factor is 131072 / (near + far), truncated, with 0xFFFF for sums up to 2.0 and a floor of 1.
// 131072 / 3 gives 43690, while 131072 / 200000 gives 0 and is raised to 1. A NaN sum ends at
// 0xFFFF too.
INSTANTIATE_TEST_SUITE_P(Table, PerspNorm,
                         ::testing::Values(NormCase{1.0f, 1.0f, 0xFFFF},      // a sum of 2.0
                                           NormCase{0.5f, 0.25f, 0xFFFF},
                                           NormCase{1.0f, 1000.0f, 130},      // trunc(131072 / 1001)
                                           NormCase{1.0f, 2.0f, 43690},
                                           NormCase{100000.0f, 100000.0f, 1},  // quotient 0 becomes 1
                                           NormCase{NAN, 10.0f, 0xFFFF}));

TEST_F(Matrix, PerspectiveWithoutANormPointerWritesOnlyTheMatrix) {
    // The norm pointer is 0 here. The 12 bytes allowed at sp + 16 are the fifth to seventh
    // arguments, near, far and scale, which the o32 convention passes on the stack.
    testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, s6::guPerspectiveF_address,
                          {mf_a, 0u, F32{60.0f}, F32{1.0f}, F32{1.0f}, F32{100.0f}, F32{1.0f}});
    // Besides the matrix, only the caller's own argument area (written by the call) changes.
    EXPECT_EQ(before.describe_unexpected({{mf_a, 64}, {testbench::GuestTest::initial_sp + 16, 12}},
                                         testbench::GuestTest::initial_sp),
              "");
}

// ---- guOrthoF ---------------------------------------------------------------------------

TEST_F(Matrix, OrthographicMatrix) {
    // The scale of 0.5 multiplies every entry: [0][0] is 2 / 320 * 0.5 = 0.003125, [2][2] is -2 /
    // 4 * 0.5 = -0.25, and [3][3] is 0.5 instead of 1.
    testbench::call_guest(rdram(), &ctx, s6::guOrthoF_address,
                          {mf_a, F32{-160.0f}, F32{160.0f}, F32{-120.0f}, F32{120.0f}, F32{-1.0f}, F32{3.0f},
                           F32{0.5f}});
    // The centred volume gives -0.0 translations: -(left + right) is negated zero.
    EXPECT_EQ(matrix_bits(mf_a), (std::vector<uint32_t>{0x3B4CCCCD, 0, 0, 0, 0, 0x3B888889, 0, 0, 0, 0, 0xBE800000, 0,
                                                        0x80000000, 0x80000000, 0xBE800000, 0x3F000000}));
}

// ---- guLookAtF and guLookAtHiliteF --------------------------------------------------

const std::vector<uint32_t> view_matrix_bits{0x3F7EBEEF, 0xBD362000, 0x3DB4D7C3, 0, 0x3CC46E37, 0x3F799BDA,
                                             0x3E620DB4, 0, 0xBDC46E37, 0xBE5EC724, 0x3F78A8AC, 0,
                                             0xC13DE88E, 0xC07A03E0, 0xC34FF39A, 0x3F800000};
// Eye, target and up vector, in the order of the arguments. The up vector is neither of unit
// length nor at right angles to the view, so the builder has to correct it.
const std::vector<GuestArg> eye_at_up{F32{30.0f}, F32{50.0f}, F32{200.0f}, F32{10.0f}, F32{0.0f},
                                      F32{-20.0f}, F32{0.0f}, F32{1.0f}, F32{0.25f}};

// Takes its first list by value and appends to the copy, so shared lists such as eye_at_up stay as
// they are.
std::vector<GuestArg> concat(std::vector<GuestArg> a, const std::vector<GuestArg>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(Matrix, ViewingMatrix) {
    testbench::call_guest(rdram(), &ctx, s6::guLookAtF_address, concat({mf_a}, eye_at_up));
    EXPECT_EQ(matrix_bits(mf_a), view_matrix_bits);
}

// With eye and target equal the look vector has length 0, and normalising it multiplies 0 by
// infinity, which is NaN. [3][3] is a plain constant and stays 1.
TEST_F(Matrix, AnEyeOnItsTargetGivesNaNsAndNoCrash) {
    testbench::call_guest(rdram(), &ctx, s6::guLookAtF_address,
                          {mf_a, F32{1.0f}, F32{2.0f}, F32{3.0f}, F32{1.0f}, F32{2.0f}, F32{3.0f}, F32{0.0f},
                           F32{1.0f}, F32{0.0f}});
    EXPECT_TRUE(std::isnan(mem.f32(mf_a + 8)));  // the look column
    EXPECT_EQ(mem.f32(mf_a + 60), 1.0f);
}

// The arguments of the hilite builders after the matrix.
std::vector<GuestArg> hilite_tail(const std::vector<GuestArg>& light1, const std::vector<GuestArg>& light2,
                                  const std::vector<GuestArg>& view = eye_at_up) {
    // The order is the two output records, the view, light 1, light 2 and the two texture sizes.
    // The matrix address is left out so that the wrapper table can put its own in front.
    std::vector<GuestArg> args = concat(concat(concat({lookat_record, hilite_record}, view), light1), light2);
    args.push_back(int32_t{32});
    args.push_back(int32_t{16});
    return args;
}
std::vector<GuestArg> hilite_args(uint32_t mf, const std::vector<GuestArg>& light1, const std::vector<GuestArg>& light2,
                                  const std::vector<GuestArg>& view = eye_at_up) {
    return concat({mf}, hilite_tail(light1, light2, view));
}

TEST_F(Matrix, HiliteOffsetsLightDirectionsAndTheSameViewingMatrix) {
    // The fill shows which bytes are written. A direction component is stored times 128,
    // truncated: right is about (0.995, 0.024, -0.096), giving 0x7F, 0x03 and 0xF4.
    mem.write_words(lookat_record, std::vector<uint32_t>(8, 0xA5A5A5A5));
    testbench::call_guest(rdram(), &ctx, s6::guLookAtHiliteF_address,
                          hilite_args(mf_a, {F32{1.0f}, F32{2.0f}, F32{3.0f}}, {F32{-3.0f}, F32{0.5f}, F32{-1.0f}}));
    EXPECT_EQ(matrix_bits(mf_a), view_matrix_bits);
    // The vector half way between light 1 and the look vector has about 0.103 along right, and 4 *
    // 32 + 0.103 * 64 = 134.6 is cut to 134. Light 2 has about -0.789 there, which gives 77.
    EXPECT_EQ(mem.s32(hilite_record + 0), 134);
    EXPECT_EQ(mem.s32(hilite_record + 4), 69);
    EXPECT_EQ(mem.s32(hilite_record + 8), 77);
    EXPECT_EQ(mem.s32(hilite_record + 12), 71);
    // Bytes 11-15 and 27-31 keep what was there.
    EXPECT_EQ(mem.bytes(lookat_record, 32),
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0x7F, 0x03, 0xF4, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5,
                                    0x00, 0x80, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0xFB, 0x7C, 0xE5, 0xA5, 0xA5,
                                    0xA5, 0xA5, 0xA5}));
}

TEST_F(Matrix, ALightFacingAwayGivesTheCentredOffset) {
    // The look vector of this view is (0.0883, 0.2208, 0.9713); light 2 points the other way.
    testbench::call_guest(rdram(), &ctx, s6::guLookAtHiliteF_address,
                          hilite_args(mf_a, {F32{1.0f}, F32{2.0f}, F32{3.0f}},
                                      {F32{-0.08830216f}, F32{-0.2207554f}, F32{-0.9713237f}}));
    // Light and look vector cancel, leaving no direction to normalise, so the offsets fall back to
    // twice the texture sizes: 2 * 32 and 2 * 16.
    EXPECT_EQ(mem.s32(hilite_record + 8), 64);
    EXPECT_EQ(mem.s32(hilite_record + 12), 32);
}

TEST_F(Matrix, UnitDirectionComponentsClampTo127AndMinus128) {
    // Looking down -z: right = (1, 0, 0); looking down +z: right = (-1, 0, 0); up (0, 1, 0).
    const std::vector<GuestArg> light{F32{0.0f}, F32{0.0f}, F32{1.0f}};
    // A component of 1.0 times 128 is 128, one more than a signed byte holds, so it is limited to
    // 127.
    testbench::call_guest(rdram(), &ctx, s6::guLookAtHiliteF_address,
                          hilite_args(mf_a, light, light,
                                      {F32{0.0f}, F32{0.0f}, F32{0.0f}, F32{0.0f}, F32{0.0f}, F32{-1.0f}, F32{0.0f},
                                       F32{1.0f}, F32{0.0f}}));
    EXPECT_EQ(mem.bytes(lookat_record + 8, 3), (std::vector<uint8_t>{0x7F, 0x00, 0x00}));
    EXPECT_EQ(mem.bytes(lookat_record + 24, 3), (std::vector<uint8_t>{0x00, 0x7F, 0x00}));
    testbench::call_guest(rdram(), &ctx, s6::guLookAtHiliteF_address,
                          hilite_args(mf_a, light, light,
                                      {F32{0.0f}, F32{0.0f}, F32{0.0f}, F32{0.0f}, F32{0.0f}, F32{1.0f}, F32{0.0f},
                                       F32{1.0f}, F32{0.0f}}));
    // -1.0 times 128 is -128, which does fit and is stored as 0x80.
    EXPECT_EQ(mem.u8(lookat_record + 8), 0x80);
}

// ---- the fixed-point wrappers -----------------------------------------------------------

struct WrapperCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    uint32_t wrapper;
    uint32_t builder;
    std::vector<GuestArg> args_after_matrix;
    // What the builder writes besides the matrix, such as the 2-byte norm. Any range missing here
    // is reported as an unexpected change.
    std::vector<testbench::GuestRange> other_outputs;
};

class Wrappers : public Matrix, public ::testing::WithParamInterface<WrapperCase> {};

// The expected words come from the float builder itself followed by the conversion, so this checks
// the wrapper's plumbing; the builders' numbers are checked by the tests above.
TEST_P(Wrappers, EqualTheFloatBuilderFollowedByF2L) {
    const WrapperCase& c = GetParam();
    testbench::call_guest(rdram(), &ctx, c.builder, concat({mf_a}, c.args_after_matrix));
    f2l(mf_a, mtx_b);
    const auto expected = words(mtx_b, 16);

    // Taken after the builder ran with the same arguments, so the stack argument area already
    // holds what the wrapper's call writes there and needs no allowed range.
    testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, c.wrapper, concat({mtx_a}, c.args_after_matrix));
    EXPECT_EQ(words(mtx_a, 16), expected);
    // A copy, because the case is shared and constant; the matrix is added to it here.
    auto allowed = c.other_outputs;
    allowed.push_back({mtx_a, 64});
    EXPECT_EQ(before.describe_unexpected(allowed, testbench::GuestTest::initial_sp), "");
    EXPECT_EQ(ctx.r29, zephr::guest_address(testbench::GuestTest::initial_sp));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Wrappers,
    ::testing::Values(
        WrapperCase{"perspective", s6::guPerspective_address, s6::guPerspectiveF_address,
                    {persp_norm, F32{60.0f}, F32{4.0f / 3.0f}, F32{10.0f}, F32{1000.0f}, F32{1.5f}},
                    {{persp_norm, 2}}},
        WrapperCase{"ortho", s6::guOrtho_address, s6::guOrthoF_address,
                    {F32{-160.0f}, F32{160.0f}, F32{-120.0f}, F32{120.0f}, F32{-1.0f}, F32{3.0f}, F32{0.5f}},
                    {}},
        WrapperCase{"lookat", s6::guLookAt_address, s6::guLookAtF_address, eye_at_up, {}},
        WrapperCase{"hilite", s6::guLookAtHilite_address, s6::guLookAtHiliteF_address,
                    hilite_tail({F32{1.0f}, F32{2.0f}, F32{3.0f}}, {F32{-3.0f}, F32{0.5f}, F32{-1.0f}}),
                    {{lookat_record, 32}, {hilite_record, 16}}}),
    [](const ::testing::TestParamInfo<WrapperCase>& param_info) { return std::string(param_info.param.name); });

}  // namespace
