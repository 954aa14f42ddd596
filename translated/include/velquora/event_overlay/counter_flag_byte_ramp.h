// Counter-flag byte ramp (a step routine: no arguments, no result, no frame):
// with c the module's signed counter word and x = c / 30, the byte `offset`
// of element k's record (object word +0x30 of the event object array's object
// k) gets x * 255 while the flag word is non-zero, else x * -255 + 255, made
// a byte as the row says; then c + 1 is stored, and when it reaches 31 the
// flag toggles and the counter is set to 0. So the byte runs 0 .. 255 over 31
// calls rising and 255 .. 0 over 31 calls falling. A counter outside 0 .. 30
// gives a negative value: the byte conversion stores 0xFF for it, the plain
// low byte the low 8 bits of the negative truncation. An empty array word,
// element or record word skips the byte store only.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct CounterFlagByteRampRow {
    uint32_t address;
    uint16_t section;
    uint32_t counter;  // module addresses
    uint32_t flag;
    uint32_t element;
    uint32_t offset;  // of the byte in the 80-byte record
    // True: the byte conversion (a negative truncation becomes -1 before its
    // low 8 bits are taken); false: the low 8 bits of the truncation as it is.
    bool byte_conversion;
};

// The counter-flag pair's advance: c + 1 stored; at 31 the flag toggles and
// the counter is set to 0 (guest addresses where the section is loaded).
void advance_counter_flag(uint8_t* rdram, uint32_t counter, uint32_t flag);

void counter_flag_byte_ramp(uint8_t* rdram, zephr_context* ctx, const CounterFlagByteRampRow& row);

}  // namespace velquora::event_overlay
