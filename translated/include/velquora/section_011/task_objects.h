// A task's objects by position in its own list (head task +0x24, link object
// +0x10). Handlers that make several objects read them this way rather than
// from the object array, whose entries past the task's count belong to
// whichever task filled them last.
#pragma once

#include <cstdint>

#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"

namespace velquora::section11 {

// The task's i-th object, 0 when it has fewer.
inline uint32_t task_object_at(const uint8_t* rdram, uint32_t task, uint32_t i) {
    uint32_t object = guest::load_u32(rdram, task + kernel::game_task::first_object);
    for (; i > 0 && !guest::missing(object); --i) object = guest::load_u32(rdram, object + kernel::game_object::task_next);
    return object;
}

}  // namespace velquora::section11
