// Section 144's centred particle burst: one call with its four values, no
// condition (the gated bursts and the burst reset are rows of the family
// tables).
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;

// ev144_centred_burst (returns 3): the burst at (0.0, 0.0, 43.1) with spread 10.0.
ZEPHR_FUNC void func_801E32BC_7CF17C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::spawn_centred_particle_burst_address), 0.0f, 0.0f, 43.1f, 10.0f);
    return_s32(ctx, 3);
}
