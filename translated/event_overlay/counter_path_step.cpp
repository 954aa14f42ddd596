/*
 * Moves an actor record along a path timed by an event frame counter. The frame count becomes a
 * fraction r, r gives the coordinates written into the record, and only then is the counter
 * tested, so the call that ends the step still writes a position. The result is row.n while the
 * counter runs, or row.n + 1 after it has been stopped and the finishing actions have run in list
 * order.
 */
#include "velquora/event_overlay/counter_path_step.h"

#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"

using namespace velquora::guest;
namespace s60 = velquora::section_60;

namespace velquora::event_overlay {

void counter_path_step(uint8_t* rdram, zephr_context* ctx, const CounterPathStepRow& row) {
    HandlerFrame frame(rdram, ctx, row.arc ? arc_path_frame_size : small_frame_size,
                       row.arc ? arc_path_frame_ra : small_frame_ra);
    const auto f = [&](uint32_t address) { return module_f32(rdram, row.section, address); };
    const uint32_t n = static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frames_since_address),
                                                        row.key_a, row.key_b)) +
                       row.start_step;
    // The fraction is not clamped. With start_step 1 and steps 30, a count of 14 gives n = 15 and
    // r = 0.5, while a count of 35 gives 1.2 and carries the position past its end.
    const float r = unsigned_to_float(n) / row.steps;
    const uint32_t record = actor_kind_record(rdram, row.slot);
    if (!missing(record)) store_f32(rdram, record + 4, f(row.x_slope) * r + f(row.x_base));
    if (row.arc) {
        // The height routine takes the whole step number n, not r, and is called even when the
        // record is missing.
        const float height = call_guest_f32(rdram, ctx, LOOKUP_FUNC(s60::arc_height_at_address), n);
        if (!missing(record)) {
            store_f32(rdram, record + 8, height);
            store_f32(rdram, record + 0xC, f(row.z_slope) * r + f(row.z_base));
            const auto spawn = [&](uint32_t routine, float above, uint32_t value) {
                // The coordinates are read back from the record for each effect, so the second
                // spawn uses whatever the record holds after the first.
                const float x = load_f32(rdram, record + 4), y = load_f32(rdram, record + 8);
                const float z = load_f32(rdram, record + 0xC);
                call_guest(rdram, ctx, LOOKUP_FUNC(routine), x, y + above, z, 1.0f, 1.0f, 1.0f, f(value), 20u);
            };
            spawn(s60::spawn_event_effect_e_address, 10.5f, row.effect_e);
            spawn(s60::spawn_event_effect_f_address, 8.0f, row.effect_f);
        }
    } else if (!missing(record)) {
        const float h = f(row.saved);
        // A straight blend from the saved height to the target: r = 0 gives h and r = 1 gives the
        // target.
        store_f32(rdram, record + 8, (f(row.target) - h) * r + h);
        store_f32(rdram, record + 0xC, f(row.z_slope) * r + f(row.z_base));
    }
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frame_counter_reached_address), row.key_a, row.key_b,
                   row.frames) == 0)
        return return_s32(ctx, row.n);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_frame_counter_address), row.key_a, row.key_b);
    for (uint32_t i = 0; i < row.finish_count; ++i) run_event_action(rdram, ctx, row.section, row.finish[i], 0);
    return_s32(ctx, row.n + 1);
}

}  // namespace velquora::event_overlay
