/*
 * Turns an object by an angle step that depends on a keyed timer, until the event clock reaches
 * the end time. The timer's elapsed microseconds are divided by a module double, scaled to
 * degrees, converted to angle units and added to the object's angle. At the end the handler may
 * set a fixed angle, stops the timer, may clear a module word and returns row.next. The timer must
 * therefore already be running under the same two keys.
 */
#include "velquora/event_overlay/clock_keyed_timer_turn.h"

#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"
#include "zephr/convert.h"

using namespace velquora::guest;
namespace s60 = velquora::section_60;

namespace velquora::event_overlay {

uint64_t keyed_timer_elapsed_us(uint8_t* rdram, zephr_context* ctx, uint32_t key_a, uint32_t key_b) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_elapsed_us_address), key_a, key_b);
    return static_cast<uint64_t>(result_u32(ctx)) << 32 | static_cast<uint32_t>(ctx->r3);
}

double keyed_timer_time(uint8_t* rdram, zephr_context* ctx, uint64_t elapsed_us, uint16_t section, uint32_t divisor) {
    call_guest(rdram, ctx, __ull_to_d_zephr, DoubleWord{elapsed_us});
    const double elapsed = result_f64(ctx);
    return elapsed / module_f64(rdram, section, divisor);
}

double keyed_timer_time(uint8_t* rdram, zephr_context* ctx, uint32_t key_a, uint32_t key_b, uint16_t section,
                        uint32_t divisor) {
    return keyed_timer_time(rdram, ctx, keyed_timer_elapsed_us(rdram, ctx, key_a, key_b), section, divisor);
}

// 90 degrees make 2048 units, so 45.0f gives 1024; the fraction is dropped.
int32_t turn_angle_step(float degrees) { return zephr::trunc_to_s32(degrees * 2048.0f / 90.0f); }

void add_to_object_angle(uint8_t* rdram, uint32_t element, uint32_t step) {
    const uint32_t record = event_object_record(rdram, element);
    if (missing(record)) return;
    // The sum is cut to 16 bits, so the angle wraps: 0xFFF0 plus 0x20 stores 0x0010.
    store_u16(rdram, record + 0x12, static_cast<uint16_t>(load_u16(rdram, record + 0x12) + step));
}

void clock_keyed_timer_turn(uint8_t* rdram, zephr_context* ctx, const ClockKeyedTimerTurnRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    if (event_clock_reached_us(rdram, ctx, row.end_us)) {
        if (row.sets_end_angle) {
            if (const uint32_t record = event_object_record(rdram, row.element); !missing(record))
                store_u16(rdram, record + 0x12, static_cast<uint16_t>(row.end_angle));
        }
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), row.key_a, row.key_b);
        // Offset 0 means that there is no word to clear.
        if (row.end_clear != 0) store_u32(rdram, module_address(row.section, row.end_clear), 0);
        return return_s32(ctx, row.next);
    }
    const double t = keyed_timer_time(rdram, ctx, row.key_a, row.key_b, row.section, row.divisor);
    // The result is added to the angle on each call rather than replacing it, so with a nonzero
    // slope the turning speed itself changes with time.
    const double rate = t / row.span * row.slope;
    const float degrees = static_cast<float>(row.has_base ? row.base + rate : rate);
    const int32_t step = turn_angle_step(degrees);
    const uint32_t bits = static_cast<uint32_t>(step);
    // Negating in unsigned arithmetic is defined for every value. A step of 5 reversed becomes
    // 0xFFFFFFFB, whose low 16 bits take 5 off the angle.
    add_to_object_angle(rdram, row.element, row.reverse ? 0u - bits : bits);
    return_s32(ctx, row.own);
}

}  // namespace velquora::event_overlay
