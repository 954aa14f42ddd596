// Colour helpers of the UI: a linear blend of two colours and conversions
// between RGB and HSV, in bytes (0 to 255 each) and with a float hue in
// degrees. The pulsing focus colour (`pulse_color`, mod_menu_services.h) is a
// blend of two fixed colours.
#pragma once

#include <cstdint>

#include "zephrui/style.h"

namespace zephrui {

// Each channel a + t·(b − a) (exactly a at t = 0 and b at t = 1), truncated
// toward zero. t is expected between 0 and 1.
Color lerp_color(const Color& a, const Color& b, float t);

// Byte HSV (hue in 256ths of a turn, regions of 43) to RGB and back.
void hsv_to_rgb(const uint8_t hsv[3], uint8_t rgb[3]);
void rgb_to_hsv(const uint8_t rgb[3], uint8_t hsv[3]);
// h in degrees (360 and above count as 0), s and v from 0 to 1.
void hsv_float_to_rgb(const float hsv[3], uint8_t rgb[3]);

// Rounds half away from zero and clamps to 0..255.
int round_to_byte(float x);

// The per-frame hook of the colour helpers; they keep no state, so it does nothing.
void update_ui_utilities();

}  // namespace zephrui
