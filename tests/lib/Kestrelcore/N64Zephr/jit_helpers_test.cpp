// The run-time helpers: rounding halfway cases away from zero, ceil and floor
// with the invalid-conversion value, and the rounding mode as the FPU control
// register's field. Each test leaves the thread in round-to-nearest.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "n64zephr/jit_helpers.h"

namespace {

using namespace N64Zephr;

class JitHelpers : public ::testing::Test {
protected:
    void TearDown() override {
        jit_set_rounding_mode(0);
        EXPECT_EQ(fegetround(), FE_TONEAREST);
    }
};

TEST_F(JitHelpers, RoundGoesHalfwayAwayFromZero) {
    EXPECT_EQ(jit_round_w_s(2.5f), 3);
    EXPECT_EQ(jit_round_w_s(-2.5f), -3);
    EXPECT_EQ(jit_round_w_d(2.5), 3);
    EXPECT_EQ(jit_round_l_d(-2.5), -3);
    EXPECT_EQ(jit_round_l_s(1e10f), 10000000000ll);
}

TEST_F(JitHelpers, CeilAndFloorGiveTheMinimumOutsideTheRange) {
    EXPECT_EQ(jit_ceil_w_d(-0.5), 0);
    EXPECT_EQ(jit_ceil_w_d(3e9), INT32_MIN);
    EXPECT_EQ(jit_floor_w_s(-1.5f), -2);
    EXPECT_EQ(jit_floor_w_d(std::nan("")), INT32_MIN);
    EXPECT_EQ(jit_ceil_l_d(1e19), INT64_MIN);
    EXPECT_EQ(jit_floor_l_s(-2.25f), -3);
    EXPECT_EQ(jit_ceil_l_s(2.25f), 3);
}

TEST_F(JitHelpers, WordConversionsRangeCheck) {
    EXPECT_EQ(jit_cvt_w_d(3e9), INT32_MIN);
    EXPECT_EQ(jit_cvt_w_s(std::numeric_limits<float>::quiet_NaN()), INT32_MIN);
    EXPECT_EQ(jit_round_w_d(-3e9), INT32_MIN);
    EXPECT_EQ(jit_cvt_w_d(-2147483648.0), INT32_MIN);
    EXPECT_EQ(jit_cvt_w_d(2147483647.0), INT32_MAX);
}

TEST_F(JitHelpers, ConversionsFollowTheRoundingMode) {
    EXPECT_EQ(jit_cvt_w_s(1.7f), 2);
    EXPECT_EQ(jit_cvt_w_d(2.5), 2);  // to nearest even
    jit_set_rounding_mode(1);
    EXPECT_EQ(jit_get_rounding_mode(), 1u);
    EXPECT_EQ(jit_cvt_w_s(1.7f), 1);
    jit_set_rounding_mode(2);
    EXPECT_EQ(jit_cvt_l_d(1.2), 2);
    jit_set_rounding_mode(3);
    EXPECT_EQ(jit_cvt_l_s(-1.2f), -2);
}

TEST_F(JitHelpers, OnlyTheLowTwoBitsSetTheMode) {
    jit_set_rounding_mode(7);
    EXPECT_EQ(jit_get_rounding_mode(), 3u);
    EXPECT_EQ(fegetround(), FE_DOWNWARD);
    jit_set_rounding_mode(0xFFFFFF00);
    EXPECT_EQ(jit_get_rounding_mode(), 0u);
}

}  // namespace
