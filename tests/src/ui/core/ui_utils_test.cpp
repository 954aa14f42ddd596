// The colour helpers: blends, byte and float HSV conversions and rounding.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "zephrui/ui_utils.h"

namespace {

using zephrui::Color;
using Bytes = std::array<uint8_t, 3>;

bool same(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST(LerpColor, EndpointsAndTheMiddleTruncate) {
    const Color black{0, 0, 0, 255}, white{255, 255, 255, 255};
    EXPECT_TRUE(same(zephrui::lerp_color(black, white, 0.5f), {127, 127, 127, 255}));
    EXPECT_TRUE(same(zephrui::lerp_color(black, white, 0.0f), black));
    EXPECT_TRUE(same(zephrui::lerp_color(black, white, 1.0f), white));
    // Blending downwards stays between the two ends: 200 + 0.5·(−100) = 150.
    EXPECT_TRUE(same(zephrui::lerp_color({200, 10, 0, 0}, {100, 20, 0, 255}, 0.5f), {150, 15, 0, 127}));
}

struct HsvCase {
    Bytes hsv;
    Bytes rgb;
};

class HsvToRgb : public testing::TestWithParam<HsvCase> {};

TEST_P(HsvToRgb, Converts) {
    Bytes rgb{};
    zephrui::hsv_to_rgb(GetParam().hsv.data(), rgb.data());
    EXPECT_EQ(rgb, GetParam().rgb);
}

INSTANTIATE_TEST_SUITE_P(Table, HsvToRgb, testing::Values(
    HsvCase{{0, 255, 255}, {255, 0, 0}},
    HsvCase{{10, 0, 77}, {77, 77, 77}},      // no saturation: grey of the value
    // Half saturation: p = 200·127/256 = 99 and t = 200·(255 − 127)/256 = 100,
    // which need more than 8 bits on the way.
    HsvCase{{0, 128, 200}, {200, 100, 99}},
    HsvCase{{255, 255, 255}, {255, 0, 15}}));  // region 5 (v, p, q): rest 240, q = 255·(255 − 239)/256

TEST(HsvToRgb, HueEightyFiveIsFullGreen) {
    const Bytes hsv{85, 255, 255};
    Bytes rgb{};
    zephrui::hsv_to_rgb(hsv.data(), rgb.data());
    EXPECT_EQ(rgb[1], 255);
}

class RgbToHsv : public testing::TestWithParam<HsvCase> {};

TEST_P(RgbToHsv, Converts) {
    Bytes hsv{};
    zephrui::rgb_to_hsv(GetParam().rgb.data(), hsv.data());
    EXPECT_EQ(hsv, GetParam().hsv);
}

INSTANTIATE_TEST_SUITE_P(Table, RgbToHsv, testing::Values(
    HsvCase{{0, 0, 0}, {0, 0, 0}},
    HsvCase{{0, 255, 255}, {255, 0, 0}},
    HsvCase{{171, 255, 255}, {0, 0, 255}},
    HsvCase{{0, 0, 90}, {90, 90, 90}},         // grey: no saturation, no hue
    HsvCase{{213, 255, 255}, {255, 0, 255}},   // 43·(0 − 255)/255 = −43 wraps to 213
    HsvCase{{43, 255, 255}, {255, 255, 0}}));  // red and green share the top: red wins

struct FloatCase {
    std::array<float, 3> hsv;
    Bytes rgb;
};

class HsvFloatToRgb : public testing::TestWithParam<FloatCase> {};

TEST_P(HsvFloatToRgb, Converts) {
    Bytes rgb{};
    zephrui::hsv_float_to_rgb(GetParam().hsv.data(), rgb.data());
    EXPECT_EQ(rgb, GetParam().rgb);
}

INSTANTIATE_TEST_SUITE_P(Table, HsvFloatToRgb, testing::Values(
    FloatCase{{360, 1, 1}, {255, 0, 0}},
    FloatCase{{0, 1, 1}, {255, 0, 0}},
    FloatCase{{120, 1, 1}, {0, 255, 0}},
    FloatCase{{240, 1, 0.5f}, {0, 0, 128}},
    FloatCase{{30, 0, 0.2f}, {51, 51, 51}},     // no saturation
    FloatCase{{-60, 1, 1}, {255, 0, 255}},      // a negative hue takes the last region
    FloatCase{{90, 0.5f, 1}, {191, 255, 128}}));  // region 1: q = 1 − 0.5·0.5

TEST(RoundToByte, RoundsHalfAwayAndClamps) {
    EXPECT_EQ(zephrui::round_to_byte(-3.0f), 0);
    EXPECT_EQ(zephrui::round_to_byte(254.5f), 255);
    EXPECT_EQ(zephrui::round_to_byte(300.0f), 255);
    EXPECT_EQ(zephrui::round_to_byte(127.5f), 128);
    EXPECT_EQ(zephrui::round_to_byte(127.49f), 127);
    EXPECT_EQ(zephrui::round_to_byte(0.0f), 0);
    EXPECT_EQ(zephrui::round_to_byte(std::nanf("")), 0);
    EXPECT_EQ(zephrui::round_to_byte(1e30f), 255);
}

}  // namespace
