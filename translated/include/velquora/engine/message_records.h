// The message system as a memory format: the state block of the running
// message, its parameter block (message registers r0..r9 and the box
// parameters), the seven message boxes, the choice entries, the ten text
// windows, and the message fields of game_state. Offsets and guest
// addresses only; everything lives in guest memory.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/section_011/game_state.h"

namespace velquora::engine {

// MessageState: 40 bytes.
namespace message_state {
inline constexpr uint32_t address = globals::message_state;
inline constexpr uint32_t read_pointer = 0x00;    // u32: next message word, 0 when idle
inline constexpr uint32_t return_address = 0x04;  // u32: where a message call resumes, 0 for none
inline constexpr uint32_t current_choice = 0x08;  // u8
inline constexpr uint32_t line_slot = 0x09;       // u8: text slot of the line being written
inline constexpr uint32_t page_complete = 0x0A;   // u8
inline constexpr uint32_t page_confirmed = 0x0B;  // u8
inline constexpr uint32_t choice_pointer = 0x0C;  // u32: the ChoiceEntry being built
inline constexpr uint32_t line_pointer = 0x10;    // u32: the current line's text slot
inline constexpr uint32_t glyph_pointer = 0x14;   // u32: next free glyph entry of the line
inline constexpr uint32_t style_pointer = 0x18;   // u32: the line's slot + 8
inline constexpr uint32_t run_colour = 0x1C;      // u8
inline constexpr uint32_t pulse_period = 0x1D;    // u8
inline constexpr uint32_t event_value = 0x1E;     // u8
inline constexpr uint32_t pen_x = 0x20;           // s16
inline constexpr uint32_t delay_sum = 0x22;       // u16
inline constexpr uint32_t fade_delay = 0x24;      // u16
inline constexpr uint32_t size = 40;
inline constexpr uint32_t at(uint32_t offset) { return address + offset; }
}  // namespace message_state

// MessageParams: 32 u16 fields.
namespace message_params {
inline constexpr uint32_t address = globals::message_params;
inline constexpr uint32_t reg(uint32_t n) { return 2 * n; }  // r0..r9
inline constexpr uint32_t register_count = 10;
inline constexpr uint32_t controller = reg(0);    // index into the controller table
inline constexpr uint32_t current_box = reg(1);
inline constexpr uint32_t result = reg(2);        // its low byte: channel or selector of a system call
inline constexpr uint32_t second_result = reg(3); // its low byte: the second system-call argument
inline constexpr uint32_t reveal_lock = reg(6);   // nonzero: a button does not reveal appearing text
inline constexpr uint32_t size_mode = reg(7);
inline constexpr uint32_t frame_style = reg(8);
inline constexpr uint32_t open_mode = reg(9);     // 0 animated, 1 at once
inline constexpr uint32_t frame_x = 0x14;
inline constexpr uint32_t frame_y = 0x16;
inline constexpr uint32_t width = 0x18;
inline constexpr uint32_t height = 0x1A;
inline constexpr uint32_t lines = 0x1C;
inline constexpr uint32_t text_x = 0x1E;
inline constexpr uint32_t text_y = 0x20;
inline constexpr uint32_t line_gap = 0x22;
inline constexpr uint32_t scroll_speed = 0x24;
inline constexpr uint32_t font = 0x26;
inline constexpr uint32_t fade_step = 0x28;
inline constexpr uint32_t appearance_delay = 0x2A;
inline constexpr uint32_t cancel = 0x2C;
inline constexpr uint32_t pulse_value = 0x2E;
inline constexpr uint32_t wait = 0x30;
inline constexpr uint32_t indent = 0x32;
inline constexpr uint32_t buttons = 0x3C;
inline constexpr uint32_t at(uint32_t offset) { return address + offset; }
// The low byte of a u16 field (the fields are big-endian half-words).
inline constexpr uint32_t low_byte(uint32_t offset) { return address + offset + 1; }
}  // namespace message_params

// MessageBox: 7 records of 38 bytes.
namespace message_box {
inline constexpr uint32_t table = globals::message_boxes;
inline constexpr uint32_t size = 38;
inline constexpr uint32_t count = 7;
inline constexpr uint32_t text_x = 0;        // s16: x of the first glyph of each new line
inline constexpr uint32_t text_y = 2;        // s16: y of the first line
inline constexpr uint32_t lines = 4;         // u8
inline constexpr uint32_t line_x = 6;        // s16: x of the next line started
inline constexpr uint32_t line_y = 8;        // s16
inline constexpr uint32_t current_line = 10; // u8
inline constexpr uint32_t frame_x = 12;      // s16
inline constexpr uint32_t frame_y = 14;      // s16
inline constexpr uint32_t target_a = 16;     // u8: fade target of the fill
inline constexpr uint32_t target_b = 17;     // u8: fade target of the frame
inline constexpr uint32_t width = 18;        // u16
inline constexpr uint32_t height = 20;       // u16
inline constexpr uint32_t size_value = 22;   // u16: 1 or 2
inline constexpr uint32_t fade_a = 28;       // s16, 12.4 fixed point
inline constexpr uint32_t fade_b = 30;       // s16
inline constexpr uint32_t closed_fields = 32;  // three u16 cleared when the box closes
inline constexpr uint32_t address(uint32_t box) { return table + size * box; }
}  // namespace message_box

// ChoiceEntry: 28 records of 12 bytes, ending where MessageState starts.
namespace choice_entry {
inline constexpr uint32_t table = globals::choice_entries;
inline constexpr uint32_t size = 12;
inline constexpr uint32_t count = 28;
inline constexpr uint32_t previous = 0;  // u8
inline constexpr uint32_t next = 1;      // u8
inline constexpr uint32_t slot = 2;      // u8: text slot of the choice's text
inline constexpr uint32_t pen_x = 4;     // s16
inline constexpr uint32_t target = 8;    // u32: the message address the choice continues at
inline constexpr uint32_t address(uint32_t i) { return table + size * i; }
}  // namespace choice_entry

// TextWindow: 10 records of 20 bytes.
namespace text_window {
inline constexpr uint32_t table = globals::text_windows;
inline constexpr uint32_t size = 20;
inline constexpr uint32_t count = 10;
inline constexpr uint32_t changed = 0;       // u8: 1 = copy to the window's object
inline constexpr uint32_t kept = 1;          // u8, never written here
inline constexpr uint32_t x = 2;             // s16; centred = 2000
inline constexpr uint32_t y = 4;             // s16
inline constexpr uint32_t fill = 6;          // u8 x4 r, g, b, a
inline constexpr uint32_t frame = 10;        // u8 x4 r, g, b, a
inline constexpr uint32_t width = 14;        // s16
inline constexpr uint32_t height = 16;       // s16
inline constexpr uint32_t thickness = 18;    // s16
inline constexpr int16_t centred = 2000;
inline constexpr uint32_t address(uint32_t w) { return table + size * w; }
}  // namespace text_window

// The message fields of game_state.
namespace message_game_state {
inline constexpr uint32_t at(uint32_t offset) { return section11::game_state::address + offset; }
inline constexpr uint32_t message_word = 0x34E;    // u16, cleared at a start and at the end
inline constexpr uint32_t glyph_event = 0x350;     // u16: text_glyph_event
inline constexpr uint32_t event_goal = 0x352;      // u16
inline constexpr uint32_t event_position = 0x354;  // u16
inline constexpr uint32_t panel_shown = section11::game_state::status_panel_shown;  // u8
inline constexpr uint32_t panel_byte = 0x39E;      // u8, cleared while the panel shows
}  // namespace message_game_state

// Button masks of the message states (ControllerState +4).
inline constexpr uint16_t message_confirm_buttons = 0xF000;  // A, B, Z, Start
inline constexpr uint16_t message_accept_buttons = 0xB000;   // A, Z, Start: anything but B

}  // namespace velquora::engine
