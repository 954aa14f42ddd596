/*
 * Holds the step at row.own until the event clock reaches the row's time, then makes one guest
 * spawn call per listed effect and returns row.next.
 */
#include "velquora/event_overlay/clock_effect_b.h"

#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void clock_effect_b(uint8_t* rdram, zephr_context* ctx, const ClockEffectBRow& row) {
    HandlerFrame frame(rdram, ctx, effect_b_frame_size, effect_b_frame_ra);
    if (!event_clock_reached_us(rdram, ctx, row.microseconds)) return return_s32(ctx, row.own);
    const auto f = [&](const FloatSource& s) {
        return float_of(rdram, row.section, s);
    };
    // Effects beyond max_effects_b are ignored, whatever effect_count says.
    for (uint32_t i = 0; i < row.effect_count && i < max_effects_b; ++i) {
        const EffectB& e = row.effects[i];
        // Position and scale go through f, which resolves them against the row's section; kind,
        // rotation, colour, parameter and cycles are passed as the row holds them.
        call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_60::spawn_event_effect_b_address), e.kind, f(e.position[0]),
                   f(e.position[1]), f(e.position[2]), e.rotation[0], e.rotation[1], e.rotation[2], f(e.scale[0]),
                   f(e.scale[1]), e.color[0], e.color[1], e.color[2], e.color[3], e.color[4], e.color[5], e.parameter,
                   e.cycles);
    }
    return_s32(ctx, row.next);
}

}  // namespace velquora::event_overlay
