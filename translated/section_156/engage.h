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

// The stance bits 19-20 of a record (bits 3-4 of byte +0x31).
inline uint8_t stance_bits(const uint8_t* rdram, uint32_t record) {
    return static_cast<uint8_t>((load_u8(rdram, record + rec::status_byte_1) >> 3) & 3);
}

// The strength action of a grip or a counter: below a full gauge (+0x300 under
// 100) none; 4 when the input +0x302 equals the strength +0x08; 1 when the
// input is above the factor (an f64 of the module data) times the strength.
inline uint32_t strength_action(const uint8_t* rdram, uint32_t record, uint32_t factor) {
    if (load_u16(rdram, record + rec::gauge_copy) < 100) return 0;
    const int16_t strength = load_s16(rdram, record + rec::strength);
    const uint16_t input = load_u16(rdram, record + rec::strength_input);
    if (int32_t{strength} == int32_t{input}) return 4;
    return static_cast<double>(input) > load_f64(rdram, module_data(factor)) * static_cast<double>(strength) ? 1 : 0;
}

// find_engage_entry: the entry of the record's action; a miss sets the
// state's default action (a state outside 4..7 becomes 4) and searches again.
uint32_t engage_entry(uint8_t* rdram, uint32_t record);

}  // namespace velquora::section156
