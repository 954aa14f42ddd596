// Where section 120's image keeps what, by module offset: its pointer-word
// runs, object descriptors, wait-triple lists, timed messages, the module
// words and floats its handlers use, and the four words just past the image.
// The fixture types its synthetic image by these; the layout test checks them
// against the module's bounds.
#pragma once

#include <cstdint>

namespace section120::layout {

struct PointerRun {
    uint32_t offset;
    uint32_t words;
};

inline constexpr uint32_t code_end = 0x5BA4;  // the data starts here
inline constexpr uint32_t image_size = 0x7130;
inline constexpr uint32_t past_image_end = 0x7140;  // +0x7130..+0x713C: the camera move's saved view

// The 54 runs of pointer words (430 words).
inline constexpr PointerRun pointer_runs[] = {
    {0x6478, 10}, {0x64AC, 14}, {0x64E8, 7}, {0x6514, 1}, {0x651C, 1}, {0x6524, 1},
    {0x6534, 1}, {0x6538, 6}, {0x6558, 6}, {0x6578, 27}, {0x65E8, 21}, {0x6640, 14},
    {0x667C, 11}, {0x66C4, 13}, {0x66FC, 5}, {0x6714, 2}, {0x6720, 14}, {0x6764, 14},
    {0x67A0, 7}, {0x67CC, 1}, {0x67D4, 1}, {0x67DC, 1}, {0x67EC, 1}, {0x67F0, 6},
    {0x6810, 6}, {0x6830, 27}, {0x68A4, 13}, {0x68DC, 17}, {0x6924, 27}, {0x6994, 26},
    {0x6A00, 11}, {0x6B38, 59}, {0x6C28, 5}, {0x6C40, 2}, {0x6C4C, 2}, {0x6CAC, 5},
    {0x6CC4, 2}, {0x6D24, 5}, {0x6D3C, 2}, {0x6D9C, 5}, {0x6DB4, 2}, {0x6DC0, 1},
    {0x6DE0, 1}, {0x6E00, 1}, {0x6E9C, 5}, {0x6EB4, 2}, {0x6F1C, 5}, {0x6F34, 2},
    {0x6F9C, 5}, {0x6FB4, 2}, {0x6FC0, 1}, {0x6FE0, 1}, {0x7000, 1}, {0x7040, 2},
};

// The 16-byte object descriptors of the two set-ups.
inline constexpr uint32_t descriptors[] = {0x6508, 0x6518, 0x6528, 0x67C0, 0x67D0, 0x67E0};
// Wait-triple lists and their triple counts.
struct WaitList {
    uint32_t offset, count;
};
inline constexpr WaitList wait_lists[] = {{0x66AC, 1}, {0x66B8, 1}, {0x6A30, 1}, {0x6A3C, 1}, {0x6A48, 1},
                                          {0x6A54, 1}, {0x6A60, 1}, {0x6A6C, 1}, {0x6A78, 1}, {0x6A84, 1},
                                          {0x6A90, 2}, {0x6AA8, 2}, {0x6AC0, 2}, {0x6AD8, 2}, {0x6AF0, 3},
                                          {0x6B14, 3}};
inline constexpr uint32_t messages[] = {0x5BB0, 0x5C38, 0x5C88, 0x5DD8, 0x5F34, 0x6110, 0x6394};
// The camera, placement and sound floats.
inline constexpr uint32_t floats_start = 0x7050;
inline constexpr uint32_t floats_end = 0x7128;
// Module words of the handlers (phase, pulse and flag words).
inline constexpr uint32_t module_words[] = {0x6470, 0x6474, 0x64A4, 0x64A8, 0x6550, 0x6554, 0x6570, 0x6574,
                                            0x663C, 0x675C, 0x6760, 0x6808, 0x680C, 0x6828, 0x682C, 0x68A0,
                                            0x68D8, 0x6920, 0x6990};

}  // namespace section120::layout
