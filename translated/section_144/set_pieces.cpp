// Section 144's handlers that fit no family: the panels that slide apart on
// counter (3, 0). The blinkers and their resets, the light animation states,
// the fade-running choice and the shape handlers are rows of the family
// tables.
#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;

namespace {

void set_panel_x(uint8_t* rdram, uint32_t k, float x) {
    const uint32_t record = eo::event_object_record(rdram, k);
    if (!missing(record)) store_f32(rdram, record + 4, x);  // an empty slot: nothing is written through it
}

}  // namespace

// ev144_open_panels (own 3, next 4): set objects 2 and 3 at x = +-15 * n / 10
// for n frames of counter (3, 0); at 10 frames the counter stops.
ZEPHR_FUNC void func_801E2E38_7CECF8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t n = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frames_since_address), 3u, 0u));
    const float tenths = eo::unsigned_to_float(n) / 10.0f;
    set_panel_x(rdram, 2, tenths * 15.0f);
    set_panel_x(rdram, 3, tenths * -15.0f);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frame_counter_reached_address), 3u, 0u, 10u) == 0)
        return return_s32(ctx, 3);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_frame_counter_address), 3u, 0u);
    return_s32(ctx, 4);
}

