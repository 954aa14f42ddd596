// The combiner formula text of both cycles, the input name tables, the
// draw-attribute names and set, and the unit texture-step test.
#include <gtest/gtest.h>

#include "lumbrix/combiner_text.h"

namespace {

using namespace Lumbrix;

constexpr std::uint32_t field(std::uint32_t value, int low) { return value << low; }

TEST(CombinerText, ColourCycleZeroExample) {
    // a = 1, b = 8, c = 4, d = 7 in cycle 0.
    const std::uint32_t l = field(1, 20) | field(4, 15);
    const std::uint32_t h = field(8, 28) | field(7, 15);
    EXPECT_EQ(colorCombinerText(l, h, 0), "(C_TEXEL0(1) - C_ZERO(8)) * C_SHADE(4) + C_ZERO(7)");
}

TEST(CombinerText, AllZero) {
    EXPECT_EQ(colorCombinerText(0, 0, 0), "(C_COMBINED(0) - C_COMBINED(0)) * C_COMBINED(0) + C_COMBINED(0)");
    EXPECT_EQ(alphaCombinerText(0, 0, 0), "(A_COMBINED(0) - A_COMBINED(0)) * A_LOD_FRACTION(0) + A_COMBINED(0)");
    EXPECT_EQ(alphaCombinerText(0, 0, 1), "(A_COMBINED(0) - A_COMBINED(0)) * A_LOD_FRACTION(0) + A_COMBINED(0)");
}

TEST(CombinerText, CycleOneFieldsAndSpecialInputs) {
    // Colour cycle 1: A = 7 (noise), B = 7 (K4), C = 6 (key scale), D = 6 (one).
    const std::uint32_t l = field(7, 5) | field(6, 0);
    const std::uint32_t h = field(7, 24) | field(6, 6);
    EXPECT_EQ(colorCombinerText(l, h, 1), "(C_NOISE(7) - C_K4(7)) * C_KEY_SCALE(6) + C_ONE(6)");
    EXPECT_EQ(colorCombinerText(l, h, 5), colorCombinerText(l, h, 1));  // any other cycle is cycle 1
    // C = 15 is K5, 16 zero; A = 9 zero.
    EXPECT_EQ(colorCombinerText(field(9, 20) | field(15, 15), 0, 0),
              "(C_ZERO(9) - C_COMBINED(0)) * C_K5(15) + C_COMBINED(0)");
    EXPECT_EQ(colorCombinerText(field(16, 15), 0, 0), "(C_COMBINED(0) - C_COMBINED(0)) * C_ZERO(16) + C_COMBINED(0)");
    // Alpha cycle 1 reads only the second word: A 21-23, B 3-5, C 18-20, D 0-2.
    const std::uint32_t alpha = field(1, 21) | field(6, 3) | field(6, 18) | field(7, 0);
    EXPECT_EQ(alphaCombinerText(0xFFFFFFFFu, alpha, 1), "(A_TEXEL0(1) - A_ONE(6)) * A_PRIM_LOD_FRAC(6) + A_ZERO(7)");
    // Alpha cycle 0: A and C in the first word, B and D in the second.
    EXPECT_EQ(alphaCombinerText(field(3, 12) | field(4, 9), field(5, 12) | field(2, 9), 0),
              "(A_PRIMITIVE(3) - A_ENVIRONMENT(5)) * A_SHADE(4) + A_TEXEL1(2)");
}

TEST(CombinerText, InputNames) {
    EXPECT_EQ(colorCombinerInputName(0), "C_COMBINED");
    EXPECT_EQ(colorCombinerInputName(14), "C_LOD_FRACTION");
    EXPECT_EQ(colorCombinerInputName(20), "C_ZERO");
    EXPECT_EQ(colorCombinerInputName(21), "C_UNKNOWN");
}

TEST(DrawAttributeSets, NamesAndBits) {
    EXPECT_EQ(drawAttributeName(7), "Combine");
    EXPECT_EQ(drawAttributeName(11), "GeometryMode");
    EXPECT_EQ(drawAttributeName(26), "Extended");
    EXPECT_EQ(drawAttributeName(3), "Unknown");
    DrawAttributes set;
    EXPECT_FALSE(set.any());
    set.set(3);
    EXPECT_TRUE(set.any());
    EXPECT_TRUE(set.test(3));
    set.set(32 + 5);  // modulo 32
    EXPECT_TRUE(set.test(5));
    set.reset(3);
    EXPECT_FALSE(set.test(3));
    EXPECT_EQ(DrawAttributes(0x80).raw(), 0x80u);
    set.clear();
    EXPECT_FALSE(set.any());
}

TEST(TextureSteps, UnitOnlyForPlusOrMinusOne) {
    EXPECT_FALSE(hasUnitTextureSteps(1024, 0));
    EXPECT_TRUE(hasUnitTextureSteps(-1024, 1024));
    EXPECT_FALSE(hasUnitTextureSteps(512, 1024));
}

}  // namespace
