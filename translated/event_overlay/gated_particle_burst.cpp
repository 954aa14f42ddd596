/*
 * Fires one burst call when the row's condition holds and returns row.n + 1; until then it returns
 * row.n and does nothing else.
 */
#include "velquora/event_overlay/gated_particle_burst.h"

#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void gated_particle_burst(uint8_t* rdram, zephr_context* ctx, const GatedParticleBurstRow& row) {
    HandlerFrame frame(rdram, ctx, gated_particle_burst_frame_size, gated_particle_burst_frame_ra);
    if (!condition_holds(rdram, ctx, row.condition)) return return_s32(ctx, row.n);
    // Runs before the floats are read, so a source it changes is read with its new value.
    if (row.reseed != 0) LOOKUP_FUNC(row.reseed)(rdram, ctx);
    float v[max_burst_floats] = {};
    for (uint32_t i = 0; i < row.float_count; ++i) v[i] = float_of(rdram, row.section, row.floats[i]);
    const auto burst = LOOKUP_FUNC(row.burst);
    // Only these two argument shapes make a call; with another mix the step still moves on.
    if (row.float_count == 4 && !row.counted) call_guest(rdram, ctx, burst, v[0], v[1], v[2], v[3]);
    else if (row.float_count == 7 && row.counted)
        call_guest(rdram, ctx, burst, v[0], v[1], v[2], v[3], v[4], v[5], v[6], row.count & 0xFFFFu);
    return_s32(ctx, row.n + 1);
}

}  // namespace velquora::event_overlay
