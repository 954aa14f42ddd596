/*
 * Checks the matrix library: splitting a transform into parts, composing and blending those parts,
 * separating a view from a projection, and a range of smaller queries. Small builders make the
 * inputs in the row-vector convention, where the left factor of a product applies first and
 * translation sits in row 3. Decomposition results are checked directly, fed back through
 * composition, or passed to the interpolation tests as end points. Matrices and records built
 * without values are expected to start at zero, and several tests set just the elements they need.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lumbrix/matrix_math.h"

namespace {

using namespace Lumbrix;

constexpr float pi = 3.14159265f;

// Taking the array by reference fixes the size at 4 x 4 and lets callers pass nested braces.
float4x4 rows(const float (&r)[4][4]) {
    float4x4 m;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) m.m[i][j] = r[i][j];
    return m;
}

float4x4 diag(float a, float b, float c, float d) {
    return rows({{a, 0, 0, 0}, {0, b, 0, 0}, {0, 0, c, 0}, {0, 0, 0, d}});
}

// A turn about z for row vectors: rows (cos, sin), (-sin, cos).
float4x4 turnZ(float degrees) {
    const float a = degrees * pi / 180.0f;
    return rows({{std::cos(a), std::sin(a), 0, 0}, {-std::sin(a), std::cos(a), 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
}

// Same sign convention as turnZ, for row vectors: at 90 degrees (0, 1, 0) becomes row 1, which is
// (0, 0, 1).
float4x4 turnX(float degrees) {
    const float a = degrees * pi / 180.0f;
    return rows({{1, 0, 0, 0}, {0, std::cos(a), std::sin(a), 0}, {0, -std::sin(a), std::cos(a), 0}, {0, 0, 0, 1}});
}

// Lane w is compared as well, so expected values must state it: 0 for a scale, 1 for a
// translation. A quaternion and its negative count as different here.
void expectNear(const float4& got, const float4& want, float tolerance = 1e-5f) {
    for (int i = 0; i < 4; i++) EXPECT_NEAR(got[i], want[i], tolerance) << "lane " << i;
}

void expectNear(const float4x4& got, const float4x4& want, float tolerance = 1e-5f) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) EXPECT_NEAR(got.m[i][j], want.m[i][j], tolerance) << "element " << i << "," << j;
}

// Neither valid nor flipped is passed on: a mirror survives the round trip through the negative
// scales alone.
float4x4 composed(const DecomposedTransform& d) {
    return composeTransform(d.rotation, d.scale, d.skew, d.translation, d.perspective);
}

// The determinant of the 3 x 3 part is -4, so all three scales are negated, not just x. Dividing
// the rows by (-1, -2, -2) leaves diag(1, -1, -1), a half turn about x, whose quaternion is (1, 0,
// 0, 0).
TEST(Decompose, AMirroredScaleIsFlippedWithNegativeScales) {
    const DecomposedTransform d = DecomposedTransform::fromMatrix(diag(-1, 2, 2, 1) * translationMatrix({1, 2, 3, 0}));
    ASSERT_EQ(d.valid, 1);
    EXPECT_EQ(d.flipped, 1);
    expectNear(d.scale, {-1, -2, -2, 0});
    expectNear(d.rotation, {1, 0, 0, 0});
    expectNear(d.translation, {1, 2, 3, 1});
    expectNear(d.perspective, {0, 0, 0, 1});
}

// The 3 x 3 trace is 1 + 2 cos 200 = -0.879, too low for the usual branch that starts from w. The
// result is (0, 0, sin 100, cos 100), with w negative; the equal turn with all signs reversed
// would fail.
TEST(Decompose, ATurnOf200DegreesTakesTheSecondQuaternionBranch) {
    const DecomposedTransform d = DecomposedTransform::fromMatrix(turnZ(200.0f));
    ASSERT_EQ(d.valid, 1);
    EXPECT_EQ(d.flipped, 0);
    expectNear(d.rotation, {0, 0, 0.98481f, -0.17365f});
    expectNear(d.scale, {1, 1, 1, 0});
}

// Doubling also makes m[3][3] equal to 2. Homogeneous matrices that differ by a common factor are
// the same transform, so that factor must be divided out before the parts are read.
TEST(Decompose, AMatrixScaledAsAWholeDecomposesLikeTheUnscaledOne) {
    const float4x4 m = turnX(30.0f) * diag(2, 3, 4, 1) * translationMatrix({5, -6, 7, 0});
    float4x4 twice = m;
    for (auto& row : twice.m)
        for (float& e : row) e *= 2.0f;
    const DecomposedTransform a = DecomposedTransform::fromMatrix(m);
    const DecomposedTransform b = DecomposedTransform::fromMatrix(twice);
    ASSERT_EQ(b.valid, 1);
    expectNear(b.rotation, a.rotation);
    expectNear(b.scale, a.scale);
    expectNear(b.translation, a.translation);
}

struct FailingCase {
    // Becomes part of the gtest name, so it must be unique within the suite and hold no spaces or
    // punctuation.
    const char* name;
    float4x4 matrix;
};

class DecomposeFails : public testing::TestWithParam<FailingCase> {};

// A failure must not leave half-filled parts behind: a caller that reads them gets zeros.
TEST_P(DecomposeFails, AndLeavesTheRecordZero) {
    const DecomposedTransform d = DecomposedTransform::fromMatrix(GetParam().matrix);
    EXPECT_EQ(d.valid, 0);
    EXPECT_EQ(d.rotation, float4{});
    EXPECT_EQ(d.scale, float4{});
    EXPECT_EQ(d.translation, float4{});
    EXPECT_EQ(d.perspective, float4{});
}

// A w of 1e-8 could still be divided by, but is rejected like zero. The last case has a valid w
// and fails because its z row has no length.
INSTANTIATE_TEST_SUITE_P(Cases, DecomposeFails,
                         testing::Values(FailingCase{"ZeroW", diag(1, 1, 1, 0)},
                                         FailingCase{"TinyW", diag(1, 1, 1, 1e-8f)},
                                         FailingCase{"SingularBasis", diag(1, 1, 0, 1)}),
                         [](const auto& test) { return std::string(test.param.name); });

struct RoundTripCase {
    const char* name;
    float4x4 matrix;
};

class ComposeOfDecompose : public testing::TestWithParam<RoundTripCase> {};

// Compares the recomposed matrix, not the parts, since different parts can describe one matrix: a
// mirrored x axis comes back as three negative scales and another rotation.
TEST_P(ComposeOfDecompose, GivesTheMatrixBack) {
    const DecomposedTransform d = DecomposedTransform::fromMatrix(GetParam().matrix);
    ASSERT_EQ(d.valid, 1);
    expectNear(composed(d), GetParam().matrix, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Affine, ComposeOfDecompose,
    testing::Values(RoundTripCase{"Identity", identity()},
                    RoundTripCase{"TurnScaleMove", turnZ(37.0f) * turnX(-70.0f) * diag(2, 0.5f, 3, 1) *
                                                       translationMatrix({10, -20, 30, 0})},
                    RoundTripCase{"Sheared", rows({{1, 0, 0, 0}, {0.5f, 2, 0, 0}, {0.25f, -0.75f, 3, 0}, {4, 5, 6, 1}})},
                    RoundTripCase{"Mirrored", diag(-1, 2, 2, 1) * turnZ(120.0f) * translationMatrix({1, 2, 3, 0})},
                    RoundTripCase{"MirroredTwoAxes", diag(3, -1, 1, 1) * turnX(200.0f)},
                    RoundTripCase{"Turned200", turnZ(200.0f)}),
    [](const auto& test) { return std::string(test.param.name); });

// The rest of the matrix is the identity, so the perspective part equals column 3 as it stands,
// (0, 0, -1, 1).
TEST(Decompose, APerspectiveColumnIsSplitOff) {
    float4x4 m = identity();
    m.m[2][3] = -1.0f;
    m.m[3][3] = 1.0f;
    const DecomposedTransform d = DecomposedTransform::fromMatrix(m);
    ASSERT_EQ(d.valid, 1);
    expectNear(d.perspective, {0, 0, -1, 1});
}

DecomposedTransform partsA() {
    return DecomposedTransform::fromMatrix(turnZ(10.0f) * diag(1, 2, 3, 1) * translationMatrix({1, 2, 3, 0}));
}

// Differs from partsA in every blended part. The perspective is set by hand because an affine
// matrix would give (0, 0, 0, 1) in both records, and a wrong perspective flag would go unnoticed.
DecomposedTransform partsB() {
    DecomposedTransform b = DecomposedTransform::fromMatrix(
        rows({{1, 0, 0, 0}, {0.5f, 2, 0, 0}, {0, 0, 4, 0}, {-4, 6, 9, 1}}) * turnX(50.0f));
    b.perspective = {0.1f, 0.2f, 0.3f, 0.9f};
    return b;
}

class InterpolateFlags : public testing::TestWithParam<int> {};

// The parameter holds six switches as bits; 5, for instance, blends translation and scale and
// takes the rest from b.
TEST_P(InterpolateFlags, GiveAAtZeroBAtOneAndBForEveryFlagThatIsOff) {
    const int flags = GetParam();
    const bool translation = flags & 1, rotation = flags & 2, scale = flags & 4, skew = flags & 8,
               perspective = flags & 16, spherical = flags & 32;
    const DecomposedTransform a = partsA(), b = partsB();
    for (const float t : {0.0f, 0.5f, 1.0f}) {
        const DecomposedTransform r =
            interpolateDecomposed(a, b, t, translation, rotation, scale, skew, perspective, spherical);
        EXPECT_EQ(r.valid, 1);
        EXPECT_EQ(r.flipped, 0);
        // Parses as (on && t == 0) ? pa : pb, so a is expected solely at the start of a part that
        // is switched on.
        const auto want = [&](bool on, const float4& pa, const float4& pb) { return on && t == 0.0f ? pa : pb; };
        if (t != 0.5f) {
            expectNear(r.translation, want(translation, a.translation, b.translation));
            expectNear(r.rotation, want(rotation, a.rotation, b.rotation));
            expectNear(r.scale, want(scale, a.scale, b.scale));
            expectNear(r.skew, want(skew, a.skew, b.skew));
            expectNear(r.perspective, want(perspective, a.perspective, b.perspective));
        } else {
            // Half way, just the parts that are off have a known value. They are compared without
            // tolerance, since b's part must be copied and not pass through a blend.
            if (!translation) {
                EXPECT_EQ(r.translation, b.translation);
            }
            if (!rotation) {
                EXPECT_EQ(r.rotation, b.rotation);
            }
            if (!scale) {
                EXPECT_EQ(r.scale, b.scale);
            }
            if (!skew) {
                EXPECT_EQ(r.skew, b.skew);
            }
            if (!perspective) {
                EXPECT_EQ(r.perspective, b.perspective);
            }
        }
    }
}

// The end of Range is excluded, so this runs 0 to 63, every combination of the six bits.
INSTANTIATE_TEST_SUITE_P(All, InterpolateFlags, testing::Range(0, 64));

// Valid for turns about z. The absolute values give q and -q the same angle, and the quotient
// inside atan2 makes the quaternion's length irrelevant.
float turnAngleDegrees(const float4& q) { return 2.0f * std::atan2(std::fabs(q.z), std::fabs(q.w)) * 180.0f / pi; }

// The ends are turns of 0 and 90 degrees. Equal weights give the bisector, 45 degrees, while the
// spherical weighting is expected to lean towards b: z / w is tan 24.45 = 0.455 instead of tan
// 22.5 = 0.414.
TEST(Interpolate, SphericalWeightingTurns48Point9DegreesWhereLinearTurns45) {
    DecomposedTransform a, b;
    a.rotation = {0, 0, 0, 1};
    b.rotation = {0, 0, std::sin(pi / 4.0f), std::cos(pi / 4.0f)};
    const DecomposedTransform spherical = interpolateDecomposed(a, b, 0.5f, false, true, false, false, false, true);
    const DecomposedTransform linear = interpolateDecomposed(a, b, 0.5f, false, true, false, false, false, false);
    EXPECT_NEAR(turnAngleDegrees(spherical.rotation), 48.9f, 0.05f);
    EXPECT_NEAR(turnAngleDegrees(linear.rotation), 45.0f, 1e-4f);
}

TEST(Interpolate, QuaternionsWithANegativeDotTakeTheShorterArc) {
    DecomposedTransform a, b;
    a.rotation = {0, 0, 0, 1};
    // -(a 90-degree turn): the same turn written the long way round.
    b.rotation = {0, 0, -std::sin(pi / 4.0f), -std::cos(pi / 4.0f)};
    // The dot product is -0.707. Without a sign change the sum would be (0, 0, -0.707, 0.293), a
    // turn of 135 degrees.
    const DecomposedTransform r = interpolateDecomposed(a, b, 0.5f, false, true, false, false, false, false);
    EXPECT_NEAR(turnAngleDegrees(r.rotation), 45.0f, 1e-4f);
    // The angle helper ignores signs, so this shows that the result stays on a's side: w is cos
    // 22.5 = 0.924.
    EXPECT_GT(r.rotation.w, 0.9f);
}

TEST(EstimateViewAndProjection, SplitsARigidViewTimesAPerspective) {
    const float4x4 view = turnZ(40.0f) * turnX(25.0f) * translationMatrix({3, -2, -10, 0});
    // The split divides by this element. Here it is sin 40 x sin 25 = 0.27; without the turn about
    // x it would be 0, the fallback case tested below.
    ASSERT_NE(view.m[0][2], 0.0f);
    float4x4 projection;
    const float n = 1.0f, f = 100.0f;
    projection.m[0][0] = 1.2f;
    projection.m[1][1] = 1.6f;
    // With n = 1 and f = 100 this is -101 / 99 = -1.0202, and m[3][2] is -200 / 99 = -2.0202.
    projection.m[2][2] = (n + f) / (n - f);
    projection.m[2][3] = -1.0f;
    projection.m[3][2] = 2.0f * n * f / (n - f);
    float4x4 v, p;
    estimateViewAndProjection(view * projection, v, p);
    expectNear(v, view, 1e-4f);
    expectNear(p, projection, 1e-3f);
    EXPECT_NEAR(nearPlane(p), n, 1e-3f);
    // The tolerance is wide because the far plane depends on the small difference m[2][2] + 1 =
    // -0.0202, where an error of 0.0001 already moves it by about 0.5.
    EXPECT_NEAR(farPlane(p), f, 0.5f);
}

TEST(EstimateViewAndProjection, FallsBackToIdentityAndTheMatrixOnANaN) {
    // A view turned only about z has V[0][2] = 0: P[2][2] is 0/0.
    float4x4 projection;
    projection.m[0][0] = 1.0f;
    projection.m[1][1] = 1.0f;
    projection.m[2][2] = -1.0f;
    projection.m[2][3] = -1.0f;
    projection.m[3][2] = -2.0f;
    const float4x4 m = turnZ(30.0f) * projection;
    float4x4 v, p;
    estimateViewAndProjection(m, v, p);
    EXPECT_EQ(v, identity());
    EXPECT_EQ(p, m);

    // A different route to the fallback: column 0 is all zero, so it has no length to normalise
    // by. p still holds the earlier matrix and must be overwritten.
    float4x4 noColumn0 = identity();
    noColumn0.m[0][0] = 0.0f;
    estimateViewAndProjection(noColumn0, v, p);
    EXPECT_EQ(v, identity());
    EXPECT_EQ(p, noColumn0);
}

// The point is a + 0.5 (b - a) + 0.25 (c - a): x = 1 + 0.5 x 3 = 2.5, y = 1 + 0.25 x 2 = 1.5. The
// weight of a, 0.25, is not returned.
TEST(MatrixQueries, BarycentricWeightsOfBAndC) {
    const float4 w = barycentric({2.5f, 1.5f, 0, 0}, {1, 1, 0, 0}, {4, 1, 0, 0}, {1, 3, 0, 0});
    expectNear(w, {0.5f, 0.25f, 0, 0});
}

TEST(MatrixQueries, CameraParametersHaveFloors) {
    float4x4 p;  // all zero: every quotient is NaN or zero
    p.m[1][1] = 1.0f;
    EXPECT_GE(fieldOfViewY(p), 0.01f);
    EXPECT_FLOAT_EQ(fieldOfViewY(p), 0.01f);
    // The floor has to catch NaN too, so argument order matters in code built on std::max:
    // max(floor, NaN) gives the floor, max(NaN, floor) gives NaN.
    EXPECT_FLOAT_EQ(nearPlane(p), 1e-5f);
    EXPECT_FLOAT_EQ(farPlane(p), 1e-4f);
    p.m[2][3] = -1.0f;
    // With w = -z and m[1][1] = 1 the angle is 2 atan(1), a right angle.
    EXPECT_NEAR(fieldOfViewY(p), pi / 2.0f, 1e-6f);
}

TEST(MatrixQueries, ShapeTests) {
    float4x4 m = identity();
    EXPECT_TRUE(isIdentity(m));
    EXPECT_TRUE(isAffine(m));
    EXPECT_FALSE(hasProjectiveW(m));
    m.m[3][3] = 0.5f;
    EXPECT_FALSE(isAffine(m));
    EXPECT_TRUE(hasProjectiveW(m));
    m.m[2][1] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(hasNaN(m));
    EXPECT_FALSE(hasNaN(identity()));
    // Absolute differences are summed: |1 - 2| + |1 + 1| = 3. Signed ones would partly cancel to
    // 1.
    EXPECT_FLOAT_EQ(matrixDifference(identity(), diag(2, -1, 1, 1)), 3.0f);
    EXPECT_FLOAT_EQ(trace3x3(upperLeft3x3(diag(2, 3, 4, 5))), 9.0f);
}

// Column 3 is not (0, 0, 0, 1), so an inverse that handles affine matrices alone would fail.
TEST(MatrixQueries, InverseTimesMatrixIsIdentity) {
    const float4x4 m = rows({{2, 1, 0, 0.5f}, {0, 3, 1, 0}, {1, 0, 4, -1}, {5, 6, 7, 2}});
    expectNear(m * inverse(m), identity(), 1e-5f);
    EXPECT_NEAR(determinant(diag(2, 3, 4, 5)), 120.0f, 1e-4f);
}

// The library's 3 x 3 rotations carry the opposite signs to turnZ and turnX above: m[0][1] is
// -sin, not sin. Mixing the two without a transpose turns the wrong way.
TEST(MatrixQueries, ElementaryMatricesAndSmallVectorOperations) {
    const float3x3 z = rotationZ(pi / 2.0f);
    EXPECT_NEAR(z.m[0][1], -1.0f, 1e-6f);
    EXPECT_NEAR(z.m[1][0], 1.0f, 1e-6f);
    const float3x3 y = rotationY(pi / 2.0f);
    EXPECT_NEAR(y.m[0][2], 1.0f, 1e-6f);
    EXPECT_NEAR(y.m[2][0], -1.0f, 1e-6f);
    const float3x3 x = rotationX(pi / 2.0f);
    EXPECT_NEAR(x.m[1][2], -1.0f, 1e-6f);
    EXPECT_EQ(scaleMatrix(2.0f), diag(2, 2, 2, 1));
    // The input's fourth lane, 9, is ignored, and the row ends in 1.
    EXPECT_EQ(translationMatrix({1, 2, 3, 9}).row(3), (float4{1, 2, 3, 1}));
    // The factors belong to the two vectors in order, 2 x 1 - 4 = -2 for x, and w is set to 0
    // instead of 2 x 9 - 9.
    expectNear(combine({1, 2, 3, 9}, {4, 5, 6, 9}, 2.0f, -1.0f), {-2, -1, 0, 0});
    // Length is taken over x, y and z: 5 becomes 10, so the factor is 2, and w is dropped.
    expectNear(scaleToLength({3, 0, 4, 7}, 10.0f), {6, 0, 8, 0});
    const float3x3 n = normalizeRows(upperLeft3x3(diag(2, 4, 0.5f, 1)));
    EXPECT_FLOAT_EQ(n.m[1][1], 1.0f);
    EXPECT_EQ(square(-3.0f), 9.0f);
}

// A part that is not chosen comes from b, not a, which is why untouched elements read 2. Blended
// ones read 1, half way between 0 and 2.
TEST(MatrixQueries, LerpMatrixPartsBlendsOnlyTheChosenParts) {
    const float4x4 a = diag(0, 0, 0, 0);
    float4x4 b;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) b.m[i][j] = 2.0f;
    const float4x4 linear = lerpMatrixParts(a, b, false, true, false, 0.5f);
    EXPECT_FLOAT_EQ(linear.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(linear.m[0][3], 2.0f);
    EXPECT_FLOAT_EQ(linear.m[3][0], 2.0f);
    const float4x4 moved = lerpMatrixParts(a, b, true, false, true, 0.5f);
    EXPECT_FLOAT_EQ(moved.m[3][2], 1.0f);
    EXPECT_FLOAT_EQ(moved.m[1][3], 1.0f);
    EXPECT_FLOAT_EQ(moved.m[1][1], 2.0f);
    EXPECT_FLOAT_EQ(lerpMatrix(a, b, 0.25f).m[2][1], 0.5f);
}

// The state is advanced before it is used, so from 0 it becomes the increment itself. The low 24
// bits divided by 2^24 give a value from 0 up to but not including 1, and a float holds them
// exactly.
TEST(MatrixQueries, RandomFloatStepsTheLinearCongruentialState) {
    std::uint32_t state = 0;
    const float first = randomFloat(state);
    EXPECT_EQ(state, 1013904223u);
    EXPECT_FLOAT_EQ(first, static_cast<float>(1013904223u & 0xFFFFFF) / 16777216.0f);
    randomFloat(state);
    // The product overflows and wraps modulo 2^32, as unsigned arithmetic defines, in the test as
    // in the state.
    EXPECT_EQ(state, 1013904223u * 1664525u + 1013904223u);
}

}  // namespace
