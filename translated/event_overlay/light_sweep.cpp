/*
 * Sweeps the direction of light 0 along one axis, keeping its position in a module counter that
 * moves on by 4 per call.
 */
#include "velquora/event_overlay/light_sweep.h"

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace s60 = velquora::section_60;

namespace velquora::event_overlay {

void light_sweep_step(uint8_t* rdram, zephr_context* ctx, uint16_t section, const LightSweep& sweep) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    if (sweep.sets_white_first) call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_light_color_address), 0, 255, 255, 255);
    const uint32_t word = module_address(section, sweep.counter);
    const int32_t counter = load_s32(rdram, word);
    // Only the low byte counts, read as signed: 0x80 would give -128.
    const int32_t component = static_cast<int8_t>(counter & 0xFF);
    int32_t direction[3] = {0, 0, 0};
    direction[sweep.axis] = component;
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_light_direction_address), 0, direction[0], direction[1],
               direction[2]);
    const int32_t next = counter + 4;
    // The wrap skips the low values: 104 goes to 108, then 108 goes to 16, so the component stays
    // within a signed byte.
    store_s32(rdram, word, next >= 112 ? 16 : next);
}

}  // namespace velquora::event_overlay
