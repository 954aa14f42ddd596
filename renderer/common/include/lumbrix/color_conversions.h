// The RDP's packed colour and depth words and the renderer's four-float
// colours and 0..1 depths: RGBA 5551 (fill colours, 16-bit texels), RGBA
// 8888 (combiner colours, 32-bit texels) and the console's 16-bit floating
// depth. Pure functions of their argument.
#pragma once

#include <cstdint>

#include "lumbrix/matrix_math.h"

namespace Lumbrix {

std::uint16_t packColor5551(const float4& color);
float4 unpackColor5551(std::uint16_t value);
std::uint32_t packColorRGBA8(const float4& color);
float4 unpackColorRGBA8(std::uint32_t value);
float decodeDepth16(std::uint16_t value);

}  // namespace Lumbrix
