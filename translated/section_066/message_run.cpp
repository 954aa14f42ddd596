// Section 66's handlers of the message and wait run that fit no family; the
// run's other members are rows of the family tables in handlers/.
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;

// The opening message's gate, which also holds for track 4's machine slot 3:
// run_timed_message() == 0 gives 1; slot 3's state below 4 gives 1; else 2.
ZEPHR_FUNC void func_801EE264_6F8AA4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::run_timed_message))) == 0)
        return return_s32(ctx, 1);
    const uint32_t track = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(eo::service_address(eo::Service::get_event_track)), 4));
    return_s32(ctx, load_s32(rdram, track + 0xC + 24 * 3) < 4 ? 1 : 2);
}
