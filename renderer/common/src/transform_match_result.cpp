/*
 * Decides which parts of a matrix may be blended between two frames, and does the blending. The
 * check methods and setPerspectiveMode set one flag per part, from a mode or by comparing the two
 * matrices. storeTransform keeps the decompositions of the last two matrices in alternating slots.
 * interpolate reads flags and slots without changing them, so both must be up to date before it
 * runs.
 */
#include "lumbrix/transform_match_result.h"

#include <algorithm>
#include <cmath>

namespace Lumbrix {

namespace {

// Floor for divisors, so that a zero vector normalizes to zero and not to NaN.
constexpr float minimumLength = 1e-6f;

float length3(const float4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

float4 difference(const float4& a, const float4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }

// The inverse of a 3x3 block: its adjugate over its determinant.
float3x3 inverse3x3(const float3x3& a) {
    // Each entry is the cofactor of the mirrored position, so the adjugate needs no separate
    // transpose. Its first column then holds the cofactors of the first row, which the determinant
    // reuses.
    const auto& m = a.m;
    float3x3 adj;
    adj.m[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    adj.m[0][1] = m[0][2] * m[2][1] - m[0][1] * m[2][2];
    adj.m[0][2] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    adj.m[1][0] = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    adj.m[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
    adj.m[1][2] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
    adj.m[2][0] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    adj.m[2][1] = m[0][1] * m[2][0] - m[0][0] * m[2][1];
    adj.m[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    const float det = m[0][0] * adj.m[0][0] + m[0][1] * adj.m[1][0] + m[0][2] * adj.m[2][0];
    for (auto& row : adj.m)
        for (int j = 0; j < 3; j++) row[j] /= det;
    return adj;
}

// Sums only the diagonal of a times b, without forming the other six entries.
float traceOfProduct(const float3x3& a, const float3x3& b) {
    float trace = 0.0f;
    for (int i = 0; i < 3; i++)
        for (int k = 0; k < 3; k++) trace += a.m[i][k] * b.m[k][i];
    return trace;
}

float dot4(const float4& a, const float4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// A half turn about one axis, as the single-precision sine and cosine give
// it: the axis component is 0.99999988, so each product is the quaternion's
// components permuted, sign-changed and scaled.
constexpr float halfTurn = 0.99999988f;

// A half turn about one axis reverses the other two, and negating their scales reverses them back.
// For axis 0, rotation (0, 0, 0, 1) with scale (2, 3, 4) becomes about (1, 0, 0, 0) with (2, -3,
// -4).
DecomposedTransform turnedAbout(const DecomposedTransform& start, int axis) {
    DecomposedTransform r = start;
    const float4& q = start.rotation;
    switch (axis) {
    case 0:
        r.rotation = {q.w, q.z, -q.y, -q.x};
        r.scale.y = -r.scale.y;
        r.scale.z = -r.scale.z;
        break;
    case 1:
        r.rotation = {-q.z, q.w, q.x, -q.y};
        r.scale.x = -r.scale.x;
        r.scale.z = -r.scale.z;
        break;
    default:
        r.rotation = {q.y, -q.x, q.w, -q.z};
        r.scale.x = -r.scale.x;
        r.scale.y = -r.scale.y;
        break;
    }
    r.rotation = {r.rotation.x * halfTurn, r.rotation.y * halfTurn, r.rotation.z * halfTurn, r.rotation.w * halfTurn};
    return r;
}

}  // namespace

// Mode 2 judges the movement itself; mode 1 forces blending and other modes forbid it. Those also
// reset lastDelta, so a later mode 2 call does not compare against a stale movement.
float4 TransformMatchResult::checkTranslation(const float4x4& previous, const float4x4& current, std::uint8_t mode) {
    if (mode != 2) {
        interpolateTranslation = mode == 1;
        lastDelta = float4();
        return float4();
    }
    const float4 d = difference(current.row(3), previous.row(3));
    const float4& p = lastDelta;
    const float ld = length3(d);
    const float lp = length3(p);
    const float dn = std::max(minimumLength, ld);
    const float pn = std::max(minimumLength, lp);
    const float cosine = (d.x / dn) * (p.x / pn) + (d.y / dn) * (p.y / pn) + (d.z / dn) * (p.z / pn);
    // Turning away from the last movement inflates r. After a move of 2, a move of 15 straight on
    // gives r = 15 and a ratio of 7.5, so it is blended; 30 gives 15 and counts as a jump. At a
    // right angle the cosine is floored, and even a move of 1 gives r = 1000000.
    const float r = ld / std::max(minimumLength, cosine);
    interpolateTranslation = r < 5.0f || r / pn < 10.0f;
    lastDelta = d;
    return d;
}

// Mode 2 for scale or skew takes effect only when rotationMode is 2 as well, because the other
// rotation modes return early.
void TransformMatchResult::checkRotation(const float4x4& previous, const float4x4& current, std::uint8_t rotationMode,
                                         std::uint8_t scaleMode, std::uint8_t skewMode) {
    interpolateScale = scaleMode == 1;
    interpolateSkew = skewMode == 1;
    if (rotationMode != 2) {
        interpolateRotation = rotationMode == 1;
        rotationAngle = 0.0f;
        return;
    }
    // Normalized rows take scale out of the comparison. For pure rotations the trace is 1 + 2
    // cos(angle): a quarter turn has trace 1, cosine 0 and an angle of about 1.571 radians.
    const float3x3 before = inverse3x3(normalizeRows(upperLeft3x3(previous)));
    const float3x3 now = normalizeRows(upperLeft3x3(current));
    // Float error can push the trace of two equal rotations just above 3;
    // the cosine is clamped so that such a pair reads as angle 0, not NaN.
    const float cosine = std::clamp((traceOfProduct(before, now) - 1.0f) * 0.5f, -1.0f, 1.0f);
    rotationAngle = std::acos(cosine);
    interpolateRotation = true;
    if (scaleMode == 2) interpolateScale = true;
    if (skewMode == 2) interpolateSkew = true;
}

// The matrices are not consulted, so mode 2 leaves perspective unblended like mode 0.
void TransformMatchResult::setPerspectiveMode(const float4x4&, const float4x4&, std::uint8_t mode) {
    interpolatePerspective = mode == 1;
}

// Overwrites the older slot and then makes it the current one, so the matrix stored before becomes
// the start of the blend. Call it once per new matrix: a repeat would push that start out.
void TransformMatchResult::storeTransform(const float4x4& current, std::uint8_t decomposeMode) {
    const std::uint8_t target = currentSlot == 0 ? 1 : 0;
    decomposed[target] = decomposeMode != 0 ? DecomposedTransform::fromMatrix(current) : DecomposedTransform();
    currentSlot = target;
    decompose = decomposeMode != 0;
}

float4x4 TransformMatchResult::interpolate(float weight, const float4x4& previous, const float4x4& current,
                                           bool slerp) const {
    const DecomposedTransform& end = decomposed[currentSlot];
    const DecomposedTransform& older = decomposed[currentSlot == 0 ? 1 : 0];
    // Without two usable decompositions the matrices are blended directly, and the scale and skew
    // flags play no part.
    if (!decompose || older.valid == 0 || end.valid == 0)
        return lerpMatrixParts(previous, current, interpolateTranslation, interpolateRotation, interpolatePerspective,
                               weight);

    DecomposedTransform start = older;
    if (older.flipped != end.flipped) {
        // A mirrored basis can be taken apart with another choice of axes:
        // start from the half-turned form whose rotation is nearest the end's.
        float best = std::fabs(dot4(older.rotation, end.rotation));
        // A quaternion and its negative are the same rotation, hence the absolute values. The
        // untouched form sets the first mark, and a turned one must be strictly closer to replace
        // it.
        for (int axis = 0; axis < 3; axis++) {
            const DecomposedTransform turned = turnedAbout(older, axis);
            const float closeness = std::fabs(dot4(turned.rotation, end.rotation));
            if (closeness > best) {
                best = closeness;
                start = turned;
            }
        }
    }
    const DecomposedTransform r =
        interpolateDecomposed(start, end, weight, interpolateTranslation, interpolateRotation, interpolateScale,
                              interpolateSkew, interpolatePerspective, slerp);
    return composeTransform(r.rotation, r.scale, r.skew, r.translation, r.perspective);
}

}  // namespace Lumbrix
