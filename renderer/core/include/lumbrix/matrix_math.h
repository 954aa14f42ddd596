// The renderer's 4x4 single-precision matrices held as four SIMD rows, and the
// operations on them beyond multiplication: elementary matrices, camera
// parameters read from a projection, blending, and the split of a transform
// into translation, rotation, scale, skew and perspective that frame
// interpolation blends part by part. Pure functions: no state, no allocation.
//
// Points are row vectors (p' = p x M): a translation sits in row 3 and a
// perspective term in column 3; A * B applies A first.
#pragma once

#include <cstdint>

namespace Lumbrix {

struct alignas(16) float4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }
    bool operator==(const float4&) const = default;
};

struct alignas(16) float4x4 {
    float m[4][4] = {};
    float4 row(int i) const { return {m[i][0], m[i][1], m[i][2], m[i][3]}; }
    bool operator==(const float4x4&) const = default;
};

// Three rows of four lanes, the fourth lane of each 0.
struct alignas(16) float3x3 {
    float m[3][4] = {};
};

// Row i of A * B is A[i][0]*B.row0 + A[i][1]*B.row1 + A[i][2]*B.row2 + A[i][3]*B.row3.
float4x4 operator*(const float4x4& a, const float4x4& b);

const float4x4& identity();

float4x4 scaleMatrix(float s);
float4x4 scaleMatrix(const float4& v);
float4x4 translationMatrix(const float4& t);
float3x3 rotationZ(float angle);
float3x3 rotationY(float angle);
float3x3 rotationX(float angle);
float3x3 upperLeft3x3(const float4x4& m);

float square(float x);
bool hasNaN(const float4x4& m);
bool isIdentity(const float4x4& m);
bool isAffine(const float4x4& m);
bool hasProjectiveW(const float4x4& m);
float matrixDifference(const float4x4& a, const float4x4& b);
float3x3 normalizeRows(const float3x3& r);
float trace3x3(const float3x3& r);
float nearPlane(const float4x4& p);
float farPlane(const float4x4& p);
float fieldOfViewY(const float4x4& p);
// A linear congruential step; the value is in [0, 1).
float randomFloat(std::uint32_t& state);
// The weights of b and c of point p in triangle (a, b, c), from x and y only.
float4 barycentric(const float4& p, const float4& a, const float4& b, const float4& c);
float4 combine(const float4& a, const float4& b, float sa, float sb);
float4 scaleToLength(const float4& v, float length);

float4x4 lerpMatrix(const float4x4& a, const float4x4& b, float t);
float4x4 lerpMatrixParts(const float4x4& a, const float4x4& b, bool blendTranslation, bool blendLinear,
                         bool blendPerspective, float t);

// |a - b| < 2^-23: the one tolerance of the decomposition.
bool nearlyEqual(float a, float b);

struct DecomposedTransform {
    float4 rotation;     // unit quaternion (x, y, z, w)
    float4 scale;        // along x, y, z
    float4 skew;         // x: YZ, y: XZ, z: XY shear
    float4 translation;  // x, y, z, 1
    float4 perspective;  // (0, 0, 0, 1) when there is none
    std::uint8_t flipped = 0;
    std::uint8_t valid = 0;

    // All zero, then decomposed; `valid` says whether that succeeded.
    static DecomposedTransform fromMatrix(const float4x4& m);
};

// Fills every part but `valid`; false (outputs untouched) when M[3][3] is
// nearly 0 or the basis is singular.
bool decompose(const float4x4& m, DecomposedTransform& out);
float4x4 composeTransform(const float4& rotation, const float4& scale, const float4& skew, const float4& translation,
                          const float4& perspective);
DecomposedTransform interpolateDecomposed(const DecomposedTransform& a, const DecomposedTransform& b, float t,
                                          bool blendTranslation, bool blendRotation, bool blendScale, bool blendSkew,
                                          bool blendPerspective, bool spherical);

// Splits the RSP's merged view-projection into a view and a perspective
// estimate; V = identity and P = M when the split gives a NaN.
void estimateViewAndProjection(const float4x4& m, float4x4& view, float4x4& projection);

// The 4x4 inverse by 2x2 cofactors, and the determinant it divides by.
float determinant(const float4x4& m);
float4x4 inverse(const float4x4& m);

}  // namespace Lumbrix
