// Where section 117's image keeps what its first 333 functions read, by
// module offset: the code and data bounds, the pulse and phase words, the
// float run of the camera, placements, spin and bursts, the two module
// object descriptors and the word just past the image. The fixture types
// its synthetic image by these; the layout test checks them against the
// section table.
#pragma once

#include <cstdint>

namespace section117::layout {

inline constexpr uint32_t code_end = 0xA438;  // 618 functions; the data starts here
inline constexpr uint32_t data_start = code_end;
inline constexpr uint32_t image_size = 0xC310;
inline constexpr uint32_t past_image_end = 0xC314;  // +0xC310: the scale direction of object 9

// Working words of the loaded module.
inline constexpr uint32_t ambient_direction = 0xADF4, ambient_counter = 0xADF8;
inline constexpr uint32_t g1_flags[2] = {0xAF70, 0xAF74};
inline constexpr uint32_t alpha_direction = 0xAFB0, alpha_counter = 0xAFB4;
inline constexpr uint32_t object9_phases[3] = {0xB178, 0xB17C, 0xB180};  // alpha, scale, spin
inline constexpr uint32_t object9_scale_direction = 0xC310;

// The object descriptors D and E of the object set-up.
inline constexpr uint32_t descriptor_d = 0xAEF8, descriptor_e = 0xAF18;

// The floats: camera +0xBF4C..+0xC124, objects 7, 8 and 9, spin and bursts to +0xC174.
inline constexpr uint32_t floats_first = 0xBF4C;
inline constexpr uint32_t floats_last = 0xC174;
inline constexpr uint32_t object9_x = 0xC128;
inline constexpr uint32_t spin_gain = 0xC15C, spin_start = 0xC160;

}  // namespace section117::layout
