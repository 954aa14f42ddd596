// command_tab_window: the tab window's record in section 20's BSS, as a
// memory format (field offsets only): its objects, cursor and label places,
// the choice of each tab, the open action list's page, flags and codes, and
// the typed code digits.
#pragma once

#include <cstdint>

namespace velquora::section20::tab_window {

inline constexpr uint32_t cursor_object = 0x00, page_arrows = 0x04, chain = 0x08, list = 0x0C;
inline constexpr uint32_t cursor_x = 0x10, cursor_y = 0x12, anchor_x = 0x14, anchor_y = 0x16;
inline constexpr uint32_t palette_a = 0x18, palette_b = 0x19, cursor_entry = 0x1A, choices = 0x1B;
inline constexpr uint32_t tab = 0x20, target = 0x21, last_page = 0x22, count = 0x23, labels = 0x24;
inline constexpr uint32_t flags = 0x38, codes = 0x51, first_digit = 0x6A, second_digit = 0x6B;
// The flag and code arrays hold 25 entries; entries past them have neither.
inline constexpr uint32_t entries = 25;
inline constexpr uint32_t size = 0x6C;

}  // namespace velquora::section20::tab_window
