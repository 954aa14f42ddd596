// Creating and starting a guest thread the way the game's boot and scheduler
// code do: osCreateThread with the stack top and priority as its stack
// arguments, then osStartThread.
#pragma once

#include <cstdint>

#include "velquora/guest.h"
#include "velquora/section_006.h"

namespace velquora::kernel {

using namespace velquora::guest;

inline void create_and_start_thread(uint8_t* rdram, zephr_context* ctx, const GuestFrame& frame, uint32_t thread,
                                    int32_t id, uint32_t entry, uint32_t argument, uint32_t stack_top,
                                    int32_t priority) {
    frame.set_stack_argument(rdram, 0x10, stack_top);
    frame.set_stack_argument(rdram, 0x14, static_cast<uint32_t>(priority));
    call_guest(rdram, ctx, osCreateThread_zephr, thread, static_cast<uint32_t>(id), entry, argument);
    call_guest(rdram, ctx, osStartThread_zephr, thread);
}

}  // namespace velquora::kernel
