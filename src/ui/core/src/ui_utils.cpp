/*
 * Colour arithmetic on bytes and floats, with no shared state. The byte conversions between HSV
 * and RGB use integers, with the hue's full turn spread over 0 to 255, so a round trip can be
 * slightly off. The float conversion takes the hue in degrees and rounds through round_to_byte.
 */
#include "zephrui/ui_utils.h"

#include <algorithm>
#include <cmath>

namespace zephrui {

Color lerp_color(const Color& a, const Color& b, float t) {
    const auto channel = [t](uint8_t from, uint8_t to) {
        // Truncates instead of rounding: from 0 to 255 at 0.5 gives 127. Keep t within 0 to 1,
        // because a larger result wraps in the byte: from 0 to 200 at 2 gives 400, stored as 144.
        return static_cast<uint8_t>(static_cast<int>(std::lerp(static_cast<float>(from), static_cast<float>(to), t)));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a)};
}

void hsv_to_rgb(const uint8_t hsv[3], uint8_t rgb[3]) {
    // Intermediates stay in 32 bits: v·(255 − s) needs 16 before the shift.
    const uint32_t h = hsv[0], s = hsv[1], v = hsv[2];
    if (s == 0) {
        rgb[0] = rgb[1] = rgb[2] = hsv[2];
        return;
    }
    // Six regions of 43 steps, with rest scaling the position inside one to 0..252. For h 60, s
    // 255, v 255 the region is 1 and rest is 102, so p is 0, q is 153 and the result is (153, 255,
    // 0).
    const uint32_t region = h / 43;
    const uint32_t rest = (h % 43) * 6;
    const auto p = static_cast<uint8_t>((v * (255 - s)) >> 8);
    const auto q = static_cast<uint8_t>((v * (255 - ((s * rest) >> 8))) >> 8);
    const auto t = static_cast<uint8_t>((v * (255 - ((s * (255 - rest)) >> 8))) >> 8);
    const auto vb = static_cast<uint8_t>(v);
    const auto set = [rgb](uint8_t r, uint8_t g, uint8_t b) { rgb[0] = r, rgb[1] = g, rgb[2] = b; };
    switch (region) {
    case 0: set(vb, t, p); break;
    case 1: set(q, vb, p); break;
    case 2: set(p, vb, t); break;
    case 3: set(p, q, vb); break;
    case 4: set(t, p, vb); break;
    default: set(vb, p, q); break;
    }
}

void rgb_to_hsv(const uint8_t rgb[3], uint8_t hsv[3]) {
    const int r = rgb[0], g = rgb[1], b = rgb[2];
    const int min = std::min({r, g, b});
    const int max = std::max({r, g, b});
    hsv[2] = static_cast<uint8_t>(max);
    if (max == 0) {
        hsv[0] = hsv[1] = 0;
        return;
    }
    // With max above zero, s is 0 only when all channels are equal, so the return for grey also
    // keeps the hue divisions below from dividing by zero.
    const int s = 255 * (max - min) / max;
    hsv[1] = static_cast<uint8_t>(s);
    if (s == 0) {
        hsv[0] = 0;
        return;
    }
    const int d = max - min;
    int h;
    // Each branch starts from its main colour's place on the turn: red 0, green 85, blue 171. For
    // (255, 0, 128) the hue is 43 * -128 / 255 = -21, which the mask turns into 235.
    if (max == r) h = 43 * (g - b) / d;
    else if (max == g) h = 85 + 43 * (b - r) / d;
    else h = 171 + 43 * (r - g) / d;
    hsv[0] = static_cast<uint8_t>(h & 0xFF);  // a negative hue wraps around the turn
}

int round_to_byte(float x) {
    // The offset is the largest float below one half. With 0.5 itself, an x just under 0.5 would
    // round up to 1 in the addition; 127.5 still gives 128.
    const float rounded = x + std::copysign(0.49999997f, x);
    // Truncation toward zero, clamped first so that no float outside int range (or NaN) is converted.
    if (!(rounded >= 1.0f)) return 0;
    if (rounded >= 255.0f) return 255;
    return static_cast<int>(rounded);
}

void hsv_float_to_rgb(const float hsv[3], uint8_t rgb[3]) {
    const float h = hsv[0], s = hsv[1], v = hsv[2];
    const auto V = static_cast<uint8_t>(round_to_byte(v * 255.0f));
    if (s <= 0.0f) {
        rgb[0] = rgb[1] = rgb[2] = V;
        return;
    }
    // A hue of 360 or more is treated as 0, not wrapped, so 420 gives red and not yellow.
    const float sector = h >= 360.0f ? 0.0f : h / 60.0f;
    const int i = static_cast<int>(sector);
    const float f = sector - static_cast<float>(i);
    // Saturation and value are fractions from 0 to 1. For h 90, s 1, v 1 the sector is 1.5, so f
    // is 0.5, Q is 127.5 rounded to 128, and the result is (128, 255, 0).
    const auto P = static_cast<uint8_t>(round_to_byte(v * (1.0f - s) * 255.0f));
    const auto Q = static_cast<uint8_t>(round_to_byte(v * (1.0f - s * f) * 255.0f));
    const auto T = static_cast<uint8_t>(round_to_byte(v * (1.0f - s * (1.0f - f)) * 255.0f));
    const auto set = [rgb](uint8_t r, uint8_t g, uint8_t b) { rgb[0] = r, rgb[1] = g, rgb[2] = b; };
    switch (i) {
    case 0: set(V, T, P); break;
    case 1: set(Q, V, P); break;
    case 2: set(P, V, T); break;
    case 3: set(P, Q, V); break;
    case 4: set(T, P, V); break;
    default: set(V, P, Q); break;  // 5, or a negative hue
    }
}

void update_ui_utilities() {}

}  // namespace zephrui
