/*
 * Steers a camera by mouse drags, points it at a target, or starts it from a frame's matrices. The
 * view matrix and its inverse are a pair: an operation edits one and recomputes the other, so
 * neither may be written alone. Row 3 of the inverse holds the camera's position.
 */
#include "lumbrix/free_camera.h"

#include <cmath>

namespace Lumbrix {

void FreeCamera::update(std::int32_t (&lastCursor)[2], const FreeCameraInput& input) {
    if (input.middleButtonDown && enabled && !input.uiWantsMouse) {
        // A drag across the whole window covers a fifth of the depth range: with planes at 100 and
        // 5100, d is 1000 and half the width moves 500 units.
        const float d = (farPlane - nearPlane) / 5.0f;
        const float hx = static_cast<float>(input.cursor[0] - lastCursor[0]) / static_cast<float>(input.windowSize[0]);
        const float hy = static_cast<float>(input.cursor[1] - lastCursor[1]) / static_cast<float>(input.windowSize[1]);
        if (input.leftCtrl) translate(0.0f, 0.0f, (hx + hy) * d);
        else if (input.leftAlt) rotate(hx * 5.0f, hy * 5.0f);
        else translate(hx * d, -hy * d, 0.0f);
    }
    // Recorded without a drag too, so a new drag is measured from the previous update and the view
    // doesn't jump.
    lastCursor[0] = input.cursor[0];
    lastCursor[1] = input.cursor[1];
}

void FreeCamera::translate(float x, float y, float z) {
    float4x4 t = identity();
    t.m[3][0] = x;
    t.m[3][1] = y;
    t.m[3][2] = z;
    view = view * t;
    invView = inverse(view);
}

namespace {

// a x b over the first three lanes of three rows.
float3x3 multiply(const float3x3& a, const float3x3& b) {
    float3x3 out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return out;
}

float4 normalized(const float4& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / length, v.y / length, v.z / length, 0.0f};
}

float4 cross(const float4& a, const float4& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

}  // namespace

void FreeCamera::rotate(float yaw, float pitch) {
    // Pitch on the left turns about the camera's own X axis, yaw on the right about the world's Y
    // axis. Row 3 stays as it is, so the camera turns on the spot.
    const float3x3 turned = multiply(rotationX(pitch), multiply(upperLeft3x3(invView), rotationY(yaw)));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) invView.m[i][j] = turned.m[i][j];
    view = inverse(invView);
}

void FreeCamera::lookAt(const float4& eye, const float4& target) {
    // For eye (0, 0, 10) and the target at the origin, z is (0, 0, 1), x (1, 0, 0) and y (0, 1,
    // 0). The points must differ and not lie on one vertical line, or normalized divides by a zero
    // length.
    const float4 z = normalized({eye.x - target.x, eye.y - target.y, eye.z - target.z, 0.0f});
    const float4 x = normalized(cross({0.0f, 1.0f, 0.0f, 0.0f}, z));
    const float4 y = normalized(cross(z, x));
    invView = float4x4{};
    const float4 rows[4] = {x, y, z, {eye.x, eye.y, eye.z, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        invView.m[i][0] = rows[i].x;
        invView.m[i][1] = rows[i].y;
        invView.m[i][2] = rows[i].z;
        invView.m[i][3] = rows[i].w;
    }
    view = inverse(invView);
}

void FreeCamera::startFrom(const float4x4& frameView, const float4x4& frameProjection) {
    enabled = true;
    groupIndex = 0;
    view = frameView;
    invView = inverse(frameView);
    projection = frameProjection;
    nearPlane = Lumbrix::nearPlane(frameProjection);
    farPlane = Lumbrix::farPlane(frameProjection);
    fieldOfView = fieldOfViewY(frameProjection);
}

}  // namespace Lumbrix
