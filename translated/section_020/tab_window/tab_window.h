// The tab window: a second way for the command task to choose a technique,
// four labels around a cross of C-button arrows walked through tabs 0 to 4,
// and from tab 0 the action lists with their two-button C codes. Its record
// (command_tab_window) lives in section 20's BSS.
#pragma once

#include <cstdint>

#include "../command_task/command_task.h"
#include "velquora/section_020/tab_window_record.h"
#include "velquora/section_023.h"

namespace velquora::section20::tabs {

using namespace velquora::section20::turn;
namespace s23 = velquora::section_23;

namespace win = velquora::section20::tab_window;

inline constexpr uint8_t no_digit = 255, no_entry = 255;
inline constexpr uint32_t entries_per_page = 4;

inline uint32_t window() { return section20_data(g::command_tab_window); }
inline uint8_t win_u8(const uint8_t* rdram, uint32_t field) { return load_u8(rdram, window() + field); }
inline void set_win_u8(uint8_t* rdram, uint32_t field, int32_t value) {
    store_u8(rdram, window() + field, static_cast<uint8_t>(value));
}
inline uint32_t win_u32(const uint8_t* rdram, uint32_t field) { return load_u32(rdram, window() + field); }
inline void set_win_u32(uint8_t* rdram, uint32_t field, uint32_t value) { store_u32(rdram, window() + field, value); }
inline int16_t win_s16(const uint8_t* rdram, uint32_t field) { return load_s16(rdram, window() + field); }

// The shown entries of the list page: 4 * page up to the last entry, at least one line.
inline uint32_t page_first(const uint8_t* rdram) { return entries_per_page * win_u8(rdram, win::tab); }
inline uint32_t page_lines(const uint8_t* rdram) {
    const uint32_t first = page_first(rdram), count = win_u8(rdram, win::count);
    const uint32_t left = count > first ? count - first : 0;
    return left == 0 ? 1 : (left < entries_per_page ? left : entries_per_page);
}
inline uint8_t entry_flag(const uint8_t* rdram, uint32_t i) { return i < win::entries ? win_u8(rdram, win::flags + i) : 0; }
inline uint8_t entry_code(const uint8_t* rdram, uint32_t i) { return i < win::entries ? win_u8(rdram, win::codes + i) : 0; }

// The technique index the tab choices name with `d` for tab 3: tab 0's
// choice, tab 1's halved toward zero after taking 1, tab 2's and d.
inline uint32_t composed_index(uint8_t* rdram, zephr_context* ctx, uint32_t d) {
    const int32_t halved = (win_u8(rdram, win::choices + 1) - 1) / 2;
    return static_cast<uint32_t>(call20(rdram, ctx, s23::scene23_action_index_address, uint32_t{win_u8(rdram, win::choices)},
                                        static_cast<uint32_t>(halved & 0xFF), uint32_t{win_u8(rdram, win::choices + 2)},
                                        d & 0xFF)) & 0xFF;
}

}  // namespace velquora::section20::tabs
