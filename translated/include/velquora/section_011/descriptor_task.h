// create_task_from_descriptor as the game calls it with a descriptor of its
// data: the five descriptor words in a1..a3 and the caller's stack words
// +0x10 and +0x14, the layer in +0x18. The caller's frame holds 0x20 bytes.
#pragma once

#include <cstdint>

#include "velquora/guest.h"
#include "velquora/section_011.h"

namespace velquora::section11 {

inline uint32_t create_from_descriptor(uint8_t* rdram, zephr_context* ctx, guest::GuestFrame& frame, uint32_t parent,
                                       uint32_t descriptor, uint32_t layer) {
    uint32_t w[5];
    for (uint32_t i = 0; i < 5; ++i) w[i] = guest::load_u32(rdram, descriptor + 4 * i);
    frame.set_stack_argument(rdram, 0x10, w[3]);
    frame.set_stack_argument(rdram, 0x14, w[4]);
    frame.set_stack_argument(rdram, 0x18, layer);
    return static_cast<uint32_t>(
        guest::call_guest(rdram, ctx, section_11::create_task_from_descriptor, parent, w[0], w[1], w[2]));
}

}  // namespace velquora::section11
