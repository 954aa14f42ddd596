// The RDP's colour and depth words against four-float colours and depths.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lumbrix/color_conversions.h"

namespace {

using namespace Lumbrix;

TEST(Color5551, PacksWhiteRedAndBlack) {
    EXPECT_EQ(packColor5551({1, 1, 1, 1}), 0xFFFF);
    EXPECT_EQ(packColor5551({1, 0, 0, 0}), 0xF800);
    EXPECT_EQ(packColor5551({0, 0, 0, 0}), 0x0000);
    EXPECT_EQ(packColor5551({0, 0, 0, 0.002f}), 0x0001);  // any quantised alpha sets the bit
    EXPECT_EQ(packColor5551({0, 0, 0, 0.0019f}), 0x0000);
}

TEST(ColorQuantisation, AnExactHalfStaysAndAboveItGoesUp) {
    EXPECT_EQ(packColorRGBA8({0.5f, 0.501f, 0, 0}), 0x7F800000u);  // 127.5 -> 127, 127.755 -> 128
    EXPECT_EQ(packColorRGBA8({2.0f, -1.0f, 0, 0}), 0xFF000000u);    // clamped
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(packColorRGBA8({nan, nan, nan, nan}), 0u);
}

TEST(Color5551, Unpacks) {
    EXPECT_EQ(unpackColor5551(0x0001), (float4{0, 0, 0, 1}));
    EXPECT_EQ(unpackColor5551(0xFFFE), (float4{1, 1, 1, 0}));
    EXPECT_FLOAT_EQ(unpackColor5551(0x0800).x, 8.0f / 255.0f);  // 5-bit 1 widens to 0b00001000 | 0
}

TEST(ColorRGBA8, UnpacksAndEveryStepRoundTrips) {
    EXPECT_EQ(unpackColorRGBA8(0xFF000080u), (float4{1, 0, 0, 128.0f / 255.0f}));
    for (std::uint32_t i = 0; i < 256; i++) {
        const float lane = static_cast<float>(i) / 255.0f;
        const std::uint32_t word = packColorRGBA8({lane, lane, lane, lane});
        ASSERT_EQ(word, i * 0x01010101u) << i;
        ASSERT_EQ(unpackColorRGBA8(word), (float4{lane, lane, lane, lane})) << i;
    }
}

TEST(Depth16, DecodesTheConsolesFloatingDepth) {
    EXPECT_EQ(decodeDepth16(0x0000), 0.0f);
    EXPECT_EQ(decodeDepth16(0xFFFC), 1.0f);
    EXPECT_EQ(decodeDepth16(0x0004), 64.0f / 262143.0f);
    EXPECT_EQ(decodeDepth16(0x0007), 64.0f / 262143.0f);  // the delta bits are ignored
    EXPECT_EQ(decodeDepth16(0x2000), static_cast<float>(0x20000) / 262143.0f);  // e = 1, m = 0
    EXPECT_EQ(decodeDepth16(0xE000), static_cast<float>(0x3F800) / 262143.0f);  // e = 7, m = 0
}

}  // namespace
