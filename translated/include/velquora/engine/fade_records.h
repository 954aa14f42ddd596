// The screen fade as a memory format: its fields in the game state, the fade
// rectangle it hands the kind 13 set-up, and its game data. Offsets and guest
// addresses only; everything lives in guest memory.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/section_011/game_state.h"

namespace velquora::engine {

// The fade's fields of game_state.
namespace fade {
inline constexpr uint32_t at(uint32_t offset) { return section11::game_state::address + offset; }
inline constexpr uint32_t duration = 0x154;      // u16, frames of a fade-out or a fade-in
inline constexpr uint32_t hold = 0x156;          // u16, frames at full colour between them
inline constexpr uint32_t counter = 0x158;       // u16
inline constexpr uint32_t red = 0x15A;           // u8 each
inline constexpr uint32_t green = 0x15B;
inline constexpr uint32_t blue = 0x15C;
inline constexpr uint32_t flags = section11::game_state::fade_mode;  // u8: bit 7 active, bits 6-4 phase, 3-0 mode
inline constexpr uint32_t pass_select = 0x15E;   // u8: 0 draws in pass 4, else in pass 128
inline constexpr uint32_t task = 0x160;          // the fade task, 0 when none
inline constexpr uint32_t started = section11::game_state::transition_running;  // u8

inline constexpr uint8_t flag_active = 0x80;
inline constexpr uint8_t mode_bits = 0x0F;
inline constexpr uint8_t phase_holding = 0x00;
inline constexpr uint8_t phase_fading_in = 0x20;
inline constexpr uint8_t mode_hold_first = 0;
inline constexpr uint8_t mode_out_and_stop = 1;
inline constexpr uint8_t mode_in = 2;

inline constexpr uint16_t pass_default = 4;
inline constexpr uint16_t pass_selected = 128;

inline constexpr uint32_t task_descriptor = globals::fade_task_descriptor;
inline constexpr uint32_t object_descriptor = globals::fade_object_descriptor;  // +8 pass, +0xC set-up data
inline constexpr uint32_t saved_frame_slot = globals::fade_saved_frame_slot;   // u8
}  // namespace fade

// FadeRect: the set-up data of the fade's kind 13 rectangle. The fade writes
// these 20 bytes; with neither border nor texture the drawing reads no more.
namespace fade_rect {
inline constexpr uint32_t x = 0;        // s16 each
inline constexpr uint32_t y = 2;
inline constexpr uint32_t width = 4;
inline constexpr uint32_t height = 6;
inline constexpr uint32_t colour = 8;   // u8 x3 red, green, blue
inline constexpr uint32_t alpha = 11;   // u8
inline constexpr uint32_t flags = 16;   // u16: the rectangle's drawing flags
inline constexpr uint32_t border_width = 18;  // u16
inline constexpr uint32_t written_size = 20;
inline constexpr uint16_t flags_translucent = 0x1002;  // translucent, coverage-saving fill
inline constexpr int16_t band_y = 45, band_height = 150;  // a coloured fade on the letterboxed screen
}  // namespace fade_rect

}  // namespace velquora::engine
