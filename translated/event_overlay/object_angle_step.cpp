/*
 * Turns an object by adding the row's step to the angle in its record, and returns row.n whether
 * or not the record was found.
 */
#include "velquora/event_overlay/object_angle_step.h"

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

void object_angle_step(uint8_t* rdram, zephr_context* ctx, const ObjectAngleStepRow& row) {
    const uint32_t home = static_cast<uint32_t>(ctx->r29);
    store_u32(rdram, home, static_cast<uint32_t>(ctx->r4));
    store_u32(rdram, home + 4, static_cast<uint32_t>(ctx->r5));
    const uint32_t record = event_object_record(rdram, row.element);
    // The sum is cut to 16 bits, so the angle wraps: 0xFFF0 plus 0x20 gives 0x0010.
    if (!missing(record)) store_u16(rdram, record + 0x12, static_cast<uint16_t>(load_u16(rdram, record + 0x12) + row.step));
    return_s32(ctx, row.n);
}

}  // namespace velquora::event_overlay
