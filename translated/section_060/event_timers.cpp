// Stopwatches named by a pair of keys: keyed event timers on the console
// time (they run on while the event is paused) and keyed frame counters on
// the event's run frames. Every search stays within the 32 slots of a table;
// a start that finds no free slot writes nothing, and a query or stop of a
// key that holds no slot gives 0 and leaves the count alone.
#include "event_calls.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section60::calls;
using velquora::section60::keyed_slot_count;
namespace timer = velquora::section60::event_timer_slot;
namespace counter = velquora::section60::event_frame_counter_slot;

uint32_t timer_slot(uint32_t i) { return g::event_timer_slots + timer::size * i; }
uint32_t counter_slot(uint32_t i) { return g::event_frame_counter_slots + counter::size * i; }

int32_t find_timer(const uint8_t* rdram, uint32_t a, uint32_t b, uint32_t count = keyed_slot_count) {
    return find_keyed_slot(rdram, g::event_timer_slots, timer::size, count, a, b);
}
int32_t find_counter(const uint8_t* rdram, uint32_t a, uint32_t b) {
    return find_keyed_slot(rdram, g::event_frame_counter_slots, counter::size, keyed_slot_count, a, b);
}

// Elapsed microseconds of the timer with the keys; 0 when none holds them.
uint64_t elapsed_us(uint8_t* rdram, zephr_context* ctx, int32_t slot) {
    if (slot < 0) return 0;
    return ticks_to_us(console_time(rdram, ctx) - load_u64(rdram, timer_slot(static_cast<uint32_t>(slot)) + timer::stamp));
}

}  // namespace

// start_event_timer(a, b): a running key below the count is restamped, else the first free slot taken.
ZEPHR_FUNC void func_801C0D04_6B4274(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t a = arg_u32(ctx, 0), b = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    const uint32_t count = word(rdram, g::event_timer_count);
    if (count != 0) {
        const int32_t running = find_timer(rdram, a, b, count < keyed_slot_count ? count : keyed_slot_count);
        if (running >= 0) {
            store_u64(rdram, timer_slot(static_cast<uint32_t>(running)) + timer::stamp, console_time(rdram, ctx));
            return;
        }
    }
    const int32_t slot = find_timer(rdram, free_key, free_key);
    if (slot < 0) return;
    const uint32_t at = timer_slot(static_cast<uint32_t>(slot));
    store_u32(rdram, at + timer::key_a, a);
    store_u32(rdram, at + timer::key_b, b);
    store_u64(rdram, at + timer::stamp, console_time(rdram, ctx));
    set_word(rdram, g::event_timer_count, count + 1);
}

// event_timer_reached_seconds(a, b, duration f32 bits) -> 1 once the duration has passed
ZEPHR_FUNC void func_801C0DE4_6B4354(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t a = arg_u32(ctx, 0), b = arg_u32(ctx, 1);
    const float duration = arg_word_f32(rdram, ctx, 2);
    GuestFrame frame(ctx, 0x18);
    const int32_t slot = find_timer(rdram, a, b);
    if (slot < 0) return return_s32(ctx, 0);
    const uint64_t threshold =
        zephr::trunc_to_u64(static_cast<double>(duration) * load_f64(rdram, g::event_timer_unit_us));
    return_s32(ctx, elapsed_us(rdram, ctx, slot) >= threshold ? 1 : 0);
}

// stop_event_timer(a, b)
ZEPHR_FUNC void func_801C0EB0_6B4420(uint8_t* rdram, zephr_context* ctx) {
    const int32_t slot = find_timer(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1));
    if (slot < 0) return;
    const uint32_t at = timer_slot(static_cast<uint32_t>(slot));
    store_u32(rdram, at + timer::key_a, free_key);
    store_u32(rdram, at + timer::key_b, free_key);
    store_u64(rdram, at + timer::stamp, 0);
    set_word(rdram, g::event_timer_count, word(rdram, g::event_timer_count) - 1);
}

// event_timer_elapsed_us(a, b) -> v0:v1 microseconds since the start
ZEPHR_FUNC void func_801C0F18_6B4488(uint8_t* rdram, zephr_context* ctx) {
    const int32_t slot = find_timer(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1));
    GuestFrame frame(ctx, 0x18);
    return_u64(ctx, elapsed_us(rdram, ctx, slot));
}

// reset_event_frame_counters()
ZEPHR_FUNC void func_801C0FA8_6B4518(uint8_t* rdram, zephr_context*) {
    for (uint32_t i = 0; i < keyed_slot_count; ++i) {
        store_u32(rdram, counter_slot(i) + counter::key_a, free_key);
        store_u32(rdram, counter_slot(i) + counter::key_b, free_key);
        store_u32(rdram, counter_slot(i) + counter::start_frame, 0);
    }
    set_word(rdram, g::event_frame_counter_count, 0);
}

// start_event_frame_counter(a, b) -> the frame number; a running key takes a second slot
ZEPHR_FUNC void func_801C1000_6B4570(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t a = arg_u32(ctx, 0), b = arg_u32(ctx, 1);
    const uint32_t frame_number = word(rdram, g::event_frame_number);
    const int32_t slot = find_counter(rdram, free_key, free_key);
    if (slot >= 0) {
        const uint32_t at = counter_slot(static_cast<uint32_t>(slot));
        store_u32(rdram, at + counter::key_a, a);
        store_u32(rdram, at + counter::key_b, b);
        store_u32(rdram, at + counter::start_frame, frame_number);
        set_word(rdram, g::event_frame_counter_count, word(rdram, g::event_frame_counter_count) + 1);
    }
    return_u32(ctx, frame_number);
}

// event_frame_counter_reached(a, b, frames) -> 1 when that many run frames have passed
ZEPHR_FUNC void func_801C1088_6B45F8(uint8_t* rdram, zephr_context* ctx) {
    const int32_t slot = find_counter(rdram, arg_u32(ctx, 0), arg_u32(ctx, 1));
    if (slot < 0) return return_s32(ctx, 0);
    const uint32_t start = load_u32(rdram, counter_slot(static_cast<uint32_t>(slot)) + counter::start_frame);
    return_s32(ctx, word(rdram, g::event_frame_number) - start >= arg_u32(ctx, 2) ? 1 : 0);
}
