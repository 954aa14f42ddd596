// Model step routine (called directly: no arguments, no result): with c the
// step word of the module, resolve_bank_entry_address(the task of the word
// 0x8038D8CC, word +0x40 of element k's 80-byte record (object word +0x30),
// the bank, the entry number at table + 4c) sets the model entry; then the
// step word moves on, forward (c + 1) mod length, or backward c - 1,
// wrapping to length - 1 below 0. A 24-byte frame, ra at +0x14.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct ModelStepRow {
    uint32_t address;
    uint16_t section;
    uint32_t element;    // of the event object array
    uint32_t step_word;  // module addresses
    uint32_t table;      // entry numbers, one word per step
    uint32_t bank;
    int32_t length;
    bool forward;
};

void model_step(uint8_t* rdram, zephr_context* ctx, const ModelStepRow& row);

}  // namespace velquora::event_overlay
