// What the pak screens draw with: the format and window layout strings of the
// second segment's data that the layouts, row highlights, pak panels and
// entry rows pass to the text system, the row-window and panel tables, the
// scroll position tables and the scroll state. Addresses and offsets only.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::section11::pak_screens {

// Format and window layout strings, by their place in the block of the pak screens' texts.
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

// The menu state block the pak screens share: three listings, the phases,
// both players' cursors and scroll flags.
namespace menu_state {
inline constexpr uint32_t pak_1_listing = globals::pak_1_listing;  // PakListing, entries at +4
inline constexpr uint32_t pak_2_listing = globals::pak_2_listing;
inline constexpr uint32_t third_listing = globals::third_pak_listing;
inline constexpr uint32_t listing_entries = 4;  // the entries' place in a PakListing
inline constexpr uint32_t pak_1_entries = pak_1_listing + listing_entries;
inline constexpr uint32_t pak_2_entries = pak_2_listing + listing_entries;
inline constexpr uint32_t third_entries = third_listing + listing_entries;
inline constexpr uint32_t phase = globals::menu_phase;      // u8
inline constexpr uint32_t phase_2 = globals::menu_phase_2;  // u8
inline constexpr uint32_t copy_target_pak = globals::copy_target_pak;  // u8
inline constexpr uint32_t scroll_active_1 = globals::scroll_active_1;  // u8
inline constexpr uint32_t cursor_row_1 = globals::cursor_row_1;        // u8
inline constexpr uint32_t cursor_entry_1 = globals::cursor_entry_1;    // u8
inline constexpr uint32_t chosen_pak = globals::chosen_device;         // u8
inline constexpr uint32_t scroll_active_0 = globals::scroll_active_0;  // u8
inline constexpr uint32_t cursor_row_0 = globals::cursor_row_0;        // u8
inline constexpr uint32_t cursor_entry_0 = globals::chosen_slot;       // u8
}  // namespace menu_state

// The pak screens' message scripts, by their place in the block of scripts.
namespace scripts {
inline constexpr uint32_t base = globals::pak_screen_scripts;
inline constexpr uint32_t title = base + 0x000;            // 0x80180280
inline constexpr uint32_t load_or_keep = base + 0x1D8;     // 0x80180458
inline constexpr uint32_t load_2 = base + 0x278;           // 0x801804F8
inline constexpr uint32_t load_confirm = base + 0x318;     // 0x80180598
inline constexpr uint32_t load_empty = base + 0x3E8;       // 0x80180668
inline constexpr uint32_t loaded = base + 0x464;           // 0x801806E4
inline constexpr uint32_t load_failed = base + 0x49C;      // 0x8018071C
inline constexpr uint32_t save_opening = base + 0x51C;     // 0x8018079C
inline constexpr uint32_t save_confirm = base + 0x668;     // 0x801808E8
inline constexpr uint32_t saved = base + 0x74C;            // 0x801809CC
inline constexpr uint32_t save_failed = base + 0x784;      // 0x80180A04
inline constexpr uint32_t copy_opening = base + 0x8B8;     // 0x80180B38
inline constexpr uint32_t copy_one_pak = base + 0x8D4;     // 0x80180B54
inline constexpr uint32_t copy_two_paks = base + 0x928;    // 0x80180BA8
inline constexpr uint32_t copy_choose_paks = base + 0xB58; // 0x80180DD8
inline constexpr uint32_t copy_choose_target_pak = base + 0xC00;  // 0x80180E80
inline constexpr uint32_t copy_choose_source = base + 0xCA8;      // 0x80180F28
inline constexpr uint32_t copy_choose_target = base + 0xD14;      // 0x80180F94
inline constexpr uint32_t copy_confirm = base + 0xD90;     // 0x80181010
inline constexpr uint32_t copied = base + 0xE54;           // 0x801810D4
inline constexpr uint32_t copy_failed = base + 0xE8C;      // 0x8018110C
inline constexpr uint32_t copy_declined = base + 0xED0;    // 0x80181150
inline constexpr uint32_t copy_left = base + 0xF94;        // 0x80181214
inline constexpr uint32_t two_player_opening = base + 0x1020;  // 0x801812A0
inline constexpr uint32_t two_player_closing = globals::pak_menu_closing_message;
}  // namespace scripts

// The two-player screen's and the copy screen's tables, formats and window layout strings.
namespace pak_menu {
inline constexpr uint32_t phase_pointers = globals::pak_menu_phase_pointers;    // 2 words
inline constexpr uint32_t status_pointers = globals::pak_status_pointers;       // 2 words
inline constexpr uint32_t choice_pointers = globals::pak_choice_pointers;       // 2 words
inline constexpr uint32_t listing_pointers = globals::pak_listing_pointers;     // 2 words
inline constexpr uint32_t layouts = globals::pak_message_layouts;  // 2 x 12 bytes
inline constexpr uint32_t layout_size = 12;
inline constexpr uint32_t messages = globals::pak_messages;        // 22 x 16 bytes
inline constexpr uint32_t message_size = 16;
inline constexpr uint32_t message_count = 22;
inline constexpr uint32_t formats = globals::pak_menu_formats;
inline constexpr uint32_t line_formats = formats + 0x00;   // 8 apart, lines 0..3
inline constexpr uint32_t marker_format_0 = formats + 0x20;
inline constexpr uint32_t marker_format_1 = formats + 0x28;
inline constexpr uint32_t erase_format_0 = formats + 0x30;
inline constexpr uint32_t erase_format_1 = formats + 0x34;
inline constexpr uint32_t dim_paks_spec = formats + 0x38;         // 0x8018ED54
inline constexpr uint32_t dim_source_pak_spec = formats + 0x60;   // 0x8018ED7C
inline constexpr uint32_t dim_listings_spec = formats + 0x88;     // 0x8018EDA4
inline constexpr uint32_t copy_pair_formats[4] = {formats + 0xB0, formats + 0xEC, formats + 0x128, formats + 0x164};
inline constexpr uint32_t dim_source_spec = formats + 0x1A0;      // 0x8018EEBC
inline constexpr uint32_t undim_spec = formats + 0x1C8;           // 0x8018EEE4
}  // namespace pak_menu

}  // namespace velquora::section11::pak_screens
