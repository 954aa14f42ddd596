// Section 102's follower machines of the object set-up, the hand-written
// part: the grey pulse step of object 3, the column stacking of objects 8 to
// 19 (the body of two handlers) and the column's scroll step. Their other
// handlers (the track predicates, counting steps, pulse reset and the steps
// that call these routines) are rows of the family tables in handlers/.
//
// The objects come from the event object array as track 3's per-frame
// handler left it, without collecting them again. An entry without an object
// is skipped rather than written through a null record.
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/grey_pulse.h"
#include "velquora/guest.h"
#include "zephr/convert.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;

namespace {

constexpr uint16_t section = 102;
constexpr uint32_t pulse_counter = 0x801EA570, pulse_phase = 0x801EA574;
constexpr uint32_t pulse_object = 3;
constexpr uint32_t first_stacking = 0x801EB35C, scroll_restart = 0x801EB360, second_stacking = 0x801EB364;
constexpr uint32_t column_first = 8, column_last = 19;
constexpr uint32_t column_scroll_step = 0x801E5204;
constexpr uint32_t second_stacking_us = 12'099'999;

uint32_t at(uint32_t address) { return eo::module_address(section, address); }

// Objects 8 to 19 at x = z = 0, yaw 0, y from `start` up in steps of 195.
void stack_column(uint8_t* rdram, float start) {
    float y = start;
    for (uint32_t k = column_first; k <= column_last; ++k) {
        const uint32_t record = eo::event_object_record(rdram, k);
        if (!missing(record)) {
            store_f32(rdram, record + 4, 0.0f);
            store_f32(rdram, record + 8, y);
            store_f32(rdram, record + 0xC, 0.0f);
            store_u16(rdram, record + 0x12, 0);
        }
        y = y + 195.0f;
    }
}

}  // namespace

// Pulse step: object 3's grey level from the counter c and phase, 127 + 128 c / 30
// rising and 255 - 128 c / 30 falling; the counter then counts to 30 and restarts,
// toggling the phase.
ZEPHR_FUNC void func_801E4A18_774948(uint8_t* rdram, zephr_context*) {
    eo::grey_pulse_step(rdram, section, {pulse_counter, pulse_phase, pulse_object});
}

// Column scroll step: each column object one unit up; one whose height has
// reached 1170 (truncated) starts again from the restart height first.
ZEPHR_FUNC void func_801E5204_775134(uint8_t* rdram, zephr_context*) {
    for (uint32_t k = column_first; k <= column_last; ++k) {
        const uint32_t record = eo::event_object_record(rdram, k);
        if (missing(record)) continue;
        float y = load_f32(rdram, record + 8);
        if (zephr::trunc_to_s32(y) >= 1170) {
            y = eo::module_f32(rdram, section, scroll_restart);
            store_f32(rdram, record + 8, y);
        }
        store_f32(rdram, record + 8, y + 1.0f);
    }
}

// Column stacking from the first start height (2).
ZEPHR_FUNC void func_801E5078_774FA8(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, static_cast<uint32_t>(ctx->r29), static_cast<uint32_t>(ctx->r4));
    store_u32(rdram, static_cast<uint32_t>(ctx->r29) + 4, static_cast<uint32_t>(ctx->r5));
    stack_column(rdram, eo::module_f32(rdram, section, first_stacking));
    return_s32(ctx, 2);
}

// Clock wait of 12,099,999 us: a scroll step on each call short of it (6);
// at it the column stacked from the second start height (7).
ZEPHR_FUNC void func_801E5374_7752A4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, second_stacking_us)) {
        LOOKUP_FUNC(at(column_scroll_step))(rdram, ctx);
        return return_s32(ctx, 6);
    }
    stack_column(rdram, eo::module_f32(rdram, section, second_stacking));
    return_s32(ctx, 7);
}
