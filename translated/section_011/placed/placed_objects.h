// Steps shared by the placed-object and trigger builders: the task's one
// object and its 80-byte kind record, and the collision data a collidable
// placed task takes from an entry of its own bank.
#pragma once

#include <cstdint>

#include "velquora/guest.h"

namespace velquora::section11::placed {

// Creates an object from `descriptor` for `task`, collects the task's
// objects, and answers the task's first object (0 when the creation failed).
uint32_t create_task_object(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t descriptor);

// The object's 80-byte kind record, 0 without an object.
uint32_t small_kind_of(const uint8_t* rdram, uint32_t object);

// task +0x74 = the loaded address of entry `entry` of the task's bank (its
// type), in the bank's first resource.
void bind_collision_entry(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t entry);

// The collision pose from the kind record: its position, and its yaw about y only.
void copy_collision_pose(uint8_t* rdram, uint32_t task, uint32_t kind);

}  // namespace velquora::section11::placed
