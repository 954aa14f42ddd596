// The per-transform match record: when translation and rotation are
// interpolated, the two alternating slots of taken-apart transforms, and
// the transform at a weight.
#include <gtest/gtest.h>

#include <cmath>

#include "lumbrix/transform_match_result.h"

namespace {

using namespace Lumbrix;

float4x4 at(float x, float y, float z) {
    float4x4 m = identity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

float4x4 turnedZ(float angle, float x) {
    float4x4 m = identity();
    m.m[0][0] = std::cos(angle);
    m.m[0][1] = std::sin(angle);
    m.m[1][0] = -std::sin(angle);
    m.m[1][1] = std::cos(angle);
    m.m[3][0] = x;
    return m;
}

void expectNear(const float4x4& a, const float4x4& b, float tolerance) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) EXPECT_NEAR(a.m[i][j], b.m[i][j], tolerance) << "element " << i << ", " << j;
}

TEST(TransformMatchResult, StartsWithNothingStoredAndDecompositionOn) {
    const TransformMatchResult r;
    EXPECT_EQ(r.decomposed[0].valid, 0);
    EXPECT_EQ(r.decomposed[1].valid, 0);
    EXPECT_EQ(r.decomposed[0].rotation, float4{});
    EXPECT_EQ(r.lastDelta, float4{});
    EXPECT_EQ(r.rotationAngle, 0.0f);
    EXPECT_EQ(r.currentSlot, 0);
    EXPECT_FALSE(r.interpolateTranslation || r.interpolateRotation || r.interpolateScale || r.interpolateSkew ||
                 r.interpolatePerspective);
    EXPECT_TRUE(r.decompose);
}

struct TranslationCase {
    const char* name;
    float4 lastStep;  // the step the record held
    float4 step;      // this frame's
    bool on;
};

class CheckTranslation : public testing::TestWithParam<TranslationCase> {};

TEST_P(CheckTranslation, InterpolatesShortStepsAndStepsLikeTheLastOne) {
    const TranslationCase& c = GetParam();
    TransformMatchResult r;
    r.lastDelta = c.lastStep;
    const float4 returned = r.checkTranslation(at(1, 2, 3), at(1 + c.step.x, 2 + c.step.y, 3 + c.step.z), 2);
    EXPECT_EQ(r.interpolateTranslation, c.on);
    EXPECT_NEAR(r.lastDelta.x, c.step.x, 1e-6f);
    EXPECT_NEAR(r.lastDelta.y, c.step.y, 1e-6f);
    EXPECT_EQ(returned, r.lastDelta);
    EXPECT_EQ(r.lastDelta.w, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CheckTranslation,
    testing::Values(TranslationCase{"StillAfterStill", {}, {}, true},
                    TranslationCase{"ThreeAfterStill", {}, {3, 0, 0, 0}, false},
                    TranslationCase{"FourMillionthsAfterStill", {}, {0.000004f, 0, 0, 0}, true},
                    TranslationCase{"TwentyAfterTwenty", {20, 0, 0, 0}, {20, 0, 0, 0}, true},
                    TranslationCase{"TwentyAfterOne", {1, 0, 0, 0}, {20, 0, 0, 0}, false},
                    TranslationCase{"AReversal", {0, 2, 0, 0}, {0, -2, 0, 0}, false},
                    TranslationCase{"ATinyReversal", {0, 2, 0, 0}, {0, -0.000004f, 0, 0}, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TransformMatchResult, FixedTranslationModesClearTheStep) {
    TransformMatchResult r;
    r.lastDelta = {5, 5, 5, 0};
    EXPECT_EQ(r.checkTranslation(at(0, 0, 0), at(100, 0, 0), 1), float4{});
    EXPECT_TRUE(r.interpolateTranslation);
    EXPECT_EQ(r.lastDelta, float4{});
    r.checkTranslation(at(0, 0, 0), at(0, 0, 0), 0);
    EXPECT_FALSE(r.interpolateTranslation);
}

TEST(TransformMatchResult, RotationIsMeasuredOnlyInAutomaticModeAndScaleAndSkewFollowIt) {
    TransformMatchResult r;
    r.checkRotation(turnedZ(0.5f, 0), turnedZ(0.5f, 7), 2, 0, 0);
    EXPECT_TRUE(r.interpolateRotation);
    EXPECT_EQ(r.rotationAngle, 0.0f);  // equal rotations: angle 0
    EXPECT_FALSE(r.interpolateScale);

    float4x4 scaled = turnedZ(0.75f, 0);
    for (int j = 0; j < 3; j++) scaled.m[0][j] *= 3.0f;  // row lengths do not count
    r.checkRotation(turnedZ(0.25f, 0), scaled, 2, 2, 2);
    EXPECT_NEAR(r.rotationAngle, 0.5f, 1e-5f);
    EXPECT_TRUE(r.interpolateScale);
    EXPECT_TRUE(r.interpolateSkew);

    r.checkRotation(turnedZ(0.25f, 0), scaled, 1, 2, 1);
    EXPECT_TRUE(r.interpolateRotation);
    EXPECT_EQ(r.rotationAngle, 0.0f);
    EXPECT_FALSE(r.interpolateScale);  // Auto takes effect only under automatic rotation
    EXPECT_TRUE(r.interpolateSkew);

    r.checkRotation(turnedZ(0.25f, 0), scaled, 0, 1, 0);
    EXPECT_FALSE(r.interpolateRotation);
    EXPECT_TRUE(r.interpolateScale);
    EXPECT_FALSE(r.interpolateSkew);
}

TEST(TransformMatchResult, EqualRotationsNeverGiveANaNAngle) {
    // Float error can push the trace of two equal rotations above 3; the
    // cosine is clamped, so the angle stays a number near 0.
    int aboveOne = 0;
    for (int i = 0; i < 360; i++) {
        float4x4 m = turnedZ(0.0174533f * static_cast<float>(i), 0);
        const float c = std::cos(0.3f), s = std::sin(0.3f);
        m.m[1][2] = s * m.m[1][1];
        m.m[2][1] = -s;
        m.m[2][2] = c;
        TransformMatchResult r;
        r.checkRotation(m, m, 2, 0, 0);
        EXPECT_FALSE(std::isnan(r.rotationAngle)) << i;
        EXPECT_LT(r.rotationAngle, 1e-3f) << i;
        EXPECT_TRUE(r.interpolateRotation);
        if (r.rotationAngle == 0.0f) aboveOne++;
    }
    EXPECT_GT(aboveOne, 0);
}

TEST(TransformMatchResult, PerspectiveIsOnlyInterpolatedWhenAskedFor) {
    TransformMatchResult r;
    for (const auto& [mode, on] : {std::pair{1, true}, {2, false}, {0, false}}) {
        r.setPerspectiveMode(identity(), identity(), static_cast<std::uint8_t>(mode));
        EXPECT_EQ(r.interpolatePerspective, on) << mode;
    }
}

TEST(TransformMatchResult, TransformsAreStoredInAlternatingSlots) {
    TransformMatchResult r;
    r.storeTransform(at(1, 0, 0), 1);
    EXPECT_EQ(r.currentSlot, 1);
    EXPECT_EQ(r.decomposed[1].valid, 1);
    EXPECT_EQ(r.decomposed[1].translation.x, 1.0f);
    r.storeTransform(at(2, 0, 0), 1);
    EXPECT_EQ(r.currentSlot, 0);
    EXPECT_EQ(r.decomposed[0].translation.x, 2.0f);
    EXPECT_EQ(r.decomposed[1].translation.x, 1.0f);
    r.storeTransform(at(3, 0, 0), 0);
    EXPECT_EQ(r.currentSlot, 1);
    EXPECT_EQ(r.decomposed[1].valid, 0);
    EXPECT_EQ(r.decomposed[1].translation, float4{});
    EXPECT_FALSE(r.decompose);
}

TEST(TransformMatchResult, WithoutBothSlotsValidTheMatricesAreBlendedDirectly) {
    TransformMatchResult r;
    r.interpolateTranslation = r.interpolateRotation = r.interpolatePerspective = true;
    r.storeTransform(at(2, 0, 0), 1);
    r.storeTransform(at(4, 0, 0), 0);  // not taken apart: the matrix path
    float4x4 previous = turnedZ(0.3f, 1.5f);
    previous.m[2][3] = 0.25f;
    const float4x4 current = at(-3.5f, 2, 1);
    EXPECT_EQ(r.interpolate(0.0f, previous, current, true), previous);
    EXPECT_EQ(r.interpolate(1.0f, at(2, 2, 2), at(4, 6, 8), true), at(4, 6, 8));
    const float4x4 half = r.interpolate(0.5f, at(2, 2, 2), at(4, 6, 8), true);
    EXPECT_EQ(half, at(3, 4, 5));
    r.interpolateTranslation = false;
    EXPECT_EQ(r.interpolate(0.5f, at(2, 2, 2), at(4, 6, 8), true), at(4, 6, 8));
}

TEST(TransformMatchResult, TheTakenApartFormsRunFromTheOlderSlotToTheNewer) {
    TransformMatchResult r;
    r.interpolateTranslation = r.interpolateRotation = r.interpolateScale = r.interpolateSkew = true;
    const float4x4 from = turnedZ(0.2f, 1.0f);
    float4x4 to = turnedZ(1.1f, 5.0f);
    for (int j = 0; j < 3; j++) to.m[1][j] *= 2.0f;
    r.storeTransform(from, 1);
    r.storeTransform(to, 1);
    // The matrices passed in are not read on this path.
    expectNear(r.interpolate(0.0f, identity(), identity(), true), from, 1e-5f);
    expectNear(r.interpolate(1.0f, identity(), identity(), true), to, 1e-5f);
    const float4x4 half = r.interpolate(0.5f, identity(), identity(), false);
    EXPECT_NEAR(half.m[3][0], 3.0f, 1e-5f);
    EXPECT_NEAR(std::atan2(half.m[0][1], half.m[0][0]), 0.65f, 1e-4f);
}

TEST(TransformMatchResult, AMirroredEndIsReachedFromAnUnmirroredStart) {
    TransformMatchResult r;
    r.interpolateTranslation = r.interpolateRotation = r.interpolateScale = r.interpolateSkew = true;
    const float4x4 from = turnedZ(0.1f, 0.0f);
    float4x4 to = turnedZ(0.1f, 2.0f);
    for (int j = 0; j < 3; j++) to.m[2][j] = -to.m[2][j];  // mirrored in z
    r.storeTransform(from, 1);
    r.storeTransform(to, 1);
    ASSERT_NE(r.decomposed[0].flipped, r.decomposed[1].flipped);
    expectNear(r.interpolate(0.0f, identity(), identity(), true), from, 1e-5f);
    expectNear(r.interpolate(1.0f, identity(), identity(), true), to, 1e-5f);
}

}  // namespace
