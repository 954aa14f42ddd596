// What the command HUD's routines share: the command task's work-area
// fields, the 12-byte row entries of a list panel, and the section-20
// records and flags where the section is loaded.
#pragma once

#include <cstdint>

#include "../fight_rules.h"

namespace velquora::section20::hud {

using namespace velquora::guest;
using velquora::section20::rules::section20_data;
namespace g = velquora::globals;

// Command task work area.
namespace task {
inline constexpr uint32_t model_record = 0x90, pad = 0x94, own_record = 0x98, other_record = 0x9C;
inline constexpr uint32_t page_count = 0xA0, page = 0xA1, slide = 0xA2, new_rows = 0xA3, shown_rows = 0xA4;
inline constexpr uint32_t cursor = 0xA5, saved_cursor = 0xA6, item_count = 0xA7, facing_flag = 0xA8;
inline constexpr uint32_t choice_flags = 0xA9, chosen_entry = 0xAA, child_chose = 0xAB, frame_count = 0xAC;
inline constexpr uint32_t technique_table = 0xB0;
}  // namespace task

// menu_item_entry: one row of a list panel.
namespace row {
inline constexpr uint32_t size = 12;
inline constexpr uint32_t x = 0x00, y = 0x02, label = 0x04, enabled = 0x08;
}  // namespace row

inline uint32_t own_record(const uint8_t* rdram, uint32_t command_task) {
    return load_u32(rdram, command_task + task::own_record);
}
inline uint32_t other_record(const uint8_t* rdram, uint32_t command_task) {
    return load_u32(rdram, command_task + task::other_record);
}
// Object i of the run in the task's object array that a panel pointer word names.
inline uint32_t panel_object(const uint8_t* rdram, uint32_t pointer_word, int32_t i) {
    return load_u32(rdram, load_u32(rdram, section20_data(pointer_word)) + 4 * static_cast<uint32_t>(i));
}
inline int8_t task_s8(const uint8_t* rdram, uint32_t command_task, uint32_t field) {
    return static_cast<int8_t>(load_u8(rdram, command_task + field));
}

}  // namespace velquora::section20::hud
