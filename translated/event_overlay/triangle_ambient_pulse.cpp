/*
 * Moves the event ambient colour along a triangle wave, one step per call, keeping the step and
 * direction in module words between calls.
 */
#include "velquora/event_overlay/triangle_ambient_pulse.h"

#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/routine_frame.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void triangle_ambient_pulse(uint8_t* rdram, zephr_context* ctx, const TriangleAmbientPulseRow& row) {
    RoutineFrame frame(rdram, ctx);
    const uint32_t direction_word = module_address(row.section, row.direction_word);
    const uint32_t step_word = module_address(row.section, row.step_word);
    const uint32_t direction = load_u32(rdram, direction_word);
    const int32_t step = load_s32(rdram, step_word);
    // Nonzero direction climbs from 0 to 29/30 and zero descends, so each turning value is used
    // twice running. Step 15 while climbing gives 0.5, hence 83.5 for red and 147.5 for green
    // before conversion.
    const float h = static_cast<float>(direction != 0 ? step : 29 - step) / 30.0f;
    const uint32_t red = byte_conversion(h * 87.0f + 40.0f);
    const uint32_t green = byte_conversion(h * 215.0f + 40.0f);
    call_guest(rdram, ctx, LOOKUP_FUNC(section_60::set_event_ambient_color_address), red, green, green);
    const int32_t next = step + 1;
    // After step 29 the direction flips and the step wraps to 0.
    if (next >= 30) store_u32(rdram, direction_word, direction == 0 ? 1u : 0u);
    store_s32(rdram, step_word, next % 30);
}

}  // namespace velquora::event_overlay
