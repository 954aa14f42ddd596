/*
 * Spawns a bank object from a descriptor chosen by the row, leaving the frame and the returned
 * state to spawn_bank_object_from.
 */
#include "velquora/event_overlay/spawn_bank_object_by_descriptor.h"

namespace velquora::event_overlay {

void spawn_bank_object_by_descriptor(uint8_t* rdram, zephr_context* ctx, const SpawnBankObjectByDescriptorRow& row) {
    spawn_bank_object_from(rdram, ctx, row.spawn, row.descriptor);
}

}  // namespace velquora::event_overlay
