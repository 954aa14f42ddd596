/*
 * Moves the height of an actor or object by an offset from a shared quadratic timer, in four step
 * shapes. A start shape waits for the clock, starts the timer and saves the present height as a
 * base; lead_step then adds the timer's offset to that base until the timer reports its end. The
 * follow shapes move another member on the same timer without starting or stopping it, so they
 * depend on a lead row to do both.
 */
#include "velquora/event_overlay/quadratic_timer.h"

#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace s60 = velquora::section_60;

namespace velquora::event_overlay {

namespace {

// The services through get_function: section 60 shares its slot.
int32_t timer_call(uint8_t* rdram, zephr_context* ctx, uint32_t address) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(address));
}

// The placement record whose y (+8) the member moves, or 0 while its object is missing.
uint32_t moved_record(const uint8_t* rdram, const QuadraticRow& row) {
    // The index means a placement number for cast_task and an event object number for any other
    // target.
    return row.target == QuadraticRow::Target::cast_task ? placement_record(rdram, row.index)
                                                         : event_object_record(rdram, row.index);
}

// A member whose object is missing skips the store rather than write through 0.
void copy_y_to_base(uint8_t* rdram, const QuadraticRow& row) {
    const uint32_t record = moved_record(rdram, row);
    if (!missing(record)) store_f32(rdram, module_address(row.section, row.base_word), load_f32(rdram, record + 8));
}
// Adds to the saved base, not to the present height, so offsets do not pile up: base 10 with
// offsets 1, 4 and 9 gives 11, 14 and 19.
void store_base_plus(uint8_t* rdram, const QuadraticRow& row, float offset) {
    const uint32_t record = moved_record(rdram, row);
    if (!missing(record)) store_f32(rdram, record + 8, module_f32(rdram, row.section, row.base_word) + offset);
}

}  // namespace

void quadratic_timer_handler(uint8_t* rdram, zephr_context* ctx, const QuadraticRow& row) {
    HandlerFrame frame(rdram, ctx, small_frame_size, small_frame_ra);
    // A guest stack address inside this frame, where the progress service leaves the offset that
    // is read back after the call.
    const uint32_t offset = frame.at(quadratic_offset_slot);
    switch (row.shape) {
    case QuadraticRow::Shape::start:
        if (!event_clock_reached_us(rdram, ctx, row.microseconds)) return return_s32(ctx, row.n);
        timer_call(rdram, ctx, s60::start_quadratic_timer_address);
        // A missing object leaves the base word as it was, yet the state moves on.
        copy_y_to_base(rdram, row);
        return return_s32(ctx, row.n + 1);
    case QuadraticRow::Shape::lead_step:
        // On a nonzero result the timer stops without another store, so the height stays where the
        // previous call put it.
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::quadratic_timer_progress_address), offset) != 0) {
            timer_call(rdram, ctx, s60::stop_quadratic_timer_address);
            return return_s32(ctx, row.n + 1);
        }
        store_base_plus(rdram, row, load_f32(rdram, offset));
        return return_s32(ctx, row.n);
    case QuadraticRow::Shape::follow_start:
        if (!event_clock_reached_us(rdram, ctx, row.microseconds)) return return_s32(ctx, row.n);
        // The clock alone is not enough: the timer must already be running, or the follower waits
        // at row.n and saves no base.
        if (timer_call(rdram, ctx, s60::quadratic_timer_running_address) == 0) return return_s32(ctx, row.n);
        copy_y_to_base(rdram, row);
        return return_s32(ctx, row.n + 1);
    case QuadraticRow::Shape::follow_step:
        // The follower ends when it finds the timer stopped, which is why it can ignore the
        // progress result below.
        if (timer_call(rdram, ctx, s60::quadratic_timer_running_address) == 0) return return_s32(ctx, row.n + 1);
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::quadratic_timer_progress_address), offset);  // its result is not used
        store_base_plus(rdram, row, load_f32(rdram, offset));
        return return_s32(ctx, row.n);
    }
}

}  // namespace velquora::event_overlay
