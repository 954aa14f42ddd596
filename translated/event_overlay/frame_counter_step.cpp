/*
 * Drives any number of record fields from one event frame counter until it reaches row.frames.
 * Each running pass turns the count into a fraction, writes each target as a linear function of
 * it, and then makes the row's extra calls. On the end frame the counter is stopped, and can be
 * restarted, before the step advances.
 */
#include "velquora/event_overlay/frame_counter_step.h"

#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/byte_pulse_step.h"
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace s60 = velquora::section_60;

namespace velquora::event_overlay {

namespace {

// Finds the record a target writes to, from an event object or from an actor task. A missing link
// gives 0, as does a base outside the three cases, and the caller then skips that target.
uint32_t target_record(const uint8_t* rdram, const FrameCounterTarget& target) {
    switch (target.base) {
    case FrameCounterTarget::Base::object_record:
        return event_object_record(rdram, target.index);
    case FrameCounterTarget::Base::object_kind: {
        const uint32_t object = event_object(rdram, target.index);
        return missing(object) ? 0 : load_u32(rdram, object + 0x2C);
    }
    case FrameCounterTarget::Base::anchor_kind:
        return placement_record(rdram, target.index);
    }
    return 0;
}

void running_step(uint8_t* rdram, zephr_context* ctx, const FrameCounterRow& row) {
    // A row with nothing to write or call is the plain frames wait: it does not read the count.
    if (row.target_count == 0 && row.call_count == 0) return;
    const uint32_t c = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frames_since_address), row.key_a, row.key_b));
    const float t = unsigned_to_float(c) / unsigned_to_float(row.frames);
    for (uint32_t i = 0; i < row.target_count; ++i) {
        const FrameCounterTarget& target = row.targets[i];
        const float product = t * target.scale;
        // The scale is the whole change over the run, not an end value: scale -100 and base_value
        // 255 give 205 at t = 0.5.
        const float value = product + target.base_value;
        const uint32_t record = target_record(rdram, target);
        if (missing(record)) continue;  // an empty element or link: nothing is written through it
        if (target.byte) store_u8(rdram, record + target.offset, byte_conversion(value));
        else store_f32(rdram, record + target.offset, value);
    }
    // These routines get no arguments from the row and run with the registers as they stand, after
    // the targets have been written.
    for (uint32_t i = 0; i < row.call_count; ++i) LOOKUP_FUNC(row.calls[i])(rdram, ctx);
}

bool reached(uint8_t* rdram, zephr_context* ctx, const FrameCounterRow& row) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frame_counter_reached_address), row.key_a, row.key_b,
                      row.frames) != 0;
}

void finish(uint8_t* rdram, zephr_context* ctx, const FrameCounterRow& row) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_frame_counter_address), row.key_a, row.key_b);
    // The restart must follow the stop because both use the same key pair; the other way round,
    // the new run would be stopped at once.
    if (row.restarts) call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_frame_counter_address), row.key_a, row.key_b);
    return_s32(ctx, row.n + 1);
}

}  // namespace

void frame_counter_step(uint8_t* rdram, zephr_context* ctx, const FrameCounterRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    // The order decides what happens on the end frame. Writing first gives the targets one more
    // update before the step finishes; testing first leaves them at the values of the previous
    // pass.
    if (row.write_first) {
        running_step(rdram, ctx, row);
        if (reached(rdram, ctx, row)) return finish(rdram, ctx, row);
        return return_s32(ctx, row.n);
    }
    if (reached(rdram, ctx, row)) return finish(rdram, ctx, row);
    running_step(rdram, ctx, row);
    return_s32(ctx, row.n);
}

}  // namespace velquora::event_overlay
