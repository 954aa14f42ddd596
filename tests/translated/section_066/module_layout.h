// Where section 66's image keeps what: the pointer runs of its table areas,
// its jump-table words, its floats, and the words just past the image. The
// fixture types its synthetic image by these (pointer words point into the
// module's code, floats are distinct floats, every other word a distinct
// sentinel); the layout test checks them against the module's bounds.
#pragma once

#include <cstdint>

namespace section66::layout {

struct PointerRun {
    uint32_t start;
    uint32_t words;
};

// The 78 runs of words that point into the module.
inline constexpr PointerRun pointer_runs[] = {
    {0x801F3A84, 44}, {0x801F3B38, 12}, {0x801F3B6C, 12}, {0x801F3BA4, 12}, {0x801F3BD8, 13}, {0x801F3C10, 35},
    {0x801F3CA0, 13}, {0x801F3CD8, 13}, {0x801F3D10, 13}, {0x801F3D48, 36}, {0x801F3DE4, 21}, {0x801F3E3C, 51},
    {0x801F3F0C, 61}, {0x801F4004, 52}, {0x801F40D8, 22}, {0x801F4368, 142}, {0x801F45A8, 13}, {0x801F45E0, 5},
    {0x801F45F8, 9}, {0x801F4624, 6}, {0x801F4640, 42}, {0x801F46EC, 6}, {0x801F4708, 6}, {0x801F4724, 6},
    {0x801F4740, 2}, {0x801F474C, 2}, {0x801F4758, 1}, {0x801F4760, 15}, {0x801F47A0, 8}, {0x801F47C4, 5},
    {0x801F47DC, 33}, {0x801F4864, 9}, {0x801F4890, 34}, {0x801F491C, 12}, {0x801F4950, 9}, {0x801F4A80, 64},
    {0x801F4B84, 5}, {0x801F4B9C, 5}, {0x801F4BB4, 17}, {0x801F4C00, 8}, {0x801F4C24, 5}, {0x801F4C3C, 34},
    {0x801F4CCC, 15}, {0x801F4D0C, 34}, {0x801F4D98, 8}, {0x801F4DBC, 11}, {0x801F4E40, 22}, {0x801F4E9C, 6},
    {0x801F4EB8, 5}, {0x801F4ED0, 7}, {0x801F4F64, 5}, {0x801F4F7C, 3}, {0x801F4FFC, 5}, {0x801F5014, 3},
    {0x801F5094, 5}, {0x801F50AC, 3}, {0x801F512C, 5}, {0x801F5144, 3}, {0x801F51C4, 5}, {0x801F51DC, 4},
    {0x801F5208, 1}, {0x801F5228, 1}, {0x801F5248, 1}, {0x801F5268, 1}, {0x801F52F0, 2}, {0x801F52FC, 2},
    {0x801F5308, 1}, {0x801F5310, 1}, {0x801F5318, 1}, {0x801F53C0, 5}, {0x801F53D8, 3}, {0x801F53E8, 1},
    {0x801F5490, 5}, {0x801F54A8, 3}, {0x801F551C, 5}, {0x801F5534, 4}, {0x801F5560, 1}, {0x801F55A0, 4},
};
// The words of the module's own MIPS jump tables that hold case addresses.
inline constexpr uint32_t jump_table_words[] = {0x801F58AC, 0x801F58B0, 0x801F58F8, 0x801F5900, 0x801F59A8};

inline constexpr uint32_t code_start = 0x801E1BE0;
inline constexpr uint32_t data_start = 0x801F1F40;
inline constexpr uint32_t first_pointer_word = 0x801F3A84;  // nothing before it in the data is a pointer
inline constexpr uint32_t floats_start = 0x801F564C;
inline constexpr uint32_t floats_end = 0x801F5A48;
inline constexpr uint32_t image_end = 0x801F5A60;
inline constexpr uint32_t past_image_end = 0x801F5A74;  // the words handlers write just past the image

}  // namespace section66::layout
