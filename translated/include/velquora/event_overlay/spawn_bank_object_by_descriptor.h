// The one-object spawn of spawn_bank_object.h from a descriptor the row
// names: create_object(the task in section 285's word 0x8038D850, the
// descriptor), collect_task_objects, set_indexed_object_bank_entry, then the
// first object's kind record reset with the row's render word; N.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/spawn_bank_object.h"
#include "zephr/context.h"

namespace velquora::event_overlay {

struct SpawnBankObjectByDescriptorRow {
    SpawnBankObjectRow spawn;
    uint32_t descriptor;  // section 285's object descriptor, at its link address
};

void spawn_bank_object_by_descriptor(uint8_t* rdram, zephr_context* ctx, const SpawnBankObjectByDescriptorRow& row);

}  // namespace velquora::event_overlay
