// The timed alpha fade that the actors' fade steps run each frame.
#include <bit>

#include "../event_calls.h"
#include "velquora/section_011/round_nearest.h"
#include "velquora/section_060/event_actors.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section60::calls;
namespace actors = velquora::section60::actors;

// The fade record in the fading task's work area.
constexpr uint32_t fade_key = 0x90, fade_duration = 0x94, fade_from = 0x98, fade_to = 0x9C, fade_hide_third = 0xA0;
// The timer calls below pass this group together with the key from the task's record, so the pair
// picks out the fade's own timer.
constexpr uint32_t fade_timer_group = 4;

}  // namespace

// fade_task_alpha_by_timer(task) -> 1 when the fade has finished (its timer
// stopped, nothing written), else 0 with every drawn part's alpha set
ZEPHR_FUNC void func_801C354C_6B6ABC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t key = load_u32(rdram, task + fade_key);
    const float duration = load_f32(rdram, task + fade_duration);
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s60_function(s60::event_timer_reached_seconds_address), fade_timer_group, key, duration) ==
        1) {
        call_guest(rdram, ctx, s60_function(s60::stop_event_timer_address), fade_timer_group, key);
        return return_s32(ctx, 1);
    }
    call_guest(rdram, ctx, s60_function(s60::event_timer_elapsed_us_address), fade_timer_group, key);
    // The elapsed time is a 64-bit result read from the registers the call above left, so no other
    // guest call may come between them.
    const double t = static_cast<double>(result_u64(ctx)) / load_f64(rdram, g::fade_timer_unit_us);
    const float from = load_f32(rdram, task + fade_from), to = load_f32(rdram, task + fade_to);
    // Linear blend by the elapsed share of the duration: from 255 to 0 over 2 with t at 0.5 gives
    // 255 + 0.25 * -255 = 191.25, stored as 191.
    const float alpha = from + (static_cast<float>(t) / duration) * (to - from);
    // The cast keeps only the low eight bits, so both ends of the fade must lie in 0..255; 256
    // would be stored as 0.
    const uint8_t byte = static_cast<uint8_t>(velquora::section11::round_nearest_s32(alpha));
    actors::for_each_drawn_part(rdram, load_u32(rdram, task + actors::task_model), g::task_object_array,
                                [&](uint32_t, uint32_t kind) { store_u8(rdram, kind + actors::part_kind::alpha, byte); });
    // This must follow the loop above, which could otherwise overwrite the zero with the faded
    // alpha.
    if (load_u32(rdram, task + fade_hide_third) != 0) {
        const uint32_t object = load_u32(rdram, g::task_object_array + 4 * 2);
        const uint32_t kind = missing(object) ? 0 : load_u32(rdram, object + 0x2C);
        if (!missing(kind)) store_u8(rdram, kind + actors::part_kind::alpha, 0);
    }
    return_s32(ctx, 0);
}
