// What frame interpolation carries from game frame to game frame for one
// matched transform: its two latest forms taken apart (in alternating
// slots), the last translation step, and which components are blended. The
// matcher copies a transform's record from the previous frame, feeds it the
// previous and the current matrix, and every drawn frame in between asks it
// for the transform at a weight (0 the previous matrix, 1 the current one).
#pragma once

#include <cstdint>

#include "lumbrix/matrix_math.h"

namespace Lumbrix {

struct TransformMatchResult {
    DecomposedTransform decomposed[2];
    float4 lastDelta;  // row 3 of the current transform minus row 3 of the previous one
    float rotationAngle = 0.0f;
    std::uint8_t currentSlot = 0;  // the slot of `decomposed` holding the newest transform
    bool interpolateTranslation = false;
    bool interpolateRotation = false;
    bool interpolateScale = false;
    bool interpolateSkew = false;
    bool interpolatePerspective = false;
    bool decompose = true;

    // Modes are 0 off, 1 on, 2 decided here. Returns the new step (zero
    // unless the mode is 2).
    float4 checkTranslation(const float4x4& previous, const float4x4& current, std::uint8_t mode);
    void checkRotation(const float4x4& previous, const float4x4& current, std::uint8_t rotationMode,
                       std::uint8_t scaleMode, std::uint8_t skewMode);
    void setPerspectiveMode(const float4x4& previous, const float4x4& current, std::uint8_t mode);
    // Pushes `current` into the slot pair, taken apart unless `decompose` is 0.
    void storeTransform(const float4x4& current, std::uint8_t decompose);
    float4x4 interpolate(float weight, const float4x4& previous, const float4x4& current, bool slerp) const;
};

}  // namespace Lumbrix
