/*
 * Ramps one byte of an object's record up and down between 0 and 255, using a counter and a flag
 * that advance_counter_flag keeps in module memory.
 */
#include "velquora/event_overlay/counter_flag_byte_ramp.h"

#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void advance_counter_flag(uint8_t* rdram, uint32_t counter, uint32_t flag) {
    const int32_t next = load_s32(rdram, counter) + 1;
    store_s32(rdram, counter, next);
    // The count runs from 0 to 30, so a ramp takes 31 calls and reaches its full value before the
    // flag flips.
    if (next >= 31) {
        store_u32(rdram, flag, load_u32(rdram, flag) == 0 ? 1u : 0u);
        store_s32(rdram, counter, 0);
    }
}

void counter_flag_byte_ramp(uint8_t* rdram, zephr_context*, const CounterFlagByteRampRow& row) {
    const uint32_t counter = module_address(row.section, row.counter);
    const uint32_t flag = module_address(row.section, row.flag);
    const int32_t c = load_s32(rdram, counter);
    const float x = static_cast<float>(c) / 30.0f;
    // Flag set ramps up, clear ramps down: a count of 10 gives 85 or 170.
    const float v = load_u32(rdram, flag) != 0 ? x * 255.0f : x * -255.0f + 255.0f;
    const uint32_t record = event_object_record(rdram, row.element);
    if (!missing(record)) store_u8(rdram, record + row.offset, byte_conversion(v));
    // Advances even when the record is missing, so the timing does not depend on the object.
    advance_counter_flag(rdram, counter, flag);
}

}  // namespace velquora::event_overlay
