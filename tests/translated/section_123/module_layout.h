// Where section 123's image keeps what, by module offset: its pointer-word
// runs, and the data its handlers read between them (message records, the
// tile values, object descriptors, the fade and step words, the wait-triple
// lists, the camera and placement floats). The layout test checks them
// against the module's bounds.
#pragma once

#include <cstdint>

namespace section123::layout {

struct Run {
    uint32_t offset;
    uint32_t words;
};

inline constexpr uint32_t code_end = 0x788C;  // the data starts here
inline constexpr uint32_t image_size = 0x97F0;

// The 40 runs of pointer words (496 words).
inline constexpr Run pointer_runs[] = {
    {0x898C, 35}, {0x8A1C, 11}, {0x8A54, 12}, {0x8A88, 11}, {0x8AD4, 1},  {0x8AE4, 1},  {0x8AF4, 1},  {0x8B04, 1},
    {0x8B0C, 1},  {0x8B14, 1},  {0x8B24, 1},  {0x8B30, 11}, {0x8B64, 10}, {0x8B94, 11}, {0x8BC8, 31}, {0x8C54, 34},
    {0x8CE4, 51}, {0x8DB4, 48}, {0x8E78, 57}, {0x8F60, 14}, {0x9158, 104}, {0x92FC, 5}, {0x9314, 2},  {0x9320, 1},
    {0x9394, 5},  {0x93AC, 2},  {0x9424, 5},  {0x943C, 2},  {0x94B4, 5},  {0x94CC, 2},  {0x9544, 5},  {0x955C, 2},
    {0x95D4, 5},  {0x95EC, 2},  {0x95F8, 1},  {0x9618, 1},  {0x9638, 1},  {0x9658, 1},  {0x9678, 1},  {0x96B8, 1},
};

inline constexpr uint32_t messages[] = {0x7890, 0x7AC0, 0x7B68};
inline constexpr uint32_t tile_values = 0x8AB8;  // four words
inline constexpr uint32_t descriptors[] = {0x8AF8, 0x8B08};  // 16 bytes each
// The module words: the y cycle's direction and count, actor 15's and actor 10's step words.
inline constexpr uint32_t module_words[] = {0x8B8C, 0x8B90, 0x8DB0, 0x8E74};
inline constexpr uint32_t waits_first = 0x8FE4, waits_end = 0x9158;  // the wait-triple lists
inline constexpr uint32_t floats_first = 0x96C0, floats_end = 0x97EC;

}  // namespace section123::layout
