// Three 32-bit floats, as the presets keep colours and directions.
#pragma once

namespace Lumbrix {

struct float3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    bool operator==(const float3&) const = default;
};

}  // namespace Lumbrix
