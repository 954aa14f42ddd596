// Where section 69's image keeps what: the runs of words that point into
// the module (its handler tables, handler-table lists and per-track arrays),
// the one word recorded against section 117, the data the handlers name and
// the work words. The layout test checks them against the module's bounds
// and against one another.
#pragma once

#include <cstdint>

namespace section69::layout {

struct PointerRun {
    uint32_t start;
    uint32_t words;
};

// The 97 runs of words that point into the module.
inline constexpr PointerRun pointer_runs[] = {
    {0x80205568, 46}, {0x80205624, 11}, {0x80205654, 6}, {0x80205670, 31}, {0x802056F0, 132}, {0x80205904, 32},
    {0x80205DA8, 170}, {0x80206054, 9}, {0x8020607C, 5}, {0x80206094, 63}, {0x80206194, 7}, {0x802061B4, 7},
    {0x802061D4, 5}, {0x802061EC, 17}, {0x80206234, 24}, {0x8020629C, 51}, {0x8020636C, 66}, {0x80206478, 37},
    {0x80206514, 11}, {0x802069B8, 195}, {0x80206CCC, 15}, {0x80206D0C, 5}, {0x80206D24, 3}, {0x80206D34, 7},
    {0x80206D54, 8}, {0x80206D78, 6}, {0x80206D94, 38}, {0x80206E30, 32}, {0x80206EB4, 8}, {0x80206ED8, 6},
    {0x80206EF4, 7}, {0x80206F14, 5}, {0x80206F2C, 18}, {0x80206F78, 11}, {0x80206FA8, 6}, {0x80206FC4, 4},
    {0x80206FD8, 31}, {0x8020705C, 9}, {0x80207084, 6}, {0x802070A0, 5}, {0x802070B8, 1}, {0x802070C0, 27},
    {0x80207130, 13}, {0x80207168, 9}, {0x80207190, 77}, {0x802072C8, 55}, {0x802073A8, 36}, {0x8020743C, 48},
    {0x80207508, 12}, {0x80207710, 83}, {0x80207860, 9}, {0x80207888, 5}, {0x802078A0, 25}, {0x80207914, 7},
    {0x80207934, 9}, {0x8020795C, 60}, {0x80207A50, 101}, {0x80207BE8, 54}, {0x80207CC4, 9}, {0x80207D1C, 16},
    {0x80207D64, 9}, {0x80207D8C, 5}, {0x80207DA4, 9}, {0x80207E38, 5}, {0x80207E50, 3}, {0x80207EC8, 5},
    {0x80207EE0, 3}, {0x80207EF0, 1}, {0x80207F10, 1}, {0x80207FBC, 5}, {0x80207FD4, 3}, {0x8020804C, 5},
    {0x80208064, 4}, {0x80208090, 1}, {0x80208134, 5}, {0x8020814C, 3}, {0x802081BC, 5}, {0x802081D4, 4},
    {0x80208200, 1}, {0x80208280, 5}, {0x80208298, 1}, {0x802082A0, 1}, {0x802082A8, 1}, {0x8020835C, 5},
    {0x80208374, 3}, {0x802083F4, 5}, {0x8020840C, 3}, {0x8020848C, 5}, {0x802084A4, 4}, {0x802084D0, 1},
    {0x802084F0, 1}, {0x802085A4, 5}, {0x802085BC, 3}, {0x8020863C, 5}, {0x80208654, 4}, {0x80208680, 1},
    {0x802086C0, 6},
};

inline constexpr uint32_t code_start = 0x801E1BE0;
inline constexpr uint32_t empty_routine_end = 0x801E1BE4;
inline constexpr uint32_t first_handler = 0x801E1C00;  // the 28 bytes before it belong to no function
inline constexpr uint32_t data_start = 0x80201140;     // the first message record
inline constexpr uint32_t image_end = 0x80208E10;
// The word of the jump table at 0x802089B0 that is recorded against section 117.
inline constexpr uint32_t jump_table = 0x802089B0;
inline constexpr uint32_t section117_word = 0x802089BC;

// The message records the message runs start, the wait lists' span, the
// float spans of the camera runs and the actors.
inline constexpr uint32_t message_records[] = {0x80201140, 0x80201394, 0x80201518, 0x80201C08, 0x802020B0, 0x80202870};
inline constexpr uint32_t wait_lists_first = 0x80205994, wait_lists_last = 0x80205DA7;
struct Span {
    uint32_t first, last;
};
inline constexpr Span float_spans[] = {{0x8020874C, 0x8020881B}, {0x80208868, 0x80208887}, {0x80208834, 0x8020885B}};

// The work words: three above the image, eight inside the data.
inline constexpr uint32_t work_words[] = {0x80208E1C, 0x80208E24, 0x80208E28, 0x802061E8, 0x80206230, 0x80206298,
                                          0x80206368, 0x80206474, 0x80206510, 0x80206CC8, 0x80206D30};

}  // namespace section69::layout
