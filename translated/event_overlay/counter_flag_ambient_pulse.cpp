/*
 * Fades the ambient colour back and forth between two shades, driven by a counter and a direction
 * flag in module memory. Each call computes the colour, stores it as three floats, passes it to
 * the guest and then advances the counter.
 */
#include "velquora/event_overlay/counter_flag_ambient_pulse.h"

#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/counter_flag_byte_ramp.h"
#include "velquora/event_overlay/routine_frame.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void counter_flag_ambient_pulse(uint8_t* rdram, zephr_context* ctx, const CounterFlagAmbientPulseRow& row) {
    RoutineFrame frame(rdram, ctx);
    const uint32_t counter = module_address(row.section, row.counter);
    const uint32_t flag = module_address(row.section, row.flag);
    const uint32_t colours = module_address(row.section, row.colours);
    const int32_t c = load_s32(rdram, counter);
    const float x = static_cast<float>(c) / 30.0f;
    const bool rising = load_u32(rdram, flag) != 0;
    // With the flag set, red goes from 40 to 255 as green falls from 40 to 0; with it clear, both
    // run back. At a count of 15 red is 147.5 and green 20.
    const float red = rising ? x * 215.0f + 40.0f : x * -215.0f + 255.0f;
    const float green = rising ? x * -40.0f + 40.0f : x * 40.0f;
    const uint32_t r = byte_conversion(red);
    const uint32_t g = byte_conversion(green);
    store_f32(rdram, colours, static_cast<float>(r));
    store_f32(rdram, colours + 4, static_cast<float>(g));
    store_f32(rdram, colours + 8, static_cast<float>(g));
    // Green also serves as the third component.
    call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_60::set_event_ambient_color_address), r, g, g);
    advance_counter_flag(rdram, counter, flag);
}

}  // namespace velquora::event_overlay
