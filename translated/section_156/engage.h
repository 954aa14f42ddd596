// What the engage actions of the combat companion module share: the engage
// action table and its entry lookup, and the signed 13-bit angle difference.
#pragma once

#include <cstdint>

#include "fight_sides.h"

namespace velquora::section156 {

// engage_action_table: 32-byte entries keyed by their first byte, 87 ends it.
inline constexpr uint32_t engage_action_table = 0x80387860, engage_entry_size = 32;
inline constexpr uint32_t engage_flags = 0x01, engage_part = 0x02, engage_first_frame = 0x04, engage_second_frame = 0x06;
inline constexpr uint32_t engage_sound_frame = 0x08, engage_actor_turn = 0x0A, engage_target_turn = 0x0C;
inline constexpr uint32_t engage_offset_x = 0x10, engage_offset_z = 0x14;
inline constexpr uint32_t engage_actor_sequence = 0x18, engage_target_sequence = 0x1C;

// A 13-bit angle difference as a signed value -4096..4095.
inline int32_t signed_13bit(int32_t d) { return (d & 0x1000) != 0 ? (d | ~0x1FFF) : (d & 0xFFF); }

// find_engage_entry: the entry of the record's action; a miss sets the
// state's default action (a state outside 4..7 becomes 4) and searches again.
uint32_t engage_entry(uint8_t* rdram, uint32_t record);

}  // namespace velquora::section156
