/*
 * Waits for a clock or track condition, then poses an object, shows it and starts a frame counter.
 * It returns row.n while waiting and row.n + 1 once the work is done.
 */
#include "velquora/event_overlay/object_appearance.h"

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace s60 = velquora::section_60;

namespace velquora::event_overlay {

bool condition_holds(uint8_t* rdram, zephr_context* ctx, const ClockOrTrackCondition& condition) {
    if (condition.kind == ClockOrTrackCondition::Kind::clock) return event_clock_reached_us(rdram, ctx, condition.value);
    // Each kind other than clock lands here: the signed word at +0xC of the track must have
    // reached the threshold, and equal counts as reached.
    const uint32_t record = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(service_address(Service::get_event_track)), condition.track));
    return load_s32(rdram, record + 0xC) >= condition.threshold;
}

void object_appearance(uint8_t* rdram, zephr_context* ctx, const ObjectAppearanceRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    if (!condition_holds(rdram, ctx, row.condition)) return return_s32(ctx, row.n);
    const uint32_t object = event_object(rdram, row.element);
    const uint32_t record = event_object_record(rdram, row.element);
    // A missing record skips the pose only. The counter still starts and the state still moves on,
    // so the pose is not tried again by this step.
    if (!missing(record)) {
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, record + 4 + 4 * i, float_of(rdram, row.section, row.position[i]));
        store_u16(rdram, record + 0x12, static_cast<uint16_t>(row.yaw));
        if (row.scales) {
            store_f32(rdram, record + 0x18, row.scale[0]);
            store_f32(rdram, record + 0x1C, row.scale[1]);
        }
        store_u8(rdram, record + 0x4B, 255);
        // Written to the object itself, while the stores above go to its record.
        store_u8(rdram, object + 0x22, 1);
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_frame_counter_address), row.key_a, row.key_b);
    return_s32(ctx, row.n + 1);
}

}  // namespace velquora::event_overlay
