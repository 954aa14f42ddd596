/*
 * Animates one object's record while the event clock lies between a start and an end time.
 * clock_window_move turns the clock reading into seconds-like units less row.t0, and update
 * divides that by the window length to get progress u and applies the row's kind of motion. Before
 * the start the handler returns n without writing; from the end on it returns n + 1, also without
 * writing, so the object keeps its last step.
 */
#include "velquora/event_overlay/clock_window_move.h"

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"
#include "zephr/convert.h"

using namespace velquora::guest;
namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;

namespace velquora::event_overlay {

namespace {

using Row = ClockWindowMoveRow;

// The event time in microseconds as a double, through the console library's conversion.
double to_double(uint8_t* rdram, zephr_context* ctx, uint64_t microseconds) {
    return call_guest_f64(rdram, ctx, __ull_to_d_zephr, DoubleWord{microseconds});
}

// One store into the object's record, the table walked again for it; a
// missing object takes none.
void store_field_f32(uint8_t* rdram, const Row& row, uint32_t field, float value) {
    const uint32_t record = event_object_record(rdram, row.index);
    if (!missing(record)) store_f32(rdram, record + field, value);
}
void store_field_angle(uint8_t* rdram, const Row& row, uint32_t field, int32_t value) {
    const uint32_t record = event_object_record(rdram, row.index);
    if (!missing(record)) store_angle(rdram, record + field, value);
}

int32_t angle_of_degrees(float degrees) { return zephr::trunc_to_s32(degrees * 2048.0f / 90.0f); }

void update(uint8_t* rdram, zephr_context* ctx, const Row& row, float s, uint32_t microseconds_slot) {
    const float u = s / row.window;
    switch (row.update) {
    case Row::Update::line: {
        float value;
        // With double_tail the product and sum are formed in double and rounded once, and the
        // offset is added whatever has_offset says.
        if (row.double_tail)
            value = static_cast<float>(static_cast<double>(u) * static_cast<double>(row.scale) + static_cast<double>(row.offset));
        else value = row.has_offset ? u * row.scale + row.offset : u * row.scale;
        return store_field_f32(rdram, row, row.field, value);
    }
    case Row::Update::turn:
        return store_field_angle(rdram, row, 0x12, angle_of_degrees(u * row.scale));
    case Row::Update::rise_spin: {
        store_field_f32(rdram, row, 0x4, 0.0f);
        // Goes from 16 at u = 0 to 34 at u = 1.
        store_field_f32(rdram, row, 0x8, u * 18.0f + 16.0f);
        float a = module_f32(rdram, row.section, row.base_float) * u;
        // Whole turns are removed before the conversion: for a = 810, turns is 2 and a becomes 90,
        // which converts to 2048.
        const int32_t turns = zephr::trunc_to_s32(a / 360.0f);
        a = a - static_cast<float>(turns * 360);
        return store_field_angle(rdram, row, 0x12, angle_of_degrees(a));
    }
    case Row::Update::rise_tilt: {
        store_field_f32(rdram, row, 0x8, module_f32(rdram, row.section, row.base_float) + u * 18.0f);
        // Reads the clock value back from the frame slot, which the caller fills only for this
        // kind of motion.
        const double again = to_double(rdram, ctx, load_u64(rdram, microseconds_slot));
        const float c = static_cast<float>(again / module_f64(rdram, row.section, row.cycle_divisor));
        // Keeps the fraction of the current cycle as degrees: c = 2.25 gives g = 90.
        const float g = (c - static_cast<float>(zephr::trunc_to_s32(c))) * 360.0f;
        const float r = call_guest_f32(rdram, ctx, s6::sinf, module_f32(rdram, row.section, row.tilt_factor) * g);
        // The sine is scaled to at most 8 degrees either way, so r = 1 gives 182 units after
        // truncation.
        return store_field_angle(rdram, row, 0x14, zephr::trunc_to_s32(r * 8.0f * 2048.0f / 90.0f));
    }
    }
}

}  // namespace

void clock_window_move(uint8_t* rdram, zephr_context* ctx, const ClockWindowMoveRow& row) {
    const bool tilt = row.update == Row::Update::rise_tilt;
    // The tilt motion needs a larger frame because it keeps the 64-bit time there.
    HandlerFrame frame(rdram, ctx, tilt ? clock_window_tilt_frame_size : small_frame_size, small_frame_ra);
    // The end is tested first, so a call arriving after both times moves on instead of animating.
    if (event_clock_reached_us(rdram, ctx, row.end_us)) return return_s32(ctx, row.n + 1);
    if (!event_clock_reached_us(rdram, ctx, row.start_us)) return return_s32(ctx, row.n);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_clock_since_mark_us_address));
    const uint64_t microseconds = static_cast<uint64_t>(result_u32(ctx)) << 32 | static_cast<uint32_t>(ctx->r3);
    const uint32_t slot = frame.at(clock_window_tilt_microseconds);
    if (tilt) store_u64(rdram, slot, microseconds);
    const double t = to_double(rdram, ctx, microseconds) / module_f64(rdram, row.section, row.divisor);
    // t0 is subtracted in double and only the difference is narrowed, which keeps precision when t
    // is large.
    update(rdram, ctx, row, static_cast<float>(t - row.t0), slot);
    return_s32(ctx, row.n);
}

}  // namespace velquora::event_overlay
