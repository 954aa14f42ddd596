#include "velquora/event_overlay/clock_object_placement.h"

#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void clock_object_placement(uint8_t* rdram, zephr_context* ctx, const ClockObjectPlacementRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    if (!event_clock_reached_us(rdram, ctx, row.microseconds)) return return_s32(ctx, row.own);
    // A missing array, object or record skips its store rather than write
    // through address 0; the handler's rows name objects that exist.
    for (uint32_t i = 0; i < 3; ++i) {
        const FloatSource& s = row.position[i];
        const float value = s.module_word != 0 ? module_f32(rdram, row.section, s.module_word) : s.constant;
        const uint32_t record = event_object_record(rdram, row.object);
        if (record != 0) store_f32(rdram, record + 4 + 4 * i, value);
    }
    if (const uint32_t record = event_object_record(rdram, row.object); record != 0)
        store_u16(rdram, record + 0x12, static_cast<uint16_t>(row.yaw));
    if (row.shows) {
        if (const uint32_t object = event_object(rdram, row.object); object != 0) store_u8(rdram, object + 0x22, 1);
    }
    return_s32(ctx, row.next);
}

}  // namespace velquora::event_overlay
