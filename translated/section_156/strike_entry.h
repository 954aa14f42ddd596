// The 32-byte strike entry and the lookups the strike handlers share.
#pragma once

#include <cstdint>

#include "zephr/func.h"

namespace velquora::section156 {

namespace strike_entry {
inline constexpr uint32_t action = 0x00;         // u8, the key
inline constexpr uint32_t limb_slot = 0x01;      // u8
inline constexpr uint32_t flip_mask = 0x02;      // u8
inline constexpr uint32_t level = 0x03;          // u8: low nibble defence descriptor, high nibble defence action
inline constexpr uint32_t window_start = 0x04;   // u16
inline constexpr uint32_t window_end = 0x06;     // u16
inline constexpr uint32_t blend_count = 0x08;    // u16
inline constexpr uint32_t reach_factor = 0x0C;   // f32
inline constexpr uint32_t strike = 0x10;         // u32 descriptor
inline constexpr uint32_t follow_through = 0x14; // u32 descriptor
inline constexpr uint32_t recovery = 0x18;       // u32 descriptor
inline constexpr uint32_t counter_follow_through = 0x1C;  // u32 descriptor
inline constexpr uint32_t size = 0x20;
}  // namespace strike_entry

// get_combatant_strike_entry of a record; 0 when the table has no entry for it.
uint32_t combatant_strike_entry(uint8_t* rdram, zephr_context* ctx, uint32_t record);
// The one line a caller writes when it skips a strike for want of an entry.
void report_missing_strike_entry(const uint8_t* rdram, const char* where, uint32_t record);

}  // namespace velquora::section156
