// One shared timer for motions under constant acceleration: c * t * t from
// the elapsed time of the keyed event timer (3, 8000), ending after five
// units of t.
#include "event_calls.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section60::calls;

constexpr uint32_t key_a = 3, key_b = 8000;
constexpr uint32_t running_marker = 64644;

}  // namespace

// start_quadratic_timer()
ZEPHR_FUNC void func_801C2EF8_6B6468(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s60_function(s60::start_event_timer_address), key_a, key_b);
    set_word(rdram, g::quadratic_timer_marker, running_marker);
}

// stop_quadratic_timer()
ZEPHR_FUNC void func_801C2F24_6B6494(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s60_function(s60::stop_event_timer_address), key_a, key_b);
    set_word(rdram, g::quadratic_timer_marker, 0);
}

// quadratic_timer_running() -> 1 while the marker is set
ZEPHR_FUNC void func_801C2F4C_6B64BC(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, word(rdram, g::quadratic_timer_marker) == running_marker ? 1 : 0);
}

// quadratic_timer_progress(result) -> 1 once five units have passed; *result = c * t * t
ZEPHR_FUNC void func_801C2F60_6B64D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t result = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s60_function(s60::event_timer_elapsed_us_address), key_a, key_b);
    const double elapsed = static_cast<double>(result_u64(ctx));
    const float t = static_cast<float>(elapsed / load_f64(rdram, g::quadratic_timer_divisor));
    store_f32(rdram, g::quadratic_timer_t, t);
    const float stored_t = load_f32(rdram, g::quadratic_timer_t);
    store_f32(rdram, result, load_f32(rdram, g::quadratic_timer_coefficient) * stored_t * stored_t);
    return_s32(ctx, call_guest(rdram, ctx, s60_function(s60::event_timer_reached_seconds_address), key_a, key_b,
                               std::bit_cast<uint32_t>(5.0f)));
}
