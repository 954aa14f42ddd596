/*
 * Moves one byte of an object's record up and down in a triangle wave, one step per call, with the
 * step and the direction kept in two module words.
 */
#include "velquora/event_overlay/byte_pulse_step.h"

#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/families.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

// event_object_record is the one of gated_actions.cpp (declared in both headers).

void byte_pulse_step(uint8_t* rdram, zephr_context*, const BytePulseStepRow& row) {
    const uint32_t direction_word = module_address(row.section, row.direction_word);
    const uint32_t step_word = module_address(row.section, row.step_word);
    uint32_t direction = load_u32(rdram, direction_word);
    const int32_t step = load_s32(rdram, step_word);
    // With a period of 8, direction 0 counts 7 down to 0 and direction 1 counts 0 up to 7, so each
    // end value comes twice in a row.
    const int32_t c = direction != 0 ? step : row.period - 1 - step;
    const uint32_t record = event_object_record(rdram, row.element);
    if (!missing(record))
        store_u8(rdram, record + row.offset, byte_conversion(static_cast<float>(c) / row.divisor * row.scale));
    const int32_t next = step + 1;
    // At step 7 of 8, next is 8: the direction flips and the remainder stores 0. Both words
    // advance even when the record is missing.
    if (next >= row.period) direction = direction == 0 ? 1 : 0;
    store_u32(rdram, direction_word, direction);
    store_s32(rdram, step_word, next % row.period);
}

}  // namespace velquora::event_overlay
