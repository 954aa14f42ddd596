// The sprites of a fight display task are the objects of its own list, in
// creation order (the order collect_task_objects gives them in the object
// array). A spawn that found no free object leaves the list shorter: the
// displays then skip the sprites they do not have instead of reaching array
// entries that belong to no object of theirs.
#pragma once

#include <cstdint>

#include "fight_sides.h"

namespace velquora::section156 {

inline constexpr uint32_t object_task_next = 0x10;
// A display sprite is a screen rectangle (kind 13): its record is the 80-byte
// kind record at object word +0x30, and its word +0x2C is 0.
inline constexpr uint32_t sprite_record = 0x30;

// Object i of the task's list, 0 when the task has fewer objects.
inline uint32_t owned_object(const uint8_t* rdram, uint32_t task, uint32_t i) {
    uint32_t o = load_u32(rdram, task + task_objects);
    for (uint32_t k = 0; k < i && !missing(o); ++k) o = load_u32(rdram, o + object_task_next);
    return missing(o) ? 0 : o;
}
// The sprite record of object i of the task, 0 when there is no such object.
inline uint32_t owned_kind(const uint8_t* rdram, uint32_t task, uint32_t i) {
    const uint32_t o = owned_object(rdram, task, i);
    return missing(o) ? 0 : load_u32(rdram, o + sprite_record);
}

}  // namespace velquora::section156
