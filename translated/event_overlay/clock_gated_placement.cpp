/*
 * Writes one of two object placements depending on the event clock: the waiting one while the time
 * is not reached, the passed one on the call that moves on to n + 1. write_placement stores only
 * the fields selected by a bit mask, and placement_target_record finds the record that receives
 * them.
 */
#include "velquora/event_overlay/clock_gated_placement.h"

#include "velquora/guest.h"

using namespace velquora::guest;

namespace velquora::event_overlay {

// Returns 0 for a target that is neither of the two known kinds.
uint32_t placement_target_record(const uint8_t* rdram, PlacementTarget target, uint32_t index) {
    if (target == PlacementTarget::chain_actor) return placement_record(rdram, index);
    if (target != PlacementTarget::module_object) return 0;
    return event_object_record(rdram, index);
}

void write_placement(uint8_t* rdram, uint16_t section, const ObjectPlacement& placement) {
    const auto record = [&] { return placement_target_record(rdram, placement.target, placement.index); };
    for (uint32_t field = 0; field < 3; ++field) {
        // Bits 0 to 2 select the floats at 4, 8 and 0xC, bit 3 the yaw and bit 4 the four colour
        // bytes. A mask of 9 writes position[0] and the yaw.
        if ((placement.fields & (1u << field)) == 0) continue;
        const FloatSource& source = placement.position[field];
        const float value = source.module_word != 0 ? module_f32(rdram, section, source.module_word) : source.constant;
        // The record is looked up again for every store, and a missing one skips just that store.
        if (const uint32_t r = record(); !missing(r)) store_f32(rdram, r + 4 + 4 * field, value);
    }
    if ((placement.fields & 8u) != 0)
        if (const uint32_t r = record(); !missing(r)) store_u16(rdram, r + 0x12, static_cast<uint16_t>(placement.yaw));
    if ((placement.fields & 16u) != 0)
        for (uint32_t i = 0; i < 4; ++i)
            if (const uint32_t r = record(); !missing(r)) store_u8(rdram, r + 0x48 + i, placement.color[i]);
}

void clock_gated_placement(uint8_t* rdram, zephr_context* ctx, const ClockGatedPlacementRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    const bool passes = event_clock_reached_us(rdram, ctx, row.microseconds);
    write_placement(rdram, row.section, passes ? row.passed : row.waiting);
    return_s32(ctx, passes ? row.n + 1 : row.n);
}

}  // namespace velquora::event_overlay
