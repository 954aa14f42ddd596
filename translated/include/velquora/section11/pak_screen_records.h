// What the pak screens draw with: the format and window-spec strings of the
// second segment's data that the layouts, row highlights, pak panels and
// entry rows pass to the text system, the row-window and panel tables, the
// scroll position tables and the scroll state. Addresses and offsets only.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::section11::pak_screens {

// Format and spec strings, by their place in the block of the pak screens' texts.
namespace texts {
inline constexpr uint32_t base = globals::pak_screen_texts;
inline constexpr uint32_t reset_slot_format = base + 0x000;
inline constexpr uint32_t reset_window_spec = base + 0x004;
inline constexpr uint32_t reset_window_8_spec = base + 0x02C;
inline constexpr uint32_t reset_window_9_spec = base + 0x054;
inline constexpr uint32_t load_title = base + 0x07C;
inline constexpr uint32_t load_subtitle = base + 0x094;
inline constexpr uint32_t load_panel_spec = base + 0x0A4;
inline constexpr uint32_t save_title = base + 0x0CC;
inline constexpr uint32_t save_subtitle = base + 0x0E4;
inline constexpr uint32_t save_panel_spec = base + 0x0F4;
inline constexpr uint32_t two_player_title = base + 0x11C;
inline constexpr uint32_t two_player_subtitle = base + 0x140;
inline constexpr uint32_t two_player_panel_6_spec = base + 0x164;
inline constexpr uint32_t two_player_panel_7_spec = base + 0x18C;
inline constexpr uint32_t two_player_panel_0_spec = base + 0x1B4;
inline constexpr uint32_t two_player_panel_8_spec = base + 0x1DC;
inline constexpr uint32_t copy_title = base + 0x204;
inline constexpr uint32_t copy_subtitle = base + 0x21C;
inline constexpr uint32_t copy_panel_spec = base + 0x24C;
inline constexpr uint32_t row_0_lit_spec = base + 0x274;
inline constexpr uint32_t row_0_plain_spec = base + 0x280;
inline constexpr uint32_t row_1_lit_spec = base + 0x28C;
inline constexpr uint32_t row_1_plain_spec = base + 0x298;
inline constexpr uint32_t any_row_specs = base + 0x2A4;
inline constexpr uint32_t pair_first_spec = base + 0x364;
inline constexpr uint32_t pair_second_spec = base + 0x370;
inline constexpr uint32_t plain_row_specs = base + 0x37C;
inline constexpr uint32_t panel_line_format = base + 0x3AC;
inline constexpr uint32_t panel_row_line_format = base + 0x3B0;
inline constexpr uint32_t panel_row_a_spec = base + 0x3B4;
inline constexpr uint32_t panel_row_b_spec = base + 0x3C4;
inline constexpr uint32_t status_1_texts = base + 0x3D4;
inline constexpr uint32_t status_3_texts = base + 0x400;
inline constexpr uint32_t status_15_texts = base + 0x42C;
inline constexpr uint32_t status_4_texts = base + 0x458;
inline constexpr uint32_t status_7_texts = base + 0x484;
inline constexpr uint32_t status_9_texts = base + 0x4B0;
inline constexpr uint32_t status_14_texts = base + 0x4DC;
inline constexpr uint32_t status_253_texts = base + 0x508;
inline constexpr uint32_t scroll_window_clear_spec = base + 0x534;
inline constexpr uint32_t scroll_line_clears = base + 0x544;
inline constexpr uint32_t entry_window_spec = base + 0x554;
inline constexpr uint32_t empty_line_0 = base + 0x590;
inline constexpr uint32_t empty_line_1 = base + 0x594;
inline constexpr uint32_t empty_line_2 = base + 0x5AC;
inline constexpr uint32_t used_line_0_outside = base + 0x5B0;
inline constexpr uint32_t used_line_0 = base + 0x5CC;
inline constexpr uint32_t used_line_1_formats = base + 0x5EC;
inline constexpr uint32_t used_line_2 = base + 0x64C;
inline constexpr uint32_t kind_2_line_0 = base + 0x668;
inline constexpr uint32_t kind_2_line_1 = base + 0x66C;
inline constexpr uint32_t kind_2_line_2 = base + 0x688;
inline constexpr uint32_t kind_3_line_0 = base + 0x68C;
inline constexpr uint32_t kind_3_line_1 = base + 0x694;
inline constexpr uint32_t kind_3_line_2 = base + 0x6B4;
inline constexpr uint32_t kind_4_line_0 = base + 0x6B8;
inline constexpr uint32_t kind_4_line_1 = base + 0x6C0;
inline constexpr uint32_t kind_4_line_2 = base + 0x6E0;
inline constexpr uint32_t clip_window_spec = base + 0x6E4;
inline constexpr uint32_t any_row_spec_stride = 12;     // four per highlighted row, window 1 first
inline constexpr uint32_t plain_row_spec_stride = 12;   // windows 1..4
inline constexpr uint32_t used_line_1_stride = 0x20;    // by byte +7: 0, 1, 2
inline constexpr uint32_t scroll_line_clear_stride = 4; // slots 4w .. 4w + 3
}  // namespace texts

// Tables of the game's data.
namespace tables {
inline constexpr uint32_t highlight_row_windows = globals::highlight_row_windows;  // 2 bytes per panel
inline constexpr uint32_t reset_row_windows = globals::reset_row_windows;          // 2 bytes per panel
inline constexpr uint32_t listing_panels = globals::listing_panels;                // 2 panel records
inline constexpr uint32_t row_panels = globals::listing_row_panels;                // 2 panel records
inline constexpr uint32_t scroll_starts = globals::scroll_start_positions;         // 3 (x, y) s16 pairs per kind
inline constexpr uint32_t scroll_steps = globals::scroll_step_positions;           // the same, 24 bytes per kind
inline constexpr uint32_t scroll_kind_stride = 24;
inline constexpr uint32_t entry_table_1 = globals::entry_line_table_1;             // 8 bytes, by byte +6
inline constexpr uint32_t entry_table_2 = globals::entry_line_table_2;             // 32 bytes, by byte +6
}  // namespace tables

// A panel record: 10 bytes per panel.
namespace panel {
inline constexpr uint32_t size = 10;
inline constexpr uint32_t first_row_window = 1;  // u8
inline constexpr uint32_t second_row_window = 3; // u8
inline constexpr uint32_t rows_x = 4;            // s16
inline constexpr uint32_t first_slot = 7;        // u8, the low byte of the halfword +6
inline constexpr uint32_t status_x = 8;          // s16
}  // namespace panel

// The scroll of a listing and the band its rows are clipped to.
namespace scroll {
inline constexpr uint32_t kind = globals::scroll_kind;      // u8
inline constexpr uint32_t offset = globals::scroll_offset;  // s16
inline constexpr int16_t start_offset = 6;
inline constexpr int16_t step = 8;
inline constexpr int16_t last_offset = 45;  // a step past it ends the scroll
inline constexpr uint8_t entering_window = 5;
inline constexpr int32_t clip_top = 66, clip_bottom = 158;
}  // namespace scroll

// An entry row: a 110 by 35 window with three lines 12 pixels apart.
namespace entry_row {
inline constexpr int32_t width = 110, height = 35, line_spacing = 12;
inline constexpr int32_t first_row_y = 72, second_row_y = 118;
}  // namespace entry_row

}  // namespace velquora::section11::pak_screens
