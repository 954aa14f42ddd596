/*
 * Checks rectangles kept in quarters of a pixel and the conversion of 16.16 fixed-point matrices
 * to floats. The rectangle tests compare results with literals worked out by hand. The matrix
 * tests plant halfwords through storeMatrix(), read them back one element at a time and as a whole
 * matrix, then edit one half of an element in place. No state passes from one test to the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "lumbrix/fixed_matrix.h"
#include "lumbrix/fixed_rect.h"

namespace {

using Lumbrix::FixedRect;

TEST(FixedRect, TheNullRectangleTakesWhatIsMergedIntoItAndContainsNothing) {
    FixedRect r;
    EXPECT_TRUE(r.isNull());
    EXPECT_FALSE(r.contains(0, 0));
    r.merge({4, 4, 8, 8});
    EXPECT_EQ(r, FixedRect(4, 4, 8, 8));
}

TEST(FixedRect, AnIntersectionWithoutOverlapIsNull) {
    // The larger minimum and the smaller maximum are kept as they come, so the result is (12, 12,
    // 8, 8): left beyond right, which isNull() reports.
    const FixedRect r = FixedRect(0, 0, 8, 8).intersection({12, 12, 16, 16});
    EXPECT_EQ(r, FixedRect(12, 12, 8, 8));
    EXPECT_TRUE(r.isNull());
    EXPECT_TRUE(FixedRect(0, 0, 8, 8).intersection(FixedRect()).isNull());
    EXPECT_EQ(FixedRect(0, 0, 8, 8).intersection({4, 2, 12, 6}), FixedRect(4, 2, 8, 6));
}

TEST(FixedRect, EdgesRoundDownOrUpInWholePixels) {
    // In pixels the edges are -0.25, 0, 1.25 and 2.25. Argument 0 rounds down and 1 rounds up,
    // also below zero, so width(0, 1) is 2 - (-1) = 3.
    const FixedRect r(-1, 0, 5, 9);
    EXPECT_EQ(r.left(0), -1);
    EXPECT_EQ(r.left(1), 0);
    EXPECT_EQ(r.right(1), 2);
    EXPECT_EQ(r.right(0), 1);
    EXPECT_EQ(r.bottom(1), 3);
    EXPECT_EQ(r.width(0, 1), 3);
    EXPECT_EQ(r.height(0, 0), 2);
}

TEST(FixedRect, EmptinessAndContainment) {
    EXPECT_TRUE(FixedRect(4, 0, 4, 8).isEmpty());
    EXPECT_FALSE(FixedRect(4, 0, 5, 8).isEmpty());
    const FixedRect r(0, 0, 8, 8);
    // The right and bottom edges belong to the rectangle.
    EXPECT_TRUE(r.contains(8, 8));
    EXPECT_TRUE(r.contains(0, 0));
    EXPECT_FALSE(r.contains(9, 0));
    EXPECT_TRUE(r.containsRect({0, 0, 8, 8}));
    EXPECT_FALSE(r.containsRect({0, 0, 9, 8}));
}

TEST(FixedRect, ScalingGoesOutwardInPixels) {
    // Pixels 1..3 (quarters 5 and 10: left 1, right ceil 3) times 1.5 -> 1..5.
    EXPECT_EQ(FixedRect(5, 5, 10, 10).scaled(1.5f, 2.0f), FixedRect(4, 8, 20, 24));
}

// Builds the guest matrix from integer and fraction halfwords h[0..31] the
// way the console stores it: word i = h[2i] << 16 | h[2i + 1], each word in
// host byte order.
void storeMatrix(std::uint8_t* data, const std::uint16_t (&h)[32]) {
    for (int i = 0; i < 16; i++) {
        const std::uint32_t word = static_cast<std::uint32_t>(h[2 * i]) << 16 | h[2 * i + 1];
        std::memcpy(data + i * 4, &word, 4);
    }
}

TEST(FixedMatrix, ElementsCombineTheirIntegerAndFractionHalves) {
    std::uint16_t h[32] = {};
    h[0] = 1;                  // integer of (0, 0)
    h[16] = 0x8000;            // fraction of (0, 0)
    h[3] = 0xFFFE;             // integer of (0, 3): -2
    h[16 + 3] = 0x4000;        // fraction of (0, 3): -2 + 0.25
    h[13] = 7;                 // integer of (3, 1)
    std::uint8_t data[64];
    storeMatrix(data, h);
    EXPECT_FLOAT_EQ(Lumbrix::fixedMatrixElement(data, 0, 0), 1.5f);
    EXPECT_FLOAT_EQ(Lumbrix::fixedMatrixElement(data, 0, 3), -1.75f);
    const Lumbrix::float4x4 m = Lumbrix::convertFixedMatrix(data);
    EXPECT_FLOAT_EQ(m.m[0][0], 1.5f);
    EXPECT_FLOAT_EQ(m.m[3][1], 7.0f);
    EXPECT_FLOAT_EQ(m.m[1][1], 0.0f);
}

TEST(FixedMatrix, EditingOneHalfKeepsTheOther) {
    Lumbrix::float4x4 m;
    m.m[0][0] = 1.5f;
    Lumbrix::setMatrixFraction(m, 0, 0, 0);
    EXPECT_FLOAT_EQ(m.m[0][0], 1.0f);
    m.m[1][2] = 3.25f;
    // The fraction counts upward from the integer, also below zero: -1 + 0.25 = -0.75.
    Lumbrix::setMatrixInteger(m, 1, 2, -1);
    EXPECT_FLOAT_EQ(m.m[1][2], -0.75f);
    EXPECT_FLOAT_EQ(Lumbrix::fixedToFloat(-1, 0x4000), -0.75f);
}

}  // namespace
