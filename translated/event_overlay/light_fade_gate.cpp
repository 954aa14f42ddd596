/*
 * Calls the light fade service with the row's twelve floats on each run and uses its result as the
 * gate: zero returns row.own, so the same call is made again next time, and nonzero returns
 * row.next.
 */
#include "velquora/event_overlay/light_fade_gate.h"

#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void light_fade_gate(uint8_t* rdram, zephr_context* ctx, const LightFadeGateRow& row) {
    HandlerFrame frame(rdram, ctx, light_fade_frame_size, light_fade_frame_ra);
    const float* v = row.values;
    const int32_t done = call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_60::fade_event_lights_address), row.light,
                                    row.key_b, row.seconds, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9],
                                    v[10], v[11]);
    return_s32(ctx, done != 0 ? row.next : row.own);
}

}  // namespace velquora::event_overlay
