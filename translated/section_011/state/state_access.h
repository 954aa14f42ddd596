// What the game-state services share: a task's first object and its kind
// record, and the maths library's square root called as the game calls it.
#pragma once

#include <cstdint>

#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"

namespace velquora::section11::access {

inline uint32_t first_object(const uint8_t* rdram, uint32_t task) {
    return guest::missing(task) ? 0 : guest::load_u32(rdram, task + kernel::game_task::first_object);
}

// An object's kind record: its large record, else its small one.
inline uint32_t kind_record_of(const uint8_t* rdram, uint32_t object) {
    if (guest::missing(object)) return 0;
    const uint32_t large = guest::load_u32(rdram, object + kernel::game_object::large_record);
    return large != 0 ? large : guest::load_u32(rdram, object + kernel::game_object::small_record);
}

inline float sqrt_f32(uint8_t* rdram, zephr_context* ctx, float x) {
    guest::GuestFrame frame(ctx, 0x18);
    return guest::call_guest_f32(rdram, ctx, section_6::sqrtf, x);
}

}  // namespace velquora::section11::access
