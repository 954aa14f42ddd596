// The menu module's line records: the ending's credit lines (44 bytes, 100
// at 0x801CD238), the mode list's items (48 bytes, 11 at 0x801CE3DC) and its
// game-mode requests (8 bytes, 11 at 0x801CE384). All are module data.
#pragma once

#include <cstdint>

namespace velquora::section57 {

namespace credit_line {
inline constexpr uint32_t table = 0x801CD238;
inline constexpr uint32_t count = 100;
inline constexpr uint32_t routine = 0x00;  // u32 guest address of the line's update routine
inline constexpr uint32_t format = 0x04;   // 30 bytes, printed in place
inline constexpr uint32_t slot = 0x22;     // u8 text slot
inline constexpr uint32_t x = 0x24;        // s16
inline constexpr uint32_t y = 0x26;        // s16, less 120, at scroll 0
inline constexpr uint32_t arg1 = 0x28;     // u8
inline constexpr uint32_t arg2 = 0x29;     // u8
inline constexpr uint32_t state = 0x2A;    // u8: 0 not printed, 1 on screen, 2 cleared
inline constexpr uint32_t size = 44;
inline constexpr uint8_t not_printed = 0, on_screen = 1, cleared = 2;
}  // namespace credit_line

namespace mode_list_item {
inline constexpr uint32_t table = 0x801CE3DC;
inline constexpr uint32_t count = 11;
inline constexpr uint32_t draw = 0x00;     // u32 guest address of the draw routine
inline constexpr uint32_t action = 0x04;   // u32 guest address of the action routine
inline constexpr uint32_t label = 0x08;    // 30 bytes, printed in place
inline constexpr uint32_t slot = 0x26;     // u8
inline constexpr uint32_t x = 0x28;        // s16
inline constexpr uint32_t y = 0x2A;        // s16, less 120, at scroll 0
inline constexpr uint32_t request = 0x2C;  // u8 index into the request table
inline constexpr uint32_t size = 48;
}  // namespace mode_list_item

namespace mode_request_entry {
inline constexpr uint32_t table = 0x801CE384;
inline constexpr uint32_t count = 11;
inline constexpr uint32_t mode = 0x00;    // u8
inline constexpr uint32_t value = 0x02;   // u16
inline constexpr uint32_t third = 0x04;   // u8
inline constexpr uint32_t fourth = 0x05;  // u8
inline constexpr uint32_t fifth = 0x06;   // u8
inline constexpr uint32_t size = 8;
}  // namespace mode_request_entry

}  // namespace velquora::section57
