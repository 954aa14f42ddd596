// The camera of the light editor's tests: at (0, 0, 10) looking down -z,
// vertical and horizontal scale 2 (row vectors). On a 640 x 480 picture one
// world unit across at depth 10 is 64 pixels, one unit up is 48.
#pragma once

#include "lumbrix/matrix_math.h"

namespace Lumbrix::test_camera {

inline float4x4 view() {
    float4x4 view = identity();
    view.m[3][2] = -10.0f;
    return view;
}

inline float4x4 projection() {
    float4x4 projection{};
    projection.m[0][0] = 2.0f;
    projection.m[1][1] = 2.0f;
    projection.m[2][2] = -1.0f;
    projection.m[2][3] = -1.0f;
    projection.m[3][2] = -0.2f;
    return projection;
}

}  // namespace Lumbrix::test_camera
