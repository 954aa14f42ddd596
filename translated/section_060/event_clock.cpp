// Event time: the console time less a base that absorbs the time spent
// paused, counted from the mark set when the phase starts, in microseconds;
// the run-frame count beside it; and the pause block with its prompt and
// timeout.
#include "event_calls.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section60::calls;
namespace pb = velquora::section60::event_pause;

constexpr uint64_t pause_timeout_us = 10'000'000;

uint64_t since_mark_us(uint8_t* rdram, zephr_context* ctx) {
    return ticks_to_us(event_clock_now(rdram, ctx) - load_u64(rdram, g::event_clock_mark));
}

}  // namespace

// event_clock_since_mark_us() -> v0:v1 event time in microseconds
ZEPHR_FUNC void func_801C0B2C_6B409C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return_u64(ctx, since_mark_us(rdram, ctx));
}

// event_clock_reached_us(high, low) -> 1 when event time is at least the time
ZEPHR_FUNC void func_801C0B8C_6B40FC(uint8_t* rdram, zephr_context* ctx) {
    const uint64_t time = static_cast<uint64_t>(arg_u32(ctx, 0)) << 32 | arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s60_function(s60::event_clock_since_mark_us_address));
    return_s32(ctx, result_u64(ctx) >= time ? 1 : 0);
}

// advance_event_frame()
ZEPHR_FUNC void func_801C0C50_6B41C0(uint8_t* rdram, zephr_context*) {
    set_word(rdram, g::event_frame_number, word(rdram, g::event_frame_number) + 1);
}

// reset_event_pause()
ZEPHR_FUNC void func_801C117C_6B46EC(uint8_t* rdram, zephr_context*) {
    set_word(rdram, g::event_pause_block + pb::pause, 0);
    set_word(rdram, g::event_pause_block + pb::current_button, 0);
    set_word(rdram, g::event_pause_block + pb::previous_button, 0);
    store_u64(rdram, g::event_pause_block + pb::stamp, 0);
}

// begin_event_pause()
ZEPHR_FUNC void func_801C11B0_6B4720(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    set_word(rdram, g::event_pause_block + pb::current_button, 0);
    set_word(rdram, g::event_pause_block + pb::previous_button, 0);
    set_word(rdram, g::event_pause_block + pb::pause, 1);
    store_u64(rdram, g::event_pause_block + pb::stamp, event_clock_now(rdram, ctx));
}

// end_event_pause()
ZEPHR_FUNC void func_801C11F4_6B4764(uint8_t* rdram, zephr_context*) {
    set_word(rdram, g::event_pause_block + pb::pause, 0);
    store_u64(rdram, g::event_pause_block + pb::stamp, 0);
}

// event_pause_prompt_done() -> 1 on a new START press or after the timeout, 0 when not paused
ZEPHR_FUNC void func_801C1234_6B47A4(uint8_t* rdram, zephr_context* ctx) {
    if (word(rdram, g::event_pause_block + pb::pause) == 0) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s60_function(s60::poll_pause_prompt_address)) != 0) return return_s32(ctx, 1);
    return_s32(ctx, call_guest(rdram, ctx, s60_function(s60::event_pause_timed_out_address)));
}

// event_pause_timed_out() -> 1 when 10 s of event clock have passed since the pause began
ZEPHR_FUNC void func_801C133C_6B48AC(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const uint64_t since = ticks_to_us(event_clock_now(rdram, ctx) - load_u64(rdram, g::event_pause_block + pb::stamp));
    return_s32(ctx, since >= pause_timeout_us ? 1 : 0);
}
