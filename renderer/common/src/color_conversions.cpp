/*
 * Converts between float lanes and packed words. Packing sends each lane through quantize, which
 * bounds it to 0..255 so that the shifted channels cannot overlap; unpacking divides by 255.
 */
#include "lumbrix/color_conversions.h"

#include <algorithm>
#include <bit>

namespace Lumbrix {

namespace {

// 0..255 from a lane: clamped with the minimum first and the maximum
// second, so a NaN lane ends as 0; the channel goes up by one only when the
// fraction is above about 0.50000003 (times 0x3FFFFFFF, 1.99999988).
std::uint32_t quantize(float lane) {
    float v = std::min(lane * 255.0f, 255.0f);
    v = std::max(v, 0.0f);
    // std::min and std::max return their first argument when it is NaN, so one gets this far and
    // must go before the integer cast, which is undefined for it.
    if (!(v == v)) v = 0.0f;
    const auto i = static_cast<std::uint32_t>(v);
    const float fraction = v - static_cast<float>(i);
    const float nearlyTwo = std::bit_cast<float>(0x3FFFFFFFu);
    // A lane of 0.5 gives 127.5, and 0.5 times the factor stays below 1, so the result is 127.
    return i + static_cast<std::uint32_t>(fraction * nearlyTwo);
}

// Repeats the top bits at the bottom so the ends are exact: 31 becomes 255 and thus 1.0, 16
// becomes 132.
float widen5(std::uint32_t c) { return static_cast<float>((c << 3) | (c >> 2)) / 255.0f; }

}  // namespace

std::uint16_t packColor5551(const float4& color) {
    const std::uint32_t r = quantize(color.x) >> 3;
    const std::uint32_t g = quantize(color.y) >> 3;
    const std::uint32_t b = quantize(color.z) >> 3;
    const std::uint32_t a = quantize(color.w) != 0 ? 1 : 0;
    return static_cast<std::uint16_t>((r << 11) | (g << 6) | (b << 1) | a);
}

float4 unpackColor5551(std::uint16_t value) {
    return {widen5((value >> 11) & 31u), widen5((value >> 6) & 31u), widen5((value >> 1) & 31u),
            (value & 1u) != 0 ? 1.0f : 0.0f};
}

std::uint32_t packColorRGBA8(const float4& color) {
    return (quantize(color.x) << 24) | (quantize(color.y) << 16) | (quantize(color.z) << 8) | quantize(color.w);
}

float4 unpackColorRGBA8(std::uint32_t value) {
    return {static_cast<float>((value >> 24) & 255u) / 255.0f, static_cast<float>((value >> 16) & 255u) / 255.0f,
            static_cast<float>((value >> 8) & 255u) / 255.0f, static_cast<float>(value & 255u) / 255.0f};
}

float decodeDepth16(std::uint16_t value) {
    const std::uint32_t e = value >> 13;
    const std::uint32_t m = (value >> 2) & 0x7FFu;
    const std::uint32_t shift = e <= 6 ? 6 - e : 0;
    // The exponent picks the segment and the step: 0x2000 has e 1 and m 0, giving 0x20000, about
    // 0.5; 0xFFFF gives 0x3FFFF, exactly 1.0. For small values the subtraction wraps below zero
    // and the addition wraps it back.
    const std::uint32_t linear = (m << shift) - (0x40000u >> e) + 0x40000u;
    return static_cast<float>(linear) / 262143.0f;
}

}  // namespace Lumbrix
