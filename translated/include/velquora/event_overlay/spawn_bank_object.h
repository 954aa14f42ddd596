// The one-object spawn: create_object(the task in section 285's word
// 0x8038D850, the descriptor 0x8038D830), collect_task_objects(that task),
// set_indexed_object_bank_entry(that task, object, bank, entry); then the
// kind record K (word +0x2C) of the first object of the array whose address
// section 285 keeps at 0x8038D854 takes position 0.0, scale 1.0, yaw 0 and
// the row's render word at +0x30; N. The task word is read again for every
// call. A 24-byte frame with ra at +0x14.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct SpawnBankObjectRow {
    uint32_t address;
    uint32_t object;  // the index passed to set_indexed_object_bank_entry
    uint32_t bank;
    uint32_t entry;
    uint32_t render;  // the word stored at K + 0x30: an address in section 11, at its link address
    int32_t n;
};

void spawn_bank_object(uint8_t* rdram, zephr_context* ctx, const SpawnBankObjectRow& row);
// The same spawn from another object descriptor of section 285 (at its link address).
void spawn_bank_object_from(uint8_t* rdram, zephr_context* ctx, const SpawnBankObjectRow& row, uint32_t descriptor);

}  // namespace velquora::event_overlay
