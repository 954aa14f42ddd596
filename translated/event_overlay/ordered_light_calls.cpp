/*
 * Plays a short table of light service calls in order, either behind the event clock or on each
 * run. The order counts where two entries set the same light, since the later call comes last.
 */
#include "velquora/event_overlay/ordered_light_calls.h"

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void ordered_light_calls(uint8_t* rdram, zephr_context* ctx, const OrderedLightCallsRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    // A clocked row waits at row.n, plays once and returns row.n + 1; an unclocked row plays at
    // once and returns row.n.
    if (row.clocked && !event_clock_reached_us(rdram, ctx, row.microseconds)) return return_s32(ctx, row.n);
    // Entries from max_light_calls on are ignored.
    for (uint32_t i = 0; i < row.call_count && i < max_light_calls; ++i) {
        const LightCall& c = row.calls[i];
        // A negative component keeps its bit pattern through the cast: -1 is passed as 0xFFFFFFFF.
        const auto a = [&](int k) { return static_cast<uint32_t>(c.args[k]); };
        switch (c.kind) {
        case LightCall::Kind::count:
            call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::set_event_light_count)), a(0));
            break;
        case LightCall::Kind::color:
            call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::set_event_light_color)), a(0), a(1), a(2), a(3));
            break;
        case LightCall::Kind::direction:
            call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::set_event_light_direction)), a(0), a(1), a(2),
                       a(3));
            break;
        case LightCall::Kind::ambient:
            call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::set_event_ambient_color)), a(0), a(1), a(2));
            break;
        }
    }
    return_s32(ctx, row.clocked ? row.n + 1 : row.n);
}

}  // namespace velquora::event_overlay
