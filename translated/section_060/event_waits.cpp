// The shared set of up to 32 waits: a machine arms waits for machines of
// other tracks to reach given states, polls them, and clears them.
#include "event_calls.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section60::calls;
using velquora::section60::keyed_slot_count;
namespace wait = velquora::section60::event_wait_slot;

uint32_t wait_slot(uint32_t i) { return g::event_wait_slots + wait::size * i; }
bool used(const uint8_t* rdram, uint32_t at) {
    return load_u32(rdram, at + wait::track) != free_key && load_u32(rdram, at + wait::machine) != free_key;
}

}  // namespace

// reset_event_waits(): not armed, every slot free.
ZEPHR_FUNC void func_801C1860_6B4DD0(uint8_t* rdram, zephr_context*) {
    set_word(rdram, g::event_wait_armed_count, 0);
    for (uint32_t i = 0; i < keyed_slot_count; ++i) {
        store_u32(rdram, wait_slot(i) + wait::track, free_key);
        store_u32(rdram, wait_slot(i) + wait::machine, free_key);
        store_u32(rdram, wait_slot(i) + wait::target, free_key);
        store_u32(rdram, wait_slot(i) + wait::flag, 0);
    }
}

// arm_event_waits(n, triples) -> 1. The table has 32 slots: more waits arm
// the first 32 (and a negative n arms none), so nothing is written past it.
ZEPHR_FUNC void func_801C18CC_6B4E3C(uint8_t* rdram, zephr_context* ctx) {
    const int32_t n = arg_s32(ctx, 0);
    const uint32_t triples = arg_u32(ctx, 1);
    const uint32_t armed = n < 0 ? 0u : static_cast<uint32_t>(n) < keyed_slot_count ? static_cast<uint32_t>(n) : keyed_slot_count;
    for (uint32_t k = 0; k < armed; ++k) {
        const uint32_t from = triples + 12 * k;
        store_u32(rdram, wait_slot(k) + wait::track, load_u32(rdram, from));
        store_u32(rdram, wait_slot(k) + wait::machine, load_u32(rdram, from + 4));
        store_u32(rdram, wait_slot(k) + wait::target, load_u32(rdram, from + 8));
        store_u32(rdram, wait_slot(k) + wait::flag, 0);
    }
    set_word(rdram, g::event_wait_armed_count, armed);
    return_s32(ctx, 1);
}

// clear_event_waits() -> 1
ZEPHR_FUNC void func_801C1974_6B4EE4(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s60_function(s60::reset_event_waits_address));
    return_s32(ctx, 1);
}

// set_event_wait_targets(n, target 0, target 1, ...): targets of slots 0..n-1 (at most 32).
ZEPHR_FUNC void func_801C1998_6B4F08(uint8_t* rdram, zephr_context* ctx) {
    const int32_t n = arg_s32(ctx, 0);
    for (int32_t k = 0; k < n && static_cast<uint32_t>(k) < keyed_slot_count; ++k)
        store_u32(rdram, wait_slot(static_cast<uint32_t>(k)) + wait::target, arg_word(rdram, ctx, k + 1));
}

// clear_event_wait_flag(track, machine)
ZEPHR_FUNC void func_801C1A70_6B4FE0(uint8_t* rdram, zephr_context* ctx) {
    const int32_t slot = find_keyed_slot(rdram, g::event_wait_slots, wait::size, keyed_slot_count, arg_u32(ctx, 0), arg_u32(ctx, 1));
    if (slot >= 0) store_u32(rdram, wait_slot(static_cast<uint32_t>(slot)) + wait::flag, 0);
}

// event_waits_satisfied() -> 0 when not armed, else 1 when every used slot is reached
ZEPHR_FUNC void func_801C1B1C_6B508C(uint8_t* rdram, zephr_context* ctx) {
    if (word(rdram, g::event_wait_armed_count) == 0) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    uint32_t all = 1;
    for (uint32_t i = 0; i < keyed_slot_count; ++i) {
        const uint32_t at = wait_slot(i);
        if (!used(rdram, at)) continue;
        all &= static_cast<uint32_t>(call_guest(rdram, ctx, s60_function(s60::machine_state_reached_address),
                                                load_u32(rdram, at + wait::track), load_u32(rdram, at + wait::machine),
                                                load_u32(rdram, at + wait::target)));
    }
    return_u32(ctx, all);
}

// event_waits_armed() -> 1 when armed
ZEPHR_FUNC void func_801C1BB8_6B5128(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, word(rdram, g::event_wait_armed_count) != 0 ? 1 : 0);
}

// event_wait_exists(track, machine) -> 1 when a slot holds the pair
ZEPHR_FUNC void func_801C1BDC_6B514C(uint8_t* rdram, zephr_context* ctx) {
    const int32_t slot = find_keyed_slot(rdram, g::event_wait_slots, wait::size, keyed_slot_count, arg_u32(ctx, 0), arg_u32(ctx, 1));
    return_s32(ctx, slot >= 0 ? 1 : 0);
}

// event_wait_count() -> the armed count
ZEPHR_FUNC void func_801C1C84_6B51F4(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, word(rdram, g::event_wait_armed_count));
}

// mark_wait_slot_reached(track, machine): the first slot holding the pair is reached
ZEPHR_FUNC void func_801C1A2C_6B4F9C(uint8_t* rdram, zephr_context* ctx) {
    const int32_t i = find_keyed_slot(rdram, g::event_wait_slots, wait::size, keyed_slot_count, arg_u32(ctx, 0),
                                      arg_u32(ctx, 1));
    if (i >= 0) store_u32(rdram, wait_slot(static_cast<uint32_t>(i)) + wait::flag, 1);
}

// all_wait_slots_marked() -> the AND of the used slots' reached flags (1 when none is used)
ZEPHR_FUNC void func_801C1AB4_6B5024(uint8_t* rdram, zephr_context* ctx) {
    uint32_t all = 1;
    for (uint32_t i = 0; i < keyed_slot_count; ++i)
        if (used(rdram, wait_slot(i))) all &= load_u32(rdram, wait_slot(i) + wait::flag);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s60_function(s60::wait_table_noop_address));
    return_u32(ctx, all);
}

// wait_table_noop()
ZEPHR_FUNC void func_801C1D3C_6B52AC(uint8_t*, zephr_context*) {}
