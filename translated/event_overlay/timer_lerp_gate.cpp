/*
 * Sets one float field of an actor or object record from a keyed timer's elapsed time. Once the
 * timer reaches its limit, the handler stops it, plays the optional sound and returns the next
 * state without a last write to the field.
 */
#include "velquora/event_overlay/timer_lerp_gate.h"

#include "velquora/event_overlay/gated_actions.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace s60 = velquora::section_60;

namespace velquora::event_overlay {

// Joins the two result registers into a 64-bit count, converts it with a guest helper and divides
// by a double in module memory: 2500000 over 1000000 gives 2.5. A frame must be open, since both
// steps are guest calls.
float timer_seconds(uint8_t* rdram, zephr_context* ctx, uint32_t key_a, uint32_t key_b, uint16_t section,
                    uint32_t divisor) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_elapsed_us_address), key_a, key_b);
    const uint64_t us = static_cast<uint64_t>(result_u32(ctx)) << 32 | static_cast<uint32_t>(ctx->r3);
    call_guest(rdram, ctx, __ull_to_d_zephr, DoubleWord{us});
    return static_cast<float>(result_f64(ctx) / module_f64(rdram, section, divisor));
}

void timer_lerp_gate(uint8_t* rdram, zephr_context* ctx, const TimerLerpGateRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), row.key_a, row.key_b,
                   row.seconds) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), row.key_a, row.key_b);
        if (row.sound != 0)
            call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_285::play_event_sound_address), row.sound);
        return return_s32(ctx, row.next);
    }
    const float q = timer_seconds(rdram, ctx, row.key_a, row.key_b, row.section, row.divisor);
    const auto source = [&](const FloatSource& f) {
        return float_of(rdram, row.section, f);
    };
    const float span = source(row.span), offset = source(row.offset);
    const uint32_t record = row.actor ? actor_kind_record(rdram, row.index) : event_object_record(rdram, row.index);
    // With q 1.5, span 3, scale 10 and offset 2 the field becomes 7. Span is a divisor, so it has
    // to be nonzero.
    if (!missing(record)) store_f32(rdram, record + row.field, q / span * row.scale + offset);
    return_s32(ctx, row.own);
}

}  // namespace velquora::event_overlay
