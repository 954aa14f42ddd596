/*
 * Fades one byte of an object's record up and down, one step per call, from a step and a direction
 * kept in module words.
 */
#include "velquora/event_overlay/byte_ramp_pulse_step.h"

#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void byte_ramp_pulse_step(uint8_t* rdram, zephr_context*, const ByteRampPulseStepRow& row) {
    const uint32_t step_word = module_address(row.section, row.step_word);
    const uint32_t direction_word = module_address(row.section, row.direction_word);
    const float t = static_cast<float>(load_s32(rdram, step_word)) / row.divisor;
    const uint32_t direction = load_u32(rdram, direction_word);
    // With divisor 10 and scale 200, step 3 gives 60 rising and 140 falling.
    const float value = direction != 0 ? t * row.scale : t * -row.scale + row.scale;
    if (const uint32_t record = event_object_record(rdram, row.element); !missing(record))
        store_u8(rdram, record + row.offset, byte_conversion(value));
    const int32_t next = load_s32(rdram, step_word) + 1;
    store_s32(rdram, step_word, next);
    // The step never stays at the period: with period 10 it runs 0 to 9, so those same numbers
    // rise from 0 to 180 and fall from 200 to 20.
    if (next >= row.period) {
        store_u32(rdram, direction_word, direction == 0 ? 1 : 0);
        store_s32(rdram, step_word, 0);
    }
}

}  // namespace velquora::event_overlay
