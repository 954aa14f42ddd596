// How the model code finds a model object's kind record: the 184-byte record
// when the object has one, else the 80-byte one (kind 12); and the 184-byte
// record of part i of a model's guest array of object addresses, which the
// animation code reads with no fallback.
#pragma once

#include <cstdint>

#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"

namespace velquora::drawing {

inline uint32_t model_record_of(const uint8_t* rdram, uint32_t object) {
    const uint32_t large = guest::load_u32(rdram, object + kernel::game_object::large_record);
    return large != 0 ? large : guest::load_u32(rdram, object + kernel::game_object::small_record);
}

inline uint32_t model_part_record(const uint8_t* rdram, uint32_t parts, uint32_t i) {
    return guest::load_u32(rdram, guest::load_u32(rdram, parts + 4 * i) + kernel::game_object::large_record);
}

}  // namespace velquora::drawing
