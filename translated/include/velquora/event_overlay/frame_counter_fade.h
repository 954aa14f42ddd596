// Frame-counter fade: element k of the event object array fades out over F
// frames of a keyed frame counter (started by the appearance before it),
// optionally growing. The frames-reached test (0x801C1088) with F comes
// first: reached, stop_event_frame_counter(key), the object's visible byte
// (+0x22) 0, and N + 1. Otherwise g = c / F in single precision with c =
// event_frames_since(key) taken unsigned; with a growth, scale x and y
// (+0x18, +0x1C of the 80-byte record) = g * grow + base; the alpha (+0x4B)
// the byte of 255 + (-255) * g; N. A missing array word, element or record
// skips the stores only. A 24-byte frame with ra at +0x14.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct FrameCounterFadeRow {
    uint32_t address;
    uint32_t key_a, key_b;
    uint32_t frames;
    uint32_t element;
    bool grows;
    float grow, base;  // scale x and y = g * grow + base
    int32_t n;
};

void frame_counter_fade(uint8_t* rdram, zephr_context* ctx, const FrameCounterFadeRow& row);

}  // namespace velquora::event_overlay
