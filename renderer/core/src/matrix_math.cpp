/*
 * Provides the matrix, quaternion and projection arithmetic of the renderer on SSE registers.
 * Vectors are rows that multiply a matrix from the left, so translation sits in row 3 and a * b
 * applies a before b. For blending, a matrix is split by decompose into translation, rotation,
 * scale, skew and perspective, two such sets are mixed by interpolateDecomposed, and
 * composeTransform multiplies the parts together again. The functions keep no state between calls
 * apart from a constant identity matrix; randomFloat advances a state that its caller owns.
 */
#include "lumbrix/matrix_math.h"

#include <immintrin.h>

#include <cmath>

namespace Lumbrix {
namespace {

// _mm_load_ps faults on an address that is not a multiple of 16, so float4 and the matrix rows
// must keep 16-byte alignment.
__m128 load(const float4& v) { return _mm_load_ps(&v.x); }
__m128 loadRow(const float4x4& m, int i) { return _mm_load_ps(m.m[i]); }
// Reads four floats, so each row of a float3x3 needs a fourth, padding element.
__m128 loadRow(const float3x3& m, int i) { return _mm_load_ps(m.m[i]); }
float4 store(__m128 v) {
    float4 out;
    _mm_store_ps(&out.x, v);
    return out;
}
void storeRow(float4x4& m, int i, __m128 v) { _mm_store_ps(m.m[i], v); }
void storeRow(float3x3& m, int i, __m128 v) { _mm_store_ps(m.m[i], v); }

__m128 splat(float value) { return _mm_set1_ps(value); }
// The shuffle pattern must be a compile-time constant, hence a switch instead of passing i on. Any
// i outside 0 to 2 gives the last lane.
__m128 lane(__m128 v, int i) {
    switch (i) {
        case 0: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
        case 1: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
        case 2: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
        default: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3));
    }
}
float first(__m128 v) { return _mm_cvtss_f32(v); }
// The first three lanes only.
const __m128 xyzMask = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
__m128 xyz(__m128 v) { return _mm_and_ps(v, xyzMask); }
// Adds the upper two lanes onto the lower two, then lane 1 onto lane 0. For (1, 2, 3) and (4, 5,
// 6) the products 4, 10, 18, 0 become 22 and 10, then 32.
float dot3(__m128 a, __m128 b) {
    const __m128 p = xyz(_mm_mul_ps(a, b));
    const __m128 s = _mm_add_ps(p, _mm_movehl_ps(p, p));
    return first(_mm_add_ss(s, _mm_shuffle_ps(s, s, 1)));
}
float dot4(__m128 a, __m128 b) {
    const __m128 p = _mm_mul_ps(a, b);
    const __m128 s = _mm_add_ps(p, _mm_movehl_ps(p, p));
    return first(_mm_add_ss(s, _mm_shuffle_ps(s, s, 1)));
}
// Rotating the lanes of each input once yields the result in the order z, x, y; the last shuffle
// puts it back to x, y, z.
__m128 cross3(__m128 a, __m128 b) {
    const __m128 a1 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 b1 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 c = _mm_sub_ps(_mm_mul_ps(a, b1), _mm_mul_ps(a1, b));
    return xyz(_mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 0, 2, 1)));
}
// At t = 1 this computes a + (b - a), which rounding can leave slightly off b. The factor is per
// lane, so a zero lane keeps the value of a.
__m128 lerp(__m128 a, __m128 b, __m128 t) { return _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), t)); }
// Lanes of `b` where the mask is set, of `a` elsewhere.
__m128 select(__m128 a, __m128 b, __m128 mask) { return _mm_or_ps(_mm_andnot_ps(mask, a), _mm_and_ps(mask, b)); }

// Sums the rows of b weighted by the lanes of row, which is the row vector times the matrix.
__m128 rowTimes(__m128 row, const float4x4& b) {
    __m128 r = _mm_mul_ps(lane(row, 0), loadRow(b, 0));
    r = _mm_add_ps(r, _mm_mul_ps(lane(row, 1), loadRow(b, 1)));
    r = _mm_add_ps(r, _mm_mul_ps(lane(row, 2), loadRow(b, 2)));
    return _mm_add_ps(r, _mm_mul_ps(lane(row, 3), loadRow(b, 3)));
}

float4x4 makeIdentity() {
    // Only the diagonal is written, so this relies on a default float4x4 being all zeros, as do
    // scaleMatrix and the rotation in composeTransform.
    float4x4 m;
    for (int i = 0; i < 4; i++) m.m[i][i] = 1.0f;
    return m;
}

// The single-precision approximations of the spherical weighting.
float approximateAcos(float d) {
    // The polynomial covers 0 to 1, and negative input is mirrored through acos(-x) = pi -
    // acos(x). Beyond 1 in magnitude the square root gives NaN, so callers must clamp first.
    const float a = d < 0.0f ? -d : d;
    float r = -0.0043601324f;
    r = r * a + 0.019467467f;
    r = r * a - 0.045130268f;
    r = r * a + 0.08797309f;
    r = r * a - 0.21453293f;
    r = r * a + 1.5707964f;
    r = r * std::sqrt(1.0f - a);
    return d < 0.0f ? 3.14159265f - r : r;
}

float approximateSin(float x) {
    constexpr float halfPi = 1.5707964f;
    constexpr float pi = 3.14159265f;
    // Takes off whole turns to reach -pi to pi, then folds into -pi/2 to pi/2 through sin(pi - x)
    // = sin(x), where the polynomial holds: 2.5 becomes about 0.6416.
    x = x - std::nearbyint(x * 0.15915494f) * 6.2831855f;
    if (x < -halfPi) {
        x = -pi - x;
    } else if (x > halfPi) {
        x = pi - x;
    }
    const float x2 = x * x;
    return x * (1.0f + x2 * (-0.16665578f + x2 * (0.008310938f + x2 * -0.00018447748f)));
}

// NaN counts as zero, so composeTransform leaves out a shear whose factor is NaN.
bool nonZero(float value) { return value != 0.0f && !std::isnan(value); }

}  // namespace

// The product is built in a separate matrix, so assigning it back to one of the operands is fine.
float4x4 operator*(const float4x4& a, const float4x4& b) {
    float4x4 r;
    for (int i = 0; i < 4; i++) storeRow(r, i, rowTimes(loadRow(a, i), b));
    return r;
}

const float4x4& identity() {
    static const float4x4 value = makeIdentity();
    return value;
}

float4x4 scaleMatrix(float s) { return scaleMatrix(float4{s, s, s, 0.0f}); }

float4x4 scaleMatrix(const float4& v) {
    float4x4 m;
    m.m[0][0] = v.x;
    m.m[1][1] = v.y;
    m.m[2][2] = v.z;
    m.m[3][3] = 1.0f;
    return m;
}

float4x4 translationMatrix(const float4& t) {
    float4x4 m = identity();
    m.m[3][0] = t.x;
    m.m[3][1] = t.y;
    m.m[3][2] = t.z;
    return m;
}

// Applied to the row vector (1, 0, 0), a quarter turn gives (0, -1, 0).
float3x3 rotationZ(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {{{c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0}}};
}

float3x3 rotationY(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {{{c, 0, s, 0}, {0, 1, 0, 0}, {-s, 0, c, 0}}};
}

float3x3 rotationX(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {{{1, 0, 0, 0}, {0, c, -s, 0}, {0, s, c, 0}}};
}

float3x3 upperLeft3x3(const float4x4& m) {
    float3x3 r;
    for (int i = 0; i < 3; i++) storeRow(r, i, xyz(loadRow(m, i)));
    return r;
}

float square(float x) { return x * x; }

// A value compares as unordered with itself only when it is NaN. Infinities are not reported.
bool hasNaN(const float4x4& m) {
    int mask = 0;
    for (int i = 0; i < 4; i++) mask |= _mm_movemask_ps(_mm_cmpunord_ps(loadRow(m, i), loadRow(m, i)));
    return mask != 0;
}

// Exact comparison: rounding noise in one element makes it false, while -0 still equals 0.
bool isIdentity(const float4x4& m) {
    const float4x4& id = identity();
    int mask = 0xF;
    for (int i = 0; i < 4; i++) mask &= _mm_movemask_ps(_mm_cmpeq_ps(loadRow(m, i), loadRow(id, i)));
    return mask == 0xF;
}

bool isAffine(const float4x4& m) {
    return m.m[0][3] == 0.0f && m.m[1][3] == 0.0f && m.m[2][3] == 0.0f && m.m[3][3] == 1.0f;
}

// True when the corner element is neither near 0, as in a perspective projection, nor near 1, as
// in an affine matrix.
bool hasProjectiveW(const float4x4& m) {
    return std::fabs(m.m[3][3]) >= 1e-6f && std::fabs(1.0f - m.m[3][3]) >= 1e-6f;
}

// Sum of the 16 absolute differences; clearing the sign bit takes the absolute value.
float matrixDifference(const float4x4& a, const float4x4& b) {
    const __m128 signBit = splat(-0.0f);
    __m128 sum = _mm_setzero_ps();
    for (int i = 0; i < 4; i++) sum = _mm_add_ps(sum, _mm_andnot_ps(signBit, _mm_sub_ps(loadRow(a, i), loadRow(b, i))));
    return dot4(sum, splat(1.0f));
}

// The length covers the first three lanes. A zero row divides 0 by 0 and becomes NaN.
float3x3 normalizeRows(const float3x3& r) {
    float3x3 out;
    for (int i = 0; i < 3; i++) {
        const __m128 row = loadRow(r, i);
        storeRow(out, i, _mm_div_ps(row, splat(std::sqrt(dot3(row, row)))));
    }
    return out;
}

float trace3x3(const float3x3& r) { return r.m[0][0] + r.m[1][1] + r.m[2][2]; }

// Solves for the depth at which z equals -w. With m[2][2] = -2, m[3][2] = -3, m[2][3] = -1 and
// m[3][3] = 0, this gives -3 / -3 = 1 and farPlane gives -3 / -1 = 3. fmax returns the floor value
// when the quotient is NaN.
float nearPlane(const float4x4& p) {
    return std::fmax((p.m[3][2] + p.m[3][3]) / (p.m[2][2] + p.m[2][3]), 1e-5f);
}

float farPlane(const float4x4& p) {
    return std::fmax((p.m[3][2] - p.m[3][3]) / (p.m[2][2] - p.m[2][3]), 1e-4f);
}

// The quotient is the tangent of half the angle: an element [1][1] of 1 with [2][3] at -1 gives 2
// * atan(1), or 90 degrees in radians.
float fieldOfViewY(const float4x4& p) {
    return std::fmax(2.0f * std::atan(-p.m[2][3] / p.m[1][1]), 0.01f);
}

float randomFloat(std::uint32_t& state) {
    // The unsigned product wraps modulo 2^32 by design of such a generator. The low 24 bits fit a
    // float exactly, so the result is at least 0 and stays below 1; a state of 0 yields about
    // 0.4334.
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state & 0xFFFFFFu) * (1.0f / 16777216.0f);
}

// Returns the weights of b and c; that of a is 1 minus both. For a = (0, 0), b = (4, 0), c = (0,
// 4) and p = (1, 2), d is 16 and the weights are 0.25 and 0.5. A triangle without area makes d
// zero and the result not finite.
float4 barycentric(const float4& p, const float4& a, const float4& b, const float4& c) {
    const float d = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    const float wb = ((p.x - a.x) * (c.y - a.y) - (p.y - a.y) * (c.x - a.x)) / d;
    const float wc = ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / d;
    return {wb, wc, 0.0f, 0.0f};
}

float4 combine(const float4& a, const float4& b, float sa, float sb) {
    return store(xyz(_mm_add_ps(_mm_mul_ps(load(a), splat(sa)), _mm_mul_ps(load(b), splat(sb)))));
}

// Sets w to zero: (3, 4, 0) at length 10 becomes (6, 8, 0). A zero vector gives NaN.
float4 scaleToLength(const float4& v, float length) {
    const __m128 x = load(v);
    return store(xyz(_mm_div_ps(_mm_mul_ps(x, splat(length)), splat(std::sqrt(dot3(x, x))))));
}

float4x4 lerpMatrix(const float4x4& a, const float4x4& b, float t) {
    float4x4 r;
    for (int i = 0; i < 4; i++) storeRow(r, i, lerp(loadRow(a, i), loadRow(b, i), splat(t)));
    return r;
}

float4x4 lerpMatrixParts(const float4x4& a, const float4x4& b, bool blendTranslation, bool blendLinear,
                         bool blendPerspective, float t) {
    // _mm_set_epi32 lists the highest lane first, so this mask selects w. Starting from b means a
    // part whose flag is off keeps b's exact values.
    const __m128 wMask = _mm_castsi128_ps(_mm_set_epi32(-1, 0, 0, 0));
    float4x4 r = b;
    for (int i = 0; i < 4; i++) {
        const __m128 blended = lerp(loadRow(a, i), loadRow(b, i), splat(t));
        __m128 row = loadRow(r, i);
        if (i < 3 ? blendLinear : blendTranslation) row = select(row, blended, xyzMask);
        if (blendPerspective) row = select(row, blended, wMask);
        storeRow(r, i, row);
    }
    return r;
}

// The tolerance is absolute. From magnitude 1 upwards distinct floats lie at least this far apart,
// so there the test amounts to exact equality.
bool nearlyEqual(float a, float b) { return std::fabs(a - b) < 1.1920929e-7f; }

namespace {

// The 2x2 determinants of rows 0-1 (s) and rows 2-3 (c) that both the
// determinant and the inverse are built from.
struct Cofactors {
    // Keep this order: inverse unpacks the fields by position through a structured binding.
    float s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5;

    explicit Cofactors(const float4x4& m) {
        const auto& a = m.m;
        s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
        s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
        s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
        s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
        s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
        s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
        c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
        c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
        c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
        c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
        c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
        c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    }
    // Pairs each minor of the upper rows with the complementary one of the lower rows. For the
    // diagonal 2, 3, 4, 5, s0 is 6, c5 is 20 and the result 120.
    float determinant() const { return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0; }
};

}  // namespace

float determinant(const float4x4& m) { return Cofactors(m).determinant(); }

// Adjugate divided by the determinant. A singular matrix is not caught and gives infinities or
// NaN, so test the determinant first, as decompose does.
float4x4 inverse(const float4x4& m) {
    const auto& a = m.m;
    const Cofactors k(m);
    const auto [s0, s1, s2, s3, s4, s5, c0, c1, c2, c3, c4, c5] = k;
    const float inv = 1.0f / k.determinant();
    float4x4 r;
    auto& b = r.m;
    b[0][0] = (a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * inv;
    b[0][1] = (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * inv;
    b[0][2] = (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * inv;
    b[0][3] = (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * inv;
    b[1][0] = (-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * inv;
    b[1][1] = (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * inv;
    b[1][2] = (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * inv;
    b[1][3] = (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * inv;
    b[2][0] = (a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * inv;
    b[2][1] = (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * inv;
    b[2][2] = (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * inv;
    b[2][3] = (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * inv;
    b[3][0] = (-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * inv;
    b[3][1] = (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * inv;
    b[3][2] = (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * inv;
    b[3][3] = (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * inv;
    return r;
}

// Both failure returns come before the first write to out, so a refused matrix leaves it as it
// was.
bool decompose(const float4x4& m, DecomposedTransform& out) {
    if (nearlyEqual(m.m[3][3], 0.0f)) return false;
    float4x4 l;
    const __m128 divisor = splat(m.m[3][3]);
    for (int i = 0; i < 4; i++) storeRow(l, i, _mm_div_ps(loadRow(m, i), divisor));

    float4x4 pm = l;
    pm.m[0][3] = pm.m[1][3] = pm.m[2][3] = 0.0f;
    pm.m[3][3] = 1.0f;
    // The tolerance is absolute, so small scales are refused too: a uniform scale of 0.004 has a
    // determinant of 6.4e-8. Passing this test keeps the axis lengths divided by below from being
    // zero.
    if (nearlyEqual(determinant(pm), 0.0f)) return false;

    if (!nearlyEqual(l.m[0][3], 0.0f) || !nearlyEqual(l.m[1][3], 0.0f) || !nearlyEqual(l.m[2][3], 0.0f)) {
        const float4x4 inv = inverse(pm);
        const __m128 rhs = _mm_set_ps(l.m[3][3], l.m[2][3], l.m[1][3], l.m[0][3]);
        out.perspective = store(rowTimes(rhs, inv));
        l.m[0][3] = l.m[1][3] = l.m[2][3] = 0.0f;
        l.m[3][3] = 1.0f;
    } else {
        out.perspective = {0.0f, 0.0f, 0.0f, 1.0f};
    }

    out.translation = {l.m[3][0], l.m[3][1], l.m[3][2], 1.0f};

    __m128 r0 = xyz(loadRow(l, 0)), r1 = xyz(loadRow(l, 1)), r2 = xyz(loadRow(l, 2));
    float4 scale, skew;
    // Gram-Schmidt on the rows: each loses its share along the earlier axes, then is normalised.
    // Rows (2, 0, 0) and (3, 4, 0) give scale.x = 2, a share of 3, scale.y = 4 and skew.z = 3 / 4
    // = 0.75.
    scale.x = std::sqrt(dot3(r0, r0));
    r0 = _mm_div_ps(r0, splat(scale.x));
    skew.z = dot3(r0, r1);
    r1 = _mm_sub_ps(r1, _mm_mul_ps(splat(skew.z), r0));
    scale.y = std::sqrt(dot3(r1, r1));
    r1 = _mm_div_ps(r1, splat(scale.y));
    skew.z /= scale.y;
    skew.y = dot3(r0, r2);
    r2 = _mm_sub_ps(r2, _mm_mul_ps(splat(skew.y), r0));
    skew.x = dot3(r1, r2);
    r2 = _mm_sub_ps(r2, _mm_mul_ps(splat(skew.x), r1));
    scale.z = std::sqrt(dot3(r2, r2));
    r2 = _mm_div_ps(r2, splat(scale.z));
    skew.y /= scale.z;
    skew.x /= scale.z;

    // A quaternion cannot hold a mirroring, so all axes and scales are negated, which leaves their
    // products unchanged. Scale (-1, 1, 1) turns into (-1, -1, -1) with axes (1, 0, 0), (0, -1,
    // 0), (0, 0, -1), a half turn about x.
    if (dot3(r0, cross3(r1, r2)) < 0.0f) {
        out.flipped = 1;
        scale.x = -scale.x;
        scale.y = -scale.y;
        scale.z = -scale.z;
        const __m128 minus = splat(-1.0f);
        r0 = _mm_mul_ps(r0, minus);
        r1 = _mm_mul_ps(r1, minus);
        r2 = _mm_mul_ps(r2, minus);
    } else {
        out.flipped = 0;
    }
    out.scale = scale;
    out.skew = skew;

    const float4 rows[3] = {store(r0), store(r1), store(r2)};
    float4 q;
    const float trace = rows[0].x + rows[1].y + rows[2].z;
    // A positive trace keeps s at 1 or more, so dividing by it is stable. Otherwise the largest
    // diagonal element takes that role: for the half turn about x the trace is -1, i is 0, s is 2
    // and the quaternion is (1, 0, 0, 0).
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f);
        q.w = 0.5f * s;
        const float k = 0.5f / s;
        q.x = k * (rows[1].z - rows[2].y);
        q.y = k * (rows[2].x - rows[0].z);
        q.z = k * (rows[0].y - rows[1].x);
    } else {
        // The cyclic order of i, j and k gives the difference for w the right sign.
        static constexpr int next[3] = {1, 2, 0};
        int i = 0;
        if (rows[1].y > rows[0].x) i = 1;
        if (rows[2].z > rows[i][i]) i = 2;
        const int j = next[i];
        const int k = next[j];
        const float s = std::sqrt(rows[i][i] - rows[j][j] - rows[k][k] + 1.0f);
        q[i] = 0.5f * s;
        const float f = 0.5f / s;
        q[j] = f * (rows[i][j] + rows[j][i]);
        q[k] = f * (rows[i][k] + rows[k][i]);
        q.w = f * (rows[j][k] - rows[k][j]);
    }
    out.rotation = q;
    return true;
}

DecomposedTransform DecomposedTransform::fromMatrix(const float4x4& m) {
    DecomposedTransform d;
    d.valid = decompose(m, d) ? 1 : 0;
    return d;
}

// Each step multiplies from the left, so a row vector meets the parts in the reverse of the order
// built here: scale, skew, rotation, translation, perspective. The quaternion q must have unit
// length.
float4x4 composeTransform(const float4& q, const float4& s, const float4& k, const float4& t, const float4& p) {
    float4x4 r = identity();
    r.m[0][3] = p.x;
    r.m[1][3] = p.y;
    r.m[2][3] = p.z;
    r.m[3][3] = p.w;
    r = translationMatrix(t) * r;

    float4x4 rotation;
    rotation.m[0][0] = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    rotation.m[0][1] = 2.0f * (q.x * q.y + q.w * q.z);
    rotation.m[0][2] = 2.0f * (q.x * q.z - q.w * q.y);
    rotation.m[1][0] = 2.0f * (q.x * q.y - q.w * q.z);
    rotation.m[1][1] = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    rotation.m[1][2] = 2.0f * (q.y * q.z + q.w * q.x);
    rotation.m[2][0] = 2.0f * (q.x * q.z + q.w * q.y);
    rotation.m[2][1] = 2.0f * (q.y * q.z - q.w * q.x);
    rotation.m[2][2] = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    rotation.m[3][3] = 1.0f;
    r = rotation * r;

    // The x shear must come before the z shear: it adds row 1 to row 2, and that row must still be
    // the pure rotated axis, as decompose measured it.
    if (nonZero(k.x)) {
        float4x4 shear = identity();
        shear.m[2][1] = k.x;
        r = shear * r;
    }
    if (nonZero(k.y)) {
        float4x4 shear = identity();
        shear.m[2][0] = k.y;
        r = shear * r;
    }
    if (nonZero(k.z)) {
        float4x4 shear = identity();
        shear.m[1][0] = k.z;
        r = shear * r;
    }
    return scaleMatrix(s) * r;
}

DecomposedTransform interpolateDecomposed(const DecomposedTransform& a, const DecomposedTransform& b, float t,
                                          bool blendTranslation, bool blendRotation, bool blendScale, bool blendSkew,
                                          bool blendPerspective, bool spherical) {
    // The zero sits in the w lane, so translation, scale and skew keep the w of a while x, y and z
    // blend.
    const __m128 t3 = _mm_set_ps(0.0f, t, t, t);
    DecomposedTransform r;
    r.translation = blendTranslation ? store(lerp(load(a.translation), load(b.translation), t3)) : b.translation;
    if (blendRotation) {
        const __m128 qa = load(a.rotation);
        __m128 qb = load(b.rotation);
        // q and -q are the same rotation. Negating one when the dot product is not positive makes
        // the blend take the shorter way round.
        if (dot4(qa, qb) <= 0.0f) qb = _mm_sub_ps(_mm_setzero_ps(), qb);
        float s = t;
        if (spherical) {
            float d = dot4(qa, qb);
            // Rounding can push the dot product of two unit quaternions past 1, which would make
            // approximateAcos return NaN.
            d = d < -1.0f ? -1.0f : (d > 1.0f ? 1.0f : d);
            const float theta = approximateAcos(d);
            const float sinTheta = approximateSin(theta);
            s = sinTheta == 0.0f ? t : approximateSin(t * theta) / sinTheta;
        }
        const __m128 q = lerp(qa, qb, splat(s));
        // A straight blend of two unit quaternions is shorter than 1, so it is normalised again.
        r.rotation = store(_mm_div_ps(q, splat(std::sqrt(dot4(q, q)))));
    } else {
        r.rotation = b.rotation;
    }
    r.scale = blendScale ? store(lerp(load(a.scale), load(b.scale), t3)) : b.scale;
    r.skew = blendSkew ? store(lerp(load(a.skew), load(b.skew), t3)) : b.skew;
    r.perspective = blendPerspective ? store(lerp(load(a.perspective), load(b.perspective), splat(t))) : b.perspective;
    r.flipped = 0;
    // The valid fields of a and b are not read, so a caller must check both before blending.
    r.valid = 1;
    return r;
}

// Splits m into v * p, assuming a perspective p whose w is minus the view depth and a v with unit
// axes. The w column of m then yields the depth column of v, and the rest follows from it.
void estimateViewAndProjection(const float4x4& m, float4x4& v, float4x4& p) {
    v = identity();
    p = identity();
    p.m[2][3] = -1.0f;
    p.m[3][3] = 0.0f;
    for (int i = 0; i < 4; i++) v.m[i][2] = -m.m[i][3];
    // When m[0][3] and m[0][2] are both zero this is 0 / 0, and the NaN leads to the fallback at
    // the end.
    p.m[2][2] = m.m[0][2] / v.m[0][2];
    p.m[3][2] = m.m[3][2] - p.m[2][2] * v.m[3][2];
    // The columns of v have unit length, so the length of a column of m is the projection's scale.
    // The root is positive, so any mirroring ends up in v.
    p.m[0][0] = std::sqrt(m.m[0][0] * m.m[0][0] + m.m[1][0] * m.m[1][0] + m.m[2][0] * m.m[2][0]);
    p.m[1][1] = std::sqrt(m.m[0][1] * m.m[0][1] + m.m[1][1] * m.m[1][1] + m.m[2][1] * m.m[2][1]);
    for (int i = 0; i < 4; i++) {
        v.m[i][0] = m.m[i][0] / p.m[0][0];
        v.m[i][1] = m.m[i][1] / p.m[1][1];
    }
    // The fallback still multiplies out to m, with the whole of it in p.
    if (hasNaN(v) || hasNaN(p)) {
        v = identity();
        p = m;
    }
}

}  // namespace Lumbrix
