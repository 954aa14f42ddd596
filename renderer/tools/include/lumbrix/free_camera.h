// The frame debugger's free camera: a view and projection of the
// developer's own that replace the game's for the perspective projections of
// one transform group. Moved with the middle mouse button: a plain drag
// pans, with left Ctrl it moves along the view axis, with left Alt it turns.
// Matrices are used with row vectors (p x M), translation in the fourth row.
#pragma once

#include <cstdint>

#include "lumbrix/matrix_math.h"

namespace Lumbrix {

// What the mouse control reads of the UI layer in one frame.
struct FreeCameraInput {
    std::int32_t cursor[2] = {};      // the mouse position, cut to integers
    std::int32_t windowSize[2] = {};  // the display size, cut to integers
    bool middleButtonDown = false;
    bool uiWantsMouse = false;  // a tool window holds the mouse
    bool leftCtrl = false;
    bool leftAlt = false;
};

struct FreeCamera {
    bool enabled = false;
    std::uint32_t groupIndex = 0;
    float4x4 view = identity();
    float4x4 invView;     // rows: the camera's x, y and z axes, then its position
    float4x4 projection;  // used while enabled
    float nearPlane = 1.0f;
    float farPlane = 1000.0f;
    float fieldOfView = 0.75f;  // vertical, radians

    // Once per frame while enabled; `lastCursor` always takes the cursor.
    void update(std::int32_t (&lastCursor)[2], const FreeCameraInput& input);
    // Shifts the view by `v` in camera space.
    void translate(float x, float y, float z);
    // Yaw about the world's y axis, pitch about the camera's x axis; the
    // position stays.
    void rotate(float yaw, float pitch);
    // At `eye`, its z axis pointing from `target` to `eye`, world y up.
    void lookAt(const float4& eye, const float4& target);
    // Starts from a frame's view and projection: enabled, group 0, and the
    // planes and field of view read from the projection (never below
    // 0.00001, 0.0001 and 0.01).
    void startFrom(const float4x4& frameView, const float4x4& frameProjection);
};

}  // namespace Lumbrix
