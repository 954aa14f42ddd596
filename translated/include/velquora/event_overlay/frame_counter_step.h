// Frame-counter handler: a keyed frame counter (key a, key b) and a frame
// count F. The running step reads c = event_frames_since(key) (unsigned),
// t = c / F in single precision, and writes each target's value t * scale +
// base (the product first) as a float or through the byte conversion, then
// makes its per-step calls; the frames-reached test (0x801C1088) with F
// decides: reached, stop_event_frame_counter(key), start_event_frame_counter
// (key) again when the row restarts, and N + 1; else N.
//
// Test first: the test comes before the running step, which it skips on the
// reaching step (nothing is written then). Write first: the running step
// comes first, so the reaching step also writes its value, unclamped.
// A row without targets and calls is the plain frames wait: no count is
// read, only the test, the stop (and restart) and the states.
// A 24-byte frame, ra at +0x14.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct FrameCounterTarget {
    enum class Base : uint8_t { object_record, object_kind, anchor_kind };
    Base base;          // object_record: element k's 80-byte record (object +0x30); object_kind: element k's
                        // kind record (object +0x2C); anchor_kind: Kn of the anchor chain
    uint32_t index;     // k or n
    uint32_t offset;
    bool byte;          // the byte conversion, else a float
    float scale, base_value;
};

struct FrameCounterRow {
    uint32_t address;
    uint32_t key_a, key_b;
    uint32_t frames;
    bool write_first;
    bool restarts;
    FrameCounterTarget targets[4];
    uint32_t target_count;
    uint32_t calls[2];  // the module's step routines called on each running step
    uint32_t call_count;
    int32_t n;
};

void frame_counter_step(uint8_t* rdram, zephr_context* ctx, const FrameCounterRow& row);

}  // namespace velquora::event_overlay
