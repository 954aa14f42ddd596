/*
 * Slides an event object in x and z in proportion to a keyed timer, then stops the timer and
 * returns the next state. A row picks one of two orders: test the end first and leave the object
 * alone on the ending call, or move first and then overwrite the position with exact end values.
 */
#include "velquora/event_overlay/slide_object_on_timer.h"

#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace s60 = velquora::section_60;

namespace velquora::event_overlay {

namespace {

float single_of(const uint8_t* rdram, uint16_t section, const SlideSource& s) {
    return s.module_word != 0 ? module_f32(rdram, section, s.module_word) : static_cast<float>(s.constant);
}
// A module word read here must name an eight-byte double, whereas single_of reads a four-byte
// float.
double double_of(const uint8_t* rdram, uint16_t section, const SlideSource& s) {
    return s.module_word != 0 ? module_f64(rdram, section, s.module_word) : s.constant;
}

void move(uint8_t* rdram, uint16_t section, const SlideObjectOnTimerRow& row, float frac) {
    const float x = single_of(rdram, section, row.x_base) + single_of(rdram, section, row.x_scale) * frac;
    // The double path narrows once, after the sum, so its result can differ from the single path
    // in the last bits.
    const float z = row.z_double
                        ? static_cast<float>(double_of(rdram, section, row.z_base) +
                                             double_of(rdram, section, row.z_scale) * static_cast<double>(frac))
                        : single_of(rdram, section, row.z_base) + single_of(rdram, section, row.z_scale) * frac;
    const uint32_t record = event_object_record(rdram, row.object);
    if (missing(record)) return;
    store_f32(rdram, record + 4, x);
    store_f32(rdram, record + 0xC, z);
}

float slide_fraction(uint8_t* rdram, zephr_context* ctx, const SlideObjectOnTimerRow& row) {
    return keyed_timer_fraction(rdram, ctx, row.key_a, row.key_b, row.section, row.divisor_double, row.divisor);
}

}  // namespace

float keyed_timer_fraction(uint8_t* rdram, zephr_context* ctx, uint32_t key_a, uint32_t key_b, uint16_t section,
                           uint32_t divisor_double, double divisor) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_elapsed_us_address), key_a, key_b);
    // The high half comes from the first result register and the low half from r3. The cast on r3
    // drops sign-extension bits, which would otherwise be ORed into the high half.
    const uint64_t us = static_cast<uint64_t>(result_u32(ctx)) << 32 | static_cast<uint32_t>(ctx->r3);
    call_guest(rdram, ctx, __ull_to_d_zephr, DoubleWord{us});
    const double elapsed = result_f64(ctx);
    // An elapsed count of 3000000 with a module divisor of 1000000 and a row divisor of 4 gives
    // 0.75. Nothing clamps the result, so it passes 1 once the period is over.
    return static_cast<float>(elapsed / module_f64(rdram, section, divisor_double) / divisor);
}

void slide_object_on_timer(uint8_t* rdram, zephr_context* ctx, const SlideObjectOnTimerRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    if (!row.move_first) {
        // The end is measured either on the keyed timer in seconds or on the event clock in
        // microseconds; the keyed timer is stopped in both cases.
        const bool ended = row.timer_first
                               ? call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address),
                                            row.key_a, row.key_b, row.timer_seconds) != 0
                               : event_clock_reached_us(rdram, ctx, row.end_us);
        if (ended) {
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), row.key_a, row.key_b);
            return return_s32(ctx, row.next);
        }
        move(rdram, row.section, row, slide_fraction(rdram, ctx, row));
        return return_s32(ctx, row.own);
    }
    move(rdram, row.section, row, slide_fraction(rdram, ctx, row));
    if (!event_clock_reached_us(rdram, ctx, row.end_us)) return return_s32(ctx, row.own);
    // The record is looked up again: the clock call may not keep it.
    if (const uint32_t record = event_object_record(rdram, row.object); !missing(record)) {
        // The fraction is rarely exactly 1 on the ending call, so the end position is stored
        // outright.
        store_f32(rdram, record + 4, module_f32(rdram, row.section, row.end_x));
        store_f32(rdram, record + 0xC, module_f32(rdram, row.section, row.end_z));
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), row.key_a, row.key_b);
    return_s32(ctx, row.next);
}

}  // namespace velquora::event_overlay
