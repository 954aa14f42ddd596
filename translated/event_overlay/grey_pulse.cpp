/*
 * Pulses an object's three colour bytes between 127 and 255, using a step word and a phase word in
 * the module as its state.
 */
#include "velquora/event_overlay/grey_pulse.h"

#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

uint8_t grey_pulse_step(uint8_t* rdram, uint16_t section, const GreyPulse& pulse) {
    const uint32_t step_word = module_address(section, pulse.step), phase_word = module_address(section, pulse.phase);
    const uint32_t step = load_u32(rdram, step_word);
    const uint32_t phase = load_u32(rdram, phase_word);
    const float x = unsigned_to_float(step) / 30.0f;
    // Phase 0 rises and phase 1 falls: at step 15 both give 191.
    const float level = phase == 0 ? 127.0f + 128.0f * x : 255.0f - 128.0f * x;
    const uint8_t grey = static_cast<uint8_t>(zephr::trunc_to_s32(level) & 0xFF);
    for (uint32_t c = 0x48; c <= 0x4A; ++c) {
        const uint32_t record = event_object_record(rdram, pulse.object);
        if (!missing(record)) store_u8(rdram, record + c, grey);
    }
    const uint32_t next = step + 1;
    // Step 30 is still drawn, so each half takes 31 calls, and 255 and 127 each show twice at the
    // turn.
    if (next > 30) {
        store_u32(rdram, step_word, 0);
        store_u32(rdram, phase_word, (phase + 1) & 1);
    } else {
        store_u32(rdram, step_word, next);
    }
    return grey;
}

}  // namespace velquora::event_overlay
