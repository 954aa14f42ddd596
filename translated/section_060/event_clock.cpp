// Event time: the console time less a base that absorbs the time spent
// paused, counted from the mark set when the phase starts, in microseconds;
// the run-frame count beside it; and the pause block with its prompt and
// timeout.
#include "event_calls.h"
#include "velquora/kernel/controller_records.h"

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

// ---- the clock's base, the pause hold, the keyed tables' resets -----------------

namespace {

namespace controller = velquora::kernel::controller_state;
namespace timer = velquora::section60::event_timer_slot;
namespace counter = velquora::section60::event_frame_counter_slot;
using velquora::section60::keyed_slot_count;

constexpr uint16_t start_button = 0x1000;
constexpr uint32_t pause_text_slot = 7;

}  // namespace

// reset_event_clock(): base 0, the mark at the clock now
ZEPHR_FUNC void func_801C0A30_6B3FA0(uint8_t* rdram, zephr_context* ctx) {
    store_u64(rdram, g::event_clock_base, 0);
    GuestFrame frame(ctx, 0x18);
    store_u64(rdram, g::event_clock_mark, event_clock_now(rdram, ctx));
}

// skip_event_clock_pause(): while paused, the base absorbs the time since the pause began
ZEPHR_FUNC void func_801C0A68_6B3FD8(uint8_t* rdram, zephr_context* ctx) {
    if (word(rdram, g::event_pause_block + pb::pause) == 0) return;
    GuestFrame frame(ctx, 0x18);
    const uint64_t now = event_clock_now(rdram, ctx);
    const uint64_t held = now - load_u64(rdram, g::event_pause_block + pb::stamp);
    store_u64(rdram, g::event_clock_base, load_u64(rdram, g::event_clock_base) + held);
}

// event_clock_since_mark() -> v0:v1 clock units since the mark
ZEPHR_FUNC void func_801C0AE4_6B4054(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return_u64(ctx, event_clock_now(rdram, ctx) - load_u64(rdram, g::event_clock_mark));
}

// event_clock_now() -> v0:v1 console time less the base
ZEPHR_FUNC void func_801C0C08_6B4178(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return_u64(ctx, console_time(rdram, ctx) - load_u64(rdram, g::event_clock_base));
}

// reset_event_timers(): every timer slot free, none counted
ZEPHR_FUNC void func_801C0C7C_6B41EC(uint8_t* rdram, zephr_context*) {
    for (uint32_t i = 0; i < keyed_slot_count; ++i) {
        const uint32_t at = g::event_timer_slots + timer::size * i;
        store_u32(rdram, at + timer::key_a, free_key);
        store_u32(rdram, at + timer::key_b, free_key);
        store_u64(rdram, at + timer::stamp, 0);
    }
    set_word(rdram, g::event_timer_count, 0);
}

// stop_event_frame_counter(a, b): the slot with the keys freed. The count
// drops even when no slot holds them, but never below 0.
ZEPHR_FUNC void func_801C10D8_6B4648(uint8_t* rdram, zephr_context* ctx) {
    const int32_t i = find_keyed_slot(rdram, g::event_frame_counter_slots, counter::size, keyed_slot_count,
                                      arg_u32(ctx, 0), arg_u32(ctx, 1));
    if (i >= 0) {
        const uint32_t at = g::event_frame_counter_slots + counter::size * static_cast<uint32_t>(i);
        store_u32(rdram, at + counter::key_a, free_key);
        store_u32(rdram, at + counter::key_b, free_key);
        store_u32(rdram, at + counter::start_frame, 0);
    }
    const uint32_t count = word(rdram, g::event_frame_counter_count);
    if (count != 0) set_word(rdram, g::event_frame_counter_count, count - 1);
}

// event_frames_since(a, b) -> run frames since the counter with the keys
// started (wrapping); 0 when no slot holds them
ZEPHR_FUNC void func_801C1134_6B46A4(uint8_t* rdram, zephr_context* ctx) {
    const int32_t i = find_keyed_slot(rdram, g::event_frame_counter_slots, counter::size, keyed_slot_count,
                                      arg_u32(ctx, 0), arg_u32(ctx, 1));
    if (i < 0) return return_u32(ctx, 0);
    const uint32_t at = g::event_frame_counter_slots + counter::size * static_cast<uint32_t>(i);
    return_u32(ctx, word(rdram, g::event_frame_number) - load_u32(rdram, at + counter::start_frame));
}

// event_pause_active() -> the pause word
ZEPHR_FUNC void func_801C1228_6B4798(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, word(rdram, g::event_pause_block + pb::pause));
}

// poll_pause_prompt() -> 1 on the poll at which START becomes held while paused; prints the prompt line
ZEPHR_FUNC void func_801C1284_6B47F4(uint8_t* rdram, zephr_context* ctx) {
    if (word(rdram, g::event_pause_block + pb::pause) == 0) return return_s32(ctx, 0);
    const bool held = (load_u16(rdram, controller::address(0) + controller::held) & start_button) != 0;
    const uint32_t previous = word(rdram, g::event_pause_block + pb::current_button);
    set_word(rdram, g::event_pause_block + pb::previous_button, previous);
    set_word(rdram, g::event_pause_block + pb::current_button, held ? 1 : 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s60_function(s6::print_text_address), pause_text_slot, 20u, 40u,
               held ? g::event_pause_held_text : g::event_pause_released_text);
    return_s32(ctx, held && previous == 0 ? 1 : 0);
}

// reset_long_prompt(): the second prompt's words and start time cleared
ZEPHR_FUNC void func_801C1D60_6B52D0(uint8_t* rdram, zephr_context*) {
    for (uint32_t i = 0; i < 0x10; i += 4) set_word(rdram, g::event_prompt_block + i, 0);
    store_u64(rdram, g::event_prompt_block + 0x10, 0);
}
