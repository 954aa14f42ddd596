// Counter-flag byte ramp (a step routine: no arguments, no result, no frame):
// with c the module's signed counter word and x = c / 30, the byte `offset`
// of element k's record (object word +0x30 of the event object array's object
// k) gets the byte conversion of x * 255 while the flag word is non-zero,
// else of x * -255 + 255; then c + 1 is stored, and when it reaches 31 the
// flag toggles and the counter is set to 0. So the byte runs 0 .. 255 over 31
// calls rising and 255 .. 0 over 31 calls falling. A counter outside 0 .. 30
// (a module word set by something other than the reset) can give a negative
// value, which the conversion stores as 0xFF, as every colour and alpha byte
// of the event overlays. An empty array word, element or record word skips
// the byte store only.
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
};

// The counter-flag pair's advance: c + 1 stored; at 31 the flag toggles and
// the counter is set to 0 (guest addresses where the section is loaded).
void advance_counter_flag(uint8_t* rdram, uint32_t counter, uint32_t flag);

void counter_flag_byte_ramp(uint8_t* rdram, zephr_context* ctx, const CounterFlagByteRampRow& row);

}  // namespace velquora::event_overlay
