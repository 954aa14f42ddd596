// The item menu as a memory format: the item slot table, the menu task's
// work area, the preview's words, and the game_state fields the menu, the
// preview and the resource set use. Offsets and guest addresses only;
// everything lives in guest memory.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/section_011/game_state.h"

namespace velquora::section11 {

// Item slot entries: 6 bytes, 20 to a page, three pages.
namespace item_slot {
inline constexpr uint32_t table = globals::item_slot_table;
inline constexpr uint32_t size = 6;
inline constexpr uint32_t per_page = 20;
inline constexpr uint32_t page_size = 120;
inline constexpr uint32_t count = 60;
inline constexpr uint32_t usability = 0;    // u8, tested against the task's mask
inline constexpr uint32_t item = 1;         // u8, 0 = empty
inline constexpr uint32_t bank = 2;         // u16
inline constexpr uint32_t entry = 4;        // u8: grid icon and first preview object
inline constexpr uint32_t second_entry = 5; // u8: second preview object
inline constexpr uint32_t address(uint32_t page, uint32_t slot) { return table + page_size * page + size * slot; }
}  // namespace item_slot

namespace item_menu {
// The menu task's work area.
inline constexpr uint32_t delay = 0x3C;          // u16: countdown of the delayed step
inline constexpr uint32_t slot = 0x90;           // s8: slot on the page
inline constexpr uint32_t page = 0x91;           // s8
inline constexpr uint32_t mask = 0x92;           // u8
inline constexpr uint32_t page_count = 0x93;     // u8
inline constexpr uint32_t redraw = 0x94;         // s8
inline constexpr uint32_t column = 0x95;         // s8
inline constexpr uint32_t row = 0x96;            // s8
inline constexpr uint32_t character = 0x98;      // u32: the combatant record whose store is shown
inline constexpr uint32_t usable_side = 0x9C;    // u32: picks the combatant task item_usable_now tests
inline constexpr uint32_t yaw = 0xA0;            // s16: the preview objects' yaw
inline constexpr uint32_t choice = 0xA2;         // s8: 0 left, 1 up, 2 right, 3 down
inline constexpr uint32_t controller = 0xA4;     // u32: the ControllerState that drives the menu

// game_state fields.
inline constexpr uint32_t game_state_at(uint32_t offset) { return game_state::address + offset; }
inline constexpr uint32_t game_mode = game_state::scene_kind;  // u16
inline constexpr uint32_t current_task = 0xDC;      // u32: the current combatant's task
inline constexpr uint32_t camera_object = 0xE8;     // u32
inline constexpr uint32_t other_task = 0xEC;        // u32: the other side's task
inline constexpr uint32_t preview_shown = 0x168;    // u16: 2 while the grid or a preview shows
inline constexpr uint32_t character_0 = 0x44C;      // the first combatant record (0x801BC03C)
inline constexpr uint32_t flags_ef0 = 0xEF0;        // u16: bit 0x0010 cleared when the menu closes
inline constexpr uint32_t light_direction = 0xF2F;  // s8 x3
inline constexpr uint32_t other_side_current = 0x1030;  // u8
inline constexpr uint32_t menu_phase = 0x1035;      // u8: 3 open, 2 used, 1 animation ended, 0 closed
inline constexpr uint32_t set_load_progress = 0x1036;  // u8: next index of the resource set to request
inline constexpr uint32_t item_ids = 46;            // entries of the item resource table
}  // namespace item_menu

// The preview task's fields and the kind record fields the preview copies.
namespace item_preview {
inline constexpr uint32_t item = 0x90;      // u8 of the preview task
inline constexpr uint32_t countdown = 0x3C; // u16 of the preview task
inline constexpr uint32_t position = 0x04;  // f32 x3 of a kind-12 record
inline constexpr uint32_t angles = 0x10;    // s16 x3
inline constexpr uint32_t yaw = 0x12;       // s16
inline constexpr uint32_t scale = 0x18;     // f32 x3
}  // namespace item_preview

}  // namespace velquora::section11
