/*
 * Fades out one event object over a set number of frames, optionally changing its scale on the
 * way. The counter is tested first: once it is reached, it is stopped, a byte of the object is
 * cleared and the step advances, with no last write of scale or fade.
 */
#include "velquora/event_overlay/frame_counter_fade.h"

#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace s60 = velquora::section_60;

namespace velquora::event_overlay {

void frame_counter_fade(uint8_t* rdram, zephr_context* ctx, const FrameCounterFadeRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frame_counter_reached_address), row.key_a, row.key_b,
                   row.frames) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_frame_counter_address), row.key_a, row.key_b);
        const uint32_t object = event_object(rdram, row.element);
        if (!missing(object)) store_u8(rdram, object + 0x22, 0);
        return return_s32(ctx, row.n + 1);
    }
    const uint32_t c = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frames_since_address), row.key_a, row.key_b));
    const float g = unsigned_to_float(c) / unsigned_to_float(row.frames);
    const uint32_t record = event_object_record(rdram, row.element);
    if (!missing(record)) {
        if (row.grows) {
            const float scale = g * row.grow + row.base;
            store_f32(rdram, record + 0x18, scale);
            // Both scale words get the same value, so the proportions are kept.
            store_f32(rdram, record + 0x1C, scale);
        }
        // The byte falls from 255 towards 0: with 60 frames, a count of 15 gives g = 0.25 and
        // 191.25 before conversion.
        store_u8(rdram, record + 0x4B, byte_conversion(-255.0f * g + 255.0f));
    }
    return_s32(ctx, row.n);
}

}  // namespace velquora::event_overlay
