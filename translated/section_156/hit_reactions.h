// What the hit reactions, stance recovery, knock-downs and landings of the
// combat companion module share: the stance, down, posture and reaction
// sub-state fields of the status word.
#pragma once

#include "combat_moves.h"

namespace velquora::section156 {

// Stance bits 19-20 (bits 3-4 of byte +0x31).
inline uint8_t stance_bits(const uint8_t* rdram, uint32_t record) { return byte_bits(rdram, record + rec::status_byte_1, 3, 2); }
inline void set_stance(uint8_t* rdram, uint32_t record, uint32_t v) { set_byte_bits(rdram, record + rec::status_byte_1, 3, 2, v); }
// Down bits 29-30 (bits 5-6 of byte +0x30).
inline uint8_t down_bits(const uint8_t* rdram, uint32_t record) { return byte_bits(rdram, record + rec::status_byte_0, 5, 2); }
inline void set_down(uint8_t* rdram, uint32_t record, uint32_t v) { set_byte_bits(rdram, record + rec::status_byte_0, 5, 2, v); }
// Posture bits 3-4 (bits 3-4 of byte +0x33).
inline uint8_t posture_bits(const uint8_t* rdram, uint32_t record) { return byte_bits(rdram, record + rec::status_byte_3, 3, 2); }
inline void set_posture(uint8_t* rdram, uint32_t record, uint32_t v) { set_byte_bits(rdram, record + rec::status_byte_3, 3, 2, v); }
inline void set_reaction_substate(uint8_t* rdram, uint32_t record, uint32_t v) {
    store_u32(rdram, record + rec::status, (load_u32(rdram, record + rec::status) & ~(0xFu << 25)) | ((v & 0xF) << 25));
}
// Status bit 24 (bit 0 of byte +0x30): the combatant is in an action or reaction.
inline void set_in_action(uint8_t* rdram, uint32_t record, bool on) {
    const uint8_t b = load_u8(rdram, record + rec::status_byte_0);
    store_u8(rdram, record + rec::status_byte_0, on ? (b | 0x01) : (b & 0xFE));
}

}  // namespace velquora::section156
