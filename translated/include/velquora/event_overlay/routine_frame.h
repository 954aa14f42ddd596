// The frame of an event overlay's module routine that is not a handler: 24
// bytes with ra at +0x14 and no home words (a routine's a0 and a1 are not
// its caller's command arguments).
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

namespace velquora::event_overlay {

class RoutineFrame {
public:
    RoutineFrame(uint8_t* rdram, zephr_context* ctx) : rdram_(rdram), ctx_(ctx) {
        ctx_->r29 = guest::guest_word(ctx_->r29 - small_frame_size);
        guest::store_u32(rdram_, static_cast<uint32_t>(ctx_->r29) + small_frame_ra, static_cast<uint32_t>(ctx_->r31));
    }
    ~RoutineFrame() {
        ctx_->r31 = guest::guest_word(guest::load_u32(rdram_, static_cast<uint32_t>(ctx_->r29) + small_frame_ra));
        ctx_->r29 = guest::guest_word(ctx_->r29 + small_frame_size);
    }
    RoutineFrame(const RoutineFrame&) = delete;
    RoutineFrame& operator=(const RoutineFrame&) = delete;

private:
    uint8_t* rdram_;
    zephr_context* ctx_;
};

}  // namespace velquora::event_overlay
