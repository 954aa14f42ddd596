/*
 * Four handlers that wait on the event clock and then spawn effects through guest calls, one
 * handler per effect routine. Each returns the current step while the time is not reached, so the
 * spawn happens only on the call that also returns the following step. The first takes both step
 * numbers from its row, while the other three return n and then n + 1.
 */
#include "velquora/event_overlay/clock_effects.h"

#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void clock_effect_a(uint8_t* rdram, zephr_context* ctx, const ClockEffectARow& row) {
    HandlerFrame frame(rdram, ctx, effect_a_frame_size, effect_a_frame_ra);
    // An untimed row short-circuits past the clock test, so it spawns on its first call.
    if (row.timed && !event_clock_reached_us(rdram, ctx, row.microseconds)) return return_s32(ctx, row.own);
    // At most two effects are spawned; a larger effect_count is cut off here.
    for (uint32_t i = 0; i < row.effect_count && i < 2; ++i) {
        const EffectA& e = row.effects[i];
        const auto f = [&](int k) { return float_of(rdram, row.section, e.floats[k]); };
        call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_60::spawn_event_effect_a_address), f(0), f(1), f(2), f(3),
                   f(4), f(5), f(6), f(7), e.count);
    }
    return_s32(ctx, row.next);
}

void clock_effect_c(uint8_t* rdram, zephr_context* ctx, const ClockEffectCRow& row) {
    HandlerFrame frame(rdram, ctx, effect_c_frame_size, effect_c_frame_ra);
    if (!event_clock_reached_us(rdram, ctx, row.microseconds)) return return_s32(ctx, row.n);
    for (uint32_t i = 0; i < row.effect_count && i < 2; ++i) {
        const EffectC& e = row.effects[i];
        const auto f = [&](const FloatSource& s) { return float_of(rdram, row.section, s); };
        // The argument order is fixed by the guest routine: variant, position, rotation, scale,
        // six colour values, duration. Only position and scale are resolved through the section.
        call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_60::spawn_event_effect_c_address), e.variant,
                   f(e.position[0]), f(e.position[1]), f(e.position[2]), e.rotation[0], e.rotation[1], e.rotation[2],
                   f(e.scale[0]), f(e.scale[1]), e.color[0], e.color[1], e.color[2], e.color[3], e.color[4], e.color[5],
                   e.duration);
    }
    return_s32(ctx, row.n + 1);
}

void clock_effect_d(uint8_t* rdram, zephr_context* ctx, const ClockEffectDRow& row) {
    HandlerFrame frame(rdram, ctx, fade_frame_size, fade_frame_ra);
    if (!event_clock_reached_us(rdram, ctx, row.microseconds)) return return_s32(ctx, row.n);
    const auto f = [&](int i) { return float_of(rdram, row.section, row.floats[i]); };
    // This handler spawns a single effect, so there is no count: the six floats are resolved in
    // order and row.value follows them.
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_60::spawn_event_effect_d_address), f(0), f(1), f(2), f(3), f(4),
               f(5), row.value);
    return_s32(ctx, row.n + 1);
}

}  // namespace velquora::event_overlay
