// Four 32-bit floats; as colours the lanes are red, green, blue, alpha.
#pragma once

namespace Lumbrix {

struct float4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    bool operator==(const float4&) const = default;
};

}  // namespace Lumbrix
