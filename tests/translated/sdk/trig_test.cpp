// sinf, cosf and sqrtf over their constants in guest memory.
//
// The expected bit patterns were computed offline by an independent
// evaluation of the same steps over the fixture's constants: the reduction
// and polynomial in double precision, one narrowing to single at the end.
#include <cmath>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "testbench/guest_call.h"
#include "testbench/resident_sections.h"
#include "trig_tables.h"
#include "velquora/section_006.h"

namespace {

using testbench::F32;
namespace s6 = velquora::section_6;

// Passes single-precision values to the guest's sinf, cosf and sqrtf and compares what comes back
// in f0, mostly as raw bits. Each test starts from freshly written constant tables, and some then
// replace entries so that the result reveals an inner step such as the chosen multiple of pi. Bits
// are used because an ordinary float comparison treats -0.0 and 0.0 as equal and a NaN as unequal
// to itself. This helper and its inverse copy the four bytes, which leaves the pattern unchanged
// without breaking the aliasing rules.
uint32_t bits_of(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}
float float_of(uint32_t b) {
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

using sdk_tests::cos_table;
using sdk_tests::nan_result_bits;
using sdk_tests::sin_table;
constexpr uint32_t sin_large_bits = sin_table.large_bits;
constexpr uint32_t cos_large_bits = cos_table.large_bits;

// SetUp runs before each test on a new fixture object, so constants that one test overwrites don't
// reach the next.
class Trig : public testbench::ResidentSectionsTest {
protected:
    void SetUp() override {
        ResidentSectionsTest::SetUp();
        sdk_tests::write_trig_tables(mem);
    }
    // Arguments come in as bits so that a case can name -0.0, an infinity or a particular NaN
    // exactly.
    uint32_t call_bits(uint32_t address, uint32_t argument_bits) {
        return bits_of(testbench::call_guest(rdram(), &ctx, address, {F32{float_of(argument_bits)}}).f0);
    }
};

struct BitCase {
    uint32_t argument;
    uint32_t result;
};

class SinCases : public Trig, public ::testing::WithParamInterface<BitCase> {};

// For 2.0 the quotient by pi is about 0.64, which rounds to n = 1. The reduced argument is 2 - pi,
// about -1.14, whose sine is -0.909; an odd n flips the sign, giving 0.909 or 0x3F68C7B7.
TEST_P(SinCases, BitExact) {
    EXPECT_EQ(call_bits(s6::sinf_address, GetParam().argument), GetParam().result)
        << std::hex << "argument 0x" << GetParam().argument;
}

// The pair 2^27 and 2^28 brackets the limit of the reduction. Infinity takes the same exit as a
// large finite number, while NaNs of both signs get their own constant. 3.0 and -3.0 differ in the
// sign bit alone.
INSTANTIATE_TEST_SUITE_P(Table, SinCases,
                         ::testing::Values(BitCase{0x3727C5AC, 0x3727C5AC},  // 1e-5: the argument itself
                                           BitCase{0x80000000, 0x80000000},  // -0.0 stays -0.0
                                           BitCase{0x3A83126F, 0x3A83126E},  // 0.001: polynomial, no reduction
                                           BitCase{0x3F000000, 0x3EF57744},  // 0.5
                                           BitCase{0xBFA00000, 0xBF72F0A8},  // -1.25
                                           BitCase{0x40000000, 0x3F68C7B7},  // 2.0: reduced, n = 1
                                           BitCase{0x40400000, 0x3E1081C3},  // 3.0
                                           BitCase{0xC0400000, 0xBE1081C3},  // -3.0
                                           BitCase{0x42C80000, 0xBF01A12E},  // 100.0
                                           BitCase{0x4640E6B6, 0xBF344B08},  // 12345.678
                                           BitCase{0x4D000000, 0xBF436E65},  // 2^27, still reduced
                                           BitCase{0x4D800000, sin_large_bits},  // 2^28: the large result
                                           BitCase{0x4D8F0D18, sin_large_bits},  // 3.0e8
                                           BitCase{0x7F800000, sin_large_bits},  // infinity
                                           BitCase{0x7FC00000, nan_result_bits},
                                           BitCase{0xFFC00001, nan_result_bits}));

class CosCases : public Trig, public ::testing::WithParamInterface<BitCase> {};

// Cosine is worked out as a sine shifted by half a turn: the argument loses (n - 0.5) * pi, and
// the result changes sign when n is odd. For 3.0, n is 1 and the reduced argument about 1.43; its
// sine 0.99 is negated to -0.99.
TEST_P(CosCases, BitExact) {
    EXPECT_EQ(call_bits(s6::cosf_address, GetParam().argument), GetParam().result)
        << std::hex << "argument 0x" << GetParam().argument;
}

// The cosine of 0 comes out as 0x3F80001E, slightly above 1, because the table's polynomial stops
// at the ninth power. The first term left out, (pi/2)^11 / 11!, is about 3.6e-6, or 30 steps of
// 2^-23, and 30 is 0x1E.
INSTANTIATE_TEST_SUITE_P(Table, CosCases,
                         ::testing::Values(BitCase{0x00000000, 0x3F80001E},  // 0.0: n = 1, m = 0.5, negated
                                           BitCase{0x3727C5AC, 0x3F80001E},  // no small-argument path
                                           BitCase{0x3F000000, 0x3F60A941},  // 0.5
                                           BitCase{0xBFA00000, 0x3EA171EF},  // -1.25 taken as 1.25
                                           BitCase{0x40400000, 0xBF7D703B},  // 3.0
                                           BitCase{0x42C80000, 0x3F5CC0EF},  // 100.0
                                           BitCase{0x4640E6B6, 0x3F35BE20},  // 12345.678
                                           BitCase{0x4D000000, 0x3F255B29},  // 2^27
                                           BitCase{0x4D8F0D18, cos_large_bits},  // 3.0e8
                                           BitCase{0xFF800000, cos_large_bits},  // -infinity
                                           BitCase{0x7FC00000, nan_result_bits}));

TEST_F(Trig, CosineOfZeroEvaluatesAtMinusHalfPiAndNegates) {
    // With a polynomial of zero the result is the reduced argument itself:
    // -(0.5 * pi-high) - 0.5 * pi-low, negated because n = 1 is odd.
    for (int i = 0; i < 4; ++i) mem.write_f64(cos_table.base + 8u * static_cast<uint32_t>(i), 0.0);
    // The two parts of pi get unequal values so that both must be used: 0 - 1.0 - 0.125 is -1.125,
    // negated to 1.125. The reciprocal at offset 32 is left as it was, which keeps n at 1.
    mem.write_f64(cos_table.base + 40, 2.0);
    mem.write_f64(cos_table.base + 48, 0.25);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, s6::cosf_address, {F32{0.0f}}).f0,
              static_cast<float>(-((-0.0 - 0.5 * 2.0) - 0.5 * 0.25)));
}

struct HalfCase {
    float argument;
    float result;
};

class SinHalfQuotients : public Trig, public ::testing::WithParamInterface<HalfCase> {};

// A tie must move away from zero in both directions. Rounding 2.5 to even would give n = 2 and 10
// - 6 = 4 instead of -1; adding 0.5 and taking the floor would turn -2.5 into -2 and give -4
// instead of 1.
TEST_P(SinHalfQuotients, RoundAwayFromZero) {
    // reciprocal 0.25, pi 3 + 0, a zero polynomial: the result shows which n was taken.
    for (int i = 0; i < 4; ++i) mem.write_f64(sin_table.base + 8u * static_cast<uint32_t>(i), 0.0);
    mem.write_f64(sin_table.base + 32, 0.25);
    mem.write_f64(sin_table.base + 40, 3.0);
    mem.write_f64(sin_table.base + 48, 0.0);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, s6::sinf_address, {F32{GetParam().argument}}).f0,
              GetParam().result);
}

// The last case is no tie: 1.75 must go up to 2, where truncation would take n = 1 and give -4.
INSTANTIATE_TEST_SUITE_P(Table, SinHalfQuotients,
                         ::testing::Values(HalfCase{10.0f, -1.0f},   // q = 2.5 -> n = 3: 10 - 9, odd
                                           HalfCase{-10.0f, 1.0f},   // q = -2.5 -> n = -3
                                           HalfCase{2.0f, 1.0f},    // q = 0.5 -> n = 1: 2 - 3, odd
                                           HalfCase{7.0f, 1.0f}));   // q = 1.75 -> n = 2: 7 - 6

struct SqrtCase {
    float argument;
    float result;
};

class SqrtCases : public Trig, public ::testing::WithParamInterface<SqrtCase> {};

// Comparing bits keeps the sign of zero in view: the root of -0.0 must be -0.0. The subnormal case
// would give 0 if tiny inputs were flushed.
TEST_P(SqrtCases, IeeeSingle) {
    const float r = testbench::call_guest(rdram(), &ctx, s6::sqrtf_address, {F32{GetParam().argument}}).f0;
    EXPECT_EQ(bits_of(r), bits_of(GetParam().result));
}

INSTANTIATE_TEST_SUITE_P(Table, SqrtCases,
                         ::testing::Values(SqrtCase{4.0f, 2.0f}, SqrtCase{2.0f, 1.41421354f},
                                           SqrtCase{-0.0f, -0.0f}, SqrtCase{0.0f, 0.0f},
                                           // 2^-149: the smallest subnormal, root 2^-74.5 rounded in single
                                           SqrtCase{float_of(1), float_of(0x1A3504F3)},
                                           SqrtCase{INFINITY, INFINITY}));

// IEEE arithmetic doesn't fix the sign or payload of this NaN, so the test asks for no particular
// pattern.
TEST_F(Trig, SqrtOfANegativeNumberIsNaN) {
    EXPECT_TRUE(std::isnan(testbench::call_guest(rdram(), &ctx, s6::sqrtf_address, {F32{-1.0f}}).f0));
}

// MIPS o32 requires a called function to hand back r16, f20 and the stack pointer r29 as it found
// them. An argument of 100.0 is large enough to go through the reduction, so more than a short
// early return is exercised.
TEST_F(Trig, FloatRoutinesKeepTheCallerSavedStateOfTheirCaller) {
    ctx.r16 = 0x1234;
    ctx.f20.u64 = 0x4000000000000000ull;
    testbench::call_guest(rdram(), &ctx, s6::sinf_address, {F32{100.0f}});
    testbench::call_guest(rdram(), &ctx, s6::cosf_address, {F32{100.0f}});
    EXPECT_EQ(ctx.r16, 0x1234u);
    EXPECT_EQ(ctx.r29, zephr::guest_address(testbench::GuestTest::initial_sp));
    EXPECT_EQ(ctx.f20.u64, 0x4000000000000000ull);
}

}  // namespace
