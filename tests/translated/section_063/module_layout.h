// Where section 63's image keeps what, by offset from the section's base: the
// code, the stored data, the words past the image, and the typed words the
// handlers read. The fixture types its synthetic image by these (f32 words
// distinct exact floats, f64 words doubles no float can hold, pointer words
// into the code, every other word a sentinel of its offset); the layout test
// checks them against the section's record.
#pragma once

#include <cstdint>

namespace section63::layout {

inline constexpr uint32_t code_end = 0x18604;        // the last handler ends here
inline constexpr uint32_t last_handler = 0x185F4;    // 16 bytes long
inline constexpr uint32_t image_end = 0x1B840;       // code and stored data
inline constexpr uint32_t variables_end = 0x1B8D4;   // the words past the image the code addresses
inline constexpr uint32_t handler_count = 608;

// The 36 pointer words of the first table area: 0x18638, 0x18648 and 34
// more 12 bytes apart from 0x1865C to 0x187E8.
inline constexpr uint32_t first_pointer_words[] = {0x18638, 0x18648};
inline constexpr uint32_t pointer_row_start = 0x1865C;
inline constexpr uint32_t pointer_row_count = 34;
inline constexpr uint32_t pointer_row_stride = 12;

// The jump tables of the five handlers that branch through one (their
// first case word).
inline constexpr uint32_t jump_tables[] = {0x1A404, 0x1A428, 0x1A45C, 0x1A784, 0x1B378};

// The f32 words the handlers read: the spin-angle starts, the camera drift
// steps (also those of the drift before the effect entry), the placed effect's x.
inline constexpr uint32_t f32_words[] = {0x1AC14, 0x1AC3C, 0x1A0DC, 0x1A0E0, 0x1A0E4, 0x1A0E8, 0x1A0EC, 0x1A0F0,
                                         0x1B504, 0x1B508, 0x1B50C, 0x1A888, 0x1A88C, 0x1A890, 0x1AC7C,
                                         // the actor cues' coordinates, the turn and rise steps, the column constants
                                         0x1AC88, 0x1AC8C, 0x1ACB0, 0x1ACB4, 0x1ACD8, 0x1ACDC, 0x1AD10, 0x1AD28,
                                         0x1AD2C, 0x1AD38, 0x1AD3C, 0x1A3E4, 0x1A3E8, 0x1B728, 0x1B72C, 0x1B730,
                                         0x1AC50, 0x1AC54, 0x1AC58, 0x1AC5C, 0x1AC60, 0x1AC64, 0x1AC68, 0x1AC6C,
                                         0x1AC70, 0x1AC74, 0x1AC78};
// The f64 words (timer divisors, time divisors, a colour span, path bases).
inline constexpr uint32_t f64_words[] = {0x1A248, 0x1A8C0, 0x1AC28, 0x1B6D0, 0x1B710, 0x1B720};

}  // namespace section63::layout
