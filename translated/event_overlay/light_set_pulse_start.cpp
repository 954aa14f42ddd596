#include "velquora/event_overlay/light_set_pulse_start.h"

#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

// The stores follow the calls and leave v0 as the light set left it.
void light_set_pulse_start(uint8_t* rdram, zephr_context* ctx, const LightSetPulseStartRow& row) {
    light_set_step(rdram, ctx, row.lights);
    store_u32(rdram, module_address(row.section, row.direction_word), 1);
    store_u32(rdram, module_address(row.section, row.step_word), 0);
}

}  // namespace velquora::event_overlay
