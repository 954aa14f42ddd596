/*
 * Tests the conversions from floating point to integers at the edges of their ranges. A plain C++
 * cast is undefined once the truncated value does not fit, so the fixed results for NaN,
 * infinities and overflow are pinned here. The unsigned conversion is driven through a register
 * context, the signed ones are called directly.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "zephr/context.h"
#include "zephr/convert.h"

namespace {

struct UllCase {
    double input;
    uint64_t v0;
    uint64_t v1;
};

class DoubleToUnsignedLong : public ::testing::TestWithParam<UllCase> {};

TEST_P(DoubleToUnsignedLong, GivesTheHighWordInV0AndTheLowWordInV1) {
    zephr_context ctx;
    zephr::reset_context(&ctx);
    ctx.f12.d = GetParam().input;
    // No guest memory is passed: the input is in f12 and the result goes to r2 and r3.
    __d_to_ull_zephr(nullptr, &ctx);
    EXPECT_EQ(ctx.r2, GetParam().v0) << GetParam().input;
    EXPECT_EQ(ctx.r3, GetParam().v1) << GetParam().input;
}

constexpr uint64_t ones = ~0ull;
// Each 32-bit half is sign-extended by itself, so 2147483648.0 gives a high word of 0 and a low
// word of 0xFFFFFFFF80000000. -0.5 truncates to 0 and is in range, while -1.0 is not and gives all
// ones. The last input, 2^64 - 2048, is the largest double below 2^64.
INSTANTIATE_TEST_SUITE_P(
    EdgeValues, DoubleToUnsignedLong,
    ::testing::Values(UllCase{-1.0, ones, ones}, UllCase{9223372036854775808.0, 0xFFFFFFFF80000000ull, 0},
                      UllCase{18446744073709551616.0, ones, ones},
                      UllCase{std::numeric_limits<double>::quiet_NaN(), ones, ones},
                      UllCase{std::numeric_limits<double>::infinity(), ones, ones}, UllCase{1.75, 0, 1},
                      UllCase{-0.5, 0, 0}, UllCase{4294967296.5, 1, 0},
                      UllCase{2147483648.0, 0, 0xFFFFFFFF80000000ull},
                      UllCase{18446744073709549568.0, ones, 0xFFFFFFFFFFFFF800ull}));

struct S32Case {
    double input;
    int32_t expected;
};

class TruncateToS32 : public ::testing::TestWithParam<S32Case> {};

TEST_P(TruncateToS32, TruncatesTowardZeroWithTheIndefiniteValueOutsideTheRange) {
    EXPECT_EQ(zephr::trunc_to_s32(GetParam().input), GetParam().expected) << GetParam().input;
}

// The range applies after truncation: 2147483647.9 still fits, and -2147483648.9 becomes INT32_MIN
// as a regular result. 40000.0 * 65536.0 is 2621440000, above INT32_MAX.
INSTANTIATE_TEST_SUITE_P(
    EdgeValues, TruncateToS32,
    ::testing::Values(S32Case{1.9, 1}, S32Case{-1.9, -1}, S32Case{2147483647.9, INT32_MAX},
                      S32Case{2147483648.0, INT32_MIN}, S32Case{-2147483648.9, INT32_MIN},
                      S32Case{-2147483649.0, INT32_MIN}, S32Case{40000.0 * 65536.0, INT32_MIN},
                      S32Case{std::numeric_limits<double>::quiet_NaN(), INT32_MIN},
                      S32Case{-std::numeric_limits<double>::infinity(), INT32_MIN}));

TEST(TruncateToS64, OutOfRangeAndNaNGiveTheLowestValue) {
    // This input fits exactly, so INT64_MIN alone does not tell a caller that the conversion
    // failed.
    EXPECT_EQ(zephr::trunc_to_s64(-9223372036854775808.0), INT64_MIN);
    EXPECT_EQ(zephr::trunc_to_s64(9223372036854775808.0), INT64_MIN);
    EXPECT_EQ(zephr::trunc_to_s64(std::nanf("")), INT64_MIN);
    EXPECT_EQ(zephr::trunc_to_s64(-3.99), -3);
    EXPECT_EQ(zephr::trunc_to_s32(2.5f), 2);
}

}  // namespace
